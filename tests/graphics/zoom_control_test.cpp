// Keyboard zoom and pan, the rubber band and the double click on the zoom rectangle, without a
// window: the key table, its bounds after many steps, and the band's mapping.
#include "graphics/zoom_control.h"

#include <cmath>

#include "graphics_test_env.h"

namespace qir8::graphics::testing {
namespace {

class ZoomControlTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    GraphSettings = GraphSettingsRecord{};
    ResetGraphicsPalette();
    foundation::ProgramState.GraphPixelsX = 640;
    foundation::ProgramState.GraphPixelsY = 480;
    // A window that is not isotropic over the whole 640 x 480 area: the zoom rectangle is the area.
    GraphWindowModel().SetWindow(false, false, 0, 0, 1, 1, 0, 0, 640, 480);
  }
  static std::array<int, 4> Zoom() {
    const PixelRect z = GraphSettings.ZoomRect;
    return {z.x1, z.y1, z.x2, z.y2};
  }
};

TEST_F(ZoomControlTest, KeyTableMovesAndScalesTheZoomRectangle) {
  struct Case {
    int key;
    std::array<int, 4> zoom;
    char keyChar, command;
  };
  // PanStep 0.1 on 640 x 480: a step is 64 pixels across, 48 up or down, five steps 240.
  const Case cases[] = {
      {kKeyPageUp, {0, -240, 640, 240}, 0, 'I'},  {kKeyPageDown, {0, 240, 640, 720}, 0, 'Q'},
      {kKeyLeft, {64, 0, 704, 480}, 0, 'K'},      {kKeyUp, {0, -48, 640, 432}, 0, 'H'},
      {kKeyRight, {-64, 0, 576, 480}, 0, 'M'},    {kKeyDown, {0, 48, 640, 528}, 0, 'P'},
      // half sizes nearest(533.33) div 2 = 266 and nearest(400) div 2 = 200 about (320, 240)
      {kKeyPadPlus, {54, 40, 586, 440}, '+', ' '}, {kKeyPadMinus, {-64, -48, 704, 528}, '-', ' '},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    GraphWindowModel().ResetZoom();
    EXPECT_TRUE(ProcessZoomKey(c.key));
    EXPECT_EQ(Zoom(), c.zoom);
    EXPECT_EQ(foundation::ProgramState.LastKeyChar, c.keyChar);
    EXPECT_EQ(foundation::ProgramState.LastKeyCommand, c.command);
    for (int reset : {kKeyEscape, kKeyF5}) {
      ProcessZoomKey(c.key);
      EXPECT_TRUE(ProcessZoomKey(reset));
      EXPECT_EQ(Zoom(), (std::array<int, 4>{0, 0, 640, 480}));
      EXPECT_EQ(foundation::ProgramState.LastKeyCommand, '?');
    }
  }
  foundation::ProgramState.LastKeyCommand = 'x';
  EXPECT_FALSE(ProcessZoomKey('A'));
  EXPECT_FALSE(ProcessZoomKey(kKeyPadPlus + 1));
  EXPECT_EQ(Zoom(), (std::array<int, 4>{0, 0, 640, 480}));
  EXPECT_EQ(foundation::ProgramState.LastKeyCommand, 'x');
}

TEST_F(ZoomControlTest, ManyZoomOutsAndPansStayWithinTheLimitAndMapFinitely) {
  for (int i = 0; i < 100; ++i) ProcessZoomKey(kKeyPadMinus);
  for (int i = 0; i < 1000; ++i) ProcessZoomKey(i % 2 ? kKeyPageUp : kKeyLeft);
  for (int edge : Zoom()) EXPECT_LE(std::abs(edge), kZoomRectLimit);
  EXPECT_GT(GraphSettings.ZoomRect.x2, GraphSettings.ZoomRect.x1);
  EXPECT_TRUE(std::isfinite(static_cast<double>(GraphWindowState.ScaleX)));
  EXPECT_GT(GraphWindowState.ScaleX, 0);
  // Zooming in as far as it goes never collapses the rectangle.
  GraphWindowModel().ResetZoom();
  for (int i = 0; i < 200; ++i) ProcessZoomKey(kKeyPadPlus);
  EXPECT_LT(GraphSettings.ZoomRect.x1, GraphSettings.ZoomRect.x2);
  EXPECT_LT(GraphSettings.ZoomRect.y1, GraphSettings.ZoomRect.y2);
}

