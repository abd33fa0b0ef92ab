/*
 * Tests the reading, writing, exporting and importing of the configuration file, which holds its
 * values by position, line after line, rather than by name. Most of the tests fill the global
 * records, write a file into a temporary folder, alter or shorten its lines, reset the records and
 * read the file back. LinesUpTo turns an entry number of ConfigTable into a line position, so
 * edits land on the intended value only while the table, the writer and the plot line count agree.
 * The records are process-wide state: Reset has to come between a write and a read, or leftover
 * values would pass for values read.
 */
#include "shell/config_file.h"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "graphics/cad_state.h"
#include "graphics/display_list.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"
#include "support/all_records.h"
#include "shell/settings_records.h"

namespace qir8::shell {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;
namespace fs = std::filesystem;
using settings_testing::CS;
using settings_testing::GS;
using settings_testing::PR;

using qir8::testing::ReadFileBytes;
using qir8::testing::SplitCrLf;

// Writes the first count lines, or fewer if the vector is shorter, so a smaller count makes a file
// that ends early at a line boundary. Binary mode keeps the explicit CR LF as it stands. The
// stream closes on return, so the file is complete before a reader opens it.
void WriteLines(const fs::path& p, const std::vector<std::string>& lines, size_t count) {
  std::ofstream out(p, std::ios::binary);
  for (size_t i = 0; i < count && i < lines.size(); ++i) out << lines[i] << "\r\n";
}

class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes running at the same time out of each
    // other's folders.
    dir_ = fs::temp_directory_path() / ("qir8_cfg_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so remains of an earlier run that did not reach TearDown
    // are cleared first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Reset();
    // The fixture lends its own screen_ object here. TearDown has to withdraw the pointer, because
    // screen_ is destroyed with the fixture.
    InstallScreenMetrics(&screen_);
  }
  void TearDown() override {
    InstallScreenMetrics(nullptr);
    fs::remove_all(dir_);
  }
  // Brings the records back to their start values, then points the configuration at qir8.cfg in
  // the test folder again. Tests call it between writing and reading, so that what they find
  // afterwards came from the file or from the start values.
  void Reset() {
    qir8::testing::ResetAllRecords();
    ProgramState.ShortName = "qir8";
    WinConfig.ConfigDir = dir_.string();
  }
  // Lines of the file that belong to entries 1..n, written with plotLines plot command lines.
  static size_t LinesUpTo(int n, int plotLines = 1) {
    size_t lines = 0;
    for (const ConfigEntry& e : ConfigTable()) {
      // Stopping at the first larger number relies on the table being in ascending order, which
      // the first test checks.
      if (e.number > n) break;
      // An entry takes one line for its label, if it has one, plus its value lines; a Fields4
      // entry keeps its values on one line. The result is a line count, so LinesUpTo(n) - 1 is the
      // zero-based index of the last line of entry n, which is the value itself for an entry with
      // a single value.
      lines += (e.label ? 1 : 0) + (e.kind == ConfigKind::PlotLines ? plotLines
                                    : e.kind == ConfigKind::Fields4 ? 1
                                                                     : e.count);
    }
    return lines;
  }
  // Distinct non-start values for a round trip.
  static void SetOddValues() {
    ProgramState.CadDir = "C:\\cad dir";
    ProgramState.DbfDir = "/data/dbf";
    ProgramState.HelpLevel = 2;
    ProgramState.DecimalsSetting = 5;
    ProgramState.LinesPerPage = 72;
    ProgramState.GraphPixelsX = 1023;
    ProgramState.GraphPixelsY = 767;
    ProgramState.RotateHardcopy = 'N';
    CS.CadLayerNames[3] = "DIM";
    CS.CadLayerColors[5] = 7;
    CS.CadTextWidthFactor = 0.75L;
    GS.ZoomFactor = 1.05L;
    CS.CadPenColors[31] = 9;
    // The plot entry takes as many value lines as its count: with 3 these are the count line,
    // command 2 and command 3. Files written from these values therefore need LinesUpTo(n, 3),
    // while the start values have a count of 1 and use the default.
    CS.PlotCommandCount = 3;
    CS.PlotCommandLines[2] = "plot two";
    CS.PlotCommandLines[3] = "plot three";
    PR.ScreendumpScale = 0.5;
    PR.PrintScaleVertical = 0.25;
    PR.TextWindowRect = {5, 6, 800, 500};
    kernel::Doc().View3DDefaults.Angles = {0.1L, 0.2L, 0.3L};
    GS.Palette[3] = 0x123456;
    ShellSettings.Convert3DTo2D = 0;
    CS.CadChordLength = 0.25L;
    WinConfig.TxtDecimalSign = 2;
    WinConfig.UnitSystem = 1;
    WinConfig.SaveMenuLanguage = 1;
    WinConfig.MenuLanguage = 3;
    foundation::CurrentProject().TitleBlockKind = 1;
    WinConfig.ManualDir = "manual";
    WinConfig.ScreenSizeCode = 0;
    WinConfig.DialogSizeCode = 0;
    WinConfig.TextWindowSizeCode = 0;
    WinConfig.DialogScalePercent = 110;
    foundation::CurrentProject().MathMessagesOff = 1;
    CS.CadOpenResult = 0;
    CS.CadLayerWidths = {5, 6, 7, 8, 9, 10};
  }
  // Every value of the table as text.
  static std::vector<std::string> Snapshot() {
    // Walks the table through its own references, so an entry added with a reference is covered by
    // the round trip without a change here. Entries without one are skipped.
    std::vector<std::string> out;
    for (const ConfigEntry& e : ConfigTable()) {
      if (!e.ref) continue;
      for (int i = 0; i < e.count; ++i) {
        std::visit([&](auto* p) {
          std::ostringstream s;
          // char and uint8_t would be streamed as characters, so a value of 0 would put a NUL into
          // the text. The conversion to int gives readable numbers.
          if constexpr (std::is_same_v<decltype(p), char*>) s << int(*p);
          else if constexpr (std::is_same_v<decltype(p), uint8_t*>) s << int(*p);
          else s << *p;
          // The entry number in front shows which entry differs when two snapshots are compared.
          out.push_back(std::to_string(e.number) + ":" + s.str());
        }, e.ref(i));
      }
    }
    return out;
  }

