#include "shell/register_headless_targets.h"

#include "drawings/mesh_animation.h"
#include "drawings/mesh_diagrams.h"
#include "drawings/tooth_drawings.h"
#include "drawings/load_spectrum_drawing.h"
#include "kernel/mesh_naming.h"
#include "input/planet_bearing_input.h"
#include "setdrawings/set_animation.h"
#include "setdrawings/set_sheets.h"

namespace qir8::shell {

void RegisterSetDrawings(MenuSlots& menu) {
  menu.DrawSetSheet = [](uint16_t device, uint16_t sheet, uint16_t carrierPart) {
    setdrawings::DrawSetSheet(device, sheet, carrierPart);
  };
  menu.DrawSetMemberDrawing = [](uint16_t device, uint16_t drawing, uint16_t member, uint16_t mesh) {
    setdrawings::DrawSetMemberDrawing(device, drawing, member, mesh);
  };
  menu.DrawEditedWheel = [](uint16_t device, uint16_t member, uint16_t mesh) {
    const setdrawings::WheelDrawingValues values =
        setdrawings::StoredWheelDrawingValues(mesh, kernel::MemberSideInMesh(mesh, member));
    setdrawings::DrawSetMemberDrawing(device, 5, member, mesh, &values);
  };
  menu.ShowMeshGeometrySheet = [](uint16_t device, uint16_t mesh) {
    setdrawings::ShowMeshGeometrySheet(device, mesh);
  };
  menu.ShowMeshStrengthSheet = [](uint16_t device, uint16_t mesh) {
    setdrawings::ShowMeshStrengthSheet(device, mesh);
  };
  menu.AnimateMesh = [] { drawings::AnimateMesh(); };
  menu.AnimatePlanetarySet = [](uint16_t mode) { setdrawings::AnimatePlanetarySet(mode); };
  menu.DrawMeshDiagram = [](uint16_t kind, uint16_t device, const std::string& label) {
    drawings::DrawMeshDiagram(kind, device, label);
  };
  menu.PrepareStlToothOutput = [] { return drawings::PrepareStlToothOutput(); };
}

void RegisterInputTargets(MenuSlots& menu) {
  menu.SelectPlanetBearing = [](uint16_t row) { input::SelectPlanetBearing(row); };
  menu.ResetPlanetBearingChoice = [](uint16_t row) { input::ResetPlanetBearingChoice(row); };
  menu.DrawLoadSpectrum = [](uint16_t kind, uint16_t device) { drawings::DrawLoadSpectrum(kind, device); };
  menu.PrintLoadSpectrum = [] { drawings::PrintSetLoadSpectrumReport(); };
}

}  // namespace qir8::shell
