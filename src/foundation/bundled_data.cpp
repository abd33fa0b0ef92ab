#include "foundation/bundled_data.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "foundation/data_file.h"
#include "foundation/help_texts.h"
#include "foundation/program_state.h"

// The data folder as seen from the folder of the installed executable ("../share/qir8" for the
// usual layout); set by CMake from the install directories, so a relative path.
#ifndef QIR8_DATA_FROM_BIN
#define QIR8_DATA_FROM_BIN "../share/qir8"
#endif

namespace qir8::foundation {

namespace fs = std::filesystem;

namespace {

bool HoldsData(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / kBundledDataMark, ec);
}

std::string FindFrom(const fs::path& exeDir) {
  const fs::path installed = (exeDir / QIR8_DATA_FROM_BIN).lexically_normal();
  if (HoldsData(installed)) return installed.string();
  // The build tree: the executable sits in build/src/app, build/tests/<area>[/<unit>] or
  // build/bench; its data in build/data.
  fs::path dir = exeDir;
  for (int up = 0; up <= 4 && !dir.empty(); ++up) {
    if (HoldsData(dir / "data")) return (dir / "data").string();
    if (dir == dir.root_path()) break;
    dir = dir.parent_path();
  }
  return {};
}

std::string FileOfDir(const std::string& dir, const std::string& name) {
  if (dir.empty() || name.empty()) return {};
  // A table under its name as written is found by one lookup: the calculation asks for its
  // tables at every step, a listing of the folder is for a name in another case.
  const std::string exact = JoinPath(dir, name);
  std::error_code ec;
  if (name.find_first_of("*?") == std::string::npos && std::filesystem::is_regular_file(NativePath(exact), ec))
    return exact;
  const std::vector<std::string> found = FindFilesByMask(dir, name);
  return found.empty() ? std::string() : JoinPath(dir, found.front());
}

std::mutex g_problemsMutex;
std::vector<std::string> g_problems;

}  // namespace

std::string ResolveDbfFile(const std::string& name) {
  std::string path = FileOfDir(ProgramState.DbfDir, name);
  if (path.empty()) path = FileOfDir(BundledDataDir, name);
  return path;
}

void ReportReferenceTableProblem(MessageSeverity severity, const std::string& text) {
  AddCalcMessage(severity, text);
  const std::string line = std::string(MessagePrefix(severity)) + text;
  std::lock_guard<std::mutex> lock(g_problemsMutex);
  if (std::find(g_problems.begin(), g_problems.end(), line) == g_problems.end()) g_problems.push_back(line);
}

std::vector<std::string> ReferenceTableProblems() {
  std::lock_guard<std::mutex> lock(g_problemsMutex);
  return g_problems;
}

void ClearReferenceTableProblems() {
  std::lock_guard<std::mutex> lock(g_problemsMutex);
  g_problems.clear();
}

std::string LocateBundledData() {
  static const std::string found = [] {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec || exe.empty() ? std::string() : FindFrom(exe.parent_path());
  }();
  return found;
}

}  // namespace qir8::foundation
