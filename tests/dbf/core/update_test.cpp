#include <algorithm>

#include "dbf/dbf_test_support.h"
#include "platform/file_io.h"

namespace qir8::dbf::test {
namespace {

class UpdateTest : public BareTest {
 protected:
  std::string Make(int n, std::vector<int> deleted = {}) {
    const std::string file = Create("up.dbf", {{"NAME", 'C', 6, 0}, {"PAY", 'N', 7, 2}});
    USE(file + " EXCLUSIVE");
    for (int i = 1; i <= n; ++i)
      AddRecord({"rec" + std::to_string(i), std::to_string(i) + ".25"},
                std::find(deleted.begin(), deleted.end(), i) != deleted.end());
    return file;
  }
};

TEST_F(UpdateTest, AppendOfAClearedImageAddsABlankRecord) {
  Make(2);
  ClearRecord();
  Append();
  EXPECT_EQ(RecNo(), 3);
  EXPECT_EQ(RecCount(), 3);
  EXPECT_FALSE(dEOF());
  EXPECT_FALSE(dBOF());
  EXPECT_EQ(Peek(2, 3), "       ");  // a blank number stays blank
}

// Appends to an exclusive table are collected before they are written; every read, the header
// update and the close see them all the same.
TEST_F(UpdateTest, CollectedAppendsAreVisibleToEveryReader) {
  const std::string file = Make(0);
  for (int i = 1; i <= 700; ++i) AddRecord({"n" + std::to_string(i), "1"});
  EXPECT_EQ(Peek(1, 699), "n699  ");
  GO(700);
  EXPECT_EQ(Text(1), "n700");
  AddRecord({"last", "2"});
  uint8_t field = 0;
  EXPECT_EQ(Search("LAST", &field, true), 1);
  EXPECT_EQ(RecNo(), 701);
  AddRecord({"more", "3"});
  UpdateDbfHeader(*Current());
  const auto bytes = ReadBytes(file);
  EXPECT_EQ(bytes.size(), 32u + 2 * 32 + 1 + 702 * 14 + 1);
  EXPECT_EQ(bytes[4] | (bytes[5] << 8), 702);
}

TEST_F(UpdateTest, ReplaceOutsideTheTable) {
  Make(0);
  SetReportOnError(false);
  Replace();
  EXPECT_EQ(TzLastError, 212);
  EXPECT_NE(TzErrorDetail.find("is empty. [REPLACE]"), std::string::npos);
  AddRecord({"a", "1"});
  SKIP(1);
  Replace();
  EXPECT_NE(TzErrorDetail.find("is at EOF. [REPLACE]"), std::string::npos);
}

TEST_F(UpdateTest, DeleteAndRecall) {
  Make(2);
  GO(1);
  DeleteRec();
  EXPECT_TRUE(Deleted());
  EXPECT_EQ(Peek(0, 1), "*");
  RecallRec();
  EXPECT_EQ(Peek(0, 1), " ");
  GoBottom();
  SKIP(1);
  SetReportOnError(false);
  DeleteRec();
  EXPECT_EQ(TzLastError, 0);
  RecallRec();
  EXPECT_EQ(TzLastError, 1103);
}

TEST_F(UpdateTest, PackKeepsLiveRecordsVerbatim) {
  const std::string file = Make(5, {2, 4});
  GO(3);
  Poke(" 5.2500", 2, 5);  // stored text the image would write differently
  Poke("\x84\x81", 1, 3);  // OEM bytes, which a second conversion would change
  EXPECT_TRUE(Pack());
  EXPECT_EQ(RecNo(), 1);
  EXPECT_EQ(RecCount(), 3);
  std::vector<std::string> names;
  for (GoTop(); !dEOF(); SKIP(1)) names.push_back(Text(1));
  EXPECT_EQ(names, (std::vector<std::string>{"rec1", "\xE4\xFC" "c3", "rec5"}));
  EXPECT_EQ(Peek(1, 2), "\x84\x81" "c3  ");
  EXPECT_EQ(Peek(2, 3), " 5.2500");
  CloseAll();
  const auto bytes = ReadBytes(file);
  const size_t header = 32 + 2 * 32 + 1, reclen = 14;
  ASSERT_EQ(bytes.size(), header + 3 * reclen + 1);
  EXPECT_EQ(bytes.back(), 0x1A);
  EXPECT_EQ(bytes[4], 3);
}

// Under ConfirmPack the engine asks through the program's hook ("PACK <file>"); a No keeps every
// record. Without a hook it packs, as the headless answer would.
TEST_F(UpdateTest, PackAsksThroughTheProgramsHookUnderConfirmPack) {
  const std::string file = Make(3, {2});
  ConfirmPack = 1;
  dialogs_.dialogs.yesNo.push_back('N');
  EXPECT_FALSE(Pack());
  EXPECT_EQ(RecCount(), 3);
  ASSERT_EQ(dialogs_.dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs_.dialogs.questions[0], "PACK " + file);
  const TzProgramHooksRec installed = TzProgramHooks;
  TzProgramHooks = TzProgramHooksRec{};
  EXPECT_TRUE(Pack());
  TzProgramHooks = installed;
  EXPECT_EQ(RecCount(), 2);
  EXPECT_EQ(dialogs_.dialogs.questions.size(), 1u);
}

TEST_F(UpdateTest, PackEdgeCases) {
  Make(2, {1, 2});
  EXPECT_TRUE(Pack());
  EXPECT_EQ(RecNo(), 0);
  EXPECT_TRUE(dEOF());
  EXPECT_TRUE(dBOF());
  EXPECT_TRUE(Pack());  // empty: nothing to do
  CloseAll();
  const std::string file = Make(2);
  CloseAll();
  const auto before = ReadBytes(file);
  USE(file + " EXCLUSIVE");
  EXPECT_TRUE(Pack());
  CloseAll();
  auto after = ReadBytes(file);
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(after.back(), 0x1A);
}

// A write that fails anywhere in a pack (the new file's blocks, its end mark, its header) leaves
// the table as it was, byte for byte, with no file of the pack left beside it, and an error.
TEST_F(UpdateTest, PackFailingAtAnyWriteLeavesTheTableWhole) {
  // Three blocks of records, so that every kind of write of the pack is reached.
  const std::string file = Create("big.dbf", {{"NAME", 'C', 200, 0}, {"PAY", 'N', 7, 2}});
  USE(file + " EXCLUSIVE");
  for (int i = 1; i <= 3000; ++i) AddRecord({"rec" + std::to_string(i), "1.50"}, i % 3 == 0);
  CloseAll();
  const auto before = ReadBytes(file);
  auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto folder = entries();
  // The writes of one whole pack.
  USE(file + " EXCLUSIVE");
  const long start = platform::WriteCount();
  ASSERT_TRUE(Pack());
  const long writes = platform::WriteCount() - start;
  CloseAll();
  ASSERT_GE(writes, 5);
  SetReportOnError(false);
  for (int n = 1; n <= writes; ++n) {
    SCOPED_TRACE("failing write " + std::to_string(n));
    WriteBytes(file, before);
    USE(file + " EXCLUSIVE");
    ASSERT_EQ(TzLastError, 0);
    platform::InjectWriteFault(n);
    EXPECT_FALSE(Pack());
    platform::ClearFileFaults();
    EXPECT_NE(TzLastError, 0);
    EXPECT_NE(TzErrorDetail.find("Error packing " + file), std::string::npos) << TzErrorDetail;
    // The table still reads as before: every record, the deleted ones included.
    EXPECT_EQ(RecCount(), 3000);
    GO(3000);
    EXPECT_EQ(Text(1), "rec3000");
    EXPECT_TRUE(Deleted());
    CloseAll();
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(entries(), folder);
  }
}

TEST_F(UpdateTest, AppendWithoutLockOnASharedTable) {
  const std::string file = Make(1);
  CloseAll();
  USE(file);
  ASSERT_EQ(Current()->Exclusive, 0);
  SetReportOnError(false);
  ASSERT_TRUE(RLock());
  ClearRecord();
  Append();
  EXPECT_EQ(TzLastError, 5);
  EXPECT_EQ(TzErrorDetail, "File must be locked to append: " + file + " [APPEND]");
  Unlock();
  ASSERT_TRUE(ALock());
  Append();
  EXPECT_EQ(TzLastError, 0);
  EXPECT_EQ(RecCount(), 2);
  // Without a record lock a replace is refused.
  Unlock();
  Replace();
  EXPECT_EQ(TzLastError, 1200);
  DeleteRec();
  EXPECT_EQ(TzLastError, 1200);
  Poke("x", 1, 1);
  EXPECT_EQ(TzLastError, 1200);
  EXPECT_EQ(Peek(1, 1), "rec1  ");
}

}  // namespace
}  // namespace qir8::dbf::test
