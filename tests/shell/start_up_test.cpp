#include "shell/start_up.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/menu_texts.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/status_line.h"
#include "graphics/cad.h"
#include "graphics/display_list.h"
#include "graphics/screen_footer.h"
#include "graphics/screen_draw.h"
#include "project/project_file.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "shell/config_file.h"
#include "shell/main_menu.h"
#include "shell/menu_commands.h"
#include "shell/menu_slots.h"
#include "shell/session_file.h"
#include "support/all_records.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"

namespace qir8::shell {
namespace {

namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;

bool HasMessage(const std::string& fragment) {
  for (int i = 1; i <= foundation::CurrentCalc().CalcMessageList.Count; ++i)
    if (foundation::CurrentCalc().CalcMessageList.Texts[i].find(fragment) != std::string::npos) return true;
  return false;
}

// A start in a folder of its own: data, plot, temporary and configuration directories below it,
// the project file reader and writer in the slots, the bundled data as built.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = qir8::testing::MakeTempFolder("qir8_startup");
    for (const char* d : {"data", "plt", "temp", "cfg"}) fs::create_directories(root_ / d);
    savedBundled_ = BundledDataDirs;
    qir8::testing::ResetAllRecords();
    ClearMenuSlots();
    ResetMenuState();
    MainMenuSlots.LoadProjectFile = [](const std::string& n) { project::LoadProjectFile(n); };
    MainMenuSlots.SaveProjectFile = [](const std::string& n) { project::SaveProjectFile(n); };
    SetStartIdentity();
    WinConfig.DefaultDataDir = Dir("data");
    WinConfig.ConfigDir = Dir("cfg");
    ProgramState.PltDir = Dir("plt");
    ProgramState.TempDir = Dir("temp");
    ProgramState.DbfDir = Dir("data");
    ProgramState.CadDir = Dir("data");
    ProgramState.EdiDir = Dir("data");
    foundation::ProgramHooks.ShowHelpPicture = [this](const std::string& p) { picture_ = p; };
  }
  void TearDown() override {
    foundation::RemoveProcessTempFolder();
    foundation::ClearProgramHooks();
    ClearMenuSlots();
    BundledDataDirs = savedBundled_;
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string Dir(const char* name) const { return (root_ / name).string(); }
  void CopyBundled(const char* name, const char* dir) {
    fs::copy_file(fs::path(QIR8_DATA_DIR) / name, root_ / dir / name);
  }

  fs::path root_;
  std::vector<std::string> savedBundled_;
  std::string picture_;
  qir8::testing::ScopedDialogs scoped_;
  qir8::testing::ScriptedDialogs& dialogs_ = scoped_.dialogs;
};

// The template and the start picture, where present: the set calculated clean from the template
// (the start values alone fail the assembly condition (47 + 80) / 3), the picture drawn last,
// else the maker's logo is the window's drawing.
TEST_F(StartUpTest, TemplateAndStartPictureDecideTheFirstWindow) {
  struct Case {
    const char* name;
    bool templateInData, bundled, picture;
    bool assemblyError;
  };
  const Case cases[] = {
      {"template in data dir, picture", true, false, true, false},
      {"bundled template only", false, true, false, false},
      {"no template at all", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(root_ / "data" / "null.qr8");
    fs::remove(root_ / "plt" / "start.plt");
    if (c.templateInData) CopyBundled("null.qr8", "data");
    if (c.picture) CopyBundled("start.plt", "plt");
    BundledDataDirs = c.bundled ? savedBundled_ : std::vector<std::string>{};
    kernel::KernelStartValues();
    ProgramState.PltDir = Dir("plt");
    picture_.clear();
    foundation::CurrentProject().CurrentFileName = "noname";
    foundation::CurrentProject().ModifiedFlag = 1;
    const StartOutcome outcome = RunStartUp({});
    EXPECT_TRUE(outcome.runWindow);
    EXPECT_EQ(HasMessage("assembly"), c.assemblyError);
    EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "");
    EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    // The start picture comes from the plot directory, else from the bundled data.
    EXPECT_EQ(!picture_.empty(), c.picture || c.bundled);
    EXPECT_TRUE(fs::equivalent(ProgramState.DataDir, root_ / "data"));
    if (picture_.empty()) {
      EXPECT_FALSE(graphics::GraphWindowState.DisplayList.empty()) << "the logo was drawn";
    }
    UpdateWindowCaption();
    EXPECT_EQ(MainWindowCaption, "QIR8 - Ravigneux Gear Set");
  }
}

TEST_F(StartUpTest, WindowCommandLine) {
  const fs::path project = root_ / "p.qr8";
  fs::copy_file(fs::path(QIR8_DATA_DIR) / "example.qr8", project);
  const std::string missing = (root_ / "t.qr8").string();
  // The example's first 100 lines: a file that is there but cannot be read, and a folder.
  const fs::path damaged = root_ / "d.qr8";
  {
    std::ifstream in(project, std::ios::binary);
    std::ofstream out(damaged, std::ios::binary);
    std::string line;
    for (int k = 0; k < 100 && std::getline(in, line); ++k) out << line << '\n';
  }
  const std::string damagedBytes = qir8::testing::ReadFileBytes(damaged);
  // The example up to its bearing rows: an older file, loaded and named as it opens.
  const fs::path older = root_ / "o.qr8";
  {
    std::ifstream in(project, std::ios::binary);
    std::ofstream out(older, std::ios::binary);
    std::string line;
    for (int k = 0; k < 525 && std::getline(in, line); ++k) out << line << '\n';
  }
  const fs::path folder = root_ / "f.qr8";
  fs::create_directories(folder);
  struct Case {
    std::vector<std::string> args;
    bool runs;
    std::string name;  // CurrentFileName after the start
    uint8_t pathInName;
  };
  const Case cases[] = {
      {{project.string()}, true, project.string(), 1},
      {{older.string()}, true, older.string(), 1},
      {{missing}, true, missing, 1},                       // a new project of that name
      {{damaged.string()}, true, "", 0},                   // the template under no name
      {{folder.string()}, true, "", 0},
      {{"t"}, false, "t", 0},                              // no extension
      {{project.string(), "/E"}, true, "", 0},             // nothing loaded, the template wins
      {{project.string(), "/NOGUI", "/G"}, true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args.back() : ""));
    kernel::KernelStartValues();
    ProgramState.PathInFileName = 0;
    dialogs_.messages.clear();
    const StartOutcome outcome = RunStartUp(c.args);
    EXPECT_EQ(outcome.runWindow, c.runs);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(foundation::CurrentProject().CurrentFileName, c.name);
    EXPECT_EQ(ProgramState.PathInFileName, c.pathInName);
    if (!c.runs) {
      EXPECT_TRUE(dialogs_.Showed("extension .qr8 missing"));
    }
    EXPECT_EQ(dialogs_.Showed("o.qr8 ends before bearing row 1 (Pi) and all after it: its values are start values"),
              c.args.front() == older.string());
    if (c.args.front() == damaged.string() || c.args.front() == folder.string()) {
      // The reason as File > Open gives it: the line for the cut file, "not a file" for the folder.
      EXPECT_TRUE(dialogs_.Showed(c.args.front() == damaged.string()
                                      ? "d.qr8 cannot be read (line 101: file ends"
                                      : "f.qr8 cannot be read (not a file)"));
      EXPECT_TRUE(dialogs_.Showed("); the template is loaded"));
      // The template, not start values nor a part of the damaged file.
      EXPECT_EQ(kernel::Doc().GearSet.z[1], 26);
    }
  }
  EXPECT_EQ(qir8::testing::ReadFileBytes(damaged), damagedBytes);
  EXPECT_FALSE(fs::exists(missing)) << "the trial of a new name leaves no file";
}

