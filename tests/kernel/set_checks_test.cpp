#include <gtest/gtest.h>

#include <string>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/predimensioning.h"
#include "kernel/set_checks.h"
#include "kernel/standard_tables.h"
#include "kernel/strength_pair_fixture.h"

namespace qir8::kernel {
namespace {

using foundation::Real;
using strength_testing::HasMessage;
using strength_testing::HasMessageStarting;

// The start set, calculated, with an empty message list: the check list then runs on its results.
void CalculatedStartSet() {
  KernelStartValues();
  foundation::WinConfig.MathMessagesOff = 0;
  foundation::ResetCalcMessages();
  CalcGearSet();
  ASSERT_EQ(foundation::ProgramState.FatalFlag, 0);
  foundation::ResetCalcMessages();
}

// Findings of the check list on a spoiled value: the text that must appear, the text that must
// not, and never a flag (its "Fatal" texts are messages only).
TEST(SetCheckList, FindingsOnSpoiledValues) {
  struct Case {
    const char* what;
    void (*spoil)();
    const char* present;
    const char* absent;
  };
  const Case cases[] = {
      {"outer planet off its radius", [] { GearSet.a[4] = -GearSet.a[3] + 0.01L; }, "Fatal  : zP !", nullptr},
      {"idle mesh", [] {
         GearSet.Ft[2] = 0;
         GearSet.SH1[2] = 0.5L;
         GearSet.KHalpha[2] = 9;
       },
       nullptr, "Warning: SH<1 (SH-Pi-PiPe=0.50) !"},
      {"idle mesh", [] {
         GearSet.Ft[2] = 0;
         GearSet.KHalpha[2] = 9;
       },
       nullptr, "Warning: KHalpha > eps.alpha ! (Pi-Pe)"},
      {"one planet", [] {
         PairWorkData.PlanetCount = 1;
         GearSetData.PlanetClearance = 0;
       },
       nullptr, "Error  : planet security distance !"},
      {"planets too close", [] { GearSetData.PlanetClearance = 0.05L * PairWorkData.mn; },
       "Error  : planet security distance !", nullptr},
  };
  for (const Case& c : cases) {
    CalculatedStartSet();
    c.spoil();
    CalcSetCheckList();
    if (c.present) {
      EXPECT_TRUE(HasMessage(c.present)) << c.what;
    }
    if (c.absent) {
      EXPECT_FALSE(HasMessage(c.absent)) << c.what;
    }
    EXPECT_EQ(foundation::ProgramState.FatalFlag, 0) << c.what;
  }
}

TEST(SetCheckList, SpurSetHasNoOverlapOrWidthWarnings) {
  CalculatedStartSet();
  for (int m = 1; m <= 4; ++m) GearSet.epsbeta[m] = 0;
  for (int k = 1; k <= 5; ++k) GearSet.b[k] = 0;
  PairWorkData.beta = 0;
  CalcSetCheckList();
  EXPECT_FALSE(HasMessageStarting("eps.beta < 1 ! ("));
  EXPECT_FALSE(HasMessageStarting("Warning: b < b min. ("));
  // The same widths in a helical set are reported.
  PairWorkData.beta = 10;
  foundation::ResetCalcMessages();
  CalcSetCheckList();
  EXPECT_TRUE(HasMessageStarting("Warning: b < b min. ("));
}

// The module of a pre-dimensioned set is a standard module, never the raw estimate.
TEST(PreDimensioning, ModuleIsAStandardModule) {
  CalculatedStartSet();
  GearSet.z[4] = -90;
  GearSetData.InnerStage.i0 = 3;
  GearSetData.OuterStage.i0 = -3;
  GearSetData.nIn = 1500;
  GearSetData.PIn = 100;
  GearSetData.Kgamma = 1.1L;
  PreDimensionSet();
  const Real mn = PairWorkData.mn;
  ASSERT_GT(mn, 0);
  EXPECT_EQ(StandardModuleStep(0, mn), mn);
  EXPECT_EQ(GearSet.z[1], 30);
}

}  // namespace
}  // namespace qir8::kernel
