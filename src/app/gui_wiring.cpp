#include "app/gui_wiring.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dbf/core/progress.h"
#include "dbf/dataset/dataset.h"
#include "dbf/dataset/db_access_tdbf4.h"
#include "dbf/qt/browse_window_qt.h"
#include "dbf/qt/message_window_qt.h"
#include "drawings/qt/animation_forms_qt.h"
#include "drawings/qt/documentation_forms_qt.h"
#include "foundation/message_help.h"
#include "foundation/program_hooks.h"
#include "graphics/aux_images.h"
#include "graphics/qt/graphics_forms_qt.h"
#include "input/qt/bearing_use_dialog_qt.h"
#include "input/qt/calc_method_dialogs_qt.h"
#include "input/qt/input_dialogs.h"
#include "input/qt/load_spectrum_dialogs_qt.h"
#include "input/qt/load_spectrum_list_qt.h"
#include "input/qt/material_dialog_qt.h"
#include "input/qt/measuring_dialog_qt.h"
#include "input/qt/quality_dialog_qt.h"
#include "input/qt/strength_dialog_qt.h"
#include "kernel/gear_set.h"
#include "project/project_file.h"
#include "reports/qt/report_viewer_qt.h"
#include "reports/report_engine.h"
#include "reports/table_printout.h"
#include "shell/menu_slots.h"
#include "setdrawings/carrier_question.h"
#include "setdrawings/set_sheets.h"
#include "shell/qt/main_window_qt.h"
#include "shell/qt/register_shell_forms.h"
#include "shell/register_headless_targets.h"
#include "shell/start_up.h"

namespace qir8::app {

namespace {

// The program's Qt dialogs: the graphics forms' dialogs with the documentation and animation forms
// of the gear drawings.
class ProgramDialogs : public graphics::qt::GraphicsQtDialogs {
 public:
  bool DocumentationForm(int form, int n) override { return drawings::qt::ShowDocumentationForm(form, n); }
  bool MeshAnimationDialog(MeshAnimationForm* form) override { return drawings::qt::MeshAnimationForm(form); }
  bool SetAnimationDialog(SetAnimationForm* form) override { return drawings::qt::SetAnimationForm(form); }
};

// The number formats of the table engine from the user's locale.
void ApplyLocaleToTables() {
  const QLocale locale = QLocale::system();
  dbf::RegionalSettings settings;
  const QString decimal = locale.decimalPoint();
  const QString group = locale.groupSeparator();
  if (decimal.size() == 1 && decimal[0].unicode() < 128)
    settings.DecimalSeparator = static_cast<char>(decimal[0].unicode());
  if (group.size() == 1 && group[0].unicode() < 128)
    settings.ThousandsSeparator = static_cast<char>(group[0].unicode());
  if (settings.ThousandsSeparator == settings.DecimalSeparator)
    settings.ThousandsSeparator = settings.DecimalSeparator == ',' ? '.' : ',';
  settings.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat).toStdString();
  settings.LongDateFormat = locale.dateFormat(QLocale::LongFormat).toStdString();
  for (QChar c : locale.dateFormat(QLocale::ShortFormat))
    if (!c.isLetter() && c.unicode() < 128) {
      settings.DateSeparator = static_cast<char>(c.unicode());
      break;
    }
  dbf::ApplyRegionalSettings(settings);
}

// The accessibility bus carries no object names: with QIR8_ACCESSIBLE_IDS=1 in the environment every
// widget that has no accessible description of its own gets its object name as one when it is
// polished or shown, so that a program driving the window from outside (a test robot, a screen
// reader's script) finds each control by the same name the forms give it.
class AccessibleIds : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Polish || type == QEvent::Show) && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->accessibleDescription().isEmpty() && !widget->objectName().isEmpty())
        widget->setAccessibleDescription(widget->objectName());
    }
    return QObject::eventFilter(watched, event);
  }
};

// The set drawings' carrier question in the window: the input area's planet-carrier form. The
// shafts its OK takes (typed, emptied or their defaults) are the set's input: the set follows them
// as after any other form, and the part is drawn from the set so calculated (a set that stops
// shows its messages and draws nothing).
class CarrierForm : public setdrawings::CarrierQuestion {
 public:
  bool AskCarrier(uint16_t part) override {
    if (!input::qt::EditCarrierData(part) || foundation::CurrentCalc().AbortFlag) return false;
    kernel::CalcGearSet();
    if (!foundation::CurrentCalc().FatalFlag) return true;
    foundation::ShowCalcMessages();
    return false;
  }
};

