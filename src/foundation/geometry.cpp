/*
 * Solves plane geometry for points, lines, circles, rectangles and arcs. Most line work rests on
 * SolveLinear2: IntersectLines uses it for endless lines, and IntersectSegments and IntersectRays
 * build on that, as do the rectangle crossing and the corner fillet. Clipping works separately,
 * through ClipRange. Failures show as a false result, a flag, zeroed values or, for arcs, a
 * calculation message that the project can switch off.
 */
#include "foundation/geometry.h"

#include <cmath>

#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"

namespace qir8::foundation {
namespace {

constexpr Real kZeroSine = 1e-12L;  // sin of a half angle this small counts as 0

void Report(MessageSeverity severity, const std::string& text) {
  if (foundation::CurrentProject().MathMessagesOff == 0) AddCalcMessage(severity, text);
}

// Liang-Barsky: the parameter range [t0, t1] of the segment inside the rectangle; false when none.
bool ClipRange(Real x1, Real y1, Real x2, Real y2, Real xmin, Real ymin, Real xmax, Real ymax,
               Real* t0, Real* t1) {
  const Real dx = x2 - x1, dy = y2 - y1;
  // A negative p means the segment runs inwards across that edge and can raise t0; a positive one
  // runs outwards and can lower t1. From x = -5 to 5 with xmin = 0, p = -10 and q = -5 give t0 =
  // 0.5.
  const Real p[4] = {-dx, dx, -dy, dy};
  const Real q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
  *t0 = 0;
  *t1 = 1;
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge: dividing by p is impossible, and the sign of q alone tells whether
    // the segment lies outside.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    Real t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > *t1) return false;
      if (t > *t0) *t0 = t;
    } else {
      if (t < *t0) return false;
      if (t < *t1) *t1 = t;
    }
  }
  return true;
}

// The centre lies on the chord's perpendicular bisector, h away from its midpoint; a negative dphi
// puts it on the other side. From (0,0) to (2,0) with a quarter turn, h = 1, the centre is (1,1)
// and r = 1.414.
void ArcCenter(Real x1, Real y1, Real x2, Real y2, Real dphi, bool directed, Real* xm, Real* ym,
               Real* phi1, Real* phi2, Real* r) {
  // A sweep of zero or a full turn fixes no centre; the results then stay as the caller left them.
  if (std::fabs(std::sin(dphi / 2)) < kZeroSine) {
    Report(MessageSeverity::Error, "Fehler in GetArcCenter (dphi = " + RealStr(dphi) + " ! ");
    return;
  }
  const Real l = Hypotenuse(x2 - x1, y2 - y1);
  const Real mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  // At a half turn the tangent grows without bound, so the centre is set right on the midpoint.
  const Real h = std::fabs(std::sin(dphi)) < kZeroSine ? 0 : l / 2 / std::tan(dphi / 2);
  *r = std::fabs(l / 2 / std::sin(dphi / 2));
  if (l != 0) {
    *xm = mx - (y2 - y1) * h / l;
    *ym = my + (x2 - x1) * h / l;
  } else {
    if (!directed) Report(MessageSeverity::Error, "GetArcCenter l12=0");
    *xm = mx;
    *ym = my;
  }
  Real a1 = VectorAngle(x1 - *xm, y1 - *ym);
  Real a2 = VectorAngle(x2 - *xm, y2 - *ym);
  // Swapping the ends of a negative sweep makes the arc run counter-clockwise from phi1 to phi2.
  if (directed && dphi < 0) SwapReals(&a1, &a2);
  *phi1 = a1;
  *phi2 = a2;
}

}  // namespace

Real Det2(Real a11, Real a12, Real a21, Real a22) { return a11 * a22 - a12 * a21; }

// Cramer's rule for a11*u + a12*v = b1 and a21*u + a22*v = b2. Only a determinant of exactly 0 is
// refused, so nearly parallel lines still give a point, possibly far away.
bool SolveLinear2(Real a11, Real a12, Real b1, Real a21, Real a22, Real b2, Real* u, Real* v) {
  Real d = Det2(a11, a12, a21, a22);
  if (d == 0) {
    *u = 0;
    *v = 0;
    return false;
  }
  *u = Det2(b1, a12, b2, a22) / d;
  *v = Det2(a11, b1, a21, b2) / d;
  return true;
}

bool IntersectLines(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4, Real* X,
                    Real* Y) {
  Real u, v;
  // u and v are the positions along the two lines, 0 at the first point and 1 at the second.
  // Parallel lines yield the first point and false.
  if (!SolveLinear2(x2 - x1, -(x4 - x3), x3 - x1, y2 - y1, -(y4 - y3), y3 - y1, &u, &v)) {
    *X = x1;
    *Y = y1;
    return false;
  }
  *X = x1 + u * (x2 - x1);
  *Y = y1 + u * (y2 - y1);
  return true;
}

