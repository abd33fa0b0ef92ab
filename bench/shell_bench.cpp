// links: qir8_shell qir8_input qir8_graphics_qt qir8_test_records
// The window's start-up with the example project on the command line (configuration, session,
// directories, project load, the whole calculation), and one AfterInput whose quick view draws the
// front view of the set and replays it into a 1024 x 768 image, as the window's paint does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "graphics/display_list.h"
#include "graphics/qt/graph_window_qt.h"
#include "project/project_file.h"
#include "setdrawings/set_views.h"
#include "shell/menu_commands.h"
#include "shell/menu_slots.h"
#include "shell/start_up.h"
#include "support/all_records.h"

namespace {

namespace fs = std::filesystem;
using qir8::foundation::ProgramState;
using qir8::foundation::CurrentCalc;

// A configuration home of its own, removed at the end.
struct Home {
  Home() {
    dir = fs::temp_directory_path() / ("qir8_shell_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    // Qt's runtime folder too, so that nothing outlives the run.
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
      fs::create_directories(dir / "runtime");
      fs::permissions(dir / "runtime", fs::perms::owner_all);
      setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    }
  }
  ~Home() {
    qir8::foundation::RemoveProcessTempFolder();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

void Prepare() {
  static Home home;
  qir8::testing::ResetAllRecords();
  qir8::foundation::WinConfig.ConfigDir = home.dir.string();
  qir8::shell::MainMenuSlots.LoadProjectFile = [](const std::string& n) {
    qir8::project::LoadProjectFile(n);
  };
}

void BM_StartUpWithExample(benchmark::State& state) {
  const std::string example = std::string(QIR8_DATA_DIR) + "/example.qr8";
  bool ok = true;
  for (auto _ : state) {
    state.PauseTiming();
    Prepare();
    state.ResumeTiming();
    const qir8::shell::StartOutcome outcome = qir8::shell::FormCreate({example});
    ok = ok && outcome.runWindow && ProgramState.PathInFileName == 1;
    benchmark::DoNotOptimize(qir8::foundation::CurrentCalc().CalcMessageList.Count);
  }
  if (!ok) state.SkipWithError("the example was not loaded");
}
BENCHMARK(BM_StartUpWithExample)->Unit(benchmark::kMillisecond);

void BM_AfterInputWithReplay(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "shell_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  Prepare();
  static QGuiApplication app(argc, argv);
  qir8::shell::FormCreate({std::string(QIR8_DATA_DIR) + "/example.qr8"});
  ProgramState.GraphPixelsX = 1024;
  ProgramState.GraphPixelsY = 768;
  QImage image(1024, 768, QImage::Format_RGB32);
  size_t drawn = 0;
  qir8::foundation::ProgramHooks.RedrawQuickView = [&] {
    qir8::setdrawings::DrawSetFrontView(3, 0);
    image.fill(Qt::black);
    QPainter painter(&image);
    qir8::graphics::qt::QtReplayPainter replayPainter(&painter, 1, false, true);
    qir8::graphics::ReplayCursor cursor(&replayPainter);
    drawn = cursor.Run().index;
  };
  for (auto _ : state) {
    CurrentCalc().AbortFlag = 0;
    qir8::shell::AfterInput();
    benchmark::DoNotOptimize(image.constBits());
  }
  if (drawn == 0 || drawn != qir8::graphics::GraphWindowState.DisplayList.size())
    state.SkipWithError("the quick view was not replayed");
  qir8::foundation::ClearProgramHooks();
}
BENCHMARK(BM_AfterInputWithReplay)->Unit(benchmark::kMillisecond);

}  // namespace
