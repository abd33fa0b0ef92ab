// The example set of the drawing benchmarks: settings and drawing state at their start values, the
// bundled example loaded and calculated with its Si-Pi mesh in the pair blocks, and the drawings
// written as files into the folder of the process (removed by RemoveProcessTempFolder).
#pragma once

#include <filesystem>
#include <string>

#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "graphics/cad_state.h"
#include "kernel/mesh_transfer.h"
#include "support/example_project.h"

namespace qir8::bench {

// False when the example does not load or the process has no temporary folder.
inline bool PrepareExample() {
  using foundation::ProgramState;
  using foundation::CurrentCalc;
  foundation::ResetProgramSettings();
  graphics::InitCadState();
  if (!testing::LoadExampleProject(kernel::kMeshSiPi).empty()) return false;
  const std::string dir = foundation::ProcessTempFolder();
  if (dir.empty()) return false;
  ProgramState.TempDir = dir;
  ProgramState.CadDir = dir;
  qir8::foundation::CurrentProject().CurrentFileName = (std::filesystem::path(dir) / "bench").string();
  foundation::WinConfig.BatchCadOutput = 1;
  graphics::CadState.CadOpenResult = 0;
  return true;
}

}  // namespace qir8::bench
