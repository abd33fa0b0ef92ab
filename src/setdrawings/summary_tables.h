// The small drawn tables of the overview sheets: member geometry, drive, strength, basic data,
// meshes, application factors, planet bearings, specific sliding and backlash of the set. Each
// draws one seven-column table with its header's top left corner at (x, y) and text height h into
// the current output, from the results of the last set calculation; they read data only.
#pragma once

#include <string>

#include "foundation/numeric.h"

namespace qir8::setdrawings {

using foundation::Real;

void DrawMemberGeometryTable(int variant, Real x, Real y, Real h);  // 2: material limits, else zn
void DrawDriveTable(Real x, Real y, Real h);
void DrawStrengthTable(Real x, Real y, Real h);
void DrawBasicDataTable(int variant, Real x, Real y, Real h);  // 2: without ratio and drive members
void DrawMeshTable(Real x, Real y, Real h);
// The application factors KA F and KA H the strength calculation used, under the head
// kApplicationFactorTitle: three rows of 2 h.
inline constexpr const char* kApplicationFactorTitle = "strength";
void DrawApplicationFactorTable(Real x, Real y, Real h);
void DrawPlanetBearingTable(int row, Real x, Real y, Real h);  // row 1 Pi, 2 Pe
void DrawSlidingTable(Real x, Real y, Real h);
void DrawBacklashTable(Real x, Real y, Real h);

// The life label of a bearing row, "L" + failure probability + the life method's letter ("L10a");
// empty when the row's probability or method code lies outside its table (then no life row).
std::string BearingLifeLabel(int row);

}  // namespace qir8::setdrawings