bool IsBetween(Real v, Real a, Real b) {
  if ((a <= v && v <= b) || (b <= v && v <= a)) return true;
  // The tolerance serves only a range of no width, such as the x of a vertical segment, where
  // rounding would otherwise reject the point.
  return std::fabs(a - b) < 1e-12L && std::fabs(v - b) < 1e-12L;
}

bool IntersectSegments(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4,
                       Real* X, Real* Y) {
  IntersectLines(x1, y1, x2, y2, x3, y3, x4, y4, X, Y);
  return IsBetween(*X, x1, x2) && IsBetween(*X, x3, x4) && IsBetween(*Y, y1, y2) &&
         IsBetween(*Y, y3, y4);
}

// Each line runs both ways through its start, so a meeting point behind a start counts too.
void IntersectRays(Real x1, Real y1, Real phi1, Real x2, Real y2, Real phi2, Real* X, Real* Y) {
  IntersectLines(x1, y1, x1 + 100 * std::cos(phi1), y1 + 100 * std::sin(phi1), x2, y2,
                 x2 + 100 * std::cos(phi2), y2 + 100 * std::sin(phi2), X, Y);
}

// A zero a is treated as no root, not solved as a linear equation; with d = 0 both roots are
// equal.
void QuadraticRoots(Real a, Real b, Real c, Real* x1, Real* x2, bool* noRoot) {
  Real d = b * b - 4 * a * c;
  if (d < 0 || a == 0) {
    *noRoot = true;
    *x1 = 0;
    *x2 = 0;
    return;
  }
  *noRoot = false;
  Real s = std::sqrt(d);
  *x1 = (-b + s) / (2 * a);
  *x2 = (-b - s) / (2 * a);
}

void IntersectLineCircle(Real xc, Real yc, Real r, Real px, Real py, Real qx, Real qy, Real* X1,
                         Real* Y1, Real* X2, Real* Y2, bool* miss) {
  *miss = false;
  if (px != qx) {
    Real k = (py - qy) / (px - qx);
    Real l = py - px * k;
    bool noRoot;
    // Putting y = k*x + l into the circle gives a quadratic whose leading factor is at least 1, so
    // noRoot can only mean a miss. For r = 5 about the origin and y = 3, X1 = 4 and X2 = -4.
    QuadraticRoots(k * k + 1, 2 * (k * (l - yc) - xc), xc * xc + (l - yc) * (l - yc) - r * r, X1,
                   X2, &noRoot);
    if (noRoot) {
      *miss = true;
      *X1 = *Y1 = *X2 = *Y2 = 0;
      return;
    }
    *Y1 = l + k * *X1;
    *Y2 = l + k * *X2;
    return;
  }
  *X1 = px;
  *X2 = qx;
  // A vertical line has no slope k, so y comes straight from the circle, the upper point first.
  Real h = r * r - (px - xc) * (px - xc);
  if (h >= 0) {
    *Y1 = yc + std::sqrt(h);
    *Y2 = yc - std::sqrt(h);
  } else {
    *miss = true;
    *Y1 = 0;
    *Y2 = 0;
  }
}

bool PointInRect(Real x, Real y, Real xmin, Real ymin, Real xmax, Real ymax) {
  return xmin <= x && x <= xmax && ymin <= y && y <= ymax;
}

bool SegmentRectCrossing(Real x1, Real y1, Real x2, Real y2, Real xmin, Real ymin, Real xmax,
                         Real ymax, Real* X, Real* Y) {
  const Real edges[4][4] = {{xmin, ymin, xmax, ymin},
                            {xmax, ymin, xmax, ymax},
                            {xmin, ymax, xmax, ymax},
                            {xmin, ymin, xmin, ymax}};
  // The first edge hit in table order wins, not the one nearest to the segment's start; X and Y
  // stay unchanged without a hit.
  for (const auto& e : edges) {
    Real ex, ey;
    if (IntersectSegments(x1, y1, x2, y2, e[0], e[1], e[2], e[3], &ex, &ey)) {
      *X = ex;
      *Y = ey;
      return true;
    }
  }
  return false;
}

bool ClipSegmentToRect(Real* x1, Real* y1, Real* x2, Real* y2, Real xmin, Real ymin, Real xmax,
                       Real ymax) {
  const bool in1 = PointInRect(*x1, *y1, xmin, ymin, xmax, ymax);
  const bool in2 = PointInRect(*x2, *y2, xmin, ymin, xmax, ymax);
  if (in1 && in2) return true;
  Real t0, t1;
  if (!ClipRange(*x1, *y1, *x2, *y2, xmin, ymin, xmax, ymax, &t0, &t1)) {
    *x1 = *y1 = *x2 = *y2 = 0;
    return false;
  }
  // A segment crossing the rectangle with both ends outside keeps its inner part.
  const Real dx = *x2 - *x1, dy = *y2 - *y1;
  // Both cuts are computed from the old ends before either is overwritten. From (-5,5) to (15,5)
  // in a 0 .. 10 square, t0 = 0.25 and t1 = 0.75 give x = 0 and 10. An end already inside keeps
  // its exact value.
  const Real ax = *x1 + t0 * dx, ay = *y1 + t0 * dy;
  const Real bx = *x1 + t1 * dx, by = *y1 + t1 * dy;
  if (!in1) {
    *x1 = ax;
    *y1 = ay;
  }
  if (!in2) {
    *x2 = bx;
    *y2 = by;
  }
  return true;
}

