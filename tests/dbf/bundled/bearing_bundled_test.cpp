// One bearing of each of the ten bundled bearing tables, as the build makes them, picked through
// the real browse window with a scripted browser and rated by the planet-bearing calculation.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "dbf/bundled/bundled_tables_fixture.h"
#include "dbf/core/engine.h"
#include "dbf/core/text_utils.h"
#include "dbf/dataset/db_access_tdbf4.h"
#include "dbf/install/unit_installer.h"
#include "foundation/calc_messages.h"
#include "foundation/db_access.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "kernel/bearing_records.h"
#include "kernel/bearing_tables.h"
#include "kernel/document.h"
#include "support/scripted_dialogs.h"

namespace qir8::dbf::test {
namespace {

namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;
using Script = qir8::testing::ScriptedDialogs::BrowseScript;

class BundledBearingTest : public BundledTablesFixture {
 protected:
  void SetUp() override {
    SetUpCopies("qir8_bearing_bundled_");
    CurrentCalc().FatalFlag = 0;
    foundation::CurrentProject().MathMessagesOff = 0;
  }
  static std::string Text(int i) { return AllTrim(FieldTextOf(i)); }
};

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// The middle record of each table, rated at 1000 N, 1000 1/min (below every permissible speed) and
// the default minimum load, so that only the findings of the table row itself can appear.
TEST_F(BundledBearingTest, OneBearingOfEachTypePickedAndRated) {
  for (uint16_t type = 1; type <= kernel::kBearingTypeCount; ++type) {
    SCOPED_TRACE(kernel::BearingTableStem[type]);
    const std::string table = std::string(kernel::BearingTableStem[type]) + ".dbf";
    foundation::DbOpen(table);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    const int32_t count = foundation::DbRecCount();
    ASSERT_GT(count, 0);
    const int32_t record = (count + 1) / 2;
    foundation::DbGo(record);
    const std::string designation = Text(1);
    const Real bore = CleanStrToFloat(Text(2));
    foundation::DbClose();

    // Needle bearings and cylindrical roller bearings without flanges take no axial load.
    const bool flanged = Contains(designation, "NJ") || Contains(designation, "NUP");
    const bool axial = type != 3 && type != 4 && type != 10 && (type != 5 || flanged);
    const Real Fa = axial ? 100 : 0;

    kernel::InitPlanetBearingData();
    foundation::ResetCalcMessages();
    dialogs_.dialogs.messages.clear();
    dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, record, 1, {}});
    if (type == 1) dialogs_.dialogs.choices.push_back(2);  // normal clearance
    kernel::SelectBearing(type, 1, 1, bore, 1000, Fa, 1000, 1, 2, 1);
    std::string shown;
    for (const auto& m : dialogs_.dialogs.messages) shown += m.text + "\n";
    ASSERT_EQ(CurrentCalc().AbortFlag, 0) << shown;
    EXPECT_EQ(CurrentCalc().FatalFlag, 0);
    EXPECT_TRUE(dialogs_.dialogs.messages.empty()) << shown;

    const kernel::WaelzLagerTyp& b = Doc().PlanetBearingData[1];
    EXPECT_EQ(b.TypeCode, type);
    EXPECT_EQ(b.TableRow, record);
    EXPECT_EQ(b.Designation, designation);
    EXPECT_EQ(b.d, bore);
    for (Real v : {b.D, b.B, b.C, b.C0, b.nLimit, b.P, b.P0, b.Nu1, b.Nu, b.Kappa, b.A23, b.L10,
                   b.Lnm, b.S, b.S0}) {
      EXPECT_TRUE(std::isfinite(v) && v > 0) << static_cast<double>(v);
    }
    if (type == 1) {
      EXPECT_GT(b.Mass, 0);  // estimated from the rings
    }

    // A double-row angular contact bearing is rated only at 25, 35 or 45 degrees; every other
    // angle gives the rating's own complaint. Nothing else may be reported.
    const bool ratedAngle = foundation::RealsEqual(b.Alpha, 25) ||
                            foundation::RealsEqual(b.Alpha, 35) ||
                            foundation::RealsEqual(b.Alpha, 45);
    const int expectedMessages = type == 9 && !ratedAngle ? 1 : 0;
    std::string listed;
    for (int k = 1; k <= foundation::CurrentCalc().CalcMessageList.Count; ++k)
      listed += foundation::CurrentCalc().CalcMessageList.Texts[k] + "\n";
    EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Count, expectedMessages) << listed;
    if (expectedMessages == 1) {
      EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Texts[1], "Error  : schrku2: ALPHA=25,35,45!");
    }
  }
}

}  // namespace
}  // namespace qir8::dbf::test
