// The production drawing of the example's meshes: every choice on the DXF device read by ezdxf, the
// sheet of one gear and of both, the tables' hand-checked cells, the scale, the refusals and the
// menu's preselection.
#include "drawings/production_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "drawings/gear_tables.h"
#include "drawings/sheet_frame.h"
#include "drawings/specific_sliding.h"
#include "drawings_test_env.h"
#include "foundation/number_text.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "support/example_project.h"

namespace qir8::drawings::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

class ProductionDrawingTest : public DrawingsTest {
 protected:
  // The example loaded and calculated, then one mesh loaded into the pair and recalculated.
  void LoadExampleMesh(int32_t loadMesh) {
    ASSERT_EQ(qir8::testing::LoadExampleProject(loadMesh), "");
    ProgramState.TempDir = dir_.string();
    ProgramState.CadDir = dir_.string();
  }
  std::string Base(const std::string& name) {
    foundation::CurrentProject().CurrentFileName = (dir_ / name).string();
    return (dir_ / name).string();
  }
  std::vector<Row> TextRows(const std::string& name) { return ReadRows(dir_ / (name + ".txt")); }
};

// Cells of a table are written with a leading blank.
const Row* Cell(const std::vector<Row>& rows, const std::string& text) {
  return FindText(rows, " " + text);
}

TEST_F(ProductionDrawingTest, EveryChoiceOfThreeMeshesReadsCleanInEzdxf) {
  const bool haveReader = ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");
  struct Mesh {
    const char* name;
    int32_t load;
  } meshes[] = {
      {"SiPi", kernel::kMeshSiPi}, {"PeH", kernel::kMeshPeH}, {"SePe", kernel::kMeshSePe}};
  std::string files;
  int written = 0;
  for (const auto& m : meshes) {
    LoadExampleMesh(m.load);
    for (uint16_t choice = 1; choice <= 15; ++choice) {
      SCOPED_TRACE(std::string(m.name) + " choice " + std::to_string(choice));
      const std::string base = Base(std::string(m.name) + "_" + std::to_string(choice));
      CurrentCalc().AbortFlag = 0;
      const bool both = choice == 4 || choice == 5 || choice == 7 || choice == 9 || choice == 10;
      ProductionDrawingMenu(graphics::kDeviceDxf, both ? 3 : 2, choice, "Si-Pi");
      const bool refused = choice == 15 && (Doc().PairWorkData.z[2] < 0 || !(Doc().PairWorkData.dB[1] > 0));
      if (refused) {
        EXPECT_EQ(CurrentCalc().AbortFlag, 1);
        EXPECT_FALSE(fs::exists(base + ".dxf"));
        continue;
      }
      ASSERT_EQ(CurrentCalc().AbortFlag, 0);
      ASSERT_TRUE(fs::exists(base + ".dxf"));
      files += " '" + base + ".dxf'";
      ++written;
    }
  }
  // Choice 15, the link of two shafts, for Si-Pi and Se-Pe, whose gear 1 is a planet with the bore
  // of its needle cage; the ring gear's mesh has none.
  EXPECT_EQ(written, 3 * 14 + 2);
  if (!haveReader) return;
  int status = 0;
  std::string out =
      RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/dxf_audit.py" + files + " 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_EQ(out.find("FIX"), std::string::npos) << out;
  EXPECT_EQ(out.find("ENTITIES 0"), std::string::npos) << out;
  if (std::getenv("QIR8_SHOW_AUDIT")) std::cout << out;
}

