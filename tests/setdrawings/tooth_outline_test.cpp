// Every drawing with teeth of three sets (the example, one with an undercut inner planet of 8 teeth,
// a helical one) checked against the calculation by an independent script: each wheel's outline
// closed from root to root, its radii those of the kernel's root and tip circles, meshing wheels at
// their centre distances without crossing, the planets at their positions, and in each contact view
// the line of action through C touching both base circles with A .. E on it; the ring with its rim
// at the outside diameter in the front views (DXF and IGES) and the longitudinal section, and every
// wheel as a closed STL solid whose section at mid face width has the teeth between the root and
// tip circles and the bore or rim. Each file is written once and all files of a set are read by one
// interpreter start.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "drawings/tooth_drawings.h"
#include "kernel/document.h"
#include "kernel/mesh_naming.h"
#include "kernel/planetary.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings/set_views.h"
#include "setdrawings_test_env.h"
#include "support/test_support.h"

namespace qir8::setdrawings {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;
using namespace testing;

const char* const kMemberNames[6] = {"", "Si", "Pi", "Pe", "H", "Se"};

bool HasCalcMessage(const std::string& text) {
  for (int i = 1; i <= foundation::CurrentCalc().CalcMessageList.Count; ++i)
    if (foundation::CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(i)] == text) return true;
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
  const auto& w = Doc().PairWorkData;
  return Quote(block) + ": {\"name\": " + Quote(kMemberNames[member]) + ", \"z\": " + std::to_string(w.z[gear]) +
         ", \"df\": " + Num(w.DrawRootDiameter[gear]) + ", \"da\": " + Num(w.DrawTipDiameter[gear]) + "}";
}

std::string MeshEntry(int mesh) {
  return "[" + Quote(kMemberNames[kernel::MeshMemberIndex(mesh, 1)]) + ", " +
         Quote(kMemberNames[kernel::MeshMemberIndex(mesh, 2)]) + ", " + Num(std::fabs(Doc().GearSet.a[mesh])) + "]";
}

