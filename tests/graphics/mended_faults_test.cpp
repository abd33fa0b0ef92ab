// Sound behaviour where the drawing output used to go wrong: solids without bow-ties, STL levels,
// the overwrite question, the device question, and the temporary files at exit.
#include <gtest/gtest.h>

#include "foundation/calc_state.h"
#include "graphics/text_util.h"
#include "graphics_test_env.h"
#include "iges_parser.h"

namespace qir8::graphics::testing {
namespace {

class MendedTest : public GraphicsTest {};

TEST_F(MendedTest, SolidsFollowTheirOutlineOnIgesAndStl) {
  std::string base = Target("solid");
  CadBeginOutput(kDeviceIges);
  CadBeginDrawingStd();
  CadBeginEntities();
  CadSolid(0, 0, 10, 0, 0, 5, 10, 5);  // DXF order: the outline is 1-2-4-3
  CadEndOutput();
  IgesFile iges;
  std::string error;
  ASSERT_TRUE(ParseIges(ReadFileBytes(base + ".igs"), &iges, &error)) << error;
  ASSERT_EQ(iges.entities.size(), 1u);
  EXPECT_EQ(iges.entities[0].fields,
            (std::vector<std::string>{"106", "1", "5", "0.0", "0.000", "0.000", "10.000", "0.000", "10.000",
                                      "5.000", "0.000", "5.000", "0.000", "0.000"}));

  CadState.StlMode = 1;
  CadBeginOutput(kDeviceStl);
  CadBeginDrawing(0, 0, 10, 10, 2);
  CadSetStlZRange(4, 1);  // ordered
  Real lo, hi;
  CadGetStlZRange(&lo, &hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 4);
  CadBeginEntities();
  CadSolid(0, 0, 10, 0, 0, 5, 10, 5);
  CadEndOutput();
  std::string text = ReadFileBytes(base + ".stl");
  // Four walls around the rectangle, each facing inward (counter-clockwise outline): no wall
  // crosses the rectangle.
  EXPECT_EQ(std::count(text.begin(), text.end(), 'f') - std::count(text.begin(), text.end(), 'F'), 16);
  EXPECT_EQ(text.find("vertex 1.000000E+01 5.000000E+00 1.000000E+00\r\n      vertex 0.000000E+00 0.000000E+00"),
            std::string::npos);
  EXPECT_NE(text.find("facet normal -1.000000E+00 0.000000E+00 0.000000E+00"), std::string::npos);
  EXPECT_NE(text.find("facet normal 0.000000E+00 1.000000E+00 0.000000E+00"), std::string::npos);
}

TEST_F(MendedTest, ExistingFileIsKeptWhenTheUserSaysNo) {
  foundation::WinConfig.BatchCadOutput = 0;
  fs::path file = dir_ / "keep.dxf";
  std::ofstream(file) << "old";
  scoped.dialogs.texts.push_back({true, file.string()});
  scoped.dialogs.yesNo.push_back('N');
  CadBeginOutput(kDeviceDxf);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(ReadFileBytes(file), "old");
  foundation::CurrentCalc().AbortFlag = 0;
  scoped.dialogs.texts.push_back({true, file.string()});
  scoped.dialogs.yesNo.push_back('J');
  CadBeginOutput(kDeviceDxf);
  EXPECT_EQ(ReadFileBytes(file), "old");  // replaced only when the new file is complete
  CadBeginDrawingStd();
  CadEndOutput();
  EXPECT_NE(ReadFileBytes(file).find("EOF"), std::string::npos);
}

TEST_F(MendedTest, DeviceQuestionForThePlotProgram) {
  CadState.PlotCommandCount = 2;
  CadState.PlotCommandLines[2] = "second KORVANT.DXF";
  scoped.dialogs.choices = {4, 2};
  scoped.dialogs.texts = {{true, "edited KORVANT.DXF /M2"}};
  CadBeginOutput(kDeviceAsk);
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(CadState.CadDevice, kDevicePlot);
  EXPECT_EQ(CadState.PlotCommandIndex, 2);
  EXPECT_EQ(CadState.PlotCommandLines[2], "edited KORVANT.DXF /M2");
  CadEndOutput();
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0][0], "edited");
}

TEST_F(MendedTest, ExitErasesOnlyTheProgramsOwnBlockFiles) {
  std::ofstream(dir_ / "$logo_1.dx$") << "  0\r\nEOF\r\n";
  CadBeginOutput(kDeviceStl);
  CadBeginBlocks();
  CadBeginBlock("Part");
  CadLine(0, 0, 1, 1);
  CadEndBlock();
  CadEndSection();
  CadEndOutput();
  EXPECT_TRUE(fs::exists(BlockFileName("PART")));
  CadEraseTemporaryFiles();
  EXPECT_FALSE(fs::exists(BlockFileName("PART")));
  EXPECT_TRUE(fs::exists(dir_ / "$logo_1.dx$"));
  // The folder is made again for the next drawing.
  CadBeginOutput(kDeviceScreen);
  CadBeginBlocks();
  CadBeginBlock("again");
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  CadEndBlock();
  CadEndSection();
  CadEndOutput();
}

}  // namespace
}  // namespace qir8::graphics::testing
