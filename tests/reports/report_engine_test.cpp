#include "reports/report_engine.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "reports/report_table.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"
#include "support/all_records.h"

namespace qir8::reports {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;

// Records what a report hands on and keeps a copy of the viewer file.
class RecordingHandoff : public ReportHandoff {
 public:
  void ShowReport(const std::string& viewerFile, const std::string& reportFile) override {
    shown = qir8::testing::ReadFileBytes(viewerFile);
    report = qir8::testing::ReadFileBytes(reportFile);
  }
  void PrintReport(const std::string& reportFile) override {
    printed.push_back(reportFile);
    report = qir8::testing::ReadFileBytes(reportFile);
  }
  bool OpenWithProgram(const std::string& program, const std::string& file) override {
    started.push_back(program + " " + file);
    return startable;
  }
  bool startable = true;  // false: the program cannot be started (missing, not executable)
  std::string shown;   // the viewer's copy (UTF-8)
  std::string report;  // the report file itself (OEM) as shown or printed
  std::vector<std::string> printed, started;
};

using qir8::testing::ReadFileBytes;
using qir8::testing::SplitCrLf;


// The independent HTML5 parser in strict mode, with the texts that must come back as header lines
// or cells; fails where CI=true and the parser is missing, skips elsewhere.
void ExpectHtmlParsesStrictly(const std::filesystem::path& file, const std::vector<std::string>& texts,
                              const std::string& html) {
  std::string cmd = "/usr/bin/python3 " + std::string(QIR8_SOURCE_DIR) +
                    "/tests/reports/html_check.py " + file.string();
  for (const auto& t : texts) cmd += " '" + t + "'";
  const int status = std::system(cmd.c_str());
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 77 || code == 127) {
    qir8::testing::MissingTool("html5lib for /usr/bin/python3");
    return;
  }
  EXPECT_EQ(code, 0) << html;
}

class ReportEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qir8::testing::ResetAllRecords();
    dir_ = std::filesystem::temp_directory_path() /
           ("qir8_report_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ProgramState.TempDir = dir_.string();
    foundation::CurrentProject().CurrentFileName = (dir_ / "proj").string();
    ProgramState.PathInFileName = 1;
    previous_ = InstallReportHandoff(&handoff_);
  }
  void TearDown() override {
    InstallReportHandoff(previous_);
    std::filesystem::remove_all(dir_);
  }

  // Runs body as one report on the screen device and returns the lines shown (margin removed).
  std::vector<std::string> OnScreen(const std::function<void()>& body, int32_t kind = 0) {
    ReportSetHeader("Title", "line 1", "line 2", "line 3", "", 0);
    ReportOpen(kDeviceScreen, "x");
    ReportRewrite();
    ReportPageHeader(0, kind);
    body();
    ReportClose();
    return SplitCrLf(handoff_.shown);
  }

  // Runs body as one report on the project TXT device and returns its lines.
  std::vector<std::string> OnTxt(const std::function<void()>& body) {
    ReportSetHeader("Title", "", "", "", "", 0);
    ReportOpen(kDeviceTxtProject, "x");
    ReportRewrite();
    ReportPageHeader(0, 1);
    body();
    ReportClose();
    return SplitCrLf(ReadFileBytes(foundation::CurrentProject().CurrentFileName + ".txt"));
  }

  std::filesystem::path dir_;
  RecordingHandoff handoff_;
  ReportHandoff* previous_ = nullptr;
};

TEST_F(ReportEngineTest, SuppressedLineNeverPrintsOrCounts) {
  for (uint16_t style : {1, 2, 3, 4}) {
    ProgramState.PrintRuleMode = style;
    auto lines = OnScreen([] {
      const int32_t before = ReportState.lineCounter;
      ReportLine("$!$");
      EXPECT_EQ(ReportState.lineCounter, before);
    });
    for (const auto& l : lines) EXPECT_EQ(l.find("$!$"), std::string::npos) << "style " << style;
  }
}

TEST_F(ReportEngineTest, RowOneValuePlacement) {
  auto lines = OnScreen([] {
    ReportRow1("a", "s", "u", "12345678901234");        // 14 characters at the single stop 56
    ReportRow1("b", "s", "uuuuuuuuuuuuuuuuu", "abcdefghijklmnopqrst");  // 20 characters: from 50
    ReportRow1("c", "s", "u", "  1234567890123456  ");  // blanks stripped first: 16 from 54
  });
  std::vector<std::string> rows;
  for (const auto& l : lines)
    if (l.size() > 7 && (l[7] == 'a' || l[7] == 'b' || l[7] == 'c')) rows.push_back(l.substr(7));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].find("12345678901234"), 55u);  // column 56, 1-based
  EXPECT_EQ(rows[0].size(), 70u);
  EXPECT_EQ(rows[1].find("abcdefghijklmnopqrst"), 49u);  // column 50, ends at 69
  EXPECT_EQ(rows[1].substr(43, 6), "uuuuuu");         // the unit field's end is overwritten
  EXPECT_EQ(rows[2].find("1234567890123456"), 53u);    // column 54, ends at 69
}

