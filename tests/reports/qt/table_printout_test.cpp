// The printout of a reference table from the browse window: the first seven fields of every
// physical record as a report table, read back from the TXT device, and printed from the browse
// window's File menu through Qt's printer into a PDF read by an independent reader.
#include "reports/table_printout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "dbf/core/commands.h"
#include "dbf/core/record_layer.h"
#include "dbf/dataset/db_access_tdbf4.h"
#include "dbf/memo/memo_unit.h"
#include "dbf/qt/browse_window_qt.h"
#include "foundation/calc_state.h"
#include "reports/qt/report_output_qt.h"
#include "reports/report_fixture.h"
#include "support/qt/gui_driver.h"
#include "support/run_command.h"

namespace qir8::reports {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;
using qir8::testing::RunCommand;

class TablePrintoutTest : public testing::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    qir8::testing::EnsureApplication();
    table_ = &dbf::InstallDbBrowseWindow();
    table_->PrintTable = PrintTableReport;
    WinConfig.ShowTextDeviceDialog = 0;
    WinConfig.AsciiOnlyOption = 0;  // umlauts shown as such
    CurrentCalc().AbortFlag = 0;
  }
  void TearDown() override {
    table_->CloseTable();
    table_->PrintTable = nullptr;
    table_->ShowWindow = nullptr;
    ReportTest::TearDown();
  }

  // Creates a table in the working folder: C fields take the text (ANSI: the record layer stores
  // OEM), N fields the number, L
  // fields "T" or "F", M fields the memo's text (none when empty). A row whose first text starts
  // with '*' is marked deleted (the '*' dropped).
  std::string MakeTable(const std::string& name, const std::vector<dbf::DbfFieldDef>& fields,
                        const std::vector<std::vector<std::string>>& rows) {
    const std::string path = (dir_ / name).string();
    dbf::WorkArea scratch;
    dbf::CreateDbf(scratch, path, fields);
    dbf::Select(1);
    dbf::USE(path + " EXCLUSIVE");
    for (std::vector<std::string> row : rows) {
      dbf::ClearRecord();
      const bool deleted = !row[0].empty() && row[0][0] == '*';
      if (deleted) row[0].erase(0, 1);
      for (size_t i = 0; i < row.size() && i < fields.size(); ++i) {
        const uint8_t n = static_cast<uint8_t>(i + 1);
        uint8_t* p = dbf::FieldAddress(n);
        const std::string& v = row[i];
        switch (fields[i].Type) {
          case 'C':
            p[0] = static_cast<uint8_t>(std::min<size_t>(v.size(), fields[i].Length));
            std::memcpy(p + 1, v.data(), p[0]);
            break;
          case 'N':
            if (fields[i].Decimals > 0) {
              const double d = std::strtod(v.c_str(), nullptr);
              std::memcpy(p, &d, 8);
            } else {
              const int32_t k = static_cast<int32_t>(std::strtol(v.c_str(), nullptr, 10));
              std::memcpy(p, &k, 4);
            }
            break;
          case 'L': p[0] = v == "T"; break;
          case 'M': {
            const int32_t ref = v.empty() ? 0 : dbf::AddMemo(v);
            std::memcpy(p, &ref, 4);
            break;
          }
          default: break;
        }
      }
      *dbf::FieldAddress(0) = deleted ? 1 : 0;
      dbf::Append();
    }
    dbf::CloseArea();
    return path;
  }

  // Opens the table in the browse window and prints it on the TXT device; the file's lines.
  std::vector<std::string> PrintOnTxt(const std::string& path) {
    table_->OpenTable(path);
    EXPECT_TRUE(table_->tzdbf.Active());
    return TxtLines([this] { table_->PrintCommand(); });
  }

  // The rows of the table part: from the head row (its first field is NAME) on.
  static std::vector<std::vector<std::string>> TableRows(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : lines) {
      std::vector<std::string> cells = testing::Fields(line);
      if (rows.empty() && (cells.empty() || cells[0] != "NAME")) continue;
      if (!line.empty()) rows.push_back(cells);
    }
    return rows;
  }

  dbf::Tdbf4* table_ = nullptr;
};

TEST_F(TablePrintoutTest, PrintsTheFirstSevenFieldsOfEveryPhysicalRecord) {
  // Nine fields; the second record deleted; 'ä' (stored as OEM 0x84), '<' and '&'.
  const std::string path = MakeTable(
      "wide.dbf",
      {{"NAME", 'C', 12, 0}, {"BORE", 'N', 8, 2}, {"OK", 'L', 1, 0}, {"F4", 'C', 3, 0},
       {"F5", 'N', 4, 0}, {"F6", 'C', 3, 0}, {"F7", 'C', 3, 0}, {"F8", 'C', 3, 0}, {"F9", 'C', 3, 0}},
      {{"St\xE4hl <&>", "12.5", "T", "a", "7", "b", "c", "x8", "x9"},
       {"*Gone", "1", "F", "d", "8", "e", "f", "y8", "y9"},
       {"Last", "3", "F", "g", "9", "h", "i", "z8", "z9"}});
  const std::vector<std::vector<std::string>> rows = TableRows(PrintOnTxt(path));
  EXPECT_EQ(PrintedCellText(*table_, 1, 1), "St\x84hl <&>");
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"NAME", "BORE", "OK", "F4", "F5", "F6", "F7"}));
  // Cells as stored (numbers right-aligned in their field), the TXT file converted for the screen.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"St\xC3\xA4hl <&>", "   12.50", "T", "a", "   7", "b", "c"}));
  EXPECT_EQ(rows[2][0], "Gone");  // deleted records are printed too
  EXPECT_EQ(rows[3][0], "Last");
  for (const auto& row : rows) EXPECT_EQ(row.size(), 7u);
}

