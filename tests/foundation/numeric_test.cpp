#include "foundation/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "foundation/calc_state.h"
#include "fresh_state.h"

namespace qir8::foundation {
namespace {

using NumericTest = FreshState;

TEST_F(NumericTest, GuardedRoutinesReturnFallbacksAndReport) {
  struct Case {
    const char* name;
    Real result;
    Real expected;
    const char* message;  // nullptr: nothing added
  };
  const Case cases[] = {
      {"sqrt ok", SqrtChecked("b", 16), 4, nullptr},
      {"sqrt neg", SqrtChecked("b", -4), 0, "Error  : b (sqrt)"},
      {"sqrt2 neg", SqrtChecked2("c", -1), 0, "Error  : c (sqrt)"},
      {"div zero", DivideChecked("q", 5, 0), 1E30L, "Error  : q (div)"},
      {"pow negative base", PowerChecked("p", -8, 1.0L / 3), 2, "Error  : p (pow)"},
      {"pow zero base", PowerChecked("p0", 0, -1), 0, nullptr},
      {"pow overflow", PowerChecked("p1", 10, 4000), 1E3000L, nullptr},
      {"pow underflow", PowerChecked("p2", 10, -4000), 0, nullptr},
      {"arcsin out", ArcSinChecked(-2), kPi / 2, "Error: ArcSin -2"},
      {"arccos out", ArcCosChecked(-2), 0, "Error: ArcCos -2"},
      {"arccos tolerant overshoot", ArcCosTolerant("k", 1.00005L), 0, nullptr},
      {"arccos tolerant -1", ArcCosTolerant("k", -1), kPi, nullptr},
      {"arccos tolerant beyond", ArcCosTolerant("k", -1.01L), kPi, "Error  : k arccos(-1.01)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(static_cast<double>(c.result / (c.expected == 0 ? 1 : c.expected)),
                c.expected == 0 ? 0.0 : 1.0, 1e-12);
    if (c.message) {
      bool found = false;
      for (int i = 1; i <= CurrentCalc().CalcMessageList.Count; ++i) found |= CurrentCalc().CalcMessageList.Texts[i] == c.message;
      EXPECT_TRUE(found) << c.message;
    }
  }
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 7);
}

TEST_F(NumericTest, EmptyContextOrMessagesOffStaySilent) {
  EXPECT_EQ(SqrtChecked("", -4), 0);
  EXPECT_EQ(DivideChecked("", 1, 0), 1E30L);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 0);
  foundation::CurrentProject().MathMessagesOff = 1;
  SqrtChecked("b", -4);
  ArcSinChecked(3);
  ArcCosTolerant("k", 2);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 0);
}

TEST_F(NumericTest, ValuesThatAreNoNumbersTakeTheFallback) {
  EXPECT_EQ(SqrtChecked("n", NAN), 0);
  EXPECT_EQ(DivideChecked("n", 1, NAN), 1E30L);
  EXPECT_EQ(ArcSinChecked(NAN), kPi / 2);
  EXPECT_EQ(ArcCosChecked(NAN), 0);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 4);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[3], "Error: ArcSin NAN");
}

TEST_F(NumericTest, ArcInvInvertsTheInvolute) {
  Real a = ArcInv(Involute(0.35L));
  EXPECT_NEAR(static_cast<double>(a), 0.35, 1e-12);
  EXPECT_LT(std::fabs(Involute(a) - Involute(0.35L)), 1e-15L);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 0);
  // An involute beyond tan(1.57) cannot be reached: 0 and the message.
  EXPECT_EQ(ArcInv(1e6L), 0);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[1], "Error: ArcInv in unit math");
}

TEST(Numeric, RoundingAndExponents) {
  EXPECT_EQ(RoundDown(-2.0L), -3);
  EXPECT_EQ(RoundDown(2.0L), 2);
  EXPECT_EQ(RoundDown(-2.5L), -3);
  EXPECT_EQ(RoundHalfEven(2.5L), 2);
  EXPECT_EQ(RoundHalfEven(3.5L), 4);
  EXPECT_EQ(RoundToDecimals(1.2345L, 3), 1.234L);
  EXPECT_EQ(DecimalExponent(0), 0);
  EXPECT_EQ(DecimalExponent(1000), 3);  // exact powers of ten are not one low
  EXPECT_EQ(DecimalExponent(999.9L), 2);
  EXPECT_EQ(DecimalExponent(0.001L), -3);
  EXPECT_EQ(DecimalExponent(-0.5L), -1);
  EXPECT_EQ(PowerInt(2, -2), 0.25L);
  EXPECT_EQ(PowerInt(3, 0), 1);
  EXPECT_EQ(Log10OrZero(-5), 0);
}

TEST(Numeric, AxisScale) {
  struct Case {
    Real lo, hi;
    int n;
    Real min, max, step;
  } cases[] = {
      {0, 97, 10, 0, 100, 10},
      {-20, 35, 5, -30, 40, 10},  // an exact negative multiple gives one step lower
      {5, 5, 4, 4, 6, 0.5L},      // equal limits are widened by 1
      {0, 1, 10, 0, 1, 0.1L},
  };
  for (const auto& c : cases) {
    Real min, max, step;
    AxisScale(&min, &max, &step, c.lo, c.hi, c.n);
    SCOPED_TRACE(static_cast<double>(c.hi));
    EXPECT_NEAR(static_cast<double>(step), static_cast<double>(c.step), 1e-12);
    EXPECT_NEAR(static_cast<double>(min), static_cast<double>(c.min), 1e-12);
    EXPECT_NEAR(static_cast<double>(max), static_cast<double>(c.max), 1e-12);
  }
}

