// A mesh sheet, diagram and printout shows its own mesh as the set calculation rates it, and only
// what that calculation formed: a mesh that is not rated (a ring without teeth) shows no value
// another mesh left in the pair blocks and draws no diagram; a mesh calculated alone takes the rim
// diameter the set calculation gives it; a factor that only ISO 6336 forms, and a factor typed for
// "Input K,Y,Z", stand under another method as "-".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drawings/load_spectrum_drawing.h"
#include "drawings/mesh_diagrams.h"
#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "graphics/display_list.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/life.h"
#include "kernel/mesh_transfer.h"
#include "kernel/tooth_thickness.h"
#include "project/project_file.h"
#include "reports/gear_set_report.h"
#include "reports/mesh_report.h"
#include "reports/report_fixture.h"
#include "setdrawings/set_sheets.h"
#include "support/test_support.h"

#ifdef QIR8_BUILT_DATA_DIR
namespace qir8::setdrawings {
namespace {

using foundation::CurrentCalc;
using foundation::Real;
using kernel::Doc;

struct SheetText {
  Real x, y;
  std::string s;
};

std::string Trimmed(const std::string& s) {
  const size_t from = s.find_first_not_of(' ');
  return from == std::string::npos ? "" : s.substr(from);
}

class SheetOwnMeshTest : public reports::testing::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    graphics::InitCadState();
    foundation::WinConfig.BatchCadOutput = 1;
    foundation::ProgramState.CadDir = ".";
  }

  // Opens a project file and calculates the set; false when it does not calculate.
  bool Open(const std::string& path) {
    CurrentCalc().AbortFlag = 0;
    project::LoadProjectFile(path);
    if (CurrentCalc().AbortFlag) return false;
    kernel::CalcGearSet();
    CurrentCalc().AbortFlag = 0;
    foundation::CurrentProject().CurrentFileName = "set";
    return !CurrentCalc().FatalFlag;
  }
  static std::string ReproSet(const std::string& name) {
    return std::string(QIR8_SOURCE_DIR) + "/tests/reports/fixtures/repro_sets/" + name;
  }

  // The strength sheet of the mesh as View > Strength draws it, on the text entity list.
  std::vector<SheetText> StrengthSheet(uint16_t mesh) {
    foundation::CurrentProject().CurrentFileName = "sheet";
    std::filesystem::remove("sheet.txt");
    CurrentCalc().AbortFlag = 0;
    ShowMeshStrengthSheet(graphics::kDeviceText, mesh);
    foundation::CurrentProject().CurrentFileName = "set";
    std::vector<SheetText> out;
    for (const auto& line : qir8::testing::SplitCrLf(qir8::testing::ReadFileBytes("sheet.txt"))) {
      const auto f = reports::testing::Fields(line);
      if (f.size() >= 4 && f[0] == "TEXT") out.push_back({std::stold(f[1]), std::stold(f[2]), f[3]});
    }
    return out;
  }

  // The first count cells to the right of the label " key" on its row, trimmed, left to right (the
  // unit's cell first where the table has one); none when the label is missing.
  static std::vector<std::string> RightOf(const std::vector<SheetText>& texts, const std::string& key,
                                          size_t count) {
    const SheetText* k = nullptr;
    for (const auto& t : texts)
      if (t.s == " " + key) k = &t;
    if (!k) return {};
    std::vector<const SheetText*> row;
    for (const auto& t : texts)
      if (std::fabs(t.y - k->y) < 1e-6L && t.x > k->x + 1e-6L) row.push_back(&t);
    std::sort(row.begin(), row.end(), [](const SheetText* a, const SheetText* b) { return a->x < b->x; });
    std::vector<std::string> out;
    for (size_t i = 0; i < row.size() && i < count; ++i) out.push_back(Trimmed(row[i]->s));
    return out;
  }
  static std::vector<std::string> Strings(const std::vector<SheetText>& texts) {
    std::vector<std::string> out;
    for (const auto& t : texts) out.push_back(t.s);
    return out;
  }

  // The trimmed value cells of the printout's row.
  static std::vector<std::string> Values(const std::vector<std::string>& lines, const std::string& label,
                                         const std::string& symbol) {
    std::vector<std::string> f = Row(lines, label, symbol);
    std::vector<std::string> out;
    for (size_t i = 3; i < f.size(); ++i) out.push_back(Trimmed(f[i]));
    return out;
  }
};

