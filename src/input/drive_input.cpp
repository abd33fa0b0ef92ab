#include "input/drive_input.h"

#include "kernel/set_kinematics.h"

namespace qir8::input {

bool CompleteDriveValues(int derivedIndex, Real* n, Real* T, Real* P) {
  if (derivedIndex < kDeriveN || derivedIndex > kDeriveP) return false;
  return kernel::FormDriveValue(static_cast<int16_t>(derivedIndex + 1), n, T, P);
}

}  // namespace qir8::input
