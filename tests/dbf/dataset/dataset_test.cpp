// The dataset classes: buffers and states over a DBF table, field definitions, BLOB streams and
// the virtual-file dataset with its disk file.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "dbf/dataset/dbf_dataset.h"
#include "dbf/dataset/vfile_dataset.h"
#include "dbf/dbf_test_support.h"
#include "dbf/memo/memo_unit.h"
#include "foundation/calc_state.h"

namespace qir8::dbf::test {
namespace {

// A missing reader skips the check, except on CI, where it fails.
bool ReaderPresent(const std::string& module) {
  if (HaveModule(module)) return true;
  const char* ci = std::getenv("CI");
  if (ci && std::string(ci) == "true") ADD_FAILURE() << "reader missing: " << module;
  return false;
}

class DatasetTest : public DbfTest {
 protected:
  // PARTNO C(12), PRICE N(8,2), QUANTITIES N(5), OK L, MADE D, NOTE M; three records, the
  // third marked deleted.
  std::string MakeParts() {
    const std::string path = Create("parts.dbf", {{"PARTNO", 'C', 12, 0},
                                                  {"PRICE", 'N', 8, 2},
                                                  {"QUANTITIES", 'N', 5, 0},
                                                  {"OK", 'L', 1, 0},
                                                  {"MADE", 'D', 8, 0},
                                                  {"NOTE", 'M', 10, 0}});
    Select(1);
    USE(path + " EXCLUSIVE");
    AddRecord({"BOLT", "3.14159", "10", "T", "01/02/99"});
    AddRecord({"NUT", "0.5", "200", "F", ""});
    AddRecord({"WASHER", "12.5", "7", "T", ""}, true);
    CloseArea();
    return path;
  }
};

TEST_F(DatasetTest, FieldDefinitionsAreCorrectedRuleAfterRule) {
  struct Case {
    FieldDescriptor in;
    FieldDescriptor out;
  };
  const Case cases[] = {
      {{"A", 'N', 25, 20}, {"A", 'N', 20, 18}},
      {{"B", 'N', 20, 19}, {"B", 'N', 20, 18}},
      {{"C", 'N', 21, 20}, {"C", 'N', 20, 18}},  // both limits, then length - 2
      {{"D", 'N', 3, 2}, {"D", 'N', 3, 1}},
      {{"H", 'N', 25, 24}, {"H", 'N', 20, 18}},  // not 20,23 from the original values
      {{"I", 'N', 1, 1}, {"I", 'N', 1, 0}},      // never negative decimals
      {{"E", 'C', 255, 0}, {"E", 'C', 254, 0}},
      {{"F", 'Q', 5, 0}, {"F", 'C', 5, 0}},
      {{"G", 'N', 8, 2}, {"G", 'N', 8, 2}},
  };
  for (const Case& c : cases) {
    FieldDescriptor d = c.in;
    dialogs_.dialogs.messages.clear();
    CheckFieldDef(&d, "tz");
    EXPECT_EQ(d.Type, c.out.Type) << c.in.Name;
    EXPECT_EQ(d.Length, c.out.Length) << c.in.Name;
    EXPECT_EQ(d.Decimals, c.out.Decimals) << c.in.Name;
    EXPECT_EQ(dialogs_.dialogs.Showed("Will use corrected definition"), c.in.Name != std::string("G"));
    EXPECT_LE(d.Decimals, std::max(0, std::min(18, d.Length - 2))) << c.in.Name;
  }
  EXPECT_FALSE(CreateTableFromFields(Path("bad.dbf"), {"NAME,C,10,0", "X,C,5"}, "tz"));
  EXPECT_FALSE(fs::exists(Path("bad.dbf")));
}

TEST_F(DatasetTest, RegionalSettingsChooseTheDateLayout) {
  ApplyRegionalSettings({',', '.', "dd.MM.yyyy", '.'});
  EXPECT_EQ(TzDateType, 5);
  EXPECT_TRUE(TzCentury);
  EXPECT_EQ(TzDecimalChar, ',');
  ApplyRegionalSettings({'.', ',', "yyyy-MM-dd", '-'});
  EXPECT_EQ(TzDateType, 1);
  ApplyRegionalSettings({'.', ',', "dd-MM-yy", '-'});
  EXPECT_EQ(TzDateType, 3);
  EXPECT_FALSE(TzCentury);
}

TEST_F(DatasetTest, BrowseEditPostCancelAppendDeleteAndMoves) {
  const std::string path = MakeParts();
  TTzDbf t;
  int changes = 0;
  t.OnChange = [&] { ++changes; };
  t.SetDbfFileName(path);
  t.Open();
  ASSERT_TRUE(t.Active());
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(t.GetTextByName("partno"), "BOLT");
  EXPECT_NEAR(static_cast<double>(t.GetFloat(t.FieldIndex("PRICE"))), 3.14, 1e-12);  // rounded
  EXPECT_TRUE(t.GetBoolByName("OK"));
  EXPECT_EQ(t.FieldIndex("quantities_of_parts"), 3);  // names are cut to 10 characters
  EXPECT_THROW(t.FieldIndex("NOSUCH"), DatasetError);

  // Setting a field in browse state starts an edit; a move posts it.
  changes = 0;
  t.SetTextByName("PARTNO", "SCREW");
  EXPECT_EQ(t.State(), DatasetState::Edit);
  t.Next();
  EXPECT_EQ(t.State(), DatasetState::Browse);
  EXPECT_EQ(t.RecNo(), 2);
  EXPECT_GT(changes, 0);
  t.Go(1);
  EXPECT_EQ(t.GetText(1), "SCREW");
  // Cancel restores the stored values, in the buffer and in the record image.
  t.SetFloatByName("PRICE", 99);
  t.Cancel();
  EXPECT_EQ(t.GetText(2), "3.14");
  EXPECT_EQ(AllTrim(t.SField(2)), "3.14");
  // Append and post: a new last record.
  t.Append();
  EXPECT_EQ(t.State(), DatasetState::Insert);
  t.SetTextByName("PARTNO", "PIN");
  t.SetIntByName("QUANTITIES", 4);
  t.Post();
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_EQ(t.RecNo(), 4);
  EXPECT_EQ(t.GetText(3), "4");
  // Moves and their ends.
  t.First();
  EXPECT_EQ(t.RecNo(), 1);
  t.Prior();
  EXPECT_TRUE(t.Bof());
  t.Last();
  EXPECT_EQ(t.RecNo(), 4);
  t.Next();
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.RecNo(), 4);
  t.Go(0);
  EXPECT_TRUE(t.Eof());
  // Locate, bookmarks.
  EXPECT_TRUE(t.Locate({"partno"}, {"nut"}, true, false));
  EXPECT_EQ(t.RecNo(), 2);
  EXPECT_FALSE(t.Locate({"PARTNO"}, {"ZZZ"}, false, false));
  EXPECT_EQ(t.RecNo(), 2);
  EXPECT_EQ(TTzDataSet::CompareBookmarks(0, 5), 1);
  EXPECT_EQ(TTzDataSet::CompareBookmarks(5, 0), -1);
  EXPECT_EQ(TTzDataSet::CompareBookmarks(0, 0), 0);
  // Hiding deleted records moves off record 3.
  t.Go(3);
  EXPECT_TRUE(t.IsRecordDeleted());
  t.SetHideDeletedRecs(true);
  EXPECT_NE(t.RecNo(), 3);
  // Delete marks the record.
  t.Go(2);
  t.SetHideDeletedRecs(false);
  t.Delete();
  t.Go(2);
  EXPECT_TRUE(t.IsRecordDeleted());
  // With a controlling index, Locate seeks the values in it whatever the field names.
  t.IndexOn("PARTNO", Path("pn"));
  t.SetIndexTo(Path("pn.ndx"));
  t.Go(1);
  EXPECT_TRUE(t.Locate({"NO_SUCH_FIELD"}, {"NUT"}, false, false));
  EXPECT_EQ(t.RecNo(), 2);
  EXPECT_FALSE(t.Locate({"PARTNO"}, {"NU"}, false, false));
  EXPECT_TRUE(t.Locate({"PARTNO"}, {"NU"}, false, true));
  t.Close();
  // Closed: positioning reports, sets AbortFlag and returns neutral values.
  foundation::CurrentCalc().AbortFlag = 0;
  dialogs_.dialogs.messages.clear();
  EXPECT_EQ(t.RecNo(), 0);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(dialogs_.dialogs.Showed("Database is not open [tzdbf.RecNo]"));
}

// Without the program's hooks a dataset that gives up leaves only the engine's status: no box and
// AbortFlag as it was.
TEST_F(DatasetTest, ClosedDatasetWithoutTheProgramsHooksLeavesOnlyTheStatus) {
  TTzDbf t;
  const TzProgramHooksRec installed = TzProgramHooks;
  TzProgramHooks = TzProgramHooksRec{};
  foundation::CurrentCalc().AbortFlag = 0;
  EXPECT_EQ(t.RecNo(), 0);
  TzProgramHooks = installed;
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  EXPECT_TRUE(dialogs_.dialogs.messages.empty());
  EXPECT_EQ(TzLastError, 1103);
  const std::string& message = TzReportedMessage;
  EXPECT_NE(message.find("Database is not open ["), std::string::npos) << message;
  EXPECT_NE(message.find(".RecNo]"), std::string::npos) << message;
}

// A date field shorter than 8 characters (a damaged or foreign header): storing the date of the
// buffer stays inside that field's room and leaves the field after it as it was.
TEST_F(DatasetTest, ShortDateFieldLeavesItsNeighbourAlone) {
  std::vector<uint8_t> h(32 + 2 * 32 + 1, 0);
  h[0] = 3;
  h[4] = 1;
  h[8] = static_cast<uint8_t>(h.size());
  h[10] = 1 + 4 + 3;
  const struct {
    const char* name;
    char type;
    uint8_t length;
  } fields[] = {{"BORN", 'D', 4}, {"NAME", 'C', 3}};
  for (int i = 0; i < 2; ++i) {
    std::memcpy(&h[32 + 32 * i], fields[i].name, std::strlen(fields[i].name));
    h[32 + 32 * i + 11] = static_cast<uint8_t>(fields[i].type);
    h[32 + 32 * i + 16] = fields[i].length;
  }
  h[32 + 2 * 32] = 0x0D;
  for (char ch : std::string(" 2024abc")) h.push_back(static_cast<uint8_t>(ch));
  h.push_back(0x1A);
  WriteBytes(Path("short.dbf"), h);
  TTzDbf t;
  t.SetDbfFileName(Path("short.dbf"));
  t.Open();
  ASSERT_TRUE(t.Active());
  t.SetText(1, t.GetText(1));
  EXPECT_EQ(FieldText(2), "abc");  // the work area's image of the next field
  t.Post();
  EXPECT_EQ(t.GetText(2), "abc");
  t.Close();
  const auto bytes = ReadBytes(Path("short.dbf"));
  EXPECT_EQ(std::string(bytes.begin() + h.size() - 4, bytes.begin() + h.size() - 1), "abc");
}

TEST_F(DatasetTest, BufferLayoutAndFrameworkErrors) {
  const std::string path = MakeParts();
  TTzDbf t;
  EXPECT_THROW(
      {
        try {
          t.Open();
        } catch (const DatasetError& e) {
          EXPECT_STREQ(e.what(), "The FileName property of the dataset not set");
          throw;
        }
      },
      DatasetError);
  t.SetDbfFileName(path);
  t.Open();
  // deleted flag 1, C 13, N with decimals 8, N 4, L 2, D 8, M 4; then 6 + 4.
  EXPECT_EQ(t.RecordDataSize(), 1u + 13 + 8 + 4 + 2 + 8 + 4);
  EXPECT_EQ(t.ActiveBuffer().size(), t.RecordDataSize() + 10);
  EXPECT_EQ(t.FieldDef(5).Offset, 1u + 13 + 8 + 4 + 2);
  double date = 0;
  std::memcpy(&date, t.ActiveBuffer().data() + t.FieldDef(5).Offset, 8);
  EXPECT_EQ(date, 36192.0);  // 01/02/99 (day first): 1999-02-01 as days since 1899-12-30
  t.ReadOnly = true;
  EXPECT_THROW(t.SetText(1, "X"), DatasetError);
}

TEST_F(DatasetTest, BlobStreamsKeepOrReplaceTheMemo) {
  const std::string path = MakeParts();
  TTzDbf t;
  t.SetDbfFileName(path);
  t.Open();
  {
    TTzBlobStream w(t, 6, TTzBlobStream::kWrite);
    EXPECT_EQ(w.Write("memo text", 9), 9);
  }
  t.Post();
  const int32_t ref = t.GetMemoRef(6);
  ASSERT_NE(ref, 0);
  {
    TTzBlobStream rw(t, 6, TTzBlobStream::kReadWrite);
    char buf[32] = {};
    EXPECT_EQ(rw.Read(buf, 32), 9);
    EXPECT_STREQ(buf, "memo text");
  }
  EXPECT_EQ(t.GetMemoRef(6), ref);  // read, never written: the memo stays
  {
    TTzBlobStream rw(t, 6, TTzBlobStream::kReadWrite);
    rw.Write("new", 3);
  }
  const int32_t rewritten = t.GetMemoRef(6);
  EXPECT_NE(rewritten, ref);
  std::string old;
  ASSERT_TRUE(ReadMemo(ref, &old));
  EXPECT_EQ(old, "memo text");  // a rewrite takes new blocks: a reader of the old one is safe
  t.Cancel();
  {
    TTzBlobStream w(t, 6, TTzBlobStream::kWrite);
  }
  EXPECT_EQ(t.GetMemoRef(6), 0);  // a write stream released without writing empties the field
  t.Cancel();
  EXPECT_EQ(t.GetMemoRef(6), ref);
}

// A date typed into a date field: what the engine's date check or the system's conversion reads
// is stored; anything else is refused with the date message and the old value stays, no edit
// started.
TEST_F(DatasetTest, TypedDateIsStoredOrRefusedKeepingTheOldValue) {
  const std::string path = MakeParts();
  TzWords.True = "?";
  ApplyRegionalSettings({',', '.', "dd.MM.yyyy", '.', "dddd, d. MMMM yyyy"});
  EXPECT_EQ(TzWords.True, "True");  // the engine's words are loaded at start-up
  EXPECT_EQ(TzWords.Yes, "Yes");
  TTzDbf t;
  t.SetDbfFileName(path);
  t.Open();
  const int made = t.FieldIndex("MADE");
  ASSERT_EQ(t.GetText(made), "01.02.1999");
  const struct {
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"29.02.2024", "29.02.2024"}, {"1.3.2024", "01.03.2024"}, {"5.6.07", "05.06.2007"},
      {"31.02.2024", nullptr},      {"29.02.2023", nullptr},    {"31.04.2024", nullptr},
      {"12.13.2024", nullptr},      {"1.2.3.4", nullptr},       {"abc", nullptr},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    t.Go(1);
    const std::string before = t.GetText(made);
    if (c.stored == nullptr) {
      try {
        t.SetText(made, c.typed);
        ADD_FAILURE() << "accepted";
      } catch (const DatasetError& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string(" Invalid date ") + c.typed + "  dd.MM.yyyy  dddd, d. MMMM yyyy  \".\" True  5");
      }
      EXPECT_EQ(t.GetText(made), before);
      EXPECT_EQ(t.State(), DatasetState::Browse);
    } else {
      t.SetText(made, c.typed);
      t.Post();
      t.Go(1);
      EXPECT_EQ(t.GetText(made), c.stored);
    }
  }
  t.Close();
  ApplyRegionalSettings(RegionalSettings{});
}

