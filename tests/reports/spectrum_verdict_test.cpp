// The load spectrum's verdict is Miner's damage on each mesh's own life line: named ("Warning:
// D F > 1 (1/D) !", "D F static (step k) !" for a step past the static limit) exactly when the damage,
// worked here from the life line's points, exceeds 1; a heavier spectrum is never named less. A
// strong mesh gets its limit torques however far above its torque they lie.
#include <gtest/gtest.h>

#include <algorithm>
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

// The life lines of ISO 6336 (method 4) and DIN 3990 written from their points, independent of the
// program's: root for safety SF, pitting (kind 0) for SH with ZL·Zv·ZR = zLvR (their share grows
// with lg N from the static point to the knee, so the static point's Z is divided by zLvR).
Real RootLine(int method, int ht, int mc, Real sf) {
  if (!(sf > 0)) return INFINITY;
  const Real x = 1 / sf;
  if (method != 4) {
    if (x <= 1) return INFINITY;
    if (mc == 8) return 0;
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
    // Through (Nb/ratio, Za/zLvR·zLvR) and (Nb, 1): N = Nb / x^(ln ratio / ln(Za/zLvR)).
    auto line = [&](Real nb, Real za, Real ratio) { return nb / std::pow(x, std::log(ratio) / std::log(za / zLvR)); };
    if (ht == 7) return line(2E6L, 1.1L, 20);
    if (mc == 6 || ht == 5 || ht == 6) return line(2E6L, 1.3L, 20);
    if (mc == 8) return 0;
    return line(5E7L, 1.6L, 500);
  }
  const Real z0 = ht == 7 ? 1.1L : (mc == 5 || mc == 6 || ht == 5 || ht == 6) ? 1.3L : 1.6L;
  const Real knee = z0 == 1.6L ? 5E7L : 2E6L;
  return OnSegments({{1E5L, z0 / zLvR}, {knee, 1}, {1E10L, 0.85L}}, x);
}

// Miner's damage of the mesh's spectrum (as the pair takes it) on its own lines, tooth root (kind 1)
// or flank (2), for the weaker gear: each step's cycles (gear 2's in the ratio of the gears' speeds
// and contacts) over the line's cycles at the safety the pair is rated with at the step's torque
// without application factor. A step past T0F/T0H or the line's static point gives infinity.
Real MeshDamage(int32_t mesh, int kind) {
  kernel::Document copy = Doc();
  const kernel::DocumentScope scope(copy);
  const auto& g = Doc().GearSet;
  const Real staticLimit = kind == 1 ? g.T0F[static_cast<size_t>(mesh)] : g.T0H[static_cast<size_t>(mesh)];
  kernel::LoadMesh(mesh);
  kernel::CalcPairGeometry();
  auto& o = Doc().PairOperatingData;
  const auto& w = Doc().PairWorkData;
  o.KAF = o.KAH = 1;
  o.LifeFactorMode = 0;
  auto rate = [&](int i) { return std::fabs(o.n[i]) * std::max<Real>(o.e[i], 1); };
  const int method = w.CalcMethodCode;
  Real d[3] = {0, 0, 0};
  for (int32_t i = 1; i <= o.LoadSpectrumCount && i < kernel::kLoadSpectrumSize; ++i) {
    const auto item = o.LoadSpectrumItems[static_cast<size_t>(i)];
    if (item.N == 0 || item.T == 0) continue;
    if (staticLimit > 0 && std::fabs(item.T) > std::fabs(staticLimit)) return INFINITY;
    o.T[1] = item.T;
    o.P = item.T * 2 * foundation::kPi * o.n[1] / 60 / 1000;
    kernel::CalcPairStrength();
    const Real zLvR = w.ZL * w.Zv * w.ZR;
    const Real share[3] = {0, 1, rate(1) > 0 ? rate(2) / rate(1) : 1};  // n2 = n1 z1/z2 of the rating
    for (int gear = 1; gear <= 2; ++gear) {
      const Real nl = kind == 1 ? RootLine(method, o.HeatTreatment[gear], o.MaterialClass[gear], o.SF[gear])
                                : FlankLine(method, o.HeatTreatment[gear], o.MaterialClass[gear], o.SH[gear], zLvR);
      if (nl == 0) return INFINITY;
      d[gear] += std::fabs(item.N) * share[gear] / nl;
    }
  }
  return std::max(d[1], d[2]);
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
    EXPECT_NEAR(static_cast<double>(MeshDamage(c.mesh, c.kind)), c.damage, 0.005 * c.damage + 1E-6);
    const char* start = c.kind == 1 ? "Warning: D F " : "Warning: D H ";
    EXPECT_EQ(MeshMessageListed(start, c.mesh), c.warning != nullptr);
    if (c.warning != nullptr) {
      EXPECT_TRUE(MeshMessageListed(c.warning, c.mesh));
    }
    // Every loaded mesh of the set: named exactly when the damage worked here exceeds 1.
    for (int32_t m = 1; m <= 4; ++m) {
      if (!(g.Nsum[static_cast<size_t>(m)] > 0)) continue;
      for (int kind = 1; kind <= 2; ++kind)
        EXPECT_EQ(MeshMessageListed(kind == 1 ? "Warning: D F " : "Warning: D H ", m),
                  MeshDamage(m, kind) > 1)
            << kernel::MeshNames[static_cast<size_t>(m)] << " kind " << kind;
    }
  }
}

