/*
 * Checks the text helpers against literal strings: searching, case mapping, word removal, padding,
 * and turning numbers into text and back. Positions count from 1, and 0 means not found. The
 * number tests also switch the global TzDecimalChar, which formatting and parsing both consult at
 * call time.
 */
#include "dbf/core/text_utils.h"
#include "dbf/dbf_test_support.h"

namespace qir8::dbf::test {
namespace {

using TextUtilsTest = BareTest;

TEST_F(TextUtilsTest, TrimCountFind) {
  EXPECT_EQ(AllTrim(" \t \t "), "");
  EXPECT_EQ(AllTrim("\t a b \r\n"), "a b");
  EXPECT_EQ(Occurs("aa", "aaaa"), 2);
  EXPECT_EQ(Occurs("a", "banana"), 3);
  EXPECT_EQ(Occurs("", "banana"), 0);
  // Occurs counts without overlap, so "aa" is in "aaaa" twice, but AtOccurrence lets matches
  // overlap: they start at 1, 2 and 3, and the second is at 2.
  EXPECT_EQ(AtOccurrence(2, "aa", "aaaa"), 2);
  EXPECT_EQ(AtOccurrence(4, "a", "banana"), 0);
  EXPECT_EQ(AtOccurrence(3, "a", "banana"), 6);
  EXPECT_EQ(PosNoCase("\xC4" "D", "zahnr\xE4" "der", 2, 9), 6);
  EXPECT_EQ(PosNoCase("xy", "abc", 2, 3), 0);
}

TEST_F(TextUtilsTest, CaseUsesTheWindowsTableNotTheLocale) {
  // 0xFF maps to 0x9F, so a fixed offset of 0x20 would not do; 0xDF has no capital in the table
  // and stays.
  EXPECT_EQ(TzUpperCase("gr\xFC\xDF" "e \xE9t\xE9 \x9A\xFF"), "GR\xDC\xDF" "E \xC9T\xC9 \x8A\x9F");
  EXPECT_EQ(TzCharLower('\xC4'), '\xE4');
  EXPECT_TRUE(IsAlphaFirst("\xE4x"));
  EXPECT_FALSE(IsAlphaFirst("1x"));
  EXPECT_FALSE(IsAlphaFirst(""));
}

TEST_F(TextUtilsTest, RemoveWord) {
  std::string t = "name unique";
  EXPECT_TRUE(RemoveWord("UNIQUE", &t));
  EXPECT_EQ(t, "NAME");
  t = "UNIQUE_NO";
  // An underscore belongs to the word, so only whole words match.
  EXPECT_FALSE(RemoveWord("UNIQUE", &t));
  EXPECT_EQ(t, "UNIQUE_NO");
  t = "  abc  ";
  // Even without a match the text is trimmed and uppercased in place.
  EXPECT_FALSE(RemoveWord("", &t));
  EXPECT_EQ(t, "ABC");
}

TEST_F(TextUtilsTest, BuildingTexts) {
  EXPECT_EQ(Replicate('*', 3), "***");
  EXPECT_EQ(Replicate('*', -1), "");
  EXPECT_EQ(PadText("ab", 4), "ab  ");
  EXPECT_EQ(PadText("abcdef", 4), "abcdef");
  EXPECT_EQ(StrInt(42, 5), "   42");
  EXPECT_EQ(StrInt(-7, 0), "-7");
  EXPECT_EQ(StrInt(123456, 3), "123456");
  // A field wider than any number text keeps its digits at its right end.
  EXPECT_EQ(StrInt(9876543210, 255), std::string(245, ' ') + "9876543210");
  EXPECT_EQ(StrFloat(8, 2, 3.14159L), "    3.14");
  TzDecimalChar = ',';
  EXPECT_EQ(StrFloat(8, 2, 3.14159L), "    3,14");
}

TEST_F(TextUtilsTest, ReadingNumbers) {
  struct Case {
    char decimal;
    const char* in;
    const char* clean;
    int32_t asInt;
  } cases[] = {
      {',', "-2,5 EUR", "-2.5", -2},  {',', "12,5", "12.5", 12},   {',', "-12,5", "-12.5", -12},
      {'.', "$1,5", "15", 15},        {'.', "  +3.", "3", 3},      {'.', ".5", "0.5", 0},
      {'.', "- -.5", "-0.5", 0},      {'.', "abc", "", 0},         {'.', "12-3", "12", 12},
      {'.', "99999999999", "99999999999", INT32_MAX},
      {'.', "-99999999999", "-99999999999", INT32_MIN},
  };
  // Cleaned text has '.' as its decimal sign whatever TzDecimalChar is; under '.' a comma is
  // dropped, so "$1,5" gives 15. The integer truncates towards zero and clamps at the int32_t
  // limits.
  for (const Case& c : cases) {
    TzDecimalChar = c.decimal;
    std::string s = c.in;
    CleanNumber(&s);
    EXPECT_EQ(s, c.clean) << c.in;
    EXPECT_EQ(CleanStrToInt(c.in), c.asInt) << c.in;
  }
  TzDecimalChar = '.';
  EXPECT_DOUBLE_EQ(static_cast<double>(CleanStrToFloat("1,234.5")), 1234.5);
  // Clamped, not wrapped: 99999 cut to 16 bits would be -31073.
  EXPECT_EQ(StrToShort("99999"), 32767);
  EXPECT_EQ(StrToShort("-40000"), -32768);
  EXPECT_EQ(StrToShort(" +1,234 x"), 1234);
  EXPECT_EQ(StrToShort(""), 0);
}

}  // namespace
}  // namespace qir8::dbf::test
