// links:
// The qir8 program as a whole process, start to exit, as a script or a user meets it: the batch
// of the example (/I, report into a private folder) and the window's start-up until its main window
// is shown (offscreen; the program's QIR8_QUIT_WHEN_SHOWN=1 switch ends it there, see
// src/app/gui_module_entry.cpp). Time is wall-clock time per run; the counters give the child's
// peak resident set (wait4's ru_maxrss, averaged over the runs) and its CPU time. On two cores:
//   taskset -c 0,1 build/bench/app_process_bench
// QIR8_BENCH_PROGRAM=<path> times another build of the program (e.g. an older one to compare).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Program() {
  const char* other = std::getenv("QIR8_BENCH_PROGRAM");
  return other != nullptr && *other != '\0' ? other : QIR8_PROGRAM;
}

// A private folder with the example, its own configuration home and temporary folder.
struct Work {
  qir8::bench::BenchDir dir{"app-process"};
  Work() {
    std::error_code ec;
    fs::copy_file(std::string(QIR8_DATA_DIR) + "/example.qr8", dir.path + "/example.qr8", ec);
    fs::create_directories(dir.path + "/config", ec);
    fs::create_directories(dir.path + "/runtime", ec);
    fs::permissions(dir.path + "/runtime", fs::perms::owner_all, ec);
  }
};

Work& TheWork() {
  static Work work;
  return work;
}

struct RunResult {
  int status = -1;
  rusage usage{};
};

// Runs the program with args in the work folder, output to /dev/null; gui: offscreen, else without
// any display.
RunResult Run(const std::vector<std::string>& args, bool gui) {
  const std::string program = Program();
  const std::string& dir = TheWork().dir.path;
  std::vector<std::string> env = {"HOME=" + dir, "XDG_CONFIG_HOME=" + dir + "/config",
                                  "XDG_RUNTIME_DIR=" + dir + "/runtime", "TMPDIR=" + dir,
                                  "PATH=/usr/bin:/bin"};
  if (gui) {
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("QIR8_QUIT_WHEN_SHOWN=1");
  }
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  RunResult result;
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(null, 1);
    dup2(null, 2);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  if (pid < 0) return result;
  while (wait4(pid, &result.status, 0, &result.usage) < 0 && errno == EINTR) {
  }
  return result;
}

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args, bool gui) {
  double peakKb = 0;
  double cpu = 0;
  bool ok = true;
  for (auto _ : state) {
    const RunResult run = Run(args, gui);
    ok = ok && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
    peakKb += static_cast<double>(run.usage.ru_maxrss);
    cpu += Seconds(run.usage.ru_utime) + Seconds(run.usage.ru_stime);
  }
  if (!ok) state.SkipWithError(("the program did not end with 0: " + Program()).c_str());
  using benchmark::Counter;
  state.counters["peak_rss_MB"] = Counter(peakKb / 1024.0, Counter::kAvgIterations);
  state.counters["cpu_ms"] = Counter(cpu * 1000.0, Counter::kAvgIterations);
}

// "qir8 example.qr8 /I": load, calculate and write the whole report.
void BM_BatchReport(benchmark::State& state) { Measure(state, {"example.qr8", "/I"}, false); }
BENCHMARK(BM_BatchReport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// "qir8 example.qr8": the window with the example until it is shown.
void BM_WindowShown(benchmark::State& state) { Measure(state, {"example.qr8"}, true); }
BENCHMARK(BM_WindowShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
