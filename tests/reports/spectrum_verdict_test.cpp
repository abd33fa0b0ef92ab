// The load spectrum's verdict is Miner's damage on each mesh's own life line: named ("Warning:
// D F > 1 (1/D) !", "D F static (step k) !" for a step past the static point of a gear's own line)
// exactly when the damage, worked here from the life line's points, exceeds 1 or a step passes that
// static point (T0F/T0H, formed from the life table's load curve, decide nothing); a reversed step
// counts by its magnitude; a heavier spectrum is never named less. A strong mesh gets its limit
// torques however far above its torque they lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/numeric.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/life.h"
#include "kernel/mesh_transfer.h"
#include "kernel/pair_calc.h"
#include "kernel/permissible_torque.h"
#include "kernel/strength.h"
#include "reports/loaded_sets.h"
#include "reports/project_sweep.h"
#include "reports/report_fixture.h"

#ifdef QIR8_BUILT_DATA_DIR
namespace qir8::reports::spectrum_verdict_testing {

using foundation::CurrentCalc;
using foundation::Real;
using kernel::Doc;
using testing::LoadSet;
using testing::MeshMessageListed;

struct Point {
  Real n, z;
};

// Cycles on a line of straight log-log segments through the points for the overload x = 1/S: 0
// above the first point, endurance (infinite) below the last.
Real OnSegments(const std::vector<Point>& p, Real x) {
  if (x > p.front().z) return 0;
  for (size_t s = 0; s + 1 < p.size(); ++s) {
    if (x > p[s + 1].z && x <= p[s].z) {
      const Real slope = std::log(p[s + 1].n / p[s].n) / std::log(p[s].z / p[s + 1].z);
      return p[s + 1].n * std::pow(p[s + 1].z / x, slope);
    }
  }
  return INFINITY;
}

// The static point of a gear's life line, as x = 1/S: the first point of the line, beyond which the
// gear fails at once (no cycles). Root (kind 1) for the gear's heat treatment and material class;
// pitting (kind 2) with ZL·Zv·ZR = zLvR (1 at the static point, zLvR at the knee, so the static
// point's Z is divided by zLvR). ISO 6336 (method 4) and DIN 3990 take the same points: root Y 2.5
// at 1E4 cycles (through-hardened, structural steel), 2.5 at 1E3 (case-, induction-, flame-hardened),
// 1.6 at 1E3 (nitrided), 1.1 at 1E3 (nitrocarburised); pitting Z 1.6 at 1E5 (the others), 1.3 at 1E5
// (nitrided), 1.1 at 1E5 (nitrocarburised). DIN's root line 3E6/x^q reaches its first point's cycles
// N0 at x = (3E6/N0)^(1/q); grey cast iron (class 8) has no line under DIN (any overload fails).
Real StaticPoint(int method, int ht, int mc, int kind, Real zLvR) {
  const bool nitrided = ht == 5 || ht == 6 || mc == 6 || (method == 4 && mc == 5);
  if (kind == 1) {
    if (method != 4) {
      if (ht == 7) return std::pow(3000.0L, 0.012L);
      if (nitrided) return std::pow(3000.0L, 0.059L);
      if (mc == 8) return 1;
      if (ht >= 2 && ht <= 4) return std::pow(3000.0L, 0.115L);
      return std::pow(300.0L, 0.16L);
    }
    return ht == 7 ? 1.1L : nitrided ? 1.6L : 2.5L;
  }
  if (method != 4 && mc == 8 && ht != 7 && !nitrided) return 1;
  return (ht == 7 ? 1.1L : nitrided ? 1.3L : 1.6L) / zLvR;
}

// The life lines of ISO 6336 (method 4) and DIN 3990 written from their points, independent of the
// program's: root for safety SF, pitting (kind 0) for SH with ZL·Zv·ZR = zLvR. Beyond the static
// point no cycles (the line is not carried on below its first point's cycles).
Real RootLine(int method, int ht, int mc, Real sf) {
  if (!(sf > 0)) return INFINITY;
  const Real x = 1 / sf;
  if (method != 4) {
    if (x <= 1) return INFINITY;
    if (x > StaticPoint(method, ht, mc, 1, 1)) return 0;
    const Real q = ht == 7 ? 1 / 0.012L : (mc == 6 || ht == 5 || ht == 6) ? 1 / 0.059L : (ht >= 2 && ht <= 4) ? 1 / 0.115L : 1 / 0.16L;
    return 3E6L / std::pow(x, q);
  }
  if (ht == 7) return OnSegments({{1E3L, 1.1L}, {3E6L, 1}, {1E10L, 0.85L}}, x);
  if (ht == 5 || ht == 6 || mc == 5 || mc == 6) return OnSegments({{1E3L, 1.6L}, {3E6L, 1}, {1E10L, 0.85L}}, x);
  if (ht <= 1 || ht > 4) return OnSegments({{1E4L, 2.5L}, {3E6L, 1}, {1E10L, 0.85L}}, x);
  return OnSegments({{1E3L, 2.5L}, {3E6L, 1}, {1E10L, 0.85L}}, x);
}
Real FlankLine(int method, int ht, int mc, Real sh, Real zLvR) {
  if (!(sh > 0)) return INFINITY;
  const Real x = 1 / sh;
  if (method != 4) {
    if (x <= 1) return INFINITY;
    if (x > StaticPoint(method, ht, mc, 2, zLvR)) return 0;
    // Through (Nb/ratio, Za/zLvR) and (Nb, 1): N = Nb / x^(ln ratio / ln(Za/zLvR)).
    auto line = [&](Real nb, Real za, Real ratio) { return nb / std::pow(x, std::log(ratio) / std::log(za / zLvR)); };
    if (ht == 7) return line(2E6L, 1.1L, 20);
    if (mc == 6 || ht == 5 || ht == 6) return line(2E6L, 1.3L, 20);
    return line(5E7L, 1.6L, 500);
  }
  const Real z0 = ht == 7 ? 1.1L : (mc == 5 || mc == 6 || ht == 5 || ht == 6) ? 1.3L : 1.6L;
  const Real knee = z0 == 1.6L ? 5E7L : 2E6L;
  return OnSegments({{1E5L, z0 / zLvR}, {knee, 1}, {1E10L, 0.85L}}, x);
}

// Miner's damage of the mesh's spectrum (as the pair takes it) on its own lines, tooth root (kind 1)
// or flank (2), for the weaker gear: each step's cycles (gear 2's in the ratio of the gears' speeds
// and contacts) over the line's cycles at the safety the pair is rated with at the step's torque
// (its magnitude: a reversed step loads the teeth as hard) without application factor. The first
// step that passes a gear's static point (no cycles on its line) is the static step, and the damage
// is then infinite. Not T0F/T0H, formed from the life table's load curve.
struct Verdict {
  Real damage = 0;
  int32_t staticStep = 0;  // 0: none
  bool Fails() const { return staticStep > 0 || damage > 1; }
};
Verdict MeshDamage(int32_t mesh, int kind) {
  kernel::Document copy = Doc();
  const kernel::DocumentScope scope(copy);
  kernel::LoadMesh(mesh);
  kernel::CalcPairGeometry();
  auto& o = Doc().PairOperatingData;
  const auto& w = Doc().PairWorkData;
  o.KAF = o.KAH = 1;
  o.LifeFactorMode = 0;
  auto rate = [&](int i) { return std::fabs(o.n[i]) * std::max<Real>(o.e[i], 1); };
  const int method = w.CalcMethodCode;
  Real d[3] = {0, 0, 0};
  Verdict v;
  for (int32_t i = 1; i <= o.LoadSpectrumCount && i < kernel::kLoadSpectrumSize; ++i) {
    const auto item = o.LoadSpectrumItems[static_cast<size_t>(i)];
    if (item.N == 0 || item.T == 0) continue;
    const Real t = std::fabs(item.T);
    o.T[1] = t;
    o.P = t * 2 * foundation::kPi * o.n[1] / 60 / 1000;
    kernel::CalcPairStrength();
    const Real zLvR = w.ZL * w.Zv * w.ZR;
    const Real share[3] = {0, 1, rate(1) > 0 ? rate(2) / rate(1) : 1};  // n2 = n1 z1/z2 of the rating
    for (int gear = 1; gear <= 2; ++gear) {
      const Real nl = kind == 1 ? RootLine(method, o.HeatTreatment[gear], o.MaterialClass[gear], o.SF[gear])
                                : FlankLine(method, o.HeatTreatment[gear], o.MaterialClass[gear], o.SH[gear], zLvR);
      if (nl == 0) {
        if (v.staticStep == 0) v.staticStep = i;
        continue;
      }
      d[gear] += std::fabs(item.N) * share[gear] / nl;
    }
  }
  v.damage = v.staticStep > 0 ? INFINITY : std::max(d[1], d[2]);
  return v;
}

// The torque of gear 1 of a mesh per Nm of the set's torque TIn (as the pair takes the spectrum).
Real TorqueShare(int32_t mesh) {
  kernel::Document copy = Doc();
  const kernel::DocumentScope scope(copy);
  kernel::LoadMesh(mesh);
  return std::fabs(Doc().PairOperatingData.T[1] / Doc().GearSetData.TIn);
}

// The words of the verdict: the spectrum fails the root (kind 1) or the flank (2), and a step lies
// past the static point.
bool FailureNamed(int32_t mesh, int kind) {
  return MeshMessageListed(kind == 1 ? "Warning: D F " : "Warning: D H ", mesh);
}
bool StaticStepNamed(int32_t mesh, int kind, int32_t step) {
  return MeshMessageListed(std::string(kind == 1 ? "Warning: D F static (step " : "Warning: D H static (step ") +
                               std::to_string(step) + ")",
                           mesh);
}

class SpectrumVerdict : public testing::ReportTest {
 protected:
  static std::string Set(const char* name) { return std::string(testing::kSpectrumSetsFolder) + "/" + name; }
};

// The verdict of each loaded mesh of the spectrum sets, worked from the lines' points:
// - spectrum-nominal-3e9 (the example, 3E9 cycles at its nominal 350 Nm after 1,000 at it): Si-Pi
//   has SF 1.91 / 3.75 and SH above 1/0.85 on both gears (endurance: damage 0; the old equivalent
//   torque named it "(0.89)"). Pe-H at 70 Nm: the ring's SH 1.1426, x = 1/SH = 0.8752 on its
//   nitrided flank line (1E5, 1.3/zLvR), (2E6, 1.0), (1E10, 0.85): past the knee the segment's
//   slope is ln(1E10/2E6)/ln(1/0.85) = 52.41, NL = 1E10 (0.85/0.8752)^52.41 = 2.163E9 cycles of
//   the ring; the ring turns 2,142.9 1/min with 3 contacts against Pe's 8,571.4 with 2, so the
//   spectrum's cycles are 0.375 of the ring's own: D H = (1E3 + 3E9) 0.375 / 2.163E9 = 0.520, not
//   named.
// - spectrum-peak2-049 / -051 (1,000 cycles at twice the torque, 1E9 at 0.49 / 0.51 of it): the
//   largest damage is Pe-H's flank, the ring at 140 Nm SH 0.8336, x = 1.1996 on the segment from
//   (1E5, 1.3/0.9457 = 1.3746) to (2E6, 1): slope ln 20 / ln 1.3746 = 9.434, NL = 2E6 / 1.1996^9.434
//   = 3.604E5, D H = 1E3 0.375 / 3.604E5 = 0.00104 (the 1E9 cycles at SH 1.56 or 1.54 endure): not
//   named either way (the old equivalent torque named the 0.49 set "(0.91)" and not the 0.51 one).
// - peaks (1E4 cycles at 255.0 Nm, 1E5 at 226.67 on Si-Pi before mild steps): Si's root SF 0.4843
//   and 0.5480, x = 2.0648 and 1.8248 on the hardened root line (1E3, 2.5), (3E6, 1.0), slope
//   ln 3000 / ln 2.5 = 8.7378: NL = 3E6 / 2.0648^8.7378 = 5,315 and 3E6 / 1.8248^8.7378 = 15,657,
//   D F = 1E4/5,315 + 1E5/15,657 = 1.882 + 6.387 = 8.27 > 1: named "D F > 1 (0.12)" (1/8.27); the
//   mild steps have SF 1.9 and more (endurance).
struct Expected {
  const char* set;
  int32_t mesh;
  int kind;  // 1 root, 2 flank
  double damage;
  const char* warning;  // nullptr: none of this kind
};

TEST_F(SpectrumVerdict, NamedExactlyWhenTheDamageOnTheOwnLineExceedsOne) {
  const Expected cases[] = {
      {"spectrum-nominal-3e9.qr8", kernel::kMeshSiPi, 1, 0, nullptr},
      {"spectrum-nominal-3e9.qr8", kernel::kMeshSiPi, 2, 0, nullptr},
      {"spectrum-nominal-3e9.qr8", kernel::kMeshPeH, 2, 0.520, nullptr},
      {"spectrum-peak2-049.qr8", kernel::kMeshPeH, 2, 0.00104, nullptr},
      {"spectrum-peak2-051.qr8", kernel::kMeshPeH, 2, 0.00104, nullptr},
      {"peaks.qr8", kernel::kMeshSiPi, 1, 8.27, "Warning: D F > 1 (0.12) !"},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " " + kernel::MeshNames[static_cast<size_t>(c.mesh)] + (c.kind == 1 ? " root" : " flank"));
    ASSERT_TRUE(LoadSet(Set(c.set)));
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    const auto& g = Doc().GearSet;
    const auto k = static_cast<size_t>(c.mesh);
    const Real stored = c.kind == 1 ? g.DamageF[k] : g.DamageH[k];
    EXPECT_NEAR(static_cast<double>(stored), c.damage, 0.005 * c.damage + 1E-6);
    EXPECT_NEAR(static_cast<double>(MeshDamage(c.mesh, c.kind).damage), c.damage, 0.005 * c.damage + 1E-6);
    EXPECT_EQ(FailureNamed(c.mesh, c.kind), c.warning != nullptr);
    if (c.warning != nullptr) {
      EXPECT_TRUE(MeshMessageListed(c.warning, c.mesh));
    }
    // Every loaded mesh of the set: named exactly when the damage worked here exceeds 1 or a step
    // passes a gear's static point.
    for (int32_t m = 1; m <= 4; ++m) {
      if (!(g.Nsum[static_cast<size_t>(m)] > 0)) continue;
      for (int kind = 1; kind <= 2; ++kind)
        EXPECT_EQ(FailureNamed(m, kind), MeshDamage(m, kind).Fails())
            << kernel::MeshNames[static_cast<size_t>(m)] << " kind " << kind;
    }
  }
}

