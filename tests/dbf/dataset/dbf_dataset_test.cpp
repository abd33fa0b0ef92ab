// The dataset over a DBF file: the index list at open (built again when missing, damaged or out of
// date, by the create-index mode), key-callback indexes, the alias and exclusive use, and writes
// whose record lock another process holds.
#include "dbf/core/progress.h"
#include "dbf/dataset/dbf_dataset.h"
#include "dbf/dbf_test_support.h"
#include "dbf/ndx/ndx_index.h"

namespace qir8::dbf::test {
namespace {

// Records the captions of the engine's message windows.
class CaptionLog : public MessageWindowBackend {
 public:
  std::vector<std::string> captions;
  std::unique_ptr<MessageWindow> Open() override { return std::make_unique<Window>(this); }

 private:
  struct Window : MessageWindow {
    explicit Window(CaptionLog* l) : log(l) {}
    void ShowText(const std::string& caption, const std::string&) override {
      if (log->captions.empty() || log->captions.back() != caption) log->captions.push_back(caption);
    }
    CaptionLog* log;
  };
};

class DbfDatasetTest : public DbfTest {
 protected:
  void SetUp() override {
    DbfTest::SetUp();
    previous_ = InstallMessageWindowBackend(&windows_);
  }
  void TearDown() override {
    InstallMessageWindowBackend(previous_);
    DbfTest::TearDown();
  }
  // NAME C(8), SIZE N(4): the rows given.
  std::string MakeTable(const std::vector<std::vector<std::string>>& rows) {
    const std::string path = Create("t.dbf", {{"NAME", 'C', 8, 0}, {"SIZE", 'N', 4, 0}});
    Select(1);
    USE(path + " EXCLUSIVE");
    for (const auto& r : rows) AddRecord(r);
    CloseArea();
    return path;
  }
  // Opens t.dbf with the index list "1,<dir>/size.ndx,SIZE" in the given mode; the names of the
  // files it built (OnBeforeMakeIndex) and whether it opened.
  bool OpenWithList(TTzDbf& t, TCreateIndexType mode, std::vector<std::string>* built, bool canMake = true) {
    t.SetDbfFileName(Path("t.dbf"));
    t.IndexList = {"1," + Path("size.ndx") + ",SIZE"};
    t.CreateIndex = mode;
    t.OnBeforeMakeIndex = [built, canMake](const std::string& name, bool* can) {
      built->push_back(name);
      *can = canMake;
    };
    try {
      t.Open();
    } catch (const DatasetError&) {
      return false;
    }
    return t.Active();
  }

