#include "shell/qt/project_table_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "kernel/document.h"
#include "project/doc_data.h"
#include "foundation/program_state.h"
#include "project/project_file.h"
#include "kernel/gear_records.h"
#include "support/all_records.h"
#include "support/test_support.h"

namespace qir8::shell {
namespace {

namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::CurrentCalc;

class ProjectTableFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qir8::testing::ResetAllRecords();
    dir_ = qir8::testing::MakeTempFolder("qir8_projfiles");
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Data(const std::string& name) { return std::string(QIR8_DATA_DIR) + "/" + name; }
  // The row values of a file loaded and calculated on its own.
  ProjectRowValues Alone(const std::string& path) {
    qir8::testing::ResetAllRecords();
    CurrentCalc().AbortFlag = 0;
    project::LoadProjectFile(path);
    EXPECT_EQ(CurrentCalc().AbortFlag, 0) << path;
    ProjectRowValues v = ProjectRowValuesFromProgramData();
    qir8::testing::ResetAllRecords();
    return v;
  }
  fs::path dir_;
};

// Each row shows its own file with its own set kinematics; broken files get a row with name and
// date only and no message box; the program's project and name stay as they were.
TEST_F(ProjectTableFilesTest, RowsShowEachFileAndLeaveTheProjectAlone) {
  const ProjectRowValues example = Alone(Data("example.qr8"));
  const ProjectRowValues null = Alone(Data("null.qr8"));
  ASSERT_NE(example.i, null.i);

  fs::copy_file(Data("example.qr8"), dir_ / "example.qr8");
  fs::copy_file(Data("null.qr8"), dir_ / "NULL.QR8");
  const std::string good = qir8::testing::ReadFileBytes(Data("example.qr8"));
  std::ofstream(dir_ / "truncated.qr8", std::ios::binary) << good.substr(0, good.size() / 3);
  std::ofstream(dir_ / "binary.qr8", std::ios::binary) << std::string("\x00\x01\xff\xfe\x80", 5);
  std::ofstream(dir_ / "empty.qr8", std::ios::binary);
  {
    std::ofstream big(dir_ / "big.qr8", std::ios::binary);
    std::string block(1 << 20, 'x');
    for (int k = 0; k < 50; ++k) big << block;  // 50 MB without a line end
  }
  ASSERT_EQ(::mkfifo((dir_ / "fifo.qr8").c_str(), 0600), 0);
  fs::create_directory(dir_ / "d.qr8");

  // The program's own project: the null set under its name.
  project::LoadProjectFile(Data("null.qr8"));
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  foundation::CurrentProject().CurrentFileName = "mine";
  const kernel::qir1type gearSet = kernel::Doc().GearSet;
  const auto drawingInfo = foundation::CurrentProject().DrawingInfoData;

  ProjectTable t;
  t.Scan(dir_.string(), "qr8", ReadProjectRow);
  std::map<std::string, const ProjectRow*> rows;
  for (const ProjectRow& r : t.Rows()) rows[r.FileName] = &r;
  ASSERT_EQ(rows.size(), 6u);
  ASSERT_TRUE(rows.count("example.qr8") && rows.count("NULL.QR8"));
  const ProjectRow& e = *rows["example.qr8"];
  const ProjectRow& n = *rows["NULL.QR8"];
  ASSERT_TRUE(e.Loaded);
  ASSERT_TRUE(n.Loaded);
  EXPECT_EQ(e.Values.i, example.i);
  EXPECT_EQ(e.Values.nOut, example.nOut);
  EXPECT_EQ(e.Values.TOut, example.TOut);
  EXPECT_EQ(e.Values.z, example.z);
  EXPECT_EQ(n.Values.i, null.i);
  EXPECT_EQ(n.Values.nOut, null.nOut);
  EXPECT_EQ(n.Values.TOut, null.TOut);
  // A truncated project is the project reader's to judge (it keeps what it read): it gets a row.
  EXPECT_TRUE(rows.count("truncated.qr8"));
  for (const char* name : {"binary.qr8", "empty.qr8", "big.qr8"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(rows.count(name));
    EXPECT_FALSE(rows[name]->Loaded);
    EXPECT_EQ(rows[name]->Cells[19], "");
    EXPECT_EQ(rows[name]->Date.size(), 10u);
  }
  EXPECT_TRUE(kernel::Doc().GearSet == gearSet);
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "mine");
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(ProgramState.ErrorBoxSwitch, 1);
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.ComplName, drawingInfo.ComplName);
}

// A real scan exported and read back by an independent reader: every cell of the grid, numbers as
// numeric cells of the value shown, a refused file with its name and date only.
TEST_F(ProjectTableFilesTest, ExportOfARealScanIsTheGrid) {
  if (!qir8::testing::ToolAvailable("/usr/bin/python3 -c 'import openpyxl'", "python3-openpyxl")) return;
  fs::copy_file(Data("example.qr8"), dir_ / "example.qr8");
  fs::copy_file(Data("null.qr8"), dir_ / "NULL.QR8");
  std::ofstream(dir_ / "binary.qr8", std::ios::binary) << std::string("\x00\x01\xff", 3);
  ProjectTable t;
  t.Scan(dir_.string(), "qr8", ReadProjectRow);
  ASSERT_EQ(t.RowCount(), 4);
  t.SortByColumn(0);
  const std::string book = (dir_ / "grid.xlsx").string();
  std::string error;
  ASSERT_TRUE(t.ExportWorkbook(book, &error)) << error;
  const std::string script = (dir_ / "read.py").string();
  std::ofstream(script) << "import openpyxl,sys\n"
                           "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                           "for row in ws.iter_rows(max_col=25,values_only=True):\n"
                           "  print('\\t'.join('' if v is None else ('N'+repr(float(v)) if isinstance(v,(int,float))"
                           " else 'T'+v) for v in row))\n";
  const std::string out = (dir_ / "grid.txt").string();
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + book + "' > '" + out + "'").c_str()), 0);
  std::istringstream lines(qir8::testing::ReadFileBytes(out));
  std::string line;
  int r = 0, numbers = 0;
  for (; std::getline(lines, line); ++r) {
    ASSERT_LT(r, t.RowCount());
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string f; std::getline(fields, f, '\t');) cells.push_back(f);
    cells.resize(kProjectTableColumns);
    for (int c = 0; c < kProjectTableColumns; ++c) {
      SCOPED_TRACE(std::to_string(r) + "/" + std::to_string(c));
      const std::string shown = t.Cell(c, r);
      const std::string& got = cells[c];
      if (got.empty()) {
        EXPECT_EQ(shown.find_first_not_of(' '), std::string::npos) << shown;
      } else if (got[0] == 'N') {
        ++numbers;
        std::string text = shown;
        std::replace(text.begin(), text.end(), ',', '.');
        const double value = std::stod(text);
        EXPECT_NEAR(std::stod(got.substr(1)), value, 1e-9 * (1 + std::abs(value))) << shown;
      } else {
        EXPECT_EQ(got.substr(1), shown);
      }
    }
  }
  EXPECT_EQ(r, t.RowCount());
  EXPECT_GT(numbers, 20);  // the two loaded rows carry their numbers as numbers
}

}  // namespace
}  // namespace qir8::shell
