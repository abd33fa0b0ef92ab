// Standard tables, start values of the kernel records, and the viscosity relation.
#include "kernel/standard_tables.h"

#include <gtest/gtest.h>

#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/viscosity.h"
#include "set_fixture.h"

namespace qir8::kernel {
namespace {

using testing::SetStartState;

// The cases below expect the series to be searched, not the module to be scaled: a module on the
// series moves to its neighbour (2.5 gives 3 or 2), one between entries goes to the next entry on
// the side asked for (2.2 gives 2.5 or 2), and direction 0 takes 2.2 to 2.5. At the ends the value
// stays, 60 upwards and 0.05 downwards, while 100 steps down to 50, not 60.
TEST(StandardModuleStep, StepsThroughTheModuleSeries) {
  struct Case {
    int direction;
    long double m;
    long double expected;
  };
  const Case cases[] = {{1, 2.2L, 2.5L}, {1, 2.5L, 3},       {-1, 2.5L, 2},
                        {-1, 2.2L, 2},   {0, 2.2L, 2.5L},    {1, 60, 60},
                        {-1, 100, 50},   {-1, 0.05L, 0.05L}, {1, 0.9999L, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.direction << " from " << static_cast<double>(c.m));
    EXPECT_NEAR(StandardModuleStep(c.direction, c.m), c.expected, 1e-12L);
  }
}

TEST(StandardModuleStep, GivesZeroWhileAbortFlagIsSet) {
  // The flag is shared state and this test has no fixture to reset it, so it is cleared by hand
  // below. EXPECT rather than ASSERT lets that line run even when the check fails.
  foundation::CurrentCalc().AbortFlag = 1;
  EXPECT_EQ(StandardModuleStep(1, 2.2L), 0);
  foundation::CurrentCalc().AbortFlag = 0;
}

TEST(StandardTables, ClassBoundariesIncludeTheUpperSize) {
  EXPECT_EQ(Din3967UpperAllowance(8, 50), 30);       // class 2, series "e"
  EXPECT_EQ(Din3967UpperAllowance(8, 50.001L), 40);  // class 3
  EXPECT_EQ(Din3967UpperAllowance(8, -49.5L), 30);   // internal gears use |d|
  EXPECT_EQ(Din3967UpperAllowance(11, 3000), 0);     // series "h"
  EXPECT_EQ(Din3967UpperAllowance(12, 50), 0);
  EXPECT_EQ(Din3967ThicknessTolerance(7, 50), 80);  // series 27, class 2
  EXPECT_EQ(Din3967ThicknessTolerance(10, 7000), 2400);
  EXPECT_EQ(Din3967ThicknessTolerance(0, 50), 0);
  // The first argument is an index, not the IT grade: 4 selects IT7 and 7 selects IT10, while 0
  // and 9 give 0.
  EXPECT_EQ(Iso286Tolerance(4, 30), 21);  // IT7, 18..30 mm
  EXPECT_EQ(Iso286Tolerance(4, 30.02L), 25);
  EXPECT_EQ(Iso286Tolerance(7, 100), 140);  // IT10, 80..120 mm
  EXPECT_EQ(Iso286Tolerance(8, 5000), 1350);
  EXPECT_EQ(Iso286Tolerance(9, 30), 0);
  EXPECT_EQ(Iso286Tolerance(0, 30), 0);
}

// The inherited SetUp resets the records before each test, so a test may overwrite them freely.
class StartValues : public SetStartState {};

TEST_F(StartValues, SetAndExamplePairStartAsDocumented) {
  // Slot 0 is a placeholder, as members count from 1; the negative count marks the internal ring
  // gear.
  EXPECT_EQ(Doc().GearSet.z, (MemberArray<int32_t>{0, 26, 19, 16, -80, 47}));
  EXPECT_EQ(Doc().GearSet.e, (MemberArray<Real>{0, 3, 2, 2, 3, 3}));
  EXPECT_EQ(Doc().GearSet.Np, (MemberArray<Real>{0, 0, 1, 1, 0, 0}));
  for (int k = 0; k <= 5; ++k) EXPECT_TRUE(Doc().GearSet.znr[k].empty());
  EXPECT_EQ(Doc().GearSetData.DriveFree, kShaftSe);
  EXPECT_EQ(Doc().GearSetData.nIn, 1000);
  // The pair blocks hold the example pair until the first mesh is loaded, with the unit's own
  // values overriding the operating start values.
  EXPECT_EQ(Doc().PairWorkData.z[1], 16);
  EXPECT_EQ(Doc().PairWorkData.z[2], 58);
  EXPECT_EQ(Doc().PairWorkData.mn, 6.5L);
  EXPECT_EQ(Doc().PairOperatingData.MaterialClass[1], 2);
  EXPECT_EQ(Doc().PairOperatingData.MaterialName[2], "17CrNiMo6");
  EXPECT_EQ(Doc().LifeRecord.N0F, 1000);
  EXPECT_EQ(Doc().LifeRecord.NnH, 50000000);
  // The literal is a double, so where long double is wider an exact match needs the field to hold
  // 8.7 rounded to double.
  EXPECT_EQ(Doc().LifeRecord.pF, 8.7);
}

// The count is the last index copied, so 0 copies one item and -1 none.
TEST_F(StartValues, SetLoadSpectrumCopiesItemsUpToTheCount) {
  Doc().GearSetData.StoredLoadSpectrum[0] = {5, 50};
  Doc().GearSetData.StoredLoadSpectrum[1] = {6, 60};
  Doc().PairOperatingData.LoadSpectrumCount = 0;
  FetchSetLoadSpectrum();
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[0], (LoadSpectrumItem{5, 50}));
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1], (LoadSpectrumItem{0, 0}));
  // Emptied first, otherwise the item left by the first fetch would hide whether the second one
  // copied.
  Doc().PairOperatingData.LoadSpectrumItems[0] = {};
  Doc().PairOperatingData.LoadSpectrumCount = -1;
  FetchSetLoadSpectrum();
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[0], (LoadSpectrumItem{0, 0}));
}

TEST(Viscosity, FollowsTheDoubleLogarithmicLine) {
  EXPECT_NEAR(ViscosityAtTemperature(100, 40, 40), 100, 1e-9L);
  EXPECT_NEAR(ViscosityAtTemperature(100, 40, 80), 18.3L, 0.1L);
  EXPECT_NEAR(ViscosityAtTemperature(100, 40, 100), 10.2L, 0.1L);
  EXPECT_NEAR(ViscosityAtTemperature(100, 40, 20), 364, 2);
  // Back and forth between 50 and 40 degrees returns the start value.
  EXPECT_NEAR(ViscosityAtTemperature(ViscosityAtTemperature(68, 50, 40), 40, 50), 68, 1e-9L);
}

}  // namespace
}  // namespace qir8::kernel