  fs::path dir_;
  FixedScreenMetrics screen_;
  testing::ScopedDialogs dialogs_;
};

// The numbers have to run from 1 without gaps, as LinesUpTo and the entry numbers used in the
// other tests depend on it.
TEST_F(ConfigFileTest, TableHas136EntriesInFileOrder) {
  const auto& t = ConfigTable();
  ASSERT_EQ(t.size(), 136u);
  for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].number, int(i + 1));
}

TEST_F(ConfigFileTest, EveryEntryRoundTrips) {
  SetOddValues();
  // Taken before the write, so it also shows if writing itself altered a record.
  auto written = Snapshot();
  WriteConfigFile();
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  Reset();
  ReadConfigFile();
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(Snapshot(), written);
  EXPECT_EQ(ShellSettings.Convert3DTo2D, 0);
  // Reals are written with '.' and lines end CR LF.
  std::string text = ReadFileBytes(dir_ / "qir8.cfg");
  // This is the zoom factor 1.05, written with seven decimals although DecimalsSetting is 5 at
  // this point.
  EXPECT_NE(text.find("1.0500000\r\n"), std::string::npos);
  // The title is 18 characters long, which with CR LF makes the 20 compared.
  EXPECT_EQ(text.substr(0, 20), "qir8 Configuration\r\n");
}

TEST_F(ConfigFileTest, StartValuesOfTheTableMatchTheRecords) {
  // A file written at start reads back unchanged, and a few start values of the table hold.
  WriteConfigFile();
  auto lines = SplitCrLf(ReadFileBytes(dir_ / "qir8.cfg"));
  // Ties LinesUpTo to what the writer really puts out. If this fails, the tests that replace
  // single lines are editing the wrong entries.
  ASSERT_EQ(lines.size(), LinesUpTo(136));
  for (const ConfigEntry& e : ConfigTable()) {
    if (e.number == 23 || e.number == 36 || e.number == 87) {
      EXPECT_EQ(lines[LinesUpTo(e.number) - 1], e.start) << e.number;
    }
  }
}

