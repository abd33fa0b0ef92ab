// The load-spectrum table driven as a user does: cells clicked and typed, blocks copied and pasted
// through the clipboard, menu commands by objectName, on the example set's working spectrum.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTableWidget>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "input/qt/load_spectrum_dialogs_qt.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "input_qt_test_env.h"
#include "support/qt/gui_driver.h"
#include "foundation/data_file.h"

namespace qir8::input::qt {
namespace {

QString Cell(QWidget* d, int row, int col) {
  QTableWidgetItem* item = Grid(d)->item(row - 1, col);
  return item ? item->text() : QString();
}

void Menu(QWidget* d, const char* name) {
  QAction* action = d->findChild<QAction*>(name);
  ASSERT_NE(action, nullptr) << name;
  action->trigger();
}

class LoadSpectrumTable : public InputFormTest {
 protected:
  static bool Drive(Answer answer) {
    return InputFormTest::Drive("TForm_qirlk1", EditLoadSpectrumTable, std::move(answer));
  }
  void SetSpectrum(std::initializer_list<std::pair<double, double>> steps) {  // (T, N)
    int i = 0;
    for (const auto& [t, n] : steps) {
      ++i;
      Doc().PairOperatingData.LoadSpectrumItems[i].T = t;
      Doc().PairOperatingData.LoadSpectrumItems[i].N = n;
    }
    Doc().PairOperatingData.LoadSpectrumCount = i;
  }
};

// A row without load changes is no load step: the untouched empty row of a set without a
// spectrum stores nothing (no step of zeros for the calculation to end on "no load-spectrum torque T reaches half of T in"), empty rows
// between steps are left out, and a torque without load changes is refused in its cycles cell.
TEST_F(LoadSpectrumTable, RowsWithoutLoadChangesAreNoSteps) {
  Doc().PairOperatingData.LoadSpectrumCount = 0;
  Doc().PairOperatingData.LoadSpectrumItems[1] = {123, 456};
  EXPECT_TRUE(Drive([](QWidget* d) {
    EXPECT_EQ(Grid(d)->rowCount(), 1);
    EXPECT_EQ(Cell(d, 1, 1), "");
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumCount, 0);

  SetSpectrum({{250, 1e6}, {100, 5e6}});
  EXPECT_TRUE(Drive([this](QWidget* d) {
    Click(d, "Button_add");
    Click(d, "Button_add");
    TypeCell(d, 1, 1, "");
    TypeCell(d, 1, 2, "0");        // row 1 emptied: left out
    TypeCell(d, 3, 1, "80");       // row 3: a torque without load changes
    Click(d, "Button_ok");
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(scoped_.dialogs.messages.back().text,
              "Load cycles (bin 3): a torque without load changes (N = 0) is no load step !");
    EXPECT_EQ(Grid(d)->currentRow(), 2);
    EXPECT_EQ(Grid(d)->currentColumn(), 2);
    TypeCell(d, 3, 2, "3E7");
    Click(d, "Button_ok");
  }));
  ASSERT_EQ(Doc().PairOperatingData.LoadSpectrumCount, 2);
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1], (kernel::LoadSpectrumItem{5e6, 100}));
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[2], (kernel::LoadSpectrumItem{3e7, 80}));
}

TEST_F(LoadSpectrumTable, EditedRowsStoreOnOkAndCancelKeepsTheSpectrum) {
  SetSpectrum({{250, 1e6}, {100, 5e6}});
  const auto before = Doc().PairOperatingData.LoadSpectrumItems;
  EXPECT_FALSE(Drive([](QWidget* d) {
    TypeCell(d, 1, 1, "300");
    QTest::keyClick(d, Qt::Key_Escape);
  }));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems, before);

  EXPECT_TRUE(Drive([](QWidget* d) {
    EXPECT_EQ(Cell(d, 2, 0), "2");
    TypeCell(d, 1, 1, "300");
    Click(d, "Button_add");
    TypeCell(d, 3, 1, "50");
    TypeCell(d, 3, 2, "2E7");
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumCount, 3);
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1].T, 300);
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1].N, 1e6);
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[3].T, 50);
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[3].N, 2e7);
}

