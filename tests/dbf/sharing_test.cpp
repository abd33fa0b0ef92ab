// Two processes on one table: this test process and the peer program.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "dbf_test_support.h"

extern char** environ;

namespace qir8::dbf::test {
namespace {

class Peer {
 public:
  Peer() {
    int toChild[2], fromChild[2];
    EXPECT_EQ(pipe(toChild), 0);
    EXPECT_EQ(pipe(fromChild), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    char* argv[] = {const_cast<char*>(QIR8_DBF_PEER), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, QIR8_DBF_PEER, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    out_ = fdopen(toChild[1], "w");
    in_ = fdopen(fromChild[0], "r");
  }
  ~Peer() {
    if (out_) {
      std::fputs("quit\n", out_);
      std::fclose(out_);
    }
    if (in_) std::fclose(in_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  // Sends a command and returns the peer's value.
  long Do(const std::string& command) {
    std::fputs((command + "\n").c_str(), out_);
    std::fflush(out_);
    char line[256] = {};
    if (std::fgets(line, sizeof line, in_) == nullptr) return -999;
    return std::strtol(line + 3, nullptr, 10);
  }
  // Sends without waiting for the answer (for commands that run alongside this process).
  void Send(const std::string& command) {
    std::fputs((command + "\n").c_str(), out_);
    std::fflush(out_);
  }
  long Answer() {
    char line[256] = {};
    if (std::fgets(line, sizeof line, in_) == nullptr) return -999;
    return std::strtol(line + 3, nullptr, 10);
  }

 private:
  pid_t pid_ = 0;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
};

class SharingTest : public BareTest {
 protected:
  std::string Table(int records) {
    const std::string file = Create("shared.dbf", {{"NAME", 'C', 12, 0}});
    USE(file + " EXCLUSIVE");
    for (int i = 1; i <= records; ++i) AddRecord({"r" + std::to_string(i)});
    CloseAll();
    return file;
  }
};

TEST_F(SharingTest, FileLockOfThePeerRefusesOurRecordLock) {
  const std::string file = Table(5);
  Peer peer;
  ASSERT_EQ(peer.Do("use " + file), 0);
  ASSERT_EQ(peer.Do("flock"), 1);
  USE(file);
  GO(2);
  EXPECT_FALSE(RLock());
  EXPECT_EQ(TzLastError, 0);
  EXPECT_FALSE(FLock());
  EXPECT_EQ(peer.Do("unlock"), 0);
  EXPECT_TRUE(RLock());
}

TEST_F(SharingTest, RecordLocksOnDifferentRecordsCoexist) {
  const std::string file = Table(5);
  Peer peer;
  ASSERT_EQ(peer.Do("use " + file), 0);
  ASSERT_EQ(peer.Do("rlock 3"), 1);
  USE(file);
  GO(4);
  EXPECT_TRUE(RLock());
  GO(3);
  EXPECT_FALSE(RLock());
  EXPECT_EQ(peer.Do("rlock 4"), 0);
  EXPECT_EQ(peer.Do("flock"), 0);
  SetReportOnError(false);
  ClearRecord();
  Append();  // record locks do not allow appending
  EXPECT_EQ(TzLastError, 5);
}

TEST_F(SharingTest, ExclusiveUseRefusesTheOtherSide) {
  const std::string file = Table(2);
  Peer peer;
  ASSERT_EQ(peer.Do("use " + file + " EXCLUSIVE"), 0);
  SetReportOnError(false);
  USE(file);
  EXPECT_EQ(TzLastError, 32);
  EXPECT_EQ(Current(), nullptr);
  EXPECT_EQ(peer.Do("close"), 0);
  USE(file + " EXCLUSIVE");
  EXPECT_EQ(TzLastError, 0);
  EXPECT_EQ(peer.Do("use " + file), 32);
}

TEST_F(SharingTest, PackWhileThePeerHasTheTableOpen) {
  const std::string file = Table(3);
  USE(file);
  ASSERT_TRUE(FLock());
  GO(2);
  DeleteRec();
  Unlock();
  CloseAll();
  const auto before = ReadBytes(file);
  Peer peer;
  ASSERT_EQ(peer.Do("use " + file), 0);
  USE(file);
  EXPECT_FALSE(Pack());
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(Current()->Exclusive, 0);
  EXPECT_EQ(peer.Do("close"), 0);
  EXPECT_TRUE(Pack());
  EXPECT_EQ(RecCount(), 2);
  EXPECT_EQ(Current()->Exclusive, 0);  // shared again
  EXPECT_EQ(peer.Do("use " + file), 0);
  EXPECT_EQ(peer.Do("count"), 2);
}

TEST_F(SharingTest, TwoAreasOfOneProcessConflict) {
  const std::string file = Table(3);
  Select(1);
  USE(file + " ALIAS ONE");
  Select(2);
  USE(file + " ALIAS TWO");
  GO(1);
  ASSERT_TRUE(RLock());
  Select(1);
  GO(1);
  EXPECT_FALSE(RLock());
  EXPECT_FALSE(FLock());
  Select(3);
  USE(file + " ALIAS THREE");
  CloseArea();  // closing another opening keeps area 2's locks
  Select(1);
  EXPECT_FALSE(RLock());
  Select(2);
  CloseArea();
  Select(1);
  EXPECT_TRUE(RLock());
}

TEST_F(SharingTest, BothSidesAppendAndCloseInEitherOrder) {
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order);
    CloseAll();
    fs::remove(Path("shared.dbf"));
    const std::string file = Table(0);
    Peer peer;
    ASSERT_EQ(peer.Do("use " + file), 0);
    USE(file);
    peer.Send("append 1000 p");
    for (int i = 0; i < 1000; ++i) {
      while (!ALock()) std::this_thread::sleep_for(std::chrono::microseconds(200));
      ClearRecord();
      SetField(1, "q" + std::to_string(i));
      Append();
      ASSERT_EQ(TzLastError, 0);
      Unlock();
    }
    ASSERT_EQ(peer.Answer(), 0);
    if (order == 0) {
      CloseAll();
      EXPECT_EQ(peer.Do("close"), 0);
    } else {
      EXPECT_EQ(peer.Do("close"), 0);
      CloseAll();
    }
    const auto bytes = ReadBytes(file);
    const uint32_t count = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (bytes[7] << 24);
    EXPECT_EQ(count, 2000u);
    EXPECT_EQ(bytes.size(), 32u + 32 + 1 + 2000 * 13 + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
    USE(file);
    EXPECT_EQ(RecCount(), 2000);
    int p = 0, q = 0;
    for (GoTop(); !dEOF(); SKIP(1)) (Text(1)[0] == 'p' ? p : q)++;
    EXPECT_EQ(p, 1000);
    EXPECT_EQ(q, 1000);
    bool ok = false;
    const std::string out = RunPython("import dbfread\nprint(len(list(dbfread.DBF('" + file +
                                          "', encoding='cp850'))))\n", &ok);
    EXPECT_TRUE(ok) << out;
    EXPECT_EQ(out, "2000\n");
  }
}

TEST_F(SharingTest, SharedCountGrowsWithoutACommandHere) {
  const std::string file = Table(1);
  USE(file);
  EXPECT_EQ(RecCount(), 1);
  Peer peer;
  ASSERT_EQ(peer.Do("use " + file), 0);
  ASSERT_EQ(peer.Do("append 3 x"), 0);
  EXPECT_EQ(RecCount(), 4);
  GoBottom();
  EXPECT_EQ(Text(1), "x2");
}

}  // namespace
}  // namespace qir8::dbf::test
