// The report viewer installed as the GUI's viewer: its Print menu item prints the report file with
// the pages the user chooses in the print dialog, read back by an independent PDF reader.
#include "reports/qt/report_viewer_qt.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QPushButton>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>

#include "foundation/data_file.h"
#include "foundation/menu_texts.h"
#include "graphics/print_settings.h"
#include "reports/gear_set_report.h"
#include "reports/report_fixture.h"
#include "foundation/program_state.h"
#include "support/qt/gui_driver.h"

namespace qir8::reports {
namespace {

std::string ReadCommand(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  ::pclose(p);
  return out;
}

// Opens the File menu of the viewer and clicks its Print item, as a user does with the mouse.
void ClickPrintMenuItem(QWidget* viewer) {
  auto* bar = qir8::testing::ChildAs<QMenuBar>(viewer, "MainMenu1");
  auto* file = qir8::testing::ChildAs<QMenu>(viewer, "mi_Datei");
  ASSERT_TRUE(bar && file);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }, 2000));
  QAction* print = file->findChild<QAction*>("mi_DateiDrucken");
  ASSERT_NE(print, nullptr);
  QTest::mouseClick(file, Qt::LeftButton, Qt::NoModifier, file->actionGeometry(print).center());
}

TEST(ReportViewerQtTest, PrintsTheChosenPageOfTheReport) {
  if (::access("/usr/bin/pdfinfo", X_OK) != 0 || ::access("/usr/bin/pdftotext", X_OK) != 0) {
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << "poppler-utils missing";
    GTEST_SKIP() << "poppler-utils missing";
  }
  qir8::testing::EnsureApplication();
  foundation::CurrentCalc().AbortFlag = false;
  const std::filesystem::path dir = std::filesystem::path(foundation::ProcessTempFolder()) / "viewer_print";
  std::filesystem::create_directories(dir);
  // Three pages, each ended by a form-feed line as the report writer ends them.
  const std::string report = (dir / "report.txt").string();
  std::ofstream(report, std::ios::binary) << "Gear set first page\nz1 = 31\n\f\n"
                                          << "Mesh second page\nmn = 2.5\n\f\n"
                                          << "Bearing third page\nL10 = 12000\n\f\n";
  const std::string viewerFile = (dir / "outwin.txt").string();
  std::filesystem::copy_file(report, viewerFile);

  QtReportHandoff handoff;
  InstallTextViewer(&handoff);
  ASSERT_TRUE(handoff.viewer);
  handoff.printOptions.pdfPath = (dir / "printed.pdf").string();
  handoff.printOptions.forcePdf = true;

  int offeredFrom = 0, offeredTo = 0, offeredMax = 0;
  QString title;
  foundation::CurrentProject().CurrentFileName = (dir / "example").string();
  foundation::ProgramState.DataFileExt = "qr8";
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_showtextfile", [&title](QWidget* viewer) {
    title = viewer->windowTitle();
    ClickPrintMenuItem(viewer);
    QTest::keyClick(viewer, Qt::Key_Escape);
  });
  driver.Next("PrintDialog", [&](QWidget* dialog) {
    auto* from = dialog->findChild<QSpinBox*>("from");
    auto* to = dialog->findChild<QSpinBox*>("to");
    auto* range = dialog->findChild<QRadioButton*>("printRange");
    ASSERT_TRUE(from && to && range);
    offeredFrom = from->value();
    offeredTo = to->value();
    offeredMax = to->maximum();
    QTest::mouseClick(range, Qt::LeftButton, Qt::NoModifier, QPoint(6, range->height() / 2));
    for (QSpinBox* box : {from, to}) {
      box->setFocus();
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box, "2");
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  handoff.ShowReport(viewerFile, report);
  // The caption names the project the report is of, not the viewer's scratch copy.
  EXPECT_TRUE(title.endsWith("    example.qr8")) << title.toStdString();
  EXPECT_FALSE(title.contains("outwin")) << title.toStdString();
  foundation::CurrentProject().CurrentFileName.clear();
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(offeredFrom, 1);
  EXPECT_EQ(offeredTo, 3);
  EXPECT_EQ(offeredMax, 3);

  const std::string pdf = handoff.printOptions.pdfPath;
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_NE(ReadCommand("/usr/bin/pdfinfo '" + pdf + "'").find("Pages:           1\n"), std::string::npos);
  const std::string text = ReadCommand("/usr/bin/pdftotext '" + pdf + "' -");
  EXPECT_NE(text.find("Mesh second page"), std::string::npos) << text;
  EXPECT_NE(text.find("mn = 2.5"), std::string::npos) << text;
  EXPECT_EQ(text.find("first page"), std::string::npos) << text;
  EXPECT_EQ(text.find("third page"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}


// Clicks an item of one of the viewer's menus, as a user does with the mouse.
void ClickMenuItem(QWidget* viewer, const char* menuName, const char* itemName) {
  auto* bar = qir8::testing::ChildAs<QMenuBar>(viewer, "MainMenu1");
  auto* menu = qir8::testing::ChildAs<QMenu>(viewer, menuName);
  ASSERT_TRUE(bar && menu);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
  QAction* item = menu->findChild<QAction*>(itemName);
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
}

// The gear set report of the bundled example on the screen device: the engine's close hands the
// viewer file to the viewer form, which shows it under the product's caption in the saved place,
// with the menus of the chosen language; Select All and Copy put exactly the viewer file on the
// clipboard; the place is written back at close, so a second report opens where the first was.
class ReportViewerOnExample : public qir8::reports::testing::ReportTest {};

TEST_F(ReportViewerOnExample, ShowsCopiesAndKeepsItsPlace) {
  qir8::testing::EnsureApplication();
  LoadExample();
  auto& print = graphics::PrintSettings;
  print.TextWindowRect = {100, 50, 800, 600};
  print.ReportFontStyle = 16;  // no style number: the memo's default style
  foundation::SetCommonMenuTexts(foundation::kLanguageGerman);

  QtReportHandoff handoff;
  InstallTextViewer(&handoff);
  ReportHandoff* previous = InstallReportHandoff(&handoff);
  foundation::WinConfig.ShowTextDeviceDialog = 0;
  foundation::WinConfig.TextDevice = kDeviceScreen;
  const std::string viewerFile = foundation::ProcessTempFolder() + "/outwin.txt";

  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    QString caption, fileMenu, editMenu, copied;
    QRect place;
    bool bold = true, italic = true;
    std::string fileText;
    qir8::testing::ModalDriver driver;
    driver.Next("TForm_showtextfile", [&](QWidget* viewer) {
      caption = viewer->windowTitle();
      place = viewer->geometry();
      fileMenu = qir8::testing::ChildAs<QMenu>(viewer, "mi_Datei")->title();
      editMenu = qir8::testing::ChildAs<QMenu>(viewer, "mi_Edit")->title();
      auto* memo = qir8::testing::ChildAs<QPlainTextEdit>(viewer, "Memo1");
      ASSERT_NE(memo, nullptr);
      bold = memo->font().bold();
      italic = memo->font().italic();
      fileText = qir8::testing::ReadFileBytes(viewerFile);  // the report file is erased only after the viewer
      QApplication::clipboard()->clear();
      ClickMenuItem(viewer, "mi_Edit", "mi_EditMarkAll");
      ClickMenuItem(viewer, "mi_Edit", "mi_EditCopy");
      copied = QApplication::clipboard()->text();
      ClickMenuItem(viewer, "mi_Datei", "mi_dateiBeenden");
    });
    PrintGearSetReport(0);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
    // The caption names the product and the project, never the viewer's scratch copy.
    EXPECT_TRUE(caption.startsWith("QIR8")) << caption.toStdString();
    EXPECT_FALSE(caption.contains("outwin")) << caption.toStdString();
    EXPECT_FALSE(caption.contains(QString::fromStdString(viewerFile))) << caption.toStdString();
    EXPECT_EQ(place, QRect(100, 50, 800, 600));
    EXPECT_EQ(fileMenu.toStdString(), foundation::MenuCaptions[2]);
    EXPECT_EQ(editMenu.toStdString(), foundation::MenuCaptions[18]);
    EXPECT_NE(fileMenu, QString("&File"));
    EXPECT_FALSE(bold);
    EXPECT_FALSE(italic);
    // The viewer file holds the report lines with CR LF; the memo's copy ends its lines with LF.
    ASSERT_GT(fileText.size(), 1000u);
    std::string expected;
    for (const std::string& line : qir8::testing::SplitCrLf(fileText)) expected += line + "\n";
    std::string got = copied.toStdString();
    if (!got.empty() && got.back() != '\n') got += '\n';
    EXPECT_EQ(got, expected);
    EXPECT_EQ(print.TextWindowRect, (std::array<int, 4>{100, 50, 800, 600}));
  }
  InstallReportHandoff(previous);
  foundation::SetCommonMenuTexts(foundation::kLanguageEnglish);
}

}  // namespace
}  // namespace qir8::reports
