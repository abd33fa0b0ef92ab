// links: qir8_kernel qir8_foundation
// The whole set calculation of the start set, without and with a 20-item load spectrum (which adds
// two permissible-torque searches, the spectrum evaluation and a second pass for each of the four
// meshes).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/db_access.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/one_life_row.h"

namespace {

using namespace qir8;

// One life-table row served from memory.
kernel::testing::OneLifeRow lifeRows;

// The folder holding the life table the calculation looks for; removed when the program ends.
struct LifeTableFolder {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qir8_strength_bench_" + std::to_string(::getpid()));
  LifeTableFolder() {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "qirlife.dbf") << "x";
  }
  ~LifeTableFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void StartSet(int items) {
  static const LifeTableFolder folder;
  kernel::KernelStartValues();
  foundation::ResetCalcMessages();
  foundation::ProgramState.DbfDir = folder.dir.string();
  foundation::InstallDbAccess(&lifeRows);
  // A drive that loads the meshes near their limits (the start set idles at 0.155 kW). The carrier
  // runs free, so that all four meshes carry torque: Si in, Se out, H held.
  kernel::Doc().GearSetData.PIn = 40;
  kernel::Doc().GearSetData.TIn = 0;
  kernel::Doc().GearSetData.DriveIn = 1;
  kernel::Doc().GearSetData.DriveOut = 4;
  kernel::Doc().GearSetData.DriveControlled = 3;
  kernel::Doc().GearSetData.DriveFree = 2;
  kernel::Doc().GearSetData.nControlled = 0;
  kernel::CalcGearSet();
  auto& spectrum = kernel::Doc().GearSetData.StoredLoadSpectrum;
  for (int i = 1; i <= items; ++i) {
    spectrum[i].N = 1E4L * i * i;
    spectrum[i].T = kernel::Doc().GearSetData.TIn * (1.3L - 0.035L * i);
  }
  kernel::Doc().PairOperatingData.LoadSpectrumCount = items;
}

// The same set without a load spectrum: the base the spectrum's cost is read against.
void BM_CalcGearSetNoSpectrum(benchmark::State& state) {
  StartSet(0);
  for (auto _ : state) {
    kernel::CalcGearSet();
    benchmark::DoNotOptimize(kernel::Doc().GearSet.SH1[1]);
  }
  state.counters["SH1"] = static_cast<double>(kernel::Doc().GearSet.SH1[1]);
}
BENCHMARK(BM_CalcGearSetNoSpectrum)->Unit(benchmark::kMicrosecond);

void BM_CalcGearSetLoadSpectrum(benchmark::State& state) {
  StartSet(20);
  kernel::CalcGearSet();
  bool everyMesh = foundation::CurrentCalc().FatalFlag == 0;
  for (int m = 1; m <= 4; ++m) everyMesh = everyMesh && kernel::Doc().GearSet.Ft[m] > 0 && kernel::Doc().GearSet.T0F[m] > 0;
  if (!everyMesh) state.SkipWithError("load spectrum not evaluated for every mesh");
  for (auto _ : state) {
    kernel::CalcGearSet();
    benchmark::DoNotOptimize(kernel::Doc().GearSet.T0F[1]);
  }
  state.counters["T0F1"] = static_cast<double>(kernel::Doc().GearSet.T0F[1]);
}
BENCHMARK(BM_CalcGearSetLoadSpectrum)->Unit(benchmark::kMicrosecond);

}  // namespace
