#include <gtest/gtest.h>

#include "bearing_test_support.h"
#include "foundation/program_state.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"

namespace qir8::kernel {
namespace {

using bearing_testing::BearingTest;
using bearing_testing::HasMessage;
using foundation::ProgramState;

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
  ASSERT_EQ(ProgramState.FatalFlag, 0);
  const WaelzLagerTyp first1 = PlanetBearingData[1];
  const WaelzLagerTyp first2 = PlanetBearingData[2];
  EXPECT_GT(first1.P, 0);
  EXPECT_GT(first2.L10, 0);
  EXPECT_GT(GearSetData.mP[1], 0);
  CalcGearSet();
  for (int row : {1, 2}) {
    const WaelzLagerTyp& a = row == 1 ? first1 : first2;
    const WaelzLagerTyp& b = PlanetBearingData[row];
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
  PlanetBearingData[1].d = 0;  // designation without bore
  CalcGearSet();
  EXPECT_TRUE(HasMessage("Fatal  : rolling bearing undefined !"));
  EXPECT_EQ(ProgramState.AbortFlag, 1);
  EXPECT_GT(PlanetBearingData[2].Nu1, 0);
  EXPECT_GT(PlanetBearingData[2].L10, 0);
  EXPECT_GT(PlanetBearingData[2].S, 0);

  // Both rows sound: the flag is clear after the set calculation.
  PlanetBearingData[1].d = 25;
  CalcGearSet();
  EXPECT_EQ(ProgramState.AbortFlag, 0);
}

}  // namespace
}  // namespace qir8::kernel
