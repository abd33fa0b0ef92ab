#include <gtest/gtest.h>

#include <cmath>

#include "bearing_test_support.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "kernel/bearing_calc.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"

namespace qir8::kernel {
namespace {

using bearing_testing::BearingTest;
using bearing_testing::HasMessage;
using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;

class BearingSet : public BearingTest {
 protected:
  void SetUp() override {
    BearingTest::SetUp();
    KernelStartValues();
    InitPlanetBearingData();
    bearing_testing::SetUpGrooveBall6205(1).LifeMethod = 3;
    bearing_testing::SetUpCylindricalRollerNJ206(2);
  }
};

TEST_F(BearingSet, SetCalculationRatesBothRowsTheSameEachTime) {
  CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  const WaelzLagerTyp first1 = Doc().PlanetBearingData[1];
  const WaelzLagerTyp first2 = Doc().PlanetBearingData[2];
  EXPECT_GT(first1.P, 0);
  EXPECT_GT(first2.L10, 0);
  EXPECT_GT(Doc().GearSetData.mP[1], 0);
  CalcGearSet();
  for (int row : {1, 2}) {
    const WaelzLagerTyp& a = row == 1 ? first1 : first2;
    const WaelzLagerTyp& b = Doc().PlanetBearingData[row];
    EXPECT_EQ(a.X, b.X) << row;
    EXPECT_EQ(a.Y, b.Y) << row;
    EXPECT_EQ(a.P, b.P) << row;
    EXPECT_EQ(a.P0, b.P0) << row;
    EXPECT_EQ(a.Kappa, b.Kappa) << row;
    EXPECT_EQ(a.AIso, b.AIso) << row;
    EXPECT_EQ(a.A23, b.A23) << row;
    EXPECT_EQ(a.L10, b.L10) << row;
    EXPECT_EQ(a.Lnm, b.Lnm) << row;
    EXPECT_EQ(a.Mass, b.Mass) << row;
    EXPECT_EQ(a.Frm, b.Frm) << row;
  }
}

TEST_F(BearingSet, BrokenFirstRowDoesNotKeepTheSecondFromBeingRated) {
  Doc().PlanetBearingData[1].d = 0;  // designation without bore
  CalcGearSet();
  EXPECT_TRUE(HasMessage("Fatal  : rolling bearing undefined ! (bearing row 1)"));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_GT(Doc().PlanetBearingData[2].Nu1, 0);
  EXPECT_GT(Doc().PlanetBearingData[2].L10, 0);
  EXPECT_GT(Doc().PlanetBearingData[2].S, 0);

  // Both rows sound: the flag is clear after the set calculation.
  Doc().PlanetBearingData[1].d = 25;
  CalcGearSet();
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
}

// A bearing that cannot sit in its planet (Pi here: b 10 mm, tip circle 137.9 mm) is not rated, says
// why, adds no mass to the planet and keeps the other row from nothing. A row wider than its planet
// is rated (its warning: app.cli.bearing_rows_wide; this set fills the message list); an outside
// ring reaching the planet's root circle is rated and named, on a planet weighed solid.
TEST_F(BearingSet, ABearingThatCannotSitInItsPlanetIsNotRatedAndSaysWhy) {
  CalcGearSet();
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  const Real ringMass = kernel::Doc().GearSetData.mP[1];
  const Real planetCircleRadius = Doc().GearSet.a[1];
  struct Case {
    const char* name;
    Real d, D, B;  // D 0: the planet circle's diameter
    uint8_t count;
    const char* why;  // empty: the row fits and is rated
    bool wide, rootPassed;  // wider than the planet; named "D Lager D >= df df (Pi)"
  };
  const Case cases[] = {
      {"bore as large as the outside diameter", 52, 52, 15, 1, "bore d = ", true, false},
      {"bore beyond the outside diameter", 5000, 52, 15, 1, "bore d = ", true, false},
      {"outside ring as large as the planet circle", 25, 0, 15, 1, "outside diameter D = ", true, true},
      {"one bearing wider than twice the face width", 25, 52, 20.5L, 1, "", true, false},
      {"two bearings wider than twice the face width", 25, 52, 15, 2, "", true, false},
      {"just twice the face width, outside ring past the tip circle", 25, 140, 10, 2, "", true, true},
      {"as wide as the planet", 25, 52, 10, 1, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KernelStartValues();
    InitPlanetBearingData();
    WaelzLagerTyp& row = bearing_testing::SetUpGrooveBall6205(1);
    bearing_testing::SetUpCylindricalRollerNJ206(2);
    row.d = c.d;
    row.D = c.D > 0 ? c.D : 2 * planetCircleRadius;
    row.B = c.B;
    row.BearingsPerPlanet = c.count;
    CalcGearSet();
    EXPECT_EQ(CurrentCalc().FatalFlag, 0);
    EXPECT_GT(Doc().PlanetBearingData[2].L10, 0);
    std::string named, root;
    for (int m = 1; m <= CurrentCalc().CalcMessageList.Count; ++m) {
      const std::string& text = CurrentCalc().CalcMessageList.Texts[m];
      if (text.rfind("Fatal  : bearing row 1 (Pi): ", 0) == 0) named = text;
      if (text.rfind("Error  : D Lager ", 0) == 0) root = text;
    }
    EXPECT_EQ(!root.empty(), c.rootPassed) << root;
    if (c.rootPassed) {
      EXPECT_EQ(root, "Error  : D Lager " + foundation::RealStr(row.D) + " >= df " +
                          foundation::RealStr(Doc().GearSet.df[kMemberPi]) + " (Pi)");
    }
    if (*c.why == 0) {
      EXPECT_EQ(named, "");
      EXPECT_EQ(Doc().BearingRowFailed[1], 0);
      EXPECT_GT(Doc().PlanetBearingData[1].S0, 0);
      // More ring steel than the fitting bearing's: a heavier planet.
      if (c.wide) {
        EXPECT_GT(Doc().GearSetData.mP[1], ringMass);
      }
      continue;
    }
    EXPECT_NE(named.find(c.why), std::string::npos) << named;
    EXPECT_TRUE(named.ends_with(": the row is not rated !")) << named;
    EXPECT_EQ(Doc().BearingRowFailed[1], 1);
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    // The planet weighs as its gear alone, never less.
    EXPECT_GT(Doc().GearSetData.mP[1], 0);
    EXPECT_LT(Doc().GearSetData.mP[1], ringMass);
  }
}

// A row without a designation is no bearing, whatever dimensions the reset of its choice or a file
// left in it: not judged, not rated, no mass of its own; an outside diameter that is no length takes
// nothing out of the planet.
TEST_F(BearingSet, ARowWithoutABearingIsNotJudgedAsOne) {
  struct Case {
    const char* name;
    Real d, D, B;
    bool solidPlanet;  // the planet weighs as a wheel without a seat
  };
  const Case cases[] = {{"reset choice, D and B kept", 0, 52, 100, false},
                        {"bore and width far beyond the planet", 5000, 20, 5000, false},
                        {"negative outside diameter", 0, -100, 15, true}};
  CalcGearSet();
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  const Real solid = [] {
    Doc().PlanetBearingData[1] = {};
    CalcGearSet();
    return Doc().GearSetData.mP[1];
  }();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitPlanetBearingData();
    WaelzLagerTyp& row = bearing_testing::SetUpGrooveBall6205(1);
    bearing_testing::SetUpCylindricalRollerNJ206(2);
    row.Designation.clear();
    row.d = c.d, row.D = c.D, row.B = c.B;
    CalcGearSet();
    EXPECT_EQ(CurrentCalc().FatalFlag, 0);
    for (int m = 1; m <= CurrentCalc().CalcMessageList.Count; ++m)
      EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[m].find("bearing row 1"), std::string::npos)
          << CurrentCalc().CalcMessageList.Texts[m];
    EXPECT_FALSE(HasMessage("Warning: b Lager > bP! (Pi)"));
    EXPECT_EQ(Doc().BearingRowFailed[1], 0);
    EXPECT_GT(Doc().GearSetData.mP[1], 0);
    if (c.solidPlanet) {
      EXPECT_EQ(Doc().GearSetData.mP[1], solid);
    } else {
      EXPECT_LT(Doc().GearSetData.mP[1], solid);
    }
    EXPECT_GT(Doc().PlanetBearingData[2].L10, 0);
  }
}

// Nominal planet loads of 8000 N (Pi) and 6000 N (Pe), mean spectrum loads of half that. The static
// equivalent load is the radial load for both rows here (groove ball: Fr > 0.6 Fr + 0.5 Fa and
// Fr > Fa; cylindrical roller: Fr), so P0 = factor x nominal load, S0 = C0 / P0.
TEST_F(BearingSet, StaticSafetyTakesTheLargestLoadAndLifeTheMean) {
  struct Case {
    const char* name;
    int32_t count;
    Real largest;  // Nm, of a nominal 100 Nm
    Real factor;
  };
  const Case cases[] = {{"largest item twice the nominal torque", 3, 200, 2},
                        {"spectrum below the nominal torque", 3, 90, 1},
                        {"one step above the nominal torque", 1, 250, 2.5L},
                        {"one step below the nominal torque", 1, 90, 1},
                        {"no spectrum", 0, 200, 1}};
  CalcGearSet();  // the planets the bearings sit in
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc().GearSetData.TIn = 100;
    Doc().GearSetData.StoredLoadSpectrum[1] = {1e4L, c.largest};
    Doc().GearSetData.StoredLoadSpectrum[2] = {1e5L, 80};
    Doc().GearSetData.StoredLoadSpectrum[3] = {1e6L, 50};
    Doc().PairOperatingData.LoadSpectrumCount = c.count;
    // Tooth forces alone (no centrifugal force): 3000 + 5000 on Pi, 5000 + 1000 on Pe.
    Doc().GearSet.Ftw = {0, 3000, 5000, 1000, 0};
    Doc().GearSetData.FfP = {0, 0, 0};
    Doc().GearSetData.FlPN = {0, 8000, 6000};
    Doc().GearSetData.FlPm = {0, 4000, 3000};
    Doc().GearSet.Fxw[1] = 500;
    Doc().GearSet.Fxw[2] = 300;
    Doc().GearSetData.nPiBearing = 3000;
    Doc().GearSetData.nPeBearing = 2000;
    for (int row : {1, 2}) Doc().PlanetBearingData[row].BearingsPerPlanet = 1;
    EXPECT_EQ(LargestSpectrumLoadFactor(), c.factor);
    CalcPlanetBearings();
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    const WaelzLagerTyp spectrum[3] = {{}, Doc().PlanetBearingData[1], Doc().PlanetBearingData[2]};

    // The life is rated for the mean load alone, as a row rated on its own for that load.
    CalcPlanetBearing(1, 2, 0, 4000, 500, 3000);
    CalcPlanetBearing(2, 2, 0, 3000, 300, 2000);
    for (int row : {1, 2}) {
      SCOPED_TRACE(row);
      const WaelzLagerTyp& got = spectrum[row];
      const WaelzLagerTyp& mean = Doc().PlanetBearingData[row];
      const Real nominal = row == 1 ? 8000 : 6000;
      EXPECT_NEAR(got.P0, c.factor * nominal, 1e-9L);
      EXPECT_NEAR(got.S0, got.C0 / (c.factor * nominal), 1e-12L);
      EXPECT_EQ(got.P, mean.P);
      EXPECT_EQ(got.L10, mean.L10);
      EXPECT_EQ(got.Lnm, mean.Lnm);
      EXPECT_EQ(got.S, mean.S);
    }
  }
}

