// The database access interface on real tables: the callers' five calling orders, the browse
// outcomes, field texts, the write-test and copy rules of DbOpen, and the mended faults.
#include "dbf/append_lock_holder.h"
#include "dbf/dataset/db_access_tdbf4.h"
#include "dbf/dbf_test_support.h"
#include "foundation/calc_messages.h"
#include "foundation/calc_state.h"
#include "foundation/data_file.h"
#include "foundation/db_access.h"

namespace qir8::dbf::test {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;
using Script = qir8::testing::ScriptedDialogs::BrowseScript;

class DbAccessTest : public DbfTest {
 protected:
  void SetUp() override {
    DbfTest::SetUp();
    fs::create_directories(dir_ / "temp");
    ProgramState.DbfDir = dir_.string();
    ProgramState.TempDir = (dir_ / "temp").string();
    WinConfig.CopyDbfToTemp = 0;
    foundation::ResetCalcMessages();
    window_ = std::make_unique<Tdbf4>();
    previous_ = foundation::InstallDbAccess(window_.get());
  }
  void TearDown() override {
    window_->CloseTable();
    foundation::InstallDbAccess(previous_);
    window_.reset();
    DbfTest::TearDown();
  }

  // NAME C(20), BORE N(8,2), COUNT N(4), OK L, NOTE M: records (A 10.00), (B 12.50), (C 8.00).
  std::string MakeTable(const std::string& name) {
    const std::string path = Create(name, {{"NAME", 'C', 20, 0},
                                           {"BORE", 'N', 8, 2},
                                           {"COUNT", 'N', 4, 0},
                                           {"OK", 'L', 1, 0},
                                           {"NOTE", 'M', 10, 0}});
    Select(1);
    USE(path + " EXCLUSIVE");
    AddRecord({"A", "10", "1", "T"});
    AddRecord({"B", "12.5", "2", "F"});
    AddRecord({"C", "8", "3", "T"});
    CloseArea();
    return path;
  }
  static std::string Text(int i) {
    std::string t;
    foundation::DbFieldText(i, &t);
    return t;
  }

  std::unique_ptr<Tdbf4> window_;
  foundation::DbAccess* previous_ = nullptr;
};

TEST_F(DbAccessTest, PickAStoredRecordThroughTheBrowser) {
  MakeTable("mat.dbf");
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 3, 2, {{1, "EDITED"}}});
  foundation::DbOpen("mat");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  foundation::DbGo(2);
  foundation::DbSetTitles("", "select material");
  foundation::DbBrowse("", 1);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(ProgramState.LastKeyChar, 13);
  EXPECT_EQ(ProgramState.BrowseRecordNo, 3);
  EXPECT_EQ(WinConfig.BrowseGridCol, 2);
  EXPECT_EQ(foundation::DbRecNo(), 3);
  EXPECT_EQ(TzTrimRight(Text(1)), "C");  // a pick changes no cell
  EXPECT_EQ(Text(2), "    8.00");
  ASSERT_EQ(dialogs_.dialogs.browseRequests.size(), 1u);
  EXPECT_TRUE(dialogs_.dialogs.browseRequests[0].SelectMode);
  EXPECT_EQ(dialogs_.dialogs.browseRequests[0].Caption, "select material   ");
  foundation::DbClose();
}

TEST_F(DbAccessTest, ReadAStoredRecordAndFieldTexts) {
  MakeTable("t.dbf");
  foundation::DbOpen("t.dbf");
  foundation::DbGo(2);
  EXPECT_EQ(Text(1), "B" + std::string(19, ' '));
  EXPECT_EQ(Text(2), "   12.50");
  EXPECT_EQ(Text(3), "   2");
  EXPECT_EQ(Text(4), "N");
  EXPECT_EQ(Text(5), "none");
  EXPECT_EQ(Text(0), "");  // outside 1..field count: empty
  EXPECT_EQ(Text(6), "");
  std::string name;
  foundation::DbFieldName(6, &name);
  EXPECT_EQ(name, "");
  TzDecimalChar = ',';
  EXPECT_EQ(Text(2), "   12,50");
  TzDecimalChar = '.';
  // Text search: the field of the hit, or 0 and the record stays.
  uint8_t field = 0;
  window_->SearchText("C", &field, true);
  EXPECT_EQ(field, 1);
  EXPECT_EQ(foundation::DbRecNo(), 3);
  field = 0;
  window_->SearchText("nowhere", &field, true);
  EXPECT_EQ(field, 0);
  EXPECT_EQ(foundation::DbRecNo(), 3);
  // Record numbers outside the table.
  foundation::DbGo(0);
  EXPECT_EQ(foundation::DbRecNo(), 1);
  foundation::DbGo(-5);
  EXPECT_EQ(foundation::DbRecNo(), 1);
  EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Count, 0);
  foundation::DbGo(4);
  EXPECT_EQ(foundation::DbRecNo(), 3);
  EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Texts[1], "Error  : DBF #4 not found.");
  foundation::DbClose();
}

