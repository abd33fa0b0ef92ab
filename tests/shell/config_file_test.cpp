#include "shell/config_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "support/scripted_dialogs.h"

namespace qir8::shell {
namespace {

using foundation::ProgramState;
using foundation::WinConfig;
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find("\r\n", from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

void WriteLines(const fs::path& p, const std::vector<std::string>& lines, size_t count) {
  std::ofstream out(p, std::ios::binary);
  for (size_t i = 0; i < count && i < lines.size(); ++i) out << lines[i] << "\r\n";
}

class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qir8_cfg_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Reset();
    InstallScreenMetrics(&screen_);
  }
  void TearDown() override {
    InstallScreenMetrics(nullptr);
    fs::remove_all(dir_);
  }
  void Reset() {
    foundation::ResetProgramSettings();
    GraphicsConfigStartValues();
    ProgramState.ShortName = "qir8";
    WinConfig.ConfigDir = dir_.string();
  }
  // Lines of the file that belong to entries 1..n (one plot command line).
  static size_t LinesUpTo(int n) {
    size_t lines = 0;
    for (const ConfigEntry& e : ConfigTable()) {
      if (e.number > n) break;
      lines += (e.label ? 1 : 0) +
               (e.kind == ConfigKind::PlotLines || e.kind == ConfigKind::Fields4 ? 1 : e.count);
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
    GraphicsConfig.CadLayerName[3] = "DIM";
    GraphicsConfig.CadLayerColor[5] = 7;
    GraphicsConfig.CadTextRatio = 0.75L;
    GraphicsConfig.ZoomIncrement = 1.05L;
    GraphicsConfig.PenLayerColor[31] = 9;
    GraphicsConfig.PlotCommandCount = 3;
    GraphicsConfig.PlotCommandLines[2] = "plot two";
    GraphicsConfig.PlotCommandLines[3] = "plot three";
    GraphicsConfig.PrintScaleX = 0.5;
    GraphicsConfig.PrintScaleY = 0.25;
    GraphicsConfig.TextWindow = {5, 6, 800, 500};
    GraphicsConfig.View3DAngles = {0.1L, 0.2L, 0.3L};
    GraphicsConfig.Palette[3] = 0x123456;
    GraphicsConfig.Convert3DTo2D = 0;
    GraphicsConfig.CadChordLength = 0.25L;
    WinConfig.TxtDecimalSign = 2;
    WinConfig.UnitSystem = 1;
    WinConfig.SaveMenuLanguage = 1;
    WinConfig.MenuLanguage = 3;
    WinConfig.TitleBlockKind = 1;
    WinConfig.ManualDir = "manual";
    WinConfig.ScreenSizeCode = 0;
    WinConfig.DialogSizeCode = 0;
    WinConfig.TextWindowSizeCode = 0;
    WinConfig.DialogScalePercent = 110;
    WinConfig.MathMessagesOff = 1;
  }
  // Every value of the table as text.
  static std::vector<std::string> Snapshot() {
    std::vector<std::string> out;
    for (const ConfigEntry& e : ConfigTable()) {
      if (!e.ref) continue;
      for (int i = 0; i < e.count; ++i) {
        std::visit([&](auto* p) {
          std::ostringstream s;
          if constexpr (std::is_same_v<decltype(p), char*>) s << int(*p);
          else if constexpr (std::is_same_v<decltype(p), uint8_t*>) s << int(*p);
          else s << *p;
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

TEST_F(ConfigFileTest, TableHas136EntriesInFileOrder) {
  const auto& t = ConfigTable();
  ASSERT_EQ(t.size(), 136u);
  for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].number, int(i + 1));
}

TEST_F(ConfigFileTest, EveryEntryRoundTrips) {
  SetOddValues();
  auto written = Snapshot();
  WriteConfigFile();
  ASSERT_EQ(ProgramState.AbortFlag, 0);
  Reset();
  ReadConfigFile();
  EXPECT_EQ(ProgramState.AbortFlag, 0);
  EXPECT_EQ(Snapshot(), written);
  EXPECT_EQ(GraphicsConfig.Convert3DTo2D, 0);
  // Reals are written with '.' and lines end CR LF.
  std::string text = ReadAll(dir_ / "qir8.cfg");
  EXPECT_NE(text.find("1.0500000\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(0, 20), "qir8 Configuration\r\n");
}

TEST_F(ConfigFileTest, StartValuesOfTheTableMatchTheRecords) {
  // A file written at start reads back unchanged, and a few start values of the table hold.
  WriteConfigFile();
  auto lines = SplitCrLf(ReadAll(dir_ / "qir8.cfg"));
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
  auto full = SplitCrLf(ReadAll(dir_ / "qir8.cfg"));
  for (int n : {19, 43, 82, 100}) {
    SCOPED_TRACE(n);
    WriteLines(dir_ / "qir8.cfg", full, LinesUpTo(n));
    Reset();
    ReadConfigFile();
    EXPECT_EQ(ProgramState.AbortFlag, 0);
    EXPECT_EQ(ProgramState.HelpLevel, 2);              // entry 18, always read
    EXPECT_EQ(ProgramState.DecimalsSetting, n > 23 ? 5 : 3);
    EXPECT_EQ(WinConfig.TxtDecimalSign, n >= 78 ? 2 : 1);
    EXPECT_EQ(WinConfig.MathMessagesOff, 0);           // entry 128 never reached
    EXPECT_EQ(GraphicsConfig.CadChordLength, 0.5L);    // entry 131 keeps its start value
    // The main window always gets a size.
    EXPECT_NE(ProgramState.GraphPixelsX, 0);
    EXPECT_NE(ProgramState.GraphPixelsY, 0);
  }
}

TEST_F(ConfigFileTest, EveryTruncationLoadsWithValuesInRange) {
  SetOddValues();
  WriteConfigFile();
  auto full = SplitCrLf(ReadAll(dir_ / "qir8.cfg"));
  for (size_t n = 0; n <= full.size(); ++n) {
    WriteLines(dir_ / "qir8.cfg", full, n);
    Reset();
    ReadConfigFile();
    ASSERT_GE(ProgramState.DecimalsSetting, 1) << n;
    ASSERT_LE(ProgramState.DecimalsSetting, 9) << n;
    ASSERT_GE(GraphicsConfig.PlotCommandCount, 1) << n;
    ASSERT_LE(GraphicsConfig.PlotCommandCount, 5) << n;
    ASSERT_NE(ProgramState.GraphPixelsX, 0) << n;
  }
}

TEST_F(ConfigFileTest, ReaderCorrectsValuesOutOfRange) {
  WriteConfigFile();
  auto lines = SplitCrLf(ReadAll(dir_ / "qir8.cfg"));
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
  EXPECT_EQ(ProgramState.DecimalsSetting, 3);
  EXPECT_EQ(ProgramState.LinesPerPage, 66);
  EXPECT_FALSE(WinConfig.DefaultDataDir.empty());
  EXPECT_EQ(GraphicsConfig.DxfDecimals, 6);
  EXPECT_EQ(WinConfig.AngleFormat, 2);
  EXPECT_EQ(WinConfig.MenuLanguage, 0);
  EXPECT_EQ(GraphicsConfig.Convert3DTo2D, 0);
  EXPECT_EQ(ProgramState.RotateHardcopy, 'N');
}

TEST_F(ConfigFileTest, PlotCommandCountIsLimitedToFiveAndExtraLinesArePassedOver) {
  WriteConfigFile();
  auto lines = SplitCrLf(ReadAll(dir_ / "qir8.cfg"));
  size_t at = LinesUpTo(70) - 1;  // the count line
  lines[at] = "8";
  std::vector<std::string> extra = {"two", "three", "four", "five", "six", "seven", "eight"};
  lines.insert(lines.begin() + at + 1, extra.begin(), extra.end());
  WriteLines(dir_ / "qir8.cfg", lines, lines.size());
  ReadConfigFile();
  EXPECT_EQ(GraphicsConfig.PlotCommandCount, 5);
  EXPECT_EQ(GraphicsConfig.PlotCommandLines[5], "five");
  // The entries after 70 are still read in their places.
  EXPECT_EQ(WinConfig.DateFormatCode, 3);
  EXPECT_EQ(WinConfig.TitleBlockKind, 2);
  EXPECT_EQ(GraphicsConfig.CadChordLength, 0.5L);
}

TEST_F(ConfigFileTest, NoFileUsesThePerUserFolderAndScreenDefaults) {
  WinConfig.ConfigDir = fs::current_path().string();
  ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  ReadConfigFile();
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ProgramState.AbortFlag, 1);
  EXPECT_EQ(WinConfig.ConfigDir, (dir_ / "veldran" / "qir8").string() + "/");
  EXPECT_EQ(ProgramState.GraphPixelsX, screen_.width - 9);
  EXPECT_EQ(ProgramState.GraphPixelsY, screen_.height - 91);
  // Writing then creates the folder and the file there.
  ProgramState.AbortFlag = 0;
  WriteConfigFile();
  EXPECT_TRUE(fs::exists(dir_ / "veldran" / "qir8" / "qir8.cfg"));
}

TEST_F(ConfigFileTest, FileInTheMakersFolderIsFound) {
  WriteConfigFile();
  fs::create_directories(dir_ / "x" / "veldran");
  fs::rename(dir_ / "qir8.cfg", dir_ / "x" / "veldran" / "qir8.cfg");
  WinConfig.ConfigDir = "";
  ::setenv("XDG_CONFIG_HOME", (dir_ / "x").c_str(), 1);
  ReadConfigFile();
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ProgramState.AbortFlag, 0);
  EXPECT_EQ(WinConfig.ConfigDir, (dir_ / "x" / "veldran").string() + "/");
}

TEST_F(ConfigFileTest, FailedWriteReturnsWithMessageAndKeepsOldFile) {
  // The target name is taken by a non-empty folder, so the finished file cannot replace it.
  fs::create_directories(dir_ / "qir8.cfg" / "inside");
  WriteConfigFile();
  EXPECT_EQ(ProgramState.AbortFlag, 1);
  EXPECT_TRUE(dialogs_.dialogs.Showed("qir8.cfg"));
  EXPECT_TRUE(fs::is_directory(dir_ / "qir8.cfg" / "inside"));
  size_t files = 0;
  for (auto& entry : fs::directory_iterator(dir_)) (void)entry, ++files;
  EXPECT_EQ(files, 1u);  // no temporary file left behind
  // A folder that cannot be made at all.
  ProgramState.AbortFlag = 0;
  std::ofstream(dir_ / "plain") << "x";
  WinConfig.ConfigDir = (dir_ / "plain" / "sub").string();
  WriteConfigFile();
  EXPECT_EQ(ProgramState.AbortFlag, 1);
}

TEST_F(ConfigFileTest, DirectoryCheckFillsEmptyFoldersAndNamesBadOnes) {
  ProgramState.StartDir = dir_.string();
  ProgramState.TempDir = "  ";
  ProgramState.PltDir = "";
  ProgramState.EdiDir = dir_.string();
  ProgramState.CadDir = dir_.string();
  WinConfig.DefaultDataDir = dir_.string();
  ProgramState.DbfDir = (dir_ / "no such folder").string();
  CheckDirectories();
  EXPECT_EQ(ProgramState.TempDir, foundation::AddBackslash(dir_.string()));
  EXPECT_EQ(ProgramState.PltDir, foundation::AddBackslash(dir_.string()));
  ASSERT_EQ(dialogs_.dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs_.dialogs.messages[0].text, "invalid DBF Directory configured");
}

TEST_F(ConfigFileTest, EpilogueFitsTheLargest4To3Area) {
  screen_.usableWidth = 1600;
  screen_.usableHeight = 1000;
  WinConfig.ScreenSizeCode = 1;
  FinishConfigRead();
  EXPECT_EQ(screen_.clientWidthSet, 1332);
  EXPECT_EQ(screen_.clientHeightSet, 1000);
  WinConfig.CopyDbfToTemp = 1;
  FinishConfigRead();
  EXPECT_EQ(WinConfig.CopyDbfToTemp, 0);
}

}  // namespace
}  // namespace qir8::shell