// The sheets rendered to PNG (kept under the build tree's artefacts for a person to look at).
TEST_F(ProductionDrawingTest, SheetsRenderToPng) {
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf, matplotlib'",
                       "python3-ezdxf and python3-matplotlib"))
    return;
  std::error_code ec;
  fs::create_directories(QIR8_ARTEFACT_DIR, ec);
  struct Sheet {
    const char* name;
    int32_t load;
    uint16_t gear, choice;
  } sheets[] = {
      {"production_SiPi_gear1", kernel::kMeshSiPi, 1, kChoiceProductionSheet},
      {"production_PeH_both", kernel::kMeshPeH, 3, kChoiceProductionSheet},
      {"zeta_PeH", kernel::kMeshPeH, 1, kChoiceSliding},
      {"zeta_tol_SiPi", kernel::kMeshSiPi, 1, kChoiceSlidingTolerance},
      {"pair_section_SiPi", kernel::kMeshSiPi, 1, kChoicePairSection},
  };
  std::string args;  // every sheet rendered by one interpreter
  for (const auto& sh : sheets) {
    SCOPED_TRACE(sh.name);
    LoadExampleMesh(sh.load);
    const std::string base = Base(sh.name);
    ProductionDrawingMenu(graphics::kDeviceDxf, sh.gear, sh.choice,
                          sh.load == kernel::kMeshPeH ? "Pe-H" : "Si-Pi");
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    args += " '" + base + ".dxf' '" + QIR8_ARTEFACT_DIR + "/" + sh.name + ".png'" + (sh.gear == 3 ? " wide" : " tall");
  }
  if (!RenderPngWanted()) return;
  int status = 0;
  const std::string out = RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/dxf_render.py --each" + args + " 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  for (const auto& sh : sheets) {
    const std::string png = std::string(QIR8_ARTEFACT_DIR) + "/" + sh.name + ".png";
    EXPECT_NE(out.find("PNG " + png + "\n"), std::string::npos) << out;
    EXPECT_GT(fs::file_size(png, ec), 10000u) << png;
  }
}

TEST_F(ProductionDrawingTest, SheetOfOneGearHasItsScaleTablesAndSideElevation) {
  LoadExampleMesh(kernel::kMeshSiPi);
  const auto& w = Doc().PairWorkData;
  ProductionDrawingMenu(graphics::kDeviceText, 1, kChoiceProductionSheet, "Si-Pi");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  auto rows = TextRows("noname");
  // Scale: NiceStep(min(140 / b, 80 / da)) computed here from the pair's own b and da.
  const Real raw = std::min(140 / w.b[1], 80 / w.da[1]);
  Real p = std::pow(10.0L, std::floor(std::log10(raw)));
  const Real s = raw / p >= 5 ? 5 * p : raw / p >= 2 ? 2 * p : p;
  EXPECT_NE(FindText(rows, ScaleText(s)), nullptr) << static_cast<double>(s);
  EXPECT_NE(Cell(rows, foundation::LengthStrFixed(w.d[1], 6, 3)), nullptr);
  EXPECT_NE(Cell(rows, TipDiameterText(w.z[1], w.da[1], w.damin[1])), nullptr);
  EXPECT_NE(Cell(rows, RootDiameterText(w.z[1], w.df[1], w.dfLimit[1])), nullptr);
  // The rad1 block is inserted at (105 - s b / 2, 244) with the sheet scale.
  bool rad = false;
  for (const auto& r : OfKind(rows, "INSERT"))
    if (r.f[1] == "rad1" && std::fabs(r.num(2) - (105 - s * w.b[1] / 2)) < 1e-5L &&
        std::fabs(r.num(3) - 244) < 1e-6L && std::fabs(r.num(5) - s) < 1e-9L)
      rad = true;
  EXPECT_TRUE(rad);
  EXPECT_EQ(graphics::PrintSettings.DrawingKind, 2);
}

TEST_F(ProductionDrawingTest, BothGearsGiveTwoSheetsSideBySide) {
  LoadExampleMesh(kernel::kMeshSiPi);
  ProductionDrawingMenu(graphics::kDeviceText, 3, kChoiceProductionSheet, "Si-Pi");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  auto inserts = OfKind(TextRows("noname"), "INSERT");
  std::vector<std::pair<std::string, Real>> top;
  for (const auto& r : inserts)
    if (r.f[1] == "zeich1" || r.f[1] == "zeich2") top.push_back({r.f[1], r.num(2)});
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].first, "zeich1");
  EXPECT_NEAR(static_cast<double>(top[0].second), 0, 1e-9);
  EXPECT_NEAR(static_cast<double>(top[1].second), 215, 1e-9);
  EXPECT_EQ(graphics::PrintSettings.DrawingKind, 1);
}

