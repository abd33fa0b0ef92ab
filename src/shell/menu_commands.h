// The commands of the main menu and the steps of the main window they share: the save question,
// saving, the input chain, the recent files, AfterInput. Each command starts with AbortFlag := 0
// (RunMenuCommand does that) and stops after a step that sets it; an input the user accepted runs
// AfterInput and sets ModifiedFlag when it changed what the user can change of what a save writes
// (MainMenuSlots.ProjectFingerprint; without that slot every accepted input counts as a change). Dialogs and drawings of other areas are reached through
// MainMenuSlots. Headless; GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qir8::shell {

// UpdateMenuState, then the quick view (nothing while AbortFlag is set).
void AfterInput();
// The save question of a modified project; the result only through AbortFlag (set: the caller
// stops) and ModifiedFlag. Yes clears ModifiedFlag only when the save succeeded.
void AskSaveModified();
// Writes the project under name without the overwrite question (an empty name asks for one).
void SaveCurrentProject(const std::string& name);
// Text, drive, Kutzbach chart, tool, dimensions, material, quality, measuring sizes, strength.
void RunInputChain();
// Runs a command that may change the project (the documentation's changes and drawing data) and
// marks the project modified when what a save would write differs afterwards.
void MarkingChanges(const std::function<void()>& command);
// ModifiedFlag, after marking what the commands still running have changed so far (a command whose
// window stays open while another command asks, for instance File > Exit over a shown protocol).
bool ProjectModified();
// The project as it stands is the saved or loaded one: the commands still running count their
// changes from here (after a save, an open or a discard that cleared ModifiedFlag).
void TakeProjectAsUnchanged();
// Recent file 1..4.
void OpenRecentFile(int index);
// Opens the project file at path: the save question first, then as a recent file; false when the
// user cancelled or the file was refused (the old name kept).
bool OpenProjectPath(const std::string& path);
// File > OpenTable, before the folder is read: the save question (false when it was cancelled).
// The open project keeps its name and drawing while the table is shown.
bool PrepareProjectTable();
// A project picked in the table: loaded as OpenProjectPath loads it, without the save question
// (asked before the table) and without an entry in the recent files.
bool OpenProjectFromTable(const std::string& path);

// --- File
void FileNew();
void FileOpen();
void FileSave();
void FileSaveAs();
void FileConfig();
void FileExit();
// --- Edit
void EditQuick();
void EditPreDimensioning();
void EditText();
void EditToolProfile();
void EditDimensions();
void EditQuality();
void EditMeasuringSizes();
void EditDrive();
void EditMaterial();
void EditStrength();
void EditLoadSpectrumStandard();
void EditLoadSpectrumTable();
void EditBearingDatabase(uint16_t row);
void EditBearingUse(uint16_t row);
void EditBearingReset(uint16_t row);
void EditCalcMethod(bool strength);
// --- View: mesh k = 1 Si-Pi, 2 Pi-Pe, 3 Pe-H, 4 Se-Pe
// The mesh calculated alone on a copy of the document; the pair records come back holding it, its
// gears named (GearName1, GearName2), while the set's records, messages and flags stay the set's.
void PrepareMesh(int mesh);
void ViewMeshDiagram(int mesh, uint16_t kind);
void ViewLoadSpectrum(int mesh);
// Printout > Load Spectrum: the set's load-spectrum printout.
void PrintLoadSpectrum();
void ViewMeshAnimation(int mesh);
void ViewSetAnimation(uint16_t mode);
void ViewErrorMessages();
// --- CAD and STL
// Wheel settings for member in mesh: the mesh prepared as PrepareMesh does, TForm_qirconf with its
// gear side and DrawingConfiguration 1; Cancel sets AbortFlag and puts the configuration back.
void WheelSettings(uint16_t member, int mesh);
void CadWheel(uint16_t member, int mesh);
// The STL items; a solid not written (cancelled or failed) leaves the tooth-graphics switches the
// STL check set as they were.
void StlMember(uint16_t member);
void StlCarrier(uint16_t part);
// --- Spreadsheet
void StartSpreadsheet();
void ExportProjectToSpreadsheet();
// The set report (mode) as a TXT file, then a workbook in TempDir with its rows split at tabs;
// the report settings are restored in any case. Returns the workbook path (empty: none).
std::string PrintoutToSpreadsheet(uint16_t mode);
void ImportFromSpreadsheet();
// --- Help
void HelpManual();
void HelpErrorMessages();
// Opens an address with the desktop (a notice when it is not configured).
void OpenAddress(const std::string& address, const std::string& what);

// The web and mail addresses of the maker (set at build time; empty: a notice).
std::string InfoPageAddress();
std::string OrderPageAddress();
std::string HomePageAddress();
std::string MailAddress();

}  // namespace qir8::shell
