// Kinematic viscosity of a lubricant at another temperature, by the double-logarithmic
// viscosity-temperature line with a fixed slope.
#pragma once

#include "foundation/numeric.h"

namespace qir8::kernel {

using foundation::Real;

// Viscosity (mm²/s) at T (°C) of an oil with viscosity nuRef (mm²/s) at Tref (°C):
// lg lg(nu + 0.8) = lg lg(nuRef + 0.8) - 3.726 (lg(T + 273.15) - lg(Tref + 273.15)).
// The logarithm of a value that is not positive counts as 0.
Real ViscosityAtTemperature(Real nuRef, Real Tref, Real T);

}  // namespace qir8::kernel
