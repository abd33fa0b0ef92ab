#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/measuring_sizes.h"
#include "kernel/strength_pair_fixture.h"

namespace qir8::kernel {
namespace {

using foundation::Real;

// Span and dimension over balls of both gears of the helical test pair, worked out by hand with
// the textbook formulas (teeth spanned from the pressure angle at the shifted circle, the ball
// centre from inv(alphaK) = inv(alphat) + Dm/(z·mn·cos alphan) - (pi/2 - 2·x·tan alphan)/z).
TEST(MeasuringSizes, SpanAndBallsOfTheTestPair) {
  strength_testing::LoadHelicalTestPair();
  auto& w = Doc().PairWorkData;
  w.Dm = {0, 7, 7};
  w.k = {0, 0, 0};
  Doc().PairOperatingData.AutoMeasuringSizes = 0;
  struct Row {
    int gear;
    int32_t k;
    Real W, MdK, MdR;
  };
  const Row rows[] = {{1, 3, 31.51720849445065L, 90.14598658501949L, 90.43094556305023L},
                      {2, 8, 92.00099788562032L, 257.7954134109487L, 257.7954134109487L}};
  for (const Row& r : rows) {
    CalcGearMeasuringSizes(r.gear);
    EXPECT_EQ(w.k[r.gear], r.k);
    EXPECT_NEAR(static_cast<double>(w.W[r.gear]), static_cast<double>(r.W), 1e-9);
    EXPECT_NEAR(static_cast<double>(w.MdK[r.gear]), static_cast<double>(r.MdK), 1e-9);
    // Odd tooth count of a helical gear: pins reach over the full diameter, balls do not.
    EXPECT_NEAR(static_cast<double>(w.MdR[r.gear]), static_cast<double>(r.MdR), 1e-9);
    // Same shift everywhere in the fixture: the limit values equal the nominal ones.
    EXPECT_EQ(w.WMin[r.gear], w.W[r.gear]);
    EXPECT_EQ(w.MdKqMax[r.gear], w.MdK[r.gear]);
  }
  EXPECT_EQ(CalcTeethSpanned(19, w.betaRad, w.alphaNRad, 0.3L, 4), 3);
  EXPECT_EQ(CalcTeethSpanned(60, w.betaRad, w.alphaNRad, -0.1L, 4), 8);
}

TEST(MeasuringSizes, ProposedBallDiameter) {
  strength_testing::LoadHelicalTestPair();
  const auto& w = Doc().PairWorkData;
  foundation::WinConfig.UnitSystem = 0;
  const Real dm = CalcBallDiameter(19, w.betaRad, w.alphaNRad, 0.3L, 4);
  // A ball that touches near the reference circle: about 1.7 modules, on the 0.1 mm grid.
  EXPECT_GT(dm, 1.5L * 4);
  EXPECT_LT(dm, 2.0L * 4);
  EXPECT_NEAR(static_cast<double>(dm * 10), std::nearbyint(static_cast<double>(dm * 10)), 1e-9);
  // Automatic sizes take that ball and count the teeth spanned afresh.
  Doc().PairOperatingData.AutoMeasuringSizes = 1;
  Doc().PairWorkData.k[1] = 7;
  CalcGearMeasuringSizes(1);
  EXPECT_EQ(Doc().PairWorkData.Dm[1], dm);
  EXPECT_EQ(Doc().PairWorkData.k[1], 3);
}

// A ring gear (gear 2 with -60 teeth, shift 0.2) under the sign convention of the pair blocks: the
// count of teeth spanned and every size come out negative. The magnitudes were worked out by hand
// for the tooth space, which narrows outwards: inv(alphaK) = inv(alphat) + pi/(2|z|)
// - 2·x·tan(alphan)/|z| - Dm/(|z|·mn·cos alphan), dimension between balls db/cos(alphaK) - Dm.
TEST(MeasuringSizes, RingGearGivesNegativeCountAndSizes) {
  strength_testing::LoadHelicalTestPair();
  auto& w = Doc().PairWorkData;
  w.z[2] = -60;
  w.x[2] = 0.2L;
  w.xemin = w.xemax = w.xevmin = w.xevmax = w.x;
  w.d[2] = -w.d[2];
  w.db[2] = -w.db[2];
  // The ring's root and tip circles as its geometry forms them with a tool of addendum 5 mm and
  // dedendum 4 mm: df = d - 2·5 + 2·x·mn (-256.87), da = df + 2·(4 + 5) (-238.87); the contact of
  // the 6 spaces lies between them.
  w.df[2] = w.d[2] - 10 + 2 * w.x[2] * w.mn;
  w.da[2] = w.df[2] + 18;
  w.Dm = {0, 7, 7};
  w.k = {0, 0, 0};
  Doc().PairOperatingData.AutoMeasuringSizes = 0;
  CalcGearMeasuringSizes(2);
  // Spaces spanned: Trunc(zw·alphany/pi + 1) toward zero with zw = -66.235773, alphany = 19.025033°.
  EXPECT_EQ(w.k[2], -6);
  EXPECT_NEAR(static_cast<double>(w.W[2]), -68.110330298211, 1e-9);
  EXPECT_NEAR(static_cast<double>(w.MdK[2]), -236.245221889746, 1e-9);
  EXPECT_EQ(w.MdR[2], w.MdK[2]);  // even tooth count
  EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Count, 0);
}

// Ring gears of module 1.75 with 20° pressure angle: the spaces spanned must put the anvils' contact
// on the involute, between the tip circle and the root form circle. Worked by hand: alphany from
// cos(alphany) = cos(alphan)·(d/dy)·cos(beta)/cos(betay), dy = d + 2·x·mn, zw = z·inv(alphat)/
// inv(alphan), k = Trunc(zw·alphany/pi + 1) toward zero where its contact lies on the flanks, else
// the nearest count whose contact does, W = cos(alphan)·mn·(z·inv(alphat) + (k + 1/2)·pi)
// + 2·x·mn·sin(alphan); contact at |d| = sqrt(db² + (W/cos(betab))²); tip |da| = |d| - 2·mn·(1 + x),
// root form |dFf| = |d| + 2·mn·(1.25 - 0.25·(1 - sin(alphan)) - x) for the 1.25/0.25 basic rack.
//   z -72, x -1.5, beta 0:  zw -72,        alphany 25.5639°, formula -9 (contact 127.56, inside the
//                            tip circle 127.75), k -10, W -52.639488825990, contact 129.5754 (root
//                            form 135.05);
//   z -77, x -0.5, beta 0:  zw -77,        alphany 21.9293°, k -8, W -41.232506775975, contact
//                            133.1678 (tip 133.00, root form 140.30);
//   z -79, x -0.5, beta 15°: zw -87.210435, alphany 21.7040°, k -9, W -46.648991427277, contact
//                            142.3070 (tip 141.38, root form 148.68).
TEST(MeasuringSizes, RingGearSpanTouchesTheInvolute) {
  struct Row {
    int32_t z;
    Real x, betaDeg, db;
    int32_t formula, k;
    Real W, tip, rootForm;
  };
  const Row rows[] = {
      {-72, -1.5L, 0, -118.401270219024L, -9, -10, -52.639488825990L, 127.75L, 135.0493L},
      {-77, -0.5L, 0, -126.623580650901L, -8, -8, -41.232506775975L, 133.0L, 140.2993L},
      {-79, -0.5L, 15, -133.934066651558L, -9, -9, -46.648991427277L, 141.3769L, 148.6762L},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.z);
    strength_testing::LoadHelicalTestPair();
    auto& w = Doc().PairWorkData;
    const Real deg = foundation::kPi / 180;
    w.mn = 1.75L;
    w.beta = r.betaDeg;
    w.betaRad = r.betaDeg * deg;
    w.alphat = std::atan(std::tan(w.alphaNRad) / std::cos(w.betaRad));
    w.betab = std::asin(std::sin(w.betaRad) * std::cos(w.alphaNRad));
    w.z[2] = r.z;
    w.x[2] = r.x;
    w.xemin = w.xemax = w.xevmin = w.xevmax = w.x;
    w.d[2] = r.z * w.mn / std::cos(w.betaRad);
    w.db[2] = w.d[2] * std::cos(w.alphat);
    w.da[2] = -r.tip;
    w.df[2] = -(r.rootForm + 1);  // the root circle lies beyond the root form circle
    EXPECT_NEAR(static_cast<double>(w.db[2]), static_cast<double>(r.db), 1e-9);
    w.Dm = {0, 3, 3};
    w.k = {0, 0, 0};
    Doc().PairOperatingData.AutoMeasuringSizes = 0;
    CalcGearMeasuringSizes(2);
    EXPECT_EQ(w.k[2], r.k);
    EXPECT_NEAR(static_cast<double>(w.W[2]), static_cast<double>(r.W), 1e-9);
    const Real wt = w.W[2] / std::cos(w.betab);
    const Real contact = std::sqrt(w.db[2] * w.db[2] + wt * wt);
    EXPECT_GT(contact, r.tip);
    EXPECT_LT(contact, r.rootForm);
    EXPECT_EQ(CalcTeethSpanned(r.z, w.betaRad, w.alphaNRad, r.x, w.mn), r.formula);
  }
}