// A step past the static point of a gear's own line breaks the tooth at once, whatever the other
// steps: the example run 3E9 cycles at its torque, its first step (1,000 cycles) raised to 1,800 Nm
// of the set's 350 Nm. Si-Pi takes 1,800 x 66.111/350 = 340.0 Nm (Si's SF there about 0.36, x = 2.8,
// past the case-hardened root line's static point 2.5 at 1E3 cycles): named "D F static (step 1)"
// alone. Short of it, 1,600 Nm (302.2 Nm, Si's SF 0.4057, x = 2.4649 on the segment from
// (1E3, 2.5) to (3E6, 1.0) of slope 8.7378): NL = 3E6 / 2.4649^8.7378 = 1,131 cycles, D F =
// 1,000/1,131 = 0.884 (the 3E9 cycles at SF 1.91 endure): nothing named.
TEST_F(SpectrumVerdict, AStepPastTheStaticLimitIsNamed) {
  for (const Real peak : {1800.0L, 1600.0L}) {
    SCOPED_TRACE(static_cast<double>(peak));
    ASSERT_TRUE(LoadSet(Set("spectrum-nominal-3e9.qr8")));
    Doc().GearSetData.StoredLoadSpectrum[1].T = peak;
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    const auto& g = Doc().GearSet;
    constexpr auto k = static_cast<size_t>(kernel::kMeshSiPi);
    const bool past = peak > 1700;
    EXPECT_EQ(MeshMessageListed("Warning: D F static (step 1) !", kernel::kMeshSiPi), past);
    EXPECT_FALSE(MeshMessageListed("Warning: D F > 1 (", kernel::kMeshSiPi));
    EXPECT_EQ(g.StaticStepF[k], past ? 1 : 0);
    EXPECT_EQ(MeshDamage(kernel::kMeshSiPi, 1).staticStep, past ? 1 : 0);
    if (!past) {
      EXPECT_LT(g.DamageF[k], 1);
    }
  }
}

