#include "shell/menu_commands.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/message_help.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "graphics/screen_draw.h"
#include "graphics/screen_footer.h"
#include "kernel/bearing_records.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/life.h"
#include "kernel/mesh_naming.h"
#include "kernel/mesh_transfer.h"
#include "kernel/predimensioning.h"
#include "platform/process.h"
#include "reports/gear_set_report.h"
#include "reports/report_engine.h"
#include "reports/spreadsheet.h"
#include "kernel/document.h"
#include "project/doc_data.h"
#include "shell/config_file.h"
#include "shell/main_menu.h"
#include "shell/menu_slots.h"
#include "shell/session_file.h"
#include "shell/start_up.h"

#ifndef QIR8_INFO_PAGE
#define QIR8_INFO_PAGE ""
#endif
#ifndef QIR8_ORDER_PAGE
#define QIR8_ORDER_PAGE ""
#endif
#ifndef QIR8_HOME_PAGE
#define QIR8_HOME_PAGE ""
#endif
#ifndef QIR8_MAIL_ADDRESS
#define QIR8_MAIL_ADDRESS ""
#endif

namespace qir8::shell {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;

namespace {

uint8_t& Abort() { return CurrentCalc().AbortFlag; }

// What the user can change of the project as a save would write it (empty while no writer is
// wired).
std::string ProjectText() {
  return MainMenuSlots.ProjectFingerprint ? MainMenuSlots.ProjectFingerprint() : std::string();
}

// Marks the project modified when it differs from before (the text of ProjectText before the
// command): a dialog left with OK without an edit changes nothing and marks nothing.
void MarkIfChanged(const std::string& before) {
  if (!MainMenuSlots.ProjectFingerprint || ProjectText() != before) foundation::CurrentProject().ModifiedFlag = 1;
}

// Marks the project modified only when the fingerprint shows a change (no fingerprint: nothing is
// known, nothing is marked).
void MarkIfChangedAfter(const std::string& before) {
  if (MainMenuSlots.ProjectFingerprint && ProjectText() != before) foundation::CurrentProject().ModifiedFlag = 1;
}

// "accept": an input the user confirmed redraws and, when it changed the project, marks it. A
// cancelled form may have stored values already (its live handlers): what it left changed is
// marked too.
void Accept(const std::string& before) {
  if (Abort()) {
    MarkIfChangedAfter(before);
    // The forms before the one cancelled count and the set was calculated with them: the menu's
    // message count and items are those of the set the window now holds.
    UpdateMenuState();
    return;
  }
  AfterInput();
  MarkIfChanged(before);
}

// The strength input: the paged input for "Input K,Y,Z" or a small screen, else the dialog; false
// when that input is not there (said so, AbortFlag set).
bool StrengthInput() {
  const ScreenMetrics& screen = Screen();
  if (kernel::Doc().PairWorkData.CalcMethodCode == 3 || screen.ScreenHeight() < 750 ||
      screen.ScreenWidth() < 1024)
    return CallSlot(MainMenuSlots.EditStrengthDataPaged);
  return CallSlot(MainMenuSlots.StrengthDialog);
}

// After a dialog whose data count also after Cancel: calculate; unless the calculation failed,
// the project is redrawn and, when it differs from before, marked changed.
void CalculateThenAccept(const std::string& before) {
  Abort() = 0;
  kernel::CalcGearSet();
  if (Abort()) return;
  MarkIfChanged(before);
  AfterInput();
}

void LoadProject(const std::string& name) { CallSlot(MainMenuSlots.LoadProjectFile, name); }

// What a save would have written when each command still running began, outermost first. A
// command's windows may stay open while another command runs (a protocol shown after a new
// modification, a form left open): a change already made must count before that command ends.
std::vector<std::string>& OpenCommandTexts() {
  static std::vector<std::string> texts;
  return texts;
}

}  // namespace

void MarkingChanges(const std::function<void()>& command) {
  OpenCommandTexts().push_back(ProjectText());
  command();
  const std::string before = std::move(OpenCommandTexts().back());
  OpenCommandTexts().pop_back();
  MarkIfChangedAfter(before);
}

bool ProjectModified() {
  if (!OpenCommandTexts().empty() && MainMenuSlots.ProjectFingerprint) {
    const std::string now = ProjectText();
    for (const std::string& before : OpenCommandTexts())
      if (now != before) foundation::CurrentProject().ModifiedFlag = 1;
  }
  return foundation::CurrentProject().ModifiedFlag != 0;
}

void TakeProjectAsUnchanged() {
  if (OpenCommandTexts().empty()) return;
  const std::string now = ProjectText();
  for (std::string& before : OpenCommandTexts()) before = now;
}

void AfterInput() {
  UpdateMenuState();
  foundation::RedrawQuickView();
}

void AskSaveModified() {
  if (ProgramState.PathInFileName && ProgramState.ArchiveFlag) {
    foundation::CurrentProject().ModifiedFlag = 0;
    return;
  }
  const bool modified = ProjectModified();
  if (!foundation::CurrentProject().CurrentFileName.empty() && modified) {
    // The file as the desktop spells it: a letter the stored code page lacks is shown as it is.
    const std::string path =
        ProgramState.PathInFileName
            ? foundation::Utf8InOemText(foundation::CurrentProject().CurrentFileName)
            : foundation::Utf8InOemText(foundation::AddBackslash(ProgramState.DataDir) +
                                        foundation::CurrentProject().CurrentFileName) +
                  "." + ProgramState.DataFileExt;
    const bool yes = foundation::AskYesNoCancel("Save file (" + path + ") ?");
    if (Abort()) return;  // Cancel: nothing changes
    if (yes) {
      SaveCurrentProject(foundation::CurrentProject().CurrentFileName);
      // A failed save keeps the mark, so that the next close asks again.
      if (!Abort()) foundation::CurrentProject().ModifiedFlag = 0;
    } else {
      foundation::CurrentProject().ModifiedFlag = 0;
    }
    return;
  }
  if (modified) {
    const bool yes = foundation::AskYesNoCancel("Discard previous input data ?");
    if (Abort()) return;  // Cancel: nothing changes, nothing goes on
    if (yes) {
      foundation::CurrentProject().ModifiedFlag = 0;
      return;
    }
    // No: the input is not discarded but saved under the name the user gives; without a save
    // (its dialog cancelled, the write failed) the command does not go on.
    CallSlot(MainMenuSlots.SaveProjectFile, std::string());
    if (Abort()) return;
    foundation::CurrentProject().ModifiedFlag = 0;
    AddRecentFile(foundation::CurrentProject().CurrentFileName);
    UpdateWindowCaption();
  }
}

void SaveCurrentProject(const std::string& name) {
  const uint8_t ask = foundation::AskOverwrite;
  foundation::AskOverwrite = 0;
  CallSlot(MainMenuSlots.SaveProjectFile, name);
  foundation::AskOverwrite = ask;
}

void RunInputChain() {
  CallSlot(MainMenuSlots.TextDialog);
  if (Abort()) return;
  CallSlot(MainMenuSlots.DriveDialog);
  if (Abort()) return;
  kernel::CalcGearSet();
  CallSlot(MainMenuSlots.DrawSetSheet, uint16_t{3}, uint16_t{1}, uint16_t{0});
  // From here a Cancel ends the chain with the data entered so far, calculated.
  auto cancelled = [] {
    if (!Abort()) return false;
    Abort() = 0;
    kernel::CalcGearSet();
    return true;
  };
  Abort() = 0;
  CallSlot(MainMenuSlots.ToolProfileDialog);
  if (cancelled()) return;
  kernel::CalcGearSet();
  Abort() = 0;
  CallSlot(MainMenuSlots.DimensionsDialog);
  if (cancelled()) return;
  kernel::CalcGearSet();
  Abort() = 0;
  CallSlot(MainMenuSlots.MaterialDialog);
  if (cancelled()) return;
  CallSlot(MainMenuSlots.QualityDialog);
  if (cancelled()) return;
  CallSlot(MainMenuSlots.MeasuringSizesDialog);
  if (cancelled()) return;
  StrengthInput();
  if (cancelled()) return;
  kernel::CalcGearSet();
  foundation::ShowCalcMessages();
}

namespace {

// A project just loaded is calculated, so that the message list (and its count in the View menu)
// is the loaded set's, not that of the set shown before.
void CalculateLoadedSet() {
  kernel::CalcGearSet();
  Abort() = 0;
}

// Loads the project file at path; its name and directory become the project's only once it is
// loaded: a refused file must not lend its name to the data still on the screen.
bool LoadProjectPath(const std::string& path, bool remember = true) {
  const std::string oldName = foundation::CurrentProject().CurrentFileName;
  const std::string oldDir = ProgramState.DataDir;
  foundation::CurrentProject().CurrentFileName = foundation::ExtractNameNoExt(path);
  ProgramState.DataDir = foundation::AddBackslash(foundation::ExtractDirPart(path));
  LoadProject(path);
  const bool loaded = !Abort();
  if (loaded) {
    ProgramState.PathInFileName = 0;  // the name is the folder and the name alone from now on
    if (remember) AddRecentFile(foundation::CurrentProject().CurrentFileName);
    foundation::CurrentProject().ModifiedFlag = 0;
    CalculateLoadedSet();
    AfterInput();
  } else {
    foundation::CurrentProject().CurrentFileName = oldName;
    ProgramState.DataDir = oldDir;
  }
  const uint8_t abort = Abort();
  UpdateWindowCaption();
  Abort() = abort;
  return loaded;
}

}  // namespace

void OpenRecentFile(int index) {
  AskSaveModified();
  if (Abort()) return;
  const std::string entry = WinConfig.RecentFileList[static_cast<size_t>(index)];
  if (foundation::FileExistsOpen(entry)) {
    LoadProjectPath(entry);
    return;
  }
  RemoveRecentFile(index);
  AssignMenuCaptions();
  ShowRecentItems();
  foundation::ShowNoticeBox("File " + entry + " not found !");
}

bool OpenProjectPath(const std::string& path) {
  Abort() = 0;
  AskSaveModified();
  if (Abort()) return false;
  return LoadProjectPath(path);
}

bool PrepareProjectTable() {
  Abort() = 0;
  AskSaveModified();
  if (Abort()) return false;
  // The table reads every file into a copy of the document: the open project keeps its name and
  // its drawing until a picked file has been read whole, so that closing the table without a
  // choice, or a pick that cannot be read, changes nothing.
  return true;
}

bool OpenProjectFromTable(const std::string& path) { return LoadProjectPath(path, false); }

void FileNew() {
  AskSaveModified();
  if (Abort()) return;
  const std::string projectTemplate = TemplateProjectPath();
  if (!projectTemplate.empty()) LoadProject(projectTemplate);
  Abort() = 0;
  // Calculated as at start-up: the set shown, and the speeds the pre-dimensioning starts from, are
  // the template's, not those of the project shown before.
  kernel::CalcGearSet();
  Abort() = 0;
  foundation::CurrentProject().CurrentFileName.clear();
  // A new project has no name given on the command line (in archive mode that name stays the
  // only one the program may write).
  if (!ProgramState.ArchiveFlag) ProgramState.PathInFileName = 0;
  UpdateWindowCaption();
  project::ResetChanges();
  project::ClearDocumentRemarks();
  graphics::ScreenDraw.Clear();
  CallSlot(MainMenuSlots.PreDimensioningDialog);
  if (Abort()) {
    // The template stands, calculated: the menu's message count and items are its own.
    UpdateMenuState();
    return;
  }
  kernel::PreDimensionSet();
  RunInputChain();
  Accept(std::string());  // a new project is a change whatever the chain kept
}

void FileOpen() {
  AskSaveModified();
  if (Abort()) return;
  // The loader asks for the file and takes its name and directory; a refused file gives them back.
  const std::string oldName = foundation::CurrentProject().CurrentFileName;
  const std::string oldDir = ProgramState.DataDir;
  LoadProject("");
  const bool loaded = !Abort();
  if (loaded) {
    // The loader took the chosen file's folder and name: a name given on the command line
    // (a path with its extension) gives way to them only now.
    ProgramState.PathInFileName = 0;
    foundation::CurrentProject().ModifiedFlag = 0;
    AddRecentFile(foundation::CurrentProject().CurrentFileName);
    CalculateLoadedSet();
  } else {
    foundation::CurrentProject().CurrentFileName = oldName;
    ProgramState.DataDir = oldDir;
  }
  UpdateWindowCaption();
  if (loaded && ProgramState.HelpLevel > 0) AfterInput();
  if (!loaded) Abort() = 1;
}

void FileSave() {
  const std::string footer = graphics::FooterFileText();
  SaveCurrentProject(foundation::CurrentProject().CurrentFileName);
  const uint8_t abort = Abort();
  if (!abort) {
    foundation::CurrentProject().ModifiedFlag = 0;
    graphics::RenameFooterFile(footer);  // a project saved for the first time has a name now
  }
  UpdateWindowCaption();
  Abort() = abort;
}

void FileSaveAs() {
  const std::string footer = graphics::FooterFileText();
  CallSlot(MainMenuSlots.SaveProjectFile, std::string());
  const uint8_t abort = Abort();
  if (!abort) {
    foundation::CurrentProject().ModifiedFlag = 0;
    AddRecentFile(foundation::CurrentProject().CurrentFileName);
    graphics::RenameFooterFile(footer);
  }
  UpdateWindowCaption();
  Abort() = abort;
}

void FileConfig() {
  CallSlot(MainMenuSlots.ConfigDialog);
  if (MainWindowHooks.ApplyWindowColour) MainWindowHooks.ApplyWindowColour();
}

void FileExit() {
  if (MainWindowHooks.Close) MainWindowHooks.Close();
}

void EditQuick() {
  const std::string before = ProjectText();
  RunInputChain();
  Accept(before);
}

void EditPreDimensioning() {
  if (ProjectModified()) {
    const bool yes = foundation::AskYesNoCancel("Overwrite old input?");
    if (!yes || Abort()) {
      Abort() = 1;
      return;
    }
  }
  // The bearing designations go only when the new pre-dimensioning is accepted: a Cancel keeps
  // the chosen bearings.
  CallSlot(MainMenuSlots.PreDimensioningDialog);
  if (Abort()) return;
  kernel::ClearBearingName(0);
  kernel::PreDimensionSet();
  AfterInput();
  foundation::CurrentProject().ModifiedFlag = 1;
  RunMenuCommand("mi_editabmessungen");
}

void EditText() { CallSlot(MainMenuSlots.TextDialog); }

// The tool profile's online rows and the dimensions form's Se-Pe mesh calculate on the program's
// document while the form is open; a Cancel puts the document back as the form found it.
void EditToolProfile() {
  const std::string before = ProjectText();
  CallSlot(MainMenuSlots.ToolProfileDialog);
  Accept(before);
}
void EditDimensions() {
  const std::string before = ProjectText();
  CallSlot(MainMenuSlots.DimensionsDialog);
  Accept(before);
}
void EditQuality() {
  const std::string before = ProjectText();
  CallSlot(MainMenuSlots.QualityDialog);
  Accept(before);
}
void EditMeasuringSizes() {
  const std::string before = ProjectText();
  CallSlot(MainMenuSlots.MeasuringSizesDialog);
  Accept(before);
}

void EditDrive() {
  const std::string before = ProjectText();
  if (!CallSlot(MainMenuSlots.DriveDialog)) return;
  CalculateThenAccept(before);
}

void EditMaterial() {
  const std::string before = ProjectText();
  CallSlot(MainMenuSlots.MaterialDialog);
  if (!Abort()) MarkIfChanged(before);
  AfterInput();
}

void EditStrength() {
  // Nothing entered when the input is not there: the project stays as it was.
  const std::string before = ProjectText();
  if (!StrengthInput()) return;
  CalculateThenAccept(before);
}

void EditLoadSpectrumStandard() {
  const std::string project = ProjectText();
  const kernel::LoadSpectrum working = kernel::Doc().PairOperatingData.LoadSpectrumItems;
  kernel::FetchSetLoadSpectrum();
  const auto before = kernel::Doc().PairOperatingData.LoadSpectrumItems;
  const auto countBefore = kernel::Doc().PairOperatingData.LoadSpectrumCount;
  CallSlot(MainMenuSlots.EditLoadSpectrumList);
  const uint8_t abort = Abort();
  kernel::StoreSetLoadSpectrum();
  // The list editor keeps its edits also after a Cancel: what is stored is marked as changed,
  // so that it is not lost on close.
  const bool changed = kernel::Doc().PairOperatingData.LoadSpectrumCount != countBefore ||
                       kernel::Doc().PairOperatingData.LoadSpectrumItems != before;
  if (abort && !changed) {
    // Nothing edited: the pair keeps the spectrum its mesh was calculated with.
    kernel::Doc().PairOperatingData.LoadSpectrumItems = working;
    return;
  }
  Abort() = 0;
  kernel::CalcGearSet();
  AfterInput();
  MarkIfChanged(project);  // an OK without an edit changes nothing
  if (abort) Abort() = 1;
}

void EditLoadSpectrumTable() {
  const std::string project = ProjectText();
  const kernel::LoadSpectrum working = kernel::Doc().PairOperatingData.LoadSpectrumItems;
  kernel::FetchSetLoadSpectrum();
  const auto before = kernel::Doc().PairOperatingData.LoadSpectrumItems;
  const auto countBefore = kernel::Doc().PairOperatingData.LoadSpectrumCount;
  CallSlot(MainMenuSlots.LoadSpectrumTableDialog);
  const uint8_t abort = Abort();
  // A table without load steps needs no row of the life table.
  if (!abort && kernel::Doc().PairOperatingData.LoadSpectrumCount > 0) {
    kernel::SelectLifeMaterial(1);
    kernel::EvalLoadSpectrum(100, 100);
  }
  kernel::StoreSetLoadSpectrum();
  const bool changed = kernel::Doc().PairOperatingData.LoadSpectrumCount != countBefore ||
                       kernel::Doc().PairOperatingData.LoadSpectrumItems != before;
  if (Abort() && !changed) {
    // Nothing edited: the pair keeps the spectrum its mesh was calculated with.
    kernel::Doc().PairOperatingData.LoadSpectrumItems = working;
    return;
  }
  Abort() = 0;
  kernel::CalcGearSet();
  AfterInput();
  MarkIfChanged(project);  // an OK without an edit changes nothing
  if (abort) Abort() = 1;
}

void EditBearingDatabase(uint16_t row) {
  CallSlot(MainMenuSlots.SelectPlanetBearing, row);
  if (Abort()) return;
  // The pick's own rating ran before the number of bearings and the pin diameter were taken: the
  // set is calculated with them, so that the messages, their count in the menu and the bearing
  // printout's item are those of the set as a save writes it.
  kernel::CalcGearSet();
  Abort() = 0;
  CallSlot(MainMenuSlots.DrawSetSheet, uint16_t{3}, uint16_t{10}, uint16_t{0});
  UpdateMenuState();
  foundation::CurrentProject().ModifiedFlag = 1;
}

namespace {
void CalcAcceptAfter(bool cancelled, const std::string& before) {
  if (cancelled) return;
  kernel::CalcGearSet();
  AfterInput();
  MarkIfChanged(before);
}
}  // namespace

void EditBearingUse(uint16_t row) {
  const std::string before = ProjectText();
  CallSlot(MainMenuSlots.EditPlanetBearingUse, row);
  CalcAcceptAfter(Abort() != 0, before);
}

void EditBearingReset(uint16_t row) {
  const std::string before = ProjectText();
  CallSlot(MainMenuSlots.ResetPlanetBearingChoice, row);
  CalcAcceptAfter(Abort() != 0, before);
}

void EditCalcMethod(bool strength) {
  const std::string before = ProjectText();
  CallSlot(strength ? MainMenuSlots.CalcMethodStrengthDialog
                    : MainMenuSlots.CalcMethodGeometryDialog);
  CalcAcceptAfter(Abort() != 0, before);
}

void PrepareMesh(int mesh) {
  // A look changes no answer; the view draws the mesh.
  kernel::CalcMeshAlone(mesh);
}

void ViewMeshDiagram(int mesh, uint16_t kind) {
  // The safety diagram of the last mesh names it "Pe-Se", the life diagram "Se-Pe".
  static const char* const kLabels[] = {"", "S-Pi", "Pi-Pe", "Pe-H", "Se-Pe"};
  std::string label = kLabels[mesh];
  if (kind == 2 && mesh == 4) label = "Pe-Se";
  if (!MainMenuSlots.DrawMeshDiagram) {
    NotAvailableYet(CurrentCommandCaption);
    return;
  }
  PrepareMesh(mesh);
  MainMenuSlots.DrawMeshDiagram(kind, 3, label);
}

void ViewLoadSpectrum(int mesh) {
  if (!MainMenuSlots.DrawLoadSpectrum) {
    NotAvailableYet(CurrentCommandCaption);
    return;
  }
  PrepareMesh(mesh);
  MainMenuSlots.DrawLoadSpectrum(6, 3);
}

void PrintLoadSpectrum() {
  if (!MainMenuSlots.PrintLoadSpectrum) {
    NotAvailableYet(CurrentCommandCaption);
    return;
  }
  MainMenuSlots.PrintLoadSpectrum();
}

void ViewMeshAnimation(int mesh) {
  if (!MainMenuSlots.AnimateMesh) {
    NotAvailableYet(CurrentCommandCaption);
    return;
  }
  kernel::CalcMeshAlone(mesh, true);
  MainMenuSlots.AnimateMesh();
}

void ViewSetAnimation(uint16_t mode) {
  if (!MainMenuSlots.AnimatePlanetarySet) {
    NotAvailableYet(CurrentCommandCaption);
    return;
  }
  const std::string before = ProjectText();
  CallSlot(MainMenuSlots.DriveDialog);
  // A drive changed with OK is a change of the project; looking at the drive and leaving it (a
  // Cancel puts back what "Calc. n, np" or a preset stored) is none.
  MarkIfChangedAfter(before);
  Abort() = 0;  // the animation runs also after a Cancel, with the drive the set holds
  // A drive the dialog kept is calculated into the window's set; the animation records a copy of
  // it and leaves the set as it finds it.
  if (ProjectText() != before) {
    kernel::CalcGearSet();
    Abort() = 0;
    UpdateMenuState();
  }
  MainMenuSlots.AnimatePlanetarySet(mode);
}

void ViewErrorMessages() {
  kernel::CalcGearSet();
  UpdateMenuState();
  reports::PrintMessageList();
}

void WheelSettings(uint16_t member, int mesh) {
  // The member's mesh is calculated as a view calculates it: the set keeps its answer (records,
  // messages, flags) and the dialog edits the pair's tooth-graphics and body settings, which the
  // wheel drawing then takes.
  PrepareMesh(mesh);
  Abort() = 0;
  // The dialog starts with configuration 1; a cancelled dialog leaves the setting as it was.
  const uint16_t configuration = kernel::Doc().PairWorkData.DrawingConfiguration;
  kernel::Doc().PairWorkData.DrawingConfiguration = 1;
  CallSlot(MainMenuSlots.GearDrawingSettingsDialog, kernel::MemberSideInMesh(mesh, member));
  if (Abort()) kernel::Doc().PairWorkData.DrawingConfiguration = configuration;
}

void CadWheel(uint16_t member, int mesh) {
  WheelSettings(member, mesh);
  if (Abort()) return;
  CallSlot(MainMenuSlots.DrawEditedWheel, uint16_t{0}, member, static_cast<uint16_t>(mesh));
}

namespace {
bool StlCheck() {
  if (!MainMenuSlots.PrepareStlToothOutput) {
    NotAvailableYet(CurrentCommandCaption);
    return false;
  }
  if (!MainMenuSlots.PrepareStlToothOutput()) {
    Abort() = 1;
    return false;
  }
  return true;
}

// The STL check, then the solid. The check switches the tooth graphics to what a solid needs (root
// curve, body, drawing configuration) for this solid only: written, cancelled or failed, the
// settings are put back, so that a solid changes no setting the user did not choose, marks
// nothing and leaves the drawings after it as the saved file draws them.
void StlOutput(const std::function<void()>& draw) {
  const kernel::PairWorkRecord& w = kernel::Doc().PairWorkData;
  const uint8_t rootCurve = w.DrawRootCurve;
  const uint8_t body = w.DrawBody;
  const uint16_t configuration = w.DrawingConfiguration;
  if (StlCheck()) draw();
  kernel::PairWorkRecord& now = kernel::Doc().PairWorkData;
  now.DrawRootCurve = rootCurve;
  now.DrawBody = body;
  now.DrawingConfiguration = configuration;
}
}  // namespace

void StlMember(uint16_t member) {
  if (member == 4) {
    WheelSettings(4, 3);
    if (Abort()) return;
  }
  StlOutput([member] {
    if (member == 4)
      CallSlot(MainMenuSlots.DrawEditedWheel, uint16_t{6}, member, uint16_t{3});
    else
      CallSlot(MainMenuSlots.DrawSetMemberDrawing, uint16_t{6}, uint16_t{5}, member, uint16_t{0});
  });
}

void StlCarrier(uint16_t part) {
  StlOutput([part] { CallSlot(MainMenuSlots.DrawSetSheet, uint16_t{6}, uint16_t{8}, part); });
  UpdateMenuState();  // the carrier's form calculated the set
}

void StartSpreadsheet() {
  if (foundation::CurrentProject().CurrentFileName.empty()) {
    foundation::ShowNoticeBox(
        "You must save your input data before you can use Excel interface (Menu \"File -> "
        "Save\")");
    Abort() = 1;
    return;
  }
  foundation::SetHourglassCursor();
  const bool found = reports::SpreadsheetOpenerFound();
  foundation::ResetCursor();
  if (!found) {
    foundation::ShowNoticeBox("Could not start Excel");
    Abort() = 1;
    return;
  }
  MenuItem("mi_oleExportExcel").enabled = true;
  MenuItem("mi_oleImportExcel").enabled = true;
  if (MainWindowHooks.MenuChanged) MainWindowHooks.MenuChanged();
}

void ExportProjectToSpreadsheet() {
  if (ProjectModified()) CallSlot(MainMenuSlots.SaveProjectFile, foundation::CurrentProject().CurrentFileName);
  if (Abort()) return;
  reports::ExportFileToExcel(foundation::CurrentProject().CurrentFileName);
}

namespace {
// The TXT report's header: the title line, the file's name, the three comment lines, a blank line.
// Every part of a printout (geometry, strength, each bearing) opens with one.
constexpr int64_t kSheetHeaderRows = 6;
constexpr int64_t kSheetRowsAfterName = 4;

// The project's file name as the window's title shows it; empty for a project not saved yet.
std::string SheetProjectName() {
  const std::string& name = foundation::CurrentProject().CurrentFileName;
  if (name.empty() || name.find('.') != std::string::npos) return name;
  return name + "." + ProgramState.DataFileExt;
}
}  // namespace

std::string PrintoutToSpreadsheet(uint16_t mode) {
  Abort() = 0;
  if (CurrentCalc().FatalFlag) {
    foundation::ShowCalcMessages();
    return {};
  }
  if (!reports::SpreadsheetOpenerFound()) {
    foundation::ShowNoticeBox("Could not start Excel");
    return {};
  }
  const uint8_t window = WinConfig.ShowTextDeviceDialog;
  const uint16_t device = WinConfig.TextDevice;
  WinConfig.ShowTextDeviceDialog = 0;
  WinConfig.TextDevice = reports::kDeviceTxtFile;
  const int32_t counter = ProgramState.SpreadsheetFileCounter;
  reports::PrintGearSetReport(mode);
  WinConfig.ShowTextDeviceDialog = window;
  WinConfig.TextDevice = device;
  // Only the file this printout wrote: a stopped printout leaves the counter, and an older
  // report of that number must not pass for this one.
  if (Abort() || ProgramState.SpreadsheetFileCounter == counter) return {};
  const std::string dir = ProgramState.TempDir.empty()
                              ? std::filesystem::temp_directory_path().string()
                              : ProgramState.TempDir;
  const std::string base = "$$" + foundation::IntStr(ProgramState.SpreadsheetFileCounter);
  const std::string text = foundation::JoinPath(dir, base + ".txt");
  foundation::DataFile in;
  if (!in.OpenRead(text)) {
    foundation::CheckFileReadable(text);
    return {};
  }
  const std::string target = foundation::JoinPath(dir, base + ".xlsx");
  const std::string part = target + ".part";
  reports::Workbook book;
  bool ok = book.Open(part);
  int64_t row = 0;
  int64_t headerEnd = kSheetHeaderRows;
  const std::string scratchName = base + ".txt";
  std::string line;
  while (ok && !in.AtEnd() && in.ReadLine(&line)) {
    ++row;
    if (row > reports::kMaxSheetRows) {
      ok = false;
      break;
    }
    // Each header's second line names the text file the report was written to, a scratch file of
    // this command: the sheet names the project instead, as the window's title does, in the first
    // header and in those of the later parts.
    if (line == scratchName) {
      line = SheetProjectName();
      headerEnd = std::max(headerEnd, row + kSheetRowsAfterName);
    }
    int32_t column = 1;
    size_t start = 0;
    for (;;) {
      const size_t tab = line.find('\t', start);
      const std::string cell = line.substr(start, tab == std::string::npos ? tab : tab - start);
      // The header (title, name, comment lines) is text as typed; below it a value is a number
      // the sheet can calculate with.
      double number = 0;
      if (row > headerEnd && reports::ReportCellNumber(cell, &number))
        ok = book.WriteNumber(row, column, number) && ok;
      else if (!cell.empty())
        ok = book.WriteText(row, column, cell) && ok;
      if (tab == std::string::npos) break;
      start = tab + 1;
      ++column;
    }
  }
  in.Close();
  ok = book.Close() && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(part, target, ec);
  if (!ok || ec) {
    std::filesystem::remove(part, ec);
    foundation::ShowErrorBox("file write error: " + target + " " + book.Error() + " !");
    Abort() = 1;
    return {};
  }
  const platform::StartResult started = platform::Launcher().OpenWithAssociatedProgram(target);
  if (!started.ok) foundation::ShowErrorIfEnabled(target + ": " + started.message);
  return target;
}

void ImportFromSpreadsheet() { NotAvailableYet(CurrentCommandCaption); }

void HelpManual() {
  const std::string manual = WinConfig.ManualDir;
  if (manual.empty() || !foundation::FileExistsOpen(manual)) {
    foundation::ShowNoticeBox("The manual is not installed" +
                              (manual.empty() ? std::string() : " (" + manual + ")") + ".");
    Abort() = 1;
    return;
  }
  const platform::StartResult started = platform::Launcher().OpenWithAssociatedProgram(manual);
  if (!started.ok) foundation::ShowErrorIfEnabled(manual + ": " + started.message);
}

void HelpErrorMessages() {
  kernel::CalcGearSet();
  foundation::ShowCalcMessages();
}

void OpenAddress(const std::string& address, const std::string& what) {
  if (address.empty()) {
    foundation::ShowNoticeBox("No " + what + " is set up in this build.");
    Abort() = 1;
    return;
  }
  const platform::StartResult started = platform::Launcher().OpenWithAssociatedProgram(address);
  if (!started.ok) foundation::ShowErrorIfEnabled(address + ": " + started.message);
}

std::string InfoPageAddress() { return QIR8_INFO_PAGE; }
std::string OrderPageAddress() { return QIR8_ORDER_PAGE; }
std::string HomePageAddress() { return QIR8_HOME_PAGE; }
std::string MailAddress() {
  const std::string mail = QIR8_MAIL_ADDRESS;
  if (mail.empty()) return mail;
  return "mailto:" + mail + "?subject=" + ProgramState.ProductName + "%20V" +
         ProgramState.ProgramVersion;
}

}  // namespace qir8::shell
