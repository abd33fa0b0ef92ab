// Compiled into every test program: after the last test the folder of the process below the
// temporary directory (block files, index files, unique files) is removed, as the program does at
// its end. Where no XDG_RUNTIME_DIR is set (CI, a root shell), Qt's runtime folder is given one of
// the process's own for the run, so that Qt does not leave a "runtime-<user>" folder behind. Before
// the first test the table engine's hooks are installed as the program installs them at start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/data_file.h"
#include "support/table_engine_hooks.h"

namespace {

namespace fs = std::filesystem;

class ProcessFolderCleanup : public ::testing::Environment {
 public:
  void SetUp() override {
    qir8::testing::InstallTableEngineHooks();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return;
    std::error_code ec;
    const fs::path dir = fs::temp_directory_path(ec) / ("qir8-runtime-" + std::to_string(::getpid()));
    if (ec || !fs::create_directories(dir, ec)) return;
    fs::permissions(dir, fs::perms::owner_all, ec);
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    runtimeDir_ = dir;
  }
  void TearDown() override {
    qir8::foundation::RemoveProcessTempFolder();
    if (!runtimeDir_.empty()) {
      std::error_code ec;
      fs::remove_all(runtimeDir_, ec);
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }

 private:
  fs::path runtimeDir_;
};

const ::testing::Environment* const kCleanup =
    ::testing::AddGlobalTestEnvironment(new ProcessFolderCleanup);

}  // namespace
