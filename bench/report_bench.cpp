// links: qir8_reports qir8_input qir8_drawings qir8_kernel qir8_dbf qir8_foundation
// The whole gear-set report of the calculated example on the TXT device, the file writes and the
// converted copy included. The example is calculated with the reference tables the build bundles
// (<build>/data beside <build>/bench), as the batch run finds them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dbf/dataset/db_access_tdbf4.h"
#include "foundation/program_state.h"
#include "project/project_file.h"
#include "kernel/bearing_records.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "reports/gear_set_report.h"
#include "reports/report_engine.h"

namespace {

namespace fs = std::filesystem;

// <build>/data, found from this program's place in <build>/bench.
fs::path BundledDataDir() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path().parent_path() / "data";
}

void BM_GearSetReportTxt(benchmark::State& state) {
  auto& ps = qir8::foundation::ProgramState;
  auto& wc = qir8::foundation::WinConfig;
  const fs::path data = BundledDataDir();
  const fs::path previous = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / ("qir8_report_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  qir8::kernel::KernelStartValues();
  qir8::kernel::InitPlanetBearingData();
  qir8::dbf::InstallDbBrowseWindow();
  ps.ErrorBoxSwitch = 0;
  ps.DataFileExt = "qr8";
  ps.ProductName = "QIR8";
  ps.ShortName = "qir8";
  ps.ProgramTitle = "QIR8 - Ravigneux Gear Set";
  ps.ProgramVersion = "1.0";
  ps.TempDir = dir.string();
  ps.DbfDir = data.string();
  ps.PltDir = data.string();
  qir8::project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
  qir8::kernel::CalcGearSet();
  qir8::foundation::CurrentCalc().AbortFlag = 0;
  qir8::foundation::CurrentProject().CurrentFileName = "example";
  ps.PathInFileName = 1;
  wc.ShowTextDeviceDialog = 0;
  wc.TextDevice = qir8::reports::kDeviceTxtProject;
  for (auto _ : state) {
    qir8::reports::PrintGearSetReport(0);
    benchmark::DoNotOptimize(ps.SpreadsheetFileCounter);
  }
  // One output checked: the whole report with both bearing pages was written.
  std::ifstream in("example.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const bool written = text.str().find("BEARING SPECS for Needle cage K16x20x10") != std::string::npos &&
                       text.str().find("modif.nom.rat.life  hours\tL10ah\th\t") != std::string::npos;
  fs::current_path(previous);
  fs::remove_all(dir);
  if (qir8::foundation::CurrentCalc().FatalFlag || qir8::foundation::CurrentCalc().AbortFlag || !written) state.SkipWithError("report not written");
}
BENCHMARK(BM_GearSetReportTxt)->Unit(benchmark::kMillisecond);

}  // namespace
