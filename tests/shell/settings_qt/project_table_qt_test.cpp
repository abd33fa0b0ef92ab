/*
 * Runs the modal project table over three tiny files and checks its rows, caption, sorting, search
 * and opening of files. The fixture's Reader supplies made-up row values by file name, and its
 * Open only notes the name, so no real project is loaded. The table comes back after a file has
 * been opened, so a test queues one ModalDriver step for each time the form appears, and the last
 * step leaves with Esc to let RunProjectTable return. What was opened, shown or flagged is checked
 * after that.
 */
#include "shell/qt/project_table_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "foundation/program_state.h"
#include "foundation/generic_dialogs.h"
#include "shell/main_menu.h"
#include "support/all_records.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"

namespace qir8::shell::qt {
namespace {

namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::CurrentCalc;
using qir8::testing::ChildAs;

// Builds one row's values. zSi is the tooth number that column 9 shows, and pe is the text that
// the search test finds in column 4; the rest is the same for all files.
ProjectRowValues Values(int zSi, const std::string& pe) {
  ProjectRowValues v;
  v.z = {0, zSi, 20, 21, -80, 40};
  v.Numbers = {"SET", "Si", "Pi", pe, "H", "Se"};
  v.Input = "Si";
  return v;
}

class ProjectTableQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qir8::testing::EnsureApplication();
    qir8::testing::ResetAllRecords();
    dir_ = qir8::testing::MakeTempFolder("qir8_projtable_qt");
    // Only the names matter: the content is a single letter, which the Reader below does not look
    // at.
    for (const char* name : {"a.qr8", "b.qr8", "c.qr8"}) std::ofstream(dir_ / name) << "x";
    run_.Dir = dir_.string();
    run_.Ext = "qr8";
    // The numbers 100, 21 and 30 sort differently as text (100, 21, 30) than as numbers (21, 30,
    // 100), so the sort test can tell the two apart. Only a and c contain "Pe-", which makes the
    // search skip b.
    run_.Reader = [](const std::string& path, ProjectRowValues* v) {
      const std::string name = fs::path(path).filename().string();
      *v = name == "a.qr8" ? Values(100, "Pe-A") : name == "b.qr8" ? Values(21, "x") : Values(30, "Pe-C");
      return true;
    };
    // Reports success without loading anything; the order of the names in opened_ is the order of
    // opening.
    run_.Open = [this](const std::string& path) {
      opened_.push_back(fs::path(path).filename().string());
      return true;
    };
  }
  void TearDown() override { fs::remove_all(dir_); }

  static QTableWidget* Grid(QWidget* d) { return ChildAs<QTableWidget>(d, "StringGrid1"); }
  // Finds a file's row by its name in column 0, so a test need not know the order in which the
  // folder was read; -1 when it is not listed.
  static int RowOf(QTableWidget* g, const QString& file) {
    for (int r = 0; r < g->rowCount(); ++r)
      if (g->item(r, 0)->text() == file) return r;
    return -1;
  }
  // Sends a real mouse click to the viewport, which is where the grid receives mouse events and
  // whose coordinates visualItemRect uses.
  static void ClickCell(QTableWidget* g, int row, int column) {
    const QRect rect = g->visualItemRect(g->item(row, column));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
  }
  // Sorting hangs on the header's context menu event. QTest clicks deliver only press and release,
  // so the event is built here and sent to the middle of the section: one that starts at 100 and
  // is 60 wide is hit at 130.
  static void RightClickHeader(QTableWidget* g, int column) {
    QHeaderView* h = g->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    QContextMenuEvent e(QContextMenuEvent::Mouse, p, h->viewport()->mapToGlobal(p));
    QApplication::sendEvent(h->viewport(), &e);
  }

  fs::path dir_;
  ProjectTableRun run_;
  std::vector<std::string> opened_;
  qir8::testing::ScopedDialogs dialogs_;
};

