// Whether the teeth of a gear exist. A normal tooth thickness at the reference circle of 0 or less
// (of the nominal profile shift or of either generating one) is no tooth: its flanks cross before
// they reach that circle. Nothing that rests on such teeth (stresses, safeties, lives) is rated,
// and the gear is named with its value. A top land below 0 is a tip circle beyond the point where
// the flanks meet. Lengths in mm; readers of the pair blocks or of the set's stored meshes only.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/real.h"

namespace qir8::kernel {

using foundation::Real;

// The smallest of a gear's thicknesses and the symbol the reports print it under.
struct ToothThickness {
  Real value = 0;
  const char* symbol = "sn";
};

// Of the normal tooth thicknesses from the nominal, the largest and the smallest shift: the nominal
// one where it is 0 or less ("sn"), else the smaller of the other two ("sn max", "sn min").
ToothThickness SmallestToothThickness(Real snNom, Real snMax, Real snMin);
// The smallest of a gear's top lands (transverse and normal; nominal, max, min) with its symbol.
ToothThickness SmallestTopLand(Real sat, Real satmax, Real satmin, Real san, Real sanmax, Real sanmin);

// Gear i (1, 2) of the current pair has no tooth; either gear of the pair has none; a member of the
// set's stored mesh [1..4] has none.
bool PairGearToothMissing(int i);
bool PairToothMissing();
bool MeshToothMissing(int32_t mesh);

// Why the teeth of gear i (1, 2) of the current pair cannot be formed, for its drawings and solids;
// empty where they can. The gear is named by its member ("H"; its number where the pair holds no
// mesh of the set). No tooth: no thickness at the reference circle (of the shifts the calculation
// took, or of the one drawn), or flanks that meet below the tip circle (a nominal top land below
// 0), in the words of the calculation's own Errors; or a tooth as drawn (before finishing where it
// has a machining allowance) whose root circle reaches its tip circle, the flanks then having
// nothing between them.
std::string PairGearUnformedReason(int i);

// "sn <= 0 (H) = -0.84 mm !", "sn <= 0 (Si): sn min = -0.02 mm !", "top land < 0 (2): satmin =
// -0.1 mm !": the thickness or top land of the gear named in parentheses (a member's name, or its
// number in the pair), in the display unit.
std::string NoToothText(const ToothThickness& t, const std::string& gear);
std::string NegativeTopLandText(const ToothThickness& t, const std::string& gear);

}  // namespace qir8::kernel