TEST_F(BearingSet, APlanetThatCarriesNothingIsNotRatedUnlessItsCarrierSpinsIt) {
  struct Case {
    const char* name;
    Real centrifugal;  // N, on each planet
    uint8_t failed;    // of row 1
  };
  const Case cases[] = {{"carrier held: no load at all", 0, kBearingRowIdle},
                        {"a rounding residue of the idle meshes", 1e-9L, kBearingRowIdle},
                        {"carrier turning: its centrifugal force alone", 150, 0}};
  CalcGearSet();  // the planets the bearings sit in
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc().GearSetData.TIn = 100;
    Doc().PairOperatingData.LoadSpectrumCount = 0;
    // The inner planet's meshes idle (Si free), the outer planet loaded by Pe-H (its radial force
    // at a working pressure angle of 20 deg).
    Doc().GearSet.Ftw = {0, 0, 0, 1000, 0};
    Doc().GearSet.Frw = {0, 0, 0, 1000 * std::tan(Real{20} * 3.14159265358979323846L / 180), 0};
    Doc().GearSet.Fxw[1] = Doc().GearSet.Fxw[2] = 0;
    Doc().GearSetData.FfP = {0, c.centrifugal, c.centrifugal};
    Doc().GearSetData.FlPN = Doc().GearSetData.FlPm = {0, c.centrifugal, std::hypot(c.centrifugal, Real{1000})};
    CalcPlanetBearings();
    EXPECT_EQ(Doc().BearingRowFailed[1], c.failed);
    EXPECT_EQ(Doc().BearingRowFailed[2], 0);
    const WaelzLagerTyp& idle = Doc().PlanetBearingData[1];
    if (c.failed != 0) {
      // No load, safety or life of no load stands in the row.
      EXPECT_EQ(idle.P, 0);
      EXPECT_EQ(idle.S0, 0);
      EXPECT_EQ(idle.L10, 0);
      EXPECT_EQ(idle.Lnm, 0);
    } else {
      EXPECT_NEAR(idle.P0, c.centrifugal, 1e-9L);
      EXPECT_GT(idle.L10, 0);
    }
    EXPECT_GT(Doc().PlanetBearingData[2].S0, 0);
  }
}

}  // namespace
}  // namespace qir8::kernel
