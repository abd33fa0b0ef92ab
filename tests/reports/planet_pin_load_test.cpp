// The pin of a planet carries the vector sum of every tooth force on the planet, tangential and
// radial, each at its own contact, with the planet's centrifugal force: the larger of the two load
// directions, and no less than the tangential forces of its meshes summed. The spectrum's mean load
// on a planet bearing is averaged with the bearing's own life exponent.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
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
  // The larger resultant, over both load directions, of the tooth forces on planet k (1 Pi, 2 Pe)
  // times share and its centrifugal force; *sense tells whether Pi's and Se's forces turn Pe the
  // same way (+1) or not (-1).
  static Real Resultant(int k, Real share, Real* sense) {
    using Vector = std::complex<Real>;
    const auto& g = Doc().GearSet;
    const auto& s = Doc().GearSetData;
    const Real pi = std::acos(Real{-1});
    kernel::MeshArray<Real> F{}, alpha{};
    for (int m = 1; m <= 4; ++m) {
      F[m] = share * g.Ftw[m];
      alpha[m] = g.alphawt[m] * pi / 180;
    }
    const Real a1 = g.a[1], a2 = g.a[2], a3 = std::fabs(g.a[3]);
    auto angle = [](Real near1, Real near2, Real opposite) {
      return std::acos(std::clamp<Real>((near1 * near1 + near2 * near2 - opposite * opposite) / (2 * near1 * near2), -1, 1));
    };
    const Real atPe = angle(a3, a2, a1), atO = pi - atPe - angle(a1, a2, a3);
    // The normal force of a mesh on a planet from its contact at angle t, turning it the way w.
    auto tooth = [pi](Real ftw, Real alphawt, Real t, Real w) {
      return std::polar(ftw / std::cos(alphawt), t + pi - w * (pi / 2 - alphawt));
    };
    const Real r2 = g.dw2[2] / 2, r3 = g.dw1[3] / 2, r4 = g.dw1[4] / 2;
    const Real same = std::fabs(std::fabs(F[2] * r2 + F[4] * r4) - F[3] * r3);
    const Real against = std::fabs(std::fabs(F[2] * r2 - F[4] * r4) - F[3] * r3);
    const Real scale = F[2] * r2 + F[3] * r3 + F[4] * r4 + 1;
    EXPECT_LE(std::min(same, against), 1e-9L * scale) << "Pe's moments do not balance";
    *sense = same <= against ? 1 : -1;
    Real largest = 0;
    for (const Real w : {Real{1}, Real{-1}}) {
      const Vector peOnPi = tooth(F[2], alpha[2], -atPe, -w);
      Vector total;
      if (k == 1) {
        total = tooth(F[1], alpha[1], atO + pi, w) + peOnPi + std::polar(s.FfP[1], atO);
      } else {
        const Real turnSe = -w * *sense;
        const Real moment = -w * F[2] * r2 + turnSe * F[4] * r4;
        total = -peOnPi + tooth(F[4], alpha[4], pi, turnSe) + tooth(F[3], alpha[3], 0, moment > 0 ? -1 : 1) +
                Vector(s.FfP[2], 0);
      }
      largest = std::max(largest, std::abs(total));
    }
    return largest;
  }
  // What the pin of planet k carries when the tooth forces are share times the nominal ones: the
  // larger resultant, never below the tangential forces summed with the centrifugal force across.
  static Real PinLoad(int k, Real share) {
    const auto& g = Doc().GearSet;
    Real sense = 1;
    const Real tangential = k == 1 ? g.Ftw[1] + g.Ftw[2] : g.Ftw[2] + g.Ftw[3];
    return std::max(Resultant(k, share, &sense), std::hypot(Doc().GearSetData.FfP[k], share * tangential));
  }
};