TEST_F(TablePrintoutTest, EmptyTableAndMemoFields) {
  // No records: the head row alone.
  std::vector<std::vector<std::string>> rows =
      TableRows(PrintOnTxt(MakeTable("empty.dbf", {{"NAME", 'C', 8, 0}, {"NOTE", 'M', 10, 0}}, {})));
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"NAME", "NOTE"}));
  table_->CloseTable();

  // A memo prints its text on one line, not the block number the field stores; no memo: empty.
  rows = TableRows(PrintOnTxt(MakeTable("memo.dbf", {{"NAME", 'C', 8, 0}, {"NOTE", 'M', 10, 0}},
                                        {{"A", "first line\r\nsecond\tline"}, {"B", ""}, {"C", "x"}})));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"A", "first line second line"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"B", ""}));
  EXPECT_EQ(rows[3], (std::vector<std::string>{"C", "x"}));
  EXPECT_EQ(PrintedCellText(*table_, 2, 1), "first line second line");
  EXPECT_EQ(PrintedCellText(*table_, 3, 1), "");  // no such field
}

TEST_F(TablePrintoutTest, CancelledDeviceChoicePrintsNothing) {
  table_->OpenTable(MakeTable("t.dbf", {{"NAME", 'C', 8, 0}}, {{"A"}}));
  WinConfig.ShowTextDeviceDialog = 1;
  WinConfig.TextDevice = kDeviceTxtProject;
  dialogs_.dialogs.choices.push_back(0);  // Cancel
  std::filesystem::remove(foundation::CurrentProject().CurrentFileName + ".txt");
  table_->PrintCommand();
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_FALSE(std::filesystem::exists(foundation::CurrentProject().CurrentFileName + ".txt"));
}

// Opens the browse window's File menu and clicks Print.., as a user does with the mouse.
void ClickPrint(QWidget* window) {
  auto* bar = qir8::testing::ChildAs<QMenuBar>(window, "MainMenu1");
  auto* file = qir8::testing::ChildAs<QMenu>(window, "mi_File");
  ASSERT_TRUE(bar && file);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }, 2000));
  QAction* print = window->findChild<QAction*>("mi_filePrint");
  ASSERT_NE(print, nullptr);
  QTest::mouseClick(file, Qt::LeftButton, Qt::NoModifier, file->actionGeometry(print).center());
}

TEST_F(TablePrintoutTest, BundledTablePrintsFromTheBrowseWindowIntoPdf) {
  if (::access("/usr/bin/pdftotext", X_OK) != 0) {
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << "poppler-utils missing";
    GTEST_SKIP() << "poppler-utils missing";
  }
  QtReportHandoff printer;
  printer.printOptions.forcePdf = true;
  printer.printOptions.pdfPath = (dir_ / "qirwst.pdf").string();
  ReportHandoff* previous = InstallReportHandoff(&printer);
  WinConfig.TextDevice = kDeviceWindowsPrinter;
  dbf::InstallQtBrowseWindow(*table_);
  foundation::DbOpen("qirwst");
  ASSERT_TRUE(table_->tzdbf.Active());
  const int32_t records = table_->TableRecCount();
  ASSERT_GT(records, 20);
  foundation::DbSetTitles("", "materials");
  {
    qir8::testing::ModalDriver driver;
    driver.Next("Tdbf4", [](QWidget* w) {
      ClickPrint(w);
      qir8::testing::Click(w, "Button_cancel");
    });
    foundation::DbBrowse("", 4);
    EXPECT_TRUE(driver.Done());
  }
  InstallReportHandoff(previous);

  int code = 0;
  const std::string text = RunCommand("/usr/bin/pdftotext -layout " + printer.printOptions.pdfPath + " - 2>/dev/null", &code);
  ASSERT_EQ(code, 0);
  // The header names the table and the window; the head row the first seven fields, each head
  // cut to its column (the field's length plus one).
  EXPECT_NE(text.find("QIR8 V1.0"), std::string::npos) << text;
  EXPECT_NE(text.find("qirwst.dbf"), std::string::npos);
  EXPECT_NE(text.find("materials"), std::string::npos);
  EXPECT_TRUE(std::regex_search(text, std::regex("NAME +CLACLASSTETRETREATTEXT +HB +SIGMAH\\n")));
  // Every record in its order, by its cells; nothing of the eighth field onwards (E = 206000).
  EXPECT_TRUE(std::regex_search(text, std::regex("16MnCr5 +2 +Eh +2 +case-hard\\. +660 +1500\\n")));
  EXPECT_TRUE(std::regex_search(text, std::regex("42CrMo4 +3 +V +5 +gas-nitr\\. +523 +998\\n")));
  EXPECT_EQ(text.find("206000"), std::string::npos);
  size_t at = 0;
  for (int32_t r = 1; r <= records; ++r) {
    const std::string name = PrintedCellText(*table_, 1, r);
    at = text.find("\n" + name + " ", at);
    ASSERT_NE(at, std::string::npos) << "record " << r << " " << name;
    ++at;
  }
}

}  // namespace
}  // namespace qir8::reports
