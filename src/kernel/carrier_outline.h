// The outlines of the planet carrier's lobed parts of form 1 as closed vertex rings: the plate of
// parts m and e (a hub with one lobe per planet) and the web of part i (a hub with one arm per
// planet pair). The carrier drawing draws exactly these rings and the set's checks test the same
// rings for a fold or a crossing, so that a warning and the drawing cannot disagree. Lengths in mm,
// angles in radians.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/numeric.h"

namespace qir8::kernel {

using foundation::Real;

// One vertex of a closed outline; arc the included angle of the arc to the next vertex
// (counter-clockwise positive, 0 a straight side). The ring closes from its last vertex to its first.
struct OutlineVertex {
  Real x, y, arc;
};

// The plate: chords on the hub circle R between the lobes; each lobe a strip of half width rho along
// the planet direction (the assembly angles of zH, zS and q) ending in a half circle about the planet
// centre at L. Empty for q <= 0 or R = 0; rho / R outside -1..1 adds the arcsine's message.
std::vector<OutlineVertex> CarrierPlateOutline(int32_t q, int32_t zH, int32_t zS, Real R, Real rho, Real L);

// The web: q equally spaced arms of half width w leaving the hub circle R, each round the outer planet
// at |L| and along the planet pair (s its length, delta1 and delta2 the angles of the pair) round the
// inner planet back to the hub. Empty for q <= 0 or R = 0; w / R outside -1..1 adds the arcsine's
// message.
std::vector<OutlineVertex> CarrierWebOutline(int32_t q, Real R, Real w, Real s, Real L, Real delta1,
                                             Real delta2);

// True when the ring is one simple closed curve: at least three vertices, every value finite, no side
// of no length, no side turning back on the one before (a cusp) and no two sides that meet other than
// neighbours at their common vertex.
bool OutlineIsSimple(const std::vector<OutlineVertex>& ring);

}  // namespace qir8::kernel