TEST_F(ProductionDrawingTest, TableCellsOfHandSetValues) {
  auto& w = Doc().PairWorkData;
  w = kernel::PairWorkRecord{};
  kernel::Doc().PairDrawingTexts = kernel::PairDrawingTextsRecord{};
  w.z = {0, 40, -80};
  w.mn = 3;
  w.df = {0, 120, -200};
  w.dfLimit = {0, 119.75L, -200.3L};
  w.xemin = {0, 0.1L, -0.2L};
  w.xemax = {0, 0.2L, -0.1L};
  w.FpT = {0, 12, 12};
  w.Quality = {0, 6, 7};
  kernel::Doc().PairOperatingData.QualityStandardCode = 1;
  auto rows = DrawRows([] {
    DrawGearDataTable(0, 1, 0, 200, 2.8L);
    DrawGearDataTable(0, 2, 100, 200, 2.8L);
    DrawFlankToleranceTable(1, 0, 0, 100, 2.8L);
  });
  EXPECT_NE(Cell(rows, "120.00 -0.25"), nullptr);
  EXPECT_NE(Cell(rows, "200.00 +0.30"), nullptr);
  EXPECT_NE(Cell(rows, "     -"), nullptr);
  // The mean and half the range (0.1 .. 0.2): OEM plus-minus, written as UTF-8.
  EXPECT_NE(Cell(rows,
                 "0.150\u00B1"
                 "0.050"),
            nullptr);
  EXPECT_NE(Cell(rows, "flank tolerances 6 to ISO 1328"), nullptr);
  EXPECT_NE(Cell(rows, "0.012"), nullptr);
  EXPECT_NE(Cell(rows, "gen.addend.modif.coef.(-)"), nullptr);
  w.beta = 10;
  w.HelixHand = {0, 3, 1};
  kernel::Doc().PairOperatingData.QualityStandardCode = 0;
  rows = DrawRows([] {
    DrawGearDataTable(0, 1, 0, 200, 2.8L);
    DrawFlankToleranceTable(1, 0, 0, 100, 2.8L);
  });
  EXPECT_NE(Cell(rows, " "), nullptr);
  EXPECT_NE(Cell(rows, "flank tolerances 6 to DIN 3961"), nullptr);
  EXPECT_NE(Cell(rows, "radial composite deviation"), nullptr);
}

TEST_F(ProductionDrawingTest, RingGearRollAnglesUseMagnitudes) {
  auto& w = Doc().PairWorkData;
  w = kernel::PairWorkRecord{};
  w.z = {0, 30, -72};
  // Ring gear: db 135.316 (d 144 at 20 degrees), da -140 (below the base circle: 0), d -144.
  w.db = {0, 56.38L, -135.316L};
  w.da = {0, 66, -140};
  w.d = {0, 60, -144};
  w.dFamax = {0, 65, -141};
  w.dNa = {0, 64, -141};
  w.dNf = {0, 57, -150};
  auto rows = DrawRows([] { DrawRollAngleTable(2, 0, 40, 3); });
  // d 144: tan(arccos(135.316 / 144)) * 57.3
  const Real expected = std::tan(std::acos(135.316L / 144)) * 57.3L;
  EXPECT_NE(Cell(rows, foundation::RealStrFixed(expected, 3, 2)), nullptr);
  EXPECT_NE(Cell(rows, "144.00"), nullptr);
  EXPECT_EQ(Cell(rows, "-144.00"), nullptr);
  EXPECT_GT(expected, 15);
}

// The measuring table of the ring (View > Table > Measure > H) gives the limits as the gear-set
// report does: magnitudes, the larger one "max." (the stored limits of an internal gear are
// negative, the smaller magnitude the algebraic maximum).
TEST_F(ProductionDrawingTest, RingMeasuringLimitsAsTheSetReportGivesThem) {
  LoadExampleMesh(kernel::kMeshPeH);
  const auto& w = Doc().PairWorkData;
  ASSERT_LT(w.z[2], 0);
  const auto& g = Doc().GearSet;
  const int h = kernel::kMemberH;
  auto rows = DrawRows([] { DrawMeasurementBlock(2); });
  // The texts in the row of a label, left to right after it.
  auto rowTexts = [&](const std::string& label) {
    std::vector<std::string> texts;
    const Row* first = Cell(rows, label);
    if (!first) return texts;
    for (const auto& r : rows)
      if (r.kind() == "TEXT" && r.f.size() > 3 && &r != first && std::fabs(r.num(2) - first->num(2)) < 0.01L)
        texts.push_back(r.f[3]);
    return texts;
  };
  const struct {
    const char* label;
    Real expected;
  } cases[] = {
      {"dim.ov/betw.balls  MdK max.", std::max(std::fabs(g.MdKMin[h]), std::fabs(g.MdKMax[h]))},
      {"dim.ov/betw.balls  MdK min.", std::min(std::fabs(g.MdKMin[h]), std::fabs(g.MdKMax[h]))},
      {"dim.ov/betw.pins  MdR max.", std::max(std::fabs(g.MdRMin[h]), std::fabs(g.MdRMax[h]))},
      {"dim.ov/betw.pins  MdR min.", std::min(std::fabs(g.MdRMin[h]), std::fabs(g.MdRMax[h]))},
      {"span measure W max.", std::max(std::fabs(g.WMin[h]), std::fabs(g.WMax[h]))},
      {"span measure W min.", std::min(std::fabs(g.WMin[h]), std::fabs(g.WMax[h]))},
  };
  for (const auto& c : cases) {
    const auto texts = rowTexts(c.label);
    ASSERT_FALSE(texts.empty()) << c.label;
    // The finished column, the row's last cell.
    EXPECT_EQ(texts.back(), " " + foundation::LengthStrDec(c.expected, 3)) << c.label;
  }
  EXPECT_GT(std::fabs(g.MdKMax[h] - g.MdKMin[h]), 0.01L);  // the limits differ: the order shows
}

