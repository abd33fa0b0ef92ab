// The generated root of external gears, undercut ones among them: the drawn outline stays between
// the root and tip circles, and the root curve meets the involute without a gap.
#include <gtest/gtest.h>

#include <cmath>

#include "drawings/tooth_profile.h"
#include "drawings_test_env.h"
#include "graphics/cad_state.h"
#include "kernel/document.h"
#include "kernel/drawing_values.h"
#include "kernel/gear_records.h"
#include "rack_cut_pair.h"

namespace qir8::drawings::testing {
namespace {

using kernel::Doc;

struct RootCase {
  const char* name;
  int32_t z;
  Real x, beta;            // shift, helix angle in degrees
  Real haP0, rhoaP0;       // factors of mn
  bool startTool;          // protuberance fields left at the start values, as a pair loader leaves them
  Real prP0, alprP0;       // factor of mn, degrees (when not startTool)
};

// One external gear of module 2 (gear 1 of the pair blocks) on a 20° rack.
void LoadGear(const RootCase& c) {
  SetRackCutPair({.z1 = c.z, .z2 = c.z, .beta = c.beta, .x = c.x, .haP0 = c.haP0, .rhoaP0 = c.rhoaP0,
                  .protuberance = !c.startTool, .prP0 = c.prP0, .alprP0 = c.alprP0, .rootCurve = 1});
  kernel::CalcToothDrawingGeometry(Doc().PairWorkData.xeMean);
}

const RootCase kCases[] = {
    {"z17_x-0.05_start_tool", 17, -0.05L, 0, 1.25L, 0.38L, true, 0, 0},
    {"z17_x-0.05", 17, -0.05L, 0, 1.25L, 0.38L, false, 0, 0},
    {"z14_x-0.1_start_tool", 14, -0.1L, 0, 1.25L, 0.38L, true, 0, 0},
    {"z12_x-0.2", 12, -0.2L, 0, 1.25L, 0.38L, false, 0, 0},
    {"z10_x-0.3_rho0.25", 10, -0.3L, 0, 1.25L, 0.25L, false, 0, 0},
    {"z8_x-0.1_start_tool", 8, -0.1L, 0, 1.25L, 0.38L, true, 0, 0},
    {"z9_x-0.2_haP0_1.4", 9, -0.2L, 0, 1.4L, 0.3L, false, 0, 0},
    {"z15_x-0.15_protuberance", 15, -0.15L, 0, 1.4L, 0.3L, false, 0.06L, 10},
    {"z11_x-0.1_helical", 11, -0.1L, 15, 1.25L, 0.38L, true, 0, 0},
    {"z30_x0", 30, 0, 0, 1.25L, 0.38L, true, 0, 0},
    {"z6_x-0.5_start_tool", 6, -0.5L, 0, 1.25L, 0.38L, true, 0, 0},
    {"z8_x-0.5_protuberance", 8, -0.5L, 0, 1.4L, 0.3L, false, 0.06L, 10},
};

// Offset (mm, along the circle of the point's radius) of a point from the right-hand flank:
// > 0 in the gap, < 0 inside the tooth.
Real OffsetFromFlank(Real x, Real y) {
  const Real R = std::hypot(x, y);
  Real fx, fy, psi;
  InvolutePointAt(1, &fx, &fy, &psi, 2 * R);
  return (std::atan2(x, y) - psi) * R;
}

class RootFilletTest : public DrawingsTest {};

TEST_F(RootFilletTest, OutlineStaysBetweenRootAndTipAndFilletMeetsTheInvolute) {
  graphics::CadState.CadArcsToLines = 1;
  for (const RootCase& c : kCases) {
    SCOPED_TRACE(c.name);
    LoadGear(c);
    const auto& w = Doc().PairWorkData;
    const Real ra = w.DrawTipDiameter[1] / 2, rf = w.DrawRootDiameter[1] / 2;

    const std::vector<ToothPoint> root = GeneratedRootPoints(1);
    ASSERT_GE(root.size(), 2u);
    const ToothPoint j = root.back();
    const Real rj = std::hypot(j.x, j.y);
    EXPECT_GE(rj, w.db[1] / 2 - 1e-6L);
    EXPECT_LE(rj, ra);
    EXPECT_NEAR(OffsetFromFlank(j.x, j.y), 0, 1e-3L) << "junction at r = " << rj;
    // Below the junction the root is the boundary: it never lies in the gap beyond the flank it
    // replaces, i.e. the flank does not cut it away.
    for (size_t i = 0; i + 1 < root.size(); ++i) {
      const Real r = std::hypot(root[i].x, root[i].y);
      EXPECT_LE(r, rj + 1e-9L) << "root point " << i << " above the junction";
    }

    const auto rows = DrawRows([] { DrawToothProfile(1, false); }, c.name);
    ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
    const auto lines = OfKind(rows, "LINE");
    ASSERT_GT(lines.size(), 20u);
    EXPECT_TRUE(OfKind(rows, "ARC").empty());
    Real rMin = 1e9L, rMax = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      for (int e : {1, 3}) {
        const Real r = std::hypot(lines[i].num(e), lines[i].num(e + 1));
        rMin = std::min(rMin, r);
        rMax = std::max(rMax, r);
      }
    }
    // One chain from the middle of one gap to the middle of the next: every end but those two
    // meets another line's end.
    int loose = 0;
    for (size_t i = 0; i < lines.size(); ++i)
      for (int e : {1, 3}) {
        int partners = 0;
        for (size_t k = 0; k < lines.size(); ++k)
          for (int f : {1, 3})
            if ((k != i || f != e) &&
                std::hypot(lines[k].num(f) - lines[i].num(e), lines[k].num(f + 1) - lines[i].num(e + 1)) <= 1e-6L)
              ++partners;
        if (partners == 0) ++loose;
      }
    EXPECT_EQ(loose, 2);
    EXPECT_LE(rMax, ra + 1e-6L);
    EXPECT_GE(rMin, rf - 1e-6L);
    EXPECT_NEAR(rMax, ra, 1e-6L);
    EXPECT_NEAR(rMin, rf, 1e-6L);
  }
}

}  // namespace
}  // namespace qir8::drawings::testing
