#include "shell/qt/screen_metrics_qt.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "foundation/program_state.h"
#include "support/all_records.h"

namespace qir8::shell {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;

class QtScreenMetricsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QGuiApplication::instance()) {
      static int argc = 1;
      static char name[] = "qir8_shell_qt_tests";
      static char* argv[] = {name, nullptr};
      static QGuiApplication* app = new QGuiApplication(argc, argv);
      (void)app;
    }
    qir8::testing::ResetAllRecords();
  }
  void TearDown() override { InstallScreenMetrics(nullptr); }
};

TEST_F(QtScreenMetricsTest, EpilogueFitsTheMainWindowToTheScreen) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const int w = screen->geometry().width(), h = screen->geometry().height();
  QWindow window;
  window.resize(300, 200);
  QtScreenMetrics metrics(&window);
  InstallScreenMetrics(&metrics);
  EXPECT_EQ(metrics.ScreenWidth(), w);
  EXPECT_EQ(metrics.MainClientHeight(), 200);
  EXPECT_GT(metrics.DpiY(), 0);
  // The largest 4:3 area of the usable screen becomes the client area, and the settings learn it.
  WinConfig.ScreenSizeCode = 1;
  WinConfig.DialogSizeCode = 0;
  FinishConfigRead();
  const int uw = metrics.UsableWidth(), uh = metrics.UsableHeight();
  const int fw = uw / 4 > uh / 3 ? (uh / 3) * 4 : uw;
  const int fh = uw / 4 < uh / 3 ? (uw / 4) * 3 : uh;
  EXPECT_EQ(window.geometry().width(), fw);
  EXPECT_EQ(window.geometry().height(), fh);
  EXPECT_EQ(ProgramState.GraphPixelsX, fw);
  EXPECT_EQ(ProgramState.GraphPixelsY, fh);
  // Settings without a size take the screen's.
  ProgramState.GraphPixelsX = ProgramState.GraphPixelsY = 0;
  WinConfig.ScreenSizeCode = 0;
  FinishConfigRead();
  EXPECT_EQ(ProgramState.GraphPixelsX, w - 9);
  EXPECT_EQ(ProgramState.GraphPixelsY, h - 91);
  // A side given as 0 (an empty window-size field) keeps its size.
  metrics.SetMainClientSize(500, 0);
  EXPECT_EQ(window.geometry().width(), 500);
  EXPECT_EQ(window.geometry().height(), fh);
  metrics.SetMainClientSize(-1, 400);
  EXPECT_EQ(window.geometry().width(), 500);
  EXPECT_EQ(window.geometry().height(), 400);
}

// The menu and status bars lie inside the window, above and below the drawing area: the usable
// height and the client height leave them out, and a client size set makes room for them.
TEST_F(QtScreenMetricsTest, TheDrawingAreaLeavesOutTheMenuAndStatusBars) {
  QWindow window;
  window.resize(300, 200);
  const QtScreenMetrics plain(&window);
  QtScreenMetrics metrics(&window, [](int width) { return width < 400 ? 60 : 45; });
  InstallScreenMetrics(&metrics);
  EXPECT_EQ(metrics.UsableHeight(), plain.UsableHeight() - (metrics.UsableWidth() < 400 ? 60 : 45));
  EXPECT_EQ(metrics.MainClientHeight(), 140);
  metrics.SetMainClientSize(640, 480);
  EXPECT_EQ(window.geometry().width(), 640);
  EXPECT_EQ(window.geometry().height(), 525);
  metrics.SetMainClientSize(320, 0);  // the height stays the window's
  EXPECT_EQ(window.geometry().height(), 525);
  WinConfig.ScreenSizeCode = 2;
  WinConfig.DialogSizeCode = 0;
  FinishConfigRead();
  EXPECT_EQ(ProgramState.GraphPixelsY, metrics.UsableHeight());
  EXPECT_EQ(window.geometry().height(), metrics.UsableHeight() + 45);
}

TEST_F(QtScreenMetricsTest, WithoutAWindowTheScreenAloneCounts) {
  QtScreenMetrics metrics;
  EXPECT_EQ(metrics.UsableWidth(), QGuiApplication::primaryScreen()->geometry().width());
  EXPECT_EQ(metrics.MainClientHeight(), FixedScreenMetrics().MainClientHeight());
  metrics.SetMainClientSize(640, 480);  // nothing to resize
}

}  // namespace
}  // namespace qir8::shell