TEST_F(ProductionDrawingTest, ScaleOfFiftyTwoByOneHundredTwentyIsOneToTwo) {
  auto& w = Doc().PairWorkData;
  w = kernel::PairWorkRecord{};
  w.z = {0, 40, 50};
  w.b = {0, 52, 52};
  w.da = {0, 120, 150};
  EXPECT_NEAR(static_cast<double>(ProductionSheetScale(1)), 0.5, 1e-15);
  EXPECT_EQ(ScaleText(ProductionSheetScale(1)), "M 1:2");
  // A ring gear's scale uses the magnitudes of df and di.
  w.z[2] = -80;
  w.df = {0, 110, -250};
  w.di = {0, 0, -300};
  w.b[2] = 30;
  EXPECT_NEAR(static_cast<double>(ProductionSheetScale(2)), 0.2, 1e-15);
}

TEST_F(ProductionDrawingTest, CarrierRefusalsAndTheEnteredCentreDistance) {
  auto& w = Doc().PairWorkData;
  w = kernel::PairWorkRecord{};
  w.z = {0, 30, -72};
  w.dB = {0, 20, 0};
  w.a = 50;
  CheckCarrierDrawing();
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(scoped.dialogs.Showed("not for z2 < 0"));
  w.z[2] = 40;
  w.dB[1] = 0;
  CurrentCalc().AbortFlag = 0;
  CheckCarrierDrawing();
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(scoped.dialogs.Showed("not for dBore = 0"));
  // The tooth-thickness sheet without any allowance is refused, nothing written.
  CurrentCalc().AbortFlag = 0;
  foundation::CurrentProject().CurrentFileName = (dir_ / "tooth").string();
  ProductionDrawingMenu(graphics::kDeviceText, 1, kChoiceToothThickness, "");
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(scoped.dialogs.Showed("not for tolerance = 0 !"));
  EXPECT_FALSE(fs::exists(dir_ / "tooth.txt"));
  foundation::CurrentProject().CurrentFileName = (dir_ / "noname").string();
  // The entered centre distance is the one drawn: bores 80 apart, not the calculated 50.
  w.dB = {0, 20, 16};
  w.da = {0, 66, 86};
  w.mn = 2;
  graphics::CadState.CadArcsToLines = 0;
  CurrentCalc().AbortFlag = 0;
  scoped.dialogs.texts.push_back({true, "80"});
  ProductionDrawingMenu(graphics::kDeviceText, 1, kChoiceCarrier, "");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  auto circles = OfKind(TextRows("noname"), "CIRCLE");
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_NEAR(static_cast<double>(circles[1].num(1) - circles[0].num(1)), 80, 1e-9);
  EXPECT_NEAR(static_cast<double>(circles[0].num(3)), 10, 1e-9);
  EXPECT_NEAR(static_cast<double>(circles[1].num(3)), 8, 1e-9);
}

// Records the preselected item of every choice.
class PreselectionDialogs : public qir8::testing::ScriptedDialogs {
 public:
  std::vector<std::pair<std::string, int>> preselections;
  int ChooseItem(const std::string& caption, const std::vector<std::string>& items,
                 int preselected) override {
    preselections.push_back({caption, preselected});
    return ScriptedDialogs::ChooseItem(caption, items, preselected);
  }
};

