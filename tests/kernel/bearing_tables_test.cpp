#include "kernel/bearing_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "bearing_test_support.h"
#include "foundation/help_texts.h"
#include "foundation/program_state.h"
#include "kernel/document.h"

namespace qir8::kernel {
namespace {

using bearing_testing::BearingTest;
using bearing_testing::FakeBrowseWindow;
using foundation::ProgramState;
using foundation::CurrentCalc;

// A table whose first and last columns are texts and all others numbers. Columns 2 to 4 carry
// distinct names: DBF field names ignore case, so "d" and "D" could not both be used.
FakeBrowseWindow::Table MakeTable(std::vector<std::string> fields,
                                  std::vector<std::vector<std::string>> records) {
  FakeBrowseWindow::Table t;
  t.numeric.assign(fields.size(), true);
  t.numeric.front() = false;
  t.numeric.back() = false;
  t.fields = std::move(fields);
  t.records = std::move(records);
  return t;
}

class BearingTables : public BearingTest {
 protected:
  void SetUp() override {
    BearingTest::SetUp();
    AddTable("rikula",
             MakeTable({"DESIGN", "BORE", "OUTER", "WIDTH", "R", "C", "C0", "NREF", "NLIMIT", "DI1",
                        "DO1", "DIMB", "DIMC", "CU", "PRICE", "REMARK"},
                       {{"6206", "30", "62", "16", "1", "19500", "11300", "15000", "10000", "38",
                         "54", "0", "0", "475", "5.2", "first"},
                        {"6205", "25", "52", "15", "1", "14800", "7800", "17000", "18000", "31.5",
                         "46.3", "0", "0", "335", "4.1", "second"},
                        {"6204", "20", "47", "14", "1", "12700", "6550", "19000", "20000", "27",
                         "40", "0", "0", "280", "3.0", "third"}}));
    Doc().PlanetBearingData[1].Nu40 = 68;
    Doc().PlanetBearingData[1].Theta = 70;
  }
};

TEST_F(BearingTables, NextStandardBore) {
  const struct {
    Real pin;
    Real bore;
  } cases[] = {{23.4L, 25}, {20, 25}, {18.4L, 20}, {0, 10}, {540, 560}, {560, 600}, {900, 600}};
  for (const auto& c : cases) EXPECT_EQ(NextStandardBore(c.pin), c.bore) << static_cast<double>(c.pin);
}

TEST_F(BearingTables, PickOfAGrooveBallBearingByBoreThenRated) {
  db.picks = {-1};             // accept the record the browser stands on
  dialogs.dialogs.choices = {2};  // normal clearance
  SelectBearing(1, 1, 1, 25, 2000, 1000, 3000, 1, 2, 1);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);

  // Size index over bore, outer diameter and width, then over the bore for the seek.
  ASSERT_EQ(db.builtIndexes.size(), 2u);
  EXPECT_EQ(db.builtIndexes[0].first, "BORE*1000000+OUTER*1000+WIDTH");
  EXPECT_EQ(db.builtIndexes[1].first, "BORE");
  EXPECT_EQ(db.builtIndexes[0].second, db.builtIndexes[1].second);
  EXPECT_NE(db.builtIndexes[0].second.find("qir8-"), std::string::npos);  // the process's folder
  EXPECT_NE(db.builtIndexes[0].second.find("rikula"), std::string::npos);
  ASSERT_EQ(db.soughtKeys.size(), 1u);
  EXPECT_EQ(std::stod(db.soughtKeys[0]), 25.0);
  EXPECT_NE(db.soughtKeys[0].find("25.0"), std::string::npos);
  EXPECT_EQ(db.browsedFrom.back(), 2);
  EXPECT_EQ(db.browseModes.back(), 1);
  EXPECT_FALSE(db.isOpen);
  EXPECT_EQ(db.titles[1], "bearing load Fr = 2000 N   Fa = 1000 N ");

