/*
 * Each test starts from a pair that should raise no message, changes selected values, runs
 * CheckPairGeometry and looks at the shared message list or the records. The document, the message
 * list and the project switch outlive a single case, so the pair is loaded afresh and the list
 * emptied before each check.
 */
#include <gtest/gtest.h>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/pair_warnings.h"
#include "kernel/strength_pair_fixture.h"

namespace qir8::kernel {
namespace {

using strength_testing::HasMessage;

// The test pair with the inspection values of a sound pair, so that only the spoiled value speaks.
void LoadSoundPair() {
  // The fixture has to run first, because the assignments below replace some of its values.
  strength_testing::LoadHelicalTestPair();
  auto& w = Doc().PairWorkData;
  w.sat = w.san = {0, 2, 2};
  w.xmin = {0, -1, -1};
  w.ck = {0, 1, 1};
  w.u = 60.0L / 19;
  w.alprP0 = w.alkP0 = {0, 20, 20};
  w.k = {0, 3, 8};
  w.WMin = {0, 31.5L, 92};
  w.b = {0, 40, 40};
  w.Asne = {0, 0, 0};
  w.Aai = 0.1L;
  w.jtmin = 0.05L;
  w.ToleranceSeries = {0, 5, 5};
  w.snNom = w.snMin = {0, 7, 7};
  w.zetaa = w.zetaf = {0, 1, 1};
  w.MdKMin = {0, 90.14L, 257.8L};
  w.MdRqMax = {0, 90.43L, 257.8L};
  w.dFamin = {0, 88, 254};
  w.Dm = {0, 7, 7};
  w.epsbeta = 1.2L;
  // Emptied last, so that messages raised while loading cannot be taken for findings of the check.
  foundation::ResetCalcMessages();
}

TEST(PairWarnings, SoundPairIsQuiet) {
  LoadSoundPair();
  CheckPairGeometry();
  // The list counts from 1. Printing each text makes a failure name the check that spoke.
  for (int k = 1; k <= foundation::CurrentCalc().CalcMessageList.Count; ++k) {
    ADD_FAILURE() << foundation::CurrentCalc().CalcMessageList.Texts[k];
  }
}

TEST(PairWarnings, Findings) {
  struct Case {
    void (*spoil)();
    const char* present;
    const char* absent;
    bool quiet;
  };
  // A clearance of 0 is under 0.12 mn but not negative, so it gives the warning and not the error;
  // -0.1 gives the error. The quiet switch silences that warning and the gear ratio one, but not
  // the errors, nor the warnings for di and the measured teeth.
  const Case cases[] = {
      {[] { Doc().PairWorkData.ck[1] = 0; }, "Warning: clearance sh.add. < 0.12mn ! (1)", "Error  : clearance sh.add. < 0 ! (1)", false},
      {[] { Doc().PairWorkData.ck[1] = 0; }, nullptr, "Warning: clearance sh.add. < 0.12mn ! (1)", true},
      {[] { Doc().PairWorkData.ck[2] = -0.1L; }, "Error  : clearance sh.add. < 0 ! (2)", nullptr, true},
      {[] { Doc().PairWorkData.u = 3; }, "Warning: gear ratio !", nullptr, false},
      {[] { Doc().PairWorkData.u = 3; }, nullptr, "Warning: gear ratio !", true},
      {[] { Doc().PairWorkData.di[1] = 75; }, "Error  : di > df ! (1)", nullptr, true},
      {[] { Doc().PairWorkData.di[1] = 75; }, "Warning: di > df ! (1)", nullptr, true},
      {[] { Doc().PairWorkData.k[2] = 13; }, "Warning: no. of teeth measured 2 !", nullptr, true},
      {[] { Doc().PairWorkData.snMin[1] = 5; }, "Error  : Tol. Asne,Asni!", nullptr, true},
      {[] { Doc().PairWorkData.epsbeta = 0.9L; }, "Warning: eps.beta < 1 !", nullptr, false},
  };
  for (const Case& c : cases) {
    LoadSoundPair();
    c.spoil();
    foundation::CurrentProject().MathMessagesOff = c.quiet ? 1 : 0;
    CheckPairGeometry();
    // The switch belongs to the shared project and loading the pair is not relied on to clear it,
    // so it is put back before the next case or test.
    foundation::CurrentProject().MathMessagesOff = 0;
    if (c.present) {
      EXPECT_TRUE(HasMessage(c.present)) << c.present;
    }
    if (c.absent) {
      EXPECT_FALSE(HasMessage(c.absent)) << c.absent;
    }
  }
}

TEST(PairWarnings, StrengthDefaults) {
  LoadSoundPair();
  // Zero counts as not entered. The check writes the default into the record itself, and different
  // gears are cleared here to show that each entry is filled on its own without setting the fatal
  // flag.
  Doc().PairWorkData.RzZ[1] = 0;
  Doc().PairWorkData.RzY[2] = 0;
  Doc().PairOperatingData.rho[2] = 0;
  CheckPairGeometry();
  EXPECT_EQ(Doc().PairWorkData.RzZ[1], 1.0L);
  EXPECT_EQ(Doc().PairWorkData.RzY[2], 1.0L);
  EXPECT_EQ(Doc().PairOperatingData.rho[2], 7.8L);
  EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 0);
}

}  // namespace
}  // namespace qir8::kernel
