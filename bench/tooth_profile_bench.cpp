// links: qir8_drawings qir8_graphics qir8_kernel qir8_platform qir8_foundation
// Time of one tooth pitch (the block every wheel, contact and mesh drawing inserts) of a helical
// gear with 100 teeth, mn 2, β 20°, written as a DXF block definition; Arg 1 with the generated
// root up to the involute, Arg 0 with the simple fillet. And the whole wheel of that gear with its
// generated tooth shape (tooth drawing "gear wheel (tooth shape and involute)") as a DXF file and
// on the screen device (display list).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "bench_dir.h"
#include "drawings/tooth_drawings.h"
#include "drawings/tooth_profile.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "graphics/cad_state.h"
#include "graphics/display_list.h"
#include "kernel/document.h"
#include "kernel/drawing_values.h"
#include "kernel/gear_records.h"

namespace {

using namespace qir8;
namespace fs = std::filesystem;

using bench::BenchDir;

void LoadHelicalGear() {
  kernel::KernelStartValues();
  auto& w = kernel::Doc().PairWorkData;
  const foundation::Real deg = foundation::kPi / 180;
  w.mn = 2;
  w.alphaNRad = 20 * deg;
  w.betaRad = 20 * deg;
  w.alphat = std::atan(std::tan(w.alphaNRad) / std::cos(w.betaRad));
  for (int i = 1; i <= 2; ++i) {
    w.z[i] = 100;
    w.d[i] = 100 * w.mn / std::cos(w.betaRad);
    w.db[i] = w.d[i] * std::cos(w.alphat);
    w.haP0[i] = 2.5L;
    w.hfP0[i] = 2;
    w.rhoaP0[i] = 0.76L;
    w.haP0mn[i] = 1.25L;
    w.hfP0mn[i] = 1;
    w.rhoaP0mn[i] = 0.38L;
  }
  w.DrawCentreDistance = 0;
  w.InvolutePointCount = 20;
  w.FilletResolution = 30;
  kernel::CalcToothDrawingGeometry(w.xeMean);
}

void BeginOutput(const std::string& dir) {
  foundation::ProgramState.TempDir = dir;
  qir8::foundation::CurrentProject().CurrentFileName = dir + "/tooth";
  foundation::WinConfig.BatchCadOutput = 1;
  foundation::CurrentCalc().AbortFlag = 0;
  graphics::InitCadState();
  graphics::CadState.CadOpenResult = 0;
  graphics::CadState.CadArcsToLines = 0;
  graphics::CadBeginOutput(graphics::kDeviceDxf);
  graphics::CadBeginDrawing(-150, -150, 150, 150, 20);
  graphics::CadTables(0);
  graphics::CadBeginBlocks();
}

void BM_DrawToothProfile(benchmark::State& state) {
  static BenchDir dir("tooth");
  LoadHelicalGear();
  kernel::Doc().PairWorkData.DrawRootCurve = static_cast<uint8_t>(state.range(0));
  BeginOutput(dir.path);
  int64_t n = 0;
  for (auto _ : state) {
    graphics::CadBeginBlock("EVOLV1");
    drawings::DrawToothProfile(1, false);
    graphics::CadEndBlock();
    if (++n % 4096 == 0) {  // keep the file small
      state.PauseTiming();
      graphics::CadEndSection();
      graphics::CadEndOutput();
      BeginOutput(dir.path);
      state.ResumeTiming();
    }
  }
  graphics::CadEndSection();
  graphics::CadEndOutput();
  if (foundation::CurrentCalc().AbortFlag) state.SkipWithError("output failed");
}
BENCHMARK(BM_DrawToothProfile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arg: the output device (DXF or screen).
void BM_WheelWithToothShape(benchmark::State& state) {
  static BenchDir dir("tooth");
  const auto device = static_cast<int16_t>(state.range(0));
  LoadHelicalGear();
  kernel::Doc().PairWorkData.DrawRootCurve = 1;
  foundation::ProgramState.TempDir = dir.path;
  foundation::ProgramState.CadDir = dir.path;
  qir8::foundation::CurrentProject().CurrentFileName = dir.path + "/wheel";
  foundation::WinConfig.BatchCadOutput = 1;
  graphics::InitCadState();
  graphics::CadState.CadOpenResult = 0;
  if (device == graphics::kDeviceScreen) graphics::GraphWindowModel().FormCreate();
  for (auto _ : state) {
    foundation::CurrentCalc().AbortFlag = 0;
    drawings::ToothDrawingMenu(device, 1, drawings::kToothChoiceWheelWithShape, 1, 1);
    if (foundation::CurrentCalc().AbortFlag) {
      state.SkipWithError("drawing failed");
      break;
    }
  }
  if (device == graphics::kDeviceScreen) {
    state.counters["records"] = static_cast<double>(graphics::GraphWindowState.DisplayList.size());
  } else {
    std::error_code ec;
    state.counters["bytes"] =
        static_cast<double>(fs::file_size(qir8::foundation::CurrentProject().CurrentFileName + ".dxf", ec));
  }
}
BENCHMARK(BM_WheelWithToothShape)
    ->Arg(graphics::kDeviceDxf)
    ->Arg(graphics::kDeviceScreen)
    ->Unit(benchmark::kMillisecond);

}  // namespace