// A step past the static limit breaks the tooth at once, whatever the other steps: the example run
// 3E9 cycles at its torque, its first step (1,000 cycles) raised to 1,800 Nm of the set's 350 Nm.
// Si-Pi takes 1,800 x 66.111/350 = 340.0 Nm, above its T0F = TnF (NnF/N0F)^(1/pF) = 129.7 x
// 3000^(1/8.738) = 324.3 Nm (Si's SF there about 0.36, x = 2.8, past the line's static point 2.5
// too): named "D F static (step 1)" alone. Below the limit, 1,600 Nm (302.2 Nm, Si's SF
// 0.4057, x = 2.4649 on the segment from (1E3, 2.5) to (3E6, 1.0) of slope 8.7378): NL = 3E6 /
// 2.4649^8.7378 = 1,131 cycles, D F = 1,000/1,131 = 0.884 (the 3E9 cycles at SF 1.91 endure):
// nothing named.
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
    EXPECT_EQ(std::isinf(MeshDamage(kernel::kMeshSiPi, 1)), past);
    if (!past) {
      EXPECT_LT(g.DamageF[k], 1);
    }
  }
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
  std::vector<std::string> sets;
  for (const std::string& s : testing::FixtureSets()) sets.push_back(s);
  for (const std::string& s : testing::FixtureSets(true)) sets.push_back(s);
  for (const std::string& s : testing::ReproSets()) sets.push_back(s);
  for (const std::string& s : testing::ReproSets(testing::kSpectrumSetsFolder)) sets.push_back(s);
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
            const bool listed = MeshMessageListed(which == 1 ? "Warning: D F " : "Warning: D H ", m);
            now.push_back(listed);
            if (!(Doc().GearSet.Nsum[static_cast<size_t>(m)] > 0)) continue;
            ++checks;
            (listed ? named : silent) += 1;
            if (MeshMessageListed(which == 1 ? "Warning: D F static (step " : "Warning: D H static (step ", m)) ++staticSteps;
            const Real damage = MeshDamage(m, which);
            EXPECT_EQ(listed, damage > 1) << set << " spectrum " << kind << " k " << static_cast<double>(k) << " "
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

// A strong mesh gets its limits: spectrum-strong-helical's Pe-H and Se-Pe are still safe at 20 times
// their torque (SF 15 and 10.7, SH 6.3 and 3.2), where the search stopped with limits of 0. Now each
// limit is the torque at which the weaker gear's safety is 1 (within the search's 0.01), T0X =
// TnX (NnX/N0X)^(1/pX), and the spectrum is judged (damage 0: inside) without "error at load
// spectrum". The pair's evaluation says that where a limit is not formed (a capacity of 0, what the
// search gave before); the set calculation's list does not keep the evaluation's words, so the
// evaluation is asked itself: silent with the mesh's capacities, named with either of them 0.
TEST_F(SpectrumVerdict, AStrongMeshGetsItsLimits) {
  ASSERT_TRUE(LoadSet(Set("spectrum-strong-helical.qr8")));
  kernel::CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  const auto& g = Doc().GearSet;
  const auto& l = Doc().LifeRecord;
  for (const int32_t m : {kernel::kMeshPeH, kernel::kMeshSePe}) {
    SCOPED_TRACE(kernel::MeshNames[static_cast<size_t>(m)]);
    const auto k = static_cast<size_t>(m);
    for (const Real limit : {g.TnF[k], g.TnH[k], g.T0F[k], g.T0H[k]}) EXPECT_GT(limit, 0);
    {
      const struct {
        Real root, flank;
        bool named;
      } evaluations[] = {{g.TnF[k], g.TnH[k], false}, {0, g.TnH[k], true}, {g.TnF[k], 0, true}};
      for (const auto& e : evaluations) {
        SCOPED_TRACE(::testing::Message() << "capacities " << static_cast<double>(e.root) << " / "
                                          << static_cast<double>(e.flank));
        kernel::Document copy = Doc();
        const kernel::DocumentScope scope(copy);
        kernel::LoadMesh(m);
        ASSERT_GT(kernel::LoadStepCount(Doc().PairOperatingData.LoadSpectrumItems,
                                        Doc().PairOperatingData.LoadSpectrumCount), 0);
        foundation::ResetCalcMessages();
        kernel::EvalLoadSpectrum(e.root, e.flank);
        bool named = false;
        const auto& list = CurrentCalc().CalcMessageList;
        for (int i = 1; i <= list.Count; ++i)
          named = named || list.Texts[static_cast<size_t>(i)].find("error at load spectrum") != std::string::npos;
        EXPECT_EQ(named, e.named);
        EXPECT_EQ(Doc().PairOperatingData.T0F > 0 && Doc().PairOperatingData.T0H > 0, !e.named);
      }
    }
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
