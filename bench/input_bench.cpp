// links: qir8_drawings qir8_input qir8_reports qir8_graphics qir8_kernel qir8_foundation
// The load-spectrum sheet (both diagrams as blocks and the four tables) with 128 items to DXF, and
// a 128-row clipboard paste into the spectrum grid.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "graphics/cad_state.h"
#include "drawings/load_spectrum_drawing.h"
#include "input/spectrum_clipboard.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"

namespace {

namespace fs = std::filesystem;
using namespace qir8;

struct BenchDir {
  std::string path;
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "qir8-input-bench-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

void SetUpSpectrum(const std::string& dir) {
  auto& ps = foundation::ProgramState;
  ps.TempDir = dir;
  ps.CadDir = dir;
  qir8::foundation::CurrentProject().CurrentFileName = dir + "/spectrum";
  foundation::WinConfig.BatchCadOutput = 1;
  foundation::WinConfig.AskDiagramLimits = 0;
  graphics::InitCadState();
  graphics::CadState.CadOpenResult = 0;
  auto& o = kernel::Doc().PairOperatingData;
  o.LoadSpectrumCount = 128;
  o.Nsum = 0;
  for (int i = 1; i <= 128; ++i) {
    o.LoadSpectrumItems[i] = {10000.0L * i, 2000.0L - 10 * i};
    o.Nsum += o.LoadSpectrumItems[i].N;
  }
  o.T[1] = 1000, o.TeqF = 1200, o.TeqH = 1100;
  o.T0F = 2500, o.T0H = 2300, o.TnF = 700, o.TnH = 800;
  o.T0Feq = 2200, o.T0Heq = 2000, o.TnFeq = 650, o.TnHeq = 750;
  kernel::Doc().LifeRecord = {"Eh/IF", 1000, 3000000, 8.738, 100000, 50000000, 6.611};
}

void BM_DrawLoadSpectrumSheetDxf(benchmark::State& state) {
  static BenchDir dir;
  SetUpSpectrum(dir.path);
  for (auto _ : state) {
    foundation::CurrentCalc().AbortFlag = 0;
    drawings::DrawLoadSpectrum(drawings::kSpectrumSheet, graphics::kDeviceDxf);
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(dir.path + "/spectrum.dxf"));
}
BENCHMARK(BM_DrawLoadSpectrumSheetDxf)->Unit(benchmark::kMillisecond);

void BM_Paste128Rows(benchmark::State& state) {
  std::string text;
  for (int i = 1; i <= 128; ++i) text += std::to_string(2000 - 10 * i) + "\t" + std::to_string(10000 * i) + "\n";
  const input::TextGrid empty(129, std::vector<std::string>(3));
  for (auto _ : state) {
    input::TextGrid grid = empty;
    input::PasteTextIntoGrid(&grid, 1, 1, text);
    benchmark::DoNotOptimize(grid);
  }
}
BENCHMARK(BM_Paste128Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
