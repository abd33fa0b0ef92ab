// The example project calculated and one of its meshes loaded into the pair blocks, for the drawing
// tests of one mesh.
#pragma once

#include <string>

#include "drawings_test_env.h"
#include "kernel/bearing_records.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "support/example_project.h"

namespace qir8::drawings::testing {

class ExampleMeshTest : public DrawingsTest {
 protected:
  bool LoadExampleMesh(int32_t load) {
    using foundation::ProgramState;
    using foundation::CurrentCalc;
    kernel::KernelStartValues();
    kernel::InitPlanetBearingData();
    if (!qir8::testing::LoadExampleProject(load).empty()) return false;
    ProgramState.TempDir = dir_.string();
    ProgramState.CadDir = dir_.string();
    foundation::WinConfig.BatchCadOutput = 1;
    return true;
  }
  // The path the file devices write for that base name and extension.
  std::string Target(const std::string& base, const std::string& ext) {
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    return (dir_ / (base + "." + ext)).string();
  }
  // Runs draw with the text entity list device as its output and returns the rows.
  std::vector<Row> Rows(const std::string& base, const std::function<void(uint16_t)>& draw) {
    const std::string path = Target(base, "txt");
    draw(graphics::kDeviceText);
    return ReadRows(path);
  }
};

}  // namespace qir8::drawings::testing
