// One modal form driven from its entry: the answer is queued for the form named name, entry opens
// it, and the test fails unless the answer was used.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "support/qt/gui_driver.h"

namespace qir8::testing {

inline void Drive(const char* name, const std::function<void()>& entry, ModalDriver::Answer answer) {
  ModalDriver driver;
  driver.Next(name, std::move(answer));
  entry();
  EXPECT_TRUE(driver.Done());
}

}  // namespace qir8::testing
