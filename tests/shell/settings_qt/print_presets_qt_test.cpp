/*
 * Opens the print dialog, works it through its widgets, and checks the returned path, the values
 * stored in PR and the PDF that is written. The fixture gives each test a temporary folder with
 * its own printout.dbf and a graph window holding a simple drawing. ShowPrintDialog blocks while
 * the form is open, so a test first queues its scripted answers and a ModalDriver step, then makes
 * the call, and looks at the results after it. The PDFs are judged from outside, by pdfinfo for
 * page and title and by pdftoppm for the ink on the page.
 */
#include "shell/qt/print_presets_qt.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "dbf/dataset/db_access_tdbf4.h"
#include "dbf/install/unit_installer.h"
#include "foundation/db_access.h"
#include "foundation/program_state.h"
#include "graphics/display_list.h"
#include "graphics/print_settings.h"
#include "graphics/qt/graph_window_qt.h"
#include "support/all_records.h"
#include "support/qt/field_range_probe.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"
#include "shell/settings_records.h"

namespace qir8::shell::qt {
namespace {

namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::CurrentCalc;
using qir8::testing::ChildAs;
using settings_testing::PR;

// Returns what the command writes to standard output; standard error is not collected. The exit
// code goes to status, with -1 when the pipe cannot be opened or the command was ended by a
// signal.
std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  // The comma operator stores -1 first and then yields the still empty out as the return value.
  if (!p) return *status = -1, out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose waits for the command and returns a raw wait status, not the exit code: on Linux exit
  // code 1 arrives as 256, hence the decoding by the macros.
  const int rc = pclose(p);
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

class PrintDialogQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget, here the graph window, is built.
    qir8::testing::EnsureApplication();
    dbf::TzResetForTests();
    qir8::testing::ResetAllRecords();
    dir_ = qir8::testing::MakeTempFolder("qir8_print_qt");
    fs::create_directories(dir_ / "temp");
    // Each test works on its own copy, so the table in the build folder stays as it is.
    fs::copy_file(fs::path(QIR8_BUILD_DATA_DIR) / "printout.dbf", dir_ / "printout.dbf");
    ProgramState.DbfDir = dir_.string();
    ProgramState.TempDir = (dir_ / "temp").string();
    foundation::CurrentProject().CurrentFileName = "gearbox7";
    ProgramState.GraphPixelsX = 640;
    ProgramState.GraphPixelsY = 480;
    // The access installed so far is kept, because TearDown must put it back before table_ is
    // destroyed.
    previous_ = foundation::InstallDbAccess(&table_);
    graph_ = std::make_unique<graphics::qt::TFveldgra>();
    graph_->resize(640, 480);
    graph_->show();
    // A fatal failure here skips the test body, but TearDown still runs and cleans up.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph_.get()));
    // A drawing: a filled-looking square frame and a diagonal over most of the window.
    graphics::GraphWindowModelType& w = graphics::GraphWindowModel();
    w.Clear();
    w.SetWindow(false, false, 0, 0, 1, 1, 0, 0, 640, 480);
    w.SetColor(0);
    w.SetLineWidth(3);
    // The frame runs from (40, 40) to (600, 440) in a window of 640 by 480, so 40 pixels stay free
    // on each side and the ink is about 560 by 400.
    w.line(40, 40, 600, 40);
    w.line(600, 40, 600, 440);
    w.line(600, 440, 40, 440);
    w.line(40, 440, 40, 40);
    w.ClearViewPort();
    // The drawing is replayed while events are processed, so printing has to wait for its end, for
    // 5 seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !graph_->ReplayRunning(); }, 5000));
    run_.Graph = graph_.get();
    run_.ForcePdf = true;
  }
  void TearDown() override {
    // Undoes SetUp backwards: the window goes first, then the table is closed and the former
    // access returns, and the folder is deleted last, when nothing here uses its files.
    graph_.reset();
    table_.CloseTable();
    foundation::InstallDbAccess(previous_);
    dbf::TzResetForTests();
    fs::remove_all(dir_);
  }
  // The dark pixels' bounding box of the PDF's page rendered in grey.
  QRect InkBox(const std::string& pdf, const std::string& stem) {
    int status = 0;
    // At 30 dots per inch an A4 page is only about 248 by 351 pixels, which keeps the pixel loop
    // short. With -singlefile no page number is added, so the result is named stem.pgm.
    RunCommand("/usr/bin/pdftoppm -r 30 -gray -singlefile '" + pdf + "' '" + (dir_ / stem).string() + "'",
        &status);
    QImage page(QString::fromStdString((dir_ / (stem + ".pgm")).string()));
    // A failed rendering leaves no readable image; the empty box returned then fails the caller's
    // isEmpty checks.
    if (page.isNull()) return {};
    QRect box;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 160) box = box.united(QRect(x, y, 1, 1));
    return box;
  }
  // Prints with the same scale in both directions and returns the path that the dialog reports.
  // The step may capture scale by reference, since ShowPrintDialog returns only after the form has
  // closed.
  std::string PrintWith(const std::string& scale, const std::string& name) {
    run_.PdfPath = (dir_ / name).string();
    qir8::testing::ModalDriver driver;
    driver.Next("TForm_printconf", [&](QWidget* d) {
      qir8::testing::TypeInto(d, "Edit_scalex", QString::fromStdString(scale));
      qir8::testing::TypeInto(d, "Edit_scaley", QString::fromStdString(scale));
      qir8::testing::Click(d, "Button_ok");
    });
    const std::string pdf = ShowPrintDialog(run_);
    EXPECT_TRUE(driver.Done());
    return pdf;
  }

  fs::path dir_;
  // Stands in for the message boxes and record pickers: tests queue picks in browses and read the
  // shown texts from messages.
  qir8::testing::ScopedDialogs dialogs_;
  dbf::Tdbf4 table_;
  foundation::DbAccess* previous_ = nullptr;
  std::unique_ptr<graphics::qt::TFveldgra> graph_;
  PrintRun run_;
};

