// The life lines and the load spectrum's limits. Over every project file the tests hold (their own,
// the saved ones, those that once showed a fault, those of the spectrum's faults) with seeded load
// spectra (mild, with peaks, rising; QIR8_SWEEP_SEED chooses another seed), KA typed or taken from
// the spectrum:
// - no life line of a gear the sets rate jumps across a safety of 1 or a knee by more than its
//   slope gives;
// - each limit is the gear's capacity: the torque at which the weaker gear's safety is 1 without
//   application factor (found here by bisection on the pair's rating).
// Whether a spectrum is named is its Miner damage on the mesh's own life line
// (spectrum_verdict_test.cpp holds that property, both ways).
// The counts and the seed are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "drawings/load_spectrum_drawing.h"
#include "foundation/calc_messages.h"
#include "foundation/numeric.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/life.h"
#include "kernel/mesh_transfer.h"
#include "kernel/pair_calc.h"
#include "kernel/strength.h"
#include "reports/loaded_sets.h"
#include "reports/project_sweep.h"
#include "reports/report_fixture.h"

#ifdef QIR8_BUILT_DATA_DIR
namespace qir8::reports::spectrum_testing {

using foundation::CurrentCalc;
using foundation::Real;
using kernel::Doc;
using testing::LoadSet;
using testing::MeshMessageListed;

// The torque of gear 1 of a mesh at which the smaller safety of its gears (kind 1 tooth root, 2
// flank) is target, with no application factor, by bisection on the pair's rating; the mesh's
// spectrum as the pair takes it, the gears' lines and ZL·Zv·ZR besides. The document stays as it is.
struct MeshRating {
  Real torque = 0;
  std::vector<kernel::LoadSpectrumItem> items;
  int heatTreatment[3]{}, materialClass[3]{};
  Real zLvR = 1;
  int method = 0;
};
MeshRating RateMesh(int32_t mesh, int kind, Real target) {
  kernel::Document copy = Doc();
  const kernel::DocumentScope scope(copy);
  kernel::LoadMesh(mesh);
  kernel::CalcPairGeometry();
  auto& o = Doc().PairOperatingData;
  const auto& w = Doc().PairWorkData;
  MeshRating r;
  for (int32_t i = 1; i <= o.LoadSpectrumCount && i < kernel::kLoadSpectrumSize; ++i)
    if (kernel::IsLoadStep(o.LoadSpectrumItems[static_cast<size_t>(i)]))
      r.items.push_back(o.LoadSpectrumItems[static_cast<size_t>(i)]);
  for (int i = 1; i <= 2; ++i) r.heatTreatment[i] = o.HeatTreatment[i], r.materialClass[i] = o.MaterialClass[i];
  r.method = w.CalcMethodCode;
  o.KAF = o.KAH = 1;
  const Real n1 = o.n[1];
  auto safety = [&](Real t) {
    o.T[1] = t;
    o.P = t * 2 * foundation::kPi * n1 / 60 / 1000;
    CurrentCalc().FatalFlag = 0;
    kernel::CalcPairStrength();
    return kind == 1 ? std::min(o.SF[1], o.SF[2]) : std::min(o.SH[1], o.SH[2]);
  };
  Real lo = 0, hi = std::max<Real>(std::fabs(o.T[1]), 1);
  for (int k = 0; k < 60 && safety(hi) >= target; ++k) hi *= 2;
  for (int k = 0; k < 60; ++k) {
    const Real t = (lo + hi) / 2;
    (safety(t) >= target ? lo : hi) = t;
  }
  r.torque = lo;
  r.zLvR = w.ZL * w.Zv * w.ZR;
  return r;
}

// Miner's sum of a spectrum on a load curve through (Nn, Tn) of exponent p (cycles N(T) = Nn
// (Tn/T)^p on both sides of Nn).
Real MinerSum(const std::vector<kernel::LoadSpectrumItem>& items, Real tn, Real nn, Real p) {
  Real d = 0;
  for (const auto& it : items) d += it.N * std::pow(std::fabs(it.T) / tn, p) / nn;
  return d;
}

// Where ln NL on a fine grid of x = 1/S from xLow to xHigh changes between two neighbouring points
// by more than it does on either side (a straight segment changes by the same step, a knee by a
// step between its segments' two), the x of that interval; 0 when nowhere. The endurance value
// caps the line; the grid ends where the line fails at once (beyond its static point).
Real JumpOfLine(const std::function<Real(Real)>& cycles, Real xLow, Real xHigh) {
  std::vector<Real> x, l;
  for (Real v = xLow; v <= xHigh; v *= 1.0004L) {
    const Real nl = std::min(cycles(1 / v), kernel::kEnduranceCycles);
    if (!(nl > 0)) break;
    x.push_back(v);
    l.push_back(std::log(nl));
  }
  for (size_t k = 1; k + 2 < l.size(); ++k) {
    const Real d = std::fabs(l[k + 1] - l[k]);
    const Real beside = std::max(std::fabs(l[k] - l[k - 1]), std::fabs(l[k + 2] - l[k + 1]));
    if (d > 1.05L * beside + 1e-9L) return x[k];
  }
  return 0;
}

// A seeded spectrum of the set's torque TIn: 0 mild (falling steps 1.2 to 0.5 TIn), 1 with peaks
// (two short steps of 2 to 4.5 TIn before mild ones), 2 rising (steps from 0.5 to 2 TIn in rising
// order), all scaled by one factor of 0.6 to 1.8.
std::vector<kernel::LoadSpectrumItem> SeededSpectrum(int kind, Real tIn, std::mt19937_64& rng) {
  auto uniform = [&](Real a, Real b) { return a + (b - a) * std::uniform_real_distribution<double>(0, 1)(rng); };
  auto cycles = [&](Real a, Real b) { return std::round(std::exp(uniform(std::log(a), std::log(b)))); };
  const Real scale = uniform(0.6L, 1.8L);
  std::vector<Real> factors;
  std::vector<kernel::LoadSpectrumItem> out;
  if (kind == 1) {
    std::vector<Real> peaks = {uniform(2, 4.5L), uniform(2, 4.5L)};
    std::sort(peaks.rbegin(), peaks.rend());
    for (Real f : peaks) out.push_back({cycles(50, 5000), scale * f * tIn});
  }
  std::vector<Real> steps = {1.2L, uniform(0.8L, 1.2L), uniform(0.5L, 0.8L), uniform(0.5L, 0.8L)};
  if (kind == 2) {
    steps = {0.5L, uniform(0.5L, 1), uniform(1, 2), 2};
    std::sort(steps.begin(), steps.end());
  } else {
    std::sort(steps.rbegin(), steps.rend());
  }
  for (Real f : steps) out.push_back({cycles(kind == 2 ? 1E4L : 1E5L, kind == 2 ? 1E6L : 5E6L), scale * f * tIn});
  return out;
}

class SpectrumLimits : public testing::ReportTest {};

// The example with the first two steps of its spectrum raised to 1,350 and 1,200 Nm of the set's
// 350 Nm (for 450 and 400). Si-Pi takes them scaled by T1/TIn = 66.111/350: 1E4 cycles of 255.0 Nm,
// 1E5 of 226.67, then 1E6 of 66.11, 1E7 of 47.22, 1E8 of 28.33. Its root, rated without application
// factor, has SF = 1 at 129.3 Nm (the permissible torque, found within 0.01 of SF = 1, is 129.7).
// On the root's load curve of life-table row 2 (NnF = 3E6, pF = 8.738) Miner's sum through TnF is
//   [1E4 (255.0/129.7)^8.738 + 1E5 (226.67/129.7)^8.738] / 3E6 = (3.677E6 + 1.314E7) / 3E6 = 5.6
// a block (the other steps lie below the endurance end; 5.75 at 129.3 Nm). On Si's own ISO root
// line, with Si's SF at 255.0 and 226.67 Nm (0.4843 and 0.5480), the damage is 8.27 (worked in
// spectrum_verdict_test.cpp): the root breaks in the first block, named "D F > 1 (0.12)" (1/8.27).
// The equivalent torque stays the load curve's: KAF of the spectrum 2.0572, TeqF = 136.0 Nm for
// Neq = 1.111E7 cycles (all steps of T1/2 and more), past the endurance end NnF = 3E6, where the
// curve is flat: TnFeq = TeqF = 136.0 Nm and T0Feq = 136.0 (3E6/1E3)^(1/8.738) = 136.0 x 2.500 =
// 340.0 Nm (the line carried on past NnF gave TnFeq 158.0, which no verdict reads). The gear's capacity does not depend on the application factor typed:
// with KA 1.25 the permissible torque is 129.7/1.25 and TnF again 129.7, and the steps are rated
// without it.
TEST_F(SpectrumLimits, PeaksBeyondTheRootLimitAreNamed) {
  for (const Real ka : {1.0L, 1.25L, 0.0L}) {  // 0: KA from the spectrum
    SCOPED_TRACE(static_cast<double>(ka));
    ASSERT_TRUE(LoadSet(std::string(testing::kSpectrumSetsFolder) + "/peaks.qr8"));
    auto& o = Doc().PairOperatingData;
    o.KAFromSpectrum = ka == 0 ? 1 : 0;
    if (ka != 0) o.KAF = o.KAH = ka;
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    const auto& g = Doc().GearSet;
    constexpr int32_t m = kernel::kMeshSiPi;
    const MeshRating root = RateMesh(m, 1, 1);
    EXPECT_NEAR(static_cast<double>(root.torque), 129.33, 0.05);
    // The permissible torque is found within 0.01 of a safety of 1.
    EXPECT_NEAR(static_cast<double>(g.TnF[m] / root.torque), 1, 0.012);
    const auto& l = Doc().LifeRecord;
    EXPECT_NEAR(static_cast<double>(MinerSum(root.items, root.torque, l.NnF, l.pF)), 5.75, 0.02);
    EXPECT_NEAR(static_cast<double>(g.TnFeq[m]), 136.0, 0.1);
    EXPECT_NEAR(static_cast<double>(g.TnFeq[m]), static_cast<double>(g.TeqF[m]), 1E-9);
    EXPECT_NEAR(static_cast<double>(g.T0Feq[m]), 340.0, 0.2);
    EXPECT_TRUE(MeshMessageListed("Warning: D F > 1 (0.12) !", m));
    // The printout says it as the calculation does, under the mesh's name.
    const auto lines = TxtLines([] { drawings::PrintSetLoadSpectrumReport(); });
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& s) { return s == "Warning: D F > 1 (0.12) ! (Si-Pi)"; }));
  }
}

