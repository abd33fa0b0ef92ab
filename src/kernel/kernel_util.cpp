#include "kernel/kernel_util.h"

#include <cmath>

namespace qir8::kernel {

Real GuardedQuotient(const std::string& context, Real num, Real den) {
  const Real result = den != 0 ? num / den : 0;
  if (den != 0 && std::isfinite(result)) return result;
  if (!context.empty() && !foundation::WinConfig.MathMessagesOff) {
    foundation::AddCalcMessage(context + " (div)");
  }
  return 0;
}

Real ArcInvolute(Real inv) {
  if (inv > 0) {
    Real alpha = std::cbrt(3 * inv);
    for (int k = 0; k < 12; ++k) {
      const Real t = std::tan(alpha);
      const Real step = (t - alpha - inv) / (t * t);
      alpha -= step;
      if (!(alpha > 0 && alpha < foundation::kPi / 2)) break;
      if (std::fabs(step) < 1e-17L) return alpha;
    }
  }
  return foundation::ArcInv(inv);
}

}  // namespace qir8::kernel
