#include "reports/mesh_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/message_help.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_naming.h"
#include "project/project_file.h"
#include "reports/gear_set_report.h"
#include "reports/loaded_sets.h"
#include "reports/project_sweep.h"
#include "reports/report_fixture.h"
#include "support/test_support.h"

namespace qir8::reports::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

// The report of one mesh of the calculated example (mesh 1 Si-Pi unless said).
class MeshReportTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    LoadExample();
    kernel::CalcMeshAlone(1);
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    foundation::ClearCalcMessages();
  }
  std::vector<std::string> Pair(uint16_t part) {
    return TxtLines([part] { PrintPairReport(part); });
  }
};

TEST_F(MeshReportTest, PartsSelectGeometryStrengthOrNothing) {
  const auto all = Pair(0);
  EXPECT_TRUE(HasRow(all, "center distance", "a"));
  EXPECT_TRUE(HasRow(all, "safety factor pitting", "SH"));
  const auto geometry = Pair(1);
  EXPECT_TRUE(HasRow(geometry, "center distance", "a"));
  EXPECT_FALSE(HasRow(geometry, "safety factor pitting", "SH"));
  const auto strength = Pair(2);
  EXPECT_FALSE(HasRow(strength, "center distance", "a"));
  EXPECT_TRUE(HasRow(strength, "safety factor tooth breakage", "SF"));
  // Part 4 opens and closes an empty report.
  EXPECT_TRUE(Pair(4).empty());
  EXPECT_TRUE(std::filesystem::exists("example.txt"));
}

TEST_F(MeshReportTest, InternalCounterpartWithSameToothCount) {
  Doc().PairWorkData.z[2] = -Doc().PairWorkData.z[1];
  for (uint16_t part : {0, 2, 3}) {
    dialogs_.dialogs.messages.clear();
    EXPECT_TRUE(Pair(part).empty()) << part;
    EXPECT_FALSE(std::filesystem::exists("example.txt")) << part;
    EXPECT_TRUE(dialogs_.dialogs.Showed("No strength calculation if z2=-z1 !")) << part;
  }
  const auto geometry = Pair(1);
  EXPECT_TRUE(HasRow(geometry, "tooth depth", "h"));
  EXPECT_TRUE(HasRow(geometry, "dim.ov/bw.pins finished min.", "MdRmin"));
}

TEST_F(MeshReportTest, RackRowsFromAThousandTeeth) {
  Doc().PairWorkData.z[2] = 999;
  auto lines = Pair(1);
  EXPECT_FALSE(HasRow(lines, "center distance - pitch diam.2/2", "a-r2"));
  EXPECT_FALSE(HasRow(lines, "control dimension ball-da rack", "MKamax"));
  Doc().PairWorkData.z[2] = 1000;
  Doc().PairWorkData.MdKMax[2] = 30;
  Doc().PairWorkData.MdKMin[2] = 29;
  Doc().PairWorkData.da[2] = 20;
  lines = Pair(1);
  EXPECT_TRUE(HasRow(lines, "center distance - pitch diam.2/2", "a-r2"));
  const auto max = Row(lines, "control dimension ball-da rack", "MKamax");
  const auto min = Row(lines, "control dimension ball-da rack", "MKamin");
  ASSERT_EQ(max.size(), 5u);
  EXPECT_EQ(max[3], "");
  EXPECT_EQ(max[4], "    5.000");
  EXPECT_EQ(min[4], "    4.500");
  // No rack height in the pair data: the rows that need it stay out.
  EXPECT_FALSE(HasRow(lines, "height rack", "h-da"));
}

