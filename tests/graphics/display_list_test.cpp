// The display list: record texts, append rules, the window and zoom state, and the resumable replay
// onto a recording painter.
#include <gtest/gtest.h>

#include "foundation/calc_state.h"
#include "graphics/screen_draw.h"
#include "graphics_test_env.h"

namespace qir8::graphics::testing {
namespace {

struct RecordingPainter : ReplayPainter {
  std::vector<std::string> calls;
  void SetColor(uint32_t c) override { calls.push_back("color " + std::to_string(c)); }
  void SetPenStyle(int s) override { calls.push_back("style " + std::to_string(s)); }
  void SetPenWidth(int w) override { calls.push_back("width " + std::to_string(w)); }
  void MoveTo(int x, int y) override { calls.push_back("move " + std::to_string(x) + " " + std::to_string(y)); }
  void LineTo(int x, int y) override { calls.push_back("line " + std::to_string(x) + " " + std::to_string(y)); }
  void Ellipse(int x1, int y1, int x2, int y2) override {
    calls.push_back("ellipse " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
                    std::to_string(y2));
  }
  void Arc(int, int, int, int, int, int, int, int) override { calls.push_back("arc"); }
  void Polygon(const std::array<int, 4>&, const std::array<int, 4>&) override { calls.push_back("polygon"); }
  void Text(int, int, const std::string& text, const ReplayFont& font) override {
    calls.push_back("text " + text + " " + std::to_string(font.color));
  }
  void BeginFrames(int x1, int y1, int x2, int y2) override {
    calls.push_back("frames " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
                    std::to_string(y2));
  }
  void EndFrames() override { calls.push_back("end frames"); }
  void SetErase() override { calls.push_back("erase"); }
};

class DisplayListTest : public GraphicsTest {
 protected:
  GraphWindowModelType& w = GraphWindowModel();
  const DisplayRecordList& list = GraphWindowState.DisplayList;
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list.RecordText(i));
    return out;
  }
};

TEST_F(DisplayListTest, RecordTextsRoundToEightDigits) {
  w.line(1.0L / 3, 2, 123456789.0L, -0.000001234567891L);
  w.circle(0.00001L, 1e-6L, 12345678.4L);
  w.OutTextXY("a;b;c", 1.5L, 2);
  w.SetTextStyle(2, 45, 3.5L, 2.5L);
  GraphWindowModel().SetColor(5);
  w.SleepMs(500);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "4;0.33333333;2;1.2345679E+08;-1.2345679E-06",
                         "3;0.00001;1E-06;12345678",
                         "6;1.5;2;a;b;c",
                         "9;3.5;2.5;2;45",
                         "8;5",
                         "13;500",
                     }));
}

TEST_F(DisplayListTest, AppendRulesOfColourStyleWidthAndArcs) {
  w.SetColor(17);  // above MaxColorIndex
  w.SetColor(5);
  w.SetColor(5);
  w.SetLineStyle(3);
  w.SetLineStyle(3);
  w.SetLineWidth(1);  // the start value
  w.SetLineWidth(2);
  w.Arc(0, 0, 0, 360, 10);  // sweep 0: a line of zero length
  w.Arc(0, 0, 0, 3.9L, 10);
  w.Arc(0, 0, 0, 4, 10);
  auto t = Texts();
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0], "8;5");
  EXPECT_EQ(t[1], "11;3");
  EXPECT_EQ(t[2], "12;2");
  EXPECT_EQ(t[3], "4;10;0;10;0");
  EXPECT_EQ(t[4].substr(0, 2), "4;");
  EXPECT_EQ(t[5].substr(0, 6), "5;-10;");
  // A new drawing forgets the last colour, style and width.
  w.Clear();
  w.SetColor(5);
  w.SetLineStyle(3);
  w.SetLineWidth(2);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"8;5", "11;3", "12;2"}));
}

TEST_F(DisplayListTest, WindowScalesAndZeroWindow) {
  w.SetWindow(false, false, 0, 0, 1, 1, 0, 0, 100, 100);
  EXPECT_EQ(list.RecordText(0), "10;0;0;800;600;0;0;100;100");
  EXPECT_NEAR(static_cast<double>(GraphWindowState.ScaleX), 8.0, 1e-12);
  EXPECT_NEAR(static_cast<double>(GraphWindowState.ScaleY), 6.0, 1e-12);
  EXPECT_EQ(w.ScreenX(50), 400);
  EXPECT_EQ(w.ScreenY(50), 300);
  w.Header(0, 0, 160, 120);  // isotropic with a border
  EXPECT_EQ(list.RecordText(1), "10;1;1;799;599;0;0;160;120");
  EXPECT_EQ(GraphWindowState.ScaleX, GraphWindowState.ScaleY);
  foundation::CurrentCalc().AbortFlag = 0;
  w.SetWindow(true, true, 0, 0, 1, 1, 5, 0, 5, 10);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(list.size(), 4u);  // the record is appended all the same (Header also set the line style)
}