// Recall: a pending edit of a record not deleted stays pending; one of the deleted record is
// posted, then the record is recalled between BeforeRestore and AfterRestore; a pending insert is
// only dropped (the record the engine stood on stays deleted).
TEST_F(DatasetTest, RecallPostsOrKeepsTheEditAndNeverFollowsACancelledInsert) {
  const std::string path = MakeParts();
  TTzDbf t;
  std::vector<std::string> events;
  t.BeforeRestore = [&](TTzDataSet& d) { events.push_back("before " + std::to_string(d.RecNo())); };
  t.AfterRestore = [&](TTzDataSet& d) {
    events.push_back("after " + std::to_string(d.RecNo()) + (d.IsRecordDeleted() ? " deleted" : ""));
  };
  t.SetDbfFileName(path);
  t.Open();
  t.Go(1);
  t.SetText(1, "EDITED");
  t.Recall();
  EXPECT_EQ(t.State(), DatasetState::Edit);
  EXPECT_EQ(t.GetText(1), "EDITED");
  t.Cancel();
  t.Go(3);
  t.SetText(1, "WASHER2");
  t.SetRecordDeleted(false);
  EXPECT_EQ(t.State(), DatasetState::Browse);
  EXPECT_FALSE(t.IsRecordDeleted());
  EXPECT_EQ(t.GetText(1), "WASHER2");
  EXPECT_EQ(events, (std::vector<std::string>{"before 3", "after 3"}));
  t.Go(2);
  t.Delete();
  events.clear();
  t.Append();
  t.Recall();
  EXPECT_EQ(t.State(), DatasetState::Browse);
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_TRUE(events.empty());
  t.Go(2);
  EXPECT_TRUE(t.IsRecordDeleted());
  t.SetRecordDeleted(true);  // already so: nothing
  t.Close();
  Select(1);
  USE(path);
  GO(2);
  EXPECT_TRUE(Deleted());
  GO(3);
  EXPECT_FALSE(Deleted());
  EXPECT_EQ(Text(1), "WASHER2");
  CloseArea();
}

