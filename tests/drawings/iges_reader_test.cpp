// The production drawing and the tooth drawings as IGES files, read back by OpenCASCADE's IGES
// reader: every file must load without a failed check and transfer its entities to shapes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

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

// The reader of a set's files (--whole) reads a drawing written again under another name once:
// that file's line is the first's under its own name. A file that differs beyond its name (here the
// global section's unit, inch for mm) is read on its own, with the box of what it draws.
TEST_F(IgesReaderTest, WholeRunReadsTheSameDrawingUnderTwoNamesOnce) {
#ifndef QIR8_IGES_CHECK
  qir8::testing::MissingTool("OpenCASCADE's IGES reader (libocct-data-exchange-dev)");
#else
  ASSERT_TRUE(LoadExampleMesh(kernel::kMeshSiPi));
  const std::string a = Base("same_a") + ".igs";
  CurrentCalc().AbortFlag = 0;
  ToothDrawingMenu(graphics::kDeviceIges, 2, kToothChoiceTooth, 1, 1);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  const std::string text = qir8::testing::ReadFileBytes(a);
  auto renamed = [&](const std::string& name, const std::string& unit) {
    std::string t = text;
    int names = 0;
    for (size_t at = t.find("6Hsame_a"); at != std::string::npos; at = t.find("6Hsame_a", at), ++names)
      t.replace(at, 8, "6H" + name);
    EXPECT_EQ(names, 2);  // the file name and the receiver's product name
    const size_t units = t.find(",1.0,2,2HMM,");
    EXPECT_NE(units, std::string::npos);
    if (units != std::string::npos) t.replace(units, 12, ",1.0," + unit + ",2HMM,");
    const std::string path = (dir_ / (name + ".igs")).string();
    std::ofstream(path, std::ios::binary) << t;
    return path;
  };
  const std::string b = renamed("same_b", "2"), c = renamed("same_c", "1");
  int status = 0;
  const std::string out = qir8::testing::RunCommand(
      "ASAN_OPTIONS=detect_leaks=0 '" QIR8_IGES_CHECK "' --whole --box '" + a + "' '" + b + "' '" + c + "' 2>&1",
      &status);
  EXPECT_EQ(status, 0) << out;
  auto line = [&](const std::string& path) {
    const size_t at = out.find(path + ": roots ");
    return at == std::string::npos ? std::string() : out.substr(at + path.size(), out.find('\n', at) - at - path.size());
  };
  ASSERT_NE(line(a), "") << out;
  EXPECT_EQ(line(b), line(a)) << out;
  ASSERT_NE(line(c), "") << out;
  EXPECT_NE(line(c), line(a)) << out;
  EXPECT_NE(out.find("CHECKED 3 NOT WHOLE 0 READ 2\n"), std::string::npos) << out;
#endif
}

}  // namespace
}  // namespace qir8::drawings::testing