// In the five-value layout the value columns are 6 apart: a wider right-aligned value reaches into
// the next column, whose leading blanks must not erase its digits; the first value still clears
// the end of a long unit.
TEST_F(ReportEngineTest, WideValuesKeepTheirDigits) {
  ReportSetColumns5("h", "s", "u", "Si", "Pi", "Pe", "H", "Se");
  auto lines = OnScreen([] {
    ReportRow3("a", "npC", "1/min", "", "   -9076", "    8571");
    ReportRow5("b", "rho", "kg/dm3", "  7.80", "  7.80", "  7.80", "  7.80", "  7.80");
  });
  std::vector<std::string> rows;
  for (const auto& l : lines)
    if (l.size() > 7 && (l[7] == 'a' || l[7] == 'b')) rows.push_back(l.substr(7));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].find("-9076"), std::string::npos) << rows[0];
  EXPECT_EQ(rows[0].find("8571"), 55u) << rows[0];  // right-aligned in its own column
  EXPECT_EQ(rows[1].find("kg/  7.80"), 36u) << rows[1];
}

TEST_F(ReportEngineTest, PageTextAndLongHeaderLines) {
  struct Case {
    int32_t pageCount;
    std::string pageText;
    size_t column;
  };
  for (const Case& c : {Case{3, "pg. 1/ 3", 60}, Case{0, "pg. 1", 64}}) {
    ReportSetHeader("Title", std::string(68, 'L'), "", "", "", c.pageCount);
    ReportOpen(kDeviceScreen, "x");
    ReportRewrite();
    ReportPageHeader(0, 0);
    ReportClose();
    auto lines = SplitCrLf(handoff_.shown);
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[1].substr(7).find(c.pageText), c.column - 1) << lines[1];
    // A header line over 67 characters is left out; its framed line still prints.
    EXPECT_EQ(lines[5].substr(7), "*" + std::string(68, ' ') + "*");
  }
}

TEST_F(ReportEngineTest, PageBreakReprintsHeaderBeforePendingLine) {
  ProgramState.LinesPerPage = 20;
  auto lines = OnScreen([] {
    for (int i = 1; i <= 15; ++i) ReportLine("body " + std::to_string(i));
  });
  int formFeeds = 0, headers = 0;
  size_t ffAt = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "\f") {
      ++formFeeds;
      ffAt = i;
    }
    if (lines[i].find("Title") != std::string::npos) ++headers;
  }
  EXPECT_EQ(formFeeds, 1);
  EXPECT_EQ(headers, 2);
  // After the new header and its empty line comes the line that triggered the break.
  bool found = false;
  for (size_t i = ffAt; i < lines.size(); ++i)
    if (lines[i].find("body ") != std::string::npos) {
      EXPECT_EQ(lines[i - 1], "       ");
      found = true;
      break;
    }
  EXPECT_TRUE(found);
}

TEST_F(ReportEngineTest, TxtRowsAreTabSeparatedWithoutRules) {
  auto lines = OnTxt([] {
    ReportLine(ReportThinRule());
    ReportRow2("text", "sym", "unit", "1", "2");
    ReportSetColumns5("h", "s", "u", "Si", "Pi", "Pe", "H", "Se");
    ReportRow5("t", "s", "u", "1", "2", "3", "4", "5");
  });
  ASSERT_GE(lines.size(), 8u);
  // The file the user gets, not the temporary file it was written to (which is deleted).
  EXPECT_EQ(lines[1], "proj.txt");
  EXPECT_EQ(lines[6], "text\tsym\tunit\t1\t2");
  EXPECT_EQ(std::count(lines[7].begin(), lines[7].end(), '\t'), 7);
  EXPECT_EQ(lines.size(), 8u);  // header (6 lines) and two rows; the rule is dropped
  EXPECT_EQ(ProgramState.SpreadsheetFileCounter, 1);
}

