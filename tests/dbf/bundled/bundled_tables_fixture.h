// A fixture for tests on the bundled reference tables: copies of the tables the build makes, in
// a fresh folder, opened through the real browse window with scripted dialogs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dbf/core/engine.h"
#include "dbf/dataset/db_access_tdbf4.h"
#include "dbf/install/unit_installer.h"
#include "foundation/calc_messages.h"
#include "foundation/db_access.h"
#include "foundation/program_state.h"
#include "support/scripted_dialogs.h"

namespace qir8::dbf::test {

class BundledTablesFixture : public ::testing::Test {
 protected:
  // The tests change tables: they work on copies of the built ones, in a folder named prefix and
  // the process id.
  void SetUpCopies(const std::string& prefix) {
    namespace fs = std::filesystem;
    TzResetForTests();
    dir_ = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "temp");
    for (const auto& e : fs::directory_iterator(QIR8_BUILT_DATA_DIR)) {
      if (e.path().extension() == ".dbf" || e.path().extension() == ".hdf")
        fs::copy_file(e.path(), dir_ / e.path().filename());
    }
    foundation::ProgramState.DbfDir = dir_.string();
    foundation::ProgramState.TempDir = (dir_ / "temp").string();
    foundation::CurrentCalc().AbortFlag = 0;
    foundation::WinConfig.CopyDbfToTemp = 0;
    foundation::ResetCalcMessages();
    previous_ = foundation::InstallDbAccess(&window_);
  }
  void TearDown() override {
    window_.CloseTable();
    foundation::InstallDbAccess(previous_);
    TzResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Field i of the open table as DbFieldText gives it.
  static std::string FieldTextOf(int i) {
    std::string t;
    foundation::DbFieldText(i, &t);
    return t;
  }

  qir8::testing::ScopedDialogs dialogs_;
  Tdbf4 window_;
  foundation::DbAccess* previous_ = nullptr;
  std::filesystem::path dir_;
};

}  // namespace qir8::dbf::test