TEST_F(MeshReportTest, FlankTolerancesByStandardAndModule) {
  struct Case {
    int standard;
    long double mn;
    std::string heading;  // empty: no section
  };
  const Case cases[] = {
      {0, 0.9L, ""},
      {0, 0.95L, "ALLOWABLE DEVIATIONS ACC. TO DIN 3961"},
      {1, 0.5L, "Flank tolerances according to ISO 1328-1:2013-09"},
      {1, 1.75L, "Flank tolerances according to ISO 1328-1:2013-09"},
      // An unknown standard code names no standard but still prints the DIN rows.
      {7, 1.75L, "ALLOWABLE DEVIATIONS ACC. TO "},
  };
  for (const Case& c : cases) {
    Doc().PairOperatingData.QualityStandardCode = c.standard;
    Doc().PairWorkData.mn = c.mn;
    const auto lines = Pair(1);
    const bool din = HasRow(lines, "profile form tolerance", "ff");
    const bool iso = HasRow(lines, "Profile form tolerance", "ffalphaT");
    if (c.heading.empty()) {
      EXPECT_FALSE(din || iso) << c.standard << " " << static_cast<double>(c.mn);
      continue;
    }
    EXPECT_GE(IndexOf(lines, c.heading), 0) << c.heading;
    EXPECT_EQ(iso, c.standard == 1);
    EXPECT_EQ(din, c.standard != 1);
    if (c.standard == 7) {
      EXPECT_TRUE(HasRow(lines, "flank tolerance class to ", ""));
    }
  }
}

TEST_F(MeshReportTest, InternalGearLimitsPrintAsMagnitudes) {
  Doc().PairWorkData.WMin[1] = 10.1L;
  Doc().PairWorkData.WMax[1] = 10.2L;
  Doc().PairWorkData.WMin[2] = -40.5L;
  Doc().PairWorkData.WMax[2] = -40.25L;
  const auto lines = Pair(1);
  const auto max = Row(lines, "span meas. finished, max.", "Wmax");
  const auto min = Row(lines, "span meas. finished, min.", "Wmin");
  ASSERT_EQ(max.size(), 5u);
  EXPECT_EQ(max[3], "   10.200");
  EXPECT_EQ(max[4], "   40.500");
  EXPECT_EQ(min[3], "   10.100");
  EXPECT_EQ(min[4], "   40.250");
  EXPECT_EQ(Row(lines, "span meas. tolerance", "TW")[4], "    0.250");
}

TEST_F(MeshReportTest, TipReductionAndToothCorrectionSwitchRows) {
  Doc().PairWorkData.kmn = {0, 0, 0};
  auto lines = Pair(1);
  EXPECT_TRUE(HasRow(lines, "tip diameter", "da max"));
  EXPECT_TRUE(HasRow(lines, "tip diameter tolerance", "A da"));
  EXPECT_FALSE(HasRow(lines, "tip dia.w.tip reduction", "da"));
  Doc().PairWorkData.kmn[2] = 0.1L;
  lines = Pair(1);
  EXPECT_FALSE(HasRow(lines, "tip diameter", "da max"));
  EXPECT_TRUE(HasRow(lines, "tip dia.w/o.tip reduction", "da0"));
  EXPECT_EQ(Row(lines, "tip dia.w.tip reduction", "da").size(), 5u);

  // Without correction texts two empty lines follow "xemin"; with one the block stands there.
  auto xemin = IndexOf(lines, "gen.addend.modif.coef. fin.\txemin");
  ASSERT_GE(xemin, 0);
  EXPECT_EQ(lines[xemin + 1], "");
  EXPECT_EQ(lines[xemin + 2], "");
  EXPECT_EQ(lines[xemin + 3], "TOOTH PITCHES, TOOTH DIMENSIONS");
  Doc().PairWorkData.ToothCorrectionText[2] = "tip relief 5 \xE6m";
  lines = Pair(1);
  xemin = IndexOf(lines, "gen.addend.modif.coef. fin.\txemin");
  EXPECT_EQ(lines[xemin + 2], "TOOTH CORRECTION FACTOR, TOOTH RELIEF");
  EXPECT_EQ(lines[xemin + 4], "tooth correction factor gear 2 : tip relief 5 \xC2\xB5m");
}

TEST_F(MeshReportTest, UnknownCodesPrintEmptyNamesAndNothingUnprintable) {
  Doc().PairOperatingData.HeatTreatment = {0, 99, -3};
  Doc().PairWorkData.CalcMethodCode = 9;
  Doc().PairWorkData.HelixHand = {0, 1, 42};
  Doc().PairWorkData.ContactPattern = 300;
  Doc().PairWorkData.InputFsh = 0;
  Doc().PairWorkData.dw = {0, 0, 0};
  Doc().PairWorkData.jtmin = 0.05L;
  const std::string text = OnTxt([] { PrintPairReport(0); });
  const auto lines = SplitCrLf(text);
  EXPECT_GE(IndexOf(lines, "heat treatment               gear1:              "), 0);
  EXPECT_GE(IndexOf(lines, "CALCULATION METHOD:    "), 0);
  const auto hand = Row(lines, "tooth alignment gear 1/2", "right-hand");
  ASSERT_EQ(hand.size(), 4u);
  EXPECT_EQ(hand[3], "");
  const auto angle = Row(lines, "torsional backlash min.ang.", "jtmin");
  ASSERT_EQ(angle.size(), 5u);
  EXPECT_EQ(angle[3], "");
  for (const auto& line : lines)
    for (const auto& field : Fields(line)) EXPECT_FALSE(Unprintable(field)) << line;
}