TEST_F(StartUpTest, UserIdNamesOneFolderBelowTheDataDirectory) {
  fs::create_directories(root_ / "data" / "anna");
  fs::create_directories(root_ / "outside");
  WinConfig.AskUserAtStart = 1;
  struct Case {
    std::optional<std::string> typed;  // nullopt: Cancel
    bool runs;
  };
  const Case cases[] = {
      {std::string("anna"), true}, {std::string("x"), false},   {std::string("../.."), false},
      {std::string(".."), false},  {std::string("../out"), false}, {std::string(""), false},
      {std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.value_or("<Cancel>"));
    dialogs_.messages.clear();
    dialogs_.texts.push_back({c.typed.has_value(), c.typed.value_or("")});
    const StartOutcome outcome = RunStartUp({});
    EXPECT_EQ(outcome.runWindow, c.runs);
    if (c.runs) {
      EXPECT_TRUE(fs::equivalent(ProgramState.DataDir, root_ / "data" / "anna"));
    } else if (c.typed) {
      EXPECT_TRUE(dialogs_.Showed("Invalid user ID " + *c.typed + " !"));
    }
  }
}

TEST_F(StartUpTest, UnusableTempDirIsReportedAndTheStartGoesOn) {
  ProgramState.TempDir = (root_ / "no" / "such").string();
  const StartOutcome outcome = RunStartUp({});
  EXPECT_TRUE(outcome.runWindow);
  EXPECT_TRUE(dialogs_.Showed("invalid temporary directory configured"));
}

