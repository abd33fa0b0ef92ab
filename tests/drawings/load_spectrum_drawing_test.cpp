// The load-spectrum drawings on the text entity list and DXF devices: the staircase and the load
// curves at hand-mapped points, the sheet's blocks and tables, the item table's heads and heights,
// the logarithmic cycle axis and the output choice; every DXF file read back by ezdxf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/program_state.h"
#include "graphics/diagram.h"
#include "drawings/load_spectrum_drawing.h"
#include "kernel/document.h"
#include "reports/report_engine.h"
#include "setdrawings/setdrawings_test_env.h"

namespace qir8::drawings {
namespace {

namespace st = setdrawings::testing;
namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

struct DxfLine {
  std::string space, layer;
  Real x1, y1, x2, y2;
};

class LoadSpectrumDrawingTest : public st::SetDrawingsTest {
 protected:
  void SetUp() override {
    st::SetDrawingsTest::SetUp();
    foundation::WinConfig.AskDiagramLimits = 0;
    // Three steps, 1E6 cycles in all; the evaluation's results as the kernel leaves them.
    auto& o = Doc().PairOperatingData;
    SetItems({{200000, 1000}, {300000, 800}, {500000, 500}});
    o.T[1] = 600;
    kernel::Doc().PairWorkData.Ft = 20000;  // the pair carries load
    for (int i = 1; i <= 2; ++i) {  // both gears have teeth: the pair is rated
      auto& w = kernel::Doc().PairWorkData;
      w.snNom[i] = w.snMax[i] = w.snMin[i] = 3;
    }
    o.TeqF = 750, o.TeqH = 700;
    o.T0F = 1500, o.T0H = 1400, o.TnF = 400, o.TnH = 450;
    o.T0Feq = 1300, o.T0Heq = 1200, o.TnFeq = 350, o.TnHeq = 380;
    o.Neq = 640000, o.KAFspectrum = 1.25L, o.KAHspectrum = 1.1L;
    Doc().LifeRecord = {"St", 10000, 3000000, 8.7, 100000, 50000000, 6.6};
  }

  static void SetItems(const std::vector<std::pair<Real, Real>>& items) {
    auto& o = Doc().PairOperatingData;
    o.LoadSpectrumCount = static_cast<int32_t>(items.size());
    o.Nsum = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      o.LoadSpectrumItems[i + 1] = {items[i].first, items[i].second};
      o.Nsum += items[i].first;
    }
  }

