// Ball bearing sections: the ring half-sections shared by the ball types, the groove ball bearing,
// the self-aligning ball bearing and the single- and double-row angular-contact ball bearings.
#include <algorithm>
#include <cmath>

#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "graphics/hatching.h"
#include "setdrawings/bearing_sections.h"
#include "setdrawings/section_pen.h"

namespace qir8::setdrawings {

using namespace section;

Real IntPowerPositive(Real x, int n) {
  Real p = 1;
  for (int i = 1; i <= n; ++i) p *= x;
  return p;
}

namespace {

// One ball-bearing ring; dir +1 the body above the raceway face y0, -1 below it (the mirror about
// y0). The hatch angle is chosen by the caller.
void BallRing(Real x0, Real y0, Real R, Real r, Real h, Real w, Real t, Real dir, Real hatchAngle) {
  if (R == 0) return;
  const Real l = (R - t) / R;
  const Real xm = x0 + w / 2;
  // In the frame of the ring: y measured from y0 towards the body.
  auto Y = [&](Real v) { return y0 + dir * v; };
  graphics::CadSetLayer(kOutlineLayer);
  Outline outline(kUpper, Outline::kPolyline);
  outline.Vertex(x0, Y(0));
  outline.Vertex(x0, Y(h - r), dir * -kHalfPi);
  outline.Vertex(x0 + r, Y(h));
  outline.Vertex(x0 + w - r, Y(h), dir * -kHalfPi);
  outline.Vertex(x0 + w, Y(h - r));
  outline.Vertex(x0 + w, Y(0));
  if (!InUnitRange(l)) return;  // the groove cannot be drawn: outline closed along the face
  const Real s0 = SafeSqrt(R * R - (R - t) * (R - t));
  outline.Vertex(xm + s0, Y(0), dir * 2 * std::acos(l));
  outline.Vertex(xm - s0, Y(0));
  outline.Vertex(x0, Y(0));
  outline.End();

  const Half mirror{dir};  // hatch arcs of the body below are the mirror images about y0
  graphics::ClearHatchPoints();
  graphics::AddHatchPoint(x0, y0);
  graphics::AddHatchArc(5, x0 + r, Y(h - r), r, dir * kPi, dir * kHalfPi);
  graphics::AddHatchArc(5, x0 + w - r, Y(h - r), r, dir * kHalfPi, 0);
  graphics::AddHatchPoint(x0 + w, y0);
  const Real a = std::asin(l);
  graphics::AddHatchArc(10, xm, Y(-(R - t)), R, mirror.s * a, mirror.s * (kPi - a));
  graphics::HatchBuffered(0, w / 10, hatchAngle);
}

}  // namespace

void BallRingSectionAbove(Real x0, Real y0, Real R, Real r, Real h, Real w, Real t) {
  BallRing(x0, y0, R, r, h, w, t, 1, y0 >= 0 ? 45 : -45);
}

void BallRingSectionBelow(Real x0, Real y0, Real R, Real r, Real h, Real w, Real t) {
  if (t > R) t = R;
  BallRing(x0, y0, R, r, h, w, t, -1, y0 >= 0 ? -45 : 45);
}

namespace {

// Ball radius from five times the smaller of the two room measures, halves to even, in tenths.
Real BallRadius(Real radialRoom, Real axialRoom) {
  return std::nearbyint(5 * foundation::MinReal(radialRoom, axialRoom)) / 10;
}

// Lines x = 0 from +-d/2 to +-yLeft and x = B from +-d/2 to +-yRight, both halves.
void FaceLines(Real B, Real d, Real yLeft, Real yRight) {
  graphics::CadSetLayer(kOutlineLayer);
  for (Real s : {Real{1}, Real{-1}}) {
    const Half h{s};
    h.Line(0, d / 2, 0, yLeft);
    h.Line(B, d / 2, B, yRight);
  }
}

}  // namespace

void DrawGrooveBallBearingSection(uint16_t row, uint16_t full) {
  HatchModeOnReturn reset;
  const auto& b = Row(row);
  const Real D = b.D, d = b.d, B = b.B, r = b.r, d1 = b.d1, D1 = b.D1;
  const Real rho = BallRadius(0.65L * (D - d) / 2, 0.85L * B);
  const Real m = (D / 2 + d / 2) / 2;
  if (full == 1) FaceEdgesAcrossBore(B, d / 2 + r);
  graphics::CadSetLayer(kOutlineLayer);
  graphics::CadCircle(B / 2, m, rho);
  graphics::CadCircle(B / 2, -m, rho);
  FaceLines(B, d, D1 / 2, D1 / 2);
  graphics::CadSetLayer(kCentreLayer);
  for (Real s : {Real{1}, Real{-1}}) Half{s}.Cross(B / 2, m, rho / 2);
  auto& abort = foundation::CurrentCalc().AbortFlag;
  BallRingSectionAbove(0, D1 / 2, rho, r, D / 2 - D1 / 2, B, rho - (D1 / 2 - m));
  if (abort) return;
  BallRingSectionBelow(0, d1 / 2, rho, r, d1 / 2 - d / 2, B, rho - (m - d1 / 2));
  if (abort) return;
  BallRingSectionAbove(0, -d1 / 2, rho, r, d1 / 2 - d / 2, B, rho - (m - d1 / 2));
  if (abort) return;
  BallRingSectionBelow(0, -D1 / 2, rho, r, D / 2 - D1 / 2, B, rho - (D1 / 2 - m));
}

void DrawSelfAligningBallBearingSection(uint16_t row, uint16_t full) {
  HatchModeOnReturn reset;
  const auto& b = Row(row);
  const Real D = b.D, d = b.d, B = b.B, r = b.r, d1 = b.d1, D1 = b.D1;
  const Real m = (D / 2 + d / 2) / 2;
  if (std::fabs(b.Alpha) == 90 || std::fabs(b.Alpha) == 270) return;
  const Real alpha = Rad(b.Alpha);
  const Real xb = B / 2 - std::tan(alpha) * m;
  Real rho = 0.25L * (D / 2 - d / 2);
  if (rho >= xb) rho = 0.95L * xb;
  const Real g = std::fabs(rho - (m - d1 / 2));
  if (std::cos(alpha) == 0) return;
  const Real Rs = m / std::cos(alpha) + rho;
  const Real e = 0.025L * B;
  if (full == 1) FaceEdgesAcrossBore(B, d / 2 + r);
  if ((Rs + e) * Rs == 0) return;
  const Real c1 = (B / 2 - e) / (Rs + e);
  if (!InUnitRange(c1)) return;
  const Real xa = c1 * Rs + B / 2;
  const Real ya = std::sin(std::acos(c1)) * Rs;
  const Real xa2 = B / 2 - c1 * Rs;
  const Real yf = SafeSqrt((Rs + e) * (Rs + e) - (B / 2 - e) * (B / 2 - e));
  const Real phi = foundation::VectorAngle(xa - (B - e), ya - yf);

  for (int i = 1; i <= 2; ++i) {
    const Half h{IntPowerPositive(-1, i + 1)};
    graphics::CadSetLayer(kCentreLayer);
    h.Cross(xb, m, rho / 2);
    h.Cross(B - xb, m, rho / 2);
    graphics::CadSetLayer(kOutlineLayer);
    h.Line(0, d / 2, 0, D / 2 - r);
    h.Line(B, d / 2, B, D / 2 - r);
    h.Circle(B - xb, m, rho);
    if (rho == 0) return;
    if (2 * rho <= B - 2 * xb) {
      h.Circle(xb, m, rho);
    } else {
      const Real c2 = (B / 2 - xb) / rho;
      if (!InUnitRange(c2)) return;
      const Real a = Deg(std::acos(c2));
      h.Arc(xb, m, a, 360 - a, rho);
      graphics::CadSetLayer(kHiddenLayer);
      h.Arc(xb, m, 360 - a, a, rho);
    }
    graphics::CadSetLayer(kOutlineLayer);
    if (Rs == 0) return;
    {
      Outline outer(h, Outline::kHatchPolygon);
      outer.Vertex(0, D1 / 2 + e);
      outer.Vertex(0, D / 2 - r, -kHalfPi);
      outer.Vertex(r, D / 2);
      outer.Vertex(B - r, D / 2, -kHalfPi);
      outer.Vertex(B, D / 2 - r);
      const Real sphere = (xa - B / 2) / Rs;
      if (!InUnitRange(sphere)) {
        outer.Vertex(B, yf);  // the guard stop: closed along the face, not hatched
        return;
      }
      outer.Vertex(B, yf, -(2 * kPi - phi));
      outer.Vertex(xa, ya, 2 * std::asin(sphere));
      outer.Vertex(xa2, ya, -(2 * kPi - phi));
      outer.Vertex(0, yf);
      outer.EndHatched(B / 10, 45);
    }
    if (rho == 0) return;
    const Real c3 = (rho - g) / rho;
    if (!InUnitRange(c3)) return;
    const Real q = SafeSqrt(rho * rho - (rho - g) * (rho - g));
    const Real groove = -2 * std::acos(c3);
    Outline inner(h, Outline::kHatchPolygon);
    inner.Vertex(0, d1 / 2);
    inner.Vertex(0, d / 2 + r, kHalfPi);
    inner.Vertex(r, d / 2);
    inner.Vertex(B - r, d / 2, kHalfPi);
    inner.Vertex(B, d / 2 + r);
    inner.Vertex(B, d1 / 2);
    inner.Vertex(B - xb + q, d1 / 2, groove);
    inner.Vertex(B - xb - q, d1 / 2);
    inner.Vertex(xb + q, d1 / 2, groove);
    inner.Vertex(xb - q, d1 / 2);
    inner.Vertex(0, d1 / 2);
    inner.EndHatched(B / 10, 45);
  }
}

namespace {

// Single-row angular-contact rings; s the half. Ro the ring's outer (outer ring) or bore (inner
// ring) radius, rho the ball radius, ys the low shoulder, m the ball-centre radius, rc1/rc2 corner
// radii, w the width, t the groove depth. The upper rings test the groove ratio and close the
// outline along the shoulder when it is out of range; the lower ones draw with the checked arc
// cosine (a message, arc 0).
void AngularOuterRing(const Half& h, Real Ro, Real rho, Real ys, Real m, Real rc1, Real rc2, Real w,
                      Real t, bool guarded) {
  if (rho == 0) return;
  const Real l = (rho - t) / rho;
  Outline ring(h, Outline::kHatchPolygon);
  ring.Vertex(0, ys);
  ring.Vertex(0, Ro - rc1, -kHalfPi);
  ring.Vertex(rc1, Ro);
  ring.Vertex(w - rc2, Ro, -kHalfPi);
  ring.Vertex(w, Ro - rc2);
  ring.Vertex(w, m + rho);
  if (guarded && !InUnitRange(l)) {
    ring.Vertex(w / 2, m + rho);
    return;
  }
  ring.Vertex(w / 2, m + rho, foundation::ArcCosChecked(l));
  ring.Vertex(w / 2 - SafeSqrt(rho * rho - (rho - t) * (rho - t)), ys);
  ring.Vertex(0, ys);
  ring.EndHatched(0, -45);
}

void AngularInnerRing(const Half& h, Real Ro, Real rho, Real ys, Real m, Real rc1, Real w, Real t,
                      bool guarded) {
  if (rho == 0) return;
  const Real l = (rho - t) / rho;
  Outline ring(h, Outline::kHatchPolygon);
  ring.Vertex(w, ys);
  ring.Vertex(w, Ro + rc1, -kHalfPi);
  ring.Vertex(w - rc1, Ro);
  ring.Vertex(rc1, Ro, -kHalfPi);
  ring.Vertex(0, Ro + rc1);
  ring.Vertex(0, m - rho);
  if (guarded && !InUnitRange(l)) {
    ring.Vertex(w / 2, m - rho);
    return;
  }
  ring.Vertex(w / 2, m - rho, foundation::ArcCosChecked(l));
  ring.Vertex(w / 2 + SafeSqrt(rho * rho - (rho - t) * (rho - t)), ys);
  ring.Vertex(w, ys);
  ring.EndHatched(0, -45);
}

}  // namespace

void DrawAngularContactBallBearingSection(uint16_t row, uint16_t full) {
  HatchModeOnReturn reset;
  const auto& b = Row(row);
  const Real D = b.D, d = b.d, B = b.B, r = b.r, r1 = b.DimE, d1 = b.d1, D1 = b.D1;
  const Real rho = BallRadius(0.65L * (D - d) / 2, 0.85L * B);
  const Real m = (D / 2 + d / 2) / 2;
  const Real to = rho - (D1 / 2 - m);
  const Real ti = rho - (m - d1 / 2);
  if (full == 1) FaceEdgesAcrossBore(B, d / 2 + r);
  graphics::CadSetLayer(kOutlineLayer);
  graphics::CadCircle(B / 2, m, rho);
  graphics::CadCircle(B / 2, -m, rho);
  FaceLines(B, d, D1 / 2, m + rho);
  graphics::CadSetLayer(kCentreLayer);
  for (Real s : {Real{1}, Real{-1}}) Half{s}.Cross(B / 2, m, rho / 2);
  graphics::CadSetLayer(kOutlineLayer);
  const Half lower{-1};
  AngularOuterRing(kUpper, D / 2, rho, D1 / 2, m, r, r1, B, to, true);
  graphics::SetHatchMode(1);
  AngularOuterRing(lower, D / 2, rho, D1 / 2, m, r, r1, B, to, false);
  AngularInnerRing(kUpper, d / 2, rho, d1 / 2, m, r, B, ti, true);
  AngularInnerRing(lower, d / 2, rho, d1 / 2, m, r, B, ti, false);
}

void DrawDoubleRowAngularContactSection(uint16_t row, uint16_t full) {
  HatchModeOnReturn reset;
  const auto& b = Row(row);
  const Real D = b.D, d = b.d, B = b.B, r = b.r, d1 = b.d1, D1 = b.D1;
  const Real rho = BallRadius(0.65L * (D - d) / 2, 0.4L * B);
  const Real m = (D / 2 + d / 2) / 2;
  const Real x1 = B / 4, x2 = B - B / 4;
  // A shoulder the ball does not reach leaves that raceway flat (no groove).
  const bool innerGroove = rho > 0 && InUnitRange((m - d1 / 2) / rho);
  const bool outerGroove = rho > 0 && InUnitRange((D1 / 2 - m) / rho);
  const Real si = innerGroove ? SafeSqrt(rho * rho - (m - d1 / 2) * (m - d1 / 2)) : 0;
  const Real ai = innerGroove ? 2 * std::acos((m - d1 / 2) / rho) : 0;
  const Real so = outerGroove ? SafeSqrt(rho * rho - (D1 / 2 - m) * (D1 / 2 - m)) : 0;
  const Real ao = outerGroove ? 2 * std::acos((D1 / 2 - m) / rho) : 0;
  if (full == 1) FaceEdgesAcrossBore(B, d / 2 + r);
  graphics::CadSetLayer(kOutlineLayer);
  for (Real s : {Real{1}, Real{-1}}) {
    Half{s}.Circle(x1, m, rho);
    Half{s}.Circle(x2, m, rho);
  }
  FaceLines(B, d, D1 / 2, m + rho);
  graphics::CadSetLayer(kCentreLayer);
  for (Real s : {Real{1}, Real{-1}}) {
    Half{s}.Cross(x1, m, rho / 2);
    Half{s}.Cross(x2, m, rho / 2);
  }
  graphics::CadSetLayer(kOutlineLayer);
  graphics::SetHatchMode(1);
  for (Real s : {Real{1}, Real{-1}}) {
    const Half h{s};
    Outline outer(h, Outline::kHatchPolygon);
    outer.Vertex(0, D1 / 2);
    outer.Vertex(0, D / 2 - r, -kHalfPi);
    outer.Vertex(r, D / 2);
    outer.Vertex(B - r, D / 2, -kHalfPi);
    outer.Vertex(B, D / 2 - r);
    outer.Vertex(B, D1 / 2);
    if (outerGroove) {
      outer.Vertex(x2 + so, D1 / 2, ao);
      outer.Vertex(x2 - so, D1 / 2);
      outer.Vertex(x1 + so, D1 / 2, ao);
      outer.Vertex(x1 - so, D1 / 2);
    }
    outer.Vertex(0, D1 / 2);
    outer.EndHatched(0, -45);
  }
  for (Real s : {Real{1}, Real{-1}}) {
    const Half h{s};
    Outline inner(h, Outline::kHatchPolygon);
    inner.Vertex(B, d1 / 2);
    inner.Vertex(B, d / 2 + r, -kHalfPi);
    inner.Vertex(B - r, d / 2);
    inner.Vertex(r, d / 2, -kHalfPi);
    inner.Vertex(0, d / 2 + r);
    inner.Vertex(0, d1 / 2);
    if (innerGroove) {
      inner.Vertex(x1 - si, d1 / 2, ai);
      inner.Vertex(x1 + si, d1 / 2);
      inner.Vertex(x2 - si, d1 / 2, ai);
      inner.Vertex(x2 + si, d1 / 2);
    }
    inner.Vertex(B, d1 / 2);
    inner.EndHatched(0, -45);
  }
}

}  // namespace qir8::setdrawings
