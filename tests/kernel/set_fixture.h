// Start state for tests of the set and pair calculations: every kernel record at its start values,
// the planet-bearing rows initialised, an empty message list with both flags clear.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "kernel/bearing_records.h"
#include "kernel/gear_records.h"
#include "support/all_records.h"

namespace qir8::kernel::testing {

class SetStartState : public ::testing::Test {
 protected:
  void SetUp() override {
    qir8::testing::ResetAllRecords();
  }

  static bool HasMessage(const std::string& text) {
    const auto& list = foundation::CurrentCalc().CalcMessageList;
    for (int i = 1; i <= list.Count; ++i) {
      if (list.Texts[i] == text) return true;
    }
    return false;
  }
  static bool Fatal() { return foundation::CurrentCalc().FatalFlag != 0; }
};

}  // namespace qir8::kernel::testing
