#include "shell/menu_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "platform/process.h"
#include "project/project_file.h"
#include "reports/report_engine.h"
#include "reports/spreadsheet.h"
#include "shell/config_file.h"
#include "shell/main_menu.h"
#include "shell/menu_slots.h"
#include "shell/register_headless_targets.h"
#include "shell/session_file.h"
#include "shell/start_up.h"
#include "support/all_records.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"

namespace qir8::shell {
namespace {

namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;

// Records the files the desktop would open, starts nothing.
class RecordingLauncher : public platform::ProcessLauncher {
 public:
  platform::StartResult StartDetached(const std::vector<std::string>&, const std::string&) override {
    return {true, 0, ""};
  }
  platform::StartResult OpenWithAssociatedProgram(const std::string& path) override {
    opened.push_back(path);
    return {true, 0, ""};
  }
  platform::StartResult RunForOutput(const std::vector<std::string>&, std::string*) override {
    return {false, 0, "not here"};
  }
  std::vector<std::string> opened;
};

// The window's commands on the real project files, the dialogs of other areas as scripted fakes
// that record their order.
class MenuCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = qir8::testing::MakeTempFolder("qir8_menu");
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "temp");
    qir8::testing::ResetAllRecords();
    ClearMenuSlots();
    ResetMenuState();
    previousLauncher_ = platform::InstallLauncher(&launcher_);
    MainMenuSlots.LoadProjectFile = [](const std::string& n) { project::LoadProjectFile(n); };
    MainMenuSlots.SaveProjectFile = [](const std::string& n) { project::SaveProjectFile(n); };
    foundation::ProgramHooks.RedrawQuickView = [this] { log_.push_back("quick view"); };
    SetStartIdentity();
    WinConfig.DefaultDataDir = (root_ / "data").string();
    WinConfig.ConfigDir = (root_ / "data").string();
    ProgramState.TempDir = (root_ / "temp").string();
    ProgramState.PltDir = (root_ / "temp").string();
    ProgramState.DbfDir = (root_ / "temp").string();
    RunStartUp({});
    log_.clear();
  }
  void TearDown() override {
    platform::InstallLauncher(previousLauncher_);
    foundation::ClearProgramHooks();
    foundation::RemoveProcessTempFolder();
    ClearMenuSlots();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // A fake dialog: logs its name, runs edit, and cancels when its name is cancelName_.
  std::function<void()> Fake(const std::string& name, std::function<void()> edit = nullptr) {
    return [this, name, edit] {
      log_.push_back(name);
      if (name == cancelName_) {
        CurrentCalc().AbortFlag = 1;
        return;
      }
      if (edit) edit();
    };
  }
  void InstallInputFakes() {
    MainMenuSlots.PreDimensioningDialog = Fake("TForm_qir8vor");
    MainMenuSlots.TextDialog = Fake("TForm_qir8text", [] { foundation::CurrentProject().CommentLines[1] = "Flow set"; });
    MainMenuSlots.DriveDialog = Fake("TForm_qir8antr", [] { kernel::Doc().GearSetData.nIn = 1234; });
    MainMenuSlots.DrawSetSheet = [this](uint16_t d, uint16_t s, uint16_t) {
      log_.push_back("sheet " + std::to_string(d) + "," + std::to_string(s));
    };
    MainMenuSlots.ToolProfileDialog = Fake("TForm_qir8prof");
    MainMenuSlots.DimensionsDialog = Fake("TForm_qir8geo", [] { kernel::Doc().GearSet.x[1] = 0.125L; });
    MainMenuSlots.MaterialDialog = Fake("TForm_qir8wst");
    MainMenuSlots.QualityDialog = Fake("TForm_qir8qual");
    MainMenuSlots.MeasuringSizesDialog = Fake("TForm_qir8mes");
    MainMenuSlots.StrengthDialog = Fake("TForm_qir8fs0");
    MainMenuSlots.EditStrengthDataPaged = Fake("paged strength");
  }
  std::string Project(const std::string& name) const { return (root_ / "data" / (name + ".qr8")).string(); }

  fs::path root_;
  std::vector<std::string> log_;
  std::string cancelName_;
  RecordingLauncher launcher_;
  platform::ProcessLauncher* previousLauncher_ = nullptr;
  qir8::testing::ScopedDialogs scoped_;
  qir8::testing::ScriptedDialogs& dialogs_ = scoped_.dialogs;
};

