#include "shell/start_up.h"

#include <filesystem>

#include "dbf/dataset/db_access_tdbf4.h"
#include "kernel/document.h"
#include "project/doc_data.h"
#include "project/project_file.h"
#include "foundation/file_stamp.h"
#include "foundation/bundled_data.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "graphics/cad.h"
#include "graphics/screen_draw.h"
#include "kernel/bearing_records.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/hardness.h"
#include "shell/config_file.h"
#include "shell/main_menu.h"
#include "shell/menu_commands.h"
#include "shell/menu_slots.h"
#include "shell/menu_terms.h"
#include "shell/session_file.h"

namespace qir8::shell {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;

namespace {

bool DirHolds(const std::string& dir, const std::string& name) {
  return !foundation::FindFilesByMask(dir.empty() ? "." : dir, name).empty();
}

// The file name in dir, found whatever the case of its letters ("" when missing).
std::string FileIn(const std::string& dir, const std::string& name) {
  const auto found = foundation::FindFilesByMask(dir.empty() ? "." : dir, name);
  if (found.empty()) return {};
  return foundation::JoinPath(dir.empty() ? "." : dir, found.front());
}

// The command line of the window: "/E" and "/G" load nothing; otherwise the named project is
// loaded quietly, and a name that cannot be loaded becomes the name of a new project.
StartOutcome EvaluateWindowCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  const std::string& p1 = args[0];
  foundation::CurrentProject().CurrentFileName = p1;
  ProgramState.DataDir.clear();
  std::string p2;
  for (size_t k = 1; k < args.size() && p2.empty(); ++k)
    if (foundation::UpperStr(args[k]) != "/NOGUI") p2 = args[k];
  if (p2 == "/E" || p2 == "/e" || p2 == "/G") return {};
  if (p1.find('.') == std::string::npos) {
    foundation::ShowErrorIfEnabled("extension ." + ProgramState.DataFileExt + " missing");
    return {false, 0};
  }
  ProgramState.ErrorBoxSwitch = 0;
  CurrentCalc().AbortFlag = 0;
  // Loaded quietly; the reason of a refusal (the line and what is wrong there) is kept for the
  // message below, as File > Open gives it.
  std::string problem;
  project::LoadProjectFile(p1, &problem);
  const bool loaded = CurrentCalc().AbortFlag == 0;
  ProgramState.PathInFileName = 1;
  ProgramState.ErrorBoxSwitch = 1;
  // What the load noticed (a file that ends before some of its sections, text after its last
  // line, a value taken in place of a code) is said as it opens, in the words and the kind of box
  // File > Open, the recent list and the project table use: warnings alone open as a warning.
  if (loaded && !problem.empty()) {
    if (project::LoadProblemIsWarning(problem))
      foundation::ShowWarningIfEnabled(problem);
    else
      foundation::ShowErrorIfEnabled(problem);
  }
  if (!loaded) {
    CurrentCalc().AbortFlag = 0;
    std::error_code ec;
    if (std::filesystem::exists(foundation::NativePath(p1), ec)) {
      // A file that is there but cannot be read is no new project: the window starts with the
      // template under no name, so that no save replaces the damaged file without a question.
      ProgramState.PathInFileName = 0;
      foundation::CurrentProject().CurrentFileName.clear();
      // The reason as File > Open names it ("<file>, line 101: ..."), the file named once.
      std::string reason = problem;
      if (reason.compare(0, p1.size(), p1) == 0) reason.erase(0, p1.size());
      reason.erase(0, reason.find_first_not_of(",: "));
      foundation::ShowErrorIfEnabled("file " + p1 + " cannot be read" +
                                     (reason.empty() ? std::string() : " (" + reason + ")") +
                                     "; the template is loaded");
      CurrentCalc().AbortFlag = 0;
      return {};
    }
    foundation::CheckNewFileName(p1);
    if (CurrentCalc().AbortFlag) return {false, 0};
    // No file was there: one another program makes meanwhile is not written over unasked.
    foundation::CurrentProject().StampedPath = foundation::AbsoluteFilePath(p1);
    foundation::CurrentProject().Stamp = {};
  }
  return {};
}

}  // namespace

void SetStartIdentity() {
  ProgramState.ProgramVersion = "1.0";
  ProgramState.ProductName = "QIR8";
  ProgramState.ShortName = "qir8";
  ProgramState.DataFileExt = "qr8";
  ProgramState.ProgramTitle = "QIR8 - Ravigneux Gear Set";
  kernel::Doc().PairWorkData.DrawRootCurve = 1;
}

std::vector<std::string> BundledDataDirs = {foundation::LocateBundledData()};

std::string BundledDataFile(const std::string& name) {
  for (const std::string& dir : BundledDataDirs) {
    if (dir.empty()) continue;
    const std::string path = FileIn(dir, name);
    if (!path.empty()) return path;
  }
  return {};
}

std::string TemplateProjectPath() {
  const std::string name = "null." + ProgramState.DataFileExt;
  std::string path = FileIn(ProgramState.DataDir, name);
  if (path.empty() || !foundation::FileExistsOpen(path)) path = BundledDataFile(name);
  return path;
}

void UseBundledDataWhereMissing() {
  for (const std::string& dir : BundledDataDirs) {
    if (dir.empty()) continue;
    if (!DirHolds(ProgramState.DbfDir, "qirwst.dbf") && DirHolds(dir, "qirwst.dbf"))
      ProgramState.DbfDir = dir;
    if (!DirHolds(ProgramState.PltDir, "qir8.err") && DirHolds(dir, "qir8.err"))
      ProgramState.PltDir = dir;
  }
}

