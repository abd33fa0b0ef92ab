// Torque of gear 1 at which the weaker gear of the current pair is just safe, found by bisection
// on the strength calculation with the geometry unchanged.
#include "kernel/permissible_torque.h"

#include <cmath>

#include "foundation/calc_messages.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/strength.h"

namespace qir8::kernel {

namespace fd = qir8::foundation;

Real BisectLimitTorque(Real nominal, const std::function<Real(Real)>& safetyAt) {
  Real hi = 20 * nominal;
  Real lo = nominal / 100;
  for (;;) {
    bool unsafe = false;
    for (int k = 1; k <= 101; ++k) {
      const Real t = (hi + lo) / 2;
      const Real s = safetyAt(t);
      if (s >= 1) {
        lo = t;
      } else {
        hi = t;
        unsafe = true;
      }
      if (std::fabs(s - 1) < 0.01L) return t;
      // Safe on every trial up to the top of the bracket: the limit lies above it.
      if (!unsafe && std::fabs(hi - lo) <= 1E-9L * std::fabs(hi)) break;
    }
    // A strong gear is still safe at the top of its bracket: the search goes on in the next
    // decade, up to kLimitTorqueReach times the torque.
    if (unsafe || nominal == 0 || !(std::fabs(hi) < kLimitTorqueReach * std::fabs(nominal))) return 0;
    lo = hi;
    hi *= 10;
  }
}

Real PermissibleTorque(int16_t kind) {
  auto& o = Doc().PairOperatingData;
  const Real savedP = o.P;
  const Real savedT1 = o.T[1];
  const Real result = BisectLimitTorque(savedT1, [&](Real t) {
    o.T[1] = t;
    o.P = t * 2 * fd::kPi * o.n[1] / 60 / 1000;  // keeps the power check of the rating quiet
    CalcPairStrength();
    if (kind == 1) return fd::MinReal(o.SF[1], o.SF[2]);
    if (kind == 2) return fd::MinReal(o.SH[1], o.SH[2]);
    return Real{0};
  });
  o.P = savedP;
  o.T[1] = savedT1;
  fd::ResetCalcMessages();
  CalcPairStrength();
  return result;
}

}  // namespace qir8::kernel