TEST_F(MenuCommandsTest, NewSaveAsNewOpenGivesBackWhatWasTyped) {
  InstallInputFakes();
  ASSERT_TRUE(RunMenuCommand("mi_fileNew"));
  const std::vector<std::string> chain = {
      "TForm_qir8vor", "TForm_qir8text", "TForm_qir8antr", "sheet 3,1",     "TForm_qir8prof",
      "TForm_qir8geo", "TForm_qir8wst",  "TForm_qir8qual", "TForm_qir8mes", "TForm_qir8fs0",
      "quick view"};
  EXPECT_EQ(log_, chain);
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "");

  dialogs_.texts.push_back({true, Project("flow")});
  ASSERT_TRUE(RunMenuCommand("mi_FileSaveAs"));
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "flow");
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  EXPECT_TRUE(fs::exists(Project("flow")));
  EXPECT_EQ(MainWindowCaption, "QIR8 - Ravigneux Gear Set  -  flow.qr8");

  // A new set from the template, cancelled at once: the typed values are gone.
  cancelName_ = "TForm_qir8vor";
  RunMenuCommand("mi_fileNew");
  EXPECT_NE(kernel::Doc().GearSetData.nIn, 1234);
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "");

  dialogs_.texts.push_back({true, Project("flow")});
  ASSERT_TRUE(RunMenuCommand("mi_fileOpen"));
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(foundation::CurrentProject().CommentLines[1], "Flow set");
  EXPECT_EQ(kernel::Doc().GearSetData.nIn, 1234);
  EXPECT_EQ(kernel::Doc().GearSet.x[1], 0.125L);
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "flow");
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  EXPECT_EQ(fs::path(WinConfig.RecentFileList[1]).lexically_normal(),
            fs::path(Project("flow")).lexically_normal());
  EXPECT_TRUE(WinConfig.RecentFileList[2].empty()) << "one entry for the same file";
  EXPECT_EQ(MenuItem("mi_file1").visible, true);
}

TEST_F(MenuCommandsTest, CancelInTheChainCalculatesWhatWasEntered) {
  InstallInputFakes();
  cancelName_ = "TForm_qir8qual";
  RunMenuCommand("mi_editquick");
  EXPECT_EQ(log_.back(), "quick view");
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);
  log_.clear();
  foundation::CurrentProject().ModifiedFlag = 0;
  cancelName_ = "TForm_qir8text";
  RunMenuCommand("mi_editquick");
  EXPECT_EQ(log_, std::vector<std::string>{"TForm_qir8text"});
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
}

TEST_F(MenuCommandsTest, StrengthInputFollowsMethodAndScreen) {
  InstallInputFakes();
  FixedScreenMetrics small;
  small.width = 1000;
  small.height = 768;
  FixedScreenMetrics big;
  big.width = 1024;
  big.height = 768;
  InstallScreenMetrics(&big);
  RunMenuCommand("mi_editfestigkeit");
  InstallScreenMetrics(&small);
  RunMenuCommand("mi_editfestigkeit");
  InstallScreenMetrics(&big);
  kernel::Doc().PairWorkData.CalcMethodCode = 3;
  RunMenuCommand("mi_editfestigkeit");
  InstallScreenMetrics(nullptr);
  std::vector<std::string> dialogs;
  for (const std::string& s : log_)
    if (s != "quick view") dialogs.push_back(s);
  EXPECT_EQ(dialogs, (std::vector<std::string>{"TForm_qir8fs0", "paged strength", "paged strength"}));
}