TEST_F(DbAccessTest, AddARecordAndCloseAfterSettingFields) {
  const std::string path = MakeTable("t.dbf");
  // Order 3: set the fields, append, read the new number.
  foundation::DbOpen("t");
  foundation::DbGo(2);
  foundation::DbSetFieldText(1, "NEW");
  foundation::DbSetFieldFloat(2, 7.25);
  foundation::DbSetFieldFloat(0, 1);   // ignored
  foundation::DbSetFieldFloat(6, 1);   // ignored
  foundation::DbAppend();
  EXPECT_EQ(foundation::DbRecNo(), 4);
  foundation::DbClose();
  // The order of the presets dialog: append, set fields by name, close.
  foundation::DbOpen("t");
  foundation::DbAppend();
  foundation::DbSetTextByName("NAME", "PRESET");
  foundation::DbSetIntByName("COUNT", 9);
  foundation::DbSetBoolByName("OK", true);
  foundation::DbClose();
  foundation::DbOpen("t");
  EXPECT_EQ(foundation::DbRecCount(), 5);
  foundation::DbGo(2);
  EXPECT_EQ(TzTrimRight(Text(1)), "B");  // the record the values were set on is unchanged
  foundation::DbGo(4);
  EXPECT_EQ(TzTrimRight(Text(1)), "NEW");
  EXPECT_EQ(Text(2), "    7.25");
  EXPECT_EQ(Text(3), "   2");  // copied from the current record
  foundation::DbGo(5);
  EXPECT_EQ(TzTrimRight(Text(1)), "PRESET");
  EXPECT_EQ(Text(3), "   9");
  EXPECT_TRUE(foundation::DbGetBoolByName("ok"));
  // A value set on a record that no append made is not written by the close.
  foundation::DbGo(1);
  foundation::DbSetFieldText(1, "DROPPED");
  foundation::DbClose();
  foundation::DbOpen("t");
  EXPECT_EQ(TzTrimRight(Text(1)), "A");
  foundation::DbClose();
}

TEST_F(DbAccessTest, KeyedPositioningOnAnIndexOfFieldTwo) {
  MakeTable("bear.dbf");
  foundation::DbOpen("bear");
  EXPECT_FALSE(window_->KeyFound());
  std::string key;
  foundation::DbFieldName(2, &key);
  EXPECT_EQ(key, "BORE");
  const std::string index = (dir_ / "temp" / "bear").string();
  window_->BuildIndex(key, index);
  window_->UseIndexFile(index);
  window_->FindKey("12,5");
  EXPECT_TRUE(window_->KeyFound());
  EXPECT_EQ(foundation::DbRecNo(), 2);
  window_->FindKey("1,2,5");  // two commas: searched once, unchanged
  EXPECT_FALSE(window_->KeyFound());
  foundation::DbFirst();
  EXPECT_EQ(foundation::DbRecNo(), 3);  // the smallest bore
  // The same index built again while it is the controlling order replaces it.
  dialogs_.dialogs.messages.clear();
  window_->BuildIndex(key, index);
  window_->UseIndexFile(index);
  EXPECT_TRUE(dialogs_.dialogs.messages.empty());
  window_->FindKey("10");
  EXPECT_TRUE(window_->KeyFound());
  EXPECT_EQ(foundation::DbRecNo(), 1);
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Cancel, 0, 1, {}});
  foundation::DbBrowse("", 1);
  EXPECT_EQ(ProgramState.LastKeyChar, 27);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  foundation::DbClose();
}

