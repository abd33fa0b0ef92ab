// Planetary arrangement helpers: fitting tooth counts so that the planets can be assembled, the
// assembly condition, planet positions, the clearance between neighbouring planets, the working
// pitch diameter of a pair from its profile shifts and the roll angle at a diameter.
// Tooth counts of ring gears are negative.
#pragma once

#include <cstdint>

#include "foundation/numeric.h"

namespace qir8::kernel {

using foundation::Real;

// Simple stage (zH = -zS - 2 zP). member 'H', 'P' or 'S'; mode '0' computes that member from the
// two others, '<' steps it to fewer teeth, '>' to more teeth until (zS - zH)/q is whole (the planet
// is stepped once). q = 0 while stepping adds "Fatal  : q = 0 !" ('<') or "Fatal: q = 0 !" ('>')
// after one step; no message sets FatalFlag. Other letters or modes change nothing.
void FitToothCountsSimple(char member, char mode, int32_t q, int32_t* zS, int32_t* zP, int32_t* zH);
// Compound stage (zH = -zS - 3 zP); the stepping tests (-zH - zS)/q.
void FitToothCountsCompound(char member, char mode, int32_t q, int32_t* zS, int32_t* zP,
                            int32_t* zH);

// True when the assembly quotient (|zH| - zS)/q (minus) or (zS + |zH|)/q is not whole; also true
// for q = 0 (no planets can be spaced).
bool AssemblyNotWhole(int32_t zH, int32_t zS, int32_t q, bool minus);
// True when either sun breaks the assembly condition (zS1 with the sum, zS2 with the difference).
bool AssemblyViolated(int32_t zH, int32_t zS1, int32_t zS2, int32_t q);

// Angle (rad) of planet k at the nearest position the tooth meshes allow; 0 for q = 0 or a zero
// tooth-count sum.
Real PlanetAssemblyAngle(int32_t k, int32_t zH, int32_t zS, int32_t q, bool minus);
// k / PlanetCount * 2 pi (PlanetCount of the current pair); 0 without planets.
Real PlanetAngle(int32_t k);

// Distance between the centres of two planets on the radii r1 and r2 at the angular offset
// step - angle, less the two tip radii (mm).
Real PlanetTipClearance(Real step, Real angle, Real da1, Real da2, Real r1, Real r2);

// Working pitch diameter of the gear with tooth count z2 (mm) meshing with z1, from the profile
// shifts (only their sum counts); angles in rad. 0 while FatalFlag is set, for z1 + z2 = 0
// ("Fatal  : z1+z2=0!" with FatalFlag) and when the inverse involute fails ("Fatal  : \xE0wt !",
// message only).
Real WorkingPitchDiameter(Real alphan, Real beta, Real mn, Real x2, Real x1, Real z2, Real z1);
// Working centre distance of a pair: the mean of the two working pitch diameters.
Real CentreDistanceFromShifts(Real z1, Real z2, Real x1, Real x2, Real mn, Real beta, Real alphan);

// Roll angle in degrees at diameter d of a gear with base diameter db; 0 unless d > db.
Real RollAngleDeg(Real d, Real db);

}  // namespace qir8::kernel