TEST_F(ConfigFileTest, OldShortFilesLoadAndLaterSettingsKeepStartValues) {
  SetOddValues();
  WriteConfigFile();
  auto full = SplitCrLf(ReadFileBytes(dir_ / "qir8.cfg"));
  // The lengths fall on both sides of the entries checked below. With n = 19, for example, entry
  // 18 is still read, while decimals (entry 23) stay at the start value 3; with n = 43 they become
  // 5.
  for (int n : {19, 43, 82, 100}) {
    SCOPED_TRACE(n);
    // The full file was written with three plot command lines, hence the 3. It matters for the
    // cuts at 82 and 100, which lie behind that entry.
    WriteLines(dir_ / "qir8.cfg", full, LinesUpTo(n, 3));
    Reset();
    ReadConfigFile();
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_EQ(ProgramState.HelpLevel, 2);              // entry 18, always read
    EXPECT_EQ(ProgramState.DecimalsSetting, n > 23 ? 5 : 3);
    EXPECT_EQ(WinConfig.TxtDecimalSign, n >= 78 ? 2 : 1);
    EXPECT_EQ(foundation::CurrentProject().MathMessagesOff, 0);           // entry 128 never reached
    EXPECT_EQ(CS.CadChordLength, 0.5L);    // entry 131 keeps its start value
    EXPECT_EQ(foundation::CurrentProject().TitleBlockKind, 2);            // entry 117, not 0
    EXPECT_EQ(CS.CadOpenResult, 1);        // entry 129, not FALSE
    // Entry 84 holds the six layer widths. The last of them is 10 in the file and 3 at the start.
    EXPECT_EQ(CS.CadLayerWidths[5], n >= 84 ? 10 : 3);
    // The main window always gets a size.
    EXPECT_NE(ProgramState.GraphPixelsX, 0);
    EXPECT_NE(ProgramState.GraphPixelsY, 0);
  }
  // A file cut inside entry 84 keeps what it holds; the missing thicknesses keep their start values.
  WriteLines(dir_ / "qir8.cfg", full, LinesUpTo(83, 3) + 1 + 3);
  Reset();
  // Cleared so that the width found after the read must have been set during it, even though the
  // file ended early.
  screen_.clientWidthSet = 0;
  ReadConfigFile();
  // The cut leaves the label of entry 84 and three of its six values: 5, 6 and 7 come from the
  // file, and 1, 2, 3 are the start values of the last three places.
  EXPECT_EQ(CS.CadLayerWidths, (std::array<int32_t, 6>{5, 6, 7, 1, 2, 3}));
  EXPECT_EQ(PR.PrintScaleVertical, 0.25);
  EXPECT_EQ(foundation::CurrentProject().TitleBlockKind, 2);
  EXPECT_EQ(screen_.clientWidthSet, screen_.usableWidth);  // the epilogue ran
}

TEST_F(ConfigFileTest, EveryTruncationAndDamagedByteLoadsWithValuesInRange) {
  SetOddValues();
  WriteConfigFile();
  const std::string good = ReadFileBytes(dir_ / "qir8.cfg");
  auto full = SplitCrLf(good);
  // A failed ASSERT inside the lambda leaves only the lambda, so the remaining damaged files are
  // still tried.
  auto check = [&](const std::string& what) {
    Reset();
    ReadConfigFile();
    ASSERT_GE(ProgramState.DecimalsSetting, 1) << what;
    ASSERT_LE(ProgramState.DecimalsSetting, 9) << what;
    ASSERT_GE(CS.PlotCommandCount, 1) << what;
    ASSERT_LE(CS.PlotCommandCount, 5) << what;
    ASSERT_GE(CS.CadDecimals, 1) << what;
    ASSERT_LE(CS.CadDecimals, 32) << what;
    ASSERT_NE(ProgramState.GraphPixelsX, 0) << what;
  };
  // Starts at 0, an empty file, and ends with the complete one.
  for (size_t n = 0; n <= full.size(); ++n) {
    WriteLines(dir_ / "qir8.cfg", full, n);
    check("lines " + std::to_string(n));
  }
  // Samples one byte in 67 to keep the number of reads down. A CR or LF put into a value can split
  // its line, which shifts the entries behind it, so the limits must hold for values read from the
  // wrong place too.
  for (size_t at = 0; at < good.size(); at += 67) {
    for (char c : {'\r', '\n', 'x', '\0'}) {
      std::string bad = good;
      bad[at] = c;
      // The temporary stream is destroyed at the end of this statement, which flushes the file
      // before check reads it.
      std::ofstream(dir_ / "qir8.cfg", std::ios::binary) << bad;
      check("byte " + std::to_string(at));
    }
  }
}

