#include "foundation/number_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "foundation/data_file.h"
#include "fresh_state.h"
#include "support/german_locale.h"

namespace qir8::foundation {
namespace {

using NumberTextTest = FreshState;

TEST_F(NumberTextTest, RealStrKeepsAboutThreeSignificantDigits) {
  const struct {
    Real x;
    const char* text;
  } cases[] = {
      {0, "0"},           {0.000001L, "0"},       {0.5L, "0.5"},       {2.5L, "2.5"},
      {20, "20"},         {3.14159L, "3.142"},    {-3.14159L, "-3.142"}, {123.456L, "123.5"},
      {0.123456L, "0.123"}, {0.00123456L, "0.00123"}, {12345.678L, "12346"}, {1000, "1000"},
      {999.96L, "1000.0"}, {NAN, "0"}, {INFINITY, "0"}, {999.9996L, "1000"}, {0.0999999L, "0.1"},   {1E30L, "1E30"}, {-2.5E20L, "-2.5E20"},
      {0.0012349996L, "0.00123"},  // rounded once, not first to 5 digits and then to 5 decimals
      // A power of ten a few units in the last place short, as a sum of parts gives it.
      {std::nextafter(100.0L, 0.0L), "100"}, {-std::nextafter(100.0L, 0.0L), "-100"},
      {std::nextafter(10.0L, 0.0L), "10"},
  };
  for (const auto& c : cases) EXPECT_EQ(RealStr(c.x), c.text) << static_cast<double>(c.x);
}

// The digits every number text starts from are those of the library's conversion: random values
// over the whole range the exact conversion takes and beyond it, the ends, the values one unit in
// the last place beside powers of ten, and values that lie exactly halfway between two 18-digit
// numbers (n / 2^k with n * 5^k of 19 digits), which round to the even one.
TEST(SignificantDigits, AreTheLibrarysDigitsOfEveryValue) {
  const auto library = [](Real v, int* exponent) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 17).ptr;
    const std::string s(buf, end);
    *exponent = std::stoi(s.substr(s.find('e') + 1));
    std::string digits = s.substr(0, s.find('e'));
    digits.erase(1, 1);
    return digits;
  };
  std::vector<Real> values = {1, 0.5L, 2, 10, 100, 1e18L, 1e19L, 18446744073709551615.0L,
                              18446744073709551616.0L, std::ldexp(1.0L, -61), std::ldexp(1.0L, -62),
                              std::ldexp(1.0L, 64), 1e-300L, 1e300L, std::numeric_limits<Real>::max(),
                              std::numeric_limits<Real>::denorm_min(), 0.1L, 0.3L, 2.675L};
  for (int p = -30; p <= 30; ++p) {
    const Real ten = std::pow(10.0L, p);
    for (const Real v : {ten, std::nextafter(ten, 0.0L), std::nextafter(ten, HUGE_VALL)}) values.push_back(v);
  }
  std::mt19937_64 rng(20261217);
  for (int i = 0; i < 50000; ++i) {
    const uint64_t m = rng() | (uint64_t{1} << 63);
    values.push_back(std::ldexp(static_cast<Real>(m), static_cast<int>(rng() % 200) - 150));
  }
  int ties = 0;
  for (int k = 1; k <= 20; ++k) {
    const uint64_t five = static_cast<uint64_t>(std::pow(5.0L, k));
    const uint64_t low = 1000000000000000000ull / five + 1, high = std::min<uint64_t>(10000000000000000000ull / five, 1ull << 62);
    if (low >= high) continue;
    for (int j = 0; j < 1000; ++j) {
      const uint64_t n = (low + rng() % (high - low)) | 1;
      values.push_back(std::ldexp(static_cast<Real>(n), -k));
      ++ties;
    }
  }
  ASSERT_GT(ties, 10000);
  int checked = 0;
  for (const Real v : values) {
    int got = 0, want = 0;
    const std::string digits = internal::SignificantDigits(v, &got);
    const std::string expected = library(v, &want);
    if (digits != expected || got != want) {
      ADD_FAILURE() << std::hexfloat << static_cast<double>(v) << ": " << digits << "e" << got << ", the library "
                    << expected << "e" << want;
      if (++checked > 10) break;
    }
  }
}

