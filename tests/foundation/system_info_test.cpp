#include "foundation/system_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace qir8::foundation {
namespace {

TEST(SystemInfo, FileVersionTexts) {
  EXPECT_EQ(FormatFileVersion(1, 2, 0, 5), "1.2");
  EXPECT_EQ(FormatFileVersion(1, 2, 3, 0), "1.2.3");
  EXPECT_EQ(FormatFileVersion(1, 2, 3, 4), "1.2.3.4");
  EXPECT_EQ(FileVersionStr(""), "1.0");
  EXPECT_EQ(FileVersionStr(QIR8_SOURCE_DIR "/README.md"), "0");
}

TEST(SystemInfo, OperatingSystemNames) {
  EXPECT_EQ(WindowsVersionName(6, 4), "6.4");
  EXPECT_EQ(WindowsVersionName(6, 1), "6.1 Windows 7");
  EXPECT_EQ(WindowsVersionName(10, 0), "10.0 Windows 10");
  EXPECT_EQ(WindowsVersionName(4, 90), "4.90 Windows ME");
  EXPECT_FALSE(GetWindowsVersionName().empty());
}

TEST(SystemInfo, EnvironmentAndAddresses) {
  ::setenv("QIR8_TEST_VALUE", std::string(300, 'v').c_str(), 1);
  EXPECT_EQ(GetEnvVar("QIR8_TEST_VALUE").size(), 254u);
  ::unsetenv("QIR8_TEST_VALUE");
  EXPECT_EQ(GetEnvVar("QIR8_TEST_VALUE"), "");
  EXPECT_EQ(GetMaxPrinterPort(), 3);
  for (const auto& address : GetLocalIpAddresses()) EXPECT_EQ(std::count(address.begin(), address.end(), '.'), 3);
}

TEST(SystemInfo, SummaryHasItsSixParts) {
  // Computer (at most 17 characters) / OS version / clock / memory / disk size / the disk's root.
  const std::string summary = GetSystemSummary();
  EXPECT_TRUE(std::regex_match(summary, std::regex(R"([^/]{0,17}/\d+\.\d+/\d+\.\dGHz/\d+MB/\d+GB//)")))
      << summary;
}

TEST(SystemInfo, DialogPlacement) {
  DialogPlacement p = CenterDialogPlacement(100, 50, 1000, 800, 400, 300, 102);
  EXPECT_EQ(p.width, 408);
  EXPECT_EQ(p.height, 306);
  EXPECT_EQ(p.left, 100 + (1000 - 408) / 2);
  EXPECT_EQ(p.top, 50 + (800 - 306) / 2 + 20);
  p = CenterDialogPlacement(100, 50, 300, 200, 400, 300, 100);
  EXPECT_EQ(p.left, 100);
  EXPECT_EQ(p.top, 70);
}

}  // namespace
}  // namespace qir8::foundation