TEST_F(MeshReportTest, StrengthSwitches) {
  auto& w = Doc().PairWorkData;
  auto& op = Doc().PairOperatingData;
  w.PrintIntermediateValues = 1;
  w.InputFsh = 0;
  w.GrindingNotch = 0;
  op.LifeFactorMode = 1;
  w.CalcMethodCode = 4;
  auto lines = Pair(2);
  EXPECT_TRUE(HasRow(lines, "life factor", "ZNT"));
  EXPECT_TRUE(HasRow(lines, "life factor", "YNT"));
  EXPECT_FALSE(HasRow(lines, "time until pitting", "tH1"));
  EXPECT_TRUE(HasRow(lines, "Rim thickness factor", "YB"));
  EXPECT_TRUE(HasRow(lines, "Deep tooth factor", "YDT"));
  EXPECT_GE(IndexOf(lines, "Sigma-F0 = Ft/(b*mn)*YF*YS(g)*Ybeta*YB*YDT"), 0);
  EXPECT_TRUE(HasRow(lines, "equivalent misalignment", "fsh"));
  EXPECT_TRUE(HasRow(lines, "shaft diameter of the pinion", "dsh"));
  EXPECT_FALSE(HasRow(lines, "notch tg/rg", "tg/rg"));
  // Pinion factor in gear 1's column only, gear-2 factor in gear 2's only.
  const auto zb = Row(lines, "single contact factor pinion", "ZB");
  const auto zd = Row(lines, "single contact factor gear 2", "ZD");
  ASSERT_EQ(zb.size(), 5u);
  ASSERT_EQ(zd.size(), 5u);
  EXPECT_NE(zb[3], "");
  EXPECT_EQ(zb[4], "");
  EXPECT_EQ(zd[3], "");
  EXPECT_NE(zd[4], "");

  w.CalcMethodCode = 2;
  w.GrindingNotch = 1;
  lines = Pair(2);
  EXPECT_FALSE(HasRow(lines, "equivalent misalignment", "fsh"));
  EXPECT_TRUE(HasRow(lines, "mesh misalignment", "fma"));
  EXPECT_TRUE(HasRow(lines, "eff.equivalent misalignment", "F\xC3\x9Fy"));
  EXPECT_FALSE(HasRow(lines, "shaft diameter of the pinion", "dsh"));
  EXPECT_FALSE(HasRow(lines, "single contact factor gear 2", "ZD"));
  EXPECT_TRUE(HasRow(lines, "notch tg/rg", "tg/rg"));
  EXPECT_GE(IndexOf(lines, "Sigma-F0 = Ft/(b*mn)*YF*YS*Ybeta"), 0);

  w.CalcMethodCode = 3;
  lines = Pair(2);
  EXPECT_FALSE(HasRow(lines, "mesh misalignment", "fma"));
  EXPECT_FALSE(HasRow(lines, "tooth root normal chord", "sFn"));
  EXPECT_TRUE(HasRow(lines, " qs", "qs"));

  w.CalcMethodCode = 1;
  w.InputFsh = 1;
  w.PrintIntermediateValues = 0;
  w.Visc40 = 0;
  w.Visc100 = 0;
  w.TOil = 0;
  op.LifeFactorMode = 0;
  op.SH = {0, 0.9L, 2.0L};
  op.tH1 = {0, 1200, 0};
  op.tH2 = {0, 1200, 0};
  op.NLH1 = {0, 5e6L, 1e11L};
  op.NLH2 = {0, 5e6L, 1e11L};
  lines = Pair(2);
  EXPECT_FALSE(HasRow(lines, "shaft diameter of the pinion", "dsh"));
  EXPECT_TRUE(HasRow(lines, "crowning", ""));
  EXPECT_FALSE(HasRow(lines, "life factor", "ZNT"));
  EXPECT_EQ(IndexOf(lines, "Sigma-H0 ="), -1);
  EXPECT_TRUE(HasRow(lines, "lubricant", ""));
  EXPECT_FALSE(HasRow(lines, "nominal viscosity at 40 C", "v40"));
  EXPECT_FALSE(HasRow(lines, "lubricant temperature", "TOil"));
  const auto pitting = Row(lines, "time until pitting", "tH1");
  ASSERT_EQ(pitting.size(), 5u);
  EXPECT_EQ(pitting[4], "infinite");
  EXPECT_FALSE(HasRow(lines, "time until extreme pitting", "tH2"));
}

