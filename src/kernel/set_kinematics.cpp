/*
 * Works out the speeds, torques and powers of a planetary set whose two stages share the shafts C
 * and H, and finds the ring's profile shift from the centre distance of the mesh Se-Pe. Inputs and
 * results live in the document: CalcSetKinematics turns tooth counts and drive roles into speeds,
 * and CalcSetTorques needs those speeds for its powers, besides the i0 already stored in both
 * stages. Speeds rest on nSun - i0 nH = (1 - i0) nC for each stage, torques on each stage's own
 * balance. FormDerivedDriveValues forms one of input speed, torque and power from the other two.
 */
#include "kernel/set_kinematics.h"

#include <algorithm>
#include <cmath>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/numeric.h"
#include "kernel/document.h"
#include "kernel/kernel_util.h"
#include "kernel/planetary.h"

namespace qir8::kernel {

using foundation::AddCalcMessage;
using foundation::MessageSeverity;
using foundation::kPi;

namespace {

constexpr foundation::MessageContext kKinematicsDiv{MessageSeverity::Error, "kinematics"};
constexpr foundation::MessageContext kTorqueDiv{MessageSeverity::Error, "stage torques"};

Real Div(Real num, Real den) { return GuardedQuotient(kKinematicsDiv, num, den); }

// Speed of `shaft` from the known pair (lo, hi) of shaft codes, lo < hi; false when the table of
// speed formulas has no row for it.
bool SpeedFormula(int shaft, int lo, int hi, const ShaftArray<Real>& n, Real ii, Real ie,
                  Real* speed) {
  // All four speeds are read, but the branch taken uses just the two of the known pair. The others
  // may still hold values of an earlier calculation, as CalcSetKinematics passes the array it is
  // filling.
  const Real nSi = n[kShaftSi], nC = n[kShaftC], nH = n[kShaftH], nSe = n[kShaftSe];
  auto known = [&](int a, int b) { return lo == a && hi == b; };
  switch (shaft) {
    case kShaftSi:
      if (known(kShaftC, kShaftH)) {
        *speed = ii * nH + (1 - ii) * nC;
      } else if (known(kShaftC, kShaftSe)) {
        *speed = Div(ii, ie) * nSe + (1 - ii + (ie - 1) * Div(ii, ie)) * nC;
      } else if (known(kShaftH, kShaftSe)) {
        *speed = Div((1 - ii) * nSe, 1 - ie) + (ii - Div((1 - ii) * ie, 1 - ie)) * nH;
      } else {
        return false;
      }
      return true;
    case kShaftC:
      if (known(kShaftH, kShaftSe)) {
        *speed = Div(nSe - ie * nH, 1 - ie);
      } else if (known(kShaftSi, kShaftH)) {
        *speed = Div(nSi - ii * nH, 1 - ii);
      } else if (known(kShaftSi, kShaftSe)) {
        // Both stage relations with nH eliminated. With ii = 3, ie = -3, nSi = 1500 and nSe =
        // -1500, o is 1 - (-2)(-1) = -1 and the two terms are 750 each, so C stands still. Equal
        // ii and ie make o zero.
        const Real o = 1 - Div(ie - 1, ii - 1) * Div(ii, ie);
        *speed = Div(Div(nSi, 1 - ii), o) - Div(Div(nSe * Div(ii, ie), 1 - ii), o);
      } else {
        return false;
      }
      return true;
    case kShaftH:
      // From the suns alone, nC is eliminated between the two stage relations: ii = 3, ie = -3,
      // nSi = 1500 and nSe = -1500 give (4 * 1500 - 3000) / 6 = 500.
      if (known(kShaftSi, kShaftSe)) {
        *speed = Div((1 - ie) * nSi - (1 - ii) * nSe, ii - ie);
      } else if (known(kShaftC, kShaftSe)) {
        *speed = Div((ie - 1) * nC + nSe, ie);
      } else if (known(kShaftSi, kShaftC)) {
        *speed = Div((ii - 1) * nC + nSi, ii);
      } else {
        return false;
      }
      return true;
    case kShaftSe:
      if (known(kShaftC, kShaftH)) {
        *speed = ie * nH + (1 - ie) * nC;
      } else if (known(kShaftSi, kShaftC)) {
        *speed = Div(ie, ii) * nSi + (1 - ie + (ii - 1) * Div(ie, ii)) * nC;
      } else if (known(kShaftSi, kShaftH)) {
        *speed = (ie - Div((1 - ie) * ii, 1 - ii)) * nH + Div((1 - ie) * nSi, 1 - ii);
      } else {
        return false;
      }
      return true;
    default:
      return false;
  }
}

// The stage member whose torque is given. One is enough, since the ratio and the balance fix the
// other two.
enum class Anchor { kSun, kCarrier, kRing };

// Sets the three torques of a stage from one of them (its anchor): T(H) = -i0 T(sun) and
// T(sun) + T(C) + T(H) = 0.
void ApplyAnchor(StageRecord* stage, Anchor anchor, Real t) {
  // Each case ends at the same triple: with i0 = 3, a sun torque of 100, a C torque of 200 or a
  // ring torque of -300 all give 100, 200, -300. The last member is formed from the balance, so
  // the three sum to zero up to rounding.
  auto& T = stage->T;
  const Real i0 = stage->i0;
  switch (anchor) {
    case Anchor::kSun:
      T[kStageSun] = t;
      T[kStageRing] = -i0 * t;
      T[kStageC] = -t - T[kStageRing];
      break;
    case Anchor::kCarrier:
      T[kStageC] = t;
      T[kStageSun] = GuardedQuotient(kTorqueDiv, t, i0 - 1);
      T[kStageRing] = -t - T[kStageSun];
      break;
    case Anchor::kRing:
      T[kStageRing] = t;
      T[kStageSun] = GuardedQuotient(kTorqueDiv, -t, i0);
      T[kStageC] = -t - T[kStageSun];
      break;
  }
}

// Anchor of a stage for a shaft code that the stage holds (its sun, C or H).
Anchor AnchorOfShaft(int shaft) {
  // Any code other than C or H counts as the stage's own sun, so the caller must pair the shaft
  // with the right stage.
  if (shaft == kShaftC) return Anchor::kCarrier;
  if (shaft == kShaftH) return Anchor::kRing;
  return Anchor::kSun;
}

// Torque that a stage puts on shaft C or H.
Real StageTorqueOn(const StageRecord& stage, int shaft) {
  // Any code other than C is answered with the ring torque, so callers ask only for C or H.
  return shaft == kShaftC ? stage.T[kStageC] : stage.T[kStageRing];
}

// Value of an anchor in the power-split table, in terms of T, ii, ie and the split s.
enum class SplitValue {
  // Marks a stage that carries nothing: it is skipped, and keeps the zero torques CalcSetTorques
  // gave it.
  kIdle,
  kT,
  kTOverOneMinusInvIi,
  kTOverOneMinusInvIe,
  kTOverIi,
  kTOverIe,
  kTTimesIi,
  kTTimesIe,
  kTMinusS,
  kS
};

// One drive layout, by shaft codes, with the anchor and torque that define each stage. The table
// holds all 24 orders of the four shafts, so a valid drive definition matches exactly one row.
struct PowerSplitRow {
  int in, out, ctrl, free;
  Anchor innerAnchor;
  SplitValue innerValue;
  Anchor outerAnchor;
  SplitValue outerValue;
};

constexpr int Si = kShaftSi, C = kShaftC, H = kShaftH, Se = kShaftSe;
constexpr Anchor kS = Anchor::kSun, kC = Anchor::kCarrier, kR = Anchor::kRing;
using V = SplitValue;

// clang-format off
constexpr PowerSplitRow kPowerSplitRows[] = {
    {Si, C, H, Se, kR, V::kTOverOneMinusInvIi, kS, V::kIdle},
    {Si, C, Se, H, kS, V::kTMinusS, kS, V::kS},
    {Si, H, C, Se, kS, V::kTOverIi, kS, V::kIdle},
    {Si, H, Se, C, kS, V::kTMinusS, kS, V::kS},
    {Si, Se, C, H, kS, V::kTOverIi, kR, V::kT},
    {Si, Se, H, C, kR, V::kTOverOneMinusInvIi, kC, V::kT},
    {C, Si, H, Se, kR, V::kTTimesIi, kS, V::kIdle},
    {C, Si, Se, H, kR, V::kT, kS, V::kTOverIe},
    {C, H, Si, Se, kS, V::kTOverIi, kS, V::kIdle},
    {C, H, Se, Si, kS, V::kIdle, kS, V::kTOverIe},
    {C, Se, Si, H, kS, V::kTOverIi, kR, V::kT},
    {C, Se, H, Si, kS, V::kIdle, kR, V::kTTimesIe},
    {H, Si, C, Se, kR, V::kTTimesIi, kS, V::kIdle},
    {H, Si, Se, C, kC, V::kT, kR, V::kTOverOneMinusInvIe},
    {H, C, Si, Se, kR, V::kTOverOneMinusInvIi, kS, V::kIdle},
    {H, C, Se, Si, kS, V::kIdle, kR, V::kTOverOneMinusInvIe},
    {H, Se, Si, C, kR, V::kTOverOneMinusInvIi, kC, V::kT},
    {H, Se, C, Si, kS, V::kIdle, kR, V::kTTimesIe},
    {Se, Si, C, H, kR, V::kT, kS, V::kTOverIe},
    {Se, Si, H, C, kC, V::kT, kR, V::kTOverOneMinusInvIe},
    {Se, C, Si, H, kS, V::kTMinusS, kS, V::kS},
    {Se, C, H, Si, kS, V::kIdle, kR, V::kTOverOneMinusInvIe},
    {Se, H, Si, C, kS, V::kTMinusS, kS, V::kS},
    {Se, H, C, Si, kS, V::kIdle, kS, V::kTOverIe},
};
// clang-format on

Real SplitAnchorValue(SplitValue value, Real T, Real ii, Real ie, Real s) {
  // With T = 100 and ii = 3, kTOverOneMinusInvIi gives 100 / (1 - 1/3) = 150. Put on the inner
  // ring by ApplyAnchor, it leaves -50 on the sun and -100 on C.
  switch (value) {
    case V::kIdle:
      return 0;
    case V::kT:
      return T;
    case V::kTOverOneMinusInvIi:
      return GuardedQuotient(kTorqueDiv, T, 1 - GuardedQuotient(kTorqueDiv, 1, ii));
    case V::kTOverOneMinusInvIe:
      return GuardedQuotient(kTorqueDiv, T, 1 - GuardedQuotient(kTorqueDiv, 1, ie));
    case V::kTOverIi:
      return GuardedQuotient(kTorqueDiv, T, ii);
    case V::kTOverIe:
      return GuardedQuotient(kTorqueDiv, T, ie);
    case V::kTTimesIi:
      return T * ii;
    case V::kTTimesIe:
      return T * ie;
    case V::kTMinusS:
      return T - s;
    case V::kS:
      return s;
  }
  return 0;
}

void TorquesWithPowerSplit(StageRecord* inner, StageRecord* outer, Real T, Real ii, Real ie) {
  const GearSetDataRecord& g = Doc().GearSetData;
  for (const PowerSplitRow& row : kPowerSplitRows) {
    if (row.in != g.DriveIn || row.out != g.DriveOut || row.ctrl != g.DriveControlled ||
        row.free != g.DriveFree) {
      continue;
    }
    // Split of the input torque between the two suns so that the free shaft carries none: with C
    // free the carrier torques cancel, with H free the ring torques cancel.
    const Real s = row.free == kShaftH ? GuardedQuotient(kTorqueDiv, ii * T, ii - ie)
                                       : GuardedQuotient(kTorqueDiv, (ii - 1) * T, ii - ie);
    // Only rows with both suns anchored to kTMinusS and kS use s. For T = 100, ii = 3, ie = -3 and
    // H free, s is 50: the inner ring gets -150 and the outer ring 150, which cancel on H.
    if (row.innerValue != V::kIdle) {
      ApplyAnchor(inner, row.innerAnchor, SplitAnchorValue(row.innerValue, T, ii, ie, s));
    }
    if (row.outerValue != V::kIdle) {
      ApplyAnchor(outer, row.outerAnchor, SplitAnchorValue(row.outerValue, T, ii, ie, s));
    }
    return;
  }
}

void TorquesWithoutPowerSplit(StageRecord* inner, StageRecord* outer, Real T, Real ii, Real ie) {
  const GearSetDataRecord& g = Doc().GearSetData;
  const int in = g.DriveIn;
  const int free = g.DriveFree;
  const bool innerIdle = free == kShaftSi;
  const bool outerIdle = free == kShaftSe;
  const bool freeIsCOrH = free == kShaftC || free == kShaftH;
  // The input fixes its own stage outright. The other stage works only when C or H is free, and
  // then has to cancel the first one's torque there: T = 100, ii = 3 and H free put -300 on the
  // inner ring, so 300 on the outer.
  if (in == kShaftSi) {
    ApplyAnchor(inner, Anchor::kSun, T);
    if (freeIsCOrH) ApplyAnchor(outer, AnchorOfShaft(free), -StageTorqueOn(*inner, free));
  } else if (in == kShaftSe) {
    ApplyAnchor(outer, Anchor::kSun, T);
    if (freeIsCOrH) ApplyAnchor(inner, AnchorOfShaft(free), -StageTorqueOn(*outer, free));
  } else if (outerIdle) {
    // Input on C or H with one sun free: that sun's stage is idle, so the other stage takes the
    // whole input torque.
    ApplyAnchor(inner, AnchorOfShaft(in), T);
  } else if (innerIdle) {
    ApplyAnchor(outer, AnchorOfShaft(in), T);
  } else if (in == kShaftC && free == kShaftH) {
    // Both stages take part of the input on C, and the share k of the outer one is chosen so that
    // the ring torques cancel. With T = 100, ii = 3 and ie = -3, k = 100 / (1 - 0.5) = 200 and the
    // inner stage gets -100: the rings carry -150 and 150.
    const Real k =
        GuardedQuotient(kTorqueDiv, T,
                        1 - GuardedQuotient(kTorqueDiv, GuardedQuotient(kTorqueDiv, 1, ii) - 1,
                                            GuardedQuotient(kTorqueDiv, 1, ie) - 1));
    ApplyAnchor(outer, Anchor::kCarrier, k);
    ApplyAnchor(inner, Anchor::kCarrier, T - k);
  } else if (in == kShaftH && free == kShaftC) {
    // The same with C and H exchanged: here the torques on C must cancel. For T = 100, ii = 3 and
    // ie = -3, k is -100 and the inner ring gets 200, which puts 133.3 and -133.3 on C.
    const Real k =
        GuardedQuotient(kTorqueDiv, T,
                        1 - GuardedQuotient(kTorqueDiv, GuardedQuotient(kTorqueDiv, 1, ie) - 1,
                                            GuardedQuotient(kTorqueDiv, 1, ii) - 1));
    ApplyAnchor(outer, Anchor::kRing, k);
    ApplyAnchor(inner, Anchor::kRing, T - k);
  }
}

// Power in kW from Nm and 1/min: 100 Nm at 1500 1/min give 15.708 kW. The sign follows torque and
// speed.
Real Power(Real T, Real n) { return T * n * kPi / 30000; }

void StagePowers(StageRecord* stage) {
  for (int k = 0; k < 3; ++k) stage->P[k] = Power(stage->T[k], stage->n[k]);
  // PW is the sun's power taken relative to the carrier, T (nSun - nC). It is formed from P by the
  // speed quotient, so a sun at rest needs the ring instead, whose relative power is the opposite
  // one and is therefore negated. With both at rest it is set to 0.
  if (stage->n[kStageSun] != 0) {
    stage->PW = (1 - stage->n[kStageC] / stage->n[kStageSun]) * stage->P[kStageSun];
  } else if (stage->n[kStageRing] != 0) {
    stage->PW = (1 - stage->n[kStageC] / stage->n[kStageRing]) * -stage->P[kStageRing];
  } else {
    stage->PW = 0;
  }
}

}  // namespace

// Forms one of speed (1/min), torque (Nm) and power (kW) from the other two and overwrites it in
// place. On a zero divisor, an unknown mode or a result that is not finite it returns false and
// leaves all three unchanged.
bool FormDriveValue(int16_t mode, Real* n, Real* T, Real* P) {
  Real value = 0;
  Real* target = nullptr;
  switch (mode) {
    case kDerivedSpeed:
      if (*T == 0) return false;
      value = *P * 60000 / (*T * 2 * kPi);
      target = n;
      break;
    case kDerivedTorque:
      if (*n == 0) return false;
      value = *P * 60000 / (*n * 2 * kPi);
      target = T;
      break;
    case kDerivedPower:
      value = *n * *T * 2 * kPi / 60000;
      target = P;
      break;
    default: return false;
  }
  if (!std::isfinite(value)) return false;
  *target = value;
  return true;
}

// Returns the mode of the value actually formed, which can differ from the mode asked for, or 0
// when nothing could be formed.
int16_t FormDerivedDriveValues(GearSetDataRecord* s, int16_t mode) {
  if (s->DriveDialogFlag != 0) s->nControlled = 0;
  // The values the drive value is formed from are those a project file keeps (seven decimals),
  // as its reopening reads them: a typed value may hold more, formed before the n/T/P choice
  // turned it into a typed one, or typed in another unit (the power formed from 0.01 1/min and
  // 210000000 Nm, 219.91148575... kW, is 219.9114858 kW once typed; the torque formed from it is
  // then 210000000.0465189 Nm in the window as in the reopened file). A value the file would not
  // keep within its precision (a tiny one it writes as 0) stays as it is.
  auto keep = [](Real* v) {
    foundation::DataFileKeeps(*v, v);
  };
  for (Real* v : {&s->nIn, &s->TIn, &s->PIn}) keep(v);
  // A torque of 0 beside a given speed and power is formed first, whatever the mode says.
  // Otherwise a derived power would be overwritten with 0, and a derived speed would have no
  // divisor.
  if (s->TIn == 0 && s->nIn != 0 && s->PIn != 0 && FormDriveValue(kDerivedTorque, &s->nIn, &s->TIn, &s->PIn)) {
    // Unless the choice derives the torque, the torque formed here is typed from now on.
    if (mode != kDerivedTorque) keep(&s->TIn);
    return kDerivedTorque;
  }
  // With the torque derived from a power of 0 at rest, no speed divides: the set carries no torque.
  if (mode == kDerivedTorque && s->nIn == 0 && s->PIn == 0) {
    s->TIn = 0;
    return kDerivedTorque;
  }
  return FormDriveValue(mode, &s->nIn, &s->TIn, &s->PIn) ? mode : int16_t{0};
}

// True when the four roles are a permutation of the shaft codes 1 to 4. The range test comes
// before the lookup, so a stray code never indexes the array.
bool DriveDefinitionValid() {
  const GearSetDataRecord& g = Doc().GearSetData;
  const int codes[4] = {g.DriveIn, g.DriveOut, g.DriveControlled, g.DriveFree};
  bool used[5] = {false, false, false, false, false};
  for (int code : codes) {
    if (code < 1 || code > 4 || used[code]) return false;
    used[code] = true;
  }
  return true;
}

// A failed precondition returns before anything is written, so the speeds and ratio of the last
// calculation remain in the document.
void CalcSetKinematics() {
  GearSetDataRecord& g = Doc().GearSetData;
  const auto& z = Doc().GearSet.z;
  if (z[kMemberSi] == 0) {
    Fatal("zSi = 0 !");
    return;
  }
  if (z[kMemberSe] == 0) {
    Fatal("zSe = 0 !");
    return;
  }
  if (!DriveDefinitionValid()) {
    Fatal("drive members !");
    return;
  }
  // The signs follow the stored zH: for zH = -90, zSi = 30 and zSe = 30, ii is 3 and ie is -3.
  const Real ii = -static_cast<Real>(z[kMemberH]) / z[kMemberSi];
  const Real ie = static_cast<Real>(z[kMemberH]) / z[kMemberSe];
  // Index 0 is unused, and 4 means no role. The input and controlled shafts are the known pair;
  // the output and free shafts get their speeds from the loop below.
  int role[5] = {4, 4, 4, 4, 4};
  role[g.DriveIn] = 0;
  role[g.DriveOut] = 1;
  role[g.DriveControlled] = 2;
  role[g.DriveFree] = 3;
  const int lo = std::min(g.DriveIn, g.DriveControlled);
  const int hi = std::max(g.DriveIn, g.DriveControlled);

  auto& n = g.nShaft;
  n[g.DriveIn] = g.nIn;
  n[g.DriveControlled] = g.nControlled;
  for (int s = 1; s <= 4; ++s) {
    if (role[s] != 1 && role[s] != 3) continue;
    Real speed = 0;
    if (!SpeedFormula(s, lo, hi, n, ii, ie, &speed)) speed = 0;
    n[s] = speed;
  }

  const Real nSi = n[kShaftSi], nC = n[kShaftC], nH = n[kShaftH], nSe = n[kShaftSe];
  const Real z1 = z[kMemberSi], z2 = z[kMemberPi], z3 = z[kMemberPe], z4 = z[kMemberH];
  // Planet speeds relative to the carrier, counted from the inner sun: Pi turns against it, and
  // Pe, one mesh further, turns with it again. With nSi = 1500, nC = 0 and 30, 20 and 30 teeth on
  // Si, Pi and Pe, they are -2250 and 1500.
  g.nPiC = Div((nC - nSi) * z1, z2);
  g.nPeC = -Div((nC - nSi) * z1, z3);
  g.nPiBearing = g.nPiC;
  g.nPeBearing = g.nPeC;
  // Absolute planet speeds, Pe reached from the ring and Pi from the inner sun. With zH = -90, zPe
  // = 30, nH = 500 and C at rest, nPe is 1500, equal to the relative speed above.
  g.nPe = (Div(z4, z3) + 1) * nC - Div(z4 * nH, z3);
  g.nPi = (Div(z1, z2) + 1) * nC - Div(z1 * nSi, z2);

  g.nOut = n[g.DriveOut];
  // An output at rest has no ratio, and 0 stands for that.
  g.iTotal = g.nOut != 0 ? Div(g.nIn, g.nOut) : 0;

  g.InnerStage.n = {nSi, nC, nH};
  g.OuterStage.n = {nSe, nC, nH};
}

// Speed of one shaft per unit speed of another while the controlled shaft stands still. It changes
// nothing in the document, and 0 can mean either a shaft at rest or arguments or a drive that
// allow no answer. With C held and ii = 3, H from Si gives 1/3.
Real SpeedRatioControlledHeld(int shaft, int source) {
  const GearSetDataRecord& g = Doc().GearSetData;
  const auto& z = Doc().GearSet.z;
  // Comes before the other tests, so a shaft against itself gives 1 even when it is the held one
  // or the drive is invalid.
  if (shaft == source) return 1;
  if (!DriveDefinitionValid() || z[kMemberSi] == 0 || z[kMemberSe] == 0) return 0;
  const int held = g.DriveControlled;
  if (source == held || source < 1 || source > 4 || shaft < 1 || shaft > 4) return 0;
  if (shaft == held) return 0;
  const Real ii = -static_cast<Real>(z[kMemberH]) / z[kMemberSi];
  const Real ie = static_cast<Real>(z[kMemberH]) / z[kMemberSe];
  ShaftArray<Real> n{};
  n[source] = 1;
  n[held] = 0;
  Real speed = 0;
  if (!SpeedFormula(shaft, std::min(source, held), std::max(source, held), n, ii, ie, &speed)) return 0;
  return std::isfinite(speed) ? speed : Real{0};
}

void CalcSetTorques() {
  GearSetDataRecord& g = Doc().GearSetData;
  StageRecord& inner = g.InnerStage;
  StageRecord& outer = g.OuterStage;
  // Cleared first because the routines below leave an idle stage untouched, and an invalid drive
  // fills neither; old torques would otherwise pass into the shaft sums and powers.
  inner.T = {};
  outer.T = {};
  if (DriveDefinitionValid()) {
    const Real ii = inner.i0;
    const Real ie = outer.i0;
    if (g.PowerSplit) {
      TorquesWithPowerSplit(&inner, &outer, g.TIn, ii, ie);
    } else {
      TorquesWithoutPowerSplit(&inner, &outer, g.TIn, ii, ie);
    }
    // The stage whose sun is the free shaft carries nothing.
    if (g.DriveFree == kShaftSi) inner.T = {};
    if (g.DriveFree == kShaftSe) outer.T = {};
  }
  StagePowers(&inner);
  StagePowers(&outer);

  // Each sun belongs to one stage, while C and H collect the torques of both.
  g.Tshaft[kShaftSi] = inner.T[kStageSun];
  g.Tshaft[kShaftC] = inner.T[kStageC] + outer.T[kStageC];
  g.Tshaft[kShaftH] = inner.T[kStageRing] + outer.T[kStageRing];
  g.Tshaft[kShaftSe] = outer.T[kStageSun];
  for (int s = 1; s <= 4; ++s) g.Pshaft[s] = Power(g.Tshaft[s], g.nShaft[s]);
}

// Returns the ring's profile shift without storing it in the gear set, but does write mt, alphat
// and alphawt and clears the fatal flag. After a fatal message it still runs the remaining checks
// and returns the stored shift.
Real CalcSetGeometry() {
  foundation::CurrentCalc().FatalFlag = 0;
  PairWorkRecord& w = Doc().PairWorkData;
  const auto& z = Doc().GearSet.z;
  const auto& x = Doc().GearSet.x;
  w.mt = w.mn / std::cos(w.betaRad);
  const Real zSe = z[kMemberSe];
  const Real zPe = z[kMemberPe];
  // The formulas below need the ring's tooth count negative, as for an internal gear, whichever
  // sign is stored.
  const Real zH = z[kMemberH] > 0 ? -z[kMemberH] : z[kMemberH];
  w.alphat = std::atan(std::tan(w.alphaNRad) / std::cos(w.betaRad));

  // Half the sum of the two working pitch diameters is the centre distance of Se and Pe. The mesh
  // Pe-H has to share it, and gets it negative to match the negative tooth sum zH + zPe.
  const Real wSePe =
      (WorkingPitchDiameter(w.alphaNRad, w.betaRad, w.mn, x[kMemberPe], x[kMemberSe], zPe, zSe) +
       WorkingPitchDiameter(w.alphaNRad, w.betaRad, w.mn, x[kMemberSe], x[kMemberPe], zSe, zPe)) /
      2;
  const Real aw = -wSePe;

  Real xH = x[kMemberH];
  if (aw == 0) {
    // Without a working centre distance the ring gear's shift cannot be closed; it stays.
    AddCalcMessage(MessageSeverity::Fatal, "a = 0 !");
  } else {
    // Cosine of the working pressure angle in the mesh Pe-H. Both the tooth sum and aw are
    // normally negative, so c is positive; outside 0 to 1 no such angle exists.
    const Real c = std::cos(w.alphat) * w.mt * (zH + zPe) / 2 / aw;
    if (c > 1 || c < 0) {
      Fatal("alpha wt < 0 !");
    } else {
      w.alphawt = foundation::ArcCosChecked(c);
      const Real inv = foundation::Involute(w.alphawt) - foundation::Involute(w.alphat);
      // The involute difference gives the sum of shifts the mesh needs, and Pe's share is taken
      // off. If aw equals the unshifted distance, the difference is 0 and xH is -xPe.
      xH = GuardedQuotient({MessageSeverity::Error, "xH"}, inv * (zH + zPe) / 2, std::tan(w.alphaNRad)) -
           x[kMemberPe];
    }
  }

  if (w.PlanetCount == 0) {
    AddCalcMessage(MessageSeverity::Fatal, "q = 0 !", foundation::PrefixSpelling::Short);
  }
  if (std::fabs(xH) > 1.5L) AddCalcMessage(MessageSeverity::Error, "xH !");
  if (w.PlanetCount != 0) {
    // Equal planet spacing needs a whole quotient. As zH is negative here, the counts add up: zSe
    // = 30 and zH = -90 give 120, which suits 3 planets (40) but not 7 (17.14).
    const Real t = (zSe - zH) / w.PlanetCount;
    if (!foundation::RealsEqual(t, std::trunc(t))) AddCalcMessage(MessageSeverity::Error, "zs,zp,zh");
  }
  return xH;
}

}  // namespace qir8::kernel
