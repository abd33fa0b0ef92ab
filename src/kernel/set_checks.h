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

// One lobed carrier part of form 1 as the carrier drawing draws it from the stored shafts: name
// "C-i", "C-m" or "C-e", the shaft that forms its hub and those that form its arms or lobes, the
// hub's radius, the radius of the planets' circle it must stay inside (the outer planets' for C-i
// and C-e, the inner planets' for C-m), whether its arms or lobes are narrower than the hub (else
// they have no side to leave it by) and whether its outline is one simple closed curve.
struct CarrierPartCheck {
  std::string name, hubShaft, armShafts;
  foundation::Real hub, planets;
  bool fits, simple;
};
// Part 1 (i), 2 (m) or 3 (e: any other number).
CarrierPartCheck CheckCarrierPart(int part);
// The warning of part 1 (i), 2 (m) or 3 (e) when it cannot be built as drawn, on the message list:
// its hub past the ring's root circle, else its hub reaching its planets' circle, else its arms or
// lobes wider than the hub, else its arms or lobes crossing; each names the part and the shafts
// that form it. Nothing for other parts.
void AddCarrierPartWarning(int part);

void CalcSetCheckList();

}  // namespace qir8::kernel