TEST_F(MeshReportTest, ImperialAddsNormalPitchAndConvertsLengths) {
  foundation::WinConfig.UnitSystem = 1;
  const auto lines = Pair(1);
  EXPECT_TRUE(HasRow(lines, "Normal Pitch", "Pn"));
  const auto shift = Row(lines, "profile shift", "x  mn");
  ASSERT_EQ(shift.size(), 5u);
  EXPECT_EQ(shift[2], "in");
  foundation::WinConfig.UnitSystem = 0;
}

TEST_F(MeshReportTest, ColumnHeadsNameTheMembersOfTheMesh) {
  const auto lines = ScreenLines([] { PrintMeshReport(3, 1); });
  bool found = false;
  for (const auto& l : lines)
    if (l.find(" 1: Pe") != std::string::npos && l.find(" 2: H") != std::string::npos) found = true;
  EXPECT_TRUE(found);
  EXPECT_EQ(Doc().PairWorkData.z[2], Doc().GearSet.z[kernel::kMemberH]);
}

TEST_F(MeshReportTest, WorkshopSheetSideFollowsTheToothCounts) {
  struct Case {
    int member;
    int zSi, zPi, zPe, zSe;
    uint16_t side;
  };
  const Case cases[] = {
      {1, 20, 20, 18, 36, 1}, {2, 20, 20, 18, 36, 2}, {1, 30, 20, 18, 36, 2},
      {5, 20, 17, 20, 40, 2}, {5, 20, 17, 40, 20, 1}, {5, 20, 17, 20, 20, 2},
      {3, 30, 17, 18, 36, 1}, {4, 30, 17, 18, 36, 2}, {0, 30, 17, 18, 36, 0},
  };
  const auto saved = Doc().GearSet.z;
  for (const Case& c : cases) {
    Doc().GearSet.z = saved;
    Doc().GearSet.z[1] = c.zSi;
    Doc().GearSet.z[2] = c.zPi;
    Doc().GearSet.z[3] = c.zPe;
    Doc().GearSet.z[5] = c.zSe;
    const MemberMesh m = MemberMeshAndSide(c.member);
    EXPECT_EQ(m.side, c.side) << c.member << " " << c.zSi << " " << c.zSe;
    // Si and Pi in Si-Pi, Pe and H in Pe-H, Se in Se-Pe; no mesh for another member.
    EXPECT_EQ(m.mesh, (std::array<int32_t, 6>{0, 1, 1, 3, 3, 4}[static_cast<size_t>(c.member)])) << c.member;
  }
  Doc().GearSet.z = saved;
}

TEST_F(MeshReportTest, ManufacturingSheetRows) {
  auto& w = Doc().PairWorkData;
  w.q = {0, 0, 0};
  w.Aq = {0, 0.1L, 0.1L};
  w.beta = 0;
  auto lines = TxtLines([] { PrintManufacturingSheet(2); });
  EXPECT_FALSE(HasRow(lines, "machin.allowance", "q"));
  EXPECT_FALSE(HasRow(lines, "dim.ov/betw.balls", "MdK max."));
  EXPECT_TRUE(HasRow(lines, "dim.ov/betw.pins", "MdR max."));
  EXPECT_EQ(Row(lines, "no. of teeth", "z")[3], "   30");  // Si is gear 2 of mesh 1
  w.q[2] = 0.2L;
  w.beta = 12;
  w.MdRqMax[2] = 40.4561L;
  w.MdRMax[2] = 40.1234L;
  lines = TxtLines([] { PrintManufacturingSheet(2); });
  EXPECT_EQ(Row(lines, "machin.allowance", "q")[3], "0.200 +0.100");
  EXPECT_TRUE(HasRow(lines, "dim.ov/betw.balls", "MdK th."));
  const auto pins = Row(lines, "dim.ov/betw.pins", "MdR max.");
  ASSERT_EQ(pins.size(), 5u);
  EXPECT_EQ(pins[3], "40.456");
  EXPECT_EQ(pins[4], "40.123");
  EXPECT_GE(IndexOf(lines, "printout  "), 0);
}

