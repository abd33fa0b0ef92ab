#include "setdrawings/wheel_phases.h"

#include <cmath>
#include <numbers>

#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/planetary.h"
#include "foundation/numeric.h"

namespace qir8::setdrawings {

namespace {

using foundation::kPi;
Real Deg(Real rad) { return rad * 180 / kPi; }
Real Rad(Real deg) { return deg * kPi / 180; }
// Half a pitch in degrees for an even tooth count, else 0.
Real HalfPitchIfEven(int32_t z) { return z != 0 && z % 2 == 0 ? Real(180) / z : 0; }
// Quotient of two tooth counts; 0 for a zero divisor, so that no infinity reaches a drawing.
Real Ratio(int32_t a, int32_t b) { return b != 0 ? Real(a) / b : 0; }

}  // namespace

WheelPhases ComputeWheelPhases(const WheelOffsets& o, Real gamma, Real delta2) {
  const auto& g = kernel::Doc().GearSet;
  const int32_t zSi = g.z[kernel::kMemberSi], zPi = g.z[kernel::kMemberPi];
  const int32_t zPe = g.z[kernel::kMemberPe], zH = g.z[kernel::kMemberH];
  const int32_t zSe = g.z[kernel::kMemberSe];
  const Real a1 = g.a[kernel::kMeshSiPi], a3 = g.a[kernel::kMeshPeH];
  const int32_t q = kernel::Doc().PairWorkData.PlanetCount;
  const Real aC = Rad(o.C);

  WheelPhases w;
  w.HTurn = o.H;
  Real piTurn0 = 0;
  for (int32_t k = 0; k < q; ++k) {
    const Real phi = kernel::PlanetAngle(k);
    PlanetPairPhase p;
    p.CarrierTurn = o.C + Deg(phi) - 90;
    const Real h = Deg(phi) * (Ratio(zH, zPe) + 1) + 180 - (zPe != 0 ? Real(180) / zPe : 0);
    const Real psiE = aC + phi + 3 * kPi / 2;
    p.PeX = -a3 * std::cos(psiE);
    p.PeY = -a3 * std::sin(psiE);
    p.PeTurn = o.Pe + h;
    const Real turnPi =
        Deg(phi - delta2) * (Ratio(zPe, zPi) + 1) - h * Ratio(zPe, zPi) + HalfPitchIfEven(zPi);
    if (k == 0) piTurn0 = turnPi;
    const Real psiI = aC + phi + kPi / 2 + gamma;
    p.PiX = -a1 * std::cos(psiI);
    p.PiY = -a1 * std::sin(psiI);
    p.PiTurn = o.Pi + turnPi;
    w.Pairs.push_back(p);
  }
  w.SiTurn = o.Si + Deg(gamma) * (Ratio(zPi, zSi) + 1) - piTurn0 * Ratio(zPi, zSi) +
             HalfPitchIfEven(zSi);
  const Real e1 = zPe % 2 == 0 && zSe != 0 ? Real(180) / zSe : 0;
  w.SeTurn = o.Se + e1 + HalfPitchIfEven(zSe);
  return w;
}

Real StandardMarkAngle(int32_t z) { return z % 2 == 0 && z != 0 ? -90 - Real(180) / z : -90; }

Real RingMarkAngle(int32_t zH) { return zH != 0 ? -90 - Real(180) / zH : -90; }

Real OuterPlanetMarkAngle(int32_t zPe, int32_t selection) {
  if (zPe == 0 || zPe % 2 != 0) return -90;
  return selection == 1 ? Real(180) / zPe - 90 : -90 - Real(180) / zPe;
}

int32_t SunSideSelection(int32_t zSi, int32_t zPi) { return zSi > zPi ? 1 : 2; }

}  // namespace qir8::setdrawings
