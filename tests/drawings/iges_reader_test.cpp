// The production drawing and the tooth drawings as IGES files, read back by OpenCASCADE's IGES
// reader: every file must load without a failed check and transfer its entities to shapes.
#include <gtest/gtest.h>

#include "drawings/production_drawing.h"
#include "drawings/tooth_drawings.h"
#include "drawings_test_env.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "support/example_project.h"
#include "support/test_support.h"

namespace qir8::drawings::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;

class IgesReaderTest : public DrawingsTest {
 protected:
  bool LoadExampleMesh(int32_t loadMesh) {
    if (!qir8::testing::LoadExampleProject(loadMesh).empty()) return false;
    ProgramState.TempDir = dir_.string();
    ProgramState.CadDir = dir_.string();
    return true;
  }
  std::string Base(const std::string& name) {
    foundation::CurrentProject().CurrentFileName = (dir_ / name).string();
    return (dir_ / name).string();
  }
};

TEST_F(IgesReaderTest, ProductionAndToothDrawingsReadInTheOpenCascadeReader) {
#ifdef QIR8_IGES_CHECK
  const std::string reader = QIR8_IGES_CHECK;
#else
  qir8::testing::MissingTool("OpenCASCADE's IGES reader (libocct-data-exchange-dev)");
  return;
#endif
#ifdef QIR8_IGES_CHECK
  struct Mesh {
    const char* name;
    int32_t load;
  } meshes[] = {{"SiPi", kernel::kMeshSiPi}, {"PeH", kernel::kMeshPeH}};
  int checked = 0;
  for (const auto& m : meshes) {
    ASSERT_TRUE(LoadExampleMesh(m.load));
    for (uint16_t choice : {kChoiceFrontElevation, kChoiceSideSection, kChoiceProductionSheet, kChoiceGearDataTable}) {
      SCOPED_TRACE(std::string(m.name) + " production choice " + std::to_string(choice));
      const std::string base = Base(std::string(m.name) + "_prod" + std::to_string(choice));
      CurrentCalc().AbortFlag = 0;
      ProductionDrawingMenu(graphics::kDeviceIges, choice == kChoiceProductionSheet ? 3 : 2, choice, "Si-Pi");
      ASSERT_EQ(CurrentCalc().AbortFlag, 0);
      EXPECT_EQ(qir8::testing::IgesReadFailure(reader, base + ".igs"), "");
      ++checked;
    }
    for (uint16_t choice : {kToothChoiceTooth, kToothChoiceGap, kToothChoiceGapWithShape, kToothChoiceWheel,
                            kToothChoiceWheelWithShape, kToothChoiceRack, kToothChoiceContact, kToothChoicePlanetSet}) {
      SCOPED_TRACE(std::string(m.name) + " tooth choice " + std::to_string(choice));
      const std::string base = Base(std::string(m.name) + "_tooth" + std::to_string(choice));
      CurrentCalc().AbortFlag = 0;
      kernel::Doc().PairWorkData.RingShapeCount = 20;
      ToothDrawingMenu(graphics::kDeviceIges, 2, choice, 1, 1);
      ASSERT_EQ(CurrentCalc().AbortFlag, 0);
      EXPECT_EQ(qir8::testing::IgesReadFailure(reader, base + ".igs"), "");
      ++checked;
    }
  }
  EXPECT_EQ(checked, 24);
#endif
}

}  // namespace
}  // namespace qir8::drawings::testing
