// Pair inputs of a plain toothing for the worked examples: standard rack (tool profile 1), tolerance
// series 11 without tooth-thickness allowances or centre-distance tolerance, diameters from the
// geometry (mode 2), no tip reduction, chamfer, protuberance, tip or root rounding entered, no body
// bore. Module, teeth, shifts and face width stay to the caller.
#pragma once

#include "kernel/gear_records.h"

namespace qir8::kernel::testing {

inline void SetPlainPairInputs(PairWorkRecord& w) {
  w.ToolProfileCode = {0, 1, 1};
  w.ToleranceSeries = {0, 11, 11};
  w.Asne = {0, 0, 0};
  w.Asni = {0, 0, 0};
  w.q = {0, 0, 0};
  w.Aq = {0, 0, 0};
  w.CentreDistanceTolCode = 0;
  w.a = 0;
  w.DiameterInputMode = {0, 2, 2};
  w.kmn = {0, 0, 0};
  w.bcha = {0, 0, 0};
  w.bctr = 0;
  w.alkP0 = {0, 0, 0};
  w.rhofP0mn = {0, 0, 0};
  w.dB = {0, 0, 0};
}

}  // namespace qir8::kernel::testing
