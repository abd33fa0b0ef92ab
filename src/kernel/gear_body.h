// Effective face width of the current pair and of each gear, a default rim inner diameter of a gear
// of the pair, mass and mass moment of inertia of a gear body (rim, web, hub) and the polar moment
// and section modulus of a hollow circular section. Lengths mm, density kg/dm³, mass kg,
// moment of inertia kg·m².
#pragma once

#include "kernel/gear_records.h"

namespace qir8::kernel {

// From b, bcha and the axial offset bctr of PairWorkData: beff (the common chamfer-free width,
// negative when the gears do not overlap) and beffF[1..2] (the common width widened by up to one
// module at each end within each gear's own width). A face width of 0 becomes beff; a chamfer above
// 0.4 b becomes 0.
void CalcEffectiveFaceWidth();

// Rim inner diameter of gear 1 or 2 of the current pair.
Real DefaultPairRimDiameter(int gear);

Real GearBodyMass(Real da, Real df, Real di, Real dB, Real width, Real rho);
Real GearBodyInertia(Real da, Real df, Real di, Real dB, Real width, Real rho);
// pi/32 1e-12 rho width (dOuter^4 - dInner^4)
Real InertiaHollowCylinder(Real dOuter, Real dInner, Real width, Real rho);
// pi/32 (dOuter^4 - dInner^4), mm^4
Real PolarMomentHollow(Real dOuter, Real dInner);
// 2 PolarMomentHollow / dOuter when dOuter > dInner, else 0 (mm³).
Real PolarSectionModulus(Real dOuter, Real dInner);

}  // namespace qir8::kernel
