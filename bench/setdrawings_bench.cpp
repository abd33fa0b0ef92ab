// links: qir8_setdrawings qir8_input qir8_graphics qir8_kernel qir8_foundation
// The quick view of the example set as the main window redraws it after every accepted input, into
// the display list of the graphics window (no painting), for each result-screen kind.
// The recorded animation of the set in both modes at the dialog's presets, for the example and for
// sets with rings of 80 and 120 teeth (records per frame and in all as counters), and the first
// recording of a program run, whose list grows into memory never used before.
// Planet-bearing sections: one whole DXF output of a groove ball bearing section (the sheets draw two
// such blocks per sheet), and of a taper roller bearing, the section with the most geometry.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <regex>
#include <string>

#include "bench_dir.h"
#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "graphics/display_list.h"
#include "kernel/document.h"
#include "project/project_file.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "setdrawings/set_sheets.h"
#include "graphics/cad.h"
#include "kernel/bearing_records.h"
#include "setdrawings/bearing_sections.h"
#include "setdrawings/set_animation.h"

namespace {

using namespace qir8;
namespace fs = std::filesystem;

using bench::BenchDir;

void Setup(uint16_t type) {
  static BenchDir benchDir("setdrawings");
  foundation::ProgramState.TempDir = benchDir.path;
  qir8::foundation::CurrentProject().CurrentFileName = benchDir.path + "/section";
  foundation::WinConfig.BatchCadOutput = 1;
  foundation::CurrentCalc().AbortFlag = 0;
  graphics::InitCadState();
  graphics::CadState.CadOpenResult = 0;
  auto& b = kernel::Doc().PlanetBearingData[1];
  b.TypeCode = type;
  b.Designation = type == 1 ? "6206" : "30206";
  b.d = 30, b.D = 62, b.B = 16, b.r = 1, b.d1 = 40.3L, b.D1 = 52.1L;
  if (type == 6) b.B = 16, b.DimA = 14, b.DimT = 17.25L, b.d1 = 44, b.DimE = 1, b.Alpha = 14;
}

void DrawSectionFile() {
  graphics::CadBeginOutput(graphics::kDeviceDxf);
  graphics::CadBeginDrawing(-10, -40, 30, 40, 5);
  graphics::CadTables(2);
  graphics::CadBeginEntities();
  setdrawings::DrawPlanetBearingSection(1, 1);
  graphics::CadEndSection();
  graphics::CadEndOutput();
}

void BM_BearingSectionDxf(benchmark::State& state) {
  Setup(static_cast<uint16_t>(state.range(0)));
  for (auto _ : state) DrawSectionFile();
  state.counters["bytes"] =
      static_cast<double>(fs::file_size(qir8::foundation::CurrentProject().CurrentFileName + ".dxf"));
}
BENCHMARK(BM_BearingSectionDxf)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

// Settings, records and drawing state at their start values, outputs into dir, and the bundled
// example loaded (not yet calculated).
void LoadExampleInto(const BenchDir& dir) {
  auto& ps = foundation::ProgramState;
  foundation::ResetProgramSettings();
  foundation::ResetCalcMessages();
  kernel::KernelStartValues();
  kernel::InitPlanetBearingData();
  graphics::InitCadState();
  ps.TempDir = dir.path;
  ps.CadDir = dir.path;
  project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
}

void BM_RedrawQuickView(benchmark::State& state) {
  static BenchDir benchDir("setdrawings");
  LoadExampleInto(benchDir);
  kernel::CalcGearSet();
  qir8::foundation::CurrentCalc().AbortFlag = 0;
  if (qir8::foundation::CurrentCalc().FatalFlag) {
    state.SkipWithError("the example does not calculate");
    return;
  }
  foundation::WinConfig.QuickViewKind = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    graphics::GraphWindowModel().Clear();
    setdrawings::DrawQuickView();
  }
  const auto& list = graphics::GraphWindowState.DisplayList;
  state.counters["records"] = static_cast<double>(list.size());
  // FNV-1a of the records' text forms but those with the time of day: a faster run
  // that draws something else shows here.
  const std::regex timeOfDay("[0-9]:[0-9][0-9]");
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string text = list.RecordText(i);
    if (std::regex_search(text, timeOfDay)) continue;
    for (const char ch : text) hash = (hash ^ static_cast<uint8_t>(ch)) * 16777619u;
  }
  state.counters["hash"] = static_cast<double>(hash);
}
BENCHMARK(BM_RedrawQuickView)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// The example, or with a ring of zH teeth and the large sun grown with it so that the outer stage
// still closes; false when the set does not calculate.
bool LoadAnimationSet(int32_t zH) {
  static BenchDir benchDir("setdrawings");
  LoadExampleInto(benchDir);
  auto& z = kernel::Doc().GearSet.z;
  if (zH != 0) {
    z[kernel::kMemberSe] += z[kernel::kMemberH] - zH;
    z[kernel::kMemberH] = zH;
  }
  kernel::CalcGearSet();
  qir8::foundation::CurrentCalc().AbortFlag = 0;
  return !qir8::foundation::CurrentCalc().FatalFlag;
}