  // The whole drawing of kind on the DXF device; ezdxf's lines, inserts and texts (empty and *ran
  // false when ezdxf is missing). png: also rendered to build/artefacts/drawings/<png>.png.
  std::vector<std::vector<std::string>> DrawDxf(uint16_t kind, bool* ran, const std::string& png = "") {
    foundation::CurrentProject().CurrentFileName = (dir_ / "spectrum").string();
    DrawLoadSpectrum(kind, graphics::kDeviceDxf);
    const std::string path = (dir_ / "spectrum.dxf").string();
    *ran = false;
    EXPECT_TRUE(fs::exists(path));
    if (!st::ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return {};
    std::string pngPath;
    if (!png.empty() && qir8::testing::RenderPngWanted() &&
        st::ReaderAvailable("/usr/bin/python3 -c 'import matplotlib'", "python3-matplotlib")) {
      const fs::path artefacts = fs::path(QIR8_ARTEFACT_DIR);
      fs::create_directories(artefacts);
      pngPath = (artefacts / (png + ".png")).string();
    }
    int status = 0;
    const std::string out = st::RunCommand(
        "/usr/bin/python3 " QIR8_FIXTURE_DIR "/spectrum_dxf_check.py '" + path + "' " + pngPath + " 2>&1",
        &status);
    EXPECT_EQ(status, 0) << out;
    *ran = status == 0;
    std::vector<std::vector<std::string>> rows;
    for (const auto& line : st::SplitLines(out)) {
      std::vector<std::string> f;
      std::istringstream in(line);
      std::string w;
      if (line.rfind("TEXT ", 0) == 0) {
        const size_t sp = line.find(' ', 5);
        f = {"TEXT", line.substr(5, sp - 5), sp == std::string::npos ? "" : line.substr(sp + 1)};
      } else {
        while (in >> w) f.push_back(w);
      }
      EXPECT_TRUE(f.empty() || (f[0] != "ERROR" && f[0] != "FIX" && f[0] != "BADNUMBER")) << line;
      rows.push_back(f);
    }
    return rows;
  }

  static std::vector<DxfLine> Lines(const std::vector<std::vector<std::string>>& rows,
                                    const std::string& space, const std::string& layer) {
    std::vector<DxfLine> lines;
    for (const auto& r : rows)
      if (r.size() == 7 && r[0] == "LINE" && r[1] == space && r[2] == layer)
        lines.push_back({r[1], r[2], st::Num(r[3]), st::Num(r[4]), st::Num(r[5]), st::Num(r[6])});
    return lines;
  }

  static std::set<std::string> Texts(const std::vector<std::vector<std::string>>& rows) {
    std::set<std::string> texts;
    for (const auto& r : rows)
      if (r.size() == 3 && r[0] == "TEXT") texts.insert(Trim(r[2]));
    return texts;
  }

  // Texts of the drawing on the text entity list device.
  std::vector<std::string> ListTexts(uint16_t kind) {
    foundation::CurrentProject().CurrentFileName = (dir_ / "list").string();
    DrawLoadSpectrum(kind, graphics::kDeviceText);
    std::vector<std::string> texts;
    for (const auto& line : st::SplitLines(st::ReadWhole(dir_ / "list.txt"))) {
      const auto f = st::Fields(line);
      if (f.size() >= 4 && f[0] == "TEXT") texts.push_back(Trim(f[3]));
    }
    return texts;
  }
};

// Axis limits rounded outward: cycles 0 .. 1E6 as given, torque 0 .. 1.1 * 1000 = 1100 to 1200.
// The frame is 125 x 95 from (18, 10), so cycle N sits at 18 + 125 N / 1E6 and torque T at
// 10 + 95 T / 1200.
TEST_F(LoadSpectrumDrawingTest, StaircaseHasTwoSegmentsPerItemAtMappedPoints) {
  bool ran = false;
  const auto rows = DrawDxf(kSpectrumRootDiagram, &ran, "load_spectrum_root");
  if (!ran) return;
  const auto X = [](Real n) { return 18 + 125 * n / 1000000; };
  const auto Y = [](Real t) { return 10 + 95 * t / 1200; };
  const std::vector<DxfLine> expected = {
      {"", "", X(0), Y(1000), X(200000), Y(1000)},      {"", "", X(200000), Y(1000), X(200000), Y(0)},
      {"", "", X(200000), Y(800), X(500000), Y(800)},   {"", "", X(500000), Y(800), X(500000), Y(0)},
      {"", "", X(500000), Y(500), X(1000000), Y(500)},  {"", "", X(1000000), Y(500), X(1000000), Y(0)},
  };
  const auto steps = Lines(rows, "model", "18");
  ASSERT_EQ(steps.size(), expected.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(steps[i].x1, expected[i].x1, 1E-4);
    EXPECT_NEAR(steps[i].y1, expected[i].y1, 1E-4);
    EXPECT_NEAR(steps[i].x2, expected[i].x2, 1E-4);
    EXPECT_NEAR(steps[i].y2, expected[i].y2, 1E-4);
  }
  // Nominal and equivalent torque across the whole diagram; the load curve starts at T 0F.
  const auto nominal = Lines(rows, "model", "19");
  ASSERT_EQ(nominal.size(), 1u);
  EXPECT_NEAR(nominal[0].y1, Y(600), 1E-4);
  EXPECT_NEAR(nominal[0].x2, X(1000000), 1E-4);
  const auto curve = Lines(rows, "model", "29");
  ASSERT_FALSE(curve.empty());
  // T 0F = 1500 lies above the frame: the first segment is clipped to its top edge.
  EXPECT_NEAR(curve.back().x2, X(1000000), 1E-4);
  EXPECT_NEAR(curve.back().y2, Y(1500 / std::pow(100.0L, std::log(1500.0L / 400) / std::log(300.0L))), 1E-3);
  const auto texts = Texts(rows);
  EXPECT_TRUE(texts.count("TN=600Nm")) << *texts.begin();
  EXPECT_TRUE(texts.count("TeqF=750Nm"));
}

// N sum just above N0: 50 steps from N0 to N sum, nothing beyond the frame (before, the loop ran
// on to Nn = 3E6 in steps of 0.2 cycles). The frame admits the diagram's 1 % tolerance: N sum =
// 1000010 lies just past the rounded limit 1E6.
TEST_F(LoadSpectrumDrawingTest, LoadCurveJustAboveN0StaysInFrameWithFewSegments) {
  Doc().LifeRecord.N0F = 1000000;
  SetItems({{600000, 1000}, {400010, 800}});
  Doc().PairOperatingData.T0F = 1050, Doc().PairOperatingData.T0Feq = 1000;
  bool ran = false;
  const auto rows = DrawDxf(kSpectrumRootDiagram, &ran);
  if (!ran) return;
  for (const char* layer : {"29", "16"}) {
    SCOPED_TRACE(layer);
    const auto curve = Lines(rows, "model", layer);
    EXPECT_GE(curve.size(), 2u);
    EXPECT_LE(curve.size(), 52u);
    for (const auto& l : curve) {
      for (Real x : {l.x1, l.x2}) EXPECT_TRUE(x >= 18 - 1E-6 && x <= 143 + 1.25) << x;
      for (Real y : {l.y1, l.y2}) EXPECT_TRUE(y >= 10 - 1E-6 && y <= 105 + 0.95) << y;
    }
  }
}

// With N0F at or beyond N sum the load curve is the line at T 0F up to N sum and nothing more.
TEST_F(LoadSpectrumDrawingTest, LoadCurveBeyondTheSpectrumIsOneHorizontalLine) {
  Doc().LifeRecord.N0F = 2000000;
  Doc().PairOperatingData.T0F = 1000;
  bool ran = false;
  const auto rows = DrawDxf(kSpectrumRootDiagram, &ran);
  if (!ran) return;
  const auto curve = Lines(rows, "model", "29");
  ASSERT_EQ(curve.size(), 1u);
  EXPECT_NEAR(curve[0].y1, 10 + 95 * 1000.0L / 1200, 1E-4);
  EXPECT_NEAR(curve[0].y2, curve[0].y1, 1E-9);
  EXPECT_NEAR(curve[0].x2, 143, 1E-4);
}

TEST_F(LoadSpectrumDrawingTest, SheetInsertsBothDiagramsAtHalfScaleWithItsTables) {
  bool ran = false;
  const auto rows = DrawDxf(kSpectrumSheet, &ran, "load_spectrum_sheet");
  if (!ran) return;
  std::map<std::string, std::vector<std::string>> inserts;
  for (const auto& r : rows)
    if (!r.empty() && r[0] == "INSERT") inserts[r[1]] = r;
  ASSERT_EQ(inserts.size(), 2u);
  const std::map<std::string, Real> y = {{"LKF", 2}, {"LKH", 62}};
  for (auto [name, insert] : inserts) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_TRUE(y.count(upper)) << name;
    EXPECT_NEAR(st::Num(insert[2]), 0, 1E-9);
    EXPECT_NEAR(st::Num(insert[3]), y.at(upper), 1E-9);
    EXPECT_NEAR(st::Num(insert[4]), 0.5, 1E-9);
    EXPECT_NEAR(st::Num(insert[5]), 0.5, 1E-9);
    // Each block holds its diagram's staircase.
    EXPECT_EQ(Lines(rows, name, "18").size(), 6u);
  }
  const auto texts = Texts(rows);
  for (const char* t : {"load spectrum", "N sum", "N eq", "KA F", "1.25", "T 0Heq", "T nFeq", "St",
                        "N0F", "p H", "T [Nm]"})
    EXPECT_TRUE(texts.count(t)) << t;
}

TEST_F(LoadSpectrumDrawingTest, ItemTableHeadsCyclesInMillionsAboveOneMillion) {
  struct Case {
    std::vector<std::pair<Real, Real>> items;
    const char* head;
    const char* cell;
  } cases[] = {
      {{{2000000, 1000}}, "N mill.", "2.000"},
      {{{1000000, 1000}}, "N", "1000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    SetItems(c.items);
    const auto texts = ListTexts(kSpectrumItemTable);
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.head), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.cell), texts.end());
  }
}