// The static verdict is the gear's own line, not T0H (formed from the life table's load curve):
// - the example with 10 cycles at 1,300 Nm put first: Pi-Pe takes 1,300 x 66.111/350 = 245.56 Nm,
//   above its T0H of 239.58 Nm, yet on the gears' own lines the step is sound. Case-hardened Pi and Pe
//   have SH 0.60691 and 0.60133 there, x = 1.64769 and 1.66299, short of the ISO pitting line's
//   static point 1.6/zLvR = 1.6/0.942157 = 1.69823 (1E5 cycles); on the segment to the knee (5E7, 1)
//   of slope ln 500 / ln 1.69823 = 11.735: NL = 5E7 / 1.64769^11.735 = 1.4256E5 and 5E7 /
//   1.66299^11.735 = 1.2790E5, so the step adds 10/1.4256E5 = 7.0E-5 to Pi's damage and 10 x 0.47222
//   (Pe's speed over Pi's) / 1.2790E5 = 3.7E-5 to Pe's: D H stays below 0.001, nothing named (it was
//   "T>T0H (step 1)" with "TnHeq>TnH (0.00)"). Pe-H takes 260 Nm: the nitrided ring's SH 0.59409,
//   x = 1.68325, past its line's static point 1.3/0.945703 = 1.37464: named "D H static (step 1)".
// - the example rated by DIN with one step of 10 cycles at 1,150 Nm: Pe-H takes 230 Nm, below its
//   T0H of 274.66 Nm, but the nitrided ring's SH is 0.64452, x = 1.55154, past the DIN line's static
//   point 1.3/zLvR = 1.3/0.92809 = 1.40073 (1E5 cycles): the flank fails at once, named "D H static
//   (step 1)" (the line carried on below its static point gave 2E6 / 1.55154^(ln 20 / ln 1.40073 =
//   8.8897) = 40,291 cycles and nothing was named).
TEST_F(SpectrumVerdict, AStepIsStaticExactlyWhereTheGearsOwnLineEnds) {
  struct Case {
    const char* set;
    Real cycles, torque;
    bool alone;  // the step is the whole spectrum, else put before the set's steps
    int32_t mesh;
    Real t0hAbove;  // T0H lies above (1) or below (-1) the mesh's torque of the step
    int32_t staticStep;
  };
  const std::string din = std::string(testing::kVerdictSetsFolder) + "/ex-din.qr8";
  const Case cases[] = {{"data/example.qr8", 10, 1300, false, kernel::kMeshPiPe, -1, 0},
                        {"data/example.qr8", 10, 1300, false, kernel::kMeshPeH, -1, 1},
                        {din.c_str(), 10, 1150, true, kernel::kMeshPeH, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " " + kernel::MeshNames[static_cast<size_t>(c.mesh)]);
    ASSERT_TRUE(LoadSet(c.set));
    auto& items = Doc().GearSetData.StoredLoadSpectrum;
    int32_t& count = Doc().PairOperatingData.LoadSpectrumCount;
    if (c.alone) {
      count = 1;
    } else {
      for (int32_t i = count; i >= 1; --i) items[static_cast<size_t>(i + 1)] = items[static_cast<size_t>(i)];
      ++count;
    }
    items[1] = {c.cycles, c.torque};
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    const auto& g = Doc().GearSet;
    const auto k = static_cast<size_t>(c.mesh);
    const Real meshTorque = c.torque * TorqueShare(c.mesh);
    EXPECT_GT(c.t0hAbove * (g.T0H[k] - meshTorque), 0)
        << static_cast<double>(g.T0H[k]) << " " << static_cast<double>(meshTorque);
    EXPECT_EQ(g.StaticStepH[k], c.staticStep);
    EXPECT_EQ(MeshDamage(c.mesh, 2).staticStep, c.staticStep);
    EXPECT_EQ(StaticStepNamed(c.mesh, 2, 1), c.staticStep == 1);
    EXPECT_EQ(FailureNamed(c.mesh, 2), c.staticStep == 1);
    if (c.staticStep == 0) {
      EXPECT_LT(g.DamageH[k], 0.001);
      EXPECT_NEAR(static_cast<double>(g.DamageH[k]), static_cast<double>(MeshDamage(c.mesh, 2).damage), 1E-9);
    }
  }
}

