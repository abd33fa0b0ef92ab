// Roller bearing sections: the cylindrical roller bearing (rib arrangement by its design letters),
// the taper roller bearing and the self-aligning (spherical) roller bearing.
#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/geometry.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "graphics/cad.h"
#include "graphics/hatching.h"
#include "setdrawings/bearing_sections.h"
#include "setdrawings/section_pen.h"

namespace qir8::setdrawings {

using namespace section;

namespace {

// Fall-off of the plain raceways towards the side faces.
const Real kTan12 = std::tan(Rad(12));

// A ring with two ribs: rib tips on y0, body to y0 + h, raceway at y0 + hr over the middle width Lg.
void RibbedRing(const Half& s, Real x0, Real y0, Real h, Real w, Real hr, Real Lg, Real rc, Real rr,
                Real angle) {
  graphics::CadSetLayer(kOutlineLayer);
  const Real side = (w - Lg) / 2;
  Outline ring(s, Outline::kHatchPolygon);
  ring.Vertex(x0, y0);
  ring.Vertex(x0, y0 + h - rc, -kHalfPi);
  ring.Vertex(x0 + rc, y0 + h);
  ring.Vertex(x0 + w - rc, y0 + h, -kHalfPi);
  ring.Vertex(x0 + w, y0 + h - rc);
  ring.Vertex(x0 + w, y0);
  ring.Vertex(x0 + w - side, y0);
  ring.Vertex(x0 + w - side, y0 + hr - rr, kHalfPi);
  ring.Vertex(x0 + w - side - rr, y0 + hr);
  ring.Vertex(x0 + side + rr, y0 + hr, kHalfPi);
  ring.Vertex(x0 + side, y0 + hr - rr);
  ring.Vertex(x0 + side, y0);
  ring.Vertex(x0, y0);
  ring.EndHatched(w / 10, angle);
}

// A ring without ribs: raceway on y0 over Lg, 12 degrees fall-off to the faces, body down to y0 - h.
void PlainRing(const Half& s, Real x0, Real y0, Real h, Real w, Real Lg, Real rc) {
  graphics::CadSetLayer(kOutlineLayer);
  const Real side = (w - Lg) / 2;
  const Real f = kTan12 * side;
  Outline ring(s, Outline::kHatchPolygon);
  ring.Vertex(x0, y0 - f);
  ring.Vertex(x0, y0 - h + rc, kHalfPi);
  ring.Vertex(x0 + rc, y0 - h);
  ring.Vertex(x0 + w - rc, y0 - h, kHalfPi);
  ring.Vertex(x0 + w, y0 - h + rc);
  ring.Vertex(x0 + w, y0 - f);
  ring.Vertex(x0 + w - side, y0);
  ring.Vertex(x0 + side, y0);
  ring.Vertex(x0, y0 - f);
  ring.EndHatched(w / 10, -45);
}

// A ring with one rib on the left: rib top on y0, raceway at y0 - hr, body down to y0 - h.
void SingleRibRing(const Half& s, Real x0, Real y0, Real h, Real w, Real hr, Real Lg, Real rc,
                   Real rr) {
  graphics::CadSetLayer(kOutlineLayer);
  const Real side = (w - Lg) / 2;
  Outline ring(s, Outline::kHatchPolygon);
  ring.Vertex(x0, y0);
  ring.Vertex(x0, y0 - h + rc, kHalfPi);
  ring.Vertex(x0 + rc, y0 - h);
  ring.Vertex(x0 + w - rc, y0 - h, kHalfPi);
  ring.Vertex(x0 + w, y0 - h + rc);
  ring.Vertex(x0 + w, y0 - hr - kTan12 * side);
  ring.Vertex(x0 + w - side, y0 - hr);
  ring.Vertex(x0 + side + rr, y0 - hr, -kHalfPi);
  ring.Vertex(x0 + side, y0 - hr + rr);
  ring.Vertex(x0 + side, y0);
  ring.Vertex(x0, y0);
  ring.EndHatched(w / 10, -45);
}

enum class RollerDesign { kNU, kNJ, kNUP, kOther };

// The design by the designation's first letters, case ignored.
RollerDesign DesignOf(const std::string& designation) {
  const std::string p2 = foundation::UpperStr(foundation::PadRight(designation, 2));
  if (p2 == "NU")
    return foundation::UpperStr(foundation::PadRight(designation, 3)) == "NUP" ? RollerDesign::kNUP
                                                                               : RollerDesign::kNU;
  return p2 == "NJ" ? RollerDesign::kNJ : RollerDesign::kOther;
}

}  // namespace

void DrawCylindricalRollerBearingSection(uint16_t row, uint16_t full) {
  const auto& b = Row(row);
  const Real D = b.D, d = b.d, B = b.B, r = b.r, r1 = b.DimE;
  const Real e = B / 6;
  const Real Lg = B - 2 * e;
  const Real yb = d / 2 + 1.2L * e;
  const Real yt = D / 2 - 1.2L * e;
  const Real k = 0.02L * (D / 2 - d / 2) + 0.4L;
  const Real hr = 0.11L * (D / 2 - d / 2);
  const RollerDesign design = DesignOf(b.Designation);
  graphics::CadSetLayer(kOutlineLayer);
  if (full == 1) {
    FaceEdgesAcrossBore(B, d / 2 + r);
  } else {
    for (Real s : {Real{1}, Real{-1}}) {
      Half{s}.Line(0, d / 2 + r, 0, d / 2);
      Half{s}.Line(B, d / 2 + r, B, d / 2);
    }
  }
  for (Real s : {Real{1}, Real{-1}}) RoundedElementCorners(Half{s}, e, yb, B - e, yt, k);
  const auto& abort = foundation::CurrentCalc().AbortFlag;
  for (int i = 1; i <= 2; ++i) {
    const Half h{IntPowerPositive(-1, i + 1)};
    graphics::CadSetLayer(kCentreLayer);
    h.Line(e - 0.1L * Lg, (yt + yb) / 2, B - e + 0.1L * Lg, (yt + yb) / 2);
    graphics::CadSetLayer(kOutlineLayer);
    h.Line(0, d / 2, 0, D / 2 - r);
    h.Line(B, d / 2, B, D / 2 - r);
    RoundedElementEdges(h, e, yb, B - e, yt, k);
    switch (design) {
      case RollerDesign::kNU:
        RibbedRing(h, 0, yt - hr, D / 2 - yt + hr, B, hr, Lg, r, k, 45);
        if (abort) return;
        PlainRing(h, 0, yb, yb - d / 2, B, Lg, r1);
        break;
      case RollerDesign::kOther:
        RibbedRing(h, 0, -(yb + hr), yb - d / 2 + hr, B, hr, Lg, r1, k, 45);
        if (abort) return;
        PlainRing(h, 0, -yt, yb - d / 2, B, Lg, r1);
        break;
      case RollerDesign::kNJ:
        RibbedRing(h, 0, yt - hr, D / 2 - yt + hr, B, hr, Lg, r, k, 45);
        if (abort) return;
        SingleRibRing(h, 0, yb + hr, D / 2 - yt + hr, B, hr, Lg, r, k);
        break;
      case RollerDesign::kNUP:
        RibbedRing(h, 0, yt - hr, D / 2 - yt + hr, B, hr, Lg, r1, k, 45);
        if (abort) return;
        RibbedRing(h, 0, -(yb + hr), yb - d / 2 + hr, B, hr, Lg, r1, k, -45);
        break;
    }
    if (abort) return;
  }
}

namespace {

struct Point {
  Real x = 0, y = 0;
};
Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Real f, Point a) { return {f * a.x, f * a.y}; }
Real Length(Point a) { return std::hypot(a.x, a.y); }

// Foot of p on the line through a and b.
Point Foot(Point p, Point a, Point b) {
  const Point u = b - a;
  const Real uu = u.x * u.x + u.y * u.y;
  if (uu == 0) return a;
  const Real t = ((p.x - a.x) * u.x + (p.y - a.y) * u.y) / uu;
  return a + t * u;
}

// Centre of the rounding of radius k at the corner v between the sides towards a and b: on the
// bisector at k / cos(beta/2), beta the angle between the sides' normals. False when that cosine
// is 0.
bool CornerCentre(Point v, Point a, Point b, Real k, Point* c) {
  const Real la = Length(a - v), lb = Length(b - v);
  if (la == 0 || lb == 0) return false;
  const Point ua = (1 / la) * (a - v), ub = (1 / lb) * (b - v);
  const Point bis = ua + ub;
  const Real lbis = Length(bis);
  // The angle between the sides is theta; beta = pi - theta, cos(beta/2) = sin(theta/2).
  const Real cosTheta = ua.x * ub.x + ua.y * ub.y;
  const Real cosHalfBeta = std::sqrt(std::max(Real{0}, (1 - cosTheta) / 2));
  if (cosHalfBeta == 0 || lbis == 0) return false;
  *c = v + (k / cosHalfBeta / lbis) * bis;
  return true;
}

bool NearRightAngle(Real radians) {
  const Real a = std::fabs(radians);
  return a == kHalfPi || a == 3 * kHalfPi;
}

}  // namespace

