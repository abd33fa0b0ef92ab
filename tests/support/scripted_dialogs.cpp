#include "support/scripted_dialogs.h"

namespace qir8::testing {

void ScriptedDialogs::ShowMessage(foundation::MessageKind kind, const std::string& caption,
                                  const std::string& text) {
  messages.push_back({kind, caption, text});
}

char ScriptedDialogs::AskYesNo(const std::string& question, char defaultAnswer) {
  questions.push_back(question);
  if (yesNo.empty()) return defaultAnswer == 'J' ? 'J' : 'N';
  char answer = yesNo.front();
  yesNo.pop_front();
  return answer;
}

int ScriptedDialogs::AskYesNoCancel(const std::string& question, int defaultAnswer) {
  questions.push_back(question);
  if (yesNo.empty()) return defaultAnswer;
  char answer = yesNo.front();
  yesNo.pop_front();
  if (answer == 'C') return kCancel;
  return answer == 'N' ? kNo : kYes;
}

int ScriptedDialogs::ChooseItem(const std::string& caption, const std::vector<std::string>&,
                                int preselected) {
  questions.push_back(caption);
  if (choices.empty()) return preselected;
  int answer = choices.front();
  choices.pop_front();
  return answer;
}

bool ScriptedDialogs::InputReal(const std::string&, const std::string& prompt,
                                foundation::Real* value) {
  questions.push_back(prompt);
  if (reals.empty()) return true;
  auto [ok, x] = reals.front();
  reals.pop_front();
  if (ok && value) *value = x;
  return ok;
}

bool ScriptedDialogs::InputText(const std::string&, const std::string& prompt,
                                std::string* value) {
  questions.push_back(prompt);
  if (texts.empty()) return true;
  auto [ok, text] = texts.front();
  texts.pop_front();
  if (ok && value) *value = text;
  return ok;
}

bool ScriptedDialogs::ChooseSaveFile(const std::string& caption, const std::string&,
                                     std::string* path) {
  return InputText(caption, caption, path);
}

bool ScriptedDialogs::ChooseOpenFile(const std::string& caption, const std::string&,
                                     std::string* path) {
  if (texts.empty()) return path != nullptr && !path->empty();
  return InputText(caption, caption, path);
}

bool ScriptedDialogs::Showed(const std::string& fragment) const {
  for (const auto& m : messages)
    if (m.text.find(fragment) != std::string::npos || m.caption.find(fragment) != std::string::npos)
      return true;
  return false;
}

foundation::BrowseAnswer ScriptedDialogs::BrowseRecords(foundation::BrowseTable& table,
                                                        const foundation::BrowseRequest& request) {
  browseRequests.push_back(request);
  foundation::BrowseAnswer answer;
  if (browses.empty()) return answer;
  const BrowseScript script = browses.front();
  browses.pop_front();
  if (script.record > 0) table.GoRecord(script.record);
  const int32_t row = table.RowOfRecord(table.CurrentRecord());
  for (const auto& edit : script.edits) table.SetCellText(row, edit.first, edit.second);
  answer.Outcome = script.outcome;
  answer.Record = table.CurrentRecord();
  answer.Row = table.RowOfRecord(answer.Record);
  answer.Column = script.column;
  return answer;
}

}  // namespace qir8::testing