// The ring's production sheet (View > Printout > Production Sheet > H) gives its measuring limits
// as the pair report does: magnitudes, the larger one "max.", premachined and finished alike.
TEST_F(MeshReportTest, RingManufacturingSheetLimitsAsTheReport) {
  kernel::CalcMeshAlone(3);
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  auto& w = Doc().PairWorkData;
  ASSERT_LT(w.z[2], 0);
  w.beta = 12;  // the ball rows are printed for a helical gear
  w.q[2] = 0.2L;  // and the premachined column with an allowance
  const auto report = Pair(1);
  const auto sheet = TxtLines([] { PrintManufacturingSheet(2); });
  auto value = [](const std::vector<std::string>& row, size_t i) {
    return i < row.size() ? std::stod(row[i]) : -1.0;
  };
  const struct {
    const char *sheetLabel, *sheetSymbol, *reportLabel, *reportSymbol;
  } rows[] = {
      {"dim.ov/betw.balls", "MdK max.", "dim.ov/bw.balls finish.max.", "MdKmax"},
      {"dim.ov/betw.balls", "MdK min.", "dim.ov/bw.balls finish.min.", "MdKmin"},
      {"dim.ov/betw.pins", "MdR max.", "dim.ov/bw.pins finished max.", "MdRmax"},
      {"dim.ov/betw.pins", "MdR min.", "dim.ov/bw.pins finished min.", "MdRmin"},
      {"span measure", "W max.", "span meas. finished, max.", "Wmax"},
      {"span measure", "W min.", "span meas. finished, min.", "Wmin"},
  };
  for (const auto& r : rows) {
    const auto s = Row(sheet, r.sheetLabel, r.sheetSymbol);
    const auto p = Row(report, r.reportLabel, r.reportSymbol);
    ASSERT_EQ(s.size(), 5u) << r.sheetSymbol;
    ASSERT_GE(p.size(), 5u) << r.reportSymbol;
    // The report's gear 2 column against the sheet's finished column.
    EXPECT_NEAR(value(s, 4), value(p, 4), 0.0006) << r.sheetSymbol;
    EXPECT_GT(value(s, 3), 0) << r.sheetSymbol;  // premachined as a magnitude too
  }
  EXPECT_GT(value(Row(sheet, "dim.ov/betw.balls", "MdK max."), 4), value(Row(sheet, "dim.ov/betw.balls", "MdK min."), 4));
}

#ifdef QIR8_BUILT_DATA_DIR
class MeshAloneTest : public ReportTest {};

