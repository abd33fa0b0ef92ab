// The permissible torque of the current pair: the torque of gear 1 at which a safety just reaches
// 1, found by bisection.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/numeric.h"

namespace qir8::kernel {

using foundation::Real;

// Torque of gear 1 (Nm) at which the weaker gear is just safe: kind 1 tooth root, 2 flank; 0 when
// the search does not converge or for any other kind.
Real PermissibleTorque(int16_t kind);

// The farthest a limit torque is searched, in multiples of the nominal torque.
inline constexpr Real kLimitTorqueReach = 2E7L;

// Bisects between nominal/100 and 20·nominal; safetyAt(T) rates the pair at torque T. At most 101
// trials; the result is the trial torque whose safety lies within 0.01 of 1, on whichever trial
// that happens, else 0. A gear safe on every trial up to the top of the bracket (a strong gear, its
// limit above 20·nominal) is searched on in the decade above, and so on up to
// kLimitTorqueReach·nominal; one safe even there gets 0.
Real BisectLimitTorque(Real nominal, const std::function<Real(Real)>& safetyAt);

}  // namespace qir8::kernel
