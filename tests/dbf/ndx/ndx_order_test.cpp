// Orders: opening index files into slots, the controlling order, Find, the indexed navigation
// of the work-area commands, and damaged files.
#include <fcntl.h>

#include "dbf/ndx/ndx_test_support.h"
#include "dbf/reverse_order_checks.h"

namespace qir8::dbf::test {
namespace {

class NdxOrder : public NdxTest {
 protected:
  // n records whose key STR(1000000-RECNO(),7) runs against the record order.
  void Reverse(int n) {
    std::vector<PartRow> rows;
    for (int i = 1; i <= n; ++i) rows.push_back({Key8(i % 7), i, "20240101", "r" + std::to_string(i)});
    MakeParts(rows);
    Index_On("STR(1000000-RECNO(),7)", Path("rev.ndx"));
    ASSERT_EQ(TzLastError, 0) << PendingErrorText();
  }
};

TEST_F(NdxOrder, IndexedNavigationFollowsTheKeys) {
  Reverse(100);
  GoTop();
  EXPECT_EQ(RecNo(), 100);
  SKIP(1);
  EXPECT_EQ(RecNo(), 99);
  SKIP(10);
  EXPECT_EQ(RecNo(), 89);
  SKIP(-5);
  EXPECT_EQ(RecNo(), 94);
  GoBottom();
  EXPECT_EQ(RecNo(), 1);
  SKIP(1);
  EXPECT_TRUE(dEOF());
  EXPECT_EQ(RecNo(), 101);
  SKIP(-1);
  EXPECT_EQ(RecNo(), 1);
  GoTop();
  SKIP(-1);
  EXPECT_TRUE(dBOF());
  EXPECT_EQ(RecNo(), 100);
  std::vector<int32_t> expected(100);
  std::iota(expected.begin(), expected.end(), 1);
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(WalkForward(), expected);
  // Deleted records are passed over in index order too.
  GO(99);
  DeleteRec();
  SetIgnoreDel(true);
  GoTop();
  SKIP(1);
  EXPECT_EQ(RecNo(), 98);
}

// The work-area commands' own cases for a controlling order, run over a real index file on a
// shared table: skipping a deleted record at both ends, append and replace keeping the order in
// step, and every read and write bracket closed again.
TEST_F(NdxOrder, WorkAreaIndexedPathsOverARealIndex) {
  std::vector<PartRow> rows;
  for (int i = 1; i <= 4; ++i) rows.push_back({"r" + std::to_string(i), i, "20240101", ""});
  MakeParts(rows, false);
  Index_On("STR(1000000-RECNO(),7)", Path("rev.ndx"));
  ASSERT_EQ(TzLastError, 0) << PendingErrorText();
  GO(3);
  ASSERT_TRUE(RLock());
  DeleteRec();
  Unlock();
  SetIgnoreDel(true);
  ExpectReverseOrderPassesOverRecord3();
  SetIgnoreDel(false);

  ASSERT_TRUE(ALock());
  AddRecord({"r5", "5", "20240101", ""});
  Unlock();
  EXPECT_EQ(RecNo(), 5);
  GoTop();
  EXPECT_EQ(RecNo(), 5);
  GO(1);
  ASSERT_TRUE(RLock());
  SetField(1, "x1");
  Replace();
  EXPECT_EQ(TzLastError, 0) << PendingErrorText();
  Unlock();
  EXPECT_EQ(Text(1), "x1");
  SKIP(0);
  EXPECT_EQ(Text(1), "x1");
  EXPECT_EQ(WalkForward(), (std::vector<int32_t>{5, 4, 3, 2, 1}));
  EXPECT_EQ(AreaState(1).ReadCount, 0);
  EXPECT_EQ(AreaState(1).LockCount, 0);
  uint8_t users = 0, readers = 9;
  uint16_t counter = 0;
  ASSERT_TRUE(SemaphoreRecordOf(1, &users, &readers, &counter));
  EXPECT_EQ(readers, 0);
  EXPECT_GE(counter, 2);  // the append and the replace each wrote as a writer
  // Without a copy buffer a keyed replace refuses.
  GO(2);
  ASSERT_TRUE(RLock());
  Current()->SwapBuffer.clear();
  SetReportOnError(false);
  Replace();
  EXPECT_EQ(TzLastError, 254);
  Unlock();
}

// Expressions whose blanks or quotes carry meaning are stored so that they compile again: the
// index opens and rebuilds, and keeps its order.
TEST_F(NdxOrder, StoredExpressionsOpenAndRebuild) {
  MakeParts({{"B", 2, "20240101", "t1"}, {"A", -1, "20240101", "t2"}, {"C", 3, "20240101", "t3"}});
  struct Case {
    const char* expr;
    std::vector<int32_t> order;
  };
  const Case cases[] = {
      {"IIF(NUM > 0 .AND. .NOT. DELETED(), NAME, 'zzzzzzzz')", {1, 3, 2}},
      {"NAME + 'a\"b'", {2, 1, 3}},
      {"STR(NUM, 3) + \t TAG", {1, 3, 2}},  // "  2" < "  3" < " -1"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    Index_On(c.expr, Path("stored.ndx"));
    ASSERT_EQ(TzLastError, 0) << PendingErrorText();
    CloseAllIndexes();
    Set_Index_To(Path("stored.ndx"));
    ASSERT_EQ(TzLastError, 0) << PendingErrorText();
    EXPECT_EQ(WalkForward(), c.order);
    Reindex();
    EXPECT_EQ(TzLastError, 0) << PendingErrorText();
    EXPECT_EQ(WalkForward(), c.order);
    CloseAllIndexes();
  }
}

// Option words are found in any case; the file name keeps its own, as Linux needs it.
TEST_F(NdxOrder, FileNamesKeepTheirCase) {
  MakeParts({{"B", 2, "", ""}, {"A", 1, "", ""}, {"A", 3, "", ""}});
  const fs::path tempDir = Path("TempDir");
  fs::create_directories(tempDir);
  const std::string sortIndex = (tempDir / "$veltemp.ndx").string();
  MakeIndexFromText("NAME", sortIndex + " Unique");
  ASSERT_EQ(TzLastError, 0) << PendingErrorText();
  EXPECT_TRUE(fs::exists(sortIndex));
  Set_Index_To(sortIndex);
  ASSERT_EQ(TzLastError, 0) << PendingErrorText();
  EXPECT_EQ(WalkForward(), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(TzHookTable.Index.OrderFileName(1), sortIndex);
  SetReportOnError(false);
  EXPECT_FALSE(SetIndexTo(sortIndex + " nocache", 2));
  EXPECT_EQ(TzLastError, 220);  // the same file: already open in slot 1
}

// Closing all orders in raise mode: an anchor that cannot be written is passed on as an
// exception only after every order is closed, the semaphore file left and the report mode back.
TEST_F(NdxOrder, CloseAllIndexesClosesEverythingBeforePassingAnErrorOn) {
  MakeParts(Ascending(5), false);
  Index_On("NAME", Path("a.ndx"));
  Index_On("NUM", Path("b.ndx"));
  CloseAllIndexes();
  Set_Index_To(Path("a.ndx") + " " + Path("b.ndx"));
  ASSERT_TRUE(fs::exists(Path("parts.@S@")));
  // Slot 1 must write its anchor through a descriptor that refuses writes.
  IndexDescriptor* d = OrderInSlot(1, 1);
  const int readOnly = ::open(Path("a.ndx").c_str(), O_RDONLY);
  ASSERT_GE(readOnly, 0);
  const int original = d->Fd;
  d->Fd = readOnly;
  d->AnchorChanged = true;
  static int shown = 0;
  shown = 0;
  TzErrorHandler previous = InstallTzErrorHandler([](const std::string&) { ++shown; });
  SetRaiseOnError(true);
  EXPECT_THROW(CloseAllIndexes(), ETzError);
  SetRaiseOnError(false);
  InstallTzErrorHandler(previous);
  ::close(original);
  EXPECT_EQ(TzLastError, 101);
  EXPECT_EQ(OrderInSlot(1, 1), nullptr);
  EXPECT_EQ(OrderInSlot(1, 2), nullptr);
  EXPECT_FALSE(fs::exists(Path("parts.@S@")));
  EXPECT_EQ(TzReportOnError, 1);
  // The next opening logs in afresh.
  Set_Index_To(Path("b.ndx"));
  EXPECT_EQ(TzLastError, 0) << PendingErrorText();
  EXPECT_EQ(ReadBytes(Path("parts.@S@")), (std::vector<uint8_t>{1, 0, 0, 0}));
}

TEST_F(NdxOrder, FindPartialExactAndMissing) {
  MakeParts({{"ABC", 1, "20240731", ""},
             {"ABD", 2, "20240101", ""},
             {"XYZ", 3, "        ", ""},
             {"AB", 4, "19991231", ""}});
  Index_On("NAME", Path("name.ndx"));
  Find("ABD");
  EXPECT_TRUE(FoundFlag);
  EXPECT_EQ(RecNo(), 2);
  Find("AB");
  EXPECT_TRUE(FoundFlag);
  EXPECT_EQ(RecNo(), 4);
  Find("ABC");
  EXPECT_EQ(RecNo(), 1);
  BeginExactFind();
  Find("AB");
  EXPECT_TRUE(FoundFlag);
  EXPECT_EQ(RecNo(), 4);
  Find("A");
  EXPECT_FALSE(FoundFlag);
  EndExactFind();
  Find("ABCDEFGHIJKLMNOP");  // cut to the key length: "ABCDEFGH" is absent
  EXPECT_FALSE(FoundFlag);
  EXPECT_TRUE(dEOF());
  EXPECT_EQ(RecNo(), 5);
  Find("B");
  EXPECT_FALSE(FoundFlag);
  EXPECT_TRUE(dEOF());
  Find("A");
  EXPECT_TRUE(FoundFlag);
  Index_On("BORN", Path("born.ndx"));
  Find("31/07/24");
  EXPECT_TRUE(FoundFlag);
  EXPECT_EQ(RecNo(), 1);
  Find("  /  /  ");
  EXPECT_TRUE(FoundFlag);
  EXPECT_EQ(RecNo(), 3);
  Index_On("NUM", Path("num.ndx"));
  Find(" 3");
  EXPECT_TRUE(FoundFlag);
  EXPECT_EQ(RecNo(), 3);
  Find("2.5");
  EXPECT_FALSE(FoundFlag);
  Find("nan");
  EXPECT_FALSE(FoundFlag);
}

TEST_F(NdxOrder, OrdersSwapIntoSlotOne) {
  MakeParts({{"C", 1, "20240101", "z"}, {"A", 3, "20230101", "x"}, {"B", 2, "20250101", "y"}});
  Index_On("NAME", Path("o1.ndx"));
  Index_On("NUM", Path("o2.ndx"));
  Index_On("TAG", Path("o3.ndx"));
  CloseAllIndexes();
  Set_Index_To(Path("o1.ndx") + "  " + Path("o2.ndx") + " " + Path("o3.ndx"));
  ASSERT_EQ(TzLastError, 0) << PendingErrorText();
  EXPECT_EQ(CurrentOrder(), 1);
  EXPECT_EQ(WalkForward(), (std::vector<int32_t>{2, 3, 1}));
  Set_Order_To(3);
  EXPECT_EQ(CurrentOrder(), 3);
  EXPECT_EQ(OrderInSlot(1, 1)->OrderNo, 3);
  EXPECT_EQ(OrderInSlot(1, 3)->OrderNo, 1);
  EXPECT_EQ(WalkForward(), (std::vector<int32_t>{2, 3, 1}));
  Set_Order_To(2);
  EXPECT_EQ(WalkForward(), (std::vector<int32_t>{1, 3, 2}));
  Set_Order_To(1);
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(OrderInSlot(1, s)->OrderNo, s);
  SetReportOnError(false);
  Set_Order_To(17);
  EXPECT_EQ(TzLastError, 220);
  Set_Order_To(0);
  EXPECT_EQ(CurrentOrder(), 0);
  EXPECT_EQ(WalkForward(), (std::vector<int32_t>{1, 2, 3}));
  Find("A");
  EXPECT_EQ(TzLastError, 254);
  Set_Order_To(1);
  EXPECT_EQ(WalkForward(), (std::vector<int32_t>{2, 3, 1}));
  // Appends while another order controls still reach every order.
  Set_Order_To(2);
  ALock();
  AddRecord({"AA", "0", "20000101", "w"});
  Set_Order_To(1);
  EXPECT_EQ(WalkForward(), (std::vector<int32_t>{2, 4, 3, 1}));
}

TEST_F(NdxOrder, PackRebuildsEveryOrderAndKeepsTheControllingOne) {
  MakeParts({{"E", 5, "20240105", "a"},
             {"D", 4, "20240104", "b"},
             {"C", 3, "20240103", "c"},
             {"B", 2, "20240102", "d"},
             {"A", 1, "20240101", "e"}});
  Index_On("NAME", Path("p1.ndx"));
  Index_OnCB(Path("p2.ndx DESCENDING"), [](uint8_t) { return FieldText(4); });
  CloseAllIndexes();
  Set_Index_To(Path("p1.ndx"));
  SetIndexTo(Path("p2.ndx DESCENDING"), 2, [](uint8_t) { return FieldText(4); });
  Set_Order_To(2);
  GO(2);
  DeleteRec();
  ASSERT_TRUE(Pack());
  EXPECT_EQ(CurrentOrder(), 2);
  EXPECT_EQ(WalkForward(), (std::vector<int32_t>{4, 3, 2, 1}));
  GO(4);
  EXPECT_EQ(OrderKeyText(1), "e" + std::string(19, ' '));
  Set_Order_To(1);
  EXPECT_EQ(WalkForward(), (std::vector<int32_t>{4, 3, 2, 1}));
  GO(4);
  EXPECT_EQ(OrderKeyText(1), "A       ");
  EXPECT_EQ(TzHookTable.Index.OrderFileName(1), Path("p1.ndx"));
  EXPECT_TRUE(TzHookTable.Index.OrderAscending(1));
  EXPECT_FALSE(TzHookTable.Index.OrderAscending(2));
  Set_Order_To(0);
  EXPECT_EQ(OrderKeyText(1), "Rec:         4");
  EXPECT_EQ(U32(Block(Path("p1.ndx"), 0), 492), 4u);
}

TEST_F(NdxOrder, OpeningErrors) {
  MakeParts(Ascending(3));
  Index_On("NAME", Path("expr.ndx"));
  Index_OnCB(Path("maker.ndx"), [](uint8_t) { return FieldText(1); });
  CloseAllIndexes();
  SetReportOnError(false);
  SetIndexTo(Path("maker.ndx"), 1);
  EXPECT_EQ(TzLastError, 223);
  SetIndexTo(Path("expr.ndx"), 1, [](uint8_t) { return std::string("x"); });
  EXPECT_EQ(TzLastError, 223);
  EXPECT_TRUE(SetIndexTo(Path("expr.ndx"), 1));
  SetIndexTo(Path("EXPR.NDX"), 2);  // the same file under another spelling
  EXPECT_EQ(TzLastError, 220);
  EXPECT_NE(TzErrorDetail.find("Index file already open: "), std::string::npos);
  SetIndexTo(Path("missing.ndx"), 2);
  EXPECT_EQ(TzLastError, 2);
  std::string list;
  for (int i = 1; i <= 17; ++i) {
    std::filesystem::copy_file(Path("expr.ndx"), Path("c" + std::to_string(i) + ".ndx"));
    list += Path("c" + std::to_string(i) + ".ndx") + " ";
  }
  Set_Index_To(list);
  EXPECT_EQ(TzLastError, 220);
  EXPECT_NE(PendingErrorText().find("Index Order parameter out of range [SetIndexTo(<>,"), std::string::npos);
  EXPECT_EQ(CurrentOrder(), 1);
  EXPECT_NE(OrderInSlot(1, 16), nullptr);
}

TEST_F(NdxOrder, NextFreeIsRepairedFromTheFileSize) {
  MakeParts(Ascending(40), false);
  Index_On("NAME", Path("nf.ndx"));
  CloseAllIndexes();
  std::vector<uint8_t> bytes = ReadBytes(Path("nf.ndx"));
  ASSERT_EQ(U32(bytes, 4), 4u);
  bytes[4] = 9;
  WriteBytes(Path("nf.ndx"), bytes);
  Set_Index_To(Path("nf.ndx"));
  ASSERT_EQ(TzLastError, 0) << PendingErrorText();
  EXPECT_EQ(U32(ReadBytes(Path("nf.ndx")), 4), 4u);
  ALock();
  for (int i = 41; i <= 60; ++i) AddRecord({Key8(i), std::to_string(i), "20240101", ""});
  Unlock();
  std::vector<int32_t> expected(60);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(WalkForward(), expected);
}

TEST_F(NdxOrder, WidenedKeyIsRefusedAtOpening) {
  MakeParts(Ascending(3));
  Index_On("TRIM(NAME)", Path("trim.ndx"));  // shorter keys of a blank record are padded: fine
  EXPECT_EQ(TzLastError, 0) << PendingErrorText();
  EXPECT_EQ(WalkForward(), (std::vector<int32_t>{1, 2, 3}));
  CloseAllIndexes();
  EXPECT_TRUE(SetIndexTo(Path("trim.ndx"), 1));
  CloseAllIndexes();
  Index_On("LEFT(NAME, 4)", Path("short.ndx"));
  CloseAllIndexes();
  // The stored expression now yields 8 characters for a 4-character key.
  std::vector<uint8_t> bytes = ReadBytes(Path("short.ndx"));
  const char replacement[] = "NAME";
  std::memset(bytes.data() + 24, 0, 100);
  std::memcpy(bytes.data() + 24, replacement, 4);
  WriteBytes(Path("short.ndx"), bytes);
  SetReportOnError(false);
  SetIndexTo(Path("short.ndx"), 1);
  EXPECT_EQ(TzLastError, 266);
  EXPECT_NE(TzErrorDetail.find("Expected Length=   4"), std::string::npos);
  EXPECT_EQ(OrderInSlot(1, 1), nullptr);
}

struct Damage {
  const char* what;
  std::size_t offset;
  std::vector<uint8_t> bytes;
  uint16_t code;
};

TEST_F(NdxOrder, DamagedFilesAreRefusedNotFollowed) {
  MakeParts(Ascending(40));
  Index_On("NAME", Path("good.ndx"));
  CloseAllIndexes();
  const std::vector<uint8_t> good = ReadBytes(Path("good.ndx"));
  const std::vector<Damage> cases = {
      {"key length 0", 12, {0, 0}, 222},   {"key length 101", 12, {101, 0}, 222},
      {"entry length", 18, {20, 0}, 222},  {"max keys", 14, {30, 0}, 222},
      {"numeric flag", 16, {1, 0}, 222},   {"root outside", 0, {99, 0, 0, 0}, 222},
      {"root zero", 0, {0, 0, 0, 0}, 222}, {"key type", 9, {'L'}, 222},
  };
  SetReportOnError(false);
  for (const Damage& c : cases) {
    std::vector<uint8_t> bytes = good;
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + c.offset);
    WriteBytes(Path("bad.ndx"), bytes);
    TzLastError = 0;
    SetIndexTo(Path("bad.ndx"), 1);
    EXPECT_EQ(TzLastError, c.code) << c.what;
    EXPECT_EQ(OrderInSlot(1, 1), nullptr) << c.what;
    CloseAllIndexes();
  }
  // A numeric index whose key length is not 8.
  Index_On("NUM", Path("num.ndx"));
  CloseAllIndexes();
  std::vector<uint8_t> num = ReadBytes(Path("num.ndx"));
  num[12] = 10;
  num[18] = 20;
  num[14] = 504 / 20;
  WriteBytes(Path("bad.ndx"), num);
  SetIndexTo(Path("bad.ndx"), 1);
  EXPECT_EQ(TzLastError, 222);
  // Short files.
  WriteBytes(Path("bad.ndx"), std::vector<uint8_t>(good.begin(), good.begin() + 1000));
  SetIndexTo(Path("bad.ndx"), 1);
  EXPECT_EQ(TzLastError, 222);
}

TEST_F(NdxOrder, DamagedNodesStopTheWalkWithAnError) {
  MakeParts(Ascending(40));
  Index_On("NAME", Path("good.ndx"));
  CloseAllIndexes();
  const std::vector<uint8_t> good = ReadBytes(Path("good.ndx"));
  const uint32_t root = U32(good, 0);
  struct NodeDamage {
    const char* what;
    std::size_t offset;
    uint32_t value;
    uint16_t code;
  };
  const NodeDamage cases[] = {
      {"count above max keys", root * 512, 40, 222},
      {"child 0", root * 512 + 4 + 16, 0, 222},  // the trailing child of the root
      {"child past the end", root * 512 + 4, 77, 222},
      {"child is the root itself", root * 512 + 4, root, 222},
  };
  // Every reported error reaches the handler, whatever the commands do after it.
  static std::string reported;
  TzErrorHandler previous =
      InstallTzErrorHandler([](const std::string& message) { reported += message + "\n"; });
  for (const NodeDamage& c : cases) {
    std::vector<uint8_t> bytes = good;
    for (int i = 0; i < 4; ++i) bytes[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
    WriteBytes(Path("bad.ndx"), bytes);
    reported.clear();
    Set_Index_To(Path("bad.ndx"));
    for (int i = 0; i < 40 && reported.empty(); ++i) {
      GoBottom();
      SKIP(-1);
      Find(Key8(i % 40));
    }
    EXPECT_NE(reported.find("Error # " + std::to_string(c.code)), std::string::npos) << c.what << reported;
    CloseAllIndexes();
  }
  // A file cut inside a node (the root, the first node the walk reads) reads short: the first
  // error is 100, not a node of zeros, and not a node number the file does not hold (222).
  ASSERT_GE(root, 2u);
  std::vector<uint8_t> cut(good.begin(), good.begin() + 512 * root + 100);
  WriteBytes(Path("bad.ndx"), cut);
  reported.clear();
  Set_Index_To(Path("bad.ndx"));
  EXPECT_EQ(reported, "") << "the anchor names a node the file holds";
  GoTop();
  EXPECT_EQ(reported.rfind("Error # 100", 0), 0u) << reported;
  CloseAllIndexes();
  InstallTzErrorHandler(previous);
  SetReportOnError(false);
}

TEST_F(NdxOrder, TruncatedAndFlippedFilesNeverCrash) {
  MakeParts(Ascending(100));
  Index_On("NAME", Path("good.ndx"));
  CloseAllIndexes();
  const std::vector<uint8_t> good = ReadBytes(Path("good.ndx"));
  SetReportOnError(false);
  uint32_t seed = 12345;
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes = good;
    seed = seed * 1103515245 + 12345;
    if (round % 3 == 0) {
      bytes.resize(seed % good.size());
    } else {
      for (int k = 0; k < 4; ++k) {
        seed = seed * 1103515245 + 12345;
        bytes[(seed >> 4) % bytes.size()] ^= static_cast<uint8_t>(1 << (seed % 8));
      }
    }
    WriteBytes(Path("fuzz.ndx"), bytes);
    Set_Index_To(Path("fuzz.ndx"));
    GoTop();
    for (int i = 0; i < 120 && !dEOF(); ++i) SKIP(1);
    GoBottom();
    SKIP(-3);
    Find("K00000");
    CloseAllIndexes();
    TakeErrorDetail();
  }
  SUCCEED();
}

}  // namespace
}  // namespace qir8::dbf::test