// Emptiness counts only the records shown; DirectOpenClose wants an open dataset; a new table
// name is trimmed, given the table extension and opened again; a failed engine step leaves a
// pending edit as it was.
TEST_F(DatasetTest, HiddenRecordsEmptinessFileNameAndEngineErrors) {
  const std::string path = MakeParts();
  TTzDbf t;
  t.DirectOpenClose(true);
  EXPECT_TRUE(dialogs_.dialogs.Showed("DataSet must be active. tzdbf"));
  EXPECT_EQ(TzLastError, 1103);
  t.SetDbfFileName("  " + Path("parts") + "  ");
  EXPECT_EQ(t.DbfFileName(), Path("parts.dbf"));
  t.Open();
  dialogs_.dialogs.messages.clear();
  t.DirectOpenClose(true);
  EXPECT_TRUE(dialogs_.dialogs.messages.empty());
  // Two of three deleted, then all three: hidden, the table counts as empty.
  t.Go(1);
  t.Delete();
  t.SetHideDeletedRecs(true);
  EXPECT_FALSE(t.IsEmpty());
  t.Go(2);
  t.Delete();
  EXPECT_TRUE(t.IsEmpty());
  t.Edit();  // editing an empty dataset starts a new record
  EXPECT_EQ(t.State(), DatasetState::Insert);
  t.Cancel();
  t.SetHideDeletedRecs(false);
  EXPECT_FALSE(t.IsEmpty());
  EXPECT_EQ(t.RecNo(), 1);
  // A name set on an open dataset reopens it; "name." keeps its missing extension.
  const std::string other = Create("other.dbf", {{"CODE", 'C', 4, 0}});
  t.SetDbfFileName(other.substr(0, other.size() - 4));
  EXPECT_TRUE(t.Active());
  EXPECT_EQ(t.FieldDef(1).Name, "CODE");
  t.Close();
  t.SetDbfFileName(Path("x."));
  EXPECT_EQ(t.DbfFileName(), Path("x."));
  // An index build that fails: the edit typed before stays pending, not re-read from the table.
  t.SetDbfFileName(path);
  t.Open();
  t.Go(2);
  t.SetText(1, "TYPED");
  t.IndexOn("NOSUCHFIELD+", Path("bad"));
  EXPECT_NE(TzLastError, 0);
  EXPECT_EQ(t.State(), DatasetState::Edit);
  EXPECT_EQ(t.GetText(1), "TYPED");
  t.Post();
  t.Go(2);
  EXPECT_EQ(t.GetText(1), "TYPED");
}

