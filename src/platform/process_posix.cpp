#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/process.h"

extern char** environ;

namespace qir8::platform {
namespace {

ProcessLauncher* g_installed = nullptr;

PosixLauncher& PosixInstance() {
  static PosixLauncher instance;
  return instance;
}

// Children whose waiting thread could not be made; reaped without waiting at every start.
std::vector<pid_t>& Children() {
  static std::vector<pid_t> children;
  return children;
}

void ReapEnded() {
  auto& children = Children();
  for (size_t i = 0; i < children.size();) {
    int status = 0;
    pid_t r = waitpid(children[i], &status, WNOHANG);
    if (r == children[i] || (r < 0 && errno == ECHILD)) {
      children[i] = children.back();
      children.pop_back();
    } else {
      ++i;
    }
  }
}

// Waits for a detached child in a thread of its own, so that it is reaped the moment it ends.
void ReapWhenEnded(pid_t pid) {
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    Children().push_back(pid);
  }
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool EndsWithNoCase(const std::string& text, const char* tail) {
  const size_t n = std::strlen(tail);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != tail[i]) return false;
  return true;
}

StartResult Failure(int error) {
  StartResult result;
  result.ok = false;
  result.error = error;
  result.message = std::strerror(error);
  return result;
}

}  // namespace

ProcessLauncher& Launcher() { return g_installed ? *g_installed : PosixInstance(); }

ProcessLauncher* InstallLauncher(ProcessLauncher* launcher) {
  ProcessLauncher* previous = g_installed;
  g_installed = launcher;
  return previous;
}

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::string QuoteCommandWord(const std::string& word) {
  if (word.find('"') != std::string::npos) return word;
  if (!word.empty() && word.find_first_of(" \t") == std::string::npos) return word;
  return "\"" + word + "\"";
}

bool IsForeignProgram(const std::string& commandLine) {
  size_t start = commandLine.find_first_not_of(" \t\"");
  if (start == std::string::npos) return false;
  const std::string line = commandLine.substr(start);
  // A drive letter: the whole line is another system's, blanks in its folder names included.
  if (line.size() >= 3 && std::isalpha(static_cast<unsigned char>(line[0])) && line[1] == ':' &&
      (line[2] == '\\' || line[2] == '/'))
    return true;
  const std::vector<std::string> words = SplitCommandLine(commandLine);
  if (words.empty()) return false;
  const std::string& program = words[0];
  if (program.find('\\') != std::string::npos) return true;
  for (const char* tail : {".exe", ".com", ".bat", ".cmd"})
    if (EndsWithNoCase(program, tail)) return true;
  return false;
}

std::string NativeProgram(const std::string& configured) {
  return IsForeignProgram(configured) ? std::string(kDesktopHandler) : configured;
}

std::string FindProgram(const std::string& word) {
  if (word.empty()) return {};
  if (word.find('/') != std::string::npos) return IsExecutableFile(word) ? word : std::string();
  const char* pathVariable = std::getenv("PATH");
  const std::string path = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
  for (size_t start = 0;;) {
    const size_t end = path.find(':', start);
    std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + word;
    if (IsExecutableFile(candidate)) return candidate;
    if (end == std::string::npos) return {};
    start = end + 1;
  }
}

std::string ProgramStartMessage(const std::string& program, const std::string& reason,
                                const std::string& setting) {
  const std::string head = "The program \"" + program + "\" cannot be started (" + reason + ").";
  if (setting.empty()) return head + " Install it, or open the file with a program of your choice.";
  return head + " Choose an installed program for \"" + setting + "\" in File > Settings.";
}

std::string ShellQuote(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  out += "'";
  return out;
}

StartResult PosixLauncher::StartDetached(const std::vector<std::string>& argv,
                                         const std::string& workingDir) {
  ReapEnded();
  if (argv.empty() || argv[0].empty()) return Failure(ENOENT);
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A viewer that wants a terminal finds none: no program takes over the one we run in.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The program started gets the file-size signal's default action back (ours ignores it).
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return Failure(rc);
  ReapWhenEnded(pid);
  StartResult result;
  result.ok = true;
  return result;
}

StartResult PosixLauncher::OpenWithAssociatedProgram(const std::string& path) {
  return StartDetached({"xdg-open", path}, "");
}

StartResult PosixLauncher::RunForOutput(const std::vector<std::string>& argv, std::string* output) {
  output->clear();
  if (argv.empty() || argv[0].empty()) return Failure(ENOENT);
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return Failure(errno);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (rc != 0) {
    close(pipeEnds[0]);
    return Failure(rc);
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
    if (n > 0) {
      output->append(buffer, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Failure(errno);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    StartResult result;
    result.message = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                       : std::string("ended by a signal");
    return result;
  }
  StartResult result;
  result.ok = true;
  return result;
}

}  // namespace qir8::platform