TEST_F(ReportEngineTest, SixTxtFileReportsNumberTheirFiles) {
  for (int n = 1; n <= 6; ++n) {
    ReportSetHeader("T", "", "", "", "", 0);
    ReportOpen(kDeviceTxtFile, "x");
    // Written first in the process's own folder below the temporary directory.
    EXPECT_EQ(ReportState.reportFileName,
              foundation::ProcessTempFolder() + "/$$$" + std::to_string(n) + ".txt");
    EXPECT_EQ(std::filesystem::path(ReportState.reportFileName).parent_path().parent_path(), dir_);
    const std::string scratch = ReportState.reportFileName;
    ReportRewrite();
    ReportPageHeader(0, 0);
    ReportLine("x");
    ReportClose();
    const std::string name = "$$" + std::to_string(n) + ".txt";
    EXPECT_TRUE(std::filesystem::exists(dir_ / name));
    EXPECT_EQ(SplitCrLf(ReadFileBytes((dir_ / name).string()))[1], name);
    // The file it was written into first is gone once converted: a long session's printouts do
    // not pile up in the program's folder.
    EXPECT_FALSE(std::filesystem::exists(scratch)) << scratch;
  }
  // A file the user named in the device's dialog is the user's: it stays beside the copy.
  WinConfig.ShowTextDeviceDialog = 1;
  qir8::testing::ScriptedDialogs dialogs;
  foundation::UserDialogs* const previous = foundation::InstallDialogs(&dialogs);
  const std::string named = (dir_ / "mine.txt").string();
  dialogs.texts.push_back({true, named});
  ReportSetHeader("T", "", "", "", "", 0);
  ReportOpen(kDeviceTxtProject, "x");
  EXPECT_EQ(ReportState.reportFileName, named);
  ReportRewrite();
  ReportPageHeader(0, 0);
  ReportLine("x");
  ReportClose();
  foundation::InstallDialogs(previous);
  WinConfig.ShowTextDeviceDialog = 0;
  EXPECT_TRUE(std::filesystem::exists(named));
  EXPECT_TRUE(std::filesystem::exists(foundation::CurrentProject().CurrentFileName + ".txt"));
}

TEST_F(ReportEngineTest, ReportTableWidthsAndCutting) {
  auto lines = OnScreen([] {
    TReportTable table;
    table.Init(5, 20, 20, 0, 0, 0, 0, " i ", "delta Ni [Mill.LW]", "Ti [Nm]", "", "", "", "");
    table.AddRow("1", "12.5", "350", "", "", "", "");
    table.AddRow("2", std::string(30, 'x'), "1", "", "", "", "");
    table.Done();
  });
  std::vector<std::string> rows;
  for (const auto& l : lines)
    if (l.rfind("       1 ", 0) == 0 || l.rfind("       2 ", 0) == 0) rows.push_back(l);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].size(), 53u);
  EXPECT_EQ(rows[1].size(), 53u);  // the 30-character cell is cut to its width
}

TEST_F(ReportEngineTest, AbortedPrintoutHandsNothingOn) {
  ReportSetHeader("T", "", "", "", "", 0);
  ReportOpen(kDeviceScreen, "x");
  ReportRewrite();
  ReportPageHeader(0, 0);
  ReportLine("x");
  CurrentCalc().AbortFlag = 1;
  ReportClose();
  EXPECT_TRUE(handoff_.shown.empty());
}

// A project name the OEM code page cannot hold (and one it can) comes out as the desktop spells it
// in the viewer's header, the TXT report's file line and the HTML file's comment; the viewer's frame
// keeps its width around it.
TEST_F(ReportEngineTest, FileNamesKeepEveryCharacterInTheHeader) {
  auto codePoints = [](const std::string& utf8) {
    size_t n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
  };
  for (const std::string name : {"\xE4\xB8\xAD\xE6\x96\x87" "55", "M\xC3\xBCller"}) {
    SCOPED_TRACE(name);
    // The header shows the name with its path where the path fits; a short one here.
    foundation::CurrentProject().CurrentFileName = "/p/" + name;
    const std::vector<std::string> shown = OnScreen([] { ReportLine("x"); });
    foundation::CurrentProject().CurrentFileName = (dir_ / name).string();
    bool found = false;
    for (const std::string& line : shown) {
      if (line.find("/p/" + name) == std::string::npos) continue;
      found = true;
      EXPECT_EQ(codePoints(line), codePoints(shown[0])) << line << "\n" << shown[0];
    }
    EXPECT_TRUE(found) << handoff_.shown;
    const std::vector<std::string> txt = OnTxt([] { ReportLine("x"); });
    ASSERT_GE(txt.size(), 2u);
    EXPECT_EQ(txt[1], name + ".txt");

    qir8::testing::ScopedDialogs dialogs;
    WinConfig.BrowserPath = "";
    const std::string htmlPath = (dir_ / (name + ".htm")).string();
    dialogs.dialogs.texts.push_back({true, htmlPath});
    ReportSetHeader("T", "", "", "", "", 0);
    ReportOpen(kDeviceHtmlFile, "x");
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    ReportRewrite();
    ReportPageHeader(0, 1);
    ReportLine("x");
    ReportClose();
    EXPECT_NE(ReadFileBytes(htmlPath).find("<!-- " + htmlPath + " -->"), std::string::npos)
        << ReadFileBytes(htmlPath).substr(0, 200);
  }
  // The file report is kept in the OEM code page: a character it lacks is '?' there, no other byte.
  foundation::CurrentProject().CurrentFileName = "/p/\xE4\xB8\xAD\xE6\x96\x87" "55";
  qir8::testing::ScopedDialogs dialogs;
  const std::string filePath = (dir_ / "oem.txt").string();
  dialogs.dialogs.texts.push_back({true, filePath});
  ReportSetHeader("T", "", "", "", "", 0);
  ReportOpen(kDeviceFile, "x");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  ReportRewrite();
  ReportPageHeader(0, 0);
  ReportLine("x");
  ReportClose();
  const std::string oem = ReadFileBytes(filePath);
  EXPECT_NE(oem.find("/p/??55"), std::string::npos) << oem;
  EXPECT_EQ(oem.find(foundation::kUtf8SpanOpen), std::string::npos);
}

