#include "foundation/text_helpers.h"

#include <gtest/gtest.h>

#include "fresh_state.h"

namespace qir8::foundation {
namespace {

using TextHelpersTest = FreshState;

TEST(TextHelpers, PaddingTrimmingCutting) {
  EXPECT_EQ(PadLeft("  abc", 2), "ab");
  EXPECT_EQ(PadLeft("abc", 5), "  abc");
  EXPECT_EQ(PadRight("abc", 5), "abc  ");
  EXPECT_EQ(PadRight("abcdef", 3), "abc");
  EXPECT_EQ(PadRight("abc", -1), "");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks(" a b "), "a b");
  EXPECT_EQ(WithoutBlanks(" a b "), "ab");
  EXPECT_EQ(LeftChars("abc", 5), "abc");
  EXPECT_EQ(RightChars("abc", 2), "bc");
  EXPECT_EQ(RightChars("abc", -2), "");
  EXPECT_EQ(UpperStr("a\x84z"), "A\x84Z");
  EXPECT_EQ(LowerStr("A\x8EZ"), "a\x8Ez");
  EXPECT_EQ(CommasToDots("1,5,6"), "1.5.6");
  EXPECT_EQ(DotsToCommas("1.5"), "1,5");
}

TEST(TextHelpers, PositionsAndCounts) {
  EXPECT_EQ(LastPos("ab", "xxabyyab"), 7);
  EXPECT_EQ(LastPos("zz", "xxabyyab"), 0);
  EXPECT_EQ(LastPos("", "x"), 0);
  // Counts are not limited to 255.
  EXPECT_EQ(CountChar('|', std::string(300, '|')), 300);
  std::string s = "abcdef";
  OverwriteAt("XY", &s, 5);
  EXPECT_EQ(s, "abcdXY");
  OverwriteAt("XYZ", &s, 5);  // does not fit: unchanged
  EXPECT_EQ(s, "abcdXY");
  OverwriteAt("Q", &s, 0);
  EXPECT_EQ(s, "abcdXY");
}

TEST(TextHelpers, ShortenForDisplay) {
  const std::string twelve = "abcdefghijkl";
  EXPECT_EQ(ShortenText(twelve, 12), "abcd__ijkl");
  EXPECT_EQ(ShortenText(twelve, 13), twelve);
  EXPECT_EQ(ShortenText(twelve, 5), "abcde");
  const std::string thirty(30, 'x');
  EXPECT_EQ(ShortenMiddle(thirty, 20).size(), 20u);
  EXPECT_EQ(ShortenMiddle("0123456789abcdefghijklmnopqrst", 20), "0123456 ... mnopqrst");
  // Small limits stay within the limit.
  for (int n = -1; n <= 9; ++n) EXPECT_LE(static_cast<int>(ShortenMiddle(thirty, n).size()), std::max(n, 0)) << n;
  EXPECT_EQ(ShortenMiddle("abc", 3), "abc");
}

TEST_F(TextHelpersTest, SplitTextIntoLines) {
  int32_t count = 0, widest = 0;
  SplitText(std::string(100, 'x'), ' ', 64, &count, &widest);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(widest, 64);
  EXPECT_EQ(ProgramState.LineSlots[1].size(), 64u);
  EXPECT_EQ(ProgramState.LineSlots[2].size(), 36u);

  SplitText("alpha beta gamma", ' ', 8, &count, &widest);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ProgramState.LineSlots[1], "alpha ");
  EXPECT_EQ(ProgramState.LineSlots[2], "beta ");
  EXPECT_EQ(ProgramState.LineSlots[3], "gamma");
  EXPECT_EQ(widest, 6);

  // A text needing more than five lines gets more slots; nothing is lost.
  SplitText(std::string(700, 'y'), ',', 64, &count, &widest);
  EXPECT_EQ(count, 11);
  ASSERT_GE(ProgramState.LineSlots.size(), 12u);
  std::string joined;
  for (int i = 1; i <= count; ++i) joined += ProgramState.LineSlots[i];
  EXPECT_EQ(joined, std::string(700, 'y'));

  SplitText("", ' ', 64, &count, &widest);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(widest, 1);
  SplitText("abc", ' ', 0, &count, &widest);  // a zero width still ends
  EXPECT_EQ(count, 3);
}

TEST(TextHelpers, YesNoAndParams) {
  EXPECT_TRUE(IsYes('J'));
  EXPECT_TRUE(IsYes('Y'));
  EXPECT_FALSE(IsYes('j'));
  EXPECT_EQ(YesNoChar(1), 'J');
  EXPECT_EQ(YesNoChar(2), 'N');
  EXPECT_EQ(IndexLetter(1), 'A');
  SetCommandLineArgs({"gear.qr8", "/nogui"});
  EXPECT_TRUE(HasParam("/NOGUI"));
  EXPECT_FALSE(HasParam("/I"));
  SetCommandLineArgs({});
}

}  // namespace
}  // namespace qir8::foundation
