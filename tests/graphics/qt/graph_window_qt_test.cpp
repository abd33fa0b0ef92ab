// The graphics window driven as a user drives it (keys and mouse on the drawing area, the step
// dialog's buttons), offscreen: pixels where the mapping puts them, replays that never block,
// printing into a PDF; and, under X, the screenshots of a real window.
#include "graphics/qt/graph_window_qt.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <iostream>
#include <regex>

#include "graphics_test_env.h"

namespace qir8::graphics::testing {
namespace {

using qt::ColorOfValue;
using qt::TFveldgra;

// The visible step dialog, if any.
QWidget* StepDialog() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == "Form_anistep" && top->isVisible()) return top;
  return nullptr;
}

class GraphWindowQtTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    GraphSettings = GraphSettingsRecord{};
    ResetGraphicsPalette();
    foundation::ProgramState.GraphPixelsX = 640;
    foundation::ProgramState.GraphPixelsY = 480;
    window_ = std::make_unique<TFveldgra>();
    window_->resize(640, 480);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    ASSERT_EQ(area()->size(), QSize(640, 480));
  }
  void TearDown() override {
    window_.reset();
    GraphicsTest::TearDown();
  }

  QWidget* area() const { return window_->ClientArea(); }
  QTimer* Timer(const char* name) const { return window_->findChild<QTimer*>(name); }

  // A window that is not isotropic over the whole area, a red horizontal line at y = 100 and a
  // green one at y = 300 after an optional pause.
  void DrawTwoLines(int pauseMs) {
    GraphWindowModelType& w = GraphWindowModel();
    w.Clear();
    w.SetWindow(false, false, 0, 0, 1, 1, 0, 0, 640, 480);
    w.SetColor(12);  // $0000FF: red
    w.line(100, 100, 500, 100);
    if (pauseMs > 0) w.SleepMs(pauseMs);
    w.SetColor(10);  // $00FF00: green
    w.line(100, 300, 500, 300);
    w.ClearViewPort();
  }
  bool WaitForReplay() {
    return QTest::qWaitFor([&] { return !window_->ReplayRunning(); }, 5000);
  }
  QColor PixelAt(double x, double y) const {
    const GraphWindowModelType& w = GraphWindowModel();
    return window_->Image().pixelColor(w.ScreenX(x), w.ScreenY(y));
  }
  static std::array<int, 4> Zoom() {
    const PixelRect z = GraphSettings.ZoomRect;
    return {z.x1, z.y1, z.x2, z.y2};
  }
  std::unique_ptr<TFveldgra> window_;
};

