#include "reports/report_engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "reports/report_table.h"
#include "support/scripted_dialogs.h"

namespace qir8::reports {
namespace {

using foundation::ProgramState;
using foundation::WinConfig;

// Records what a report hands on and keeps a copy of the viewer file.
class RecordingHandoff : public ReportHandoff {
 public:
  void ShowReport(const std::string& viewerFile, const std::string&) override {
    std::ifstream in(viewerFile, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    shown = s.str();
  }
  void PrintReport(const std::string& reportFile) override { printed.push_back(reportFile); }
  bool OpenWithProgram(const std::string& program, const std::string& file) override {
    started.push_back(program + " " + file);
    return true;
  }
  std::string shown;
  std::vector<std::string> printed, started;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ReportEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::ResetProgramSettings();
    ResetReportEngine();
    dir_ = std::filesystem::temp_directory_path() /
           ("qir8_report_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ProgramState.TempDir = dir_.string();
    ProgramState.CurrentFileName = (dir_ / "proj").string();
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
    return Lines(handoff_.shown);
  }

  // Runs body as one report on the project TXT device and returns its lines.
  std::vector<std::string> OnTxt(const std::function<void()>& body) {
    ReportSetHeader("Title", "", "", "", "", 0);
    ReportOpen(kDeviceTxtProject, "x");
    ReportRewrite();
    ReportPageHeader(0, 1);
    body();
    ReportClose();
    return Lines(ReadFile(ProgramState.CurrentFileName + ".txt"));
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
  });
  std::vector<std::string> rows;
  for (const auto& l : lines)
    if (l.size() > 7 && (l[7] == 'a' || l[7] == 'b')) rows.push_back(l.substr(7));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].find("12345678901234"), 55u);  // column 56, 1-based
  EXPECT_EQ(rows[0].size(), 70u);
  EXPECT_EQ(rows[1].find("abcdefghijklmnopqrst"), 49u);  // column 50, ends at 69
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
    auto lines = Lines(handoff_.shown);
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
  EXPECT_NE(lines[1].find("$$$1.txt"), std::string::npos);  // the report file, blanks removed
  EXPECT_EQ(lines[6], "text\tsym\tunit\t1\t2");
  EXPECT_EQ(std::count(lines[7].begin(), lines[7].end(), '\t'), 7);
  EXPECT_EQ(lines.size(), 8u);  // header (6 lines) and two rows; the rule is dropped
  EXPECT_EQ(ProgramState.SpreadsheetFileCounter, 1);
}

TEST_F(ReportEngineTest, SixTxtFileReportsNumberTheirFiles) {
  for (int n = 1; n <= 6; ++n) {
    ReportSetHeader("T", "", "", "", "", 0);
    ReportOpen(kDeviceTxtFile, "x");
    EXPECT_EQ(ReportState.reportFileName, dir_.string() + "/$$$" + std::to_string(n) + ".txt");
    ReportRewrite();
    ReportPageHeader(0, 0);
    ReportLine("x");
    ReportClose();
    EXPECT_TRUE(std::filesystem::exists(dir_ / ("$$" + std::to_string(n) + ".txt")));
  }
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
  ProgramState.AbortFlag = 1;
  ReportClose();
  EXPECT_TRUE(handoff_.shown.empty());
}

TEST_F(ReportEngineTest, HtmlIsEscapedAndParsesStrictly) {
  const std::string tricky = "mn < 0.9 ! & \"q\" \xE1\xF8\xFD";  // OEM: sharp s, degree, squared
  ProgramState.CommentLines[1] = tricky;
  WinConfig.BrowserPath = "";
  testing::ScopedDialogs dialogs;
  const std::string htmlPath = (dir_ / "out.htm").string();
  dialogs.dialogs.texts.push_back({true, htmlPath});
  ReportSetHeader("T", "proj <1>", tricky, "", "", 0);
  ReportOpen(kDeviceHtmlFile, "x");
  ASSERT_EQ(ProgramState.AbortFlag, 0);
  ReportRewrite();
  ReportPageHeader(0, 1);
  ReportLine(tricky);
  ReportRow1(tricky, "s", "u", "1");
  ReportRow2("a", "b", "c", "1", "2");
  ReportClose();
  const std::string html = ReadFile(htmlPath);
  EXPECT_NE(html.find("mn &lt; 0.9 ! &amp; &quot;q&quot; \xC3\x9F\xC2\xB0\xC2\xB2"), std::string::npos);
  if (::access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no python3";
  const std::string script =
      "import sys,html5lib\n"
      "p=html5lib.HTMLParser(strict=True)\n"
      "doc=p.parse(open(sys.argv[1],'rb').read().decode('utf-8'))\n"
      "t=''.join(doc.itertext())\n"
      "sys.exit(0 if 'mn < 0.9 ! & \"q\" \\u00df\\u00b0\\u00b2' in t else 3)\n";
  std::ofstream(dir_ / "check.py") << script;
  const std::string cmd = "/usr/bin/python3 " + (dir_ / "check.py").string() + " " + htmlPath;
  EXPECT_EQ(std::system(cmd.c_str()), 0) << html;
}

}  // namespace
}  // namespace qir8::reports