// A recent file that is refused keeps the name of the data still shown, so that Save does not
// write them over the refused file; a vanished one leaves the list with a notice.
TEST_F(MenuCommandsTest, RefusedRecentFileLendsNoNameAndVanishedOneLeavesTheList) {
  foundation::CurrentProject().CurrentFileName.clear();
  project::SaveProjectFile(Project("good"));
  foundation::CurrentProject().CurrentFileName = "good";
  ProgramState.DataDir = foundation::AddBackslash((root_ / "data").string());
  std::ofstream(Project("bad")) << "not a project\r\n";
  const std::string badBytes = qir8::testing::ReadFileBytes(Project("bad"));
  WinConfig.RecentFileList = {"", Project("bad"), Project("gone"), "", ""};

  RunMenuCommand("mi_file1");
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "good");
  RunMenuCommand("mi_FileSave");
  EXPECT_EQ(qir8::testing::ReadFileBytes(Project("bad")), badBytes);

  dialogs_.messages.clear();
  RunMenuCommand("mi_file2");
  EXPECT_TRUE(dialogs_.Showed("File " + Project("gone") + " not found !"));
  EXPECT_TRUE(WinConfig.RecentFileList[2].empty());
  EXPECT_FALSE(MenuItem("mi_file2").visible);

  // File > Open of the refused file likewise.
  dialogs_.texts.push_back({true, Project("bad")});
  RunMenuCommand("mi_fileOpen");
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "good");
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
}

TEST_F(MenuCommandsTest, PreDimensioningCancelKeepsTheBearings) {
  kernel::Doc().PlanetBearingData[1].Designation = "NA 4905";
  kernel::Doc().PlanetBearingData[2].Designation = "NA 4906";
  MainMenuSlots.PreDimensioningDialog = Fake("TForm_qir8vor");
  cancelName_ = "TForm_qir8vor";
  RunMenuCommand("mi_editPreDimensioning");
  EXPECT_EQ(kernel::Doc().PlanetBearingData[1].Designation, "NA 4905");
  EXPECT_EQ(kernel::Doc().PlanetBearingData[2].Designation, "NA 4906");
  // Accepted: both are cleared, then the dimensions dialog follows.
  cancelName_.clear();
  MainMenuSlots.DimensionsDialog = Fake("TForm_qir8geo");
  RunMenuCommand("mi_editPreDimensioning");
  EXPECT_TRUE(kernel::Doc().PlanetBearingData[1].Designation.empty());
  EXPECT_TRUE(kernel::Doc().PlanetBearingData[2].Designation.empty());
  EXPECT_NE(std::find(log_.begin(), log_.end(), "TForm_qir8geo"), log_.end());
  // Modified input is protected by the question.
  foundation::CurrentProject().ModifiedFlag = 1;
  dialogs_.yesNo.push_back('N');
  log_.clear();
  RunMenuCommand("mi_editPreDimensioning");
  EXPECT_TRUE(log_.empty());
}

// The calculation's messages as the window lists them.
std::vector<std::string> MessageList() {
  const auto& list = CurrentCalc().CalcMessageList;
  return {list.Texts.begin() + 1, list.Texts.begin() + 1 + list.Count};
}

// What the window shows after a pre-dimensioning is what its saved file gives: Edit >
// Pre-Dimensioning over the example (the quick view drawn after the layout, then Cancel in the
// dimensions form) and File > New (Cancel in the text form), each saved and opened again. The
// form's wishes: zH 80, i0i 3.6, i0e -2.5, 750 1/min, 110 kW.
TEST_F(MenuCommandsTest, PreDimensionedSetShowsWhatItsFileGives) {
  InstallInputFakes();
  MainMenuSlots.ProjectFingerprint = [] { return project::ProjectFingerprint(); };
  MainMenuSlots.PreDimensioningDialog = Fake("TForm_qir8vor", [] {
    auto& s = kernel::Doc().GearSetData;
    kernel::Doc().GearSet.z[kernel::kMemberH] = -80;
    s.InnerStage.i0 = 3.6L;
    s.OuterStage.i0 = -2.5L;
    s.nIn = 750;
    s.PIn = 110;
  });
  std::vector<std::string> drawn;
  foundation::ProgramHooks.RedrawQuickView = [&] { drawn = MessageList(); };
  const auto savedAndOpened = [&](const std::string& name) {
    dialogs_.texts.push_back({true, Project(name)});
    EXPECT_TRUE(RunMenuCommand("mi_FileSaveAs"));
    dialogs_.texts.push_back({true, Project(name)});
    EXPECT_TRUE(RunMenuCommand("mi_fileOpen"));
    return MessageList();
  };

  dialogs_.texts.push_back({true, std::string(QIR8_DATA_DIR) + "/example.qr8"});
  ASSERT_TRUE(RunMenuCommand("mi_fileOpen"));
  cancelName_ = "TForm_qir8geo";
  RunMenuCommand("mi_editPreDimensioning");
  EXPECT_EQ(kernel::Doc().GearSet.z[kernel::kMemberH], -80);
  const std::vector<std::string> edited = MessageList();
  EXPECT_EQ(drawn, edited) << "the quick view draws the set laid out";
  EXPECT_EQ(savedAndOpened("edited"), edited);

  cancelName_ = "TForm_qir8text";
  RunMenuCommand("mi_fileNew");
  EXPECT_EQ(kernel::Doc().GearSet.z[kernel::kMemberH], -80);
  const std::vector<std::string> fresh = MessageList();
  EXPECT_EQ(savedAndOpened("fresh"), fresh);
}

