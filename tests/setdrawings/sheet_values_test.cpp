// Sheets, tables and printouts read back against the calculation, for three drives of the example
// set: its own (Si in, C out, H held: the large sun Se and mesh Se-Pe run idle), one in which every
// mesh carries load (Si in, Se out, H held, C free) and one with the ring idle (Si in, Se out, C
// held, H free). The production drawing of every member shows the pair's values within the
// precision it prints; a mesh without load shows "-" for its safeties and is no failure; the load
// spectrum's summary is the same on the quick views, the load-spectrum sheet and the printout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "drawings/mesh_diagrams.h"
#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "graphics/cad.h"
#include "graphics/display_list.h"
#include "drawings/load_spectrum_drawing.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "kernel/strength.h"
#include "reports/mesh_report.h"
#include "reports/report_fixture.h"
#include "setdrawings/set_sheets.h"

#ifdef QIR8_BUILT_DATA_DIR
namespace qir8::setdrawings {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;
using kernel::Doc;

// A TEXT entity of the text entity list: position and text (UTF-8).
struct Text {
  Real x, y;
  std::string s;
};

std::vector<Text> ReadTexts(const std::string& path) {
  std::vector<Text> out;
  for (const auto& line : qir8::testing::SplitCrLf(qir8::testing::ReadFileBytes(path))) {
    const auto f = reports::testing::Fields(line);
    if (f.size() >= 4 && f[0] == "TEXT") out.push_back({std::stold(f[1]), std::stold(f[2]), f[3]});
  }
  return out;
}

// The numbers of a cell ("120.000 -0.250", "0.453±0.016", "  -72") with their decimals.
struct Number {
  Real value;
  int decimals;
};
std::vector<Number> Numbers(const std::string& cell) {
  std::vector<Number> out;
  static const std::regex number(R"([-+]?[0-9]+(\.([0-9]+))?)");
  for (auto it = std::sregex_iterator(cell.begin(), cell.end(), number); it != std::sregex_iterator(); ++it)
    out.push_back({std::stold(it->str()), static_cast<int>((*it)[2].length())});
  return out;
}

// True when the printed number stands for the value within the precision it is printed with.
bool Shows(const Number& n, Real value) {
  return std::fabs(n.value - value) <= 0.5L * std::pow(10.0L, -n.decimals) + 1e-9L;
}

struct Drive {
  const char* name;
  int16_t in, out, controlled, free;
  int idleMesh;  // the mesh of the free member, 0 when the free member is the carrier
};
// Shafts: 1 Si, 2 C, 3 H, 4 Se. Meshes: 1 Si-Pi, 2 Pi-Pe, 3 Pe-H, 4 Se-Pe.
const Drive kDrives[] = {
    {"example", 1, 2, 3, 4, 4},
    {"every mesh loaded", 1, 4, 3, 2, 0},
    {"ring idle", 1, 4, 2, 3, 3},
};

class SheetValuesTest : public reports::testing::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    graphics::InitCadState();
    foundation::WinConfig.BatchCadOutput = 1;
    ProgramState.CadDir = ".";
  }

  // The example with the drive, calculated; false when the set does not calculate.
  bool LoadDrive(const Drive& d) {
    LoadExample();
    if (d.in != 1 || d.out != 2) {
      Doc().GearSetData.DriveIn = d.in, Doc().GearSetData.DriveOut = d.out;
      Doc().GearSetData.DriveControlled = d.controlled, Doc().GearSetData.DriveFree = d.free;
      Doc().GearSetData.nControlled = 0;
      kernel::CalcGearSet();
    }
    CurrentCalc().AbortFlag = 0;
    return !CurrentCalc().FatalFlag;
  }

  // Draws through the text entity list device into <base>.txt and reads its texts back.
  std::vector<Text> DrawTexts(const std::string& base, const std::function<void()>& draw) {
    foundation::CurrentProject().CurrentFileName = base;
    std::filesystem::remove(base + ".txt");
    draw();
    foundation::CurrentProject().CurrentFileName = "example";
    return ReadTexts(base + ".txt");
  }

  // The cells on the row of the cell " key" to its right, in order (none when the key is missing).
  static std::vector<std::string> RightOf(const std::vector<Text>& texts, const std::string& key,
                                          int* count = nullptr) {
    const Text* k = nullptr;
    int n = 0;
    for (const auto& t : texts)
      if (t.s == " " + key) k = &t, ++n;
    if (count) *count = n;
    if (!k) return {};
    std::vector<const Text*> row;
    for (const auto& t : texts)
      if (std::fabs(t.y - k->y) < 1e-6L && t.x > k->x + 1e-6L) row.push_back(&t);
    std::sort(row.begin(), row.end(), [](const Text* a, const Text* b) { return a->x < b->x; });
    std::vector<std::string> out;
    for (const Text* t : row) out.push_back(t->s);
    return out;
  }
};

