#include "foundation/calc_messages.h"

#include <gtest/gtest.h>

#include "fresh_state.h"

namespace qir8::foundation {
namespace {

using CalcMessagesTest = FreshState;

TEST_F(CalcMessagesTest, DuplicatesStandOnceButCaseAndBlanksDiffer) {
  AddCalcMessage("Warning: x !");
  AddCalcMessage("Warning: x !");
  EXPECT_EQ(CalcMessageList.Count, 1);
  AddCalcMessage("warning: x !");
  AddCalcMessage("Warning: x ! ");
  EXPECT_EQ(CalcMessageList.Count, 3);
}

TEST_F(CalcMessagesTest, KeepsTheFirstTwelve) {
  for (int i = 1; i <= 13; ++i) AddCalcMessage("m" + std::to_string(i));
  EXPECT_EQ(CalcMessageList.Count, 12);
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(CalcMessageList.Texts[i], "m" + std::to_string(i));
  AddCalcMessage("m5");
  AddCalcMessage("m14");
  EXPECT_EQ(CalcMessageList.Count, 12);
  EXPECT_EQ(CalcMessageList.Texts[12], "m12");
}

TEST_F(CalcMessagesTest, AddNeverSetsFlagsResetClearsBoth) {
  AddCalcMessage("Fatal  : z = 0 !");
  EXPECT_EQ(ProgramState.FatalFlag, 0);
  ProgramState.FatalFlag = 1;
  ProgramState.AbortFlag = 1;
  ResetCalcMessages();
  EXPECT_EQ(CalcMessageList.Count, 0);
  EXPECT_EQ(ProgramState.FatalFlag, 0);
  EXPECT_EQ(ProgramState.AbortFlag, 0);
  // The leftover text beyond Count does not block the same text.
  EXPECT_EQ(CalcMessageList.Texts[1], "Fatal  : z = 0 !");
  AddCalcMessage("Fatal  : z = 0 !");
  EXPECT_EQ(CalcMessageList.Count, 1);
}

TEST_F(CalcMessagesTest, ClearErasesTexts) {
  AddCalcMessage("a");
  ClearCalcMessages();
  EXPECT_EQ(CalcMessageList.Count, 0);
  EXPECT_TRUE(CalcMessageList.Texts[1].empty());
}

}  // namespace
}  // namespace qir8::foundation