TEST_F(ConfigFileTest, ReaderCorrectsValuesOutOfRange) {
  WriteConfigFile();
  auto lines = SplitCrLf(ReadFileBytes(dir_ / "qir8.cfg"));
  // Replaces the last line of an entry, which suits entries with one value. The file was written
  // from start values, so the default of one plot line applies.
  auto set = [&](int entry, const std::string& value) { lines[LinesUpTo(entry) - 1] = value; };
  set(23, "12");
  set(36, "4");
  set(79, "");
  set(99, "40");
  set(104, "0");
  set(116, "FALSE");
  set(107, "4");
  set(119, "TRUE");
  set(22, "");
  WriteLines(dir_ / "qir8.cfg", lines, lines.size());
  ReadConfigFile();
  // A value out of range is replaced, not moved to the nearest limit: 12 decimals become 3 rather
  // than 9, and 4 lines per page become 66.
  EXPECT_EQ(ProgramState.DecimalsSetting, 3);
  EXPECT_EQ(ProgramState.LinesPerPage, 66);
  EXPECT_FALSE(WinConfig.DefaultDataDir.empty());
  EXPECT_EQ(CS.CadDecimals, 6);
  EXPECT_EQ(WinConfig.AngleFormat, 2);
  EXPECT_EQ(WinConfig.MenuLanguage, 0);
  EXPECT_EQ(ShellSettings.Convert3DTo2D, 0);
  EXPECT_EQ(ProgramState.RotateHardcopy, 'N');
}

// A configuration brought from another system names its programs there: those give way to the
// desktop's handler, programs of this system stay as the user set them.
TEST_F(ConfigFileTest, AnotherSystemsProgramsBecomeTheDesktopHandler) {
  // The foreign names come in several shapes: a drive path, one with spaces, one in quotation
  // marks and a bare name ending in .exe. The last case mixes absolute paths and a bare command,
  // which must come through unchanged.
  const struct {
    const char* wordProcessor;
    const char* browser;
    const char* tableEditor;
    const char* wordProcessorRead;
    const char* browserRead;
    const char* tableEditorRead;
  } cases[] = {
      {"C:\\WINDOWS\\WRITE.EXE", "c:\\Program Files\\Internet Explorer\\Iexplore.exe", "dbview.exe",
       "xdg-open", "xdg-open", "xdg-open"},
      {"notepad.exe", "\"C:\\Programs\\x.exe\"", "mspaint.exe", "xdg-open", "xdg-open", "xdg-open"},
      {"/usr/bin/gedit", "firefox-esr", "/opt/dbf/bin/dbfedit", "/usr/bin/gedit", "firefox-esr",
       "/opt/dbf/bin/dbfedit"},
  };
  // The records are not reset between cases. The third case thus starts with xdg-open in the three
  // fields, and its own names can only have come from the file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wordProcessor);
    WriteConfigFile();
    auto lines = SplitCrLf(ReadFileBytes(dir_ / "qir8.cfg"));
    lines[LinesUpTo(62) - 1] = c.wordProcessor;
    lines[LinesUpTo(64) - 1] = c.tableEditor;
    lines[LinesUpTo(82) - 1] = c.browser;
    WriteLines(dir_ / "qir8.cfg", lines, lines.size());
    ReadConfigFile();
    EXPECT_EQ(WinConfig.WordProcessorPath, c.wordProcessorRead);
    EXPECT_EQ(WinConfig.BrowserPath, c.browserRead);
    EXPECT_EQ(WinConfig.TableEditorPath, c.tableEditorRead);
  }
}

TEST_F(ConfigFileTest, PlotCommandCountIsLimitedToFiveAndExtraLinesArePassedOver) {
  WriteConfigFile();
  auto lines = SplitCrLf(ReadFileBytes(dir_ / "qir8.cfg"));
  // A count of n is followed by n - 1 lines, for commands 2 to n, so 8 needs the seven lines
  // inserted here. Five is the most that is kept: "five" lands at index 5, and "six" to "eight"
  // must still be consumed, or the later entries would be read three lines too early.
  size_t at = LinesUpTo(70) - 1;  // the count line
  lines[at] = "8";
  std::vector<std::string> extra = {"two", "three", "four", "five", "six", "seven", "eight"};
  lines.insert(lines.begin() + at + 1, extra.begin(), extra.end());
  WriteLines(dir_ / "qir8.cfg", lines, lines.size());
  ReadConfigFile();
  EXPECT_EQ(CS.PlotCommandCount, 5);
  EXPECT_EQ(CS.PlotCommandLines[5], "five");
  // The entries after 70 are still read in their places.
  EXPECT_EQ(WinConfig.DateFormatCode, 3);
  EXPECT_EQ(foundation::CurrentProject().TitleBlockKind, 2);
  EXPECT_EQ(CS.CadChordLength, 0.5L);
}