// What decides stands where the limits are drawn, in the words of the calculation's warning, with
// its figure: a root that fails its line (Miner's damage D F 1.2) "D F 1.2 > 1 !" in the torque
// table and beside TeqF, the flank within (D H 0.5) its damage alone, though its equivalent torque
// lies beyond its limit (TnHeq 460 > TnH 450: the torques decide nothing); a step past the static
// point of the flank's line "D H static (step 2) !" in place of a number, whatever the damage of the
// other steps (0.0084 here).
TEST_F(LoadSpectrumDrawingTest, WhatDecidesTheVerdictIsNamedWithItsFigure) {
  auto& o = Doc().PairOperatingData;
  o.DamageF = 1.2L;
  o.DamageH = 0.5L;
  o.TnHeq = 460;
  auto has = [](const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  };
  auto table = ListTexts(kSpectrumTorqueTable);
  EXPECT_TRUE(has(table, "1.2 > 1 !"));
  EXPECT_TRUE(has(table, "0.5"));
  for (const auto& t : table) EXPECT_EQ(t.find("> T n"), std::string::npos) << t;
  EXPECT_TRUE(has(ListTexts(kSpectrumRootDiagram), "TeqF=750Nm  D F 1.2 > 1 !"));
  EXPECT_TRUE(has(ListTexts(kSpectrumPittingDiagram), "TeqH=700Nm"));

  o.DamageF = 0.3L;
  o.DamageH = 0.0084L;
  o.StaticStepH = 2;
  table = ListTexts(kSpectrumTorqueTable);
  EXPECT_TRUE(has(table, "0.3"));
  EXPECT_TRUE(has(table, "static (step 2) !"));
  EXPECT_FALSE(has(table, "0.0084"));
  EXPECT_TRUE(has(ListTexts(kSpectrumRootDiagram), "TeqF=750Nm"));
  EXPECT_TRUE(has(ListTexts(kSpectrumPittingDiagram), "TeqH=700Nm  D H static (step 2) !"));
}