// By hand from the geometry and the mesh results. The triangle of the set's axis O and the centres
// of Pi and Pe (a1 = a[1], a2 = a[2], A3 = |a[3]|) gives the angle at O between the planets
// (PairAngle d), at Pe between O and Pi (ge) and at Pi between O and Pe (gi) by the law of cosines.
// With Pe on the x axis and Pi at a1 (cos d, sin d) the contacts lie: on Pi, Si's towards O (angle
// d + 180 deg), Pe's towards Pe (-ge); on Pe, Se's towards O (180), H's away from it (0), Pi's
// towards Pi (180 - ge). A mesh's tooth force on a planet is its normal force Ftw / cos(alphawt)
// along the line of action, at 90 - alphawt from the line of centres: from a contact at angle t it
// points at t + 180 - s (90 - alphawt), s the way it turns the planet (+1 counter-clockwise); its
// radial part Ftw tan(alphawt) (the transverse working pressure angle) pushes the planet's centre
// away from the contact. Pi's two forces turn it opposite ways; Pe takes Pi's force reversed, Se's
// and the ring's turn it so that the moments Ftw dw/2 balance. The centrifugal force FfP points
// away from O. The other load direction reverses every s. Rounded figures below in N, mm, deg.
//  - example (spur; a 42.6779, 31.8590, 47.5909; d 40.8805, ge 61.2513, gi 77.8681; alphawt
//    25.1094, 25.4055, 21.0989, 21.0989): as kept (Si in, C out, H held, Se free): Ftw 4282.7216,
//    4272.2904, 4412.6045, 0 (Frw 2007.03, 2029.14, 1702.58), FfP 299.2545 and 390.0713: Pi
//    8750.156 (other way 2012.07), Pe 9201.566 (5796.84), against the sums with FfP across them
//    8560.244 and 8693.650 (before: those sums).
//  - example, Si in, C out, Se held, H free: Ftw 4282.7216, 4272.2904, 0, 4412.6045, FfP 121.1857
//    and 157.9628: Pe 7774.193 one way, 1077.758 the other, the sum 4275.210; before 4428.8 (the
//    tangential forces at the contacts). Pi 8610.237 (2143.47; sum 8555.870).
//  - example, Si in, H out, Se held, C free: Ftw 4282.7216, 4272.2904, 2696.5916, 1716.0129: Pi's
//    and Se's forces on Pe turn it opposite ways (4272.2904 x 32.7693/2 - 1716.0129 x 31.7273/2 =
//    2696.5916 x 31.7273/2): the resultants 4673.29 and 5667.42 stay below the sum 6970.672,
//    which the pin takes.
//  - null (spur; a 99.5564, 81.4861, 127.8974; d 39.5741, ge 51.1100; alphawt 25.0249, 25.9087,
//    22.2180), Si in, C out, Se held, H free: Ftw 1770.8020, 1757.8394, 0, 1809.1594, FfP 407.8349
//    and 709.1155: Pe 3621.593 (617.32), the sum 1895.480, before 1694.8; Pi 3974.102 (sum
//    3552.132).
//  - ah22 (helical 22 deg, the transverse alphawt 23.0908, 23.4664, 23.4664, 23.4664; a 42.9734,
//    34.4758, 68.9517; d 24.0324, ge 30.5063), the same drive: Ftw 3394.9357, 3385.3758, 0,
//    3385.3758, FfP 60.0001 and 627.3633: Pe 5224.892 (1667.92), the sum 3443.015; Pi 7390.835
//    (4662.91; sum 6780.577).
TEST_F(PlanetPinLoad, PinCarriesTheResultantOfItsToothForcesAtTheirContacts) {
  struct Case {
    const char* name;
    const char* set;
    PinDrive drive;
    Real pi, pe;  // N, FlPN
  };
  const char* kExample = "data/example.qr8";
  const Case cases[] = {
      {"example as kept", kExample, {}, 8750.156L, 9201.566L},
      {"example, Si to C, Se held, H free", kExample, {1, 2, 4, 3}, 8610.237L, 7774.193L},
      {"example, Si to H, Se held, C free: the sum", kExample, {1, 3, 4, 2}, 8610.237L, 6970.672L},
      {"null, Si to C, Se held, H free", "data/null.qr8", {1, 2, 4, 3}, 3974.102L, 3621.593L},
      {"ah22 (helical), Si to C, Se held, H free", "tests/setdrawings/fixtures/ah22_si28.qr8", {1, 2, 4, 3},
       7390.835L, 5224.892L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Calculate(c.set, c.drive));
    const auto& s = Doc().GearSetData;
    EXPECT_NEAR(s.FlPN[1], c.pi, 0.02L);
    EXPECT_NEAR(s.FlPN[2], c.pe, 0.02L);
  }

  // The bearing follows: with the ring free Pe's two needle cages K16x20x10 (C 9500 N) take half
  // the spectrum's mean load each, 3884.99 / 2 = 1942.49 N (the tooth forces times 0.490941 at
  // their contacts, FfP as it is): L10 = (9500 / 1942.49)^(10/3) = 198.6e6 revolutions, at 2727.27
  // 1/min 1213 h (before 8344 h). The printout shows the load.
  ASSERT_TRUE(Calculate(kExample, {1, 2, 4, 3}));
  const auto& s = Doc().GearSetData;
  const kernel::WaelzLagerTyp& pe = Doc().PlanetBearingData[2];
  EXPECT_NEAR(pe.P, s.FlPm[2] / 2, 1e-9L);
  EXPECT_NEAR(pe.L10 * 1000000 / std::fabs(s.nPeBearing) / 60, 1213.4L, 0.1L);
  const auto lines = TxtLines([] { PrintGearSetReport(0); });
  const auto row = Row(lines, "bearing load planet wheel nom", "FlPN");
  ASSERT_GE(row.size(), 5u);
  EXPECT_NE(row[4].find("7774"), std::string::npos) << row[4];
}