TEST_F(GraphWindowQtTest, ColourValuesAreBlueGreenRed) {
  EXPECT_EQ(ColorOfValue(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(ColorOfValue(0xFF0000), QColor(0, 0, 255));
  EXPECT_EQ(ColorOfValue(0x123456), QColor(0x56, 0x34, 0x12));
}

TEST_F(GraphWindowQtTest, KeysAndMouseZoomAndPanWherePixelsFollowTheMapping) {
  DrawTwoLines(0);
  ASSERT_TRUE(WaitForReplay());
  EXPECT_EQ(PixelAt(300, 100), QColor(255, 0, 0));
  EXPECT_EQ(PixelAt(300, 300), QColor(0, 255, 0));
  EXPECT_EQ(window_->Image().pixelColor(300, 200), ColorOfValue(GraphSettings.BackgroundColor));

  QTest::keyClick(area(), Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(Zoom(), (std::array<int, 4>{54, 40, 586, 440}));
  ASSERT_TRUE(WaitForReplay());
  EXPECT_EQ(PixelAt(300, 100), QColor(255, 0, 0));
  EXPECT_EQ(PixelAt(200, 300), QColor(0, 255, 0));

  QTest::keyClick(area(), Qt::Key_Left);
  EXPECT_EQ(Zoom(), (std::array<int, 4>{107, 40, 639, 440}));
  QTest::keyClick(area(), Qt::Key_Plus);  // not the keypad's: ignored
  EXPECT_EQ(Zoom(), (std::array<int, 4>{107, 40, 639, 440}));
  ASSERT_TRUE(WaitForReplay());
  EXPECT_EQ(PixelAt(300, 100), QColor(255, 0, 0));

  QTest::mouseClick(area(), Qt::RightButton);
  EXPECT_EQ(Zoom(), (std::array<int, 4>{0, 0, 640, 480}));

  GraphSettings.Isotropic = false;
  QTest::mousePress(area(), Qt::LeftButton, {}, QPoint(100, 50));
  QTest::mouseMove(area(), QPoint(200, 150));
  QTest::mouseMove(area(), QPoint(300, 250));
  QTest::mouseRelease(area(), Qt::LeftButton, {}, QPoint(300, 250));
  EXPECT_EQ(Zoom(), (std::array<int, 4>{100, 230, 300, 430}));
  ASSERT_TRUE(WaitForReplay());
  EXPECT_EQ(PixelAt(200, 300), QColor(0, 255, 0));

  // A press after a double click: back to the saved limits and the whole viewport.
  QTest::mouseDClick(area(), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseClick(area(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(Zoom(), (std::array<int, 4>{0, 0, 640, 480}));
  EXPECT_EQ(GraphWindowState.WorldWindow.x2, 1);
  EXPECT_TRUE(WaitForReplay());
}

// The mouse wheel zooms by the zoom factor about the pointer: the point of the picture under it
// stays under it; the notch back returns to the whole picture.
TEST_F(GraphWindowQtTest, WheelZoomsAboutThePointer) {
  DrawTwoLines(0);
  ASSERT_TRUE(WaitForReplay());
  const GraphWindowModelType& w = GraphWindowModel();
  const int px = w.ScreenX(400), py = w.ScreenY(100);
  const int farX = w.ScreenX(100);
  auto turn = [&](int delta) {
    const QPointF at(px, py);
    QWheelEvent wheel(at, area()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area(), &wheel);
  };
  turn(120);
  const auto z = Zoom();
  EXPECT_NEAR(z[2] - z[0], 640 / 1.2, 1.5);
  EXPECT_NEAR(z[3] - z[1], 480 / 1.2, 1.5);
  EXPECT_NEAR(w.ScreenX(400), px, 1.5) << "the point under the pointer stays";
  EXPECT_NEAR(w.ScreenY(100), py, 1.5);
  EXPECT_LT(w.ScreenX(100), farX) << "the rest moves away from it";
  ASSERT_TRUE(WaitForReplay());
  EXPECT_EQ(PixelAt(400, 100), QColor(255, 0, 0));
  turn(-120);
  const auto back = Zoom();
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], (std::array<int, 4>{0, 0, 640, 480})[i], 1.5) << i;
  ASSERT_TRUE(WaitForReplay());
}

// On a window with twice the scale across, a circle is an ellipse on the screen; its arc must end
// on the rays through the record's end points, not at the same parametric angles.
TEST_F(GraphWindowQtTest, ArcOnAnEllipseEndsOnTheRaysThroughItsPoints) {
  GraphWindowModelType& w = GraphWindowModel();
  w.Clear();
  w.SetWindow(false, false, 0, 0, 1, 1, 0, 0, 320, 480);
  ASSERT_NEAR(static_cast<double>(GraphWindowState.ScaleX), 2.0, 1e-12);
  w.SetColor(12);
  w.Arc(160, 240, 45, 135, 100);
  w.ClearViewPort();
  ASSERT_TRUE(WaitForReplay());
  auto drawnNear = [&](double degrees) {
    const double a = degrees * M_PI / 180;
    const int x = w.ScreenX(160 + 100 * std::cos(a)), y = w.ScreenY(240 + 100 * std::sin(a));
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (window_->Image().pixelColor(x + dx, y + dy) == QColor(255, 0, 0)) return true;
    return false;
  };
  for (double on : {50.0, 90.0, 130.0}) EXPECT_TRUE(drawnNear(on)) << on;
  for (double off : {30.0, 150.0, 270.0}) EXPECT_FALSE(drawnNear(off)) << off;
}

TEST_F(GraphWindowQtTest, PauseArmsItsTimerAndInputIsHandledMeanwhile) {
  DrawTwoLines(500);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Timer("PauseTimer")->isActive(); }, 5000));
  EXPECT_EQ(Timer("PauseTimer")->interval(), 500);
  EXPECT_TRUE(window_->ReplayRunning());
  area()->repaint();  // a paint only copies the image: it returns during the pause
  EXPECT_EQ(PixelAt(300, 100), QColor(255, 0, 0));
  EXPECT_NE(PixelAt(300, 300), QColor(0, 255, 0));
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

  // A zoom during the pause abandons that replay and starts the next one.
  QTest::keyClick(area(), Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(Zoom(), (std::array<int, 4>{54, 40, 586, 440}));
  ASSERT_TRUE(WaitForReplay());
  EXPECT_EQ(PixelAt(200, 300), QColor(0, 255, 0));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(GraphWindowQtTest, SingleStepAsksAtEveryEraseUntilEnded) {
  GraphWindowModelType& w = GraphWindowModel();
  w.Clear();
  w.SetWindow(false, false, 0, 0, 1, 1, 0, 0, 640, 480);
  for (int frame = 0; frame < 3; ++frame) {
    w.SetColor(12);
    w.line(100, 100 + frame * 50, 500, 100 + frame * 50);
    w.SetColor(0);  // the frame erased again
    w.line(100, 100 + frame * 50, 500, 100 + frame * 50);
  }
  w.SetColor(10);
  w.line(100, 400, 500, 400);
  w.SingleStep = true;
  w.ClearViewPort();

  ASSERT_TRUE(QTest::qWaitFor([] { return StepDialog() != nullptr; }, 5000));
  EXPECT_EQ(StepDialog()->windowTitle(), "Animation");
  EXPECT_EQ(PixelAt(300, 100), QColor(255, 0, 0));  // the first frame stands while it asks
  QTest::mouseClick(StepDialog()->findChild<QPushButton*>("Button_nextstep"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([] { return StepDialog() != nullptr; }, 5000));
  EXPECT_NE(PixelAt(300, 100), QColor(255, 0, 0));
  EXPECT_EQ(PixelAt(300, 150), QColor(255, 0, 0));
  EXPECT_TRUE(w.SingleStep);
  QTest::mouseClick(StepDialog()->findChild<QPushButton*>("Button_endstep"), Qt::LeftButton);
  ASSERT_TRUE(WaitForReplay());
  EXPECT_FALSE(w.SingleStep);
  EXPECT_EQ(StepDialog(), nullptr);
  EXPECT_EQ(PixelAt(300, 400), QColor(0, 255, 0));
}

// The step question cancelled (Esc or its close box) is the cancel button "+++++++": one question,
// then the animation runs to its end without asking again.
TEST_F(GraphWindowQtTest, CancelledStepQuestionEndsSteppingAfterOneQuestion) {
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Esc");
    GraphWindowModelType& w = GraphWindowModel();
    w.Clear();
    w.SetWindow(false, false, 0, 0, 1, 1, 0, 0, 640, 480);
    for (int frame = 0; frame < 5; ++frame) {
      w.SetColor(12);
      w.line(100, 100 + frame * 50, 500, 100 + frame * 50);
      w.SetColor(0);
      w.line(100, 100 + frame * 50, 500, 100 + frame * 50);
    }
    w.SetColor(10);
    w.line(100, 400, 500, 400);
    w.SingleStep = true;
    w.ClearViewPort();
    ASSERT_TRUE(QTest::qWaitFor([] { return StepDialog() != nullptr; }, 5000));
    if (closeBox)
      StepDialog()->close();
    else
      QTest::keyClick(StepDialog(), Qt::Key_Escape);
    int questions = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          if (QWidget* again = StepDialog()) {
            ++questions;
            QTest::mouseClick(again->findChild<QPushButton*>("Button_endstep"), Qt::LeftButton);
          }
          return !window_->ReplayRunning();
        },
        5000));
    EXPECT_EQ(questions, 0);
    EXPECT_FALSE(w.SingleStep);
    EXPECT_EQ(PixelAt(300, 400), QColor(0, 255, 0));
  }
}

