#include "kernel/bearing_factors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bearing_test_support.h"
#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "support/test_support.h"

namespace qir8::kernel {
namespace {

using bearing_testing::BearingTest;
using bearing_testing::HasMessage;
using foundation::ProgramState;
using foundation::CurrentCalc;

using BearingFactors = BearingTest;

struct FactorCase {
  const char* file;
  Real fr;
  Real fa;
  Real x;  // expected
  Real y;
  const char* what;
};

// C0 = 1000 throughout, so Fa/C0 = Fa / 1000.
TEST_F(BearingFactors, InterpolatesInFaOverC0) {
  const FactorCase cases[] = {
      {"three_blocks.hdf", 100, 50, 0.53L, 1.8L, "below the first block: from (0, 0.56, 2)"},
      {"three_blocks.hdf", 100, 200, 0.5L, 1.4L, "exactly on a block (',' as decimal sign)"},
      {"three_blocks.hdf", 100, 300, 0.5L, 1.2L,
       "bracketed by the file's last block: its pair, not interpolated"},
      {"three_blocks.hdf", 100, 500, 0.5L, 1.2L, "past the last block"},
      {"three_blocks.hdf", 100, 0, 1, 0, "no axial load"},
      {"three_blocks.hdf", 0, 150, 0.5L, 1.5L, "no radial load: second pairs, no limit test"},
      {"first_pair.hdf", 1000, 100, 1, 0, "Fa/Fr below e: X 1, Y 0 whatever the first pair"},
      {"cut_block.hdf", 100, 800, 0.5L, 1.2L, "a block cut short by the end is no block"},
      {"trailing_empty.hdf", 100, 800, 0.5L, 1.2L, "a trailing empty line is no block of zeros"},
      {"trailing_empty.hdf", 100, 300, 0.5L, 1.2L,
       "a trailing empty line leaves the last block at the end: not interpolated"},
      {"rikula_n.hdf", 2000 * 1000 / 7800.0L, 1000 * 1000 / 7800.0L, 0.56L, 1.4075L,
       "6205 of the worked example, scaled to C0 = 1000"},
  };
  for (const FactorCase& c : cases) {
    Real x = 7;
    Real y = 7;
    ReadClearanceFactors(Fixture(c.file).string(), &x, &y, c.fr, c.fa, 1000);
    EXPECT_SIG4(x, c.x) << c.what;
    EXPECT_SIG4(y, c.y) << c.what;
    EXPECT_EQ(CurrentCalc().AbortFlag, 0) << c.what;
  }
}

TEST_F(BearingFactors, RefusedInputsLeaveTheFactors) {
  Real x = 7;
  Real y = 8;
  ReadClearanceFactors(Fixture("three_blocks.hdf").string(), &x, &y, 100, 50, 0);
  EXPECT_TRUE(HasMessage("Fatal  : C0 = 0 !"));
  ReadClearanceFactors(Fixture("three_blocks.hdf").string(), &x, &y, 0, 0, 1000);
  EXPECT_TRUE(HasMessage("Fatal  : Fr=0, Fa=0 !"));
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(CurrentCalc().FatalFlag, 0);

  for (const char* file : {"missing.hdf", "no_title.hdf", "no_block.hdf"}) {
    CurrentCalc().AbortFlag = 0;
    dialogs.dialogs.messages.clear();
    ReadClearanceFactors(Fixture(file).string(), &x, &y, 100, 50, 1000);
    EXPECT_EQ(CurrentCalc().AbortFlag, 1) << file;
    EXPECT_EQ(dialogs.dialogs.messages.size(), 1u) << file;
  }
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
}

// A FIFO named like a factor file is unreadable, not a reader that waits for ever. A writer is held
// open on it, so a reader that opened it anyway would be found out instead of blocking.
TEST_F(BearingFactors, FifoUnderAFactorFileNameIsUnreadable) {
  const std::string path = (dbfDir / "fifo.hdf").string();
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  Real x = 7;
  Real y = 8;
  ReadClearanceFactors(path, &x, &y, 100, 50, 1000);
  ::close(writer);
  ::close(reader);
  std::filesystem::remove(path);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(dialogs.dialogs.Showed("not found or no access"));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
}

// Every cut and every damaged byte of a good file: the factors read from what is left, or a
// message with AbortFlag and the factors kept; never a value that is not finite.
TEST_F(BearingFactors, TruncatedAndDamagedFilesGiveFactorsOrAMessage) {
  const std::string good = qir8::testing::ReadFileBytes(Fixture("three_blocks.hdf"));
  // A block is whole once its seventh line has begun.
  const size_t firstWhole = good.find("1.6\r\n");
  const std::string path = (dbfDir / "damaged.hdf").string();
  auto check = [&](const std::string& content, bool unreadable, const std::string& what) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    CurrentCalc().AbortFlag = 0;
    dialogs.dialogs.messages.clear();
    Real x = 7;
    Real y = 8;
    ReadClearanceFactors(path, &x, &y, 100, 300, 1000);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << what;
    if (CurrentCalc().AbortFlag) {
      EXPECT_EQ(x, 7) << what;
      EXPECT_EQ(y, 8) << what;
      EXPECT_EQ(dialogs.dialogs.messages.size(), 1u) << what;
    }
    if (unreadable) {
      EXPECT_EQ(CurrentCalc().AbortFlag, 1) << what;
    }
  };
  for (size_t length = 0; length < good.size(); ++length) {
    check(good.substr(0, length), length <= firstWhole, "cut at " + std::to_string(length));
  }
  for (size_t at = 0; at < good.size(); ++at) {
    for (char c : {'\xff', '\n'}) {
      std::string damaged = good;
      damaged[at] = c;
      check(damaged, false, "byte " + std::to_string(at));
    }
  }
}

// The factor file has a file object of its own: a data file being written stays intact.
TEST_F(BearingFactors, ReadingLeavesTheSharedDataFileAlone) {
  const std::string target = (dbfDir / "shared.txt").string();
  ASSERT_TRUE(ProgramState.DataTextFile.CreateDirect(target));
  foundation::WriteDataLine("before");
  Real x = 0;
  Real y = 0;
  ReadClearanceFactors(Fixture("three_blocks.hdf").string(), &x, &y, 100, 300, 1000);
  foundation::WriteDataLine("after");
  ASSERT_TRUE(ProgramState.DataTextFile.Close());
  EXPECT_EQ(qir8::testing::ReadFileBytes(target), "before\r\nafter\r\n");
}

TEST_F(BearingFactors, DeliveredFilesCarryTheirClearanceGroups) {
  const std::filesystem::path data(QIR8_DATA_DIR);
  struct Group {
    const char* file;
    Real x;
    Real y;  // at Fa/C0 = 0.014 beyond the limit e
  } groups[] = {{"rikula_n.hdf", 0.56L, 2.30L}, {"rikul_c3.hdf", 0.46L, 1.88L},
                {"rikul_c4.hdf", 0.44L, 1.47L}, {"rikula_u.hdf", 0.56L, 2.30L}};
  for (const Group& g : groups) {
    Real x = 0;
    Real y = 0;
    ReadClearanceFactors((data / g.file).string(), &x, &y, 14, 14, 1000);
    EXPECT_SIG4(x, g.x) << g.file;
    EXPECT_SIG4(y, g.y) << g.file;
    // Past the table the last block holds: Y = 1 for every group.
    ReadClearanceFactors((data / g.file).string(), &x, &y, 100, 900, 1000);
    EXPECT_SIG4(y, 1) << g.file;
  }
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
}

TEST_F(BearingFactors, ChoiceOfTheFactorSource) {
  // Copied from a system that ignores case: found by its name in capitals.
  std::filesystem::copy_file(std::filesystem::path(QIR8_DATA_DIR) / "rikul_c3.hdf",
                             dbfDir / "RIKUL_C3.HDF");
  WaelzLagerTyp& b = Doc().PlanetBearingData[2];
  b.C0 = 1000;
  dialogs.dialogs.choices = {3};
  SelectClearanceFactors(2, 14, 14);
  EXPECT_EQ(b.ClearanceCode, 3);
  EXPECT_SIG4(b.X, 0.46L);
  EXPECT_SIG4(b.Y, 1.88L);
  ASSERT_FALSE(dialogs.dialogs.questions.empty());
  EXPECT_EQ(dialogs.dialogs.questions.back(), "radial and axial factor");
  EXPECT_EQ(ProgramState.ItemText[5], "factors from user file (RIKULA_U.HDF)");

  dialogs.dialogs.choices = {0};
  SelectClearanceFactors(2, 14, 14);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(b.ClearanceCode, 3);

  // Entered factors; a value out of range is refused and asked again.
  CurrentCalc().AbortFlag = 0;
  dialogs.dialogs.choices = {1};
  dialogs.dialogs.texts = {{true, "150"}, {true, "0.6"}, {true, "1,7"}};
  SelectClearanceFactors(2, 14, 14);
  EXPECT_EQ(b.ClearanceCode, 1);
  EXPECT_EQ(b.X, 0.6L);
  EXPECT_EQ(b.Y, 1.7L);  // ',' read as the decimal sign
  EXPECT_TRUE(dialogs.dialogs.Showed("Valid Data are: 0 .. 100 !"));

  // Cancel at Y keeps the X entered before.
  dialogs.dialogs.texts = {{true, "0.7"}, {false, ""}};
  InputXYFactors(2);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(b.X, 0.7L);
  EXPECT_EQ(b.Y, 1.7L);
}

}  // namespace
}  // namespace qir8::kernel
