// Every drawing with teeth of three sets (the example, one with an undercut inner planet of 8 teeth,
// a helical one) checked against the calculation by an independent script: each wheel's outline
// closed from root to root, its radii those of the kernel's root and tip circles, meshing wheels at
// their centre distances without crossing, the planets at their positions, and in each contact view
// the line of action through C touching both base circles with A .. E on it. Each file is written
// once and all files of a set are read by one interpreter start.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/mesh_naming.h"
#include "kernel/planetary.h"
#include "setdrawings/recalc_guard.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings/set_views.h"
#include "setdrawings_test_env.h"
#include "support/test_support.h"

namespace qir8::setdrawings {
namespace {

using foundation::ProgramState;
using kernel::GearSet;
using kernel::PairWorkData;
using namespace testing;

const char* const kMemberNames[6] = {"", "Si", "Pi", "Pe", "H", "Se"};

bool HasCalcMessage(const std::string& text) {
  for (int i = 1; i <= foundation::CalcMessageList.Count; ++i)
    if (foundation::CalcMessageList.Texts[static_cast<size_t>(i)] == text) return true;
  return false;
}

std::string Num(Real v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9Lg", v);
  return buf;
}
std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Root and tip diameter of the drawing of one gear of the loaded mesh, as the kernel gives them.
std::string WheelEntry(const std::string& block, int member, int gear) {
  const auto& w = PairWorkData;
  return Quote(block) + ": {\"name\": " + Quote(kMemberNames[member]) + ", \"z\": " + std::to_string(w.z[gear]) +
         ", \"df\": " + Num(w.DrawRootDiameter[gear]) + ", \"da\": " + Num(w.DrawTipDiameter[gear]) + "}";
}

std::string MeshEntry(int mesh) {
  return "[" + Quote(kMemberNames[kernel::MeshMemberIndex(mesh, 1)]) + ", " +
         Quote(kMemberNames[kernel::MeshMemberIndex(mesh, 2)]) + ", " + Num(std::fabs(GearSet.a[mesh])) + "]";
}

// The contact view of the loaded mesh: both gears, their mesh and the line of action's values.
std::string ContactEntries(int mesh) {
  const auto& w = PairWorkData;
  const std::string g1 = kMemberNames[kernel::MeshMemberIndex(mesh, 1)];
  const std::string g2 = kMemberNames[kernel::MeshMemberIndex(mesh, 2)];
  return "\"wheels\": {" + WheelEntry("EVOLV1", kernel::MeshMemberIndex(mesh, 1), 1) + ", " +
         WheelEntry("EVOLV2", kernel::MeshMemberIndex(mesh, 2), 2) + "}, \"meshes\": [[" + Quote(g1) + ", " +
         Quote(g2) + ", " + Num(std::fabs(w.DrawCentreDistance)) + "]], \"contact\": {\"gear1\": " + Quote(g1) +
         ", \"gear2\": " + Quote(g2) + ", \"db1\": " + Num(std::fabs(w.db[1])) + ", \"db2\": " +
         Num(std::fabs(w.db[2])) + ", \"dw1\": " + Num(std::fabs(w.DrawPitchDiameter[1])) + ", \"dNa1\": " +
         Num(std::fabs(w.dNa[1])) + ", \"dNa2\": " + Num(std::fabs(w.dNa[2])) + ", \"galA\": " + Num(w.galA) +
         ", \"galE\": " + Num(w.galE) + ", \"pet\": " + Num(w.pet) + ", \"mark\": " + Num(w.mn / 15) +
         ", \"BD\": " + (w.epsalpha > 1.05L ? "true" : "false") + "}";
}

class ToothOutlineTest : public SetDrawingsTest {
 protected:
  // Writes every drawing with teeth of the calculated set and returns the manifest's file entries.
  std::vector<std::string> DrawAll(const std::string& set) {
    std::vector<std::string> files;
    auto path = [&](const std::string& name) {
      ProgramState.AbortFlag = 0;
      ProgramState.CurrentFileName = (dir_ / (set + "_" + name)).string();
      return ProgramState.CurrentFileName + ".dxf";
    };
    auto add = [&](const std::string& file, const std::string& body) {
      EXPECT_EQ(ProgramState.AbortFlag, 0) << file;
      EXPECT_TRUE(fs::exists(file)) << file;
      files.push_back("{\"dxf\": " + Quote(file) + ", " + body + "}");
    };

    // The front view: each member's tooth block from the mesh the set drawing takes it from.
    std::string wheels;
    const struct {
      int member, mesh;
    } sources[] = {{kernel::kMemberSi, kernel::kMeshSiPi},
                   {kernel::kMemberPi, kernel::kMeshSiPi},
                   {kernel::kMemberPe, kernel::kMeshPeH},
                   {kernel::kMemberH, kernel::kMeshPeH},
                   {kernel::kMemberSe, kernel::kMeshSePe}};
    for (const auto& s : sources) {
      RecalcMeshForDrawing(s.mesh);
      wheels += std::string(wheels.empty() ? "" : ", ") +
                WheelEntry("EVOLV" + std::to_string(s.member), s.member, kernel::MemberSideInMesh(s.mesh, s.member));
    }
    std::string angles;
    for (int32_t k = 0; k < PairWorkData.PlanetCount; ++k)
      angles += (k ? ", " : "") + Num(kernel::PlanetAngle(k) * 180 / foundation::kPi);
    std::string meshes;
    for (int mesh = 1; mesh <= 4; ++mesh) meshes += (mesh > 1 ? ", " : "") + MeshEntry(mesh);
    const std::string planets = ", \"planets\": {\"member\": \"Pe\", \"centre\": \"H\", \"angles\": [" + angles + "]}";
    const std::string front = path("front_view");
    DrawSetFrontView(graphics::kDeviceDxf, 0);
    add(front, "\"wheels\": {" + wheels + "}, \"meshes\": [" + meshes + "]" + planets);
    // The outer train alone (the minus planetary set H, Pe, Se) and the assembly sheet.
    const std::string outer = path("front_view12");
    DrawSetFrontView(graphics::kDeviceDxf, 12);
    add(outer, "\"wheels\": {" + wheels + "}, \"meshes\": [" + MeshEntry(kernel::kMeshPeH) + ", " +
                   MeshEntry(kernel::kMeshSePe) + "]" + planets);
    const std::string assembly = path("assembly_sheet");
    DrawSetSheet(graphics::kDeviceDxf, kSheetAssembly, 0);
    add(assembly, "\"wheels\": {" + wheels + "}, \"meshes\": [" + meshes + "]" + planets);

    // The contact view and the geometry sheet of each mesh.
    for (int mesh = 1; mesh <= 4; ++mesh) {
      const std::string m = std::to_string(mesh);
      const std::string contact = path("contact" + m);
      DrawSetMemberDrawing(graphics::kDeviceDxf, 1, 0, static_cast<uint16_t>(mesh));
      add(contact, ContactEntries(mesh));
      const std::string sheet = path("geometry_sheet" + m);
      ShowMeshGeometrySheet(graphics::kDeviceDxf, static_cast<uint16_t>(mesh));
      add(sheet, ContactEntries(mesh));
    }
    // Each member's tooth gap and whole wheel.
    for (int member = 1; member <= 5; ++member) {
      const int mesh = MemberDrawingMesh(member, 0);
      const int gear = MemberGear(mesh, member);
      for (const auto& [drawing, name] : {std::pair{2, "gap"}, std::pair{5, "wheel"}}) {
        const std::string file = path(std::string(name) + kMemberNames[member]);
        DrawSetMemberDrawing(graphics::kDeviceDxf, static_cast<uint16_t>(drawing), static_cast<uint16_t>(member), 0);
        add(file, "\"wheels\": {" + WheelEntry("EVOLV" + std::to_string(gear), member, gear) + "}");
      }
    }
    return files;
  }

