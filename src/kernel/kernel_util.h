// Small helpers shared by the kernel's calculation files: flag tests, fatal messages and the
// guarded quotient used where a formula of the set or pair calculation would divide by zero.
#pragma once

#include <string>

#include "foundation/calc_messages.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"

namespace qir8::kernel {

using foundation::Real;

inline bool FatalSet() { return foundation::ProgramState.FatalFlag != 0; }
inline bool AbortSet() { return foundation::ProgramState.AbortFlag != 0; }

// Adds the message and sets FatalFlag.
inline void Fatal(const std::string& text) {
  foundation::AddCalcMessage(text);
  foundation::ProgramState.FatalFlag = 1;
}

// num / den; a zero divisor or a result that is not finite gives 0 and the message
// context + " (div)" (unless MathMessagesOff is set or the context is empty).
Real GuardedQuotient(const std::string& context, Real num, Real den);

// Angle (rad) whose involute is inv, by Newton's method from the third-root estimate; where that
// does not settle, the bisection of the guarded maths decides (0 and its message on failure).
Real ArcInvolute(Real inv);

}  // namespace qir8::kernel
