#include "kernel/bearing_calc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "bearing_test_support.h"
#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/viscosity.h"

namespace qir8::kernel {
namespace {

using bearing_testing::BearingTest;
using bearing_testing::HasMessage;
using foundation::CurrentCalc;
using foundation::ProgramState;

using BearingCalc = BearingTest;

// Worked example, independent of the code: groove ball bearing 6205, oil 68 mm²/s at 70 °C,
// Fr 2000 N, Fa 1000 N, 3000 1/min, normal clearance (Fa/C0 0.128 between 0.11 and 0.17).
TEST_F(BearingCalc, GrooveBall6205RatedByIso281) {
  WaelzLagerTyp& b = bearing_testing::SetUpGrooveBall6205(1);
  b.LifeMethod = 1;
  CalcPlanetBearing(1, 2, 0, 2000, 1000, 3000);
  EXPECT_SIG4(b.X, 0.56L);
  EXPECT_SIG4(b.Y, 1.4075L);
  EXPECT_SIG4(b.P, 2527.5L);
  EXPECT_SIG4(b.P0, 2000);
  EXPECT_SIG4(b.Nu1, 13.241L);
  EXPECT_SIG4(b.Nu, 19.467L);
  EXPECT_SIG4(b.Kappa, 1.4702L);
  EXPECT_SIG4(b.L10, 200.77L);
  EXPECT_SIG4(b.S, 5.8555L);
  EXPECT_SIG4(b.S0, 3.9L);
  EXPECT_SIG4(b.A23, 1.2897L);
  EXPECT_SIG4(b.Lnm, 258.93L);
  EXPECT_SIG4(b.Frm, 55.780L);
  EXPECT_SIG4(b.FaPerm, 3900);
  EXPECT_SIG4(b.Mass, 0.10708L);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 0);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);

  b.LifeMethod = 3;
  CalcPlanetBearing(1, 2, 0, 2000, 1000, 3000);
  EXPECT_SIG4(b.EC, 0.2L);
  EXPECT_SIG4(b.AIso, 0.80873L);
  EXPECT_SIG4(b.Lnm, 162.37L);
  b.ReliabilityIndex = 6;  // 99 %, a1 = 0.25
  CalcPlanetBearing(1, 2, 0, 2000, 1000, 3000);
  EXPECT_SIG4(b.Lnm, 40.592L);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 0);
}

TEST_F(BearingCalc, CylindricalRollerNJ206RatedByIso281) {
  WaelzLagerTyp& b = bearing_testing::SetUpCylindricalRollerNJ206(2);
  b.LifeMethod = 1;
  CalcPlanetBearing(2, 2, 0, 6000, 1500, 4000);
  EXPECT_SIG4(b.e, 0.2L);
  EXPECT_SIG4(b.Y, 0.4L);
  EXPECT_SIG4(b.P, 6120);
  EXPECT_SIG4(b.P0, 6000);
  EXPECT_SIG4(b.Nu1, 10.491L);
  EXPECT_SIG4(b.Nu, 19.467L);
  EXPECT_SIG4(b.Kappa, 1.8557L);
  EXPECT_SIG4(b.L10, 717.25L);
  EXPECT_SIG4(b.S, 7.1895L);
  EXPECT_SIG4(b.S0, 6.0833L);
  EXPECT_SIG4(b.A23, 1.5039L);
  EXPECT_SIG4(b.Lnm, 1078.7L);
  EXPECT_SIG4(b.Frm, 114.75L);
  EXPECT_SIG4(b.FaPerm, 587.77L);
  EXPECT_TRUE(HasMessage("Warning: perm.Axial Load bearing 2 !"));
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 1);

  b.LifeMethod = 3;
  CalcPlanetBearing(2, 2, 0, 6000, 1500, 4000);
  EXPECT_SIG4(b.AIso, 0.68343L);
  EXPECT_SIG4(b.Lnm, 490.19L);
}