// A landscape preset sets the Landscape item; OK prints a landscape page titled by the project.
TEST_F(PrintDialogQtTest, LandscapePresetPrintsWiderThanHighWithTheProjectTitle) {
  if (!qir8::testing::ToolAvailable("/usr/bin/pdfinfo -v", "pdfinfo (poppler-utils)")) return;
  PR.PrintOrientation = 1;
  qir8::testing::ScriptedDialogs::BrowseScript pick;
  pick.record = 2;  // "A4 landscape 1:1"
  dialogs_.dialogs.browses.push_back(pick);
  run_.PdfPath = (dir_ / "landscape.pdf").string();
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_printconf", [](QWidget* d) {
    // Portrait has to be checked first; otherwise the landscape check after Button_db would not
    // prove that the preset made the change.
    EXPECT_TRUE(ChildAs<QRadioButton>(d, "RadioGroup_hochquer_item0")->isChecked());
    qir8::testing::Click(d, "Button_db");
    EXPECT_TRUE(ChildAs<QRadioButton>(d, "RadioGroup_hochquer_item1")->isChecked());
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_scalex")->text(), "1");
    qir8::testing::Click(d, "Button_ok");
  });
  const std::string pdf = ShowPrintDialog(run_);
  ASSERT_TRUE(driver.Done());
  ASSERT_EQ(pdf, run_.PdfPath);
  EXPECT_EQ(PR.PrintPresetRecord, 2);
  EXPECT_EQ(PR.PrintOrientation, 1);  // the configured default stays
  int status = 0;
  const std::string info = RunCommand("/usr/bin/pdfinfo '" + pdf + "'", &status);
  ASSERT_EQ(status, 0) << info;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+)"))) << info;
  // pdfinfo gives width before height in points; A4 landscape is about 842 x 595, so the first
  // number must be the larger.
  EXPECT_GT(std::stod(m[1]), std::stod(m[2]));
  EXPECT_TRUE(std::regex_search(info, std::regex("Title:\\s+gearbox7\n"))) << info;
}

// Loading a preset changes nothing when the dialog is then cancelled.
TEST_F(PrintDialogQtTest, CancelAfterPresetKeepsThePrintValues) {
  PR.DrawingKind = 9;  // kept as they are
  // 0.7 differs from the preset's scale of 1, so a value stored as soon as the preset is loaded
  // would be noticed below.
  PR.PrintScaleX = 0.7;
  PR.PrinterOrientationCode = 1;
  qir8::testing::ScriptedDialogs::BrowseScript pick;
  pick.record = 2;
  dialogs_.dialogs.browses.push_back(pick);
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_printconf", [](QWidget* d) {
    qir8::testing::Click(d, "Button_db");
    qir8::testing::Click(d, "Button_cancel");
  });
  // A cancelled dialog is told from a printed one by the empty path and by AbortFlag 1.
  EXPECT_EQ(ShowPrintDialog(run_), "");
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(PR.PrintScaleX, 0.7);
  EXPECT_EQ(PR.PrinterOrientationCode, 1);
}

