#pragma once

#include "kernel/gear_records.h"

namespace qir8::testing {

// The drawing settings a gear-drawing settings step or a member's solid keeps in the pair records
// (the form's point count, configuration, root curve, bore and hole pattern): a view made fresh
// from the saved file is compared with them put back, as the window holds them.
inline void KeepDrawingSettings(const kernel::PairWorkRecord& kept, kernel::PairWorkRecord* w) {
  w->InvolutePointCount = kept.InvolutePointCount;
  w->DrawingConfiguration = kept.DrawingConfiguration;
  w->DrawRootCurve = kept.DrawRootCurve;
  w->DrawBody = kept.DrawBody;
  w->DrawHolePattern = kept.DrawHolePattern;
  w->HoleCount = kept.HoleCount;
  w->HoleDiameter = kept.HoleDiameter;
  w->HoleCircleDiameter = kept.HoleCircleDiameter;
}

}  // namespace qir8::testing