// A reversed step counts by its magnitude: spectrum-nominal-3e9 with step 1 = 10,000 cycles at
// +1,600 Nm or -1,600 Nm. Si-Pi takes 302.22 Nm either way: Si's SF 0.40567, x = 2.46504 on the
// case-hardened ISO root line from (1E3, 2.5) to (3E6, 1.0), slope ln 3000 / ln 2.5 = 8.7378: NL = 3E6
// / 2.46504^8.7378 = 1,131 cycles, D F = 10,000/1,131 = 8.84, named "D F > 1 (0.11)" (1/8.84); its
// SH 0.57232, x = 1.74727, lies past the pitting line's static point 1.6/0.947261 = 1.68908: "D H
// static (step 1)". The reversed step gave D F 0 and named nothing for the root. Every mesh's verdict is the
// same both ways; only the reversed spectrum says it holds reversed steps.
TEST_F(SpectrumVerdict, AReversedStepCountsByItsMagnitude) {
  std::vector<std::vector<Real>> records;
  for (const Real sign : {1.0L, -1.0L}) {
    SCOPED_TRACE(static_cast<double>(sign));
    ASSERT_TRUE(LoadSet(Set("spectrum-nominal-3e9.qr8")));
    Doc().GearSetData.StoredLoadSpectrum[1] = {10000, sign * 1600};
    EXPECT_EQ(kernel::SetSpectrumHasReversedSteps(), sign < 0);
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    const auto& g = Doc().GearSet;
    constexpr auto k = static_cast<size_t>(kernel::kMeshSiPi);
    EXPECT_NEAR(static_cast<double>(g.DamageF[k]), 8.84, 0.01);
    EXPECT_TRUE(MeshMessageListed("Warning: D F > 1 (0.11) !", kernel::kMeshSiPi));
    EXPECT_TRUE(StaticStepNamed(kernel::kMeshSiPi, 2, 1));
    std::vector<Real> now;
    for (int32_t m = 1; m <= 4; ++m) {
      const auto i = static_cast<size_t>(m);
      now.insert(now.end(), {g.DamageF[i], g.DamageH[i], g.StaticStepF[i], g.StaticStepH[i]});
      for (int kind = 1; kind <= 2; ++kind) EXPECT_EQ(FailureNamed(m, kind), MeshDamage(m, kind).Fails()) << m;
    }
    records.push_back(now);
  }
  EXPECT_EQ(records[0], records[1]);
}

