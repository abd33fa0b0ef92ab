// The STL device's solid mode: closed, outward-facing bodies with capped holes and nested islands,
// ends welded across block replays, and the open walls with a warning where an outline fails.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/calc_state.h"
#include "graphics/stl_solid.h"
#include "graphics_test_env.h"
#include "stl_mesh.h"

namespace qir8::graphics::testing {
namespace {

using Mesh = StlMesh;

// The stored normal agrees with the winding of its vertices.
bool NormalsFollowTheWinding(const Mesh& mesh) {
  for (size_t i = 0; i < mesh.facets.size(); ++i) {
    auto [ax, ay, az] = mesh.facets[i][0];
    auto [bx, by, bz] = mesh.facets[i][1];
    auto [cx, cy, cz] = mesh.facets[i][2];
    const double ux = bx - ax, uy = by - ay, uz = bz - az, wx = cx - ax, wy = cy - ay, wz = cz - az;
    const double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
    const auto& n = mesh.normals[i];
    if (nx * n[0] + ny * n[1] + nz * n[2] <= 0) return false;
  }
  return true;
}

class StlSolidTest : public GraphicsTest {
 protected:
  bool HasWarning(const std::string& prefix) {
    const auto& l = foundation::CurrentCalc().CalcMessageList;
    for (int i = 1; i <= l.Count; ++i)
      if (l.Texts[i].rfind(prefix, 0) == 0) return true;
    return false;
  }
};

// A plate 40 x 30 (drawn clockwise) with a round hole drawn as CadCircle and a square window that
// holds an island 4 x 4 (depth 2), 5 mm thick; and a separate disc 2 mm thick beside it.
void DrawPlateWithHolesAndIsland() {
  CadBeginOutput(kDeviceStl);
  CadBeginDrawing(0, 0, 100, 100, 5);
  CadBeginEntities();
  CadLine(0, 0, 0, 30);
  CadLine(0, 30, 40, 30);
  CadLine(40, 30, 40, 0);
  CadLine(40, 0, 0, 0);
  CadCircle(10, 15, 5);
  CadRectangle(22, 7, 36, 23);
  CadRectangle(27, 13, 31, 17);
  CadSetStlZRange(0, 2);
  CadCircleHole(70, 15, 8);
  CadEndOutput();
}

TEST_F(StlSolidTest, PlateWithHolesAndIslandIsClosedOutwardAndOfItsVolume) {
  CadState.StlMode = 0;
  const std::string base = Target("plate");
  CadSetStlSolid(true);
  DrawPlateWithHolesAndIsland();
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  EXPECT_FALSE(CadStlSolid()) << "the switch holds for one output";
  EXPECT_FALSE(HasWarning("Warning: STL"));
  const Mesh mesh = ReadBinaryStl(base + ".stl");
  EXPECT_TRUE(EveryEdgeHasItsMate(mesh));
  EXPECT_TRUE(NormalsFollowTheWinding(mesh));
  // Chords of the circles: the areas of their regular polygons.
  auto polygonArea = [](double r, int n) { return n * r * r * std::sin(2 * M_PI / n) / 2; };
  const double plate = 40 * 30 - 14 * 16 + 16;
  // The chords of the circles, counted from their walls (two facets each).
  int hole = 0, disc = 0;
  for (size_t i = 0; i < mesh.facets.size(); ++i) {
    if (mesh.normals[i][2] != 0) continue;
    const auto [x, y, z] = mesh.facets[i][0];
    if (std::hypot(x - 10, y - 15) < 5.01) ++hole;
    if (std::hypot(x - 70, y - 15) < 8.01) ++disc;
  }
  hole /= 2, disc /= 2;
  ASSERT_GT(hole, 8);
  ASSERT_GT(disc, 8);
  const double expected = 5 * (plate - polygonArea(5, hole)) + 2 * polygonArea(8, disc);
  EXPECT_NEAR(SignedVolume(mesh), expected, 1e-4 * expected);

  if (!ToolAvailable("/usr/bin/admesh --version", "admesh")) return;
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    CadState.StlMode = mode;
    const std::string path = Target(mode ? "plate-a" : "plate-b") + ".stl";
    CadSetStlSolid(true);
    DrawPlateWithHolesAndIsland();
    const AdmeshReport report = RunAdmesh(path);
    EXPECT_EQ(report.Field("Number of parts"), 3) << report.text;
    for (const char* zero : kAdmeshRepairs) EXPECT_EQ(report.Field(zero), 0) << zero << "\n" << report.text;
    EXPECT_NEAR(report.Field("Volume"), expected, 0.005 * expected) << report.text;
  }
}

// Teeth replayed from a block meet only to the block file's decimals: the ends are welded.
TEST_F(StlSolidTest, OutlineOfReplayedTeethCloses) {
  CadState.StlMode = 0;
  const std::string base = Target("star");
  CadSetStlSolid(true);
  CadBeginOutput(kDeviceStl);
  CadBeginDrawing(-50, -50, 50, 50, 3);
  CadTables(0);
  CadBeginBlocks();
  CadBeginBlock("TOOTH");
  // One pitch of 17: root point to tip to the next root point, at 1/3 degree steps.
  const Real pitch = 2 * M_PI / 17;
  CadBeginPolyline(0);
  CadVertex(20 * std::cos(0.0L), 20 * std::sin(0.0L), 0);
  CadVertex(24 * std::cos(pitch / 3), 24 * std::sin(pitch / 3), 0);
  CadVertex(24 * std::cos(2 * pitch / 3), 24 * std::sin(2 * pitch / 3), 0);
  CadVertex(20 * std::cos(pitch), 20 * std::sin(pitch), 0);
  CadEndPolyline();
  CadEndBlock();
  CadEndSection();
  CadBeginEntities();
  for (int i = 0; i < 17; ++i) CadInsert("TOOTH", 0, 0, i * 360.0L / 17, 1, 1);
  CadCircle(0, 0, 6);
  CadEndOutput();
  EXPECT_FALSE(HasWarning("Warning: STL"));
  const Mesh mesh = ReadBinaryStl(base + ".stl");
  EXPECT_TRUE(EveryEdgeHasItsMate(mesh));
  EXPECT_GT(SignedVolume(mesh), 0);
}

// A carrier web of the plain form: a disc of r 195.46 on 0.5 mm chords with the outer planets' bores
// (r 8) and the inner planets' (r 5 to 7.15). The bore at (-68.1, 50.7) stands where the disc's points
// nearest its rightmost point all lie to its left, behind the bore itself; the bridge to the disc must
// leave the bore outwards. One closed body, admesh mending nothing, of the disc's volume less the
// bores'.
TEST_F(StlSolidTest, DiscWithABoreFacingAwayFromItsNearestRimIsOneBody) {
  CadState.StlMode = 0;
  CadState.CadChordLength = 0.5;
  for (const double pin : {4.0, 5.0, 7.15}) {
    SCOPED_TRACE(pin);
    const std::string base = Target("web");
    CadSetStlSolid(true);
    CadBeginOutput(kDeviceStl);
    CadBeginDrawing(-255, -255, 255, 255, 40);
    CadBeginEntities();
    CadCircle(0, 0, 195.460143);
    for (const double turn : {0.0, 120.0, 240.0})
      CadCircle(149.07977 * std::cos(turn * M_PI / 180), 149.07977 * std::sin(turn * M_PI / 180), 8);
    CadCircle(-68.097567, 50.690067, pin);
    CadCircle(-9.850102, -84.319256, pin);
    CadCircle(77.947669, 33.629189, pin);
    CadEndOutput();
    ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
    EXPECT_FALSE(HasWarning("Warning: STL"));
    const Mesh mesh = ReadBinaryStl(base + ".stl");
    EXPECT_TRUE(EveryEdgeHasItsMate(mesh));
    EXPECT_TRUE(NormalsFollowTheWinding(mesh));
    const double expected = 40 * M_PI * (195.460143 * 195.460143 - 3 * 8 * 8 - 3 * pin * pin);
    EXPECT_NEAR(SignedVolume(mesh), expected, 1e-4 * expected);
    if (!ToolAvailable("/usr/bin/admesh --version", "admesh")) continue;
    const AdmeshReport report = RunAdmesh(base + ".stl");
    EXPECT_EQ(report.Field("Number of parts"), 1) << report.text;
    for (const char* zero : kAdmeshRepairs) EXPECT_EQ(report.Field(zero), 0) << zero << "\n" << report.text;
  }
}

TEST_F(StlSolidTest, OpenOrCrossingOutlinesGiveTheWallsAndAWarning) {
  struct Case {
    const char* name;
    std::vector<StlWall> walls;
    double x, y;  // where the warning points
  };
  const std::vector<Case> cases = {
      {"gap", {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0.001}}, 0, 0},  // either end of the gap
      {"bow tie", {{0, 0, 10, 10}, {10, 10, 10, 0}, {10, 0, 0, 10}, {0, 10, 0, 0}}, 0, 0},
      {"three at a point", {{0, 0, 5, 0}, {5, 0, 5, 5}, {5, 5, 0, 0}, {5, 0, 9, 0}}, 5, 0},
      // Far or non-finite ends have no weld cell: the body fails before any conversion of them.
      {"far corner", {{0, 0, 1e308, 0}, {1e308, 0, 0, 10}, {0, 10, 0, 0}}, 1e308, 0},
      {"infinite corner", {{0, 0, 10, 0}, {10, 0, -INFINITY, 10}, {-INFINITY, 10, 0, 0}}, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StlSolidResult r = BuildStlSolid(c.walls, 0, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.facets.empty());
    if (std::string(c.name) != "bow tie") {
      EXPECT_NEAR(r.failX, c.x, 2e-3);
      EXPECT_NEAR(r.failY, c.y, 2e-3);
    }
  }
  // Ends closer than the weld distance close; a near miss still welds.
  const StlSolidResult welded =
      BuildStlSolid({{0, 0, 10, 0}, {10, 0, 10, 10}, {10.00005, 10, 0, 10}, {0, 10, 0, 0.00004}}, 0, 1);
  EXPECT_TRUE(welded.ok);
  EXPECT_EQ(welded.facets.size(), 8u + 4u);

  // Through the device: the plain walls of a wall-only drawing, and the warning.
  CadState.StlMode = 0;
  const std::string base = Target("lines");
  CadSetStlSolid(true);
  CadBeginOutput(kDeviceStl);
  CadBeginDrawing(0, 0, 100, 100, 5);
  CadBeginEntities();
  CadLine(0, 0, 10, 0);
  CadLine(10, 0, 10, 10);
  CadEndOutput();
  EXPECT_TRUE(HasWarning("Warning: STL outline not closed at 0.000, 0.000") ||
              HasWarning("Warning: STL outline not closed at 10.000, 10.000"));
  EXPECT_EQ(ReadBinaryStl(base + ".stl").facets.size(), 4u);
}

}  // namespace
}  // namespace qir8::graphics::testing