  // Runs the script over the files of one set in one interpreter; the views named in shown are
  // rendered for a person to look at (build/artefacts/drawings/teeth_<set>_<view>.png).
  void Check(const std::string& set, std::vector<std::string> files, const std::vector<std::string>& shown) {
    if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf, numpy'", "python3-ezdxf with numpy")) return;
    if (qir8::testing::RenderPngWanted() &&
        ReaderAvailable("/usr/bin/python3 -c 'import matplotlib'", "python3-matplotlib")) {
      std::error_code ec;
      fs::create_directories(QIR8_ARTEFACT_DIR, ec);
      for (auto& f : files)
        for (const std::string& view : shown)
          if (f.find("/" + set + "_" + view + ".dxf\"") != std::string::npos)
            f.insert(f.size() - 1, ", \"png\": " + Quote(std::string(QIR8_ARTEFACT_DIR) + "/teeth_" + set + "_" +
                                                           view + ".png"));
    }
    std::string manifest = "{\"files\": [\n";
    for (size_t i = 0; i < files.size(); ++i) manifest += files[i] + (i + 1 < files.size() ? ",\n" : "\n");
    manifest += "]}\n";
    const fs::path json = dir_ / (set + ".json");
    { std::ofstream(json) << manifest; }
    int status = 0;
    const std::string out = RunCommand(
        "/usr/bin/python3 " QIR8_FIXTURE_DIR "/../../support/fixtures/tooth_outline_check.py '" + json.string() + "' 2>&1",
        &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
    size_t checked = 0;
    for (size_t at = out.find("FILE "); at != std::string::npos; at = out.find("FILE ", at + 1)) ++checked;
    EXPECT_EQ(checked, files.size()) << out;
  }
};

TEST_F(ToothOutlineTest, ExampleSet) {
  LoadExample();
  Check("example", DrawAll("example"), {"front_view", "contact3", "wheelPe"});
}

// The inner planet cut with 8 teeth and no shift: undercut, its root generated below the base
// circle.
TEST_F(ToothOutlineTest, SetWithAnUndercutInnerPlanet) {
  LoadExample();
  GearSet.z[kernel::kMemberPi] = 8;
  GearSet.x[kernel::kMemberPi] = 0;
  kernel::CalcGearSet();
  ASSERT_EQ(ProgramState.FatalFlag, 0);
  ASSERT_TRUE(HasCalcMessage("Warning: undercut ! (Pi)"));
  Check("undercut", DrawAll("undercut"), {"contact1", "wheelPi"});
}

// The example with a helix angle of 15 degrees: transverse profiles, larger centre distances.
TEST_F(ToothOutlineTest, HelicalSet) {
  LoadExample();
  PairWorkData.beta = 15;
  kernel::CalcGearSet();
  ASSERT_EQ(ProgramState.FatalFlag, 0);
  Check("helical", DrawAll("helical"), {"geometry_sheet3"});
}

}  // namespace
}  // namespace qir8::setdrawings
