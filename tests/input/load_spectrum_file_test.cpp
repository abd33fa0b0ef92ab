/*
 * Writes load spectra to .kol files and reads them back, checking both the bytes on disk and the
 * state of the document. Each test gets a directory of its own that is also DataDir, so a bare
 * name such as "steps" ends up there. Items fills the spectrum, Load feeds raw bytes to the
 * reader, and the outcome is judged by AbortFlag, the messages the scripted dialogs collected and
 * PairOperatingData. These records are global, so what one step leaves behind is what the next one
 * starts from.
 */
#include "input/load_spectrum_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/program_state.h"
#include "kernel/document.h"
#include "project/project_samples.h"
#include "kernel/gear_records.h"
#include "support/scripted_dialogs.h"

namespace qir8::input {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
namespace fs = std::filesystem;

class LoadSpectrumFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep the directories of tests running in parallel apart.
    dir_ = fs::temp_directory_path() / ("qir8_kol_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of a broken-off run would upset the tests that count the files in the directory.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    testing::FreshProgramState();
    ProgramState.DataDir = dir_.string();
    // A known project name lets a test see that spectrum files leave it alone.
    foundation::CurrentProject().CurrentFileName = "project";
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Items are stored from index 1, so the count is also the index of the last one. Entries beyond
  // the new count keep their old values.
  void Items(std::initializer_list<std::pair<long double, long double>> items) {
    auto& po = kernel::Doc().PairOperatingData;
    po.LoadSpectrumCount = 0;
    for (auto [n, t] : items) po.LoadSpectrumItems[++po.LoadSpectrumCount] = {n, t};
  }
  void Load(const std::string& bytes) {
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the read; binary mode keeps each \r\n as given.
    std::ofstream((dir_ / "in.kol").string(), std::ios::binary) << bytes;
    // Flag and messages of an earlier Load would otherwise count towards this one.
    CurrentCalc().AbortFlag = 0;
    dialogs_.dialogs.messages.clear();
    ReadLoadSpectrumFile((dir_ / "in.kol").string());
  }
  fs::path dir_;
  testing::ScopedDialogs dialogs_;
};

TEST_F(LoadSpectrumFileTest, TwoItemsGiveEightLinesAndReadBack) {
  Items({{1000, 250}, {5e6, 100}});
  kernel::Doc().PairOperatingData.LifeRow = 3;
  WriteLoadSpectrumFile("steps");  // in DataDir with the extension "kol"
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  // Two heading lines, the life row, the item count, then N and T of each item: 4 + 2 x 2 = 8
  // lines.
  EXPECT_EQ(testing::ReadFileBytes(dir_ / "steps.kol"),
            "Load Spectrum\r\n-------------\r\n3\r\n2\r\n1000.0000000\r\n250.0000000\r\n"
            "5000000.0000000\r\n100.0000000\r\n");
  EXPECT_EQ(ProgramState.DataFileExt, "qr8");
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "project");
  // With the count at 0 and the life row at 1, the 2 and 3 expected below can only come from the
  // file.
  Items({});
  kernel::Doc().PairOperatingData.LifeRow = 1;
  ReadLoadSpectrumFile("steps");
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "project");
  auto& po = kernel::Doc().PairOperatingData;
  ASSERT_EQ(po.LoadSpectrumCount, 2);
  EXPECT_EQ(po.LoadSpectrumItems[2].N, 5e6L);
  EXPECT_EQ(po.LoadSpectrumItems[1].T, 250);
  EXPECT_EQ(po.LifeRow, 3);
}

TEST_F(LoadSpectrumFileTest, DamagedFiles) {
  Items({{1, 2}});
  // Not a load-spectrum file, a negative count: nothing changes.
  for (const char* bad : {"Load spectra\r\n-\r\n1\r\n0\r\n", "Load Spectrum\r\n-\r\n1\r\n-4\r\n"}) {
    Load(bad);
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    EXPECT_EQ(dialogs_.dialogs.messages.size(), 1u);
    EXPECT_EQ(kernel::Doc().PairOperatingData.LoadSpectrumCount, 1);
  }
  // 200 items: 128 kept.
  std::string big = "Load Spectrum\r\n-------------\r\n1\r\n200\r\n";
  // N equals the item's number, so N = 128 in the last entry shows that the first 128 were kept,
  // not the last. The decimal comma in 7,5 must read as 7.5.
  for (int i = 1; i <= 200; ++i) big += std::to_string(i) + "\r\n7,5\r\n";
  Load(big);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(kernel::Doc().PairOperatingData.LoadSpectrumCount, 128);
  EXPECT_EQ(kernel::Doc().PairOperatingData.LoadSpectrumItems[128].N, 128);
  EXPECT_EQ(kernel::Doc().PairOperatingData.LoadSpectrumItems[128].T, 7.5L);
  EXPECT_TRUE(dialogs_.dialogs.Showed("line 4"));
}

