// Gear quality tolerances of one gear from its quality grade, by the DIN 3961/3962 formulas or by
// the ISO 1328 formulas, and the quality stage of the pair calculation that fills them into
// PairWorkData. Tolerances in micrometres, sizes in mm.
#pragma once

#include <cstdint>

#include "foundation/numeric.h"

namespace qir8::kernel {

using foundation::Real;

// The flank and pitch tolerances of one gear (µm).
struct GearToleranceValues {
  Real ffalphaT = 0, fHalphaT = 0, FalphaT = 0;
  Real fpT = 0, fuT = 0, FpT = 0, Fpk = 0;
  Real FrT = 0, Rs = 0;
  Real FbetaT = 0, fHbetaT = 0, ffbetaT = 0;
  Real Fi = 0, fi = 0, FisT = 0, fisT = 0;
};

// x < 5 to 0.1, 5 <= x <= 10 to 0.5, x > 10 to an integer; nearest, ties to even.
Real RoundTolerance(Real x);

// ISO 1328 values of a gear with grade q; d and z are used by magnitude, b is the face width.
// gear (1 or 2) only numbers the validity warnings, which stay silent while MathMessagesOff is set.
GearToleranceValues IsoGearTolerances(int32_t q, Real mn, Real d, int32_t z, Real b);
// DIN 3961/3962 values (not rounded). tsn (mm) and gear feed the "Tsn < 2Rs" warning.
GearToleranceValues DinGearTolerances(int32_t q, Real mn, Real d, int32_t z, Real b, Real tsn, int gear);
// Helix slope tolerance of grade 5 of gear 1 (pair value fHbeta5) by each rule set.
Real IsoHelixSlopeGrade5(Real b1, Real d1);
Real DinHelixSlopeGrade5(Real b1);

// Stage of the pair geometry chain: measuring sizes of both gears, then the tolerances of both
// gears by PairOperatingData.QualityStandardCode (1 ISO 1328, otherwise DIN). Nothing while
// FatalFlag is set.
void CalcQualityTolerances();

}  // namespace qir8::kernel
