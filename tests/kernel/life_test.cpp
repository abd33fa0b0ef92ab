#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/bundled_data.h"
#include "foundation/calc_messages.h"
#include "foundation/help_texts.h"
#include "foundation/db_access.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/life.h"
#include "kernel/strength_pair_fixture.h"

namespace qir8::kernel {
namespace {

using foundation::Real;
using strength_testing::HasMessage;
using strength_testing::HasMessageStarting;

// Browse window over the rows of fixtures/qirlife.csv; a pick accepts pickRow, or cancels when it
// is 0.
class LifeTableFake : public foundation::DbAccess {
 public:
  LifeTableFake() {
    std::ifstream in(std::string(QIR8_FIXTURE_DIR) + "/qirlife.csv");
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> fields;
      std::stringstream ss(line);
      std::string f;
      while (std::getline(ss, f, ';')) fields.push_back(f);
      rows.push_back(fields);
    }
  }
  void Open(const std::string& name) override {
    opened = name;
    current = 1;
  }
  void Close() override {}
  void SetTitles(const std::string&, const std::string& t2) override { title = t2; }
  void Browse(const std::string&, int mode) override {
    browseMode = mode;
    if (pickRow == 0) {
      foundation::CurrentCalc().AbortFlag = 1;
    } else {
      current = pickRow;
      foundation::CurrentCalc().AbortFlag = 0;
    }
  }
  void Go(int32_t n) override { current = std::max(1, std::min<int32_t>(n, static_cast<int32_t>(rows.size()))); }
  void First() override { current = 1; }
  int32_t RecNo() override { return current; }
  void Append() override {}
  std::string FieldName(int i) override {
    return i >= 1 && i <= static_cast<int>(names.size()) ? names[static_cast<size_t>(i - 1)] : std::string();
  }
  int32_t RecCount() override { return static_cast<int32_t>(rows.size()); }
  bool RecordDeleted() override { return deleted; }
  std::string FieldText(int i) override {
    const auto& r = rows[current - 1];
    return i >= 1 && i <= static_cast<int>(r.size()) ? r[i - 1] : std::string();
  }
  void SetFieldText(int, const std::string&) override {}
  void SetFieldFloat(int, double) override {}
  void BuildIndex(const std::string&, const std::string&) override {}
  void UseIndexFile(const std::string&) override {}
  void FindKey(const std::string&) override {}
  bool KeyFound() override { return false; }

  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> names = {"CLASS", "N0F", "NNF", "PF", "N0H", "NNH", "PH", "SOURCE"};
  bool deleted = false;
  int32_t current = 1;
  int32_t pickRow = 2;
  int browseMode = -1;
  std::string opened;
  std::string title;
};

// A DBF directory holding the life table (its name in capitals, as old installations have it) and
// the fake installed for the test's lifetime.
class LifeTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strength_testing::LoadHelicalTestPair();
    dir_ = std::filesystem::temp_directory_path() /
           ("qir8_life_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "QIRLIFE.DBF") << "x";
    foundation::ProgramState.DbfDir = dir_.string();
    previous_ = foundation::InstallDbAccess(&fake_);
  }
  void TearDown() override {
    foundation::InstallDbAccess(previous_);
    std::filesystem::remove_all(dir_);
  }
  void SetSpectrum(std::initializer_list<LoadSpectrumItem> items) {
    auto& o = Doc().PairOperatingData;
    o.LoadSpectrumCount = static_cast<int32_t>(items.size());
    int i = 1;
    for (const auto& it : items) o.LoadSpectrumItems[i++] = it;
  }

  LifeTableFake fake_;
  std::filesystem::path dir_;
  foundation::DbAccess* previous_ = nullptr;
};