TEST_F(DisplayListTest, ReplayStopsAtPausesSingleStepsAndZeroWindows) {
  w.SetWindow(false, false, 0, 0, 1, 1, 0, 0, 100, 100);
  w.SetColor(3);
  w.line(0, 0, 100, 100);
  w.SleepMs(250);
  w.SetColor(0);
  w.line(0, 0, 100, 100);
  w.OutTextXY("t", 0, 0);
  w.SingleStep = true;
  RecordingPainter painter;
  ReplayCursor cursor(&painter);
  ReplayResult r = cursor.Run();
  EXPECT_EQ(r.stop, ReplayStop::Pause);
  EXPECT_EQ(r.pauseMs, 250);
  EXPECT_EQ(painter.calls.back(), "line 800 0");
  r = cursor.Run();
  EXPECT_EQ(r.stop, ReplayStop::SingleStep);
  cursor.ContinueStep(true);
  r = cursor.Run();
  EXPECT_EQ(r.stop, ReplayStop::Finished);
  EXPECT_FALSE(w.SingleStep);
  EXPECT_EQ(painter.calls.back(), "text t " + std::to_string(GraphSettings.BackgroundColor));

  // A window of zero width ends the replay there.
  w.SetWindow(false, false, 0, 0, 1, 1, 0, 0, 0, 100);
  w.line(1, 1, 2, 2);
  foundation::CurrentCalc().AbortFlag = 0;
  RecordingPainter second;
  ReplayCursor again(&second);
  while ((r = again.Run()).stop == ReplayStop::Pause) {
  }
  EXPECT_EQ(r.stop, ReplayStop::ZeroWindow);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(again.finished());
}

// A polyline record is one record for its lines: its text lists the points, the replay draws what
// the line records between the same points draw, and a polyline appended again with the same
// points (the erase pass of a frame) shares the points kept for the first.
TEST_F(DisplayListTest, PolylineDrawsItsLinesAndSharesRepeatedPoints) {
  const Real xy[] = {1.0L / 3, 2, 10, 20, -5, 7.123456789L, 0, 0};
  w.polyline(xy, 4);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"15;4;0.33333333;2;10;20;-5;7.1234568;0;0"}));
  w.polyline(xy, 1);  // a single point draws nothing
  EXPECT_EQ(list.size(), 1u);

  w.Clear();
  w.SetWindow(false, false, 0, 0, 1, 1, -10, -10, 30, 30);
  for (int i = 1; i < 4; ++i) w.line(xy[2 * i - 2], xy[2 * i - 1], xy[2 * i], xy[2 * i + 1]);
  RecordingPainter lines;
  ReplayCursor(&lines).Run();
  w.Clear();
  w.SetWindow(false, false, 0, 0, 1, 1, -10, -10, 30, 30);
  w.polyline(xy, 4);
  w.SetColor(0);
  w.polyline(xy, 4);
  RecordingPainter polylines;
  ReplayCursor(&polylines).Run();
  // The pen width, each pass's move and three lines, the colour between them.
  const auto& c = polylines.calls;
  ASSERT_EQ(c.size(), 10u) << ::testing::PrintToString(c);
  EXPECT_EQ(std::vector<std::string>(c.begin() + 1, c.begin() + 5),
            std::vector<std::string>(c.begin() + 6, c.end()));
  // The lines' replay moves to each start again; at the same pixels.
  std::vector<std::string> joined;
  for (const std::string& call : lines.calls)
    if (call.rfind("move", 0) != 0 || joined.size() < 2) joined.push_back(call);
  EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + 5), joined);
  EXPECT_EQ(list.PointCount(), 4u);
  EXPECT_EQ(list.RecordText(1), list.RecordText(3));
  // The same points turned by 180 degrees are other points.
  const Real turned[] = {-xy[0], -xy[1], -xy[2], -xy[3], -xy[4], -xy[5], -xy[6], -xy[7]};
  w.polyline(turned, 4);
  EXPECT_EQ(list.PointCount(), 8u);
  EXPECT_EQ(list.RecordText(4), "15;4;-0.33333333;-2;-10;-20;5;-7.1234568;0;0");
}

