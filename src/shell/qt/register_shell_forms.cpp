#include "shell/qt/register_shell_forms.h"

#include <QWidget>

#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "graphics/qt/graph_window_qt.h"
#include "shell/menu_commands.h"
#include "shell/qt/gear_drawing_settings_qt.h"
#include "shell/qt/print_presets_qt.h"
#include "shell/qt/project_table_loader.h"
#include "shell/qt/project_table_qt.h"
#include "shell/qt/settings_dialog_qt.h"
#include "shell/qt/system_info_qt.h"
#include "shell/qt/tooth_graphics_settings_qt.h"

namespace qir8::shell::qt {

namespace {

QWidget* Owner() { return foundation::qt::RegisteredMainWindow(); }

}  // namespace

void RegisterShellForms(MenuSlots& menu) {
  menu.ConfigDialog = [] { ShowConfigDialog(Owner()); };
  menu.ProjectTable = [] {
    ProjectTableRun run;
    run.Dir = foundation::ProgramState.DataDir;
    run.Ext = foundation::ProgramState.DataFileExt;
    run.Reader = ReadProjectRow;
    run.Open = [](const std::string& path) { return OpenProjectFromTable(path); };
    run.Prepare = [] { return PrepareProjectTable(); };
    run.Parent = Owner();
    RunProjectTable(run);
  };
  menu.PrintoutSettingsDialog = [] {
    PrintRun run;
    run.Graph = qobject_cast<graphics::qt::TFveldgra*>(Owner());
    run.Parent = Owner();
    ShowPrintDialog(run);
  };
  menu.SystemInfoDialog = [] { ShowSystemInfo(Owner()); };
  menu.AboutBox = [] { ShowAboutBox(Owner()); };
  menu.GearDrawingSettingsDialog = [](uint16_t gearSide) { ShowGearDrawingSettings(gearSide, Owner()); };
  menu.ToothGraphicsSettingsDialog = [] { ShowToothGraphicsSettings(Owner()); };
}

}  // namespace qir8::shell::qt