TEST(LifeLines, CyclesFromSafety) {
  struct Case {
    const char* what;
    Real (*line)(Real);
    Real safety;
    Real expected;
  };
  const Case cases[] = {
      {"DIN flank SH=1 endures", [](Real s) { return FlankCyclesDin(2, 2, 0, s, 1); }, 1, 1E10L},
      {"DIN flank pitting", [](Real s) { return FlankCyclesDin(2, 2, 0, s, 1); }, 0.8L, 2615654.7985762814L},
      {"DIN flank extreme", [](Real s) { return FlankCyclesDin(2, 2, 2, s, 1); }, 0.8L, 17532367.913357988L},
      {"DIN flank extreme steep", [](Real s) { return FlankCyclesDin(2, 2, 2, s, 1); }, 0.7L, 2684942.540533507L},
      {"DIN flank nitrocarburised", [](Real s) { return FlankCyclesDin(7, 2, 0, s, 1); }, 0.95L, 398888.7143472165L},
      {"DIN flank class 8", [](Real s) { return FlankCyclesDin(1, 8, 0, s, 1); }, 0.95L, 0},
      {"DIN root case-hardened", [](Real s) { return RootCyclesDin(2, 2, s); }, 0.8L, 430948.6151343822L},
      {"DIN root other", [](Real s) { return RootCyclesDin(1, 3, s); }, 0.5L, 39417.01946501787L},
      {"ISO flank SH=1 finite", [](Real s) { return FlankCyclesIso(2, 2, 0, s, 1); }, 1, 5E7L},
      {"ISO flank SH=1/0.85", [](Real s) { return FlankCyclesIso(2, 2, 0, s, 1); }, 1 / 0.85L, 1E10L},
      {"ISO flank pitting", [](Real s) { return FlankCyclesIso(2, 2, 0, s, 1); }, 0.8L, 2615654.7985762814L},
      {"ISO flank with ZLvR", [](Real s) { return FlankCyclesIso(2, 2, 0, s, 0.95L); }, 0.8L, 3496740.8881314993L},
      {"ISO flank extreme at 1", [](Real s) { return FlankCyclesIso(2, 2, 2, s, 1); }, 1, 1E9L},
      {"ISO flank extreme", [](Real s) { return FlankCyclesIso(2, 2, 2, s, 1); }, 0.8L, 19905774.48501599L},
      {"ISO flank beyond static", [](Real s) { return FlankCyclesIso(2, 2, 0, s, 1); }, 0.6L, 0},
      {"ISO root case-hardened", [](Real s) { return RootCyclesIso(2, 2, s); }, 0.8L, 426914.2860812493L},
      {"ISO root heat-treated", [](Real s) { return RootCyclesIso(1, 3, s); }, 0.8L, 747945.3917290543L},
      {"ISO root endures", [](Real s) { return RootCyclesIso(1, 3, s); }, 1.2L, 1E10L},
  };
  for (const Case& c : cases) {
    foundation::ResetCalcMessages();
    const Real nl = c.line(c.safety);
    EXPECT_NEAR(static_cast<double>(nl), static_cast<double>(c.expected), static_cast<double>(c.expected) * 1e-9)
        << c.what;
  }
}

