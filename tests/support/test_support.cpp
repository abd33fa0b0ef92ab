/*
 * Gives tests their files, folders, outside tools, sweep size and clock. The tool check runs a
 * probe through the shell and hands a failure to MissingTool, which fails or skips the test
 * depending on OnCi.
 */
#include "support/test_support.h"

#include <ctime>

#include "foundation/number_text.h"
#include "support/run_command.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qir8::testing {

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// "a\r\n\r\nb" gives "a", "" and "b"; a final CR LF adds no empty line, and an empty text gives no
// lines.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find("\r\n", from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

std::filesystem::path MakeTempFolder(const std::string& stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + "XXXXXX")).string();
  // mkdtemp writes the chosen name into pattern itself; on failure the returned path is empty.
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

bool OnCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

void MissingTool(const std::string& what) {
  if (OnCi()) {
    ADD_FAILURE() << what << " is missing";
  } else {
    GTEST_SKIP() << what << " is missing";
  }
}

bool ToolAvailable(const std::string& probe, const std::string& what) {
  const std::string command = CheapProbe(probe) + " >/dev/null 2>&1";
  if (std::system(command.c_str()) == 0) return true;
  MissingTool(what);
  return false;
}

int SweepShare() {
  // Read once per process, so later changes to the variable have no effect.
  static const int share = [] {
    const char* text = std::getenv("QIR8_SWEEP_SHARE");
    if (text == nullptr || *text == '\0') return 1;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // The whole text must be a number from 1 to 1000: "4" gives 4, while "4x", "0" and "1001" give
    // 1.
    return *end == '\0' && n >= 1 && n <= 1000 ? static_cast<int>(n) : 1;
  }();
  return share;
}

void FixTheClock() {
  std::tm clock{};
  clock.tm_year = 2024 - 1900;
  // Months count from 0, so 2 is March.
  clock.tm_mon = 2;
  clock.tm_mday = 7;
  clock.tm_hour = 9;
  clock.tm_min = 5;
  foundation::SetFixedClock(&clock);
}

}  // namespace qir8::testing
