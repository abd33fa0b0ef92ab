#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/permissible_torque.h"
#include "kernel/strength.h"
#include "kernel/viscosity.h"
#include "kernel/strength_pair_fixture.h"

namespace qir8::kernel {
namespace {

using foundation::Real;
using strength_testing::HasMessage;
using strength_testing::HasMessageStarting;
using strength_testing::LoadHelicalTestPair;

void ExpectRel(Real expected, Real actual, Real rel, const std::string& what) {
  EXPECT_NEAR(static_cast<double>(actual), static_cast<double>(expected),
              static_cast<double>(std::fabs(expected) * rel))
      << what;
}

// Method 3: the influence factors are the user's, here all 1 (form factors 2).
void EnterFactorsByHand() {
  auto& w = Doc().PairWorkData;
  w.CalcMethodCode = 3;
  w.ZH = w.ZB = w.Zeps = w.Zbeta = 1;
  w.Kv = w.KHbeta = w.KHalpha = w.KFbeta = w.KFalpha = 1;
  w.ZL = w.Zv = w.ZR = w.ZW = 1;
  w.ZX = {0, 1, 1};
  w.YF = w.YS = {0, 2, 2};
  w.Ybeta = 1;
  w.YdrelT = w.YRrelT = w.YX = w.YA = {0, 1, 1};
}

// Intermediate factors of the helical test pair by ISO 6336, worked out by hand from the standard
// (see the fixture), with the program's own choices where it departs from the standard's text:
// the 0.85 of c_gamma applied in every use, CB formed with 1.25, c' referred to E = 210000,
// fma = sqrt(fHb1² + fHb2²) and ZL from the viscosity at 50 °C with 80 in place of 134 / nu40.
TEST(StrengthIso, HelicalPairAgreesWithHandCalculation) {
  LoadHelicalTestPair();
  CalcPairStrength();
  ASSERT_EQ(foundation::CurrentCalc().FatalFlag, 0);
  const auto& w = Doc().PairWorkData;
  const auto& o = Doc().PairOperatingData;
  struct Row {
    const char* name;
    Real actual;
    Real expected;
  };
  const Row rows[] = {
      {"c'", w.cPrime, 13.52377842L},  {"cgamma", w.cgamma, 15.87814367L}, {"mred", w.mred, 0.02111985142L},
      {"nE1", w.nE[1], 13780.72973L},  {"Kv", w.Kv, 1.043527619L},        {"Fm/b", w.Fmb, 248.6768778L},
      {"fsh", w.fsh, 1.478235393L},    {"Fbx", w.Fbetax, 17.52240226L},   {"KHbeta", w.KHbeta, 1.475496032L},
      {"KFbeta", w.KFbeta, 1.356549073L}, {"KHalpha", w.KHalpha, 1.062581124L},
      {"ZH", w.ZH, 2.379868736L},      {"ZB", w.ZB, 1.006973422L},        {"ZD", w.ZD, 1.0L},
      {"ZE", w.ZE, 189.8117004L},      {"Zeps", w.Zeps, 0.8321557249L},   {"Zbeta", w.Zbeta, 1.017485224L},
      {"ZL", w.ZL, 1.0L},              {"Zv", w.Zv, 0.9872582211L},       {"ZR", w.ZR, 1.00239006L},
      {"YF1", w.YF[1], 1.245369135L},  {"YF2", w.YF[2], 1.420853693L},    {"YS1", w.YS[1], 2.140978185L},
      {"YS2", w.YS[2], 1.980540983L},  {"Ybeta", w.Ybeta, 0.897019174L},  {"YdrelT1", w.YdrelT[1], 0.9974599147L},
      {"YRrelT1", w.YRrelT[1], 1.0016507256L}, {"sigmaH0", w.SigmaH0, 683.1600091L},
      {"SH1", o.SH[1], 1.508902832L},  {"SH2", o.SH[2], 1.519425048L},    {"SF1", o.SF[1], 4.288589737L},
      {"SF2", o.SF[2], 4.058265846L},
  };
  for (const Row& r : rows) ExpectRel(r.expected, r.actual, 0.005L, r.name);
  // Safeties above 1/0.85 mean endurance on the ISO life lines.
  EXPECT_EQ(o.NLH1[1], 1E10L);
  EXPECT_EQ(o.NLF[2], 1E10L);
  // Repeatable: the same results on a second pass.
  const Real sh1 = o.SH[1];
  const Real sf2 = o.SF[2];
  CalcPairStrength();
  EXPECT_EQ(o.SH[1], sh1);
  EXPECT_EQ(o.SF[2], sf2);
}

// A pinion shaft not given (dsh 0) is the pinion's root by ISO 6336 as by DIN 3990: its whole
// millimetres, 71 of df1 = 71.081. With l 100, an offset s of 30 and K' 0.8 (arrangement 1):
// G = (d1/71)^4 = 1.508155, K'·l·s/d1²·G = 0.584679, fsh = Fm/b·0.023·(|1 + 0.584679 - 0.3| + 0.3)
// ·(40/d1)² = 0.009419969·Fm/b, the same as with the 71 mm typed. The stored dsh stays 0; a note (no
// warning: no value typed) names the diameter taken where the shaft bends the pinion, none without an
// offset.
TEST(StrengthIso, PinionShaftNotGivenIsItsRoot) {
  const auto& w = Doc().PairWorkData;
  const auto& o = Doc().PairOperatingData;
  const std::string named = "dsh 0 -> 71 mm (root diameter df1)";
  auto rate = [](Real dsh, Real s) {
    LoadHelicalTestPair();
    Doc().PairWorkData.dsh = dsh;
    Doc().PairWorkData.s1 = s;
    foundation::ResetCalcMessages();
    CalcPairStrength();
    ASSERT_EQ(foundation::CurrentCalc().FatalFlag, 0);
  };
  rate(71, 30);
  const Real fsh = w.fsh, sh1 = o.SH[1], sf1 = o.SF[1];
  ExpectRel(0.009419969259831908L * w.Fmb, fsh, 1e-12L, "fsh with 71 mm");
  EXPECT_FALSE(HasMessage(named));
  rate(0, 30);
  EXPECT_EQ(w.dsh, 0);
  EXPECT_EQ(w.fsh, fsh);
  EXPECT_EQ(o.SH[1], sh1);
  EXPECT_EQ(o.SF[1], sf1);
  EXPECT_TRUE(HasMessage(named));
  EXPECT_FALSE(HasMessageStarting("Warning: dsh"));
  rate(0, 0);
  EXPECT_FALSE(HasMessageStarting("Warning: dsh"));
}

// "Input K,Y,Z" forms the root stress without the rim factor YB and the wheel's flank stress without
// ZD, and has no field for either: where the pair's geometry gives one other than 1, a warning names
// it with the value ISO 6336 forms, and the rating stays that of the entered factors. Pinion of the
// helical pair (df1 71.081, h 9): a rim diameter of 60 gives sR/h = 0.615611, YB = 1.6·ln(2.242/
// 0.615611) = 2.068; one of 68 gives 0.171, thinner than the formula covers: 2.5, without the ISO
// calculation's Error. The spur pair z 17/19 (see the DIN rules) has ZD = M2 = 1.026195; the helical
// pair's M2 is below 1 and an internal wheel has none.
TEST(StrengthDriver, EnteredFactorsNameTheRimAndContactFactorsLeftOut) {
  struct Row {
    const char* name;
    Real di1;
    bool spur;
    Real yb1, zd;
    const char* message;  // "" for none
  };
  const Row rows[] = {
      {"solid helical pair", 0, false, 1, 1, ""},
      {"thin pinion rim", 60, false, 2.068014529765877L, 1, "Warning: K,Y,Z without YB (1) = 2.068 !"},
      {"rim beyond the formula", 68, false, 2.5L, 1, "Warning: K,Y,Z without YB (1) = 2.500 !"},
      {"spur pair 17/19", 0, true, 1, 1.026195052452L, "Warning: K,Y,Z without ZD = 1.026 !"},
  };
  const auto& w = Doc().PairWorkData;
  const auto& o = Doc().PairOperatingData;
  auto load = [](const Row& r, Real di1) {
    LoadHelicalTestPair();
    auto& p = Doc().PairWorkData;
    if (r.spur) {
      p.z = {0, 17, 19};
      p.beta = 0;
      p.betaRad = 0;
      p.da = {0, 155.2L, 168};
      p.db = {0, 127.798196426884L, 142.833278359458L};
      p.alphawt = 0.37706514738714864L;
      p.epsalpha = 1.467849793356341L;
      p.epsbeta = 0;
      p.epsgamma = p.epsalpha;
    }
    p.di[1] = di1;
    foundation::ResetCalcMessages();
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    load(r, r.di1);
    CalcPairStrength();
    ExpectRel(r.yb1, w.YB[1], 1e-12L, "YB by ISO 6336");
    ExpectRel(r.zd, w.ZD, 1e-9L, "ZD by ISO 6336");
    load(r, 0);
    EnterFactorsByHand();
    CalcPairStrength();
    const Real sf1 = o.SF[1], sh2 = o.SH[2];
    load(r, r.di1);
    EnterFactorsByHand();
    CalcPairStrength();
    ASSERT_EQ(foundation::CurrentCalc().FatalFlag, 0);
    EXPECT_EQ(o.SF[1], sf1);
    EXPECT_EQ(o.SH[2], sh2);
    EXPECT_FALSE(HasMessageStarting("Error"));
    if (*r.message == 0) {
      EXPECT_FALSE(HasMessageStarting("Warning: K,Y,Z"));
    } else {
      EXPECT_TRUE(HasMessage(r.message));
    }
  }
}

TEST(StrengthDriver, TorqueFromPowerAndPowerMismatch) {
  struct Case {
    Real t1, p;
    Real expectedT1;
    bool mismatch;
  };
  const Case cases[] = {{0, 10, 95.4929658551372L, false}, {100, 10, 100, true}};
  for (const Case& c : cases) {
    LoadHelicalTestPair();
    auto& o = Doc().PairOperatingData;
    o.T[1] = c.t1;
    o.P = c.p;
    o.n[1] = 1000;
    CalcPairStrength();
    EXPECT_NEAR(static_cast<double>(o.T[1]), static_cast<double>(c.expectedT1), 1e-9);
    EXPECT_EQ(HasMessage("Fatal  : P<>T*n*2PI"), c.mismatch);
    // The disagreement is reported only; the pair is still rated with T1.
    EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 0);
    EXPECT_GT(o.SH[1], 0);
  }
}

TEST(StrengthDriver, ResonanceBands) {
  struct Case {
    Real ratio;
    const char* message;
  };
  // Just either side of each band's ends (the speed is formed, so the ratio is not exact).
  const Case cases[] = {{0.849L, nullptr},
                        {0.851L, "Warning: resonance (1)"},
                        {1.149L, "Warning: resonance (1)"},
                        {1.151L, "Warning: upper resonance (1)"},
                        {1.499L, "Warning: upper resonance (1)"},
                        {1.501L, nullptr}};
  // The resonance speed formed by ISO 6336 (from the mesh stiffness and the reduced mass, whatever
  // the speed); the pinion's speed set to the ratio, its power with it.
  LoadHelicalTestPair();
  CalcPairStrength();
  const Real nE1 = Doc().PairWorkData.nE[1];
  ASSERT_GT(nE1, 0);
  for (const Case& c : cases) {
    LoadHelicalTestPair();
    auto& o = Doc().PairOperatingData;
    o.n[1] = c.ratio * nE1;
    o.P = 2 * foundation::kPi * o.T[1] * o.n[1] / 60000;
    CalcPairStrength();
    ASSERT_EQ(Doc().PairWorkData.nE[1], nE1);
    const bool any = HasMessageStarting("Warning: resonance") || HasMessageStarting("Warning: upper resonance");
    if (c.message == nullptr) {
      EXPECT_FALSE(any) << static_cast<double>(c.ratio);
    } else {
      EXPECT_TRUE(HasMessage(c.message)) << static_cast<double>(c.ratio);
    }
  }
  // Factors entered by the user form no resonance speed: what the pair block holds from another
  // calculation says nothing.
  LoadHelicalTestPair();
  EnterFactorsByHand();
  Doc().PairWorkData.nE = {0, Doc().PairOperatingData.n[1], 0};
  CalcPairStrength();
  EXPECT_FALSE(HasMessageStarting("Warning: resonance") || HasMessageStarting("Warning: upper resonance"));
}

TEST(StrengthIso, SingleContactFactors) {
  struct Case {
    Real m, betaRad, ea, eb, expected;
  };
  const Case cases[] = {{1.08L, 0, 1.6L, 0, 1.08L},       {1.08L, 0.2L, 1.6L, 0.5L, 1.04L},
                        {0.95L, 0, 1.6L, 0, 1},           {0.95L, 0.2L, 1.6L, 0.5L, 1},
                        {1.08L, 0.2L, 1.6L, 1.2L, 1},     {25, 0, 1.6L, 0, 10}};
  for (const Case& c : cases) {
    bool covered = false;
    EXPECT_NEAR(static_cast<double>(SingleContactFactorIso(c.m, c.betaRad, c.ea, c.eb, &covered)),
                static_cast<double>(c.expected), 1e-12);
    EXPECT_TRUE(covered);
  }
  bool covered = true;
  SingleContactFactorIso(1.08L, 0, 0.9L, 0, &covered);
  EXPECT_FALSE(covered);
}

TEST(StrengthIso, ResonanceLowerEnd) {
  EXPECT_NEAR(static_cast<double>(ResonanceLowerEndIso(1, 50 * 40, 40)), 0.5 + 0.35 * std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(static_cast<double>(ResonanceLowerEndIso(1, 50 * 40, 40)), 0.747, 5e-4);
  EXPECT_EQ(ResonanceLowerEndIso(1, 150 * 40, 40), 0.85L);
  // The same light load of 50 N/mm lowers the single mesh stiffness by 0.5^0.25.
  LoadHelicalTestPair();
  CalcPairStrength();
  const Real nominal = Doc().PairWorkData.cPrime;
  auto& o = Doc().PairOperatingData;
  o.T[1] = 50 * Doc().PairWorkData.beff / o.KAH * Doc().PairWorkData.d[1] / 2000;  // KA·Ft/b = 50 N/mm
  o.P = 2 * foundation::kPi * o.T[1] * o.n[1] / 60000;
  CalcPairStrength();
  ExpectRel(nominal * std::pow(0.5L, 0.25L), Doc().PairWorkData.cPrime, 1e-12L, "c' at 50 N/mm");
}

// Method B tooth form of the pinion of the test pair, load applied at the tip (dFamax = da), worked
// out by hand with the same standard formulas.
TEST(StrengthDin, ToothFormMethodB) {
  LoadHelicalTestPair();
  const auto& w = Doc().PairWorkData;
  const ToothFormResult t =
      ToothFormFactorsDin(w.da[1], w.da[1], w.d[1], w.df[1], w.zn[1], 19, 0.3L, 1.52L, 5, 0, 4, w.alphaNRad,
                          w.betaRad, w.betab, w.epsalpha);
  ASSERT_TRUE(t.complete);
  ExpectRel(1.245369135L, t.YF, 0.005L, "YF");
  ExpectRel(2.140978185L, t.YS, 0.005L, "YS");
}

// The same pair by DIN 3990 (method 1), worked out by hand with the system's DIN rules: CB with
// 1.2, c_gamma = (0.75·eps_alpha + 0.25)·c' without a stiffness reduction, the running-in of a
// case-hardened pair (160/sigmaHlim for the dynamic factor, 0.15·Fbx up to 6 µm, 0.075·fpT up to
// 3 µm), fma = fHbetaT of the pinion, the single contact factors M1, M2 reduced towards 1 by the
// overlap ratio (eps_beta 0.824 < 1: ZB = M1 - eps_beta·(M1 - 1), the value of the ISO hand
// calculation above; SH1 = 1.574099267·1.016603139/1.006973422 against the old M1-only rule), Zbeta = sqrt(cos beta), ZR from Rz100 and the notch sensitivity 0.9434 + 0.0231·sqrt(qs + 1).
TEST(StrengthDin, HelicalPairAgreesWithHandCalculation) {
  LoadHelicalTestPair();
  Doc().PairWorkData.CalcMethodCode = 1;
  CalcPairStrength();
  ASSERT_EQ(foundation::CurrentCalc().FatalFlag, 0);
  const auto& w = Doc().PairWorkData;
  const auto& o = Doc().PairOperatingData;
  struct Row {
    const char* name;
    Real actual;
    Real expected;
  };
  const Row rows[] = {
      {"c'", w.cPrime, 13.44171666L},      {"cgamma", w.cgamma, 18.56681849L},   {"nE1", w.nE[1], 14901.88123L},
      {"Kv", w.Kv, 1.040741579L},          {"Fm/b", w.Fmb, 248.0129531L},        {"fsh", w.fsh, 1.474288758L},
      {"Fbx", w.Fbetax, 12.96080405L},     {"KHbeta", w.KHbeta, 1.412367095L},   {"KFbeta", w.KFbeta, 1.310835915L},
      {"KHalpha", w.KHalpha, 1.099140404L}, {"ZH", w.ZH, 2.379868736L},          {"ZB", w.ZB, 1.006973422L},
      {"Zeps", w.Zeps, 0.8321557249L},     {"Zbeta", w.Zbeta, 0.9828152554L},    {"ZL", w.ZL, 1.0L},
      {"Zv", w.Zv, 0.9872582211L},         {"ZR", w.ZR, 1.013338632L},           {"Yeps", w.Yeps, 0.7178115711L},
      {"Ybeta", w.Ybeta, 0.897019174L},    {"YdrelT1", w.YdrelT[1], 0.9849594116L},
      {"sigmaH0", w.SigmaH0, 659.8818963L}, {"SH1", o.SH[1], 1.589152425L},      {"SH2", o.SH[2], 1.600234256L},
      {"SF1", o.SF[1], 4.248098014L},      {"SF2", o.SF[2], 4.021699747L},
  };
  for (const Row& r : rows) ExpectRel(r.expected, r.actual, 1e-6L, r.name);
  EXPECT_EQ(w.ZD, 1);  // M2 below 1
  EXPECT_EQ(w.SigmaH[2], w.SigmaHC * w.ZD);
  // A flank safety of 1 or more is endurance on the DIN lines.
  EXPECT_EQ(o.NLH1[1], 1E10L);
}

// A strength stage that stops (no tooth depth, no contact ratio) must not leave the stresses and
// safeties of the mesh rated before in place.
TEST(StrengthDriver, StoppedFactorStageRatesNothing) {
  struct Case {
    int method;
    void (*spoil)();
    const char* message;
  };
  const Case cases[] = {
      {4, [] { Doc().PairWorkData.h = {0, 0, 0}; }, "Fatal: h0 !"},
      {1, [] { Doc().PairWorkData.h = {0, 0, 0}; }, "Fatal: h0 !"},
      {1, [] { Doc().PairWorkData.epsalpha = 0; }, "Fatal: eps.alpha <=0 !"},
  };
  for (const Case& c : cases) {
    LoadHelicalTestPair();
    Doc().PairWorkData.CalcMethodCode = static_cast<int16_t>(c.method);
    CalcPairStrength();
    ASSERT_GT(Doc().PairOperatingData.SH[1], 1);
    foundation::ResetCalcMessages();
    c.spoil();
    CalcPairStrength();
    EXPECT_TRUE(HasMessage(c.message));
    EXPECT_EQ(Doc().PairOperatingData.SH[1], 0);
    EXPECT_EQ(Doc().PairOperatingData.SF[2], 0);
    EXPECT_EQ(Doc().PairWorkData.SigmaH[1], 0);
    EXPECT_EQ(Doc().PairWorkData.SigmaF[1], 0);
  }
}

// The work hardening factor of a case-hardened pinion against a through-hardened wheel takes the
// lubricant's viscosity at 40 °C, carried from the 50 °C value.
TEST(StrengthIso, WorkHardeningUsesViscosityAt40) {
  LoadHelicalTestPair();
  auto& w = Doc().PairWorkData;
  auto& o = Doc().PairOperatingData;
  o.MaterialClass = {0, 2, 3};
  o.HeatTreatment = {0, 2, 3};
  o.HB = {0, 700, 300};
  w.RzZ = {0, 6, 6};
  CalcPairStrength();
  const Real nu40 = ViscosityAtTemperature(100, 50, 40);
  ASSERT_GT(nu40, 140);
  const Real r1 = w.db[1] / 2 * std::tan(w.alphawt);
  const Real r2 = w.db[2] / 2 * std::tan(w.alphawt);
  const Real rhoRed = r1 * r2 / (r1 + r2);
  const Real rzH = 6 * std::pow(10 / rhoRed, 0.33L) / std::pow(w.v * nu40 / 1500, 0.33L);
  ASSERT_GT(rzH, 3);
  ASSERT_LT(rzH, 16);
  const Real expected = std::pow(3 / rzH, 0.15L) * (1.2L - (300 - 130) / 1700.0L);
  ExpectRel(expected, w.ZW, 1e-9L, "ZW");
}

// Some texts of the rating begin "Fatal" and are messages only; the others stop the rating and
// set FatalFlag (the missing tooth depth stops it through AbortFlag).
TEST(StrengthDriver, FatalTextsSetTheFlagOnlyWhereTheRatingStops) {
  struct Case {
    int method;
    void (*spoil)();
    const char* message;
    bool fatal;
  };
  const Case cases[] = {
      {1, [] { Doc().PairWorkData.l1 = 0; }, "Fatal  : l1 angepasst", false},
      {1, [] { Doc().PairWorkData.dMid[1] = 0; }, "Fatal: m red <=0 !", false},
      {1, [] { Doc().PairWorkData.dMid[1] = 0; }, "Fatal  : ne1=0!", false},
      {3, [] { Doc().PairWorkData.ZH = 0; }, "Fatal  : SH !", false},
      {3, [] { Doc().PairWorkData.YF = {0, 0, 0}; }, "Fatal  : Sigma F = 0 !", false},
      {1, [] { Doc().PairWorkData.h = {0, 0, 0}; }, "Fatal: h0 !", false},
      {1, [] {
         Doc().PairWorkData.dsh = 0;
         Doc().PairWorkData.df[1] = 0;
       },
       "Fatal: dsh = 0 !", true},
      {4, [] {
         Doc().PairWorkData.b = {0, 0, 0};
         Doc().PairWorkData.beff = 0;
       },
       "Fatal  : beff=0!", true},
  };
  for (const Case& c : cases) {
    LoadHelicalTestPair();
    if (c.method == 3) {
      EnterFactorsByHand();
    } else {
      Doc().PairWorkData.CalcMethodCode = static_cast<int16_t>(c.method);
    }
    c.spoil();
    CalcPairStrength();
    EXPECT_TRUE(HasMessage(c.message)) << c.message;
    EXPECT_EQ(foundation::CurrentCalc().FatalFlag, c.fatal ? 1 : 0) << c.message;
  }
}

// Poisson ratios of 1 are reported and leave no elastic compliance; the rating stays finite.
TEST(StrengthDriver, PoissonRatioOfOneStaysFinite) {
  LoadHelicalTestPair();
  Doc().PairWorkData.CalcMethodCode = 1;
  Doc().PairOperatingData.nue = {0, 1, 1};
  CalcPairStrength();
  EXPECT_TRUE(HasMessage("Error  : mue >= 1 !"));
  EXPECT_TRUE(HasMessage("Error  : ZE (div)"));
  EXPECT_TRUE(std::isfinite(Doc().PairWorkData.SigmaH[1]));
  EXPECT_TRUE(std::isfinite(Doc().PairOperatingData.SH[1]));
}

TEST(StrengthDriver, InternalPairWithEqualCountsOnlyClearsTheLoad) {
  LoadHelicalTestPair();
  CalcPairStrength();
  const Real sh = Doc().PairOperatingData.SH[1];
  Doc().PairWorkData.z = {0, 19, -19};
  CalcPairStrength();
  EXPECT_TRUE(HasMessage("Warning: z1+z2=0 !"));
  EXPECT_EQ(Doc().PairOperatingData.P, 0);
  EXPECT_EQ(Doc().PairOperatingData.T[1], 0);
  EXPECT_EQ(Doc().PairOperatingData.SH[1], sh);
}

// The reduced mass of the internal mesh Pe-H: the ring's rim (its blank's diameter di beyond the
// teeth) adds to the mesh's mass as any gear's body does, by DIN 3990 and by ISO 6336: positive,
// below the planet's own (a ring of no end of density), the lower the lighter the ring.
TEST(StrengthDriver, RingRimAddsToTheReducedMassOfItsMesh) {
  for (int16_t method : {int16_t{2}, int16_t{4}}) {
    SCOPED_TRACE(method);
    KernelStartValues();
    Doc().PairWorkData.CalcMethodCode = method;
    CalcGearSet();
    ASSERT_EQ(foundation::CurrentCalc().FatalFlag, 0);
    auto& g = Doc().GearSet;
    const Real rim = 1.09L * g.df[kMemberH];  // as the example's ring: -148 mm on a root of -135.8 mm
    auto reducedMass = [&](Real rho) {
      g.rho[kMemberH] = rho;
      g.di[kMemberH] = rim;
      RecalcMesh(kMeshPeH);
      EXPECT_FALSE(HasMessageStarting("Fatal: m red")) << static_cast<double>(rho);
      return Doc().PairWorkData.mred;
    };
    const Real planetOnly = reducedMass(1e12L), steel = reducedMass(7.85L), light = reducedMass(1.41L);
    EXPECT_GT(light, 0);
    EXPECT_LT(light, steel);
    EXPECT_LT(steel, planetOnly);
  }
}

// The torque search leaves the nominal load exactly as it found it and lands where the weaker gear
// is just safe.
TEST(PermissibleTorque, FindsLimitAndRestoresNominalLoad) {
  for (int16_t kind : {int16_t{1}, int16_t{2}}) {
    LoadHelicalTestPair();
    const Real t1 = Doc().PairOperatingData.T[1];
    const Real p = Doc().PairOperatingData.P;
    const Real limit = PermissibleTorque(kind);
    EXPECT_EQ(Doc().PairOperatingData.T[1], t1);
    EXPECT_EQ(Doc().PairOperatingData.P, p);
    ASSERT_GT(limit, t1);
    Doc().PairOperatingData.T[1] = limit;
    Doc().PairOperatingData.P = limit * 2 * foundation::kPi * Doc().PairOperatingData.n[1] / 60000;
    CalcPairStrength();
    const Real s = kind == 1 ? std::fmin(Doc().PairOperatingData.SF[1], Doc().PairOperatingData.SF[2])
                             : std::fmin(Doc().PairOperatingData.SH[1], Doc().PairOperatingData.SH[2]);
    EXPECT_NEAR(static_cast<double>(s), 1.0, 0.01);
  }
  LoadHelicalTestPair();
  EXPECT_EQ(PermissibleTorque(3), 0);
  // Without a nominal torque every trial runs at zero load and never reaches a safety of 1.
  LoadHelicalTestPair();
  Doc().PairOperatingData.T[1] = 0;
  Doc().PairOperatingData.P = 0;
  EXPECT_EQ(PermissibleTorque(1), 0);
  EXPECT_EQ(Doc().PairOperatingData.T[1], 0);
  EXPECT_EQ(Doc().PairOperatingData.P, 0);
}

// The search counts a safety within 0.01 of 1 as found on any of its 101 trials, the last ones
// included; a safety that never gets there gives 0.
TEST(PermissibleTorque, ConvergenceOnTheLastTrialsCounts) {
  for (int lastTrial : {99, 100, 101}) {
    int calls = 0;
    Real at = -1;
    const Real t = BisectLimitTorque(100, [&](Real torque) {
      ++calls;
      if (calls == lastTrial) {
        at = torque;
        return Real{1.005L};
      }
      return Real{0.5L};
    });
    EXPECT_EQ(calls, lastTrial);
    EXPECT_GT(t, 0);
    EXPECT_EQ(t, at);
  }
  int calls = 0;
  EXPECT_EQ(BisectLimitTorque(100, [&](Real) {
              ++calls;
              return Real{0.5L};
            }),
            0);
  EXPECT_EQ(calls, 101);
}

// A strong gear is still safe at 20 times its torque: the search goes on above it. A root safety
// falling as 1/T with S = 40 at T = 100 Nm reaches 1 at 4,000 Nm (40 times the torque; the bracket
// of 20 times gave 0); a flank safety sqrt(1E6/T) reaches 1 at 1E6 Nm (1E4 times); either is found
// within 0.01 of a safety of 1. A gear safe at every torque up to the search's reach gets 0, after a
// bounded number of trials.
TEST(PermissibleTorque, StrongGearIsSearchedBeyondTwentyTimesItsTorque) {
  const Real root = BisectLimitTorque(100, [](Real t) { return 4000 / t; });
  EXPECT_NEAR(static_cast<double>(root), 4000, 40);
  const Real flank = BisectLimitTorque(100, [](Real t) { return std::sqrt(1E6L / t); });
  EXPECT_NEAR(static_cast<double>(flank), 1E6, 2E4);
  int calls = 0;
  EXPECT_EQ(BisectLimitTorque(100, [&](Real) {
              ++calls;
              return Real{10};
            }),
            0);
  EXPECT_LT(calls, 101 * 8);
}

}  // namespace
}  // namespace qir8::kernel