TEST_F(StartUpTest, CloseKeepsUserBlockFilesAndRemovesTheProcessFolder) {
  RunStartUp({});
  const fs::path userBlock = root_ / "temp" / "$logo_1.dx$";
  std::ofstream(userBlock) << "0\r\nEOF\r\n";
  const std::string own = foundation::ProcessTempFolder();
  ASSERT_FALSE(own.empty());
  std::ofstream(fs::path(own) / "$head_0.dx$") << "x";
  EXPECT_TRUE(FormCloseQuery());
  EXPECT_TRUE(fs::exists(userBlock));
  EXPECT_FALSE(fs::exists(own));
}

TEST_F(StartUpTest, CloseQueryAsksAsThePartsSay) {
  RunStartUp({});
  struct Case {
    const char* name;
    std::string file;
    uint8_t modified, pathInName, archive;
    char answer;  // 0: no question expected
    bool closes;
  };
  const Case cases[] = {
      {"unmodified", "a", 0, 0, 0, 0, true},
      {"named, No", "a", 1, 0, 0, 'N', true},
      {"named, Cancel", "a", 1, 0, 0, 'C', false},
      {"unnamed, discard Yes", "", 1, 0, 0, 'J', true},
      {"unnamed, discard No, its save cancelled", "", 1, 0, 0, 'N', false},
      {"command line in archive mode", "x.qr8", 1, 1, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    foundation::CurrentProject().CurrentFileName = c.file;
    foundation::CurrentProject().ModifiedFlag = c.modified;
    ProgramState.PathInFileName = c.pathInName;
    ProgramState.ArchiveFlag = c.archive;
    dialogs_.questions.clear();
    if (c.answer) dialogs_.yesNo.push_back(c.answer);
    // "Discard ?" answered No asks for the name to keep the input under; here it is cancelled.
    const bool asksName = c.file.empty() && c.answer == 'N';
    if (asksName) dialogs_.texts.push_back({false, ""});
    EXPECT_EQ(FormCloseQuery(), c.closes);
    EXPECT_EQ(dialogs_.questions.size(), (c.answer ? 1u : 0u) + (asksName ? 1u : 0u));
  }
}

// Input without a name: "Discard previous input data ?" answered No keeps it, saved under the name
// the user gives, and then the window closes; Save As proposes a real name, and a name that is only
// the extension is refused with a message, nothing written.
TEST_F(StartUpTest, UnnamedInputIsKeptByNoAndNeverSavedWithoutAName) {
  RunStartUp({});
  foundation::CurrentProject().CurrentFileName = "";
  foundation::CurrentProject().ModifiedFlag = 1;
  dialogs_.questions.clear();
  dialogs_.yesNo.push_back('N');
  dialogs_.texts.push_back({true, Dir("data") + "/.qr8"});
  EXPECT_FALSE(FormCloseQuery());
  EXPECT_TRUE(dialogs_.Showed("No file name given (\".qr8\"): nothing saved !"));
  EXPECT_FALSE(fs::exists(root_ / "data" / ".qr8"));
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);

  dialogs_.yesNo.push_back('N');
  dialogs_.texts.push_back({true, Dir("data") + "/kept.qr8"});
  EXPECT_TRUE(FormCloseQuery());
  EXPECT_TRUE(fs::is_regular_file(root_ / "data" / "kept.qr8"));
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "kept");
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);

  // The proposal of Save As for a project without a name (the scripted dialog takes it as it is).
  foundation::CurrentProject().CurrentFileName = "";
  RunMenuCommand("mi_FileSaveAs");
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_TRUE(fs::is_regular_file(root_ / "data" / "noname.qr8"));
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "noname");
}

