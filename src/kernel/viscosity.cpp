#include "kernel/viscosity.h"

namespace qir8::kernel {

using foundation::Log10OrZero;
using foundation::Power10;

Real ViscosityAtTemperature(Real nuRef, Real Tref, Real T) {
  Real w = Log10OrZero(Log10OrZero(nuRef + 0.8L));
  w -= 3.726L * (Log10OrZero(T + 273.15L) - Log10OrZero(Tref + 273.15L));
  return Power10(Power10(w)) - 0.8L;
}

}  // namespace qir8::kernel