TEST_F(SpectrumLimits, LifeLinesAndMinerSumsOfSeededSpectra) {
  std::vector<std::string> sets = testing::SpectrumPropertySets();
  const uint64_t seed = testing::SweepSeed();
  std::mt19937_64 rng(seed);
  int spectra = 0, skipped = 0, meshes = 0, beyond = 0, inside = 0;
  std::set<std::tuple<int, int, int, long long>> lines;  // method, heat treatment, class, ZL·Zv·ZR
  std::vector<std::string> failures;
  for (const std::string& set : sets) {
    for (int kind = 0; kind < 3; ++kind) {
      if (!LoadSet(set) || Doc().GearSetData.TIn == 0) {
        ++skipped;
        continue;
      }
      auto& d = Doc();
      const auto items = SeededSpectrum(kind, std::fabs(d.GearSetData.TIn), rng);
      for (size_t i = 0; i < items.size(); ++i) d.GearSetData.StoredLoadSpectrum[i + 1] = items[i];
      d.PairOperatingData.LoadSpectrumCount = static_cast<int32_t>(items.size());
      if (d.PairOperatingData.LifeRow < 1 || d.PairOperatingData.LifeRow > 4) d.PairOperatingData.LifeRow = 2;
      d.PairOperatingData.KAFromSpectrum = static_cast<int32_t>(rng() % 2);
      kernel::CalcGearSet();
      if (CurrentCalc().FatalFlag) {
        ++skipped;
        continue;
      }
      ++spectra;
      const auto& g = Doc().GearSet;
      for (int32_t m = 1; m <= 4; ++m) {
        if (!(g.Nsum[m] > 0 && g.TnF[m] > 0 && g.TnH[m] > 0)) continue;
        ++meshes;
        for (int k = 1; k <= 2; ++k) {
          // The permissible torque is found within 0.01 of a safety of 1: the limit lies between
          // the torques of safeties 1.01 and 0.99.
          const MeshRating r = RateMesh(m, k, 0.99L);
          if (k == 1) {
            for (int i = 1; i <= 2; ++i)
              lines.insert({r.method, r.heatTreatment[i], r.materialClass[i], std::llround(r.zLvR * 1E6L)});
          }
          const Real limit = k == 1 ? g.TnF[m] : g.TnH[m];
          const bool named = MeshMessageListed(k == 1 ? "Warning: D F " : "Warning: D H ", m);
          (named ? beyond : inside) += 1;
          if (limit > r.torque * 1.0001L || limit < RateMesh(m, k, 1.01L).torque * 0.9999L) {
            char text[200];
            std::snprintf(text, sizeof text, "%s spectrum %d mesh %d %s: limit %.3Lf outside the capacity",
                          set.c_str(), kind, m, k == 1 ? "root" : "flank", limit);
            failures.push_back(text);
          }
        }
      }
    }
  }
  // The lines of every gear the sets rate. DIN 3990's lines end at their knee (S = 1), beyond which
  // the gear endures; its line of extreme pitting, two lines that meet near f = 1.3 only roughly, is
  // not held to this.
  for (const auto& [method, ht, mc, z] : lines) {
    const Real zLvR = static_cast<Real>(z) / 1E6L;
    const auto h = static_cast<uint16_t>(ht), c = static_cast<uint16_t>(mc);
    std::vector<std::pair<const char*, std::function<Real(Real)>>> checks;
    if (method == 4) {
      checks.push_back({"ISO pitting", [&](Real s) { return kernel::FlankCyclesIso(h, c, 0, s, zLvR); }});
      checks.push_back({"ISO extreme pitting", [&](Real s) { return kernel::FlankCyclesIso(h, c, 2, s, zLvR); }});
      checks.push_back({"ISO root", [&](Real s) { return kernel::RootCyclesIso(h, c, s); }});
    } else {
      checks.push_back({"DIN pitting", [&](Real s) { return kernel::FlankCyclesDin(h, c, 0, s, zLvR); }});
      checks.push_back({"DIN root", [&](Real s) { return kernel::RootCyclesDin(h, c, s); }});
    }
    for (const auto& [name, line] : checks) {
      foundation::ResetCalcMessages();
      const Real at = JumpOfLine(line, method == 4 ? 0.8L : 1.0001L, 3);
      if (at != 0) {
        char text[200];
        std::snprintf(text, sizeof text, "%s, heat treatment %d, class %d, ZL*Zv*ZR %.6Lf: jumps at SH/SF %.5Lf", name,
                      ht, mc, zLvR, 1 / at);
        failures.push_back(text);
      }
    }
  }
  std::printf("seed %llu: %zu sets, %d spectra (%d skipped), %d meshes, %d limits named, %d inside, %zu lines\n",
              static_cast<unsigned long long>(seed), sets.size(), spectra, skipped, meshes, beyond, inside,
              lines.size());
  for (const std::string& f : failures) ADD_FAILURE() << f;
  EXPECT_GT(beyond, 0);
  EXPECT_GT(inside, 0);
}

}  // namespace qir8::reports::spectrum_testing
#endif
