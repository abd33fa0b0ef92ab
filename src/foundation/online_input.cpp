#include "foundation/online_input.h"

#include <algorithm>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "foundation/user_dialogs.h"

namespace qir8::foundation {

OnlineInputRecord OnlineInputData;

void BeginOnlineInput(const std::string& title, int inputCount, int outputCount) {
  OnlineInputData.OnlineTitle = title;
  OnlineInputData.OnlineInputCount = static_cast<uint16_t>(std::clamp(inputCount, 1, kOnlineRows));
  OnlineInputData.OnlineOutputCount = static_cast<uint16_t>(std::clamp(outputCount, 0, kOnlineRows));
  ResetCalcMessages();
  ProgramState.ErrorBoxSwitch = 0;
}

void ResetOnlineMessages() { ResetCalcMessages(); }

void RunOnlineInput(uint16_t* row, uint16_t helpBase, uint8_t* changed) {
  OnlineInputRecord& data = OnlineInputData;
  const int n = std::clamp<int>(data.OnlineInputCount, 1, kOnlineRows);
  int current = std::clamp<int>(*row, 1, n);
  if (data.OnlinePendingKey == kOnlineKeyUp && current > 1) --current;
  if (data.OnlinePendingKey == kOnlineKeyDown && current < n) ++current;
  data.OnlinePendingKey = 0;

  OnlineRunResult result = Dialogs().RunOnlineInput(data, current, helpBase);
  for (int i = 1; i <= n && i <= static_cast<int>(result.texts.size()); ++i)
    data.OnlineInputTexts[i] = result.texts[i - 1];
  CurrentCalc().AbortFlag = result.closed ? 1 : 0;
  if (result.placed) {
    data.OnlineFormLeft = result.left;
    data.OnlineFormTop = result.top;
  }
  current = std::clamp(result.row, 1, n);
  // An arrow key that moved inside 1..n is taken back here and applied in the next run: the caller
  // recalculates with the row the user typed in.
  if (!result.closed && (result.arrowKey == kOnlineKeyUp || result.arrowKey == kOnlineKeyDown)) {
    const int moved = current + (result.arrowKey == kOnlineKeyDown ? 1 : -1);
    if (moved >= 1 && moved <= n) data.OnlinePendingKey = static_cast<uint8_t>(result.arrowKey);
  }
  *row = static_cast<uint16_t>(current);
  *changed = 1;
}

void EndOnlineInput() {
  ProgramState.ErrorBoxSwitch = 1;
  CurrentCalc().AbortFlag = 0;
}

uint16_t OnlineInputHintNumber(uint16_t helpBase, int i) {
  return static_cast<uint16_t>(helpBase + 5 * (i - 1));
}

uint16_t OnlineOutputHintNumber(uint16_t helpBase, int j) {
  const int offset = helpBase % 100 == 0 ? 70 : 75;
  return static_cast<uint16_t>(helpBase + offset + 2 * (j - 1));
}

}  // namespace qir8::foundation