// Calculated fields are blank until OnCalcFields stores them, computed for every record read and,
// with AutoCalcFields, after every change of a data field; Lookup reads them without moving.
TEST_F(DatasetTest, CalculatedFieldsAndLookup) {
  const std::string path = MakeParts();
  TTzDbf t;
  t.DefineCalcField("TOTAL", 'N', 10, 2);
  t.DefineCalcField("LABEL", 'C', 20);
  t.SetDbfFileName(path);
  t.Open();
  const int total = t.FieldIndex("total");
  EXPECT_LT(total, 0);
  EXPECT_EQ(t.GetText(total), "");  // no value stored yet
  t.Close();
  int calls = 0;
  t.OnCalcFields = [&](TTzDataSet& d) {
    ++calls;
    EXPECT_EQ(d.State(), DatasetState::CalcFields);
    EXPECT_THROW(d.SetText(1, "X"), DatasetError);  // data fields cannot be set here
    d.SetFloat(d.FieldIndex("TOTAL"), d.GetFloat(d.FieldIndex("PRICE")) * d.GetFloat(d.FieldIndex("QUANTITIES")));
    d.SetText(d.FieldIndex("LABEL"), d.GetText(1) + "!");
  };
  t.Open();
  EXPECT_GT(calls, 0);
  EXPECT_EQ(t.GetText(total), "31.40");
  EXPECT_EQ(t.GetTextByName("LABEL"), "BOLT!");
  t.SetIntByName("QUANTITIES", 20);
  EXPECT_EQ(t.GetText(total), "62.80");  // at once
  t.Cancel();
  t.AutoCalcFields = false;
  t.SetIntByName("QUANTITIES", 30);
  EXPECT_EQ(t.GetText(total), "31.40");  // only when the record is read again
  t.Post();
  EXPECT_EQ(t.GetText(total), "94.20");
  t.AutoCalcFields = true;
  int scrolls = 0;
  t.AfterScroll = [&](TTzDataSet&) { ++scrolls; };
  std::vector<std::string> values;
  ASSERT_TRUE(t.Lookup({"PARTNO"}, {"NUT"}, {"PRICE", "TOTAL", "LABEL"}, &values));
  EXPECT_EQ(values, (std::vector<std::string>{"0.50", "100.00", "NUT!"}));
  EXPECT_FALSE(t.Lookup({"PARTNO"}, {"nut"}, {"PRICE"}, &values));  // letter case counts
  EXPECT_EQ(t.RecNo(), 1);
  EXPECT_EQ(t.GetText(total), "94.20");
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(AllTrim(t.SField(1)), "BOLT");
}