TEST_F(ReportEngineTest, HtmlIsEscapedAndParsesStrictly) {
  const std::string tricky = "mn < 0.9 ! & \"q\" \xE1\xF8\xFD";  // OEM: sharp s, degree, squared
  foundation::CurrentProject().CommentLines[1] = tricky;
  WinConfig.BrowserPath = "";
  qir8::testing::ScopedDialogs dialogs;
  const std::string htmlPath = (dir_ / "out.htm").string();
  dialogs.dialogs.texts.push_back({true, htmlPath});
  ReportSetHeader("T", "proj <1>", tricky, "", "", 0);
  ReportOpen(kDeviceHtmlFile, "x");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  ReportRewrite();
  ReportPageHeader(0, 1);
  ReportLine(tricky);
  ReportRow1(tricky, "s", "u", "1");
  ReportRow2("a", "b", "c", "1", "2");
  ReportClose();
  const std::string html = ReadFileBytes(htmlPath);
  EXPECT_NE(html.find("mn &lt; 0.9 ! &amp; &quot;q&quot; \xC3\x9F\xC2\xB0\xC2\xB2"), std::string::npos);
  // The header line and the row's label come back whole.
  ExpectHtmlParsesStrictly(htmlPath, {"mn < 0.9 ! & \"q\" \xC3\x9F\xC2\xB0\xC2\xB2", "proj <1>"}, html);
}


// A configured program that cannot be started is named in a message that says where to set it.
TEST_F(ReportEngineTest, MissingConfiguredProgramIsNamedWithWhereToSetIt) {
  const struct {
    uint16_t device;
    std::string* setting;
    const char* settingName;
  } cases[] = {{kDeviceWordProcessor, &WinConfig.WordProcessorPath, "word processor"},
               {kDeviceHtmlFile, &WinConfig.BrowserPath, "HTML Browser"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settingName);
    qir8::testing::ScopedDialogs dialogs;
    dialogs.dialogs.texts.push_back({true, (dir_ / "out.htm").string()});
    *c.setting = "/opt/missing/viewer";
    handoff_.startable = false;
    handoff_.started.clear();
    ReportSetHeader("T", "", "", "", "", 0);
    ReportOpen(c.device, "x");
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    ReportRewrite();
    ReportLine("line");
    ReportClose();
    ASSERT_EQ(handoff_.started.size(), 1u);
    EXPECT_EQ(handoff_.started[0].rfind("/opt/missing/viewer ", 0), 0u) << handoff_.started[0];
    ASSERT_EQ(dialogs.dialogs.messages.size(), 1u);
    const std::string& text = dialogs.dialogs.messages[0].text;
    EXPECT_NE(text.find("\"/opt/missing/viewer\""), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("\"") + c.settingName + "\" in File > Settings"), std::string::npos)
        << text;
  }
}

// The lines of an OEM report file with the 7-blank margin of body lines removed.
std::vector<std::string> Body(const std::string& report) {
  std::vector<std::string> out;
  for (const auto& l : SplitCrLf(report)) out.push_back(l.rfind("       ", 0) == 0 ? l.substr(7) : l);
  return out;
}

