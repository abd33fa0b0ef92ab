/*
 * Checks the strength factors one at a time against written-out numbers, then through complete
 * ratings of one helical pair. The single factor functions take plain arguments and are compared
 * directly. The rating tests work through the shared records behind Doc(): LoadHelicalTestPair
 * fills them, the test changes a few inputs, CalcPairStrength rates the pair, and the results are
 * read back from the same records. Changes must therefore come after the load, which would
 * overwrite them. Messages are shared too and are looked up by their exact text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

#include "foundation/calc_messages.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/measuring_sizes.h"
#include "kernel/strength.h"
#include "kernel/strength_pair_fixture.h"

namespace qir8::kernel {
namespace {

using foundation::Real;
using strength_testing::HasMessage;
using strength_testing::LoadHelicalTestPair;

// Edge values of the single factor functions.
TEST(StrengthFactors, SizeAndMaterialFactors) {
  struct Case {
    const char* what;
    Real actual, expected;
  };
  // Several rows sit where a formula gives way to a limit. ZW falls along 1.2 - (HB - 130)/1700:
  // HB 300 gives 1.1, while HB 500 would give 0.982 and is held at 1. YDT at 2.3 is 2.366 -
  // 0.666·2.3 = 0.834; at 2.6 the line would give 0.634, but 0.7 is expected.
  const Case cases[] = {
      {"YX ISO class 3, mn 30", SizeFactorYXIso(3, 1, 30), 0.85L},
      {"YX ISO case-hardening, mn 25", SizeFactorYXIso(2, 2, 25), 0.8L},
      {"YX ISO case-hardening, mn 10", SizeFactorYXIso(2, 2, 10), 0.95L},
      {"YX ISO cast iron, mn 4", SizeFactorYXIso(6, 0, 4), 1},
      {"YX DIN nitrided, mn 20", SizeFactorYX(5, 3, 20), 0.85L},
      {"ZX DIN induction-hardened, mn 30", SizeFactorZX(3, 30), 0.9L},
      {"ZX DIN nitrocarburised", SizeFactorZX(7, 30), 1},
      {"ZW HB 130", WorkHardeningFactor(130), 1.2L},
      {"ZW HB 300", WorkHardeningFactor(300), 1.2L - 170 / 1700.0L},
      {"ZW HB 500", WorkHardeningFactor(500), 1},
      {"YA Np 0", AlternatingLoadFactorIso(0), 1},
      {"YA Np 1E4", AlternatingLoadFactorIso(1E4L), 0.6275L + 0.0417L * 4},
      {"YDT grade 4, eps 2.3", DeepToothFactorIso(4, 2.3L), 2.366L - 0.666L * 2.3L},
      {"YDT grade 5", DeepToothFactorIso(5, 2.3L), 1},
      {"YDT eps 2.6", DeepToothFactorIso(4, 2.6L), 0.7L},
      {"YRrelT case-hardened Rz 0.5", SurfaceFactorIso(2, 2, 0.5L), 1.12L},
      {"y alpha nitrocarburised", RunningInAllowanceAlpha(2, 7, 60, 3, 1000), 3},
      {"y alpha steel v 12", RunningInAllowanceAlpha(1, 1, 100, 12, 400), 11},
      {"yp case-hardened", RunningInAllowanceKv(2, 2, 50, 3, 1500), 160 / 1500.0L},
      {"yp cast iron v 8", RunningInAllowanceKv(1, 6, 100, 8, 400), 0.275L * 80},
      {"Ca", TipReliefByRunningIn(1500), std::pow(1500 / 97.0L - 18.45L, 2) / 18 + 1.5L},
  };
  for (const Case& c : cases) {
    // The row's text is printed on failure, as all rows share this one check.
    EXPECT_NEAR(static_cast<double>(c.actual), static_cast<double>(c.expected), 1e-12) << c.what;
  }
}

// The tooth form of a gear and its count of teeth spanned are kept once formed (a planet is rated
// in two or three meshes): what is asked after other gears must be what a fresh thread, which has
// kept nothing, forms; a kept value found again by only part of what it depends on would differ.
TEST(StrengthFactors, KeptToothFormsAndSpansAnswerAsFreshOnes) {
  struct Gear {
    const char* what;
    int32_t z;
    Real xeF, hfP, rhofP, prP0, da, d, mn, alphan, beta, epsalpha;
    int32_t z0;
  };
  // The angles are in radians: alphan is 20° and beta is 9°.
  const Gear base{"base", 23, 0.2L, 3.75L, 1.14L, 0, 74.6L, 67.2L, 3, 0.349065850398865915L, 0.15707963267948966L,
                  1.45L, 20};
  // Copies the base and changes a single field, so a mismatch points to the one argument that was
  // overlooked when a kept value was found again.
  auto with = [&](const char* what, auto change) {
    Gear g = base;
    g.what = what;
    change(g);
    return g;
  };
  // The rows beta -0 and beta 0 compare equal but differ in their sign bit, so they are separate
  // inputs to a bitwise comparison and the same input to ==. Either way the answers must match the
  // fresh ones.
  const Gear gears[] = {
      base,
      with("z", [](Gear& g) { g.z = 24; }),
      with("xeF", [](Gear& g) { g.xeF = 1.2L; }),
      with("hfP", [](Gear& g) { g.hfP = 3.6L; }),
      with("rhofP", [](Gear& g) { g.rhofP = 0.9L; }),
      with("prP0", [](Gear& g) { g.prP0 = 0.05L; }),
      with("mn", [](Gear& g) { g.mn = 3.01L; }),
      with("alphan", [](Gear& g) { g.alphan = 0.35L; }),
      with("beta", [](Gear& g) { g.beta = 0.16L; }),
      with("beta -0", [](Gear& g) { g.beta = -0.0L; }),
      with("beta 0", [](Gear& g) { g.beta = 0; }),
      with("epsalpha", [](Gear& g) { g.epsalpha = 1.5L; }),
  };
  auto form = [](const Gear& g) {
    return ToothFormFactorsIso(g.z, g.xeF, g.hfP, g.rhofP, g.prP0, g.da, g.d, g.mn, g.alphan, g.beta, g.epsalpha,
                               g.z0);
  };
  // Takes three times the tooth count, 69 for the base. Gears that differ from it only in hfP,
  // rhofP, prP0 or epsalpha ask for the same span again.
  auto span = [](const Gear& g) { return CalcTeethSpanned(g.z * 3, g.beta, g.alphan, g.xeF, g.mn); };
  for (const Gear& g : gears) {
    ToothFormResult fresh;
    int32_t freshSpan = 0;
    // Joined at once, so both results are written before they are read and the captured references
    // outlive the thread.
    std::thread([&] {
      fresh = form(g);
      freshSpan = span(g);
    }).join();
    // Runs through all 144 ordered pairs of the 12 gears, a gear after itself included, where the
    // same input is asked twice running.
    for (const Gear& before : gears) {
      form(before);
      span(before);
      const ToothFormResult kept = form(g);
      SCOPED_TRACE(std::string(g.what) + " after " + before.what);
      // Compared exactly, not within a tolerance: a kept result has to be the very value that a
      // fresh calculation gives.
      EXPECT_EQ(kept.sFn, fresh.sFn);
      EXPECT_EQ(kept.rhoF, fresh.rhoF);
      EXPECT_EQ(kept.hFe, fresh.hFe);
      EXPECT_EQ(kept.alFen, fresh.alFen);
      EXPECT_EQ(kept.YF, fresh.YF);
      EXPECT_EQ(kept.YS, fresh.YS);
      EXPECT_EQ(span(g), freshSpan);
    }
  }
}

TEST(StrengthFactors, RimThickness) {
  // Clears earlier messages, so that the two errors looked for below can only come from the calls
  // in this test.
  foundation::ResetCalcMessages();
  EXPECT_EQ(RimThicknessFactorIso(20, 4, 9, 0, 100), 1);  // solid gear
  // sR = (df - di)/2: a rim of 8 mm under a tooth of 9 mm.
  EXPECT_NEAR(static_cast<double>(RimThicknessFactorIso(20, 4, 9, 84, 100)), 1.6 * std::log(2.242 / (8.0 / 9)), 1e-12);
  EXPECT_EQ(RimThicknessFactorIso(20, 4, 9, 92, 100), 2.5L);  // sR 4 mm: sR/ht 0.44
  // sR is 2 mm here, sR/ht 0.22. The logarithm would give about 3.7, but the factor stays at 2.5
  // from sR/ht 0.5 downwards.
  EXPECT_EQ(RimThicknessFactorIso(20, 4, 9, 96, 100), 2.5L);
  EXPECT_TRUE(HasMessage("Error  : YB: sR/ht <= 0.5 !"));
  // Ring gear: a positive rim diameter is taken as negative; no rim at all is ample.
  EXPECT_EQ(RimThicknessFactorIso(-80, 4, 9, 0, -330), 1);
  // A ring is measured by the module, not the tooth height: sR = (350 - 330)/2 = 10 mm, sR/mn =
  // 2.5, which gives about 1.38.
  EXPECT_NEAR(static_cast<double>(RimThicknessFactorIso(-80, 4, 9, 350, -330)), 1.15 * std::log(8.324 / 2.5), 1e-12);
  EXPECT_EQ(RimThicknessFactorIso(-80, 4, 9, 340, -330), 2.0L);  // sR 5 mm: sR/mn 1.25
  EXPECT_EQ(RimThicknessFactorIso(-80, 4, 9, 335, -330), 2.0L);
  EXPECT_TRUE(HasMessage("Error  : YB: sR/mn <= 1.75 !"));
}

TEST(StrengthFactors, NotchSensitivityLayers) {
  struct Case {
    int mc, ht;
    Real sigmaFE, rho;
  };
  // The four rows of class 3 with treatment 1 show the layer thinning from 0.0281 to 0.0014 as
  // sigmaFE rises from 300 to 650.
  const Case cases[] = {{2, 2, 920, 0.0030L}, {3, 5, 700, 0.1005L}, {6, 0, 90, 0.3124L}, {5, 0, 400, 0.3095L},
                        {3, 1, 300, 0.0281L}, {3, 1, 400, 0.0194L}, {3, 1, 500, 0.0064L}, {3, 1, 650, 0.0014L}};
  for (const Case& c : cases) {
    // Starts at a value no row expects, so the check passes only if the call writes the layer
    // through the pointer.
    Real rho = -1;
    NotchSensitivityIso(c.mc, c.ht, &rho, 2.5L, c.sigmaFE);
    EXPECT_EQ(rho, c.rho) << c.mc << "/" << c.ht << " " << static_cast<double>(c.sigmaFE);
  }
  // A material without a layer of its own takes none, whatever the gear rated before left: YdrelT 1.
  for (const Case& c : {Case{1, 0, 300, 0}, Case{2, 1, 920, 0}, Case{8, 0, 500, 0}}) {
    // Starts with the layer of the first row above, as if that gear had just been rated; the call
    // must overwrite it with 0.
    Real rho = 0.0030L;
    EXPECT_EQ(NotchSensitivityIso(c.mc, c.ht, &rho, 3.5L, c.sigmaFE), 1) << c.mc << "/" << c.ht;
    EXPECT_EQ(rho, 0) << c.mc << "/" << c.ht;
  }
}

TEST(StrengthIso, GrindingNotchAndLifeFactorMode) {
  LoadHelicalTestPair();
  Doc().PairWorkData.GrindingNotch = 1;
  // Index 0 is unused; 1 is the pinion and 2 the wheel, as in the other pair arrays.
  Doc().PairWorkData.tgrg = {0, 3, 0.5L};
  CalcPairStrength();
  // A reference into the record, not a copy: after each later rating it shows the new results.
  const auto& w = Doc().PairWorkData;
  // The entered 3 is cut to 2 and stored back. The pinion's notch factor below uses the 2:
  // 1.3/(1.3 - 0.6·√2) = 2.88 times YS, while the wheel's 0.5 passes unchanged and gives 1.48
  // times.
  EXPECT_EQ(w.tgrg[1], 2);
  EXPECT_NEAR(static_cast<double>(w.YSg[1]), static_cast<double>(1.3L * w.YS[1] / (1.3L - 0.6L * std::sqrt(2.0L))), 1e-12);
  EXPECT_NEAR(static_cast<double>(w.YSg[2]), static_cast<double>(1.3L * w.YS[2] / (1.3L - 0.6L * std::sqrt(0.5L))), 1e-12);

  // Entered life factors scale the permissible stresses and leave the lives alone.
  LoadHelicalTestPair();
  CalcPairStrength();
  // Taken by value, because the second rating overwrites the stresses seen through w.
  const Real sHG = w.SigmaHG[1];
  const Real sFG = w.SigmaFG[2];
  // The pair is not loaded again before the second rating, so only the life factor entries differ
  // between the two and the stresses must scale by exactly 1.2 and 1.5.
  Doc().PairOperatingData.LifeFactorMode = 1;
  Doc().PairOperatingData.ZNT = {0, 1.2L, 1};
  Doc().PairOperatingData.YNT = {0, 1, 1.5L};
  // Arbitrary marks: a rating that formed the lives itself would replace them.
  Doc().PairOperatingData.tH2 = {0, 123, 123};
  Doc().PairOperatingData.NLF = {0, 456, 456};
  CalcPairStrength();
  EXPECT_NEAR(static_cast<double>(w.SigmaHG[1]), static_cast<double>(1.2L * sHG), 1e-9);
  EXPECT_NEAR(static_cast<double>(w.SigmaFG[2]), static_cast<double>(1.5L * sFG), 1e-9);
  EXPECT_EQ(Doc().PairOperatingData.tH2[1], 123);
  EXPECT_EQ(Doc().PairOperatingData.NLF[2], 456);
}

TEST(StrengthDin, Part41FaceLoadAndSmallPinion) {
  LoadHelicalTestPair();
  auto& w = Doc().PairWorkData;
  w.CalcMethodCode = 2;
  CalcPairStrength();
  ASSERT_EQ(foundation::CurrentCalc().FatalFlag, 0);
  EXPECT_NEAR(static_cast<double>(w.fma), 5.5, 1e-12);  // half the larger helix slope tolerance
  EXPECT_NEAR(static_cast<double>(w.ybeta), 0.15 * 5.5, 1e-12);
  // With fma 5.5 and ybeta 0.825, a misalignment of 4.675 remains. cgamma and Fmb come from the
  // same rating, so this checks how KHbeta is formed from them, not their own values.
  EXPECT_NEAR(static_cast<double>(w.KHbeta), static_cast<double>(1 + w.cgamma * (5.5L - 0.825L) / (2 * w.Fmb)), 1e-12);
}

TEST(StrengthDin, MaterialChecksStopWithFatalFlag) {
  struct Case {
    // A plain function pointer is enough, since the lambdas in the table capture nothing and reach
    // the records through Doc().
    void (*spoil)();
    const char* message;
  };
  const Case cases[] = {{[] { Doc().PairWorkData.RzY[2] = 0; }, "Fatal  : Rz = 0 !"},
                        {[] { Doc().PairOperatingData.E[2] = 0; }, "Fatal  : E-Modul = 0 !"},
                        {[] { Doc().PairOperatingData.KAH = 0; }, "Fatal  : KAH = 0 !"},
                        {[] { Doc().PairWorkData.dw[1] = 0; }, "Fatal  : dw1 = 0 !"},
                        {[] { Doc().PairOperatingData.rho[1] = 0; }, "Fatal  : rho = 0 !"}};
  for (const Case& c : cases) {
    // Loaded afresh for each case, because the previous one left a zeroed input behind. The
    // spoiling must follow the load and precede the rating.
    LoadHelicalTestPair();
    Doc().PairWorkData.CalcMethodCode = 1;
    c.spoil();
    CalcPairStrength();
    EXPECT_TRUE(HasMessage(c.message)) << c.message;
    EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 1) << c.message;
    // A stopped rating must leave no safety that could be read as a result.
    EXPECT_EQ(Doc().PairOperatingData.SH[1], 0) << c.message;
  }
}

}  // namespace
}  // namespace qir8::kernel