// Every value of the gear-data, measurement and flank-tolerance tables of the production drawing
// of each member equals the pair's value within its printed precision; each stands once, with its
// own symbol; xe is printed as its mean and half its range; the ring's tooth count keeps its sign
// under a label that says so, its span count is a count.
TEST_F(SheetValuesTest, ProductionDrawingTablesShowThePairsValues) {
  for (const Drive& d : kDrives) {
    SCOPED_TRACE(d.name);
    ASSERT_TRUE(LoadDrive(d));
    for (int member = 1; member <= 5; ++member) {
      SCOPED_TRACE("member " + std::to_string(member));
      const auto texts = DrawTexts("member" + std::to_string(member),
                                   [&] { DrawSetMemberDrawing(graphics::kDeviceText, 3, member, 0); });
      ASSERT_FALSE(texts.empty());
      const int mesh = MemberDrawingMesh(member, 0);
      const int n = MemberGear(mesh, member);
      const auto& w = Doc().PairWorkData;
      // A value cell: one number that shows v.
      auto one = [&](const std::string& symbol, Real v) {
        SCOPED_TRACE(symbol);
        int count = 0;
        const auto cells = RightOf(texts, symbol, &count);
        EXPECT_EQ(count, 1);
        ASSERT_FALSE(cells.empty());
        const auto nums = Numbers(cells[0]);
        ASSERT_EQ(nums.size(), 1u) << cells[0];
        EXPECT_TRUE(Shows(nums[0], v)) << cells[0] << " for " << static_cast<double>(v);
      };
      // A diameter with its tolerance: the magnitude of one limit and the step to the other.
      auto limits = [&](const std::string& symbol, Real first, Real other) {
        SCOPED_TRACE(symbol);
        const auto cells = RightOf(texts, symbol);
        ASSERT_FALSE(cells.empty());
        const auto nums = Numbers(cells[0]);
        ASSERT_EQ(nums.size(), 2u) << cells[0];
        EXPECT_TRUE(Shows(nums[0], std::fabs(first))) << cells[0];
        EXPECT_NEAR(static_cast<double>(nums[0].value + nums[1].value), static_cast<double>(std::fabs(other)),
                    std::pow(10.0, -nums[1].decimals) + 1e-9)
            << cells[0];
      };
      one("mn", w.mn);
      // The tooth count signed as stored, the internal gear's label saying so.
      one("z", w.z[n]);
      EXPECT_EQ(RightOf(texts, "no. of teeth (-)").empty(), w.z[n] > 0);
      one("alfa", w.alpha);
      one("beta", w.beta);
      one("d", std::fabs(w.d[n]));
      limits("da", w.da[n], w.damin[n]);
      limits("df", w.df[n], w.dfLimit[n]);
      one("db", std::fabs(w.db[n]));
      one("dNa", std::fabs(w.dNa[n]));
      one("dNf", std::fabs(w.dNf[n]));
      one("x", w.x[n]);
      one("en", w.en[n]);
      one("sn", w.snNom[n]);
      one("a", std::fabs(w.a));
      {
        // xe: the mean and half the range, so that both limits are read off.
        const auto cells = RightOf(texts, "xe");
        ASSERT_FALSE(cells.empty());
        const auto nums = Numbers(cells[0]);
        ASSERT_EQ(nums.size(), 2u) << cells[0];
        EXPECT_TRUE(Shows(nums[0], (w.xemin[n] + w.xemax[n]) / 2)) << cells[0];
        EXPECT_TRUE(Shows(nums[1], std::fabs(w.xemax[n] - w.xemin[n]) / 2)) << cells[0];
      }
      EXPECT_FALSE(RightOf(texts, "tip diameter utilizable").empty());
      EXPECT_TRUE(RightOf(texts, "root diam.util.at tip").empty());
      // Measurement table: premachining and finishing, the larger magnitude in the "max" row.
      auto measure = [&](const std::string& symbol, Real q1, Real q2, Real f1, Real f2, bool upper) {
        SCOPED_TRACE(symbol);
        int count = 0;
        const auto cells = RightOf(texts, symbol, &count);
        EXPECT_EQ(count, 1);
        ASSERT_GE(cells.size(), 2u);
        auto pick = [&](Real a, Real b) {
          return upper ? std::max(std::fabs(a), std::fabs(b)) : std::min(std::fabs(a), std::fabs(b));
        };
        EXPECT_TRUE(Shows(Numbers(cells[0]).at(0), pick(q1, q2))) << cells[0];
        EXPECT_TRUE(Shows(Numbers(cells[1]).at(0), pick(f1, f2))) << cells[1];
      };
      measure("DM", w.Dm[n], w.Dm[n], w.Dm[n], w.Dm[n], true);
      measure("MK max", w.MdKqMin[n], w.MdKqMax[n], w.MdKMin[n], w.MdKMax[n], true);
      measure("MK min", w.MdKqMin[n], w.MdKqMax[n], w.MdKMin[n], w.MdKMax[n], false);
      measure("W max", w.WqMin[n], w.WqMax[n], w.WMin[n], w.WMax[n], true);
      measure("W min", w.WqMin[n], w.WqMax[n], w.WMin[n], w.WMax[n], false);
      measure("k", w.k[n], w.k[n], w.k[n], w.k[n], true);
      // Flank tolerances in mm.
      const bool iso = Doc().PairOperatingData.QualityStandardCode == 1;
      one(iso ? "FpT" : "Fp", w.FpT[n] / 1000);
      one(iso ? "fpT" : "fp", w.fpT[n] / 1000);
      one(iso ? "FrT" : "Fr", w.FrT[n] / 1000);
      one(iso ? "FalfaT" : "Ff", w.FalphaT[n] / 1000);
      one(iso ? "FbetaT" : "Fbe", w.FbetaT[n] / 1000);
    }
  }
}

