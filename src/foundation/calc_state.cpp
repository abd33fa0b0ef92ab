#include "foundation/calc_state.h"

namespace qir8::foundation {

namespace detail {
thread_local CalcState* CurrentDocumentPointer = nullptr;
}  // namespace detail

// Replaced by the kernel's definition wherever the kernel is linked (a program that calculates).
[[gnu::weak]] CalcState& ProgramDocument() {
  static CalcState state;
  return state;
}

}  // namespace qir8::foundation
