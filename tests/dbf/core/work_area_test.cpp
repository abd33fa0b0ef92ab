/*
 * Takes numbered work areas through selecting, opening a table with USE, reaching its fields and
 * closing. Engine calls act on the selected area and leave their outcome in TzLastError and
 * TzErrorDetail, which the tests read before a later call can change it. SetReportOnError(false)
 * precedes errors provoked on purpose, except where the reporting itself is under test and the
 * recorded dialogs are checked. The last test installs its own dispatcher to see which operations
 * on a virtual file reach it.
 */
#include "dbf/dbf_test_support.h"
#include "foundation/calc_state.h"

namespace qir8::dbf::test {
namespace {

using WorkAreaTest = BareTest;

TEST_F(WorkAreaTest, SelectLimits) {
  const std::string file = Create("w.dbf", {{"A", 'C', 1, 0}});
  SetReportOnError(false);
  for (int i = 1; i <= 33; ++i) {
    Select(static_cast<uint8_t>(i));
    // Each open needs its own alias, as the default one, taken from the file name, would repeat.
    USE(file + " ALIAS A" + std::to_string(i));
    ASSERT_EQ(TzLastError, 0) << i;
  }
  Select(5);
  // 0 asks for a free area; with all 33 in use it fails and area 5 stays selected.
  Select(0);
  EXPECT_EQ(TzLastError, 220);
  EXPECT_EQ(CurrentAreaNo(), 5);
  Select(34);
  EXPECT_EQ(TzLastError, 220);
  EXPECT_EQ(TzErrorDetail, "Invalid workarea selected = [Select(34)]");
  CloseAll();
  Select(0);
  EXPECT_EQ(CurrentAreaNo(), 1);
}

TEST_F(WorkAreaTest, FieldAccess) {
  const std::string file = Create("f.dbf", {{"NAME", 'C', 5, 0}, {"BORN", 'D', 8, 0}, {"OK", 'L', 1, 0}});
  USE(file + " EXCLUSIVE");
  EXPECT_EQ(FieldCount(), 3);
  EXPECT_EQ(FieldNo("born"), 2);
  EXPECT_EQ(FieldNo("okxxxxxxxxxx"), 0);
  EXPECT_EQ(FieldNo("NOPE"), 0);
  EXPECT_EQ(TzLastError, 0);
  EXPECT_EQ(Field(2), "BORN");
  EXPECT_EQ(FieldLen(2), 8);
  TzCentury = 1;
  // FieldLen follows the display width: a date grows from 8 to 10 with the century, while the
  // record stays 1 + 5 + 8 + 1 = 15 bytes.
  EXPECT_EQ(FieldLen(2), 10);
  EXPECT_EQ(FieldAddress(0), Current()->RecordImage);
  SetReportOnError(false);
  EXPECT_EQ(FieldAddress(4), nullptr);
  EXPECT_EQ(TzLastError, 220);
  EXPECT_EQ(TzErrorDetail, "Invalid field number. [FieldAddress(4)]");
  EXPECT_EQ(FieldType(0), ' ');
  AddRecord({"a", "", "T"});
  EXPECT_EQ(FieldText(3), "Y");
  EXPECT_EQ(AliasName(), "F");
  EXPECT_EQ(TableName(), file);
  EXPECT_EQ(RecSize(), 15);
  CloseAll();
  // Without a table RecNo returns 0 and sets 215; dEOF is true, so a loop up to the end of file
  // stops at once.
  EXPECT_EQ(RecNo(), 0);
  EXPECT_EQ(TzLastError, 215);
  EXPECT_NE(TzErrorDetail.find("No database in use [RecNo]  WorkArea = 1"), std::string::npos);
  EXPECT_TRUE(dEOF());
  EXPECT_FALSE(Deleted());
}

// An engine error under the default switches is reported and the program goes on.
TEST_F(WorkAreaTest, ErrorUnderDefaultSwitchesLeavesTheProcessAlive) {
  RecNo();
  EXPECT_EQ(TzLastError, 215);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(dialogs_.dialogs.Showed("No database in use"));
  USE(Path("missing.dbf"));
  EXPECT_EQ(TzLastError, 2);
  EXPECT_EQ(Current(), nullptr);
  // A failing GO is shown once, not again by the command that saw it fail.
  const std::string file = Create("once.dbf", {{"A", 'C', 1, 0}});
  USE(file + " EXCLUSIVE");
  AddRecord({"x"});
  const size_t shown = dialogs_.dialogs.messages.size();
  GO(9);
  EXPECT_EQ(TzLastError, 212);
  EXPECT_EQ(dialogs_.dialogs.messages.size(), shown + 1);
  GO(1);
  EXPECT_EQ(Text(1), "x");  // and the engine goes on working
  // GO on an empty table (as a browse positioning on a stored record may do).
  Select(2);
  USE(Create("empty.dbf", {{"A", 'C', 1, 0}}));
  GO(1);
  EXPECT_EQ(TzLastError, 212);
  EXPECT_TRUE(dialogs_.dialogs.Showed("Request beyond range"));
  EXPECT_EQ(TzHalted, 0);
  EXPECT_TRUE(dEOF());
}

TEST_F(WorkAreaTest, UseParsesTheSpecification) {
  const std::string file = Create("Tools.dbf", {{"A", 'C', 2, 0}});
  SetReportOnError(false);
  USE("");
  EXPECT_EQ(TzLastError, 0);
  USE(Path("TOOLS") + " alias mine exclusive");
  ASSERT_EQ(TzLastError, 0) << TzErrorDetail;
  EXPECT_EQ(AliasName(), "MINE");
  EXPECT_EQ(TableName(), file);  // found without regard to case, kept as on disk
  EXPECT_EQ(Current()->Exclusive, 1);
  EXPECT_TRUE(dEOF());
  EXPECT_EQ(RecNo(), 0);
  // Reopening in the same area replaces the exclusive open, so the alias MINE is free again and
  // area 2 can open the file too.
  USE(Path("Tools.dbf") + " ALIAS MINE");
  EXPECT_EQ(Current()->Exclusive, 0);
  Select(2);
  USE(Path("Tools.dbf"));
  EXPECT_EQ(TzLastError, 0);
  EXPECT_EQ(AliasName(), "TOOLS");
  Select(3);
  // The default alias TOOLS is already taken by area 2, so this fails and area 3 stays empty.
  USE(Path("Tools.dbf"));
  EXPECT_EQ(TzLastError, 220);
  EXPECT_EQ(Current(), nullptr);
  uint8_t image[4];
  // The record itself is 3 bytes, delete mark plus 2, but a caller's buffer must hold 4.
  USE(Path("Tools.dbf") + " ALIAS T3", image, 3);
  EXPECT_EQ(TzLastError, 266);
  EXPECT_NE(TzErrorDetail.find("Record Size=4, Buffer Size=3"), std::string::npos);
  USE(Path("Tools.dbf") + " ALIAS T3", image, 4);
  EXPECT_EQ(TzLastError, 0);
  USE(Path("Tools.dbf") + " ALIAS T4", nullptr, 4);
  EXPECT_EQ(TzLastError, 220);
  USE("Q LINKED LIST TO HEAP ASCENDING", image, 4);
  EXPECT_EQ(TzLastError, 1101);
}

TEST_F(WorkAreaTest, VirtualFilesGoToTheirDispatcher) {
  // Static so that the lambda needs no capture; cleared because it outlives a single run of the
  // test.
  static std::vector<int> ops;
  ops.clear();
  VFileDispatch = [](WorkArea& a) { ops.push_back(a.VfOp); };
  uint8_t image[8] = {};
  USE("q linked list to ems to biggest ascending", image, 8);
  ASSERT_EQ(TzLastError, 0);
  WorkArea& a = *Current();
  EXPECT_EQ(a.Alias, "Q");
  EXPECT_EQ(a.VfStorage, 5);
  EXPECT_EQ(a.VfOrder, 3);
  EXPECT_EQ(a.IsVirtual, 1);
  SetReportOnError(false);
  EXPECT_FALSE(RLock());
  EXPECT_EQ(TzLastError, 1100);
  CloseArea();
  // USE, RLock and CloseArea together reach the dispatcher just twice, with VfOp 4 and then 1.
  EXPECT_EQ(ops, (std::vector<int>{4, 1}));
}

}  // namespace
}  // namespace qir8::dbf::test
