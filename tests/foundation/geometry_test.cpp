#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include "foundation/calc_state.h"
#include "fresh_state.h"

namespace qir8::foundation {
namespace {

using GeometryTest = FreshState;

#define EXPECT_REAL(a, b) EXPECT_NEAR(static_cast<double>(a), static_cast<double>(b), 1e-12)

TEST(Geometry, LinesAndSegments) {
  Real X = -1, Y = -1;
  EXPECT_FALSE(IntersectLines(0, 0, 1, 0, 0, 1, 1, 1, &X, &Y));
  EXPECT_REAL(X, 0);
  EXPECT_REAL(Y, 0);
  EXPECT_TRUE(IntersectSegments(0, 0, 2, 2, 0, 2, 2, 0, &X, &Y));
  EXPECT_REAL(X, 1);
  EXPECT_REAL(Y, 1);
  EXPECT_FALSE(IntersectSegments(0, 0, 2, 2, 0, 2, 0.5L, 1.5L, &X, &Y));
  EXPECT_REAL(X, 1);
  EXPECT_REAL(Y, 1);
  EXPECT_TRUE(IsBetween(3, 5, 1));
  EXPECT_TRUE(IsBetween(1 + 1e-13L, 1, 1));
  Real u, v;
  EXPECT_FALSE(SolveLinear2(1, 2, 3, 2, 4, 6, &u, &v));
  EXPECT_EQ(u, 0);
  EXPECT_TRUE(SolveLinear2(2, 0, 4, 0, 4, 2, &u, &v));
  EXPECT_REAL(u, 2);
  EXPECT_REAL(v, 0.5L);
  IntersectRays(0, 0, 0, 5, -3, kPi / 2, &X, &Y);
  EXPECT_REAL(X, 5);
  EXPECT_REAL(Y, 0);
  IntersectRays(1, 2, 0, 5, 7, 0, &X, &Y);  // parallel: the first point
  EXPECT_REAL(X, 1);
  EXPECT_REAL(Y, 2);
}

TEST(Geometry, ClipSegmentToRect) {
  const struct {
    const char* name;
    Real in[4];
    bool kept;
    Real out[4];
  } cases[] = {
      {"inside", {1, 1, 9, 9}, true, {1, 1, 9, 9}},
      {"first end out", {-5, 5, 5, 5}, true, {0, 5, 5, 5}},
      {"second end out", {5, 5, 5, 15}, true, {5, 5, 5, 10}},
      {"crossing, both ends out", {-5, 5, 15, 5}, true, {0, 5, 10, 5}},
      {"diagonal crossing", {-2, -2, 12, 12}, true, {0, 0, 10, 10}},
      {"passing by", {-5, 20, 15, 20}, false, {0, 0, 0, 0}},
      {"missing a corner", {-2, 9, 2, 13}, false, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Real x1 = c.in[0], y1 = c.in[1], x2 = c.in[2], y2 = c.in[3];
    EXPECT_EQ(ClipSegmentToRect(&x1, &y1, &x2, &y2, 0, 0, 10, 10), c.kept);
    EXPECT_REAL(x1, c.out[0]);
    EXPECT_REAL(y1, c.out[1]);
    EXPECT_REAL(x2, c.out[2]);
    EXPECT_REAL(y2, c.out[3]);
  }
  Real X = 99, Y = 99;
  EXPECT_FALSE(SegmentRectCrossing(1, 1, 2, 2, 0, 0, 10, 10, &X, &Y));
  EXPECT_EQ(X, 99);
  EXPECT_TRUE(SegmentRectCrossing(5, 5, 5, -5, 0, 0, 10, 10, &X, &Y));
  EXPECT_REAL(X, 5);
  EXPECT_REAL(Y, 0);
}

TEST(Geometry, CirclesAndRoots) {
  Real x1, y1, x2, y2;
  bool miss = false;
  IntersectLineCircle(0, 0, 1, 3, 0, 3, 1, &x1, &y1, &x2, &y2, &miss);
  EXPECT_TRUE(miss);
  IntersectLineCircle(0, 0, 1, 0, -5, 0, 5, &x1, &y1, &x2, &y2, &miss);
  EXPECT_FALSE(miss);
  EXPECT_REAL(y1, 1);
  EXPECT_REAL(y2, -1);
  IntersectLineCircle(0, 0, 5, -10, 3, 10, 3, &x1, &y1, &x2, &y2, &miss);
  EXPECT_FALSE(miss);
  EXPECT_REAL(x1, 4);
  EXPECT_REAL(x2, -4);
  EXPECT_REAL(y1, 3);
  IntersectLineCircle(0, 0, 1, -10, 3, 10, 3, &x1, &y1, &x2, &y2, &miss);
  EXPECT_TRUE(miss);
  EXPECT_EQ(x1, 0);
  bool noRoot;
  QuadraticRoots(1, -3, 2, &x1, &x2, &noRoot);
  EXPECT_FALSE(noRoot);
  EXPECT_REAL(x1, 2);
  EXPECT_REAL(x2, 1);
  EXPECT_REAL(TriangleAngle(3, 4, 5), kPi / 2);
  EXPECT_EQ(TriangleAngle(0, 4, 5), 0);
  Real X, Y;
  RotatePoint(2, 1, 1, 1, kPi / 2, &X, &Y);
  EXPECT_REAL(X, 1);
  EXPECT_REAL(Y, 2);
  EXPECT_REAL(OppositeAngle(1.5L * kPi), 0.5L * kPi);
}

TEST_F(GeometryTest, ArcCenters) {
  Real xm = 0, ym = 0, p1 = 0, p2 = 0, r = 0;
  GetArcCenter(1, 0, 0, 1, kPi / 2, &xm, &ym, &p1, &p2, &r);
  EXPECT_REAL(xm, 0);
  EXPECT_REAL(ym, 0);
  EXPECT_REAL(r, 1);
  EXPECT_REAL(p1, 0);
  EXPECT_REAL(p2, kPi / 2);
  GetArcCenter(1, 0, 0, 1, -kPi / 2, &xm, &ym, &p1, &p2, &r);
  EXPECT_REAL(xm, 1);
  EXPECT_REAL(ym, 1);
  // Directed: clockwise arcs come back counter-clockwise from phi1 to phi2.
  GetArcCenterDirected(1, 0, 0, 1, -kPi / 2, &xm, &ym, &p1, &p2, &r);
  EXPECT_REAL(p1, VectorAngle(-1, 0));
  EXPECT_REAL(p2, VectorAngle(0, -1));
  // A half circle.
  GetArcCenter(1, 0, -1, 0, kPi, &xm, &ym, &p1, &p2, &r);
  EXPECT_REAL(xm, 0);
  EXPECT_REAL(r, 1);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 0);

  xm = 7;
  GetArcCenter(1, 0, 0, 1, 0, &xm, &ym, &p1, &p2, &r);
  EXPECT_EQ(xm, 7);
  ASSERT_EQ(CurrentCalc().CalcMessageList.Count, 1);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[1], "Error  : Fehler in GetArcCenter (dphi = 0 ! ");
  GetArcCenter(2, 2, 2, 2, 1, &xm, &ym, &p1, &p2, &r);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[2], "Error  : GetArcCenter l12=0");
  EXPECT_REAL(xm, 2);
  GetArcCenterDirected(3, 3, 3, 3, 1, &xm, &ym, &p1, &p2, &r);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 2);
  foundation::CurrentProject().MathMessagesOff = 1;
  ResetCalcMessages();
  GetArcCenter(1, 0, 0, 1, 0, &xm, &ym, &p1, &p2, &r);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 0);
}

TEST(Geometry, FilletAtCorner) {
  Real xm, ym, t1x, t1y, t2x, t2y, sweep;
  FilletAtCorner(0, 0, kPi / 2, 0, 1, &xm, &ym, &t1x, &t1y, &t2x, &t2y, &sweep);
  EXPECT_REAL(xm, 1);
  EXPECT_REAL(ym, 1);
  EXPECT_REAL(t1x, 0);
  EXPECT_REAL(t1y, 1);
  EXPECT_REAL(t2x, 1);
  EXPECT_REAL(t2y, 0);
  EXPECT_REAL(sweep, kPi / 2);
  FilletAtCorner(0, 0, 0, 0, 1, &xm, &ym, &t1x, &t1y, &t2x, &t2y, &sweep);
  EXPECT_EQ(xm, 0);
  EXPECT_EQ(sweep, 0);
}

}  // namespace
}  // namespace qir8::foundation