// The list editor keeps its edits after a Cancel: they are stored, so they count as a change.
TEST_F(MenuCommandsTest, LoadSpectrumEditsKeptAfterCancelMarkTheProject) {
  auto& po = kernel::Doc().PairOperatingData;
  bool edit = false;
  MainMenuSlots.EditLoadSpectrumList = [&] {
    if (edit) {
      po.LoadSpectrumCount = 1;
      po.LoadSpectrumItems[1] = {1e6L, 500};
    }
    CurrentCalc().AbortFlag = 1;  // the user leaves with Cancel
  };
  foundation::CurrentProject().ModifiedFlag = 0;
  RunMenuCommand("mi_editlastkollektivstandard");
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0) << "nothing changed";
  edit = true;
  RunMenuCommand("mi_editlastkollektivstandard");
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);
  EXPECT_EQ(kernel::Doc().GearSetData.StoredLoadSpectrum[1].T, 500);
}

// Whatever a command changes of what a save writes marks the project (a form's edit, the defaults
// the carrier form writes when shown, the mesh a view loads into the pair record); a command that
// changes nothing leaves the mark as it was; Save clears it.
TEST_F(MenuCommandsTest, EveryCommandThatChangesTheProjectMarksIt) {
  MainMenuSlots.ProjectFingerprint = [] { return project::ProjectFingerprint(); };
  bool change = false;
  MainMenuSlots.DrawSetSheet = [&](uint16_t, uint16_t, uint16_t) {
    if (change) kernel::Doc().GearSetData.CarrierValue3 += 5;
  };
  MainMenuSlots.DrawSetMemberDrawing = [&](uint16_t, uint16_t, uint16_t, uint16_t) {
    if (change) kernel::Doc().PairWorkData.fma += 0.36L;
  };
  MainMenuSlots.TextDialog = [&] {
    if (change) foundation::CurrentProject().CommentLines[1] += "!";
  };
  for (const char* command : {"mi_cadcarrier1", "mi_vieweingriffPeH", "mi_EditText"}) {
    SCOPED_TRACE(command);
    for (bool c : {false, true}) {
      change = c;
      foundation::CurrentProject().ModifiedFlag = 0;
      RunMenuCommand(command);
      EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, c ? 1 : 0);
    }
  }
  foundation::CurrentProject().CurrentFileName = "marked";
  RunMenuCommand("mi_FileSave");
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
}

TEST_F(MenuCommandsTest, PrintoutToSpreadsheetWritesTheReportRowsSplitAtTabs) {
  reports::ExcelApplication = {true, true};
  WinConfig.TextDevice = 3;
  WinConfig.ShowTextDeviceDialog = 1;
  // An older report of the next number must not pass for a stopped printout.
  const std::string older =
      (root_ / "temp" / ("$$" + std::to_string(ProgramState.SpreadsheetFileCounter + 1) + ".txt")).string();
  std::ofstream(older) << "old\treport\r\n";
  CurrentCalc().FatalFlag = 1;
  EXPECT_EQ(PrintoutToSpreadsheet(3), "");
  EXPECT_TRUE(launcher_.opened.empty());
  CurrentCalc().FatalFlag = 0;

  const std::string book = PrintoutToSpreadsheet(3);
  ASSERT_FALSE(book.empty());
  EXPECT_EQ(WinConfig.TextDevice, 3);
  EXPECT_EQ(WinConfig.ShowTextDeviceDialog, 1);
  EXPECT_EQ(launcher_.opened, std::vector<std::string>{book});
  const std::string text = (fs::path(book).replace_extension(".txt")).string();
  EXPECT_NE(qir8::testing::ReadFileBytes(text).find("\t"), std::string::npos);
  if (!qir8::testing::ToolAvailable("/usr/bin/python3 -c 'import openpyxl'", "python3-openpyxl"))
    return;
  const fs::path script = root_ / "check.py";
  std::ofstream(script) << R"PY(
import sys, openpyxl
rows = [[c if c is not None else "" for c in r] for r in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True)]
lines = open(sys.argv[2], encoding="utf-8", newline="").read().split("\r\n")
if lines and lines[-1] == "": lines.pop()
want = [l.split("\t") for l in lines]
for k, (r, w) in enumerate(zip(rows, want)):
    r = list(r) + [""] * (len(w) - len(r))
    if r[:len(w)] != w: print("row", k + 1, r, w); sys.exit(1)
