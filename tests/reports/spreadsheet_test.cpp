// The spreadsheet export: a 250-line data file lands line by line in column A as text cells, read
// back by independent readers (openpyxl; LibreOffice's converter where installed); an empty file,
// no name, no opener and a failed write each end with a message and AbortFlag.
#include "reports/spreadsheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "platform/process.h"
#include "support/scripted_dialogs.h"

namespace qir8::reports {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;

using platform::InstallLauncher;
using platform::ProcessLauncher;
using platform::StartResult;

// Drives the spreadsheet export end to end and checks the workbook, the abort flag, the dialogs
// and what the desktop was asked. The fixture points data and temporary folder at one scratch
// directory and installs this launcher, which starts nothing, notes each workbook it is told to
// open and gives a scripted answer about the associated program. The tests then call
// ExportFileToExcel or SpreadsheetOpenerFound and inspect the records. The last test needs none of
// this and feeds ReportCellNumber directly.
class RecordingLauncher : public ProcessLauncher {
 public:
  StartResult StartDetached(const std::vector<std::string>&, const std::string&) override { return {true, 0, ""}; }
  StartResult OpenWithAssociatedProgram(const std::string& path) override {
    opened.push_back(path);
    return {true, 0, ""};
  }
  // The desktop's answer to "which program opens .xlsx files".
  StartResult RunForOutput(const std::vector<std::string>& argv, std::string* output) override {
    asked.push_back(argv);
    *output = association;
    // The output is filled even when the run counts as failed, so a case can pair a valid program
    // name with a failure and show that the name alone is not enough.
    return {associationOk, 0, ""};
  }
  std::vector<std::string> opened;
  std::vector<std::vector<std::string>> asked;
  std::string association = "libreoffice-calc.desktop\n";
  bool associationOk = true;
};

class Spreadsheet : public ::testing::Test {
 protected:
  // The reset comes first because it would undo the folders and extension set after it.
  // ExcelApplication starts as already asked and found, so an export goes ahead without a query
  // unless a test changes it.
  void SetUp() override {
    foundation::ResetProgramSettings();
    dir_ = std::filesystem::path(foundation::ProcessTempFolder()) / "xlsx";
    std::filesystem::create_directories(dir_);
    ProgramState.DataDir = dir_.string();
    ProgramState.TempDir = dir_.string();
    ProgramState.DataFileExt = "qr8";
    previous_ = InstallLauncher(&launcher_);
    ExcelApplication = {true, true};
  }
  // The previous launcher goes back before launcher_ is destroyed with the fixture; otherwise the
  // installed pointer would dangle into the next test.
  void TearDown() override {
    InstallLauncher(previous_);
    ExcelApplication = {};
    std::filesystem::remove_all(dir_);
    foundation::ResetProgramSettings();
  }
  // A missing reader skips its check on a developer's machine but is a failure where CI is exactly
  // "true". The failure is non-fatal and the result is still false, so the caller goes on without
  // the reader.
  bool RequireReader(const char* path) {
    if (std::filesystem::exists(path)) return true;
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") ADD_FAILURE() << path << " missing";
    return false;
  }
  std::filesystem::path dir_;
  RecordingLauncher launcher_;
  ProcessLauncher* previous_ = nullptr;
};

// Expected cell k (UTF-8) of the OEM line k.
std::string Line(int k) {
  switch (k % 5) {
    case 0: return "   " + std::to_string(k) + " leading blanks";
    case 1: return "\x84 \xF8 \xFD";  // ä ° ² in the OEM code page
    case 2: return "1.5";
    case 3: return "=A1";
    default: return "1.7500000";
  }
}
std::string Shown(int k) {
  // Only remainder 1 holds bytes outside ASCII; the other lines read the same in both encodings.
  return k % 5 == 1 ? std::string("\xC3\xA4 \xC2\xB0 \xC2\xB2") : Line(k);
}

TEST_F(Spreadsheet, EveryLineIsATextCellInItsRow) {
  {
    // The enclosing block closes the stream, so all 250 lines are on disk before the export reads
    // them. Binary mode keeps the CR LF ends as written.
    std::ofstream out(dir_ / "set.qr8", std::ios::binary);
    for (int k = 1; k <= 250; ++k) out << Line(k) << "\r\n";
  }
  qir8::testing::ScopedDialogs scripted;
  const std::string book = ExportFileToExcel("set");
  ASSERT_EQ(book, (dir_ / "set.xlsx").string());
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  ASSERT_EQ(launcher_.opened.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(book + ".part"));

  std::string expected;
  for (int k = 1; k <= 250; ++k) expected += Shown(k) + "\n";
  std::ofstream(dir_ / "expected.txt", std::ios::binary) << expected;
  if (RequireReader("/usr/bin/python3")) {
    // The text ends in a newline, so the split yields an empty last item, which [:-1] drops to
    // leave 250. A failed assert ends Python with a non-zero status, which std::system passes on.
    const std::string script =
        "import sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "exp = open(sys.argv[2], encoding='utf-8').read().split('\\n')[:-1]\n"
        "assert ws.max_row == len(exp), ws.max_row\n"
        "for k, e in enumerate(exp, 1):\n"
        "    c = ws.cell(k, 1)\n"
        "    assert c.data_type == 's', (k, c.data_type)\n"
        "    assert c.value == e, (k, c.value, e)\n";
    std::ofstream(dir_ / "check.py") << script;
    const std::string cmd = "/usr/bin/python3 '" + (dir_ / "check.py").string() + "' '" + book + "' '" +
                            (dir_ / "expected.txt").string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
  if (std::filesystem::exists("/usr/bin/libreoffice")) {
    // HOME and the profile lie in the scratch directory, so the converter neither uses nor changes
    // the user's own settings; the cd makes set.csv land there too.
    const std::string cmd = "cd '" + dir_.string() + "' && HOME='" + dir_.string() +
                            "' /usr/bin/libreoffice -env:UserInstallation=file://" + dir_.string() +
                            "/profile --headless --convert-to csv:Text\\ -\\ txt\\ -\\ csv\\ \\(StarCalc\\):44,34,76 '" +
                            book + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dir_ / "set.csv", std::ios::binary);
    std::string line;
    for (int k = 1; k <= 250; ++k) {
      ASSERT_TRUE(std::getline(in, line)) << k;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::string want = Shown(k);
      if (want.find(',') != std::string::npos) want = "\"" + want + "\"";
      // A formula cell would show its result here instead of =A1, and a number cell 1.75 instead
      // of 1.7500000.
      EXPECT_EQ(line, want) << "row " << k;
    }
  }
}

// The desktop is asked once per session which program opens workbooks; only a named program counts.
TEST_F(Spreadsheet, OpenerFoundOnlyWhenTheDesktopNamesAProgram) {
  const struct {
    std::string answer;
    bool ran;
    bool found;
  } cases[] = {
      {"libreoffice-calc.desktop\n", true, true},
      {"", true, false},
      {" \n", true, false},
      {"libreoffice-calc.desktop\n", false, false},  // xdg-mime missing or failed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer + (c.ran ? " ran" : " failed"));
    launcher_.asked.clear();
    launcher_.association = c.answer;
    launcher_.associationOk = c.ran;
    // Forgets the remembered answer; without this the second case would get the first one's result
    // and asked would stay empty.
    ExcelApplication = {};
    EXPECT_EQ(SpreadsheetOpenerFound(), c.found);
    // The repeated call must be answered from memory, a "not found" included: asked still holds
    // one entry afterwards.
    EXPECT_EQ(SpreadsheetOpenerFound(), c.found);
    ASSERT_EQ(launcher_.asked.size(), 1u);
    EXPECT_EQ(launcher_.asked[0],
              (std::vector<std::string>{"xdg-mime", "query", "default",
                                        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"}));
  }
  // Without a program nothing is written and nothing is opened.
  std::ofstream(dir_ / "set.qr8", std::ios::binary) << "z1 = 31\r\n";
  ExcelApplication = {};
  launcher_.association = "";
  launcher_.associationOk = true;
  qir8::testing::ScopedDialogs scripted;
  EXPECT_EQ(ExportFileToExcel("set"), "");
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(scripted.dialogs.Showed("No program to open spreadsheets"));
  EXPECT_TRUE(launcher_.opened.empty());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "set.xlsx"));
}

TEST_F(Spreadsheet, FailuresSayWhy) {
  std::ofstream(dir_ / "empty.qr8", std::ios::binary);
  {
    qir8::testing::ScopedDialogs scripted;
    EXPECT_NE(ExportFileToExcel("empty"), "");  // one empty cell A1
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  }
  struct Case {
    std::string name;
    bool opener;
    std::string temp;
    std::string message;
  };
  // Each row breaks one thing only. The last keeps a readable source and an opener but names a
  // temporary folder that does not exist, so reading succeeds and writing fails.
  const Case cases[] = {
      {"", true, dir_.string(), "File not found. Use \"File->Save\""},
      {"missing", true, dir_.string(), "not found or no access"},
      {"empty", false, dir_.string(), "No program to open spreadsheets"},
      {"empty", true, (dir_ / "no" / "such").string(), "file write error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Cleared for each case, or the 1 left by the one before would satisfy the check below.
    CurrentCalc().AbortFlag = 0;
    ProgramState.TempDir = c.temp;
    ExcelApplication = {true, c.opener};
    qir8::testing::ScopedDialogs scripted;
    EXPECT_EQ(ExportFileToExcel(c.name), "");
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    EXPECT_TRUE(scripted.dialogs.Showed(c.message));
  }
}

// A report cell is a number cell when its text is a number as the reports print it; anything
// else, and a number whose text would lose something (a leading zero), stays text.
TEST(ReportCells, NumbersAsTheReportsPrintThem) {
  // Blanks around a number are allowed. "0815" would come back as 815, "1E400" exceeds the range
  // of a double, and "inf" and "nan" stay text although strtod accepts them.
  const struct {
    const char* text;
    bool number;
    double value;
  } cases[] = {
      {" 0.875", true, 0.875},  {"-12", true, -12},        {"1.05E-14", true, 1.05e-14},
      {"  2.5e+3 ", true, 2500}, {"0", true, 0},            {".5", true, 0.5},
      {"", false, 0},            {"   ", false, 0},         {"-", false, 0},
      {"1.2.3", false, 0},       {"12:30:00", false, 0},    {"15.12.2026", false, 0},
      {"inf", false, 0},         {"nan", false, 0},         {"1E400", false, 0},
      {"0815", false, 0},        {"12 mm", false, 0},       {"1,5", false, 0},
      {"E5", false, 0},          {"1E", false, 0},          {"+", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No row expects -1, so a call that returns true without storing a value fails, even for "0".
    double value = -1;
    EXPECT_EQ(ReportCellNumber(c.text, &value), c.number);
    if (c.number) {
      EXPECT_DOUBLE_EQ(value, c.value);
    }
  }
}

}  // namespace
}  // namespace qir8::reports
