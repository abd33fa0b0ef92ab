// The "Changes" command and its protocol, the documentation forms through the dialogs, and the
// free-text rows rule of the drawing-information form.
#include "drawings/documentation_commands.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "drawings_test_env.h"
#include "foundation/calc_state.h"
#include "reports/report_engine.h"

namespace qir8::drawings::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;

class CapturingHandoff : public reports::ReportHandoff {
 public:
  void ShowReport(const std::string& viewerFile, const std::string&) override {
    std::ifstream in(viewerFile, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    shown.push_back(ss.str());
  }
  void PrintReport(const std::string&) override {}
  bool OpenWithProgram(const std::string&, const std::string&) override { return true; }
  std::vector<std::string> shown;
};

// A user at the forms: each queued answer is OK (with the texts typed into the modification) or
// Cancel.
class FormDialogs : public qir8::testing::ScriptedDialogs {
 public:
  struct Answer {
    bool ok;
    std::string modification;
  };
  std::deque<Answer> answers;
  std::vector<std::pair<int, int>> forms;
  bool DocumentationForm(int form, int n) override {
    forms.push_back({form, n});
    if (answers.empty()) return false;
    Answer a = answers.front();
    answers.pop_front();
    if (a.ok && form == kFormModification && !a.modification.empty())
      foundation::CurrentProject().DrawingInfoData.Modifications[n].Modification = a.modification;
    return a.ok;
  }
};

class DocumentationTest : public DrawingsTest {
 protected:
  void SetUp() override {
    DrawingsTest::SetUp();
    reports::ResetReportEngine();
    previousHandoff_ = reports::InstallReportHandoff(&handoff);
    previousDialogs_ = foundation::InstallDialogs(&dialogs);
    foundation::WinConfig.ShowTextDeviceDialog = 0;
    foundation::CurrentProject().CurrentFileName = (dir_ / "proj").string();
    ProgramState.PathInFileName = 1;
  }
  void TearDown() override {
    foundation::InstallDialogs(previousDialogs_);
    reports::InstallReportHandoff(previousHandoff_);
    DrawingsTest::TearDown();
  }
  void Fill(int n) {
    foundation::CurrentProject().DrawingInfoData.ModificationCount = static_cast<uint16_t>(n);
    for (int i = 1; i <= n; ++i)
      foundation::CurrentProject().DrawingInfoData.Modifications[i] = {"mod " + std::to_string(i), "2024-01-01", "AB", "d"};
  }
  CapturingHandoff handoff;
  FormDialogs dialogs;

 private:
  reports::ReportHandoff* previousHandoff_ = nullptr;
  foundation::UserDialogs* previousDialogs_ = nullptr;
};

TEST_F(DocumentationTest, NewChangeAndCancelFollowTheProtocolRules) {
  // 25 entries: "new" is refused with the error box, nothing changes.
  Fill(25);
  ChangesMenu(1);
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.ModificationCount, 25);
  EXPECT_TRUE(dialogs.Showed("Max. Changes = 25 !"));
  EXPECT_TRUE(dialogs.forms.empty());
  // "cancel" asks first, naming the last entry; No keeps it.
  Fill(3);
  dialogs.yesNo.push_back('N');
  ChangesMenu(3);
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.ModificationCount, 3);
  ASSERT_FALSE(dialogs.questions.empty());
  EXPECT_EQ(dialogs.questions.back(), "Delete modification c (mod 3) ?");
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(handoff.shown.empty());
  // Yes: "cancel" on 3 leaves 2 and shows the protocol; "new" brings back entry 3's text, dated
  // today.
  dialogs.yesNo.push_back('J');
  ChangesMenu(3);
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.ModificationCount, 2);
  ASSERT_EQ(handoff.shown.size(), 1u);
  EXPECT_EQ(handoff.shown[0].find("mod 3"), std::string::npos);
  dialogs.answers.push_back({true, ""});
  ChangesMenu(1);
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.ModificationCount, 3);
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.Modifications[3].Modification, "mod 3");
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.Modifications[3].Date, "2024-03-07");
  ASSERT_EQ(dialogs.forms.size(), 1u);
  EXPECT_EQ(dialogs.forms[0], (std::pair<int, int>{kFormModification, 3}));
  ASSERT_EQ(handoff.shown.size(), 2u);
  EXPECT_NE(handoff.shown[1].find("mod 3"), std::string::npos);
  // "new" cancelled adds nothing (no empty entry stands last for "change" and "cancel"), no
  // protocol; "change" then edits the user's last entry, 3.
  foundation::CurrentProject().DrawingInfoData.Modifications[4] = {"old 4", "2020-02-02", "XY", ""};
  dialogs.answers.push_back({false, ""});
  ChangesMenu(1);
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.ModificationCount, 3);
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.Modifications[4].Date, "2020-02-02");
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(handoff.shown.size(), 2u);
  dialogs.answers.push_back({true, "edited 3"});
  ChangesMenu(2);
  EXPECT_EQ(dialogs.forms.back(), (std::pair<int, int>{kFormModification, 3}));
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.Modifications[3].Modification, "edited 3");
  // "change" on an empty protocol does nothing.
  foundation::CurrentProject().DrawingInfoData.ModificationCount = 0;
  CurrentCalc().AbortFlag = 0;
  ChangesMenu(2);
  EXPECT_EQ(dialogs.forms.size(), 3u);
}

