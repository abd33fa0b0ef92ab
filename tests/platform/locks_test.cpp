#include "platform/locks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace qir8::platform {
namespace {

namespace fs = std::filesystem;

class LocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = fs::temp_directory_path() / ("qir8_locks_" + std::to_string(::getpid()) + ".bin");
    std::ofstream(file_) << "0123456789";
  }
  void TearDown() override { fs::remove(file_); }
  int Open(uint16_t mode, uint16_t* error) { return OpenWithFileMode(file_, mode, false, error); }
  fs::path file_;
};

TEST_F(LocksTest, ShareModesBetweenTwoOpens) {
  struct Case {
    uint16_t first, second;
    uint16_t expected;
  } cases[] = {
      {kModeReadWriteDenyNone, kModeReadWriteDenyNone, 0},
      {kModeReadWriteDenyNone, kModeReadWriteDenyAll, kErrSharingViolation},
      {kModeReadWriteDenyAll, kModeReadDenyNone, kErrSharingViolation},
      {kModeReadWriteDenyAll, kModeReadDenyAll, kErrSharingViolation},
      {kModeReadDenyNone, kModeReadDenyNone, 0},
  };
  for (const Case& c : cases) {
    uint16_t e1 = 0, e2 = 0;
    const int a = Open(c.first, &e1);
    ASSERT_GE(a, 0);
    const int b = Open(c.second, &e2);
    EXPECT_EQ(e2, c.expected) << c.first << "/" << c.second;
    EXPECT_EQ(b >= 0, c.expected == 0);
    CloseFile(b);
    CloseFile(a);
  }
  uint16_t e = 0;
  EXPECT_LT(OpenWithFileMode(file_.string() + "x", kModeReadDenyNone, false, &e), 0);
  EXPECT_EQ(e, kErrFileNotFound);
}

TEST_F(LocksTest, RangesConflictPerOpenAndSurviveAnotherClose) {
  uint16_t e = 0;
  const int a = Open(kModeReadWriteDenyNone, &e);
  const int b = Open(kModeReadWriteDenyNone, &e);
  const int c = Open(kModeReadWriteDenyNone, &e);
  ASSERT_GE(a, 0);
  ASSERT_GE(c, 0);
  EXPECT_EQ(LockFile(a, 1u << 30, 100), 0);
  EXPECT_EQ(LockFile(a, 1u << 30, 100), 0);  // the same open may take it again
  EXPECT_EQ(LockFile(b, (1u << 30) + 50, 10), kErrLockViolation);
  EXPECT_EQ(LockFile(b, (1u << 30) + 100, 10), 0);  // adjacent, no overlap
  CloseFile(c);  // another descriptor of the file closes: a keeps its lock
  EXPECT_EQ(LockFile(b, 1u << 30, 1), kErrLockViolation);
  EXPECT_EQ(UnlockFile(a, 1u << 30, 100), 0);
  EXPECT_EQ(LockFile(b, 1u << 30, 1), 0);
  CloseFile(a);
  CloseFile(b);
}

TEST_F(LocksTest, CreateLocksBeforeItEmptiesTheFile) {
  uint16_t e = 0;
  const int a = Open(kModeReadWriteDenyNone, &e);
  ASSERT_GE(a, 0);
  EXPECT_LT(OpenWithFileMode(file_, kModeReadWriteDenyAll, true, &e), 0);
  EXPECT_EQ(e, kErrSharingViolation);
  EXPECT_EQ(fs::file_size(file_), 10u);
  CloseFile(a);
  const int b = OpenWithFileMode(file_, kModeReadWriteDenyAll, true, &e);
  ASSERT_GE(b, 0);
  EXPECT_EQ(fs::file_size(file_), 0u);
  CloseFile(b);
}

}  // namespace
}  // namespace qir8::platform
