// Tooth outlines of single gears written to DXF and checked by an independent script against the
// involute, the tip circle and the root the transverse rack generates; point counts from a file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "drawings/rack_tool.h"
#include "drawings/tooth_profile.h"
#include "foundation/calc_messages.h"
#include "graphics/cad_state.h"
#include "graphics/graphics_test_env.h"
#include "kernel/document.h"
#include "support/example_project.h"
#include "kernel/bearing_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "kernel/drawing_values.h"
#include "kernel/gear_records.h"

namespace qir8::drawings {
namespace {

using foundation::Real;
using graphics::testing::RunCommand;
using graphics::testing::RenderPngWanted;
using kernel::Doc;

struct GearCase {
  const char* name;
  int32_t z;
  Real mn, alphan, beta;  // mm, deg, deg
  Real x, xv;             // finishing and pre-machining shift
  Real haP0, hfP0, rhoaP0;  // factors of mn
  Real prP0, alprP0;        // factor of mn, deg
  Real q;                   // finishing stock, mm
  uint8_t rootCurve = 1;    // DrawRootCurve
};

// Loads one gear (gear 1) of a pair into the pair blocks, as the pair calculation leaves it.
void LoadGear(const GearCase& c) {
  kernel::KernelStartValues();
  foundation::ResetCalcMessages();
  auto& w = Doc().PairWorkData;
  const Real deg = foundation::kPi / 180;
  w.mn = c.mn;
  w.alpha = c.alphan;
  w.beta = c.beta;
  w.alphaNRad = c.alphan * deg;
  w.betaRad = c.beta * deg;
  w.alphat = std::atan(std::tan(w.alphaNRad) / std::cos(w.betaRad));
  for (int i = 1; i <= 2; ++i) {
    w.z[i] = c.z;
    w.d[i] = c.z * c.mn / std::cos(w.betaRad);
    w.db[i] = w.d[i] * std::cos(w.alphat);
    w.haP0mn[i] = c.haP0;
    w.hfP0mn[i] = c.hfP0;
    w.rhoaP0mn[i] = c.rhoaP0;
    w.prP0mn[i] = c.prP0;
    w.haP0[i] = c.haP0 * c.mn;
    w.hfP0[i] = c.hfP0 * c.mn;
    w.rhoaP0[i] = c.rhoaP0 * c.mn;
    w.prP0[i] = c.prP0 * c.mn;
    w.alprP0[i] = c.alprP0;
    w.alkP0[i] = c.alphan;
    w.q[i] = c.q;
    w.xemin[i] = w.xemax[i] = c.x;
    w.xevmin[i] = w.xevmax[i] = c.xv;
    w.xeMean[i] = c.x;
    w.xevMean[i] = c.xv;
  }
  w.DrawCentreDistance = 0;
  w.InvolutePointCount = 20;
  w.FilletResolution = 30;
  w.DrawRootCurve = c.rootCurve;
  w.DrawingConfiguration = 1;
  kernel::CalcToothDrawingGeometry(w.xeMean);
}

class ToothProfileTest : public graphics::testing::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    graphics::CadState.CadArcsToLines = 0;
    graphics::CadState.CadNativePolylines = 1;
  }
  std::string WriteProfile(const std::string& name, int gear = 1) {
    const std::string base = Target(name);
    graphics::CadBeginOutput(graphics::kDeviceDxf);
    graphics::CadBeginDrawing(-50, -50, 50, 50, 10);
    graphics::CadTables(0);
    graphics::CadBeginEntities();
    DrawToothProfile(gear, false);
    graphics::CadEndSection();
    graphics::CadEndOutput();
    return base + ".dxf";
  }
  // Runs the independent check on gear `gear` of the pair as drawn into `dxf`.
  void CheckProfile(const std::string& name, const std::string& dxf, int gear) {
    const auto& w = Doc().PairWorkData;
    const Real xr = w.q[gear] > 1e-5L ? w.xevMean[gear] : w.xeMean[gear];
    const std::string json = (dir_ / (name + ".json")).string();
    std::ofstream(json) << std::setprecision(17) << "{\"dxf\": \"" << dxf << "\", \"z\": "
                        << w.z[gear] << ", \"mn\": " << double(w.mn) << ", \"alphan\": "
                        << double(w.alphaNRad * 180 / foundation::kPi) << ", \"beta\": "
                        << double(w.betaRad * 180 / foundation::kPi) << ", \"x\": "
                        << double(w.xeMean[gear]) << ", \"xr\": " << double(xr)
                        << ", \"haP0\": " << double(w.haP0[gear]) << ", \"rhoaP0\": "
                        << double(w.rhoaP0[gear]) << ", \"prP0\": " << double(w.prP0[gear])
                        << ", \"alprP0\": " << double(w.alprP0[gear]) << ", \"daG\": "
                        << double(w.DrawTipDiameter[gear]) << ", \"dfG\": "
                        << double(w.DrawRootDiameter[gear]) << "}";
    int status = 0;
    const std::string out = RunCommand(
        "/usr/bin/python3 " QIR8_FIXTURE_DIR "/tooth_profile_check.py " + json + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
  }
};

const GearCase kCases[] = {
    {"spur_z17_x03", 17, 2, 20, 0, 0.3L, 0.3L, 1.25L, 1, 0.38L, 0, 0, 0},
    {"spur_z40", 40, 2, 20, 0, 0, 0, 1.25L, 1, 0.38L, 0, 0, 0},
    {"spur_z10_undercut", 10, 2, 20, 0, 0, 0, 1.25L, 1, 0.38L, 0, 0, 0},
    {"helical_b20_z30", 30, 2, 20, 20, 0, 0, 1.25L, 1, 0.38L, 0, 0, 0},
    {"protuberance_stock", 25, 2, 20, 0, 0, 0.12L, 1.4L, 1, 0.3L, 0.06L, 10, 0.08L},
    {"helical_protuberance", 30, 2, 20, 20, 0.1L, 0.1L, 1.4L, 1, 0.3L, 0.06L, 10, 0},
    {"ring_z72", -72, 2, 20, 0, 0, 0, 1.25L, 1, 0.38L, 0, 0, 0},
    {"spur_z40_simple_fillet", 40, 2, 20, 0, 0, 0, 1.25L, 1, 0.38L, 0, 0, 0, 0},
    {"helical_b20_z30_simple_fillet", 30, 2, 20, 20, 0.2L, 0.2L, 1.25L, 1, 0.38L, 0, 0, 0, 0},
};

TEST_F(ToothProfileTest, OutlinesLieOnInvoluteTipAndGeneratedRoot) {
  if (!qir8::testing::ToolAvailable(
          "/usr/bin/python3 -c 'import ezdxf, numpy'", "python3-ezdxf and python3-numpy"))
    return;
  for (const GearCase& c : kCases) {
    SCOPED_TRACE(c.name);
    LoadGear(c);
    const std::string dxf = WriteProfile(c.name);
    ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
    CheckProfile(c.name, dxf, 1);
  }
}

// The example set's outer planet and ring gear (72 teeth) as the set calculation leaves them.
TEST_F(ToothProfileTest, ExampleRingAndOuterPlanetLieOnTheirInvolutes) {
  if (!qir8::testing::ToolAvailable(
          "/usr/bin/python3 -c 'import ezdxf, numpy'", "python3-ezdxf and python3-numpy"))
    return;
  kernel::KernelStartValues();
  kernel::InitPlanetBearingData();
  ASSERT_EQ(qir8::testing::LoadExampleProject(kernel::kMeshPeH), "");
  ASSERT_EQ(Doc().PairWorkData.z[2], -72);
  foundation::ProgramState.TempDir = dir_.string();
  foundation::ProgramState.CadDir = dir_.string();
  foundation::WinConfig.BatchCadOutput = 1;
  foundation::CurrentCalc().AbortFlag = 0;
  graphics::CadState.CadArcsToLines = 0;
  Doc().PairWorkData.DrawRootCurve = 1;
  for (int gear = 1; gear <= 2; ++gear) {
    SCOPED_TRACE(gear);
    const std::string name = gear == 1 ? "example_Pe" : "example_H";
    const std::string dxf = WriteProfile(name, gear);
    ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
    CheckProfile(name, dxf, gear);
  }
}


// Every case as a whole wheel (the tooth block inserted z times), and two undercut gears drawn
// without the root-curve setting: each outline runs closed around the wheel from the root circle to
// the tip circle, the shared outline check reading the DXF against the drawing's root and tip
// diameters.
TEST_F(ToothProfileTest, WheelsAreClosedDownToTheRootCircle) {
  if (!qir8::testing::ToolAvailable("/usr/bin/python3 -c 'import ezdxf, numpy'", "python3-ezdxf and python3-numpy"))
    return;
  std::vector<GearCase> cases(std::begin(kCases), std::end(kCases));
  // Undercut with the root-curve setting off: the simple fillet would end below the base circle, so
  // the generated root closes the gap anyway; without a tip rounding the flank runs on radially.
  cases.push_back({"spur_z10_undercut_simple_fillet", 10, 2, 20, 0, 0, 0, 1.25L, 1, 0.38L, 0, 0, 0, 0});
  cases.push_back({"spur_z10_sharp_tool", 10, 2, 20, 0, 0, 0, 1.25L, 1, 0, 0, 0, 0, 0});
  std::string files;
  for (const GearCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadGear(c);
    const auto& w = Doc().PairWorkData;
    const std::string base = Target(std::string("wheel_") + c.name);
    graphics::CadBeginOutput(graphics::kDeviceDxf);
    graphics::CadBeginDrawing(-100, -100, 100, 100, 10);
    graphics::CadTables(0);
    graphics::CadBeginBlocks();
    graphics::CadBeginBlock("EVOLV1");
    DrawToothProfile(1, false);
    graphics::CadEndBlock();
    graphics::CadEndSection();
    graphics::CadBeginEntities();
    for (int k = 0; k < std::abs(w.z[1]); ++k) graphics::CadInsert("EVOLV1", 0, 0, 360.0L * k / w.z[1], 1, 1);
    graphics::CadEndSection();
    graphics::CadEndOutput();
    ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
    std::ostringstream f;
    f << std::setprecision(17) << (files.empty() ? "" : ", ") << "{\"dxf\": \"" << base << ".dxf\", \"wheels\": "
      << "{\"EVOLV1\": {\"name\": \"" << c.name << "\", \"z\": " << w.z[1] << ", \"df\": "
      << double(w.DrawRootDiameter[1]) << ", \"da\": " << double(w.DrawTipDiameter[1]) << "}}}";
    files += f.str();
  }
  const std::string json = (dir_ / "wheels.json").string();
  std::ofstream(json) << "{\"files\": [" << files << "]}";
  int status = 0;
  const std::string out = RunCommand(
      "/usr/bin/python3 " QIR8_FIXTURE_DIR "/../../support/fixtures/tooth_outline_check.py " + json + " 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
}

// A wheel of profile blocks and a single undercut tooth with its tool, rendered to PNG by ezdxf's
// drawing add-on for a look by eye; the files must also read without error.
TEST_F(ToothProfileTest, WheelAndToothRenderToPng) {
  if (!qir8::testing::ToolAvailable("/usr/bin/python3 -c 'import ezdxf, matplotlib'",
                                          "python3-ezdxf and python3-matplotlib"))
    return;
  std::filesystem::create_directories(QIR8_ARTEFACT_DIR);
  struct Picture {
    const GearCase* gear;
    const char* name;
    bool wheel;
  };
  const Picture pictures[] = {{&kCases[3], "tooth_profile_wheel_helical_z30", true},
                              {&kCases[2], "tooth_profile_undercut_z10", false},
                              {&kCases[4], "tooth_profile_protuberance_stock", false}};
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.name);
    LoadGear(*p.gear);
    const std::string base = Target(p.name);
    const auto& w = Doc().PairWorkData;
    graphics::CadBeginOutput(graphics::kDeviceDxf);
    graphics::CadBeginDrawing(-50, -50, 50, 50, 10);
    graphics::CadTables(0);
    graphics::CadBeginBlocks();
    graphics::CadBeginBlock("EVOLV1");
    DrawToothProfile(1, false);
    graphics::CadEndBlock();
    graphics::CadBeginBlock("WERKZS1");
    DrawRackTool(1, false, 0);
    graphics::CadEndBlock();
    graphics::CadEndSection();
    graphics::CadBeginEntities();
    if (p.wheel) {
      for (int k = 0; k < w.z[1]; ++k) graphics::CadInsert("EVOLV1", 0, 0, 360.0L * k / w.z[1], 1, 1);
    } else {
      graphics::CadInsert("EVOLV1", 0, 0, 0, 1, 1);
      graphics::CadInsert("EVOLV1", 0, 0, 360.0L / w.z[1], 1, 1);
      // The tool in the gap between the two teeth, at its generating position.
      const Real tau = foundation::kPi / w.z[1];
      graphics::CadInsert("WERKZS1", -std::sin(tau) * w.d[1] / 2, std::cos(tau) * w.d[1] / 2,
                          180.0L / w.z[1], 1, 1);
    }
    graphics::CadEndSection();
    graphics::CadEndOutput();
    ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
    if (!RenderPngWanted()) continue;
    int status = 0;
    const std::string png = std::string(QIR8_ARTEFACT_DIR) + "/" + p.name + ".png";
    const std::string out = RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/render_png.py " +
                                           base + ".dxf " + png + " 2>&1",
                                       &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(std::filesystem::exists(png));
  }
}