// Import KOL takes the item form's ranges: N 1 .. 1E15 (0: no load step), T -1E9 .. 1E9 Nm; a value
// beyond them refuses the file, naming its line, and the spectrum stays.
TEST_F(LoadSpectrumFileTest, ValuesOutsideTheItemFormsRangesAreRefused) {
  const struct {
    const char* n;
    const char* t;
    const char* message;  // empty: taken
  } cases[] = {{"-5000", "10", "line 5: load changes N of item 1 = -5000 outside 1 .. 1000000000000000"},
               {"0.5", "10", "line 5: load changes N of item 1 = 0.5 outside 1"},
               {"1e16", "10", "outside 1 .. 1000000000000000"},
               {"1000", "1e400", "line 6: torque T of item 1 = 1E400 Nm outside -1000000000 .. 1000000000 Nm"},
               {"1e15", "-1e9", ""},
               {"0", "0", ""}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.n) + " " + k.t);
    Items({{1, 2}});
    dialogs_.dialogs.messages.clear();
    Load(std::string("Load Spectrum\r\n-------------\r\n1\r\n1\r\n") + k.n + "\r\n" + k.t + "\r\n");
    if (*k.message == 0) {
      EXPECT_EQ(CurrentCalc().AbortFlag, 0);
      EXPECT_EQ(kernel::Doc().PairOperatingData.LoadSpectrumItems[1].N, std::strtold(k.n, nullptr));
      continue;
    }
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    EXPECT_TRUE(dialogs_.dialogs.Showed(k.message));
    EXPECT_EQ(kernel::Doc().PairOperatingData.LoadSpectrumItems[1].N, 1);
  }
}

// A file read only in part changes nothing: the spectrum, its count and its life row stay, and the
// message names the line and the reason.
TEST_F(LoadSpectrumFileTest, FileReadInPartChangesNothing) {
  // The life row 3 differs from those in the files below, so even a partly applied header would
  // show.
  Items({{1e6, 300}, {2e6, 250}, {3e6, 200}, {4e6, 150}, {5e6, 100}});
  kernel::Doc().PairOperatingData.LifeRow = 3;
  const auto before = kernel::Doc().PairOperatingData;
  const std::string head = "Load Spectrum\r\n-------------\r\n2\r\n";
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      // declares 5 items, holds 2
      {head + "5\r\n10\r\n20\r\n30\r\n40\r\n", "line 4: 5 items, more than the file holds"},
      // a cut inside the last item
      {head + "2\r\n10\r\n20\r\n30\r\n", "line 4: 2 items, more than the file holds"},
      {head + "2\r\n10\r\nnan\r\n30\r\n40\r\n", "line 6: no number"},
      {head + "2\r\n10\r\n20\r\ninf\r\n40\r\n", "line 7: no number"},
      {head + "1\r\nx\r\n40\r\n", "line 5: no number"},
      {"Load Spectrum\r\n-------------\r\nrow\r\n1\r\n10\r\n20\r\n", "line 3: no number"},
      {"Load Spectrum\r\n-------------\r\n2\r\n", "line 4: file ends early"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Load(c.bytes);
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    ASSERT_EQ(dialogs_.dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs_.dialogs.messages[0].text.find(c.shown), std::string::npos)
        << dialogs_.dialogs.messages[0].text;
    EXPECT_EQ(kernel::Doc().PairOperatingData, before);
    EXPECT_EQ(testing::ReadFileBytes(dir_ / "in.kol"), c.bytes);
  }
}

TEST_F(LoadSpectrumFileTest, FailedWriteKeepsOldFile) {
  std::ofstream((dir_ / "steps.kol").string(), std::ios::binary) << "old";
  Items({{1000, 250}, {5e6, 100}});
  dialogs_.dialogs.yesNo.push_back('J');  // overwrite
  {
    // The first heading line takes 15 bytes with its line end, so a limit of 16 stops the write in
    // the second line.
    testing::FileSizeLimit limit(16);
    WriteLoadSpectrumFile("steps");
  }
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(dialogs_.dialogs.Showed("steps.kol"));
  EXPECT_EQ(testing::ReadFileBytes(dir_ / "steps.kol"), "old");
  size_t files = 0;
  for (auto& e : fs::directory_iterator(dir_)) (void)e, ++files;
  EXPECT_EQ(files, 1u);  // the temporary file is gone
}

TEST_F(LoadSpectrumFileTest, CancelledQuestionWritesNothing) {
  // The answer false cancels the question for the name; the write must then set AbortFlag and
  // create no file at all.
  dialogs_.dialogs.texts.push_back({false, ""});
  WriteLoadSpectrumFile("");
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
}  // namespace qir8::input