// While the folder is read the main window's caption names each file; afterwards it is the
// project's caption again.
TEST_F(ProjectTableQtTest, CaptionNamesEachFileWhileReading) {
  std::vector<std::string> captions;
  // The wrapper needs its own copy of the old reader; calling run_.Reader from inside would call
  // the wrapper itself without end.
  const ProjectRowReader reader = run_.Reader;
  run_.Reader = [&captions, reader](const std::string& path, ProjectRowValues* v) {
    captions.push_back(MainWindowCaption);
    return reader(path, v);
  };
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_preview", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
  RunProjectTable(run_);
  EXPECT_TRUE(driver.Done());
  // The order in which a folder lists its files is not fixed, so the captions are sorted before
  // the comparison.
  std::sort(captions.begin(), captions.end());
  const std::string product = ProgramState.ProductName;
  EXPECT_EQ(captions,
            (std::vector<std::string>{product + " -> a.qr8", product + " -> b.qr8", product + " -> c.qr8"}));
  EXPECT_EQ(MainWindowCaption, foundation::MakeWindowTitle());
}

// Without a data folder the table lists the start folder the project files are named from, and
// its caption names it; a folder without project files is said so, naming the folder.
TEST_F(ProjectTableQtTest, ListsTheStartFolderWithoutADataFolderAndSaysWhenItHoldsNone) {
  // The working folder belongs to the whole process, so it is kept here and set back right after
  // each run, before the checks and before TearDown deletes the temporary folder.
  const fs::path start = fs::current_path();
  const fs::path empty = dir_ / "empty";
  fs::create_directories(empty);
  // The first folder also contains the subfolder "empty", which must not count as a row: 3 files,
  // 3 rows.
  for (const auto& [where, rows] : {std::pair{dir_, 3}, std::pair{empty, 0}}) {
    SCOPED_TRACE(where.string());
    fs::current_path(where);
    run_.Dir.clear();
    dialogs_.dialogs.messages.clear();
    QString caption;
    // -1 cannot be a row count, so a form that never appeared fails the comparison, also where 0
    // rows are expected.
    int shown = -1;
    qir8::testing::ModalDriver driver;
    driver.Next("TForm_preview", [&caption, &shown](QWidget* d) {
      caption = d->windowTitle();
      shown = Grid(d)->rowCount();
      QTest::keyClick(d, Qt::Key_Escape);
    });
    RunProjectTable(run_);
    fs::current_path(start);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(caption.endsWith(QString::fromStdString(where.string()))) << caption.toStdString();
    EXPECT_EQ(shown, rows);
    // Works both ways: the message must appear for the empty folder and must not appear for the
    // one with files.
    EXPECT_EQ(dialogs_.dialogs.Showed("No project files (*.qr8) in " + where.string() + " ."), rows == 0);
  }
}

