// The browse window's commands on real tables, without its display: search, sort by a field, pack
// (also while another process holds the table), the HTML page read back by a strict parser, and
// the row map that a move keeps.
#include "dbf/dataset/db_access_tdbf4.h"
#include "dbf/dbf_test_support.h"
#include "foundation/calc_state.h"
#include "foundation/data_file.h"
#include "foundation/db_access.h"
#include "platform/process.h"

namespace qir8::dbf::test {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;

// Records every program start instead of running it.
class RecordingLauncher : public platform::ProcessLauncher {
 public:
  std::vector<std::vector<std::string>> started;
  platform::StartResult StartDetached(const std::vector<std::string>& argv, const std::string&) override {
    started.push_back(argv);
    platform::StartResult r;
    r.ok = true;
    return r;
  }
  platform::StartResult OpenWithAssociatedProgram(const std::string&) override { return {}; }
  platform::StartResult RunForOutput(const std::vector<std::string>&, std::string*) override { return {}; }
};

class BrowseCommandsTest : public DbfTest {
 protected:
  void SetUp() override {
    DbfTest::SetUp();
    fs::create_directories(dir_ / "temp");
    ProgramState.DbfDir = dir_.string();
    ProgramState.TempDir = (dir_ / "temp").string();
    foundation::WinConfig.CopyDbfToTemp = 0;
    previousLauncher_ = platform::InstallLauncher(&launcher_);
  }
  void TearDown() override {
    table_.CloseTable();
    platform::InstallLauncher(previousLauncher_);
    DbfTest::TearDown();
  }
  // NAME C(20), BORE N(8,2), OK L: the rows given, the second one deleted when asked.
  std::string MakeTable(const std::vector<std::vector<std::string>>& rows, bool deleteSecond = false) {
    const std::string path = Create("b.dbf", {{"NAME", 'C', 20, 0}, {"BORE", 'N', 8, 2}, {"OK", 'L', 1, 0}});
    Select(1);
    AnsiTables = 1;  // the texts below are OEM bytes, stored as they are
    USE(path + " EXCLUSIVE");
    AnsiTables = 0;
    for (size_t i = 0; i < rows.size(); ++i) AddRecord(rows[i], deleteSecond && i == 1);
    CloseArea();
    return path;
  }
  std::vector<int32_t> Order() { return table_.tzdbf.RowMap(); }

