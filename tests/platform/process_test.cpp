// Starting programs: stored command lines split into words, words quoted for the stored line and for
// a shell script, and the POSIX launcher with its argument vector and working directory.
#include "platform/process.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace qir8::platform {
namespace {

namespace fs = std::filesystem;

// Words a stored line or a script must carry through unchanged.
const std::vector<std::string> kHostileWords = {
    "plain", "with blank", "tab\there", "semi;colon", "$(touch pwned)", "`touch pwned`", "it's",
    "back\\slash", "star*", "new\nline", "$HOME", "-dash", ""};

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = qir8::testing::MakeTempFolder("qir8-process-");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(ProcessTest, QuotedWordsSplitBackAsTheyWere) {
  std::string line;
  std::vector<std::string> expected;
  for (const std::string& w : kHostileWords) {
    if (w.find('\n') != std::string::npos) continue;  // a stored line is one line
    line += (line.empty() ? "" : " ") + QuoteCommandWord(w);
    expected.push_back(w);
  }
  EXPECT_EQ(SplitCommandLine(line), expected);
  EXPECT_EQ(SplitCommandLine("  a \"b c\"  d\"e f\" \"unclosed rest"),
            (std::vector<std::string>{"a", "b c", "de f", "unclosed rest"}));
  EXPECT_TRUE(SplitCommandLine(" \t ").empty());
}

TEST_F(ProcessTest, ShellQuotedWordsReachTheProgramUnchanged) {
  // A script as the plot program's batch file is written: exec and the quoted words.
  fs::path script = dir_ / "echo.sh";
  {
    std::ofstream out(script, std::ios::binary);
    out << "#!/bin/sh\nexec /usr/bin/printf '%s\\0'";
    for (const std::string& w : kHostileWords) out << " " << ShellQuote(w);
    out << "\n";
  }
  std::string command = "cd '" + dir_.string() + "' && /bin/sh echo.sh";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  EXPECT_EQ(pclose(p), 0);
  std::vector<std::string> words;
  for (size_t start = 0, end; (end = out.find('\0', start)) != std::string::npos; start = end + 1)
    words.push_back(out.substr(start, end - start));
  EXPECT_EQ(words, kHostileWords);
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(ProcessTest, LauncherPassesTheArgumentVectorAndTheWorkingDirectory) {
  fs::path work = dir_ / "work dir;$(x)";
  fs::create_directories(work);
  fs::path report = dir_ / "report";
  fs::path script = dir_ / "args.sh";
  std::ofstream(script) << "#!/bin/sh\n{ echo \"$#\"; pwd; printf '%s\\0' \"$@\"; } > '" << report.string()
                        << ".part'\nmv '" << report.string() << ".part' '" << report.string() << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  PosixLauncher launcher;
  std::vector<std::string> argv = {script.string()};
  argv.insert(argv.end(), kHostileWords.begin(), kHostileWords.end());
  StartResult result = launcher.StartDetached(argv, work.string());
  ASSERT_TRUE(result.ok) << result.message;
  for (int i = 0; i < 200 && !fs::exists(report); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_TRUE(fs::exists(report));
  std::string text = qir8::testing::ReadFileBytes(report);
  size_t first = text.find('\n'), second = text.find('\n', first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(text.substr(0, first), std::to_string(kHostileWords.size()));
  EXPECT_EQ(fs::path(text.substr(first + 1, second - first - 1)), work);
  std::vector<std::string> words;
  for (size_t start = second + 1, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
    words.push_back(text.substr(start, end - start));
  EXPECT_EQ(words, kHostileWords);
  EXPECT_FALSE(fs::exists(work / "x"));
}

TEST_F(ProcessTest, StartsThatCannotHappenAreReported) {
  PosixLauncher launcher;
  struct Case {
    std::vector<std::string> argv;
    std::string workingDir;
  } cases[] = {
      {{"/nonexistent/plotter", "file"}, ""},
      {{"qir8-no-such-program-on-path"}, ""},
      {{}, ""},
      {{"/bin/true"}, (dir_ / "missing folder").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.empty() ? std::string("(empty)") : c.argv[0]);
    StartResult result = launcher.StartDetached(c.argv, c.workingDir);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error, 0);
    EXPECT_FALSE(result.message.empty());
  }
  EXPECT_TRUE(launcher.StartDetached({"/bin/true"}, dir_.string()).ok);
}

// The children of this process that /proc lists, with their state letter ("Z": ended, not reaped).
std::vector<std::pair<int, char>> OurChildren() {
  std::vector<std::pair<int, char>> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    int parent = 0;
    rest >> state >> parent;
    if (parent == static_cast<int>(getpid())) children.emplace_back(std::stoi(name), state);
  }
  return children;
}

// A viewer that has ended leaves no zombie behind, even when nothing else is started after it; it
// reads nothing from our terminal and writes nothing into it.
TEST_F(ProcessTest, EndedProgramIsReapedAndNeverSharesOurTerminal) {
  PosixLauncher launcher;
  ASSERT_TRUE(launcher.StartDetached({"true"}, "").ok);
  const fs::path report = dir_ / "streams";
  ASSERT_TRUE(launcher.StartDetached({"/bin/sh", "-c",
                                      "s=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2; "
                                      "cut -d' ' -f6 /proc/$$/stat); "
                                      "printf '%s\\n' \"$s\" > \"$0.part\"; mv \"$0.part\" \"$0\"",
                                      report.string()},
                                     "")
                  .ok);
  for (int i = 0; i < 400 && !OurChildren().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  std::string left;
  for (const auto& [pid, state] : OurChildren()) left += " " + std::to_string(pid) + ":" + state;
  EXPECT_EQ(left, "") << "children still listed (pid:state)";
  ASSERT_TRUE(fs::exists(report));
  std::istringstream lines(qir8::testing::ReadFileBytes(report));
  std::string line;
  for (int fd = 0; fd < 3; ++fd) {
    std::getline(lines, line);
    EXPECT_EQ(line, "/dev/null") << "descriptor " << fd;
  }
  std::getline(lines, line);
  EXPECT_NE(line, std::to_string(getsid(0)));  // a session of its own
}

// Another system's programs, as stored projects and configurations carry them, are recognised; this
// system's programs are kept as configured.
TEST_F(ProcessTest, AnotherSystemsProgramsGiveWayToTheDesktopHandler) {
  const struct {
    std::string configured;
    std::string native;
  } cases[] = {
      {"notepad.exe", kDesktopHandler},
      {"write.exe", kDesktopHandler},
      {"mspaint.exe", kDesktopHandler},
      {"NOTEPAD.EXE", kDesktopHandler},
      {"C:\\Programs\\x.exe", kDesktopHandler},
      {"C:\\WINDOWS\\WRITE.EXE", kDesktopHandler},
      {"c:\\Program Files\\Internet Explorer\\Iexplore.exe", kDesktopHandler},
      {"C:\\KORVANT\\WKORVANT KORVANT.DXF /M1.0", kDesktopHandler},
      {"\"C:\\Tools\\edit.com\" file.txt", kDesktopHandler},
      {"start.bat", kDesktopHandler},
      {"/usr/bin/gedit", "/usr/bin/gedit"},
      {"gedit", "gedit"},
      {"xdg-open", "xdg-open"},
      {"plotter KORVANT.DXF /M1.0", "plotter KORVANT.DXF /M1.0"},
      {"/opt/viewer/bin/view --exe-mode", "/opt/viewer/bin/view --exe-mode"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configured);
    EXPECT_EQ(NativeProgram(c.configured), c.native);
    EXPECT_EQ(IsForeignProgram(c.configured), c.native != c.configured);
  }
}

TEST_F(ProcessTest, FindProgramLooksInPathAndChecksTheFile) {
  EXPECT_EQ(FindProgram("/bin/sh"), "/bin/sh");
  EXPECT_FALSE(FindProgram("sh").empty());
  EXPECT_EQ(FindProgram("qir8-no-such-program-on-path"), "");
  EXPECT_EQ(FindProgram((dir_ / "missing").string()), "");
  const fs::path plain = dir_ / "plain.txt";
  std::ofstream(plain) << "not a program\n";
  EXPECT_EQ(FindProgram(plain.string()), "");  // not executable
  EXPECT_EQ(FindProgram(dir_.string()), "");    // a folder
  EXPECT_EQ(FindProgram(""), "");
  const std::string message = ProgramStartMessage("gedit", "not found", "word processor");
  EXPECT_NE(message.find("\"gedit\""), std::string::npos) << message;
  EXPECT_NE(message.find("Settings"), std::string::npos) << message;
}

TEST_F(ProcessTest, RunForOutputReadsTheOutputAndTheExitStatus) {
  PosixLauncher launcher;
  std::string out = "stale";
  // Arguments reach the program unchanged (no shell), standard input is empty.
  ASSERT_TRUE(launcher.RunForOutput({"/bin/sh", "-c", "printf '%s|' \"$0\"; cat", "a b;$x"}, &out).ok);
  EXPECT_EQ(out, "a b;$x|");
  const StartResult failed = launcher.RunForOutput({"/bin/sh", "-c", "echo partial; exit 3"}, &out);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(out, "partial\n");
  EXPECT_EQ(failed.message, "exit status 3");
  const StartResult missing = launcher.RunForOutput({(dir_ / "no-such-program").string()}, &out);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, ENOENT);
  EXPECT_EQ(out, "");
  EXPECT_FALSE(launcher.RunForOutput({}, &out).ok);
}

TEST_F(ProcessTest, InstalledLauncherStandsInForThePosixOne) {
  struct Fake : ProcessLauncher {
    std::vector<std::string> last;
    StartResult StartDetached(const std::vector<std::string>& argv, const std::string&) override {
      last = argv;
      return StartResult{true, 0, ""};
    }
    StartResult OpenWithAssociatedProgram(const std::string& path) override {
      last = {path};
      return StartResult{true, 0, ""};
    }
    StartResult RunForOutput(const std::vector<std::string>& argv, std::string* output) override {
      last = argv;
      output->clear();
      return StartResult{true, 0, ""};
    }
  } fake;
  ProcessLauncher* previous = InstallLauncher(&fake);
  EXPECT_EQ(&Launcher(), &fake);
  Launcher().OpenWithAssociatedProgram("drawing.dxf");
  EXPECT_EQ(fake.last, std::vector<std::string>{"drawing.dxf"});
  InstallLauncher(previous);
  EXPECT_NE(dynamic_cast<PosixLauncher*>(&Launcher()), nullptr);
}

}  // namespace
}  // namespace qir8::platform
