#include "dbf/dbf_test_support.h"
#include "dbf/reverse_order_checks.h"

namespace qir8::dbf::test {
namespace {

class NavigationTest : public BareTest {
 protected:
  // Table of n records named "r1".."rn"; the listed ones deleted; opened exclusive.
  void Make(int n, std::vector<int> deleted = {}) {
    const std::string file = Create("nav.dbf", {{"NAME", 'C', 8, 0}, {"NUM", 'N', 5, 0}});
    USE(file + " EXCLUSIVE");
    for (int i = 1; i <= n; ++i)
      AddRecord({"r" + std::to_string(i), std::to_string(i)},
                std::find(deleted.begin(), deleted.end(), i) != deleted.end());
    GoTop();
  }
};

TEST_F(NavigationTest, SkipsDeletedRecordsAtBothEnds) {
  Make(3, {2});
  SetIgnoreDel(true);
  SetReportOnError(false);
  GoTop();
  EXPECT_EQ(RecNo(), 1);
  SKIP(1);
  EXPECT_EQ(RecNo(), 3);
  SKIP(1);
  EXPECT_EQ(RecNo(), 4);
  EXPECT_TRUE(dEOF());
  EXPECT_EQ(Text(1), "");
  SKIP(1);
  EXPECT_EQ(TzLastError, 212);
  EXPECT_NE(TzErrorDetail.find("is past EOF. [SKIP]"), std::string::npos);
  TakeErrorDetail();
  GO(3);
  SKIP(-1);
  EXPECT_EQ(RecNo(), 1);
  SKIP(-1);
  EXPECT_EQ(RecNo(), 1);
  EXPECT_TRUE(dBOF());
  SKIP(-1);
  EXPECT_EQ(TzLastError, 0);
  EXPECT_EQ(RecNo(), 1);
}

TEST_F(NavigationTest, CountsDeletedRecordsWhenTheyAreVisible) {
  Make(3, {2});
  GoTop();
  SKIP(2);
  EXPECT_EQ(RecNo(), 3);
  SetIgnoreDel(true);
  GO(2);
  EXPECT_EQ(RecNo(), 2);
  EXPECT_TRUE(Deleted());
}

TEST_F(NavigationTest, GoOutsideTheTable) {
  Make(3);
  SetReportOnError(false);
  GO(2);
  for (int n : {0, 4}) {
    GO(n);
    EXPECT_EQ(TzLastError, 212) << n;
    EXPECT_EQ(RecNo(), 4);
    EXPECT_TRUE(dEOF());
    EXPECT_EQ(Text(1), "r2");  // the image keeps the previous record
    GO(2);
  }
  EXPECT_TRUE(GoIfValid(3));
  EXPECT_FALSE(GoIfValid(9));
  EXPECT_EQ(RecNo(), 3);
}

TEST_F(NavigationTest, AllInvisibleEndsPastTheEnd) {
  Make(3, {1, 2, 3});
  SetIgnoreDel(true);
  GoTop();
  EXPECT_TRUE(dEOF());
  EXPECT_TRUE(dBOF());
  GoBottom();
  EXPECT_TRUE(dEOF());
  EXPECT_TRUE(dBOF());
}

TEST_F(NavigationTest, SkipZeroBlanksAtEofAndRereadsOtherwise) {
  Make(2);
  GoBottom();
  SKIP(1);
  SKIP(0);
  EXPECT_EQ(Text(1), "");
  GO(1);
  Poke("zz", 1, 1);
  EXPECT_EQ(Text(1), "r1");
  SKIP(0);
  EXPECT_EQ(Text(1), "zz");
}

TEST_F(NavigationTest, EmptyTable) {
  Make(0);
  SetReportOnError(false);
  GoTop();
  EXPECT_EQ(TzLastError, 0);
  EXPECT_TRUE(dEOF());
  SKIP(1);
  EXPECT_EQ(TzLastError, 212);
  EXPECT_NE(TzErrorDetail.find("is empty. [SKIP]"), std::string::npos);
}

TEST_F(NavigationTest, FilterAndRelation) {
  Make(5);
  Current()->FilterProc = [](uint8_t) { return RecNo() % 2 == 0; };
  GoTop();
  EXPECT_EQ(RecNo(), 2);
  SKIP(1);
  EXPECT_EQ(RecNo(), 4);
  Current()->FilterProc = nullptr;
  int moves = 0;
  SetRelationProc([&moves] { ++moves; });
  EXPECT_EQ(moves, 1);
  SKIP(1);
  GoTop();
  EXPECT_EQ(moves, 3);
  // A relation that moves its own area is a cycle.
  SetReportOnError(false);
  SetRelationProc([] { Dbf4RawGo(1); });
  GO(3);
  EXPECT_EQ(TzLastError, 224);
}

// ---- A controlling order that walks the table backwards (record n .. 1) ----------------------

struct ReverseIndex {
  int32_t pos = 0;
  bool atEnd = false, atStart = false;
  int semaphore = 0, lockSemaphore = 0;
  int newKeys = 0;
  std::vector<std::string> oldKeys, newKeysSeen;
};
ReverseIndex g_ix;

int32_t Count() { return Current()->NumRecords; }
std::string NameOfImage() { return std::string(reinterpret_cast<char*>(FieldAddress(1) + 1), 2); }

void InstallReverseIndex() {
  g_ix = ReverseIndex{};
  IndexHookGroup& h = TzHookTable.Index;
  h.OrderOpen = [] { return true; };
  h.SyncIndex = [] {
    g_ix.pos = RecNo();
    g_ix.atEnd = g_ix.pos > Count();
    g_ix.atStart = false;
  };
  h.FindFirstRec = [] {
    g_ix.atEnd = g_ix.atStart = false;
    g_ix.pos = Count();
    return Count() == 0 ? Count() + 1 : Count();
  };
  h.FindLastRec = [] {
    g_ix.atEnd = g_ix.atStart = false;
    g_ix.pos = 1;
    return Count() == 0 ? 1 : 1;
  };
  h.FindNextRec = [] {
    if (g_ix.pos > 1) {
      g_ix.atStart = false;
      return --g_ix.pos;
    }
    g_ix.atEnd = true;
    return g_ix.pos;
  };
  h.FindPriorRec = [] {
    if (g_ix.pos < Count()) {
      g_ix.atEnd = false;
      return ++g_ix.pos;
    }
    g_ix.atStart = true;
    return g_ix.pos;
  };
  h.AtOrderEnd = [] { return g_ix.atEnd; };
  h.AtOrderStart = [] { return g_ix.atStart; };
  h.MarkOrderStart = [] { g_ix.atStart = true; };
  h.MarkOrderEnd = [] { g_ix.atEnd = true; };
  h.AppendNewKey = [] {
    ++g_ix.newKeys;
    g_ix.pos = RecNo();
  };
  h.RefreshKey = [] {};
  h.PrepareUpdate = [] { g_ix.oldKeys.push_back(NameOfImage()); };
  h.CompareKeys = [] { g_ix.newKeysSeen.push_back(NameOfImage()); };
  h.SetReadSemaphore = [](bool on) { g_ix.semaphore += on ? 1 : -1; };
  h.SetLockSemaphore = [](bool on) { g_ix.lockSemaphore += on ? 1 : -1; };
  IndexUnitInstalled = 1;
}

TEST_F(NavigationTest, IndexOrderDrivesTopBottomAndSkip) {
  Make(4, {3});
  InstallReverseIndex();
  SetIgnoreDel(true);
  GoTop();
  EXPECT_EQ(RecNo(), 4);
  ExpectReverseOrderPassesOverRecord3();
  EXPECT_EQ(g_ix.semaphore, 0);
}

TEST_F(NavigationTest, IndexKeepsInStepOnAppendAndReplace) {
  Make(2);
  InstallReverseIndex();
  AddRecord({"r3", "3"});
  EXPECT_EQ(g_ix.newKeys, 1);
  EXPECT_EQ(RecNo(), 3);
  GoTop();
  EXPECT_EQ(RecNo(), 3);
  GO(1);
  SetField(1, "x1");
  Replace();
  EXPECT_EQ(TzLastError, 0);
  EXPECT_EQ(g_ix.oldKeys, (std::vector<std::string>{"r1"}));
  EXPECT_EQ(g_ix.newKeysSeen, (std::vector<std::string>{"x1"}));
  EXPECT_EQ(Text(1), "x1");
  EXPECT_EQ(g_ix.lockSemaphore, 0);
  SKIP(0);
  EXPECT_EQ(Text(1), "x1");
  // Without a copy buffer a keyed replace refuses.
  Current()->SwapBuffer.clear();
  SetReportOnError(false);
  Replace();
  EXPECT_EQ(TzLastError, 254);
}

}  // namespace
}  // namespace qir8::dbf::test