// The ISO flank lines with ZL·Zv·ZR = 0.942155 (the example's Pi-Pe). SH is rated with the
// lubricant, speed and roughness factors at their endurance value; at the static point they are 1,
// so the line runs in x = 1/SH through (1E5, 1.6/0.942155 = 1.69823) and the knee (5E7, 1), and on
// from the knee, where they keep their value, to (1E10, 0.85). By hand:
//   SH 0.9999: 5E7 * 1.0001^-(ln 500 / ln 1.69823 = 11.73477)           = 4.99414E7
//   SH 1:      the knee, 5E7 (a line through (5E7, 1/0.942155) put 2.07E8 here)
//   SH 1.1:    1E10 * (0.909091/0.85)^-(ln 200 / ln(1/0.85) = 32.60123)  = 1.11795E9 (was 2.01E9)
//   SH 0.6:    x = 1.6667 lies below the static point 1.69823: 5E7 * 1.6667^-11.73477 = 124631 (was 0)
// Extreme pitting: the share of the factors at 1E7 is ln(1E7/6E5)/ln(1E9/6E5) = 0.379238, so that
// point lies at x = 1.3 * 0.942155^(0.379238 - 1) = 1.348985; the knee is (1E9, 1):
//   SH 0.8: 1E9 * 1.25^-(ln 100 / ln 1.348985 = 15.38376)                = 3.22968E7 (was 4.11E7)
//   SH 0.7: 1E7 * (1.428571/1.348985)^-(ln(1E7/6E5) / ln(1.69823/1.348985) = 12.21966) = 4.96357E6
TEST(LifeLines, IsoFlankLineRunsThroughItsPoints) {
  constexpr Real kZ = 0.942155L;
  const struct {
    int kind;
    Real sh;
    Real expected;
  } cases[] = {
      {0, 0.9999L, 49941357.6155822L}, {0, 1, 5E7L},         {0, 1.1L, 1117950428.835723L},
      {0, 0.6L, 124630.75051630799L},  {2, 1, 1E9L},         {2, 0.8L, 32296784.451334458L},
      {2, 0.7L, 4963574.604522292L},
  };
  for (const auto& c : cases) {
    const Real nl = FlankCyclesIso(2, 2, c.kind, c.sh, kZ);
    EXPECT_NEAR(static_cast<double>(nl), static_cast<double>(c.expected), static_cast<double>(c.expected) * 1e-9)
        << "kind " << c.kind << " SH " << static_cast<double>(c.sh);
  }
  // Beyond the static point the flank fails at once.
  EXPECT_EQ(FlankCyclesIso(2, 2, 0, 1 / (1.6L / kZ) * 0.999L, kZ), 0);
}

// A life line without slope (static strength equal to the endurance strength, ZL·Zv·ZR = Za)
// means failure at once for any overload, not a division by zero.
TEST(LifeLines, FlatDinLineFailsAtOnce) {
  EXPECT_EQ(FlankCyclesDin(2, 2, 0, 0.9L, 1.6L), 0);
  EXPECT_EQ(FlankCyclesDin(7, 2, 2, 0.9L, 1.1L), 0);
  EXPECT_EQ(FlankCyclesIso(2, 2, 0, 0.9L, 1.6L), 0);
}

// DIN 3990's lines start at their static point; a greater overload fails at once, the line is not
// carried on below its first point's cycles. By hand, with f = 1/S:
// - pitting, nitrided (Z 1.3 at 1E5, 1 at 2E6; ZL·Zv·ZR 0.92809 at the knee, 1 at the static point):
//   the static point is f = 1.3/0.92809 = 1.40073. The example's ring by DIN at 1,150 Nm has SH
//   0.64452, f = 1.55154: past it, 0 (the line carried on gave 2E6 / 1.55154^(ln 20 / ln 1.40073 =
//   8.8897) = 40,291). At SH 0.72, f = 1.38889: 2E6 / 1.38889^8.8897 = 1.0784E5, just above 1E5.
// - pitting, case-hardened (Z 1.6 at 1E5, 1 at 5E7), ZL·Zv·ZR 1: static at f = 1.6; SH 0.62 (f =
//   1.6129) gives 0; SH 0.63 (f = 1.5873): 5E7 / 1.5873^(ln 500 / ln 1.6 = 13.2226) = 1.1111E5.
// - pitting, nitrocarburised (Z 1.1 at 1E5) with ZL·Zv·ZR 1.12 above 1.1: the static strength lies
//   below the endurance strength, any overload fails at once (the rising line gave more cycles than
//   the knee's 2E6).
// - root, case-hardened: 3E6 / f^(1/0.115) reaches its first point, 1E3 cycles, at f = 3000^0.115 =
//   2.51152; SF 0.39 (f = 2.5641) gives 0 (was 3E6 / 2.5641^8.69565 = 834); SF 0.4 (f = 2.5) gives
//   3E6 / 2.5^8.69565 = 1,039.
// - root, through-hardened: 3E6 / f^6.25 reaches 1E4 cycles at f = 300^0.16 = 2.49146; SF 0.4 (f =
//   2.5) gives 0 (was 9,772); SF 0.402 (f = 2.48756): 3E6 / 2.48756^6.25 = 10,082.
// - root, nitrided: 3E6 / f^(1/0.059) reaches 1E3 at f = 3000^0.059 = 1.60363; SF 0.62 (f = 1.6129)
//   gives 0 (was 909); SF 0.63 (f = 1.5873): 3E6 / 1.5873^16.9492 = 1,192.
TEST(LifeLines, DinLinesEndAtTheirStaticPoint) {
  struct Case {
    const char* what;
    Real (*line)(Real);
    Real safety;
    Real expected;
  };
  const Case cases[] = {
      {"nitrided flank past", [](Real s) { return FlankCyclesDin(5, 3, 0, s, 0.92809L); }, 0.64452L, 0},
      {"nitrided flank short", [](Real s) { return FlankCyclesDin(5, 3, 0, s, 0.92809L); }, 0.72L, 107836},
      {"case-hardened flank past", [](Real s) { return FlankCyclesDin(2, 2, 0, s, 1); }, 0.62L, 0},
      {"case-hardened flank short", [](Real s) { return FlankCyclesDin(2, 2, 0, s, 1); }, 0.63L, 111112},
      {"nitrocarburised flank, static below endurance",
       [](Real s) { return FlankCyclesDin(7, 2, 0, s, 1.12L); }, 0.95L, 0},
      {"case-hardened root past", [](Real s) { return RootCyclesDin(2, 2, s); }, 0.39L, 0},
      {"case-hardened root short", [](Real s) { return RootCyclesDin(2, 2, s); }, 0.4L, 1039.4L},
      {"through-hardened root past", [](Real s) { return RootCyclesDin(1, 3, s); }, 0.4L, 0},
      {"through-hardened root short", [](Real s) { return RootCyclesDin(1, 3, s); }, 0.402L, 10082},
      {"nitrided root past", [](Real s) { return RootCyclesDin(5, 3, s); }, 0.62L, 0},
      {"nitrided root short", [](Real s) { return RootCyclesDin(5, 3, s); }, 0.63L, 1191.6L},
  };
  for (const Case& c : cases) {
    foundation::ResetCalcMessages();
    const Real nl = c.line(c.safety);
    EXPECT_NEAR(static_cast<double>(nl), static_cast<double>(c.expected), static_cast<double>(c.expected) * 1e-3)
        << c.what;
  }
}

