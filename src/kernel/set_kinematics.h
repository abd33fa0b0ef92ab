// Kinematics of the Ravigneaux set as two simple planetary stages sharing the carrier C and the
// ring gear H: the inner stage Si, C, H and the outer stage Se, C, H. Works on GearSetData, GearSet
// and the set-wide values of PairWorkData.
#pragma once

#include "kernel/gear_records.h"

namespace qir8::kernel {

// The drive form's n/T/P choice (PairOperatingData.NPTInputMode): the one of input speed nIn,
// torque TIn and power PIn that follows from the other two, typed ones.
inline constexpr int16_t kDerivedSpeed = 1, kDerivedTorque = 2, kDerivedPower = 3;

// Forms the value mode names from the other two: n := P 60000 / (T 2 pi), T := P 60000 / (n 2 pi),
// P := n T 2 pi / 60000 (n in 1/min, T in Nm, P in kW). False, nothing written, when the divisor
// is 0, the result is not finite or mode names none of the three.
bool FormDriveValue(int16_t mode, Real* n, Real* T, Real* P);

// The drive values that follow from the others, formed again as the drive form forms them: the
// value the n/T/P choice derives (left as it is where it cannot be formed), and the controlled
// shaft's speed, 0 while it is locked (DriveDialogFlag). A torque of 0 is the torque the power
// and the input speed carry where both are given, whichever value the choice derives (the
// derived one then follows from it as it stands); with the torque derived, no power at no speed
// carries none. Every load and every calculation runs it, so that the set is rated for the n, T
// and P its report prints. The typed values (and a torque formed from 0 that is typed from then
// on) are held as a project file keeps them, where it keeps them within its precision, so that
// the set is the one its saved file reopens to. Returns the n/T/P code of the value formed, 0 for
// none.
int16_t FormDerivedDriveValues(GearSetDataRecord* s, int16_t mode);

// True when DriveIn, DriveOut, DriveControlled and DriveFree are the four shaft codes 1..4, each
// used once.
bool DriveDefinitionValid();

// Speeds of all shafts and planets from the input speed and the speed of the controlled shaft;
// nOut, iTotal, the planet speeds and the stage speeds. "Fatal  : zSi = 0 !" / "Fatal  : zSe = 0 !"
// or, for a drive definition that is not one shaft per role, "Fatal  : drive members !", each with
// FatalFlag.
void CalcSetKinematics();

// Speed of `shaft` per unit speed of `source` with the controlled shaft held (the Willis equations
// of both stages: an angle of `source` turns `shaft` through this multiple of it). 1 for shaft =
// source; 0 when the drive definition is not valid, a sun has no teeth, source is the controlled
// shaft, or the ratio is not defined.
Real SpeedRatioControlledHeld(int shaft, int source);

// Torques of both stages from TIn and the drive (with or without power split), the stage powers,
// the rolling powers, the shaft torques Tshaft and the shaft powers Pshaft.
void CalcSetTorques();

// Profile shift of the ring gear that lets Pe mesh with Se and H at one centre distance (the
// working centre distance of Se-Pe with the present shifts). Also sets mt, alphat and alphawt of
// PairWorkData. Clears FatalFlag first; a working pressure angle out of reach gives
// "Fatal  : alpha wt < 0 !" with FatalFlag and returns x[H] unchanged.
Real CalcSetGeometry();

}  // namespace qir8::kernel
