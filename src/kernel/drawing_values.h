// Values of the current pair that the tooth, mesh and production drawings use: the height at which
// a protuberance tool's two flanks meet, the mean generating profile shifts, and for a pair of
// generating shifts the tooth thickness, root, tip and working pitch diameters and the angular
// limits of contact on gear 1.
#pragma once

#include "kernel/gear_records.h"

namespace qir8::kernel {

void CalcRootRegionValues();
void CalcDrawingValues();
// xDraw[1..2]: generating profile shift coefficients of gear 1 and gear 2. A drawing centre
// distance the reference diameters cannot reach adds "Error  : confgraf" and stops after that
// gear's thickness and diameters.
void CalcToothDrawingGeometry(const GearArray<Real>& xDraw);

}  // namespace qir8::kernel
