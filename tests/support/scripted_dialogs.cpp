/*
 * Plays the user's part in a test: a dialog call is recorded first, then answered from the front
 * of its queue, each entry being used once. With an empty queue most calls fall back to the
 * caller's default or proposed value, while the browse, online input and help editor calls hand
 * back an unedited result. Some queues are shared, so their entries must stand in the order the
 * code under test asks: yesNo serves both yes/no questions, and texts serves text input as well as
 * both file choices.
 */
#include "support/scripted_dialogs.h"

namespace qir8::testing {

void ScriptedDialogs::ShowMessage(foundation::MessageKind kind, const std::string& caption,
                                  const std::string& text) {
  messages.push_back({kind, caption, text});
  if (onMessage) onMessage(messages.back());
}

// A queued answer is returned as it stands; only the default is narrowed, so that anything but 'J'
// becomes 'N'.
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
  // True with value untouched means the user accepted the proposed number.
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
  // Must come before InputText, which may overwrite the proposal with the queued answer.
  if (path) saveProposals.push_back(*path);
  return InputText(caption, caption, path);
}

bool ScriptedDialogs::ChooseOpenFile(const std::string& caption, const std::string&,
                                     std::string* path) {
  // With nothing queued, the proposed path is accepted if there is one, else the choice counts as
  // cancelled; this case records no question.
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
  // The row is looked up after the move to the scripted record, so the edits land on that record.
  const int32_t row = table.RowOfRecord(table.CurrentRecord());
  for (const auto& edit : script.edits) table.SetCellText(row, edit.first, edit.second);
  answer.Outcome = script.outcome;
  // Read again after the edits, so the answer tells where the table then stands.
  answer.Record = table.CurrentRecord();
  answer.Row = table.RowOfRecord(answer.Record);
  answer.Column = script.column;
  return answer;
}

}  // namespace qir8::testing

namespace qir8::testing {

foundation::OnlineRunResult ScriptedDialogs::RunOnlineInput(const foundation::OnlineInputRecord& data,
                                                            int row, int helpBase) {
  OnlineSeen seen{row, helpBase, {}, {}};
  // The record's texts count from 1 and the copies from 0: an edit {2, "x"} replaces texts[1], and
  // edits outside the rows are ignored.
  for (int i = 1; i <= data.OnlineInputCount; ++i) seen.inputTexts.push_back(data.OnlineInputTexts[i]);
  for (int j = 1; j <= data.OnlineOutputCount; ++j)
    seen.outputTexts.push_back(data.OnlineOutputTexts[j]);
  onlineSeen.push_back(seen);
  foundation::OnlineRunResult result;
  result.row = row;
  result.texts = seen.inputTexts;
  if (onlineRuns.empty()) return result;  // closed
  OnlineScript script = onlineRuns.front();
  onlineRuns.pop_front();
  for (const auto& [i, text] : script.edits)
    if (i >= 1 && i <= static_cast<int>(result.texts.size())) result.texts[i - 1] = text;
  if (script.row > 0) result.row = script.row;
  result.arrowKey = script.arrowKey;
  result.closed = script.close;
  return result;
}

bool ScriptedDialogs::EditMessageHelp(const std::string& message, std::string* origin,
                                      std::string* remedy) {
  questions.push_back(message);
  if (helpEdits.empty()) return false;
  HelpEdit edit = helpEdits.front();
  helpEdits.pop_front();
  if (edit.origin) *origin = *edit.origin;
  if (edit.remedy) *remedy = *edit.remedy;
  // True when the entry held at least one text, even one equal to the old.
  return edit.origin.has_value() || edit.remedy.has_value();
}

void ScriptedDialogs::ShowTextScreen(const std::string& caption, const std::vector<std::string>& lines) {
  // Only the first line joins messages, so Showed finds the caption and that line but not later
  // ones; onMessage is not called.
  messages.push_back({foundation::MessageKind::Info, caption, lines.empty() ? "" : lines.front()});
  textScreens.push_back(lines);
}

}  // namespace qir8::testing
