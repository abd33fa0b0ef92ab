#include "shell/menu_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/program_hooks.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "graphics/cad_state.h"
#include "graphics/display_list.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_naming.h"
#include "kernel/strength.h"
#include "platform/process.h"
#include "project/project_file.h"
#include "reports/report_engine.h"
#include "reports/spreadsheet.h"
#include "shell/config_file.h"
#include "shell/main_menu.h"
#include "shell/menu_slots.h"
#include "shell/register_headless_targets.h"
#include "shell/session_file.h"
#include "setdrawings/set_sheets.h"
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
// the carrier form writes when shown, a value of a mesh a drawing stores); a command that
// changes nothing leaves the mark as it was; Save clears it.
TEST_F(MenuCommandsTest, EveryCommandThatChangesTheProjectMarksIt) {
  MainMenuSlots.ProjectFingerprint = [] { return project::ProjectFingerprint(); };
  bool change = false;
  MainMenuSlots.DrawSetSheet = [&](uint16_t, uint16_t, uint16_t) {
    if (change) kernel::Doc().GearSetData.CarrierValue3 += 5;
  };
  MainMenuSlots.DrawSetMemberDrawing = [&](uint16_t, uint16_t, uint16_t, uint16_t) {
    if (change) kernel::Doc().GearSet.fma[kernel::kMeshPeH] += 0.36L;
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

// The printout's parts (geometry, strength, bearings) each open with the TXT header, whose second
// line names the scratch text file: every one of them names the project in the sheet, and the
// header's rows stay text.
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

  foundation::CurrentProject().CurrentFileName = "sheet";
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
import re, sys, openpyxl
rows = [[c if c is not None else "" for c in r] for r in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True)]
lines = open(sys.argv[2], encoding="utf-8", newline="").read().split("\r\n")
if lines and lines[-1] == "": lines.pop()
want = [l.split("\t") for l in lines]
scratch = sys.argv[2].replace("\\", "/").split("/")[-1]
names = [k for k, l in enumerate(lines) if l == scratch]
if len(names) < 2 or names[0] != 1: print("headers", names); sys.exit(1)
header = set()
for k in names:
    want[k] = ["sheet.qr8"]  # the project, not the scratch file
    header.update(range(k - 1, k + 5))
if any("$$" in str(c) for r in rows for c in r): print("scratch name left in the sheet"); sys.exit(1)
number = re.compile(r"^ *[+-]?(0|[1-9][0-9]*)?(\.[0-9]*)?([eE][+-]?[0-9]+)? *$")
for k, w in enumerate(want):
    if k in header: continue
    want[k] = [float(c) if c.strip() and number.match(c) and re.search("[0-9]", c.split("e")[0].split("E")[0]) else c for c in w]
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


// The views of one mesh and the drawings of one member as the menus run them, with the set
// drawings' own targets; the gear-drawing settings form is left with OK as it stands, drawings of
// the CAD menu go to the TXT device, printouts to a TXT file.
class MeshViewsTest : public MenuCommandsTest {
 protected:
  void SetUp() override {
    MenuCommandsTest::SetUp();
    RegisterSetDrawings(MainMenuSlots);
    RegisterInputTargets(MainMenuSlots);
    MainMenuSlots.GearDrawingSettingsDialog = [](uint16_t) { CurrentCalc().AbortFlag = 0; };
    graphics::InitCadState();
    WinConfig.BatchCadOutput = 1;
    WinConfig.ShowTextDeviceDialog = 0;
    WinConfig.TextDevice = reports::kDeviceTxtFile;
    ProgramState.CadDir = (root_ / "temp").string();
    oldDir_ = fs::current_path();
    fs::current_path(root_ / "temp");
    qir8::testing::FixTheClock();
  }
  void TearDown() override {
    foundation::SetFixedClock(nullptr);
    fs::current_path(oldDir_);
    MenuCommandsTest::TearDown();
  }
  void Open(const std::string& set) {
    const std::string path = set == "example"
                                 ? std::string(QIR8_DATA_DIR) + "/example.qr8"
                                 : std::string(QIR8_SOURCE_DIR) + "/tests/reports/fixtures/repro_sets/" + set + ".qr8";
    dialogs_.texts.push_back({true, path});
    ASSERT_TRUE(RunMenuCommand("mi_fileOpen"));
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  }
  // What a view shows: the records of the main window's drawing, then the notices it gave.
  std::vector<std::string> Look(const std::string& item) {
    graphics::GraphWindowState.DisplayList.Clear();
    const size_t shown = dialogs_.messages.size();
    RunMenuCommand(item);
    const auto& list = graphics::GraphWindowState.DisplayList;
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list.RecordText(i));
    for (size_t i = shown; i < dialogs_.messages.size(); ++i) out.push_back("notice: " + dialogs_.messages[i].text);
    return out;
  }
  // The view made fresh: the project saved, its file opened by File > Open in a program as it
  // stands (its other records those of the window) and the view run there under the window's file
  // name. The drawing settings are the file's: nothing of the pair record is put back.
  std::vector<std::string> FreshLook(const std::string& item, std::vector<std::string>* messages) {
    const auto project = foundation::CurrentProject();
    const std::string dataDir = ProgramState.DataDir;
    const uint8_t path = ProgramState.PathInFileName;
    const auto backToWindow = [&] {
      foundation::CurrentProject().CurrentFileName = project.CurrentFileName;
      ProgramState.DataDir = dataDir;
      ProgramState.PathInFileName = path;
    };
    const std::string file = (root_ / "temp" / "saved.qr8").string();
    fs::remove(file);
    project::SaveProjectFile(file);
    backToWindow();
    kernel::Document fresh = kernel::Doc();
    const kernel::DocumentScope scope(fresh);
    EXPECT_TRUE(OpenProjectPath(file));
    backToWindow();
    *messages = MessageList();
    std::vector<std::string> shown = Look(item);
    foundation::CurrentProject() = project;
    backToWindow();
    return shown;
  }

  fs::path oldDir_;
};

