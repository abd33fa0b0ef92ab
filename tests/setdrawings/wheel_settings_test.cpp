// The wheel drawing after the gear-drawing settings: the shift and hole pattern stored by OK are the
// ones drawn, in the mesh and side they were edited in, although the drawing recalculates the mesh.
// ezdxf measures the DXF: the outline of the tooth profile block and the hole circles.
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_naming.h"
#include "setdrawings/set_sheets.h"
#include "dxf_measure.h"
#include "setdrawings_test_env.h"

namespace qir8::setdrawings {
namespace {

using namespace testing;
using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

class WheelSettingsTest : public SetDrawingsTest {
 protected:
  struct Measured {
    Real rmax = 0;
    std::vector<std::array<Real, 3>> circles;
  };
  // Draws the wheel of member as DXF with the values OK left in the pair and measures block.
  Measured DrawAndMeasure(uint16_t member, int mesh, const std::string& block, bool* ran) {
    const WheelDrawingValues stored =
        StoredWheelDrawingValues(mesh, kernel::MemberSideInMesh(mesh, member));
    CurrentCalc().AbortFlag = 0;  // as OK leaves it
    foundation::CurrentProject().CurrentFileName = (dir_ / "wheel").string();
    DrawSetMemberDrawing(graphics::kDeviceDxf, 5, member, 0, &stored);
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    const std::string dxf = (dir_ / "wheel.dxf").string();
    EXPECT_TRUE(fs::exists(dxf));
    const DxfMeasures d = MeasureDxf(dir_, dxf, block);
    *ran = d.ran;
    return {d.rmax, d.circles};
  }

  // What the CAD menu does before the dialog: the mesh of the member calculated and loaded, the
  // diameters not drawn.
  static int OpenSettings(uint16_t member, int mesh) {
    kernel::CalcMeshAlone(mesh);
    Doc().PairWorkData.DrawingConfiguration = 1;
    return kernel::MemberSideInMesh(mesh, member);
  }
};

// Pe is set up in Pe-H; after "< max" the outline reaches the tip circle the tool cuts at that
// shift (no tip shortening in the example: d + 2 hfP0 + 2 xe mn), not the one of the mean shift the
// recalculation sets, nor Pe's side in Pi-Pe.
TEST_F(WheelSettingsTest, PlanetOutlineReachesTheTipOfTheTypedShift) {
  LoadExample();
  const int g = OpenSettings(kernel::kMemberPe, kernel::kMeshPeH);
  auto& w = Doc().PairWorkData;
  ASSERT_LT(std::fabs(w.kmn[g]), 1e-5L);
  ASSERT_LE(w.q[g], 1e-5L);
  const Real xe = w.xemax[g];
  ASSERT_GT(std::fabs(xe - w.xeMean[g]) * w.mn, 1e-3L) << "the limit must differ from the mean";
  const Real tip = w.d[g] / 2 + w.hfP0[g] + xe * w.mn;
  w.xeMean[g] = xe;  // OK stores the shift into both arrays
  w.xevMean[g] = xe;
  bool ran = false;
  const Measured m = DrawAndMeasure(kernel::kMemberPe, kernel::kMeshPeH, "EVOLV" + std::to_string(g), &ran);
  if (!ran) GTEST_SKIP() << "python3-ezdxf not installed";
  EXPECT_NEAR(m.rmax, tip, 2e-4L);
}

// H with holes: the circles on the typed pitch circle, with the typed count and diameter.
TEST_F(WheelSettingsTest, RingGearHolesAsTyped) {
  LoadExample();
  const int g = OpenSettings(kernel::kMemberH, kernel::kMeshPeH);
  auto& w = Doc().PairWorkData;
  ASSERT_LT(w.z[g], 0);
  const Real mn = w.mn;
  w.BodyDiameter[g] = w.d[g] - 14 * mn;  // the rim, negative as the ring gear's diameters
  w.xeMean[g] = w.xevMean[g] = w.xemax[g];
  w.DrawBody = 1;
  w.DrawHolePattern = 1;
  w.HoleCount = 12;
  w.HoleCircleDiameter = std::fabs(w.d[g]) + 8 * mn;
  w.HoleDiameter = 2 * mn;
  const Real pitch = w.HoleCircleDiameter / 2, hole = w.HoleDiameter / 2;
  bool ran = false;
  const Measured m = DrawAndMeasure(kernel::kMemberH, kernel::kMeshPeH, "EVOLV" + std::to_string(g), &ran);
  if (!ran) GTEST_SKIP() << "python3-ezdxf not installed";
  int holes = 0;
  for (const auto& c : m.circles)
    if (std::fabs(c[2] - hole) < 1e-4L) {
      ++holes;
      EXPECT_NEAR(std::hypot(c[0], c[1]), pitch, 1e-4L);
    }
  EXPECT_EQ(holes, 12);
}

}  // namespace
}  // namespace qir8::setdrawings