TEST_F(BearingCalc, LifeFactorCurves) {
  // Past the asymptote of the aISO curve (load far below the fatigue limit): the cap 50, silently.
  EXPECT_EQ(AIsoBallFactor(4, 1, 335, 30), 50);
  EXPECT_EQ(AIsoRollerFactor(4, 1, 4550, 500), 50);  // eC Cu / P 9.1, past 6.7
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 0);
  EXPECT_EQ(AIsoBallFactor(0.05L, 0.2L, 335, 2000), 0);
  EXPECT_SIG4(A23Factor(0.05L), std::pow(10.0L, 0.53L * std::log10(0.05L) - 0.49L));
  EXPECT_SIG4(A23Factor(0.5L), std::pow(0.5L, 1.75L));
  EXPECT_EQ(A23Factor(4), 2.5L);
  EXPECT_EQ(ContaminationFactor(2, 99), 0.7L);
  EXPECT_EQ(ContaminationFactor(2, 100), 0.85L);
  EXPECT_EQ(ContaminationFactor(8, 50), 0);
  EXPECT_EQ(ReferenceViscosity(0, 40), 1000000);
  EXPECT_SIG4(ReferenceViscosity(-3000, 38.5L), 13.241L);
  EXPECT_SIG4(ReferenceViscosity(500, 100), 45000 * std::pow(500.0L, -0.83L) / 10);
}

TEST_F(BearingCalc, OperatingViscosityFollowsTheOilLineAndStaysFinite) {
  EXPECT_SIG4(OperatingViscosity(100, 40), 100);
  EXPECT_SIG4(ViscosityAtTemperature(100, 40, 80), 18.261L);
  EXPECT_SIG4(ViscosityAtTemperature(100, 40, 100), 10.231L);
  EXPECT_SIG4(ViscosityAtTemperature(100, 40, 20), 363.95L);
  for (long double theta : {-150.0L, -200.0L, -250.0L, -273.15L, -400.0L}) {
    const long double nu = OperatingViscosity(68, theta);
    EXPECT_TRUE(std::isfinite(nu)) << static_cast<double>(theta);
    EXPECT_GT(nu, 1e6L) << static_cast<double>(theta);
  }
}

struct KrCase {
  uint16_t type;
  const char* designation;
  long double d;
  long double kr;      // expected minimum-load factor
  long double faPerm;  // expected permissible axial load
};

// Series rules read from the designation: the first match wins.
TEST_F(BearingCalc, MinimumLoadFactorAndAxialCapacityByDesignation) {
  const KrCase cases[] = {
      {1, "6205", 25, 25, 0.5L * 10000},
      {1, "61805", 25, 15, 0.25L * 10000},  // "618" first; contains "61"
      {1, "6305", 25, 30, 0.5L * 10000},
      {1, "6405", 25, 35, 0.5L * 10000},
      {1, "16005", 25, 20, 0.25L * 10000},  // "160" before "60"; contains "60"
      {1, "6303", 10, 30, 0.25L * 10000},   // small bore
      {1, "4205", 25, 50, 0.5L * 10000},
      {1, "XYZ", 25, 0, 0.5L * 10000},
      {2, "2213", 25, 40, 3 * 15 * 25.0L},
      {2, "1313", 25, 45, 3 * 15 * 25.0L},
      {2, "1405", 25, 30, 3 * 15 * 25.0L},
      {2, "2305", 25, 50, 3 * 15 * 25.0L},
      {8, "7205 BE", 25, 47.5L, 20000},
      {8, "7205 B", 25, 40, 20000},
      {8, "7305 BE", 25, 50, 20000},
      {8, "7305", 25, 45, 20000},
      {9, "3205", 25, 60, 20000},
      {9, "3211", 55, 80, 20000},
      {9, "3308", 40, 70, 20000},
      {9, "3309", 45, 95, 20000},
  };
  for (const KrCase& c : cases) {
    InitPlanetBearingData();
    WaelzLagerTyp& b = Doc().PlanetBearingData[1];
    b.TypeCode = c.type;
    b.Designation = c.designation;
    b.d = c.d;
    b.D = 52;
    b.B = 15;
    b.C = 20000;
    b.C0 = 10000;
    b.Alpha = 25;
    b.ClearanceCode = 1;
    CalcPlanetBearing(1, 2, 0, 1000, 100, 1500);
    const long double q = (52 + c.d) / 200;
    const long double film = std::pow(b.Nu * 1500 / 1000, 2.0L / 3.0L);
    EXPECT_SIG4(b.Frm, c.kr * film * q * q) << c.designation;
    EXPECT_SIG4(b.FaPerm, c.faPerm) << c.designation;
  }
}

