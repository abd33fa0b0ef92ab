// Checks shared by the tests of indexed navigation, whichever index unit serves the order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dbf/core/commands.h"

namespace qir8::dbf::test {

// Four records in an order that runs against the record numbers, record 3 deleted and passed
// over: the walk from the top ends past the table, and the walk back from the bottom stops at the
// start of the order on record 4.
inline void ExpectReverseOrderPassesOverRecord3() {
  std::vector<int32_t> seen;
  GoTop();
  while (!dEOF() && seen.size() < 1000000) {
    seen.push_back(RecNo());
    SKIP(1);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{4, 2, 1}));
  EXPECT_EQ(RecNo(), 5);
  GoBottom();
  EXPECT_EQ(RecNo(), 1);
  SKIP(-1);
  EXPECT_EQ(RecNo(), 2);
  SKIP(-1);
  EXPECT_EQ(RecNo(), 4);  // 3 is deleted
  SKIP(-1);
  EXPECT_TRUE(dBOF());
  EXPECT_EQ(RecNo(), 4);
}

}  // namespace qir8::dbf::test
