#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/calc_messages.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/strength.h"
#include "kernel/tooth_thickness.h"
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

// Whether a gear's teeth can be formed, and why not in the calculation's words: each fault alone,
// on the gear it was put on; the other gear keeps its teeth.
TEST(ToothThickness, TeethThatCannotBeFormedAreNamedWithTheirReason) {
  const struct {
    const char* fault;
    std::function<void(PairWorkRecord&)> apply;
    const char* reason;  // the start of gear 2's reason; empty: formed
  } cases[] = {
      {"sound", [](PairWorkRecord&) {}, ""},
      {"no thickness", [](PairWorkRecord& w) { w.snNom[2] = -0.5L; }, "sn <= 0 (2) = "},
      {"smallest thickness", [](PairWorkRecord& w) { w.snMin[2] = -0.01L; }, "sn <= 0 (2): sn min = "},
      {"drawn shift", [](PairWorkRecord& w) { w.DrawToothThickness[2] = -0.1L; }, "sn <= 0 (2) = "},
      {"top land", [](PairWorkRecord& w) { w.san[2] = -0.2L; }, "top land < 0 (2): san = "},
      // A top land below 0 only at the smallest shift leaves the drawn tooth its tip.
      {"top land at one shift", [](PairWorkRecord& w) { w.satmin[2] = -0.2L; }, ""},
      {"root beyond tip", [](PairWorkRecord& w) { w.DrawRootDiameter[2] = w.DrawTipDiameter[2] + 1; },
       "no tooth (2): df = "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    LoadHelicalTestPair();
    auto& w = Doc().PairWorkData;
    // The thicknesses and top lands of both shifts, and the tooth drawn, of a sound pair.
    w.snMax = w.snMin = w.snNom;
    w.sat = w.satmax = w.satmin = w.san = w.sanmax = w.sanmin = {0, 1.5L, 2};
    w.DrawRootDiameter = w.df;
    w.DrawTipDiameter = w.da;
    c.apply(w);
    EXPECT_EQ(PairGearUnformedReason(1), "");
    const std::string reason = PairGearUnformedReason(2);
    if (*c.reason == 0) {
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
    }
  }
}

}  // namespace
}  // namespace qir8::kernel
