// The set in longitudinal section with the axis horizontal: the five gear bodies hatched, the
// planets on their carrier radii and the planet bearings inserted as the blocks "LAGER1" (inner
// planet row) and "LAGER2" (outer planet row), which the caller defines in the same output.
//
// Along the axis the set is laid out as it is built: carrier part i, the inner row (small sun Si and
// inner planet Pi from the left end of the outer planet), carrier part m, the outer row (large sun
// Se at the right end of the outer planet), carrier part e. The outer planet Pe is the long planet
// that meshes in both rows; the ring H is centred on it and sectioned out to its rim. The section
// is a developed one: the upper half runs through an inner planet's axis, the lower half through
// an outer planet's.
#pragma once

#include <cstdint>

#include "foundation/numeric.h"

namespace qir8::setdrawings {

using foundation::Real;

// One bearing insert of a planet row: position and turn (degrees).
struct BearingInsert {
  Real X = 0, Y = 0, Angle = 0;
};

// Axial places of the section (mm, x = 0 in the middle of the outer planet).
struct SectionLayout {
  Real PeLeft = 0, PeRight = 0;  // the outer planet: both rows and carrier part m between them
  Real InnerRight = 0;           // end of the inner row (Si, Pi start at PeLeft)
  Real SeLeft = 0;               // the large sun ends at PeRight
  Real HLeft = 0;                // the ring, centred on the outer planet
  Real PartI[2] = {0, 0}, PartM[2] = {0, 0}, PartE[2] = {0, 0};  // carrier parts, from .. to
};

// The layout from the members' face widths and the carrier height hC (each carrier part is hC thick;
// while hC is 0, not entered yet, two normal modules): the outer planet holds
// both rows and part m between them; when its face width is shorter than that, it is drawn as long
// as the rows it meshes in (the face width cannot hold them side by side).
SectionLayout ComputeSectionLayout();

// The inserts of row 1 (inner planet) or 2 (outer planet); none when the row holds no bearing.
// *count receives 0, 1 or 2.
void PlanetBearingInserts(uint16_t row, BearingInsert out[2], int* count);

void DrawSetSection();

}  // namespace qir8::setdrawings