TEST(Numeric, HelpersOfTheTable) {
  EXPECT_EQ(InterpolateLinear(1, 5, 1, 5, 7), 5);
  EXPECT_EQ(InterpolateLinear(1, 5, 1, 6, 7), 0);
  EXPECT_EQ(InterpolateLinear(0, 0, 2, 4, 1), 2);
  EXPECT_NEAR(static_cast<double>(AngleDiffDeg(350, 10)), 20, 1e-9);
  EXPECT_NEAR(static_cast<double>(AngleDiffDeg(10, 350)), 340, 1e-9);
  EXPECT_EQ(LimitReal(5, 1, 3), 1);  // hi wins when lo > hi
  EXPECT_EQ(LimitInteger(0, 10, 12), 10);
  EXPECT_TRUE(IsEven(-4));
  EXPECT_FALSE(IsEven(-3));
  EXPECT_EQ(SignAtOne(-57), -1);
  EXPECT_EQ(SignAtOne(0.5L), -1);
  EXPECT_EQ(Cathetus(3, 5), 0);
  EXPECT_EQ(Cathetus(5, 3), 4);
  EXPECT_EQ(ArcHeight(1, 4), 1);
  EXPECT_EQ(DeviationPercent(0, 3), 0);
  EXPECT_EQ(DeviationPercent(4, 5), 25);
  EXPECT_NEAR(static_cast<double>(VectorAngle(0, -1)), -M_PI / 2, 1e-15);
  EXPECT_NEAR(static_cast<double>(VectorAngle(-1, -1)), 5 * M_PI / 4, 1e-15);
  EXPECT_NEAR(static_cast<double>(NormalizeAngle(-kPi / 2)), 3 * M_PI / 2, 1e-15);
  Real x, y;
  TransformPoint(&x, &y, 10, 20, 90, 1, 0);
  EXPECT_NEAR(static_cast<double>(x), 10, 1e-15);
  EXPECT_NEAR(static_cast<double>(y), 21, 1e-15);
  EXPECT_NEAR(static_cast<double>(RotateX(1, 0, kPi / 2)), 0, 1e-15);
  EXPECT_NEAR(static_cast<double>(RotateY(1, 0, kPi / 2)), -1, 1e-15);
}

TEST(Numeric, UnitFactorsRoundTrip) {
  EXPECT_EQ(InchToMm(1), 25.4L);
  EXPECT_NEAR(static_cast<double>(MpaToPsi(1)), 145.037, 1e-12);
  EXPECT_NEAR(static_cast<double>(LbfinToNm(1)), 0.112984788, 1e-15);
  EXPECT_NEAR(static_cast<double>(LbfToN(1)), 4.44822, 1e-15);
  EXPECT_NEAR(static_cast<double>(CelsiusToFahrenheit(100)), 212, 1e-12);
  for (Real v : {0.0L, 1.5L, -40.0L, 1234.5L}) {
    EXPECT_NEAR(static_cast<double>(MmToInch(InchToMm(v))), static_cast<double>(v), 1e-12);
    EXPECT_NEAR(static_cast<double>(PsiToMpa(MpaToPsi(v))), static_cast<double>(v), 1e-12);
    EXPECT_NEAR(static_cast<double>(NmToLbfin(LbfinToNm(v))), static_cast<double>(v), 1e-12);
    EXPECT_NEAR(static_cast<double>(NToLbf(LbfToN(v))), static_cast<double>(v), 1e-12);
    EXPECT_NEAR(static_cast<double>(FahrenheitToCelsius(CelsiusToFahrenheit(v))),
                static_cast<double>(v), 1e-12);
  }
}

// Turns by alternating angles, the two zeros among them, each give what the angle's own cosine and
// sine give, whatever angle came before.
TEST(Numeric, RotationDependsOnlyOnItsOwnAngle) {
  const Real angles[] = {0.5L, 0.5L, -2.25L, 0.5L, 0.0L, -0.0L, 0.0L, 1e6L, -0.0L};
  for (const Real phi : angles) {
    for (const auto& [x, y] : {std::pair<Real, Real>{3, -4}, {-0.0L, 0.0L}, {0.0L, -0.0L}}) {
      Real gx = 1, gy = 1;
      RotateXY(&gx, &gy, x, y, phi);
      const Real c = std::cos(phi), s = std::sin(phi);
      const Real wx = x * c - y * s, wy = y * c + x * s;
      EXPECT_EQ(gx, wx) << phi;
      EXPECT_EQ(gy, wy) << phi;
      EXPECT_EQ(std::signbit(gx), std::signbit(wx)) << phi << " " << x << " " << y;
      EXPECT_EQ(std::signbit(gy), std::signbit(wy)) << phi << " " << x << " " << y;
    }
  }
}

}  // namespace
}  // namespace qir8::foundation
