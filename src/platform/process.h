// Starting other programs: the plot program after a plot file is written, and the program the desktop
// associates with a finished drawing file; asking the desktop which program opens a kind of file. Programs are started detached (the caller never waits),
// always from an argument vector: no shell ever sees a file name. A detached program runs in its own
// session with standard input, output and error on /dev/null (it never takes over our terminal), and
// is reaped when it ends (it never stays a zombie). Tests install a fake launcher.
#pragma once

#include <string>
#include <vector>

namespace qir8::platform {

// Result of a start: ok, or the reason it failed (errno of the start, 0 when ok).
struct StartResult {
  bool ok = false;
  int error = 0;
  std::string message;  // strerror text of error, empty when ok
};

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;

  // Starts argv[0] (looked up in PATH when it holds no '/') with the arguments argv[1..], in its own
  // session, with workingDir as current directory (empty: the caller's). Never waits for it.
  virtual StartResult StartDetached(const std::vector<std::string>& argv,
                                    const std::string& workingDir) = 0;

  // Opens a file with the program the desktop associates with it (xdg-open), detached.
  virtual StartResult OpenWithAssociatedProgram(const std::string& path) = 0;

  // Runs argv[0] (looked up in PATH when it holds no '/') with the arguments argv[1..], standard
  // input empty, and waits for it; *output receives its standard output. ok only when it ran and
  // ended with exit status 0.
  virtual StartResult RunForOutput(const std::vector<std::string>& argv, std::string* output) = 0;
};

// The installed launcher; the POSIX one until another is installed. Never null.
ProcessLauncher& Launcher();

// Installs a launcher (not owned; nullptr restores the POSIX one). Returns the previous one.
ProcessLauncher* InstallLauncher(ProcessLauncher* launcher);

// Splits a stored command line into words: blanks separate words, double quotes group blanks into a
// word and are removed; a word may be partly quoted (ab"c d" is the word abc d). An unclosed quote
// runs to the end of the line. Nothing else is special.
std::vector<std::string> SplitCommandLine(const std::string& line);

// Quotes one word for SplitCommandLine: unchanged when it has no blank and no '"'; otherwise in double
// quotes. A word that itself holds '"' cannot be grouped this way and is returned unchanged.
std::string QuoteCommandWord(const std::string& word);

// The desktop's handler: opens a file with the program the desktop associates with its kind.
inline constexpr const char* kDesktopHandler = "xdg-open";

// True when a configured program (a command line: its first word counts, or the whole line when it
// starts with a drive letter) can only be a program of another system: a drive letter ("C:\x",
// "c:/x"), a backslash, or a name ending in ".exe", ".com", ".bat" or ".cmd" in any case.
bool IsForeignProgram(const std::string& commandLine);

// The program to start for a configured one: the desktop's handler in place of another system's
// program (IsForeignProgram), the configured one otherwise (an empty one stays empty).
std::string NativeProgram(const std::string& configured);

// The executable a command word leads to: a word holding '/' when it names an executable file,
// else the first executable of that name in PATH. Empty when there is none.
std::string FindProgram(const std::string& word);

// The message for a configured program that cannot be started: names the program, the reason and
// the setting to change, e.g. "The program \"gedit\" cannot be started (not found). Choose an
// installed program for \"word processor\" in File > Settings." Without a setting (the desktop's
// handler) it says to install the program or open the file otherwise.
std::string ProgramStartMessage(const std::string& program, const std::string& reason,
                                const std::string& setting);

// Quotes one word for a POSIX shell script: in single quotes, a ' written as '\''.
std::string ShellQuote(const std::string& word);

// The POSIX launcher: posix_spawnp with POSIX_SPAWN_SETSID, the working directory and standard
// streams on /dev/null; a detached child is waited for by a thread of its own, so it is reaped as
// soon as it ends (where no thread can be made, at the next start).
class PosixLauncher : public ProcessLauncher {
 public:
  StartResult StartDetached(const std::vector<std::string>& argv,
                            const std::string& workingDir) override;
  StartResult OpenWithAssociatedProgram(const std::string& path) override;
  StartResult RunForOutput(const std::vector<std::string>& argv, std::string* output) override;
};

}  // namespace qir8::platform
