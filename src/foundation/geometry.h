// Plane geometry on extended reals for the drawing code: 2x2 systems, crossings of lines, segments,
// rays and circles, clipping to a rectangle, rotation, arcs through two points, triangle angles and
// the fillet arc at a corner. Angles are radians, counter-clockwise from +x. Degenerate input gives
// zeros or the documented fallback; only the arc-centre routines report (unless MathMessagesOff).
#pragma once

#include "foundation/numeric.h"

namespace qir8::foundation {

Real Det2(Real a11, Real a12, Real a21, Real a22);
// Cramer's rule; false with u = v = 0 when the determinant is 0.
bool SolveLinear2(Real a11, Real a12, Real b1, Real a21, Real a22, Real b2, Real* u, Real* v);
// Crossing of line P1P2 with line P3P4; false for parallel lines, the point then being P1.
bool IntersectLines(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4, Real* X,
                    Real* Y);
bool IsBetween(Real v, Real a, Real b);
bool IntersectSegments(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4,
                       Real* X, Real* Y);
// Crossing of two lines given by a point and a direction; parallel lines give (x1, y1).
void IntersectRays(Real x1, Real y1, Real phi1, Real x2, Real y2, Real phi2, Real* X, Real* Y);
void IntersectLineCircle(Real xc, Real yc, Real r, Real px, Real py, Real qx, Real qy, Real* X1,
                         Real* Y1, Real* X2, Real* Y2, bool* miss);
// Real roots of a*x^2 + b*x + c = 0 (a != 0); none: *noRoot and zeros.
void QuadraticRoots(Real a, Real b, Real c, Real* x1, Real* x2, bool* noRoot);
bool PointInRect(Real x, Real y, Real xmin, Real ymin, Real xmax, Real ymax);
// First crossing with the border (bottom, right, top, left); X, Y unchanged when there is none.
bool SegmentRectCrossing(Real x1, Real y1, Real x2, Real y2, Real xmin, Real ymin, Real xmax,
                         Real ymax, Real* X, Real* Y);
// Cuts the segment to the rectangle. False, with all four coordinates 0, when nothing of it lies
// inside.
bool ClipSegmentToRect(Real* x1, Real* y1, Real* x2, Real* y2, Real xmin, Real ymin, Real xmax,
                       Real ymax);
void RotatePoint(Real x, Real y, Real cx, Real cy, Real phi, Real* X, Real* Y);
Real TriangleAngle(Real b, Real c, Real a);
// The circle on which an arc from P1 to P2 turns through dphi (counter-clockwise positive).
void GetArcCenter(Real x1, Real y1, Real x2, Real y2, Real dphi, Real* xm, Real* ym, Real* phi1,
                  Real* phi2, Real* r);
// As GetArcCenter, silent for a zero chord, and for dphi < 0 the angles exchanged so the arc runs
// counter-clockwise from phi1 to phi2.
void GetArcCenterDirected(Real x1, Real y1, Real x2, Real y2, Real dphi, Real* xm, Real* ym,
                          Real* phi1, Real* phi2, Real* r);
Real OppositeAngle(Real phi);
// Arc of radius R in the corner (cx, cy) between legs with directions phi1 and phi2.
void FilletAtCorner(Real cx, Real cy, Real phi1, Real phi2, Real R, Real* xm, Real* ym, Real* t1x,
                    Real* t1y, Real* t2x, Real* t2y, Real* sweep);

}  // namespace qir8::foundation