TEST_F(GraphWindowQtTest, ZoomWhileTheStepDialogAsksClosesIt) {
  GraphWindowModelType& w = GraphWindowModel();
  DrawTwoLines(0);
  ASSERT_TRUE(WaitForReplay());
  w.SetColor(0);
  w.line(0, 0, 1, 1);
  w.SingleStep = true;
  w.ClearViewPort();
  ASSERT_TRUE(QTest::qWaitFor([] { return StepDialog() != nullptr; }, 5000));
  QTest::keyClick(area(), Qt::Key_Escape);
  // the replay started again and asks again: one dialog, the cursor set once
  ASSERT_TRUE(QTest::qWaitFor([] { return StepDialog() != nullptr; }, 5000));
  int dialogs = 0;
  for (QWidget* top : QApplication::topLevelWidgets())
    dialogs += top->objectName() == "Form_anistep" && top->isVisible();
  EXPECT_EQ(dialogs, 1);
  window_->AbandonReplay();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  w.SingleStep = false;
}

TEST_F(GraphWindowQtTest, PrintsIntoPdfWithoutTouchingTheScreen) {
  if (!qir8::testing::ToolAvailable("/usr/bin/pdfinfo -v", "pdfinfo (poppler-utils)")) return;
  GraphWindowModelType& w = GraphWindowModel();
  DrawTwoLines(200);
  w.SetTextStyle(2, 0, 20, 12);
  w.OutTextXY("QIR8 printout", 100, 200);
  w.SetLineWidth(2);
  w.circle(320, 240, 100);
  w.ClearViewPort();
  ASSERT_TRUE(WaitForReplay());
  const QImage screen = window_->Image().copy();
  PrintSettings.PrintBorder = true;
  foundation::ProgramState.WindowsPrintMode = 2;
  const std::string pdf = (dir_ / "drawing.pdf").string();
  EXPECT_EQ(window_->PrintDrawing(pdf, true), pdf);
  EXPECT_FALSE(GraphWindowState.PrintReplay);
  EXPECT_EQ(window_->Image(), screen);
  EXPECT_FALSE(window_->ReplayRunning());
  int status = 0;
  const std::string info = RunCommand("/usr/bin/pdfinfo '" + pdf + "'", &status);
  EXPECT_EQ(status, 0) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+1\n"))) << info;
  const std::string text = RunCommand("/usr/bin/pdftotext '" + pdf + "' -", &status);
  EXPECT_NE(text.find("QIR8 printout"), std::string::npos) << text;
  // Something besides the text is drawn: the page rendered in grey has dark pixels.
  RunCommand("/usr/bin/pdftoppm -r 30 -gray -singlefile '" + pdf + "' '" + (dir_ / "page").string() + "'",
             &status);
  QImage page(QString::fromStdString((dir_ / "page.pgm").string()));
  ASSERT_FALSE(page.isNull());
  int dark = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 200;
  EXPECT_GT(dark, 100);
}