// "Non-numeric cells are stored as 0" would lose a step silently: OK refuses with the input box and
// selects the cell, while an empty cell still reads 0.
TEST_F(LoadSpectrumTable, OkRefusesANonNumericCellAndSelectsIt) {
  SetSpectrum({{250, 1e6}, {100, 5e6}});
  const auto before = Doc().PairOperatingData.LoadSpectrumItems;
  EXPECT_TRUE(Drive([this, before](QWidget* d) {
    TypeCell(d, 2, 2, "5x6");
    TypeCell(d, 1, 1, "");
    Click(d, "Button_ok");
    ASSERT_TRUE(d->isVisible());
    ASSERT_EQ(scoped_.dialogs.messages.size(), 1u);
    EXPECT_EQ(scoped_.dialogs.messages[0].text, "Invalid Input \"5x6\" !");
    EXPECT_EQ(Grid(d)->currentRow(), 1);
    EXPECT_EQ(Grid(d)->currentColumn(), 2);
    EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems, before);
    TypeCell(d, 2, 2, "5E6");
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1].T, 0);
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[2].N, 5e6);
}

TEST_F(LoadSpectrumTable, RowButtonsKeepTheirBoundsAndCopyTheLastRow) {
  SetSpectrum({{10, 1}, {20, 2}, {30, 3}, {40, 4}, {50, 5}, {60, 6}, {250, 1e6}});
  EXPECT_TRUE(Drive([](QWidget* d) {
    Click(d, "Button_add1");
    EXPECT_EQ(Grid(d)->rowCount(), 8);
    EXPECT_EQ(Cell(d, 8, 0), "8");
    EXPECT_EQ(Cell(d, 8, 1), Cell(d, 7, 1));
    EXPECT_EQ(Cell(d, 8, 2), Cell(d, 7, 2));
    for (int i = 0; i < 10; ++i) Click(d, "Button_del");
    EXPECT_EQ(Grid(d)->rowCount(), 1);
    for (int i = 0; i < 130; ++i) Click(d, "Button_add");
    EXPECT_EQ(Grid(d)->rowCount(), 128);
    EXPECT_EQ(Cell(d, 128, 0), "128");
    Click(d, "Button_ok");
  }));
  // The 127 rows added empty are no load steps.
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumCount, 1);
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1].T, 10);
}

TEST_F(LoadSpectrumTable, CopyWritesTabAndCrLfThatASpreadsheetReaderReadsBack) {
  SetSpectrum({{250, 1e6}, {100, 5e6}});
  std::string copied;
  Drive([&copied](QWidget* d) {
    TypeCell(d, 1, 1, "a");
    TypeCell(d, 1, 2, "b");
    TypeCell(d, 2, 1, "c");
    TypeCell(d, 2, 2, "d");
    ClickCell(d, 1, 1);
    ClickCell(d, 2, 2, Qt::ShiftModifier);
    Menu(d, "mi_editCopy");
    copied = QApplication::clipboard()->text().toStdString();
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_EQ(copied, "a\tb\r\nc\td\r\n");

  const char* python = "/usr/bin/python3";
  if (!std::filesystem::exists(python)) {
    if (std::getenv("CI")) FAIL() << "python3 missing";
    GTEST_SKIP() << "python3 missing";
  }
  const std::filesystem::path folder(foundation::ProcessTempFolder());
  const std::filesystem::path in = folder / "copied.txt";
  const std::filesystem::path out = folder / "cells.txt";
  std::ofstream(in, std::ios::binary) << copied;
  const std::string command = std::string(python) + " -c \"import csv,sys; rows=list(csv.reader(open(sys.argv[1], newline=''), 'excel-tab')); open(sys.argv[2],'w').write(repr(rows))\" " +
                              in.string() + " " + out.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string rows;
  std::getline(std::ifstream(out), rows);
  EXPECT_EQ(rows, "[['a', 'b'], ['c', 'd']]");
  std::filesystem::remove(in);
  std::filesystem::remove(out);
}

TEST_F(LoadSpectrumTable, PasteFillsTheSameCellsForEveryLineEndAndDropsSurplusLines) {
  for (const char* text : {"300\t2E6\r\n400\t3E6\r\n500\t4E6\r\n9", "300\t2E6\n400\t3E6\n500\t4E6\n9"}) {
    SCOPED_TRACE(text);
    SetSpectrum({{250, 1e6}, {100, 5e6}});
    EXPECT_TRUE(Drive([text](QWidget* d) {
      QApplication::clipboard()->setText(QString::fromUtf8(text));
      ClickCell(d, 1, 1);
      Menu(d, "mi_editPaste");
      EXPECT_EQ(Grid(d)->rowCount(), 2);
      Click(d, "Button_ok");
    }));
    EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumCount, 2);
    EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1].T, 300);
    EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1].N, 2e6);
    EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[2].T, 400);
    EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[2].N, 3e6);
  }
}

