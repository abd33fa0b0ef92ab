// Shared state for the printout tests: a fresh program with its own identity, a private working
// and temporary directory, a fixed clock, the bundled example set calculated, and helpers that run
// one printout on the project TXT device, the screen device or the HTML device and give back what
// it wrote.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "kernel/bearing_records.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "reports/report_engine.h"
#include "support/example_project.h"
#include "support/scripted_dialogs.h"

#ifdef QIR8_BUILT_DATA_DIR
#include "dbf/dataset/db_access_tdbf4.h"
#include "support/test_support.h"
#include "support/all_records.h"
#endif

namespace qir8::reports::testing {

using qir8::testing::ReadFileBytes;
using qir8::testing::SplitCrLf;

// The cells of a line split at its tabs (none of an empty line). Split by hand: the sweeps split
// every line of thousands of reports, and a string stream per line was a tenth of their time.
inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  if (line.empty()) return out;
  size_t from = 0;
  for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
    out.push_back(line.substr(from, tab - from));
  out.push_back(line.substr(from));
  return out;
}

// True for a cell that shows a number the formatting could not print (infinity, not a number):
// one of its words, blanks between them.
inline bool Unprintable(const std::string& cell) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  for (size_t at = 0; at < cell.size();) {
    if (blank(cell[at])) {
      ++at;
      continue;
    }
    std::string token;
    for (; at < cell.size() && !blank(cell[at]); ++at)
      token.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(cell[at]))));
    if (token.find("inf") != std::string::npos && token.find_first_of("0123456789+-") == 0) return true;
    if (token == "inf" || token == "nan" || token == "-nan" || token == "+inf") return true;
  }
  return false;
}

// Records what a report hands on: the viewer file's text.
class CapturingHandoff : public ReportHandoff {
 public:
  void ShowReport(const std::string& viewerFile, const std::string&) override {
    shown = ReadFileBytes(viewerFile);
  }
  void PrintReport(const std::string&) override {}
  bool OpenWithProgram(const std::string&, const std::string&) override { return true; }
  std::string shown;
};

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qir8::testing::ResetAllRecords();
    auto& ps = foundation::ProgramState;
    ps.ShortName = "qir8";
    ps.ProductName = "QIR8";
    ps.ProgramTitle = "QIR8 - Ravigneux Gear Set";
    ps.ProgramVersion = "1.0";
    ps.DataFileExt = "qr8";
    qir8::testing::FixTheClock();
    oldDir_ = std::filesystem::current_path();
    // A test of a parameter list is named "<test>/<parameter>": one folder of its own all the same.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("qir8_reports_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "tmp");
    std::filesystem::current_path(dir_);
    // Relative, so that the report file name printed in the TXT header is the same on every run.
    ps.TempDir = "tmp";
    ps.PltDir = "tmp";
    ps.DbfDir = "tmp";
#ifdef QIR8_BUILT_DATA_DIR
    // The reference tables and the cause and remedy texts the program ships, as a batch run finds
    // them.
    ps.PltDir = QIR8_BUILT_DATA_DIR;
    ps.DbfDir = QIR8_BUILT_DATA_DIR;
    previousDb_ = foundation::InstallDbAccess(nullptr);
    dbf::InstallDbBrowseWindow();
#endif
    foundation::CurrentProject().CurrentFileName = "proj";
    ps.PathInFileName = 1;
    previous_ = InstallReportHandoff(&handoff_);
  }
  void TearDown() override {
    InstallReportHandoff(previous_);
#ifdef QIR8_BUILT_DATA_DIR
    foundation::InstallDbAccess(previousDb_);
#endif
    foundation::SetFixedClock(nullptr);
    std::filesystem::current_path(oldDir_);
    std::filesystem::remove_all(dir_);
  }

  // The bundled example loaded and calculated as the batch run does it.
  void LoadExample() {
    auto& ps = foundation::ProgramState;
    ASSERT_EQ(qir8::testing::LoadExampleProject(), "");
    foundation::CurrentProject().CurrentFileName = "example";
    ps.PathInFileName = 1;
  }

  // Runs a printout on the project TXT device; returns the converted (UTF-8) file's text.
  std::string OnTxt(const std::function<void()>& printout) {
    foundation::WinConfig.ShowTextDeviceDialog = 0;
    foundation::WinConfig.TextDevice = kDeviceTxtProject;
    std::filesystem::remove(foundation::CurrentProject().CurrentFileName + ".txt");
    printout();
    return ReadFileBytes(foundation::CurrentProject().CurrentFileName + ".txt");
  }
  std::vector<std::string> TxtLines(const std::function<void()>& printout) {
    return SplitCrLf(OnTxt(printout));
  }

  // Runs a printout on the screen device; returns the viewer's lines (UTF-8).
  std::vector<std::string> ScreenLines(const std::function<void()>& printout) {
    foundation::WinConfig.ShowTextDeviceDialog = 0;
    foundation::WinConfig.TextDevice = kDeviceScreen;
    handoff_.shown.clear();
    printout();
    return SplitCrLf(handoff_.shown);
  }

  // Runs a printout on the HTML device (no browser); returns the file's text.
  std::string OnHtml(const std::function<void()>& printout) {
    foundation::WinConfig.ShowTextDeviceDialog = 0;
    foundation::WinConfig.TextDevice = kDeviceHtmlFile;
    foundation::WinConfig.BrowserPath = "true";
    const std::string path = "tmp/qir8.htm";
    std::filesystem::remove(path);
    printout();
    return ReadFileBytes(path);
  }

  // The fields of the first TXT row whose label and symbol are these; empty when there is none.
  static std::vector<std::string> Row(const std::vector<std::string>& lines, const std::string& label,
                                      const std::string& symbol) {
    for (const auto& line : lines) {
      auto f = Fields(line);
      if (f.size() >= 3 && f[0] == label && f[1] == symbol) return f;
    }
    return {};
  }
  static bool HasRow(const std::vector<std::string>& lines, const std::string& label,
                     const std::string& symbol) {
    return !Row(lines, label, symbol).empty();
  }
  static int IndexOf(const std::vector<std::string>& lines, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(text, 0) == 0) return static_cast<int>(i);
    return -1;
  }

  CapturingHandoff handoff_;
  ::qir8::testing::ScopedDialogs dialogs_;
  std::filesystem::path dir_, oldDir_;

 private:
  ReportHandoff* previous_ = nullptr;
#ifdef QIR8_BUILT_DATA_DIR
  foundation::DbAccess* previousDb_ = nullptr;
#endif
};

}  // namespace qir8::reports::testing
