// links: qir8_drawings qir8_input qir8_graphics qir8_kernel qir8_foundation
// Time of the mesh sheets of the example's Si-Pi mesh written as DXF files, and of the three
// diagrams of that mesh (each point a strength calculation of the pair) and of the upper-torque
// search alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "drawings/mesh_diagrams.h"
#include "drawings/mesh_sheets.h"
#include "example_set.h"
#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"

namespace {

using qir8::bench::PrepareExample;
using qir8::foundation::ProgramState;
using qir8::foundation::CurrentCalc;

void Finish(benchmark::State& state) {
  std::error_code ec;
  if (CurrentCalc().AbortFlag || std::filesystem::file_size(qir8::foundation::CurrentProject().CurrentFileName + ".dxf", ec) < 1000)
    state.SkipWithError("no drawing written");
  qir8::foundation::RemoveProcessTempFolder();
}

void BM_MeshGeometrySheetDxf(benchmark::State& state) {
  if (!PrepareExample()) return state.SkipWithError("example does not load");
  for (auto _ : state) qir8::drawings::DrawMeshGeometrySheet(qir8::graphics::kDeviceDxf, "1=Si", "2=Pi");
  Finish(state);
}
BENCHMARK(BM_MeshGeometrySheetDxf)->Unit(benchmark::kMillisecond);

void BM_MeshStrengthSheetDxf(benchmark::State& state) {
  if (!PrepareExample()) return state.SkipWithError("example does not load");
  for (auto _ : state) qir8::drawings::DrawMeshStrengthSheet(qir8::graphics::kDeviceDxf, "Si", "Pi");
  Finish(state);
}
BENCHMARK(BM_MeshStrengthSheetDxf)->Unit(benchmark::kMillisecond);

void BM_MeshDiagramDxf(benchmark::State& state) {
  if (!PrepareExample()) return state.SkipWithError("example does not load");
  const auto kind = static_cast<uint16_t>(state.range(0));
  for (auto _ : state) qir8::drawings::DrawMeshDiagram(kind, qir8::graphics::kDeviceDxf, "S-Pi");
  Finish(state);
}
BENCHMARK(BM_MeshDiagramDxf)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_FindDiagramTorqueLimit(benchmark::State& state) {
  if (!PrepareExample()) return state.SkipWithError("example does not load");
  for (auto _ : state) benchmark::DoNotOptimize(qir8::drawings::FindDiagramTorqueLimit());
  qir8::foundation::RemoveProcessTempFolder();
}
BENCHMARK(BM_FindDiagramTorqueLimit)->Unit(benchmark::kMicrosecond);

}  // namespace