// A seeded spectrum of the set's torque TIn: 0 mild (falling steps 1.2 to 0.5 TIn), 1 with peaks
// (two short steps of 2 to 4.5 TIn before mild ones), 2 rising (steps from 0.5 to 2 TIn in rising
// order), 3 long (1E9 to 3E9 cycles near TIn), 4 with a step far above (6 TIn, past most static
// limits); all scaled by one factor of 0.6 to 1.8.
std::vector<kernel::LoadSpectrumItem> SeededSpectrum(int kind, Real tIn, std::mt19937_64& rng) {
  auto uniform = [&](Real a, Real b) { return a + (b - a) * std::uniform_real_distribution<double>(0, 1)(rng); };
  auto cycles = [&](Real a, Real b) { return std::round(std::exp(uniform(std::log(a), std::log(b)))); };
  const Real scale = uniform(0.6L, 1.8L);
  std::vector<kernel::LoadSpectrumItem> out;
  if (kind == 1) {
    std::vector<Real> peaks = {uniform(2, 4.5L), uniform(2, 4.5L)};
    std::sort(peaks.rbegin(), peaks.rend());
    for (Real f : peaks) out.push_back({cycles(50, 5000), scale * f * tIn});
  }
  if (kind == 4) out.push_back({cycles(10, 100), scale * 6 * tIn});
  std::vector<Real> steps = {1.2L, uniform(0.8L, 1.2L), uniform(0.5L, 0.8L), uniform(0.5L, 0.8L)};
  if (kind == 2) {
    steps = {0.5L, uniform(0.5L, 1), uniform(1, 2), 2};
    std::sort(steps.begin(), steps.end());
  } else {
    std::sort(steps.rbegin(), steps.rend());
  }
  const Real low = kind == 2 ? 1E4L : kind == 3 ? 1E9L : 1E5L, high = kind == 2 ? 1E6L : kind == 3 ? 3E9L : 5E6L;
  for (Real f : steps) out.push_back({cycles(low, high), scale * f * tIn});
  return out;
}

// Both directions over every project file the tests hold (their own, the saved ones, those that
// once showed a fault, the spectrum sets) with seeded spectra (QIR8_SWEEP_SEED chooses another
// seed), KA typed or taken from the spectrum: at each load factor k (every torque times 1, 1.3, 2)
// the warnings stand exactly where the damage worked here from the lines' points exceeds 1, and a
// heavier spectrum is never named less. The counts are printed.
TEST_F(SpectrumVerdict, NamedBothWaysAndAHeavierSpectrumNeverLess) {
  std::vector<std::string> sets = testing::SpectrumPropertySets();
  const uint64_t seed = testing::SweepSeed();
  std::mt19937_64 rng(seed);
  int spectra = 0, checks = 0, named = 0, silent = 0, widened = 0, staticSteps = 0;
  for (const std::string& set : sets) {
    for (int kind = 0; kind < 5; ++kind) {
      if (!LoadSet(set) || Doc().GearSetData.TIn == 0) continue;
      const auto items = SeededSpectrum(kind, std::fabs(Doc().GearSetData.TIn), rng);
      const int32_t fromSpectrum = static_cast<int32_t>(rng() % 2);
      std::vector<bool> before;
      for (const Real k : {1.0L, 1.3L, 2.0L}) {
        ASSERT_TRUE(LoadSet(set));
        auto& d = Doc();
        for (size_t i = 0; i < items.size(); ++i) d.GearSetData.StoredLoadSpectrum[i + 1] = {items[i].N, k * items[i].T};
        d.PairOperatingData.LoadSpectrumCount = static_cast<int32_t>(items.size());
        if (d.PairOperatingData.LifeRow < 1 || d.PairOperatingData.LifeRow > 4) d.PairOperatingData.LifeRow = 2;
        d.PairOperatingData.KAFromSpectrum = fromSpectrum;
        kernel::CalcGearSet();
        if (CurrentCalc().FatalFlag) break;
        if (k == 1) ++spectra;
        std::vector<bool> now;
        for (int32_t m = 1; m <= 4; ++m) {
          for (int which = 1; which <= 2; ++which) {
            const bool listed = FailureNamed(m, which);
            now.push_back(listed);
            if (!(Doc().GearSet.Nsum[static_cast<size_t>(m)] > 0)) continue;
            ++checks;
            (listed ? named : silent) += 1;
            const Verdict v = MeshDamage(m, which);
            if (v.staticStep > 0) ++staticSteps;
            const auto& g = Doc().GearSet;
            const auto at = static_cast<size_t>(m);
            EXPECT_EQ(which == 1 ? g.StaticStepF[at] : g.StaticStepH[at], v.staticStep);
            if (v.staticStep > 0) {
              EXPECT_TRUE(StaticStepNamed(m, which, v.staticStep));
            }
            const Real damage = v.damage;
            EXPECT_EQ(listed, v.Fails()) << set << " spectrum " << kind << " k " << static_cast<double>(k) << " "
                                          << kernel::MeshNames[static_cast<size_t>(m)] << (which == 1 ? " root" : " flank")
                                          << " damage " << static_cast<double>(damage);
          }
        }
        for (size_t i = 0; i < before.size(); ++i) {
          EXPECT_FALSE(before[i] && !now[i]) << set << " spectrum " << kind << " named less at k "
                                             << static_cast<double>(k) << ", mesh " << i / 2 + 1;
          if (!before[i] && now[i]) ++widened;
        }
        before = now;
      }
    }
  }
  std::printf("seed %llu: %zu sets, %d spectra x 3 loads, %d mesh verdicts (%d named, %d not, %d with a static step), "
              "%d newly named when heavier\n",
              static_cast<unsigned long long>(seed), sets.size(), spectra, checks, named, silent, staticSteps, widened);
  EXPECT_GT(named, 0);
  EXPECT_GT(silent, 0);
  EXPECT_GT(staticSteps, 0);
}

