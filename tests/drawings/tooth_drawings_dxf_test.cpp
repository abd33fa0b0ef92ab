// Every tooth drawing of the example's Si-Pi and Pe-H meshes, both gears, as DXF read and audited by
// ezdxf: no error, no fix, no empty entity section.
#include <gtest/gtest.h>

#include "drawings/tooth_drawings.h"
#include "drawings_test_env.h"
#include "kernel/document.h"
#include "support/example_project.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"

namespace qir8::drawings::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;

class ToothDrawingsDxfTest : public DrawingsTest {};

TEST_F(ToothDrawingsDxfTest, EveryChoiceOfBothMeshesAuditsClean) {
  // Checked once up front, but used only after the loops: without ezdxf every drawing is still
  // produced and its file checked for existence, and just the audit is left out.
  const bool haveReader = ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");
  struct Mesh {
    const char* name;
    int32_t load;
  } meshes[] = {{"SiPi", kernel::kMeshSiPi}, {"PeH", kernel::kMeshPeH}};
  std::string files;
  int written = 0;
  for (const auto& m : meshes) {
    ASSERT_EQ(qir8::testing::LoadExampleProject(m.load), "");
    ProgramState.TempDir = dir_.string();
    ProgramState.CadDir = dir_.string();
    kernel::Doc().PairWorkData.RingShapeCount = 24;
    for (uint16_t gear = 1; gear <= 2; ++gear)
      for (uint16_t choice = kToothChoiceTooth; choice <= kToothChoicePlanetSet; ++choice) {
        // The contact view and the planet set draw both gears: once per mesh.
        if (gear == 1 && (choice == kToothChoiceContact || choice == kToothChoicePlanetSet)) continue;
        // Mesh, gear and choice together make the name unique, so no drawing overwrites another
        // before the single audit at the end reads them all.
        const std::string name = std::string(m.name) + "_" + std::to_string(gear) + "_" + std::to_string(choice);
        SCOPED_TRACE(name);
        // Cleared before each drawing so that the assertion after the menu call reports this
        // drawing and not an abort left by an earlier step.
        CurrentCalc().AbortFlag = 0;
        foundation::CurrentProject().CurrentFileName = (dir_ / name).string();
        ToothDrawingMenu(graphics::kDeviceDxf, gear, choice, 1, 1);
        ASSERT_EQ(CurrentCalc().AbortFlag, 0);
        ASSERT_TRUE(fs::exists(dir_ / (name + ".dxf")));
        // The leading space separates the arguments and the single quotes keep each path one shell
        // word.
        files += " '" + (dir_ / (name + ".dxf")).string() + "'";
        ++written;
      }
  }
  // Per mesh, gear 1 gives 6 drawings and gear 2 gives 8, the two shared views included; a new
  // choice inside the range changes this count.
  EXPECT_EQ(written, 2 * 14);
  if (!haveReader) return;
  int status = 0;
  // Error output is merged in, so a Python traceback also shows in the failure message.
  const std::string out =
      RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/dxf_audit.py" + files + " 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_EQ(out.find("FIX"), std::string::npos) << out;
  EXPECT_EQ(out.find("ENTITIES 0"), std::string::npos) << out;
}

}  // namespace
}  // namespace qir8::drawings::testing