  Tdbf4 table_;
  RecordingLauncher launcher_;
  platform::ProcessLauncher* previousLauncher_ = nullptr;
};

TEST_F(BrowseCommandsTest, SearchFromTopNextCommaAsDotAndCancel) {
  MakeTable({{"Alpha", "10.5", "T"}, {"Beta", "7", "F"}, {"Alphorn", "3", "F"}});
  table_.OpenTable(Path("b.dbf"));
  table_.GoRecord(2);
  // "Search Next" before any search asks for the text instead of searching for nothing.
  dialogs_.dialogs.texts.push_back({true, "Alp"});
  table_.SearchNextCommand();
  EXPECT_EQ(table_.CurrentRecNo(), 1);
  EXPECT_FALSE(dialogs_.dialogs.Showed("not found"));
  table_.GoRecord(2);
  dialogs_.dialogs.texts.push_back({true, "Alp"});
  table_.SearchCommand();
  EXPECT_EQ(table_.CurrentRecNo(), 1);
  table_.SearchNextCommand();
  EXPECT_EQ(table_.CurrentRecNo(), 3);
  // "10,5" is not in the table; "10.5" is.
  dialogs_.dialogs.texts.push_back({true, "10,5"});
  table_.SearchCommand();
  EXPECT_EQ(table_.CurrentRecNo(), 1);
  EXPECT_FALSE(dialogs_.dialogs.Showed("not found"));
  dialogs_.dialogs.texts.push_back({true, "Gamma"});
  table_.SearchCommand();
  EXPECT_TRUE(dialogs_.dialogs.Showed("\"Gamma\" not found"));
  EXPECT_EQ(table_.CurrentRecNo(), 1);
  // A cancelled input searches nothing and is no cancelled pick.
  CurrentCalc().AbortFlag = 1;
  dialogs_.dialogs.texts.push_back({false, ""});
  table_.SearchCommand();
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(table_.LastSearchText, "Gamma");
}

// The sort uses the field it is asked for and keeps the current record; a logical field cannot
// be a key: said so, and the order in force stays. The sort file is the program's own: it lies in
// the folder of the process, not in the temporary directory itself, and goes with that folder.
TEST_F(BrowseCommandsTest, SortByFieldKeepsRecordAndOldOrderAfterRefusal) {
  MakeTable({{"Cee", "1", "T"}, {"Aa", "3", "F"}, {"Bee", "2", "T"}});
  table_.OpenTable(Path("b.dbf"));
  table_.GoRecord(3);
  ASSERT_TRUE(table_.SortByField(1)) << (dialogs_.dialogs.messages.empty() ? "" : dialogs_.dialogs.messages.back().text);
  EXPECT_EQ(Order(), (std::vector<int32_t>{2, 3, 1}));
  EXPECT_EQ(table_.CurrentRecNo(), 3);
  const fs::path processFolder = foundation::ProcessTempFolder();
  ASSERT_EQ(processFolder.parent_path(), dir_ / "temp");
  EXPECT_TRUE(fs::exists(processFolder / "$veltemp.ndx"));
  EXPECT_FALSE(fs::exists(dir_ / "temp" / "$veltemp.ndx"));
  EXPECT_FALSE(table_.SortByField(3));
  EXPECT_TRUE(dialogs_.dialogs.Showed("OK: this field cannot be sorted"));
  EXPECT_EQ(Order(), (std::vector<int32_t>{2, 3, 1}));
  EXPECT_EQ(table_.CurrentRecNo(), 3);
  ASSERT_TRUE(table_.SortByField(2));
  EXPECT_EQ(Order(), (std::vector<int32_t>{1, 3, 2}));
  table_.CloseTable();
  foundation::RemoveProcessTempFolder();
  EXPECT_TRUE(fs::is_empty(dir_ / "temp"));
}

// A move keeps the row map; what may reorder the rows (hiding deleted records, an index, an
// append) takes it again. Rows of records are found without a walk.
TEST_F(BrowseCommandsTest, RowMapIsTakenAgainOnlyWhenTheOrderMayChange) {
  MakeTable({{"A", "1", "T"}, {"B", "2", "F"}, {"C", "3", "T"}}, true);
  table_.OpenTable(Path("b.dbf"));
  const uint64_t v0 = table_.tzdbf.OrderVersion();
  EXPECT_EQ(Order(), (std::vector<int32_t>{1, 2, 3}));
  table_.GoRecord(3);
  table_.FirstRecord();
  table_.tzdbf.Next();
  EXPECT_EQ(table_.tzdbf.OrderVersion(), v0);
  table_.tzdbf.SetHideDeletedRecs(true);
  EXPECT_EQ(Order(), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(table_.RowOfRecord(3), 2);
  EXPECT_EQ(table_.RowOfRecord(2), 0);
  table_.GoRecord(1);
  table_.tzdbf.Delete();
  EXPECT_EQ(Order(), (std::vector<int32_t>{3}));
  table_.tzdbf.SetHideDeletedRecs(false);
  table_.GoRecord(3);
  table_.AppendRecord();
  EXPECT_EQ(Order(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(table_.RowOfRecord(4), 4);
}

TEST_F(BrowseCommandsTest, PackRefusedWhilePeerHoldsTheTableThenPacked) {
  const std::string path = MakeTable({{"A", "1", "T"}, {"B", "2", "F"}, {"C", "3", "T"}}, true);
  table_.OpenTable(path);
  const auto before = ReadBytes(path);
  {
    Peer peer;
    ASSERT_EQ(peer.Do("use " + path), 0);
    dialogs_.dialogs.yesNo.push_back('J');
    table_.PackCommand();
    EXPECT_TRUE(dialogs_.dialogs.Showed("Pack refused"));
    EXPECT_EQ(ReadBytes(path), before);
    peer.Do("close");
  }
  // "Pack ?" answered No: nothing happens.
  dialogs_.dialogs.yesNo.push_back('N');
  table_.PackCommand();
  EXPECT_EQ(table_.TableRecCount(), 3);
  dialogs_.dialogs.yesNo.push_back('J');
  table_.PackCommand();
  EXPECT_EQ(table_.TableRecCount(), 2);
  table_.CloseTable();
  if (!HaveModule("dbfread")) {
    if (std::getenv("CI") && std::string(std::getenv("CI")) == "true") FAIL() << "python3-dbfread missing";
    GTEST_SKIP() << "python3-dbfread missing";
  }
  bool ok = false;
  const std::string out = RunPython(
      "import dbfread\n"
      "t = dbfread.DBF('" + path + "', encoding='cp850', load=True)\n"
      "print(len(t.records), len(t.deleted), ','.join(r['NAME'] for r in t.records))\n", &ok);
  ASSERT_TRUE(ok) << out;
  EXPECT_EQ(out, "2 0 A,C\n");
}

// The page is UTF-8 with its charset, every text escaped: a strict HTML5 parser takes it, and '<',
// '&', '"' and an OEM 'ä' come back as they were. An empty table gives the head row only. A page
// that cannot be written leaves nothing and starts no browser.
TEST_F(BrowseCommandsTest, HtmlExportParsesStrictlyAndFailsCleanly) {
  if (!HaveModule("html5lib")) {
    if (std::getenv("CI") && std::string(std::getenv("CI")) == "true") FAIL() << "python3-html5lib missing";
    GTEST_SKIP() << "python3-html5lib missing";
  }
  MakeTable({{"a<b & \"c\"", "1", "T"}, {std::string("M\x84") + "rz", "2", "F"}});
  table_.OpenTable(Path("b.dbf"));
  const std::string page = Path("out.htm");
  dialogs_.dialogs.texts.push_back({true, page});
  CurrentCalc().AbortFlag = 0;
  table_.ExportHtmlCommand();
  ASSERT_TRUE(fs::exists(page));
  ASSERT_EQ(launcher_.started.size(), 1u);
  EXPECT_EQ(launcher_.started[0].back(), page);
  const std::string reader =
      "import html5lib, sys\n"
      "p = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)\n"
      "doc = p.parse(open(sys.argv[1], 'rb'))\n"
      "rows = doc.findall('.//tr')\n"
      "print(len(rows))\n"
      "for r in rows[1:]:\n"
      "  print('|'.join(''.join(td.itertext()).strip() for td in r.findall('td')))\n";
  bool ok = false;
  std::string out = RunPython("import sys\nsys.argv = ['', '" + page + "']\n" + reader, &ok);
  ASSERT_TRUE(ok) << out;
  EXPECT_EQ(out, "3\na<b & \"c\"|1.00|T\nM\xC3\xA4rz|2.00|F\n");
  // Empty table.
  table_.CloseTable();
  Create("e.dbf", {{"NAME", 'C', 10, 0}});
  table_.OpenTable(Path("e.dbf"));
  std::string error;
  ASSERT_TRUE(table_.ExportHtml(Path("empty.htm"), &error));
  out = RunPython("import sys\nsys.argv = ['', '" + Path("empty.htm") + "']\n" + reader, &ok);
  ASSERT_TRUE(ok) << out;
  EXPECT_EQ(out, "1\n");
  // A folder that does not exist: told, nothing written, no browser.
  const std::string nowhere = Path("missing/x.htm");
  dialogs_.dialogs.texts.push_back({true, nowhere});
  table_.ExportHtmlCommand();
  EXPECT_TRUE(dialogs_.dialogs.Showed("could not be written"));
  EXPECT_FALSE(fs::exists(nowhere));
  EXPECT_EQ(launcher_.started.size(), 1u);
}

// Save As Delimited writes every record (read back by Python's csv) and leaves the table where it
// was: the next move, Search Next and the field texts start from the current record, with no
// engine error. A field number outside the table is reported.
TEST_F(BrowseCommandsTest, SaveAsDelimitedLeavesThePositionForMovesAndSearches) {
  MakeTable({{"Alpha", "1", "T"}, {"Beta", "2.5", "F"}, {"Alphorn", "3", "F"}});
  table_.OpenTable(Path("b.dbf"));
  table_.GoRecord(1);
  const std::string text = Path("out.txt");
  dialogs_.dialogs.texts.push_back({true, text});
  table_.SaveAsDelimitedCommand();
  ASSERT_TRUE(fs::exists(text));
  EXPECT_EQ(table_.CurrentRecNo(), 1);
  EXPECT_EQ(AllTrim(table_.FieldText(1)), "Alpha");
  dialogs_.dialogs.messages.clear();
  table_.tzdbf.Next();
  EXPECT_EQ(table_.CurrentRecNo(), 2);
  EXPECT_TRUE(dialogs_.dialogs.messages.empty()) << dialogs_.dialogs.messages.front().text;
  // Search Next from the record the save left.
  table_.GoRecord(1);
  dialogs_.dialogs.texts.push_back({true, text});
  table_.SaveAsDelimitedCommand();
  table_.LastSearchText = "Alp";
  table_.SearchNextCommand();
  EXPECT_EQ(table_.CurrentRecNo(), 3);
  EXPECT_FALSE(dialogs_.dialogs.Showed("not found"));
  EXPECT_TRUE(dialogs_.dialogs.messages.empty());
  EXPECT_EQ(table_.tzdbf.SField(4), "");
  EXPECT_TRUE(dialogs_.dialogs.Showed("Invalid field number. [SField(4)]"));
  bool ok = false;
  const std::string out = RunPython(
      "import csv\nfor r in csv.reader(open(r'" + text + "', newline='', encoding='cp850')):\n"
      "    print('|'.join(r))\n", &ok);
  ASSERT_TRUE(ok) << out;
  EXPECT_EQ(out, "Alpha|1.00|T\nBeta|2.50|F\nAlphorn|3.00|F\n\x1a\n");
}

// Append Delimited takes the records of a text file into the table through the dataset, which
// then stands on the last one appended; the row map shows them.
TEST_F(BrowseCommandsTest, AppendDelimitedAddsTheRecordsOfTheFile) {
  MakeTable({{"Alpha", "1", "T"}});
  table_.OpenTable(Path("b.dbf"));
  {
    std::ofstream out(Path("in.txt"), std::ios::binary);
    out << "\"Gamma\",4.25,T\r\n\"Delta\",5,F\r\n";
  }
  dialogs_.dialogs.texts.push_back({true, Path("in.txt")});
  table_.AppendDelimitedCommand();
  EXPECT_EQ(table_.TableRecCount(), 3);
  EXPECT_EQ(table_.CurrentRecNo(), 3);
  EXPECT_EQ(Order(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(AllTrim(table_.CellText(2, 1)), "Gamma");
  EXPECT_EQ(AllTrim(table_.CellText(2, 2)), "4.25");
}

// Without the report printout installed, Print says so and sets AbortFlag; installed, it runs.
TEST_F(BrowseCommandsTest, PrintGoesToTheInstalledPrintout) {
  MakeTable({{"A", "1", "T"}});
  table_.OpenTable(Path("b.dbf"));
  CurrentCalc().AbortFlag = 0;
  table_.PrintCommand();
  EXPECT_TRUE(dialogs_.dialogs.Showed("Print..: not available yet"));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  int printed = 0;
  table_.PrintTable = [&printed](Tdbf4& t) { printed += t.TableRecCount(); };
  table_.PrintCommand();
  EXPECT_EQ(printed, 1);
}

}  // namespace
}  // namespace qir8::dbf::test
