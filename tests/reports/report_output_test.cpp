// The printouts as files: the example's whole report against its regression copy, the HTML of every
// printout read back by an independent HTML5 parser, and the batch TXT file's encoding and fields.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "kernel/document.h"
#include "project/project_file.h"
#include "kernel/gear_records.h"
#include "reports/gear_set_report.h"
#include "reports/mesh_report.h"
#include "reports/report_fixture.h"
#include "support/test_support.h"

namespace qir8::reports::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;

// A text that an HTML file must escape, with signs outside ASCII (OEM: ß 0xE1, ° 0xF8, ² 0xFD).
const std::string kOemAwkward = "Set <1> & \"A\" \xE1\xF8\xFD";
const std::string kUtf8Awkward = "Set <1> & \"A\" \xC3\x9F\xC2\xB0\xC2\xB2";

bool ValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || (extra == 1 && c < 0xC2) || i + static_cast<size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

// Runs the independent HTML check; skipped when its parser is missing (failed where CI=true).
void ExpectHtmlParses(const std::string& html, const std::vector<std::string>& cells) {
  const std::string file = "check.htm";
  std::ofstream(file, std::ios::binary) << html;
  std::string command = "/usr/bin/python3 " + std::string(QIR8_SOURCE_DIR) +
                        "/tests/reports/html_check.py " + file;
  for (const auto& cell : cells) {
    std::string quoted = "'";
    for (char c : cell) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += " " + quoted + "'";
  }
  const int status = std::system(command.c_str());
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 77 || code == 127) {
    qir8::testing::MissingTool("html5lib for /usr/bin/python3");
    return;
  }
  EXPECT_EQ(code, 0) << html.substr(0, 2000);
}

class ReportOutputTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    LoadExample();
    foundation::ClearCalcMessages();
  }
  void AwkwardTexts() {
    foundation::CurrentProject().CommentLines[1] = kOemAwkward;
    foundation::CurrentProject().CurrentFileName = "ex&<a>";
    kernel::Doc().GearSet.zname[0] = kOemAwkward;
    foundation::AddCalcMessage(foundation::MessageSeverity::Warning, "<odd> & \"quoted\" \xE1");
  }
};

TEST_F(ReportOutputTest, ExampleReportMatchesItsCheckedCopy) {
#ifndef QIR8_BUILT_DATA_DIR
  GTEST_SKIP() << "the example's report needs the bundled reference tables";
#endif
  const std::string text = OnTxt([] { PrintGearSetReport(0); });
  const std::string expected = ReadFileBytes(std::string(QIR8_FIXTURE_DIR) + "/example_report.txt");
  const auto actual = std::filesystem::temp_directory_path() / "qir8_example_report.actual.txt";
  if (text != expected) std::ofstream(actual, std::ios::binary) << text;
  EXPECT_EQ(text, expected) << "the report written is in " << actual.string();
}

TEST_F(ReportOutputTest, HtmlOfEveryPrintoutParsesAndGivesBackItsTexts) {
  AwkwardTexts();
  ExpectHtmlParses(OnHtml([] { PrintGearSetReport(0); }),
                   {kUtf8Awkward, "helix angle at base circle", "\xC3\x9F" "b", "\xC2\xB5m",
                    "Warning: <odd> & \"quoted\" \xC3\x9F"});
  kernel::Doc().PairDrawingTexts.zname[1] = kOemAwkward;
  ExpectHtmlParses(OnHtml([] { PrintMeshReport(1, 0); }),
                   {kUtf8Awkward, " 1: Pi", "poisson ratio", "n\xC3\xBC", "(N/mm\xC2\xB2)^1/2",
                    "Sigma-H0"});
  kernel::Doc().PairDrawingTexts.zname[1] = kOemAwkward;
  ExpectHtmlParses(OnHtml([] { PrintManufacturingSheet(1); }),
                   {kUtf8Awkward, "MdR max.", "DM", "36.701"});
}