TEST_F(ZoomControlTest, RubberBandMapsTheClientRectangle) {
  GraphSettings.Isotropic = false;
  EXPECT_TRUE(RubberBandZoom(100, 50, 300, 250, 640, 480));
  EXPECT_EQ(Zoom(), (std::array<int, 4>{100, 230, 300, 430}));
  // Dragged the other way round: the same rectangle.
  GraphWindowModel().ResetZoom();
  EXPECT_TRUE(RubberBandZoom(300, 250, 100, 50, 640, 480));
  EXPECT_EQ(Zoom(), (std::array<int, 4>{100, 230, 300, 430}));
  // No width, no height or no client area: nothing changes.
  EXPECT_FALSE(RubberBandZoom(10, 50, 10, 250, 640, 480));
  EXPECT_FALSE(RubberBandZoom(10, 50, 200, 50, 640, 480));
  EXPECT_FALSE(RubberBandZoom(10, 50, 200, 250, 0, 480));
  EXPECT_EQ(Zoom(), (std::array<int, 4>{100, 230, 300, 430}));
  // An isotropic window set by Header (100 x 200 on 640 x 480, viewport 1..639 x 1..479) fills the
  // area's height only: the band's x is scaled by the ratio of the scales, 6.38 / 2.39 = 2.6695 (the
  // aspect factor 2.6667 but for the border), measured within the viewport: (100 - 1) x 2.6695 + 1
  // = 265.3, (300 - 1) -> 799.2; y on the 478 rows above row 479: 479 - 250 + 1 = 230, 430.
  GraphWindowModel().Header(0, 0, 100, 200);
  EXPECT_NEAR(static_cast<double>(GraphSettings.AspectFactor), 8.0 / 3, 1e-12);
  EXPECT_TRUE(RubberBandZoom(100, 50, 300, 250, 640, 480));
  EXPECT_EQ(Zoom(), (std::array<int, 4>{265, 230, 799, 430}));
}

// On an isotropic picture the band zooms onto the world it encloses, in either direction the picture
// falls short of the area and after an earlier zoom as well: the world point under the band's lower
// left corner goes to the viewport's lower left corner, and the band's other corner to its top or
// right edge (whichever the band's shape reaches first), within the rounding of the zoom rectangle.
TEST_F(ZoomControlTest, RubberBandOnAnIsotropicPictureZoomsOntoTheWorldBeneath) {
  GraphWindowModelType& w = GraphWindowModel();
  struct Case {
    Real x2, y2;  // world window (0, 0)-(x2, y2)
  } cases[] = {{100, 200}, {200, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x2);
    w.Header(0, 0, c.x2, c.y2);
    const PixelRect v = GraphWindowState.Viewport;
    auto worldX = [](int px) {
      return GraphSettings.ZoomWorld.x1 + (px - GraphWindowState.Viewport.x1) / GraphWindowState.ScaleX;
    };
    auto worldY = [](int py) {
      return GraphSettings.ZoomWorld.y1 + (GraphWindowState.Viewport.y2 - py) / GraphWindowState.ScaleY;
    };
    for (const std::array<int, 4>& band : {std::array<int, 4>{60, 40, 260, 200}, std::array<int, 4>{50, 60, 150, 140}}) {
      const Real lx = worldX(band[0]), ly = worldY(band[3]), ux = worldX(band[2]), uy = worldY(band[1]);
      ASSERT_TRUE(RubberBandZoom(band[0], band[1], band[2], band[3], 640, 480));
      // The zoom rectangle is whole pixels of the window: half a pixel of it becomes as many pixels
      // of the picture as the zoom magnifies.
      const WorldRect& ww = GraphWindowState.WorldWindow;
      const double magnified = static_cast<double>(std::max(GraphWindowState.ScaleX * (ww.x2 - ww.x1) / (v.x2 - v.x1),
                                                            GraphWindowState.ScaleY * (ww.y2 - ww.y1) / (v.y2 - v.y1)));
      const double tolerance = 2 + magnified / 2;
      EXPECT_NEAR(w.ScreenX(lx), v.x1, tolerance);
      EXPECT_NEAR(w.ScreenY(ly), v.y2, tolerance);
      const int right = w.ScreenX(ux), top = w.ScreenY(uy);
      EXPECT_LE(right, v.x2 + tolerance);
      EXPECT_GE(top, v.y1 - tolerance);
      EXPECT_TRUE(std::abs(right - v.x2) <= tolerance || std::abs(top - v.y1) <= tolerance) << right << " " << top;
    }
    w.ResetZoom();
  }
}

TEST_F(ZoomControlTest, DoubleClickGoesBackToTheWholeViewport) {
  ProcessZoomKey(kKeyPadPlus);
  DoubleClickReset();
  EXPECT_EQ(Zoom(), (std::array<int, 4>{0, 0, 640, 480}));
  EXPECT_EQ(GraphWindowState.WorldWindow.x2, 1);
}

}  // namespace
}  // namespace qir8::graphics::testing
