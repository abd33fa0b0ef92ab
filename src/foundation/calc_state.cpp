#include "foundation/calc_state.h"

namespace qir8::foundation {

namespace detail {
thread_local constinit CalcState* CurrentDocumentPointer = nullptr;
constinit std::atomic<CalcState*> ProgramDocumentPointer{nullptr};
}  // namespace detail

// Replaced by the kernel's definition wherever the kernel is linked (a program that calculates).
[[gnu::weak]] CalcState& ProgramDocument() {
  static CalcState state;
  [[maybe_unused]] static const bool published =
      (detail::ProgramDocumentPointer.store(&state, std::memory_order_release), true);
  return state;
}

}  // namespace qir8::foundation
