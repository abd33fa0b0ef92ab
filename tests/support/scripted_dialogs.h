// A UserDialogs back end for tests: answers come from queues filled by the test, every message and
// question is recorded. An empty queue answers like the headless back end (default or Cancel).
// Install with ScopedDialogs so that each test restores the previous back end.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/online_input.h"
#include "foundation/user_dialogs.h"

namespace qir8::testing {

class ScriptedDialogs : public foundation::UserDialogs {
 public:
  struct Shown {
    foundation::MessageKind kind;
    std::string caption;
    std::string text;
  };

  // Queued answers, consumed front first.
  std::deque<char> yesNo;
  std::deque<int> choices;                 // 0 = Cancel
  std::deque<std::pair<bool, foundation::Real>> reals;  // false = Cancel
  std::deque<std::pair<bool, std::string>> texts;       // also used for file choices

  // What the code under test showed or asked.
  std::vector<Shown> messages;
  // Called as each message is shown (what stands on the screen behind it, for instance).
  std::function<void(const Shown&)> onMessage;
  std::vector<std::string> questions;
  // The path each save-file choice proposed, before its answer.
  std::vector<std::string> saveProposals;

  void ShowMessage(foundation::MessageKind kind, const std::string& caption,
                   const std::string& text) override;
  char AskYesNo(const std::string& question, char defaultAnswer) override;
  // Takes its answer from yesNo too: 'J' Yes, 'N' No, 'C' Cancel.
  int AskYesNoCancel(const std::string& question, int defaultAnswer) override;
  int ChooseItem(const std::string& caption, const std::vector<std::string>& items,
                 int preselected) override;
  bool InputReal(const std::string& caption, const std::string& prompt,
                 foundation::Real* value) override;
  bool InputText(const std::string& caption, const std::string& prompt,
                 std::string* value) override;
  bool ChooseSaveFile(const std::string& caption, const std::string& filter,
                      std::string* path) override;
  bool ChooseOpenFile(const std::string& caption, const std::string& filter,
                      std::string* path) override;

  // The browse window: each entry moves to record (0: stays), applies the cell edits (field,
  // text) to the current record and ends with outcome; an empty queue cancels.
  struct BrowseScript {
    foundation::BrowseOutcome outcome = foundation::BrowseOutcome::Ok;
    int32_t record = 0;
    int column = 1;
    std::vector<std::pair<int, std::string>> edits;
  };
  std::deque<BrowseScript> browses;
  std::vector<foundation::BrowseRequest> browseRequests;
  foundation::BrowseAnswer BrowseRecords(foundation::BrowseTable& table,
                                         const foundation::BrowseRequest& request) override;
  // The online input window: each entry sets the edits (row, OEM text), ends in row with arrowKey
  // (0: Enter) or closes; an empty queue closes. Every run's row and input texts are recorded.
  struct OnlineScript {
    std::vector<std::pair<int, std::string>> edits;
    int row = 0;  // 0: the row the run started in
    int arrowKey = 0;
    bool close = false;
  };
  std::deque<OnlineScript> onlineRuns;
  struct OnlineSeen {
    int row;
    int helpBase;
    std::vector<std::string> inputTexts;
    std::vector<std::string> outputTexts;
  };
  std::vector<OnlineSeen> onlineSeen;
  foundation::OnlineRunResult RunOnlineInput(const foundation::OnlineInputRecord& data, int row,
                                             int helpBase) override;

  // The cause and remedy editor: each entry replaces the texts it holds (nullopt: untouched); an
  // empty queue changes nothing.
  struct HelpEdit {
    std::optional<std::string> origin;
    std::optional<std::string> remedy;
  };
  std::deque<HelpEdit> helpEdits;
  bool EditMessageHelp(const std::string& message, std::string* origin, std::string* remedy) override;

  std::vector<std::vector<std::string>> textScreens;
  void ShowTextScreen(const std::string& caption, const std::vector<std::string>& lines) override;

  // True when some recorded message contains the fragment.
  bool Showed(const std::string& fragment) const;
};

// Installs a ScriptedDialogs for the lifetime of the object.
class ScopedDialogs {
 public:
  ScopedDialogs() : previous_(foundation::InstallDialogs(&dialogs)) {}
  ~ScopedDialogs() { foundation::InstallDialogs(previous_); }
  ScopedDialogs(const ScopedDialogs&) = delete;
  ScopedDialogs& operator=(const ScopedDialogs&) = delete;

  ScriptedDialogs dialogs;

 private:
  foundation::UserDialogs* previous_;
};

}  // namespace qir8::testing
