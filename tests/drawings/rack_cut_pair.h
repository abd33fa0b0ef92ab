// Pair blocks for the tooth drawing tests that need no project: both gears of the pair of module 2
// cut by one 20° rack tool with one shift, the values the pair calculation would leave, and the
// drawing settings of these tests (centre distance of the drawing worked out, 20 involute points,
// 30 fillet points).
#pragma once

#include <cmath>
#include <cstdint>

#include "foundation/calc_messages.h"
#include "foundation/numeric.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"

namespace qir8::drawings::testing {

struct RackCutPair {
  int32_t z1 = 0, z2 = 0;    // z2 < 0: a ring gear
  foundation::Real beta = 0;  // helix angle, degrees
  foundation::Real x = 0;     // shift of both gears, finishing and pre-machining alike
  foundation::Real haP0 = 1.25L, rhoaP0 = 0.38L;  // tool, factors of mn
  // False: the protuberance fields keep their start values, as a pair loader leaves them.
  bool protuberance = false;
  foundation::Real prP0 = 0, alprP0 = 0;  // factor of mn, degrees (with protuberance)
  uint8_t rootCurve = 1;                  // DrawRootCurve
};

// Kernel start values and no messages, then the pair p in PairWorkData; the caller adds what its
// drawing needs and calls kernel::CalcToothDrawingGeometry.
inline void SetRackCutPair(const RackCutPair& p) {
  using foundation::Real;
  kernel::KernelStartValues();
  foundation::ResetCalcMessages();
  auto& w = kernel::Doc().PairWorkData;
  const Real deg = foundation::kPi / 180, mn = 2;
  w.mn = mn;
  w.alpha = 20;
  w.beta = p.beta;
  w.alphaNRad = 20 * deg;
  w.betaRad = p.beta * deg;
  w.alphat = std::atan(std::tan(w.alphaNRad) / std::cos(w.betaRad));
  const int32_t z[3] = {0, p.z1, p.z2};
  for (int i = 1; i <= 2; ++i) {
    w.z[i] = z[i];
    w.d[i] = z[i] * mn / std::cos(w.betaRad);
    w.db[i] = w.d[i] * std::cos(w.alphat);
    w.haP0mn[i] = p.haP0, w.hfP0mn[i] = 1, w.rhoaP0mn[i] = p.rhoaP0;
    w.haP0[i] = p.haP0 * mn, w.hfP0[i] = mn, w.rhoaP0[i] = p.rhoaP0 * mn;
    if (p.protuberance) {
      w.prP0mn[i] = p.prP0;
      w.prP0[i] = p.prP0 * mn;
      w.alprP0[i] = p.alprP0;
    }
    w.alkP0[i] = 20;
    w.xemin[i] = w.xemax[i] = w.xevmin[i] = w.xevmax[i] = p.x;
    w.xeMean[i] = w.xevMean[i] = p.x;
  }
  w.DrawCentreDistance = 0;
  w.InvolutePointCount = 20;
  w.FilletResolution = 30;
  w.DrawRootCurve = p.rootCurve;
  w.DrawingConfiguration = 1;
}

}  // namespace qir8::drawings::testing