if len(rows) != len(want): print("rows", len(rows), len(want)); sys.exit(1)
)PY";
  EXPECT_EQ(std::system(("/usr/bin/python3 " + script.string() + " '" + book + "' '" + text + "'").c_str()), 0);
}

TEST_F(MenuCommandsTest, ExportWritesTheProjectLinesIntoColumnA) {
  reports::ExcelApplication = {true, true};
  foundation::CurrentProject().CurrentFileName.clear();
  project::SaveProjectFile(Project("x"));
  foundation::CurrentProject().CurrentFileName = "x";
  ProgramState.DataDir = foundation::AddBackslash((root_ / "data").string());
  foundation::CurrentProject().ModifiedFlag = 0;
  RunMenuCommand("mi_oleStartExcel");
  EXPECT_TRUE(MenuItem("mi_oleExportExcel").enabled);
  EXPECT_TRUE(MenuItem("mi_oleImportExcel").enabled);
  RunMenuCommand("mi_oleExportExcel");
  ASSERT_EQ(launcher_.opened.size(), 1u);
  if (!qir8::testing::ToolAvailable("/usr/bin/python3 -c 'import openpyxl'", "python3-openpyxl"))
    return;
  const std::string cmd =
      "/usr/bin/python3 -c \"import sys, openpyxl; ws = openpyxl.load_workbook(sys.argv[1]).active; "
      "lines = open(sys.argv[2], encoding='latin-1', newline='').read().split('\\r\\n'); "
      "col = [r[0] for r in ws.iter_rows(values_only=True)]; "
      "sys.exit(0 if len(col) >= len(lines) - 1 and ws.max_column == 1 else 1)\" '" +
      launcher_.opened[0] + "' '" + Project("x") + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  RunMenuCommand("mi_oleImportExcel");
  EXPECT_TRUE(dialogs_.Showed("not available yet"));
}

}  // namespace
}  // namespace qir8::shell

namespace qir8::shell {
namespace {

// STL > H of a set whose ring tooth has no thickness: the settings step, then no file, the command
// fails and the reason names the ring as the calculation does; STL > Pe from the same mesh writes
// its solid.
TEST_F(MenuCommandsTest, StlOfRingWithoutTeethWritesNoFileAndSaysWhy) {
  RegisterSetDrawings(MainMenuSlots);
  MainMenuSlots.GearDrawingSettingsDialog = [](uint16_t) {};  // OK with the values shown
  CurrentCalc().AbortFlag = 0;
  project::LoadProjectFile(std::string(QIR8_SOURCE_DIR) + "/tests/reports/fixtures/repro_sets/ex-pin03-zpe19.qr8");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  kernel::CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  WinConfig.BatchCadOutput = 1;
  const struct {
    uint16_t member;
    bool written;
  } cases[] = {{4, false}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    const fs::path base = root_ / "temp" / ("member" + std::to_string(c.member));
    foundation::CurrentProject().CurrentFileName = base.string();
    dialogs_.messages.clear();
    CurrentCalc().AbortFlag = 0;  // as the menu starts every command
    StlMember(c.member);
    EXPECT_EQ(fs::exists(base.string() + ".stl"), c.written);
    EXPECT_EQ(CurrentCalc().AbortFlag, c.written ? 0 : 1);
    const bool named = std::any_of(dialogs_.messages.begin(), dialogs_.messages.end(), [](const auto& m) {
      return m.kind == foundation::MessageKind::Error && m.text.rfind("sn <= 0 (H) = ", 0) == 0;
    });
    EXPECT_EQ(named, !c.written);
  }
  WinConfig.BatchCadOutput = 0;
}

}  // namespace
}  // namespace qir8::shell