// The example's spectrum over TIn 350 Nm: 450, 400, 350, 250, 150 Nm for 1e4 .. 1e8 load changes
// (Nsum 111,110,000). With the exponent 10/3 of its needle cages the mean torque is
// (sum N T^(10/3) / Nsum)^(3/10) = 171.829 Nm, 0.490941 of TIn; with the exponent 3 of a ball
// bearing (sum N T^3 / Nsum)^(1/3) = 169.798 Nm, 0.485136, the spectrum's cube mean. The mean load is
// the pin's load with the tooth forces scaled by that share, the centrifugal force as it is.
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
    EXPECT_NEAR(s.FlPm[1], PinLoad(1, c.row1), 1e-5L * s.FlPN[1]);
    EXPECT_NEAR(s.FlPm[2], PinLoad(2, c.row2), 1e-5L * s.FlPN[2]);
    EXPECT_NEAR(s.FlPN[1], PinLoad(1, 1), 1e-9L * s.FlPN[1]);
  }
}

// A spectrum of one step loads the bearings at its torque, as one of several does: the example with
// 1E6 cycles at 700 Nm (twice its TIn of 350 Nm) alone, and with one more cycle at 350 Nm. Alone, the
// mean torque is the step's, 2 TIn: the tooth forces twice the nominal ones, Pi's pin 17,265 N
// (before: the nominal 8,750 N, as if there were no spectrum). With the extra cycle the needle
// cages' mean is ((1E6 x 2^(10/3) + 1) / (1E6 + 1))^(3/10) = 2 (1 - 2.7E-8): the same load within a
// newton. Pi's needle cage has C 11,309 N: L10 = (11,309 / 17,265)^(10/3) = 0.243E6 revolutions,
// 0.447 h at its 9,079 1/min, both ways (before 4.31 h alone against 0.447 h: tenfold for one
// cycle). The report prints the spectrum's mean load FlPm for the one step too.
TEST_F(PlanetPinLoad, AOneStepSpectrumLoadsTheBearingsAtItsTorque) {
  std::vector<Real> lives;
  for (const int steps : {1, 2}) {
    SCOPED_TRACE(steps);
    CurrentCalc().AbortFlag = 0;
    project::LoadProjectFile(SourceFile("data/example.qr8"));
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    auto& s = Doc().GearSetData;
    ASSERT_EQ(s.TIn, 350);
    s.StoredLoadSpectrum[1] = {1E6L, 700};
    s.StoredLoadSpectrum[2] = {1, 350};
    Doc().PairOperatingData.LoadSpectrumCount = steps;
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    for (int k = 1; k <= 2; ++k) EXPECT_NEAR(s.FlPm[k], PinLoad(k, 2), 1e-4L * s.FlPN[k]) << k;
    EXPECT_NEAR(s.FlPm[1], 17265, 1);
    const kernel::WaelzLagerTyp& pi = Doc().PlanetBearingData[1];
    const Real hours = pi.L10 * 1000000 / std::fabs(s.nPiBearing) / 60;
    EXPECT_NEAR(hours, 0.447L, 0.001L);
    lives.push_back(hours);
    const auto lines = TxtLines([] { PrintGearSetReport(0); });
    EXPECT_GE(Row(lines, "bearing load load spectrum m", "FlPm").size(), 5u);
  }
  EXPECT_NEAR(lives[0] / lives[1], 1, 1e-6L);
}

