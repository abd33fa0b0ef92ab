#include "setdrawings/carrier_question.h"

#include <cmath>

#include "foundation/program_state.h"
#include "kernel/gear_records.h"
#include "setdrawings/carrier.h"

namespace qir8::setdrawings {

namespace {
CarrierQuestion* installedQuestion = nullptr;
}  // namespace

void ApplyCarrierDefaults(uint16_t part) {
  using namespace kernel;
  auto& dsh = GearSet.dshMember;
  if (dsh[kMemberPi] == 0) dsh[kMemberPi] = GearSet.dB[kMemberPi];
  if (dsh[kMemberPe] == 0) dsh[kMemberPe] = GearSet.dB[kMemberPe];
  if (GearSetData.CarrierValue3 == 0)
    GearSetData.CarrierValue3 = part == kCarrierPartE ? GearSet.b[kMemberH] : GearSet.b[kMemberSi];
  if (GearSetData.CarrierValue1 == 0)
    GearSetData.CarrierValue1 = 2 * (part == kCarrierPartE ? dsh[kMemberSe] : dsh[kMemberSi]);
  if (GearSetData.CarrierValue2 == 0)
    GearSetData.CarrierValue2 = std::nearbyint(1.5L * GearSetData.CarrierValue1);
}

void InstallCarrierQuestion(CarrierQuestion* question) { installedQuestion = question; }

CarrierQuestion* InstalledCarrierQuestion() { return installedQuestion; }

bool AskCarrierData(uint16_t part) {
  if (installedQuestion != nullptr) return installedQuestion->AskCarrier(part);
  ApplyCarrierDefaults(part);
  foundation::ProgramState.AbortFlag = 0;
  return true;
}

}  // namespace qir8::setdrawings
