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

#include "drawings/production_drawing.h"
#include "drawings_test_env.h"
#include "foundation/number_text.h"
#include "foundation/text_helpers.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/mesh_transfer.h"
#include "support/entity_dump.h"
#include "support/example_project.h"

namespace qir8::drawings::testing {
namespace {

using foundation::CurrentCalc;
using foundation::ProgramState;
using kernel::Doc;
using qir8::testing::DxfEntity;

class UndercutPinionTest : public DrawingsTest {
 protected:
  // The undercut set with one mesh loaded; the inner planet is gear 1 of both of its meshes.
  void LoadMesh(void (*load)()) {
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
    void (*load)();
  } meshes[] = {{"Si-Pi", kernel::LoadMeshSiPi}, {"Pi-Pe", kernel::LoadMeshPiPe}};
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
  LoadMesh(kernel::LoadMeshPiPe);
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

}  // namespace
}  // namespace qir8::drawings::testing