// A drawing written to a file says once, in the window's status line, where it went.
TEST_F(StartUpTest, AWrittenDrawingSaysWhereItWent) {
  RunStartUp({});
  std::vector<std::string> said;
  foundation::StatusLineHook = [&said](const std::string& text) { said.push_back(text); };
  const std::string target = Dir("data") + "/drawn.dxf";
  dialogs_.texts.push_back({true, target});
  graphics::CadBeginOutput(graphics::kDeviceDxf);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  graphics::CadBeginDrawing(0, 0, 100, 100, 0);
  graphics::CadLine(0, 0, 50, 50);
  graphics::CadEndOutput();
  EXPECT_TRUE(fs::is_regular_file(target));
  EXPECT_EQ(said, std::vector<std::string>{target + " written"});
  // A cancelled one says nothing.
  said.clear();
  dialogs_.texts.push_back({false, ""});
  graphics::CadBeginOutput(graphics::kDeviceDxf);
  graphics::CadEndOutput();
  EXPECT_TRUE(said.empty());
}

// The footer of the drawing on the screen names the project's file: after Save As the new one.
TEST_F(StartUpTest, SaveAsRenamesTheFileInTheScreenFooter) {
  RunStartUp({});
  foundation::CurrentProject().CurrentFileName = "first";
  ProgramState.DataDir = Dir("data") + "/";
  graphics::ScreenDraw.Clear();
  graphics::CadBeginOutput(graphics::kDeviceScreen);
  graphics::CadBeginDrawing(0, 0, 100, 100, 0);
  graphics::CadEndOutput();
  auto footers = [](const std::string& name) {
    int n = 0;
    const graphics::DisplayRecordList& list = graphics::GraphWindowState.DisplayList;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].code == graphics::kRecText && list.TextOf(list[i]).find(name) != std::string::npos)
        ++n;
    return n;
  };
  ASSERT_EQ(footers("first.qr8"), 1);
  dialogs_.texts.push_back({true, Dir("data") + "/second.qr8"});
  RunMenuCommand("mi_FileSaveAs");
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(footers("first.qr8"), 0);
  EXPECT_EQ(footers("second.qr8"), 1);
}

// A project named on the command line keeps its name as given: the footer shows "p.qr8" once, as
// the window title does, not "p.qr8.qr8".
TEST_F(StartUpTest, CommandLineProjectIsNamedOnceInTheScreenFooter) {
  const fs::path project = root_ / "p.qr8";
  fs::copy_file(fs::path(QIR8_DATA_DIR) / "example.qr8", project);
  RunStartUp({project.string()});
  ASSERT_EQ(ProgramState.PathInFileName, 1);
  graphics::ScreenDraw.Clear();
  graphics::CadBeginOutput(graphics::kDeviceScreen);
  graphics::CadBeginDrawing(0, 0, 100, 100, 0);
  graphics::CadEndOutput();
  std::string footer;
  const graphics::DisplayRecordList& list = graphics::GraphWindowState.DisplayList;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].code == graphics::kRecText && list.TextOf(list[i]).find("p.qr8") != std::string::npos)
      footer = list.TextOf(list[i]);
  EXPECT_NE(footer.find(" - " + project.string()), std::string::npos) << footer;
  EXPECT_EQ(footer.find("p.qr8.qr8"), std::string::npos) << footer;
}

// A save that fails keeps the project marked: the next close asks again instead of quitting.
TEST_F(StartUpTest, FailedSaveOnCloseKeepsTheProjectModified) {
  RunStartUp({});
  fs::create_directories(root_ / "data" / "locked.qr8");  // a folder where the file should go
  foundation::CurrentProject().CurrentFileName = "locked";
  foundation::CurrentProject().ModifiedFlag = 1;
  dialogs_.yesNo.push_back('J');
  EXPECT_FALSE(FormCloseQuery());
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);
  dialogs_.yesNo.push_back('N');
  EXPECT_TRUE(FormCloseQuery());
  EXPECT_EQ(dialogs_.questions.size(), 2u);
}