// The scroll events around the framework's moves; setting the current record number is no move;
// the find moves step over hidden records and stay where they are at either end.
TEST_F(DatasetTest, ScrollEventsAndFindMoves) {
  const std::string path = MakeParts();
  TTzDbf t;
  t.SetDbfFileName(path);
  t.SetHideDeletedRecs(true);  // record 3 is hidden
  t.Open();
  std::string log;
  t.BeforeScroll = [&](TTzDataSet& d) { log += "b" + std::to_string(d.RecNo()); };
  t.AfterScroll = [&](TTzDataSet& d) { log += "a" + std::to_string(d.RecNo()); };
  t.Next();
  EXPECT_EQ(log, "b1a2");
  log.clear();
  t.SetRecNo(2);
  EXPECT_EQ(log, "");
  t.SetRecNo(1);
  EXPECT_EQ(log, "b2a1");
  log.clear();
  EXPECT_TRUE(t.FindLast());
  EXPECT_EQ(t.RecNo(), 2);
  EXPECT_FALSE(t.FindNext());
  EXPECT_EQ(t.RecNo(), 2);
  EXPECT_EQ(log, "b1a2b2");  // no after-scroll without a move
  EXPECT_TRUE(t.FindPrior());
  EXPECT_EQ(t.RecNo(), 1);
  EXPECT_FALSE(t.FindPrior());
  EXPECT_EQ(t.RecNo(), 1);
  EXPECT_TRUE(t.FindFirst());
  EXPECT_TRUE(t.FindNext());
  EXPECT_EQ(t.RecNo(), 2);
  log.clear();
  EXPECT_TRUE(t.Locate({"PARTNO"}, {"BOLT"}, false, false));
  EXPECT_EQ(log, "b2a1");
}

