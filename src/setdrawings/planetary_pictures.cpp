#include "setdrawings/planetary_pictures.h"

#include <cmath>
#include <numbers>

#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "setdrawings/set_members.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings/wheel_phases.h"
#include "foundation/numeric.h"

namespace qir8::setdrawings {

namespace {

using foundation::kPi;

// The marker line of a wheel: its diameter at angle a (radians) about (x, y).
void MarkerLine(Real x, Real y, Real r, Real a) {
  graphics::CadLine(x + r * std::cos(a - kPi), y + r * std::sin(a - kPi), x + r * std::cos(a),
                    y + r * std::sin(a));
}

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

void DrawPlanetSchematic(Real aSi, Real aPi, Real aPe, Real aH, Real aC, Real aSe) {
  const auto& g = Doc().GearSet;
  const Real rSi = g.dw1[kernel::kMeshSiPi] / 2;
  const Real rSe = g.dw2[kernel::kMeshSePe] / 2;  // stored order of mesh Se-Pe: Pe, Se
  const Real rH = std::fabs(g.dw2[kernel::kMeshPeH]) / 2;
  const Real a1 = g.a[kernel::kMeshSiPi], a3 = g.a[kernel::kMeshPeH];
  const Real gamma = Doc().GearSetData.PairAngle;
  const Real mn = Doc().PairWorkData.mn;
  const int32_t q = Doc().PairWorkData.PlanetCount;

  graphics::CadSetLayer(21);
  MarkerLine(0, 0, rSi, aSi);
  graphics::CadCircle(0, 0, rSi);
  graphics::CadSetLayer(22);
  MarkerLine(0, 0, rSe, aSe);
  graphics::CadCircle(0, 0, rSe);
  graphics::CadSetLayer(19);
  graphics::CadLine(rH * std::cos(aH), rH * std::sin(aH), (rH + mn) * std::cos(aH),
                    (rH + mn) * std::sin(aH));
  graphics::CadCircle(0, 0, rH);

  graphics::CadSetLayer(18);
  for (int32_t i = 0; i < q; ++i) {
    const Real psi = 2 * i * kPi / q + aC - kPi + gamma;
    const Real x = a1 * std::cos(psi), y = a1 * std::sin(psi);
    graphics::CadCircle(x, y, g.dw2[kernel::kMeshSiPi] / 2);
    graphics::CadCircle(x, y, g.dw1[kernel::kMeshPiPe] / 2);
    MarkerLine(x, y, g.dw2[kernel::kMeshSiPi] / 2, aPi);
  }
  graphics::CadSetLayer(17);
  for (int32_t i = 0; i < q; ++i) {
    const Real psi = 2 * i * kPi / q + aC - kPi;
    const Real x = -a3 * std::cos(psi), y = -a3 * std::sin(psi);
    graphics::CadCircle(x, y, g.dw2[kernel::kMeshPiPe] / 2);
    graphics::CadCircle(x, y, g.dw1[kernel::kMeshPeH] / 2);
    MarkerLine(x, y, g.dw2[kernel::kMeshPiPe] / 2, aPe);
  }
  graphics::CadSetLayer(5);
  for (int32_t i = 0; i < q; ++i) {
    const Real psi = 2 * i * kPi / q + aC - kPi;
    graphics::CadMoveTo(0, 0);
    graphics::CadLineTo(-a3 * std::cos(psi), -a3 * std::sin(psi));
    graphics::CadLineTo(a1 * std::cos(psi + gamma), a1 * std::sin(psi + gamma));
    graphics::CadLineTo(0, 0);
  }
}

void InsertToothRing(int32_t member) { DrawWheelTeeth(member); }

void DefinePlanetWheelBlocks() {
  // The tooth outlines report their own troubles; the set's messages are what the user reads.
  const SetOutputOnCopy onCopy;
  DefineToothAndWheelBlocks({true, false});

  // One carrier arm: carrier centre, inner planet, outer planet, back to the centre.
  const Real a1 = Doc().GearSet.a[kernel::kMeshSiPi], a3 = Doc().GearSet.a[kernel::kMeshPeH];
  graphics::CadBeginBlock("CARRIER");
  graphics::CadSetLayer(1);
  graphics::CadMoveTo(0, 0);
  graphics::CadLineRelPolar(a1, Doc().GearSetData.PairAngle);
  graphics::CadLineTo(-a3, 0);
  graphics::CadLineTo(0, 0);
  graphics::CadEndBlock();
}

WheelSelection PlanetPicturesOfCode(int32_t v) {
  WheelSelection w;
  const bool all = v == 0 || InRange(v, 21, 25);
  const bool pairs = v == 0 || InRange(v, 2, 25);
  w.H = v == 0 || v == 4 || v == 11 || v == 12;
  w.Carrier = pairs && (all || v == 12);
  w.Pe = pairs && (all || v == 3 || v == 11 || v == 12);
  w.Pi = pairs && (all || v == 2 || v == 11);
  w.Si = all || v == 1 || v == 11;
  w.Se = all || v == 5 || v == 12;
  return w;
}

void DrawPlanetWheels(int32_t code, Real aSi, Real aPi, Real aPe, Real aH, Real aC, Real aSe) {
  const WheelSelection show = PlanetPicturesOfCode(code);
  const bool planetLoop = code == 0 || InRange(code, 2, 25);
  WheelPhases p =
      ComputeWheelPhases({aSi, aPi, aPe, aH, aC, aSe}, Doc().GearSetData.PairAngle, Doc().GearSetData.AnglePe);
  if (!planetLoop && !p.Pairs.empty()) {
    // The inner planet's turn of the first pair is not computed without the planet loop: 0.
    const int32_t zSi = Doc().GearSet.z[kMemberSi], zPi = Doc().GearSet.z[kMemberPi];
    if (zSi != 0) p.SiTurn += (p.Pairs[0].PiTurn - aPi) * zPi / zSi;
  }
  InsertWheelBlocks(show, p, planetLoop);
}

}  // namespace qir8::setdrawings