void RotatePoint(Real x, Real y, Real cx, Real cy, Real phi, Real* X, Real* Y) {
  Real rx, ry;
  RotateXY(&rx, &ry, x - cx, y - cy, phi);
  *X = cx + rx;
  *Y = cy + ry;
}

// Law of cosines: the angle between sides b and c, opposite a. Sides 3, 4 and 5 give a cosine of
// 0, a right angle.
Real TriangleAngle(Real b, Real c, Real a) {
  if (b == 0 || c == 0) return 0;
  return ArcCosChecked((b * b + c * c - a * a) / (2 * b * c));
}

void GetArcCenter(Real x1, Real y1, Real x2, Real y2, Real dphi, Real* xm, Real* ym, Real* phi1,
                  Real* phi2, Real* r) {
  ArcCenter(x1, y1, x2, y2, dphi, false, xm, ym, phi1, phi2, r);
}

void GetArcCenterDirected(Real x1, Real y1, Real x2, Real y2, Real dphi, Real* xm, Real* ym,
                          Real* phi1, Real* phi2, Real* r) {
  ArcCenter(x1, y1, x2, y2, dphi, true, xm, ym, phi1, phi2, r);
}

Real OppositeAngle(Real phi) {
  Real a = phi + kPi;
  // One turn is taken off at most, so phi should lie within 0 .. 2 pi; 270 degrees gives 90.
  if (a > 2 * kPi) a -= 2 * kPi;
  return a;
}

// Finds the tangent points and centre of a radius R arc on the lines through the corner. With the
// corner at (0,0), phi1 = 90 degrees, phi2 = 0 and R = 2, the tangent points are (0,2) and (2,0),
// the centre (2,2) and the sweep 90 degrees.
void FilletAtCorner(Real cx, Real cy, Real phi1, Real phi2, Real R, Real* xm, Real* ym, Real* t1x,
                    Real* t1y, Real* t2x, Real* t2y, Real* sweep) {
  const Real p1x = cx + std::cos(phi1), p1y = cy + std::sin(phi1);
  const Real psi = OppositeAngle(phi2);
  const Real p2x = cx + std::cos(psi), p2y = cy + std::sin(psi);
  Real X, Y;
  IntersectRays(p1x, p1y, phi1, p2x, p2y, phi2, &X, &Y);
  const Real s1 = NormalizeAngle(VectorAngle(p2x - p1x, p2y - p1y)) <
                          NormalizeAngle(VectorAngle(X - p1x, Y - p1y))
                      ? -kPi / 2
                      : kPi / 2;
  const Real s2 = NormalizeAngle(VectorAngle(X - p2x, Y - p2y)) >
                          NormalizeAngle(VectorAngle(p1x - p2x, p1y - p2y))
                      ? -kPi / 2
                      : kPi / 2;
  const Real e1x = std::cos(phi1 + s1), e1y = std::sin(phi1 + s1);
  const Real e2x = std::cos(phi2 + s2), e2y = std::sin(phi2 + s2);
  Real u1, u2;
  // The centre must be R away from both lines along their normals e1 and e2; equating the two
  // expressions gives u1 and u2. Lines found parallel have no solution and zero every result.
  if (!SolveLinear2(X - p1x, -(X - p2x), p2x - p1x + R * (e2x - e1x), Y - p1y, -(Y - p2y),
                    p2y - p1y + R * (e2y - e1y), &u1, &u2)) {
    *xm = *ym = *t1x = *t1y = *t2x = *t2y = *sweep = 0;
    return;
  }
  *t1x = p1x + (X - p1x) * u1;
  *t1y = p1y + (Y - p1y) * u1;
  *t2x = p2x + (X - p2x) * u2;
  *t2y = p2y + (Y - p2y) * u2;
  *xm = *t1x + R * e1x;
  *ym = *t1y + R * e1y;
  Real s = VectorAngle(*t2x - *xm, *t2y - *ym) - VectorAngle(*t1x - *xm, *t1y - *ym);
  // The sweep counts counter-clockwise from the first tangent point to the second, so swapping
  // phi1 and phi2 turns 90 degrees into 270.
  if (s < 0) s += 2 * kPi;
  *sweep = s;
}

}  // namespace qir8::foundation
