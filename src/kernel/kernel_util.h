// Small helpers shared by the kernel's calculation files: flag tests, fatal messages, the guarded
// quotient used where a formula of the set or pair calculation would divide by zero, and the
// functions of the basic tooth angles.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "foundation/calc_messages.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"

namespace qir8::kernel {

using foundation::Real;

inline bool FatalSet() { return foundation::CurrentCalc().FatalFlag != 0; }
inline bool AbortSet() { return foundation::CurrentCalc().AbortFlag != 0; }
// False while the user has switched the warnings of the calculations off.
inline bool MessagesOn() { return foundation::CurrentProject().MathMessagesOff == 0; }

// Adds the fatal message (text without its prefix) and sets FatalFlag.
inline void Fatal(std::string_view text,
                  foundation::PrefixSpelling spelling = foundation::PrefixSpelling::Standard) {
  foundation::AddCalcMessage(foundation::MessageSeverity::Fatal, text, spelling);
  foundation::CurrentCalc().FatalFlag = 1;
}

// The failure branch of GuardedQuotient: the message, and 0.
Real FailedQuotient(foundation::MessageContext context);

// num / den; a zero divisor or a result that is not finite gives 0 and the message
// context + " (div)" (unless MathMessagesOff is set or the context is empty).
inline Real GuardedQuotient(foundation::MessageContext context, Real num, Real den) {
  if (den != 0) {
    const Real result = num / den;
    if (std::isfinite(result)) return result;
  }
  return FailedQuotient(context);
}

// Equal to the last bit, the sign of a zero included (a zero keeps its sign through sin and tan):
// the test by which the kept values below and elsewhere in the kernel are found again.
inline bool SameValue(Real a, Real b) { return a == b && std::signbit(a) == std::signbit(b); }

// Functions of the normal pressure angle alphan and the helix angle beta (radians) that the
// meshes, the measuring sizes and the checks form again and again. The values of the last pair
// of angles are kept, so a set calculation forms them once; each is the plain formula, so the
// values are the same as formed in place.
struct BasicAngles {
  Real alphan = 0, beta = 0;
  Real cosAn = 0, sinAn = 0, tanAn = 0, invAn = 0;
  Real cosBeta = 0, sinBeta = 0, tanBeta = 0;
  Real alphat = 0, cosAt = 0, invAt = 0;  // alphat = atan(tan(alphan) / cos(beta))
  Real cosBetab = 0;                      // betab = atan(tan(beta) cos(alphat))
};
BasicAngles BasicAnglesOf(Real alphan, Real beta);

// cos, sin, tan and involute (tan - angle) of an angle (radians) that several stages of a pair
// use, such as its transverse and working pressure angles. The functions of the last few angles
// are kept, so each is formed once per value, and they are the values formed in place.
struct AngleFunctions {
  Real angle = 0, cos = 0, sin = 0, tan = 0, inv = 0;
};
AngleFunctions FunctionsOf(Real angle);

}  // namespace qir8::kernel
