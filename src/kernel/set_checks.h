// The review of the whole set after its calculation: assembly and drive, planet spacing, the five
// members, the four meshes, set-wide values and the gear blanks. Messages only: it sets no flag
// and stops at nothing; the order of the checks is the order of the messages.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/numeric.h"

namespace qir8::kernel {

// "Si-Pi", "Pi-Pe", "Pe-H", "Se-Pe" for meshes 1..4; empty for any other number.
void MeshName(int32_t mesh, std::string* text);
// Label of entry side (1, 2) of a per-mesh result pair, e.g. "Pe-SePe"; empty for other arguments.
void MemberInMeshLabel(int32_t side, int32_t mesh, std::string* text);

// One carrier part as the carrier drawing draws it from the stored shafts, for the set's carrier
// form: name "C-i", "C-m" or "C-e"; the sun's shaft that forms its hub or central bore (empty for
// forms 3 and other) and the pins of its planets' bores; whether it is lobed (form 1); for a lobed
// part the hub's radius, else 0; the radius of the planets' circle its hub must stay inside (the
// outer planets' for C-i and C-e, the inner planets' for C-m); whether its arms or lobes are
// narrower than the hub (else they have no side to leave it by, and the drawing draws them from the
// arcsine's substitute; always for the other forms);
// whether its outline is one simple closed curve, and whether the part is sound (that outline with
// every bore whole and apart from the others); for form 3, the pin whose width shapes its rim or ring
// and whether that leaves it no inside (the hole's radius not above 0).
struct CarrierPartCheck {
  std::string name, hubShaft, armShafts, ringShaft;
  foundation::Real hub = 0, planets = 0;
  bool lobed = false, fits = false, simple = false, sound = false, ringWithoutInside = false;
};
// Part 1 (i), 2 (m) or 3 (e: any other number).
CarrierPartCheck CheckCarrierPart(int part);
// The warning of part 1 (i), 2 (m) or 3 (e) when it cannot be made as drawn, on the message list.
// A lobed part whose outline folds or crosses: its hub past the ring's root circle, else its hub
// reaching its planets' circle (naming the hub's shaft), else its arms or lobes wider than the hub,
// else its arms or lobes crossing; a ring of form 3 without inside: "ring ... > planet circle"; a
// part whose bores cut its outline or one another: "bores ... cut". Each names the part and the
// shafts that form it. Nothing for a sound part, for other part
// numbers or without planets.
void AddCarrierPartWarning(int part);

void CalcSetCheckList();

}  // namespace qir8::kernel
