// Calculation of the gear pair currently loaded into PairWorkData and PairOperatingData: the input
// checks, the geometry chain, the strength and, for a pair with a load spectrum, the permissible
// torques, the spectrum evaluation and a second pass. Not re-entrant (global records).
#pragma once

namespace qir8::kernel {

// Geometry and strength of the current pair; clears AbortFlag and the message list first.
void CalcGearPair();

// The geometry chain alone: effective face width, input checks, working pressure angle,
// allowances, diameter inputs, diameters and contact ratios, quality tolerances, root region,
// geometry warnings and drawing values. Stops on FatalFlag (and after the allowances on AbortFlag).
void CalcPairGeometry();

// Rejects impossible inputs ("Fatal  : ..." with FatalFlag), fills per-gear defaults and computes
// the basic quantities (angles in rad, Pn, hands of helix, mt, d, alphat, zg, xmin).
// "Fatal  : Unit0" when FatalFlag is set on entry.
void CheckPairInput();

}  // namespace qir8::kernel