TEST_F(DisplayListTest, ReplayInSlicesDrawsWhatOneRunDraws) {
  w.SetWindow(false, false, 0, 0, 1, 1, 0, 0, 100, 100);
  for (int i = 0; i < 1200; ++i) w.line(i % 100, 0, 100, i % 50);
  w.SleepMs(10);
  w.circle(50, 50, 10);
  RecordingPainter whole;
  ReplayCursor once(&whole);
  while (once.Run().stop == ReplayStop::Pause) {
  }
  RecordingPainter sliced;
  ReplayCursor cursor(&sliced);
  std::vector<size_t> stops;
  for (;;) {
    const ReplayResult r = cursor.Run(ReplayBudget{500, 0});
    if (r.stop == ReplayStop::Finished) break;
    stops.push_back(r.index);
    ASSERT_LT(stops.size(), 10u);
  }
  // 1 window, 1200 lines, the pause at 1201; slices end after 500 records each, the pause stops
  // where it stands, and the rest runs on.
  EXPECT_EQ(stops, (std::vector<size_t>{500, 1000, 1201}));
  EXPECT_EQ(sliced.calls, whole.calls);
}

TEST_F(DisplayListTest, PrinterMappingWidthsColoursAndBorder) {
  // 800 x 600 pixels over 100 x 100 units; an A4 page of 2100 x 2970 device pixels with margins of
  // 10 and 20 mm (100 and 200 pixels: both against the page width) and half the width.
  w.SetWindow(false, false, 0, 0, 1, 1, 0, 0, 100, 100);
  w.SetColor(3);
  w.SetLineWidth(2);
  w.line(50, 50, 100, 0);
  w.SleepMs(500);
  PrintSettings.PrintMarginX = 10;
  PrintSettings.PrintMarginY = 20;
  PrintSettings.PrintScaleX = 0.5;
  PrintSettings.PrintScaleY = 1;
  PrintSettings.PrintBorder = true;
  foundation::ProgramState.ColorGraphics = 1;
  GraphWindowState.PrintReplay = true;
  const std::string palette3 = "color " + std::to_string(GraphSettings.Palette[3]);
  const std::string palette11 = "color " + std::to_string(GraphSettings.Palette[11]);
  struct Case {
    int printMode;
    std::string lineColour;
  };
  for (const Case& c : {Case{1, "color 0"}, Case{2, palette3}}) {
    SCOPED_TRACE(c.printMode);
    foundation::ProgramState.WindowsPrintMode = c.printMode;
    RecordingPainter page;
    ReplayCursor cursor(&page);
    cursor.SetPrinterPage(2100, 2970);
    // One scale across and up, the smaller of 2100 / 800 and 2970 / 600: 2.625 printer pixels a
    // screen pixel, so that circles stay round. x 50 is screen 400: 100 + nearest(2.625 * 400 *
    // 0.5); y 50 is screen 300: 200 + nearest(2.625 * 300) = 988; the screen's bottom 600 is
    // 200 + 1575. The pause does not stop a printout.
    EXPECT_EQ(cursor.Run().stop, ReplayStop::Finished);
    const std::vector<std::string> expected = {
        "width 1",     palette11,     "move 100 1775", "line 100 200", "line 1150 200",
        "line 1150 1775", "line 100 1775", c.lineColour,   "width 8",      "move 625 988",
        "line 1150 1775"};
    EXPECT_EQ(page.calls, expected);
  }
  GraphWindowState.PrintReplay = false;
}

TEST_F(DisplayListTest, HeaderTakesTheAspectOfItsOwnWindow) {
  // 800 x 600 pixels: a 160 x 120 sheet has the aspect 1, a 320 x 120 one 0.5, whatever came before.
  w.SetWindow(false, false, 0, 0, 1, 1, 0, 0, 10, 1000);
  w.Header(0, 0, 160, 120);
  EXPECT_NEAR(static_cast<double>(GraphSettings.AspectFactor), 1.0, 1e-12);
  w.Header(0, 0, 320, 120);
  EXPECT_NEAR(static_cast<double>(GraphSettings.AspectFactor), 0.5, 1e-12);
  w.Header(5, 0, 5, 120);  // no width: 1, never a division by zero
  EXPECT_EQ(GraphSettings.AspectFactor, 1);
}

TEST_F(DisplayListTest, ScreenDeviceRecordsTheFixture) {
  DrawFixture(kDeviceScreen);
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  auto t = Texts();
  ASSERT_GT(t.size(), 200u);
  // The window comes before the first drawn record.
  size_t first = 0;
  while (first < t.size() && (t[first].rfind("8;", 0) == 0 || t[first].rfind("11;", 0) == 0)) ++first;
  EXPECT_EQ(t[first].substr(0, 3), "10;");
  int circles = 0, solids = 0, texts = 0;
  for (const auto& s : t) {
    circles += s.rfind("3;", 0) == 0;
    solids += s.rfind("7;", 0) == 0;
    texts += s.rfind("6;", 0) == 0;
  }
  EXPECT_EQ(circles, 5);  // two circles, the full arc, and one per replayed INNER
  EXPECT_GE(solids, 3);
  EXPECT_GE(texts, 5);
  // The solid's corners go to the screen in outline order 1, 2, 4, 3.
  EXPECT_NE(std::find(t.begin(), t.end(), "7;100;10;110;10;110;20;100;20"), t.end());
  // The program's block files are erased at the end of the screen output.
  EXPECT_FALSE(fs::exists(BlockFileName("INNER")));
  RecordingPainter painter;
  ReplayCursor cursor(&painter);
  EXPECT_EQ(cursor.Run().stop, ReplayStop::Finished);
  EXPECT_GT(painter.calls.size(), t.size());
}

