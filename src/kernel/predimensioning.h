// Pre-dimensioning: a complete first set from the ring-gear tooth count, the two stationary ratios
// and the drive power and speed (tooth counts, a standard module, face widths, profile defaults,
// measuring sizes), followed by the set calculation.
#pragma once

#include "foundation/numeric.h"

namespace qir8::kernel {

using foundation::Real;
struct Document;

void PreDimensionSet();
// Module estimate sqrt|T·1000·(u + 1)·6/(a·11250)| from torque (Nm), ratio and centre distance (mm).
Real EstimateModule(Real t, Real u, Real a);
// Clearance and tip defaults of the pre-dimensioned set.
void PreDimClearanceDefaults();
// Geometry pass over meshes Si-Pi, Pe-H and Se-Pe that fills teeth spanned and ball diameters.
void PreDimMeasuringSizes();

// The ring's rim Di as the program lays it out for the set a document holds (the pre-dimensioning,
// the "<" of the ring's Di and dB): DefaultRimInnerDiameter of the ring, from the root circle and
// tooth depth of the set's geometry laid out on a copy, so that neither the document nor its
// message list changes. False (rim untouched) when that layout stops on a fatal message.
bool RingRimLaidOut(const Document& set, Real* rim);

}  // namespace qir8::kernel
