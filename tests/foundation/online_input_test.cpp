// The online input loop as its callers run it, with a scripted window: arrow keys move the focus
// in the next run while the caller recalculates with the row typed in, the ends of the column keep
// their row, Close keeps the typed texts, and the hints follow the help base.
#include "foundation/online_input.h"

#include <gtest/gtest.h>

#include "foundation/calc_messages.h"
#include "foundation/calc_state.h"
#include "fresh_state.h"
#include "support/scripted_dialogs.h"

namespace qir8::foundation {
namespace {

using Script = testing::ScriptedDialogs::OnlineScript;

class OnlineInput : public FreshState {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    OnlineInputData = OnlineInputRecord{};
  }
  void TearDown() override {
    OnlineInputData = OnlineInputRecord{};
    FreshState::TearDown();
  }
};

TEST_F(OnlineInput, ArrowKeysMoveTheNextRunAndTheEndsKeepTheirRow) {
  struct Case {
    int n;
    int row;
    int key;
    int rowAfter;     // the row the caller recalculates with
    int nextFocused;  // the row the next run starts in
  };
  const Case cases[] = {{8, 3, kOnlineKeyDown, 3, 4}, {8, 3, kOnlineKeyUp, 3, 2},
                        {8, 8, kOnlineKeyDown, 8, 8}, {8, 1, kOnlineKeyUp, 1, 1},
                        {8, 5, 0, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << " key " << c.key);
    OnlineInputData = OnlineInputRecord{};
    testing::ScopedDialogs scripted;
    scripted.dialogs.onlineRuns.push_back(Script{{{c.row, "9"}}, c.row, c.key, false});
    BeginOnlineInput("t", c.n, 2);
    uint16_t row = 1;
    uint8_t changed = 0;
    RunOnlineInput(&row, 4800, &changed);
    EXPECT_EQ(row, c.rowAfter);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_EQ(OnlineInputData.OnlineInputTexts[c.row], "9");
    RunOnlineInput(&row, 4800, &changed);  // the empty queue closes
    ASSERT_EQ(scripted.dialogs.onlineSeen.size(), 2u);
    EXPECT_EQ(scripted.dialogs.onlineSeen[1].row, c.nextFocused);
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    EndOnlineInput();
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_EQ(ProgramState.ErrorBoxSwitch, 1);
  }
}

TEST_F(OnlineInput, CloseKeepsTypedTextsAndBeginSwitchesErrorBoxesOff) {
  AddCalcMessage(MessageSeverity::Error, "old");
  testing::ScopedDialogs scripted;
  BeginOnlineInput("Hardness", 3, 3);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 0);
  EXPECT_EQ(ProgramState.ErrorBoxSwitch, 0);
  scripted.dialogs.onlineRuns.push_back(Script{{{2, "450"}}, 2, 0, true});
  uint16_t row = 2;
  uint8_t changed = 0;
  RunOnlineInput(&row, 7000, &changed);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(OnlineInputData.OnlineInputTexts[2], "450");
}

TEST_F(OnlineInput, HintNumbers) {
  EXPECT_EQ(OnlineInputHintNumber(4800, 2), 4805);
  EXPECT_EQ(OnlineOutputHintNumber(4800, 1), 4870);
  EXPECT_EQ(OnlineOutputHintNumber(4810, 1), 4885);
  EXPECT_EQ(OnlineInputHintNumber(7000, 1), 7000);
}

}  // namespace
}  // namespace qir8::foundation