TEST_F(DocumentationTest, ProtocolLinesNumberWithLowerCaseLettersUnlessStyleOne) {
  Fill(2);
  foundation::CurrentProject().DrawingInfoData.ComplDate = "2024-01-02";
  foundation::CurrentProject().DrawingInfoData.ComplName = "KL";
  foundation::CurrentProject().DrawingInfoData.ReplacementFor = "A-1234567890123456";
  foundation::WinConfig.DrawingIndexStyle = 2;
  auto lines = ChangeProtocolLines();
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[1], "Drawing date: 2024-01-02     Designed by: KL");
  EXPECT_EQ(lines[3], "Replacement for: A-1234567890123");
  EXPECT_EQ(lines[5], "Index   Date         Compl.   Modification        ");
  EXPECT_EQ(lines[7], "  a     2024-01-01   AB       mod 1               ");
  EXPECT_EQ(lines[8], " d");
  foundation::WinConfig.DrawingIndexStyle = 1;
  EXPECT_EQ(ChangeProtocolLines()[10], "  2     2024-01-01   AB       mod 2               ");
  // The printout on the screen (no page header there) holds the entries.
  ChangesMenu(4);
  ASSERT_EQ(handoff.shown.size(), 1u);
  EXPECT_NE(handoff.shown[0].find("  2     2024-01-01"), std::string::npos);
}

TEST_F(DocumentationTest, PrintoutGoesToTheConfiguredDeviceAndStopsOnCancel) {
  Fill(2);
  CurrentCalc().AbortFlag = 0;
  foundation::WinConfig.TextDevice = reports::kDeviceFile;
  const std::string file = (dir_ / "protocol.txt").string();
  dialogs.texts.push_back({true, file});
  ChangesMenu(5);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Protocol of changes"), std::string::npos);
  EXPECT_NE(text.str().find("  b     2024-01-01   AB       mod 2"), std::string::npos);
  EXPECT_TRUE(handoff.shown.empty());
  // The device choice cancelled: no output at all.
  std::filesystem::remove(file);
  foundation::WinConfig.ShowTextDeviceDialog = 1;
  dialogs.choices = {0};
  ChangesMenu(5);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(handoff.shown.empty());
}

TEST_F(DocumentationTest, FormsCancelHeadlessAndSetTheAbortFlag) {
  foundation::InstallDialogs(nullptr);  // the headless back end
  ShowDrawingInfoDialog();
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  ShowDocumentLinksDialog();
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  foundation::InstallDialogs(&dialogs);
  dialogs.answers.push_back({true, ""});
  ShowDocumentLinksDialog();
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(dialogs.forms.back().first, kFormDocumentLinks);
  // Menu mode: item 6 opens the drawing information.
  dialogs.choices = {6};
  ChangesMenu(0);
  EXPECT_EQ(dialogs.forms.back().first, kFormDrawingInfo);
}

TEST_F(DocumentationTest, FreeTextRowsStopAtTheFirstBlankText) {
  project::DrawingInfoRecord info;
  FreeTextGrid grid{};
  // An empty grid stores one empty text at (0, 0).
  EXPECT_EQ(StoreFreeTextRows(grid, &info), 1);
  EXPECT_EQ(info.DrawingTexts[1].Text, "");
  EXPECT_EQ(info.DrawingTexts[1].X, 0);
  grid[1] = {"10,5", "20", "3", "0", "first"};
  grid[2] = {"x", "30", "", "90", "second"};
  grid[3] = {"1", "1", "1", "1", "   "};
  grid[4] = {"1", "1", "1", "1", "fourth"};
  EXPECT_EQ(StoreFreeTextRows(grid, &info), 2);
  EXPECT_EQ(info.DrawingTextCount, 2);
  EXPECT_EQ(info.DrawingTexts[1].X, 10.5L);
  EXPECT_EQ(info.DrawingTexts[2].X, 0);  // unreadable
  EXPECT_EQ(info.DrawingTexts[2].Phi, 90);
  for (int r = 1; r <= 8; ++r) grid[r][4] = "t" + std::to_string(r);
  EXPECT_EQ(StoreFreeTextRows(grid, &info), 8);
}

}  // namespace
}  // namespace qir8::drawings::testing
