// The bundled reference tables, as the build makes them, opened through the real browse window
// and picked from by the kernel's table pickers with a scripted browser.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dbf/db_access_tdbf4.h"
#include "dbf/engine.h"
#include "dbf/text_utils.h"
#include "foundation/calc_messages.h"
#include "foundation/db_access.h"
#include "foundation/program_state.h"
#include "kernel/bearing_records.h"
#include "kernel/bearing_tables.h"
#include "kernel/gear_records.h"
#include "kernel/life.h"
#include "support/scripted_dialogs.h"

namespace qir8::dbf::test {
namespace {

namespace fs = std::filesystem;
using foundation::ProgramState;
using Script = qir8::testing::ScriptedDialogs::BrowseScript;

class BundledTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TzResetForTests();
    dir_ = fs::temp_directory_path() / ("qir8_dbf_bundled_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "temp");
    // The tests change tables: they work on copies of the built ones.
    for (const auto& e : fs::directory_iterator(QIR8_BUILT_DATA_DIR))
      if (e.path().extension() == ".dbf" || e.path().extension() == ".hdf") fs::copy_file(e.path(), dir_ / e.path().filename());
    ProgramState.DbfDir = dir_.string();
    ProgramState.TempDir = (dir_ / "temp").string();
    ProgramState.AbortFlag = 0;
    foundation::WinConfig.CopyDbfToTemp = 0;
    foundation::ResetCalcMessages();
    previous_ = foundation::InstallDbAccess(&window_);
  }
  void TearDown() override {
    window_.CloseTable();
    foundation::InstallDbAccess(previous_);
    TzResetForTests();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static std::string Text(int i) {
    std::string t;
    foundation::DbFieldText(i, &t);
    return t;
  }

  qir8::testing::ScopedDialogs dialogs_;
  Tdbf4 window_;
  foundation::DbAccess* previous_ = nullptr;
  fs::path dir_;
};

TEST_F(BundledTablesTest, MaterialTableReadsEveryFieldOfEveryRecord) {
  foundation::DbOpen("qirwst.dbf");
  ASSERT_EQ(ProgramState.AbortFlag, 0);
  const int32_t count = foundation::DbRecCount();
  ASSERT_GT(count, 0);
  std::string name;
  foundation::DbFieldName(11, &name);
  EXPECT_FALSE(name.empty());
  for (int32_t r = 1; r <= count; ++r) {
    foundation::DbGo(r);
    EXPECT_EQ(foundation::DbRecNo(), r);
    EXPECT_FALSE(AllTrim(Text(1)).empty()) << r;
    EXPECT_GT(CleanStrToFloat(Text(9)), 0) << r;  // modulus of elasticity
  }
  EXPECT_EQ(foundation::CalcMessageList.Count, 0);
  foundation::DbClose();
}

TEST_F(BundledTablesTest, LifeTablePickedThroughTheKernel) {
  kernel::PairOperatingData.LifeRow = 1;
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 2, 1, {}});
  kernel::SelectLifeMaterial(1);
  ASSERT_EQ(ProgramState.AbortFlag, 0);
  EXPECT_EQ(kernel::PairOperatingData.LifeRow, 2);
  foundation::DbOpen("qirlife.dbf");
  foundation::DbGo(2);
  EXPECT_EQ(kernel::LifeRecord.MaterialClassText, Text(1));
  EXPECT_EQ(kernel::LifeRecord.N0F, CleanStrToInt(Text(2)));
  foundation::DbClose();
  // Cancel leaves the row as it was.
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Cancel, 3, 1, {}});
  kernel::SelectLifeMaterial(1);
  EXPECT_EQ(ProgramState.AbortFlag, 1);
  EXPECT_EQ(kernel::PairOperatingData.LifeRow, 2);
}

TEST_F(BundledTablesTest, BearingPickedByItsBoreThroughTheIndex) {
  // A bore the ball-bearing table holds: the browser opens on it and the pick takes it.
  foundation::DbOpen(std::string(kernel::BearingTableStem[1]) + ".dbf");
  ASSERT_EQ(ProgramState.AbortFlag, 0);
  const int32_t count = foundation::DbRecCount();
  ASSERT_GT(count, 2);
  foundation::DbGo(count / 2);
  const long double bore = CleanStrToFloat(Text(2));
  foundation::DbClose();
  ASSERT_GT(bore, 0);
  kernel::InitPlanetBearingData();
  kernel::PlanetBearingData[1].TableRow = 0;
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 0, 1, {}});
  kernel::SelectBearing(1, 1, 1, bore, 1000, 0, 1000, 1, 1, 0);
  std::string shown;
  for (const auto& m : dialogs_.dialogs.messages) shown += m.text + "\n";
  ASSERT_EQ(ProgramState.AbortFlag, 0) << shown << dialogs_.dialogs.browseRequests.size();
  const int32_t picked = kernel::PlanetBearingData[1].TableRow;
  ASSERT_GT(picked, 0);
  foundation::DbOpen(std::string(kernel::BearingTableStem[1]) + ".dbf");
  foundation::DbGo(picked);
  EXPECT_EQ(CleanStrToFloat(Text(2)), bore);
  EXPECT_EQ(kernel::PlanetBearingData[1].d, bore);
  foundation::DbClose();
}

}  // namespace
}  // namespace qir8::dbf::test