// A mesh's printouts (the pair report, the workshop sheet of each of its gears) and its view
// prepare the same mesh alone: whichever comes first, the other leaves the program's document as
// it found it. Against the set as calculated, only the pair records differ (they hold the mesh);
// the set records, the messages and the flags are the set's. Over the example, a toothless ring
// (Pe-H not rated), an idle planet and a set with a load spectrum of peaks.
TEST_F(MeshAloneTest, PrintoutsAndViewsLeaveTheDocumentAsTheOtherLeftIt) {
  const char* const sets[] = {"data/example.qr8", "tests/reports/fixtures/repro_sets/ex-pin03-zpe19.qr8",
                              "tests/reports/fixtures/repro_sets/helical100-idle-planet.qr8",
                              "tests/reports/fixtures/formed_sets/peaks.qr8"};
  // The members whose workshop sheets each mesh prints (Si-Pi, Pi-Pe, Pe-H, Se-Pe).
  const std::array<std::vector<int32_t>, 5> members = {{{}, {1, 2}, {}, {3, 4}, {5}}};
  const auto printouts = [&](int32_t mesh) {
    for (uint16_t part : {uint16_t{0}, uint16_t{1}, uint16_t{2}}) OnTxt([=] { PrintMeshReport(mesh, part); });
    for (int32_t member : members[static_cast<size_t>(mesh)]) OnTxt([=] { PrintWorkshopSheet(member); });
  };
  for (const char* set : sets) {
    SCOPED_TRACE(set);
    ASSERT_TRUE(LoadSet(set));
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    foundation::CurrentProject().CurrentFileName = "proj";
    const kernel::Document calculated = Doc();
    for (int32_t mesh = 1; mesh <= 4; ++mesh) {
      SCOPED_TRACE(mesh);
      Doc() = calculated;
      kernel::CalcMeshAlone(mesh);  // as View prepares the mesh
      const kernel::Document viewed = Doc();
      kernel::Document others = viewed;
      {
        const kernel::DocumentScope scope(others);
        kernel::TakePairRecords(calculated);
      }
      // Factors the view took from the mesh's load spectrum: the set's are held for the set.
      if (viewed.SetFactors.held) {
        EXPECT_EQ(viewed.SetFactors.KAF, calculated.PairOperatingData.KAF);
        EXPECT_EQ(viewed.SetFactors.KAH, calculated.PairOperatingData.KAH);
      }
      others.SetFactors = {};
      EXPECT_TRUE(others == calculated) << "the view changed more than the pair records";
      EXPECT_EQ(viewed.PairOperatingData.GearName1, kernel::MeshMemberName(mesh, 1));
      EXPECT_EQ(viewed.PairOperatingData.GearName2, kernel::MeshMemberName(mesh, 2));
      printouts(mesh);
      EXPECT_TRUE(Doc() == viewed) << "a printout after the view";
      kernel::CalcMeshAlone(mesh);
      EXPECT_TRUE(Doc() == viewed) << "a view after the printout";
      Doc() = calculated;
      printouts(mesh);
      EXPECT_TRUE(Doc() == viewed) << "a printout of the set as calculated";
    }
  }
}

// The first line in which two texts differ, with its number; empty when they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream la(a), lb(b);
  std::string x, y;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(la, x)), moreB = static_cast<bool>(std::getline(lb, y));
    if (!moreA && !moreB) return "";
    if (!moreA) x = "<none>";
    if (!moreB) y = "<none>";
    if (x != y) return "line " + std::to_string(line) + ": \"" + x + "\" -> \"" + y + "\"";
  }
}

// What a save writes of the project as it stands, every real with all its bits.
std::string Saved() { return project::ProjectFingerprint(true); }