// A mesh that carries no torque has no safety and has not failed: no Fatal, no SH/SF warning, "-"
// in the safety cells of its report, its strength sheet and the set's tables; its diagrams are
// refused with one notice and leave no other mesh's chart on the screen. Loaded meshes keep their
// numbers.
TEST_F(SheetValuesTest, AnIdleMeshIsUnloadedNotFailing) {
  for (const Drive& d : kDrives) {
    SCOPED_TRACE(d.name);
    ASSERT_TRUE(LoadDrive(d));
    for (int mesh = 1; mesh <= 4; ++mesh) {
      SCOPED_TRACE("mesh " + std::to_string(mesh));
      const bool idle = mesh == d.idleMesh;
      EXPECT_EQ(kernel::MeshCarriesLoad(mesh), !idle);
      const auto report = TxtLines([&] { reports::PrintMeshReport(mesh, 2); });
      ASSERT_TRUE(HasRow(report, "safety factor pitting", "SH"));
      EXPECT_EQ(kernel::PairCarriesLoad(), !idle);
      const auto& o = Doc().PairOperatingData;
      std::vector<std::string> messages;
      for (int i = 1; i <= foundation::CurrentCalc().CalcMessageList.Count; ++i)
        messages.push_back(foundation::CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(i)]);
      const auto sh = Row(report, "safety factor pitting", "SH");
      const auto sf = Row(report, "safety factor tooth breakage", "SF");
      ASSERT_GE(sh.size(), 5u);
      ASSERT_GE(sf.size(), 5u);
      auto trim = [](std::string s) { return s.erase(0, s.find_first_not_of(' ')); };
      for (int g = 1; g <= 2; ++g) {
        const auto shCell = trim(sh[static_cast<size_t>(2 + g)]), sfCell = trim(sf[static_cast<size_t>(2 + g)]);
        if (idle) {
          EXPECT_EQ(shCell, "-");
          EXPECT_EQ(sfCell, "-");
        } else {
          ASSERT_EQ(Numbers(shCell).size(), 1u) << shCell;
          EXPECT_TRUE(Shows(Numbers(shCell)[0], o.SH[g])) << shCell;
          EXPECT_TRUE(Shows(Numbers(sfCell)[0], o.SF[g])) << sfCell;
          EXPECT_GT(o.SH[g], 0);
        }
      }
      if (idle) {
        for (const auto& m : messages) {
          EXPECT_NE(m.rfind("Fatal", 0), 0u) << m;
          EXPECT_EQ(m.find("SF<1"), std::string::npos) << m;
          EXPECT_EQ(m.find("SH<1"), std::string::npos) << m;
        }
        for (const auto& line : report) EXPECT_EQ(line.find("breakage !"), std::string::npos) << line;
      }
      // The strength sheet: the SH and SF rows.
      const auto sheet = DrawTexts("strength" + std::to_string(mesh),
                                   [&] { ShowMeshStrengthSheet(graphics::kDeviceText, mesh); });
      for (const char* key : {"SF", "SH"}) {
        const auto cells = RightOf(sheet, key);
        ASSERT_GE(cells.size(), 2u) << key;
        for (size_t i = 0; i < 2; ++i) EXPECT_EQ(trim(cells[i]) == "-", idle) << key << ": " << cells[i];
      }
    }
    // Quick view 3: the set's strength table.
    const auto quick = DrawTexts("quick3", [] { DrawSetSheet(graphics::kDeviceText, kSheetQuick3, 0); });
    static const char* const kSH[5] = {"", "SH-SiPi", "SH-PiPe", "SH-PeH", "SH-PeSe"};
    for (int mesh = 1; mesh <= 4; ++mesh) {
      SCOPED_TRACE(kSH[mesh]);
      int dashes = 0, numbers = 0;
      for (const auto& c : RightOf(quick, kSH[mesh])) {
        const std::string t = c.substr(c.find_first_not_of(' ') == std::string::npos ? c.size() : c.find_first_not_of(' '));
        if (t == "-") ++dashes;
        if (!Numbers(t).empty()) ++numbers;
      }
      EXPECT_EQ(dashes, mesh == d.idleMesh ? 2 : 0);
      EXPECT_EQ(numbers, mesh == d.idleMesh ? 0 : 2);
    }
  }
}

