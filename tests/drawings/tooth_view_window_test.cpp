// The tooth, tooth gap and cutting-tool views of the ring gear H and of its outer planet Pe (the
// external gear for comparison) as DXF files, read by ezdxf with every insert expanded: every
// entity lies inside the drawing window the file declares, and the ring's teeth reach the root and
// tip circles the kernel calculated. Rendered to PNG (the window framed) under artefacts/drawings.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "drawings/tooth_drawings.h"
#include "drawings_test_env.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/mesh_transfer.h"
#include "support/example_project.h"

namespace qir8::drawings::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

// What view_geometry.py found in one file.
struct ViewFindings {
  Real window[4] = {0, 0, 0, 0}, box[4] = {0, 0, 0, 0};
  std::vector<std::string> outside;
};

std::map<std::string, ViewFindings> ReadFindings(const std::string& out) {
  std::map<std::string, ViewFindings> found;
  std::istringstream in(out);
  std::string line, file;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string kind;
    f >> kind;
    if (kind == "FILE") {
      f >> file;
      file = fs::path(file).stem().string();
    } else if (kind == "WINDOW") {
      for (Real& v : found[file].window) f >> v;
    } else if (kind == "BOX") {
      for (Real& v : found[file].box) f >> v;
    } else if (kind == "OUTSIDE") {
      found[file].outside.push_back(line);
    }
  }
  return found;
}

class ToothViewWindowTest : public DrawingsTest {};

TEST_F(ToothViewWindowTest, RingAndPlanetViewsLieInsideTheirWindows) {
  ASSERT_EQ(qir8::testing::LoadExampleProject(kernel::kMeshPeH), "");
  ProgramState.TempDir = dir_.string();
  ProgramState.CadDir = dir_.string();
  auto& w = Doc().PairWorkData;
  ASSERT_LT(w.z[2], 0);  // gear 2 of mesh Pe-H is the ring
  struct Case {
    const char* name;
    uint16_t gear, choice, configuration;
  } cases[] = {
      {"window_tooth_H", 2, kToothChoiceTooth, 1},       {"window_gap_H", 2, kToothChoiceGap, 1},
      {"window_gap_H_diameters", 2, kToothChoiceGap, 2}, {"window_tool_H", 2, kToothChoiceRack, 1},
      {"window_tooth_Pe", 1, kToothChoiceTooth, 1},      {"window_gap_Pe", 1, kToothChoiceGap, 1},
      {"window_gap_Pe_diameters", 1, kToothChoiceGap, 2}, {"window_tool_Pe", 1, kToothChoiceRack, 1},
  };
  // The kernel's root and tip radii of the ring, before any drawing changes the pair.
  const Real rf = std::fabs(w.DrawRootDiameter[2]) / 2, ra = std::fabs(w.DrawTipDiameter[2]) / 2;
  std::string files;
  for (const Case& c : cases) {
    CurrentCalc().AbortFlag = 0;
    w.DrawingConfiguration = c.configuration;
    foundation::CurrentProject().CurrentFileName = (dir_ / c.name).string();
    ToothDrawingMenu(graphics::kDeviceDxf, c.gear, c.choice, 1, 1);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0) << c.name;
    ASSERT_TRUE(fs::exists(dir_ / (std::string(c.name) + ".dxf"))) << c.name;
    files += " '" + (dir_ / (std::string(c.name) + ".dxf")).string() + "'";
  }
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return;
  // One run reads them all; the pictures show each window framed.
  std::string png;
  if (RenderPngWanted() &&
      ReaderAvailable("/usr/bin/python3 -c 'import matplotlib'", "python3-matplotlib")) {
    fs::create_directories(QIR8_ARTEFACT_DIR);
    png = " --png '" QIR8_ARTEFACT_DIR "'";
  }
  int status = 0;
  const std::string out = RunCommand("/usr/bin/python3 " QIR8_SOURCE_DIR
                                     "/tests/support/fixtures/view_geometry.py" + png + files + " 2>&1",
                                     &status);
  ASSERT_EQ(status, 0) << out;
  for (const char* bad : {"ERROR", "FIX", "BADNUMBER"})
    EXPECT_EQ(out.find(std::string("\n") + bad), std::string::npos) << out;
  const auto found = ReadFindings(out);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(found.count(c.name), 1u) << out;
    const ViewFindings& f = found.at(c.name);
    EXPECT_TRUE(f.outside.empty()) << "window " << f.window[0] << " " << f.window[1] << " "
                                   << f.window[2] << " " << f.window[3] << "\n"
                                   << f.outside.front();
    // The ring's teeth reach from the kernel's root circle to its tip circle, below the centre (a
    // single tooth ends on the root circle half a pitch either side).
    if (c.gear == 2 && c.choice != kToothChoiceRack) {
      EXPECT_LE(f.box[1], -rf * std::cos(foundation::kPi / std::abs(w.z[2])) + 0.02L);
      EXPECT_GE(f.box[3], -ra - 0.05L);
    }
  }
}

}  // namespace
}  // namespace qir8::drawings::testing