// ex-pin03-zpe19: the ring H has no tooth (sn < 0), mesh Pe-H is not rated. Its strength sheet is
// the same whichever mesh was drawn before, and shows "-" for every stress, factor and root value
// (the values another mesh's calculation left in the pair blocks before).
TEST_F(SheetOwnMeshTest, SheetOfAMeshNotRatedShowsNoValueOfAnotherMesh) {
  ASSERT_TRUE(Open(ReproSet("ex-pin03-zpe19.qr8")));
  const std::vector<SheetText> fresh = StrengthSheet(kernel::kMeshPeH);
  ASSERT_FALSE(fresh.empty());
  StrengthSheet(kernel::kMeshPiPe);
  const std::vector<SheetText> afterPiPe = StrengthSheet(kernel::kMeshPeH);
  EXPECT_EQ(Strings(afterPiPe), Strings(fresh));
  ASSERT_TRUE(kernel::PairToothMissing());
  // Rows of both gears: unit, gear 1, gear 2.
  for (const char* label : {"sFn", "hFe", "rhoF", "xeF", "YF", "YS", "YdrelT", "YX", "YA", "nE",
                            "Sigma-FG = SigmaFE * YNT * YdrelT * YRrelT * YX * YA",
                            "Sigma-HG = SigmaHlim * ZNT * ZL * Zv * ZR * ZW * ZX"}) {
    SCOPED_TRACE(label);
    const auto cells = RightOf(afterPiPe, label, 3);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[1], "-");
    EXPECT_EQ(cells[2], "-");
  }
  // Rows of the pair: the K and Z factors, the mesh stiffness and mass (unit, value).
  for (const auto& [label, cells] : std::vector<std::pair<const char*, size_t>>{
           {"Kv", 1}, {"KH-alfa", 1}, {"ZH", 1}, {"ZE", 1}, {"c gamma", 2}, {"m red", 2}}) {
    SCOPED_TRACE(label);
    const auto row = RightOf(afterPiPe, label, cells);
    ASSERT_EQ(row.size(), cells);
    EXPECT_EQ(row.back(), "-");
  }
  // The inputs stand: the application factor, the face width.
  EXPECT_NE(RightOf(afterPiPe, "KA H", 1), std::vector<std::string>{"-"});
  EXPECT_NE(RightOf(afterPiPe, "b eff", 3).back(), "-");
  const std::vector<std::string> all = Strings(afterPiPe);
  EXPECT_NE(std::find(all.begin(), all.end(), " not rated: gear 2 has no tooth (sn <= 0)"), all.end());
}

// The Safety and Life diagrams and the load spectrum of a mesh not rated say so, as those of a mesh
// without load do, and draw no chart (no torque search runs on it).
TEST_F(SheetOwnMeshTest, DiagramsOfAMeshNotRatedAreRefusedWithANotice) {
  ASSERT_TRUE(Open(ReproSet("ex-pin03-zpe19.qr8")));
  // As the View menu prepares a mesh's diagrams: the mesh alone, its gears named by its calculation.
  kernel::CalcMeshAlone(kernel::kMeshPeH);
  ASSERT_TRUE(kernel::PairToothMissing());
  EXPECT_EQ(drawings::UnratedPairNotice(),
            "Not for a mesh that is not rated: Pe-H, H has no tooth (sn <= 0): no stress, safety or life !");
  for (uint16_t kind : {uint16_t{1}, uint16_t{2}, uint16_t{3}}) {
    SCOPED_TRACE(kind);
    foundation::CurrentProject().CurrentFileName = "diagram";
    std::filesystem::remove("diagram.txt");
    const size_t shown = dialogs_.dialogs.messages.size();
    drawings::DrawMeshDiagram(kind, graphics::kDeviceText, "Pe-H");
    ASSERT_EQ(dialogs_.dialogs.messages.size(), shown + 1);
    EXPECT_EQ(dialogs_.dialogs.messages.back().text, drawings::UnratedPairNotice());
    EXPECT_EQ(dialogs_.dialogs.messages.back().kind, foundation::MessageKind::Info);
    EXPECT_FALSE(std::filesystem::exists("diagram.txt"));
  }
  // The load spectrum's views of the mesh (the set has a spectrum) give the same notice, not
  // "error at load spectrum".
  ASSERT_GT(kernel::SetLoadStepCount(), 0);
  for (uint16_t kind : {drawings::kSpectrumRootDiagram, drawings::kSpectrumPittingDiagram, drawings::kSpectrumSheet}) {
    SCOPED_TRACE(kind);
    foundation::CurrentProject().CurrentFileName = "diagram";
    std::filesystem::remove("diagram.txt");
    const size_t shown = dialogs_.dialogs.messages.size();
    drawings::DrawLoadSpectrum(kind, graphics::kDeviceText);
    ASSERT_EQ(dialogs_.dialogs.messages.size(), shown + 1);
    EXPECT_EQ(dialogs_.dialogs.messages.back().text, drawings::UnratedPairNotice());
    EXPECT_FALSE(std::filesystem::exists("diagram.txt"));
  }
}