const char* const kSafetyItems[5] = {"", "mi_viewsicherheitSiPi", "mi_viewsicherheitPiPe", "mi_viewsicherheitPeH",
                                     "mi_viewsicherheitSePe"};
const char* const kLifeItems[5] = {"", "mi_viewlebensdauerSiPi", "mi_viewlebensdauerPiPe", "mi_viewlebensdauerpeh",
                                   "mi_viewlebensdauersepeSePe"};

// Each safety and life diagram names the gears of its own mesh in every line of its legend, and the
// notice of a mesh without torque names that mesh as the set's tables do: just after opening (the
// pair then holds the set's last mesh) and after the strength printout of Pe-H. The example runs
// Se-Pe idle ("Pe-Se", as ever), the other set Si-Pi and Pi-Pe; its pair of Si-Pi takes the planet
// first (fewer teeth than the sun), the mesh is "Si-Pi" all the same.
TEST_F(MeshViewsTest, MeshDiagramsNameTheGearsOfTheirMesh) {
  // The sets with their meshes without torque: Se-Pe of the example; Si-Pi and Pi-Pe of the set
  // whose inner planet runs idle.
  const std::pair<const char*, int> sets[] = {{"example", 1}, {"helical100-idle-planet", 2}};
  for (const auto& [set, idleMeshes] : sets)
    for (bool printedFirst : {false, true}) {
      SCOPED_TRACE(std::string(set) + (printedFirst ? ", after Printout > Strength > Pe-H" : ""));
      Open(set);
      if (printedFirst) {
        ASSERT_TRUE(RunMenuCommand("mi_printfestigkeitpeh"));
        // The pair goes on with the printed mesh: what CAD > Settings sets now is kept for Pe-H.
        setdrawings::KeepToothGraphicsChoice();
        EXPECT_EQ(setdrawings::KeptToothGraphicsChoice().mesh, kernel::kMeshPeH);
        setdrawings::ForgetToothGraphicsChoice();
      }
      int idle = 0;
      for (int mesh = 1; mesh <= 4; ++mesh)
        for (const char* item : {kSafetyItems[mesh], kLifeItems[mesh]}) {
          SCOPED_TRACE(item);
          const std::string n1 = kernel::MeshMemberName(mesh, 1), n2 = kernel::MeshMemberName(mesh, 2);
          const std::vector<std::string> shown = Look(item);
          if (!kernel::MeshCarriesLoad(mesh)) {
            ++idle;
            static const char* const kSetMeshNames[] = {"", "Si-Pi", "Pi-Pe", "Pe-H", "Pe-Se"};
            const std::string notice =
                std::string("notice: Not for a mesh without torque: ") + kSetMeshNames[mesh] + " carries none";
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                    [&](const std::string& s) { return s.rfind(notice, 0) == 0; }))
                << (shown.empty() ? std::string("nothing shown") : shown.back());
            continue;
          }
          int lines = 0;
          for (const std::string& s : shown)
            for (const char* key : {"SF1=", "SH1=", "SF2=", "SH2="}) {
              if (s.find(key) == std::string::npos) continue;
              ++lines;
              const std::string name = " (" + (key[2] == '1' ? n1 : n2) + ")";
              EXPECT_NE(s.find(name), std::string::npos) << key << " without" << name << ": " << s;
            }
          EXPECT_EQ(lines, 4);
        }
      EXPECT_EQ(idle, 2 * idleMeshes);
    }
}

