// Specific sliding along the path of contact: zero at the pitch point for an external and an
// internal pair, the curve ends at the stored end values, the clipped diagram limits, the variant
// labels of the tolerance sheet.
#include "drawings/specific_sliding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>
#include <string>

#include "drawings/mesh_sheets.h"
#include "drawings_test_env.h"
#include "example_mesh.h"
#include "foundation/program_state.h"
#include "graphics/diagram.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "kernel/pair_geometry.h"
#include "project/project_file.h"

namespace qir8::drawings::testing {
namespace {

using kernel::Doc;
constexpr Real kPi = 3.14159265358979323846264338327950288L;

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
  // No value range: no variant labels at all.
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
  kernel::LoadMeshSiPi();
  kernel::RecalcCurrentMesh();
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
    stored[std::string("zeta ") + r.name] = r.nominal;
    stored[std::string("zeta ") + r.name + "min"] = lo;
    stored[std::string("zeta ") + r.name + "max"] = hi;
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

}  // namespace
}  // namespace qir8::drawings::testing