// setC under ISO 6336: the set calculation replaces the typed rim diameter of H (-322, not inside
// its root circle) by 0; the Pe-H sheet's own calculation of the mesh takes the same rim, not the
// bore the stored 0 would let it take, and shows the set's factors and safeties.
TEST_F(SheetOwnMeshTest, MeshCalculatedAloneRatesTheSetsRim) {
  ASSERT_TRUE(Open(ReproSet("setC.qr8")));
  Doc().PairWorkData.CalcMethodCode = 4;
  kernel::CalcGearSet();
  ASSERT_FALSE(CurrentCalc().FatalFlag);
  const auto& g = Doc().GearSet;
  const size_t peh = kernel::kMeshPeH;
  ASSERT_EQ(g.di[kernel::kMemberH], 0);
  const Real kv = g.Kv[peh], khAlpha = g.KHalpha[peh], sh2 = g.SH2[peh], sf1 = g.SF1[peh];
  const std::vector<SheetText> sheet = StrengthSheet(kernel::kMeshPeH);
  // The pair blocks hold the drawn mesh: the set's factors to the last bit.
  EXPECT_EQ(Doc().PairWorkData.di[2], 0);
  EXPECT_EQ(Doc().PairWorkData.Kv, kv);
  EXPECT_EQ(Doc().PairWorkData.KHalpha, khAlpha);
  EXPECT_EQ(Doc().PairOperatingData.SH[2], sh2);
  EXPECT_EQ(Doc().PairOperatingData.SF[1], sf1);
  EXPECT_EQ(RightOf(sheet, "Kv", 1), std::vector<std::string>{Trimmed(foundation::RealStrFixed(kv, 3, 2))});
  EXPECT_EQ(RightOf(sheet, "KH-alfa", 1), std::vector<std::string>{Trimmed(foundation::RealStrFixed(khAlpha, 3, 2))});
  EXPECT_EQ(RightOf(sheet, "SH1,2 = Sigma-HG1,2 / Sigma-H1,2", 3).back(), Trimmed(foundation::RealStrFixed(sh2, 6, 3)));
  // The mesh printout calculates the mesh alone as well.
  const auto lines = TxtLines([] { reports::PrintMeshReport(kernel::kMeshPeH, 2); });
  const auto kvRow = Values(lines, "dynamic load factor", "Kv");
  ASSERT_FALSE(kvRow.empty());
  EXPECT_EQ(std::stold(kvRow[0]), std::stold(foundation::RealStrFixed(kv, 5, 2)));
}

// A factor this calculation did not form is not printed as a value: YSg, which only ISO 6336 forms,
// after a switch from ISO to DIN 3990 (in the session and from the saved file alike); YA of a ring
// that is not rated, which holds the value typed for "Input K,Y,Z" (2.25), under DIN 3990.
TEST_F(SheetOwnMeshTest, FactorsNoCalculationOfTheMethodFormedStandAsDash) {
  const std::string notch = std::string(QIR8_SOURCE_DIR) + "/tests/reports/fixtures/formed_sets/din-notch.qr8";
  ASSERT_TRUE(Open(notch));
  ASSERT_NE(Doc().PairWorkData.GrindingNotch, 0);
  const int16_t method = Doc().PairWorkData.CalcMethodCode;
  ASSERT_NE(method, 4);
  struct Shown {
    std::vector<std::string> sheet, printout;
  };
  auto shown = [&] {
    Shown s;
    const auto row = RightOf(StrengthSheet(kernel::kMeshSiPi), "YSg", 3);
    if (row.size() == 3) s.sheet = {row[1], row[2]};
    s.printout = Values(TxtLines([] { reports::PrintMeshReport(kernel::kMeshSiPi, 2); }), "stress correction factor",
                        "YSg");
    return s;
  };
  const Shown fresh = shown();
  // The session: ISO first, then back to the file's method.
  Doc().PairWorkData.CalcMethodCode = 4;
  kernel::CalcGearSet();
  const Shown iso = shown();
  Doc().PairWorkData.CalcMethodCode = method;
  kernel::CalcGearSet();
  const Shown session = shown();
  ASSERT_EQ(iso.sheet.size(), 2u);
  EXPECT_NE(iso.sheet[0], "-");
  EXPECT_EQ(fresh.sheet, session.sheet);
  EXPECT_EQ(fresh.printout, session.printout);
  EXPECT_EQ(session.sheet, (std::vector<std::string>{"-", "-"}));
  EXPECT_EQ(session.printout, (std::vector<std::string>{"-", "-"}));

  ASSERT_TRUE(Open(std::string(QIR8_SOURCE_DIR) + "/tests/reports/fixtures/formed_sets/ex-pin03-zpe19-ya225.qr8"));
  Doc().PairWorkData.CalcMethodCode = 1;
  kernel::CalcGearSet();
  ASSERT_EQ(Doc().GearSet.YA[kernel::kMemberH], Real{2.25L});
  const auto ya = RightOf(StrengthSheet(kernel::kMeshPeH), "YA", 3);
  ASSERT_EQ(ya.size(), 3u);
  EXPECT_EQ(ya[2], "-");
  const auto setYa = Values(TxtLines([] { reports::PrintGearSetReport(0); }), "alternating load factor", "YA");
  ASSERT_EQ(setYa.size(), 5u);
  EXPECT_EQ(setYa[kernel::kMemberH - 1], "-");
  EXPECT_NE(setYa[kernel::kMemberPe - 1], "-");
}

}  // namespace
}  // namespace qir8::setdrawings
#endif