void PrepareHeadlessRun() {
  kernel::KernelStartValues();
  kernel::InitPlanetBearingData();
  kernel::ResetHardnessConversion();
  SetStartIdentity();
  ReadConfigFile();
  CurrentCalc().AbortFlag = 0;
  project::DocumentationStartValues();
  ProgramState.ErrorBoxSwitch = 1;
  CheckDirectories();
  CurrentCalc().AbortFlag = 0;
  UseBundledDataWhereMissing();
  dbf::InstallDbBrowseWindow();
}

bool PromptUserId() {
  const std::string base = WinConfig.DefaultDataDir;
  if (!foundation::DirCanBeEntered(base.empty() ? "." : base)) {
    foundation::ShowErrorBox("Invalid Directory " + base);
    CurrentCalc().AbortFlag = 1;
    return false;
  }
  foundation::SetHelpNumber(1120);
  std::string id;
  CurrentCalc().AbortFlag = 0;
  foundation::InputText("User ID", 8, &id);
  if (CurrentCalc().AbortFlag) return false;
  id = foundation::TrimBlanks(id);
  // One name of a folder directly below the default data directory: nothing that climbs out of
  // it or names another drive.
  const bool plain = !id.empty() && id != "." && id != ".." &&
                     id.find_first_of("/\\:") == std::string::npos && id.size() <= 8;
  if (!plain || !foundation::DirExists(foundation::JoinPath(base.empty() ? "." : base, id))) {
    foundation::ShowErrorBox("Invalid user ID " + id + " !");
    CurrentCalc().AbortFlag = 1;
    return false;
  }
  ProgramState.DataDir = id;
  return true;
}

StartOutcome RunStartUp(const std::vector<std::string>& args) {
  SetStartIdentity();
  CurrentCalc().AbortFlag = 0;
  ProgramState.ErrorBoxSwitch = 1;
  CheckDirectories();
  UseBundledDataWhereMissing();
  if (!WinConfig.AskUserAtStart) ProgramState.DataDir.clear();
  const StartOutcome line = EvaluateWindowCommandLine(args);
  if (!line.runWindow) return line;
  if (ProgramState.PathInFileName) {
    ProgramState.DataDir.clear();
  } else {
    if (WinConfig.AskUserAtStart) {
      CurrentCalc().AbortFlag = 0;
      if (!PromptUserId()) return {false, 0};
    }
    foundation::SetHourglassCursor();
    ProgramState.DataDir = foundation::AddBackslash(WinConfig.DefaultDataDir) + ProgramState.DataDir;
    graphics::ScreenDraw.SetWindow(true, true, 0.1L, 0.05L, 0.95L, 0.95L, 0, 0, 36.9L, 32);
    graphics::ScreenDraw.Logo();
    const std::string projectTemplate = TemplateProjectPath();
    if (!projectTemplate.empty() && MainMenuSlots.LoadProjectFile) {
      CurrentCalc().AbortFlag = 0;
      MainMenuSlots.LoadProjectFile(projectTemplate);
    }
    // The template is never the current file, and without one there is none either.
    foundation::CurrentProject().CurrentFileName.clear();
    foundation::ResetCursor();
  }
  CurrentCalc().AbortFlag = 0;
  kernel::CalcGearSet();
  CurrentCalc().AbortFlag = 0;
  foundation::CurrentProject().ModifiedFlag = 0;
  std::string picture = FileIn(ProgramState.PltDir, "start.plt");
  if (picture.empty()) picture = BundledDataFile("start.plt");
  if (!picture.empty() && foundation::ProgramHooks.ShowHelpPicture) {
    graphics::ScreenDraw.Clear();
    foundation::ProgramHooks.ShowHelpPicture(picture);
  }
  return {};
}

StartOutcome FormCreate(const std::vector<std::string>& args) {
  AssignMenuCaptions();
  graphics::ScreenDraw.Init();
  kernel::KernelStartValues();
  kernel::InitPlanetBearingData();
  kernel::ResetHardnessConversion();
  SetStartIdentity();
  ReadConfigFile();
  CurrentCalc().AbortFlag = 0;
  project::DocumentationStartValues();
  ReadSessionFile();
  CurrentCalc().AbortFlag = 0;
  ShowRecentItems();
  dbf::InstallDbBrowseWindow();
  const StartOutcome outcome = RunStartUp(args);
  if (!outcome.runWindow) {
    DeleteTempDrawingFiles();
    return outcome;
  }
  CurrentCalc().AbortFlag = 0;
  if (MainWindowHooks.Setup) MainWindowHooks.Setup();
  UpdateWindowCaption();
  if (WinConfig.MenuLanguage > 0)
    SetMenuLanguage(WinConfig.MenuLanguage);
  else
    AssignMenuCaptions();
  return outcome;
}

bool FormCloseQuery() {
  CurrentCalc().AbortFlag = 0;
  AskSaveModified();
  if (CurrentCalc().AbortFlag) return false;
  DeleteTempDrawingFiles();
  return true;
}

bool DeleteTempDrawingFiles() {
  CurrentCalc().AbortFlag = 0;
  graphics::CadEraseTemporaryFiles();
  foundation::RemoveProcessTempFolder();
  return true;
}

void FormDestroy() { WriteSessionFile(); }

}  // namespace qir8::shell
