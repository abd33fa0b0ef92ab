// Planet sets and a ring with its rolled pinion for every parity of the tooth counts, as DXF read
// by an independent script: with INSERTs expanded no tooth outline of a wheel crosses its mate's,
// and each mate stands in mesh. Rendered once per kind for a person to look at.
#include <gtest/gtest.h>

#include "drawings/tooth_drawings.h"
#include "drawings_test_env.h"
#include "graphics/cad_state.h"
#include "kernel/document.h"
#include "kernel/drawing_values.h"
#include "kernel/gear_records.h"
#include "rack_cut_pair.h"

namespace qir8::drawings::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

// A spur pair of module 2 on standard tools, both gears thinned by xe = -0.05 so that the flanks
// keep a backlash at the reference centre distance; z2 < 0 is a ring gear.
void LoadPair(int32_t z1, int32_t z2) {
  SetRackCutPair({.z1 = z1, .z2 = z2, .x = -0.05L, .rootCurve = 0});
  auto& w = Doc().PairWorkData;
  const Real mn = w.mn;
  const int32_t z[3] = {0, z1, z2};
  for (int i = 1; i <= 2; ++i) w.b[i] = 20;
  w.a = (w.d[1] + w.d[2]) / 2;
  w.DrawPlanetCount = 3;
  w.DrawChordAngle = 0;
  w.RingShapeCount = 6;
  kernel::CalcToothDrawingGeometry(w.xeMean);
  for (int i = 1; i <= 2; ++i) {
    w.da[i] = w.DrawTipDiameter[i];
    w.df[i] = w.DrawRootDiameter[i];
    w.dNf[i] = w.d[i] - (z[i] > 0 ? 2 : -2) * mn;
    w.dw[i] = w.DrawPitchDiameter[i];
  }
}

class ToothMeshOverlapTest : public DrawingsTest {
 protected:
  void SetUp() override {
    DrawingsTest::SetUp();
    graphics::CadState.CadArcsToLines = 0;
  }
  // Draws the choice of the pair into name.dxf; the check's argument "mode:path".
  std::string Draw(const std::string& name, uint16_t choice, const std::string& mode) {
    CurrentCalc().AbortFlag = 0;
    foundation::CurrentProject().CurrentFileName = (dir_ / name).string();
    ToothDrawingMenu(graphics::kDeviceDxf, 2, choice, 1, 1);
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    const std::string path = (dir_ / (name + ".dxf")).string();
    EXPECT_TRUE(fs::exists(path));
    return mode + ":" + path;
  }
  // Runs the independent check on every file and renders the first one.
  void Check(const std::vector<std::string>& args, const std::string& png) {
    if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf, numpy'", "python3-ezdxf with numpy")) return;
    std::string command = "/usr/bin/python3 " QIR8_FIXTURE_DIR "/mesh_overlap_check.py";
    for (const auto& a : args) command += " '" + a + "'";
    int status = 0;
    const std::string out = RunCommand(command + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
    size_t files = 0;
    for (size_t at = out.find("FILE "); at != std::string::npos; at = out.find("FILE ", at + 1)) ++files;
    EXPECT_EQ(files, args.size()) << out;
    if (!RenderPngWanted()) return;
    std::error_code ec;
    fs::create_directories(QIR8_ARTEFACT_DIR, ec);
    const std::string first = args.front().substr(args.front().find(':') + 1);
    const std::string r = RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/sheet_render.py '" + first + "' '" +
                                         std::string(QIR8_ARTEFACT_DIR) + "/" + png + "' 2>&1",
                                     &status);
    EXPECT_EQ(status, 0) << r;
  }
};

// Both sun selections with every parity of the tooth counts (17/30 and 18/31 differ in parity).
TEST_F(ToothMeshOverlapTest, NoPlanetCrossesTheSunForEveryParity) {
  std::vector<std::string> args;
  const std::pair<int32_t, int32_t> pairs[] = {{17, 30}, {18, 31}, {18, 30}, {17, 31}};
  for (int selection : {2, 1})
    for (const auto& [z1, z2] : pairs) {
      const std::string name =
          "planets_" + std::to_string(z1) + "_" + std::to_string(z2) + "_sun" + std::to_string(selection);
      SCOPED_TRACE(name);
      LoadPair(z1, z2);
      Doc().PairWorkData.PlanetSelection = selection;
      args.push_back(Draw(name, kToothChoicePlanetSet, "planets"));
    }
  Check(args, "planet_set_parity.png");
}

// The pinion rolled inside rings whose tooth counts leave every remainder modulo 4.
TEST_F(ToothMeshOverlapTest, NoPinionPositionCrossesTheRingForEveryToothCountModuloFour) {
  std::vector<std::string> args;
  for (int32_t z2 : {-73, -72, -74, -75}) {
    const std::string name = "ring_" + std::to_string(-z2);
    SCOPED_TRACE(name);
    LoadPair(21, z2);
    args.push_back(Draw(name, kToothChoiceWheelWithShape, "ring"));
  }
  Check(args, "ring_with_pinion.png");
}

}  // namespace
}  // namespace qir8::drawings::testing
