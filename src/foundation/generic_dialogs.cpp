#include "foundation/generic_dialogs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/status_line.h"
#include "foundation/text_helpers.h"
#include "foundation/user_dialogs.h"

namespace qir8::foundation {

int32_t CurrentHelpNumber = 0;
uint8_t AskOverwrite = 1;

void SetHelpNumber(int32_t number) { CurrentHelpNumber = number; }

namespace {

std::vector<std::string> Items(int32_t n) {
  std::vector<std::string> items;
  for (int32_t k = 1; k <= n && k <= kItemTextCount; ++k) items.push_back(ProgramState.ItemText[k]);
  return items;
}

// The text dialog of the number inputs; false when cancelled (AbortFlag set).
bool AskNumberText(const std::string& prompt, std::string* text) {
  std::string typed = *text;
  if (!Dialogs().InputText("Input", prompt, &typed)) {
    CurrentCalc().AbortFlag = 1;
    return false;
  }
  *text = typed;
  return true;
}

template <typename T>
void InputRealLoop(const std::string& prompt, T* x, T min, T max) {
  T value = *x;
  for (int pass = 0; pass < 1000; ++pass) {
    const std::string shown = RealStr(static_cast<Real>(value));
    std::string text = shown;
    if (!AskNumberText(prompt, &text)) return;
    if (text != shown) {
      bool valid = false;
      Real read = TextToReal(text, &valid);
      if (!valid || !std::isfinite(read)) {
        ShowErrorBox("Invalid Input \"" + text + "\" !");
        value = *x;
        continue;
      }
      value = static_cast<T>(read);
    }
    // Both limits hold on every pass, also on the one after an unreadable text.
    if (value < min || value > max) {
      ShowErrorBox("Valid Data are: " + RealStr(static_cast<Real>(min)) + " .. " +
                   RealStr(static_cast<Real>(max)) + " !");
      continue;
    }
    // A typed value a project file would save as another (1e-300 as 0) is named with what it keeps.
    if (text != shown && !DataFileKeeps(static_cast<Real>(value))) {
      ShowErrorBox(UnkeptValueMessage(prompt, "", text, DataRealText(DataRealKept(static_cast<Real>(value)))));
      value = *x;
      continue;
    }
    *x = value;
    return;
  }
  CurrentCalc().AbortFlag = 1;  // an answer that never passes: treat as Cancel
}

template <typename T>
void InputIntegerLoop(const std::string& prompt, T* n, int64_t lo, int64_t hi) {
  if (hi < lo) std::swap(lo, hi);
  for (int pass = 0; pass < 1000; ++pass) {
    std::string text = IntStr(*n);
    if (!AskNumberText(prompt, &text)) return;
    bool valid = false;
    int64_t value = TextToInt(text, &valid);
    if (!valid) {
      ShowErrorBox("Invalid Input \"" + text + "\" !");
      continue;
    }
    if (value < lo || value > hi) {
      ShowErrorBox("Valid Data are: " + IntStr(lo) + " .. " + IntStr(hi) + " !");
      continue;
    }
    *n = static_cast<T>(value);
    return;
  }
  CurrentCalc().AbortFlag = 1;
}

std::string FileNamePart(const std::string& path) {
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

void ChooseItem(const std::string& prompt, int32_t n, uint16_t* choice) {
  if (n < 1) return;
  if (n > kItemTextCount) n = kItemTextCount;
  int preselected = (*choice == 0 || *choice > n) ? 1 : *choice;
  int answer = Dialogs().ChooseItem(prompt, Items(n), preselected);
  if (answer < 1 || answer > n) {
    CurrentCalc().AbortFlag = 1;
    return;
  }
  if (CurrentCalc().AbortFlag == 0) *choice = static_cast<uint16_t>(answer);
}

void AskYesNoChar(const std::string& prompt, char* answer) {
  char def = (*answer == 'N' || *answer == 'n') ? 'N' : 'J';
  int result = Dialogs().AskYesNoCancel(prompt, def == 'J' ? UserDialogs::kYes : UserDialogs::kNo);
  if (result == UserDialogs::kCancel) {
    CurrentCalc().AbortFlag = 1;
    return;
  }
  if (CurrentCalc().AbortFlag == 0) *answer = result == UserDialogs::kNo ? 'N' : 'J';
}

void AskYesNo(const std::string& prompt, uint8_t* flag) {
  char answer = *flag ? 'J' : 'N';
  AskYesNoChar(prompt, &answer);
  if (CurrentCalc().AbortFlag == 0) *flag = answer != 'N';
}

bool AskYesNoCancel(const std::string& question) {
  int result = Dialogs().AskYesNoCancel(question, UserDialogs::kCancel);
  if (result == UserDialogs::kCancel) {
    CurrentCalc().AbortFlag = 1;
    return false;
  }
  return result == UserDialogs::kYes;
}

bool ConfirmQuestion(const std::string& question) { return AskYesNoCancel(question); }

void InputText(const std::string& prompt, int32_t maxLength, std::string* text) {
  std::string typed = *text;
  if (!Dialogs().InputText("Input", prompt, &typed)) {
    CurrentCalc().AbortFlag = 1;
    return;
  }
  if (maxLength > 0 && static_cast<int32_t>(typed.size()) > maxLength) typed.resize(maxLength);
  if (CurrentCalc().AbortFlag == 0) *text = typed;
}

std::string ValidDataMessage(const std::string& min, const std::string& max) {
  return "Valid Data are: " + min + " .. " + max + " !";
}

std::string NamedValidDataMessage(const std::string& field, const std::string& unit, const std::string& min,
                                  const std::string& max) {
  std::string name = field;
  while (!name.empty() && (name.back() == ' ' || name.back() == ':' || name.back() == '\t')) name.pop_back();
  const size_t start = name.find_first_not_of(" \t");
  name = start == std::string::npos ? "" : name.substr(start);
  if (name.empty()) return ValidDataMessage(min, max);
  if (!unit.empty()) name += " [" + unit + "]";
  return name + ": " + ValidDataMessage(min, max);
}

std::string UnkeptValueMessage(const std::string& field, const std::string& unit, const std::string& typed,
                               const std::string& kept) {
  // The field's name as a range message gives it, with the unit.
  std::string head = NamedValidDataMessage(field, unit, "", "");
  const size_t at = head.find("Valid Data are: ");
  head = at == std::string::npos ? std::string() : head.substr(0, at);
  return head + typed + " would be saved as " + kept + " (a project file keeps 7 decimals) !";
}

bool ReadTypedNumber(const std::string& text, Real min, Real max, Real* value, std::string* message,
                     bool allowEmpty) {
  const bool blank = text.find_first_not_of(" \t") == std::string::npos;
  bool valid = allowEmpty && blank;
  Real read = 0;
  if (!blank) read = TextToReal(text, &valid);
  if (!valid || !std::isfinite(read)) {
    if (message) *message = "Invalid Input \"" + text + "\" !";
    return false;
  }
  if (!(read >= min && read <= max)) {
    if (message) *message = ValidDataMessage(RealStr(min), RealStr(max));
    return false;
  }
  *value = read;
  return true;
}

void InputReal(const std::string& prompt, Real* x, Real min, Real max) {
  InputRealLoop(prompt, x, min, max);
}

void InputDouble(const std::string& prompt, double* x, double min, double max) {
  InputRealLoop(prompt, x, min, max);
}

void InputInteger(const std::string& prompt, int32_t* n, int32_t lo, int32_t hi) {
  InputIntegerLoop(prompt, n, lo, hi);
}

void InputWord(const std::string& prompt, uint16_t* n, uint16_t lo, uint16_t hi) {
  InputIntegerLoop(prompt, n, lo, hi);
}

void InputLength(const std::string& prompt, Real* x, Real min, Real max) {
  if (WinConfig.UnitSystem == 1) {
    const Real shown = *x / 25.4L;
    Real inches = shown;
    InputReal(prompt + " [inch]", &inches, min / 25.4L, max / 25.4L);
    // An unchanged answer keeps the exact mm value, not its round trip through inches.
    if (CurrentCalc().AbortFlag == 0 && inches != shown) *x = inches * 25.4L;
  } else {
    InputReal(prompt + " [mm]", x, min, max);
  }
}

void ShowMessageBoxKind(const std::string& text, int32_t kind) {
  if (kind == 12)
    Dialogs().ShowMessage(MessageKind::Error, "Error  : ", text);
  else
    Dialogs().ShowMessage(MessageKind::Info, kind == 3 ? "Help" : "Message:", text);
}

void ShowErrorBox(const std::string& text) { ShowMessageBoxKind(text, 12); }

std::string SystemReason(int errorNumber) {
  if (errorNumber == 0) return {};
  return std::strerror(errorNumber);
}

void ShowFileWriteError(const std::string& path, int errorNumber) {
  std::string text = path.empty() ? "file write error" : "file write error " + Utf8InOemText(path);
  if (errorNumber != 0) text += ": " + SystemReason(errorNumber);
  ShowErrorIfEnabled(text);
  CurrentCalc().AbortFlag = 1;
}

bool FinishFileSave(DataFile* file, const std::string& path) {
  bool ok = !file->Failed();
  if (ok)
    ok = file->Close();
  else
    file->Discard();
  if (!ok) ShowFileWriteError(path, file->ErrorNumber());
  return ok;
}

void ShowErrorIfEnabled(const std::string& text) {
  if (ProgramState.ErrorBoxSwitch != 0) ShowErrorBox(text);
}

void ShowWarningIfEnabled(const std::string& text) {
  if (ProgramState.ErrorBoxSwitch != 0) Dialogs().ShowMessage(MessageKind::Warning, "Warning", text);
}

void ShowInfoBox(const std::string& text) { ShowMessageBoxKind(text, 11); }
void ShowNoticeBox(const std::string& text) { ShowMessageBoxKind(text, 0); }

void ShowTextBox(const std::string& caption, const std::string& text) {
  Dialogs().ShowMessage(MessageKind::Info, caption, text);
}

void ShowItemScreen() {
  std::vector<std::string> lines;
  for (int k = 1; k <= 22; ++k) lines.push_back(ProgramState.ItemText[k]);
  Dialogs().ShowTextScreen(ProgramState.ProductName, lines);
}

void CheckNewFileName(const std::string& path) {
  if (CountChar('.', FileNamePart(path)) > 1) {
    Dialogs().ShowMessage(MessageKind::Error, "", Utf8InOemText(path) + " not allowed (too many dots)!");
    CurrentCalc().AbortFlag = 1;
    return;
  }
  const std::filesystem::path native = NativePath(path);
  std::error_code ec;
  const bool exists = std::filesystem::is_regular_file(native, ec);
  // Only the archive's own file "actual" is replaced unasked, not any path holding the word.
  const bool actualFile = LowerStr(ExtractNameNoExt(path)) == "actual";
  if (exists && !actualFile && AskOverwrite) {
    SetHelpNumber(3055);
    if (!AskYesNoCancel(Utf8InOemText(path) + " " + "already exists" + ".   " + "overwrite" + " ?")) {
      CurrentCalc().AbortFlag = 1;
      return;
    }
  }
  if (CurrentCalc().AbortFlag) return;
  // Prove the path writable without touching an existing file: an existing one must open for
  // writing without truncation; a new one is made exclusively and removed again.
  bool ok;
  int err = 0;
  if (exists) {
    ok = ::access(native.c_str(), W_OK) == 0;
    if (!ok) err = errno;
  } else {
    int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ok = fd >= 0;
    if (ok) {
      ::close(fd);
      ::unlink(native.c_str());
    } else {
      err = errno;
    }
  }
  if (!ok) {
    // What the system said: a name no file can have (a missing folder, a name too long) is an
    // invalid name; a file or folder that takes no writing (no permission, a read-only or full
    // file system) is a write error of a valid name.
    const bool badName = err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG || err == EINVAL ||
                         err == EISDIR || err == EILSEQ || err == 0;
    if (badName)
      ShowErrorIfEnabled("invalid file name \"" + Utf8InOemText(path) + "\"" +
                         (err != 0 ? ": " + SystemReason(err) : std::string()) + " !");
    else
      ShowFileWriteError(path, err);
    CurrentCalc().AbortFlag = 1;
  }
}

void CheckFileReadable(const std::string& path) {
  if (!FileExistsOpen(path)) {
    ShowErrorIfEnabled("file " + TrimBlanks(path) + " " + "not found or no access" + " !");
    CurrentCalc().AbortFlag = 1;
  }
}

std::function<void(const std::string& text)> StatusLineHook;

void ShowStatusLine(const std::string& text) {
  if (StatusLineHook) StatusLineHook(text);
}

// The path as the desktop spells it (UTF-8), kept whole through the stored code page.
void ShowFileWritten(const std::string& path) { ShowStatusLine(Utf8InOemText(path) + " written"); }

void ShowArchiveRefusal() { ShowNoticeBox("Option is not available in archive mode."); }

namespace {

// The project named on the command line is known by its path with the extension until the first
// save; from then on, as after File > Open, by its folder and its name alone, so that every
// proposal and title adds the one extension.
void DropPathInFileName() {
  ProgramState.PathInFileName = 0;
  const std::string named = foundation::CurrentProject().CurrentFileName;
  if (named.find('.') == std::string::npos) return;
  ProgramState.DataDir = ExtractDirPart(named);
  foundation::CurrentProject().CurrentFileName = ExtractNameNoExt(named);
}

}  // namespace

void AskSaveFileName(const std::string& nameIn, std::string* path) {
  const std::string name = nameIn;  // often CurrentFileName itself, which may change below
  if (ProgramState.PathInFileName && ProgramState.ArchiveFlag && name != "actual") {
    ShowArchiveRefusal();
    CurrentCalc().AbortFlag = 1;
    return;
  }
  if (ProgramState.PathInFileName && !ProgramState.ArchiveFlag) DropPathInFileName();
  const std::string& ext = ProgramState.DataFileExt;
  if (!name.empty()) {
    *path = name.find('.') != std::string::npos
                ? name
                : AddBackslash(ProgramState.DataDir) + name + "." + ext;
    CheckNewFileName(*path);
    return;
  }
  // A project without a name yet is proposed as "noname", never as the bare extension.
  const std::string proposal =
      foundation::CurrentProject().CurrentFileName.empty() ? std::string("noname") : foundation::CurrentProject().CurrentFileName;
  std::string chosen =
      JoinPath(RemoveTrailingBackslash(ProgramState.DataDir), proposal + "." + ext);
  if (!Dialogs().ChooseSaveFile("Save", "*." + ext + "|*." + ext, &chosen)) {
    CurrentCalc().AbortFlag = 1;
    return;
  }
  if (ExtractNameNoExt(chosen).empty()) {
    Dialogs().ShowMessage(MessageKind::Error, "",
                          "No file name given (\"" + FileNamePart(chosen) + "\"): nothing saved !");
    CurrentCalc().AbortFlag = 1;
    return;
  }
  // The chosen folder and name become the project's only once the name has passed its checks.
  const std::string chosenDir = ExtractDirPart(chosen);
  const std::string chosenName = ExtractNameNoExt(chosen);
  *path = AddBackslash(chosenDir) + chosenName + "." + ext;
  CheckNewFileName(*path);
  if (CurrentCalc().AbortFlag) return;
  ProgramState.DataDir = chosenDir;
  foundation::CurrentProject().CurrentFileName = chosenName;
}

void AskLoadFileName(const std::string& name, std::string* path) {
  if (ProgramState.PathInFileName && ProgramState.ArchiveFlag) {
    ShowArchiveRefusal();
    CurrentCalc().AbortFlag = 1;
    return;
  }
  // PathInFileName stays: the project keeps the name it was opened under until a load succeeds
  // (the loader's caller takes the new name then); a cancelled or refused load, or the load of a
  // file of another kind, leaves the name as the project was opened.
  const std::string& ext = ProgramState.DataFileExt;
  auto pathOf = [&](const std::string& n) {
    return ProgramState.DataDir.empty() ? n + "." + ext
                                        : AddBackslash(ProgramState.DataDir) + n + "." + ext;
  };
  if (name.empty()) {
    std::string chosen = ProgramState.DataDir;
    if (!Dialogs().ChooseOpenFile("Open", "*." + ext + "|*." + ext, &chosen) || chosen.empty()) {
      CurrentCalc().AbortFlag = 1;
      return;
    }
    ProgramState.DataDir = AddBackslash(ExtractDirPart(chosen));
    foundation::CurrentProject().CurrentFileName = ExtractNameNoExt(chosen);
    *path = pathOf(foundation::CurrentProject().CurrentFileName);
  } else if (name.find('.') == std::string::npos) {
    foundation::CurrentProject().CurrentFileName = name;
    *path = pathOf(name);
  } else {
    *path = name;
  }
  CheckFileReadable(*path);
  if (CurrentCalc().AbortFlag && *path != name) foundation::CurrentProject().CurrentFileName.clear();
}

std::string MakeWindowTitle() {
  std::string title = ToScreenText(ProgramState.ProgramTitle);
  const std::string& name = foundation::CurrentProject().CurrentFileName;
  if (name.empty()) return title;
  if (name.find('.') == std::string::npos)
    return title + "  -  " + name + "." + ProgramState.DataFileExt;
  return title + "  -  " + name;
}

}  // namespace qir8::foundation