TEST_F(ReportEngineTest, RulesAndFramesFollowTheLineStyleOnEachDeviceClass) {
  struct Case {
    uint16_t style;
    std::string frameTop;  // empty: no such line
    std::string thinRule;  // empty: no such line
    char side;
  };
  const Case cases[] = {
      {1, std::string(70, '*'), std::string(70, '-'), '*'},
      {2, "\xC9" + std::string(68, '\xCD') + "\xBB", std::string(70, '\xC4'), '\xBA'},
      {3, std::string(70, ' '), std::string(70, ' '), ' '},
      {4, "", "", ' '},
  };
  for (const Case& c : cases) {
    ProgramState.PrintRuleMode = c.style;
    OnScreen(
        [] {
          ReportLine("body");
          ReportLine(ReportThinRule());
          ReportRow1("row", "s", "u", "1");
        },
        1);
    const auto lines = Body(handoff_.report);
    const std::string what = "style " + std::to_string(c.style);
    ASSERT_GT(lines.size(), 6u) << what;
    EXPECT_EQ(handoff_.report.find("$!$"), std::string::npos) << what;
    // Frame top first; style 4 prints none and starts the header with an empty line.
    EXPECT_EQ(lines[0], c.frameTop) << what;
    const std::string& title = lines[1];
    ASSERT_EQ(title.size(), 70u) << what;
    EXPECT_EQ(title.front(), c.side) << what;
    EXPECT_EQ(title.back(), c.side) << what;
    EXPECT_EQ(title.substr(3, 5), "Title") << what;
    const auto body = std::find(lines.begin(), lines.end(), "body");
    const auto row = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.rfind("row", 0) == 0; });
    ASSERT_NE(body, lines.end()) << what;
    ASSERT_NE(row, lines.end()) << what;
    if (c.style == 4) {
      EXPECT_EQ(body + 1, row) << "no rule between: " << what;
      EXPECT_EQ(handoff_.report.back(), '\f') << "a style-4 page ends with a form feed";
    } else {
      EXPECT_EQ(*(body + 1), c.thinRule) << what;
      ASSERT_NE(row + 1, lines.end()) << what;
      EXPECT_EQ(*(row + 1), c.thinRule) << "a row is followed by a rule: " << what;
    }
    // The TXT and HTML devices drop every rule, blank ones included.
    const auto txt = OnTxt([] {
      ReportLine(ReportThinRule());
      ReportLine(ReportDoubleRule());
      ReportLine("x");
    });
    ASSERT_EQ(txt.size(), 7u) << what;
    EXPECT_EQ(txt[6], "x") << what;
    WinConfig.BrowserPath = "true";
    ProgramState.ShortName = "qir8";
    ReportSetHeader("T", "", "", "", "", 0);
    ReportOpen(kDeviceHtmlFile, "x");
    ReportRewrite();
    ReportPageHeader(0, 0);
    ReportLine(ReportThinRule());
    ReportLine("x");
    ReportClose();
    const std::string html = ReadFileBytes(dir_ / "qir8.htm");
    EXPECT_EQ(html.find("<br>" + std::string(70, ' ')), std::string::npos) << what;
    EXPECT_NE(html.find("<br>x"), std::string::npos) << what;
    std::filesystem::remove(dir_ / "qir8.htm");
  }
}

TEST_F(ReportEngineTest, HeaderOnFirstPageOnly) {
  WinConfig.HeaderMode = 2;
  ProgramState.LinesPerPage = 20;
  OnScreen([] {
    for (int i = 1; i <= 25; ++i) ReportLine("b" + std::to_string(i));
    ReportPageHeader(0, 0);  // a later page header: a raw blank line, nothing framed
  });
  const auto lines = SplitCrLf(handoff_.report);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("Title") != std::string::npos; }),
            1);
  EXPECT_EQ(handoff_.report.find("pg."), std::string::npos);
  // The automatic page break is a bare form-feed line; the pending line follows it.
  const auto ff = std::find(lines.begin(), lines.end(), "\f");
  ASSERT_NE(ff, lines.end());
  EXPECT_EQ(*(ff + 1), "       b11");  // 9 header lines and 11 body lines fill the 20-line page
  // The later header's raw blank line, then the form feed that closes the last page.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], " ");
  EXPECT_EQ(lines[lines.size() - 1], "\f");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "\f"), 2);
}

TEST_F(ReportEngineTest, StyleFourLetsShortSectionsSharePages) {
  ProgramState.PrintRuleMode = 4;
  ProgramState.LinesPerPage = 20;
  OnScreen([] {
    ReportLine("short");
    ReportPageEnd();  // 8 lines on the page, fewer than half: no page end
    ReportPageHeader(0, 0);  // nor a new header
    for (int i = 0; i < 3; ++i) ReportLine("more");
    ReportPageEnd();  // 11 lines: the page ends
    ReportLine("next");
  });
  const auto lines = SplitCrLf(handoff_.report);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("Title") != std::string::npos; }),
            1);
  const auto ff = std::find(lines.begin(), lines.end(), "\f");
  ASSERT_NE(ff, lines.end());
  EXPECT_EQ(*(ff - 1), "       more");
  EXPECT_EQ(*(ff + 1), "       next");
}