  const WaelzLagerTyp& b = Doc().PlanetBearingData[1];
  EXPECT_EQ(b.TypeCode, 1);
  EXPECT_EQ(b.TableRow, 2);
  EXPECT_EQ(b.Designation, "6205");
  EXPECT_EQ(b.Remark, "second");
  EXPECT_EQ(b.d, 25);
  EXPECT_EQ(b.D1, 46.3L);  // the table's decimal, as a saved project gives it back
  EXPECT_EQ(b.C, 14800);
  EXPECT_EQ(b.Cu, 335);
  EXPECT_EQ(b.nLimit, 18000);
  EXPECT_SIG4(b.Y, 1.4075L);
  EXPECT_SIG4(b.P, 2527.5L);
  EXPECT_SIG4(b.L10, 200.77L);
  EXPECT_SIG4(b.Mass, 0.10708L);
}

// The normal-clearance factors are in the row before the clearance question; a cancelled
// question leaves them there and the row unrated.
TEST_F(BearingTables, GrooveBallPickReadsNormalFactorsBeforeTheClearanceQuestion) {
  WaelzLagerTyp& b = Doc().PlanetBearingData[1];
  b.ClearanceCode = 4;
  db.picks = {2};
  dialogs.dialogs.choices = {0};
  SelectBearing(1, 1, 1, 25, 2000, 1000, 3000, 1, 2, 1);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  ASSERT_FALSE(dialogs.dialogs.questions.empty());
  EXPECT_EQ(dialogs.dialogs.questions.back(), "radial and axial factor");
  EXPECT_EQ(b.ClearanceCode, 4);
  EXPECT_EQ(b.Designation, "6205");
  EXPECT_SIG4(b.X, 0.56L);
  EXPECT_SIG4(b.Y, 1.4075L);
  EXPECT_EQ(b.P, 0);
  EXPECT_FALSE(db.isOpen);
}

TEST_F(BearingTables, RepeatedPickShowsThePreviousRecord) {
  Doc().PlanetBearingData[1].TypeCode = 1;
  Doc().PlanetBearingData[1].TableRow = 1;
  db.picks = {3};
  dialogs.dialogs.choices = {2};
  SelectBearing(1, 1, 1, 25, 2000, 500, 3000, 1, 2, 1);
  EXPECT_EQ(db.browsedFrom.back(), 1);  // by record number, not by the proposed bore
  EXPECT_TRUE(db.soughtKeys.empty());
  EXPECT_EQ(Doc().PlanetBearingData[1].TableRow, 3);
  EXPECT_EQ(Doc().PlanetBearingData[1].Designation, "6204");
}

TEST_F(BearingTables, NeedleCagePickTakesThreeQuartersOfTheLimitAsReferenceSpeed) {
  AddTable("nadelk", MakeTable({"DESIGN", "BORE", "OUTER", "WIDTH", "C", "C0", "CU", "NLIMIT",
                                "NEXTRA", "X10", "PRICE", "REMARK"},
                               {{"K 25x31x17", "25", "31", "17", "17000", "27500", "3100", "12000",
                                 "5", "0", "1.5", "cage"}}));
  // A table file named in capitals passes the file check as well.
  std::filesystem::rename(dbfDir / "nadelk.dbf", dbfDir / "NADELK.DBF");
  WaelzLagerTyp& b = Doc().PlanetBearingData[2];
  b.Mass = 2;
  b.r = 0.6L;
  b.Nu40 = 68;
  db.picks = {1};
  SelectBearing(10, 2, 1, 25, 3000, 0, 2000, 1, 2, 1);
  EXPECT_EQ(b.TypeCode, 10);
  EXPECT_EQ(b.nLimit, 12000);
  EXPECT_EQ(b.nRef, 9000);
  EXPECT_EQ(b.nExtra, 5);
  EXPECT_EQ(b.r, 0);
  EXPECT_EQ(b.Mass, 0);  // no mass column in this table
  EXPECT_EQ(b.P, 3000);
  EXPECT_SIG4(b.Frm, 0.02L * 17000);
  EXPECT_TRUE(dialogs.dialogs.questions.empty());  // no clearance question for needle cages
}

TEST_F(BearingTables, TaperRollerTableIsIndexedOnItsFourthColumn) {
  std::vector<std::string> fields = {"DESIGN", "BORE", "OUTER", "T", "C", "C0", "CU", "NREF",
                                     "NLIMIT", "MASS", "DI1", "WIDTH", "DIMA", "R", "R1", "R2"};
  for (int k = 17; k <= 31; ++k) fields.push_back("F" + std::to_string(k));
  fields.push_back("REMARK");
  auto record = [](std::string des, std::string bore) {
    std::vector<std::string> r(32, "0");
    r[0] = des;
    r[1] = bore;
    r[2] = "62";
    r[3] = "17.25";   // T
    r[4] = "40000";
    r[5] = "44000";
    r[9] = "0.23";    // mass
    r[11] = "16";     // B
    r[12] = "14";     // outer-ring width
    r[14] = "1.5";    // r1
    r[15] = "0.5";    // r2
    r[26] = "0.37";   // e
    r[27] = "1.6";    // Y
    r[28] = "0.9";    // Y0
    r[29] = "0";      // no contact angle in the table
    r[31] = "taper";
    return r;
  };
  AddTable("kerola", MakeTable(fields, {record("30206", "30"), record("30205", "25")}));
  Doc().PlanetBearingData[1].Nu40 = 68;
  db.picks = {-1};
  SelectBearing(6, 1, 1, 99, 5000, 1000, 1500, 1, 2, 1);
  ASSERT_FALSE(db.builtIndexes.empty());
  EXPECT_EQ(db.builtIndexes[0].first, "BORE*1000000+OUTER*1000+T");
  EXPECT_EQ(db.browsedFrom.back(), 2);  // bore 99 not found: first in index order (bore 25)
  const WaelzLagerTyp& b = Doc().PlanetBearingData[1];
  EXPECT_EQ(b.Designation, "30205");
  EXPECT_EQ(b.DimT, 17.25L);
  EXPECT_EQ(b.B, 16);
  EXPECT_EQ(b.DimA, 14);
  EXPECT_EQ(b.DimG, 14);
  EXPECT_EQ(b.DimE, 1.5L);
  EXPECT_EQ(b.DimF, 0.5L);
  EXPECT_SIG4(b.Mass, 0.23L);
  EXPECT_SIG4(b.Alpha, std::atan(0.4L / 1.6L) * 180 / std::acos(-1.0L));
}

TEST_F(BearingTables, AngleReplacementsStayFinite) {
  std::vector<std::string> pekula = {"DESIGN", "BORE", "OUTER", "WIDTH"};
  for (int k = 5; k <= 22; ++k) pekula.push_back("F" + std::to_string(k));
  pekula.push_back("REMARK");
  std::vector<std::string> good(23, "0"), odd(23, "0");
  good[0] = "2205";
  good[1] = "25";
  good[2] = "52";
  good[3] = "15";
  good[8] = "0.14";  // mass
  odd[0] = "broken";
  AddTable("pekula", MakeTable(pekula, {good, odd}));
  std::vector<std::string> schrku2 = {"DESIGN", "BORE", "OUTER", "WIDTH"};
  for (int k = 5; k <= 20; ++k) schrku2.push_back("F" + std::to_string(k));
  schrku2.push_back("REMARK");
  std::vector<std::string> noAngle(21, "0");
  noAngle[0] = "3205";
  AddTable("schrku2", MakeTable(schrku2, {noAngle}));

  db.picks = {1};
  SelectBearing(2, 1, 1, 25, 1000, 0, 1000, 1, 2, 1);
  EXPECT_SIG4(Doc().PlanetBearingData[1].Alpha, std::atan(33.0L / 154) * 180 / std::acos(-1.0L));
  EXPECT_SIG4(Doc().PlanetBearingData[1].Mass, 0.14L);  // the table's mass is kept
  // These rows carry no load ratings: their rating ends with a message and AbortFlag, which a
  // user's next pick starts without.
  CurrentCalc().AbortFlag = 0;
  db.picks = {2};
  SelectBearing(2, 1, 1, 25, 1000, 0, 1000, 1, 2, 1);
  EXPECT_EQ(Doc().PlanetBearingData[1].Alpha, 0);  // d + D = 0: no angle to derive
  CurrentCalc().AbortFlag = 0;
  db.picks = {1};
  SelectBearing(9, 2, 1, 25, 1000, 0, 1000, 1, 2, 1);
  EXPECT_EQ(Doc().PlanetBearingData[2].Y, 0);  // no contact angle: no axial factor
}

TEST_F(BearingTables, TableCommandOnlyBrowses) {
  Doc().PlanetBearingData[1].TypeCode = 3;
  Doc().PlanetBearingData[1].TableRow = 0;
  dialogs.dialogs.choices = {1};
  db.picks = {3};
  SelectBearing(0, 1, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(db.browseModes.back(), 0);
  EXPECT_TRUE(db.builtIndexes.empty());
  EXPECT_FALSE(db.isOpen);
  const WaelzLagerTyp& b = Doc().PlanetBearingData[1];
  EXPECT_EQ(b.TypeCode, 3);
  EXPECT_TRUE(b.Designation.empty());
  EXPECT_EQ(b.TableRow, 0);

  // With the database mode 2 the table stays open in the browse window.
  foundation::WinConfig.DatabaseMode = 2;
  db.picks = {2};
  SelectBearing(1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_TRUE(db.isOpen);
  EXPECT_TRUE(Doc().PlanetBearingData[1].Designation.empty());
}

TEST_F(BearingTables, CancelAndMissingTableLeaveTheRow) {
  db.picks = {0};
  SelectBearing(1, 1, 1, 25, 2000, 1000, 3000, 1, 2, 1);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_FALSE(db.isOpen);
  EXPECT_TRUE(Doc().PlanetBearingData[1].Designation.empty());

  CurrentCalc().AbortFlag = 0;
  const size_t opened = db.opened.size();
  const std::string bundled = foundation::BundledDataDir;
  foundation::BundledDataDir.clear();  // nor a bundled one to fall back on
  SelectBearing(7, 1, 1, 25, 2000, 1000, 3000, 1, 2, 1);  // no perola table
  foundation::BundledDataDir = bundled;
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(db.opened.size(), opened);
  EXPECT_TRUE(dialogs.dialogs.Showed("perola.dbf not found or no access !"));

  CurrentCalc().AbortFlag = 0;
  dialogs.dialogs.choices = {0};
  SelectBearing(0, 1, 1, 25, 2000, 1000, 3000, 1, 2, 1);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(db.opened.size(), opened);
}

}  // namespace
}  // namespace qir8::kernel
