// The planet-bearing operations with scripted dialogs and an in-memory bearing table: the pin
// proposal, the number and arrangement questions, the life question, and the row and pin diameter
// kept from before the pick on every stop.
#include "input/planet_bearing_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/program_state.h"
#include "kernel/document.h"
#include "project/project_file.h"
#include "kernel/bearing_test_support.h"
#include "kernel/gear_set.h"

namespace qir8::input {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;
using kernel::bearing_testing::FakeBrowseWindow;

// A cylindrical roller bearing row of the table: designation, bore 20, outer 42, width, C, C0.
std::vector<std::string> Zyrola(const std::string& name, const std::string& width, const std::string& c) {
  std::vector<std::string> r(22, "0");
  r[0] = name, r[1] = "20", r[2] = "42", r[3] = width, r[4] = c, r[5] = c, r[6] = "1000";
  r[8] = "10000", r[10] = "25", r[11] = "37", r[13] = "0.6", r[21] = "";
  return r;
}

class PlanetBearingInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qir8::testing::ResetAllRecords();
    dir_ = std::filesystem::temp_directory_path() /
           ("qir8-planet-bearing-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    ProgramState.DbfDir = ProgramState.TempDir = ProgramState.CadDir = ProgramState.PltDir = dir_.string();
    project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    CurrentCalc().AbortFlag = 0;
    previous_ = foundation::InstallDbAccess(&db);
  }
  void TearDown() override {
    foundation::InstallDbAccess(previous_);
    std::filesystem::remove_all(dir_);
  }
  void AddZyrola(const std::vector<std::vector<std::string>>& records) {
    FakeBrowseWindow::Table t;
    t.fields = {"DESIGN", "BORE", "OUTER", "WIDTH"};
    for (int k = 5; k <= 22; ++k) t.fields.push_back("F" + std::to_string(k));
    t.numeric.assign(22, true);
    t.numeric.front() = t.numeric.back() = false;
    t.records = records;
    db.tables["zyrola.dbf"] = t;
    std::ofstream(dir_ / "zyrola.dbf").put(' ');
  }
  // The planet's face width and speed as the test needs them.
  static void Planet(Real b, Real n) {
    kernel::Doc().GearSet.b[kernel::kMemberPi] = b;
    kernel::Doc().GearSetData.nPiBearing = n;
  }

  FakeBrowseWindow db;
  qir8::testing::ScopedDialogs scoped;
  std::filesystem::path dir_;

 private:
  foundation::DbAccess* previous_ = nullptr;
};

TEST(PlanetBearingRules, PinProposalAndQuestions) {
  // (10000 * 30 * 16 / pi / 300)^(1/3) = 17.2; 17.7 rounds to 18, the next standard bore is 20.
  EXPECT_EQ(ProposedPinDiameter(10000, 30), 20);
  EXPECT_TRUE(OneBearingPerPlanet(20, 38));
  EXPECT_FALSE(OneBearingPerPlanet(18, 38));
  EXPECT_TRUE(AsksLifeQuestion(0.8L));
  EXPECT_FALSE(AsksLifeQuestion(3));
  EXPECT_TRUE(AsksLifeQuestion(5.5L));
}

TEST(PlanetBearingRules, ArrangementOnlyForTaperAngularAndNj) {
  const struct {
    uint16_t type;
    const char* name;
    bool asks;
  } cases[] = {{1, "6204", false}, {6, "30204", true}, {8, "7204 B", true},
               {9, "3204", false}, {5, "NJ 204", true}, {5, "NU 204", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Doc().PlanetBearingData[1].TypeCode = c.type;
    Doc().PlanetBearingData[1].Designation = c.name;
    EXPECT_EQ(AsksArrangement(1), c.asks);
  }
}

TEST_F(PlanetBearingInputTest, NarrowNjBearingAsksNumberAndArrangement) {
  ProgramState.HelpLevel = 0;
  Planet(38, 1000);
  AddZyrola({Zyrola("NJ 204", "18", "50000"), Zyrola("NU 204", "20", "50000")});
  db.picks = {1};
  scoped.dialogs.choices = {5, 2, 1};  // cylindrical roller, two bearings, X
  SelectPlanetBearing(1);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  const auto& q = scoped.dialogs.questions;
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0], "bearing type for Pi");
  EXPECT_EQ(q[1], "number of bearings");
  EXPECT_EQ(q[2], "configuration");
  EXPECT_EQ(Doc().PlanetBearingData[1].Designation, "NJ 204");
  EXPECT_EQ(Doc().PlanetBearingData[1].BearingsPerPlanet, 2);
  EXPECT_EQ(Doc().PlanetBearingData[1].Arrangement, 1);
  EXPECT_EQ(kernel::Doc().GearSet.dB[kernel::kMemberPi], 20);

  // 20 mm on 38 mm: one bearing, nothing asked.
  scoped.dialogs.questions.clear();
  db.picks = {2};
  scoped.dialogs.choices = {5};
  SelectPlanetBearing(1);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(scoped.dialogs.questions.size(), 1u);
  EXPECT_EQ(Doc().PlanetBearingData[1].BearingsPerPlanet, 1);
}

