// links: qir8_kernel qir8_foundation
// Time of one complete set calculation (kinematics, four meshes with geometry and strength, planet
// bearings, set checks) on the start set with a nominal input power.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "foundation/program_state.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"

namespace {

using namespace qir8::kernel;

void BM_CalcGearSet(benchmark::State& state) {
  KernelStartValues();
  GearSetData.PIn = 20;
  CalcGearSet();
  if (qir8::foundation::ProgramState.FatalFlag || !(GearSet.epsalpha[1] > 1)) {
    state.SkipWithError("start set does not calculate");
    return;
  }
  for (auto _ : state) {
    CalcGearSet();
    benchmark::DoNotOptimize(GearSet.SH1[1]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CalcGearSet);

}  // namespace
