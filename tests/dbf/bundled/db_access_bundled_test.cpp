// The bundled reference tables, as the build makes them, opened through the real browse window
// and picked from by the kernel's table pickers with a scripted browser.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dbf/append_lock_holder.h"
#include "dbf/bundled/bundled_tables_fixture.h"
#include "dbf/core/commands.h"
#include "dbf/core/engine.h"
#include "dbf/core/text_utils.h"
#include "dbf/dataset/db_access_tdbf4.h"
#include "dbf/install/unit_installer.h"
#include "foundation/calc_messages.h"
#include "foundation/db_access.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "kernel/bearing_records.h"
#include "kernel/bearing_tables.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/life.h"
#include "kernel/table_pickers.h"
#include "support/scripted_dialogs.h"

namespace qir8::dbf::test {
namespace {

namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::CurrentCalc;
using Script = qir8::testing::ScriptedDialogs::BrowseScript;

class BundledTablesTest : public BundledTablesFixture {
 protected:
  void SetUp() override { SetUpCopies("qir8_dbf_bundled_"); }
  static std::string Text(int i) { return FieldTextOf(i); }
};

TEST_F(BundledTablesTest, MaterialTableReadsEveryFieldOfEveryRecord) {
  foundation::DbOpen("qirwst.dbf");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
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
  EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Count, 0);
  foundation::DbClose();
}

TEST_F(BundledTablesTest, LifeTablePickedThroughTheKernel) {
  kernel::Doc().PairOperatingData.LifeRow = 1;
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 2, 1, {}});
  kernel::SelectLifeMaterial(1);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(kernel::Doc().PairOperatingData.LifeRow, 2);
  foundation::DbOpen("qirlife.dbf");
  foundation::DbGo(2);
  EXPECT_EQ(kernel::Doc().LifeRecord.MaterialClassText, Text(1));
  EXPECT_EQ(kernel::Doc().LifeRecord.N0F, CleanStrToInt(Text(2)));
  foundation::DbClose();
  // Cancel leaves the row as it was.
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Cancel, 3, 1, {}});
  kernel::SelectLifeMaterial(1);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(kernel::Doc().PairOperatingData.LifeRow, 2);
}

TEST_F(BundledTablesTest, BearingPickedByItsBoreThroughTheIndex) {
  // A bore the ball-bearing table holds: the browser opens on it and the pick takes it.
  foundation::DbOpen(std::string(kernel::BearingTableStem[1]) + ".dbf");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  const int32_t count = foundation::DbRecCount();
  ASSERT_GT(count, 2);
  foundation::DbGo(count / 2);
  const long double bore = CleanStrToFloat(Text(2));
  foundation::DbClose();
  ASSERT_GT(bore, 0);
  kernel::InitPlanetBearingData();
  kernel::Doc().PlanetBearingData[1].TableRow = 0;
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 0, 1, {}});
  kernel::SelectBearing(1, 1, 1, bore, 1000, 0, 1000, 1, 1, 0);
  std::string shown;
  for (const auto& m : dialogs_.dialogs.messages) shown += m.text + "\n";
  ASSERT_EQ(CurrentCalc().AbortFlag, 0) << shown << dialogs_.dialogs.browseRequests.size();
  const int32_t picked = kernel::Doc().PlanetBearingData[1].TableRow;
  ASSERT_GT(picked, 0);
  foundation::DbOpen(std::string(kernel::BearingTableStem[1]) + ".dbf");
  foundation::DbGo(picked);
  EXPECT_EQ(CleanStrToFloat(Text(2)), bore);
  EXPECT_EQ(kernel::Doc().PlanetBearingData[1].d, bore);
  foundation::DbClose();
}

TEST_F(BundledTablesTest, MaterialPickedIntoAGearAndPlainBrowsingTakesNothing) {
  auto& o = kernel::Doc().PairOperatingData;
  o.MaterialRow[2] = 3;
  // A decimal comma in the engine's texts still reads as a number.
  TzDecimalChar = ',';
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 2, 1, {}});
  kernel::SelectGearMaterial(2, 1);
  TzDecimalChar = '.';
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  ASSERT_EQ(dialogs_.dialogs.browseRequests.size(), 1u);
  EXPECT_TRUE(dialogs_.dialogs.browseRequests[0].SelectMode);
  EXPECT_EQ(dialogs_.dialogs.browseRequests[0].Caption, "material database gear 2   ");
  EXPECT_EQ(o.MaterialRow[2], 2);
  foundation::DbOpen("qirwst.dbf");
  foundation::DbGo(2);
  // The name is taken over without the field's blank padding.
  EXPECT_EQ(o.MaterialName[2] + std::string(Text(1).size() - o.MaterialName[2].size(), ' '), Text(1));
  EXPECT_EQ(o.MaterialName[2], "18CrNiMo7-6");
  EXPECT_EQ(o.MaterialClass[2], foundation::TextToInt(Text(2)));
  EXPECT_EQ(o.HeatTreatment[2], foundation::TextToInt(Text(4)));
  EXPECT_EQ(o.SigmaHlim[2], foundation::TextToInt(Text(7)));
  EXPECT_EQ(o.E[2], foundation::TextToInt(Text(9)));
  EXPECT_NEAR(static_cast<double>(o.nue[2]), static_cast<double>(CleanStrToFloat(Text(10))), 1e-12);
  EXPECT_GT(o.nue[2], 0.1);
  EXPECT_NEAR(static_cast<double>(o.rho[2]), static_cast<double>(CleanStrToFloat(Text(11))), 1e-12);
  foundation::DbClose();
  // Mode 0 browses and edits, takes nothing and ends like a cancelled pick.
  const auto before = o;
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 5, 1, {}});
  kernel::SelectGearMaterial(0, 0);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_FALSE(dialogs_.dialogs.browseRequests.back().SelectMode);
  EXPECT_EQ(o.MaterialRow, before.MaterialRow);
  EXPECT_EQ(o.MaterialName, before.MaterialName);
  // A stored row of 0 starts on row 1.
  CurrentCalc().AbortFlag = 0;  // as every command starts
  o.MaterialRow[1] = 0;
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 0, 1, {}});
  kernel::SelectGearMaterial(1, 1);
  EXPECT_EQ(o.MaterialRow[1], 1);
  EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Count, 0);
}

