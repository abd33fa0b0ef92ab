// Specific sliding along the path of contact: zero at the pitch point for an external and an
// internal pair, the curve ends at the stored end values, the clipped diagram limits, the variant
// labels of the tolerance sheet.
#include "drawings/specific_sliding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>
#include <vector>
#include <string>

#include "drawings/mesh_sheets.h"
#include "drawings_test_env.h"
#include "foundation/numeric.h"
#include "example_mesh.h"
#include "foundation/program_state.h"
#include "graphics/diagram.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "kernel/pair_geometry.h"
#include "drawings/production_drawing.h"
#include "project/project_file.h"
#include "support/run_command.h"

namespace qir8::drawings::testing {
namespace {

using kernel::Doc;
using foundation::kPi;

// A pair at 20 degrees without profile shift: dw = d, db = d cos 20.
void SetPair(int32_t z1, int32_t z2) {
  auto& w = Doc().PairWorkData;
  w = kernel::PairWorkRecord{};
  const Real m = 2, c = std::cos(20 * kPi / 180);
  w.z = {0, z1, z2};
  w.mn = m;
  w.u = static_cast<Real>(z2) / z1;
  w.dw = {0, z1 * m, z2 * m};
  w.db = {0, z1 * m * c, z2 * m * c};
  w.dwMin = w.dwMax = w.dw;
  w.galA = 3;
  w.galE = 4;
  w.galAAmax = w.galAAmin = 3;
  w.galEAmax = w.galEAmin = 4;
}

// Independent evaluation: radii of curvature along the line of action.
Real Zeta(int gear, Real x) {
  const auto& w = Doc().PairWorkData;
  const Real t1 = std::sqrt(w.dw[1] * w.dw[1] - w.db[1] * w.db[1]) / 2;
  const Real t2 = std::sqrt(w.dw[2] * w.dw[2] - w.db[2] * w.db[2]) / 2;
  const bool internal = w.z[2] < 0;
  const Real r1 = t1 + x, r2 = internal ? t2 + x : t2 - x;
  // Sliding speed over rolling speed of the flank, with the sign of the ratio of the pair.
  if (gear == 1) return internal ? 1 + r2 / r1 / w.u : 1 - r2 / r1 / w.u;
  return internal ? 1 + w.u * r1 / r2 : 1 - w.u * r1 / r2;
}

class SpecificSlidingTest : public ExampleMeshTest {};

TEST_F(SpecificSlidingTest, ZeroAtThePitchPointForExternalAndRingPairs) {
  for (auto [z1, z2] : {std::pair{20, 40}, std::pair{18, -72}}) {
    SCOPED_TRACE(z2);
    SetPair(z1, z2);
    const auto& w = Doc().PairWorkData;
    const Real t1 = std::sqrt(w.dw[1] * w.dw[1] - w.db[1] * w.db[1]) / 2;
    const Real t2 = std::sqrt(w.dw[2] * w.dw[2] - w.db[2] * w.db[2]) / 2;
    for (int gear : {1, 2}) {
      EXPECT_NEAR(static_cast<double>(SpecificSlidingAt(gear, w.u, t2, t1, 0)), 0, 1e-15);
      for (Real x : {-3.0L, -1.0L, 2.5L, 4.0L})
        EXPECT_NEAR(static_cast<double>(SpecificSlidingAt(gear, w.u, t2, t1, x)),
                    static_cast<double>(Zeta(gear, x)), 1e-15);
    }
    // Gear 1 negative at A (its root), gear 2 positive there.
    EXPECT_LT(Zeta(1, -3), 0);
    EXPECT_GT(Zeta(2, -3), 0);
  }
}

TEST_F(SpecificSlidingTest, CurvesRunFromAToEInOneHundredStepsAndLimitsClip) {
  SetPair(20, 40);
  auto& w = Doc().PairWorkData;
  w.zetaf[1] = -25;  // at A: the lower limit is held at -10
  w.zetaa[1] = Zeta(1, 4);
  w.zetaa[2] = Zeta(2, -3);
  w.zetaf[2] = Zeta(2, 4);
  auto rows = DrawRows([] { DrawSlidingCurves("Si-Pi", 100, 90, 16, 12); });
  // The limit passed is -10; the diagram rounds it to its scale step, far above -25.
  EXPECT_GT(graphics::DiagramYMin(), -15);
  EXPECT_NE(FindText(rows, "A1 = -25"), nullptr);
  // 100 segments per gear, all inside the diagram's frame.
  size_t curve = 0;
  for (const auto& r : OfKind(rows, "LINE")) {
    if (!(std::fabs(r.num(3) - r.num(1)) > 0 && std::fabs(r.num(3) - r.num(1)) < 1.01L)) continue;
    const bool inside = r.num(1) >= 16 - 1e-6L && r.num(3) <= 116 + 1e-6L &&
                        r.num(2) >= 12 - 1e-6L && r.num(4) <= 102 + 1e-6L;
    EXPECT_TRUE(inside);
    ++curve;
  }
  EXPECT_GE(curve, 200u);
  // A degenerate pair: no diagram, the data block is still written.
  w.z = {0, 20, -20};
  rows = DrawRows([] { DrawSpecificSlidingSheet(0, "x"); });
  EXPECT_NE(FindText(rows, "z1 = 20"), nullptr);
  EXPECT_EQ(FindText(rows, "    spec.sliding x"), nullptr);
}

TEST_F(SpecificSlidingTest, ToleranceLabelsOnlyWhereTheyStandApart) {
  SetPair(20, 40);
  auto& w = Doc().PairWorkData;
  w.zetaf[1] = Zeta(1, -3);
  w.zetaa[1] = Zeta(1, 4);
  w.zetaa[2] = Zeta(2, -3);
  w.zetaf[2] = Zeta(2, 4);
  w.zetaMin = {0, w.zetaf[1], w.zetaa[2], w.zetaa[1], w.zetaf[2]};
  w.zetaMax = w.zetaMin;
  // Variant 1 runs further to A: its value at A differs clearly from the nominal one.
  w.galAAmax = 5;
  w.zetaMin[1] = Zeta(1, -5);
  auto rows = DrawRows([] { DrawSpecificSlidingSheet(1, "Si-Pi"); });
  bool a1max = false, e1min = false;
  for (const auto& r : OfKind(rows, "TEXT")) {
    if (r.f.size() > 3 && r.f[3].rfind("A1max = ", 0) == 0) a1max = true;
    if (r.f.size() > 3 && r.f[3].rfind("E1min = ", 0) == 0) e1min = true;
  }
  EXPECT_TRUE(a1max);
  EXPECT_FALSE(e1min);  // variant 2 ends where the nominal path ends
  // No value range (every end value and bound 0): no variant labels at all.
  w.zetaf = w.zetaa = {0, 0, 0};
  w.zetaMin = {0, 0, 0, 0, 0};
  w.zetaMax = w.zetaMin;
  rows = DrawRows([] { DrawSpecificSlidingSheet(1, "Si-Pi"); });
  for (const auto& r : OfKind(rows, "TEXT"))
    EXPECT_EQ(r.f.size() > 3 && r.f[3].rfind("A1max = ", 0) == 0, false);
}

// The helical set with the undercut inner planet (z 9, x 0): in mesh Si-Pi the path of contact runs
// past Pi's interference point, where its root has no involute and the sliding is infinite. Each
// sliding row (nominal and its two tolerance bounds) is the marker -999 or a finite value, the
// marker standing for minus infinity, and the nominal lies between the bounds; a bound whose point
// lies past the interference point (its radius of curvature, worked out here from the variant's
// pitch and base diameters and path end, is 0 or less) is the marker. The sheet prints what the
// pair calculation stored.
TEST_F(SpecificSlidingTest, UndercutPinionRowsAreInfiniteOrInOrder) {
  foundation::CurrentCalc().AbortFlag = 0;
  project::LoadProjectFile(std::string(QIR8_SOURCE_DIR) + "/tests/support/fixtures/sets/helical_undercut.qr8");
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  kernel::CalcGearSet();
  ASSERT_EQ(foundation::CurrentCalc().FatalFlag, 0);
  kernel::CalcMeshAlone(kernel::kMeshSiPi);
  foundation::CurrentCalc().AbortFlag = 0;  // as after a batch run's calculation
  const auto& w = Doc().PairWorkData;
  ASSERT_EQ(w.z[1], 9);  // Pi is gear 1: its root meets Si's tip at A
  const Real marker = kernel::kInfiniteSliding;
  auto ordered = [&](Real v) { return v == marker ? -1e9L : v; };
  auto rho = [](Real dw, Real db, Real x) { return std::sqrt(dw * dw - db * db) / 2 + x; };
  // Point A of both variants on gear 1's flank: the longer approach goes with the smaller diameters.
  const Real rhoA1[2] = {rho(w.dwMin[1], w.db[1], -w.galAAmax), rho(w.dwMax[1], w.db[1], -w.galAAmin)};
  EXPECT_TRUE(rhoA1[0] <= 0 || rhoA1[1] <= 0) << "the fixture no longer runs past the interference point";
  EXPECT_EQ(rhoA1[0] <= 0, w.zetaMax[1] == marker);
  EXPECT_EQ(rhoA1[1] <= 0, w.zetaMin[1] == marker);
  const struct {
    const char* name;
    Real nominal;
    int bound;
  } rows[] = {{"A1", w.zetaf[1], 1}, {"A2", w.zetaa[2], 2}, {"E1", w.zetaa[1], 3}, {"E2", w.zetaf[2], 4}};
  std::map<std::string, Real> stored;
  for (const auto& r : rows) {
    const Real lo = w.zetaMin[static_cast<size_t>(r.bound)], hi = w.zetaMax[static_cast<size_t>(r.bound)];
    for (Real v : {r.nominal, lo, hi}) EXPECT_TRUE(v == marker || (std::isfinite(v) && std::fabs(v) <= 1000)) << r.name << " " << static_cast<double>(v);
    EXPECT_LE(std::min(ordered(lo), ordered(hi)), ordered(r.nominal)) << r.name;
    EXPECT_GE(std::max(ordered(lo), ordered(hi)), ordered(r.nominal)) << r.name;
    // The sheet names the smaller value min and the larger max, the nominal one among them.
    stored[std::string("zeta ") + r.name] = r.nominal;
    stored[std::string("zeta ") + r.name + "min"] = std::min({lo, hi, r.nominal});
    stored[std::string("zeta ") + r.name + "max"] = std::max({lo, hi, r.nominal});
  }
  // The sheet with tolerances: its value lines and the curves' end labels carry no sliding of the
  // wrong sign at A1 (an undercut root slides backwards, never forwards, near the base circle).
  int lines = 0;
  for (const auto& t : OfKind(DrawRows([] { DrawSpecificSlidingSheet(1, "Si-Pi"); }), "TEXT")) {
    if (t.f.size() <= 3) continue;
    const std::string& text = t.f[3];
    const size_t eq = text.find(" = ");
    if (eq == std::string::npos) continue;
    const Real value = std::strtold(text.c_str() + eq + 3, nullptr);
    const auto it = stored.find(text.substr(0, eq));
    if (it != stored.end()) {
      ++lines;
      EXPECT_NEAR(value, it->second, 0.01L) << text;
    }
    if (text.rfind("A1", 0) == 0 || text.rfind("zeta A1", 0) == 0) {
      EXPECT_LT(value, 0) << text;
    }
  }
  EXPECT_EQ(lines, 12);
  // The Dimensions sheet's row of the roots (A1 of gear 1, E2 of gear 2): nominal, min, max.
  foundation::CurrentProject().CurrentFileName = (dir_ / "geo").string();
  foundation::ProgramState.TempDir = dir_.string();
  foundation::ProgramState.CadDir = dir_.string();
  foundation::WinConfig.BatchCadOutput = 1;
  const auto sheet = Rows("geo", [](uint16_t device) { DrawMeshGeometrySheet(device, "1=Pi", "2=Si"); });
  const Row* label = FindText(sheet, " zeta f");
  ASSERT_NE(label, nullptr);
  std::vector<std::pair<Real, Real>> cells;  // x, value
  for (const auto& r : sheet)
    if (r.kind() == "TEXT" && r.f.size() > 3 && &r != label && std::fabs(r.num(2) - label->num(2)) < 0.01L)
      cells.push_back({r.num(1), std::strtold(r.f[3].c_str(), nullptr)});
  std::sort(cells.begin(), cells.end());
  ASSERT_EQ(cells.size(), 6u);
  for (size_t gear = 0; gear < 2; ++gear) {
    const Real nom = ordered(cells[3 * gear].second), lo = ordered(cells[3 * gear + 1].second),
               hi = ordered(cells[3 * gear + 2].second);
    EXPECT_TRUE(lo <= nom && nom <= hi) << "gear " << gear + 1;
  }
  EXPECT_EQ(cells[0].second, marker);
}


// The example and the three fixture sets (a helical set with an undercut inner planet, large
// shifts, module 6), each mesh loaded and recalculated as the menus do; false where one does not
// load or calculate.
const char* const kSets[] = {"example", "helical_undercut", "large_shifts", "coarse_module"};
const char* const kMeshLabels[] = {"", "Si-Pi", "Pi-Pe", "Pe-H", "Se-Pe"};

class SlidingSheetsOfSetsTest : public ExampleMeshTest {
 protected:
  bool LoadSet(const std::string& name) {
    if (!LoadExampleMesh(kernel::kMeshSiPi)) return false;
    if (name != "example") {
      foundation::CurrentCalc().AbortFlag = 0;
      project::LoadProjectFile(std::string(QIR8_SOURCE_DIR) + "/tests/support/fixtures/sets/" + name + ".qr8");
      if (foundation::CurrentCalc().AbortFlag) return false;
    }
    kernel::CalcGearSet();
    return foundation::CurrentCalc().FatalFlag == 0;
  }
  void PrepareMesh(int mesh) {
    kernel::CalcMeshAlone(mesh);
    foundation::CurrentCalc().AbortFlag = 0;
  }
};

// A value as ordered: the infinite sliding (-999) below every finite one.
Real Ordered(Real v) { return v == kernel::kInfiniteSliding ? -1e9L : v; }

// Every "min" printed is the smallest of its point's values and every "max" the largest: on the
// sheets with and without tolerances (the value lines and the curves' end labels) and on the
// Dimensions sheet, whose nominal stands between its printed limits. The tolerance variants pair
// the smaller pitch diameters with the longer path, so either may give the smaller value.
TEST_F(SlidingSheetsOfSetsTest, EveryMinIsTheSmallestAndEveryMaxTheLargestValue) {
  int rowsChecked = 0, labelPairs = 0;  // labelPairs: curve end labels of the variants
  for (const char* set : kSets) {
    ASSERT_TRUE(LoadSet(set)) << set;
    for (int mesh = 1; mesh <= 4; ++mesh) {
      SCOPED_TRACE(std::string(set) + " " + kMeshLabels[mesh]);
      PrepareMesh(mesh);
      for (int variant : {0, 1}) {
        std::map<std::string, Real> values;
        for (const auto& t : OfKind(DrawRows([&] { DrawSpecificSlidingSheet(variant, kMeshLabels[mesh]); }), "TEXT")) {
          if (t.f.size() <= 3) continue;
          const size_t eq = t.f[3].find(" = ");
          if (eq != std::string::npos) values[t.f[3].substr(0, eq)] = Ordered(std::strtold(t.f[3].c_str() + eq + 3, nullptr));
        }
        for (const char* point : {"A1", "A2", "E1", "E2"}) {
          const std::string row = std::string("zeta ") + point;
          ASSERT_TRUE(values.count(row)) << row;
          for (const char* bound : {"min", "max"}) {
            if (!values.count(row + bound)) continue;
            ++rowsChecked;
            if (std::string(bound) == "min")
              EXPECT_LE(values[row + bound], values[row]) << row << bound << " variant " << variant;
            else
              EXPECT_GE(values[row + bound], values[row]) << row << bound << " variant " << variant;
          }
          // A curve's end label shows its variant's value under the name the value lines give it.
          for (const char* bound : {"min", "max"}) {
            const std::string label = std::string(point) + bound;
            if (!values.count(label)) continue;
            ++labelPairs;
            EXPECT_NEAR(values[label], values[row + bound], 0.0015L) << label;
          }
        }
      }
      // The Dimensions sheet: the rows "zeta a" and "zeta f", nominal, min, max of each gear.
      const auto sheet = Rows("geo", [](uint16_t device) { DrawMeshGeometrySheet(device, "1", "2"); });
      for (const char* name : {" zeta a", " zeta f"}) {
        const Row* label = FindText(sheet, name);
        ASSERT_NE(label, nullptr) << name;
        std::vector<std::pair<Real, Real>> cells;  // x, value
        for (const auto& r : sheet)
          if (r.kind() == "TEXT" && r.f.size() > 3 && &r != label && std::fabs(r.num(2) - label->num(2)) < 0.01L &&
              r.num(1) > label->num(1))
            cells.push_back({r.num(1), Ordered(std::strtold(r.f[3].c_str(), nullptr))});
        // The row's six cells next to its label (another table's row may stand further right).
        std::sort(cells.begin(), cells.end());
        ASSERT_GE(cells.size(), 6u) << name;
        for (size_t gear = 0; gear < 2; ++gear) {
          ++rowsChecked;
          const Real nom = cells[3 * gear].second, lo = cells[3 * gear + 1].second, hi = cells[3 * gear + 2].second;
          EXPECT_TRUE(lo <= nom && nom <= hi) << name << " gear " << gear + 1 << ": " << static_cast<double>(nom)
                                              << " against " << static_cast<double>(lo) << " .. " << static_cast<double>(hi);
        }
      }
    }
  }
  EXPECT_GE(rowsChecked, 4 * 4 * (4 + 8 + 4));
  EXPECT_GT(labelPairs, 0);
}

// The end labels of the sliding diagrams (with and without tolerances) stand clear of the curves,
// the path's A and E lines, the axes and each other, as the drawing files check reads them
// (sheet_texts.py, ezdxf's text lengths), for every mesh of the four sets; both sheets of the
// undercut set's Si-Pi and the tolerance sheet of the example's Pe-H are rendered for a look.
TEST_F(SlidingSheetsOfSetsTest, EndLabelsStandClearOfCurvesAndPathLines) {
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf, matplotlib'", "python3-ezdxf")) return;
  std::string files, renders;
  int written = 0;
  for (const char* set : kSets) {
    ASSERT_TRUE(LoadSet(set)) << set;
    for (int mesh = 1; mesh <= 4; ++mesh) {
      PrepareMesh(mesh);
      for (uint16_t choice : {uint16_t{12}, uint16_t{14}}) {
        const std::string base = std::string(set) + "_mesh" + std::to_string(mesh) + "_sliding" + std::to_string(choice);
        const std::string path = Target(base, "dxf");
        ProductionDrawingMenu(graphics::kDeviceDxf, 1, choice, kMeshLabels[mesh]);
        foundation::CurrentCalc().AbortFlag = 0;
        ASSERT_TRUE(fs::exists(path)) << path;
        files += " '" + path + "'";
        ++written;
        if ((std::string(set) == "helical_undercut" && mesh == 1) || (choice == 14 && std::string(set) == "example" && mesh == 3))
          renders += " --render '" + path + "' '" + std::string(QIR8_ARTEFACT_DIR) + "/" + base + ".png'";
      }
    }
  }
  if (RenderPngWanted()) fs::create_directories(QIR8_ARTEFACT_DIR);
  int status = 0;
  const std::string out = RunCommand("/usr/bin/python3 " QIR8_SOURCE_DIR "/tests/support/fixtures/sheet_texts.py" + files +
                                         (RenderPngWanted() ? renders : "") + " 2>/dev/null",
                                     &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("CHECKED " + std::to_string(written)), std::string::npos) << out;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    for (const char* bad : {"OVERLAP", "PAST", "CROSSED"}) EXPECT_EQ(line.rfind(bad, 0), std::string::npos) << line;
}

}  // namespace
}  // namespace qir8::drawings::testing
