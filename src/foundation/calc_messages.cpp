#include "foundation/calc_messages.h"

#include "foundation/program_state.h"

namespace qir8::foundation {

CalcMessageListRecord CalcMessageList;

void AddCalcMessage(const std::string& text) {
  auto& list = CalcMessageList;
  for (int i = 1; i <= list.Count; ++i)
    if (list.Texts[i] == text) return;
  if (list.Count >= kMaxCalcMessages) return;  // the first twelve stay
  ++list.Count;
  list.Texts[list.Count] = text;
}

void ResetCalcMessages() {
  CalcMessageList.Count = 0;
  ProgramState.FatalFlag = 0;
  ProgramState.AbortFlag = 0;
}

void ClearCalcMessages() {
  CalcMessageList.Count = 0;
  for (auto& text : CalcMessageList.Texts) text.clear();
}

}  // namespace qir8::foundation
