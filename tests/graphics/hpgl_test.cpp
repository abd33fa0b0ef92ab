// The HP-GL viewer: pictures drawn into the display list, the robustness of its reading (long and
// broken parameters, runaway encoded numbers, whole turns), and a missing file.
#include "graphics/hpgl.h"

#include <cmath>

#include "foundation/calc_state.h"
#include "graphics/screen_draw.h"
#include "graphics_test_env.h"

namespace qir8::graphics::testing {
namespace {

class HpglTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    HpglState = HpglStateRecord{};
    GraphWindowModel().Clear();
  }
  // The records the picture appended.
  std::vector<std::string> Draw(const std::string& text) {
    GraphWindowModel().Clear();
    DrawHpglText(text);
    std::vector<std::string> out;
    const DisplayRecordList& list = GraphWindowState.DisplayList;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list.RecordText(i));
    return out;
  }
  using Records = std::vector<std::string>;
};

TEST_F(HpglTest, PicturesBecomeRecords) {
  struct Case {
    const char* name;
    std::string text;
    Records records;
  };
  const Case cases[] = {
      {"two lines in pen 1's colour", "IN;SP1;PU100,200;PD500,200,500,600;",
       {"8;12", "4;2.5;5;12.5;5", "4;12.5;5;12.5;15"}},
      {"from the start point", "PD400,400;", {"8;0", "4;-999;-999;10;10"}},
      // the quarter clockwise from (10, 0) to (0, -10) is the arc counter-clockwise from -90 to 0
      {"clockwise quarter", "SP2;PU400,0;PD;AA0,0,-90;PD0,0;",
       {"8;14", "5;-10;-10;10;10;0;-10;10;0", "4;0;-10;0;0"}},
      {"whole turn", "PU400,0;PD;AA0,0,360;", {"8;0", "3;0;0;10"}},
      {"no sweep draws nothing", "PU400,0;PD;AA0,0,0;PD0,0;", {"8;0", "4;10;0;0;0"}},
      {"encoded 7-bit step", "PU400,400;PE7ab;", {"8;0", "4;10;10;10.025;9.975"}},
      {"last command without ';'", "PU0,0;PD40,0,40,40", {"8;0", "4;0;0;1;0", "4;1;0;1;1"}},
      {"unknown commands are skipped", "IW0,0,10,10;XX;PU;PD40,0;", {"8;0", "4;-999;-999;1;0"}},
      {"pen out of range ignored, empty gives 1", "SP3;SP300;PD0,0;SP;PD40,0;",
       {"8;10", "4;-999;-999;0;0", "8;12", "4;0;0;1;0"}},
      {"circle about the current point", "PU40,80;CI200;", {"8;0", "3;1;2;5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HpglState = HpglStateRecord{};
    EXPECT_EQ(Draw(c.text), c.records);
    EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  }
}

TEST_F(HpglTest, LabelsTakeUmlautsOfTheCharacterSetAndTheDirection) {
  const Records r = Draw("CS3;SI0.2,0.3;DI0,1;PU400,400;LB}A}B}\r\nx o}\3PD0,0;");
  ASSERT_GE(r.size(), 4u);
  // 10 x the size in cm; the text style records height, width, font and angle.
  EXPECT_EQ(r[1], "9;3;2;2;90");
  // "Ä" and "ö" from the OEM code page; a "}" after another letter is dropped, a leading one
  // (no letter before it) kept; CR LF dropped
  EXPECT_EQ(r[2], "6;10;10;}ÄBx ö");
  EXPECT_EQ(r[3], "4;10;10;0;0");  // the current point stays where the label began
}

TEST_F(HpglTest, BrokenInputIsReadLinearlyAndStaysFinite) {
  // A parameter of a million digits, a runaway encoded number, huge coordinates, a label never
  // ended: everything is read once and every record holds finite values within ±2^30 units.
  std::string text = "PD" + std::string(1000000, '9') + ",1;";
  text += "PE" + std::string(5000, '?') + "\xFE" + "\xFE;";
  text += "PD1e4000,-1e4000;AA1e300,0,1e300;CI1e999;PE:" + std::string(100, '~') + ";";
  text += "LB" + std::string(100000, 'x');
  const Records r = Draw(text);
  ASSERT_FALSE(r.empty());
  const DisplayRecordList& list = GraphWindowState.DisplayList;
  const double limit = 1073741824.0 * 0.025 * 3;  // world units; a circle's box may reach 3 limits
  for (size_t i = 0; i < list.size(); ++i)
    for (int k = 0; k < list[i].count; ++k) {
      EXPECT_TRUE(std::isfinite(list[i].v[k])) << list.RecordText(i);
      EXPECT_LE(std::fabs(list[i].v[k]), limit) << list.RecordText(i);
    }
  EXPECT_EQ(HpglState.Pen, 15);
  EXPECT_EQ(list.TextOf(list[list.size() - 1]).size(), 255u);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
}

TEST_F(HpglTest, FileIsDrawnAndAMissingOneSaysSo) {
  const std::string path = (dir_ / "pic.plt").string();
  std::ofstream(path, std::ios::binary) << "IN;SP1;PU100,200;PD500,200;";
  GraphWindowModel().Clear();
  foundation::CurrentCalc().AbortFlag = 1;  // left over from before: the picture is drawn all the same
  DrawHpglFile(path);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(GraphWindowState.DisplayList.size(), 2u);

  GraphWindowModel().Clear();
  DrawHpglFile((dir_ / "gone.plt").string());
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(scoped.dialogs.messages.size(), 1u);
  EXPECT_EQ(GraphWindowState.DisplayList.size(), 0u) << "nothing drawn";
}

}  // namespace
}  // namespace qir8::graphics::testing