// The kind of line a gear is rated on, for the counts: 0 case-, induction- or flame-hardened, 1
// nitrided, 2 through-hardened or structural, 3 nitrocarburised, 4 grey cast iron (DIN).
int LineFamily(int method, int ht, int mc) {
  if (ht == 7) return 3;
  if (ht == 5 || ht == 6 || mc == 6 || (method == 4 && mc == 5)) return 1;
  if (method != 4 && mc == 8) return 4;
  return ht >= 2 && ht <= 4 ? 0 : 2;
}
constexpr const char* kFamilyNames[] = {"case-hardened", "nitrided", "through-hardened", "nitrocarburised",
                                        "grey cast iron"};

// The torque of gear 1 of a mesh at which one of its gears (1, 2) reaches the static point of its
// own root (kind 1) or pitting (2) line, worked here from the line's points, by bisection on the
// pair's rating without application factor; 0 when no torque takes it there (a gear the mesh does
// not load). *family: the gear's kind of line, *method the rating's.
Real StaticTorque(int32_t mesh, int gear, int kind, int* family, int* method) {
  kernel::Document copy = Doc();
  const kernel::DocumentScope scope(copy);
  kernel::LoadMesh(mesh);
  kernel::CalcPairGeometry();
  auto& o = Doc().PairOperatingData;
  const auto& w = Doc().PairWorkData;
  o.KAF = o.KAH = 1;
  o.LifeFactorMode = 0;
  *method = w.CalcMethodCode;
  *family = LineFamily(w.CalcMethodCode, o.HeatTreatment[gear], o.MaterialClass[gear]);
  const Real n1 = o.n[1];
  // How far x = 1/S lies past the static point (DIN's lines endure up to S = 1 whatever the point).
  auto past = [&](Real t) {
    o.T[1] = t;
    o.P = t * 2 * foundation::kPi * n1 / 60 / 1000;
    CurrentCalc().FatalFlag = 0;
    kernel::CalcPairStrength();
    const Real s = kind == 1 ? o.SF[gear] : o.SH[gear];
    if (!(s > 0)) return Real{-1};
    const Real x0 =
        StaticPoint(w.CalcMethodCode, o.HeatTreatment[gear], o.MaterialClass[gear], kind, w.ZL * w.Zv * w.ZR);
    return 1 / s - (w.CalcMethodCode == 4 ? x0 : std::max<Real>(x0, 1));
  };
  Real lo = 0, hi = std::max<Real>(std::fabs(o.T[1]), 1);
  for (int k = 0; k < 40 && !(past(hi) > 0); ++k) hi *= 2;
  if (!(past(hi) > 0)) return 0;
  for (int k = 0; k < 80; ++k) {
    const Real t = (lo + hi) / 2;
    (past(t) > 0 ? hi : lo) = t;
  }
  return (lo + hi) / 2;
}