// A circle of a sheet printed into the PDF is a circle: the page takes one scale across and up,
// whatever the proportions of the page and of the screen.
TEST_F(GraphWindowQtTest, PrintedCirclesStayRound) {
  if (!qir8::testing::ToolAvailable("/usr/bin/pdftoppm -v", "pdftoppm (poppler-utils)")) return;
  GraphWindowModelType& w = GraphWindowModel();
  w.Clear();
  w.Header(0, 0, 160, 120);
  w.SetColor(12);
  w.SetLineWidth(3);
  w.circle(80, 60, 50);
  w.ClearViewPort();
  ASSERT_TRUE(WaitForReplay());
  PrintSettings.PrintBorder = false;
  foundation::ProgramState.WindowsPrintMode = 1;
  const std::string pdf = (dir_ / "circle.pdf").string();
  ASSERT_EQ(window_->PrintDrawing(pdf, true), pdf);
  int status = 0;
  RunCommand("/usr/bin/pdftoppm -r 40 -gray -singlefile '" + pdf + "' '" + (dir_ / "circle").string() + "'",
             &status);
  QImage page(QString::fromStdString((dir_ / "circle.pgm").string()));
  ASSERT_FALSE(page.isNull());
  int x1 = page.width(), x2 = -1, y1 = page.height(), y2 = -1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) {
        x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
      }
  ASSERT_GT(x2, x1);
  ASSERT_GT(y2, y1);
  EXPECT_NEAR(static_cast<double>(x2 - x1) / (y2 - y1), 1.0, 0.02) << x1 << " " << x2 << " " << y1 << " " << y2;
}