TEST_F(DisplayListTest, ScreenLayersAndTextStyle) {
  CadBeginOutput(kDeviceScreen);
  CadBeginDrawingStd();
  size_t before = list.size();
  CadState.CadLayerWidths[0] = 7;
  CadSetLayer(0);
  CadSetLayer(40);  // layer 24
  EXPECT_EQ(CadState.CadCurrentLayer, 24);
  CadSetLayer(-3);  // taken as 0
  EXPECT_EQ(CadState.CadCurrentLayer, 0);
  for (size_t i = before; i < list.size(); ++i) EXPECT_NE(list.RecordText(i), "12;7");
  // The screen's scales are equal whatever the area's shape: a text keeps its angle, as in a file.
  for (const uint16_t height : {600, 800, 400}) {
    foundation::ProgramState.GraphPixelsY = height;
    CadSetTextStyle(2, 45, 5, 4);
    EXPECT_EQ(CadState.CadTextAngle, 45) << height;
  }
  // The erase pass (draw mode 2) draws each layer in its line type, as the pass it erases.
  CadSetLayer(1);
  CadSetLayer(0);
  before = list.size();
  CadSetDrawMode(2);
  CadSetLayer(1);
  CadSetDrawMode(0);
  std::vector<std::string> erase;
  for (size_t i = before; i < list.size(); ++i) erase.push_back(list.RecordText(i));
  EXPECT_EQ(erase, (std::vector<std::string>{"11;2"}));
  CadEndOutput();
}

TEST_F(DisplayListTest, FrameAreaClipsTheFramesAndErasesToTheStillPicture) {
  w.SetWindow(false, false, 0, 0, 1, 1, 0, 0, 100, 100);  // 8 x 6 pixels a unit on 800 x 600
  w.SetColor(0);
  w.SetColor(5);
  w.FrameArea(10, 10, 50, 40);
  w.SetColor(0);
  w.SetColor(5);
  w.SetWindow(false, false, 0, 0, 1, 1, 0, 0, 100, 100);
  w.SetColor(0);
  EXPECT_EQ(list.RecordText(3), "14;10;10;50;40");
  RecordingPainter painter;
  ReplayCursor cursor(&painter);
  cursor.Run();
  const std::string background = "color " + std::to_string(GraphSettings.BackgroundColor);
  const std::string colour5 = "color " + std::to_string(GraphSettings.Palette[5]);
  EXPECT_EQ(painter.calls, (std::vector<std::string>{"width 1", background, colour5, "frames 80 360 400 540", "erase",
                                                     colour5, "end frames", background}));
}

TEST_F(DisplayListTest, ReplayTextColours) {
  struct Case {
    int colour;
    bool colourGraphics;
    uint32_t expected;
  } cases[] = {
      {16, true, GraphSettings.Palette[16]}, {5, true, GraphSettings.Palette[5]},
      {0, true, GraphSettings.BackgroundColor}, {0, false, GraphSettings.BackgroundColor},
      {5, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    w.Clear();
    foundation::ProgramState.ColorGraphics = c.colourGraphics;
    w.SetWindow(false, false, 0, 0, 1, 1, 0, 0, 100, 100);
    w.SetColor(c.colour);
    w.OutTextXY("t", 10, 10);
    RecordingPainter painter;
    ReplayCursor cursor(&painter);
    cursor.Run();
    EXPECT_EQ(painter.calls.back(), "text t " + std::to_string(c.expected));
  }
}

TEST_F(DisplayListTest, CheckFileNamesAMissingFileWithoutItsBlanks) {
  ScreenDraw.CheckFile((dir_ / "no such file.plt").string());
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(scoped.dialogs.Showed((dir_ / "nosuchfile.plt").string() + " not found !"));
}

TEST_F(DisplayListTest, ColourNumbersToPalette) {
  const int in[] = {0, 1, 7, 8, 15, 16, 17};
  const int out[] = {0, 12, 15, 1, 8, 16, 12};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(CadColorToPalette(in[i]), out[i]) << in[i];
}

}  // namespace
}  // namespace qir8::graphics::testing