// Both directions at the static end. Over every project file the tests hold (their own, the saved
// ones, those that once showed a fault, the spectrum and verdict sets), each as it is or with its
// members' materials drawn (case-hardened, nitrided, through-hardened) and rated as it is or by the
// other standard (ISO 6336, DIN 3990), for two seeds (QIR8_SWEEP_SEED's or the fixed one, and one
// more): a gear of a loaded mesh is drawn, its root or its flank, and the torque at which it reaches
// its own line's static point is worked here; a short peak (5 to 2,000 cycles) 0.3 % below and 0.3 %
// above it stands before mild steps or alone (a spectrum of one step), reversed (negative) at times.
// Every loaded mesh's root and flank are named exactly when the damage worked here from the lines'
// points exceeds 1 or a step passes a gear's static point, the static step named is the first one
// worked here, and the damage stored is the one worked here. The counts are printed.
TEST_F(SpectrumVerdict, NamedBothWaysAcrossEachGearsStaticPoint) {
  std::vector<std::string> sets = testing::SpectrumPropertySets();
  for (const std::string& s : testing::ReproSets(testing::kVerdictSetsFolder)) sets.push_back(s);
  const struct {
    int16_t ht, mc;
  } kMaterials[] = {{2, 2}, {5, 3}, {1, 3}};  // case-hardened, gas-nitrided, heat-treated steel
  int peaks = 0, skipped = 0, verdicts = 0, named = 0, silent = 0, staticNamed = 0, reversed = 0, alone = 0;
  int crossed[2][5][2] = {};  // [ISO, DIN][line family][below, above]: peaks swept
  int target[2][2] = {};      // [below, above][not named, named]: the drawn gear's mesh, root or flank
  for (const uint64_t seed : {testing::SweepSeed(), testing::SweepSeed() + 94}) {
    std::mt19937_64 rng(seed);
    auto uniform = [&](Real a, Real b) { return a + (b - a) * std::uniform_real_distribution<double>(0, 1)(rng); };
    for (const std::string& set : sets) {
      for (const int kind : {1, 2, 1, 2}) {
        const bool otherMethod = rng() % 2 == 0, drawMaterials = rng() % 2 == 0;
        std::array<int, 6> material{};
        for (int& m : material) m = static_cast<int>(rng() % 3);
        const Real scale = uniform(0.5L, 1.2L);
        const int32_t fromSpectrum = static_cast<int32_t>(rng() % 2);
        // The set as drawn, with the spectrum given (torques as fractions of TIn).
        auto prepare = [&](const std::vector<kernel::LoadSpectrumItem>& items) {
          if (!LoadSet(set) || Doc().GearSetData.TIn == 0) return false;
          auto& d = Doc();
          if (otherMethod) d.PairWorkData.CalcMethodCode = d.PairWorkData.CalcMethodCode == 4 ? 2 : 4;
          if (drawMaterials)
            for (int m = kernel::kMemberSi; m <= kernel::kMemberSe; ++m) {
              d.GearSet.HeatTreatment[m] = kMaterials[material[static_cast<size_t>(m)]].ht;
              d.GearSet.MaterialClass[m] = kMaterials[material[static_cast<size_t>(m)]].mc;
            }
          for (auto& item : d.GearSetData.StoredLoadSpectrum) item = {};
          for (size_t i = 0; i < items.size(); ++i)
            d.GearSetData.StoredLoadSpectrum[i + 1] = {items[i].N, items[i].T * std::fabs(d.GearSetData.TIn)};
          d.PairOperatingData.LoadSpectrumCount = static_cast<int32_t>(items.size());
          if (d.PairOperatingData.LifeRow < 1 || d.PairOperatingData.LifeRow > 4) d.PairOperatingData.LifeRow = 2;
          d.PairOperatingData.KAFromSpectrum = fromSpectrum;
          kernel::CalcGearSet();
          return CurrentCalc().FatalFlag == 0;
        };
        std::vector<kernel::LoadSpectrumItem> mild;
        for (const Real f : {1.0L, 0.8L, 0.6L})
          mild.push_back({std::round(std::exp(uniform(std::log(1E5L), std::log(1E7L)))), scale * f});
        if (!prepare(mild)) {
          ++skipped;
          continue;
        }
        std::vector<int32_t> loaded;
        for (int32_t m = 1; m <= 4; ++m)
          if (Doc().GearSet.Nsum[static_cast<size_t>(m)] > 0) loaded.push_back(m);
        if (loaded.empty()) {
          ++skipped;
          continue;
        }
        const int32_t mesh = loaded[rng() % loaded.size()];
        const int gear = 1 + static_cast<int>(rng() % 2);
        int family = 0, method = 0;
        const Real atStatic = StaticTorque(mesh, gear, kind, &family, &method);
        const Real share = TorqueShare(mesh);
        const Real sign = rng() % 4 == 0 ? -1 : 1;
        const bool single = rng() % 4 == 0;
        const Real cycles = std::round(std::exp(uniform(std::log(5.0L), std::log(2000.0L))));
        if (!(atStatic > 0 && share > 0)) {
          ++skipped;
          continue;
        }
        for (const int side : {0, 1}) {
          std::vector<kernel::LoadSpectrumItem> items;
          // The peak as a fraction of TIn.
          const Real tIn = std::fabs(Doc().GearSetData.TIn);
          items.push_back({cycles, sign * atStatic * (side == 0 ? 0.997L : 1.003L) / share / tIn});
          if (!single) items.insert(items.end(), mild.begin(), mild.end());
          const std::string what = set + " seed " + std::to_string(seed) + " " +
                                   kernel::MeshNames[static_cast<size_t>(mesh)] + " gear " + std::to_string(gear) +
                                   (kind == 1 ? " root" : " flank") + (side == 0 ? " below" : " above") +
                                   (sign < 0 ? ", reversed" : "") + (single ? ", alone" : "") + ", " +
                                   kFamilyNames[family] + (method == 4 ? " ISO" : " DIN");
          SCOPED_TRACE(what);
          if (!prepare(items)) {
            ++skipped;
            continue;
          }
          ++peaks;
          ++crossed[method == 4 ? 0 : 1][family][side];
          if (sign < 0) ++reversed;
          if (single) ++alone;
          const auto& g = Doc().GearSet;
          for (int32_t m = 1; m <= 4; ++m) {
            const auto k = static_cast<size_t>(m);
            if (!(g.Nsum[k] > 0)) continue;
            for (int which = 1; which <= 2; ++which) {
              const Verdict v = MeshDamage(m, which);
              // The peak just above the gear's static point is a static step.
              if (m == mesh && which == kind) {
                if (side == 1) {
                  EXPECT_EQ(v.staticStep, 1);
                }
                ++target[side][FailureNamed(m, which) ? 1 : 0];
              }
              ++verdicts;
              const bool listed = FailureNamed(m, which);
              (listed ? named : silent) += 1;
              const std::string at = std::string(kernel::MeshNames[k]) + (which == 1 ? " root" : " flank");
              EXPECT_EQ(listed, v.Fails()) << at << ", damage " << static_cast<double>(v.damage);
              EXPECT_EQ(which == 1 ? g.StaticStepF[k] : g.StaticStepH[k], v.staticStep) << at;
              if (v.staticStep > 0) {
                ++staticNamed;
                EXPECT_TRUE(StaticStepNamed(m, which, v.staticStep)) << at;
              } else {
                const Real stored = which == 1 ? g.DamageF[k] : g.DamageH[k];
                EXPECT_NEAR(static_cast<double>(stored), static_cast<double>(v.damage),
                            1E-9 * static_cast<double>(v.damage) + 1E-15)
                    << at;
              }
            }
          }
        }
      }
    }
  }
  std::printf("seeds %llu and %llu: %zu sets, %d peaks across a static point (%d skipped; %d reversed, %d alone), %d mesh "
              "verdicts: %d named (%d with a static step), %d not\n",
              static_cast<unsigned long long>(testing::SweepSeed()), static_cast<unsigned long long>(testing::SweepSeed() + 94),
              sets.size(), peaks, skipped, reversed, alone, verdicts, named, staticNamed, silent);
  for (int m = 0; m < 2; ++m)
    for (int f = 0; f < 5; ++f)
      if (crossed[m][f][0] + crossed[m][f][1] > 0)
        std::printf("  %s %s: %d below, %d above\n", m == 0 ? "ISO" : "DIN", kFamilyNames[f], crossed[m][f][0], crossed[m][f][1]);
  std::printf("  the drawn gear's mesh: below %d named, %d not; above %d named, %d not\n", target[0][1], target[0][0],
              target[1][1], target[1][0]);
  // Both standards sweep the three kinds of steel both ways.
  for (int m = 0; m < 2; ++m)
    for (int f = 0; f < 3; ++f)
      for (int side = 0; side < 2; ++side) EXPECT_GT(crossed[m][f][side], 0) << m << " " << kFamilyNames[f] << " " << side;
  EXPECT_GT(target[0][0], 0);
  EXPECT_EQ(target[1][0], 0);
  EXPECT_GT(reversed, 0);
  EXPECT_GT(alone, 0);
  EXPECT_GT(named, 0);
  EXPECT_GT(silent, 0);
}

