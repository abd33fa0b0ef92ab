#include "graphics/text_util.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"

namespace qir8::graphics {

namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::CurrentCalc;

namespace {
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerChar(a[i]) != LowerChar(b[i])) return false;
  return true;
}

std::string LowerAscii(std::string s) {
  for (char& c : s) c = LowerChar(c);
  return s;
}

std::string ShortenText(const std::string& s, int n) { return foundation::ShortenText(s, n); }

std::string UserBlockDir() {
  return ProgramState.TempDir.empty() ? std::string(".") : ProgramState.TempDir;
}

std::string ProcessTempDir() {
  const std::string folder = foundation::ProcessTempFolder();
  return folder.empty() ? UserBlockDir() : folder;
}

}  // namespace qir8::graphics