TEST(LifeLines, StaticLimitMessages) {
  foundation::ResetCalcMessages();
  FlankCyclesDin(2, 2, 0, 0.6L, 1);
  EXPECT_TRUE(HasMessage("Error  : Pitting"));
  RootCyclesDin(2, 2, 0.6L);
  EXPECT_TRUE(HasMessage("Error  : fatigue fract."));
}

TEST(LifeLines, HoursFromCycles) {
  EXPECT_NEAR(static_cast<double>(HoursFromCycles(3.6E6L, 1000, 2)), 30.0, 1e-9);
  EXPECT_NEAR(static_cast<double>(HoursFromCycles(3.6E6L, -1000, 1)), 60.0, 1e-9);
  EXPECT_EQ(HoursFromCycles(3.6E6L, 0, 1), 0);
}

TEST_F(LifeTableTest, SingleItemAtNominalTorqueGivesFactorsOne) {
  SetSpectrum({{1E6L, 300}});
  EvalLoadSpectrum(500, 400);
  const auto& o = Doc().PairOperatingData;
  EXPECT_EQ(fake_.opened, "qirlife.dbf");
  EXPECT_NEAR(static_cast<double>(o.KAFspectrum), 1.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(o.KAHspectrum), 1.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(o.MeanTorqueFactor), 1.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(o.TnF), 500, 1e-9);
  EXPECT_NEAR(static_cast<double>(o.T0F), 500 * std::pow(3000.0, 1 / 8.7), 1e-6);
  EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 0);
}

