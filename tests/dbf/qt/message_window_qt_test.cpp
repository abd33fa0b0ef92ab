// The engine's message and progress window on the offscreen display.
#include "dbf/qt/message_window_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace qir8::dbf {
namespace {

class MessageWindowQtTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "qir8_dbf_qt_window_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
  }
  void SetUp() override { previous_ = InstallMessageWindowBackend(&backend_); }
  void TearDown() override { InstallMessageWindowBackend(previous_); }

  // The one message window that is open, or nullptr.
  static QWidget* Window() {
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "TzMsg" && w->isVisible()) found = w;
    return found;
  }
  static QString Shown() { return Window()->findChild<QLabel*>("TzMsgText")->text(); }

  QtMessageWindowBackend backend_;
  MessageWindowBackend* previous_ = nullptr;
};

TEST_F(MessageWindowQtTest, ProgressBarShrinksRefillsAndTheWindowOnlyGrows) {
  {
    TTzProgress100 bar("Appending...");
    ASSERT_NE(Window(), nullptr);
    QWidget* w = Window();
    EXPECT_EQ(w->windowTitle(), "Appending...");
    EXPECT_FALSE(w->windowFlags() & Qt::FramelessWindowHint);  // a caption gives a border
    EXPECT_GE(w->width(), w->fontMetrics().horizontalAdvance("Appending..."));
    const QSize full = w->size();
    std::vector<qsizetype> lengths{Shown().trimmed().size()};
    bar.Advance();
    lengths.push_back(Shown().trimmed().size());
    for (int i = 0; i < 99; ++i) bar.Advance();
    lengths.push_back(Shown().trimmed().size());
    EXPECT_EQ(w->size(), full);  // shorter texts keep the size
    bar.Advance();
    lengths.push_back(Shown().trimmed().size());
    EXPECT_EQ(lengths, (std::vector<qsizetype>{100, 99, 0, 100}));
    EXPECT_EQ(Window(), w);
  }
  EXPECT_EQ(Window(), nullptr);  // freed with its message
}

TEST_F(MessageWindowQtTest, PlainMessageIsBorderlessAndNeverShrinks) {
  TTzMsg msg;
  msg.ShowText("a rather long line of text");
  ASSERT_NE(Window(), nullptr);
  QWidget* w = Window();
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  const QSize first = w->size();
  EXPECT_GE(first.width(), w->fontMetrics().horizontalAdvance("a rather long line of text") + 30);
  msg.ShowText("short");
  EXPECT_EQ(Shown(), "short");
  EXPECT_EQ(w->size(), first);
  msg.ShowText("");
  EXPECT_EQ(Shown(), "short");  // an empty text keeps the last one
  msg.ShowText(std::string(80, 'W'));
  EXPECT_GT(w->width(), first.width());
}

}  // namespace
}  // namespace qir8::dbf
