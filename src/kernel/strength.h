// Load capacity of the current pair (PairWorkData, PairOperatingData): the strength driver, the
// influence factors by DIN 3990 (methods 1 and 2) and by ISO 6336 (method 4), and the factor
// functions they are built from. Stresses in N/mm², forces in N, lengths in mm, deviations in µm.
#pragma once

#include <cstdint>

#include "foundation/numeric.h"

namespace qir8::kernel {

using foundation::Real;

// Forces, stresses, safeties SH and SF and lives of both gears. Repeatable: a second call on
// unchanged records gives the same results and messages.
void CalcPairStrength();

// Whether the current pair transmits a load (a tangential force above 1e-6 N), and whether the
// stored mesh [1..4] of the set does. The mesh of an idle member carries none (its force is 0 or
// the rounding residue of the torque balance): its safeties and lives are not defined, so sheets
// and reports show it as unloaded and the calculation reports no failure for it.
bool PairCarriesLoad();
bool MeshCarriesLoad(int32_t mesh);

// Influence factors of the current pair. Each returns false when it stopped before every factor
// was formed (a fatal input, no tooth depth, no contact ratio); the driver then rates nothing.
bool CalcStrengthFactorsDin();
bool CalcStrengthFactorsIso();

// The body of a gear in the reduced mass of its pair, as a fraction of the solid disc of its mean
// tooth diameter dMid: 1 - q^4 for q = di / dMid, the bore di inside the teeth of an external gear;
// q^4 - 1 where di lies outside dMid, the rim of a ring gear, whose mass adds to the pair's as any
// gear's does (never a negative mass). Both methods use it.
Real HollowBodyFactor(Real q);

// --- factor functions of the DIN 3990 calculation
// K' of the pinion shaft by bearing arrangement (1..5), with or without the supporting effect;
// any other arrangement keeps *kPrime. The ISO calculation uses the same constants.
void ApplyShaftConstant(int16_t arrangement, bool supporting, Real* kPrime);
// Diameter of the pinion shaft taken where none is given or the one given is larger than the
// pinion's root circle df1 (mm): the whole millimetres of df1, df1 itself below 1 mm. The ISO
// calculation takes it for a shaft not given as well.
Real PinionRootShaftDiameter(Real df1);
Real RunningInAllowanceKv(int heatTreatment, int materialClass, Real deviation, Real v, Real sigmaHlim);
Real RunningInAllowanceBeta(int materialClass, int heatTreatment, Real sigmaHlim);  // reads Fbetax, v
Real RunningInAllowanceAlpha(int materialClass, int heatTreatment, Real deviation, Real v, Real sigmaHlim);
Real TipReliefByRunningIn(Real sigmaHlim);
Real WorkHardeningFactor(Real hb);
Real SizeFactorZX(int heatTreatment, Real mn);
Real SizeFactorYX(int heatTreatment, int materialClass, Real mn);

struct ToothFormResult {
  Real sFn = 0, rhoF = 0, hFe = 0, alFen = 0, YF = 0, YS = 0, qs = 0;
  bool complete = true;  // false when the bending moment arm could not be formed
};
// Tooth form factors of one gear by method B. rhofP is the tool tip radius, hfP the tool addendum
// (dedendum of the generated tooth), prP0 the protuberance; angles in radians.
ToothFormResult ToothFormFactorsDin(Real daNom, Real dFamax, Real d, Real df, Real zn, int32_t z,
                                    Real xeF, Real rhofP, Real hfP, Real prP0, Real mn, Real alphan,
                                    Real beta, Real betab, Real epsalpha);

// --- factor functions of the ISO 6336 calculation
// Dynamic factor by method B; fpbEff and ffEff already reduced by the running-in allowance.
Real DynamicFactorIso(int32_t quality, Real fpbEff, Real ffEff, Real ca, Real cPrime, Real ka,
                      Real beff, Real ft, Real epsgamma, Real ns, Real n);
// Lower end of the main resonance range.
Real ResonanceLowerEndIso(Real ka, Real ft, Real beff);
// Single pair tooth contact factor from the M value of a gear: spur pairs M itself, helical
// pairs reduced towards 1 by the overlap ratio; never below 1, at most 10. *covered is false for
// a contact ratio of 1 or less.
Real SingleContactFactorIso(Real m, Real betaRad, Real epsalpha, Real epsbeta, bool* covered);
// M value (M1 or M2) of gear a meshing with gear b: the ratio that gives the contact stress at the
// inner point of single contact of gear a from the stress at the pitch point.
Real SingleContactRatioIso(int32_t za, int32_t zb, Real daA, Real dbA, Real daB, Real dbB, Real ea,
                           Real alphawt);
Real RimThicknessFactorIso(int32_t z, Real mn, Real h, Real di, Real df);
// With "Input K,Y,Z" (method 3) the root stress has no rim factor YB and the wheel's flank stress no
// single contact factor ZD, and the method has no field for them: a warning for each that the
// pair's geometry makes other than 1, with the value ISO 6336 forms (YB of either gear, ZD of an
// external wheel; DIN 3990 forms the same ZD). Reads the pair blocks with the rim diameters settled,
// changes nothing of the rating and reports none of the ISO calculation's own messages.
void NameFactorsLeftOutByInput();
Real DeepToothFactorIso(int32_t quality, Real epsalpha);
// YdrelT of one gear; *rhoPrime gets the slip-layer thickness of its material (mm), 0 for a
// material without one (then YdrelT is 1).
Real NotchSensitivityIso(int materialClass, int heatTreatment, Real* rhoPrime, Real qs, Real sigmaFE);
Real SurfaceFactorIso(int materialClass, int heatTreatment, Real rzY);
Real SizeFactorYXIso(int materialClass, int heatTreatment, Real mn);
Real AlternatingLoadFactorIso(Real np);
ToothFormResult ToothFormFactorsIso(int32_t z, Real xeF, Real hfP, Real rhofP, Real prP0, Real da,
                                    Real d, Real mn, Real alphan, Real beta, Real epsalpha, int32_t z0);

}  // namespace qir8::kernel
