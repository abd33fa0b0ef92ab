/*
 * Checks hardness conversion through state shared between calls: ConvertHardness takes a scale and
 * a value, ConvertedHardness then reads the result by scale, and complaints land in the current
 * calculation's message list. The list is therefore reset before each case, so that the messages
 * checked are its own. A last test walks the conversion table itself, column by column.
 */
#include <gtest/gtest.h>

#include "foundation/calc_messages.h"
#include "foundation/calc_state.h"
#include "kernel/hardness.h"
#include "kernel/strength_pair_fixture.h"

namespace qir8::kernel {
namespace {

using foundation::Real;

constexpr int kRm = 1, kHV = 2, kHRB = 3, kHRF = 4, kHRC = 5, kHB = 11;

TEST(Hardness, Conversions) {
  struct Case {
    int scale;
    Real value;
    int resultScale;
    Real expected;  // 0 = not defined
  };
  // An undefined target scale is no error: HV 100 has no HRC value, so that reads 0 while the
  // message list stays empty.
  const Case cases[] = {
      {kHV, 100, kRm, 320},   {kHV, 100, kHRB, 56.2L}, {kHV, 100, kHRF, 87.0L}, {kHV, 100, kHB, 95},
      {kHV, 100, kHRC, 0},    {kHV, 102, kRm, 326},    {kHV, 102, kHRB, 57.4L}, {kHV, 80, kRm, 255},
      {kHV, 80, kHRB, 0},     {kHRC, 68.0L, kHV, 940}, {kHB, 190, kRm, 640},    {kHB, 190, kHRB, 91.5L},
      {kHB, 190, kHRF, 110.1L}, {kHB, 190, kHV, 200},  {kRm, 255, kHV, 80},     {kRm, 2180, kHV, 650},
      {kRm, 2180, kHRC, 57.8L}, {kHRC, 20.3L, kHV, 240}, {kHB, 893, kHV, 940},
  };
  for (const Case& c : cases) {
    foundation::ResetCalcMessages();
    ConvertHardness(c.scale, c.value);
    EXPECT_NEAR(static_cast<double>(ConvertedHardness(c.resultScale)), static_cast<double>(c.expected), 1e-9)
        << HardnessScaleName(c.scale) << " " << static_cast<double>(c.value) << " -> "
        << HardnessScaleName(c.resultScale);
    EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Count, 0);
  }
}

TEST(Hardness, OutOfRange) {
  struct Case {
    int scale;
    Real value;
  };
  // Each value lies just outside its scale's range; HRC 68.0 and 20.3, HV 80, HB 893 and Rm 2180
  // still convert above.
  for (const Case& c : {Case{kHRC, 68.1L}, Case{kHRC, 20.2L}, Case{kHV, 79}, Case{kHB, 894}, Case{kRm, 2181}}) {
    foundation::ResetCalcMessages();
    // Fills the results first, so the zeros below prove that a rejected value clears them.
    ConvertHardness(kHV, 300);
    ConvertHardness(c.scale, c.value);
    for (int s = 1; s <= 13; ++s) EXPECT_EQ(ConvertedHardness(s), 0);
    EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Count, 1);
  }
  foundation::ResetCalcMessages();
  ConvertHardness(kHRC, 68.1L);
  EXPECT_TRUE(strength_testing::HasMessage("Error  : HRC:  20.3..  68.0 !"))
      << foundation::CurrentCalc().CalcMessageList.Texts[1];
}

TEST(Hardness, TableColumnsRiseOverTheirRows) {
  for (int c = 0; c < kHardnessTableCols; ++c) {
    int32_t last = 0;
    bool started = false;
    bool ended = false;
    for (int r = 0; r < kHardnessTableRows; ++r) {
      const int32_t v = HardnessTable[r][c];
      if (v == 0) {
        // Zeros before the first value are allowed; one after it ends the column, so 0, 80, 85, 0
        // passes but 80, 0, 85 fails.
        ended = started;
        continue;
      }
      EXPECT_FALSE(ended) << "gap in column " << c + 1 << " at row " << r + 1;
      if (started) {
        EXPECT_GT(v, last) << "column " << c + 1 << " row " << r + 1;
      }
      started = true;
      last = v;
    }
  }
}

}  // namespace
}  // namespace qir8::kernel