TEST_F(ProductionDrawingTest, MenuPreselectsTheItemAfterTheLastDrawing) {
  LoadExampleMesh(kernel::kMeshSiPi);
  PreselectionDialogs dialogs;
  foundation::UserDialogs* previous = foundation::InstallDialogs(&dialogs);
  // front elevation of gear 1, then side elevation (profile) of gear 2, then Cancel.
  dialogs.choices = {1, 1, 3, 2, 0};
  ProductionDrawingMenu(graphics::kDeviceText, 0, 0, "Si-Pi");
  foundation::InstallDialogs(previous);
  std::vector<int> menu;
  for (const auto& [caption, pre] : dialogs.preselections)
    if (caption.find("production drawing") != std::string::npos) menu.push_back(pre);
  EXPECT_EQ(menu, (std::vector<int>{1, 2, 4}));
}

TEST_F(ProductionDrawingTest, ToothThicknessSheetWithoutLargestBacklashShowsTheValuesOnly) {
  auto& w = Doc().PairWorkData;
  w = kernel::PairWorkRecord{};
  w.alphaNRad = 20 * 3.14159265358979323846L / 180;
  w.a = 100;
  w.Aai = 0.02L;  // Aae 0 and both Asni 0: jn max = 0
  w.Asne = {0, -0.05L, -0.04L};
  auto rows = DrawRows([] { DrawToothThicknessSheet("Si-Pi"); });
  EXPECT_NE(FindText(rows, "tooth thickness tolerance and backlash  Si-Pi"), nullptr);
  EXPECT_NE(FindText(rows, "Asne1 = -0.050 mm"), nullptr);
  EXPECT_EQ(FindText(rows, "s1 max"), nullptr);
  for (const auto& r : OfKind(rows, "LINE"))
    for (size_t i = 1; i <= 4; ++i) EXPECT_TRUE(std::isfinite(static_cast<double>(r.num(i))));
  // With allowances: two bars whose levels follow from s = 100 / jn max.
  w.Aae = 0.06L;
  w.Asni = {0, -0.1L, -0.08L};
  rows = DrawRows([] { DrawToothThicknessSheet("Si-Pi"); });
  const Real Ke = 2 * 0.06L * std::tan(w.alphaNRad);
  const Real jn = Ke + 0.18L, s = 100 / jn, y0 = (Ke / 2 + 0.1L) * s + 5;
  const Row* zero = FindText(rows, "0");
  ASSERT_NE(zero, nullptr);
  EXPECT_NEAR(static_cast<double>(zero->num(2)), static_cast<double>(y0 - 0.7L), 1e-5);
  // Bar 1 runs from y(Asni1) = y0 - (Ke/2 - Asni1) s to y(Asni2) = y0 + (Ke/2 - Asni2) s.
  EXPECT_TRUE(HasLine(rows, 15, y0 - (Ke / 2 + 0.1L) * s, 25, y0 - (Ke / 2 + 0.1L) * s));
  EXPECT_TRUE(HasLine(rows, 15, y0 + (Ke / 2 + 0.08L) * s, 25, y0 + (Ke / 2 + 0.08L) * s));
}

TEST_F(ProductionDrawingTest, FrontElevationHasArmsOnlyInsideTheBlank) {
  auto& w = Doc().PairWorkData;
  w = kernel::PairWorkRecord{};
  w.z = {0, 40, 50};
  w.d = {0, 105, 0};
  w.da = {0, 110, 0};
  w.df = {0, 100, 0};
  w.di = {0, 60, 0};
  w.dB = {0, 30, 0};  // hub 30 + 2 * 20 = 70 reaches beyond di 60: no arms
  auto rows = DrawRows([] { DrawFrontElevation(1); });
  EXPECT_TRUE(OfKind(rows, "LINE").size() == 2u);  // the centre lines only
  w.dB[1] = 10;                                    // hub 50 < 60: four arms of two lines each
  rows = DrawRows([] { DrawFrontElevation(1); });
  EXPECT_EQ(OfKind(rows, "LINE").size(), 2u + 8u);
  for (const auto& r : OfKind(rows, "LINE")) {
    for (int e : {1, 3}) EXPECT_LE(std::hypot(r.num(e), r.num(e + 1)), 1.1L * 55 * std::sqrt(2.0L));
  }
}

}  // namespace
}  // namespace qir8::drawings::testing
