// Tooth drawings: planets and rolled pinions phased to their mate for every parity of the tooth
// counts, and the example's wheels as closed STL solids.
#include <gtest/gtest.h>

#include <cmath>

#include "drawings/tooth_drawings.h"
#include "foundation/calc_messages.h"
#include "graphics/graphics_test_env.h"
#include "graphics/stl_mesh.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "support/example_project.h"

namespace qir8::drawings {
namespace {

using foundation::Real;
using kernel::Doc;

constexpr Real kPiL = 3.14159265358979323846264338327950288L;

// Distance of x from the nearest multiple of p.
Real OffGrid(Real x, Real p) { return std::fabs(x - p * std::nearbyint(x / p)); }

// At the contact point of the pitch circles (module 1: circular pitch pi), a tooth gap of the wheel
// and a tooth of the mate must lie at the same arc position, measured along one tangent.
TEST(MatePhaseTest, MateToothFillsTheWheelsGapOnTheLineOfCentres) {
  struct Case {
    int32_t zWheel, zMate;
    bool internal;
  };
  const Case cases[] = {{30, 17, false}, {31, 18, false}, {30, 18, false}, {31, 17, false},
                        {-72, 21, true}, {-72, 20, true}, {-73, 20, true}, {-71, 21, true},
                        {-70, 19, true}, {-69, 18, true}};
  for (const Case& c : cases)
    for (Real gap : {90.0L, 270.0L, 13.7L})
      for (Real delta : {0.0L, 37.3L, -90.0L, 200.0L}) {
        SCOPED_TRACE(::testing::Message() << c.zWheel << "/" << c.zMate << " gap " << static_cast<double>(gap)
                                          << " delta " << static_cast<double>(delta));
        const Real turn = MatePhase(gap, c.zWheel, c.zMate, delta, c.internal);
        const Real rW = std::abs(c.zWheel) / 2.0L, rM = c.zMate / 2.0L;
        const Real rad = kPiL / 180;
        // Arc from the contact point to the wheel's gap (any of them: the pitch is pi).
        const Real wheelGap = rW * (gap - delta) * rad;
        // The mate's teeth stand half a pitch beside its gap on its block's y axis.
        const Real mateTooth = 90 + 180.0L / c.zMate + turn;
        // The mate's own anticlockwise sense runs against the wheel's at an external contact.
        const Real facing = c.internal ? delta : delta + 180;
        const Real mateArc = (c.internal ? 1 : -1) * rM * (mateTooth - facing) * rad;
        EXPECT_LT(OffGrid(wheelGap - mateArc, kPiL), 1e-9L);
      }
}

using graphics::testing::ReadBinaryStl;

class ToothDrawingsTest : public graphics::testing::GraphicsTest {
 protected:
  bool LoadExampleMesh(int32_t load) {
    kernel::KernelStartValues();
    kernel::InitPlanetBearingData();
    if (!qir8::testing::LoadExampleProject(load).empty()) return false;
    foundation::ProgramState.TempDir = dir_.string();
    foundation::ProgramState.CadDir = dir_.string();
    foundation::WinConfig.BatchCadOutput = 1;
    foundation::CurrentCalc().AbortFlag = 0;
    return true;
  }
};

// The example's ring H (rim and hole pattern) and outer planet Pe (bore) as closed solids of the
// whole wheel: closed, outward (positive volume), and of a volume between that of the root and the
// tip circle's annulus.
TEST_F(ToothDrawingsTest, ExampleWheelsAreClosedStlSolids) {
  ASSERT_TRUE(LoadExampleMesh(kernel::kMeshPeH));
  auto& w = Doc().PairWorkData;
  ASSERT_EQ(w.z[2], -72);
  if (w.BodyDiameter[2] == 0) w.BodyDiameter[2] = -(std::fabs(w.df[2]) + 12 * w.mn);
  if (w.BodyDiameter[1] == 0) w.BodyDiameter[1] = w.df[1] / 2;
  w.DrawHolePattern = 1;
  w.HoleCount = 6;
  w.HoleCircleDiameter = (std::fabs(w.BodyDiameter[2]) + std::fabs(w.df[2])) / 2;
  w.HoleDiameter = 2 * w.mn;
  ASSERT_TRUE(PrepareStlToothOutput());
  const bool admesh = qir8::testing::ToolAvailable("/usr/bin/admesh --version", "admesh");
  for (int mode : {0, 1}) {
    graphics::CadState.StlMode = mode;
    for (int gear = 1; gear <= 2; ++gear) {
      SCOPED_TRACE(::testing::Message() << "gear " << gear << " mode " << mode);
      const std::string path = Target("wheel" + std::to_string(gear) + "-" + std::to_string(mode)) + ".stl";
      foundation::CurrentCalc().CalcMessageList.Count = 0;
      ToothDrawingMenu(graphics::kDeviceStl, static_cast<uint16_t>(gear), kToothChoiceWheel, 1, 1);
      ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
      for (int i = 1; i <= foundation::CurrentCalc().CalcMessageList.Count; ++i)
        EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Texts[i].find("STL outline"), std::string::npos)
            << foundation::CurrentCalc().CalcMessageList.Texts[i];
      const double b = static_cast<double>(w.b[gear]);
      const double body = std::fabs(static_cast<double>(w.BodyDiameter[gear]));
      const double df = std::fabs(static_cast<double>(w.df[gear])), da = std::fabs(static_cast<double>(w.da[gear]));
      double lo, hi;
      if (gear == 2) {
        const double holes = 6 * M_PI * std::pow(static_cast<double>(w.HoleDiameter), 2) / 4;
        // Ring: the material from the rim in to the teeth, whose tips stand on da, roots on df.
        lo = b * (M_PI / 4 * (body * body - df * df) - holes);
        hi = b * (M_PI / 4 * (body * body - da * da) - holes);
      } else {
        lo = b * M_PI / 4 * (df * df - body * body);
        hi = b * M_PI / 4 * (da * da - body * body);
      }
      if (mode == 0) {
        const graphics::testing::StlMesh mesh = ReadBinaryStl(path);
        EXPECT_TRUE(graphics::testing::EveryEdgeHasItsMate(mesh));
        const double v = graphics::testing::SignedVolume(mesh);
        EXPECT_GT(v, lo);
        EXPECT_LT(v, hi);
      }
      if (!admesh) continue;
      const graphics::testing::AdmeshReport report = graphics::testing::RunAdmesh(path);
      EXPECT_EQ(report.Field("Number of parts"), 1) << report.text;
      for (const char* zero : graphics::testing::kAdmeshRepairs)
        EXPECT_EQ(report.Field(zero), 0) << zero << "\n" << report.text;
      EXPECT_GT(report.Field("Volume"), lo);
      EXPECT_LT(report.Field("Volume"), hi);
    }
  }
}

}  // namespace
}  // namespace qir8::drawings
