/*
 * Checks the list of recently used project files and the session file that keeps it. The tests
 * change the list in WinConfig with AddRecentFile and RemoveRecentFile, write it with
 * WriteSessionFile, load it with ReadSessionFile and compare it through List(). ConfigDir and
 * ShortName decide where the file lies, so SetUp points them at a temporary folder before a test
 * writes. A failed write shows in AbortFlag and in the message the scripted dialogs catch. The
 * last test covers the shortening of long paths.
 */
#include "shell/session_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/program_state.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"
#include "support/all_records.h"
#include "support/file_size_limit.h"

namespace qir8::shell {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;
namespace fs = std::filesystem;

using qir8::testing::FileSizeLimit;
using qir8::testing::ReadFileBytes;

class SessionFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run side by side out of each other's folder.
    dir_ = fs::temp_directory_path() / ("qir8_cff_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    qir8::testing::ResetAllRecords();
    ProgramState.ShortName = "qir8";
    ProgramState.DataFileExt = "qr8";
    ProgramState.DataDir = "/proj";
    WinConfig.ConfigDir = dir_.string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Entry numbers start at 1, so slot 0 is left out and four names remain.
  std::vector<std::string> List() const {
    return {WinConfig.RecentFileList.begin() + 1, WinConfig.RecentFileList.end()};
  }
  fs::path dir_;
  testing::ScopedDialogs dialogs_;
};

TEST_F(SessionFileTest, RecentListKeepsMostRecentFirst) {
  for (const char* name : {"d", "c", "b", "a"}) AddRecentFile(name);
  EXPECT_EQ(List(), (std::vector<std::string>{"/proj/a.qr8", "/proj/b.qr8", "/proj/c.qr8",
                                              "/proj/d.qr8"}));
  // Entry 3 again, spelt in other letter case: it moves to the top, entry 4 stays.
  ProgramState.DataDir = "/PROJ";
  AddRecentFile("C");
  EXPECT_EQ(List(), (std::vector<std::string>{"/PROJ/C.qr8", "/proj/a.qr8", "/proj/b.qr8",
                                              "/proj/d.qr8"}));
  // A fifth distinct file drops the oldest.
  AddRecentFile("e");
  // The list was C, a, b, d: e goes in front and d falls out, which leaves b in fourth place.
  EXPECT_EQ(List()[3], "/proj/b.qr8");
  // Counts from 1, so this takes out C; a and b move up and the last place becomes empty.
  RemoveRecentFile(2);
  EXPECT_EQ(List(), (std::vector<std::string>{"/PROJ/e.qr8", "/proj/a.qr8", "/proj/b.qr8", ""}));
}

TEST_F(SessionFileTest, FileRoundTripsAndEmptyListWritesNothing) {
  WriteSessionFile();
  EXPECT_FALSE(fs::exists(dir_ / "qir8.cff"));
  AddRecentFile("one");
  AddRecentFile("two");
  WriteSessionFile();
  // A header with short name and data folder, then always four lines ended by CR LF: the two
  // unused places are written as empty lines.
  EXPECT_EQ(ReadFileBytes(dir_ / "qir8.cff"), "qir8 Session /proj\r\n/proj/two.qr8\r\n/proj/one.qr8\r\n\r\n\r\n");
  WinConfig.RecentFileList = {};
  ReadSessionFile();
  EXPECT_EQ(List(), (std::vector<std::string>{"/proj/two.qr8", "/proj/one.qr8", "", ""}));
}

TEST_F(SessionFileTest, MissingOrShortFileGivesWhatItHolds) {
  // Gives the list an entry that the read must clear although there is no file yet.
  AddRecentFile("x");
  ReadSessionFile();
  EXPECT_EQ(List(), (std::vector<std::string>{"", "", "", ""}));
  std::ofstream(dir_ / "qir8.cff", std::ios::binary) << "qir8 Session /p\n/p/a.qr8\n";
  ReadSessionFile();
  EXPECT_EQ(List(), (std::vector<std::string>{"/p/a.qr8", "", "", ""}));
}

TEST_F(SessionFileTest, MissingFolderIsMadeAndFailedWriteKeepsOldFile) {
  // The per-user folder of a first run does not exist yet.
  WinConfig.ConfigDir = (dir_ / "veldran" / "qir8").string();
  AddRecentFile("x");
  WriteSessionFile();
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  ASSERT_TRUE(fs::exists(dir_ / "veldran" / "qir8" / "qir8.cff"));
  // Writes beyond 8 bytes fail for the time of the next write: the old file stays.
  const std::string old = ReadFileBytes(dir_ / "veldran" / "qir8" / "qir8.cff");
  AddRecentFile("y");
  {
    FileSizeLimit limit(8);
    WriteSessionFile();
  }
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(dialogs_.dialogs.Showed("qir8.cff"));
  EXPECT_EQ(ReadFileBytes(dir_ / "veldran" / "qir8" / "qir8.cff"), old);
  size_t files = 0;
  for (auto& entry : fs::directory_iterator(dir_ / "veldran" / "qir8")) (void)entry, ++files;
  EXPECT_EQ(files, 1u);  // no temporary file left behind
  // A folder that cannot be made: a message, nothing else.
  std::ofstream(dir_ / "plain") << "x";
  // "plain" is an ordinary file, so no folder can be made below it.
  WinConfig.ConfigDir = (dir_ / "plain" / "sub").string();
  WriteSessionFile();
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
}

TEST_F(SessionFileTest, LongPathsAreShortenedInTheMiddle) {
  std::string p49 = "C:\\" + std::string(40, 'a') + "\\b.qr8";
  ASSERT_EQ(p49.size(), 49u);
  // 49 characters (3 + 40 + 6) stay whole; at 50 (3 + 20 + 1 + 20 + 6) the folders between drive
  // and file name give way to "...".
  EXPECT_EQ(ShortenPath(p49), p49);
  std::string p50 = "C:\\" + std::string(20, 'a') + "\\" + std::string(20, 'b') + "\\c.qr8";
  ASSERT_EQ(p50.size(), 50u);
  EXPECT_EQ(ShortenPath(p50), "C:\\...\\c.qr8");
  EXPECT_EQ(ShortenPath(std::string(60, 'x')), std::string(60, 'x'));
}

}  // namespace
}  // namespace qir8::shell