// A click opens its file and the table comes back; the same row again does nothing; arrows,
// sort and search only move the cell; Enter opens; Esc leaves with AbortFlag.
TEST_F(ProjectTableQtTest, ClickOrEnterOpensOthersOnlyMoveTheCell) {
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_preview", [](QWidget* d) {
    QTableWidget* g = Grid(d);
    ASSERT_EQ(g->rowCount(), 3);
    ASSERT_EQ(g->columnCount(), 25);
    EXPECT_EQ(g->horizontalHeaderItem(9)->text(), "zSi");
    ClickCell(g, RowOf(g, "b.qr8"), 3);
  });
  // Second appearance of the form, after b.qr8 was opened by the click in the first step.
  driver.Next("TForm_preview", [](QWidget* d) {
    QTableWidget* g = Grid(d);
    ClickCell(g, RowOf(g, "b.qr8"), 5);  // the row opened last: nothing
    EXPECT_TRUE(d->isVisible());
    // Sort by zSi as text: "100" (a) before "21" (b) before "30" (c).
    RightClickHeader(g, 9);
    EXPECT_EQ(g->item(0, 0)->text(), "a.qr8");
    EXPECT_EQ(g->item(1, 0)->text(), "b.qr8");
    // b.qr8 is still the row opened last after the sort.
    ClickCell(g, 1, 0);
    EXPECT_TRUE(d->isVisible());
    g->setFocus();
    // The click on row 1 opened nothing but left the current cell there, so one step down reaches
    // row 2, c.qr8.
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(g->currentRow(), 2);
    QTest::keyClick(g, Qt::Key_Return);  // opens c.qr8
  });
  driver.Next("TForm_preview", [](QWidget* d) {
    QTableWidget* g = Grid(d);
    g->setFocus();
    // Two steps up end in row 0 from any of the three rows, so the check does not depend on where
    // the returning table puts its cell.
    QTest::keyClick(g, Qt::Key_Up);
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(g->currentRow(), 0);
    QTest::keyClick(d, Qt::Key_F3);  // search text still empty: a message, no move
    EXPECT_EQ(g->currentRow(), 0);
    QTest::keyClick(d, Qt::Key_Escape);
  });
  RunProjectTable(run_);
  EXPECT_TRUE(driver.Done());
  // Three clicks fell on b.qr8 but it is listed once: the two repeated ones opened nothing, also
  // the one after sorting had moved the rows.
  EXPECT_EQ(opened_, (std::vector<std::string>{"b.qr8", "c.qr8"}));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
}

TEST_F(ProjectTableQtTest, SearchAndF3MoveTheCellRowByRow) {
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_preview", [&driver](QWidget* d) {
    QTableWidget* g = Grid(d);
    // Sorting by file name fixes the rows as a, b, c, so the row numbers expected below hold
    // whatever order the folder was read in.
    RightClickHeader(g, 0);  // a, b, c
    // The search form opens inside the Ctrl+F key press while this step is still running, so its
    // own step has to be queued before the key is sent.
    driver.Next("TForm_Suchen", [](QWidget* s) {
      qir8::testing::TypeInto(s, "Edit_suchbegriff", "Pe-");
      qir8::testing::Click(s, "Button_suchen");
    });
    QTest::keyClick(d, Qt::Key_F, Qt::ControlModifier);
    d->activateWindow();  // back to the table after the search dialog, as the user's focus
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 4);
    // F3 goes on from the current hit: from row 0 past b, whose text is "x", to row 2.
    QTest::keyClick(d, Qt::Key_F3);
    EXPECT_EQ(g->currentRow(), 2);
    // The search does not start again at the top, so the cell stays in row 2 although row 0 would
    // match.
    QTest::keyClick(d, Qt::Key_F3);  // nothing after c: "Pe- not found."
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(d, Qt::Key_Escape);
  });
  RunProjectTable(run_);
  EXPECT_TRUE(driver.Done());
  // Moving the cell by searching must not count as choosing a file.
  EXPECT_TRUE(opened_.empty());
  ASSERT_FALSE(dialogs_.dialogs.messages.empty());
  EXPECT_EQ(dialogs_.dialogs.messages.back().text, "Pe- not found.");
}

TEST_F(ProjectTableQtTest, ScreenshotProjectTableAndSearch) {
  if (!qir8::testing::RealDisplay()) GTEST_SKIP() << "no real display";
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_preview", [&driver](QWidget* d) {
    EXPECT_EQ(qir8::testing::SaveScreenshot(d, "shell"), "");
    // Queued after the table's own picture and before Ctrl+F, so that the search form finds its
    // step when it opens.
    driver.Next("TForm_Suchen", [](QWidget* s) {
      qir8::testing::TypeInto(s, "Edit_suchbegriff", "Pe");
      EXPECT_EQ(qir8::testing::SaveScreenshot(s, "shell"), "");
      qir8::testing::Click(s, "Button_suchen");
    });
    QTest::keyClick(d, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(d, Qt::Key_Escape);
  });
  RunProjectTable(run_);
}

}  // namespace
}  // namespace qir8::shell::qt