TEST_F(ConfigFileTest, NoFileUsesThePerUserFolderAndScreenDefaults) {
  WinConfig.ConfigDir = fs::current_path().string();
  ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  ReadConfigFile();
  ::unsetenv("XDG_CONFIG_HOME");
  // Finding no file is reported through AbortFlag, though the folder and the window size are still
  // filled in.
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(WinConfig.ConfigDir, (dir_ / "veldran" / "qir8").string() + "/");
  // The default window size comes from the whole screen less fixed margins, not from the usable
  // area.
  EXPECT_EQ(ProgramState.GraphPixelsX, screen_.width - 9);
  EXPECT_EQ(ProgramState.GraphPixelsY, screen_.height - 91);
  // Writing then creates the folder and the file there.
  CurrentCalc().AbortFlag = 0;
  WriteConfigFile();
  EXPECT_TRUE(fs::exists(dir_ / "veldran" / "qir8" / "qir8.cfg"));
}

TEST_F(ConfigFileTest, SearchTakesTheConfiguredFolderThenTheMakersFolders) {
  // Help levels 2, 1, 0 tell the files in the configured, the maker's and the program's folder
  // apart; each file found is removed, so that the next place is searched.
  const fs::path maker = dir_ / "x" / "veldran";
  // Listed in the order of the search. The level written into each file later tells which one was
  // read.
  const std::pair<fs::path, uint16_t> files[] = {{dir_ / "cfg", 2}, {maker, 1}, {maker / "qir8", 0}};
  for (const auto& [folder, level] : files) {
    fs::create_directories(folder);
    WinConfig.ConfigDir = folder.string();
    ProgramState.HelpLevel = level;
    WriteConfigFile();
  }
  ::setenv("XDG_CONFIG_HOME", (dir_ / "x").c_str(), 1);
  for (const auto& [folder, level] : files) {
    SCOPED_TRACE(folder.string());
    Reset();
    // A successful read leaves ConfigDir at the folder where the file was found, so it is set back
    // before the next search.
    WinConfig.ConfigDir = (dir_ / "cfg").string();
    ReadConfigFile();
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_EQ(ProgramState.HelpLevel, level);
    // Folders found below XDG_CONFIG_HOME are stored with a trailing slash, the configured one as
    // it was given. A path comparison tells the two spellings apart, so the slash has to be in the
    // expected value.
    EXPECT_EQ(fs::path(WinConfig.ConfigDir), fs::path(folder.string() + (level < 2 ? "/" : "")));
    fs::remove(folder / "qir8.cfg");
  }
  ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(ConfigFileTest, FailedWriteReturnsWithMessageAndKeepsOldFile) {
  // The target name is taken by a non-empty folder, so the finished file cannot replace it.
  fs::create_directories(dir_ / "qir8.cfg" / "inside");
  WriteConfigFile();
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(dialogs_.dialogs.Showed("qir8.cfg"));
  EXPECT_TRUE(fs::is_directory(dir_ / "qir8.cfg" / "inside"));
  size_t files = 0;
  // The entry itself is not needed; the cast to void avoids an unused variable warning while files
  // counts.
  for (auto& entry : fs::directory_iterator(dir_)) (void)entry, ++files;
  EXPECT_EQ(files, 1u);  // no temporary file left behind
  // A folder that cannot be made at all.
  CurrentCalc().AbortFlag = 0;
  // A regular file stands where a parent folder would be needed, so creating "sub" fails with "Not
  // a directory" whatever the user's rights are.
  std::ofstream(dir_ / "plain") << "x";
  WinConfig.ConfigDir = (dir_ / "plain" / "sub").string();
  WriteConfigFile();
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  // Said in words, not as an error number.
  EXPECT_TRUE(dialogs_.dialogs.Showed("cannot be written (Not a directory)"));
  EXPECT_FALSE(dialogs_.dialogs.Showed("I/O-Error"));
}

TEST_F(ConfigFileTest, WithoutHomeTheFolderIsThePasswordDatabasesNeverTheWorkingFolder) {
  const char* savedHome = std::getenv("HOME");
  // Copied at once, because the pointer from getenv may no longer be valid after the environment
  // is changed.
  const std::string home = savedHome ? savedHome : "";
  ::unsetenv("XDG_CONFIG_HOME");
  const struct passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  const std::string expected = std::string(entry->pw_dir) + "/.config/veldran/qir8/";
  // An empty HOME must count as missing. Taken literally, it would give a path starting at the
  // root folder.
  for (const bool unset : {true, false}) {
    SCOPED_TRACE(unset ? "HOME unset" : "HOME empty");
    if (unset)
      ::unsetenv("HOME");
    else
      ::setenv("HOME", "", 1);
    EXPECT_EQ(DefaultConfigDir(), expected);
  }
  if (savedHome) ::setenv("HOME", home.c_str(), 1);
}

TEST_F(ConfigFileTest, DirectoryCheckFillsEmptyFoldersAndNamesBadOnes) {
  ProgramState.StartDir = dir_.string();
  // Blanks alone count as empty, just like the empty string in the next line.
  ProgramState.TempDir = "  ";
  ProgramState.PltDir = "";
  ProgramState.EdiDir = dir_.string();
  ProgramState.CadDir = dir_.string();
  WinConfig.DefaultDataDir = dir_.string();
  ProgramState.DbfDir = (dir_ / "no such folder").string();
  CheckDirectories();
  // The temporary directory is the system's, never the start folder (the user's project folder).
  EXPECT_EQ(ProgramState.TempDir, foundation::AddBackslash(std::filesystem::temp_directory_path().string()));
  EXPECT_EQ(ProgramState.PltDir, foundation::AddBackslash(dir_.string()));
  // Filling the two empty folders passes without a message; the one message belongs to the DBF
  // folder that does not exist.
  ASSERT_EQ(dialogs_.dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs_.dialogs.messages[0].text, "invalid DBF Directory configured");
}

TEST_F(ConfigFileTest, EpilogueFitsTheLargest4To3Area) {
  screen_.usableWidth = 1600;
  screen_.usableHeight = 1000;
  WinConfig.ScreenSizeCode = 1;
  FinishConfigRead();
  // The height is the limit, since 1600 wide would need 1200 high for 4:3. The width is 4 times
  // 333, the whole third of 1000, hence 1332 and not 1333.
  EXPECT_EQ(screen_.clientWidthSet, 1332);
  EXPECT_EQ(screen_.clientHeightSet, 1000);
  WinConfig.CopyDbfToTemp = 1;
  FinishConfigRead();
  EXPECT_EQ(WinConfig.CopyDbfToTemp, 0);
}

}  // namespace
}  // namespace qir8::shell