// A cancel after the pick (number of bearings, arrangement, the life question, the browser) leaves
// the row and the pin diameter of before and the set calculated with them.
TEST_F(PlanetBearingInputTest, EveryStopAfterThePickRestoresRowAndPin) {
  Planet(38, 1000);
  kernel::CalcGearSet();  // the set's own speeds again
  CurrentCalc().AbortFlag = 0;
  AddZyrola({Zyrola("NJ 204", "18", "50000")});
  ASSERT_FALSE(Doc().PlanetBearingData[1].Designation.empty());
  const auto before = Doc().PlanetBearingData[1];
  const Real pin = kernel::Doc().GearSet.dB[kernel::kMemberPi];
  ProgramState.HelpLevel = 0;
  const struct {
    const char* what;
    std::vector<int> choices;
    std::vector<int32_t> picks;
  } cases[] = {{"number", {5, 0}, {1}}, {"arrangement", {5, 2, 0}, {1}}, {"browser", {5}, {0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scoped.dialogs.choices.assign(c.choices.begin(), c.choices.end());
    db.picks.assign(c.picks.begin(), c.picks.end());
    SelectPlanetBearing(1);
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    EXPECT_EQ(Doc().PlanetBearingData[1].Designation, before.Designation);
    EXPECT_EQ(Doc().PlanetBearingData[1].d, before.d);
    EXPECT_EQ(Doc().PlanetBearingData[1].L10, before.L10);
    EXPECT_EQ(kernel::Doc().GearSet.dB[kernel::kMemberPi], pin);
  }
}

// S dyn = C / P: the set's load P on the planet bearing sets C for 0.8 (asked) and 3 (accepted).
TEST_F(PlanetBearingInputTest, LifeQuestionOnlyOutsideOneToFive) {
  const PlanetLoads loads = PlanetLoadsOf(1);
  ASSERT_GT(loads.n, 0);
  ASSERT_GT(loads.Fr, 0);
  Planet(30, loads.n);  // 20 mm wide bearings: one per planet
  AddZyrola({Zyrola("NU 204", "20", "1"), Zyrola("NU 205", "20", "1")});
  db.picks = {1};
  scoped.dialogs.choices = {5};
  ProgramState.HelpLevel = 0;
  SelectPlanetBearing(1);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  const Real P = Doc().PlanetBearingData[1].P;
  ASSERT_GT(P, 0);
  AddZyrola({Zyrola("NU 204", "20", std::to_string(std::llround(0.8L * P))),
             Zyrola("NU 205", "20", std::to_string(std::llround(3 * P)))});

  ProgramState.HelpLevel = 1;
  const auto asked = [&] {
    for (const auto& q : scoped.dialogs.questions)
      if (q.find("S dyn") != std::string::npos) return true;
    return false;
  };
  scoped.dialogs.questions.clear();
  db.picks = {2};
  scoped.dialogs.choices = {5};
  SelectPlanetBearing(1);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_FALSE(asked());
  EXPECT_EQ(Doc().PlanetBearingData[1].Designation, "NU 205");

  // 0.8: asked; No picks again (the 3 one), Cancel would restore.
  scoped.dialogs.questions.clear();
  db.picks = {1, 2};
  scoped.dialogs.choices = {5};
  scoped.dialogs.yesNo = {'N'};
  SelectPlanetBearing(1);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_TRUE(asked());
  EXPECT_EQ(Doc().PlanetBearingData[1].Designation, "NU 205");

  db.picks = {1};
  scoped.dialogs.choices = {5};
  scoped.dialogs.yesNo = {'C'};
  SelectPlanetBearing(1);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(Doc().PlanetBearingData[1].Designation, "NU 205");
}

TEST_F(PlanetBearingInputTest, ResetForgetsTheChoiceOnlyOnYes) {
  kernel::bearing_testing::SetUpCylindricalRollerNJ206(2);
  scoped.dialogs.yesNo = {'N'};
  ResetPlanetBearingChoice(2);
  EXPECT_EQ(Doc().PlanetBearingData[2].Designation, "NJ 206 EC");
  scoped.dialogs.yesNo = {'J'};
  ResetPlanetBearingChoice(2);
  EXPECT_EQ(Doc().PlanetBearingData[2].Designation, "");
}

// "<" for a23 rates the row by method 1 but leaves the row's lives those of its own method 3.
TEST_F(PlanetBearingInputTest, LifeMethodButtonLeavesTheRowRatedByItsOwnMethod) {
  auto& b = kernel::bearing_testing::SetUpCylindricalRollerNJ206(1);
  b.LifeMethod = 3;
  EditPlanetBearingUse(1, [](uint16_t) { return true; });
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  const Real lnmIso = Doc().PlanetBearingData[1].Lnm;
  const Real a23 = RateWithLifeMethod(1, 1);
  EXPECT_GT(a23, 0);
  EXPECT_EQ(Doc().PlanetBearingData[1].LifeMethod, 3);
  EXPECT_EQ(Doc().PlanetBearingData[1].Lnm, lnmIso);
  // A cancelled dialog rates nothing.
  Doc().PlanetBearingData[1].Lnm = -1;
  EditPlanetBearingUse(1, [](uint16_t) { return false; });
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(Doc().PlanetBearingData[1].Lnm, -1);
}

}  // namespace
}  // namespace qir8::input