TEST_F(DbAccessTest, PresetsTableEditedInTheBrowser) {
  const std::string path = MakeTable("printout.dbf");
  foundation::DbOpenPath(path);
  foundation::DbSetTitles("Printout", "");
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 2, 1, {{1, "EDITED"}, {4, "T"}}});
  foundation::DbBrowse("", 0);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(foundation::DbRecNo(), 2);
  EXPECT_TRUE(foundation::DbGetBoolByName("OK"));
  EXPECT_FALSE(dialogs_.dialogs.browseRequests[0].SelectMode);
  foundation::DbClose();
  foundation::DbOpenPath(path);
  foundation::DbGo(2);
  EXPECT_EQ(TzTrimRight(Text(1)), "EDITED");
  EXPECT_EQ(Text(4), "Y");
  foundation::DbClose();
}

TEST_F(DbAccessTest, BrowseModesOutcomesAndReadingCellsKeepsTheRecord) {
  const std::string path = MakeTable("t.dbf");
  Select(1);
  USE(path + " EXCLUSIVE");
  GO(2);
  DeleteRec();
  CloseArea();
  foundation::DbOpen("t");
  foundation::DbGo(3);
  // Mode 1 hides deleted records, mode 4 shows them.
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Closed, 0, 1, {}});
  CurrentCalc().AbortFlag = 0;
  ProgramState.BrowseRecordNo = 77;
  foundation::DbBrowse("", 1);
  EXPECT_EQ(window_->RowCount(), 2);
  // Closed by the title bar: a Cancel, so that no caller takes the current record for a pick.
  EXPECT_EQ(ProgramState.BrowseRecordNo, 77);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(ProgramState.LastKeyChar, 27);
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Closed, 0, 1, {}});
  foundation::DbBrowse("", 4);
  EXPECT_EQ(window_->RowCount(), 3);
  for (int32_t row = 1; row <= 3; ++row) window_->CellText(row, 1);
  EXPECT_EQ(foundation::DbRecNo(), 3);  // painting never moves the current record
  EXPECT_EQ(TzTrimRight(window_->CellText(2, 1)), "B");
  // CLOSE: the grid starts in the stored column.
  WinConfig.BrowseGridCol = 3;
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 1, 3, {}});
  foundation::DbBrowse("CLOSE", 1);
  EXPECT_EQ(dialogs_.dialogs.browseRequests.back().GridColumn, 3);
  EXPECT_TRUE(dialogs_.dialogs.browseRequests.back().CloseOnPick);
  EXPECT_EQ(ProgramState.BrowseRecordNo, 1);
  foundation::DbClose();
}

TEST_F(DbAccessTest, OemBytesPassUnchanged) {
  const std::string path = MakeTable("t.dbf");
  foundation::DbOpen("t");
  const std::string oem = "\x81" "ber\x94";  // OEM u-umlaut ... o-umlaut
  foundation::DbSetFieldText(1, oem);
  EXPECT_EQ(TzTrimRight(Text(1)), oem);
  foundation::DbAppend();
  foundation::DbClose();
  const auto bytes = ReadBytes(path);
  const std::string file(bytes.begin(), bytes.end());
  EXPECT_NE(file.find(oem), std::string::npos);
  foundation::DbOpen("t");
  foundation::DbGo(4);
  EXPECT_EQ(TzTrimRight(Text(1)), oem);
  // The key is the stored bytes as well.
  const std::string index = (dir_ / "temp" / "names").string();
  window_->BuildIndex("NAME", index);
  window_->UseIndexFile(index);
  window_->FindKey(oem);
  EXPECT_TRUE(window_->KeyFound());
  EXPECT_EQ(foundation::DbRecNo(), 4);
  foundation::DbClose();
}

TEST_F(DbAccessTest, ReadOnlyTableIsUsedAsACopyWithItsMemoFile) {
  const std::string path = MakeTable("ro.dbf");
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  foundation::DbOpen("ro");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  // The copies go into the program's own folder, removed at its end.
  const fs::path copies = foundation::ProcessTempFolder();
  EXPECT_EQ(copies.parent_path(), dir_ / "temp");
  EXPECT_TRUE(fs::exists(copies / "ro.dbf"));
  EXPECT_TRUE(fs::exists(copies / "ro.DBT"));
  EXPECT_EQ(window_->FileNameLabel, (copies / "ro.dbf").string());
  dialogs_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Cancel, 0, 1, {}});
  foundation::DbBrowse("", 0);
  EXPECT_TRUE(dialogs_.dialogs.Showed("No Write Access for dbf directory !  Temp directory used."));
  foundation::DbClose();
  // A missing table: message, AbortFlag, nothing opened.
  foundation::DbOpen("missing");
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(foundation::DbRecNo(), 0);
}