TEST_F(ReportEngineTest, PrinterSetupFileGoesToTheTextPrinterOnly) {
  const auto previousDir = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  std::ofstream("text.lph", std::ios::binary) << "\x1B(s12H";  // any case of the name
  qir8::testing::ScopedDialogs dialogs;
  dialogs.dialogs.yesNo.push_back('N');  // "single page printing ?"
  ReportSetHeader("Title", "", "", "", "", 0);
  ReportOpen(kDeviceTextPrinter, "x");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  ReportRewrite();
  ReportPageHeader(0, 0);
  ReportLine("body");
  ReportPageEndForced();
  ReportClose();
  ASSERT_EQ(handoff_.printed.size(), 1u);
  EXPECT_EQ(handoff_.report.rfind("\x1B(s12H       *****", 0), 0u) << "ahead of the first header line";
  EXPECT_NE(handoff_.report.find("body\r\n\f"), std::string::npos) << "page end without line end";
  EXPECT_FALSE(std::filesystem::exists(handoff_.printed[0])) << "the printed stream is erased";

  OnScreen([] { ReportLine("body"); });
  EXPECT_EQ(handoff_.report.find("\x1B(s12H"), std::string::npos);
  std::filesystem::current_path(previousDir);
}

TEST_F(ReportEngineTest, StandardHeadsAfterTheFiveValueLayout) {
  ReportSetColumns5("h", "s", "u", "A5", "B5", "C5", "D5", "E5");
  ReportSetColumns("h", "s", "u", "V1", "V2");
  OnScreen([] {}, 1);
  const auto lines = Body(handoff_.report);
  const auto heads = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.find("V1") != std::string::npos; });
  ASSERT_NE(heads, lines.end());
  EXPECT_EQ(heads->find("V1"), 50u);  // value stop 51
  EXPECT_EQ(heads->find("V2"), 61u);  // value stop 62
  EXPECT_EQ(heads->find("s"), 34u);   // symbol stop 35
  EXPECT_EQ(heads->find("C5"), std::string::npos);
  EXPECT_EQ(ReportHeader.head[6], "C5");  // kept, not printed
}

TEST_F(ReportEngineTest, DeviceNamesAloneKeepTheOpenReport) {
  ReportSetHeader("T", "", "", "", "", 0);
  ReportOpen(kDeviceScreen, "x");
  ReportRewrite();
  ReportPageHeader(0, 0);
  ReportLine("x");
  const ReportStateRecord before = ReportState;
  ProgramState.ItemText[1].clear();
  ReportOpen(kDeviceNamesOnly, "");
  EXPECT_EQ(ProgramState.ItemText[1], "Screen");
  EXPECT_EQ(ProgramState.ItemText[7], "HTML File");
  EXPECT_EQ(ReportState.lineCounter, before.lineCounter);
  EXPECT_EQ(ReportState.pageCounter, before.pageCounter);
  EXPECT_EQ(ReportState.reportFileName, before.reportFileName);
  ReportClose();
  EXPECT_NE(handoff_.shown.find("x"), std::string::npos);
}

TEST_F(ReportEngineTest, StoppedPrintoutClosesItsFileAndHandsNothingOn) {
  // The text printer with single-page printing: No at "Insert paper.  Continue ?" on page 2.
  qir8::testing::ScopedDialogs dialogs;
  dialogs.dialogs.yesNo = {'J', 'J', 'N'};
  ProgramState.LinesPerPage = 20;
  ReportSetHeader("T", "", "", "", "", 0);
  ReportOpen(kDeviceTextPrinter, "x");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  const std::string reportFile = ReportState.reportFileName;
  ReportRewrite();
  ReportPageHeader(0, 0);
  for (int i = 0; i < 30 && !CurrentCalc().AbortFlag; ++i) ReportLine("x");
  ASSERT_EQ(CurrentCalc().AbortFlag, 1);
  ReportStop();
  EXPECT_FALSE(ProgramState.DataTextFile.IsOpen());
  EXPECT_TRUE(handoff_.printed.empty());
  EXPECT_FALSE(std::filesystem::exists(reportFile));
  // The TXT device: the converted copy named after the project is not made.
  CurrentCalc().AbortFlag = 0;
  ReportSetHeader("T", "", "", "", "", 0);
  ReportOpen(kDeviceTxtProject, "x");
  const std::string scratch = ReportState.reportFileName;
  ReportRewrite();
  ReportPageHeader(0, 0);
  ReportLine("x");
  CurrentCalc().AbortFlag = 1;
  ReportClose();
  EXPECT_FALSE(ProgramState.DataTextFile.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(scratch)) << scratch;
  EXPECT_FALSE(std::filesystem::exists(foundation::CurrentProject().CurrentFileName + ".txt"));
  EXPECT_EQ(ProgramState.SpreadsheetFileCounter, 0);
}

