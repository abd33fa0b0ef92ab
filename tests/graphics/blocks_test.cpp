// Block files and their replay: composed transforms, layers of group 8, polylines, damaged files,
// nesting limits, case of names, and blocks a file device does not define.
#include <gtest/gtest.h>

#include "foundation/calc_state.h"
#include "graphics/text_util.h"
#include "graphics_test_env.h"

namespace qir8::graphics::testing {
namespace {

class BlocksTest : public GraphicsTest {
 protected:
  void WriteUserBlock(const std::string& name, const std::string& body) {
    std::ofstream(dir_ / ("$" + name + ".dx$"), std::ios::binary) << body;
  }
  // Screen drawing of one insert; the records after the window.
  std::vector<std::string> InsertOnScreen(const std::string& name, Real x, Real y, Real angle, Real sx,
                                          Real sy) {
    CadBeginOutput(kDeviceScreen);
    CadBeginDrawing(0, 0, 100, 100, 0);
    const size_t before = GraphWindowState.DisplayList.size();
    CadInsert(name, x, y, angle, sx, sy);
    std::vector<std::string> out;
    for (size_t i = before; i < GraphWindowState.DisplayList.size(); ++i) {
      std::string t = GraphWindowState.DisplayList.RecordText(i);
      if (t.rfind("8;", 0) != 0 && t.rfind("11;", 0) != 0 && t.rfind("12;", 0) != 0) out.push_back(t);
    }
    return out;
  }
  bool HasMessage(const std::string& text) {
    const auto& l = foundation::CurrentCalc().CalcMessageList;
    for (int i = 1; i <= l.Count; ++i)
      if (l.Texts[i] == text) return true;
    return false;
  }
};

TEST_F(BlocksTest, NestedInsertComposesPositionAngleAndScale) {
  CadBeginOutput(kDeviceScreen);
  CadBeginDrawingStd();
  CadBeginBlocks();
  CadBeginBlock("Inner");
  CadLine(0, 0, 1, 0);
  CadSetTextStyle(2, 0, 2, 2);
  CadText("T", 0, 0);
  CadEndBlock();
  CadBeginBlock("OUTER");
  CadInsert("INNER", 10, 0, 90, 1, 1);
  CadEndBlock();
  CadEndSection();
  EXPECT_TRUE(fs::exists(fs::path(ProcessTempDir()) / "$inner.dx$"));
  CadBeginEntities();
  const size_t before = GraphWindowState.DisplayList.size();
  CadSetOrigin(50, 50);  // not applied to the entities of an insert
  CadInsert("outer", 100, 100, 90, 2, 2);
  std::vector<std::string> t;
  for (size_t i = before; i < GraphWindowState.DisplayList.size(); ++i)
    t.push_back(GraphWindowState.DisplayList.RecordText(i));
  // INNER's origin: (10, 0) scaled by 2 and turned by 90 -> (0, 20) + (100, 100); its line turned
  // by 180 in all and scaled by 2 runs to (98, 120).
  EXPECT_NE(std::find(t.begin(), t.end(), "4;100;120;98;120"), t.end()) << ::testing::PrintToString(t);
  // The text: angle 180, height 2 x 2.
  EXPECT_NE(std::find(t.begin(), t.end(), "9;4;3.8;2;180"), t.end()) << ::testing::PrintToString(t);
  CadEndOutput();
  EXPECT_FALSE(fs::exists(fs::path(ProcessTempDir()) / "$inner.dx$"));
}

TEST_F(BlocksTest, GroupEightLayersPolylinesAndZeroArcs) {
  CadState.CadLayerNames[5] = "HATCH";
  WriteUserBlock("shapes",
                 "junk\r\nmore junk\r\n  0\r\nLINE\r\n  8\r\nHATCH\r\n 10\r\n0\r\n 20\r\n0\r\n 11\r\n1\r\n 21\r\n0\r\n"
                 "  0\r\nLINE\r\n  8\r\n17\r\n 10\r\n0\r\n 20\r\n0\r\n 11\r\n2\r\n 21\r\n0\r\n"
                 "  0\r\nLINE\r\n  8\r\nnowhere\r\n 10\r\n0\r\n 20\r\n0\r\n 11\r\n3\r\n 21\r\n0\r\n"
                 "  0\r\nARC\r\n 10\r\n0\r\n 20\r\n0\r\n 40\r\n0\r\n 50\r\n0\r\n 51\r\n90\r\n"
                 "  0\r\nPOLYLINE\r\n  8\r\n0\r\n 66\r\n1\r\n 70\r\n1\r\n"
                 "  0\r\nVERTEX\r\n 10\r\n0\r\n 20\r\n0\r\n  0\r\nVERTEX\r\n 10\r\n4\r\n 20\r\n0\r\n"
                 "  0\r\nVERTEX\r\n 10\r\n4\r\n 20\r\n3\r\n  0\r\nSEQEND\r\n  0\r\nEOF\r\n");
  // On a file device that does not define the block, its entities are written in place.
  Target("shapes");
  CadBeginOutput(kDeviceText);
  CadBeginEntities();
  CadInsert("SHAPES", 0, 0, 0, 1, 1);
  CadEndOutput();
  std::string text = ReadFileBytes(dir_ / "shapes.txt");
  EXPECT_EQ(text.find("INSERT"), std::string::npos);
  EXPECT_EQ(text.find("ARC"), std::string::npos);
  EXPECT_NE(text.find("LINE\t4.000000\t3.000000\t0.000000\t0.000000"), std::string::npos) << text;  // closing
  EXPECT_NE(text.find("LINE\t0.000000\t0.000000\t4.000000\t0.000000"), std::string::npos);
  EXPECT_NE(text.find("LINE\t4.000000\t0.000000\t4.000000\t3.000000"), std::string::npos);
  // The layers: HATCH is layer 5, 17 a pen layer, an unknown name layer 0.
  auto t = InsertOnScreen("shapes", 0, 0, 0, 1, 1);
  (void)t;
  EXPECT_EQ(BlockLayerNumber("HATCH"), 5);
  EXPECT_EQ(BlockLayerNumber("17"), 17);
  EXPECT_EQ(BlockLayerNumber("nowhere"), 0);
  EXPECT_TRUE(fs::exists(dir_ / "$shapes.dx$"));  // the user's block file stays
}

// The connected lines of an outline replay on the screen as one polyline record through their ends;
// a line that does not start where the last ended, another layer or another entity between starts
// anew, and a lone line stays a line. A file device still gets every line, in order.
TEST_F(BlocksTest, ConnectedLinesBecomeOnePolylineOnTheScreen) {
  auto line = [](const char* layer, int x1, int y1, int x2, int y2) {
    return std::string("  0\r\nLINE\r\n  8\r\n") + layer + "\r\n 10\r\n" + std::to_string(x1) +
           "\r\n 20\r\n" + std::to_string(y1) + "\r\n 11\r\n" + std::to_string(x2) + "\r\n 21\r\n" +
           std::to_string(y2) + "\r\n";
  };
  WriteUserBlock("outline", line("0", 0, 0, 1, 0) + line("0", 1, 0, 1, 1) + line("0", 1, 1, 0, 1) +
                                line("0", 5, 5, 6, 5) + line("17", 6, 5, 7, 5) + line("17", 7, 5, 8, 5) +
                                "  0\r\nCIRCLE\r\n  8\r\n17\r\n 10\r\n0\r\n 20\r\n0\r\n 40\r\n1\r\n" +
                                line("17", 8, 5, 9, 5) +
                                "  0\r\nPOLYLINE\r\n  8\r\n0\r\n 66\r\n1\r\n 70\r\n1\r\n"
                                "  0\r\nVERTEX\r\n 10\r\n0\r\n 20\r\n0\r\n  0\r\nVERTEX\r\n 10\r\n4\r\n 20\r\n0\r\n"
                                "  0\r\nVERTEX\r\n 10\r\n4\r\n 20\r\n3\r\n  0\r\nSEQEND\r\n  0\r\nEOF\r\n");
  EXPECT_EQ(InsertOnScreen("outline", 10, 10, 0, 1, 1),
            (std::vector<std::string>{"15;4;10;10;11;10;11;11;10;11", "4;15;15;16;15",
                                      "15;3;16;15;17;15;18;15", "3;10;10;1", "4;18;15;19;15",
                                      "15;4;10;10;14;10;14;13;10;10"}));
  CadEndOutput();
  Target("outline");
  CadBeginOutput(kDeviceText);
  CadBeginEntities();
  CadInsert("OUTLINE", 0, 0, 0, 1, 1);
  CadEndOutput();
  const std::string text = ReadFileBytes(dir_ / "outline.txt");
  size_t at = 0;
  for (const char* l : {"LINE\t0.000000\t0.000000\t1.000000\t0.000000",
                        "LINE\t1.000000\t0.000000\t1.000000\t1.000000",
                        "LINE\t1.000000\t1.000000\t0.000000\t1.000000",
                        "LINE\t5.000000\t5.000000\t6.000000\t5.000000",
                        "LINE\t6.000000\t5.000000\t7.000000\t5.000000",
                        "LINE\t7.000000\t5.000000\t8.000000\t5.000000",
                        "LINE\t8.000000\t5.000000\t9.000000\t5.000000",
                        "LINE\t4.000000\t3.000000\t0.000000\t0.000000"}) {
    const size_t next = text.find(l, at);
    ASSERT_NE(next, std::string::npos) << l << "\n" << text;
    at = next;
  }
}

TEST_F(BlocksTest, UserBlockFilesAreFoundInAnyCaseAndEarlierOutputsDoNotLeak) {
  WriteUserBlock("LOGO_1", "  0\r\nLINE\r\n 10\r\n0\r\n 20\r\n0\r\n 11\r\n1\r\n 21\r\n1\r\n  0\r\nEOF\r\n");
  EXPECT_EQ(InsertOnScreen("logo_1", 10, 10, 0, 1, 1), (std::vector<std::string>{"4;10;10;11;11"}));
  CadEndOutput();
  EXPECT_TRUE(fs::exists(dir_ / "$LOGO_1.dx$"));
  // The STL output keeps the block files it wrote; a later DXF output that inserts a block of that
  // name without defining it must not draw the STL output's block.
  Target("leak");
  CadBeginOutput(kDeviceStl);
  CadBeginBlocks();
  CadBeginBlock("Part");
  CadLine(0, 0, 5, 5);
  CadEndBlock();
  CadEndSection();
  CadEndOutput();
  CadBeginOutput(kDeviceText);
  CadBeginEntities();
  CadInsert("part", 0, 0, 0, 1, 1);
  CadEndOutput();
  EXPECT_EQ(ReadFileBytes(dir_ / "leak.txt").find("LINE"), std::string::npos);
  EXPECT_TRUE(HasMessage("Error  : Blockname part not found !"));
}

TEST_F(BlocksTest, ABlockIsReadOncePerOutputAndAgainWhenWrittenAnew) {
  const std::string line01 = "  0\r\nLINE\r\n 10\r\n0\r\n 20\r\n0\r\n 11\r\n1\r\n 21\r\n0\r\n  0\r\nEOF\r\n";
  WriteUserBlock("mark", line01);
  EXPECT_EQ(InsertOnScreen("mark", 10, 10, 0, 1, 1), (std::vector<std::string>{"4;10;10;11;10"}));
  // The file changed within the output: the insert replays what the output read first.
  WriteUserBlock("mark", "  0\r\nLINE\r\n 10\r\n0\r\n 20\r\n0\r\n 11\r\n0\r\n 21\r\n1\r\n  0\r\nEOF\r\n");
  size_t before = GraphWindowState.DisplayList.size();
  CadInsert("MARK", 20, 10, 0, 1, 1);
  EXPECT_EQ(GraphWindowState.DisplayList.RecordText(GraphWindowState.DisplayList.size() - 1), "4;20;10;21;10");
  // A block this output writes anew is read anew.
  CadBeginBlocks();
  CadBeginBlock("mark");
  CadLine(0, 0, 0, 2);
  CadEndBlock();
  CadEndSection();
  before = GraphWindowState.DisplayList.size();
  CadInsert("mark", 30, 10, 0, 1, 1);
  ASSERT_GT(GraphWindowState.DisplayList.size(), before);
  EXPECT_EQ(GraphWindowState.DisplayList.RecordText(GraphWindowState.DisplayList.size() - 1), "4;30;10;30;12");
  CadEndOutput();
  // The next output reads the user's file as it now stands.
  EXPECT_EQ(InsertOnScreen("mark", 10, 10, 0, 1, 1), (std::vector<std::string>{"4;10;10;10;11"}));
  CadEndOutput();
}

TEST_F(BlocksTest, BlockDrawnInPlaceOfAnInsertLeavesTheCallersLayerAndTextStyle) {
  WriteUserBlock("head_0",
                 "  0\r\nTEXT\r\n  8\r\n17\r\n 10\r\n0\r\n 20\r\n0\r\n 40\r\n9\r\n  1\r\nhead\r\n"
                 "  0\r\nLINE\r\n  8\r\n5\r\n 10\r\n0\r\n 20\r\n0\r\n 11\r\n1\r\n 21\r\n0\r\n  0\r\nEOF\r\n");
  std::string base = Target("inplace");
  CadBeginOutput(kDeviceDxf);
  CadBeginDrawingStd();
  CadTables(2);
  CadBeginEntities();
  CadSetLayer(2);
  CadSetTextStyle(2, 0, 3.5L, 2.5L);
  CadInsert("HEAD_0", 10, 20, 0, 1, 1);
  CadLine(0, 0, 1, 1);
  CadText("after", 0, 0);
  CadEndSection();
  CadEndOutput();
  std::string text = ReadFileBytes(base + ".dxf");
  EXPECT_NE(text.find("TEXT\r\n  8\r\n17\r\n 10\r\n10.000000\r\n 20\r\n20.000000\r\n 40\r\n9.000000\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("LINE\r\n  8\r\n2\r\n 10\r\n0.000000\r\n 20\r\n0.000000\r\n 11\r\n1.000000"),
            std::string::npos);
  EXPECT_NE(text.find("TEXT\r\n  8\r\n2\r\n 10\r\n0.000000\r\n 20\r\n0.000000\r\n 40\r\n3.500000\r\n  1\r\nafter"),
            std::string::npos);
}

TEST_F(BlocksTest, DamagedFilesAreReportedAndTheDrawingGoesOn) {
  WriteUserBlock("badcode", "  0\r\nLINE\r\n 1x\r\n5\r\n  0\r\nLINE\r\n");
  WriteUserBlock("unknown", "  0\r\nSPLINE\r\n  8\r\n0\r\n  0\r\nLINE\r\n 10\r\n0\r\n 20\r\n0\r\n 11\r\n1\r\n 21\r\n1\r\n  0\r\nEOF\r\n");
  WriteUserBlock("novertex", "  0\r\nPOLYLINE\r\n 66\r\n1\r\n  0\r\nLINE\r\n 10\r\n0\r\n 20\r\n0\r\n 11\r\n1\r\n 21\r\n1\r\n  0\r\nEOF\r\n");
  WriteUserBlock("self", "  0\r\nLINE\r\n 10\r\n0\r\n 20\r\n0\r\n 11\r\n1\r\n 21\r\n1\r\n  0\r\nINSERT\r\n  2\r\nself\r\n 10\r\n1\r\n 20\r\n0\r\n  0\r\nEOF\r\n");
  EXPECT_TRUE(InsertOnScreen("badcode", 0, 0, 0, 1, 1).empty());
  EXPECT_TRUE(HasMessage("Error  : DXF:  1x")) << foundation::CurrentCalc().CalcMessageList.Texts[1];
  EXPECT_TRUE(InsertOnScreen("unknown", 0, 0, 0, 1, 1).empty());
  EXPECT_TRUE(HasMessage("Error  : DXF: SPLINE"));
  EXPECT_EQ(InsertOnScreen("novertex", 0, 0, 0, 1, 1).size(), 1u);
  EXPECT_TRUE(scoped.dialogs.Showed("Error in DXF File"));
  // A block that inserts itself: four levels drawn, the fifth left out with a message.
  EXPECT_EQ(InsertOnScreen("self", 0, 0, 0, 1, 1).size(), 4u);
  EXPECT_TRUE(scoped.dialogs.Showed("error blockno.5"));
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(CadState.BlockNesting, 0);
  // A block without a file stops the drawing.
  InsertOnScreen("absent", 0, 0, 0, 1, 1);
  EXPECT_TRUE(HasMessage("Error  : temp directory invalid"));
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
}

TEST_F(BlocksTest, LogoBlocksOfThePlotDeviceAreDrawnNotInserted) {
  WriteUserBlock("logo_2", "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n 40\r\n10\r\n  0\r\nEOF\r\n");
  CadBeginOutput(kDevicePlot);
  CadBeginDrawing(0, 0, 480, 360, 0);
  CadTables(0);
  CadBeginEntities();
  CadEndSection();
  CadEndOutput();
  std::string text = ReadFileBytes(dir_ / "korvant.dxf");
  EXPECT_EQ(text.find("INSERT"), std::string::npos);
  EXPECT_NE(text.find("CIRCLE\r\n  8\r\n0\r\n 10\r\n436.800000\r\n 20\r\n3.600000\r\n 40\r\n10.000000"),
            std::string::npos);
}

}  // namespace
}  // namespace qir8::graphics::testing
