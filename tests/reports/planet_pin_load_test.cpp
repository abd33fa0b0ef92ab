// The pin of a planet carries the balance of the tangential forces of every mesh the planet takes
// part in: the outer planet Pe those of Pi-Pe, Pe-H and Se-Pe, in every drive, and no less than
// their sum with Pi's force at its own contact. The spectrum's mean load on a planet bearing is
// averaged with the bearing's own life exponent.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "project/project_file.h"
#include "reports/gear_set_report.h"
#include "reports/project_sweep.h"
#include "reports/report_fixture.h"

namespace qir8::reports::testing {
namespace {

using foundation::CurrentCalc;
using foundation::Real;
using kernel::Doc;

// The shafts of a drive by their codes (1 Si, 2 C, 3 H, 4 Se); 0 for the drive the file keeps.
struct PinDrive {
  int16_t in = 0, out = 0, controlled = 0, free = 0;
};

class PlanetPinLoad : public ReportTest {
 protected:
  // The set of the file, in the drive given (the controlled shaft held), calculated.
  bool Calculate(const std::string& path, const PinDrive& drive) {
    CurrentCalc().AbortFlag = 0;
    std::string problem;
    project::LoadProjectFile(SourceFile(path), &problem);
    if (CurrentCalc().AbortFlag != 0) return false;
    auto& s = Doc().GearSetData;
    if (drive.in != 0) {
      s.DriveIn = drive.in;
      s.DriveOut = drive.out;
      s.DriveControlled = drive.controlled;
      s.DriveFree = drive.free;
      s.nControlled = 0;
    }
    kernel::CalcGearSet();
    return CurrentCalc().FatalFlag == 0;
  }
  // The part of the pin load that the tooth forces make (the centrifugal force FfP taken out).
  static Real ToothPart(Real load, int k) {
    const Real centrifugal = Doc().GearSetData.FfP[k];
    return std::sqrt(load * load - centrifugal * centrifugal);
  }
};

// By hand from the mesh results (Ftw of Si-Pi, Pi-Pe, Pe-H, Se-Pe in N, each at the planet's working
// circle): Pi carries Ftw1 + Ftw2. On Pe the ring's force balances the moments of Pi's and Se's
// forces; these two act the same way where both stages load the ring the same way, else against
// each other. Along one line (Pi's contact taken on Se's side) Pe carries |Ftw2 +- Ftw4| + Ftw3; with
// Pi's force at its own contact, AnglePe around Pe from Se's (the triangle of the set's axis and the
// planets' centres, a = 42.6779, 31.8590, 47.5909 mm for the example, 90.3183, 83.8391, 157.2344 for
// helical100: 61.2513 and 26.5024 deg), the vector sum; the pin takes the larger.
//  - example as kept (Si in, C out, H held, Se free): Se idle, Pe 4272.2904 + 4412.6045 = 8684.8949
//    as before (with FfP 390.071: FlPN 8693.650).
//  - example, Se in, H out, C held, Si free: Pi idle, Pe 3677.1704 + 3677.1704 = 7354.3408, twice
//    the one mesh's force the pin took before.
//  - example, Si in, H out, Se held, C free: both suns loaded, ring torques -840 Nm (inner stage)
//    and +326.67 Nm (outer): Pi's and Se's forces oppose, Pe |4272.2904 - 1716.0129| + 2696.5916 =
//    5252.8691 (moments on Pe: 4272.2904 x 32.7693 - 1716.0129 x 31.7273 = 2696.5916 x 31.7273 =
//    85556 Nmm; at the contacts 4821, less); before 4272.2904 + 2696.5916 = 6968.88.
//  - example, Si in, C out, Se held, H free: the ring carries nothing, Pi's and Se's forces oppose:
//    along one line |4272.2904 - 4412.6045| = 140.31 only; at the contacts
//    (4272.2904 sin 61.2513, 4272.2904 cos 61.2513 - 4412.6045) = (3745.68, -2357.77): 4425.97.
//  - helical100 with the example's needle cages as kept (Se in, H out, C held, Si free): Se-Pe and
//    Pe-H 1104.2339 each, Pe 2208.4678; its two K16x20x10 take 1104.23 N each (before 552.12):
//    L10h 46,495 h x (1/2)^(10/3) = 4,613 h.
//  - helical100, Si in, H out, Se held, C free: |1551.3295 - 750.9978| + 816.3020 = 1616.6337.
//  - helical100, Si in, C out, Se held, H free: along one line |1551.3295 - 1567.2998| = 15.97; at
//    the contacts (1551.3295 sin 26.5024, 1551.3295 cos 26.5024 - 1567.2998) = (692.26, -178.99):
//    715.02.
TEST_F(PlanetPinLoad, OuterPlanetsPinCarriesEveryMeshOfItsPlanet) {
  struct Case {
    const char* name;
    const char* set;
    PinDrive drive;
    Real pi, pe;  // N, tooth forces on the pins
  };
  const char* kExample = "data/example.qr8";
  const char* kHelical = "tests/reports/fixtures/formed_sets/helical100-bearings.qr8";
  const Case cases[] = {
      {"example as kept: Se idle", kExample, {}, 4282.7216L + 4272.2904L, 8684.8949L},
      {"example, Se to H: Pi idle", kExample, {4, 3, 2, 1}, 0, 7354.3408L},
      {"example, Si to H, Se held: both suns", kExample, {1, 3, 4, 2}, 4282.7216L + 4272.2904L, 5252.8691L},
      {"example, Si to C, Se held, H free", kExample, {1, 2, 4, 3}, 4282.7216L + 4272.2904L, 4425.9675L},
      {"helical100 as kept: Pi idle", kHelical, {}, 0, 2208.4678L},
      {"helical100, Si to H, Se held: both suns", kHelical, {1, 3, 4, 2}, 1553.7297L + 1551.3295L, 1616.6337L},
      {"helical100, Si to C, Se held, H free", kHelical, {1, 2, 4, 3}, 1553.7297L + 1551.3295L, 715.0236L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Calculate(c.set, c.drive));
    const auto& s = Doc().GearSetData;
    EXPECT_NEAR(ToothPart(s.FlPN[1], 1), c.pi, 2e-3L);
    EXPECT_NEAR(ToothPart(s.FlPN[2], 2), c.pe, 2e-3L * (1 + s.FfP[2] / c.pe));
  }

  // The printout shows the load, the bearing's life follows it.
  ASSERT_TRUE(Calculate(kHelical, {}));
  const auto& s = Doc().GearSetData;
  const kernel::WaelzLagerTyp& pe = Doc().PlanetBearingData[2];
  EXPECT_NEAR(pe.P, 2208.4678L / 2, 2e-3L);
  EXPECT_NEAR(pe.L10 * 1000000 / std::fabs(s.nPeBearing) / 60, 4613, 1);
  const auto lines = TxtLines([] { PrintGearSetReport(0); });
  const auto row = Row(lines, "bearing load planet wheel nom", "FlPN");
  ASSERT_GE(row.size(), 5u);
  EXPECT_NE(row[4].find("2208"), std::string::npos) << row[4];
}

// The example's spectrum over TIn 350 Nm: 450, 400, 350, 250, 150 Nm for 1e4 .. 1e8 load changes
// (Nsum 111,110,000). With the exponent 10/3 of its needle cages the mean torque is
// (sum N T^(10/3) / Nsum)^(3/10) = 171.829 Nm, 0.490941 of TIn; with the exponent 3 of a ball
// bearing (sum N T^3 / Nsum)^(1/3) = 169.798 Nm, 0.485136, the spectrum's cube mean.
TEST_F(PlanetPinLoad, MeanBearingLoadTakesTheBearingsLifeExponent) {
  struct Case {
    const char* name;
    uint16_t typeOfRow1;  // 0: as kept (needle cage)
    Real row1, row2;
  };
  const Case cases[] = {{"needle cages", 0, 0.490941L, 0.490941L},
                        {"a groove ball bearing for Pi", 1, 0.485136L, 0.490941L}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Calculate("data/example.qr8", {}));
    if (c.typeOfRow1 != 0) {
      Doc().PlanetBearingData[1].TypeCode = c.typeOfRow1;
      kernel::CalcGearSet();
      ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    }
    const auto& s = Doc().GearSetData;
    EXPECT_NEAR(ToothPart(s.FlPm[1], 1) / ToothPart(s.FlPN[1], 1), c.row1, 1e-6L);
    EXPECT_NEAR(ToothPart(s.FlPm[2], 2) / ToothPart(s.FlPN[2], 2), c.row2, 1e-6L);
  }
}

// Over every project file the tests hold and the sets that once showed a fault, each in seeded
// drives (each shaft in turn the input, the output, the controlled one held or driven, or the free
// one; with and without power split) and with a seeded load spectrum (as the file keeps it, none,
// mild, with peaks, rising): the pin of each planet carries the balance of the tangential forces of
// its meshes as the mesh results give them, and the spectrum's mean load on it is formed with its
// bearing's life exponent. The directions on Pe are found from the moments alone: the ring's force
// times Pe's working radius in Pe-H balances Pi's and Se's forces times theirs, which tells whether
// these two act the same way; Pi's contact lies at the angle at Pe of the triangle of the centre
// distances. The pin takes the larger of the sums along one line and at the contacts. The counts
// and the seed are printed.
class PlanetPinLoadProperty : public PlanetPinLoad {
 protected:
  // A load spectrum of the kind drawn: torques as fractions of TIn over 1e3 .. 1e8 load changes.
  static void DrawSpectrum(std::mt19937_64& rng, const std::string& kind) {
    auto& s = Doc().GearSetData;
    std::uniform_real_distribution<double> unit(0, 1);
    int32_t& count = Doc().PairOperatingData.LoadSpectrumCount;
    if (kind == "as kept") return;
    for (auto& item : s.StoredLoadSpectrum) item = {};
    count = kind == "none" ? 0 : std::uniform_int_distribution<int>(2, 5)(rng);
    for (int i = 1; i <= count; ++i) {
      Real cycles = std::pow(10.0L, 3 + 5 * unit(rng));
      Real fraction = 0.6L + 0.4L * unit(rng);
      if (kind == "with peaks" && i <= 2) {
        fraction = 1.5L + 2 * unit(rng);
        cycles /= 100;
      }
      if (kind == "rising") fraction = 0.5L + 1.5L * i / count;
      s.StoredLoadSpectrum[static_cast<size_t>(i)] = {cycles, fraction * s.TIn};
    }
  }
  // The spectrum's mean torque over TIn with the life exponent p, each step weighted by its load
  // changes; 1 without a spectrum of several steps.
  static Real MeanOfSpectrum(Real p) {
    const auto& s = Doc().GearSetData;
    const int32_t count = std::min<int32_t>(Doc().PairOperatingData.LoadSpectrumCount, kernel::kLoadSpectrumSize - 1);
    Real cycles = 0, sum = 0;
    int steps = 0;
    for (int32_t i = 1; i <= count; ++i) {
      const auto& item = s.StoredLoadSpectrum[static_cast<size_t>(i)];
      if (item.N == 0) continue;
      ++steps;
      cycles += item.N;
      sum += item.N * std::pow(std::fabs(item.T / s.TIn), p);
    }
    return steps > 1 && cycles > 0 && s.TIn != 0 ? std::pow(sum / cycles, 1 / p) : Real{1};
  }
};

TEST_F(PlanetPinLoadProperty, EachPlanetsPinCarriesTheBalanceOfItsMeshForces) {
  const uint64_t seed = SweepSeed();
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<std::string> sets = FixtureSets();
  for (const std::string& saved : FixtureSets(true)) sets.push_back(saved);
  for (const std::string& repro : ReproSets()) sets.push_back(repro);
  for (const std::string& kept : ReproSets(kFormedSetsFolder)) sets.push_back(kept);
  const char* kSpectra[] = {"as kept", "none", "mild", "with peaks", "rising"};
  constexpr int kDrivesPerSet = 4;
  std::map<std::string, int> counts;
  for (const std::string& set : sets) {
    for (int draw = 0; draw < kDrivesPerSet; ++draw) {
      std::array<int16_t, 4> shafts{1, 2, 3, 4};
      std::shuffle(shafts.begin(), shafts.end(), rng);
      const bool driven = unit(rng) < 0.4;
      const Real drivenShare = (unit(rng) < 0.5 ? -1 : 1) * (0.2L + 0.6L * unit(rng));
      const bool split = unit(rng) < 0.3;
      const std::string spectrum = kSpectra[std::uniform_int_distribution<int>(0, 4)(rng)];
      CurrentCalc().AbortFlag = 0;
      std::string problem;
      project::LoadProjectFile(SourceFile(set), &problem);
      ASSERT_EQ(CurrentCalc().AbortFlag, 0) << set << ": " << problem;
      auto& s = Doc().GearSetData;
      s.DriveIn = shafts[0];
      s.DriveOut = shafts[1];
      s.DriveControlled = shafts[2];
      s.DriveFree = shafts[3];
      s.nControlled = driven ? drivenShare * s.nIn : 0;
      s.PowerSplit = split ? 1 : 0;
      DrawSpectrum(rng, spectrum);
      const std::string what = set + ", drive " + std::to_string(shafts[0]) + std::to_string(shafts[1]) +
                               std::to_string(shafts[2]) + std::to_string(shafts[3]) + (driven ? " driven" : " held") +
                               (split ? ", power split" : "") + ", spectrum " + spectrum;
      SCOPED_TRACE(what);
      kernel::CalcGearSet();
      if (CurrentCalc().FatalFlag != 0) {
        ++counts["stopped by a fatal message"];
        continue;
      }
      ++counts["calculated"];
      const auto& g = Doc().GearSet;
      const Real F1 = g.Ftw[1], F2 = g.Ftw[2], F3 = g.Ftw[3], F4 = g.Ftw[4];
      // Pe's working radii in Pi-Pe (its gear 2), Pe-H and Se-Pe (its gear 1 in the set record).
      const Real r2 = g.dw2[2] / 2, r3 = g.dw1[3] / 2, r4 = g.dw1[4] / 2;
      // Pi's and Se's forces the same way (+1) or against each other (-1): the one that balances.
      const Real same = std::fabs(std::fabs(F2 * r2 + F4 * r4) - F3 * r3);
      const Real against = std::fabs(std::fabs(F2 * r2 - F4 * r4) - F3 * r3);
      const Real scale = F2 * r2 + F3 * r3 + F4 * r4 + 1;
      EXPECT_LE(std::min(same, against), 1e-9L * scale) << "Pe's moments do not balance";
      const Real sense = same <= against ? 1 : -1;
      // Along one line, Pi's force taken in the way of the line: the ring's force acts the way its
      // moment balances the inner ones.
      const Real fromSe = sense * F4;
      const Real fromH = F2 * r2 + fromSe * r4 < 0 ? -F3 : F3;
      // Pi's contact on Pe at the angle at Pe of the triangle of the set's axis and the two
      // planets' centres, from Se's.
      const Real a1 = g.a[1], a2 = g.a[2], a3 = std::fabs(g.a[3]);
      const Real angle = std::acos(std::clamp<Real>((a3 * a3 + a2 * a2 - a1 * a1) / (2 * a3 * a2), -1, 1));
      const Real onOneLine = std::fabs(F2 + fromSe + fromH);
      const Real atContacts = std::hypot(F2 * std::sin(angle), F2 * std::cos(angle) + fromSe + fromH);
      const Real pe = std::max(onOneLine, atContacts);
      if (atContacts > onOneLine * (1 + 1e-9L)) ++counts["Pe's forces larger at their contacts than along one line"];
      const Real pi = F1 + F2;
      if (F2 > 0 && F4 > 0)
        ++counts[sense > 0 ? "both suns, forces on Pe the same way" : "both suns, forces on Pe against each other"];
      if (F2 == 0 && F4 > 0) ++counts["Pi idle, Se loaded"];
      if (F4 == 0 && F2 > 0) ++counts["Se idle, Pi loaded"];
      const Real tol = 1e-9L * (F1 + F2 + F3 + F4) + 1e-9L;
      EXPECT_NEAR(s.FlPN[1], std::hypot(s.FfP[1], pi), tol);
      EXPECT_NEAR(s.FlPN[2], std::hypot(s.FfP[2], pe), tol);
      for (int k : {1, 2}) {
        const Real p = kernel::IsBallBearingType(Doc().PlanetBearingData[k].TypeCode) ? Real{3} : Real{10} / 3;
        EXPECT_NEAR(s.FlPm[k], std::hypot(s.FfP[k], MeanOfSpectrum(p) * (k == 1 ? pi : pe)), 1e-8L * (pi + pe) + 1e-9L)
            << "row " << k;
      }
      if (::testing::Test::HasFailure()) {
        std::printf("%s: Ftw %.4Lf %.4Lf %.4Lf %.4Lf FlPN %.4Lf %.4Lf\n", what.c_str(), F1, F2, F3, F4, s.FlPN[1],
                    s.FlPN[2]);
        return;
      }
    }
  }
  std::printf("planet pin load property, seed %llu, %zu sets x %d drives", static_cast<unsigned long long>(seed),
              sets.size(), kDrivesPerSet);
  for (const auto& [what, count] : counts) std::printf("; %s: %d", what.c_str(), count);
  std::printf("\n");
  EXPECT_GT(counts["both suns, forces on Pe against each other"], 0);
  EXPECT_GT(counts["Pi idle, Se loaded"], 0);
  EXPECT_GT(counts["Se idle, Pi loaded"], 0);
}

}  // namespace
}  // namespace qir8::reports::testing
