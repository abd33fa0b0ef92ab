// Looks for a text in the calculation's message list, as the report would print it.
#pragma once

#include <string>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"

namespace qir8::kernel::message_testing {

inline bool HasMessage(const std::string& text) {
  const auto& list = foundation::CurrentCalc().CalcMessageList;
  for (int k = 1; k <= list.Count; ++k) {
    if (list.Texts[k] == text) return true;
  }
  return false;
}

inline bool HasMessageStarting(const std::string& prefix) {
  const auto& list = foundation::CurrentCalc().CalcMessageList;
  for (int k = 1; k <= list.Count; ++k) {
    if (list.Texts[k].rfind(prefix, 0) == 0) return true;
  }
  return false;
}

}  // namespace qir8::kernel::message_testing