TEST_F(NumberTextTest, SignificantLayout) {
  const struct {
    int n;
    Real x;
    int before, after;
  } cases[] = {
      {3, 3.14159L, 1, 3}, {3, 0.00123456L, 0, 5}, {3, 12345, 5, 0}, {3, 20, 2, 0},
      {3, 0, 0, 1},        {6, 3.14159L, 1, 5},    {2, 0.012L, 0, 3},
  };
  for (const auto& c : cases) {
    int32_t before, after;
    SignificantLayout(&before, &after, c.n, c.x);
    EXPECT_EQ(before, c.before) << static_cast<double>(c.x);
    EXPECT_EQ(after, c.after) << static_cast<double>(c.x);
  }
}

TEST_F(NumberTextTest, RealStrFixedPadsAndFollowsDecimalsSetting) {
  EXPECT_EQ(RealStrFixed(2.5L, 5, 2), "    2.50");
  EXPECT_EQ(RealStrFixed(-2.5L, 5, 2), "   -2.50");
  EXPECT_EQ(RealStrFixed(3, 4, 0), "   3");
  EXPECT_EQ(RealStrFixed(1e-9L, 3, 2), "  0.00");
  EXPECT_EQ(RealStrFixed(-1e-9L, 1, 2), "0.00");
  EXPECT_EQ(RealStrFixed(0.125L, 1, 2), "0.13");  // halves rounded away from zero
  EXPECT_EQ(RealStrFixed(123456, 2, 1), "1.23E5");  // too wide: exponent form
  EXPECT_EQ(RealStrFixed(0.0449996L, 1, 2), "0.04");  // one rounding: 0.045 is not made first
  ProgramState.DecimalsSetting = 5;
  EXPECT_EQ(RealStr(3.14159L), "3.14159");
  EXPECT_EQ(RealStrDec(1, 7), "1.000000000");
  ProgramState.DecimalsSetting = 0;
  EXPECT_EQ(RealStrFixed(3.14159L, 1, 2), "3");
  EXPECT_EQ(RealStrFixedRaw(3.14159L, 1, 2), "3.14");  // raw ignores the setting
}