TEST_F(ReportOutputTest, BatchTxtIsUtf8WithOneFieldCountPerRowKind) {
  AwkwardTexts();
  const std::string text = OnTxt([] { PrintGearSetReport(0); });
  EXPECT_TRUE(ValidUtf8(text));
  const auto lines = SplitCrLf(text);
  int rows = 0;
  for (const auto& line : lines) {
    if (line.find('\t') == std::string::npos) continue;
    const size_t n = Fields(line).size();
    if (line.rfind(ProgramState.ProgramTitle, 0) == 0 || line.rfind("Warning: ", 0) == 0) {
      EXPECT_EQ(n, 3u) << line;  // the header's title line; message, cause, remedy
      continue;
    }
    ++rows;
    EXPECT_TRUE(n == 4 || n == 5 || n == 6 || n == 8) << line;  // 6: the planets' three-value rows
  }
  EXPECT_GT(rows, 150);
  EXPECT_EQ(Row(lines, "no. of teeth", "z").size(), 8u);
  EXPECT_EQ(Row(lines, "rot. power", "PW").size(), 5u);
  EXPECT_EQ(Row(lines, "nominal power", "P").size(), 4u);
  EXPECT_EQ(Row(lines, "lubricant", "").size(), 4u);
  EXPECT_EQ(Row(lines, "rot.speed Planet", "np0").size(), 6u);  // three values: empty, Pi, Pe
  EXPECT_GE(IndexOf(lines, kUtf8Awkward), 0);
}

// The text page (viewer, printer, file) of every printout of three sets: no value runs into the
// next one. A sign or a second decimal point straight after a number's decimals ("31.50-126.00",
// "126.0063.00", "0.500-1.500") is two values with no blank between them. The frame lines (date)
// and the message texts are not value rows.
TEST_F(ReportOutputTest, TextPageValuesNeverRunTogether) {
  const std::regex together(R"(\d\.\d+[-+]\d|\d\.\d*\.\d)");
  struct Set {
    const char* name;
    std::function<void()> make;
  } sets[] = {
      {"example", [] {}},
      {"template",
       [] {
         project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/null.qr8");
         kernel::CalcGearSet();
       }},
      {"carrier held, Se driven backwards",
       [] {
         auto& d = kernel::Doc().GearSetData;
         d.DriveIn = 1, d.DriveOut = 4, d.DriveControlled = 2, d.DriveFree = 3, d.nControlled = 0;
         kernel::CalcGearSet();
       }},
  };
  const std::vector<std::pair<std::string, std::function<void()>>> printouts = {
      {"set report", [] { PrintGearSetReport(0); }},
      {"mesh 1", [] { PrintMeshReport(1, 0); }},
      {"mesh 2", [] { PrintMeshReport(2, 0); }},
      {"mesh 3", [] { PrintMeshReport(3, 0); }},
      {"mesh 4", [] { PrintMeshReport(4, 0); }},
      {"workshop Si", [] { PrintWorkshopSheet(1); }},
      {"workshop Pe", [] { PrintWorkshopSheet(3); }},
      {"workshop H", [] { PrintWorkshopSheet(4); }},
      {"workshop Se", [] { PrintWorkshopSheet(5); }},
      {"message list", [] { PrintMessageList(); }},
      {"manufacturing 1", [] { PrintManufacturingSheet(1); }},
      {"manufacturing 2", [] { PrintManufacturingSheet(2); }},
  };
  int rows = 0;
  for (const Set& set : sets) {
    LoadExample();
    set.make();
    CurrentCalc().AbortFlag = 0;
    for (const auto& [name, print] : printouts) {
      SCOPED_TRACE(std::string(set.name) + ", " + name);
      bool messages = false;
      for (const std::string& line : ScreenLines(print)) {
        const std::string body = line.size() > 7 ? line.substr(7) : "";
        if (body.rfind("REMARKS, WARNINGS AND ERROR MESSAGES", 0) == 0) messages = true;
        if (messages || body.empty() || body[0] == '*' || body[0] == '=' || body[0] == '-') continue;
        ++rows;
        EXPECT_FALSE(std::regex_search(body, together)) << body;
      }
    }
  }
  EXPECT_GT(rows, 1000);
}

}  // namespace
}  // namespace qir8::reports::testing
