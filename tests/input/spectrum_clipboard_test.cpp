// The load-spectrum grid as clipboard text (read back by Python's csv module as a spreadsheet
// would), pastes with every line end, the rows read back with bad cells refused, and the list
// editor's item operations.
#include "input/spectrum_clipboard.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/program_state.h"
#include "kernel/document.h"
#include "support/all_records.h"
#include "support/test_support.h"

namespace qir8::input {
namespace {

using kernel::LoadSpectrum;

TEST(SpectrumClipboard, CopyJoinsCellsByTabAndEndsEveryRowWithCrLf) {
  const TextGrid grid = {{"h0", "h1", "h2"}, {"1", "a", "b"}, {"2", "c", "d"}};
  const std::string text = GridBlockToText(grid, 1, 1, 2, 2);
  EXPECT_EQ(text, "a\tb\r\nc\td\r\n");

  // A spreadsheet's reader of tab-separated text gets the four cells back.
  if (!qir8::testing::ToolAvailable("/usr/bin/python3 -c 'import csv'", "/usr/bin/python3")) return;
  const auto dir = qir8::testing::MakeTempFolder("qir8-clip");
  std::ofstream(dir / "copy.txt", std::ios::binary) << text;
  const std::string command = "/usr/bin/python3 -c \"import csv,sys; rows=list(csv.reader(open(sys.argv[1], "
                              "newline=''), dialect='excel-tab')); sys.exit(0 if rows==[['a','b'],['c','d']] "
                              "else 1)\" " + (dir / "copy.txt").string();
  const int status = std::system(command.c_str());
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(SpectrumClipboard, PasteEndsLinesAtCrLfLfOrCrAndDropsTheRest) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"CR LF", "1\t2\r\n3\t4\r\n5\t6"},
      {"LF", "1\t2\n3\t4\n5\t6"},
      {"CR", "1\t2\r3\t4\r5\t6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextGrid grid(3, std::vector<std::string>(3, "x"));
    PasteTextIntoGrid(&grid, 1, 1, c.text);
    EXPECT_EQ(grid[1], (std::vector<std::string>{"x", "1", "2"}));
    EXPECT_EQ(grid[2], (std::vector<std::string>{"x", "3", "4"}));  // "5 6" has no line end
    EXPECT_EQ(grid.size(), 3u);
  }
  // Lines beyond the last row and cells beyond the last column are dropped.
  TextGrid grid(2, std::vector<std::string>(3, "x"));
  PasteTextIntoGrid(&grid, 1, 1, "1\t2\t9\r\n3\t4\r\n");
  EXPECT_EQ(grid[1], (std::vector<std::string>{"x", "1", "2"}));
  EXPECT_EQ(grid.size(), 2u);
  // CR LF counts as one line end, an empty line as one row.
  TextGrid gaps(4, std::vector<std::string>(3, "x"));
  PasteTextIntoGrid(&gaps, 1, 1, "1\r\n\n3\r\n");
  EXPECT_EQ(gaps[1][1], "1");
  EXPECT_EQ(gaps[2][1], "");
  EXPECT_EQ(gaps[3][1], "3");
}

class SpectrumGridTest : public ::testing::Test {
 protected:
  void SetUp() override { qir8::testing::ResetAllRecords(); }
};

TEST_F(SpectrumGridTest, RowsReadBackWithEmptyAsZeroAndBadCellsRefused) {
  LoadSpectrum items{};
  items[1] = {1E6L, 250};
  TextGrid grid = SpectrumToGrid(items, 0);
  ASSERT_EQ(grid.size(), 2u);  // one empty row
  int32_t count = -1;
  int row = 0, col = 0;
  std::string message;
  ASSERT_TRUE(GridToSpectrum(grid, &items, &count, &row, &col, &message));
  EXPECT_EQ(count, 0);  // an empty row is no load step

  grid = SpectrumToGrid(items, 1);
  grid[1] = {"1", "250", "1E6"};
  ASSERT_TRUE(AddSpectrumGridRow(&grid, false));
  grid[2][1] = "12mm";
  const LoadSpectrum before = items;
  EXPECT_FALSE(GridToSpectrum(grid, &items, &count, &row, &col, &message));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(message, "Invalid Input \"12mm\" !");
  EXPECT_EQ(items, before);

  // The item form's ranges hold in the table: torque -1E9 .. 1E9 Nm, load changes 1 .. 1E15 (N = 0
  // is no load step); their ends are stored, nothing beyond them reaches the spectrum. Nor does a
  // torque the project file would save as another value (seven decimals).
  const std::string torque = "(bin 2): Valid Data are: -1000000000 .. 1000000000 !";
  const std::string cycles = "(bin 2): Valid Data are: 1 .. 1000000000000000 !";
  const struct {
    int column;
    const char* text;
    std::string message;  // empty: stored
  } cases[] = {{1, "nan", "Invalid Input \"nan\" !"}, {2, "-inf", "Invalid Input \"-inf\" !"},
               {1, "1e308", torque},  {1, "-1e10", torque},  {1, "1e9", ""},     {1, "-1e9", ""},
               {2, "1e308", cycles},  {2, "1e16", cycles},   {2, "-5000", cycles}, {2, "0.5", cycles},
               {2, "1e15", ""},       {2, "1", ""},
               {1, "1e-300", "(bin 2): 1e-300 would be saved as 0 (a project file keeps 7 decimals) !"},
               {1, "0.00001234", "(bin 2): 0.00001234 would be saved as 0.0000123 (a project file keeps 7 decimals) !"},
               {1, "0.0000123", ""}};
  for (const auto& k : cases) {
    const int c = k.column;
    SCOPED_TRACE(std::string(k.text) + " in column " + std::to_string(c));
    grid[2] = {"2", "250", "1E6"};
    grid[2][static_cast<size_t>(c)] = k.text;
    message.clear();
    const bool stored = GridToSpectrum(grid, &items, &count, &row, &col, &message);
    EXPECT_EQ(stored, k.message.empty()) << message;
    if (stored) {
      EXPECT_EQ(c == 1 ? items[2].T : items[2].N, std::strtold(k.text, nullptr));
      continue;
    }
    // A range names the column and the bin.
    const std::string head = k.message[0] == '(' ? (c == 1 ? "Torque [Nm] " : "Load cycles ") : "";
    EXPECT_EQ(message, head + k.message);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, c);
  }
}

