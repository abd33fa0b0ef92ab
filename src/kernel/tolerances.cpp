#include "kernel/tolerances.h"

#include <cmath>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/numeric.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/kernel_util.h"
#include "kernel/measuring_sizes.h"

namespace qir8::kernel {

namespace fd = qir8::foundation;

namespace {

constexpr Real kSqrt2 = 1.41421356237309504880L;

// The message when v lies outside lo..hi.
void WarnOutside(Real v, Real lo, Real hi, fd::MessageContext message) {
  if (MessagesOn() && (v < lo || v > hi)) fd::AddCalcMessage(message.severity, message.text);
}

// DIN step factor of the pitch and profile values: 1.4 per grade up to 9, 1.6 per grade above.
Real DinStep(int32_t q) {
  if (q <= 9) return fd::PowerInt(1.4L, q - 5);
  return fd::PowerInt(1.4L, 4) * fd::PowerInt(1.6L, q - 9);
}

}  // namespace

Real RoundTolerance(Real x) {
  if (x < 5) return fd::RoundHalfEven(x * 10) / 10;
  if (x <= 10) return fd::RoundHalfEven(x * 2) / 2;
  return fd::RoundHalfEven(x);
}

GearToleranceValues IsoGearTolerances(int32_t q, Real mn, Real d, int32_t z, Real b) {
  d = std::fabs(d);
  const Real za = std::abs(z);
  const Real f = fd::PowerInt(kSqrt2, q - 5);
  const Real sd = fd::SqrtChecked("", d);
  const Real sb = fd::SqrtChecked("", b);
  GearToleranceValues t;
  t.ffalphaT = RoundTolerance(f * (0.55L * mn + 5));
  t.fHalphaT = RoundTolerance(f * (0.001L * d + 0.4L * mn + 4));
  t.FalphaT = RoundTolerance(std::sqrt(t.ffalphaT * t.ffalphaT + t.fHalphaT * t.fHalphaT));
  t.fpT = f * RoundTolerance(0.001L * d + 0.4L * mn + 5);
  t.fuT = kSqrt2 * t.fpT;
  t.FpT = RoundTolerance(f * (0.55L * sd + 0.002L * d + 0.7L * mn + 12));
  t.Fpk = RoundTolerance(t.fpT + t.FpT) / 2;
  t.FrT = 0.9L * t.FpT;
  WarnOutside(za, 5, 1000, {fd::MessageSeverity::Warning, "Fr: (5<=z<=1000)"});
  WarnOutside(d, 5, 15000, {fd::MessageSeverity::Warning, "Fr: (5<=d<=15000)"});
  WarnOutside(mn, 0.5L, 70, {fd::MessageSeverity::Warning, "Fr: (0.5<=mn<=70)"});
  t.Rs = RoundTolerance(0.58L * t.FrT);
  t.fHbetaT = RoundTolerance(f * (0.35L * sb + 0.05L * sd + 4));
  t.ffbetaT = RoundTolerance(f * (0.45L * sb + 0.07L * sd + 4));
  t.FbetaT = std::sqrt(t.fHbetaT * t.fHbetaT + t.ffbetaT * t.ffbetaT);
  t.fisT = f * RoundTolerance(0.375L * mn + 5);
  t.FisT = t.FpT + t.fisT;
  WarnOutside(za, 5, 400, {fd::MessageSeverity::Warning, "fis: (5<=z<=400)"});
  WarnOutside(d, 5, 2500, {fd::MessageSeverity::Warning, "fis: (5<=d<=2500)"});
  WarnOutside(mn, 1, 50, {fd::MessageSeverity::Warning, "fis: (1<=mn<=50)"});
  t.fi = RoundTolerance(f * (0.01L * sd + 2.96L * mn + 0.8L));
  t.Fi = RoundTolerance(f * (1.01L * sd + 3.2L * mn + 6.4L));
  return t;
}

GearToleranceValues DinGearTolerances(int32_t q, Real mn, Real d, int32_t z, Real b, Real tsn, int gear) {
  d = std::fabs(d);
  const Real za = std::abs(z);
  const Real g = DinStep(q);
  const Real g14 = fd::PowerInt(1.4L, q - 5);
  const Real smn = fd::SqrtChecked("", mn);
  const Real sd = fd::SqrtChecked("", d);
  const Real lgmn = fd::Log10OrZero(mn);
  GearToleranceValues t;
  const Real a = (9 * smn + mn) * 0.25L + 1.5L;
  const Real bb = (3 * smn + mn) * 0.25L + 2.5L;
  t.ffalphaT = g * a;
  t.fHalphaT = g * bb;
  t.FalphaT = g * std::sqrt(a * a + bb * bb);
  t.fpT = g * ((0.25L * sd + mn) * 0.315L + 4);
  t.fuT = g * ((0.25L * sd + mn) * 0.4L + 5);
  t.FpT = g * 7.25L * fd::PowerChecked({fd::MessageSeverity::Error, "Fp"}, d, 1.0L / 3) /
          fd::PowerChecked({fd::MessageSeverity::Error, "Fp"}, za, 1.0L / 7);
  t.Fpk = g * 6.25L * fd::PowerChecked({fd::MessageSeverity::Error, "Fp"}, mn, 1.0L / 7) *
          fd::PowerChecked({fd::MessageSeverity::Error, "Fp"}, fd::kPi * d, 1.0L / 3) /
          fd::PowerChecked({fd::MessageSeverity::Error, "Fp"}, d, 1.0L / 7);
  t.FrT = g14 * (2.18L * smn + 1.68L + fd::PowerChecked({fd::MessageSeverity::Error, "Fr"}, d, 0.25L) * (1.2L * lgmn + 2.3L));
  t.Rs = g14 * (1.28L * smn + 1 + fd::PowerChecked({fd::MessageSeverity::Error, "Rs"}, d, 0.25L) * (0.7L * lgmn + 1.33L));
  if (MessagesOn() && tsn < 2 * t.Rs / 1000 && mn >= 1) {
    fd::AddCalcMessage(fd::MessageSeverity::Warning, "Tsn < 2Rs !  (" + fd::IntStr(gear) + ")");
  }
  const Real fbBase = 0.8L * fd::SqrtChecked("", b) + 4;
  if (q <= 6) {
    t.FbetaT = fd::PowerInt(1.25L, q - 5) * fbBase;
  } else if (q <= 8) {
    t.FbetaT = fd::PowerInt(1.4L, q - 6) * 1.25L * fbBase;
  } else {
    t.FbetaT = 1.4L * 1.4L * 1.25L * fbBase * fd::PowerInt(1.6L, q - 8);
  }
  const Real fhBase = 4.16L * fd::PowerChecked({fd::MessageSeverity::Error, "FH\xE1" "5"}, b, 0.14L);
  if (q <= 6) {
    t.fHbetaT = fd::PowerInt(1.32L, q - 5) * fhBase;
  } else if (q <= 8) {
    t.fHbetaT = fd::PowerInt(1.4L, q - 6) * 1.32L * fhBase;
  } else {
    t.fHbetaT = 1.4L * 1.4L * 1.32L * fhBase * fd::PowerInt(1.55L, q - 8);
  }
  t.ffbetaT = fd::SqrtChecked({fd::MessageSeverity::Error, "f\xE1" "f"}, t.FbetaT * t.FbetaT - t.fHbetaT * t.fHbetaT);
  const Real d4 = fd::PowerChecked({fd::MessageSeverity::Error, "FIss"}, d, 0.25L);
  t.Fi = g14 * (2.57L * smn + 2 + d4 * (0.432L * lgmn + 3.12L));
  t.fi = g14 * (1.8L * smn + 1.6L * fd::PowerChecked({fd::MessageSeverity::Error, "Fi``"}, d, 0.25L) - 1);
  t.FisT = 0.8L * (t.FpT + t.FalphaT);
  t.fisT = 0.7L * (t.fpT + t.FalphaT);
  return t;
}

Real IsoHelixSlopeGrade5(Real b1, Real d1) {
  return RoundTolerance(0.35L * fd::SqrtChecked("", b1) + 0.05L * fd::SqrtChecked("", std::fabs(d1)) + 4);
}

Real DinHelixSlopeGrade5(Real b1) { return 4.16L * fd::PowerChecked({fd::MessageSeverity::Error, "FH\xE1" "5"}, b1, 0.14L); }

void CalcQualityTolerances() {
  if (fd::CurrentCalc().FatalFlag) return;
  auto& w = Doc().PairWorkData;
  for (int i = 1; i <= 2; ++i) {
    CalcGearMeasuringSizes(i);
    if (fd::CurrentCalc().FatalFlag) return;
  }
  const bool iso = Doc().PairOperatingData.QualityStandardCode == 1;
  for (int i = 1; i <= 2; ++i) {
    const GearToleranceValues t =
        iso ? IsoGearTolerances(w.Quality[i], w.mn, w.d[i], w.z[i], w.b[i])
            : DinGearTolerances(w.Quality[i], w.mn, w.d[i], w.z[i], w.b[i], w.Tsn[i], i);
    if (!iso && fd::CurrentCalc().FatalFlag) {
      fd::AddCalcMessage(fd::MessageSeverity::Fatal, "Fhfbeta !", fd::PrefixSpelling::Short);
      return;
    }
    w.ffalphaT[i] = t.ffalphaT;
    w.fHalphaT[i] = t.fHalphaT;
    w.FalphaT[i] = t.FalphaT;
    w.fpT[i] = t.fpT;
    w.fuT[i] = t.fuT;
    w.FpT[i] = t.FpT;
    w.Fpk[i] = t.Fpk;
    w.FrT[i] = t.FrT;
    w.Rs[i] = t.Rs;
    w.FbetaT[i] = t.FbetaT;
    w.fHbetaT[i] = t.fHbetaT;
    w.ffbetaT[i] = t.ffbetaT;
    w.Fi[i] = t.Fi;
    w.fi[i] = t.fi;
    w.FisT[i] = t.FisT;
    w.fisT[i] = t.fisT;
  }
  w.fHbeta5 = iso ? IsoHelixSlopeGrade5(w.b[1], w.d[1]) : DinHelixSlopeGrade5(w.b[1]);
  for (int i = 1; i <= 2; ++i) {
    if (w.df[i] <= 0 && w.z[i] > 0) fd::AddCalcMessage(fd::MessageSeverity::Error, "Invalid Data !");
  }
}

}  // namespace qir8::kernel
