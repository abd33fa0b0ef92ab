// Built-in standard tables: ISO 286 standard tolerances (centre-distance allowances), DIN 3967
// tooth-thickness tolerances and upper allowances, and the series of standard modules.
#pragma once

#include <cstdint>

#include "foundation/numeric.h"

namespace qir8::kernel {

using foundation::Real;

// Row 1..21 of the ISO 286 table for a whole-number size n (mm).
int32_t Iso286SizeStep(int64_t n);
// Diameter class 1..11 of the DIN 3967 tables for a whole-number diameter n (mm).
int32_t Din3967DiameterClass(int64_t n);

// ISO 286 tolerance in µm; column 1..8 = IT4 .. IT11; 0 for another column.
int32_t Iso286Tolerance(int32_t column, Real size);
// DIN 3967 tooth-thickness tolerance Tsn in µm; series 1..10 = 21..30; 0 for another series.
int32_t Din3967ThicknessTolerance(int32_t series, Real d);
// DIN 3967 upper tooth-thickness allowance in µm (positive); series 1..11 = "a" .. "h"; 0
// otherwise.
int32_t Din3967UpperAllowance(int32_t series, Real d);

// The next standard module up (direction > 0), down (-1) or the nearest one not below m (0);
// 0 while AbortFlag is set.
Real StandardModuleStep(int32_t direction, Real m);

}  // namespace qir8::kernel