// "Import KOL" of a file that declares five steps and holds two, or holds a torque "nan": the message
// names the line, the grid and the set keep their five steps, the file stays as it was.
TEST_F(LoadSpectrumTable, ImportOfAFileReadInPartKeepsTheSpectrum) {
  SetSpectrum({{300, 1e6}, {250, 2e6}, {200, 3e6}, {150, 4e6}, {100, 5e6}});
  const auto before = Doc().PairOperatingData;
  const std::filesystem::path kol = std::filesystem::path(foundation::ProcessTempFolder()) / "cut.kol";
  const std::string files[] = {
      "Load Spectrum\r\n-------------\r\n1\r\n5\r\n1000\r\n250\r\n5000000\r\n100\r\n",
      "Load Spectrum\r\n-------------\r\n1\r\n2\r\n1000\r\nnan\r\n5000000\r\n100\r\n"};
  for (const std::string& bytes : files) {
    std::ofstream(kol, std::ios::binary) << bytes;
    scoped_.dialogs.messages.clear();
    scoped_.dialogs.texts.push_back({true, kol.string()});
    EXPECT_TRUE(Drive([this](QWidget* d) {
      const QString last = Cell(d, 5, 2);
      Menu(d, "mi_fileimport");
      ASSERT_EQ(scoped_.dialogs.messages.size(), 1u);
      EXPECT_NE(scoped_.dialogs.messages[0].text.find("cut.kol, line "), std::string::npos);
      EXPECT_EQ(Grid(d)->rowCount(), 5);
      EXPECT_EQ(Cell(d, 5, 2), last);
      Click(d, "Button_ok");
    }));
    EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumCount, 5);
    EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems, before.LoadSpectrumItems);
    EXPECT_EQ(testing::ReadFileBytes(kol), bytes);
  }
  std::filesystem::remove(kol);
}

