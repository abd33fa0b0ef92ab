// The example with its inner planet cut with 8 teeth and no profile shift: the pinion's flank starts
// on its base circle (an infinite specific sliding at the start of contact, stored as -999) and its
// bore of 19 mm lies outside its root circle. Its production drawings, read back by ezdxf, against
// the calculation's numbers; the sheets are rendered under artefacts/drawings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "drawings/mesh_sheets.h"
#include "drawings/production_drawing.h"
#include "drawings/tooth_drawings.h"
#include "drawings_test_env.h"
#include "foundation/number_text.h"
#include "foundation/text_helpers.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/mesh_transfer.h"
#include "support/entity_dump.h"
#include "support/example_project.h"
#include "support/scripted_dialogs.h"

namespace qir8::drawings::testing {
namespace {

using foundation::CurrentCalc;
using foundation::ProgramState;
using kernel::Doc;
using qir8::testing::DxfEntity;

class UndercutPinionTest : public DrawingsTest {
 protected:
  // The undercut set with one mesh loaded; the inner planet is gear 1 of both of its meshes.
  void LoadMesh(int32_t load) {
    ASSERT_EQ(qir8::testing::LoadExampleVariant("undercut", load), "");
    ProgramState.TempDir = dir_.string();
    ProgramState.CadDir = dir_.string();
    ASSERT_EQ(Doc().PairWorkData.z[1], 8);
  }
  // One production drawing on the DXF device; the path written.
  std::string Drawing(const std::string& base, uint16_t gear, uint16_t choice, const std::string& label) {
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    CurrentCalc().AbortFlag = 0;
    ProductionDrawingMenu(graphics::kDeviceDxf, gear, choice, label);
    return (dir_ / (base + ".dxf")).string();
  }
  void Render(const std::string& dxf, const std::string& name) {
    if (!RenderPngWanted()) return;
    std::error_code ec;
    fs::create_directories(QIR8_ARTEFACT_DIR, ec);
    int status = 0;
    const std::string out = RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/dxf_render.py '" + dxf + "' '" +
                                           QIR8_ARTEFACT_DIR + "/" + name + ".png' 2>&1",
                                       &status);
    EXPECT_EQ(status, 0) << out;
  }
};

// Both sliding drawings of both meshes of the pinion are written, and every label of a curve's end
// stands inside the diagram (the area 16..116 x 12..102 of the sheet), A1 showing the calculation's
// -999 for the infinite sliding at the start of contact.
TEST_F(UndercutPinionTest, SlidingDrawingsAreWrittenWithEveryLabelInsideTheDiagram) {
  const std::regex endLabel("^[AE][12](min|max)? = (.*)$");
  struct Mesh {
    const char* name;
    int32_t load;
  } meshes[] = {{"Si-Pi", kernel::kMeshSiPi}, {"Pi-Pe", kernel::kMeshPiPe}};
  for (const Mesh& m : meshes)
    for (uint16_t choice : {kChoiceSliding, kChoiceSlidingTolerance}) {
      SCOPED_TRACE(std::string(m.name) + " choice " + std::to_string(choice));
      LoadMesh(m.load);
      const Real zetaA1 = Doc().PairWorkData.zetaf[1];
      ASSERT_EQ(zetaA1, -999);  // the pinion's flank starts on its base circle
      const std::string base =
          std::string("zeta_") + (m.name[0] == 'S' ? "SiPi" : "PiPe") + "_" + std::to_string(choice);
      const std::string dxf = Drawing(base, 1, choice, m.name);
      ASSERT_EQ(CurrentCalc().AbortFlag, 0);
      ASSERT_TRUE(fs::exists(dxf));
      bool ran = false;
      const std::vector<DxfEntity> entities = qir8::testing::ReadDxfEntities(dxf, &ran);
      if (!ran) continue;
      int labels = 0;
      bool a1 = false;
      for (const DxfEntity& e : entities) {
        std::smatch hit;
        if (e.kind != "TEXT" || e.space != "*model" || !std::regex_match(e.text, hit, endLabel)) continue;
        ++labels;
        EXPECT_GE(e.v[1], 12 - 1e-6) << e.text;
        EXPECT_LE(e.v[1], 102 + 1e-6) << e.text;
        EXPECT_GE(e.v[0], 16 - 1e-6) << e.text;
        if (e.text.rfind("A1 = ", 0) == 0) {
          a1 = true;
          EXPECT_EQ(foundation::TrimBlanks(hit[2].str()), foundation::TrimBlanks(foundation::RealStr(zetaA1)));
        }
      }
      EXPECT_GE(labels, 4);
      EXPECT_TRUE(a1);
      if (m.name[0] == 'P') Render(dxf, "undercut_" + base);  // the Pi-Pe sheets
    }
}

// The pinion's bore (19 mm) lies outside its root circle: the calculation says "dB > df" and rates
// the gear without it, and so does the production sheet: the side elevation is hatched solid within
// the root circle, nothing of it reaches beyond the tip, the bore is not dimensioned, and a line on
// the sheet says why it is not drawn.
TEST_F(UndercutPinionTest, BoreOutsideTheRootIsLeftOutOfTheProductionSheet) {
  LoadMesh(kernel::kMeshPiPe);
  const auto& w = Doc().PairWorkData;
  const Real dB = w.dB[1], df = w.df[1], ra = std::fabs(w.da[1]) / 2;
  ASSERT_EQ(dB, 19);
  ASSERT_GT(dB, 2 * ra);
  const std::string dxf = Drawing("production_Pi", 1, kChoiceProductionSheet, "Pi-Pe");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  bool ran = false;
  const std::vector<DxfEntity> entities = qir8::testing::ReadDxfEntities(dxf, &ran);
  if (!ran) return;
  const std::string bore = foundation::TrimBlanks(foundation::LengthStr(dB));
  bool crossesAxis = false, note = false;
  int hatch = 0;
  for (const DxfEntity& e : entities) {
    if (e.space == "rad1") {
      if ((e.kind == "LINE" || e.kind == "VERTEX") && e.layer == "5") {
        for (size_t i = 1; i < e.v.size(); i += 2) EXPECT_LE(std::fabs(e.v[i]), ra + 1e-3) << e.kind;
      }
      // Hatch lines are the oblique ones; dimension and outline lines run along the axes.
      if (e.kind == "LINE" && std::fabs(e.v[2] - e.v[0]) > 1e-6 && std::fabs(e.v[3] - e.v[1]) > 1e-6) {
        ++hatch;
        EXPECT_LE(std::max(std::fabs(e.v[1]), std::fabs(e.v[3])), df / 2 + 1e-3);
        crossesAxis |= e.v[1] * e.v[3] < 0;
      }
      if (e.kind == "TEXT") {
        EXPECT_NE(foundation::TrimBlanks(e.text), bore) << "the bore is dimensioned";
      }
    }
    if (e.kind == "TEXT" && e.space == "*model" && e.text.find("dB = " + bore) != std::string::npos) {
      note = true;
      EXPECT_NE(e.text.find("df = " + foundation::TrimBlanks(foundation::LengthStr(df))), std::string::npos)
          << e.text;
    }
  }
  EXPECT_GT(hatch, 0);
  EXPECT_TRUE(crossesAxis) << "hatched as a ring, not solid";
  EXPECT_TRUE(note);
  Render(dxf, "undercut_production_Pi");
}

// The pinion's bore lies outside even its tip: the calculation rates it as a solid wheel and weighs
// it as one, in the mesh (m, J of the body between the bore and the mean of tip and root) and in the
// set (the planet wheel of pitch diameter z mn on its bearing seat, plus its bearings). The example,
// whose bores fit, keeps the planet masses its report prints.
TEST_F(UndercutPinionTest, PinionWithoutRoomForItsBoreIsWeighedSolid) {
  const Real k = 3.14159265358979323846L / 4 * 1e-6L;
  LoadMesh(kernel::kMeshPiPe);
  const auto& w = Doc().PairWorkData;
  const Real rho = Doc().PairOperatingData.rho[1];
  const Real g = (w.df[1] + w.da[1]) / 2;
  ASSERT_GT(w.dB[1], g);
  EXPECT_GT(w.m[1], 0);
  EXPECT_NEAR(w.m[1], rho * w.b[1] * g * g * k, 1e-9L);
  EXPECT_NEAR(w.J[1], 3.14159265358979323846L / 32 * 1e-12L * rho * w.b[1] * g * g * g * g, 1e-12L);

  const auto& set = Doc().GearSet;
  const auto& row = Doc().PlanetBearingData[1];
  const Real dPi = set.z[kernel::kMemberPi] * w.mn;
  ASSERT_GE(row.D, set.df[kernel::kMemberPi]);
  Real expected = dPi * dPi * set.b[kernel::kMemberPi] * set.rho[kernel::kMemberPi] * k;
  if (row.d > 0) expected += (row.D * row.D - row.d * row.d) * row.BearingsPerPlanet * row.B * 7.8L * k;
  EXPECT_GT(Doc().GearSetData.mP[1], 0);
  EXPECT_NEAR(Doc().GearSetData.mP[1], expected, 1e-9L);

  ASSERT_EQ(qir8::testing::LoadExampleVariant("example"), "");
  EXPECT_NEAR(Doc().GearSetData.mP[1], 0.139L, 5e-4L);
  EXPECT_NEAR(Doc().GearSetData.mP[2], 0.163L, 5e-4L);
}

// The tooth-gap view of three teeth closes the body at the bore only where the bore fits inside the
// root circle (the example's inner planet, bore radius reached); the undercut pinion's is left out and
// nothing on the outline layer reaches beyond its tip. The whole wheel likewise.
TEST_F(UndercutPinionTest, ToothGapViewDrawsTheBoreOnlyInsideTheRoot) {
  for (const char* name : {"example", "undercut"}) {
    const std::string set = name;
    SCOPED_TRACE(set);
    ASSERT_EQ(qir8::testing::LoadExampleVariant(set, kernel::kMeshPiPe), "");
    ProgramState.TempDir = dir_.string();
    ProgramState.CadDir = dir_.string();
    const auto& w = Doc().PairWorkData;
    const Real ra = w.da[1] / 2, rB = w.dB[1] / 2;
    const bool fits = rB < w.df[1] / 2;
    ASSERT_EQ(fits, set == "example");
    qir8::testing::ScopedDialogs scripted;
    scripted.dialogs.texts.push_back({true, "3"});
    const std::string base = "gap_Pi_" + set;
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    CurrentCalc().AbortFlag = 0;
    ToothDrawingMenu(graphics::kDeviceDxf, 1, kToothChoiceGap, 4, 1);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    const std::string dxf = (dir_ / (base + ".dxf")).string();
    ASSERT_TRUE(fs::exists(dxf));
    bool ran = false;
    const std::vector<DxfEntity> entities = qir8::testing::ReadDxfEntities(dxf, &ran);
    if (!ran) continue;
    // The outline layer's points in the view, nearest to and farthest from the centre.
    Real inner = ra, outer = 0;
    for (const DxfEntity& e : entities) {
      if (e.space != "*model" || e.layer != "5" || (e.kind != "VERTEX" && e.kind != "LINE")) continue;
      for (size_t i = 0; i + 1 < e.v.size(); i += 2) {
        const Real r = std::hypot(e.v[i], e.v[i + 1]);
        inner = std::min(inner, r), outer = std::max(outer, r);
      }
    }
    EXPECT_LE(outer, ra + 1e-3L);
    if (fits) {
      EXPECT_NEAR(inner, rB, 1e-3L);
    }
    Render(dxf, "undercut_" + base);

    // The whole wheel with its body drawn: its bore circle where it fits, nothing beyond the tip.
    Doc().PairWorkData.DrawBody = 1;
    foundation::CurrentProject().CurrentFileName = (dir_ / ("wheel_Pi_" + set)).string();
    ToothDrawingMenu(graphics::kDeviceDxf, 1, kToothChoiceWheel, 1, 1);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    int bores = 0;
    for (const DxfEntity& e : qir8::testing::ReadDxfEntities((dir_ / ("wheel_Pi_" + set + ".dxf")).string(), &ran)) {
      if (e.space != "*model" || e.kind != "CIRCLE" || e.layer != "5") continue;
      EXPECT_LE(e.v[2], ra + 1e-3L);
      bores += std::fabs(e.v[2] - rB) < 1e-3L;
    }
    EXPECT_EQ(bores, fits ? 1 : 0);
  }
}

// The mesh picture of the geometry sheet (block "bild", gear 1 at the lower centre, its root circle
// on layer 2): no outline circle of the pinion reaches beyond its tip, so its bore is not drawn.
TEST_F(UndercutPinionTest, MeshPictureLeavesOutTheBoreOutsideTheRoot) {
  LoadMesh(kernel::kMeshPiPe);
  const auto& w = Doc().PairWorkData;
  ASSERT_GT(w.BodyDiameter[1], w.da[1]);
  foundation::CurrentProject().CurrentFileName = (dir_ / "mesh_geometry_PiPe").string();
  CurrentCalc().AbortFlag = 0;
  DrawMeshGeometrySheet(graphics::kDeviceDxf, "Pi", "Pe");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  const std::string dxf = (dir_ / "mesh_geometry_PiPe.dxf").string();
  ASSERT_TRUE(fs::exists(dxf));
  bool ran = false;
  const std::vector<DxfEntity> entities = qir8::testing::ReadDxfEntities(dxf, &ran);
  if (!ran) return;
  // The pinion's root circle: the layer-2 circle of the lower centre; its radius gives the scale.
  const DxfEntity* root = nullptr;
  for (const DxfEntity& e : entities)
    if (e.space == "bild" && e.kind == "CIRCLE" && e.layer == "2" && (!root || e.v[1] < root->v[1])) root = &e;
  ASSERT_NE(root, nullptr);
  const Real scale = root->v[2] / (w.df[1] / 2);
  int outline = 0;
  for (const DxfEntity& e : entities) {
    if (e.space != "bild" || e.kind != "CIRCLE" || e.layer != "5") continue;
    if (std::hypot(e.v[0] - root->v[0], e.v[1] - root->v[1]) > 1e-6) continue;
    ++outline;
    // The file keeps six decimals: the tip circle and the root circle that gives the scale are each
    // rounded, so the tip circle may read up to a few millionths beyond its own radius.
    EXPECT_LE(e.v[2], scale * w.da[1] / 2 + 1e-5) << "a circle of diameter " << 2 * e.v[2] / scale;
  }
  EXPECT_GE(outline, 1);
  Render(dxf, "undercut_mesh_geometry_PiPe");
}

}  // namespace
}  // namespace qir8::drawings::testing
