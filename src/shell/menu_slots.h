// The targets of the main menu that other areas build: one std::function per dialog, drawing or
// window the menu commands call. Each area fills its own slots through a Register...(MenuSlots&)
// of its own library; the program composes them at start (app/gui_wiring.cpp). A command whose slot
// is still empty shows "<caption>: not available yet" and sets AbortFlag, so that nothing ends
// silently as if it had run. Dialogs report Cancel through AbortFlag, as every dialog does.
// Headless: nothing here includes Qt; tests fill the slots with scripted fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qir8::shell {

struct MenuSlots {
  // --- Input dialogs (project data) ---
  std::function<void()> PreDimensioningDialog;     // TForm_qir8vor
  std::function<void()> TextDialog;                // TForm_qir8text
  std::function<void()> DriveDialog;               // TForm_qir8antr
  std::function<void()> ToolProfileDialog;         // TForm_qir8prof
  std::function<void()> DimensionsDialog;          // TForm_qir8geo
  std::function<void()> MaterialDialog;            // TForm_qir8wst
  std::function<void()> QualityDialog;             // TForm_qir8qual
  std::function<void()> MeasuringSizesDialog;      // TForm_qir8mes
  std::function<void()> StrengthDialog;            // TForm_qir8fs0
  std::function<void()> EditStrengthDataPaged;     // the paged strength input
  std::function<void()> CalcMethodGeometryDialog;  // TForm_qir5con2
  std::function<void()> CalcMethodStrengthDialog;  // TForm_qir5con3
  // Load spectrum: the list editor and the table dialog (TForm_qirlk1) on the working spectrum.
  std::function<void()> EditLoadSpectrumList;
  std::function<void()> LoadSpectrumTableDialog;
  // Planet bearings, row 1 (Pi) or 2 (Pe).
  std::function<void(uint16_t row)> SelectPlanetBearing;
  std::function<void(uint16_t row)> EditPlanetBearingUse;
  std::function<void(uint16_t row)> ResetPlanetBearingChoice;

  // --- Project files (the project data file's loader and writer; an empty name asks) ---
  std::function<void(const std::string& name)> LoadProjectFile;
  std::function<void(const std::string& name)> SaveProjectFile;
  // What the user can change of what a save would write, as one text, without writing: equal
  // before and after a dialog when the dialog changed nothing (a value every calculation forms
  // again is left out). Empty slot: every confirmed input counts as a change.
  std::function<std::string()> ProjectFingerprint;

  // --- Drawing documentation ---
  std::function<void()> ShowDrawingInfoDialog;
  std::function<void(uint16_t action)> ChangesMenu;  // 1 new, 2 edit, 3 delete, 4 show, 5 print
  std::function<void()> ShowDocumentLinksDialog;

  // --- Settings and tools of the shell ---
  std::function<void()> ProjectTable;              // the project files of the data directory
  std::function<void()> PrintoutSettingsDialog;    // TForm_printconf
  std::function<void()> ConfigDialog;              // Tconfig
  std::function<void()> SystemInfoDialog;          // TSysinfo
  std::function<void()> AboutBox;                  // TAboutBox
  // TForm_qirconf with the gear side of the wheel; Cancel sets AbortFlag.
  std::function<void(uint16_t gearSide)> GearDrawingSettingsDialog;
  std::function<void()> ToothGraphicsSettingsDialog;  // TForm_qir1conf

  // --- Set drawings (device 0 asks, 3 screen, 6 STL) ---
  std::function<void(uint16_t device, uint16_t sheet, uint16_t carrierPart)> DrawSetSheet;
  std::function<void(uint16_t device, uint16_t drawing, uint16_t member, uint16_t mesh)>
      DrawSetMemberDrawing;
  // The wheel of a member after the gear-drawing settings: drawn from the mesh and side they
  // edited, with the values their OK stored (not those a recalculation would put back).
  std::function<void(uint16_t device, uint16_t member, uint16_t mesh)> DrawEditedWheel;
  std::function<void(uint16_t device, uint16_t mesh)> ShowMeshGeometrySheet;
  std::function<void(uint16_t device, uint16_t mesh)> ShowMeshStrengthSheet;
  std::function<void()> AnimateMesh;                   // the prepared mesh
  std::function<void(uint16_t mode)> AnimatePlanetarySet;  // 1 schematic, 2 with teeth

  // --- Gear drawings of one mesh ---
  // kind 1 life, 2 safety; label names the mesh in the axis titles.
  std::function<void(uint16_t kind, uint16_t device, const std::string& label)> DrawMeshDiagram;
  // Confirms and prepares the tooth graphics for solids; false ends the command.
  std::function<bool()> PrepareStlToothOutput;

  // --- Load-spectrum drawings ---
  std::function<void(uint16_t kind, uint16_t device)> DrawLoadSpectrum;
  // The set's load-spectrum printout.
  std::function<void()> PrintLoadSpectrum;
};

// The slots the main menu calls.
extern MenuSlots MainMenuSlots;

// The caption of the command that runs now (without '&'), used by the notice of an empty slot.
extern std::string CurrentCommandCaption;

// "<caption>: not available yet" as a notice, and AbortFlag := 1.
void NotAvailableYet(const std::string& caption);

// Runs a slot with its arguments, or says it is not available yet; false when the slot is empty.
template <typename Fn, typename... Args>
bool CallSlot(const Fn& slot, Args&&... args) {
  if (!slot) {
    NotAvailableYet(CurrentCommandCaption);
    return false;
  }
  slot(std::forward<Args>(args)...);
  return true;
}

// Empties every slot (tests).
void ClearMenuSlots();
// Fills the slots whose targets the headless areas below the shell already hold (the
// documentation commands).
void RegisterBuiltInSlots(MenuSlots& menu);

}  // namespace qir8::shell