class VFileDatasetTest : public DatasetTest {
 protected:
  static std::vector<std::string> Keys(TTzVFile& v) {
    std::vector<std::string> out;
    for (v.First(); !v.Eof(); v.Next()) {
      out.push_back(v.GetText(1));
      if (v.RecNo() == v.RecordCount()) break;
    }
    return out;
  }
  std::string MakeDisk() {
    const std::string path = Create("disk.dbf", {{"NAME", 'C', 8, 0}, {"NUM", 'N', 6, 0}});
    Select(1);
    USE(path + " EXCLUSIVE");
    for (const char* n : {"30", "4", "200"}) AddRecord({n, n});
    CloseArea();
    return path;
  }
};

TEST_F(VFileDatasetTest, OpenFillSortAndSave) {
  const std::string path = MakeDisk();
  {
    TTzVFile v;
    v.DbfFields = {"NAME,C,8"};
    EXPECT_THROW(v.Open(), DatasetError);  // two commas only
  }
  {
    TTzVFile v;
    v.DbfFields = {"NAME,C,8,0", "NUM,N,6,0"};
    v.SetDbfFileName(path);
    v.PopulateFromDisk = true;
    v.SetAppendMode(ASCENDING);
    v.Open();
    EXPECT_EQ(Keys(v), (std::vector<std::string>{"4", "30", "200"}));  // key: field 1 as number
    v.SetAppendMode(FIFO);
    v.Append();
    v.SetText(1, "1");
    v.Post();
    EXPECT_EQ(v.RecNo(), 4);
  }
  {
    TTzVFile v;
    v.DbfFields = {"NAME,C,8,0", "NUM,N,6,0"};
    v.SetDbfFileName(path);
    v.PopulateFromDisk = true;
    v.SetAppendMode(LIFO);
    v.Open();
    EXPECT_EQ(Keys(v), (std::vector<std::string>{"30", "4", "200"}));  // file order
    v.Append();
    v.SetText(1, "new");
    v.Post();
    EXPECT_EQ(Keys(v).front(), "new");  // later appends go to the front
  }
  // Saving: untouched without a change, exactly the records after one.
  const auto before = ReadBytes(path);
  {
    TTzVFile v;
    v.DbfFields = {"NAME,C,8,0", "NUM,N,6,0"};
    v.SetDbfFileName(path);
    v.PopulateFromDisk = v.SaveToDisk = true;
    v.Open();
    v.Close();
  }
  EXPECT_EQ(ReadBytes(path), before);
  {
    TTzVFile v;
    v.DbfFields = {"NAME,C,8,0", "NUM,N,6,0"};
    v.SetDbfFileName(path);
    v.PopulateFromDisk = v.SaveToDisk = true;
    v.KeyMaker = [](TTzVFile& self) { return self.GetText(2); };
    v.SetAppendMode(DESCENDING);
    v.Open();
    v.Append();
    v.SetText(1, "ADDED");
    v.SetInt(2, 50);
    v.Post();
    EXPECT_EQ(Keys(v), (std::vector<std::string>{"200", "ADDED", "30", "4"}));
  }
  bool ok = false;
  if (!ReaderPresent("dbfread")) GTEST_SKIP() << "dbfread missing";
  const std::string out = RunPython(
      "import dbfread\nfor r in dbfread.DBF(r'" + path + "'):\n    print(r['NAME'].strip(), r['NUM'])\n",
      &ok);
  ASSERT_TRUE(ok) << out;
  EXPECT_EQ(out, "200 200\nADDED 50\n30 30\n4 4\n");
  // A file whose fields differ is refused.
  TTzVFile v;
  v.DbfFields = {"OTHER,C,8,0"};
  v.SetDbfFileName(path);
  v.Open();
  dialogs_.dialogs.messages.clear();
  EXPECT_FALSE(v.ReadFromDisk());
  EXPECT_TRUE(dialogs_.dialogs.Showed("differ"));
  EXPECT_EQ(v.RecordCount(), 0);
}