// A safety below 1 is printed with the digits that show it below 1: never as 1.00, nor as 0.00
// when it is not 0; the values the two decimals show are printed as they were.
TEST_F(NumberTextTest, SafetyStrShowsAValueBelowOneBelowOne) {
  const struct {
    Real x;
    const char* shown;
  } cases[] = {
      {0.84L, "0.84"},      {0.05L, "0.05"},   {1.5L, "1.50"},        {0, "0.00"},
      {-0.3L, "-0.30"},     {0.996L, "0.996"}, {0.99951L, "0.9995"},  {0.0014L, "0.0014"},
      {0.00996L, "0.01"},  {-0.0014L, "-0.0014"}, {1e-12L, "1E-12"}, {0.999999999999L, "0.999999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    EXPECT_EQ(SafetyStr(c.x), c.shown);
  }
  // With fewer decimals set, a value below 1 is still shown below 1.
  ProgramState.DecimalsSetting = 0;
  EXPECT_EQ(SafetyStr(0.996L), "0.996");
  EXPECT_EQ(SafetyStr(0.4L), "0.4");
}

TEST_F(NumberTextTest, OtherNumberTexts) {
  EXPECT_EQ(RealStrEngExp(0.0005L), "0.5E-3");
  EXPECT_EQ(RealStrEngExp(25000), "25E3");
  EXPECT_EQ(RealStrEng(12.5L), "12.5");
  EXPECT_EQ(RealStrEng(25000), "25E3");
  EXPECT_EQ(RealStrSci(0.00123L), "1.23E-3");
  EXPECT_EQ(RealStrSci(5), "5");
  EXPECT_EQ(RealStrAuto(2e6L), "2E6");
  EXPECT_EQ(RealStrSciDec(2e6L, 2), "2.00E6");
  EXPECT_EQ(RealStr6(3.14159265L), "3.141593");
  EXPECT_EQ(RealStrSig(0.012L, 1), "0.012");
  EXPECT_EQ(RealStrWidth(2.5L, 7), "    2.5");
  EXPECT_EQ(RealStrWidth(0, 3), "  0");
  EXPECT_EQ(RealStrSigned(2.5L, 1), "+2.5");
  EXPECT_EQ(RealStrSigned(-2.5L, 1), "-2.5");
  EXPECT_EQ(RealStrSigned(0, 1), "");
  EXPECT_EQ(IntStrZero(7, 2), "07");
  EXPECT_EQ(IntStrZero(-7, 3), "-07");
  EXPECT_EQ(IntStrRight(7, 3), "  7");
  EXPECT_EQ(WithPlusSign("3"), "+3");
  EXPECT_EQ(WithPlusSign("-3"), "-3");
  EXPECT_EQ(FloatToGeneralStr(-2), "-2");
  EXPECT_EQ(FloatToGeneralStr(1.0001L), "1.0001");
  EXPECT_EQ(FloatToGeneralStr(1E30L), "1E30");
  EXPECT_EQ(FloatToGeneralStr(1.5e-7L), "1.5E-7");
  EXPECT_EQ(FloatToGeneralStr(0.1L), "0.1");
}

TEST_F(NumberTextTest, TextToRealAndInt) {
  const struct {
    const char* text;
    Real value;
    bool valid;
  } cases[] = {
      {"3,5", 3.5L, true},    {"1,000.5", 0, false}, {" 7", 7, true},       {"7 ", 0, false},
      {"abc", 0, false},      {"", 0, false},        {"-2.5e3", -2500, true}, {"+.5", 0.5L, true},
      {"1e", 0, false},       {"1E5000", 0, false},  {"1E-5000", 0, true},  {"0", 0, true},
      {"-", 0, false},        {"12.", 12, true},
  };
  for (const auto& c : cases) {
    bool valid = !c.valid;
    EXPECT_EQ(TextToReal(c.text, &valid), c.value) << c.text;
    EXPECT_EQ(valid, c.valid) << c.text;
  }
  const struct {
    const char* text;
    int32_t value;
    bool valid;
  } ints[] = {
      {" 42", 42, true},  {"-7", -7, true},     {"$1F", 31, true},        {"0x10", 16, true},
      {"12a", 0, false},  {"", 0, false},       {"2147483648", 0, false}, {"-2147483648", INT32_MIN, true},
      {"$FFFFFFFF", -1, true}, {"3.5", 0, false},
  };
  for (const auto& c : ints) {
    bool valid = !c.valid;
    EXPECT_EQ(TextToInt(c.text, &valid), c.value) << c.text;
    EXPECT_EQ(valid, c.valid) << c.text;
  }
}

TEST_F(NumberTextTest, TextsDoNotFollowTheProcessLocale) {
  // A GUI program runs under the user's locale; number texts and data files keep their '.'.
  testing::GermanLocale german;
  if (!german.active()) {
    if (testing::GermanLocale::Required()) FAIL() << "no German locale (package locales)";
    GTEST_SKIP() << "no German locale available";
  }
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  EXPECT_EQ(RealStr(3.14159L), "3.142");
  EXPECT_EQ(RealStrFixed(2.5L, 1, 2), "2.50");
  EXPECT_EQ(FloatToGeneralStr(-1.01L), "-1.01");
  EXPECT_EQ(TextToReal("2.5"), 2.5L);
  EXPECT_EQ(TextToReal("2,5"), 2.5L);
  EXPECT_EQ(DataRealText(-3.25L), "-3.2500000");
}

TEST_F(NumberTextTest, ToleranceAndDeviation) {
  EXPECT_EQ(ToleranceStr(0.012L, -0.012L), PlusMinusSign() + "0.012");
  EXPECT_EQ(ToleranceStr(0.02L, 0), "+0.02");
  EXPECT_EQ(ToleranceStr(0, -0.03L), "-0.03");
  EXPECT_EQ(ToleranceStr(0.05L, 0.02L), "+0.05/+0.02");
  EXPECT_EQ(ToleranceStr(0, 0), "");
  EXPECT_EQ(DeviationStr(0), "");
  WinConfig.UnitSystem = 1;
  EXPECT_EQ(DeviationStr(0.0254L), "+0.001");
  EXPECT_EQ(ToleranceStr(0.0254L, -0.0254L), PlusMinusSign() + "0.001");
}

TEST_F(NumberTextTest, AngleTexts) {
  EXPECT_EQ(AngleStr(20), "     20\xF8");
  WinConfig.AngleFormat = 2;
  EXPECT_EQ(AngleStr(15.1234L), "15\xF8" "7'24\"");
  EXPECT_EQ(AngleStr(20.5L), "   20\xF8" "30'");
  EXPECT_EQ(AngleStr(20), "     20\xF8");
  EXPECT_EQ(AngleStr(-15.1234L), "-15\xF8" "7'24\"");
  // Between -1 and 0 degrees the sign stays.
  EXPECT_EQ(AngleStr(-0.5L), "   -0\xF8" "30'");
  EXPECT_EQ(AngleStr(-0.01L), "-0\xF8" "0'36\"");
  // 59.9996 minutes round up into a whole degree.
  EXPECT_EQ(AngleStr(14.99999L), "     15\xF8");
  WinConfig.AsciiOnlyOption = 1;
  EXPECT_EQ(AngleStr(20.5L), "   20deg30'");
}

TEST_F(NumberTextTest, DateTexts) {
  const struct {
    int code;
    const char* text;
  } cases[] = {{1, "07.03.2024"}, {2, "03/07/2024"}, {3, "2024-03-07"},
               {4, "07/03/2024"}, {9, "2024/03/07"}};
  for (const auto& c : cases) {
    WinConfig.DateFormatCode = static_cast<uint16_t>(c.code);
    EXPECT_EQ(DateStr(2024, 3, 7), c.text);
  }
  EXPECT_EQ(GetIsoDateText().size(), 10u);
  EXPECT_NE(GetTimeText().find(':'), std::string::npos);
}

TEST_F(NumberTextTest, UnitSystemsConvertAndLabel) {
  const struct {
    int system;
    const char *length, *force, *stress, *torque, *temperature;
    const char *forceText, *stressText, *torqueText, *temperatureText;
  } cases[] = {
      {0, "mm", "N", "MPa", "Nm", "\xF8" "C", "1500", "100", "50", "20"},
      {1, "in", "lbf", "psi", "lbfin", " F", "337.2", "14504", "442.5", "68"},
      {2, "mm", "kN", "MPa", "Nm", "\xF8" "C", "1.5", "100", "50", "20"},
      {3, "mm", "N", "N/mm\xFD", "Nm", "\xF8" "C", "1500", "100", "50", "20"},
      {4, "mm", "kN", "N/mm\xFD", "Nm", "\xF8" "C", "1.5", "100", "50", "20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    WinConfig.UnitSystem = static_cast<uint16_t>(c.system);
    EXPECT_EQ(LengthUnit(), c.length);
    EXPECT_EQ(ForceUnit(), c.force);
    EXPECT_EQ(StressUnit(), c.stress);
    EXPECT_EQ(TorqueUnit(), c.torque);
    EXPECT_EQ(TemperatureUnit(), c.temperature);
    EXPECT_EQ(ForceStr(1500), c.forceText);
    EXPECT_EQ(StressStr(100), c.stressText);
    EXPECT_EQ(TorqueStr(50), c.torqueText);
    EXPECT_EQ(TemperatureStr(20), c.temperatureText);
    // Typed text in the display unit comes back in the internal unit.
    EXPECT_NEAR(static_cast<double>(TextToForce(ForceStr(1500))), 1500, 1500 * 2e-3);
    EXPECT_NEAR(static_cast<double>(TextToTemperature(TemperatureStr(20))), 20, 1e-9);
    EXPECT_NEAR(static_cast<double>(TextToLength(LengthStrDec(12.7L, 3))), 12.7, 1e-9);
  }
  WinConfig.UnitSystem = 1;
  EXPECT_EQ(LengthStr(25.4L), "1.0000");
  EXPECT_EQ(LengthStrFixed(25.4L, 5, 2), "   1.000");
  ToggleUnitSystem();
  EXPECT_EQ(WinConfig.UnitSystem, 0);
  WinConfig.UnitSystem = 3;
  ToggleUnitSystem();
  EXPECT_EQ(WinConfig.UnitSystem, 1);
}

TEST_F(NumberTextTest, AsciiOnlyLabels) {
  EXPECT_EQ(MicronUnit(), "\xE6m");
  EXPECT_EQ(PlusMinusSign(), " \xF1 ");
  EXPECT_EQ(DensityUnit(), "kg/dm\xFC");
  WinConfig.AsciiOnlyOption = 1;
  WinConfig.UnitSystem = 3;
  EXPECT_EQ(MicronUnit(), "um");
  EXPECT_EQ(PlusMinusSign(), "+/-");
  EXPECT_EQ(AngleUnit(), "deg");
  EXPECT_EQ(DensityUnit(), "kg/dm3");
  EXPECT_EQ(ViscosityUnit(), "mm2/s");
  EXPECT_EQ(TemperatureUnit(), " C");
  EXPECT_EQ(StressUnit(), "N/mm2");
  WinConfig.UnitSystem = 1;
  EXPECT_EQ(MicronUnit(), "uin");
}

}  // namespace
}  // namespace qir8::foundation
