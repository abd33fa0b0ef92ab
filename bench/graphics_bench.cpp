// links: qir8_graphics qir8_platform qir8_foundation
// Drawing output speed: 100,000 lines and 10,000 quarter arcs (r 5) to DXF, IGES and binary STL, the
// same as 100 blocks of 1,000 lines placed 200 times (IGES: subfigures and their instances), and
// recording plus replaying 100,000 display-list records, and a 2 MB HP-GL picture read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "graphics/display_list.h"
#include "graphics/hpgl.h"
#include "graphics/screen_draw.h"

namespace {

using namespace qir8::graphics;
namespace fs = std::filesystem;

// A temporary folder for the outputs, removed when the program ends.
struct BenchDir {
  std::string path;
  BenchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "qir8-graphics-bench-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

void Setup(const std::string& name) {
  static BenchDir benchDir;
  const std::string& dir = benchDir.path;
  qir8::foundation::ProgramState.TempDir = dir;
  qir8::foundation::CurrentProject().CurrentFileName = dir + "/" + name;
  qir8::foundation::WinConfig.BatchCadOutput = 1;
  qir8::foundation::CurrentCalc().AbortFlag = 0;
  InitCadState();
  CadState.CadOpenResult = 0;
}

void DrawLinesAndArcs(uint16_t device) {
  CadBeginOutput(device);
  CadBeginDrawing(0, 0, 1000, 1000, 5);
  CadTables(0);
  CadBeginEntities();
  for (int i = 0; i < 100000; ++i) CadLine(i % 1000, i / 1000, i % 1000 + 0.5L, i / 1000 + 0.25L);
  for (int i = 0; i < 10000; ++i) CadArc(i % 100 * 10, i / 100 * 10, 0, 90, 5);
  CadEndSection();
  CadEndOutput();
}

void BM_DxfLinesArcs(benchmark::State& state) {
  Setup("bench");
  for (auto _ : state) DrawLinesAndArcs(kDeviceDxf);
  state.counters["bytes"] = static_cast<double>(fs::file_size(qir8::foundation::CurrentProject().CurrentFileName + ".dxf"));
}
BENCHMARK(BM_DxfLinesArcs)->Unit(benchmark::kMillisecond);

void BM_IgesLinesArcs(benchmark::State& state) {
  Setup("bench");
  for (auto _ : state) DrawLinesAndArcs(kDeviceIges);
  state.counters["bytes"] = static_cast<double>(fs::file_size(qir8::foundation::CurrentProject().CurrentFileName + ".igs"));
}
BENCHMARK(BM_IgesLinesArcs)->Unit(benchmark::kMillisecond);

// 100 blocks of 1,000 lines each, the even ones placed twice (once turned), the odd ones not at all.
void DrawBlocks(uint16_t device) {
  CadBeginOutput(device);
  CadBeginDrawing(0, 0, 1000, 1000, 5);
  CadTables(0);
  CadBeginBlocks();
  for (int b = 0; b < 100; ++b) {
    CadBeginBlock("B" + std::to_string(b));
    for (int i = 0; i < 1000; ++i) CadLine(i % 100, i / 100 + b, i % 100 + 0.5L, i / 100 + b + 0.25L);
    CadEndBlock();
  }
  CadEndSection();
  CadBeginEntities();
  for (int b = 0; b < 100; b += 2) {
    CadInsert("B" + std::to_string(b), b, 0, 0, 1, 1);
    CadInsert("B" + std::to_string(b), b, 500, 30, 1, 1);
  }
  CadEndSection();
  CadEndOutput();
}

void BM_IgesBlocks(benchmark::State& state) {
  Setup("bench");
  for (auto _ : state) DrawBlocks(kDeviceIges);
  state.counters["bytes"] = static_cast<double>(fs::file_size(qir8::foundation::CurrentProject().CurrentFileName + ".igs"));
}
BENCHMARK(BM_IgesBlocks)->Unit(benchmark::kMillisecond);

void BM_StlBinaryLinesArcs(benchmark::State& state) {
  Setup("bench");
  CadState.StlMode = 0;
  for (auto _ : state) DrawLinesAndArcs(kDeviceStl);
  auto size = fs::file_size(qir8::foundation::CurrentProject().CurrentFileName + ".stl");
  state.counters["facets"] = static_cast<double>((size - 84) / 50);
}
BENCHMARK(BM_StlBinaryLinesArcs)->Unit(benchmark::kMillisecond);

struct NullPainter : ReplayPainter {
  long calls = 0;
  void SetColor(uint32_t) override { ++calls; }
  void SetPenStyle(int) override { ++calls; }
  void SetPenWidth(int) override { ++calls; }
  void MoveTo(int x, int y) override { calls += x + y; }
  void LineTo(int x, int y) override { calls += x + y; }
  void Ellipse(int, int, int, int) override { ++calls; }
  void Arc(int, int, int, int, int, int, int, int) override { ++calls; }
  void Polygon(const std::array<int, 4>&, const std::array<int, 4>&) override { ++calls; }
  void Text(int, int, const std::string&, const ReplayFont&) override { ++calls; }
  void BeginFrames(int, int, int, int) override { ++calls; }
  void EndFrames() override { ++calls; }
  void SetErase() override { ++calls; }
};

void BM_DisplayListRecordReplay(benchmark::State& state) {
  Setup("bench");
  qir8::foundation::ProgramState.GraphPixelsX = 1024;
  qir8::foundation::ProgramState.GraphPixelsY = 768;
  for (auto _ : state) {
    ScreenDraw.Clear();
    ScreenDraw.Header(0, 0, 160, 120);
    for (int i = 0; i < 100000; ++i) {
      if (i % 10 == 0) ScreenDraw.SetColor(1 + i / 10 % 16);
      ScreenDraw.Line(i % 160 / 1.3L, i % 120 / 1.7L, i % 150 / 1.1L, i % 110 / 1.9L);
    }
    NullPainter painter;
    ReplayCursor cursor(&painter);
    cursor.Run();
    benchmark::DoNotOptimize(painter.calls);
  }
  state.counters["records"] = static_cast<double>(GraphWindowState.DisplayList.size());
}
BENCHMARK(BM_DisplayListRecordReplay)->Unit(benchmark::kMillisecond);

// A 2 MB picture of point lists, circles, arcs, labels and encoded polylines read into the
// display list of the 160 x 120 sheet.
void BM_HpglFileRead(benchmark::State& state) {
  Setup("bench");
  qir8::foundation::ProgramState.GraphPixelsX = 1280;
  qir8::foundation::ProgramState.GraphPixelsY = 960;
  const std::string path = qir8::foundation::ProgramState.TempDir + "/big.plt";
  {
    std::string text = "IN;SP1;";
    for (int i = 0; text.size() < 2 * 1024 * 1024; ++i) {
      const int x = i * 37 % 6400, y = i * 53 % 4800;
      text += "SP" + std::to_string(1 + i % 7) + ";PU" + std::to_string(x) + "," + std::to_string(y) +
              ";PD" + std::to_string(x + 80) + "," + std::to_string(y) + "," + std::to_string(x + 80) +
              "," + std::to_string(y + 60) + ";";
      if (i % 8 == 0) text += "CI120;AA" + std::to_string(x) + "," + std::to_string(y) + ",45;";
      if (i % 16 == 0) text += "SI0.2,0.3;LBz = " + std::to_string(i % 97) + "\3;";
      if (i % 16 == 8) text += "PE<=_?_?_?_?;";
    }
    std::ofstream(path, std::ios::binary) << text;
  }
  size_t records = 0;
  for (auto _ : state) {
    ScreenDraw.Clear();
    ScreenDraw.Header(0, 0, 160, 120);
    DrawHpglFile(path);
    records = GraphWindowState.DisplayList.size();
  }
  if (qir8::foundation::CurrentCalc().AbortFlag != 0) state.SkipWithError("the picture was not read");
  state.counters["records"] = static_cast<double>(records);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * 1024 * 1024);
}
BENCHMARK(BM_HpglFileRead)->Unit(benchmark::kMillisecond);

}  // namespace