// Entity counts of a DXF by type and layer, through ezdxf ("LINE 3" -> 7).
std::map<std::string, int> EntityCounts(const std::string& dxf) {
  int status = 0;
  const std::string out = RunCommand(
      "/usr/bin/python3 -c \"import ezdxf,sys,collections; d=ezdxf.readfile(sys.argv[1]); "
      "c=collections.Counter(e.dxftype()+' '+e.dxf.layer for e in d.modelspace()); "
      "[print(k, v) for k, v in c.items()]\" " + dxf + " 2>&1",
      &status);
  std::map<std::string, int> counts;
  std::istringstream in(out);
  std::string type, layer;
  int n = 0;
  while (in >> type >> layer >> n) counts[type + " " + layer] = n;
  return counts;
}

TEST_F(ToothProfileTest, PointCountsFromAFileAreClampedAndZeroTakesTheStartValue) {
  if (!qir8::testing::ToolAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf"))
    return;
  struct Row {
    int32_t stored, storedAfter, flankVertices;  // vertices of one flank, tip pair included
  };
  const Row rows[] = {{0, 20, 20}, {1, 1, 2}, {2, 2, 2}, {1000000000, 1000000000, 256}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored);
    LoadGear(kCases[1]);
    Doc().PairWorkData.DrawRootCurve = 0;
    Doc().PairWorkData.InvolutePointCount = row.stored;
    const std::string dxf = WriteProfile("count");
    EXPECT_EQ(Doc().PairWorkData.InvolutePointCount, row.storedAfter);
    EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 0);
    int status = 0;
    const std::string out = RunCommand(
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
        "print(len(list([e for e in d.modelspace() if e.dxftype()=='POLYLINE'][0].vertices)))\" " +
            dxf + " 2>&1",
        &status);
    // Simple fillet: root arc point and fillet start on each side, then both flanks.
    EXPECT_EQ(std::stoi(out), 4 + 2 * row.flankVertices) << out;
  }
}

