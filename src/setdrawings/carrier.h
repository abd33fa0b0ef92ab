// The planet carrier of the set: its three parts i (inner), m (middle) and e (outer) in plan view
// about the set axis with the planet bores at the assembly angles, the coupling shaft on parts i
// and e, the table of planet-bore coordinates of the carrier sheet and the carrier-position view.
#pragma once

#include <cstdint>

#include "foundation/numeric.h"

namespace qir8::setdrawings {

// CarrierPartCode.
inline constexpr uint16_t kCarrierPartI = 1, kCarrierPartM = 2, kCarrierPartE = 3;

// One part in the current output (window +-0.6 |df(H)|, carrier height hC as STL height): the
// outline for the carrier form, the planet bores (bores of the STL solid) and, on parts i and e of
// forms 1 and 2 with the coupling flag set and dC > dshSe, the coupling shaft.
void DrawCarrierPart(uint16_t part);
// The radius from the set's axis that holds all of that part as DrawCarrierPart draws it.
foundation::Real CarrierPartReach(uint16_t part);

// The coupling shaft as a body of its own on top of the carrier: from hC to hC + lC, diameter dC,
// with the central bore of the part; the STL z range is put back afterwards.
void DrawCouplingShaft(uint16_t part);

// "coordinates planet carrier": the planet centres at the evenly spaced planet angles.
void DrawCarrierCoordinateTable();

// The carrier view of the planet positions (content of the block "CARR").
void DrawCarrierViewBlock();

}  // namespace qir8::setdrawings