  CaptionLog windows_;
  MessageWindowBackend* previous_ = nullptr;
};

TEST_F(DbfDatasetTest, IndexListIsBuiltByTheCreateIndexMode) {
  MakeTable({{"C", "30"}, {"A", "10"}, {"B", "20"}});
  const std::string ndx = Path("size.ndx");
  std::vector<std::string> built, after;
  {
    // Missing: built under its progress window, then the table runs in its order.
    TTzDbf t;
    t.OnAfterMakeIndex = [&after](const std::string& name) { after.push_back(name); };
    ASSERT_TRUE(OpenWithList(t, ciNotFound, &built));
    EXPECT_EQ(built, std::vector<std::string>{ndx});
    EXPECT_EQ(after, std::vector<std::string>{ndx});
    EXPECT_EQ(windows_.captions, std::vector<std::string>{"Indexing " + ndx + "..."});
    EXPECT_EQ(t.RowMap(), (std::vector<int32_t>{2, 3, 1}));
    EXPECT_EQ(t.GetText(1), "A");
  }
  // Present and sound: opened as it is, unless the mode builds every time.
  const struct {
    TCreateIndexType mode;
    bool builds;
  } cases[] = {{ciNotFound, false}, {ciNever, false}, {ciVerifyHeader, false}, {ciAlways, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    built.clear();
    TTzDbf t;
    ASSERT_TRUE(OpenWithList(t, c.mode, &built));
    EXPECT_EQ(built.size(), c.builds ? 1u : 0u);
    EXPECT_EQ(t.RowMap(), (std::vector<int32_t>{2, 3, 1}));
  }
  // A record appended behind the index's back: only ciVerifyHeader sees the count differ.
  Select(1);
  USE(Path("t.dbf") + " EXCLUSIVE");
  AddRecord({"D", "5"});
  CloseArea();
  for (TCreateIndexType mode : {ciNotFound, ciVerifyHeader}) {
    built.clear();
    TTzDbf t;
    ASSERT_TRUE(OpenWithList(t, mode, &built));
    EXPECT_EQ(built.size(), mode == ciVerifyHeader ? 1u : 0u);
    if (mode == ciVerifyHeader) {
      EXPECT_EQ(t.RowMap(), (std::vector<int32_t>{4, 2, 3, 1}));
    }
  }
  // A damaged file is built again.
  {
    std::vector<uint8_t> bytes = ReadBytes(ndx);
    std::fill(bytes.begin(), bytes.begin() + 24, 0xFF);
    WriteBytes(ndx, bytes);
    built.clear();
    TTzDbf t;
    ASSERT_TRUE(OpenWithList(t, ciNotFound, &built));
    EXPECT_EQ(built.size(), 1u);
    EXPECT_EQ(t.RowMap(), (std::vector<int32_t>{4, 2, 3, 1}));
  }
  // Missing with ciNever, or refused by OnBeforeMakeIndex: the open fails with the engine's
  // message.
  for (bool never : {true, false}) {
    fs::remove(ndx);
    built.clear();
    dialogs_.dialogs.messages.clear();
    TTzDbf t;
    EXPECT_FALSE(OpenWithList(t, never ? ciNever : ciNotFound, &built, false));
    EXPECT_EQ(built.size(), never ? 0u : 1u);
    EXPECT_TRUE(dialogs_.dialogs.Showed("size.ndx")) << never;
    EXPECT_FALSE(fs::exists(ndx));
    for (const auto& area : WorkAreas) EXPECT_TRUE(area == nullptr) << "the table stayed open";
  }
}

// Key callbacks read the record being indexed through the dataset's fields; the index keeps the
// callback's order for records appended later, and an index file opens into a chosen order.
TEST_F(DbfDatasetTest, KeyCallbackIndexesAndOrders) {
  MakeTable({{"ab", "3"}, {"c", "1"}, {"defg", "2"}});
  TTzDbf t;
  t.SetDbfFileName(Path("t.dbf"));
  t.Open();
  t.Go(2);
  // Longest name first: the key is 10 minus the name's length, as two digits.
  const TTzDbf::KeyCallback byLength = [](TTzDbf& d) {
    const int n = 10 - static_cast<int>(d.GetText(1).size());
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
  };
  t.IndexOnCB(Path("len.ndx"), byLength);
  EXPECT_EQ(t.RowMap(), (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(t.RecNo(), 2);
  t.IndexOn("SIZE", Path("size.ndx"));
  t.SetIndexToLFN(Path("size.ndx"), 1);
  EXPECT_EQ(t.RowMap(), (std::vector<int32_t>{2, 3, 1}));
  t.SetIndexToCB(Path("len.ndx"), 1, byLength);
  t.Append();
  t.SetText(1, "abcdefg");
  t.SetInt(2, 9);
  t.Post();
  EXPECT_EQ(t.RowMap(), (std::vector<int32_t>{4, 3, 1, 2}));
  t.First();
  EXPECT_EQ(t.GetText(1), "abcdefg");
}

// The component's name is the alias unless another open table has it; Exclusive reopens the
// table, after which another program cannot open it.
TEST_F(DbfDatasetTest, AliasAndExclusiveReopen) {
  const std::string path = MakeTable({{"A", "1"}});
  TTzDbf t, u;
  t.Name = " parts\t";
  t.SetDbfFileName(path);
  t.Open();
  ASSERT_TRUE(t.SelectArea("Alias"));
  EXPECT_EQ(AliasName(), "PARTS");
  u.Name = "parts";
  u.SetDbfFileName(path);
  u.Open();  // the name is taken: the table's own alias
  ASSERT_TRUE(u.Active());
  u.Close();
  t.Go(1);
  Peer peer;
  EXPECT_EQ(peer.Do("use " + path), 0);
  EXPECT_EQ(peer.Do("close"), 0);
  t.SetExclusive(true);
  ASSERT_TRUE(t.Active());
  EXPECT_TRUE(WorkAreas[t.WorkAreaNo()]->Exclusive);
  EXPECT_NE(peer.Do("use " + path), 0);
  t.SetExclusive(false);
  EXPECT_EQ(peer.Do("use " + path), 0);
}

// A header whose record count lags behind the file (a program that ended while appending): with
// AutoFixRecCount the count is taken from the file's size for this open only; without it the
// table is refused rather than read with records left out.
TEST_F(DbfDatasetTest, AutoFixRecCountTakesTheCountFromTheFile) {
  const std::string path = MakeTable({{"A", "1"}, {"B", "2"}, {"C", "3"}});
  std::vector<uint8_t> bytes = ReadBytes(path);
  bytes[4] = 1;
  WriteBytes(path, bytes);
  for (bool fix : {false, true}) {
    TTzDbf t;
    t.AutoFixRecCount = fix;
    t.SetExclusive(true);  // a shared table counts again at every look
    t.SetDbfFileName(path);
    if (fix) {
      t.Open();
      EXPECT_EQ(t.RecordCount(), 3);
    } else {
      std::string refused;
      try {
        t.Open();
      } catch (const DatasetError& e) {
        refused = e.what();
      }
      EXPECT_NE(refused.find("Error # 210"), std::string::npos) << refused;
      EXPECT_FALSE(t.Active());
    }
    EXPECT_EQ(FixRecordCount, 0);
  }
}

// Another process holds the record lock: the event decides. Retried until the peer lets go, the
// post is written; given up, nothing is written; without an event "Lock failed [Post]" is told.
TEST_F(DbfDatasetTest, RecordLockedByAnotherProcessRetriedOrGivenUp) {
  const std::string path = MakeTable({{"A", "1"}, {"B", "2"}});
  TTzDbf t;
  t.SetDbfFileName(path);
  t.Open();
  Peer peer;
  ASSERT_EQ(peer.Do("use " + path), 0);
  ASSERT_EQ(peer.Do("rlock 1"), 1);
  std::vector<std::string> words;
  t.OnLockFailed = [&](const std::string& word) {
    words.push_back(word);
    if (words.size() == 3) peer.Do("unlock");
    return true;
  };
  t.Go(1);
  t.SetText(1, "RETRIED");
  t.Post();
  EXPECT_EQ(words, (std::vector<std::string>{"Post", "Post", "Post"}));
  EXPECT_EQ(peer.Do("rlock 1"), 1);
  words.clear();
  t.OnLockFailed = [&](const std::string& word) {
    words.push_back(word);
    return false;
  };
  t.SetText(1, "DROPPED");
  t.Post();
  t.Delete();
  EXPECT_EQ(words, (std::vector<std::string>{"Post", "Delete"}));
  t.OnLockFailed = nullptr;
  t.SetText(1, "TOLD");
  t.Post();
  EXPECT_TRUE(dialogs_.dialogs.Showed("Lock failed [Post]"));
  peer.Do("unlock");
  t.Close();
  Select(1);
  USE(path);
  GO(1);
  EXPECT_EQ(Text(1), "RETRIED");
  EXPECT_FALSE(Deleted());
  CloseArea();
}

}  // namespace
}  // namespace qir8::dbf::test
