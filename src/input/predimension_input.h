// The gear ratios of the pre-dimensioning dialog, without Qt: the four-speed transmission with
// reverse that the two stationary ratios give (gear 1 = i0i, gear 3 = 1, gear R = i0e, gear 4 =
// i0e / (i0e - 1), gear 2 = (i0i - i0e) / (1 - i0e)), its steps and output speeds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/real.h"

namespace qir8::input {

using foundation::Real;

struct GearRatios {
  Real i0i = 0;
  Real i0e = 0;
  Real gear2 = 0;
  Real spreading = 0;  // i0i / i0e (i0e - 1)
};

// The ratios from gear 1 and gear 4; nothing when gear 4 is not above 0, or when gear 4 = 1 (its
// i0e would be infinite) or a result is not finite.
std::optional<GearRatios> RatiosFromGears(Real gear1, Real gear4);
// The ratios from the stationary ratios (the dialog's fill); gear 2 and the spreading are 0 where
// i0e is 1 or 0.
GearRatios RatiosFromStationary(Real i0i, Real i0e);
// gear 4 from i0e: i0e / (i0e - 1); nothing for i0e = 1.
std::optional<Real> FourthGear(Real i0e);
// The inputs the pre-dimensioning dialog stores, and its two gears as typed (for the message).
struct PreDimensionInputs {
  int32_t zH = 0;  // the ring's tooth count; a positive count is stored negative
  Real i0i = 0, i0e = 0;
  Real nIn = 0, PIn = 0, TIn = 0;
  std::string gear1, gear4;
};
// Why the pre-dimensioning of these inputs lays out no gear set, tried on a copy of the document
// (the program's document is untouched): gear 1 or gear 4 (1 or 4), and the message naming that
// gear, the tooth count it gives the sun or planet with the fewest teeth and the way out; or the
// value it forms beyond its field's range; or the reason its kinematics or geometry stop. gear 0
// and no message for a layout that has its geometry: what its load finds (strength, life, load
// spectrum) is the calculation's to name after OK.
struct PreDimensionRefusal {
  int gear = 0;
  std::string message;
};
PreDimensionRefusal TryPreDimensioning(const PreDimensionInputs& in);

// a / b, nothing when b is 0 or the quotient is not finite (the dialog shows "?").
std::optional<Real> GuardedQuotient(Real a, Real b);

}  // namespace qir8::input