// A strong mesh gets its limits: spectrum-strong-helical's Pe-H and Se-Pe are still safe at 20 times
// their torque (SF 15 and 10.7, SH 6.3 and 3.2), where the search stopped with limits of 0. Now each
// limit is the torque at which the weaker gear's safety is 1 (within the search's 0.01), T0X =
// TnX (NnX/N0X)^(1/pX), and the spectrum is judged (damage 0: inside) without "error at load
// spectrum".
TEST_F(SpectrumVerdict, AStrongMeshGetsItsLimits) {
  ASSERT_TRUE(LoadSet(Set("spectrum-strong-helical.qr8")));
  kernel::CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  const auto& list = CurrentCalc().CalcMessageList;
  for (int i = 1; i <= list.Count; ++i) EXPECT_EQ(list.Texts[static_cast<size_t>(i)].find("error at load spectrum"), std::string::npos);
  const auto& g = Doc().GearSet;
  const auto& l = Doc().LifeRecord;
  for (const int32_t m : {kernel::kMeshPeH, kernel::kMeshSePe}) {
    SCOPED_TRACE(kernel::MeshNames[static_cast<size_t>(m)]);
    const auto k = static_cast<size_t>(m);
    for (const Real limit : {g.TnF[k], g.TnH[k], g.T0F[k], g.T0H[k]}) EXPECT_GT(limit, 0);
    EXPECT_NEAR(static_cast<double>(g.T0F[k] / g.TnF[k]), std::pow(static_cast<double>(l.NnF) / l.N0F, 1 / l.pF), 1E-6);
    // The limits are the torques at which the weaker gear's safety is 1, no application factor.
    kernel::Document copy = Doc();
    const kernel::DocumentScope scope(copy);
    kernel::LoadMesh(m);
    kernel::CalcPairGeometry();
    auto& o = Doc().PairOperatingData;
    o.KAF = o.KAH = 1;
    for (int kind = 1; kind <= 2; ++kind) {
      o.T[1] = kind == 1 ? g.TnF[k] : g.TnH[k];
      o.P = o.T[1] * 2 * foundation::kPi * o.n[1] / 60 / 1000;
      CurrentCalc().FatalFlag = 0;
      kernel::CalcPairStrength();
      const Real s = kind == 1 ? std::min(o.SF[1], o.SF[2]) : std::min(o.SH[1], o.SH[2]);
      EXPECT_NEAR(static_cast<double>(s), 1, 0.0101) << kind;
    }
  }
}

}  // namespace qir8::reports::spectrum_verdict_testing
#endif