struct LoadCase {
  uint16_t type;
  const char* designation;
  long double alpha;
  long double fr;
  long double fa;
  long double p;   // expected dynamic equivalent load
  long double p0;  // expected static equivalent load
};

// Comparisons at the limit e (or the fixed limits of types 8 and 9), exactly as the type rules say.
TEST_F(BearingCalc, EquivalentLoadsAtTheLimits) {
  const LoadCase cases[] = {
      // type 2, e 0.5, Y1 1.2, Y2 1.9, Y0 2: equality takes the first form
      {2, "2205", 0, 1000, 500, 1000 + 1.2L * 500, 1000 + 2 * 500.0L},
      {2, "2205", 0, 1000, 501, 0.65L * 1000 + 1.9L * 501, 1000 + 2 * 501.0L},
      // type 5: e 0.3 ("22"); equality takes Fr; Fr = 0 counts as 0.00001
      {5, "NU 2205", 0, 1000, 300, 1000, 1000},
      {5, "NU 2205", 0, 1000, 301, 0.92L * 1000 + 0.4L * 301, 1000},
      {5, "NU 205", 0, 0, 100, 0.92L * 0.00001L + 0.4L * 100, 0.00001L},
      // type 6, e 0.5, Y 1.5, Y0 0.8: equality takes the second form
      {6, "30205", 0, 1000, 500, 0.4L * 1000 + 1.5L * 500, 1000},
      {6, "30205", 0, 1000, 499, 1000, 1000},  // P0 raised to Fr
      // type 7: equality takes the second form
      {7, "22205", 0, 1000, 500, 0.67L * 1000 + 1.9L * 500, 1000 + 2 * 500.0L},
      // type 8 single: P = Fr up to and including Fa/Fr = 1.14
      {8, "7205 BE", 0, 1000, 1140, 1000, 1000},
      {8, "7205 BE", 0, 3000, 3423, 0.35L * 3000 + 0.57L * 3423, 3000},
      // type 9 by contact angle (within 1e-5)
      {9, "3205", 25.000001L, 1000, 680, 1000 + 0.92L * 680, 1000 + 0.76L * 680},
      {9, "3205", 35, 1000, 2000, 0.6L * 1000 + 1.07L * 2000, 1000 + 0.58L * 2000},
      {9, "3205", 45, 1000, 1330, 1000 + 0.47L * 1330, 1000 + 0.58L * 1330},
      {9, "3205", 30, 1000, 500, 1500, 1500},
  };
  for (const LoadCase& c : cases) {
    InitPlanetBearingData();
    foundation::ResetCalcMessages();
    WaelzLagerTyp& b = Doc().PlanetBearingData[1];
    b.TypeCode = c.type;
    b.Designation = c.designation;
    b.d = 25;
    b.D = 52;
    b.B = 15;
    b.C = 20000;
    b.C0 = 10000;
    b.e = 0.5L;
    b.Y = 1.5L;
    b.Y1 = 1.2L;
    b.Y2 = 1.9L;
    b.Y0 = c.type == 6 ? 0.8L : 2;
    b.Alpha = c.alpha;
    CalcPlanetBearing(1, 2, 0, c.fr, c.fa, 1500);
    EXPECT_SIG4(b.P, c.p) << c.type << " " << static_cast<double>(c.fa);
    EXPECT_SIG4(b.P0, c.p0) << c.type << " " << static_cast<double>(c.fa);
    EXPECT_EQ(HasMessage("Error  : schrku2: ALPHA=25,35,45!"), c.type == 9 && c.alpha == 30);
  }
}

TEST_F(BearingCalc, AngularContactPairUsesThePairFactors) {
  WaelzLagerTyp& b = Doc().PlanetBearingData[1];
  b.TypeCode = 8;
  b.Designation = "7205 BE";
  b.d = 25; b.D = 52; b.B = 15; b.C = 20000; b.C0 = 10000;
  CalcPlanetBearing(1, 3, 2, 1000, 1140, 1500);
  EXPECT_SIG4(b.P, 1000 + 0.55L * 1140);
  EXPECT_SIG4(b.P0, 1000 + 0.52L * 1140);
  CalcPlanetBearing(1, 3, 1, 1000, 1200, 1500);
  EXPECT_SIG4(b.P, 0.57L * 1000 + 0.93L * 1200);
}

