#include "setdrawings/recalc_guard.h"

#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"

namespace qir8::setdrawings {

using foundation::ProgramState;
using foundation::CurrentCalc;

SetMessageScope::SetMessageScope()
    : messages_(foundation::CurrentCalc().CalcMessageList),
      fatal_(CurrentCalc().FatalFlag),
      abort_(CurrentCalc().AbortFlag) {}

SetMessageScope::~SetMessageScope() {
  foundation::CurrentCalc().CalcMessageList = messages_;
  CurrentCalc().FatalFlag = fatal_;
  CurrentCalc().AbortFlag = abort_;
}

SetMessagesKept::SetMessagesKept()
    : messages_(foundation::CurrentCalc().CalcMessageList), fatal_(CurrentCalc().FatalFlag) {}

SetMessagesKept::~SetMessagesKept() {
  foundation::CurrentCalc().CalcMessageList = messages_;
  CurrentCalc().FatalFlag = fatal_;
}

void RecalcMeshForDrawing(int32_t mesh) {
  SetMessageScope scope;
  const kernel::qir1type set = kernel::Doc().GearSet;
  const kernel::GearSetDataRecord setData = kernel::Doc().GearSetData;
  kernel::CalcMesh(mesh);
  kernel::Doc().GearSet = set;
  kernel::Doc().GearSetData = setData;
}

}  // namespace qir8::setdrawings
