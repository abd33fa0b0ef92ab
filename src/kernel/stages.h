// Stages of the set and pair calculations that the drivers call and that live in their own files:
// gear quality tolerances, pair geometry warnings, pair strength, permissible torque, load-spectrum
// evaluation, the set check list and the planet bearings. Each works on the global kernel records
// (gear_records.h) and reports through the calculation message list.
#pragma once

#include <cstdint>

#include "kernel/gear_records.h"

namespace qir8::kernel {

// Flank and pitch tolerances of both gears of the current pair, then their measuring sizes.
// Does nothing when FatalFlag is set on entry.
void CalcQualityTolerances();

// Geometry warnings of the current pair (message list only).
void CheckPairGeometry();

// Load capacity of the current pair: forces, stresses, safeties SH and SF, lives.
void CalcPairStrength();

// Torque of gear 1 (Nm) at which the weaker gear is just safe: kind 1 tooth root, 2 flank; 0 when
// the search does not converge or for any other kind.
Real PermissibleTorque(int16_t kind);

// Evaluates the working load spectrum of the current pair against the permissible torques of the
// tooth root and of the flank (Nm), in this order, and sets the load-spectrum results.
void EvalLoadSpectrum(Real TpermRoot, Real TpermFlank);

// The checks of the whole set after its calculation (message list only).
void CalcSetCheckList();

// Rates planet-bearing row 1 (Pi) or 2 (Pe) for the radial and axial load of one bearing (N) at the
// bearing speed n (1/min); mode and pairFlag select the paired rating of angular-contact rows.
void CalcPlanetBearing(uint16_t row, uint16_t mode, uint16_t pairFlag, Real Fr, Real Fa, Real n);

}  // namespace qir8::kernel
