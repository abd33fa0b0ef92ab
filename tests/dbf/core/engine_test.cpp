#include "dbf/dbf_test_support.h"
#include "foundation/calc_state.h"

namespace qir8::dbf::test {
namespace {

using EngineTest = BareTest;

TEST_F(EngineTest, ErrorTextsCoverTheTableAndUndefinedCodes) {
  struct Case {
    uint16_t code;
    const char* text;
  } cases[] = {
      {0, ""},
      {7, "Error # 7 (Undefined error)"},
      {18, "Error # 18 (Too many open files)"},
      {162, "Error # 162 (File sharing violation)"},
      {212, "Error # 212 (Request beyond range)"},
      {227, "Error # 227 (Insufficient disk space )"},
      {1103, "Error # 1103 (Invalid Operation )"},
      {1250, "Error # 1250 (Network Error)"},
      {1300, "Error # 1300 (File format not supported)"},
      {65535, "Error # 65535 (Undefined error)"},
  };
  for (const Case& c : cases) EXPECT_EQ(TzErrorText(c.code), c.text) << c.code;
}

TEST_F(EngineTest, PendingErrorIsTakenOnce) {
  SetReportOnError(false);
  SetTzError(213, "detail [X]");
  EXPECT_EQ(TzLastError, 213);
  EXPECT_EQ(PendingErrorText(), "Error # 213 (End of file found unexpectedly)\r\ndetail [X]");
  EXPECT_EQ(PendingErrorText(), "");
  EXPECT_TRUE(dialogs_.dialogs.messages.empty());
}

TEST_F(EngineTest, RaiseModeThrowsTheMessageAndKeepsTheCode) {
  SetRaiseOnError(true);
  try {
    SetTzError(212, "Invalid record number [GO]");
    FAIL() << "no exception";
  } catch (const ETzError& e) {
    EXPECT_STREQ(e.what(), "Error # 212 (Request beyond range)\r\nInvalid record number [GO]");
  }
  EXPECT_EQ(TzErrorDetail, "");
  EXPECT_EQ(TzPendingError, 0);
  EXPECT_EQ(TzLastError, 212);
}

// The default report shows the message and sets the abort flag, but never ends the program:
// the caller gets control back with the code in TzLastError.
TEST_F(EngineTest, DefaultReportReturnsToTheCaller) {
  SetTzError(215, "No database in use [X]");
  EXPECT_EQ(TzLastError, 215);
  EXPECT_EQ(TzHalted, 0);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
  ASSERT_EQ(dialogs_.dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs_.dialogs.messages[0].text.find("Error # 215"), std::string::npos);
  SetTzError(212, "again");
  EXPECT_EQ(dialogs_.dialogs.messages.size(), 2u);  // later errors are still reported
  EXPECT_EQ(TzBatchExitCode(), 1);
}

TEST_F(EngineTest, InstalledHandlerReceivesTheMessage) {
  static std::string received;
  auto previous = InstallTzErrorHandler([](const std::string& m) { received = m; });
  RecNo();  // no table in use
  EXPECT_NE(received.find("Error # 215"), std::string::npos);
  InstallTzErrorHandler(previous);
}

// The engine itself only keeps the status: without the program's hooks an error, a notice, a
// question and a given-up action open no dialog and leave AbortFlag as it was.
TEST_F(EngineTest, WithoutTheProgramsHooksAnErrorIsOnlyItsStatus) {
  const TzProgramHooksRec installed = TzProgramHooks;
  TzProgramHooks = TzProgramHooksRec{};
  for (uint8_t abort : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(abort);
    foundation::CurrentCalc().AbortFlag = abort;
    const uint32_t reported = TzReportedErrors;
    RecNo();  // no table in use
    EXPECT_EQ(TzLastError, 215);
    EXPECT_EQ(TzReportedMessage,
              "Error # 215 (No database in use)\r\nNo database in use [RecNo]  WorkArea = 1");
    EXPECT_EQ(TzReportedErrors, reported + 1);
    EXPECT_EQ(TzBatchExitCode(), 1);
    EXPECT_EQ(TzMessageBox("Lock failed [Post]", "", 0x30), 0);
    EXPECT_TRUE(TzConfirm("PACK x.dbf"));
    TzCancelAction();
    EXPECT_EQ(foundation::CurrentCalc().AbortFlag, abort);
  }
  EXPECT_TRUE(dialogs_.dialogs.messages.empty());
  EXPECT_TRUE(dialogs_.dialogs.questions.empty());
  TzProgramHooks = installed;
  // The program's hooks, as the test programs install them: the error box and AbortFlag.
  foundation::CurrentCalc().AbortFlag = 0;
  RecNo();
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
  ASSERT_EQ(dialogs_.dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs_.dialogs.messages[0].caption, "DBF engine error");
  EXPECT_EQ(dialogs_.dialogs.messages[0].text, TzReportedMessage);
}

TEST_F(EngineTest, FreeingANilBlockRecordsError9) {
  SetReportOnError(false);
  void* p = nullptr;
  TzFreeMem(p, 10);
  EXPECT_EQ(TzLastError, 9);
  EXPECT_EQ(p, nullptr);
  TzGetMem(p, 10);
  ASSERT_NE(p, nullptr);
  TzFreeMem(p, 10);
  EXPECT_EQ(p, nullptr);
}

TEST_F(EngineTest, TodayAgreesWithTheDayOfWeekRule) {
  uint16_t y, m, d, w;
  TzToday(&y, &m, &d, &w);
  SetDateType(0);
  TzCentury = 1;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04u", m, d, y);
  EXPECT_EQ(w, DateDow(buf));
}

TEST_F(EngineTest, StartUpSettings) {
  TzInit();
  EXPECT_FALSE(IndexActive());  // whatever units start with the engine, no order is open
  EXPECT_EQ(TzFileMode, 18);
  EXPECT_EQ(CurrentArea, 1);
  EXPECT_EQ(TzHookTable.Engine.ReportError, &ReportTzError);
  EXPECT_EQ(SharedOpenMode, 66);
}

// The shutdown closes the internal areas 34 and 35 and then 1 to 33, writing every table back.
TEST_F(EngineTest, ShutdownClosesEveryAreaAndWritesItBack) {
  const std::string one = Create("one.dbf", {{"A", 'C', 2, 0}});
  const std::string two = Create("two.dbf", {{"A", 'C', 2, 0}});
  const std::string three = Create("three.dbf", {{"A", 'C', 2, 0}});
  CurrentArea = 35;
  USE(one + " EXCLUSIVE");
  AddRecord({"x"});
  CurrentArea = 34;
  USE(two + " EXCLUSIVE");
  AddRecord({"y"});
  Select(7);
  USE(three + " EXCLUSIVE");
  for (int i = 0; i < 3; ++i) AddRecord({"z"});
  TzShutdown();
  for (int i = 1; i <= kWorkAreaSlots; ++i) EXPECT_EQ(WorkAreas[i], nullptr) << i;
  EXPECT_EQ(CurrentArea, 1);
  const size_t header = 32 + 32 + 1;
  for (const auto& [file, count] : {std::pair{one, 1}, std::pair{two, 1}, std::pair{three, 3}}) {
    const auto bytes = ReadBytes(file);
    EXPECT_EQ(bytes[4], count) << file;
    EXPECT_EQ(bytes.size(), header + 3u * count + 1) << file;
  }
}

TEST_F(EngineTest, FileDatePartsUnpackDosStamps) {
  const uint32_t stamp = (static_cast<uint32_t>(((2024 - 1980) << 9) | (7 << 5) | 31) << 16) |
                         ((13 << 11) | (45 << 5) | 10);
  uint16_t y, mo, d, h, mi, s;
  TzFileDateParts(stamp, &y, &mo, &d, &h, &mi, &s);
  EXPECT_EQ(y, 2024);
  EXPECT_EQ(mo, 7);
  EXPECT_EQ(d, 31);
  EXPECT_EQ(h, 13);
  EXPECT_EQ(mi, 45);
  EXPECT_EQ(s, 20);
}

}  // namespace
}  // namespace qir8::dbf::test
