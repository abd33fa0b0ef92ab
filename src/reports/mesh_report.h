// The printouts of one gear pair: the report of the mesh currently loaded in the pair blocks
// (geometry after DIN 3960/61/67 and strength after DIN 3990 / ISO 6336, each followed by the page
// of calculation messages), the print-menu entries that calculate a mesh of the set alone first,
// and the one-page workshop sheet of one member. They write through the report engine on the
// configured report device and read only the pair blocks (and GearSet to choose the mesh).
#pragma once

#include <cstdint>

namespace qir8::reports {

// Parts of the pair report: 0 and 3 geometry and strength with the messages once at the end,
// 1 geometry with its messages, 2 strength with its messages; other values an empty report.
void PrintPairReport(uint16_t part);
// The section "MEASUREMENTS/DIMENSIONS" into the open report.
void PrintPairMeasurements();

// The pair report of mesh 1..4 calculated alone, as its views show it (kernel::CalcMeshAlone), its
// gear columns headed " 1: " / " 2: " + member name (the print menu passes part 1 for geometry, 2
// for strength). The pair records come back holding the mesh; the set's stay the set's.
void PrintMeshReport(int32_t mesh, uint16_t part);
// The workshop sheet of member 1..5, printed from the mesh that carries it calculated alone.
void PrintWorkshopSheet(int32_t member);
// The mesh that carries member 1..5 and the member's side (1 or 2) in it; {0, 0} for another member.
struct MemberMesh {
  int32_t mesh = 0;
  uint16_t side = 0;
};
MemberMesh MemberMeshAndSide(int32_t member);
// The one-page manufacturing sheet of gear 1 or 2 of the pair currently loaded.
void PrintManufacturingSheet(uint16_t side);

}  // namespace qir8::reports