// Gear 2 of the test pair made a gear of z teeth (a ring: negative), shift x, helix angle beta,
// module 4 and 20 degrees, cut by a tool of addendum 1.25 mn and dedendum 1 mn, with the circles
// its geometry forms: df = d - 2 haP0 + 2 x mn, da = df + 2 (hfP0 + haP0) (no tip reduction).
void SetUpSpanGear(int32_t z, Real x, Real betaDeg) {
  strength_testing::LoadHelicalTestPair();
  auto& w = Doc().PairWorkData;
  w.mn = 4;
  w.beta = betaDeg;
  w.betaRad = betaDeg * foundation::kPi / 180;
  w.alphat = std::atan(std::tan(w.alphaNRad) / std::cos(w.betaRad));
  w.betab = std::atan(std::tan(w.betaRad) * std::cos(w.alphat));
  w.z[2] = z;
  w.x[2] = x;
  w.xemin = w.xemax = w.xevmin = w.xevmax = w.x;
  w.d[2] = z * w.mn / std::cos(w.betaRad);
  w.db[2] = w.d[2] * std::cos(w.alphat);
  w.df[2] = w.d[2] - 2 * 1.25L * w.mn + 2 * x * w.mn;
  w.da[2] = w.df[2] + 2 * 2.25L * w.mn;
  w.Dm = {0, 0, 0};
  w.k = {0, 0, 0};
  Doc().PairOperatingData.AutoMeasuringSizes = 1;
}