TEST_F(GraphWindowQtTest, MillionRecordReplayRunsInSlicesAndTakesInput) {
  GraphWindowModelType& w = GraphWindowModel();
  w.Clear();
  w.SetWindow(false, false, 0, 0, 1, 1, 0, 0, 640, 480);
  w.SetColor(12);
  for (int i = 0; i < 1000000; ++i) w.line(i % 640, 10, i % 640, 20);
  w.ClearViewPort();
  QCoreApplication::processEvents();  // one slice
  EXPECT_TRUE(window_->ReplayRunning());
  QTest::keyClick(area(), Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(foundation::ProgramState.LastKeyChar, '-');
  EXPECT_EQ(Zoom(), (std::array<int, 4>{-64, -48, 704, 528}));
  QCoreApplication::processEvents();
  EXPECT_TRUE(window_->ReplayRunning());
  window_->AbandonReplay();
  EXPECT_FALSE(window_->ReplayRunning());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The footer line of a screen drawing (date, program, project file) drawn into a drawing area of
// w x h pixels as the window replays it; the lowest pixel row holding anything but the
// background, -1 for none.
int LowestFooterRow(int w, int h, Real xmax, Real ymax) {
  foundation::ProgramState.GraphPixelsX = w;
  foundation::ProgramState.GraphPixelsY = h;
  CadBeginOutput(kDeviceScreen);
  CadBeginDrawing(0, 0, xmax, ymax, 0);
  QImage image(w, h, QImage::Format_RGB32);
  const QColor background = ColorOfValue(GraphSettings.BackgroundColor);
  image.fill(background);
  {
    QPainter painter(&image);
    qt::QtReplayPainter replayPainter(&painter, 1, false, false);
    ReplayCursor cursor(&replayPainter);
    while (cursor.Run().stop == ReplayStop::SliceSpent) {
    }
  }
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x)
      if (image.pixelColor(x, y) != background) return y;
  return -1;
}

// The footer stands inside the drawing area, none of its glyphs on the area's last row (where the
// picture would look cut off below), whatever font the screen's texts take: the configured one as
// the machine substitutes it and every installed family that writes Latin within its own ascent and
// descent (a symbol font that draws past the lines it declares is left out), on the drawing areas
// of the main window on screens of 1280 x 800, 1024 x 768 and 800 x 600 and a small window, for a
// picture as wide as the area, one narrower and one lower.
class ScreenFooterTest : public GraphicsTest {};

TEST_F(ScreenFooterTest, LowestGlyphRowStandsAboveTheAreasLastRowInAnyFont) {
  foundation::CurrentProject().CurrentFileName = "example";
  foundation::ProgramState.PathInFileName = false;
  QStringList fonts{QString::fromStdString(GraphSettings.GraphFontName)};
  const QString sample = QStringLiteral("14.12.2026 4:48 - VELDRAN V1 - /data/example.qr8 gjpqy");
  for (const QString& family : QFontDatabase::families(QFontDatabase::Latin)) {
    QFont font(family);
    font.setPixelSize(40);
    const QFontMetrics metrics(font);
    const QRect ink = metrics.tightBoundingRect(sample);
    const bool honest = ink.top() >= -metrics.ascent() && ink.bottom() <= metrics.descent();
    if (QFontDatabase::isPrivateFamily(family) || !honest)
      std::cout << "left out: " << family.toStdString() << " (ink past its ascent or descent)\n";
    else
      fonts << family;
  }
  std::cout << fonts.size() << " fonts\n";
  struct Area { int w, h; };
  struct Picture { Real xmax, ymax; };
  for (const QString& font : fonts) {
    GraphSettings.GraphFontName = font.toStdString();
    for (const Area area : {Area{1280, 778}, Area{1024, 746}, Area{800, 578}, Area{640, 400}})
      for (const Picture picture : {Picture{160, 120}, Picture{297, 210}, Picture{100, 120}}) {
        const int lowest = LowestFooterRow(area.w, area.h, picture.xmax, picture.ymax);
        const std::string where = font.toStdString() + " " + std::to_string(area.w) + "x" +
                                  std::to_string(area.h) + " picture " +
                                  std::to_string(static_cast<int>(picture.xmax)) + "x" +
                                  std::to_string(static_cast<int>(picture.ymax));
        // Drawn, at the foot of the area, above its last row.
        EXPECT_GT(lowest, area.h - 12) << where;
        EXPECT_LT(lowest, area.h - 1) << where;
      }
  }
}

// The fixture drawing in a real window: reset, three zooms in, a rubber band, two pans.
class GraphWindowUnderX : public GraphicsTest {};

TEST_F(GraphWindowUnderX, Screenshots) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  foundation::ProgramState.GraphPixelsX = 800;
  foundation::ProgramState.GraphPixelsY = 600;
  TFveldgra window;
  window.resize(800, 600);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QDir().mkpath(QIR8_SCREENSHOT_DIR);
  int shot = 0;
  auto snap = [&](const char* name) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.ReplayRunning(); }, 10000));
    QTest::qWait(50);
    const QPixmap pixmap = window.screen()->grabWindow(window.winId());
    const QString file = QStringLiteral(QIR8_SCREENSHOT_DIR "/%1_%2.png").arg(++shot, 2, 10, QChar('0')).arg(name);
    ASSERT_TRUE(pixmap.save(file)) << file.toStdString();
  };
  DrawFixture(kDeviceScreen);
  snap("fixture");
  QWidget* area = window.ClientArea();
  for (int i = 0; i < 3; ++i) QTest::keyClick(area, Qt::Key_Plus, Qt::KeypadModifier);
  snap("zoom_in_3");
  QTest::mouseClick(area, Qt::RightButton);
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(50, 300));
  QTest::mouseMove(area, QPoint(400, 550));
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(400, 550));
  snap("rubber_band");
  QTest::keyClick(area, Qt::Key_Left);
  QTest::keyClick(area, Qt::Key_Up);
  snap("two_pans");

  // The step dialog of an animation, over the window.
  GraphWindowModel().SetColor(0);
  GraphWindowModel().line(0, 0, 1, 1);
  GraphWindowModel().SingleStep = true;
  GraphWindowModel().ClearViewPort();
  ASSERT_TRUE(QTest::qWaitFor([] { return StepDialog() != nullptr; }, 10000));
  QWidget* dialog = StepDialog();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  QTest::qWait(50);
  const QString file = QStringLiteral(QIR8_SCREENSHOT_DIR "/%1_anistep.png").arg(++shot, 2, 10, QChar('0'));
  EXPECT_TRUE(dialog->screen()->grabWindow(dialog->winId()).save(file));
  QTest::mouseClick(dialog->findChild<QPushButton*>("Button_endstep"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.ReplayRunning(); }, 10000));
}

}  // namespace
}  // namespace qir8::graphics::testing
