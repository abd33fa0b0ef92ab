#include "kernel/gear_body.h"

#include <algorithm>
#include <cmath>

#include "foundation/numeric.h"
#include "kernel/document.h"

namespace qir8::kernel {

using foundation::kPi;

namespace {
constexpr Real kAreaFactor = kPi / 4 * 1e-6L;
Real Sq(Real x) { return x * x; }

// A bore of an external gear that is not smaller than the root diameter leaves the teeth no rim: the
// calculation reports "dB > df" and rates the gear as a solid body, so its mass and inertia are
// those of the body without the bore.
Real BoreInsideRoot(Real df, Real dB) { return dB < df ? dB : Real{0}; }
}  // namespace

void CalcEffectiveFaceWidth() {
  PairWorkRecord& w = Doc().PairWorkData;
  GearArray<Real> bw{};
  for (int i = 1; i <= 2; ++i) {
    if (w.b[i] == 0) w.b[i] = w.beff;
    if (w.bcha[i] > 0.4L * w.b[i]) w.bcha[i] = 0;
    bw[i] = w.b[i] - 2 * w.bcha[i];
  }
  const Real L = std::max(-bw[1] / 2, w.bctr - bw[2] / 2);
  const Real R = std::min(bw[1] / 2, w.bctr + bw[2] / 2);
  w.beff = R - L;
  w.beffF[1] = std::min(w.b[1] / 2, R + w.mn) - std::max(-w.b[1] / 2, L - w.mn);
  w.beffF[2] = std::min(w.bctr + w.b[2] / 2, R + w.mn) - std::max(w.bctr - w.b[2] / 2, L - w.mn);
}

Real DefaultPairRimDiameter(int gear) {
  if (gear != 1 && gear != 2) return 0;
  const PairWorkRecord& w = Doc().PairWorkData;
  const Real df = w.df[gear];
  const Real dB = w.dB[gear];
  const Real rim = std::nearbyint(df - 3 * w.h[gear]);
  if (w.z[gear] < 0) return dB != 0 ? dB : rim;
  const bool boreCountsAboveThree = dB == 0 || df / dB >= 3;
  if (df - dB < 3 * w.h[gear] || !boreCountsAboveThree) return dB;
  return rim;
}

Real GearBodyMass(Real da, Real df, Real di, Real dB, Real width, Real rho) {
  if (da >= 0) {
    dB = BoreInsideRoot(df, dB);
    if (!(dB < di && di < df)) di = 0;
    const Real g = (df + da) / 2;
    if (dB >= di) return rho * width * (Sq(g) - Sq(dB)) * kAreaFactor;
    const Real s = (df - di) / 2;
    const Real l = dB + 2 * s;
    return rho * (width * (Sq(g) + Sq(l) - Sq(dB) - Sq(di)) + s * (Sq(di) - Sq(l))) * kAreaFactor;
  }
  const Real G = std::fabs(df);
  Real D = std::fabs(di);
  const Real C = std::fabs(dB);
  if (G >= D || D >= C) D = 0;
  const Real H = (std::fabs(da) + G) / 2;
  if (D > C / 2 + G / 2) {
    const Real s = (D - G) / 2;
    const Real m = C - 2 * s;
    return rho * (width * (Sq(C) - Sq(m) - Sq(H) + Sq(D)) + s * (Sq(m) - Sq(D))) * kAreaFactor;
  }
  return rho * width * (Sq(C) - Sq(H)) * kAreaFactor;
}

Real GearBodyInertia(Real da, Real df, Real di, Real dB, Real width, Real rho) {
  if (da >= 0) {
    dB = BoreInsideRoot(df, dB);
    if (!(dB < di && di < df)) di = 0;
    const Real g = (df + da) / 2;
    if (dB >= di) return InertiaHollowCylinder(g, dB, width, rho);
    const Real s = (df - di) / 2;
    const Real l = dB + 2 * s;
    return InertiaHollowCylinder(l, dB, width, rho) + InertiaHollowCylinder(g, di, width, rho) +
           InertiaHollowCylinder(di, l, s, rho);
  }
  const Real G = std::fabs(df);
  Real D = std::fabs(di);
  const Real C = std::fabs(dB);
  if (G >= D || D >= C) D = 0;
  const Real H = (std::fabs(da) + G) / 2;
  if (D > C / 2 + G / 2) {
    const Real s = (D - G) / 2;
    return InertiaHollowCylinder(C, C - 2 * s, width, rho) +
           InertiaHollowCylinder(D, H, width, rho) + InertiaHollowCylinder(C - 2 * s, D, s, rho);
  }
  return InertiaHollowCylinder(C, H, width, rho);
}

Real InertiaHollowCylinder(Real dOuter, Real dInner, Real width, Real rho) {
  return kPi / 32 * 1e-12L * rho * width * (Sq(Sq(dOuter)) - Sq(Sq(dInner)));
}

Real PolarMomentHollow(Real dOuter, Real dInner) {
  return kPi / 32 * (Sq(Sq(dOuter)) - Sq(Sq(dInner)));
}

Real PolarSectionModulus(Real dOuter, Real dInner) {
  return dOuter > dInner ? 2 * PolarMomentHollow(dOuter, dInner) / dOuter : 0;
}

}  // namespace qir8::kernel