// What a recording holds: records (per frame too), polyline points and their memory.
void AnimationCounters(benchmark::State& state, const setdrawings::AnimationPresets& p) {
  const auto& list = graphics::GraphWindowState.DisplayList;
  size_t pauses = 0;
  for (size_t i = 0; i < list.size(); ++i) pauses += list[i].code == graphics::kRecPause;
  state.counters["steps"] = std::stod(p.Steps);
  state.counters["records"] = static_cast<double>(list.size());
  state.counters["records_per_frame"] =
      pauses > 1 ? static_cast<double>(list.size()) / static_cast<double>(2 * pauses - 1) : 0;
  state.counters["points"] = static_cast<double>(list.PointCount());
  state.counters["MB"] = static_cast<double>(list.size() * sizeof(graphics::DisplayRecord) +
                                             list.PointCount() * 2 * sizeof(double)) /
                         1e6;
}

// Args: mode, ring teeth (0: the example as it is).
void BM_RecordAnimation(benchmark::State& state) {
  const auto mode = static_cast<uint16_t>(state.range(0));
  if (!LoadAnimationSet(static_cast<int32_t>(state.range(1)))) {
    state.SkipWithError("the set does not calculate");
    return;
  }
  const setdrawings::AnimationPresets p =
      setdrawings::AnimationDialogPresets(mode, kernel::Doc().GearSet.z[kernel::kMemberH]);
  const setdrawings::AnimationAnswers answers{false, p.Steps, p.TotalAngle, p.PauseMs, false};
  for (auto _ : state) setdrawings::RecordPlanetAnimation(mode, answers);
  AnimationCounters(state, p);
}
BENCHMARK(BM_RecordAnimation)
    ->Args({1, 0})
    ->Args({1, -80})
    ->Args({2, 0})
    ->Args({2, -80})
    ->Args({2, -120})
    ->Unit(benchmark::kMillisecond);

// The first animation of a program run: the set loaded and calculated as the window has it, the
// display list never grown before (its memory given back first), then the whole command once.
// Args as above.
void BM_RecordAnimationFirstRun(benchmark::State& state) {
  const auto mode = static_cast<uint16_t>(state.range(0));
  setdrawings::AnimationPresets p;
  for (auto _ : state) {
    state.PauseTiming();
    graphics::GraphWindowState.DisplayList = graphics::DisplayRecordList();
    const bool calculated = LoadAnimationSet(static_cast<int32_t>(state.range(1)));
    p = setdrawings::AnimationDialogPresets(mode, kernel::Doc().GearSet.z[kernel::kMemberH]);
    state.ResumeTiming();
    if (!calculated) {
      state.SkipWithError("the set does not calculate");
      return;
    }
    setdrawings::RecordPlanetAnimation(mode, {false, p.Steps, p.TotalAngle, p.PauseMs, false});
  }
  AnimationCounters(state, p);
}
BENCHMARK(BM_RecordAnimationFirstRun)
    ->Args({2, 0})
    ->Args({2, -120})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