// A wheel's settings (CAD > Gear wheels, STL > H) calculate the member's mesh as a view does: the
// set keeps its answer. After the step the message list and each mesh's geometry and strength
// sheets and safety diagram equal those made fresh from the file a save writes.
TEST_F(MeshViewsTest, WheelSettingsLeaveTheSetsAnswer) {
  const struct {
    const char* set;
    const char* step;
    int device;   // the CAD device chosen (0: none asked)
    char helix;   // the STL check's answer to the helix question (0: none asked)
  } cases[] = {
      {"example", "mi_cadzahnradH", 5, 0},
      {"helical100-idle-planet", "mi_cadzahnradsi", 5, 0},
      {"helical100-idle-planet", "mi_stlH", 0, 'J'},
  };
  const char* const sheets[] = {"mi_viewabmessungenSPi",  "mi_abmessungenPiPe",        "mi_viewabmessungenPeH",
                                "mi_viewabmessungenSePe", "mi_viewfestigkeitspSPi",    "mi_viewfestigkeitPiPePiPe",
                                "mi_viewfestigkeitPeH",   "mi_viewfestigkeitSePe"};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.set) + ", " + c.step);
    Open(c.set);
    const std::vector<std::string> opened = MessageList();
    if (c.device != 0) dialogs_.choices.push_back(c.device);
    if (c.helix != 0) dialogs_.yesNo.push_back(c.helix);
    ASSERT_TRUE(RunMenuCommand(c.step));
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_TRUE(dialogs_.choices.empty() && dialogs_.yesNo.empty()) << "every question asked";
    EXPECT_EQ(MessageList(), opened);
    std::vector<std::string> views(std::begin(sheets), std::end(sheets));
    views.insert(views.end(), kSafetyItems + 1, kSafetyItems + 5);
    for (const std::string& item : views) {
      SCOPED_TRACE(item);
      const std::vector<std::string> window = Look(item);
      std::vector<std::string> freshMessages;
      const std::vector<std::string> fresh = FreshLook(item, &freshMessages);
      EXPECT_EQ(MessageList(), freshMessages);
      ASSERT_FALSE(window.empty());
      for (size_t i = 0; i < std::max(window.size(), fresh.size()); ++i) {
        const std::string a = i < window.size() ? window[i] : "(none)", b = i < fresh.size() ? fresh[i] : "(none)";
        if (a == b) continue;
        ADD_FAILURE() << "record " << i << ": window \"" << a << "\", fresh \"" << b << "\"";
        break;
      }
    }
  }
}

// STL > Pi (a member with a bore), then View > Gear wheels > Pi: the solid changes no drawing
// setting the user did not choose (root curve, body, drawing configuration), marks nothing, and the
// wheel drawn after it is the one the saved file draws fresh. Before, the STL check switched the
// three for the rest of the run: the window drew the bores, the saved file did not.
TEST_F(MeshViewsTest, StlChangesNoDrawingSetting) {
  Open("example");
  const kernel::PairWorkRecord before = kernel::Doc().PairWorkData;
  ASSERT_EQ(before.DrawBody, 0) << "the example draws no body: the case shows nothing";
  foundation::CurrentProject().ModifiedFlag = 0;
  foundation::CurrentProject().CurrentFileName = (root_ / "temp" / "stl").string();
  ASSERT_TRUE(RunMenuCommand("mi_stlpi"));
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_TRUE(fs::exists(root_ / "temp" / "stl.stl")) << "the solid is written";
  const kernel::PairWorkRecord& w = kernel::Doc().PairWorkData;
  EXPECT_EQ(w.DrawRootCurve, before.DrawRootCurve);
  EXPECT_EQ(w.DrawBody, before.DrawBody);
  EXPECT_EQ(w.DrawingConfiguration, before.DrawingConfiguration);
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  const std::vector<std::string> window = Look("mi_viewzahnradPi");
  std::vector<std::string> freshMessages;
  const std::vector<std::string> fresh = FreshLook("mi_viewzahnradPi", &freshMessages);
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(window, fresh);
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
