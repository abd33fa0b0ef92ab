#include "setdrawings/carrier_question.h"

#include <cmath>

#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "setdrawings/carrier.h"

namespace qir8::setdrawings {

namespace {
CarrierQuestion* installedQuestion = nullptr;
}  // namespace

void ApplyCarrierDefaults(uint16_t part) {
  using namespace kernel;
  auto& dsh = Doc().GearSet.dshMember;
  if (dsh[kMemberPi] == 0) dsh[kMemberPi] = Doc().GearSet.dB[kMemberPi];
  if (dsh[kMemberPe] == 0) dsh[kMemberPe] = Doc().GearSet.dB[kMemberPe];
  if (Doc().GearSetData.CarrierValue3 == 0)
    Doc().GearSetData.CarrierValue3 = part == kCarrierPartE ? Doc().GearSet.b[kMemberH] : Doc().GearSet.b[kMemberSi];
  if (Doc().GearSetData.CarrierValue1 == 0)
    Doc().GearSetData.CarrierValue1 = 2 * (part == kCarrierPartE ? dsh[kMemberSe] : dsh[kMemberSi]);
  if (Doc().GearSetData.CarrierValue2 == 0)
    Doc().GearSetData.CarrierValue2 = std::nearbyint(1.5L * Doc().GearSetData.CarrierValue1);
}

void InstallCarrierQuestion(CarrierQuestion* question) { installedQuestion = question; }

CarrierQuestion* InstalledCarrierQuestion() { return installedQuestion; }

bool AskCarrierData(uint16_t part) {
  if (installedQuestion != nullptr) return installedQuestion->AskCarrier(part);
  ApplyCarrierDefaults(part);
  foundation::CurrentCalc().AbortFlag = 0;
  return true;
}

}  // namespace qir8::setdrawings