TEST_F(ToothProfileTest, PlainToolIsSevenLinesAndTwoArcsAndRollsTwiceTheShapeCount) {
  if (!qir8::testing::ToolAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf"))
    return;
  LoadGear(kCases[1]);
  Doc().PairWorkData.ToothShapeCount = 0;
  const std::string base = Target("tool");
  graphics::CadBeginOutput(graphics::kDeviceDxf);
  graphics::CadBeginDrawing(-50, -50, 50, 50, 10);
  graphics::CadTables(0);
  graphics::CadBeginBlocks();
  graphics::CadBeginBlock("WERKZS1");
  DrawRackTool(1, true, 0);
  graphics::CadEndBlock();
  graphics::CadEndSection();
  graphics::CadBeginEntities();
  DrawRackTool(1, false, 0);
  GenerateToothShape(1);
  graphics::CadEndSection();
  graphics::CadEndOutput();
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(Doc().PairWorkData.ToothShapeCount, kShapeCountStart);
  auto counts = EntityCounts(base + ".dxf");
  EXPECT_EQ(counts["LINE 3"], 7);
  EXPECT_EQ(counts["ARC 3"], 2);
  EXPECT_EQ(counts["INSERT 0"], 2 * kShapeCountStart);
}

}  // namespace
}  // namespace qir8::drawings