TEST_F(VFileDatasetTest, SavedMemoTableKeepsItsMemoFile) {
  const std::string path = Create("memo.dbf", {{"NAME", 'C', 8, 0}, {"NOTE", 'M', 10, 0}});
  Select(1);
  USE(path + " EXCLUSIVE");
  ClearRecord();
  SetField(1, "ONE");
  const int32_t ref = AddMemo("the memo of one");
  std::memcpy(FieldAddress(2), &ref, 4);
  Append();
  CloseArea();
  {
    TTzVFile v;
    v.DbfFields = {"NAME,C,8,0", "NOTE,M,10,0"};
    v.SetDbfFileName(path);
    v.PopulateFromDisk = v.SaveToDisk = true;
    v.Open();
    ASSERT_EQ(v.RecordCount(), 1);
    EXPECT_EQ(v.FieldDef(2).Type, 'N');  // a virtual file keeps the reference as a number
    v.Append();
    v.SetText(1, "TWO");
    v.Post();
  }
  EXPECT_TRUE(fs::exists(Path("memo.DBT")));
  for (const auto& e : fs::directory_iterator(dir_))  // no temporary table left behind
    EXPECT_EQ(e.path().string().find('$'), std::string::npos) << e.path();
  bool ok = false;
  if (!ReaderPresent("dbfread")) GTEST_SKIP() << "dbfread missing";
  const std::string out = RunPython(
      "import dbfread\nfor r in dbfread.DBF(r'" + path + "'):\n    print(r['NAME'].strip(), repr(r['NOTE']))\n",
      &ok);
  ASSERT_TRUE(ok) << out;
  EXPECT_EQ(out.rfind("ONE 'the memo of one", 0), 0u) << out;
  EXPECT_NE(out.find("TWO None"), std::string::npos) << out;
}