TEST_F(LifeTableTest, TwoItemsByHand) {
  Doc().PairOperatingData.LifeRow = 2;  // flank exponent 13.2
  SetSpectrum({{1E5L, 450}, {1E6L, 300}});
  EvalLoadSpectrum(500, 400);
  const auto& o = Doc().PairOperatingData;
  EXPECT_EQ(Doc().LifeRecord.pH, 13.2);
  const double sf = (std::pow(1.5, 8.7) * 1e5 + 1e6) / 1.1e6;
  const double sh = (std::pow(1.5, 13.2) * 1e5 + 1e6) / 1.1e6;
  const double kaf = std::pow(sf, 1 / 8.7);
  EXPECT_NEAR(static_cast<double>(o.KAFspectrum), kaf, 1e-12);
  EXPECT_NEAR(static_cast<double>(o.KAHspectrum), std::pow(sh, 1 / 13.2), 1e-12);
  EXPECT_NEAR(static_cast<double>(o.Neq), 1.1e6, 1e-6);
  EXPECT_NEAR(static_cast<double>(o.T0Feq), kaf * 300 * std::pow(1.1e6 / 1e3, 1 / 8.7), 1e-9);
  EXPECT_NEAR(static_cast<double>(o.TnFeq), kaf * 300 * std::pow(1.1e6 / 3e6, 1 / 8.7), 1e-9);
  const double tm = std::cbrt((450.0 * 450 * 450 * 1e5 + 300.0 * 300 * 300 * 1e6) / 1.1e6);
  EXPECT_NEAR(static_cast<double>(o.MeanTorqueFactor), tm / 300, 1e-12);
  EXPECT_FALSE(HasMessage("Error  : error at load spectrum"));
}

TEST_F(LifeTableTest, SpectrumFailures) {
  SetSpectrum({{1E5L, 100}, {1E6L, 300}});
  EvalLoadSpectrum(500, 400);
  EXPECT_TRUE(HasMessage("Warning: Lastkoll: T2 > T1"));
  EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 0);

  foundation::ResetCalcMessages();
  SetSpectrum({{1E5L, 100}, {1E6L, 50}});
  EvalLoadSpectrum(500, 400);
  EXPECT_TRUE(HasMessage("Fatal  : no load-spectrum torque T reaches half of T in !"));
  EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 1);

  foundation::ResetCalcMessages();
  SetSpectrum({{1E6L, 300}});
  EvalLoadSpectrum(0, 400);
  EXPECT_TRUE(HasMessage("Error  : error at load spectrum"));

  foundation::ResetCalcMessages();
  Doc().PairOperatingData.T[1] = 0;
  EvalLoadSpectrum(500, 400);
  EXPECT_TRUE(HasMessage("Error  : no torque in this mesh: no life under the spectrum !"));
  EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 1);
  Doc().PairOperatingData.T[1] = 300;

}

