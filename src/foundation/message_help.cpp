#include "foundation/message_help.h"

#include <fstream>
#include <string_view>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/help_texts.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "foundation/user_dialogs.h"

namespace qir8::foundation {

namespace {

constexpr const char* kNoDescription = "no help description available for this error message.";

std::string_view Key(const std::string& text) { return std::string_view(text).substr(0, 14); }

bool ReadLines(const std::string& path, std::vector<std::string>* lines) {
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(line);
  }
  return !in.bad();
}

// Index of the entry line of message, or -1; an entry on the file's last line is none. An entry
// whose whole first line begins the message is the more specific one, the longest such first
// ("Error  : dB > df ! (H)" before "Error  : dB > df ! ("; "Fatal  : SH !" for the message
// "Fatal  : SH ! (Pe-H)" of a named mesh); otherwise the first entry that shares the message's key.
long FindKey(const std::vector<std::string>& lines, const std::string& message) {
  constexpr size_t kPrefixLength = 9;  // "Error  : ": a line no longer than a prefix names nothing
  long specific = -1;
  size_t specificLength = kPrefixLength;
  for (size_t k = 0; k + 1 < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (line.size() > specificLength && message.compare(0, line.size(), line) == 0) {
      specific = static_cast<long>(k);
      specificLength = line.size();
    }
  }
  if (specific >= 0) return specific;
  const std::string_view key = Key(message);
  for (size_t k = 0; k < lines.size(); ++k)
    if (Key(lines[k]) == key) return k + 1 < lines.size() ? static_cast<long>(k) : -1;
  return -1;
}

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

}  // namespace

std::string ErrHelpFilePath() {
  std::string path = ResolvePltFile(ProgramState.ShortName + ".err");
  return path;
}

ErrLookup FindErrEntry(const std::string& message, std::string* origin, std::string* remedy) {
  ErrEntry entry = FindErrEntries({message}).front();
  if (entry.lookup == ErrLookup::Found) {
    *origin = std::move(entry.origin);
    *remedy = std::move(entry.remedy);
  }
  return entry.lookup;
}

std::vector<ErrEntry> FindErrEntries(const std::vector<std::string>& messages) {
  std::vector<ErrEntry> entries(messages.size());
  if (messages.empty()) return entries;
  const std::string path = ErrHelpFilePath();
  std::vector<std::string> lines;
  if (path.empty() || !ReadLines(path, &lines)) return entries;
  for (size_t m = 0; m < messages.size(); ++m) {
    ErrEntry& e = entries[m];
    const long k = FindKey(lines, messages[m]);
    if (k < 0) {
      e.lookup = ErrLookup::NoEntry;
      continue;
    }
    e.lookup = ErrLookup::Found;
    e.origin = lines[k + 1];
    e.remedy = static_cast<size_t>(k + 2) < lines.size() ? lines[k + 2] : std::string();
  }
  return entries;
}

void GetMessageOrigin(int32_t i, std::string* text) {
  if (CurrentCalc().AbortFlag) return;
  std::string origin, remedy;
  const std::string message = i >= 1 && i <= CurrentCalc().CalcMessageList.Count ? CurrentCalc().CalcMessageList.Texts[i] : "";
  switch (FindErrEntry(message, &origin, &remedy)) {
    case ErrLookup::NoFile: *text = ""; break;
    case ErrLookup::NoEntry: *text = kNoDescription; break;
    case ErrLookup::Found: *text = origin; break;
  }
}

void GetMessageRemedy(int32_t i, std::string* text) {
  std::string origin, remedy;
  const std::string message = i >= 1 && i <= CurrentCalc().CalcMessageList.Count ? CurrentCalc().CalcMessageList.Texts[i] : "";
  *text = FindErrEntry(message, &origin, &remedy) == ErrLookup::Found ? remedy : "";
}

