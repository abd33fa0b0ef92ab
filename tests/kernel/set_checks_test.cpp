#include <gtest/gtest.h>

#include <string>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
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
  foundation::CurrentProject().MathMessagesOff = 0;
  foundation::ResetCalcMessages();
  CalcGearSet();
  ASSERT_EQ(foundation::CurrentCalc().FatalFlag, 0);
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
      {"outer planet off its radius", [] { Doc().GearSet.a[4] = -Doc().GearSet.a[3] + 0.01L; }, "Fatal  : zP !", nullptr},
      {"idle mesh", [] {
         Doc().GearSet.Ft[2] = 0;
         Doc().GearSet.SH1[2] = 0.5L;
         Doc().GearSet.KHalpha[2] = 9;
       },
       nullptr, "Warning: SH<1 (SH-Pi-PiPe=0.50) !"},
      {"idle mesh", [] {
         Doc().GearSet.Ft[2] = 0;
         Doc().GearSet.KHalpha[2] = 9;
       },
       nullptr, "Warning: KHalpha > eps.alpha ! (Pi-Pe)"},
      {"one planet", [] {
         Doc().PairWorkData.PlanetCount = 1;
         Doc().GearSetData.PlanetClearance = 0;
       },
       nullptr, "Error  : planet security distance !"},
      {"planets too close", [] { Doc().GearSetData.PlanetClearance = 0.05L * Doc().PairWorkData.mn; },
       "Error  : planet security distance !", nullptr},
      // A safety below 1 is printed with the digits that show it below 1.
      {"flank safety just below 1", [] { Doc().GearSet.SH2[1] = 0.996L; }, "Warning: SH<1 (SH-Pi-SiPi=0.996) !",
       "Warning: SH<1 (SH-Pi-SiPi=1.00) !"},
      {"root safety near 0", [] { Doc().GearSet.SF1[3] = 0.0014L; }, "Warning: SF<1 (SF-Pe-PeH=0.0014) !",
       "Warning: SF<1 (SF-Pe-PeH=0.00) !"},
      {"root safety well below 1", [] { Doc().GearSet.SF1[1] = 0.84L; }, "Warning: SF<1 (SF-Si=0.84) !", nullptr},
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
    EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 0) << c.what;
  }
}

TEST(SetCheckList, SpurSetHasNoOverlapOrWidthWarnings) {
  CalculatedStartSet();
  for (int m = 1; m <= 4; ++m) Doc().GearSet.epsbeta[m] = 0;
  for (int k = 1; k <= 5; ++k) Doc().GearSet.b[k] = 0;
  Doc().PairWorkData.beta = 0;
  CalcSetCheckList();
  EXPECT_FALSE(HasMessageStarting("Warning: eps.beta < 1 ! ("));
  EXPECT_FALSE(HasMessageStarting("Warning: b < b min. ("));
  // The same widths in a helical set are reported.
  Doc().PairWorkData.beta = 10;
  foundation::ResetCalcMessages();
  CalcSetCheckList();
  EXPECT_TRUE(HasMessageStarting("Warning: b < b min. ("));
}

// The module of a pre-dimensioned set is a standard module, never the raw estimate.
TEST(PreDimensioning, ModuleIsAStandardModule) {
  CalculatedStartSet();
  Doc().GearSet.z[4] = -90;
  Doc().GearSetData.InnerStage.i0 = 3;
  Doc().GearSetData.OuterStage.i0 = -3;
  Doc().GearSetData.nIn = 1500;
  Doc().GearSetData.PIn = 100;
  Doc().GearSetData.Kgamma = 1.1L;
  PreDimensionSet();
  const Real mn = Doc().PairWorkData.mn;
  ASSERT_GT(mn, 0);
  EXPECT_EQ(StandardModuleStep(0, mn), mn);
  EXPECT_EQ(Doc().GearSet.z[1], 30);
}

}  // namespace
}  // namespace qir8::kernel
