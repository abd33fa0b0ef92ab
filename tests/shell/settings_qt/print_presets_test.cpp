/*
 * Checks the print dialog's values and the preset table without opening a form. One test sets the
 * configured values in PR, asks for the start values by drawing kind and stores a zero scale. The
 * other goes through a temporary copy of printout.dbf: it reads a bundled preset, changes it,
 * appends it as a new record and, once the table is closed, has Python's dbfread read the file
 * independently.
 */
#include "shell/print_presets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "dbf/install/unit_installer.h"
#include "dbf/dataset/db_access_tdbf4.h"
#include "foundation/db_access.h"
#include "foundation/program_state.h"
#include "graphics/print_settings.h"
#include "support/all_records.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"
#include "shell/settings_records.h"

namespace qir8::shell {
namespace {

namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::CurrentCalc;
using settings_testing::PR;

TEST(PrintDialogValues, StartValuesByDrawingKindAndZeroScale) {
  qir8::testing::ResetAllRecords();
  // These values differ from the production drawing's proposal, so the checks can tell which
  // source filled v: ScaleX is 0.95 for drawing kind 2, but the configured 0.5 for kind 1.
  PR.ScreendumpScale = 0.5;
  PR.PrintScaleVertical = 0.25;
  PR.ScreendumpOriginX = 7;
  PR.ScreendumpOriginY = 9;
  PR.PrintBorder = true;
  PR.PrintOrientation = 2;
  ProgramState.WindowsPrintMode = 2;
  PR.DrawingKind = 2;  // a production drawing: its own proposal, whatever is configured
  PrintDialogValues v = PrintDialogStartValues();
  EXPECT_EQ(v.ScaleX, 0.95);
  EXPECT_EQ(v.ScaleY, 1.0);
  EXPECT_EQ(v.OriginX, 0);
  EXPECT_FALSE(v.Border);
  EXPECT_EQ(v.Orientation, 1);
  EXPECT_EQ(v.ColorMode, 2);
  PR.DrawingKind = 1;
  v = PrintDialogStartValues();
  EXPECT_EQ(v.ScaleX, 0.5);
  EXPECT_EQ(v.ScaleY, 0.25);
  EXPECT_EQ(v.OriginY, 9);
  EXPECT_EQ(v.Orientation, 2);
  // A scale that reads 0 prints at 1.0, not an empty page.
  v.ScaleX = 0;
  v.ScaleY = 0;
  StorePrintDialogValues(v);
  EXPECT_EQ(PR.PrintScaleX, 1.0);
  EXPECT_EQ(PR.PrintScaleY, 1.0);
}

// The table object is installed as the program's database access for one test and replaced by the
// former one afterwards, before it is destroyed.
class PrintPresetTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dbf::TzResetForTests();
    qir8::testing::ResetAllRecords();
    dir_ = qir8::testing::MakeTempFolder("qir8_presets");
    fs::create_directories(dir_ / "temp");
    fs::copy_file(fs::path(QIR8_BUILD_DATA_DIR) / "printout.dbf", dir_ / "printout.dbf");
    ProgramState.DbfDir = dir_.string();
    ProgramState.TempDir = (dir_ / "temp").string();
    // This folder is not created, so no table can be found there and the copy in DbfDir is the one
    // to be used.
    foundation::WinConfig.WorkingDir = (dir_ / "none").string();
    previous_ = foundation::InstallDbAccess(&window_);
  }
  void TearDown() override {
    window_.CloseTable();
    foundation::InstallDbAccess(previous_);
    dbf::TzResetForTests();
    fs::remove_all(dir_);
  }
  fs::path dir_;
  qir8::testing::ScopedDialogs dialogs_;
  dbf::Tdbf4 window_;
  foundation::DbAccess* previous_ = nullptr;
};

TEST_F(PrintPresetTableTest, BundledLandscapePresetAndAppendReadByDbfread) {
  ASSERT_TRUE(OpenPrintPresetTable());
  ASSERT_GE(foundation::DbRecCount(), 2);
  foundation::DbGo(2);  // "A4 landscape 1:1"
  PrintDialogValues v = ReadPrintPreset();
  EXPECT_EQ(v.Orientation, 2);
  EXPECT_EQ(v.ScaleX, 1.0);
  EXPECT_EQ(v.ColorMode, 2);
  // The new values differ from the scales just read, so the last record cannot pass as a plain
  // copy of the preset. Orientation stays 2, which is why LANDSCAPE is expected as True.
  v.ScaleX = 0.5;
  v.ScaleY = 0.75;
  v.OriginX = -12;
  v.Border = true;
  AppendPrintPreset("half size with a name longer than twenty-five", v);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  // Counted after the append, so the number includes the new record and must equal the length of
  // dbfread's list.
  const int32_t count = foundation::DbRecCount();
  foundation::DbClose();
  // Closed before the other program opens the file, so that it reads a finished table.
  window_.CloseTable();

  if (!qir8::testing::ToolAvailable("/usr/bin/python3 -c 'import dbfread'", "python3-dbfread")) return;
  const std::string out = (dir_ / "out.txt").string();
  // t[-1] is the last record, the one just appended; its fields are printed on one line, which is
  // redirected to out.
  const std::string cmd =
      "/usr/bin/python3 -c \"import dbfread,sys; t=list(dbfread.DBF(sys.argv[1])); r=t[-1]; "
      "print(len(t), r['NAME'], r['XSCALE'], r['YSCALE'], r['XORIGIN'], r['LANDSCAPE'], r['BORDERLINE'])\" " +
      (dir_ / "printout.dbf").string() + " > " + out;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string text = qir8::testing::ReadFileBytes(out);
  // The name is cut to its first 25 characters, "half size with a name lon".
  EXPECT_EQ(text, std::to_string(count) + " half size with a name lon 0.5 0.75 -12 True True\n");
}

}  // namespace
}  // namespace qir8::shell
