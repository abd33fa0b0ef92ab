#include "foundation/user_dialogs.h"

#include <cstdio>
#include <string>

#include "foundation/codepage.h"

namespace qir8::foundation {
namespace {

HeadlessDialogs& HeadlessInstance() {
  static HeadlessDialogs instance;
  return instance;
}

UserDialogs* g_installed = nullptr;

// The caption as a line's lead: without the colon and blanks a box title may end with ("Error  : ")
// and empty where it only repeats the kind the line starts with ("error: Error").
std::string CaptionLead(const char* kind, const std::string& caption) {
  std::string c = caption;
  while (!c.empty() && (c.back() == ' ' || c.back() == ':')) c.pop_back();
  std::string k = kind;
  while (!k.empty() && (k.back() == ' ' || k.back() == ':')) k.pop_back();
  auto lower = [](std::string t) {
    for (char& ch : t)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return t;
  };
  return lower(c) == lower(k) ? std::string() : c;
}

void WriteToStderr(const char* kind, const std::string& caption, const std::string& text) {
  // Stored texts are OEM; the terminal gets the screen form.
  const std::string lead = CaptionLead(kind, caption);
  const std::string screenCaption = ToScreenText(lead);
  const std::string screenText = ToScreenText(text);
  std::fprintf(stderr, "%s%s%s%s\n", kind, screenCaption.c_str(), lead.empty() ? "" : ": ",
               screenText.c_str());
}

}  // namespace

UserDialogs& Dialogs() { return g_installed ? *g_installed : HeadlessInstance(); }

UserDialogs* InstallDialogs(UserDialogs* dialogs) {
  UserDialogs* previous = g_installed;
  g_installed = dialogs;
  return previous;
}

void HeadlessDialogs::ShowMessage(MessageKind kind, const std::string& caption,
                                  const std::string& text) {
  const char* prefix = kind == MessageKind::Error ? "error: " : kind == MessageKind::Warning ? "warning: " : "";
  WriteToStderr(prefix, caption, text);
}

char HeadlessDialogs::AskYesNo(const std::string& question, char defaultAnswer) {
  WriteToStderr("", "", question + (defaultAnswer == 'J' ? " -> yes" : " -> no"));
  return defaultAnswer == 'J' ? 'J' : 'N';
}

// The question and the answer taken for it, so that a batch run says what it went on with.
int HeadlessDialogs::AskYesNoCancel(const std::string& question, int defaultAnswer) {
  const char* answer = defaultAnswer == kYes ? " -> yes" : defaultAnswer == kNo ? " -> no" : " -> cancel";
  WriteToStderr("", "", question + answer);
  return defaultAnswer;
}

int HeadlessDialogs::ChooseItem(const std::string&, const std::vector<std::string>& items,
                                int preselected) {
  if (items.empty()) return 0;
  if (preselected < 1 || preselected > static_cast<int>(items.size())) return 1;
  return preselected;
}

bool HeadlessDialogs::InputReal(const std::string&, const std::string&, Real*) { return true; }

bool HeadlessDialogs::InputText(const std::string&, const std::string&, std::string*) {
  return true;
}

bool HeadlessDialogs::ChooseSaveFile(const std::string&, const std::string&, std::string*) {
  return true;
}

bool HeadlessDialogs::ChooseOpenFile(const std::string&, const std::string&, std::string* path) {
  return path != nullptr && !path->empty();
}

}  // namespace qir8::foundation

#include "foundation/online_input.h"

namespace qir8::foundation {

OnlineRunResult UserDialogs::RunOnlineInput(const OnlineInputRecord& data, int row, int helpBase) {
  (void)helpBase;
  OnlineRunResult result;
  result.closed = true;
  result.row = row;
  result.texts.assign(data.OnlineInputTexts.begin() + 1,
                      data.OnlineInputTexts.begin() + 1 + data.OnlineInputCount);
  return result;
}

}  // namespace qir8::foundation
