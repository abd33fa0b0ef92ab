// links: qir8_input qir8_drawings qir8_kernel qir8_foundation
// The live updates of the input dialogs, headless: the dimensions dialog's change handler (mesh
// Se-Pe fitted to the stored centre distance, then the ring-gear shift) and the face-width
// dialog's keystroke update (b eff of three meshes). Each runs after every typed character.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/program_state.h"
#include "input/face_width_input.h"
#include "input/geometry_input.h"
#include "kernel/document.h"
#include "project/project_file.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"

namespace {

using namespace qir8;

void LoadExample() {
  project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
  kernel::CalcGearSet();
}

void BM_DimensionsShiftHandler(benchmark::State& state) {
  LoadExample();
  const kernel::qir1type set = kernel::Doc().GearSet;
  const kernel::PairWorkRecord pair = kernel::Doc().PairWorkData;
  const auto& p = kernel::Doc().PairWorkData;
  for (auto _ : state) {
    kernel::Doc().GearSet.x[kernel::kMemberSe] = set.x[kernel::kMemberSe] + 0.01L;  // the typed xSe
    input::RecalcSePeMesh(true);
    kernel::Doc().GearSet.x[kernel::kMemberPe] = p.SumXForA - kernel::Doc().GearSet.x[kernel::kMemberSe];
    input::RingShiftInput in{p.alpha, p.beta, p.mn,
                             kernel::Doc().GearSet.z[5], kernel::Doc().GearSet.z[3], kernel::Doc().GearSet.z[4],
                             kernel::Doc().GearSet.x[5], kernel::Doc().GearSet.x[3], kernel::Doc().GearSet.x[4],
                             p.PlanetCount};
    benchmark::DoNotOptimize(input::ComputeRingShift(in));
  }
  kernel::Doc().GearSet = set;
  kernel::Doc().PairWorkData = pair;
}
BENCHMARK(BM_DimensionsShiftHandler);

void BM_FaceWidthKeystroke(benchmark::State& state) {
  LoadExample();
  foundation::Real b = kernel::Doc().GearSet.b[kernel::kMemberPe];
  for (auto _ : state) {
    kernel::Doc().GearSet.b[kernel::kMemberPe] = b + 0.5L;  // the typed width
    input::UpdateEffectiveWidths();
    benchmark::DoNotOptimize(kernel::Doc().GearSet.beff[kernel::kMeshPeH]);
  }
}
BENCHMARK(BM_FaceWidthKeystroke);

}  // namespace