bool AccessibleIdsWanted() {
  const char* value = std::getenv("QIR8_ACCESSIBLE_IDS");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

void RegisterInputDialogs(shell::MenuSlots& menu) {
  // Each form reports Cancel through AbortFlag; the menu command reads it, not the return value.
  using namespace input::qt;
  menu.PreDimensioningDialog = [] { EditPreDimensioning(); };
  menu.TextDialog = [] { EditDrawingTexts(); };
  menu.DriveDialog = [] { EditDrive(); };
  menu.ToolProfileDialog = [] { EditToolProfiles(); };
  menu.DimensionsDialog = [] { EditDimensions(); };
  menu.MaterialDialog = [] { EditMaterials(); };
  menu.QualityDialog = [] { EditQuality(); };
  menu.MeasuringSizesDialog = [] { EditMeasuringSizes(); };
  menu.StrengthDialog = [] { EditStrengthDialog(); };
  menu.EditStrengthDataPaged = [] { EditStrengthDataPaged(); };
  menu.CalcMethodGeometryDialog = [] { EditGeometryMethod(); };
  menu.CalcMethodStrengthDialog = [] { EditStrengthMethod(); };
  menu.EditLoadSpectrumList = [] { EditLoadSpectrumList(); };
  menu.LoadSpectrumTableDialog = [] { EditLoadSpectrumTable(); };
  menu.EditPlanetBearingUse = [](uint16_t row) { EditPlanetBearingUseForm(row); };
  // Face widths and the pinion cutter open from the dimensions and tool-profile forms themselves.
}

void WireGui() {
  // The program's dialogs with the graphics forms (diagram limits, plot program) and the
  // documentation forms.
  static ProgramDialogs dialogs;
  foundation::InstallDialogs(&dialogs);
  static reports::QtReportHandoff handoff;
  reports::InstallTextViewer(&handoff);
  reports::InstallReportHandoff(&handoff);
  static dbf::QtMessageWindowBackend messages;
  dbf::InstallMessageWindowBackend(&messages);
  ApplyLocaleToTables();
  // The table engine's browse window as a Qt window; its Print through the report engine.
  dbf::InstallQtBrowseWindow(dbf::InstallDbBrowseWindow());
  dbf::InstallDbBrowseWindow().PrintTable = reports::PrintTableReport;
  // Help pictures and auxiliary images into the graphics window (the main window).
  graphics::InstallPictureHooks();
  // After every accepted input the main window shows the set's quick view.
  setdrawings::InstallQuickViewHook();
  // A carrier drawing asks for the carrier's data in the input area's form.
  static CarrierForm carrierForm;
  setdrawings::InstallCarrierQuestion(&carrierForm);
  // A form keeps what it stores only when a project file saved with it would be read back.
  foundation::ProgramHooks.CheckedStore = project::StoreWithinFileRanges;
  foundation::ProgramHooks.PushWaitCursor = [] { QApplication::setOverrideCursor(Qt::WaitCursor); };
  foundation::ProgramHooks.ClearWaitCursor = [] {
    while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  };

  shell::MenuSlots& menu = shell::MainMenuSlots;
  menu.LoadProjectFile = [](const std::string& name) { project::LoadProjectFile(name); };
  menu.SaveProjectFile = [](const std::string& name) { project::SaveProjectFile(name); };
  // The mark compares what the user can change: a value every calculation forms again is none.
  menu.ProjectFingerprint = [] { return project::ProjectInputFingerprint(); };
  shell::RegisterBuiltInSlots(menu);
  // The areas register their targets here, one line each.
  RegisterInputDialogs(menu);  // the input forms
  shell::RegisterInputTargets(menu);
  shell::RegisterSetDrawings(menu);
  shell::qt::RegisterShellForms(menu);
}

void UnwireGui() {
  foundation::InstallDialogs(nullptr);
  reports::InstallReportHandoff(nullptr);
  dbf::InstallMessageWindowBackend(nullptr);
  setdrawings::InstallCarrierQuestion(nullptr);
  foundation::ClearProgramHooks();
  shell::ClearMenuSlots();
}

int RunWindow(int argc, char** argv, const std::vector<std::string>& args) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("QIR8");
  AccessibleIds accessibleIds;
  if (AccessibleIdsWanted()) application.installEventFilter(&accessibleIds);
  WireGui();
  int code = 0;
  {
    auto window = std::make_unique<shell::qt::Thh>();
    const shell::StartOutcome outcome = window->FormCreate(args);
    if (outcome.runWindow) {
      window->show();
      code = QApplication::exec();
    } else {
      code = outcome.exitCode;
    }
  }
  UnwireGui();
  return code;
}

}  // namespace qir8::app