// The configuration is found in the working folder, the maker's per-user folder or the program's
// folder below it (the first wins); without one the start goes on with the defaults.
TEST_F(StartUpTest, FormCreateReadsTheConfigurationWhereverItIs) {
  const fs::path xdg = root_ / "xdg";
  setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  const fs::path places[] = {root_ / "cwd", xdg / "veldran", xdg / "veldran" / "qir8"};
  for (int k = 0; k <= 3; ++k) {
    SCOPED_TRACE(k);
    fs::remove_all(xdg);
    fs::remove_all(root_ / "cwd");
    fs::create_directories(root_ / "cwd");
    const fs::path data = root_ / ("data" + std::to_string(k));
    fs::create_directories(data);
    if (k < 3) {
      fs::create_directories(places[k]);
      WinConfig.ConfigDir = places[k].string();
      WinConfig.DefaultDataDir = data.string();
      ProgramState.TempDir = Dir("temp");
      WriteConfigFile();
      ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    }
    qir8::testing::ResetAllRecords();
    ResetMenuState();
    WinConfig.ConfigDir = (root_ / "cwd").string();
    WinConfig.DefaultDataDir = (root_ / "cwd").string();
    const StartOutcome outcome = FormCreate({});
    EXPECT_TRUE(outcome.runWindow);
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    if (k < 3) {
      EXPECT_TRUE(fs::equivalent(ProgramState.DataDir, data));
      EXPECT_TRUE(fs::equivalent(WinConfig.ConfigDir, places[k]));
    } else {
      EXPECT_TRUE(fs::equivalent(ProgramState.DataDir, root_ / "cwd"));
    }
    EXPECT_EQ(MainWindowCaption, "QIR8 - Ravigneux Gear Set");
  }
  unsetenv("XDG_CONFIG_HOME");
}

// A project named on the command line keeps one extension once saved: the drawing footer, the
// exit question and the name Save As proposes, which it then saves under.
TEST_F(StartUpTest, ProjectFromTheCommandLineKeepsOneExtension) {
  const fs::path project = root_ / "data" / "example.qr8";
  fs::copy_file(fs::path(QIR8_DATA_DIR) / "example.qr8", project);
  ASSERT_TRUE(RunStartUp({project.string()}).runWindow);
  EXPECT_EQ(graphics::CurrentDataFileLabel(), project.string());
  foundation::CurrentProject().ModifiedFlag = 1;
  FileSave();
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(graphics::CurrentDataFileLabel(), project.string());
  foundation::CurrentProject().ModifiedFlag = 1;
  dialogs_.yesNo.push_back('N');
  AskSaveModified();
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_EQ(dialogs_.questions[0], "Save file (" + project.string() + ") ?");
  fs::remove(project);
  dialogs_.messages.clear();
  FileSaveAs();  // the proposal taken as it stands
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front().text;
  EXPECT_TRUE(fs::exists(project));
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "example");
  EXPECT_EQ(graphics::CurrentDataFileLabel(), project.string());
  for (const auto& e : fs::directory_iterator(root_ / "data"))
    EXPECT_EQ(e.path().filename(), "example.qr8") << "nothing else saved";
}

// Without a configured temporary directory the program's folder goes below the system's (TMPDIR),
// not into the start folder; a logout's SIGTERM or SIGHUP ends the program without leaving it.
TEST_F(StartUpTest, UnconfiguredTempDirIsTheSystemsAndEndSignalsLeaveNoFolder) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const fs::path system = root_ / ("tmp" + std::to_string(sig));
    const fs::path start = root_ / ("start" + std::to_string(sig));
    fs::create_directories(system);
    fs::create_directories(start);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      ::setenv("TMPDIR", system.c_str(), 1);
      ProgramState.StartDir = start.string();
      ProgramState.TempDir.clear();
      CheckDirectories();
      foundation::RemoveProcessTempFolderOnEndSignals();
      const std::string own = foundation::ProcessTempFolder();
      std::ofstream(fs::path(own) / "block.dx$") << "x";
      [[maybe_unused]] const ssize_t n = ::write(ready[1], own.data(), own.size());
      ::close(ready[1]);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    std::string own;
    char buffer[512];
    for (ssize_t n; (n = ::read(ready[0], buffer, sizeof buffer)) > 0;)
      own.append(buffer, static_cast<size_t>(n));
    ::close(ready[0]);
    EXPECT_EQ(fs::path(own).parent_path(), system);
    EXPECT_TRUE(fs::exists(fs::path(own) / "block.dx$"));
    EXPECT_TRUE(fs::is_empty(start)) << "the start folder holds none of our files";
    ::kill(child, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "ended by the signal as without us";
    EXPECT_TRUE(fs::is_empty(system)) << own << " left behind";
  }
}

TEST_F(StartUpTest, DestroyWritesTheSession) {
  ProgramState.ShortName = "qir8";
  WinConfig.RecentFileList[1] = (root_ / "data" / "a.qr8").string();
  FormDestroy();
  EXPECT_TRUE(fs::exists(root_ / "cfg" / "qir8.cff"));
}

}  // namespace
}  // namespace qir8::shell
