#include "kernel/measuring_sizes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/kernel_util.h"

namespace qir8::kernel {

namespace fd = qir8::foundation;

namespace {

void DmBallError(Real dm) {
  fd::AddCalcMessage(fd::MessageSeverity::Error, "Dm ball !  (" + fd::LengthStr(dm) + fd::LengthUnit() + ")");
}

// Teeth (or, for an internal gear, spaces) spanned so that the anvils touch the flanks near the
// circle of pressure angle alphany, from the virtual tooth count zw: Trunc(zw alphany / pi + 1),
// toward zero, so that an internal gear (zw < 0) gets a negative count. Where that count's contact
// does not lie on the flanks, the callers take the nearest count that does (WithinTeethSpanned).
int32_t SpannedCount(Real zw, Real alphany) {
  return static_cast<int32_t>(std::trunc(zw * alphany / fd::kPi + 1));
}

}  // namespace

Real CalcBallDiameter(int32_t z, Real beta, Real alphan, Real x, Real mn) {
  const Real zv = z / fd::PowerChecked({fd::MessageSeverity::Error, "DmMess"}, std::cos(beta), 3.3L);
  if (zv == 0) return 0;
  const Real alphaD = fd::ArcCosTolerant("DmMess", zv * std::cos(alphan) / (zv + 2 * x));
  if (alphaD == 0) {
    fd::AddCalcMessage(fd::MessageSeverity::Fatal, "Diametr.Dim.o.balls DmMess !");
    return 0;
  }
  const Real alphax =
      std::tan(alphaD) - fd::Involute(alphan) + (fd::kPi - 4 * x * std::tan(alphan)) / (2 * zv);
  Real dm = std::cos(alphan) * zv * mn * (std::tan(alphax) - std::tan(alphaD));
  // No ball fits (a tooth of no thickness leaves its space no flanks to touch): no size, as when
  // none is typed, rather than a diameter below any ball that the input refuses.
  if (!(dm >= 0.01L)) return 0;
  if (dm >= 0.5L) {
    if (fd::WinConfig.UnitSystem == 1) {
      dm = fd::InchToMm(fd::RoundToDecimals(fd::MmToInch(dm), 3));
    } else {
      dm = fd::RoundToDecimals(dm, 1);
    }
  }
  return dm;
}

// A calculation proposes the count of a gear several times (its thickness allowances, its measuring
// sizes, the set's checks, each mesh of a planet): the last few counts of this thread are kept with
// the values they were formed from. A count whose arc cosine may have named a fault is not kept,
// so the message comes each time.
int32_t CalcTeethSpanned(int32_t z, Real beta, Real alphan, Real x, Real mn) {
  if (z == 0) {
    Fatal("z = 0 !");
    return 0;
  }
  struct Kept {
    int32_t z = 0, k = 0;
    Real beta = 0, alphan = 0, x = 0, mn = 0;
  };
  thread_local std::array<Kept, 8> kept{};
  thread_local size_t next = 0;
  for (const Kept& k : kept) {
    if (k.z == z && SameValue(k.beta, beta) && SameValue(k.alphan, alphan) && SameValue(k.x, x) && SameValue(k.mn, mn))
      return k.k;
  }
  const BasicAngles& b = BasicAnglesOf(alphan, beta);
  const Real d = z * mn / b.cosBeta;
  const Real dy = d + 2 * x * mn;
  const Real cosAlphany = b.cosAn * (d / dy) * b.cosBeta / std::cos(std::atan(dy * b.tanBeta / d));
  const Real alphany = fd::ArcCosTolerant("kmess", cosAlphany);
  const int32_t count = alphany == 0 ? 1 : SpannedCount(z * b.invAt / b.invAn, alphany);
  if (std::fabs(cosAlphany) <= 1) {
    kept[next] = {z, count, beta, alphan, x, mn};
    next = (next + 1) % kept.size();
  }
  return count;
}

namespace {

// The range of one gear, formed from its tooth data and circles alone.
TeethSpannedLimits FormTeethSpannedRange(int32_t z, Real x, Real mn, Real alphan, Real beta, Real da, Real df);

}  // namespace

// One calculation asks for a gear's range several times (its measuring sizes, its mesh's warnings,
// the set's checks): the last few ranges of this thread are kept with the values they were formed
// from, and a range asked again with the same values is taken from there.
TeethSpannedLimits TeethSpannedRange(int32_t z, Real x, Real mn, Real alphan, Real beta, Real da, Real df) {
  struct Kept {
    int32_t z = 0;
    Real x = 0, mn = 0, alphan = 0, beta = 0, da = 0, df = 0;
    TeethSpannedLimits limits;
  };
  thread_local std::array<Kept, 8> kept{};
  thread_local size_t next = 0;
  if (z == 0) return {};
  for (const Kept& k : kept)
    if (k.z == z && k.x == x && k.mn == mn && k.alphan == alphan && k.beta == beta && k.da == da && k.df == df)
      return k.limits;
  const TeethSpannedLimits limits = FormTeethSpannedRange(z, x, mn, alphan, beta, da, df);
  kept[next] = {z, x, mn, alphan, beta, da, df, limits};
  next = (next + 1) % kept.size();
  return limits;
}

namespace {

TeethSpannedLimits FormTeethSpannedRange(int32_t z, Real x, Real mn, Real alphan, Real beta, Real da, Real df) {
  const BasicAngles& b = BasicAnglesOf(alphan, beta);
  const Real teeth = std::fabs(static_cast<Real>(z));
  const Real sign = z < 0 ? -1 : 1;
  const Real db = teeth * mn / b.cosBeta * b.cosAt;
  const Real tip = std::isfinite(da) ? std::fabs(da) : 0;
  const Real root = std::isfinite(df) ? std::fabs(df) : 0;
  // Transverse span over k teeth (spaces), its contact points on the diameter sqrt(db^2 + Wt^2).
  auto contactDiameter = [&](int32_t k) {
    const Real w = b.cosAn * mn * (z * b.invAt + (sign * k - sign / 2) * fd::kPi) + 2 * x * mn * b.sinAn;
    return std::hypot(db, w / b.cosBetab);
  };
  const int32_t below = std::max<int32_t>(1, static_cast<int32_t>(teeth) - 1);
  // Wt is linear in k. Where it keeps its sign from k = 1 on, the contact diameter grows with k, and
  // a count whose contact lies a little below the given diameter is found directly: the counts
  // before it need not be tried one by one. 1 where that does not hold.
  auto countBelow = [&](Real diameter) -> int32_t {
    const Real w1 = b.cosAn * mn * (z * b.invAt + sign * fd::kPi / 2) + 2 * x * mn * b.sinAn;
    const Real step = b.cosAn * mn * fd::kPi;
    if (sign * w1 < 0 || !(step > 0) || !(diameter > db)) return 1;
    const Real k = 1 + (b.cosBetab * std::sqrt(diameter * diameter - db * db) - std::fabs(w1)) / step - 1;
    if (!(k > 1)) return 1;
    return k >= below ? below : static_cast<int32_t>(k);
  };
  auto limits = [&](int32_t lo, int32_t hi, bool onFlanks) {
    return z < 0 ? TeethSpannedLimits{-hi, -lo, onFlanks} : TeethSpannedLimits{lo, hi, onFlanks};
  };
  if (z > 0) {
    // An external gear: from one tooth on, as long as the contact stays inside the tip circle.
    int32_t largest = 1;
    if (tip != 0) {
      const int32_t from = countBelow(tip);
      if (from > 1 && !(contactDiameter(from) > tip)) largest = from;
    }
    while (largest < below && (tip == 0 || !(contactDiameter(largest + 1) > tip))) ++largest;
    return limits(1, largest, tip == 0 || !(contactDiameter(1) > tip));
  }
  // A ring: the spans whose contact lies between its tip circle (inside) and its root circle; the
  // first run of them, else the count nearest the flanks.
  int32_t first = 0, last = 0, nearest = 1;
  Real nearestGap = -1;
  int32_t from = tip != 0 && (root == 0 || root >= tip) ? countBelow(tip) : 1;
  if (from > 1 && !(contactDiameter(from) < tip)) from = 1;
  for (int32_t k = from; k <= below; ++k) {
    const Real c = contactDiameter(k);
    const bool outTip = tip != 0 && c < tip, outRoot = root != 0 && c > root;
    if (!outTip && !outRoot) {
      if (first == 0) first = k;
      last = k;
      continue;
    }
    if (first != 0) break;
    const Real gap = outTip ? tip - c : c - root;
    if (nearestGap < 0 || gap < nearestGap) nearestGap = gap, nearest = k;
    // Past the root circle the contact only goes further out.
    if (outRoot && k > 1 && c > contactDiameter(k - 1)) break;
  }
  return first != 0 ? limits(first, last, true) : limits(nearest, nearest, false);
}

}  // namespace

int32_t WithinTeethSpanned(int32_t k, const TeethSpannedLimits& limits) {
  if (limits.min == 0 && limits.max == 0) return k;
  return std::clamp(k, limits.min, limits.max);
}

TeethSpannedLimits TeethSpannedOfGear(int i) {
  const auto& w = Doc().PairWorkData;
  return TeethSpannedRange(w.z[i], w.x[i], w.mn, w.alphaNRad, w.betaRad, w.da[i], w.df[i]);
}

int32_t ProposeTeethSpanned(int i, Real x) {
  const auto& w = Doc().PairWorkData;
  const int32_t k = CalcTeethSpanned(w.z[i], w.betaRad, w.alphaNRad, x, w.mn);
  return w.z[i] == 0 ? k : WithinTeethSpanned(k, TeethSpannedOfGear(i));
}

TeethSpannedLimits TeethSpannedOfMember(const qir1type& g, const PairWorkRecord& w, int member) {
  const auto m = static_cast<size_t>(member);
  return TeethSpannedRange(g.z[m], g.x[m], w.mn, fd::DegToRad(w.alpha), fd::DegToRad(w.beta), g.da[m], g.df[m]);
}

namespace {

// What the span and ball dimensions of one gear share whatever shift is passed.
struct GearMeasuringConstants {
  Real z = 0, sign = 1, alphany = 0, invAlphat = 0, invAlphan = 0, cosAn = 0, sinAn = 0, tanAn = 0,
       cosBeta = 0, cosBetab = 0, cosAt = 0, cosHalfPitch = 0;
  TeethSpannedLimits limits;  // the counts the gear allows, where a proposal is brought
};

GearMeasuringConstants MeasuringConstants(int i) {
  const auto& w = Doc().PairWorkData;
  GearMeasuringConstants c;
  c.z = w.z[i];
  c.sign = w.z[i] < 0 ? -1 : 1;
  const BasicAngles& b = BasicAnglesOf(w.alphaNRad, w.betaRad);
  c.cosAn = b.cosAn;
  c.sinAn = b.sinAn;
  c.tanAn = b.tanAn;
  c.cosBeta = b.cosBeta;
  c.cosBetab = std::cos(w.betab);
  const AngleFunctions at = FunctionsOf(w.alphat);
  c.cosAt = at.cos;
  c.cosHalfPitch = std::cos(fd::kPi / (2 * c.z));
  c.invAlphat = at.inv;
  c.invAlphan = b.invAn;
  // Pressure angle at the circle of the gear's own nominal shift, whatever shift is measured.
  const Real dy = w.d[i] + 2 * w.x[i] * w.mn;
  const Real betay = std::atan(b.tanBeta * dy / w.d[i]);
  c.alphany = fd::ArcCosTolerant("span measure !", c.cosAn * (w.d[i] / dy) * c.cosBeta / std::cos(betay));
  c.limits = TeethSpannedOfGear(i);
  return c;
}

Real Span(int i, Real x, const GearMeasuringConstants& c) {
  auto& w = Doc().PairWorkData;
  // Only the message counts: the diameter of the passed shift lies inside the base circle (an
  // argument inside -1..1 has none).
  const Real cosCheck = c.cosAt / (1 + 2 * x * c.cosBeta / c.z);
  if (!(std::fabs(cosCheck) < 1)) fd::ArcCosTolerant("span measure !", cosCheck);
  if (w.k[i] == 0) w.k[i] = WithinTeethSpanned(SpannedCount(c.z * c.invAlphat / c.invAlphan, c.alphany), c.limits);
  return c.cosAn * w.mn * (c.z * c.invAlphat + (w.k[i] - c.sign / 2) * fd::kPi) + 2 * x * w.mn * c.sinAn;
}

Real Balls(int i, Real x, const GearMeasuringConstants& c) {
  const auto& w = Doc().PairWorkData;
  if (w.Dm[i] == 0) return 0;  // DM 0: no measurement over balls or pins
  const Real a = (fd::kPi - 4 * x * c.tanAn) / (2 * c.z);
  const Real alphaK = fd::ArcInv(w.Dm[i] / w.db[i] / c.cosBetab - (a - c.invAlphat));
  if (alphaK < 0) DmBallError(w.Dm[i]);
  const Real dK = w.db[i] / std::cos(alphaK);
  if (w.z[i] % 2 == 0) return dK + w.Dm[i];
  return c.cosHalfPitch * dK + w.Dm[i];
}

}  // namespace

Real SpanMeasurement(int i, Real x) { return Span(i, x, MeasuringConstants(i)); }

Real BallDimension(int i, Real x) { return Balls(i, x, MeasuringConstants(i)); }

namespace {

// Pin dimension from the ball dimension md (they differ for an odd tooth count of a helical gear).
Real PinFromBall(int i, Real md, Real cosHalfPitch) {
  const auto& w = Doc().PairWorkData;
  if (w.z[i] % 2 != 0 && w.beta > 0) return (md - w.Dm[i]) / cosHalfPitch + w.Dm[i];
  return md;
}

}  // namespace

Real PinDimension(int i, Real md) {
  return PinFromBall(i, md, std::cos(fd::kPi / (2 * static_cast<Real>(Doc().PairWorkData.z[i]))));
}

void CheckBallDiameter(int32_t z, Real mn, Real alphan, Real beta, Real x, Real dm) {
  if (z == 0 || dm == 0) return;  // DM 0: no ball to check
  const BasicAngles& b = BasicAnglesOf(alphan, beta);
  const Real db = b.cosAt * mn / b.cosBeta * z;
  const Real alphaK =
      fd::ArcInv(dm / db / b.cosBetab - ((fd::kPi - 4 * x * b.tanAn) / (2 * z) - b.invAt));
  if (alphaK < 0) DmBallError(dm);
}

void CheckBallAgainstFlank(int32_t z, Real mdKMin, Real mdRqMax, Real df, Real dFamin, Real dm,
                           Real alphan, Real rhoaP0) {
  if (z == 0 || dm == 0) return;  // DM 0: no ball to check
  Real p = mdKMin - dm;
  Real q = mdRqMax - dm;
  if (z % 2 != 0) {
    const Real c = std::cos(fd::kPi / (2 * static_cast<Real>(z)));
    p /= c;
    q /= c;
  }
  const Real pitchAngle = fd::kPi / static_cast<Real>(z);
  const Real sinOffPitch = std::sin(alphan + std::fabs(pitchAngle));
  const Real lowest = p - dm * sinOffPitch;
  if (lowest < df + (1 - std::sin(alphan)) * 2 * rhoaP0) {
    DmBallError(dm);
  } else if (df > p - dm) {
    fd::AddCalcMessage(fd::MessageSeverity::Warning, "Dm ball   (" + fd::LengthStr(dm) + fd::LengthUnit() + ")");
  } else if (dFamin < q - dm * (z > 0 ? sinOffPitch : std::sin(alphan + pitchAngle))) {
    DmBallError(dm);
  }
}

void CalcGearMeasuringSizes(int i) {
  auto& w = Doc().PairWorkData;
  if (Doc().PairOperatingData.AutoMeasuringSizes == 1) {
    w.Dm[i] = CalcBallDiameter(w.z[i], w.betaRad, w.alphaNRad, w.xemax[i], w.mn);
    w.k[i] = 0;
    if (FatalSet()) return;
  }
  Real* spans[] = {&w.WqMin[i], &w.WqMax[i], &w.W[i], &w.WMin[i], &w.WMax[i]};
  Real* balls[] = {&w.MdKqMin[i], &w.MdKqMax[i], &w.MdK[i], &w.MdKMin[i], &w.MdKMax[i]};
  const Real shifts[] = {w.xevmin[i], w.xevmax[i], w.x[i], w.xemin[i], w.xemax[i]};
  const GearMeasuringConstants c = MeasuringConstants(i);
  // A shift equal to an earlier one (the shifts of the span measure are those of the tooth
  // thickness when q = 0) takes that one's sizes; its messages would be the same too.
  auto earlier = [&](int j) {
    int k = 0;
    while (k < j && shifts[k] != shifts[j]) ++k;
    return k;
  };
  for (int j = 0; j < 5; ++j) {
    const int k = earlier(j);
    *spans[j] = k < j ? *spans[k] : Span(i, shifts[j], c);
    if (FatalSet()) return;
  }
  for (int j = 0; j < 5; ++j) {
    const int k = earlier(j);
    *balls[j] = k < j ? *balls[k] : Balls(i, shifts[j], c);
    if (FatalSet()) return;
  }
  w.MdRqMin[i] = PinFromBall(i, w.MdKqMin[i], c.cosHalfPitch);
  w.MdRqMax[i] = PinFromBall(i, w.MdKqMax[i], c.cosHalfPitch);
  w.MdRMin[i] = PinFromBall(i, w.MdKMin[i], c.cosHalfPitch);
  w.MdRMax[i] = PinFromBall(i, w.MdKMax[i], c.cosHalfPitch);
  w.MdR[i] = PinFromBall(i, w.MdK[i], c.cosHalfPitch);
}

}  // namespace qir8::kernel