TEST_F(BearingCalc, LubricationEdgeCases) {
  // n = 0: nu1 = 1E6, kappa raised to 0.1 with the warning for the aISO and a23-entry methods.
  WaelzLagerTyp& b = bearing_testing::SetUpCylindricalRollerNJ206(1);
  b.LifeMethod = 3;
  CalcPlanetBearing(1, 2, 0, 6000, 0, 0);
  EXPECT_EQ(b.Nu1, 1000000);
  EXPECT_SIG4(b.Kappa, 0.1L);
  EXPECT_TRUE(HasMessage("Warning: kappa < 0.1 (visko)"));
  // A flanged cylindrical roller bearing at standstill: no rated axial load, no axial message.
  EXPECT_EQ(b.FaPerm, 0);
  foundation::ResetCalcMessages();
  CalcPlanetBearing(1, 2, 0, 6000, 1500, 0);
  EXPECT_EQ(b.FaPerm, 0);
  EXPECT_FALSE(HasMessage("Warning: perm.Axial Load bearing 1 !"));
  EXPECT_TRUE(std::isfinite(b.Frm));

  // Method 1 keeps a tiny kappa without warning.
  foundation::ResetCalcMessages();
  b.LifeMethod = 1;
  b.Nu40 = 5;
  CalcPlanetBearing(1, 2, 0, 6000, 0, 100);
  EXPECT_LT(b.Kappa, 0.1L);
  EXPECT_FALSE(HasMessage("Warning: kappa < 0.1 (visko)"));
  EXPECT_SIG4(b.A23, std::pow(10.0L, 0.53L * std::log10(b.Kappa) - 0.49L));

  // A table row without permissible speed: the speed message, n/nLimit counted as 1.
  foundation::ResetCalcMessages();
  b.Nu40 = 68;
  b.nLimit = 0;
  CalcPlanetBearing(1, 2, 0, 6000, 0, 10);
  EXPECT_TRUE(HasMessage("Warning: permissible speed bearing 1 !"));
  EXPECT_SIG4(b.Frm, 75 * (6 + 4) * 0.46L * 0.46L);
}

TEST_F(BearingCalc, EpAdditiveRaisesKappaAndBoundsAIso) {
  WaelzLagerTyp& b = bearing_testing::SetUpGrooveBall6205(1);
  b.LifeMethod = 3;
  b.EpAdditive = 1;
  b.CleanlinessClass = 8;  // entered eC
  b.EC = 0.3L;
  b.Cu = 3000;
  b.Nu40 = 14;  // kappa about 0.5
  CalcPlanetBearing(1, 2, 0, 2000, 0, 3000);
  ASSERT_EQ(b.Kappa, 1);
  const long double plain = AIsoBallFactor(b.Nu / b.Nu1, 0.3L, 3000, b.P);
  const long double raised = AIsoBallFactor(1, 0.3L, 3000, b.P);
  ASSERT_GT(raised, 3);
  EXPECT_SIG4(b.AIso, plain > 3 ? plain : 3);

  b.EC = 0.1L;  // too dirty for the EP rule
  CalcPlanetBearing(1, 2, 0, 2000, 0, 3000);
  EXPECT_LT(b.Kappa, 1);
}

TEST_F(BearingCalc, TemperatureWarningAboveLimit) {
  WaelzLagerTyp& b = bearing_testing::SetUpGrooveBall6205(2);
  b.Theta = 120;
  CalcPlanetBearing(2, 2, 0, 2000, 1000, 3000);
  EXPECT_FALSE(HasMessage("Warning: temperature 2 !"));
  b.Theta = 120.5L;
  CalcPlanetBearing(2, 2, 0, 2000, 1000, 3000);
  EXPECT_TRUE(HasMessage("Warning: temperature 2 !"));
  foundation::ResetCalcMessages();
  foundation::CurrentProject().MathMessagesOff = 1;
  CalcPlanetBearing(2, 2, 0, 2000, 1000, 3000);
  EXPECT_FALSE(HasMessage("Warning: temperature 2 !"));
}

