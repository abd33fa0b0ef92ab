#include "input/face_width_input.h"

#include "kernel/document.h"
#include "kernel/gear_body.h"
#include "kernel/gear_records.h"

namespace qir8::input {

void UpdateEffectiveWidths() {
  using namespace kernel;
  static constexpr int kMembers[4][2] = {{0, 0}, {kMemberSi, kMemberPi}, {kMemberPi, kMemberPe},
                                         {kMemberPe, kMemberH}};
  for (int mesh = kMeshSiPi; mesh <= kMeshPeH; ++mesh) {
    for (int gear = 1; gear <= 2; ++gear) {
      const int member = kMembers[mesh][gear - 1];
      Doc().PairWorkData.b[gear] = Doc().GearSet.b[member];
      Doc().PairWorkData.bcha[gear] = Doc().GearSet.bcha[member];
    }
    Doc().PairWorkData.bctr = Doc().GearSet.bctr[mesh];
    CalcEffectiveFaceWidth();
    Doc().GearSet.beff[mesh] = Doc().PairWorkData.beff;
    Doc().GearSet.bEffGear1[mesh] = Doc().PairWorkData.beffF[1];
    Doc().GearSet.bEffGear2[mesh] = Doc().PairWorkData.beffF[2];
  }
}

}  // namespace qir8::input
