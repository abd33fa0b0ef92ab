// Report files printed through Qt's printer into a PDF file, read back by an independent reader, and
// the start of programs with a report file.
#include "reports/qt/report_output_qt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QPrinter>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reports/gear_set_report.h"
#include "reports/report_fixture.h"
#include "reports/report_print.h"
#include "support/qt/gui_driver.h"
#include "support/run_command.h"

namespace qir8::reports {
namespace {

using qir8::testing::RunCommand;

class ReportPdfTest : public testing::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    qir8::testing::EnsureApplication();  // one application for these and the viewer's tests
  }
};

TEST_F(ReportPdfTest, ExampleReportPrintsAsPdf) {
  if (::access("/usr/bin/pdfinfo", X_OK) != 0 || ::access("/usr/bin/pdftotext", X_OK) != 0) {
    const char* ci = std::getenv("CI");
    // On a CI machine a missing tool fails the test, so the PDF checks cannot drop out unnoticed;
    // elsewhere the test is only skipped.
    if (ci && std::string(ci) == "true") FAIL() << "poppler-utils missing";
    GTEST_SKIP() << "poppler-utils missing";
  }
  LoadExample();
  // The screen device's report file (with its form-feed page breaks) printed into a PDF.
  std::string reportFile;
  struct KeepFile : ReportHandoff {
    std::string* copy;
    void ShowReport(const std::string&, const std::string& report) override {
      // The copy is taken inside the callback because the report file is erased once the viewer
      // returns. Overwriting keeps a leftover report.txt from making copy_file throw.
      std::filesystem::copy_file(report, "report.txt", std::filesystem::copy_options::overwrite_existing);
      *copy = "report.txt";
    }
    void PrintReport(const std::string&) override {}
    bool OpenWithProgram(const std::string&, const std::string&) override { return true; }
  } keep;
  keep.copy = &reportFile;
  ReportHandoff* previous = InstallReportHandoff(&keep);
  foundation::WinConfig.TextDevice = kDeviceScreen;
  PrintGearSetReport(0);
  // keep is a local object, so the earlier handoff must be back in place before this test ends, or
  // a dangling pointer would stay installed.
  InstallReportHandoff(previous);
  // The name is set only in ShowReport, so an empty string here means the report never reached the
  // handoff.
  ASSERT_EQ(reportFile, "report.txt");
  std::vector<ReportPage> pages;
  ASSERT_TRUE(ReadReportPages(reportFile, &pages));
  ASSERT_GE(pages.size(), 4u);

  PrintOptions options;
  options.forcePdf = true;
  options.pdfPath = (dir_ / "example.pdf").string();
  int32_t chosenFrom = 0, chosenTo = 0;
  options.choose = [&](QPrinter*, int32_t count, int32_t* from, int32_t* to) {
    // from and to arrive holding the preset range, here 1 to the page count, and carry the chosen
    // range back; returning true lets the printing go ahead.
    chosenFrom = *from;
    chosenTo = *to;
    EXPECT_EQ(count, static_cast<int32_t>(pages.size()));
    return true;
  };
  EXPECT_EQ(PrintTextFile(reportFile, options), options.pdfPath);
  EXPECT_EQ(chosenFrom, 1);
  EXPECT_EQ(chosenTo, static_cast<int32_t>(pages.size()));

  int code = 0;
  const std::string info = RunCommand("/usr/bin/pdfinfo " + options.pdfPath + " 2>&1", &code);
  ASSERT_EQ(code, 0) << info;
  EXPECT_NE(info.find("Pages:           " + std::to_string(pages.size())), std::string::npos) << info;
  const std::string text = RunCommand("/usr/bin/pdftotext -layout " + options.pdfPath + " - 2>&1", &code);
  ASSERT_EQ(code, 0) << text;
  for (const char* expected : {"gearing geometry", "no. of teeth", "OPERATIONAL DATA PLANETARY GEAR",
                               "BEARING SPECS planet Pi: Needle cage K15x19x13", "\xC2\xB5m"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;

  // Pages 2..2 alone: one sheet.
  options.choose = [](QPrinter*, int32_t, int32_t* from, int32_t* to) {
    *from = 2;
    *to = 2;
    return true;
  };
  PrintTextFile(reportFile, options);
  // The same PDF path is printed again, so the count must now be 1. The newline in the pattern
  // keeps 1 from also matching 10 or 12.
  EXPECT_NE(RunCommand("/usr/bin/pdfinfo " + options.pdfPath, &code).find("Pages:           1\n"),
            std::string::npos);

  // A missing file is reported, nothing printed.
  dialogs_.dialogs.messages.clear();
  EXPECT_EQ(PrintTextFile("no-such-report.txt", options), "");
  EXPECT_TRUE(dialogs_.dialogs.Showed("no-such-report.txt not found !"));
}

// A report printed without a printer goes beside the project (not beside the program's scratch
// copy of the report, which goes when the program ends), and the user is told where.
TEST_F(ReportPdfTest, PrintedReportWithoutPrinterGoesBesideTheProjectAndIsReported) {
  std::filesystem::create_directories(dir_ / "scratch");
  const std::string reportFile = (dir_ / "scratch" / "$OUT1.TMP").string();
  { std::ofstream(reportFile, std::ios::binary) << "Gear set report\r\n  line 2\r\n"; }
  foundation::ProgramState.DataFileExt = "qr8";
  foundation::CurrentProject().CurrentFileName = (dir_ / "example.qr8").string();
  QtReportHandoff handoff;
  // pdfPath is not set here, which leaves the handoff to derive the place from the project:
  // example.qr8 gives example-report.pdf in the same folder.
  handoff.printOptions.forcePdf = true;
  dialogs_.dialogs.messages.clear();
  handoff.PrintReport(reportFile);
  const std::filesystem::path expected = dir_ / "example-report.pdf";
  EXPECT_TRUE(std::filesystem::exists(expected));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "scratch" / "$OUT1.pdf"));
  // Stops the test when there is no message, since the next check reads element 0.
  ASSERT_EQ(dialogs_.dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs_.dialogs.messages[0].text.find(expected.string()), std::string::npos)
      << dialogs_.dialogs.messages[0].text;
}

TEST_F(ReportPdfTest, ProgramsAreFoundOnThePath) {
  // A bare name is looked up on the PATH; true is a standard Unix command that ignores its
  // argument and exits at once.
  EXPECT_TRUE(StartProgramDetached("true", "x"));
  EXPECT_FALSE(StartProgramDetached("no-such-program-qir8", "x"));
  EXPECT_FALSE(StartProgramDetached("c:\\Program Files\\Internet Explorer\\Iexplore.exe", "x"));
  EXPECT_FALSE(StartProgramDetached("", "x"));
}

}  // namespace
}  // namespace qir8::reports
