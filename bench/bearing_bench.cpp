// links: qir8_kernel qir8_foundation
// Rating of one planet-bearing row: a groove ball bearing, which reads its factor file on every
// rating, and a cylindrical roller bearing, which is pure arithmetic.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "foundation/program_state.h"
#include "kernel/bearing_calc.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"

namespace {

using qir8::kernel::Doc;
using qir8::kernel::WaelzLagerTyp;

void SetUpRows() {
  qir8::foundation::ResetProgramSettings();
  qir8::foundation::ProgramState.DbfDir = QIR8_DATA_DIR;
  qir8::kernel::InitPlanetBearingData();
  WaelzLagerTyp& ball = Doc().PlanetBearingData[1];
  ball.TypeCode = 1;
  ball.Designation = "6205";
  ball.d = 25; ball.D = 52; ball.B = 15;
  ball.C = 14800; ball.C0 = 7800; ball.Cu = 335; ball.nLimit = 18000;
  ball.d1 = 31.5L; ball.D1 = 46.3L;
  ball.Nu40 = 68; ball.Theta = 70; ball.LifeMethod = 3;
  WaelzLagerTyp& roller = Doc().PlanetBearingData[2];
  roller.TypeCode = 5;
  roller.Designation = "NJ 206 EC";
  roller.d = 30; roller.D = 62; roller.B = 16;
  roller.C = 44000; roller.C0 = 36500; roller.Cu = 4550; roller.nLimit = 13000;
  roller.Nu40 = 68; roller.Theta = 70; roller.LifeMethod = 3;
}

// The result is checked once, so that a fast wrong run shows.
void CheckOnce(benchmark::State& state, long double value, long double expected) {
  if (std::fabs(value - expected) > 1e-3L * expected) state.SkipWithError("unexpected rating");
}

void BM_CalcPlanetBearingGrooveBall(benchmark::State& state) {
  SetUpRows();
  for (auto _ : state) {
    qir8::kernel::CalcPlanetBearing(1, 2, 0, 2000, 1000, 3000);
    benchmark::DoNotOptimize(Doc().PlanetBearingData[1].Lnm);
  }
  CheckOnce(state, Doc().PlanetBearingData[1].Lnm, 162.37L);
}
BENCHMARK(BM_CalcPlanetBearingGrooveBall);

void BM_CalcPlanetBearingCylindricalRoller(benchmark::State& state) {
  SetUpRows();
  for (auto _ : state) {
    qir8::kernel::CalcPlanetBearing(2, 2, 0, 6000, 1500, 4000);
    benchmark::DoNotOptimize(Doc().PlanetBearingData[2].Lnm);
  }
  CheckOnce(state, Doc().PlanetBearingData[2].Lnm, 490.19L);
}
BENCHMARK(BM_CalcPlanetBearingCylindricalRoller);

}  // namespace
