// The bundled example project loaded and calculated as the batch run does it, and optionally one of
// its meshes loaded into the pair blocks: the starting point of the drawing tests and benchmarks.
// Header-only; a program that includes it links the input and kernel areas.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/program_state.h"
#include "project/project_file.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "support/example_variants.h"

namespace qir8::testing {

// Loads data/example.qr8 and calculates the set; with mesh (kernel::kMeshSiPi ...) that mesh is then
// prepared as a view of it is (kernel::CalcMeshAlone): the pair blocks hold it. AbortFlag is 0
// afterwards. Returns an empty text when done, else what failed (the load set AbortFlag, or the
// calculation FatalFlag).
inline std::string LoadExampleProject(int32_t mesh = 0) {
  using foundation::ProgramState;
  using foundation::CurrentCalc;
  CurrentCalc().AbortFlag = 0;
  project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
  if (CurrentCalc().AbortFlag) return "the example project does not load";
  kernel::CalcGearSet();
  if (CurrentCalc().FatalFlag) return "the example set does not calculate";
  kernel::CalcMeshAlone(mesh);
  CurrentCalc().AbortFlag = 0;
  return "";
}

// LoadExampleProject for a variant ("example" is the example itself): loaded, calculated, changed
// and calculated again, then the mesh loaded as there. An empty text when done, else what failed.
inline std::string LoadExampleVariant(const std::string& name, int32_t mesh = 0) {
  using foundation::CurrentCalc;
  if (name == "example") return LoadExampleProject(mesh);
  std::string failed = LoadExampleProject();
  if (!failed.empty()) return failed;
  if (!ChangeExampleToVariant(name)) return "no variant " + name;
  kernel::CalcGearSet();
  if (CurrentCalc().FatalFlag) return "the " + name + " set does not calculate";
  kernel::CalcMeshAlone(mesh);
  CurrentCalc().AbortFlag = 0;
  return "";
}

}  // namespace qir8::testing