TEST_F(ReportEngineTest, MessageSectionWithCauseAndRemedy) {
  const std::string origin =
      "The shaft diameter is smaller than the root diameter allows for the torque transmitted here.";
  ProgramState.ShortName = "qir8";
  ProgramState.PltDir = dir_.string();
  // Looked up whatever the case of the file name; the key is the first 14 characters.
  std::ofstream(dir_ / "QIR8.ERR", std::ios::binary)
      << "Fatal  : ne1=0!\r\nno speed\r\nenter a speed\r\n"
      << "Warning: shaft too thin\r\n" << origin << "\r\nchoose a larger shaft\r\n";
  foundation::ClearCalcMessages();
  foundation::AddCalcMessage(foundation::MessageSeverity::Warning, "shaft too thin for the load");
  // Of one weight, so that they stand as they came.
  foundation::AddCalcMessage(foundation::MessageSeverity::Warning, "unknown thing");
  EXPECT_EQ(GetMessageOrigin(1), origin);
  EXPECT_EQ(GetMessageRemedy(1), "choose a larger shaft");
  EXPECT_EQ(GetMessageOrigin(2), "no help description available for this error message.");
  EXPECT_EQ(GetMessageRemedy(2), "");

  // TXT: one line per message, message, cause and remedy separated by tabs.
  const auto txt = OnTxt([] { ReportMessageSection(); });
  ASSERT_EQ(txt.size(), 10u);
  EXPECT_EQ(txt[7], "REMARKS, WARNINGS AND ERROR MESSAGES");
  EXPECT_EQ(txt[8], "Warning: shaft too thin for the load\t" + origin + "\tchoose a larger shaft");
  EXPECT_EQ(txt[9], "Warning: unknown thing\tno help description available for this error message.\t");

  // Text devices: rules around the title, the cause broken into lines of at most 64 characters.
  OnScreen([] { ReportMessageSection(); });
  const auto screen = Body(handoff_.report);
  const auto title = std::find(screen.begin(), screen.end(), "REMARKS, WARNINGS AND ERROR MESSAGES");
  ASSERT_NE(title, screen.end());
  EXPECT_EQ(*(title - 1), "") << "a raw empty line first";
  EXPECT_EQ(*(title + 1), std::string(70, '='));
  EXPECT_EQ(*(title + 2), "");
  EXPECT_EQ(*(title + 3), std::string(70, '-'));
  EXPECT_EQ(*(title + 4), "Warning: shaft too thin for the load");
  // The line ends after the last blank within its first 63 characters.
  EXPECT_EQ(*(title + 5), "The shaft diameter is smaller than the root diameter allows ");
  EXPECT_EQ(*(title + 6), "for the torque transmitted here.");
  EXPECT_EQ(*(title + 7), "choose a larger shaft");
  EXPECT_EQ(*(title + 8), std::string(70, '-'));
  EXPECT_EQ(*(title + 9), "Warning: unknown thing");

  // No file in PltDir: the bundled file answers, which has no entry for this message.
  std::filesystem::remove(dir_ / "QIR8.ERR");
  EXPECT_EQ(GetMessageOrigin(1), "no help description available for this error message.");
  EXPECT_EQ(GetMessageRemedy(1), "");
  foundation::ClearCalcMessages();
}

// The cause and remedy file is read once for a report's whole messages section, however many
// messages it holds (each used to read the whole file twice); every message still gets its own
// entry, the first one from the top. The opens of the file are counted by the kernel (inotify).
TEST_F(ReportEngineTest, MessageSectionReadsTheMessageFileOnce) {
  ProgramState.ShortName = "qir8";
  ProgramState.PltDir = dir_.string();
  const std::filesystem::path file = dir_ / "qir8.err";
  {
    std::ofstream out(file, std::ios::binary);
    for (int k = 1; k <= 12; ++k)
      out << "Error  : k" << (k < 10 ? "0" : "") << k << " of\r\ncause " << k << "\r\nremedy " << k << "\r\n";
    out << "Error  : k01 of another\r\nlater cause\r\nlater remedy\r\n";
  }
  foundation::ClearCalcMessages();
  for (int k = 12; k >= 1; --k)
    foundation::AddCalcMessage(foundation::MessageSeverity::Error,
                               std::string("k") + (k < 10 ? "0" : "") + std::to_string(k) + " of the set");
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, file.c_str(), IN_OPEN), 0);
  const auto txt = OnTxt([] { ReportMessageSection(); });
  int opens = 0;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* p = buffer; p < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      if (event->mask & IN_OPEN) ++opens;
      p += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  EXPECT_EQ(opens, 1);
  const auto title = std::find(txt.begin(), txt.end(), "REMARKS, WARNINGS AND ERROR MESSAGES");
  ASSERT_EQ(txt.end() - title, 13);
  for (int k = 1; k <= 12; ++k) {
    const std::string n = std::to_string(13 - k);
    EXPECT_EQ(*(title + k), "Error  : k" + std::string(13 - k < 10 ? "0" : "") + n + " of the set\tcause " +
                                n + "\tremedy " + n);
  }
  foundation::ClearCalcMessages();
}