TEST_F(BundledTablesTest, ToolProfileAppendedThenPickedAgain) {
  auto& w = kernel::Doc().PairWorkData;
  w.alpha = 20;
  w.mn = 2.5L;
  w.alkP0[1] = 20;  // a chamfer at the pressure angle: stored without chamfer depth
  w.hFfP0mn[1] = 0.8L;
  w.hfP0mn[1] = 1.4L;
  w.haP0mn[1] = 1.25L;
  w.rhoaP0mn[1] = 0.39L;
  w.rhofP0mn[1] = 0.2L;
  w.alprP0[1] = 6;
  w.prP0mn[1] = 0.02L;
  w.ToolName[1] = "OWN PROFILE";
  w.ToolRow[1] = 1;
  w.ToolProfileCode[1] = 3;
  foundation::DbOpen("q1toolx.dbf");
  const int32_t count = foundation::DbRecCount();
  foundation::DbClose();
  kernel::AppendToolProfile(1);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(w.ToolRow[1], count + 1);
  EXPECT_EQ(w.ToolProfileCode[1], 0);
  // Read back through a pick that starts on the stored row.
  w.hfP0mn[1] = 0;
  w.ToolProfileCode[1] = 3;
  ProgramState.ErrorBoxSwitch = 1;
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 0, 1, {}});
  kernel::SelectToolProfile(1, 1);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(w.ToolRow[1], count + 1);
  EXPECT_EQ(kernel::Doc().ToolProfileRecord.hFfP0mn, 0);
  EXPECT_NEAR(static_cast<double>(w.hfP0mn[1]), 1.4, 1e-12);
  EXPECT_NEAR(static_cast<double>(w.rhoaP0mn[1]), 0.39, 1e-12);
  EXPECT_NEAR(static_cast<double>(w.rhofP0mn[1]), 0.2, 1e-12);
  EXPECT_EQ(TzTrimRight(w.ToolName[1]), "OWN PROFILE");
  EXPECT_EQ(w.ToolProfileCode[1], 0);
  EXPECT_FALSE(dialogs_.dialogs.Showed("Q1TOOLX-MODUL <> mn !"));
  // The same row for another module warns, and takes the profile all the same.
  w.mn = 3;
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 0, 1, {}});
  kernel::SelectToolProfile(1, 1);
  EXPECT_TRUE(dialogs_.dialogs.Showed("Q1TOOLX-MODUL <> mn !"));
  EXPECT_EQ(w.ToolRow[1], count + 1);
  // A bundled row has module 0: no warning.
  dialogs_.dialogs.messages.clear();
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 1, 1, {}});
  kernel::SelectToolProfile(1, 3);
  EXPECT_EQ(w.ToolRow[1], 1);
  EXPECT_FALSE(dialogs_.dialogs.Showed("Q1TOOLX-MODUL"));
  // Mode 0 takes nothing.
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 2, 1, {}});
  kernel::SelectToolProfile(1, 0);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(w.ToolRow[1], 1);
}

// A tool table that is there but cannot be opened: the pick stops after the failed open (no
// positioning on a closed table, no browser, no module check) and the gear keeps its profile.
TEST_F(BundledTablesTest, ToolPickStopsWhenTheTableCannotBeOpened) {
  {
    std::ofstream garbage(dir_ / "q1toolx.dbf", std::ios::binary | std::ios::trunc);
    garbage << "not a table";
  }
  auto& w = kernel::Doc().PairWorkData;
  w.ToolRow[2] = 4;
  w.mn = 7;
  kernel::Doc().ToolProfileRecord.mn = 2;  // a row read earlier for another module
  ProgramState.ErrorBoxSwitch = 1;
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 1, 1, {}});
  kernel::SelectToolProfile(2, 1);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(dialogs_.dialogs.browseRequests.empty());
  EXPECT_FALSE(dialogs_.dialogs.Showed("Database is not open"));
  EXPECT_FALSE(dialogs_.dialogs.Showed("Q1TOOLX-MODUL"));
  EXPECT_EQ(w.ToolRow[2], 4);
}

// Another program holds the append lock of the tool table: nothing is written and the gear
// keeps the row it had.
TEST_F(BundledTablesTest, RefusedAppendKeepsTheToolRow) {
  const std::string table = (dir_ / "q1toolx.dbf").string();
  AppendLockHolder holder;
  ASSERT_TRUE(holder.Start(table));
  const auto size = fs::file_size(table);
  kernel::Doc().PairWorkData.ToolRow[1] = 2;
  kernel::Doc().PairWorkData.ToolProfileCode[1] = 3;
  kernel::AppendToolProfile(1);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(dialogs_.dialogs.Showed("Lock failed [Insert]"));
  EXPECT_EQ(kernel::Doc().PairWorkData.ToolRow[1], 2);
  EXPECT_EQ(kernel::Doc().PairWorkData.ToolProfileCode[1], 3);
  holder.Release();
  EXPECT_EQ(fs::file_size(table), size);
}

}  // namespace
}  // namespace qir8::dbf::test
