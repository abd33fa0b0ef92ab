// Specific sliding along the path of contact: zero at the pitch point for an external and an
// internal pair, the curve ends at the stored end values, the clipped diagram limits, the variant
// labels of the tolerance sheet.
#include "drawings/specific_sliding.h"

#include <gtest/gtest.h>

#include "drawings_test_env.h"
#include "graphics/diagram.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"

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

class SpecificSlidingTest : public DrawingsTest {};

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

}  // namespace
}  // namespace qir8::drawings::testing
