#include <gtest/gtest.h>

#include "foundation/calc_messages.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/strength.h"
#include "strength_pair_fixture.h"

namespace qir8::kernel {
namespace {

using foundation::Real;
using strength_testing::HasMessage;
using strength_testing::LoadHelicalTestPair;

// A pair with a gear of no tooth thickness is not rated: no stress, safety or life, its Error says
// why; its forces stand, for the planet bearings they load.
TEST(ToothThickness, APairWithAGearOfNoToothIsNotRatedButKeepsItsForces) {
  LoadHelicalTestPair();
  CalcPairStrength();
  auto& w = Doc().PairWorkData;
  const auto& o = Doc().PairOperatingData;
  ASSERT_GT(o.SH[2], 1);
  const Real ftw = w.Ftw;
  w.snNom[2] = -0.5L;
  foundation::ResetCalcMessages();
  CalcPairStrength();
  EXPECT_TRUE(HasMessage("Error  : strength and life not rated: no tooth (2)"));
  EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 0);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(o.SH[i], 0);
    EXPECT_EQ(o.SF[i], 0);
    EXPECT_EQ(o.tH1[i], 0);
    EXPECT_EQ(o.tF[i], 0);
    EXPECT_EQ(w.SigmaH[i], 0);
    EXPECT_GT(w.m[i], 0);
  }
  EXPECT_EQ(w.Ftw, ftw);
}

}  // namespace
}  // namespace qir8::kernel
