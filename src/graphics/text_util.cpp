#include "graphics/text_util.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "foundation/user_dialogs.h"

namespace qir8::graphics {

namespace fs = std::filesystem;
using foundation::ProgramState;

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

void ShowErrorIfEnabled(const std::string& text) {
  if (ProgramState.ErrorBoxSwitch == 0) return;
  foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "Error  : ", text);
}

void CheckNewFileName(const std::string& path) {
  fs::path native = foundation::NativePath(path);
  std::string name = native.filename().string();
  if (std::count(name.begin(), name.end(), '.') > 1) {
    foundation::Dialogs().ShowMessage(foundation::MessageKind::Info, "",
                                      path + " not allowed (too many dots)!");
    ProgramState.AbortFlag = 1;
    return;
  }
  std::error_code ec;
  if (fs::is_regular_file(native, ec) && path.find("actual") == std::string::npos) {
    char answer = foundation::Dialogs().AskYesNo(
        path + " " + "already exists" + ".   " + "overwrite" + " ?", 'N');
    if (answer != 'J') {
      ProgramState.AbortFlag = 1;
      return;
    }
    // An existing file is proved writable without touching it.
    if (::access(native.c_str(), W_OK) != 0) {
      ShowErrorIfEnabled("invalid file name \"" + path + "\" !");
      ProgramState.AbortFlag = 1;
    }
    return;
  }
  std::ofstream probe(native, std::ios::binary);
  bool ok = static_cast<bool>(probe);
  probe.close();
  if (ok) fs::remove(native, ec);
  if (!ok) {
    ShowErrorIfEnabled("invalid file name \"" + path + "\" !");
    ProgramState.AbortFlag = 1;
  }
}

std::string UserBlockDir() {
  return ProgramState.TempDir.empty() ? std::string(".") : ProgramState.TempDir;
}

std::string ProcessTempDir() {
  static std::string made;
  static std::string madeFor;
  std::string base = UserBlockDir();
  if (!made.empty() && madeFor == base) return made;
  fs::path dir = foundation::NativePath(base) / ("qir8-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return base;
  madeFor = base;
  made = dir.string();
  return made;
}

}  // namespace qir8::graphics
