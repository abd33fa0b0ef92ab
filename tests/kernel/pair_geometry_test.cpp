// The pair geometry chain on an external and an internal spur pair whose values are worked out by
// hand, and the input checks and edge cases of the chain.
#include "kernel/pair_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kernel/document.h"
#include "kernel/drawing_values.h"
#include "kernel/pair_calc.h"
#include "plain_pair_inputs.h"
#include "set_fixture.h"

namespace qir8::kernel {
namespace {

using testing::SetStartState;

class PairGeometry : public SetStartState {
 protected:
  // Spur pair, module 2, 20 deg, standard rack (haP0 = 1.25 mn, hfP0 = mn), no tooth-thickness
  // allowances, no centre-distance tolerance, no tip reduction, face width 20.
  static void SpurPair(int32_t z1, int32_t z2, long double x1, long double x2) {
    PairWorkRecord& w = Doc().PairWorkData;
    w.mn = 2;
    w.alpha = 20;
    w.beta = 0;
    w.z = {0, z1, z2};
    w.x = {0, x1, x2};
    testing::SetPlainPairInputs(w);
    w.b = {0, 20, 20};
  }
};

// External pair z = 20 / 40, x = 0.3 / -0.1:
//   d = z m = 40, 80; db = d cos 20 = 37.587705, 75.175410;
//   inv alpha wt = 2 tan 20 (0.3 - 0.1) / 60 + inv 20 = 0.0173305 -> alpha wt = 0.366423833 rad;
//   a = 60 cos 20 / cos alpha wt = 60.390614; dw = d cos 20 / cos alpha wt;
//   df = d - 2.5 m + 2 x m = 36.2, 74.6; da = df + 4.5 m = 45.2, 83.6 (no tip reduction);
//   g alpha = (sqrt(da1^2 - db1^2) + sqrt(da2^2 - db2^2) - 2 a sin alpha wt) / 2 = 9.201978,
//   eps alpha = g alpha / (pi m cos 20) = 1.558531.
// Internal pair z = 20 / -60, x = 0.2 / 0.2 (diameters of the ring and the centre distance
// negative): inv alpha wt = 2 tan 20 (0.4) / -40 + inv 20 -> alpha wt = 0.280851729 rad;
//   a = -40 cos 20 / cos alpha wt = -39.120456; df = 35.8, -124.2; da = 44.8, -115.2;
//   g alpha = (sqrt(da1^2 - db1^2) - sqrt(da2^2 - db2^2) - 2 a sin alpha wt) / 2 = 11.246596,
//   eps alpha = 1.904826; tip interference Y = sum over both gears of
//   (inv alpha a + delta - inv alpha wt) db / 2 with cos delta1 = (ra1^2 + a^2 - ra2^2)/(2 a ra1)
//   and delta2 likewise = 0.457847.
// The same two pairs with a helix of 15 deg: mt = m / cos 15 = 2.0705524, alpha t = atan(tan 20 /
//   cos 15) = 20.646896 deg, d = z mt, the shifts in the transverse section as above with alpha t;
//   eps beta = sin 15 b / (pi m) = 0.823847 for b = 20, eps gamma = eps alpha + eps beta.
TEST_F(PairGeometry, ExternalAndInternalPairsMatchHandValues) {
  struct Case {
    int32_t z1, z2;
    long double x1, x2, beta;
    long double d1, db1, db2, df1, df2, da1, da2, alphawt, a, dw1, dw2, epsalpha, epsbeta, yint;
  };
  const Case cases[] = {
      {20, 40, 0.3L, -0.1L, 0, 40, 37.587705L, 75.175410L, 36.2L, 74.6L, 45.2L, 83.6L,
       0.366423833L, 60.390614L, 40.260409L, 80.520818L, 1.558531L, 0, 0},
      {20, -60, 0.2L, 0.2L, 0, 40, 37.587705L, -112.763114L, 35.8L, -124.2L, 44.8L, -115.2L,
       0.280851729L, -39.120456L, 39.120456L, -117.361367L, 1.904826L, 0, 0.457847L},
      {20, 40, 0.3L, -0.1L, 15, 41.411047L, 38.751267L, 77.502534L, 37.611047L, 77.422094L,
       46.611047L, 86.422094L, 0.376626910L, 62.508059L, 41.672040L, 83.344079L, 1.491778L,
       0.823847L, 0},
      {20, -60, 0.2L, 0.2L, 15, 41.411047L, 38.751267L, -116.253801L, 37.211047L, -128.433142L,
       46.211047L, -119.433142L, 0.298293966L, -40.541614L, 40.541614L, -121.624843L, 1.776814L,
       0.823847L, 0.522012L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.z2 << " beta " << static_cast<double>(c.beta));
    SetStartState::SetUp();
    SpurPair(c.z1, c.z2, c.x1, c.x2);
    Doc().PairWorkData.beta = c.beta;
    CalcPairGeometry();
    ASSERT_FALSE(Fatal());
    const PairWorkRecord& w = Doc().PairWorkData;
    EXPECT_NEAR(w.d[1], c.d1, 1e-6L);
    EXPECT_NEAR(w.db[1], c.db1, 1e-6L);
    EXPECT_NEAR(w.db[2], c.db2, 1e-6L);
    EXPECT_NEAR(w.df[1], c.df1, 1e-6L);
    EXPECT_NEAR(w.df[2], c.df2, 1e-6L);
    EXPECT_NEAR(w.da[1], c.da1, 1e-6L);
    EXPECT_NEAR(w.da[2], c.da2, 1e-6L);
    EXPECT_NEAR(w.alphawt, c.alphawt, 1e-8L);
    EXPECT_NEAR(w.a, c.a, 1e-6L);
    EXPECT_NEAR(w.dw[1], c.dw1, 1e-6L);
    EXPECT_NEAR(w.dw[2], c.dw2, 1e-6L);
    EXPECT_NEAR(w.epsalpha, c.epsalpha, 1e-6L);
    EXPECT_NEAR(w.epsbeta, c.epsbeta, 1e-6L);
    EXPECT_NEAR(w.epsgamma, c.epsalpha + c.epsbeta, 2e-6L);
    EXPECT_NEAR(w.u, static_cast<long double>(c.z2) / c.z1, 1e-15L);
    EXPECT_EQ(w.dNa[1], w.da[1]);  // no tip interference
    EXPECT_EQ(w.dNa[2], w.da[2]);
    if (c.z2 < 0) {
      EXPECT_NEAR(w.Yint, c.yint, 1e-6L);
    }
  }
}

// Specific sliding of the external pair from the lengths along the line of action (a sin alpha wt
// = 50.8795): at A the tip of gear 2 (rho2 = sqrt(ra2^2 - rb2^2)) meets the root of gear 1
// (rho1 = a sin alpha wt - rho2), zeta1 = 1 - rho2 / (u rho1), zeta2 = 1 - u rho1 / rho2; at E the
// same with the tip of gear 1.
TEST_F(PairGeometry, SpecificSlidingAtBothEndsOfContact) {
  SpurPair(20, 40, 0.3L, -0.1L);
  CalcPairGeometry();
  ASSERT_FALSE(Fatal());
  EXPECT_NEAR(Doc().PairWorkData.zetaf[1], -1.729397L, 1e-5L);
  EXPECT_NEAR(Doc().PairWorkData.zetaa[2], 0.633619L, 1e-5L);
  EXPECT_NEAR(Doc().PairWorkData.zetaa[1], 0.638114L, 1e-5L);
  EXPECT_NEAR(Doc().PairWorkData.zetaf[2], -1.763298L, 1e-5L);
}

TEST_F(PairGeometry, InternalGearTakesSameHandNoUndercutLimitAndNegativeBore) {
  SpurPair(20, -60, 0.2L, 0.2L);
  Doc().PairWorkData.HelixHand = {0, 1, 0};
  Doc().PairWorkData.dB = {0, 0, 150};
  CheckPairInput();
  EXPECT_EQ(Doc().PairWorkData.HelixHand[2], 1);
  EXPECT_EQ(Doc().PairWorkData.xmin[2], 0);
  EXPECT_EQ(Doc().PairWorkData.dB[2], -150);
  // zg = 2 / sin^2 20 = 17.097; xmin = (5/6 zg - 20) / zg.
  const long double zg = 2 / std::pow(std::sin(20 * std::numbers::pi_v<long double> / 180), 2);
  EXPECT_NEAR(Doc().PairWorkData.xmin[1], (zg * 5 / 6 - 20) / zg, 1e-15L);
  SpurPair(20, 40, 0, 0);
  Doc().PairWorkData.HelixHand = {0, 1, 0};
  CheckPairInput();
  EXPECT_EQ(Doc().PairWorkData.HelixHand[2], 2);
}

TEST_F(PairGeometry, InputChecks) {
  struct Case {
    long double alpha, beta;
    int32_t z1, z2;
    const char* message;
    bool fatal;
  };
  const Case cases[] = {
      {5, 0, 20, 40, nullptr, false},
      {45, 45, 20, 40, nullptr, false},
      {4.999L, 0, 20, 40, "Fatal  : alpha !", true},
      {45.001L, 0, 20, 40, "Fatal  : alpha !", true},
      {20, -46, 20, 40, "Fatal  : beta > 45!", false},
      {20, 0, 1, 40, "Fatal  : z1 < 2!", true},
      {20, 0, 20, -1, "Fatal  : z2 < 2!", true},
      {20, 0, 40, 20, "Error  : z2 < z1 !", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << static_cast<double>(c.alpha) << " " << c.z1 << " " << c.z2);
    SetStartState::SetUp();
    SpurPair(c.z1, c.z2, 0, 0);
    Doc().PairWorkData.alpha = c.alpha;
    Doc().PairWorkData.beta = c.beta;
    Doc().PairWorkData.beff = 20;
    CheckPairInput();
    EXPECT_EQ(Fatal(), c.fatal);
    if (c.message) {
      EXPECT_TRUE(HasMessage(c.message));
    } else {
      EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Count, 0);
    }
  }
}

// A tip that reaches past the mating pinion's interference point (8 teeth, no profile shift):
// on the external pair the message of the external mesh, on the internal pair the ring's own.
TEST_F(PairGeometry, ToothCollisionNamesTheRingOfAnInternalPair) {
  const struct {
    int32_t z2;
    const char *message, *other;
  } cases[] = {{60, "Error  : tooth collision da2 !", "Error  : tooth collision da2 ! (H)"},
               {-20, "Error  : tooth collision da2 ! (H)", "Error  : tooth collision da2 !"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z2);
    SetStartState::SetUp();
    SpurPair(8, c.z2, 0, 0);
    CalcPairGeometry();
    EXPECT_TRUE(HasMessage(c.message));
    EXPECT_FALSE(HasMessage(c.other));
  }
}

TEST_F(PairGeometry, OverlapRatioUsesThisPairsFaceWidth) {
  // The previous pair left beff = 88; this helical pair is 20 wide.
  SpurPair(20, 40, 0, 0);
  Doc().PairWorkData.beta = 15;
  Doc().PairWorkData.beff = 88;
  CalcPairGeometry();
  ASSERT_FALSE(Fatal());
  const long double sinBeta = std::sin(15 * std::numbers::pi_v<long double> / 180);
  EXPECT_EQ(Doc().PairWorkData.beff, 20);
  EXPECT_NEAR(Doc().PairWorkData.epsbeta, sinBeta * 20 / std::numbers::pi_v<long double> / 2, 1e-12L);
  Doc().PairWorkData.DoubleHelical = 'J';
  CalcPairGeometry();
  EXPECT_NEAR(Doc().PairWorkData.epsbeta, sinBeta * 10 / std::numbers::pi_v<long double> / 2, 1e-12L);
}

TEST_F(PairGeometry, GearsOffsetByTheirWidthStopTheChain) {
  SpurPair(20, 40, 0, 0);
  Doc().PairWorkData.bctr = 20;
  CalcPairGeometry();
  EXPECT_TRUE(Fatal());
  EXPECT_TRUE(HasMessage("Fatal  : b eff <= 0!"));
}

TEST_F(PairGeometry, AllowancesFromTablesAndTolerances) {
  SpurPair(20, 80, 0, 0);  // a0 = 100 mm
  Doc().PairWorkData.ToleranceSeries = {0, 0, 7};
  Doc().PairWorkData.AllowanceSeries = {0, 8, 8};
  Doc().PairWorkData.CentreDistanceTolCode = 7;  // js10
  Doc().PairWorkData.a = 100;
  Doc().PairWorkData.q = {0, 5e-6L, 0};
  Doc().PairWorkData.Aq = {0, 0.1L, 0};
  CalcPairGeometry();
  ASSERT_FALSE(Fatal());
  const PairWorkRecord& w = Doc().PairWorkData;
  // Series 0: the table allowance with no tolerance, kept from now on as an entered value.
  EXPECT_NEAR(w.Asne[1], -0.030L, 1e-15L);  // d = 40: class 2, "e"
  EXPECT_EQ(w.Asni[1], w.Asne[1]);
  EXPECT_EQ(w.ToleranceSeries[1], 11);
  EXPECT_EQ(w.ToleranceFieldText[1], "");
  EXPECT_NEAR(w.Tsn[2], 0.130L, 1e-15L);  // d = 160: class 4, series 27
  EXPECT_EQ(w.ToleranceFieldText[2], "e 27");
  EXPECT_NEAR(w.Aae, 0.07L, 1e-15L);  // IT10 for 80..120 mm = 140 um
  EXPECT_NEAR(w.Aai, -0.07L, 1e-15L);
  EXPECT_EQ(w.CentreDistanceTolName, "js10");
  EXPECT_EQ(w.q[1], 0);
  EXPECT_EQ(w.Aq[1], 0);
  EXPECT_NEAR(w.a, (w.dw[1] + w.dw[2]) / 2, 1e-12L);
}

TEST_F(PairGeometry, UnreachableCentreDistanceIsCorrected) {
  SpurPair(20, 40, 0, 0);
  Doc().PairWorkData.a = 30;  // a0 = 60
  Doc().PairWorkData.alphaNRad = 20 * std::numbers::pi_v<long double> / 180;
  CheckPairInput();
  CalcWorkingPressureAngle();
  EXPECT_TRUE(HasMessage("Error  : cent.distance corr. !"));
  EXPECT_EQ(Doc().PairWorkData.a, 60);
  EXPECT_NEAR(Doc().PairWorkData.SumXForA, 0, 1e-15L);
}

TEST_F(PairGeometry, TinyTipReductionCountsAsNone) {
  SpurPair(20, 40, 0.3L, -0.1L);
  Doc().PairWorkData.DiameterInputMode = {0, 3, 2};
  Doc().PairWorkData.da = {0, 45.199L, 0};
  CalcPairGeometry();
  ASSERT_FALSE(Fatal());
  EXPECT_EQ(Doc().PairWorkData.kmn[1], 0);
  EXPECT_EQ(Doc().PairWorkData.da[1], Doc().PairWorkData.da0[1]);
  // No chamfer and no tool root radius: the tip form diameters are the tip limits.
  EXPECT_EQ(Doc().PairWorkData.dFamax[1], Doc().PairWorkData.da[1]);
  EXPECT_EQ(Doc().PairWorkData.dFamin[1], Doc().PairWorkData.damin[1]);
}

TEST_F(PairGeometry, EnteredTipClearanceOrTipDiameterCompletesTheOthers) {
  // a = 60.390614, df = 36.2, 74.6, da0 = 45.2, 83.6 (see the hand values above).
  SpurPair(20, 40, 0.3L, -0.1L);
  Doc().PairWorkData.DiameterInputMode = {0, 1, 3};
  Doc().PairWorkData.ck = {0, 0.5L, 0};
  Doc().PairWorkData.da = {0, 0, 83};
  CalcPairGeometry();
  ASSERT_FALSE(Fatal());
  const PairWorkRecord& w = Doc().PairWorkData;
  EXPECT_NEAR(w.da[1], 2 * (60.390614L - 0.5L) - 74.6L, 1e-6L);
  EXPECT_NEAR(w.ck[1], 0.5L, 1e-12L);
  EXPECT_NEAR(w.kmn[1], (45.2L - w.da[1]) / 2, 1e-12L);
  EXPECT_EQ(w.da[2], 83);
  EXPECT_NEAR(w.kmn[2], 0.3L, 1e-12L);
  EXPECT_NEAR(w.ck[2], 60.390614L - (83 + 36.2L) / 2, 1e-6L);
}

// A tool flank kinked to 45 deg at 0.5 mn above its reference line thins the tip of gear 1 (z 20,
// m 2, x 0.3). The tip form diameter is where the involute of the 20 deg flank (thickness at d
// pi m / 2 + 2 x m tan 20) meets the involute that the 45 deg part generates (thickness at d
// pi m / 2 + 2 x m tan 45 + 2 hFfP0 (tan 45 - tan 20)); solved apart: 43.50725 mm.
TEST_F(PairGeometry, ToolChamferGivesTheTipFormDiameter) {
  SpurPair(20, 40, 0.3L, -0.1L);
  PairWorkRecord& w = Doc().PairWorkData;
  w.ToolProfileCode = {0, 4, 1};
  w.hfP0mn = {0, 1, 1};
  w.haP0mn = {0, 1.25L, 1.25L};
  w.rhoaP0mn = {0, 0.25L, 0.25L};
  w.prP0mn = {0, 0, 0};
  w.alprP0 = {0, 0, 0};
  w.alkP0 = {0, 45, 0};
  w.hFfP0mn = {0, 0.5L, 0};
  CalcPairGeometry();
  ASSERT_FALSE(Fatal());
  EXPECT_EQ(w.ChamferFlag[1], 1);
  EXPECT_NEAR(w.dFamax[1], 43.50725L, 0.002L);
  EXPECT_NEAR(w.dFamin[1], 43.50725L, 0.002L);
  EXPECT_EQ(w.ChamferFlag[2], 0);
  EXPECT_EQ(w.dFamax[2], w.da[2]);
  // The usable tip of gear 1, and with it the contact ratio, ends at the chamfer.
  EXPECT_EQ(w.dNa[1], w.dFamax[1]);
  EXPECT_LT(w.epsalpha, 1.558531L);
}

TEST_F(PairGeometry, ChainDoesNothingWhileFatalFlagIsSet) {
  SpurPair(20, 40, 0, 0);
  Doc().PairWorkData.beff = 88;
  foundation::CurrentCalc().FatalFlag = 1;
  CalcPairGeometry();
  EXPECT_EQ(Doc().PairWorkData.beff, 88);
  EXPECT_EQ(Doc().PairWorkData.d[1], 0);
  EXPECT_TRUE(HasMessage("Fatal  : Unit0"));
}

TEST_F(PairGeometry, RootFormDiameterWithoutProtuberanceIsTheRackForm) {
  const long double an = 20 * std::numbers::pi_v<long double> / 180;
  const long double plain = RootFormDiameter(40, an, 2.5L, 0, 2, 0.5L, an, 37.5877L);
  EXPECT_EQ(RootFormDiameterProtuberance(0, 40, an, 2.5L, 0, 2, 0.5L, an, 37.5877L), plain);
  EXPECT_GT(RootFormDiameterProtuberance(0.2L, 40, an, 2.5L, 0, 2, 0.5L, an, 37.5877L), plain);
  EXPECT_EQ(MatingGear(1), 2);
  EXPECT_EQ(MatingGear(2), 1);
}

TEST_F(PairGeometry, DrawingValuesOfTheToolAndTheTeeth) {
  SpurPair(20, 40, 0.3L, -0.1L);
  Doc().PairWorkData.kmn = {0, 0.5L, 0};
  CalcPairGeometry();
  ASSERT_FALSE(Fatal());
  PairWorkRecord& w = Doc().PairWorkData;
  EXPECT_EQ(w.ProtuberanceJoinHeight[1], 0);
  EXPECT_EQ(w.DrawCentreDistance, w.a);
  EXPECT_EQ(w.DrawPlanetCount, w.PlanetCount);
  // With a tip reduction the drawing tip is the tip diameter whatever the shift.
  CalcToothDrawingGeometry({0, 1.0L, 0});
  EXPECT_EQ(w.DrawTipDiameter[1], w.da[1]);
  EXPECT_NEAR(w.DrawTipDiameter[2], 80 + 4 + 0, 1e-12L);
  EXPECT_NEAR(w.DrawPitchDiameter[1], w.dw[1], 1e-9L);
  // A centre distance the reference diameters cannot reach stops after gear 1.
  w.DrawCentreDistance = 20;
  w.DrawRootDiameter[2] = -1;
  CalcToothDrawingGeometry({0, 0, 0});
  EXPECT_TRUE(HasMessage("Error  : confgraf"));
  EXPECT_NEAR(w.DrawRootDiameter[1], 35, 1e-12L);
  EXPECT_EQ(w.DrawRootDiameter[2], -1);
}

TEST_F(PairGeometry, ProtuberanceToolFlanksMeetAboveTheToolTip) {
  SpurPair(20, 40, 0.3L, -0.1L);
  Doc().PairWorkData.ToolProfileCode = {0, 3, 3};
  CalcPairGeometry();
  ASSERT_FALSE(Fatal());
  EXPECT_GT(Doc().PairWorkData.ProtuberanceJoinHeight[1], 0);
  EXPECT_TRUE(std::isfinite(Doc().PairWorkData.ProtuberanceJoinHeight[1]));
  EXPECT_EQ(Doc().PairWorkData.ToolName[1], "Protub.");
}

}  // namespace
}  // namespace qir8::kernel
