// The plot program: command lines of the form and of the text menu, the batch script, and a real
// start through the POSIX launcher with a hostile temporary folder name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "foundation/calc_state.h"
#include "graphics/plot_program.h"
#include "graphics_test_env.h"

namespace qir8::graphics::testing {
namespace {

class PlotProgramTest : public GraphicsTest {};

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(PlotProgramTest, FormLines) {
  PlotFormValues v;
  v.outputDir = "/tmp/out";
  v.destination = 1;
  v.interface = 0;
  v.com = "2";
  v.scale = "0";
  v.psFont = "Courier";
  EXPECT_TRUE(EndsWith(PlotFormCommandLine(v), " /CPS /D1 /P3 /M* /TCourier")) << PlotFormCommandLine(v);
  PlotFormValues file;
  file.interface = 2;
  file.outputDir = "  ";
  EXPECT_EQ(PlotFormCommandLine(file).find(" /F"), std::string::npos);
  EXPECT_NE(PlotFormCommandLine(file).find(" /D3"), std::string::npos);
}

TEST_F(PlotProgramTest, TextMenuBuildsTheLineAndAScriptForLongLines) {
  fs::create_directories(dir_ / "k");
  std::ofstream(dir_ / "k" / "KORVANT") << "#!/bin/sh\n";
  auto& d = scoped.dialogs;
  d.choices = {2, 1, 1, 2};                // KORVANT, HPL, serial, COM 2
  d.texts = {{true, (dir_ / "k").string()}, {true, "p1"}};
  std::string line = "old";
  PlotCommandMenu(&line);
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  // The folder names make the line longer than 60 characters: it went into a script.
  EXPECT_TRUE(d.Showed("command line too long"));
  EXPECT_NE(ReadFileBytes(dir_ / "p1.BAT").find(" '/CHPL' '/D1' '/P2'\n"), std::string::npos) << ReadFileBytes(dir_ / "p1.BAT");
  // A line longer than 60 characters becomes an executable script in the configuration folder.
  d.choices = {2, 1, 3};
  d.texts = {{true, (dir_ / "k").string()}, {true, "destination-file-name-that-is-long"}, {true, "bad.name"},
             {true, "plot"}};
  line = "old";
  PlotCommandMenu(&line);
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  fs::path script = dir_ / "plot.BAT";
  EXPECT_EQ(platform::SplitCommandLine(line), std::vector<std::string>{script.string()});
  struct stat st {};
  ASSERT_EQ(::stat(script.c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  EXPECT_NE(ReadFileBytes(script).find("'/Fdestination-file-name-that-is-long'"), std::string::npos)
      << ReadFileBytes(script);
  // Cancel at a question leaves the line and sets AbortFlag.
  d.choices = {0};
  line = "kept";
  PlotCommandMenu(&line);
  EXPECT_EQ(line, "kept");
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
}

TEST_F(PlotProgramTest, SplitsStoredLinesWithQuotes) {
  EXPECT_EQ(platform::SplitCommandLine("  a \"b c\"  d\"e f\" "),
            (std::vector<std::string>{"a", "b c", "de f"}));
  EXPECT_EQ(platform::SplitCommandLine("\"\""), (std::vector<std::string>{""}));
}

TEST_F(PlotProgramTest, RealScriptGetsThePlotFileAsOneArgument) {
  platform::InstallLauncher(nullptr);  // the POSIX launcher
  fs::path hostile = dir_ / "tmp dir \"q\" ;$(touch pwned)";
  fs::create_directories(hostile);
  foundation::ProgramState.TempDir = hostile.string();
  fs::path report = dir_ / "report.txt";
  fs::path script = dir_ / "plot.sh";
  std::ofstream(script) << "#!/bin/sh\n{ echo \"$#\"; printf '%s\\n' \"$1\"; pwd; } > '" << report.string()
                        << ".part'\nmv '" << report.string() << ".part' '" << report.string() << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  CadState.PlotCommandLines[1] = "\"" + script.string() + "\" korvant.dxf";
  CadBeginOutput(kDevicePlot);
  CadBeginDrawingStd();
  CadBeginEntities();
  CadLine(0, 0, 1, 1);
  CadEndOutput();
  for (int i = 0; i < 200 && !fs::exists(report); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_TRUE(fs::exists(report));
  std::istringstream in(ReadFileBytes(report));
  std::string count, arg, cwd;
  std::getline(in, count);
  std::getline(in, arg);
  std::getline(in, cwd);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, (hostile / "korvant.dxf").string());
  EXPECT_EQ(fs::path(cwd), hostile);
  EXPECT_TRUE(fs::exists(arg));
  EXPECT_FALSE(fs::exists(hostile / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));

  // A program that does not exist is reported; the drawing command ends normally.
  CadState.PlotCommandLines[1] = "/nonexistent/plotter korvant.dxf";
  CadBeginOutput(kDevicePlot);
  CadBeginDrawingStd();
  CadEndOutput();
  EXPECT_TRUE(scoped.dialogs.Showed("file not found"));
}

}  // namespace
}  // namespace qir8::graphics::testing
