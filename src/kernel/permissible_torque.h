// The bisection behind PermissibleTorque (declared in stages.h): the torque of gear 1 at which a
// safety just reaches 1.
#pragma once

#include <functional>

#include "foundation/numeric.h"

namespace qir8::kernel {

using foundation::Real;

// Bisects between nominal/100 and 20·nominal; safetyAt(T) rates the pair at torque T. At most 101
// trials; the result is the trial torque whose safety lies within 0.01 of 1, on whichever trial
// that happens, else 0.
Real BisectLimitTorque(Real nominal, const std::function<Real(Real)>& safetyAt);

}  // namespace qir8::kernel