// Where the anvils of gear 2's span touch its flanks: sqrt(db^2 + (W / cos betab)^2).
Real SpanContactDiameter() {
  const auto& w = Doc().PairWorkData;
  return std::hypot(w.db[2], w.W[2] / std::cos(w.betab));
}

// The helical ring of z -100, beta 22 deg, x -1, mn 4 (tip circle -431.62, root circle -449.62 in
// its set; here the tool's circles, -431.68 and -449.68) allows the counts -15 .. -13 (-13 touches
// at 435.9 mm, -14 at 440.3 mm, -15 at 445.7 mm; -12 at 431.3 mm inside the tip circle, -16 at
// 451.3 mm past the root circle). The formula's count, -14, lies among them: it is the proposal, and the span taken.
TEST(MeasuringSizes, HelicalRingProposalTouchesItsFlanks) {
  SetUpSpanGear(-100, -1, 22);
  const auto& w = Doc().PairWorkData;
  EXPECT_EQ(CalcTeethSpanned(-100, w.betaRad, w.alphaNRad, -1, w.mn), -14);
  const TeethSpannedLimits limits = TeethSpannedOfGear(2);
  EXPECT_EQ(limits.min, -15);
  EXPECT_EQ(limits.max, -13);
  EXPECT_TRUE(limits.onFlanks);
  EXPECT_EQ(ProposeTeethSpanned(2, -1), -14);
  CalcGearMeasuringSizes(2);
  EXPECT_EQ(w.k[2], -14);
  EXPECT_NEAR(static_cast<double>(SpanContactDiameter()), 440.3, 0.05);
}

