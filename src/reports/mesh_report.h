// The printouts of one gear pair: the report of the mesh currently loaded in the pair blocks
// (geometry after DIN 3960/61/67 and strength after DIN 3990 / ISO 6336, each followed by the page
// of calculation messages), the print-menu entries that load and recalculate a mesh of the set
// first, and the one-page workshop sheet of one member. They write through the report engine on
// the configured report device and read only the pair blocks (and GearSet to choose the mesh).
#pragma once

#include <cstdint>

namespace qir8::reports {

// Parts of the pair report: 0 and 3 geometry and strength with the messages once at the end,
// 1 geometry with its messages, 2 strength with its messages; other values an empty report.
void PrintPairReport(uint16_t part);
// The section "MEASUREMENTS/DIMENSIONS" into the open report.
void PrintPairMeasurements();

// Loads and recalculates mesh 1..4, heads the gear columns " 1: " / " 2: " + member name and
// prints the pair report (the print menu passes part 1 for geometry, 2 for strength).
void PrintMeshReport(int32_t mesh, uint16_t part);
// The workshop sheet of member 1..5: the mesh that carries it is loaded and recalculated.
void PrintWorkshopSheet(int32_t member);
// Loads the member's mesh, recalculates and stores it; returns the member's side (1 or 2) in the
// loaded pair; 0 (nothing loaded) for a member outside 1..5.
uint16_t MemberMeshAndSide(int32_t member);
// Load, pair calculation and store of mesh 1..4; other values do nothing.
void LoadAndCalcMesh(int32_t mesh);
// The one-page manufacturing sheet of gear 1 or 2 of the pair currently loaded.
void PrintManufacturingSheet(uint16_t side);

}  // namespace qir8::reports
