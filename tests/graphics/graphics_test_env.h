// Shared set-up of the drawing tests: a fresh temporary folder as TempDir, start values of the drawing
// state, scripted dialogs, a recording process launcher, and the fixture drawing that uses every
// primitive, nested blocks, polylines with arcs, hatching, a diagram and a table.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "graphics/aus_tabelle.h"
#include "graphics/cad.h"
#include "graphics/diagram.h"
#include "graphics/display_list.h"
#include "graphics/hatching.h"
#include "graphics/output_file.h"
#include "platform/process.h"
#include "support/run_command.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"
#include "support/all_records.h"

namespace qir8::graphics::testing {

namespace fs = std::filesystem;

class RecordingLauncher : public platform::ProcessLauncher {
 public:
  std::vector<std::vector<std::string>> started;
  std::vector<std::string> workingDirs;
  std::vector<std::string> opened;
  platform::StartResult StartDetached(const std::vector<std::string>& argv,
                                      const std::string& workingDir) override {
    started.push_back(argv);
    workingDirs.push_back(workingDir);
    platform::StartResult r;
    r.ok = true;
    return r;
  }
  platform::StartResult OpenWithAssociatedProgram(const std::string& path) override {
    opened.push_back(path);
    platform::StartResult r;
    r.ok = true;
    return r;
  }  platform::StartResult RunForOutput(const std::vector<std::string>& argv, std::string* output) override {
    started.push_back(argv);
    output->clear();
    return {};
  }
};

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qir8::testing::ResetAllRecords();
    OutputFile::FailAfterBytesForTesting(-1);
    dir_ = qir8::testing::MakeTempFolder("qir8-graphics-");
    foundation::ProgramState.TempDir = dir_.string();
    foundation::ProgramState.CadDir = dir_.string();
    foundation::ProgramState.GraphPixelsX = 800;
    foundation::ProgramState.GraphPixelsY = 600;
    foundation::WinConfig.BatchCadOutput = 1;
    foundation::WinConfig.ConfigDir = dir_.string();
    foundation::CurrentProject().CurrentFileName = (dir_ / "noname").string();  // no output beside the tests
    previousLauncher_ = platform::InstallLauncher(&launcher);
  }
  void TearDown() override {
    platform::InstallLauncher(previousLauncher_);
    OutputFile::FailAfterBytesForTesting(-1);
    std::error_code ec;
    if (!std::getenv("QIR8_KEEP_TEST_DIR")) fs::remove_all(dir_, ec);
  }

  // Output under the batch name: CurrentFileName + "." + extension.
  std::string Target(const std::string& base) {
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    return (dir_ / base).string();
  }

  fs::path dir_;
  RecordingLauncher launcher;
  qir8::testing::ScopedDialogs scoped;

 private:
  platform::ProcessLauncher* previousLauncher_ = nullptr;
};

using qir8::testing::ReadFileBytes;
using qir8::testing::SplitCrLf;
using qir8::testing::ToolAvailable;

using qir8::testing::RenderPngWanted;
using qir8::testing::RunCommand;

// The fixture drawing: blocks INNER and OUTER (OUTER inserts INNER turned), every primitive, layers,
// native and emulated polylines with arcs, dimensions, hatching, a diagram and a table.
inline void DrawFixture(uint16_t device) {
  CadBeginOutput(device);
  if (foundation::CurrentCalc().AbortFlag) return;
  CadBeginDrawing(0, 0, 200, 150, 5);
  CadTables(2);
  CadBeginBlocks();
  CadBeginBlock("INNER");
  CadSetLayer(0);
  CadLine(0, 0, 10, 0);
  CadCircle(5, 5, 2);
  CadArc(0, 0, 0, 90, 4);
  CadSetTextStyle(2, 0, 2.5, 2);
  CadText("in", 1, 1);
  CadSolid(0, 0, 2, 0, 0, 2, 2, 2);
  CadEndBlock();
  CadBeginBlock("OUTER");
  CadSetLayer(1);
  CadLine(0, 0, 0, 20);
  CadInsert("inner", 20, 0, 30, 1, 1);
  CadEndBlock();
  CadEndSection();

  CadBeginEntities();
  CadSetLayer(0);
  CadLine(10, 10, 60, 10);
  CadSetLayer(2);
  CadCircle(30, 40, 8);
  CadCircleHole(30, 40, 4);
  CadSetLayer(4);
  CadArc(60, 40, 30, 150, 10);
  CadArc(90, 40, 0, 360, 5);
  CadSetLayer(18);
  CadSetTextStyle(2, 0, 3.5, 2.5);
  CadText("QIR8 fixture", 10, 140);
  CadSetLayer(5);
  CadSolid(100, 10, 110, 10, 100, 20, 110, 20);
  CadSetLayer(20);
  CadInsert("OUTER", 120, 60, 0, 1, 1);
  CadInsert("Outer", 150, 60, 45, 1, 1);

  CadSetLayer(0);
  CadBeginPolyline(1);
  CadVertex(10, 60, 0);
  CadVertex(30, 60, 1.5707963267948966L);
  CadVertex(30, 80, 0);
  CadVertex(10, 80, -0.5L);
  CadVertex(10, 60, 0);
  CadEndPolyline();
  CadChamferedRectangle(40, 60, 60, 80, 2);
  CadEllipse(80, 70, 8, 4);
  CadSetDimTextScale(1);
  CadDimHorizontal("20", "+0.1", "-0.2", 10, 10, 60, 10, 2);
  CadDimVertical("10", "0.05", "-0.05", 100, 10, 100, 20, 95);
  CadDimAngular("90", "", "", 60, 40, 30, 150, 15, 0);

  SetHatchMode(1);
  HatchRectangle(140, 10, 160, 20, 0, 45);
  BeginHatchPolygon(0);
  AddHatchVertex(170, 10, 0);
  AddHatchVertex(190, 10, 1.0L);
  AddHatchVertex(190, 30, 0);
  AddHatchVertex(170, 30, 0);
  EndHatchPolygon(0, 2, 135);

  ResetDiagram();
  SetDiagramSize(60, 40);
  SetDiagramOrigin(10, 90);
  DrawDiagram("x", "y", "diagram", 0, 0, 97, 10, 0);
  DiagramMoveTo(0, 0);
  DiagramLineTo(50, 5);
  DiagramLineMarked(2, 50, 5, 90, 9);

  TAusTabelle table;
  table.Init(120, 140, 2.5, 10, 8, 0, 0, 0, 0, 0, "name", "value");
  table.AddRow("z", "17");
  table.AddRowCheck("ok", 'y');
  table.Done();
  CadEndSection();
  CadEndOutput();
}

}  // namespace qir8::graphics::testing