// A look changes no byte a save writes and no answer after it, whichever source the application
// factors KAF and KAH have. Over every set the tests hold, with the factors typed and taken from the
// load spectrum: a save after a view of each mesh (with and without its drawing values) writes the
// bytes the save before wrote, the report (the message list, the set's printout and the meshes')
// is the one without the views, and so is the report after the source is switched, where the
// factors the pair record holds become typed (a view of Si-Pi once left its spectrum's factors
// there, which the save wrote and the switched set was rated with).
TEST_F(MeshAloneTest, NoViewChangesASaveOrTheAnswerAfterTheFactorsSourceIsSwitched) {
  std::vector<std::string> sets = FixtureSets();
  for (const char* folder : {kSavedSetsFolder, kReproSetsFolder, kFormedSetsFolder, kVerdictSetsFolder, kLookSetsFolder})
    for (const std::string& set : ReproSets(folder)) sets.push_back(set);
  ASSERT_GT(sets.size(), 40u);
  const auto outcome = [this] {
    foundation::CurrentProject().CurrentFileName = "proj";
    std::string out = "FatalFlag " + std::to_string(CurrentCalc().FatalFlag) + "\r\n";
    const auto& list = CurrentCalc().CalcMessageList;
    for (int i = 1; i <= list.Count; ++i) out += list.Texts[static_cast<size_t>(i)] + "\r\n";
    if (CurrentCalc().FatalFlag) return out;
    const auto add = [&out](const std::vector<std::string>& lines) {
      for (const std::string& line : lines) out += line + "\r\n";
    };
    add(ScreenLines([] { PrintGearSetReport(0); }));
    for (int32_t mesh = 1; mesh <= 4; ++mesh) add(ScreenLines([mesh] { PrintMeshReport(mesh, 0); }));
    return out;
  };
  // A run that takes a share of the sets and sources takes them shifted every other set, so that
  // both sources are met.
  int viewsFormingFactors = 0, taken = 0;
  for (size_t si = 0; si < sets.size(); ++si) {
    const std::string& set = sets[si];
    for (const int32_t source : {0, 1}) {
      if (!qir8::testing::SweepTakes(2 * si + static_cast<size_t>(source) + si / 2)) continue;
      ++taken;
      SCOPED_TRACE(set + (source == 1 ? ", KA from the load spectrum" : ", KA typed"));
      const auto calculated = [&](int32_t from) {
        Doc().PairOperatingData.KAFromSpectrum = from;
        kernel::CalcGearSet();
      };
      // Without a view: the save, then the source switched.
      ASSERT_TRUE(LoadSet(set));
      calculated(source);
      const std::string saved = Saved();
      calculated(1 - source);
      const std::string switched = outcome();
      ASSERT_TRUE(LoadSet(set));
      calculated(source);
      const std::string report = outcome();
      // With views of every mesh.
      ASSERT_TRUE(LoadSet(set));
      calculated(source);
      const kernel::PairOperatingRecord set0 = Doc().PairOperatingData;
      // The meshes backwards, so that the pair record is left with another mesh than the set
      // calculation leaves it with (the printouts end with Se-Pe, the view after them is Si-Pi's).
      for (int32_t mesh = 4; mesh >= 1; --mesh) {
        kernel::CalcMeshAlone(mesh, mesh % 2 == 0);
        const auto& o = Doc().PairOperatingData;
        if (o.KAF != set0.KAF || o.KAH != set0.KAH) ++viewsFormingFactors;
        EXPECT_EQ(FirstDifference(saved, Saved()), "") << "after the view of mesh " << mesh;
      }
      EXPECT_EQ(FirstDifference(report, outcome()), "");
      EXPECT_EQ(FirstDifference(saved, Saved()), "") << "after the printouts";
      kernel::CalcMeshAlone(kernel::kMeshSiPi);
      calculated(1 - source);
      EXPECT_EQ(FirstDifference(switched, outcome()), "") << "the source switched after the views";
    }
  }
  // The sets hold meshes whose views take other factors from their spectra than the set's.
  const int share = qir8::testing::SweepShare();
  if (share != 1)
    std::printf("%d of %zu sets and factor sources looked at (one in %d); %d views forming factors\n", taken,
                2 * sets.size(), share, viewsFormingFactors);
  EXPECT_GT(viewsFormingFactors, 10 / share);
}
#endif

#ifdef QIR8_BUILT_DATA_DIR
// The cause and remedy file the program ships: the tooth collision of an external mesh and of the
// ring's internal one, and the bore of a gear and the rim of the ring, each have their own entry;
// the ring is not told to reduce its rim's outer diameter, nor the external mesh its ring's tip.
TEST_F(MeshReportTest, CausesAndRemediesByMeshKindAndRing) {
  const auto entries = foundation::FindErrEntries(
      {"Error  : tooth collision da2 !", "Error  : tooth collision da1 !", "Error  : tooth collision da2 ! (H)",
       "Error  : dB > df ! (Pi)", "Error  : dB > df ! (H)", "Error  : dB > df ! (H) (Pe-H)"});
  for (const auto& e : entries) ASSERT_EQ(e.lookup, foundation::ErrLookup::Found);
  EXPECT_EQ(entries[0].origin, entries[1].origin);
  EXPECT_NE(entries[0].origin, entries[2].origin);
  EXPECT_EQ(entries[0].remedy.find("ring"), std::string::npos) << entries[0].remedy;
  EXPECT_NE(entries[2].origin.find("ring"), std::string::npos) << entries[2].origin;
  EXPECT_NE(entries[3].remedy.find("Reduce the bore"), std::string::npos);
  EXPECT_EQ(entries[4].remedy.find("Reduce"), std::string::npos) << entries[4].remedy;
  EXPECT_NE(entries[4].remedy.find("Enlarge"), std::string::npos) << entries[4].remedy;
  EXPECT_EQ(entries[5].remedy, entries[4].remedy);
}
#endif

}  // namespace
}  // namespace qir8::reports::testing
