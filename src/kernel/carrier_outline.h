// The planet carrier's parts as the carrier drawing draws them, and the test whether such a part can
// be made: the outlines of the lobed parts of form 1 as closed rings of straight sides and arcs (the
// plate of parts m and e, a hub with one lobe per planet; the web of part i, a hub with one arm per
// planet pair), a plain circle for the other forms, and the bores. The drawing draws exactly these
// rings and the set's checks test them on their exact geometry (the arcs' own tangents and the true
// crossings of arcs and lines), so that a warning and the drawing cannot disagree. Lengths in mm,
// angles in radians; nothing here adds a message but the arcsine's and the cube root's.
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

// A circle of radius r as a ring: two half circles, counter-clockwise from (r, 0).
std::vector<OutlineVertex> CircleOutline(Real r);

// True when the ring is one simple closed curve: at least two vertices (two only with an arc), every
// value finite, no side of no length and no arc of a full turn, no side leaving its vertex back along
// the way the one before arrived (a turn of more than 179.5 degrees between the exact tangents: a
// cusp), neighbours meeting only at their common vertex and no two other sides meeting at all.
bool OutlineIsSimple(const std::vector<OutlineVertex>& ring);

// A bore of the part: a circle about (x, y) of radius r, cut through the part.
struct BoreCircle {
  Real x, y, r;
};

// True when the part can be made as drawn: its ring simple (OutlineIsSimple) and every bore whole
// (of a radius its solid holds whole: above 1.003 micrometres, where the solid's chords of the bore
// stay longer than the distance within which it welds points, and above 2e-5 of the ring's size;
// inside the ring and clear of it) and apart from every other bore. The part is then one plate, and
// its solid one body.
bool PartIsSound(const std::vector<OutlineVertex>& ring, const std::vector<BoreCircle>& bores);

// The carrier data the parts are drawn from: the carrier form (1 lobed, 2 discs, 3 rings, other a
// plain circle), the planet pairs q, the tooth counts of H, Si and Se, the module, the centre
// distances a1 (Si-Pi), a2 (Pi-Pe), a3 (Pe-H) with their signs, the inner planet's offset angle
// delta and the angle delta2 of the pair at the outer planet, the four shafts and pins, dPe and dfPi.
struct CarrierPartInputs {
  int16_t form = 1;
  int32_t q = 0, zH = 0, zSi = 0, zSe = 0;
  Real mn = 0, a1 = 0, a2 = 0, a3 = 0, delta = 0, delta2 = 0;
  Real dshSi = 0, dshPi = 0, dshPe = 0, dshSe = 0, dPe = 0, dfPi = 0;
  bool operator==(const CarrierPartInputs&) const = default;
};

// Part 1 (i), 2 (m) or 3 (e: any other number) as the carrier drawing draws it: its outline (the web
// or a plate for form 1, a circle for the others) and its bores (the central bore round the sun's
// shaft for forms 1 and 2, the hole of the rim or ring for form 3, then the planets' bores at their
// assembly angles).
void CarrierPartShape(const CarrierPartInputs& in, int part, std::vector<OutlineVertex>* ring,
                      std::vector<BoreCircle>* bores);

// Whether that part's outline is simple and whether the part is sound (PartIsSound), formed and tested
// in double precision.
struct CarrierPartVerdict {
  bool simple = false, sound = false;
};
CarrierPartVerdict JudgeCarrierPart(const CarrierPartInputs& in, int part);

// The diameter of the clearance bore round a shaft of diameter D: D + 0.4 i(D), the tolerance unit
// i(D) = 0.45 D^(1/3) + 0.001 D up to 500 mm, 0.004 D + 2.1 above (a negative D adds the cube
// root's message "IT").
Real ClearanceBoreDiameter(Real D);

}  // namespace qir8::kernel