TEST_F(LoadSpectrumTable, UnitToggleTwiceAndLogViewMenu) {
  SetSpectrum({{250, 1e6}});
  Doc().PairOperatingData.LoadSpectrumLogView = 0;
  EXPECT_TRUE(Drive([](QWidget* d) {
    const QString nm = Cell(d, 1, 1);
    Click(d, "Button_metric");
    EXPECT_NE(Cell(d, 1, 1), nm);
    EXPECT_NE(Grid(d)->horizontalHeaderItem(1)->text().toStdString().find("lbf"),
              std::string::npos);
    Click(d, "Button_metric");
    EXPECT_EQ(Cell(d, 1, 1), nm);
    Menu(d, "mi_viewloadcycleslogarithmic");
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumLogView, 1);
  EXPECT_NEAR(static_cast<double>(Doc().PairOperatingData.LoadSpectrumItems[1].T), 250, 0.01);
}

// "Nm <--> lbfin" switches the program's units for the rows shown; Cancel (its button, Esc or the
// frame's close) leaves the units as they were, whichever system the program used (a metric one in
// kN too), and OK keeps the switch; a width typed afterwards is read in the units the table left.
TEST_F(LoadSpectrumTable, CancelLeavesTheUnitsAndOkKeepsTheSwitch) {
  SetSpectrum({{250, 1e6}});
  const uint16_t before = WinConfig.UnitSystem;
  for (const uint16_t start : {uint16_t{0}, uint16_t{2}, uint16_t{1}}) {
    for (const char* end : {"Button_cancel", "Esc", "close", "Button_ok"}) {
      SCOPED_TRACE("units " + std::to_string(start) + ", " + end);
      WinConfig.UnitSystem = start;
      const bool ok = std::string(end) == "Button_ok";
      EXPECT_EQ(Drive([end](QWidget* d) {
                  Click(d, "Button_metric");
                  if (std::string(end) == "Esc")
                    QTest::keyClick(d, Qt::Key_Escape);
                  else if (std::string(end) == "close")
                    d->close();
                  else
                    Click(d, end);
                }),
                ok);
      CurrentCalc().AbortFlag = 0;
      EXPECT_EQ(WinConfig.UnitSystem, ok ? (start == 1 ? 0 : 1) : start);
      EXPECT_EQ(foundation::IsImperial(), ok != (start == 1));
    }
  }
  WinConfig.UnitSystem = before;
}

// Everything the form does before its OK works on the form's own rows: a file imported, a cell
// typed and the unit toggled twice, "Load cycles logarithmic" checked and the "Error" view looked at,
// then Cancel: the project is as it was, the logarithmic axis too. The same with OK takes them all.
TEST_F(LoadSpectrumTable, CancelAfterImportUnitsAndViewsLeavesTheProjectAsItWas) {
  SetSpectrum({{300, 1e6}, {250, 2e6}});
  Doc().PairOperatingData.LoadSpectrumLogView = 0;
  Doc().PairOperatingData.LifeRow = 1;
  const std::filesystem::path kol = std::filesystem::path(foundation::ProcessTempFolder()) / "three.kol";
  std::ofstream(kol, std::ios::binary)
      << "Load Spectrum\r\n-------------\r\n2\r\n3\r\n1000\r\n400\r\n5000000\r\n200\r\n20000000\r\n100\r\n";
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "Cancel" : "OK");
    const kernel::Document before = Doc();
    scoped_.dialogs.texts.push_back({true, kol.string()});
    EXPECT_EQ(Drive([cancel](QWidget* d) {
                Menu(d, "mi_fileimport");
                EXPECT_EQ(Grid(d)->rowCount(), 3);
                TypeCell(d, 3, 1, "90");
                Click(d, "Button_metric");
                Click(d, "Button_metric");
                Menu(d, "mi_viewloadcycleslogarithmic");
                Menu(d, "mi_viewError");
                if (cancel)
                  QTest::keyClick(d, Qt::Key_Escape);
                else
                  Click(d, "Button_ok");
              }),
              !cancel);
    if (cancel) {
      EXPECT_EQ(CurrentCalc().AbortFlag, 1);
      CurrentCalc().AbortFlag = 0;
      EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumLogView, 0);
      EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumCount, 2);
      EXPECT_EQ(Doc().PairOperatingData.LifeRow, 1);
      EXPECT_TRUE(Doc() == before) << "the project changed";
    } else {
      EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumLogView, 1);
      ASSERT_EQ(Doc().PairOperatingData.LoadSpectrumCount, 3);
      EXPECT_EQ(Doc().PairOperatingData.LifeRow, 2);
      EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1], (kernel::LoadSpectrumItem{1000, 400}));
      EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[3], (kernel::LoadSpectrumItem{2e7, 90}));
    }
  }
  std::filesystem::remove(kol);
}

TEST_F(LoadSpectrumTable, ScreenshotUnderXvfb) {
  if (!testing::RealDisplay()) GTEST_SKIP() << "screenshots need a real display (Xvfb)";
  SetSpectrum({{250, 1e6}, {100, 5e6}, {50, 2e7}});
  Drive([](QWidget* d) {
    EXPECT_LE(d->width(), 1024);
    EXPECT_LE(d->height(), 750);
    EXPECT_EQ(testing::SaveScreenshot(d, "input"), "");
    QTest::keyClick(d, Qt::Key_Escape);
  });
}

}  // namespace
}  // namespace qir8::input::qt