void DrawTaperRollerBearingSection(uint16_t row, uint16_t full) {
  HatchModeOnReturn reset;
  const auto& b = Row(row);
  const Real D = b.D, d = b.d, d1 = b.d1, B = b.B, C = b.DimA, T = b.DimT, r = b.r, r1 = b.DimE;
  const Real room = D / 2 - d / 2;
  const Real r2 = b.DimF != 0 ? b.DimF : 0.07L * foundation::MinReal(room, T);
  const Real alphaDeg = b.Alpha;
  const Real alpha = Rad(alphaDeg), alpha2 = Rad(alphaDeg - 2), alpha4 = Rad(alphaDeg - 4);
  const Real axisAngle = (alpha + alpha4) / 2;
  if (std::cos(alpha) == 0 || NearRightAngle(alpha2) || NearRightAngle(alpha4) ||
      NearRightAngle(axisAngle))
    return;
  const Real k = 0.02L * room + 0.4L;
  const Real c7 = 0.07L * foundation::MinReal(T, room);
  const Real yi = d / 2 + 0.15L * room;
  const Real yo = D / 2 - 0.15L * room;
  const Real hr = 0.11L * room;
  const Real e = 0.05L * C / std::cos(alpha);
  const Real Lw = C / std::cos(alpha) - 2 * e;
  const Point dir{std::cos(alpha), std::sin(alpha)};
  const Point P12 = Point{C, yo} - e * dir;
  const Point P13 = Point{C, yo} - (e + Lw) * dir;
  const Point P14{P13.x + std::tan(alpha2) * (P13.y - yi), yi};
  Point P15;
  const Point endFace = P14 - P13;
  const Point coneDir{std::cos(alpha4), std::sin(alpha4)};
  foundation::IntersectLines(P12.x, P12.y, P12.x + endFace.x, P12.y + endFace.y, P14.x, P14.y,
                             P14.x + coneDir.x, P14.y + coneDir.y, &P15.x, &P15.y);
  const Point P16 = 0.5L * (P13 + P14);
  Point P8, P9, P10, P11;
  if (!CornerCentre(P12, P13, P15, k, &P8) || !CornerCentre(P13, P12, P14, k, &P9) ||
      !CornerCentre(P14, P13, P15, k, &P10) || !CornerCentre(P15, P14, P12, k, &P11))
    return;
  const Point P1 = Foot(P8, P12, P13), P2 = Foot(P9, P12, P13);
  const Point P3 = Foot(P9, P13, P14), P4 = Foot(P10, P13, P14);
  const Point P5 = Foot(P10, P14, P15), P6 = Foot(P11, P14, P15);
  const Point P7 = Foot(P11, P15, P12), P0 = Foot(P8, P15, P12);

  graphics::CadSetLayer(kOutlineLayer);
  if (full == 1) {
    graphics::CadLine(0, d / 2, 0, -d / 2);
    graphics::CadLine(T - B, d / 2 + r2, T - B, -(d / 2 + r2));
    graphics::CadLine(T, d / 2 + r, T, -(d / 2 + r));
  }
  const Real a = alphaDeg, a2 = alphaDeg - 2, a4 = alphaDeg - 4;
  for (Real s : {Real{1}, Real{-1}}) {
    const Half h{s};
    h.Arc(P8.x, P8.y, a2, a + 90, k);
    h.Arc(P9.x, P9.y, a + 90, a2 + 180, k);
    h.Arc(P10.x, P10.y, a2 + 180, a4 + 270, k);
    h.Arc(P11.x, P11.y, a4 + 270, a2 + 360, k);
  }
  const Real x7 = r1 * (1 + std::sin(alpha4));
  const Real y7 = P2.y + std::tan(alpha4) * (x7 - P2.x);
  const Real xb = P15.x - std::sin(alpha2) * (d1 / 2 - P15.y);
  const Real yf = P5.y + std::tan(alpha4) * (T - B - P5.x) + hr / 2;
  for (int i = 1; i <= 2; ++i) {
    const Half h{IntPowerPositive(-1, i + 1)};
    graphics::CadSetLayer(kCentreLayer);
    const Real slope = std::tan(axisAngle);
    h.Line(P13.x, P16.y + slope * (P13.x - P16.x), P15.x, P16.y + slope * (P15.x - P16.x));
    graphics::CadSetLayer(kOutlineLayer);
    h.Line(0, d / 2, 0, D / 2 - c7);
    h.Line(T, d / 2, T, d / 2 + c7);
    h.Line(P1.x, P1.y, P2.x, P2.y);
    h.Line(P3.x, P3.y, P4.x, P4.y);
    h.Line(P5.x, P5.y, P6.x, P6.y);
    h.Line(P7.x, P7.y, P0.x, P0.y);
    {
      Outline cup(h, Outline::kHatchPolygon);
      cup.Vertex(0, y7 + r1 * std::cos(alpha4));
      cup.Vertex(0, D / 2 - c7, -kHalfPi);
      cup.Vertex(c7, D / 2);
      cup.Vertex(C - r2, D / 2, -kHalfPi);
      cup.Vertex(C, D / 2 - r2);
      cup.Vertex(C, yo);
      cup.Vertex(x7, y7, -(alpha4 + kHalfPi));
      cup.Vertex(0, y7 + r1 * std::cos(alpha4));
      cup.EndHatched(C / 10, 45);
    }
    Outline cone(h, Outline::kHatchPolygon);
    cone.Vertex(xb, d1 / 2);
    cone.Vertex(T - r, d1 / 2, -kHalfPi);
    cone.Vertex(T, d1 / 2 - r);
    cone.Vertex(T, d / 2 + r, -kHalfPi);
    cone.Vertex(T - r, d / 2);
    cone.Vertex(T - B + r2, d / 2, -kHalfPi);
    cone.Vertex(T - B, d / 2 + r2);
    cone.Vertex(T - B, yf);
    cone.Vertex(P14.x - std::sin(alpha2) * hr / 2, P14.y + std::cos(alpha2) * hr / 2);
    cone.Vertex(P4.x, P4.y, kHalfPi);
    cone.Vertex(P5.x, P5.y);
    cone.Vertex(P6.x, P6.y, kHalfPi);
    cone.Vertex(P7.x, P7.y);
    cone.Vertex(xb, d1 / 2);
    cone.EndHatched(C / 10, 45);
  }
}