// The error list on a short page: every page is numbered without a total that a second page would
// contradict ("pg. 2/ 1"), no message is parted from its cause and remedy by a page break, and a
// set without a file (the template) names no project file (".qr8").
TEST_F(ReportEngineTest, MessageListPagesKeepEachMessageWhole) {
  ProgramState.ShortName = "qir8";
  ProgramState.ProductName = "QIR8";
  ProgramState.DataFileExt = "qr8";
  ProgramState.PltDir = dir_.string();
  std::ofstream err(dir_ / "QIR8.ERR", std::ios::binary);
  foundation::ClearCalcMessages();
  for (int i = 1; i <= 24; ++i) {
    const std::string check = "check " + std::string(1, static_cast<char>('a' + i));
    const std::string text = "Warning: " + check;
    err << text << "\r\n" << "cause " << i << " of the warning, long enough to wrap onto a second line "
        << "of the printed page when it is written\r\nremedy " << i << "\r\n";
    foundation::AddCalcMessage(foundation::MessageSeverity::Warning, check);
  }
  err.close();
  ProgramState.LinesPerPage = 40;
  WinConfig.ShowTextDeviceDialog = 0;
  WinConfig.TextDevice = kDeviceScreen;
  foundation::CurrentProject().CurrentFileName.clear();
  ProgramState.PathInFileName = 0;
  ProgramState.DataDir = dir_.string();
  PrintMessageList();
  const auto pages = SplitCrLf(handoff_.shown);
  int pageCount = 0;
  std::string open;  // the message whose remedy has not been printed yet
  for (const std::string& line : pages) {
    const std::string body = line.size() > 7 ? line.substr(7) : "";
    if (line.find("pg.") != std::string::npos) {
      ++pageCount;
      EXPECT_EQ(line.find('/'), std::string::npos) << line;
      EXPECT_NE(line.find("pg. " + std::to_string(pageCount)), std::string::npos) << line;
      EXPECT_TRUE(open.empty()) << "page break inside " << open;
    }
    EXPECT_EQ(line.find(".qr8"), std::string::npos) << line;
    if (body.rfind("Warning: ", 0) == 0) open = body;
    if (body.rfind("remedy ", 0) == 0) open.clear();
  }
  EXPECT_GE(pageCount, 2);
  foundation::ClearCalcMessages();
}

TEST_F(ReportEngineTest, ReportTableOnTxtAndHtml) {
  const std::string longCell(70, 'c');
  const auto table = [&] {
    TReportTable t;
    t.Init(5, 0, 20, 0, 0, 0, 0, " i ", "N <x>", "T", "never", "", "", "");
    t.AddRow(longCell, "2", "3 & 4", "", "", "", "");
    t.Done();
  };
  // TXT: tab-separated cells; column 2 prints although its width is 0, column 1 is never cut.
  const auto txt = OnTxt(table);
  ASSERT_EQ(txt.size(), 8u);
  EXPECT_EQ(txt[6], " i \tN <x>\tT");
  EXPECT_EQ(txt[7], longCell + "\t2\t3 & 4");
  // HTML, right after a one-value row opened the engine's table: heads centred, cells of
  // columns 2 to 7 right-aligned, cells cut to 60 characters; the file parses strictly.
  WinConfig.BrowserPath = "true";
  ProgramState.ShortName = "qir8";
  ReportSetHeader("T", "", "", "", "", 0);
  ReportOpen(kDeviceHtmlFile, "x");
  ReportRewrite();
  ReportPageHeader(0, 0);
  ReportRow1("a", "b", "c", "1");
  table();
  ReportClose();
  const std::string html = ReadFileBytes(dir_ / "qir8.htm");
  EXPECT_NE(html.find("<tr><th> i </th><th>N &lt;x&gt;</th><th>T</th></tr>"), std::string::npos) << html;
  EXPECT_NE(html.find("<tr><td>" + std::string(60, 'c') + "</td><td class=\"r\">2</td>"
                      "<td class=\"r\">3 &amp; 4</td></tr>"),
            std::string::npos)
      << html;
  ExpectHtmlParsesStrictly(dir_ / "qir8.htm", {"N <x>", "3 & 4"}, html);
}

}  // namespace
}  // namespace qir8::reports