// Every scale and origin refuses what lies outside its row of the field table, naming the range,
// and the form stays open (the ends are printed by the scale test below and the presets' tests).
TEST_F(PrintDialogQtTest, NumberFieldsKeepTheirRanges) {
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_printconf", [&](QWidget* d) {
    qir8::testing::ProbeFieldRanges(d, {"Edit_scalex", "Edit_scaley", "Edit_xorigin", "Edit_yorigin"},
                                    dialogs_.dialogs);
    // The form is still open after the refused values; without Escape the modal call below would
    // not return.
    QTest::keyClick(d, Qt::Key_Escape);
  });
  ShowPrintDialog(run_);
  EXPECT_TRUE(driver.Done());
}

// Scale 0.5 halves the ink box; a typed scale of 0 or below is refused with its range and the
// dialog stays open.
TEST_F(PrintDialogQtTest, HalfScaleHalvesTheInkAndZeroIsRefused) {
  // 0 and -1 lie below the lower end 0.001, and 1001 lies just above the upper end 1000.
  for (const char* scale : {"0", "-1", "1001"}) {
    SCOPED_TRACE(scale);
    // Emptied on each pass, so that a message of the value before cannot satisfy the checks for
    // this one.
    dialogs_.dialogs.messages.clear();
    qir8::testing::ModalDriver driver;
    driver.Next("TForm_printconf", [&](QWidget* d) {
      qir8::testing::TypeInto(d, "Edit_scalex", scale);
      qir8::testing::Click(d, "Button_ok");
      EXPECT_TRUE(d->isVisible());
      QTest::keyClick(d, Qt::Key_Escape);
    });
    ShowPrintDialog(run_);
    EXPECT_TRUE(driver.Done());
    ASSERT_FALSE(dialogs_.dialogs.messages.empty());
    EXPECT_EQ(dialogs_.dialogs.messages.back().text, "Scale x: Valid Data are: 0.001 .. 1000 !");
  }
  if (!qir8::testing::ToolAvailable("/usr/bin/pdftoppm -v", "pdftoppm (poppler-utils)")) return;
  const QRect full = InkBox(PrintWith("1", "full.pdf"), "full");
  const QRect half = InkBox(PrintWith("0.5", "half.pdf"), "half");
  // Two empty boxes would pass the comparison below, 0 against 0 / 2, so both must hold ink first.
  ASSERT_FALSE(full.isEmpty());
  ASSERT_FALSE(half.isEmpty());
  // Three pixels either way allow for rounding to the coarse grid and for the line width: a full
  // width of 200 accepts 97 to 103.
  EXPECT_NEAR(half.width(), full.width() / 2.0, 3);
  EXPECT_NEAR(half.height(), full.height() / 2.0, 3);
}

// Without a printer File > Print writes one PDF beside the project, named once after it, and tells
// the user where it went; the project's name may come with or without its extension.
TEST_F(PrintDialogQtTest, PrintoutWithoutPrinterIsNamedAfterTheProjectAndReported) {
  ProgramState.DataFileExt = "qr8";
  fs::create_directories(dir_ / "projects");
  const fs::path expected = dir_ / "projects" / "example.pdf";
  // All three names must lead to the same example.pdf, also the one that carries the extension
  // twice.
  for (const std::string name : {"example.qr8", "example", "example.qr8.qr8"}) {
    SCOPED_TRACE(name);
    foundation::CurrentProject().CurrentFileName = (dir_ / "projects" / name).string();
    dialogs_.dialogs.messages.clear();
    // The file of the pass before is removed, so its existence below proves that this pass wrote
    // it.
    fs::remove(expected);
    run_.PdfPath.clear();  // where no printer is set up: beside the project
    qir8::testing::ModalDriver driver;
    driver.Next("TForm_printconf", [](QWidget* d) { qir8::testing::Click(d, "Button_ok"); });
    EXPECT_EQ(ShowPrintDialog(run_), expected.string());
    ASSERT_TRUE(driver.Done());
    EXPECT_TRUE(fs::exists(expected));
    // For "example.qr8" this rules out a file example.qr8.pdf. The plain "example" is exempt,
    // because its name plus .pdf is the expected file itself.
    EXPECT_FALSE(fs::exists(dir_ / "projects" / (name + ".pdf")) && name != "example");
    ASSERT_EQ(dialogs_.dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs_.dialogs.messages[0].text.find(expected.string()), std::string::npos)
        << dialogs_.dialogs.messages[0].text;
  }
}

TEST_F(PrintDialogQtTest, ScreenshotPrintout) {
  if (!qir8::testing::RealDisplay()) GTEST_SKIP() << "no real display";
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_printconf", [](QWidget* d) {
    EXPECT_EQ(qir8::testing::SaveScreenshot(d, "shell"), "");
    qir8::testing::Click(d, "Button_cancel");
  });
  ShowPrintDialog(run_);
}

}  // namespace
}  // namespace qir8::shell::qt
