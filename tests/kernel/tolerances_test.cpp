#include <gtest/gtest.h>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/tolerances.h"
#include "kernel/strength_pair_fixture.h"

namespace qir8::kernel {
namespace {

using foundation::Real;

TEST(Tolerances, RoundTolerance) {
  const struct {
    Real x, expected;
  } cases[] = {{4.96L, 5.0L}, {7.3L, 7.5L}, {12.5L, 12}, {13.5L, 14}, {4.25L, 4.2L},
               {7.25L, 7.0L}, {10.0L, 10}, {10.4L, 10}, {0.04L, 0.0L}};
  for (const auto& c : cases) {
    EXPECT_NEAR(static_cast<double>(RoundTolerance(c.x)), static_cast<double>(c.expected), 1e-12)
        << static_cast<double>(c.x);
  }
}

// Values worked out by hand from the ISO 1328 formulas with the rounding rule above.
TEST(Tolerances, Iso1328) {
  struct Case {
    int32_t q;
    Real mn, d, b;
    Real ffa, fHa, Fa, fp, Fp, Fr, fHb, ffb, Fi, fi;
  };
  const Case cases[] = {
      {5, 2, 50, 20, 6.0L, 4.8L, 7.5L, 6.0L, 17, 15.3L, 6.0L, 6.5L, 20, 7.0L},
      {7, 4, 250, 40, 14, 12, 18, 14, 48, 43.2L, 14, 16, 70, 26},
      {9, 6.5L, 104, 88, 34, 27, 43, 30, 89, 80.1L, 31, 36, 150, 81},
  };
  for (const Case& c : cases) {
    const GearToleranceValues t = IsoGearTolerances(c.q, c.mn, c.d, 40, c.b);
    const Real got[] = {t.ffalphaT, t.fHalphaT, t.FalphaT, t.fpT, t.FpT, t.FrT, t.fHbetaT, t.ffbetaT, t.Fi, t.fi};
    const Real want[] = {c.ffa, c.fHa, c.Fa, c.fp, c.Fp, c.Fr, c.fHb, c.ffb, c.Fi, c.fi};
    for (int i = 0; i < 10; ++i) {
      EXPECT_NEAR(static_cast<double>(got[i]), static_cast<double>(want[i]), 1e-9) << "grade " << c.q << " #" << i;
    }
  }
  // An internal gear uses |d| and |z|.
  const GearToleranceValues ext = IsoGearTolerances(7, 4, 250, 60, 40);
  const GearToleranceValues in = IsoGearTolerances(7, 4, -250, -60, 40);
  EXPECT_EQ(ext.FpT, in.FpT);
}

TEST(Tolerances, IsoValidityWarningsFollowMathMessages) {
  strength_testing::LoadHelicalTestPair();
  IsoGearTolerances(6, 0.3L, 3, 3, 10);
  EXPECT_TRUE(strength_testing::HasMessage("Warning: Fr: (5<=z<=1000)"));
  EXPECT_TRUE(strength_testing::HasMessage("Warning: fis: (1<=mn<=50)"));
  foundation::ResetCalcMessages();
  foundation::CurrentProject().MathMessagesOff = 1;
  IsoGearTolerances(6, 0.3L, 3, 3, 10);
  EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Count, 0);
  foundation::CurrentProject().MathMessagesOff = 0;
}

// Values worked out by hand from the DIN 3961/3962 formulas (grade steps 1.4 up to grade 9, 1.6
// above; helix values 1.25/1.32, 1.4 and 1.6/1.55).
TEST(Tolerances, Din3961) {
  struct Case {
    int32_t q;
    Real mn, d;
    int32_t z;
    Real b;
    Real ffa, Fa, fp, Fp, Fr, Fb, fHb, ffb;
  };
  const Case cases[] = {
      {5, 2, 50, 25, 20, 5.181980515339465L, 6.583455254806307L, 5.186846590184406L, 16.863807101076983L,
       11.839605801938355L, 7.577708763999664L, 6.3275783294526065L, 4.169343185279796L},
      {8, 4, 250, 60, 40, 19.207999999999995L, 23.604780532764963L, 17.850122897928923L, 69.82546597785456L,
       49.5522976452731L, 22.196128427860046L, 18.03896982013402L, 12.933046238777267L},
      {10, 6.5L, 104, 16, 88, 54.46710805415246L, 65.90629364500465L, 42.107596727581345L, 141.0254317497998L,
       95.18420470578526L, 72.15726023298008L, 48.396538859739636L, 53.52051224276277L},
  };
  for (const Case& c : cases) {
    const GearToleranceValues t = DinGearTolerances(c.q, c.mn, c.d, c.z, c.b, 1, 1);
    const Real got[] = {t.ffalphaT, t.FalphaT, t.fpT, t.FpT, t.FrT, t.FbetaT, t.fHbetaT, t.ffbetaT};
    const Real want[] = {c.ffa, c.Fa, c.fp, c.Fp, c.Fr, c.Fb, c.fHb, c.ffb};
    for (int i = 0; i < 8; ++i) {
      EXPECT_NEAR(static_cast<double>(got[i]), static_cast<double>(want[i]), 1e-9) << "grade " << c.q << " #" << i;
    }
  }
}

TEST(Tolerances, QualityStageFillsThePair) {
  for (int32_t standard : {1, 0}) {
    strength_testing::LoadHelicalTestPair();
    auto& w = Doc().PairWorkData;
    Doc().PairOperatingData.QualityStandardCode = standard;
    w.Quality = {0, 6, 8};
    w.Dm = {0, 7, 7};
    w.df[2] = 0;  // no root circle: reported, not fatal
    CalcQualityTolerances();
    EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 0);
    EXPECT_TRUE(strength_testing::HasMessage("Error  : Invalid Data !"));
    const GearToleranceValues g2 = standard == 1 ? IsoGearTolerances(8, 4, w.d[2], 60, 40)
                                                 : DinGearTolerances(8, 4, w.d[2], 60, 40, w.Tsn[2], 2);
    EXPECT_EQ(w.fpT[2], g2.fpT);
    EXPECT_EQ(w.FrT[2], g2.FrT);
    EXPECT_EQ(w.fHbeta5, standard == 1 ? IsoHelixSlopeGrade5(40, w.d[1]) : DinHelixSlopeGrade5(40));
    EXPECT_GT(w.W[1], 0);  // the measuring sizes come first
  }
}

}  // namespace
}  // namespace qir8::kernel
