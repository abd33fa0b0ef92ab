// DIN 3990 rules checked against hand calculations: the single pair tooth contact factors of
// pinion and wheel, the work hardening factor of the softer gear, and the face load factor of a
// pinion integral with its shaft.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/pair_calc.h"
#include "kernel/strength.h"
#include "kernel/strength_pair_fixture.h"
#include "plain_pair_inputs.h"

namespace qir8::kernel {
namespace {

using foundation::Real;
using strength_testing::LoadHelicalTestPair;

// Pairs of module 8, 20° pressure angle, shifts 0.2 / 0, tips at d + 2·mn·(1 + x), worked by
// hand: alphat = atan(tan 20°/cos beta), inv(alphawt) = inv(alphat) + 2·tan 20°·(x1 + x2)/(z1 + z2),
// a = (d1 + d2)/2·cos(alphat)/cos(alphawt), eps_alpha = (sqrt(da1² - db1²) + sqrt(da2² - db2²)
// - 2·a·sin(alphawt))/(2·pi·mn·cos 20°/cos beta), eps_beta = b·sin(beta)/(pi·mn) with b chosen for
// 0.5 and 1.08;
// M1 = tan(alphawt)/sqrt((sqrt((da1/db1)² - 1) - 2·pi/z1)·(sqrt((da2/db2)² - 1) - (eps_alpha - 1)·2·pi/z2)),
// M2 likewise with the gears exchanged. Spur: ZB = max(M1, 1); eps_beta < 1: max(M1 - eps_beta·(M1
// - 1), 1); eps_beta >= 1: 1 (ZD the same from M2). DIN 3990 and ISO 6336 agree on every row, so
// all three methods must give these values; z1 21 is no longer exempt.
//   z 17/103 spur: M1 1.069323, M2 0.917761 -> 1.069323, 1
//   z 17/103 eps_beta 0.5: M1 1.085516 -> 1.085516 - 0.5·0.085516 = 1.042758
//   z 17/103 eps_beta 1.08: 1, 1 (the rule "M1 whenever z1 < 20" gave 1.05)
//   z 17/19 spur: M1 1.028028, M2 1.026195; eps_beta 0.5: 1.016073, 1.014211
//   z 19/103: M1 1.053003 spur, 1.067245 helical -> 1.033623 at eps_beta 0.5
//   z 21/103: M1 1.041382 spur, 1.054092 helical -> 1.027046 at eps_beta 0.5
TEST(StrengthDinRules, SingleContactFactorsFollowTheOverlapRatio) {
  struct Row {
    int32_t z1, z2;
    Real betaDeg, da1, db1, da2, db2, alphawt, ea, eb, ZB, ZD;
  };
  // clang-format off
  const Row rows[] = {
      {17, 103, 0, 155.2L, 127.798196426884L, 840, 774.306719527589L, 0.35797434875345630L, 1.614133861186221L, 0, 1.069322848452L, 1},
      {17, 103, 15.8L, 160.540113066448L, 132.198569201262L, 872.354802696715L, 800.967801631176L, 0.36989762191387243L, 1.525308235745237L, 0.5L, 1.042758113749L, 1},
      {17, 103, 15.8L, 160.540113066448L, 132.198569201262L, 872.354802696715L, 800.967801631176L, 0.36989762191387243L, 1.525308235745237L, 1.08L, 1, 1},
      {17, 19, 0, 155.2L, 127.798196426884L, 168, 142.833278359458L, 0.37706514738714864L, 1.467849793356341L, 0, 1.028027557169L, 1.026195052452L},
      {17, 19, 15.8L, 160.540113066448L, 132.198569201262L, 173.968361662501L, 147.751342048469L, 0.38775885500154178L, 1.397136150723376L, 0.5L, 1.016073345729L, 1.014210587445L},
      {17, 19, 15.8L, 160.540113066448L, 132.198569201262L, 173.968361662501L, 147.751342048469L, 0.38775885500154178L, 1.397136150723376L, 1.08L, 1, 1},
      {19, 103, 0, 171.2L, 142.833278359458L, 840, 774.306719527589L, 0.35783216624086273L, 1.632050763906777L, 0, 1.053003418455L, 1},
      {19, 103, 15.8L, 177.168361662501L, 147.751342048469L, 872.354802696715L, 800.967801631176L, 0.36976528164326639L, 1.541478120897247L, 0.5L, 1.033622631347L, 1},
      {19, 103, 15.8L, 177.168361662501L, 147.751342048469L, 872.354802696715L, 800.967801631176L, 0.36976528164326639L, 1.541478120897247L, 1.08L, 1, 1},
      {21, 103, 0, 187.2L, 157.868360292033L, 840, 774.306719527589L, 0.35769445281592455L, 1.647861754249325L, 0, 1.041382485823L, 1},
      {21, 103, 15.8L, 193.796610258553L, 163.304114895677L, 872.354802696715L, 800.967801631176L, 0.36963711136413063L, 1.555696586851653L, 0.5L, 1.027046085621L, 1},
      {21, 103, 15.8L, 193.796610258553L, 163.304114895677L, 872.354802696715L, 800.967801631176L, 0.36963711136413063L, 1.555696586851653L, 1.08L, 1, 1},
  };
  // clang-format on
  for (const Row& r : rows) {
    for (int method : {1, 2, 4}) {
      SCOPED_TRACE(::testing::Message() << r.z1 << "/" << r.z2 << " eps_beta " << static_cast<double>(r.eb)
                                        << " method " << method);
      LoadHelicalTestPair();
      auto& w = Doc().PairWorkData;
      w.CalcMethodCode = method;
      w.z = {0, r.z1, r.z2};
      w.betaRad = r.betaDeg * foundation::kPi / 180;
      w.beta = r.betaDeg;
      w.da = {0, r.da1, r.da2};
      w.db = {0, r.db1, r.db2};
      w.alphawt = r.alphawt;
      w.epsalpha = r.ea;
      w.epsbeta = r.eb;
      w.epsgamma = r.ea + r.eb;
      if (method == 4) {
        CalcStrengthFactorsIso();
      } else {
        CalcStrengthFactorsDin();
      }
      EXPECT_NEAR(static_cast<double>(w.ZB), static_cast<double>(r.ZB), 1e-9);
      EXPECT_NEAR(static_cast<double>(w.ZD), static_cast<double>(r.ZD), 1e-9);
    }
  }
}

// The wheel's contact stress under DIN is taken at its inner point of single contact as well.
TEST(StrengthDinRules, WheelStressTakesZD) {
  LoadHelicalTestPair();
  auto& w = Doc().PairWorkData;
  w.CalcMethodCode = 1;
  // The spur pair z 17/19 of the table above: M2 = 1.026195.
  w.z = {0, 17, 19};
  w.beta = 0;
  w.betaRad = 0;
  w.da = {0, 155.2L, 168};
  w.db = {0, 127.798196426884L, 142.833278359458L};
  w.alphawt = 0.37706514738714864L;
  w.epsalpha = 1.467849793356341L;
  w.epsbeta = 0;
  w.epsgamma = w.epsalpha;
  CalcPairStrength();
  ASSERT_EQ(foundation::CurrentCalc().FatalFlag, 0);
  EXPECT_NEAR(static_cast<double>(w.ZD), 1.026195052452, 1e-9);
  EXPECT_EQ(w.SigmaH[2], w.SigmaHC * w.ZD);
  EXPECT_EQ(w.SigmaH[1], w.SigmaHC * w.ZB);
}

// Work hardening: a surface-hardened gear with RzZ up to 6 µm raises the permissible contact stress
// of a softer mating gear by ZW = 1.2 - (HB - 130)/1700 (between 1 and 1.2) of the softer gear's
// hardness, and only that gear's:
//   case-hardened / quenched and tempered HB 266: wheel 1.2 - 136/1700 = 1.12
//   case-hardened / untreated HB 200:             wheel 1.2 - 70/1700  = 1.158824
//   quenched and tempered HB 300 / case-hardened: pinion 1.2 - 170/1700 = 1.1
//   case-hardened / nitrided (both surface-hardened), both quenched and tempered: 1, 1
//   case-hardened with RzZ 8 / quenched and tempered: 1, 1 (too rough to work the flank)
TEST(StrengthDinRules, WorkHardeningGoesToTheSofterGear) {
  struct Row {
    const char* what;
    int16_t ht1, ht2;
    Real hb1, hb2, rz1;
    Real zw1, zw2;
  };
  const Row rows[] = {
      {"case-hardened / Q&T", 2, 1, 740, 266, 3, 1, 1.12L},
      {"case-hardened / none", 2, 0, 740, 200, 3, 1, 1.2L - 70.0L / 1700},
      {"Q&T / case-hardened", 1, 2, 300, 740, 3, 1.1L, 1},
      {"both surface-hardened", 2, 5, 740, 600, 3, 1, 1},
      {"both Q&T", 1, 1, 300, 266, 3, 1, 1},
      {"rough case-hardened / Q&T", 2, 1, 740, 266, 8, 1, 1},
  };
  for (const Row& r : rows) {
    for (int method : {1, 2}) {
      SCOPED_TRACE(::testing::Message() << r.what << " method " << method);
      LoadHelicalTestPair();
      auto& w = Doc().PairWorkData;
      auto& o = Doc().PairOperatingData;
      w.CalcMethodCode = method;
      o.HeatTreatment = {0, r.ht1, r.ht2};
      o.MaterialClass = {0, r.ht1 == 2 ? int16_t{2} : int16_t{3}, r.ht2 == 2 ? int16_t{2} : int16_t{3}};
      o.HB = {0, r.hb1, r.hb2};
      o.SigmaHlim = {0, 1500, 740};
      w.RzZ[1] = w.RzZ[2] = r.rz1;
      CalcPairStrength();
      ASSERT_EQ(foundation::CurrentCalc().FatalFlag, 0);
      EXPECT_NEAR(static_cast<double>(w.ZWGear[1]), static_cast<double>(r.zw1), 1e-12);
      EXPECT_NEAR(static_cast<double>(w.ZWGear[2]), static_cast<double>(r.zw2), 1e-12);
      for (int i = 1; i <= 2; ++i) {
        const Real zw = i == 1 ? r.zw1 : r.zw2;
        EXPECT_NEAR(static_cast<double>(w.SigmaHG[i]),
                    static_cast<double>(o.SigmaHlim[i] * w.ZL * w.Zv * w.ZR * zw * w.ZX[i]), 1e-9);
      }
    }
  }
}


// A mill-drive pinion integral with its shaft (shaft 370 mm over a root circle of 340.8 mm): module
// 16, z 23/113, x 0.313/-0.071, helix 7°, face 480 mm, 1500 kW at 275.2 1/min, grade 6, KA 1.25,
// fma 10 µm entered, contact pattern 1, pinion arrangement 5 (K' -1.0), l 1125, s 0.151·l; a
// case-hardened pinion 1500/860 with a quenched and tempered wheel 740/590, HB 266.
class IntegralPinionShaft : public ::testing::Test {
 protected:
  void SetUp() override {
    KernelStartValues();
    foundation::ResetCalcMessages();
    foundation::ClearCalcMessages();
    foundation::CurrentProject().MathMessagesOff = 0;
    auto& w = Doc().PairWorkData;
    auto& o = Doc().PairOperatingData;
    w.CalcMethodCode = 1;
    w.mn = 16;
    w.alpha = 20;
    w.beta = 7;
    w.z = {0, 23, 113};
    w.x = {0, 0.313L, -0.071L};
    testing::SetPlainPairInputs(w);
    w.b = {0, 480, 480};
    w.di = {0, 0, 0};
    w.Quality = {0, 6, 6};
    w.RzZ = {0, 3, 3};
    w.RzY = {0, 10, 10};
    w.Visc50 = 100;
    w.dsh = 370;
    w.l1 = 1125;
    w.s1 = 0.151L * 1125;
    w.ContactPattern = 1;
    w.BearingArrangement = 5;
    w.InputFma = 1;
    w.fma = 10;
    w.InputFsh = 0;
    w.Crowning = w.LappingIn = w.EndRelief = w.DoubleHelical = w.SupportingEffect = w.TraceAngleCorrection = 'N';
    o.MaterialClass = {0, 2, 3};
    o.HeatTreatment = {0, 2, 1};
    o.rho = {0, 7.85L, 7.85L};
    o.E = {0, 206000, 206000};
    o.nue = {0, 0.3L, 0.3L};
    o.SigmaHlim = {0, 1500, 740};
    o.SigmaFE = {0, 860, 590};
    o.HB = {0, 740, 266};
    o.P = 1500;
    o.n = {0, 275.2L, 0};
    o.T = {0, 0, 0};
    o.KAH = o.KAF = 1.25L;
    o.e = {0, 1, 1};
    o.Np = {0, 0, 0};
    o.ZNT = o.YNT = {0, 1, 1};
    o.LifeFactorMode = 0;
    o.QualityStandardCode = 0;
  }
};

// Worked by hand: T1 = 1500·60000/(2·pi·275.2) = 52049.2183 Nm, d1 = 23·16/cos 7° = 370.763616,
// Ft = 2000·T1/d1 = 280767.670 N, Fm/b = Ft·1.25·Kv/480 = 749.675270 with the kernel's Kv 1.025315;
// c' = 0.8·CB·cos 7°/q' = 14.508503 (CB 0.975), c_gamma = (0.75·eps_alpha + 0.25)·c' with the
// pair's eps_alpha. The shaft of 370 mm is thicker than the pinion's root circle (340.8 mm): the
// pinion bends with its root, dsh = 340 (the whole millimetres), G = (d1/340)^4 = 1.414076,
// K'·l·s/d1²·G = -1.965896, fsh = Fm/b·0.023·(|1 - 1.965896 - 0.3| + 0.3)·(480/d1)² = 45.253502 µm
// (28.949887 µm with the 370 mm as typed); Fbx = |1.33·fsh - fHbeta5| = 50.313750 with
// fHbeta5 = 4.16·480^0.14 = 9.873408; y_beta = (min(0.15·Fbx, 6) + 320/740·Fbx)/2 = 13.878649,
// Fby = 36.435101, KHbeta = 1 + Fby·c_gamma/(2·Fm/b) = 1.516 (1.288 with 370 mm, near the 1.27 of
// the worked example that bends the shaft as typed).
// The wheel, quenched and tempered with HB 266 against the case-hardened pinion, gets
// ZW = 1.2 - 136/1700 = 1.12; the pinion none.
TEST_F(IntegralPinionShaft, ShaftThickerThanTheRootBendsWithTheRoot) {
  CalcGearPair();
  ASSERT_EQ(foundation::CurrentCalc().FatalFlag, 0);
  const auto& w = Doc().PairWorkData;
  const auto& o = Doc().PairOperatingData;
  EXPECT_NEAR(static_cast<double>(w.df[1]), 340.8, 0.05);
  EXPECT_EQ(w.dsh, 340);
  EXPECT_NEAR(static_cast<double>(w.d[1]), 370.763615768856, 1e-9);
  EXPECT_NEAR(static_cast<double>(w.Ft), 280767.670256610, 1e-6);
  EXPECT_NEAR(static_cast<double>(w.cPrime), 14.508502727795, 1e-9);
  EXPECT_NEAR(static_cast<double>(w.epsalpha), 1.618, 0.002);
  const Real fmb = w.Ft * 1.25L * w.Kv / 480;
  EXPECT_NEAR(static_cast<double>(w.Fmb), static_cast<double>(fmb), 1e-9);
  const Real cgamma = (0.75L * w.epsalpha + 0.25L) * 14.508502727795L;
  EXPECT_NEAR(static_cast<double>(w.cgamma), static_cast<double>(cgamma), 1e-9);
  EXPECT_NEAR(static_cast<double>(w.Kv), 1.025315, 1e-6);
  EXPECT_NEAR(static_cast<double>(w.fsh), 45.253502276, 1e-6);
  EXPECT_NEAR(static_cast<double>(w.fHbeta5), 9.873408456, 1e-8);
  EXPECT_NEAR(static_cast<double>(w.Fbetax), 50.313749572, 1e-6);
  EXPECT_NEAR(static_cast<double>(w.ybeta), 13.878648556, 1e-6);
  EXPECT_NEAR(static_cast<double>(w.KHbeta), static_cast<double>(1 + 36.435101016L * cgamma / (2 * fmb)), 1e-6);
  EXPECT_NEAR(static_cast<double>(w.KHbeta), 1.516, 0.001);
  EXPECT_EQ(w.ZWGear[1], 1);
  EXPECT_NEAR(static_cast<double>(w.ZWGear[2]), 1.12, 1e-12);
  EXPECT_NEAR(static_cast<double>(o.SH[2]), static_cast<double>(w.SigmaHG[2] / w.SigmaH[2]), 1e-12);
  // A shaft within the root circle bends as typed.
  Doc().PairWorkData.dsh = 339;
  CalcGearPair();
  EXPECT_EQ(w.dsh, 339);
  EXPECT_GT(w.fsh, 45.3L);
}

// A shaft diameter of 0 still takes the pinion's root diameter (its integer part).
TEST_F(IntegralPinionShaft, NoShaftDiameterTakesTheRootDiameter) {
  Doc().PairWorkData.dsh = 0;
  CalcGearPair();
  ASSERT_EQ(foundation::CurrentCalc().FatalFlag, 0);
  EXPECT_EQ(Doc().PairWorkData.dsh, std::trunc(Doc().PairWorkData.df[1]));
}

}  // namespace
}  // namespace qir8::kernel