// Saving runs out of room midway (a file-size limit in a child process, as a full disk): the
// disk table stays as it was, no temporary table is left, and the failure is told.
TEST_F(VFileDatasetTest, SaveFailingMidwayKeepsTheTable) {
  const std::string path = MakeDisk();
  const auto before = ReadBytes(path);
  const pid_t pid = ::fork();
  if (pid == 0) {
    TTzVFile v;
    v.DbfFields = {"NAME,C,8,0", "NUM,N,6,0"};
    v.SetDbfFileName(path);
    v.PopulateFromDisk = v.SaveToDisk = true;
    v.Open();
    for (int i = 0; i < 300; ++i) {
      v.Append();
      v.SetText(1, "ROW" + std::to_string(i));
      v.Post();
    }
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &r);
    const bool saved = v.WriteToDisk();
    ::_exit(!saved && dialogs_.dialogs.Showed("Cannot write") ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail, or said nothing";
  EXPECT_EQ(ReadBytes(path), before);
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().string().find('$'), std::string::npos) << e.path();
}

TEST_F(VFileDatasetTest, InsertionAtTheEndAppendsLast) {
  TTzVFile v;
  v.DbfFields = {"NAME,C,8,0"};
  v.SetAppendMode(INSERTION);
  v.Open();
  for (const char* n : {"a", "b", "c"}) {
    v.Append();
    v.SetText(1, n);
    v.Post();
  }
  EXPECT_EQ(Keys(v), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace qir8::dbf::test
