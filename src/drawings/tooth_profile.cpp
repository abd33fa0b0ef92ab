#include "drawings/tooth_profile.h"

#include <algorithm>
#include <cmath>

#include "drawings/body_sections.h"
#include "foundation/calc_messages.h"
#include "foundation/geometry.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/kernel_util.h"
#include "kernel/tooth_thickness.h"

namespace qir8::drawings {

using foundation::kPi;
using kernel::Doc;

namespace {

int32_t ClampCount(int32_t* stored, int32_t start, int32_t lo, int32_t hi) {
  if (*stored == 0) *stored = start;
  return std::clamp(*stored, lo, hi);
}

Real CosBeta() {
  const Real c = std::cos(Doc().PairWorkData.betaRad);
  return c > 0 ? c : 1;
}

// Half tooth angle of the flank at diameter D for the tooth thickness s at the reference circle.
Real HalfAngleAt(int gear, Real s, Real D) {
  const auto& w = Doc().PairWorkData;
  const Real alphay = foundation::ArcCosTolerant("involute", w.db[gear] / D);
  return s / (CosBeta() * w.d[gear]) + foundation::Involute(w.alphat) -
         foundation::Involute(alphay);
}

// The rack in the transverse section, in the frame of the rolling line: u along it, v away from
// the gear centre; the tool tooth centred on u = 0 in the middle of the gap, its tip down.
struct TransverseRack {
  Real r = 0;              // rolling (reference) radius
  Real uc = 0, vc = 0;     // centre of the tip rounding of the tooth's right half
  Real a = 0, b = 0;       // semi-axes of the rounding: ρ/cos β along u, ρ along v
  Real tipAngle = 0;       // the rounding ends at parameter t = -tipAngle
  bool protuberance = false;
  Real fu = 0, fv = 0;     // where the rounding meets the flank
  Real ku = 0, kv = 0;     // where the protuberance flank meets the main flank
};

TransverseRack RackOf(int gear) {
  const auto& w = Doc().PairWorkData;
  const Real an = w.alphaNRad;
  const Real cb = CosBeta();
  const Real rho = w.rhoaP0[gear];
  const Real xR = w.q[gear] <= 1e-5L ? w.xeMean[gear] : w.xevMean[gear];
  const Real e = w.haP0[gear] - xR * w.mn;  // tool tip line below the rolling line
  TransverseRack k;
  k.r = w.d[gear] / 2;
  k.protuberance = w.prP0mn[gear] != 0;
  Real xa = kPi * w.mn / 4 - std::tan(an) * (w.haP0[gear] - rho) - rho / std::cos(an);
  if (k.protuberance) xa += w.prP0[gear] / std::cos(an);
  k.uc = xa / cb;
  k.vc = rho - e;
  k.a = rho / cb;
  k.b = rho;
  k.tipAngle = k.protuberance ? foundation::DegToRad(w.alprP0[gear]) : an;
  const Real fx = xa + rho * std::cos(k.tipAngle), fy = k.vc - rho * std::sin(k.tipAngle);
  k.fu = fx / cb;
  k.fv = fy;
  if (k.protuberance) {
    Real X = 0, Y = 0;
    foundation::IntersectRays(fx, fy, kPi / 2 - k.tipAngle, kPi * w.mn / 4, w.haP0[gear] - e,
                              kPi / 2 - an, &X, &Y);
    k.ku = X / cb;
    k.kv = Y;
  }
  return k;
}

// A point of the tool (element 0: the rounding at parameter t; element 1: the protuberance flank at
// fraction s from F to K) and the gear point it generates, on the right flank of the tooth.
// The angle of half a pitch, as the rotation that carries the gap's left wall onto this tooth's
// right flank.
struct HalfPitch {
  double sin = 0, cos = 1;
  explicit HalfPitch(Real tau) : sin(std::sin(double(tau))), cos(std::cos(double(tau))) {}
};

ToothPoint GeneratedPoint(const TransverseRack& k, int element, Real p, const HalfPitch& tau) {
  // Double precision is ample here (1e-12 mm) and several times faster than extended.
  double qu, qv, nu, nv;
  if (element == 0) {
    const double c = std::cos(double(p)), s = std::sin(double(p));
    qu = double(k.uc) + double(k.a) * c;
    qv = double(k.vc) + double(k.b) * s;
    nu = double(k.b) * c;
    nv = double(k.a) * s;
  } else {
    qu = double(k.fu + p * (k.ku - k.fu));
    qv = double(k.fv + p * (k.kv - k.fv));
    nu = double(k.kv - k.fv);
    nv = double(-(k.ku - k.fu));
  }
  // The contact normal passes through the rolling point on v = 0.
  const double r = double(k.r);
  const double uI = nv != 0 ? qu - qv * nu / nv : qu;
  const double phi = uI / r;
  const double X = qu - r * phi, Y = r + qv;
  const double cp = std::cos(phi), sp = std::sin(phi);
  const double gx = X * cp + Y * sp;
  const double gy = -X * sp + Y * cp;
  // The gap's right wall is the left flank of the next tooth: mirror it onto this tooth's right
  // (the point at polar angle tau - atan2(gx, gy) from the y axis, same radius).
  return {tau.sin * gy - tau.cos * gx, tau.cos * gy + tau.sin * gx};
}

}  // namespace

int32_t ToothInvolutePointCount() {
  return ClampCount(&Doc().PairWorkData.InvolutePointCount, kInvolutePointStart, kInvolutePointMin,
                    kInvolutePointMax);
}
int32_t ToothFilletResolution() {
  return ClampCount(&Doc().PairWorkData.FilletResolution, kFilletStart, kFilletMin, kFilletMax);
}
int32_t ToothShapeCountClamped() {
  return ClampCount(&Doc().PairWorkData.ToothShapeCount, kShapeCountStart, kShapeCountMin,
                    kShapeCountMax);
}
int32_t RingShapeCountClamped() {
  return ClampCount(&Doc().PairWorkData.RingShapeCount, 200, kShapeCountMin, kShapeCountMax);
}

void InvolutePointAt(int gear, Real* x, Real* y, Real* psi, Real D) {
  if (D == 0) {
    *x = *y = *psi = 0;
    foundation::AddCalcMessage(foundation::MessageSeverity::Fatal, "d = 0 !");
    return;
  }
  *psi = HalfAngleAt(gear, Doc().PairWorkData.DrawToothThickness[gear], D);
  *x = std::sin(*psi) * D / 2;
  *y = std::cos(*psi) * D / 2;
}

void InvolutePointAtShift(int gear, Real* x, Real* y, Real* psi, Real D) {
  const auto& w = Doc().PairWorkData;
  const Real xbar = (w.xevmin[gear] + w.xevmax[gear]) / 2;
  const Real s = w.mn * (kPi / 2 + 2 * xbar * std::tan(w.alphaNRad));
  *psi = D != 0 ? HalfAngleAt(gear, s, D) : 0;
  *x = std::sin(*psi) * D / 2;
  *y = std::cos(*psi) * D / 2;
}

bool RootCurveNeeded(int gear) {
  const auto& w = Doc().PairWorkData;
  return w.z[gear] >= 0 &&
         w.DrawRootDiameter[gear] + 2 * w.rhoaP0[gear] * (1 - std::sin(w.alphaNRad)) <= w.db[gear];
}

std::vector<ToothPoint> GeneratedRootPoints(int gear, int steps) {
  std::vector<ToothPoint> out;
  const auto& w = Doc().PairWorkData;
  // A sharp tool tip (no rounding) has no rounding track: the simple outline is drawn instead.
  if (w.z[gear] <= 0 || w.d[gear] <= 0 || w.db[gear] <= 0 || w.rhoaP0[gear] <= 0) return out;
  const TransverseRack k = RackOf(gear);
  const HalfPitch tau(kPi / w.z[gear]);
  const Real s = w.DrawToothThickness[gear];
  // Samples: the rounding from its bottom to the flank, then the protuberance flank.
  const int n = steps > 0 ? steps : ToothFilletResolution();
  struct Sample {
    int element;
    Real p;
  };
  std::vector<Sample> samples;
  const Real t0 = -kPi / 2, t1 = -k.tipAngle;
  for (int i = 0; i <= n; ++i) samples.push_back({0, t0 + (t1 - t0) * i / n});
  if (k.protuberance)
    for (int i = 1; i <= n; ++i) samples.push_back({1, Real(i) / n});
  // Offset of a generated point from the flank in half angle (< 0: inside the tooth); below the
  // base circle the flank continues as the radial line from the involute's start, so that an
  // undercut shows as a root that enters the tooth there and leaves it through the involute.
  const double psiBase = double(HalfAngleAt(gear, s, w.db[gear]));
  const double rbD = double(w.db[gear] / 2);
  auto offset = [&](const ToothPoint& pt) {
    const double x = double(pt.x), y = double(pt.y);
    const double R = std::sqrt(x * x + y * y);
    if (R <= rbD) return std::atan2(x, y) - psiBase;
    // inv(αy) = tan αy - αy with cos αy = rb / R
    const double tanAlphay = std::sqrt((R - rbD) * (R + rbD)) / rbD;
    return std::atan2(x, y) - psiBase + (tanAlphay - std::acos(rbD / R));
  };
  constexpr double kTol = 1e-12;
  // A track that comes down onto the flank from the gap and turns back into the gap touches it
  // there: closer than this (mm), the touching point is the junction.
  constexpr double kTouch = 1e-3;
  const double ra = double(std::fabs(w.DrawTipDiameter[gear]) / 2);
  auto radius = [](const ToothPoint& pt) {
    const double x = double(pt.x), y = double(pt.y);
    return std::sqrt(x * x + y * y);
  };
  // The parameter range from sample j to sample i on one element (i > j).
  auto range = [&](size_t j, size_t i, Real* lo, Real* hi) {
    *hi = samples[i].p;
    *lo = samples[i].element == samples[j].element ? samples[j].p
          : samples[i].element == 0               ? t0
                                                  : 0;
  };
  // Halves [lo, hi] on one element 60 times, keeping hi on the side where beyond(point) holds;
  // returns the point of the last midpoint.
  auto bisect = [&](int element, Real* lo, Real* hi, auto beyond) {
    ToothPoint mid;
    for (int it = 0; it < 60; ++it) {
      const Real m = (*lo + *hi) / 2;
      mid = GeneratedPoint(k, element, m, tau);
      (beyond(mid) ? *hi : *lo) = m;
    }
    return mid;
  };
  auto onFlankOrBeyond = [&](const ToothPoint& pt) { return offset(pt) >= 0; };
  double prevOffset = 0;
  bool descending = false;
  for (size_t i = 0; i < samples.size(); ++i) {
    const ToothPoint pt = GeneratedPoint(k, samples[i].element, samples[i].p, tau);
    const double off = offset(pt);
    if (i > 0 && prevOffset < -kTol && off >= -kTol) {
      // The generated root leaves the tooth here: the junction with the involute, by bisection.
      Real lo = 0, hi = 0;
      range(i - 1, i, &lo, &hi);
      out.push_back(bisect(samples[i].element, &lo, &hi, onFlankOrBeyond));
      return out;
    }
    if (i > 1 && descending && off > prevOffset && prevOffset >= -kTol &&
        prevOffset * radius(out.back()) <= kTouch) {
      // The track touched the flank from the gap at the previous sample and turns back into the
      // gap, where the flank has already cut it away: the junction is the touching point, refined
      // between the neighbouring samples (golden section on the offset).
      if (samples[i].element == samples[i - 2].element) {
        Real lo = 0, hi = 0;
        range(i - 2, i, &lo, &hi);
        // Each step keeps one of the two inner points, so one new point per step; near the
        // minimum the offset is flat to rounding over about 1e-8 of the range, so narrowing
        // further gains nothing.
        const Real g = (std::sqrt(Real(5)) - 1) / 2;
        Real m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
        double f1 = offset(GeneratedPoint(k, samples[i].element, m1, tau));
        double f2 = offset(GeneratedPoint(k, samples[i].element, m2, tau));
        for (int it = 0; it < 50; ++it) {
          if (f1 < f2) {
            hi = m2;
            m2 = m1, f2 = f1;
            m1 = hi - g * (hi - lo);
            f1 = offset(GeneratedPoint(k, samples[i].element, m1, tau));
          } else {
            lo = m1;
            m1 = m2, f1 = f2;
            m2 = lo + g * (hi - lo);
            f2 = offset(GeneratedPoint(k, samples[i].element, m2, tau));
          }
        }
        const Real m = (lo + hi) / 2;
        ToothPoint touch = GeneratedPoint(k, samples[i].element, m, tau);
        if (offset(touch) < -kTol) {
          // Between the samples the track dips into the tooth: it leaves it again where it
          // crosses the flank on the way up (bisection).
          Real a = m, b = samples[i].p;
          touch = bisect(samples[i].element, &a, &b, onFlankOrBeyond);
        }
        if (offset(touch) <= prevOffset) out.back() = touch;
      }
      return out;
    }
    if (radius(pt) > ra && ra > 0) {
      // The track leaves the tooth over the tip circle before it meets the flank: it ends on the
      // tip circle (bisection on the radius).
      if (i == 0) return out;
      Real lo = 0, hi = 0;
      range(i - 1, i, &lo, &hi);
      bisect(samples[i].element, &lo, &hi, [&](const ToothPoint& p) { return radius(p) > ra; });
      out.push_back(GeneratedPoint(k, samples[i].element, lo, tau));
      return out;
    }
    descending = i > 0 && off < prevOffset;
    out.push_back(pt);
    prevOffset = off;
  }
  return out;
}

namespace {

// One side's generated root as a polyline: from the middle of the gap along the root circle to the
// bottom of the rounding's track, then up to the junction.
void DrawRootSide(int gear, int side, const std::vector<ToothPoint>& pts, Real* xEnd, Real* yEnd) {
  *xEnd = *yEnd = 0;
  if (pts.empty()) return;
  const Real sign = side == 1 ? -1 : 1;
  const Real tau = kPi / Doc().PairWorkData.z[gear];
  const Real rf = std::hypot(pts.front().x, pts.front().y);
  const Real bottomAngle = tau - std::atan2(pts.front().x, pts.front().y);
  graphics::CadBeginPolyline(0);
  graphics::CadVertex(sign * rf * std::sin(tau), rf * std::cos(tau), sign * bottomAngle);
  for (const ToothPoint& p : pts) graphics::CadVertex(sign * p.x, p.y, 0);
  graphics::CadEndPolyline();
  *xEnd = sign * pts.back().x;
  *yEnd = pts.back().y;
}

}  // namespace

void RootTrochoid(int gear, int side, Real* xEnd, Real* yEnd) {
  *xEnd = *yEnd = 0;
  if (kernel::AbortSet()) return;
  DrawRootSide(gear, side, GeneratedRootPoints(gear), xEnd, yEnd);
}

namespace {

// The internal gear's root corner: the straight chord from the half-pitch point of the root circle
// and the fillet of radius ρaP0 into the flank. Returns the vertices R0, T1 (fillet start), T2 and
// the swept angle.
void InternalRootCorner(int gear, bool premachined, ToothPoint* r0, ToothPoint* t1, ToothPoint* t2,
                        Real* sweep) {
  const auto& w = Doc().PairWorkData;
  const Real dfG = w.DrawRootDiameter[gear];
  const Real tau = kPi / w.z[gear];
  Real p1x, p1y, p2x, p2y, psi;
  if (premachined) {
    InvolutePointAtShift(gear, &p1x, &p1y, &psi, dfG);
    InvolutePointAtShift(gear, &p2x, &p2y, &psi, 0.99999L * dfG);
  } else {
    InvolutePointAt(gear, &p1x, &p1y, &psi, dfG);
    InvolutePointAt(gear, &p2x, &p2y, &psi, 0.9999999L * dfG);
  }
  const Real a1 = foundation::VectorAngle(p2x - p1x, p2y - p1y);
  if (premachined) p1x -= w.prP0[gear];
  *r0 = {std::sin(tau) * dfG / 2, std::cos(tau) * dfG / 2};
  const Real a2 = foundation::VectorAngle(r0->x - p1x, r0->y - p1y);
  Real xm, ym;
  Real rho = w.rhoaP0[gear];
  foundation::FilletAtCorner(p1x, p1y, a1, a2, rho, &xm, &ym, &t2->x, &t2->y, &t1->x, &t1->y, sweep);
  // A rounding wider than half the gap at the root would reach past the middle of the gap into the
  // next tooth's rounding: the largest that fits ends in the middle (its tangent length is
  // proportional to the radius).
  const Real reach = std::hypot(t1->x - p1x, t1->y - p1y), room = std::hypot(r0->x - p1x, r0->y - p1y);
  if (reach > room && reach > 0) {
    rho *= room / reach;
    foundation::FilletAtCorner(p1x, p1y, a1, a2, rho, &xm, &ym, &t2->x, &t2->y, &t1->x, &t1->y, sweep);
    *t1 = *r0;
  }
}

// Right flank up, tip arc, left flank down: n - 2 inner points on each flank between D0 and daG.
// The points come from InvolutePointAt (or its pre-machined twin) evaluated in double precision,
// ample for the drawing's micrometres and several times faster.
void FlanksAndTip(int gear, Real D0, int n, bool shifted, bool includeStart) {
  const auto& w = Doc().PairWorkData;
  const Real daG = w.DrawTipDiameter[gear];
  const Real step = (daG - D0) / (n - 1);
  Real s = w.DrawToothThickness[gear];
  if (shifted)
    s = w.mn * (kPi / 2 + (w.xevmin[gear] + w.xevmax[gear]) * std::tan(w.alphaNRad));
  const double base = double(s / (CosBeta() * w.d[gear]) + foundation::Involute(w.alphat));
  const double db = double(w.db[gear]);
  double x = 0, y = 0, psi = 0;
  auto at = [&](Real D) {
    const double Dd = double(D);
    if (Dd == 0) {
      Real xr, yr, pr;
      InvolutePointAt(gear, &xr, &yr, &pr, D);  // reports the zero diameter
      x = y = psi = 0;
      return;
    }
    const double c = db / Dd;
    const double alphay = c >= 1 ? 0 : c <= -1 ? foundation::kPi : std::acos(c);
    psi = base - (std::tan(alphay) - alphay);
    x = std::sin(psi) * Dd / 2;
    y = std::cos(psi) * Dd / 2;
  };
  for (int i = includeStart ? 0 : 1; i <= n - 2; ++i) {
    at(D0 + i * step);
    graphics::CadVertex(x, y, 0);
  }
  at(daG);
  graphics::CadVertex(x, y, 2 * psi);
  graphics::CadVertex(-x, y, 0);
  for (int i = n - 2; i >= 1; --i) {
    at(D0 + i * step);
    graphics::CadVertex(-x, y, 0);
  }
}

}  // namespace

void DrawToothProfile(int gear, bool detail) {
  if (kernel::AbortSet()) return;
  auto& w = Doc().PairWorkData;
  const int32_t z = w.z[gear];
  if (z == 0) return;
  const Real dfG = w.DrawRootDiameter[gear], daG = w.DrawTipDiameter[gear];
  // Without a reference or base circle (no module yet) there is no tooth to draw.
  if (w.d[gear] == 0 || w.db[gear] == 0 || !std::isfinite(dfG) || !std::isfinite(daG)) return;
  // Teeth that cannot be formed are not drawn: their flanks would cross.
  if (!kernel::PairGearUnformedReason(gear).empty()) return;
  const int n = ToothInvolutePointCount();
  const bool needed = RootCurveNeeded(gear);
  std::vector<ToothPoint> root;
  // The generated root where the setting asks for it, and wherever the simple fillet would end
  // below the base circle: the gap between two teeth is closed down to the root circle either way.
  // Only closing the gap, the track is sampled more coarsely than the setting's root curves (an
  // undercut root of 10 teeth stays within 0.01 mm of them); the junction with the involute stays
  // exact.
  constexpr int kClosingRootSteps = 12;
  if (z > 0 && (w.DrawRootCurve != 0 || needed))
    root = GeneratedRootPoints(gear, w.DrawRootCurve != 0 ? 0 : kClosingRootSteps);
  // The root curves of the setting are polylines of their own; a root that only closes the gap is
  // part of the tooth's outline.
  const bool trochoids = !root.empty() && w.DrawRootCurve != 0;
  const bool closingRoot = !root.empty() && !trochoids;
  Real xEnd = 0, yEnd = 0;
  if (trochoids) {
    if (w.DrawingConfiguration == 2) {
      const Real h = (daG - dfG) / 2;
      graphics::CadSetLayer(kLayerCentre);
      graphics::CadLine(0, dfG / 2 - 0.2L * h, 0, daG / 2 + 0.2L * h);
    }
    graphics::CadSetLayer(kLayerOutline);
    // Both sides are mirror images: generated once.
    Real x2 = 0, y2 = 0;
    DrawRootSide(gear, 1, root, &xEnd, &yEnd);
    DrawRootSide(gear, 2, root, &x2, &y2);
  }
  const Real tau = kPi / z;
  const Real sinAn = std::sin(w.alphaNRad);
  const Real dFf = dfG + 2 * w.rhoaP0[gear] * (1 - sinAn);
  graphics::CadSetLayer(kLayerOutline);
  graphics::CadBeginPolyline(0);
  if (z < 0) {
    ToothPoint r0, t1, t2;
    Real sweep = 0;
    InternalRootCorner(gear, false, &r0, &t1, &t2, &sweep);
    graphics::CadVertex(r0.x, r0.y, 0);
    graphics::CadVertex(t1.x, t1.y, -sweep);
    graphics::CadVertex(t2.x, t2.y, 0);
    FlanksAndTip(gear, -2 * std::hypot(t2.x, t2.y), n, false, false);
    graphics::CadVertex(-t2.x, t2.y, -sweep);
    graphics::CadVertex(-t1.x, t1.y, 0);
    graphics::CadVertex(-r0.x, r0.y, 0);
  } else if (trochoids) {
    // The flank starts where the generated root meets it.
    graphics::CadVertex(-xEnd, yEnd, 0);
    FlanksAndTip(gear, 2 * std::hypot(xEnd, yEnd), n, false, false);
    graphics::CadVertex(xEnd, yEnd, 0);
  } else if (closingRoot) {
    // From the middle of the gap along the root circle to the bottom of the rounding's track, up
    // the generated root to the involute, round the tooth, and down the mirror image.
    const Real rf = std::hypot(root.front().x, root.front().y);
    const Real bottomAngle = tau - std::atan2(root.front().x, root.front().y);
    graphics::CadVertex(std::sin(tau) * rf, std::cos(tau) * rf, bottomAngle);
    for (const ToothPoint& p : root) graphics::CadVertex(p.x, p.y, 0);
    FlanksAndTip(gear, 2 * std::hypot(root.back().x, root.back().y), n, false, false);
    for (size_t i = root.size(); i-- > 0;) graphics::CadVertex(-root[i].x, root[i].y, i == 0 ? bottomAngle : 0);
    graphics::CadVertex(-std::sin(tau) * rf, std::cos(tau) * rf, 0);
  } else if (needed) {
    // A tool without tip rounding generates no root curve: from the base circle the flank runs on
    // radially (the involute's own direction there) down to the root circle.
    Real x, y, psi;
    InvolutePointAt(gear, &x, &y, &psi, w.db[gear]);
    const Real rf = std::fabs(dfG) / 2;
    graphics::CadVertex(std::sin(tau) * rf, std::cos(tau) * rf, tau - psi);
    graphics::CadVertex(std::sin(psi) * rf, std::cos(psi) * rf, 0);
    FlanksAndTip(gear, w.db[gear], n, false, true);
    graphics::CadVertex(-x, y, 0);
    graphics::CadVertex(-std::sin(psi) * rf, std::cos(psi) * rf, tau - psi);
    graphics::CadVertex(-std::sin(tau) * rf, std::cos(tau) * rf, 0);
  } else {
    Real px, py, psi;
    InvolutePointAt(gear, &px, &py, &psi, dFf);
    const Real rf = std::fabs(dfG) / 2;
    const Real g1 = std::atan(px / py);
    // The fillet's centre lies rho from P and rf + rho from the wheel's centre: g2 is the angle at
    // the wheel's centre (opposite the side rho), the fillet's sweep the angle at its own centre
    // (opposite the chord P-T). TriangleAngle takes the two enclosing sides first.
    const Real g2 = foundation::TriangleAngle(std::hypot(px, py), dfG / 2 + w.rhoaP0[gear],
                                              w.rhoaP0[gear]);
    const Real tx = std::sin(g1 + g2) * dfG / 2, ty = std::cos(g1 + g2) * dfG / 2;
    const Real fillet = foundation::TriangleAngle(w.rhoaP0[gear], w.rhoaP0[gear],
                                                  std::hypot(px - tx, py - ty));
    graphics::CadVertex(std::sin(tau) * rf, std::cos(tau) * rf, tau - g1 - g2);
    graphics::CadVertex(tx, ty, -fillet);
    FlanksAndTip(gear, dFf, n, false, true);
    graphics::CadVertex(-px, py, -fillet);
    graphics::CadVertex(-tx, ty, tau - g1 - g2);
    graphics::CadVertex(-std::sin(tau) * rf, std::cos(tau) * rf, 0);
  }
  graphics::CadEndPolyline();
  if (detail && z < 0 && w.q[gear] > 0) DrawPremachiningContour(gear);
}

void DrawPremachiningContour(int gear) {
  if (kernel::AbortSet()) return;
  const auto& w = Doc().PairWorkData;
  if (w.z[gear] >= 0) return;
  const int n = ToothInvolutePointCount();
  ToothPoint r0, t1, t2;
  Real sweep = 0;
  InternalRootCorner(gear, true, &r0, &t1, &t2, &sweep);
  const Real D0 = w.prP0mn[gear] > 0 && w.ProtuberanceJoinHeight[gear] > 0
                      ? w.d[gear] - 2 * w.ProtuberanceJoinHeight[gear]
                      : -2 * std::hypot(t2.x, t2.y);
  graphics::CadSetLayer(kLayerThin);
  graphics::CadBeginPolyline(0);
  graphics::CadVertex(r0.x, r0.y, 0);
  graphics::CadVertex(t1.x, t1.y, -sweep);
  graphics::CadVertex(t2.x, t2.y, 0);
  FlanksAndTip(gear, D0, n, true, false);
  graphics::CadVertex(-t2.x, t2.y, -sweep);
  graphics::CadVertex(-t1.x, t1.y, 0);
  graphics::CadVertex(-r0.x, r0.y, 0);
  graphics::CadEndPolyline();
}

}  // namespace qir8::drawings