// A life table the evaluation cannot use (not in the DBF directory nor among the bundled data,
// without the row asked for, the row deleted, a column renamed, a row without a life line) is an
// error of the reference table: named with its row, kept for the batch's exit code, and the
// spectrum is left unevaluated instead of being rated with another row.
TEST_F(LifeTableTest, UnusableTableIsNamedAndNotReadPast) {
  struct Case {
    const char* what;
    int32_t row;
    std::function<void(LifeTableFake&)> damage;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"row 0", 0, [](LifeTableFake&) {}, "Error  : QIRLIFE.DBF row 0 ! (the table holds rows 1 to 3)"},
      {"row -3", -3, [](LifeTableFake&) {}, "Error  : QIRLIFE.DBF row -3 !"},
      {"row 4", 4, [](LifeTableFake&) {}, "Error  : QIRLIFE.DBF row 4 !"},
      {"row 99999", 99999, [](LifeTableFake&) {}, "Error  : QIRLIFE.DBF row 99999 !"},
      {"row deleted", 2, [](LifeTableFake& f) { f.deleted = true; }, "Error  : QIRLIFE.DBF row 2 ! (the row is deleted)"},
      {"N0F renamed", 2, [](LifeTableFake& f) { f.names[1] = "N0_F"; }, "Error  : QIRLIFE.DBF row 2 ! (no column N0F"},
      {"no life line", 3, [](LifeTableFake&) {}, "Error  : QIRLIFE.DBF row 3 ! (no usable life line)"},
      {"missing", 2, [this](LifeTableFake&) { std::filesystem::remove(dir_ / "QIRLIFE.DBF"); },
       "Error  : QIRLIFE.DBF not found"},
  };
  const std::string savedBundled = foundation::BundledDataDir;
  foundation::BundledDataDir.clear();
  auto& o = Doc().PairOperatingData;
  for (const Case& c : cases) {
    LifeTableFake fresh;
    c.damage(fresh);
    foundation::InstallDbAccess(&fresh);
    foundation::ResetCalcMessages();
    foundation::ClearReferenceTableProblems();
    o.LifeRow = c.row;
    o.T0F = o.KAFspectrum = 123;
    SetSpectrum({{1E6L, 300}});
    EvalLoadSpectrum(500, 400);
    EXPECT_TRUE(HasMessageStarting(c.message)) << c.what << ": " << foundation::CurrentCalc().CalcMessageList.Texts[1];
    EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1) << c.what;
    EXPECT_EQ(o.T0F, 0) << c.what;
    EXPECT_EQ(o.KAFspectrum, 0) << c.what;
    const auto kept = foundation::ReferenceTableProblems();
    ASSERT_EQ(kept.size(), 1u) << c.what;
    EXPECT_EQ(kept[0].rfind(c.message, 0), 0u) << c.what << ": " << kept[0];
  }
  foundation::InstallDbAccess(&fake_);
  foundation::ClearReferenceTableProblems();

  // The table not in the DBF directory but among the bundled data: the bundled one is read.
  const std::filesystem::path bundled = dir_ / "bundled";
  std::filesystem::create_directories(bundled);
  std::ofstream(bundled / "qirlife.dbf") << "x";
  foundation::BundledDataDir = bundled.string();
  foundation::ResetCalcMessages();
  o.LifeRow = 2;
  EvalLoadSpectrum(500, 400);
  foundation::BundledDataDir = savedBundled;
  EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Count, 0) << foundation::CurrentCalc().CalcMessageList.Texts[1];
  EXPECT_GT(o.KAFspectrum, 0);
  EXPECT_TRUE(foundation::ReferenceTableProblems().empty());
}

// A row without a usable life line, or cycles that cancel out, give a message or neutral values,
// never a result of an earlier evaluation and never a value that is not finite.
TEST_F(LifeTableTest, UnusableRowAndCancellingCycles) {
  auto& o = Doc().PairOperatingData;
  o.LifeRow = 3;  // root exponent 0
  o.T0F = o.KAFspectrum = 123;
  SetSpectrum({{1E6L, 300}});
  EvalLoadSpectrum(500, 400);
  EXPECT_TRUE(HasMessageStarting("Error  : QIRLIFE.DBF row 3 !"));
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(o.T0F, 0);
  EXPECT_EQ(o.KAFspectrum, 0);

  foundation::ResetCalcMessages();
  o.LifeRow = 1;
  SetSpectrum({{1E6L, 300}, {-1E6L, 100}});
  EvalLoadSpectrum(500, 400);
  EXPECT_EQ(o.MeanTorqueFactor, 1);
  for (Real r : {o.KAFspectrum, o.KAHspectrum, o.T0F, o.T0H, o.TnFeq, o.T0Heq}) EXPECT_TRUE(std::isfinite(r));
}

TEST_F(LifeTableTest, SelectLifeMaterialTakesThePickedRow) {
  Doc().PairOperatingData.LifeRow = 1;
  SelectLifeMaterial(1);
  EXPECT_EQ(fake_.browseMode, 1);
  EXPECT_EQ(fake_.title, "select material and heat treatment");
  EXPECT_EQ(Doc().PairOperatingData.LifeRow, 2);
  EXPECT_EQ(Doc().LifeRecord.MaterialClassText, "Eh (case-hardened)");
  EXPECT_EQ(Doc().LifeRecord.NnH, 50000000);
  EXPECT_EQ(Doc().LifeRecord.pH, 13.2);

  // Cancel (the answer of a run without display) leaves the choice alone.
  fake_.pickRow = 0;
  Doc().PairOperatingData.LifeRow = 1;
  SelectLifeMaterial(1);
  EXPECT_EQ(Doc().PairOperatingData.LifeRow, 1);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
}

}  // namespace
}  // namespace qir8::kernel