TEST(LoadSpectrumItemTable, TextHeightShrinksOnlyWhenRowsOverflow) {
  EXPECT_EQ(LoadSpectrumItemTextHeight(20, 1.8L, 116), 1.8L);  // 21 rows x 3.6 = 75.6
  EXPECT_EQ(LoadSpectrumItemTextHeight(40, 1.8L, 116), 116.0L / 41 / 2);
}

TEST_F(LoadSpectrumDrawingTest, LogViewDrawsCyclesOnDecades) {
  Doc().PairOperatingData.LoadSpectrumLogView = 1;
  bool ran = false;
  const auto rows = DrawDxf(kSpectrumPittingDiagram, &ran);
  EXPECT_EQ(graphics::DiagramState.DiagramAxisMode, 4);
  if (!ran) return;
  const auto& d = graphics::DiagramState;
  // Decade limits; the first step's end at log10(2E5) between them.
  EXPECT_EQ(d.xMin, std::floor(d.xMin));
  EXPECT_EQ(d.xMax, std::floor(d.xMax));
  const auto steps = Lines(rows, "model", "18");
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_NEAR(steps[1].x1, 18 + 125 * (std::log10(200000.0L) - d.xMin) / (d.xMax - d.xMin), 1E-4);
  EXPECT_NEAR(steps[3].x1, 18 + 125 * (std::log10(500000.0L) - d.xMin) / (d.xMax - d.xMin), 1E-4);
}

// A step that ends just right of where the torque labels start (0.82 of the cycles against 0.8):
// its edge down to the axis would run through "TN=", "TnF=" and "TnFeq="; each label moves along
// its line clear of it (sheet_texts.py with --picture-lines finds no line through a text).
TEST_F(LoadSpectrumDrawingTest, TorqueLabelsStandClearOfTheSpectrumsSteps) {
  SetItems({{3280000, 1000}, {720000, 300}});
  bool ran = false;
  DrawDxf(kSpectrumRootDiagram, &ran);
  if (!ran || !st::ReaderAvailable("/usr/bin/python3 -c 'import ezdxf, matplotlib'", "python3-ezdxf")) return;
  int status = 0;
  const std::string out = st::RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR
                                         "/../../support/fixtures/sheet_texts.py --picture-lines '" +
                                             (dir_ / "spectrum.dxf").string() + "' 2>/dev/null",
                                         &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("CHECKED 1"), std::string::npos) << out;
  for (const std::string& line : st::SplitLines(out))
    for (const char* bad : {"OVERLAP", "CROSSED", "STRUCK"}) EXPECT_EQ(line.rfind(bad, 0), std::string::npos) << line;
}