// The diagrams of an idle mesh are refused with the one notice, and the screen keeps no chart of
// the mesh drawn before.
TEST_F(SheetValuesTest, DiagramsOfAnIdleMeshLeaveNoOtherMeshsChart) {
  ASSERT_TRUE(LoadDrive(kDrives[0]));
  const auto& list = graphics::GraphWindowState.DisplayList;
  auto screenHas = [&](const std::string& fragment) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list.RecordText(i).find(fragment) != std::string::npos) return true;
    return false;
  };
  struct Case {
    const char* name;
    const char* title;
    std::function<void()> draw;
  } cases[] = {
      {"safety", "safety factor", [] { drawings::DrawMeshDiagram(2, graphics::kDeviceScreen, "Se-Pe"); }},
      {"life", "lifetime", [] { drawings::DrawMeshDiagram(1, graphics::kDeviceScreen, "Se-Pe"); }},
      {"load spectrum", "load spectrum with load curve",
       [] { drawings::DrawLoadSpectrum(drawings::kSpectrumSheet, graphics::kDeviceScreen); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A chart of the loaded mesh Si-Pi on the screen first.
    kernel::CalcMeshAlone(1);
    drawings::DrawMeshDiagram(2, graphics::kDeviceScreen, "Si-Pi");
    ASSERT_TRUE(screenHas("safety factor"));
    kernel::CalcMeshAlone(4);
    ASSERT_FALSE(kernel::PairCarriesLoad());
    const size_t shown = dialogs_.dialogs.messages.size();
    // What stands on the screen while the notice is read: no chart of the mesh drawn before.
    bool chartBehindNotice = true;
    dialogs_.dialogs.onMessage = [&](const qir8::testing::ScriptedDialogs::Shown&) {
      chartBehindNotice = screenHas("safety factor") || screenHas(c.title);
    };
    c.draw();
    dialogs_.dialogs.onMessage = nullptr;
    ASSERT_EQ(dialogs_.dialogs.messages.size(), shown + 1);
    EXPECT_EQ(dialogs_.dialogs.messages.back().text, drawings::UnloadedPairNotice());
    // A notice, not an error box: an idle mesh is no fault of the design.
    EXPECT_EQ(dialogs_.dialogs.messages.back().kind, foundation::MessageKind::Info);
    EXPECT_EQ(dialogs_.dialogs.messages.back().caption.find("Error"), std::string::npos);
    EXPECT_FALSE(chartBehindNotice);
    EXPECT_FALSE(screenHas("safety factor"));
    EXPECT_FALSE(screenHas(c.title));
    EXPECT_FALSE(CurrentCalc().FatalFlag);
  }
}

// N sum, N eq and KA F read the same on quick views 3 and 4, the load-spectrum sheet of a mesh and
// the load-spectrum printout, and are the calculation's (not 0).
TEST_F(SheetValuesTest, OneLoadSpectrumSummaryEverywhere) {
  for (const Drive& d : {kDrives[0], kDrives[2]}) {
    SCOPED_TRACE(d.name);
    ASSERT_TRUE(LoadDrive(d));
    ASSERT_GT(Doc().PairOperatingData.LoadSpectrumCount, 0);
    // The calculation's own values: mesh Si-Pi, loaded in every drive here.
    kernel::CalcMeshAlone(1);
    const Real nsum = Doc().PairOperatingData.Nsum, neq = Doc().PairOperatingData.Neq, kaf = Doc().PairOperatingData.KAFspectrum;
    ASSERT_GT(nsum, 0);
    ASSERT_GT(kaf, 0);
    // Sheets: the summary table's cells beside "N sum", "N eq" and its "KA F" (below "N sum").
    auto sheetValues = [&](const std::vector<Text>& texts) {
      std::vector<std::string> out;
      const Text* nsumLabel = nullptr;
      for (const auto& t : texts)
        if (t.s == " N sum") nsumLabel = &t;
      if (!nsumLabel) return out;
      for (const char* key : {" N sum", " N eq", " KA F"}) {
        const Text* label = nullptr;
        for (const auto& t : texts)
          if (t.s == key && std::fabs(t.x - nsumLabel->x) < 1e-6L) label = &t;
        if (!label) return std::vector<std::string>{};
        const Text* value = nullptr;
        for (const auto& t : texts)
          if (std::fabs(t.y - label->y) < 1e-6L && t.x > label->x + 1e-6L && (!value || t.x < value->x))
            value = &t;
        out.push_back(value ? value->s : "");
      }
      return out;
    };
    struct Source {
      const char* name;
      std::vector<std::string> cells;
    };
    std::vector<Source> sources;
    kernel::CalcGearSet();
    sources.push_back({"quick view 3", sheetValues(DrawTexts("q3", [] {
                         DrawSetSheet(graphics::kDeviceText, kSheetQuick3, 0);
                       }))});
    sources.push_back({"quick view 4", sheetValues(DrawTexts("q4", [] {
                         DrawSetSheet(graphics::kDeviceText, kSheetQuick4, 0);
                       }))});
    kernel::CalcMeshAlone(1);
    sources.push_back({"load-spectrum sheet", sheetValues(DrawTexts("ls", [] {
                         drawings::DrawLoadSpectrum(drawings::kSpectrumSheet, graphics::kDeviceText);
                       }))});
    // The printout as the Printout menu runs it after a set calculation.
    kernel::CalcGearSet();
    const auto lines = TxtLines([] { drawings::PrintLoadSpectrumReport(); });
    auto cell = [&](const char* label, const char* symbol) {
      const auto f = Row(lines, label, symbol);
      return f.size() >= 4 ? f[3] : std::string();
    };
    sources.push_back({"printout",
                       {cell("sum of load changes", "N sum"), cell("equiv.number of load cycles", "N eq"),
                        cell("application factor tooth break", "KA F")}});
    // The Printout menu's entry: the printout of the first mesh that carries the spectrum.
    kernel::CalcGearSet();
    const auto menu = TxtLines([] { drawings::PrintSetLoadSpectrumReport(); });
    auto menuCell = [&](const char* label, const char* symbol) {
      const auto f = Row(menu, label, symbol);
      return f.size() >= 4 ? f[3] : std::string();
    };
    sources.push_back({"printout of the menu",
                       {menuCell("sum of load changes", "N sum"), menuCell("equiv.number of load cycles", "N eq"),
                        menuCell("application factor tooth break", "KA F")}});
    for (const auto& s : sources) {
      SCOPED_TRACE(s.name);
      ASSERT_EQ(s.cells.size(), 3u);
      const Real want[3] = {nsum, neq, kaf};
      for (size_t i = 0; i < 3; ++i) {
        const auto nums = Numbers(s.cells[i]);
        ASSERT_FALSE(nums.empty()) << s.cells[i];
        // "1.11E+08": the mantissa and its exponent.
        Real v = nums[0].value;
        int decimals = nums[0].decimals;
        if (nums.size() == 2) v *= std::pow(10.0L, nums[1].value);
        const Real unit = nums.size() == 2 ? std::pow(10.0L, nums[1].value - decimals) : std::pow(10.0L, -decimals);
        EXPECT_LE(std::fabs(v - want[i]), 0.5L * unit + 1e-9L) << s.cells[i] << " for " << static_cast<double>(want[i]);
      }
    }
  }
}

}  // namespace
}  // namespace qir8::setdrawings
#endif
