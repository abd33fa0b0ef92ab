#include "kernel/measuring_sizes.h"

#include <cmath>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "kernel/gear_records.h"

namespace qir8::kernel {

namespace fd = qir8::foundation;

namespace {

bool Fatal() { return fd::ProgramState.FatalFlag != 0; }

// Inverse involute by Newton's method from the small-angle estimate: the same angle as the
// guarded bisection of the foundation to the last bits, at a fraction of the cost (the measuring
// sizes take one per ball dimension). Values beyond the range of the bisection go to it, so that
// its message and fallback stand.
Real InverseInvolute(Real inv) {
  const Real v = std::fabs(inv);
  if (v > 1000) return fd::ArcInv(inv);
  if (v == 0) return 0;
  Real a = std::cbrt(3 * v);
  if (a > 1.5L) a = 1.5L;
  for (int k = 0; k < 60; ++k) {
    const Real t = std::tan(a);
    const Real step = (t - a - v) / (t * t);
    a -= step;
    if (a <= 0 || a >= 1.5707963L) return fd::ArcInv(inv);
    if (std::fabs(step) < 1E-17L * a) break;
  }
  return inv < 0 ? -a : a;
}

void DmBallError(Real dm) {
  fd::AddCalcMessage("Error  : Dm ball !  (" + fd::LengthStr(dm) + fd::LengthUnit() + ")");
}

}  // namespace

Real CalcBallDiameter(int32_t z, Real beta, Real alphan, Real x, Real mn) {
  const Real zv = z / fd::PowerChecked("Error  : DmMess", std::cos(beta), 3.3L);
  if (zv == 0) return 0;
  const Real alphaD = fd::ArcCosTolerant("Error  : DmMess", zv * std::cos(alphan) / (zv + 2 * x));
  if (alphaD == 0) {
    fd::AddCalcMessage("Fatal  : Diametr.Dim.o.balls DmMess !");
    return 0;
  }
  const Real alphax =
      std::tan(alphaD) - fd::Involute(alphan) + (fd::kPi - 4 * x * std::tan(alphan)) / (2 * zv);
  Real dm = std::cos(alphan) * zv * mn * (std::tan(alphax) - std::tan(alphaD));
  if (dm >= 0.5L) {
    if (fd::WinConfig.UnitSystem == 1) {
      dm = fd::InchToMm(fd::RoundToDecimals(fd::MmToInch(dm), 3));
    } else {
      dm = fd::RoundToDecimals(dm, 1);
    }
  }
  return dm;
}

int32_t CalcTeethSpanned(int32_t z, Real beta, Real alphan, Real x, Real mn) {
  if (z == 0) {
    fd::AddCalcMessage("Fatal  : z = 0 !");
    fd::ProgramState.FatalFlag = 1;
    return 0;
  }
  const Real d = z * mn / std::cos(beta);
  const Real dy = d + 2 * x * mn;
  const Real alphany = fd::ArcCosTolerant(
      "kmess", std::cos(alphan) * (d / dy) * std::cos(beta) / std::cos(std::atan(dy * std::tan(beta) / d)));
  if (alphany == 0) return 1;
  const Real alphat = std::atan(std::tan(alphan) / std::cos(beta));
  return static_cast<int32_t>(
      std::trunc(z * fd::Involute(alphat) / fd::Involute(alphan) * alphany / fd::kPi + 1));
}

namespace {

// What the span and ball dimensions of one gear share whatever shift is passed.
struct GearMeasuringConstants {
  Real z = 0, sign = 1, alphany = 0, invAlphat = 0, invAlphan = 0, cosAn = 0, sinAn = 0, tanAn = 0,
       cosBeta = 0, cosBetab = 0;
};

GearMeasuringConstants MeasuringConstants(int i) {
  const auto& w = PairWorkData;
  GearMeasuringConstants c;
  c.z = w.z[i];
  c.sign = w.z[i] < 0 ? -1 : 1;
  c.cosAn = std::cos(w.alphaNRad);
  c.sinAn = std::sin(w.alphaNRad);
  c.tanAn = std::tan(w.alphaNRad);
  c.cosBeta = std::cos(w.betaRad);
  c.cosBetab = std::cos(w.betab);
  c.invAlphat = fd::Involute(w.alphat);
  c.invAlphan = fd::Involute(w.alphaNRad);
  // Pressure angle at the circle of the gear's own nominal shift, whatever shift is measured.
  const Real dy = w.d[i] + 2 * w.x[i] * w.mn;
  const Real betay = std::atan(std::tan(w.betaRad) * dy / w.d[i]);
  c.alphany = fd::ArcCosTolerant("Fatal  : span measure !", c.cosAn * (w.d[i] / dy) * c.cosBeta / std::cos(betay));
  return c;
}

Real Span(int i, Real x, const GearMeasuringConstants& c) {
  auto& w = PairWorkData;
  // Only the message counts: the diameter of the passed shift lies inside the base circle.
  fd::ArcCosTolerant("Fatal  : span measure !", std::cos(w.alphat) / (1 + 2 * x * c.cosBeta / c.z));
  if (w.k[i] == 0) {
    const Real zw = c.z * c.invAlphat / c.invAlphan;
    w.k[i] = static_cast<int32_t>(std::trunc(zw * c.alphany / fd::kPi + 1));
  }
  return c.cosAn * w.mn * (c.z * c.invAlphat + (w.k[i] - c.sign / 2) * fd::kPi) + 2 * x * w.mn * c.sinAn;
}

Real Balls(int i, Real x, const GearMeasuringConstants& c) {
  const auto& w = PairWorkData;
  const Real a = (fd::kPi - 4 * x * c.tanAn) / (2 * c.z);
  const Real alphaK = InverseInvolute(w.Dm[i] / w.db[i] / c.cosBetab - (a - c.invAlphat));
  if (alphaK < 0) DmBallError(w.Dm[i]);
  const Real dK = w.db[i] / std::cos(alphaK);
  if (w.z[i] % 2 == 0) return dK + w.Dm[i];
  return std::cos(fd::kPi / (2 * c.z)) * dK + w.Dm[i];
}

}  // namespace

Real SpanMeasurement(int i, Real x) { return Span(i, x, MeasuringConstants(i)); }

Real BallDimension(int i, Real x) { return Balls(i, x, MeasuringConstants(i)); }

Real PinDimension(int i, Real md) {
  const auto& w = PairWorkData;
  if (w.z[i] % 2 != 0 && w.beta > 0) {
    return (md - w.Dm[i]) / std::cos(fd::kPi / (2 * static_cast<Real>(w.z[i]))) + w.Dm[i];
  }
  return md;
}

void CheckBallDiameter(int32_t z, Real mn, Real alphan, Real beta, Real x, Real dm) {
  if (z == 0) return;
  const Real alphat = std::atan(std::tan(alphan) / std::cos(beta));
  const Real betab = std::atan(std::cos(alphat) * std::tan(beta));
  const Real db = std::cos(alphat) * mn / std::cos(beta) * z;
  const Real alphaK = InverseInvolute(dm / db / std::cos(betab) -
                                 ((fd::kPi - 4 * x * std::tan(alphan)) / (2 * z) - fd::Involute(alphat)));
  if (alphaK < 0) DmBallError(dm);
}

void CheckBallAgainstFlank(int32_t z, Real mdKMin, Real mdRqMax, Real df, Real dFamin, Real dm,
                           Real alphan, Real rhoaP0) {
  if (z == 0) return;
  Real p = mdKMin - dm;
  Real q = mdRqMax - dm;
  if (z % 2 != 0) {
    const Real c = std::cos(fd::kPi / (2 * static_cast<Real>(z)));
    p /= c;
    q /= c;
  }
  const Real pitchAngle = fd::kPi / static_cast<Real>(z);
  const Real lowest = p - dm * std::sin(alphan + std::fabs(pitchAngle));
  if (lowest < df + (1 - std::sin(alphan)) * 2 * rhoaP0) {
    DmBallError(dm);
  } else if (df > p - dm) {
    fd::AddCalcMessage("Warning: Dm ball   (" + fd::LengthStr(dm) + fd::LengthUnit() + ")");
  } else if (dFamin < q - dm * std::sin(alphan + pitchAngle)) {
    DmBallError(dm);
  }
}

void CalcGearMeasuringSizes(int i) {
  auto& w = PairWorkData;
  if (PairOperatingData.AutoMeasuringSizes == 1) {
    w.Dm[i] = CalcBallDiameter(w.z[i], w.betaRad, w.alphaNRad, w.xemax[i], w.mn);
    w.k[i] = 0;
    if (Fatal()) return;
  }
  Real* spans[] = {&w.WqMin[i], &w.WqMax[i], &w.W[i], &w.WMin[i], &w.WMax[i]};
  Real* balls[] = {&w.MdKqMin[i], &w.MdKqMax[i], &w.MdK[i], &w.MdKMin[i], &w.MdKMax[i]};
  const Real shifts[] = {w.xevmin[i], w.xevmax[i], w.x[i], w.xemin[i], w.xemax[i]};
  const GearMeasuringConstants c = MeasuringConstants(i);
  for (int j = 0; j < 5; ++j) {
    *spans[j] = Span(i, shifts[j], c);
    if (Fatal()) return;
  }
  for (int j = 0; j < 5; ++j) {
    *balls[j] = Balls(i, shifts[j], c);
    if (Fatal()) return;
  }
  w.MdRqMin[i] = PinDimension(i, w.MdKqMin[i]);
  w.MdRqMax[i] = PinDimension(i, w.MdKqMax[i]);
  w.MdRMin[i] = PinDimension(i, w.MdKMin[i]);
  w.MdRMax[i] = PinDimension(i, w.MdKMax[i]);
  w.MdR[i] = PinDimension(i, w.MdK[i]);
}

}  // namespace qir8::kernel