// Items without load changes (N = 0, as a file may hold them) are no load steps, as the life
// calculation takes them: the staircase, its torque scale and the item table show the three steps
// alone, and a spectrum of such items only is no spectrum.
TEST_F(LoadSpectrumDrawingTest, ItemsWithoutLoadChangesAreNoSteps) {
  SetItems({{0, 1500}, {200000, 1000}, {0, 900}, {300000, 800}, {500000, 500}});
  const auto table = ListTexts(kSpectrumItemTable);
  for (const char* shown : {"1000", "800", "500", "200000"}) EXPECT_NE(std::find(table.begin(), table.end(), shown), table.end()) << shown;
  for (const char* hidden : {"1500", "900", "0"}) EXPECT_EQ(std::find(table.begin(), table.end(), hidden), table.end()) << hidden;
  bool ran = false;
  const auto rows = DrawDxf(kSpectrumRootDiagram, &ran);
  if (ran) {
    // The torque axis from the first step's 1000, as without the empty items: 0 .. 1200.
    const auto steps = Lines(rows, "model", "18");
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_NEAR(steps[0].y1, 10 + 95 * 1000.0L / 1200, 1E-4);
    EXPECT_NEAR(steps[0].x1, 18, 1E-4);
  }
  SetItems({{0, 1000}, {0, 800}});
  ProgramState.ErrorBoxSwitch = 0;
  OutputLoadSpectrum(2, graphics::kDeviceText);
  EXPECT_TRUE(scoped.dialogs.Showed("no load spectrum defined"));
}

TEST_F(LoadSpectrumDrawingTest, RefusesWithoutItemsOrEvaluation) {
  auto& dialogs = scoped.dialogs;
  Doc().PairOperatingData.T0H = 0;
  DrawLoadSpectrum(kSpectrumSheet, graphics::kDeviceText);
  EXPECT_TRUE(dialogs.Showed("error at load spectrum"));
  EXPECT_FALSE(fs::exists(dir_ / "noname.txt"));

  Doc().PairOperatingData.LoadSpectrumCount = 0;
  ProgramState.ErrorBoxSwitch = 0;
  OutputLoadSpectrum(2, graphics::kDeviceText);
  EXPECT_TRUE(dialogs.Showed("no load spectrum defined"));
  EXPECT_EQ(ProgramState.ErrorBoxSwitch, 1);
}

// The question proposes "Text" first, then the tooth-root diagram, then pitting, then text again.
TEST_F(LoadSpectrumDrawingTest, AskedOutputProposesTheNextOneEachTime) {
  ProgramState.OutputChoice = 0;
  foundation::WinConfig.ShowTextDeviceDialog = 0;
  foundation::WinConfig.TextDevice = reports::kDeviceTxtProject;
  foundation::CurrentProject().CurrentFileName = (dir_ / "out").string();
  for (uint16_t expected : {1, 2, 3, 1}) {
    SCOPED_TRACE(expected);
    fs::remove(dir_ / "out.txt");
    const uint16_t proposed = ProgramState.OutputChoice == 0 ? 1 : ProgramState.OutputChoice;
    EXPECT_EQ(proposed, expected);
    OutputLoadSpectrum(0, graphics::kDeviceText);  // the scripted choice takes the proposal
    EXPECT_EQ(ProgramState.OutputChoice, expected % 3 + 1);
    // A diagram on the text entity list, or the printout on the project TXT device.
    EXPECT_TRUE(fs::exists(dir_ / "out.txt"));
  }
  scoped.dialogs.choices = {0};
  OutputLoadSpectrum(0, graphics::kDeviceText);
  EXPECT_EQ(ProgramState.OutputChoice, 2);
}

}  // namespace
}  // namespace qir8::drawings
