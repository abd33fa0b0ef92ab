// The report viewer: caption, the file in Memo1, copy through the memo's keys, the place kept
// exactly over two reopenings, style numbers above 15 and the German menu captions.
#include "foundation/qt/text_viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "foundation/data_file.h"
#include "foundation/menu_texts.h"
#include "foundation/program_state.h"
#include "support/qt/gui_driver.h"

namespace qir8::foundation::qt {
namespace {

class TextViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    ResetProgramSettings();
    dir_ = std::filesystem::path(ProcessTempFolder()) / "viewer";
    std::filesystem::create_directories(dir_);
    file_ = (dir_ / "outwin.txt").string();
    std::ofstream(file_, std::ios::binary) << "Gear set report\nz1 = 31\n";
  }
  void TearDown() override {
    SetCommonMenuTexts(kLanguageEnglish);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::string file_;
};

TEST_F(TextViewerTest, CaptionCopyAndPlaceKeptExactly) {
  std::array<int, 4> rect{10, 40, 700, 440};
  TextViewerSettings settings;
  settings.rect = &rect;
  settings.font.style = 16;  // out of range: the memo's default style
  testing::ModalDriver driver;
  driver.Next("TForm_showtextfile", [&](QWidget* d) {
    // The product's name and no scratch path (no title was given for this report).
    EXPECT_EQ(d->windowTitle().toStdString(), "VELDRAN");
    auto* memo = testing::ChildAs<QPlainTextEdit>(d, "Memo1");
    EXPECT_FALSE(memo->font().bold());
    EXPECT_FALSE(memo->font().italic());
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Gear set report\nz1 = 31\n");
    d->setGeometry(100, 50, 800, 600);
    QCloseEvent close;
    QApplication::sendEvent(d, &close);
  });
  ShowTextFileViewer(file_, settings);
  EXPECT_EQ(rect, (std::array<int, 4>{100, 50, 800, 600}));
  for (int pass = 0; pass < 2; ++pass) {
    driver.Next("TForm_showtextfile", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    ShowTextFileViewer(file_, settings);
    EXPECT_EQ(rect, (std::array<int, 4>{100, 50, 800, 600})) << pass;
  }
}

TEST_F(TextViewerTest, GermanMenuCaptions) {
  SetCommonMenuTexts(kLanguageGerman);
  TextViewerSettings settings;
  testing::ModalDriver driver;
  driver.Next("TForm_showtextfile", [](QWidget* d) {
    EXPECT_EQ(testing::ChildAs<QMenu>(d, "mi_Datei")->title(), "&Datei");
    EXPECT_EQ(testing::ChildAs<QMenu>(d, "mi_Edit")->title().toStdString(), MenuCaptions[18]);
    QTest::keyClick(d, Qt::Key_Escape);
  });
  ShowTextFileViewer(file_, settings);
}

TEST_F(TextViewerTest, ScreenshotFilled) {
  if (!testing::RealDisplay()) GTEST_SKIP() << "screenshots need a real display (Xvfb)";
  std::ofstream out(file_, std::ios::binary);
  for (int k = 1; k <= 40; ++k) out << "Line " << k << "\tz = " << 30 + k << "\tmn = 2.5 mm\n";
  out.close();
  std::array<int, 4> rect{10, 40, 700, 440};
  TextViewerSettings settings;
  settings.rect = &rect;
  testing::ModalDriver driver;
  driver.Next("TForm_showtextfile", [](QWidget* d) {
    EXPECT_EQ(testing::SaveScreenshot(d, "foundation"), "");
    QTest::keyClick(d, Qt::Key_Escape);
  });
  ShowTextFileViewer(file_, settings);
}

}  // namespace
}  // namespace qir8::foundation::qt