void ShowMessageHelp(int32_t i) {
  if (i < 1 || i > CurrentCalc().CalcMessageList.Count) return;
  const std::string path = ErrHelpFilePath();
  if (path.empty()) {
    CheckFileReadable(AddBackslash(ProgramState.PltDir) + ProgramState.ShortName + ".err");
    CurrentCalc().AbortFlag = 1;
    return;
  }
  CheckFileReadable(path);
  if (CurrentCalc().AbortFlag) return;
  const std::string message = CurrentCalc().CalcMessageList.Texts[i];
  std::string origin, remedy;
  if (FindErrEntry(message, &origin, &remedy) != ErrLookup::Found) {
    ShowTextBox("Message", kNoDescription);
    return;
  }
  SetHelpNumber(1970);
  if (!Dialogs().EditMessageHelp(message, &origin, &remedy)) return;
  if (!AskYesNoCancel("Save Changes ?")) return;
  // The entry is keyed on the stored message, not on the displayed one.
  WriteErrEntry(message, origin, remedy);
}

bool WriteErrEntry(const std::string& message, const std::string& origin, const std::string& remedy) {
  const std::string source = ErrHelpFilePath();
  std::vector<std::string> lines;
  if (source.empty() || !ReadLines(source, &lines)) {
    CheckFileReadable(source.empty() ? AddBackslash(ProgramState.PltDir) + ProgramState.ShortName + ".err"
                                     : source);
    CurrentCalc().AbortFlag = 1;
    return false;
  }
  const long k = FindKey(lines, message);
  if (k < 0) {
    ShowTextBox("Message", message + " not found.");
    return false;
  }
  lines[k + 1] = OneLine(origin);
  if (static_cast<size_t>(k + 2) < lines.size())
    lines[k + 2] = OneLine(remedy);
  else
    lines.push_back(OneLine(remedy));

  // The bundled copy is never changed: its edit becomes the user's file in PltDir.
  std::string target = source;
  std::error_code ec;
  const auto pltDir = NativePath(ProgramState.PltDir);
  if (ProgramState.PltDir.empty() ||
      !std::filesystem::equivalent(NativePath(ExtractDirPart(source)), pltDir, ec))
    target = AddBackslash(ProgramState.PltDir) + ProgramState.ShortName + ".err";
  const uint8_t abortBefore = CurrentCalc().AbortFlag;
  DataFile out;
  bool ok = out.Create(target);
  for (size_t n = 0; ok && n < lines.size(); ++n) ok = out.WriteLine(lines[n]);
  if (ok) {
    ok = out.Close();
  } else {
    out.Discard();
  }
  if (!ok) {
    ShowErrorBox("file write error: " + target + " !");
    CurrentCalc().AbortFlag = 1;
    return false;
  }
  CurrentCalc().AbortFlag = abortBefore;
  return true;
}

void ShowCalcMessages() {
  if (HasParam("/NOGUI")) return;
  const int n = CurrentCalc().CalcMessageList.Count;
  if (n == 0) {
    ShowNoticeBox("Calculation successful without error messages");
    return;
  }
  CurrentCalc().AbortFlag = 0;
  // Every message, the heaviest first (the list's bound leaves room for "Continue..." among the
  // items); what a runaway left out is counted in the prompt.
  OrderCalcMessages();
  static_assert(kMaxCalcMessages < kItemTextCount);
  for (int k = 1; k <= n; ++k) ProgramState.ItemText[k] = CurrentCalc().CalcMessageList.Texts[k];
  ProgramState.ItemText[n + 1] = "Continue...";
  const std::string more = MoreCalcMessagesText(n);
  const std::string prompt = "Calculation done. Select message for more info or continue." +
                             (more.empty() ? std::string() : " (" + more + " not kept)");
  uint16_t choice = static_cast<uint16_t>(ProgramState.HelpLevel < 2 ? n + 1 : 1);
  while (true) {
    SetHelpNumber(1210);
    ChooseItem(prompt, n + 1, &choice);
    if (CurrentCalc().AbortFlag || choice == n + 1) break;
    ShowMessageHelp(choice);
    if (CurrentCalc().AbortFlag) break;
    ++choice;
    if (choice == n + 1) break;
  }
}

}  // namespace qir8::foundation
