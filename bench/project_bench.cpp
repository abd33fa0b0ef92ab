// links: qir8_input qir8_drawings qir8_kernel qir8_foundation
// Loading the bundled example project: the whole file read, checked and taken over.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/program_state.h"
#include "kernel/document.h"
#include "project/project_file.h"
#include "kernel/gear_records.h"

namespace {

void BM_LoadProjectFile(benchmark::State& state) {
  auto& ps = qir8::foundation::ProgramState;
  ps.ErrorBoxSwitch = 0;
  ps.DataFileExt = "qr8";
  const std::string path = std::string(QIR8_DATA_DIR) + "/example.qr8";
  for (auto _ : state) {
    qir8::foundation::CurrentCalc().AbortFlag = 0;
    qir8::project::LoadProjectFile(path);
    benchmark::DoNotOptimize(qir8::kernel::Doc().GearSet.z[1]);
  }
  if (qir8::foundation::CurrentCalc().AbortFlag || qir8::kernel::Doc().GearSet.z[1] != 30) state.SkipWithError("example not loaded");
}
BENCHMARK(BM_LoadProjectFile)->Unit(benchmark::kMicrosecond);

}  // namespace