TEST_F(SpectrumGridTest, CopyRowAppendsTheLastRowAndRowsStayWithinBounds) {
  LoadSpectrum items{};
  for (int i = 1; i <= 7; ++i) items[i] = {1E6L, 250};
  TextGrid grid = SpectrumToGrid(items, 7);
  ASSERT_TRUE(AddSpectrumGridRow(&grid, true));
  EXPECT_EQ(grid[8], (std::vector<std::string>{"8", grid[7][1], grid[7][2]}));
  EXPECT_EQ(grid[8][1], "250");
  while (AddSpectrumGridRow(&grid, false)) {
  }
  EXPECT_EQ(grid.size(), static_cast<size_t>(kMaxSpectrumGridRows));
  while (RemoveSpectrumGridRow(&grid)) {
  }
  EXPECT_EQ(grid.size(), static_cast<size_t>(kMinSpectrumGridRows));
}

TEST_F(SpectrumGridTest, ItemOperations) {
  LoadSpectrum items{};
  int32_t count = 0, item = 0;
  std::string message;
  // Insert into an empty list is New: item 1.
  ASSERT_TRUE(InsertLoadSpectrumItem(&items, &count, 0, &item, &message));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(item, 1);

  count = 3;
  items[1] = {1, 10}, items[2] = {2, 20}, items[3] = {3, 30};
  ASSERT_TRUE(InsertLoadSpectrumItem(&items, &count, 1, &item, &message));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(item, 1);
  EXPECT_EQ(items[1], (kernel::LoadSpectrumItem{1, 10}));  // still the old item 1
  EXPECT_EQ(items[4], (kernel::LoadSpectrumItem{3, 30}));
  DeleteLoadSpectrumItem(&items, &count, 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(items[1], (kernel::LoadSpectrumItem{1, 10}));
  EXPECT_EQ(items[3], (kernel::LoadSpectrumItem{3, 30}));

  count = 128;
  EXPECT_FALSE(NewLoadSpectrumItem(&count, &item, &message));
  EXPECT_EQ(message, "too many items !");
  EXPECT_FALSE(InsertLoadSpectrumItem(&items, &count, 1, &item, &message));
  EXPECT_EQ(message, "maximum is 128");
  EXPECT_EQ(count, 128);

  int32_t none = 0;
  DeleteLoadSpectrumItem(&items, &none, 1);
  EXPECT_EQ(none, 0);

  items[1] = {1000, 250};
  EXPECT_EQ(LoadSpectrumItemLine(items, 1), "001:    T=   250.0 Nm       N=    1000");
}

TEST_F(SpectrumGridTest, ItemDialogValues) {
  kernel::Doc().GearSetData.TIn = -95.49L;
  EXPECT_EQ(NominalItemTorque(), 95.49L);
  // n 1000, T 95.49 Nm: about 10 kW; 2 h at e = 1: 120000 cycles.
  EXPECT_NEAR(PowerFromSpeedTorque(1000, 95.49L), 10, 0.001);
  EXPECT_NEAR(SpeedFromPowerTorque(10, 95.49L), 1000, 0.1);
  EXPECT_NEAR(TorqueFromPowerSpeed(10, 1000), 95.49, 0.01);
  EXPECT_EQ(CyclesFromMinutes(120, 1000, 1), 120000);
  EXPECT_EQ(MinutesFromCycles(120000, 1000, 0), 0);  // e = 0: no times
  EXPECT_EQ(SpeedFromPowerTorque(10, 0), 0);
}

}  // namespace
}  // namespace qir8::input