TEST_F(BearingCalc, FailuresLeaveFlagsAndMessages) {
  WaelzLagerTyp& b = Doc().PlanetBearingData[1];
  b.Mass = 1.5L;
  CalcPlanetBearing(1, 2, 0, 1000, 0, 1000);  // no designation: untouched
  EXPECT_EQ(b.Mass, 1.5L);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 0);

  b.Designation = "6205";
  CalcPlanetBearing(1, 2, 0, 1000, 0, 1000);
  EXPECT_TRUE(HasMessage("Fatal  : rolling bearing undefined ! (bearing row 1)"));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(CurrentCalc().FatalFlag, 0);

  foundation::ResetCalcMessages();
  bearing_testing::SetUpGrooveBall6205(1);
  b.Nu40 = 0;
  CalcPlanetBearing(1, 2, 0, 1000, 0, 1000);
  EXPECT_TRUE(HasMessage("Fatal  : viscosity rolling bearing 1 !"));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  // A negative viscosity is the same fault, named with its value, and no life is rated.
  foundation::ResetCalcMessages();
  CurrentCalc().AbortFlag = 0;
  bearing_testing::SetUpGrooveBall6205(1);
  b.Nu40 = -1;
  b.Lnm = 0;
  CalcPlanetBearing(1, 2, 0, 1000, 0, 1000);
  EXPECT_TRUE(HasMessage("Fatal  : viscosity rolling bearing 1 nue 40 = -1 !"));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(b.Lnm, 0);

  // No load at all: the error box and FatalFlag.
  foundation::ResetCalcMessages();
  b.Nu40 = 68;
  b.ClearanceCode = 1;
  b.X = 0;
  b.Y = 0;
  CalcPlanetBearing(1, 2, 0, 1000, 0, 1000);
  EXPECT_TRUE(dialogs.dialogs.Showed("no load defined !"));
  EXPECT_EQ(CurrentCalc().FatalFlag, 1);

  // Minimum load not reached; CU missing for aISO.
  foundation::ResetCalcMessages();
  bearing_testing::SetUpGrooveBall6205(1);
  b.FrMin = 10;
  b.LifeMethod = 4;
  b.Cu = 0;
  CalcPlanetBearing(1, 2, 0, 2000, 1000, 3000);
  EXPECT_TRUE(HasMessage("Warning: minimum load bearing 1 ! (" + foundation::RealStr(b.Frm) + ">10)"));
  EXPECT_TRUE(HasMessage("Warning: CU = 0 ! (bearing 1)"));
  b.LifeMethod = 7;
  CalcPlanetBearing(1, 2, 0, 2000, 1000, 3000);
  EXPECT_TRUE(HasMessage("Error  : a23 mode"));
}

TEST_F(BearingCalc, MassIsEstimatedForGrooveBallOnlyAndKeptOtherwise) {
  WaelzLagerTyp& b = bearing_testing::SetUpCylindricalRollerNJ206(1);
  b.TypeCode = 7;  // a type whose table has a mass column
  b.Designation = "22206";
  b.Mass = 0.25L;
  CalcPlanetBearing(1, 2, 0, 6000, 100, 4000);
  EXPECT_EQ(b.Mass, 0.25L);
  bearing_testing::SetUpGrooveBall6205(2).Mass = 9;
  CalcPlanetBearing(2, 2, 0, 2000, 1000, 3000);
  EXPECT_SIG4(Doc().PlanetBearingData[2].Mass, 0.10708L);
}

// A safety below 1 is named with the digits that show it below 1 (C0 7800 N, C 14800 N of the 6205;
// a radial load alone is P0 and P).
TEST_F(BearingCalc, SafetiesBelowOneShowTheirDigits) {
  const struct {
    Real fr;
    const char* s0;
    const char* s;
  } cases[] = {
      {7800 / 0.996L, "Warning: S0<1 bearing 1 (0.996) !", nullptr},
      {7800 / 0.0014L, "Warning: S0<1 bearing 1 (0.0014) !", "Warning: S<1 bearing 1 (0.0027) !"},
      {7800 / 0.5L, "Warning: S0<1 bearing 1 (0.50) !", "Warning: S<1 bearing 1 (0.95) !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.s0);
    foundation::ResetCalcMessages();
    bearing_testing::SetUpGrooveBall6205(1);
    CalcPlanetBearing(1, 2, 0, c.fr, 0, 3000);
    EXPECT_TRUE(HasMessage(c.s0));
    if (c.s) {
      EXPECT_TRUE(HasMessage(c.s));
    }
  }
}

}  // namespace
}  // namespace qir8::kernel