// The write test fails (a directory stands where its file goes): the table and its memo file
// are used as copies in the temporary directory, and edits leave the originals alone. With
// CopyDbfToTemp the tables are taken from the temporary directory, which gets the write test.
TEST_F(DbAccessTest, WhereTheTableIsOpened) {
  const std::string path = MakeTable("wt.dbf");
  const auto original = ReadBytes(path);
  fs::create_directories(dir_ / "TEST.$$$");
  foundation::DbOpen("wt.dbf");  // a name with a dot is used as it is
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  const fs::path copies = foundation::ProcessTempFolder();
  EXPECT_EQ(window_->FileNameLabel, (copies / "wt.dbf").string());
  EXPECT_TRUE(fs::exists(copies / "wt.DBT"));
  // An append to the copy is refused: the next open would copy the table over it.
  const size_t messages = dialogs_.dialogs.messages.size();
  foundation::DbSetFieldText(1, "CHANGED");
  CurrentCalc().AbortFlag = 0;
  foundation::DbAppend();
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  ASSERT_EQ(dialogs_.dialogs.messages.size(), messages + 1);
  EXPECT_NE(dialogs_.dialogs.messages.back().text.find("No Write Access for dbf directory !  Temp directory used."),
            std::string::npos);
  EXPECT_EQ(foundation::DbRecCount(), 3);
  foundation::DbClose();
  EXPECT_EQ(ReadBytes(path), original);
  EXPECT_TRUE(fs::is_directory(dir_ / "TEST.$$$"));
  fs::remove(dir_ / "TEST.$$$");
  // From the temporary directory (configured there): appends are written.
  for (const char* name : {"wt.dbf", "wt.DBT"})
    fs::copy_file(copies / name, dir_ / "temp" / name, fs::copy_options::overwrite_existing);
  WinConfig.CopyDbfToTemp = 1;
  foundation::DbOpen("wt");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(window_->FileNameLabel, (dir_ / "temp" / "wt.dbf").string());
  foundation::DbAppend();
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(foundation::DbRecCount(), 4);
  EXPECT_FALSE(fs::exists(dir_ / "temp" / "TEST.$$$"));
  foundation::DbClose();
  WinConfig.CopyDbfToTemp = 0;
}

// Another process holds the append lock: DbAppend writes nothing, neither a record nor the
// values set for it, says so and sets AbortFlag.
TEST_F(DbAccessTest, RefusedAppendLockWritesNothing) {
  const std::string path = MakeTable("shared.dbf");
  AppendLockHolder holder;
  ASSERT_TRUE(holder.Start(path));
  const auto before = ReadBytes(path);
  foundation::DbOpen("shared");
  foundation::DbGo(1);
  foundation::DbSetFieldText(1, "NEVER");
  CurrentCalc().AbortFlag = 0;
  foundation::DbAppend();
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(dialogs_.dialogs.Showed("Lock failed [Insert]"));
  foundation::DbClose();
  holder.Release();
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(DbAccessTest, LongFieldNamesAreCutToTen) {
  Create("long.dbf", {{"ABCDEFGHIJ", 'C', 5, 0}});
  foundation::DbOpen("long");
  foundation::DbAppend();
  foundation::DbSetTextByName("ABCDEFGHIJKLMN", "X");
  foundation::DbClose();
  foundation::DbOpen("long");
  EXPECT_EQ(TzTrimRight(Text(1)), "X");
  // A name without a field: the dataset's error becomes an error box and AbortFlag.
  CurrentCalc().AbortFlag = 0;
  foundation::DbSetTextByName("NOSUCH", "Y");
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(dialogs_.dialogs.Showed("Field 'NOSUCH' not found"));
  foundation::DbClose();
}

}  // namespace
}  // namespace qir8::dbf::test
