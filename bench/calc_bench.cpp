// links: qir8_kernel qir8_foundation
// Time of one complete set calculation (kinematics, four meshes with geometry and strength, planet
// bearings, set checks) on the start set with a nominal input power, and of its geometry part
// alone (kinematics and torques, then each mesh loaded, its geometry chain run and stored back).
#include <benchmark/benchmark.h>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "kernel/pair_calc.h"
#include "kernel/set_kinematics.h"

namespace {

using namespace qir8::kernel;

// The start set with 20 kW at the input, calculated once; false when it does not calculate.
bool PrepareStartSet() {
  KernelStartValues();
  Doc().GearSetData.PIn = 20;
  CalcGearSet();
  return !qir8::foundation::CurrentCalc().FatalFlag && Doc().GearSet.epsalpha[1] > 1;
}

void BM_CalcGearSet(benchmark::State& state) {
  if (!PrepareStartSet()) {
    state.SkipWithError("start set does not calculate");
    return;
  }
  for (auto _ : state) {
    CalcGearSet();
    benchmark::DoNotOptimize(Doc().GearSet.SH1[1]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CalcGearSet);

void BM_SetGeometry(benchmark::State& state) {
  if (!PrepareStartSet()) {
    state.SkipWithError("start set does not calculate");
    return;
  }
  for (auto _ : state) {
    qir8::foundation::ResetCalcMessages();
    CalcSetKinematics();
    CalcSetTorques();
    for (int32_t mesh = 1; mesh <= 4; ++mesh) {
      LoadMesh(mesh);
      CalcPairGeometry();
      StoreMesh(mesh);
    }
    benchmark::DoNotOptimize(Doc().GearSet.epsalpha[4]);
    benchmark::ClobberMemory();
  }
  if (qir8::foundation::CurrentCalc().FatalFlag) state.SkipWithError("geometry failed");
}
BENCHMARK(BM_SetGeometry);

}  // namespace