// The proposal and the range come from one rule: over rings and external gears of many teeth,
// shifts and helix angles, the proposed count lies in the range, and its contact lies inside the
// tip circle, for a ring between the tip and the root circle, as the span computed from it shows.
// A gear keeps the count of the formula where that count's contact lies on its flanks, and takes
// the nearest count that does elsewhere: every external spur gear here keeps it, and 28 of the 54
// spur rings; the formula, truncated toward zero, falls short of the others' flanks (their contact
// inside the tip circle, or +1 where "alphany = 0 gives 1"), and they take the fewest spaces that
// reach them. The formula's count for a helical gear overshoots with the helix angle (it counts the
// virtual teeth z inv(alphat) / inv(alphan) at the normal pressure angle): z 80, beta 22 deg, x 0
// gets 12 teeth, which touch at 355.0 mm past the tip circle of 353.1 mm; the proposal is the
// largest count inside, 11 (349.8 mm).
TEST(MeasuringSizes, ProposedSpanLiesOnTheFlanksOverManyGears) {
  int gears = 0, spur = 0, spurKept = 0, spurRings = 0, spurRingsKept = 0;
  for (const Real betaDeg : {0.0L, 10.0L, 22.0L, 35.0L})
    for (const Real x : {-1.5L, -1.0L, -0.5L, 0.0L, 0.5L, 1.0L})
      for (const int32_t teeth : {20, 31, 47, 60, 80, 100, 143, 200, 317}) {
        for (const int32_t z : {teeth, -teeth}) {
          if (z > 0 && x < -0.5L) continue;  // an external gear of such a shift is undercut away
          SCOPED_TRACE("z " + std::to_string(z) + ", x " + std::to_string(static_cast<double>(x)) + ", beta " +
                       std::to_string(static_cast<double>(betaDeg)));
          SetUpSpanGear(z, x, betaDeg);
          const auto& w = Doc().PairWorkData;
          const TeethSpannedLimits limits = TeethSpannedOfGear(2);
          ASSERT_TRUE(limits.onFlanks);
          const int32_t formula = CalcTeethSpanned(z, w.betaRad, w.alphaNRad, x, w.mn);
          CalcGearMeasuringSizes(2);
          EXPECT_GE(w.k[2], limits.min);
          EXPECT_LE(w.k[2], limits.max);
          if (formula >= limits.min && formula <= limits.max) {
            EXPECT_EQ(w.k[2], formula);
          } else {
            EXPECT_EQ(w.k[2], formula < limits.min ? limits.min : limits.max);
          }
          const Real contact = SpanContactDiameter();
          EXPECT_LE(contact, std::fabs(z < 0 ? w.df[2] : w.da[2]));
          if (z < 0) {
            EXPECT_GE(contact, std::fabs(w.da[2]));
          }
          ++gears;
          if (betaDeg == 0) {
            ++spur;
            spurRings += z < 0;
            if (w.k[2] == formula) {
              ++spurKept;
              spurRingsKept += z < 0;
            } else {
              EXPECT_LT(z, 0);
              EXPECT_EQ(w.k[2], limits.max);
            }
          }
        }
      }
  EXPECT_EQ(gears, 360);
  EXPECT_EQ(spurRings, 54);
  EXPECT_EQ(spurRingsKept, 28);
  EXPECT_EQ(spurKept, spur - spurRings + spurRingsKept);
  SetUpSpanGear(80, 0, 22);
  EXPECT_EQ(CalcTeethSpanned(80, Doc().PairWorkData.betaRad, Doc().PairWorkData.alphaNRad, 0, 4), 12);
  EXPECT_EQ(ProposeTeethSpanned(2, 0), 11);
}

// A ring whose tooth is too shallow for any span (a tool of 0.1 mn addendum and dedendum): no count
// puts the contact on the flanks; the limits hold the nearest one, which is also the proposal.
TEST(MeasuringSizes, ShallowRingHasNoSpanOnItsFlanks) {
  SetUpSpanGear(-100, 0, 0);
  auto& w = Doc().PairWorkData;
  w.df[2] = w.d[2] - 0.4L;
  w.da[2] = w.df[2] + 0.8L;
  const TeethSpannedLimits limits = TeethSpannedOfGear(2);
  EXPECT_FALSE(limits.onFlanks);
  EXPECT_EQ(limits.min, limits.max);
  EXPECT_EQ(ProposeTeethSpanned(2, 0), limits.min);
}

// A ball that cannot be formed (the shifted circle lies inside the base circle) gives 0 and a
// message that does not stop the calculation.
TEST(MeasuringSizes, BallThatCannotBeFormed) {
  strength_testing::LoadHelicalTestPair();
  const auto& w = Doc().PairWorkData;
  EXPECT_EQ(CalcBallDiameter(19, w.betaRad, w.alphaNRad, -1, 4), 0);
  EXPECT_TRUE(strength_testing::HasMessage("Fatal  : Diametr.Dim.o.balls DmMess !"));
  EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 0);
}

TEST(MeasuringSizes, ZeroTeethIsFatal) {
  strength_testing::LoadHelicalTestPair();
  EXPECT_EQ(CalcTeethSpanned(0, 0, 0.35L, 0, 4), 0);
  EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 1);
  EXPECT_TRUE(strength_testing::HasMessage("Fatal  : z = 0 !"));
}

}  // namespace
}  // namespace qir8::kernel