namespace qir8::shell {
namespace {

// Adds nothing to the fixture; it gives the export and import tests a suite name of their own.
class ConfigExportImportTest : public ConfigFileTest {};

TEST_F(ConfigExportImportTest, ExportWritesChosenBaseNameAndKeepsConfigDirAndShortName) {
  SetOddValues();
  const std::string chosen = (dir_ / "sub" / "other.txt").string();
  fs::create_directories(dir_ / "sub");
  const std::string path = ExportConfigPath(chosen);
  // The extension typed by the user is replaced, not added to.
  EXPECT_EQ(path, (dir_ / "sub" / "other.cfg").string());
  ASSERT_TRUE(WriteConfigFileTo(path));
  auto lines = SplitCrLf(ReadFileBytes(path));
  ASSERT_GE(lines.size(), 2u);
  // The title line follows the name of the exported file, while ShortName must come out unchanged,
  // or the next Save would go to other.cfg.
  EXPECT_EQ(lines[0], "other Configuration");
  EXPECT_EQ(WinConfig.ConfigDir, dir_.string());
  EXPECT_EQ(ProgramState.ShortName, "qir8");
  // The usual file is written by Save afterwards, under the short name.
  WriteConfigFile();
  EXPECT_EQ(SplitCrLf(ReadFileBytes((dir_ / "qir8.cfg").string()))[0], "qir8 Configuration");
}

TEST_F(ConfigExportImportTest, SaveImportSaveGivesIdenticalFiles) {
  SetOddValues();
  const std::string exported = (dir_ / "exported.cfg").string();
  ASSERT_TRUE(WriteConfigFileTo(exported));
  Reset();
  ConfigImportResult r = ImportConfigFile(exported);
  ASSERT_TRUE(r.ok) << r.message;
  const std::string again = (dir_ / "exported2.cfg").string();
  ASSERT_TRUE(WriteConfigFileTo(again));
  auto a = SplitCrLf(ReadFileBytes(exported)), b = SplitCrLf(ReadFileBytes(again));
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 1; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "line " << i + 1;
  EXPECT_EQ(WinConfig.ConfigDir, dir_.string());
  EXPECT_EQ(ProgramState.ShortName, "qir8");
}

// A refused file leaves every settings block as it was: missing, empty, binary, a text file
// without the two title lines, and a truncated configuration whose title is intact but which
// the reader would otherwise take positionally.
TEST_F(ConfigExportImportTest, RefusedImportChangesNothing) {
  SetOddValues();
  const auto before = Snapshot();
  const uint16_t pixelsX = ProgramState.GraphPixelsX;
  const int32_t scale = WinConfig.DialogScalePercent;
  struct Case { const char* name; std::string bytes; bool create; };
  // The binary case gives its length of 9 explicitly, as its first byte is a NUL and would
  // otherwise end the string at once. The last case has a good title but no valid second line.
  const std::vector<Case> cases = {
      {"missing.cfg", "", false},
      {"empty.cfg", "", true},
      {"binary.cfg", std::string("\x00\xff\x13\x80qir8\x00", 9), true},
      {"notes.cfg", "Layer\r\n1\r\nColour\r\n2\r\n", true},
      {"noversion.cfg", "qir8 Configuration\r\nLayer\r\nX\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = dir_ / c.name;
    if (c.create) std::ofstream(p, std::ios::binary) << c.bytes;
    ConfigImportResult r = ImportConfigFile(p.string());
    EXPECT_FALSE(r.ok);
    // The message has to name the full path, so the user can tell which file was refused.
    EXPECT_NE(r.message.find(p.string()), std::string::npos) << r.message;
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(ProgramState.GraphPixelsX, pixelsX);
    EXPECT_EQ(WinConfig.DialogScalePercent, scale);
    EXPECT_EQ(WinConfig.ConfigDir, dir_.string());
  }
}

// Import reads exactly the chosen file, even when ConfigDir holds a file of the short name.
TEST_F(ConfigExportImportTest, ImportReadsTheChosenFileOnly) {
  CS.CadLayerNames[1] = "FROM_CONFIGDIR";
  WriteConfigFile();
  CS.CadLayerNames[1] = "CHOSEN";
  fs::create_directories(dir_ / "x");
  ASSERT_TRUE(WriteConfigFileTo((dir_ / "x" / "qir8.cfg").string()));
  // A third value, found in neither file, so that CHOSEN can only come from the import.
  CS.CadLayerNames[1] = "other";
  ASSERT_TRUE(ImportConfigFile((dir_ / "x" / "qir8.cfg").string()).ok);
  EXPECT_EQ(CS.CadLayerNames[1], "CHOSEN");
}

// A colour set to black (0) survives Save and a fresh read; an empty or unreadable palette line
// keeps the start colour.
TEST_F(ConfigExportImportTest, BlackPaletteColourSurvivesSaveAndRead) {
  GS.Palette[2] = 0;
  GS.Palette[4] = 0x00FF00;
  WriteConfigFile();
  Reset();
  graphics::ResetGraphicsPalette();
  const uint32_t start5 = GS.Palette[5];
  // Black must differ from the start colour, or the check after the read would pass even if the
  // stored 0 were ignored.
  ASSERT_NE(GS.Palette[2], 0u);
  // Line of palette entry 5 made unreadable.
  auto lines = SplitCrLf(ReadFileBytes((dir_ / "qir8.cfg").string()));
  // The count of lines up to entry 117 is also the index of the first line of the palette entry;
  // colour 5 stands five lines further on.
  size_t first = LinesUpTo(117);
  lines[first + 5] = "abc";
  WriteLines(dir_ / "qir8.cfg", lines, lines.size());
  ReadConfigFile();
  EXPECT_EQ(GS.Palette[2], 0u);
  EXPECT_EQ(GS.Palette[4], 0x00FF00u);
  EXPECT_EQ(GS.Palette[5], start5);
}

}  // namespace
}  // namespace qir8::shell