void DrawSelfAligningRollerBearingSection(uint16_t row, uint16_t full) {
  HatchModeOnReturn reset;
  const auto& b = Row(row);
  const Real D = b.D, d = b.d, B = b.B, r = b.r, D1 = b.D1;
  Real d1 = b.d1;
  const Real alpha = Rad(b.Alpha);
  const Real ca = std::cos(alpha), sa = std::sin(alpha);
  if (ca == 0) return;
  const Real e = B <= 33.33L ? 0.5L : 0.015L * B;
  const Real m = (D / 2 + d / 2) / 2;
  const Real h = (D / 2 - d / 2) / 2;
  const Real Rs = m / ca + h / 2;
  const Real L = 0.19L * B;
  if (Rs == 0 || std::fabs(L) > std::fabs(Rs)) return;  // the roller does not fit its raceway
  const Point Ci{B / 2 - sa * (2 * Rs - h), ca * (2 * Rs - h)};
  const Real w = h / 2 - (Rs - std::sqrt(Rs * Rs - L * L));
  const Point Q0{B / 2 - sa * (Rs - h / 2), m};
  const Point axis{ca, sa}, normal{-sa, ca};
  const Point Q1 = Q0 + L * axis, Q2 = Q0 - L * axis;
  const Point Q3 = Q1 + w * normal, Q4 = Q2 + w * normal;
  const Point Q5 = Q2 - w * normal, Q6 = Q1 - w * normal;

  // The inner shoulder where the left inner raceway meets the side face.
  {
    Real X1, Y1, X2, Y2;
    bool miss = true;
    foundation::IntersectLineCircle(Ci.x, Ci.y, Rs, 0, 0, 0, 1, &X1, &Y1, &X2, &Y2, &miss);
    if (!miss && Rs * Rs >= Ci.x * Ci.x) d1 = 2 * (Ci.y - std::sqrt(Rs * Rs - Ci.x * Ci.x));
  }
  if (full == 1) FaceEdgesAcrossBore(B, d / 2 + r);
  if (Rs + e == 0) return;
  const Real c1 = (B / 2 - e) / (Rs + e);
  if (!InUnitRange(c1)) return;
  const Real xa = c1 * Rs + B / 2;
  const Real ya = std::sin(std::acos(c1)) * Rs;
  const Real xa2 = B / 2 - c1 * Rs;
  const Real yR = SafeSqrt((Rs + e) * (Rs + e) - (B / 2 - e) * (B / 2 - e));
  if (Q1.x == Q2.x) return;
  const Real slope = (Q1.y - Q2.y) / (Q1.x - Q2.x);
  const Real intercept = Q1.y - slope * Q1.x;

  for (int i = 1; i <= 2; ++i) {
    const Half hf{IntPowerPositive(-1, i + 1)};
    graphics::CadSetLayer(kCentreLayer);
    hf.MoveTo(0, intercept);
    hf.LineTo(B / 2, slope * B / 2 + intercept);
    hf.LineTo(B, intercept);
    graphics::CadSetLayer(kOutlineLayer);
    hf.Line(0, d / 2, 0, D / 2 - r);
    hf.Line(B, d / 2, B, D / 2 - r);
    if (!InUnitRange(L / Rs)) return;
    const Real beta = 2 * std::asin(L / Rs);
    for (Real t : {Real{1}, Real{-1}}) {
      auto X = [&](Real x) { return t > 0 ? B - x : x; };
      Outline roller(hf, Outline::kPolyline);
      roller.Vertex(X(Q6.x), Q6.y);
      roller.Vertex(X(Q3.x), Q3.y, -t * beta);
      roller.Vertex(X(Q4.x), Q4.y);
      roller.Vertex(X(Q5.x), Q5.y, -t * beta);
      roller.Vertex(X(Q6.x), Q6.y);
      roller.End();
    }
    {
      Outline outer(hf, Outline::kPolyline);
      outer.Vertex(0, D1 / 2 + e);
      outer.Vertex(0, D / 2 - r, -kHalfPi);
      outer.Vertex(r, D / 2);
      outer.Vertex(B - r, D / 2, -kHalfPi);
      outer.Vertex(B, D / 2 - r);
      const Real sphere = (xa - B / 2) / Rs;
      if (!InUnitRange(sphere)) {
        outer.Vertex(B, yR);  // the guard stop: the outline is closed from here
        return;
      }
      outer.Vertex(B, yR, -(kPi - std::acos(c1)));
      outer.Vertex(xa, ya, 2 * std::asin(sphere));
      outer.Vertex(xa2, ya, -(kPi - std::acos(c1)));
      outer.Vertex(0, yR);
      outer.Vertex(0, D1 / 2 + e);
      outer.End();
    }
    graphics::SetHatchMode(2);
    if (!InUnitRange(ya / Rs)) return;
    const Real phi1 = foundation::VectorAngle(xa - (B - e), ya - (D1 / 2 + e));
    const Real phi2 = foundation::VectorAngle(xa2 - e, ya - (D1 / 2 + e));
    const Real top = std::asin(ya / Rs);
    graphics::ClearHatchPoints();
    hf.HatchArc(3, r, D / 2 - r, r, kPi, kHalfPi);
    hf.HatchArc(3, B - r, D / 2 - r, r, kHalfPi, 0);
    hf.HatchArc(3, B - e, D1 / 2 + e, e, 0, -(2 * kPi - phi1));
    hf.HatchArc(6, B / 2, 0, Rs, top, kPi - top);
    hf.HatchArc(3, e, D1 / 2 + e, e, phi2, -kPi);
    graphics::HatchBuffered(0, B / 10, 45);

    const Real chord = Length(Q6 - Point{0, d1 / 2}) / 2 / Rs;
    if (!InUnitRange(chord) || !InUnitRange(Ci.x / Rs)) return;
    const Real g = 2 * std::asin(chord);
    const Real v = std::asin(Ci.x / Rs);
    graphics::ClearHatchPoints();
    hf.HatchArc(3, r, d / 2 + r, r, -kHalfPi, -kPi);
    hf.HatchArc(5, Ci.x, Ci.y, Rs, 3 * kHalfPi - v, 3 * kHalfPi - v + g);
    hf.HatchArc(5, B - Ci.x, Ci.y, Rs, 3 * kHalfPi + v - g, 3 * kHalfPi + v);
    hf.HatchArc(3, B - r, d / 2 + r, r, 0, -kHalfPi);
    graphics::HatchBuffered(0, B / 10, -45);

    graphics::SetHatchMode(1);
    graphics::CadSetLayer(kOutlineLayer);
    const Real yL = Ci.y - std::sqrt(Rs * Rs - Ci.x * Ci.x);
    Outline inner(hf, Outline::kPolyline);
    inner.Vertex(0, d / 2 + r);
    inner.Vertex(0, yL, g);
    inner.Vertex(Q6.x, Q6.y);
    inner.Vertex(B - Q6.x, Q6.y, g);
    inner.Vertex(B, yL);
    inner.Vertex(B, d / 2 + r, -kHalfPi);
    inner.Vertex(B - r, d / 2);
    inner.Vertex(r, d / 2, -kHalfPi);
    inner.Vertex(0, d / 2 + r);
    inner.End();
  }
}

}  // namespace qir8::setdrawings