// The contact view of the loaded mesh: both gears, their mesh and the line of action's values.
std::string ContactEntries(int mesh) {
  const auto& w = Doc().PairWorkData;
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

// The ring's rim in a front view, and the ring's outline at its outside diameter in the section
// inserted as block (empty: drawn without a block).
std::string RimEntry() {
  return "\"rim\": {\"ring\": \"H\", \"d\": " + Num(std::fabs(Doc().GearSet.dB[kernel::kMemberH])) + "}";
}
std::string SectionEntry(const std::string& block) {
  return "\"section\": {\"block\": " + Quote(block) + ", \"d\": " + Num(std::fabs(Doc().GearSet.dB[kernel::kMemberH])) +
         ", \"b\": " + Num(Doc().GearSet.b[kernel::kMemberH]) + "}";
}

class ToothOutlineTest : public SetDrawingsTest {
 protected:
  // Writes every drawing with teeth of the calculated set and returns the manifest's file entries.
  std::vector<std::string> DrawAll(const std::string& set) {
    std::vector<std::string> files;
    auto path = [&](const std::string& name) {
      CurrentCalc().AbortFlag = 0;
      foundation::CurrentProject().CurrentFileName = (dir_ / (set + "_" + name)).string();
      return foundation::CurrentProject().CurrentFileName + ".dxf";
    };
    auto add = [&](const std::string& file, const std::string& body) {
      EXPECT_EQ(CurrentCalc().AbortFlag, 0) << file;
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
      kernel::CalcMeshAlone(s.mesh);
      wheels += std::string(wheels.empty() ? "" : ", ") +
                WheelEntry("EVOLV" + std::to_string(s.member), s.member, kernel::MemberSideInMesh(s.mesh, s.member));
    }
    std::string angles;
    for (int32_t k = 0; k < Doc().PairWorkData.PlanetCount; ++k)
      angles += (k ? ", " : "") + Num(kernel::PlanetAngle(k) * 180 / foundation::kPi);
    std::string meshes;
    for (int mesh = 1; mesh <= 4; ++mesh) meshes += (mesh > 1 ? ", " : "") + MeshEntry(mesh);
    const std::string planets = ", \"planets\": {\"member\": \"Pe\", \"centre\": \"H\", \"angles\": [" + angles + "]}";
    const std::string rim = ", " + RimEntry();
    const std::string front = path("front_view");
    DrawSetFrontView(graphics::kDeviceDxf, 0);
    add(front, "\"wheels\": {" + wheels + "}, \"meshes\": [" + meshes + "]" + planets + rim);
    // Both front views once more as IGES, read by OpenCASCADE's reader.
#ifdef QIR8_IGES_CHECK
    for (const auto& [view, name] : {std::pair{0, "front_view_iges"}, std::pair{12, "front_view12_iges"}}) {
      path(name);
      const std::string igs = foundation::CurrentProject().CurrentFileName + ".igs";
      DrawSetFrontView(graphics::kDeviceIges, static_cast<uint16_t>(view));
      EXPECT_EQ(CurrentCalc().AbortFlag, 0) << igs;
      EXPECT_TRUE(fs::exists(igs)) << igs;
      const std::string shown = view == 0 ? meshes : MeshEntry(kernel::kMeshPeH) + ", " + MeshEntry(kernel::kMeshSePe);
      files.push_back("{\"iges\": " + Quote(igs) + ", \"reader\": " + Quote(QIR8_IGES_CHECK) + ", \"wheels\": {" +
                      wheels + "}, \"meshes\": [" + shown + "]" + planets + rim + "}");
    }
#else
    qir8::testing::MissingTool("OpenCASCADE's IGES reader (libocct-data-exchange-dev)");
#endif
    // The outer train alone (the minus planetary set H, Pe, Se), the assembly sheet and the two
    // overview sheets with the front view and the section.
    const std::string outer = path("front_view12");
    DrawSetFrontView(graphics::kDeviceDxf, 12);
    add(outer, "\"wheels\": {" + wheels + "}, \"meshes\": [" + MeshEntry(kernel::kMeshPeH) + ", " +
                   MeshEntry(kernel::kMeshSePe) + "]" + planets + rim);
    for (const auto& [sheet, name] : {std::pair{kSheetAssembly, "assembly_sheet"}, std::pair{kSheetQuick3, "quick3"},
                                      std::pair{kSheetQuick4, "quick4"}}) {
      const std::string file = path(name);
      DrawSetSheet(graphics::kDeviceDxf, sheet, 0);
      add(file, "\"wheels\": {" + wheels + "}, \"meshes\": [" + meshes + "]" + planets + rim + ", " +
                    SectionEntry("SCHNITT"));
    }
    const std::string section = path("section");
    DrawSetSheet(graphics::kDeviceDxf, kSheetSection, 0);
    add(section, SectionEntry(""));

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
    // Each member's wheel as a solid, last: the solid switches the root curve and the body on.
    for (int member = 1; member <= 5; ++member) {
      if (!drawings::PrepareStlToothOutput()) {
        ADD_FAILURE() << "no solid of " << kMemberNames[member];
        continue;
      }
      const int gear = MemberGear(MemberDrawingMesh(member, 0), member);
      path(std::string("solid") + kMemberNames[member]);
      const std::string stl = foundation::CurrentProject().CurrentFileName + ".stl";
      DrawSetMemberDrawing(graphics::kDeviceStl, 5, static_cast<uint16_t>(member), 0);
      EXPECT_EQ(CurrentCalc().AbortFlag, 0) << stl;
      EXPECT_TRUE(fs::exists(stl)) << stl;
      const auto& w = Doc().PairWorkData;
      // The bore of an external gear inside its root circle, the ring's rim outside it; one that
      // would cut the teeth is not made (the calculation reports "dB > df").
      const Real dB = std::fabs(Doc().GearSet.dB[member]), df = std::fabs(Doc().GearSet.df[member]);
      const Real bore = Doc().GearSet.z[member] < 0 ? (dB > df ? dB : 0) : (dB < df ? dB : 0);
      files.push_back("{\"stl\": " + Quote(stl) + ", \"name\": " + Quote(kMemberNames[member]) + ", \"z\": " +
                      std::to_string(w.z[gear]) + ", \"df\": " + Num(w.DrawRootDiameter[gear]) + ", \"da\": " +
                      Num(w.DrawTipDiameter[gear]) + ", \"b\": " + Num(Doc().GearSet.b[member]) +
                      ", \"bore\": " + Num(bore) + "}");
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
  Check("example", DrawAll("example"), {"front_view", "contact3", "wheelPe", "quick4", "section"});
}

// The inner planet cut with 8 teeth and no shift: undercut, its root generated below the base
// circle.
TEST_F(ToothOutlineTest, SetWithAnUndercutInnerPlanet) {
  LoadExample();
  Doc().GearSet.z[kernel::kMemberPi] = 8;
  Doc().GearSet.x[kernel::kMemberPi] = 0;
  kernel::CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  ASSERT_TRUE(HasCalcMessage("Warning: undercut ! (Pi)"));
  // The example's needle-cage bore does not fit into 8 teeth: the solid of Pi has none.
  ASSERT_TRUE(HasCalcMessage("Error  : dB > df ! (Pi)"));
  Check("undercut", DrawAll("undercut"), {"contact1", "wheelPi"});
}

// The example with a helix angle of 15 degrees: transverse profiles, larger centre distances. The
// ring's inside diameter of the strength form typed between its root circle and its rim: the
// drawings still take the rim from the outside diameter.
TEST_F(ToothOutlineTest, HelicalSet) {
  LoadExample();
  Doc().PairWorkData.beta = 15;
  const Real dfH = std::fabs(Doc().GearSet.df[kernel::kMemberH]), dBH = std::fabs(Doc().GearSet.dB[kernel::kMemberH]);
  Doc().GearSet.di[kernel::kMemberH] = -(dfH + dBH) / 2;
  kernel::CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  ASSERT_LT(std::fabs(Doc().GearSet.di[kernel::kMemberH]), std::fabs(Doc().GearSet.dB[kernel::kMemberH]));
  Check("helical", DrawAll("helical"), {"geometry_sheet3"});
}

}  // namespace
}  // namespace qir8::setdrawings
