// Test fixture: every test starts from the program's start values and an empty message list.
#pragma once

#include <gtest/gtest.h>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"

namespace qir8::foundation {

class FreshState : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramSettings(); }
  void TearDown() override { ResetProgramSettings(); }
};

}  // namespace qir8::foundation
