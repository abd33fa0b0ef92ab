// links: qir8_reports qir8_input qir8_drawings qir8_kernel qir8_foundation
// The whole gear-set report of the calculated example on the TXT device, the file writes and the
// converted copy included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/program_state.h"
#include "input/project_file.h"
#include "kernel/bearing_records.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "reports/gear_set_report.h"
#include "reports/report_engine.h"

namespace {

void BM_GearSetReportTxt(benchmark::State& state) {
  namespace fs = std::filesystem;
  auto& ps = qir8::foundation::ProgramState;
  auto& wc = qir8::foundation::WinConfig;
  const fs::path previous = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / ("qir8_report_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  qir8::kernel::KernelStartValues();
  qir8::kernel::InitPlanetBearingData();
  ps.ErrorBoxSwitch = 0;
  ps.DataFileExt = "qr8";
  ps.ProductName = "QIR8";
  ps.ProgramTitle = "QIR8 - Ravigneux Gear Set";
  ps.TempDir = dir.string();
  qir8::input::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
  qir8::kernel::CalcGearSet();
  ps.AbortFlag = 0;
  ps.CurrentFileName = "example";
  wc.ShowTextDeviceDialog = 0;
  wc.TextDevice = qir8::reports::kDeviceTxtProject;
  for (auto _ : state) {
    qir8::reports::PrintGearSetReport(0);
    benchmark::DoNotOptimize(ps.SpreadsheetFileCounter);
  }
  const bool written = fs::file_size("example.txt") > 5000;
  fs::current_path(previous);
  fs::remove_all(dir);
  if (ps.FatalFlag || ps.AbortFlag || !written) state.SkipWithError("report not written");
}
BENCHMARK(BM_GearSetReportTxt)->Unit(benchmark::kMillisecond);

}  // namespace
