#include "kernel/planetary.h"

#include <cmath>
#include <cstdlib>

#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/kernel_util.h"

namespace qir8::kernel {

using foundation::AddCalcMessage;
using foundation::MessageSeverity;
using foundation::MessageSeverity;
using foundation::kPi;

namespace {

bool QuotientWhole(int32_t num, int32_t q) {
  const Real t = static_cast<Real>(num) / q;
  return foundation::RealsEqual(t, std::trunc(t));
}

// Steps the chosen member by one tooth (sign +1 more teeth, -1 fewer) until quotientOf() over q is
// whole.
template <class Quotient>
void StepToAssembly(char member, int sign, int32_t q, int32_t* zS, int32_t* zH,
                    Quotient quotientOf) {
  for (;;) {
    if (member == 'S') {
      *zS += sign;
    } else {
      *zH -= sign;
    }
    if (q == 0) {
      AddCalcMessage(MessageSeverity::Fatal, "q = 0 !",
                     sign < 0 ? foundation::PrefixSpelling::Standard : foundation::PrefixSpelling::Short);
      return;
    }
    if (QuotientWhole(quotientOf(), q)) return;
  }
}

void FitStep(char member, char mode, int32_t q, int32_t* zS, int32_t* zP, int32_t* zH,
             bool compound) {
  if (mode != '<' && mode != '>') return;
  const int sign = mode == '<' ? -1 : 1;
  if (member == 'P') {
    *zP += sign;
    return;
  }
  if (member != 'S' && member != 'H') return;
  if (compound) {
    StepToAssembly(member, sign, q, zS, zH, [&] { return -*zH - *zS; });
  } else {
    StepToAssembly(member, sign, q, zS, zH, [&] { return *zS - *zH; });
  }
}

int32_t RoundToInt(Real x) { return static_cast<int32_t>(std::nearbyint(x)); }

}  // namespace

void FitToothCountsSimple(char member, char mode, int32_t q, int32_t* zS, int32_t* zP,
                          int32_t* zH) {
  if (mode == '0') {
    if (member == 'H') *zH = -*zS - 2 * *zP;
    if (member == 'P') *zP = RoundToInt(static_cast<Real>(-*zS - *zH) / 2 + 0.01L);
    if (member == 'S') *zS = -*zH - 2 * *zP;
    return;
  }
  FitStep(member, mode, q, zS, zP, zH, false);
}

void FitToothCountsCompound(char member, char mode, int32_t q, int32_t* zS, int32_t* zP,
                            int32_t* zH) {
  if (mode == '0') {
    if (member == 'H') *zH = -*zS - 3 * *zP;
    if (member == 'P') *zP = RoundToInt(static_cast<Real>(-*zS - *zH) / 3.25L + 0.5L);
    if (member == 'S') *zS = -2 * *zH - 7 * *zP;
    return;
  }
  FitStep(member, mode, q, zS, zP, zH, true);
}

bool AssemblyNotWhole(int32_t zH, int32_t zS, int32_t q, bool minus) {
  if (q == 0) return true;
  const Real a = std::abs(zH);
  const Real t = (minus ? a - zS : zS + a) / q;
  return std::fabs(t - std::trunc(t)) >= 1e-5L;
}

bool AssemblyViolated(int32_t zH, int32_t zS1, int32_t zS2, int32_t q) {
  return AssemblyNotWhole(zH, zS1, q, false) || AssemblyNotWhole(zH, zS2, q, true);
}

Real PlanetAssemblyAngle(int32_t k, int32_t zH, int32_t zS, int32_t q, bool minus) {
  if (q == 0) return 0;
  const Real e = static_cast<Real>(k) / q;
  const Real a = std::abs(zH);
  const Real sum = minus ? a - zS : a + zS;
  if (sum == 0) return 0;
  return std::nearbyint(e * sum) * 2 * kPi / sum;
}

Real PlanetAngle(int32_t k) {
  const int32_t q = Doc().PairWorkData.PlanetCount;
  if (q == 0) return 0;
  return static_cast<Real>(k) / q * 2 * kPi;
}

Real PlanetTipClearance(Real step, Real angle, Real da1, Real da2, Real r1, Real r2) {
  const Real centres = foundation::SqrtChecked(
      "", r1 * r1 + r2 * r2 - 2 * std::fabs(r2) * r1 * std::cos(step - angle));
  return centres - da2 / 2 - da1 / 2;
}

Real WorkingPitchDiameter(Real alphan, Real beta, Real mn, Real x2, Real x1, Real z2, Real z1) {
  if (FatalSet()) return 0;
  if (z1 + z2 == 0) {
    Fatal("z1+z2=0!");
    return 0;
  }
  const Real alphat = std::atan(std::tan(alphan) / std::cos(beta));
  const Real alphawt =
      foundation::ArcInv(2 * std::tan(alphan) * (x1 + x2) / (z1 + z2) + foundation::Involute(alphat));
  if (alphawt == 0) {
    AddCalcMessage(MessageSeverity::Fatal, "\xE0wt !");
    return 0;
  }
  return z2 * mn / std::cos(beta) * std::cos(alphat) / std::cos(alphawt);
}

Real CentreDistanceFromShifts(Real z1, Real z2, Real x1, Real x2, Real mn, Real beta, Real alphan) {
  if (FatalSet()) return 0;
  return (WorkingPitchDiameter(alphan, beta, mn, x2, x1, z2, z1) +
          WorkingPitchDiameter(alphan, beta, mn, x1, x2, z1, z2)) /
         2;
}

Real RollAngleDeg(Real d, Real db) {
  if (!(d > db) || d == 0) return 0;
  return std::tan(foundation::ArcCosChecked(db / d)) * 57.3L;
}

}  // namespace qir8::kernel