// Over every project file the tests hold and the sets that once showed a fault, each in seeded
// drives (each shaft in turn the input, the output, the controlled one held or driven, or the free
// one; with and without power split) and with a seeded load spectrum (as the file keeps it, none,
// mild, with peaks, rising, a single step): the pin of each planet carries at least the resultant
// of its tooth forces and centrifugal force, formed here from the triangle of the centre distances and each
// mesh's normal force along its line of action (Ftw / cos alphawt at 90 - alphawt from the line of
// centres), in both load directions, and at least the tangential forces of its meshes summed; it
// carries no more than the larger of the two. The ways the forces on Pe turn it are found from the
// moments alone: the ring's force times Pe's working radius in Pe-H balances Pi's and Se's forces
// times theirs. The spectrum's mean load is formed likewise with the tooth forces scaled by the
// mean torque of the bearing's own life exponent. The counts and the seed are printed.
class PlanetPinLoadProperty : public PlanetPinLoad {
 protected:
  // A load spectrum of the kind drawn: torques as fractions of TIn over 1e3 .. 1e8 load changes.
  static void DrawSpectrum(std::mt19937_64& rng, const std::string& kind) {
    auto& s = Doc().GearSetData;
    std::uniform_real_distribution<double> unit(0, 1);
    int32_t& count = Doc().PairOperatingData.LoadSpectrumCount;
    if (kind == "as kept") return;
    for (auto& item : s.StoredLoadSpectrum) item = {};
    count = kind == "none" ? 0 : kind == "one step" ? 1 : std::uniform_int_distribution<int>(2, 5)(rng);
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
  // changes (a single step's torque); 1 without a spectrum.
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
    return steps > 0 && cycles > 0 && s.TIn != 0 ? std::pow(sum / cycles, 1 / p) : Real{1};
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
  const char* kSpectra[] = {"as kept", "none", "mild", "with peaks", "rising", "one step"};
  constexpr int kDrivesPerSet = 4;
  std::map<std::string, int> counts;
  for (const std::string& set : sets) {
    for (int draw = 0; draw < kDrivesPerSet; ++draw) {
      std::array<int16_t, 4> shafts{1, 2, 3, 4};
      std::shuffle(shafts.begin(), shafts.end(), rng);
      const bool driven = unit(rng) < 0.4;
      const Real drivenShare = (unit(rng) < 0.5 ? -1 : 1) * (0.2L + 0.6L * unit(rng));
      const bool split = unit(rng) < 0.3;
      const std::string spectrum = kSpectra[std::uniform_int_distribution<int>(0, 5)(rng)];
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
      Real sense = 1;
      for (int k : {1, 2}) {
        const Real p = kernel::IsBallBearingType(Doc().PlanetBearingData[k].TypeCode) ? Real{3} : Real{10} / 3;
        const Real tangential = k == 1 ? F1 + F2 : F2 + F3;
        const Real tol = 1e-9L * (F1 + F2 + F3 + F4 + s.FfP[k]) + 1e-9L;
        const Real nominal = Resultant(k, 1, &sense);
        const Real sumN = std::hypot(s.FfP[k], tangential);
        EXPECT_GE(s.FlPN[k], nominal - tol) << "row " << k << ": below its force balance";
        EXPECT_GE(s.FlPN[k], sumN - tol) << "row " << k << ": below the tangential forces summed";
        EXPECT_NEAR(s.FlPN[k], std::max(nominal, sumN), tol) << "row " << k;
        const Real share = MeanOfSpectrum(p);
        const Real mean = Resultant(k, share, &sense);
        const Real sumM = std::hypot(s.FfP[k], share * tangential);
        EXPECT_NEAR(s.FlPm[k], std::max(mean, sumM), tol) << "row " << k << ", mean load";
        if (nominal >= sumN) {
          ++counts[k == 1 ? "Pi's resultant at least the sum" : "Pe's resultant at least the sum"];
        } else {
          ++counts[k == 1 ? "Pi's sum above its resultant" : "Pe's sum above its resultant"];
        }
      }
      if (F2 > 0 && F4 > 0)
        ++counts[sense > 0 ? "both suns, forces on Pe the same way" : "both suns, forces on Pe against each other"];
      if (F2 == 0 && F4 > 0) ++counts["Pi idle, Se loaded"];
      if (F4 == 0 && F2 > 0) ++counts["Se idle, Pi loaded"];
      if (F3 <= 1e-9L * (F2 + F4) && F2 > 0 && F4 > 0) ++counts["ring free"];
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
  EXPECT_GT(counts["ring free"], 0);
  EXPECT_GT(counts["Pe's resultant at least the sum"], 0);
  EXPECT_GT(counts["Pe's sum above its resultant"], 0);
}

}  // namespace
}  // namespace qir8::reports::testing
