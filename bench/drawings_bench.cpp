// links: qir8_drawings qir8_input qir8_graphics qir8_kernel qir8_foundation
// Time of the production drawing of both gears of the example's Si-Pi mesh (choice 7: two A4 sheets
// with frames, side elevations and tables as blocks), written as a DXF file, and drawn on the
// screen device (display list); and the replay of a 60-vertex tooth block at 3,700 inserts on the
// screen and into a binary STL file; the example's ring gear H as a binary STL solid and with its
// pinion rolled inside at 200 positions on the screen; the specific sliding sheet with tolerances.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "drawings/production_drawing.h"
#include "drawings/tooth_drawings.h"
#include "example_set.h"
#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "graphics/display_list.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"

namespace {

using qir8::bench::PrepareExample;
using qir8::foundation::ProgramState;
using qir8::foundation::CurrentCalc;

void BM_ProductionSheetsDxf(benchmark::State& state) {
  if (!PrepareExample()) {
    state.SkipWithError("example does not load");
    return;
  }
  for (auto _ : state) {
    qir8::drawings::ProductionDrawingMenu(qir8::graphics::kDeviceDxf, 3, 7, "Si-Pi");
    benchmark::ClobberMemory();
  }
  std::error_code ec;
  if (CurrentCalc().AbortFlag ||
      std::filesystem::file_size(qir8::foundation::CurrentProject().CurrentFileName + ".dxf", ec) < 10000)
    state.SkipWithError("no drawing written");
  qir8::foundation::RemoveProcessTempFolder();
}
BENCHMARK(BM_ProductionSheetsDxf)->Unit(benchmark::kMillisecond);

void BM_ProductionSheetsScreen(benchmark::State& state) {
  if (!PrepareExample()) {
    state.SkipWithError("example does not load");
    return;
  }
  qir8::graphics::GraphWindowModel().FormCreate();
  size_t records = 0;
  for (auto _ : state) {
    qir8::drawings::ProductionDrawingMenu(qir8::graphics::kDeviceScreen, 3, 7, "Si-Pi");
    records = qir8::graphics::GraphWindowState.DisplayList.size();
    benchmark::DoNotOptimize(records);
  }
  if (CurrentCalc().AbortFlag || records < 1000) state.SkipWithError("nothing drawn");
  qir8::foundation::RemoveProcessTempFolder();
}
BENCHMARK(BM_ProductionSheetsScreen)->Unit(benchmark::kMillisecond);

// The specific sliding sheet with the tolerance variants of the example's Pe-H mesh (choice 14) as
// a DXF file: three curves per gear, their end labels placed clear of the curves.
void BM_SlidingSheetDxf(benchmark::State& state) {
  if (!PrepareExample()) {
    state.SkipWithError("example does not load");
    return;
  }
  qir8::kernel::CalcMeshAlone(qir8::kernel::kMeshPeH);
  CurrentCalc().AbortFlag = 0;
  for (auto _ : state) {
    qir8::drawings::ProductionDrawingMenu(qir8::graphics::kDeviceDxf, 1, 14, "Pe-H");
    benchmark::ClobberMemory();
  }
  std::error_code ec;
  if (CurrentCalc().AbortFlag ||
      std::filesystem::file_size(qir8::foundation::CurrentProject().CurrentFileName + ".dxf", ec) < 1000)
    state.SkipWithError("no drawing written");
  qir8::foundation::RemoveProcessTempFolder();
}
BENCHMARK(BM_SlidingSheetDxf)->Unit(benchmark::kMillisecond);

// One 60-vertex polyline block (a tooth-like outline) inserted 3,700 times around a circle.
void DrawBlockInserts(uint16_t device) {
  using namespace qir8::graphics;
  CadBeginOutput(device);
  CadBeginDrawing(-200, -200, 200, 200, 10);
  CadTables(0);
  CadBeginBlocks();
  CadBeginBlock("TOOTH");
  CadBeginPolyline(0);
  for (int i = 0; i < 60; ++i)
    CadVertex(90 + 10 * std::sin(i * 0.05L), -3 + 0.1L * i, 0);
  CadEndPolyline();
  CadEndBlock();
  CadEndSection();
  CadBeginEntities();
  for (int i = 0; i < 3700; ++i) CadInsert("TOOTH", 0, 0, i * 360.0L / 3700, 1, 1);
  CadEndSection();
  CadEndOutput();
}

void BM_BlockInsertsScreen(benchmark::State& state) {
  if (!PrepareExample()) {
    state.SkipWithError("example does not load");
    return;
  }
  qir8::graphics::GraphWindowModel().FormCreate();
  for (auto _ : state) DrawBlockInserts(qir8::graphics::kDeviceScreen);
  state.counters["records"] = static_cast<double>(qir8::graphics::GraphWindowState.DisplayList.size());
  qir8::foundation::RemoveProcessTempFolder();
}
BENCHMARK(BM_BlockInsertsScreen)->Unit(benchmark::kMillisecond);

void BM_BlockInsertsStl(benchmark::State& state) {
  if (!PrepareExample()) {
    state.SkipWithError("example does not load");
    return;
  }
  qir8::graphics::CadState.StlMode = 0;
  for (auto _ : state) DrawBlockInserts(qir8::graphics::kDeviceStl);
  std::error_code ec;
  state.counters["bytes"] =
      static_cast<double>(std::filesystem::file_size(qir8::foundation::CurrentProject().CurrentFileName + ".stl", ec));
  qir8::foundation::RemoveProcessTempFolder();
}
BENCHMARK(BM_BlockInsertsStl)->Unit(benchmark::kMillisecond);

bool PrepareRing() {
  if (!PrepareExample()) return false;
  qir8::kernel::CalcMeshAlone(qir8::kernel::kMeshPeH);
  CurrentCalc().AbortFlag = 0;
  auto& w = qir8::kernel::Doc().PairWorkData;
  w.RingShapeCount = 200;
  if (w.BodyDiameter[2] == 0) w.BodyDiameter[2] = -(std::fabs(w.df[2]) + 12 * w.mn);
  return w.z[2] < 0 && qir8::drawings::PrepareStlToothOutput();
}

void BM_RingSolidStl(benchmark::State& state) {
  if (!PrepareRing()) {
    state.SkipWithError("example does not load");
    return;
  }
  qir8::graphics::CadState.StlMode = 0;
  for (auto _ : state)
    qir8::drawings::ToothDrawingMenu(qir8::graphics::kDeviceStl, 2, qir8::drawings::kToothChoiceWheel, 1, 1);
  std::error_code ec;
  state.counters["bytes"] =
      static_cast<double>(std::filesystem::file_size(qir8::foundation::CurrentProject().CurrentFileName + ".stl", ec));
  qir8::foundation::RemoveProcessTempFolder();
}
BENCHMARK(BM_RingSolidStl)->Unit(benchmark::kMillisecond);

void BM_RingWithPinionScreen(benchmark::State& state) {
  if (!PrepareRing()) {
    state.SkipWithError("example does not load");
    return;
  }
  qir8::graphics::GraphWindowModel().FormCreate();
  for (auto _ : state)
    qir8::drawings::ToothDrawingMenu(qir8::graphics::kDeviceScreen, 2, qir8::drawings::kToothChoiceWheelWithShape, 1,
                                     1);
  state.counters["records"] = static_cast<double>(qir8::graphics::GraphWindowState.DisplayList.size());
  qir8::foundation::RemoveProcessTempFolder();
}
BENCHMARK(BM_RingWithPinionScreen)->Unit(benchmark::kMillisecond);

}  // namespace
