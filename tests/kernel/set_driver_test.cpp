// The calculation of the whole set: input checks, repeatability, stops, and the values computed
// after the meshes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "foundation/db_access.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "kernel/strength.h"
#include "one_life_row.h"
#include "set_fixture.h"

namespace qir8::kernel {
namespace {

using testing::SetStartState;

class SetDriver : public SetStartState {
 protected:
  // A set whose input power and torque make the strength stages work on real loads.
  static void LoadedStartSet() {
    Doc().GearSetData.PIn = 20;
    Doc().GearSetData.TIn = 0;
  }

  // The results that reports and drawings read, checked for NaN and infinity.
  static void ExpectFiniteResults() {
    const GearSetDataRecord& s = Doc().GearSetData;
    const qir1type& g = Doc().GearSet;
    for (int k = 1; k <= 4; ++k) {
      SCOPED_TRACE(k);
      for (long double v : {s.nShaft[k], s.Tshaft[k], s.Pshaft[k], s.SetBacklash[k], g.a[k],
                            g.epsalpha[k], g.epsbeta[k], g.jtmin[k], g.dw1[k], g.dw2[k],
                            g.alphawt[k], g.ShaftBacklashMin[k], g.ShaftBacklashMax[k]}) {
        EXPECT_TRUE(std::isfinite(v)) << v;
      }
    }
    for (int k = 1; k <= 4; ++k) {
      SCOPED_TRACE(k);
      for (long double v : {g.epsgamma[k], g.galpha[k], g.zetaf1[k], g.zetaf2[k], g.zetaa1[k],
                            g.zetaa2[k], g.ck1[k], g.ck2[k], g.beff[k], g.jtmax[k], g.Ft[k],
                            g.Ftw[k], g.v[k], g.SH1[k], g.SH2[k], g.SF1[k], g.SF2[k]}) {
        EXPECT_TRUE(std::isfinite(v)) << v;
      }
    }
    for (int k = 1; k <= 5; ++k) {
      SCOPED_TRACE(k);
      for (long double v : {g.d[k],
                            g.da[k],
                            g.df[k],
                            g.x[k],
                            g.dshMember[k],
                            g.db[k],
                            g.h[k],
                            g.sat[k],
                            g.san[k],
                            g.satmin[k],
                            g.snNom[k],
                            g.xemin[k],
                            g.xevmax[k],
                            g.alphaat[k],
                            g.swtAngle[k],
                            g.dFf[k],
                            g.dFamax[k],
                            g.dFamin[k],
                            g.ChamferThickness[k],
                            g.T[k],
                            g.n[k],
                            g.zn[k],
                            g.xmin[k]}) {
        EXPECT_TRUE(std::isfinite(v)) << v;
      }
    }
    for (long double v : {s.TIn, s.iTotal, s.nPiC, s.nPeC, s.PairAngle, s.AnglePe, s.AnglePi,
                          s.PlanetClearance, s.mP[1], s.mP[2], s.FlPN[1], s.FlPN[2]}) {
      EXPECT_TRUE(std::isfinite(v)) << v;
    }
  }
};

TEST_F(SetDriver, SecondCalculationGivesTheSameResults) {
  LoadedStartSet();
  CalcGearSet();
  ASSERT_FALSE(Fatal());
  const qir1type set = Doc().GearSet;
  const GearSetDataRecord data = Doc().GearSetData;
  CalcGearSet();
  EXPECT_TRUE(Doc().GearSet == set);
  EXPECT_TRUE(Doc().GearSetData == data);
  ExpectFiniteResults();
}

TEST_F(SetDriver, CalculationRightAfterLoadingEqualsARepeatedOne) {
  // A loaded project brings the set records; the pair blocks still hold whatever was there.
  LoadedStartSet();
  Doc().GearSet.x[kMemberPe] = 0.2L;
  Doc().GearSet.b[kMemberSe] = 40;
  CalcGearSet();
  const qir1type savedSet = Doc().GearSet;
  const GearSetDataRecord savedData = Doc().GearSetData;
  CalcGearSet();
  const qir1type repeatedSet = Doc().GearSet;

  SetStartState::SetUp();
  Doc().GearSet = savedSet;
  Doc().GearSetData = savedData;
  CalcGearSet();
  EXPECT_TRUE(Doc().GearSet == repeatedSet);
}

TEST_F(SetDriver, PlanetClearanceUsesThisCalculationsPairAngle) {
  CalcGearSet();
  const GearSetDataRecord& s = Doc().GearSetData;
  const auto& a = Doc().GearSet.a;
  const long double angle =
      std::acos((a[2] * a[2] - a[3] * a[3] - a[1] * a[1]) / (2 * a[1] * a[3]));
  EXPECT_NEAR(s.PairAngle, angle, 1e-12L);
  EXPECT_NEAR(s.AnglePi, std::numbers::pi_v<long double> - s.PairAngle - s.AnglePe, 1e-15L);
  const long double centres = std::sqrt(
      a[1] * a[1] + a[3] * a[3] - 2 * std::fabs(a[3]) * a[1] * std::cos(2 * std::numbers::pi_v<long double> / 3 - angle));
  EXPECT_NEAR(s.PlanetClearance, centres - Doc().GearSet.da[kMemberPi] / 2 - Doc().GearSet.da[kMemberPe] / 2,
              1e-9L);
}

TEST_F(SetDriver, RepairsTheFreeShaftOfAnIncompleteDrive) {
  Doc().GearSetData.DriveFree = kShaftH;  // 1, 2, 3, 3
  CalcGearSet();
  EXPECT_FALSE(Fatal());
  EXPECT_EQ(Doc().GearSetData.DriveFree, kShaftSe);
}

TEST_F(SetDriver, DriveThatCannotBeRepairedStopsBeforeAnyCalculation) {
  struct Case {
    int16_t in, out, ctrl, free;
  };
  const Case cases[] = {{1, 1, 3, 4},   // repair would give code 5
                        {2, 2, 3, 3},   // sum 10, two roles twice
                        {0, 2, 3, 4}};  // repair would give code 5 (the input 0)
  for (const Case& c : cases) {
    SetStartState::SetUp();
    Doc().GearSetData.DriveIn = c.in;
    Doc().GearSetData.DriveOut = c.out;
    Doc().GearSetData.DriveControlled = c.ctrl;
    Doc().GearSetData.DriveFree = c.free;
    CalcGearSet();
    EXPECT_TRUE(Fatal());
    EXPECT_TRUE(HasMessage("Fatal  : drive members !"));
    EXPECT_EQ(Doc().GearSetData.nOut, 0);
    EXPECT_EQ(Doc().GearSet.d[1], 0);
    // The free shaft keeps a code of the four, one that a saved project file takes back.
    EXPECT_GE(Doc().GearSetData.DriveFree, 1);
    EXPECT_LE(Doc().GearSetData.DriveFree, 4);
  }
}

TEST_F(SetDriver, InputChecksBeforeTheKinematics) {
  Doc().GearSet.z[kMemberPe] = 0;
  CalcGearSet();
  EXPECT_TRUE(Fatal());
  EXPECT_TRUE(HasMessage("Fatal  : no. of teeth z of Pe = 0 !"));
  EXPECT_EQ(Doc().GearSet.d[kMemberSi], 0);

  SetStartState::SetUp();
  Doc().PairWorkData.mn = 0;
  CalcGearSet();
  EXPECT_TRUE(HasMessage("Fatal  : mn = 0 !"));
}

TEST_F(SetDriver, CompletesRingSignFaceWidthsAndNominalTorque) {
  Doc().GearSet.z[kMemberH] = 80;
  Doc().GearSet.b[kMemberH] = 0;
  Doc().PairWorkData.mn = 2;
  Doc().GearSetData.TIn = 0;
  Doc().GearSetData.PIn = 10;
  CalcGearSet();
  EXPECT_EQ(Doc().GearSet.z[kMemberH], -80);
  EXPECT_EQ(Doc().GearSet.b[kMemberH], 70);
  EXPECT_NEAR(Doc().GearSetData.TIn, 95.4929658L, 1e-6L);
}

TEST_F(SetDriver, NominalTorqueWithoutInputSpeedIsGuarded) {
  Doc().GearSetData.TIn = 0;
  Doc().GearSetData.nIn = 0;
  CalcGearSet();
  EXPECT_EQ(Doc().GearSetData.TIn, 0);
  ExpectFiniteResults();
}

// A set at rest (no torque typed, none to form: no power, or no input speed and no power) is
// calculated whole: its geometry and kinematics, no stress or safety of a load, and a warning that
// strength and life are not rated. A power at no speed has no torque to form and stays fatal.
TEST_F(SetDriver, ASetAtRestIsCalculatedWithoutRating) {
  for (const Real n : {1000.0L, 0.0L}) {
    SCOPED_TRACE(static_cast<double>(n));
    SetUp();
    Doc().GearSetData.nIn = n;
    Doc().GearSetData.TIn = 0;
    Doc().GearSetData.PIn = 0;
    CalcGearSet();
    ASSERT_FALSE(Fatal()) << foundation::CurrentCalc().CalcMessageList.Texts[1];
    EXPECT_TRUE(HasMessage("Warning: T in = 0: no load, strength and life not rated"));
    ExpectFiniteResults();
    const qir1type& g = Doc().GearSet;
    for (int m = 1; m <= 4; ++m) {
      SCOPED_TRACE(m);
      EXPECT_FALSE(MeshCarriesLoad(m));
      EXPECT_NE(g.a[m], 0);
      EXPECT_EQ(g.SH1[m], 0);
      EXPECT_EQ(g.SF2[m], 0);
    }
  }
  SetUp();
  Doc().GearSetData.nIn = 0;
  Doc().GearSetData.TIn = 0;
  Doc().GearSetData.PIn = 10;
  CalcGearSet();
  EXPECT_TRUE(HasMessage("Fatal  : n in = 0: T in cannot follow from P in !"));
}

TEST_F(SetDriver, NoPlanetsGiveNoInfiniteValues) {
  LoadedStartSet();
  Doc().PairWorkData.PlanetCount = 0;
  CalcGearSet();
  ExpectFiniteResults();
}

TEST_F(SetDriver, FatalMeshStopsWithEarlierMeshesStored) {
  // Pe shifted so far that its root diameter is negative: mesh 2 (Pi-Pe) fails. The messages its
  // calculation left name their gears by number in the pair and end with the mesh's name, as the
  // set's own checks name a mesh.
  Doc().GearSet.x[kMemberPe] = -8;
  CalcGearSet();
  EXPECT_TRUE(Fatal());
  EXPECT_GT(Doc().GearSet.epsalpha[1], 0);
  EXPECT_EQ(Doc().GearSet.epsalpha[2], 0);
  EXPECT_EQ(Doc().GearSet.epsalpha[4], 0);
  EXPECT_TRUE(HasMessage("Fatal  : df <=0 ! (1) (Pi-Pe)"));
  const auto& list = foundation::CurrentCalc().CalcMessageList;
  for (int i = 1; i <= list.Count; ++i) {
    const std::string& text = list.Texts[static_cast<size_t>(i)];
    EXPECT_TRUE(text.ends_with(" (Pi-Pe)") && !text.ends_with(" (Pi-Pe) (Pi-Pe)")) << text;
  }
}

TEST_F(SetDriver, AfterARunThePairBlocksHoldTheLastMesh) {
  CalcGearSet();
  EXPECT_EQ(Doc().PairWorkData.z[1], 16);
  EXPECT_EQ(Doc().PairWorkData.z[2], 47);
  EXPECT_EQ(Doc().PairOperatingData.GearName2, "Se");
  // Hands of helix follow the small sun (start: free).
  EXPECT_EQ(Doc().GearSet.HelixHand[kMemberH], 0);
  Doc().GearSet.HelixHand[kMemberSi] = 1;
  CalcGearSet();
  EXPECT_EQ(Doc().GearSet.HelixHand[kMemberPi], 2);
  EXPECT_EQ(Doc().GearSet.HelixHand[kMemberH], 1);
}

TEST_F(SetDriver, SingleMeshEntryPointsIgnoreOtherNumbers) {
  const Document before = Doc();
  for (int32_t mesh : {0, 5}) {
    RecalcMesh(mesh);
    CalcMeshAlone(mesh);
    CalcMeshAlone(mesh, true);
  }
  EXPECT_TRUE(Doc() == before);
}

TEST_F(SetDriver, OddInputsNeverLeaveNaNOrInfinity) {
  std::mt19937 random(12345);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  auto real = [&](double lo, double hi) {
    return static_cast<long double>(std::uniform_real_distribution<double>(lo, hi)(random));
  };
  int complete = 0;
  for (int run = 0; run < 300; ++run) {
    SCOPED_TRACE(run);
    SetStartState::SetUp();
    std::array<int16_t, 4> drive = {1, 2, 3, 4};
    std::shuffle(drive.begin(), drive.end(), random);
    if (pick(0, 9) == 0) drive[3] = drive[pick(0, 2)];
    Doc().GearSetData.DriveIn = drive[0];
    Doc().GearSetData.DriveOut = drive[1];
    Doc().GearSetData.DriveControlled = drive[2];
    Doc().GearSetData.DriveFree = drive[3];
    Doc().GearSetData.PowerSplit = static_cast<uint8_t>(pick(0, 1));
    Doc().GearSetData.nIn = real(-3000, 3000) * pick(0, 1);
    Doc().GearSetData.nControlled = real(-500, 500) * pick(0, 1);
    Doc().GearSetData.PIn = real(0, 50);
    Doc().GearSetData.TIn = real(0, 500) * pick(0, 1);
    // Which of n, T and P the drive derives (T from an input speed of 0 is refused).
    Doc().PairOperatingData.NPTInputMode = static_cast<int16_t>(pick(1, 3));
    Doc().PairWorkData.mn = real(0.5, 8);
    Doc().PairWorkData.alpha = real(4, 30);
    Doc().PairWorkData.beta = real(-20, 30);
    Doc().PairWorkData.PlanetCount = pick(0, 5);
    const int zPe = pick(12, 30), zSe = pick(20, 60);
    Doc().GearSet.z = {0, pick(15, 40), pick(12, 30), zPe, -(zSe + 2 * zPe + pick(-2, 2)), zSe};
    if (pick(0, 9) == 0) Doc().GearSet.z[pick(1, 5)] = pick(-2, 2);
    for (int k = 1; k <= 5; ++k) {
      Doc().GearSet.x[k] = real(-0.6, 0.8);
      Doc().GearSet.b[k] = real(0, 60);
    }
    CalcGearSet();
    if (!Fatal()) ++complete;
    ExpectFiniteResults();
    if (HasFailure()) break;
  }
  EXPECT_GT(complete, 100);  // most runs go through all four meshes
}

using testing::OneLifeRow;

TEST_F(SetDriver, LoadSpectrumRunsTheSecondPassWithItsApplicationFactors) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qir8_set_life_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "qirlife.dbf") << "x";
  const std::string previousDir = foundation::ProgramState.DbfDir;
  foundation::ProgramState.DbfDir = dir.string();
  OneLifeRow table;
  foundation::DbAccess* previous = foundation::InstallDbAccess(&table);

  LoadedStartSet();
  Doc().PairOperatingData.KAF = 1.7L;
  Doc().PairOperatingData.KAFromSpectrum = 1;
  CalcGearSet();
  EXPECT_EQ(Doc().PairOperatingData.KAF, 1.7L);  // no spectrum: one pass, factors as entered

  // Torques of the set's spectrum around its nominal torque TIn = 20 kW / 1000 1/min = 191 Nm.
  Doc().GearSetData.StoredLoadSpectrum[1] = {1e5L, 250};
  Doc().GearSetData.StoredLoadSpectrum[2] = {1e7L, 150};
  Doc().PairOperatingData.LoadSpectrumCount = 2;
  CalcGearSet();
  EXPECT_FALSE(Fatal());
  ExpectFiniteResults();
  EXPECT_GT(Doc().GearSet.KAFspectrum[kMeshPeH], 0);
  EXPECT_GT(Doc().GearSet.T0F[kMeshPeH], 0);
  // The start drive leaves Se-Pe idle: it shows no spectrum results, not those of Pe-H.
  ASSERT_EQ(Doc().GearSet.Ft[kMeshSePe], 0);
  EXPECT_EQ(Doc().GearSet.T0F[kMeshSePe], 0);
  EXPECT_EQ(Doc().GearSet.T0H[kMeshSePe], 0);
  EXPECT_EQ(Doc().GearSet.KAFspectrum[kMeshSePe], 0);
  // The pair blocks keep the factors the last mesh left; a repeated calculation, whose meshes
  // start from them, still gives the same set, limit torques included.
  const qir1type set = Doc().GearSet;
  CalcGearSet();
  EXPECT_TRUE(Doc().GearSet == set);
  // A loaded mesh is rated in its second pass with the factors of its own spectrum.
  RecalcMesh(kMeshPeH);
  EXPECT_FALSE(Fatal());
  EXPECT_EQ(Doc().PairOperatingData.KAFspectrum, Doc().GearSet.KAFspectrum[kMeshPeH]);
  EXPECT_EQ(Doc().PairOperatingData.KAF, Doc().PairOperatingData.KAFspectrum);
  EXPECT_EQ(Doc().PairOperatingData.KAH, Doc().PairOperatingData.KAHspectrum);

  foundation::InstallDbAccess(previous);
  foundation::ProgramState.DbfDir = previousDir;
  std::filesystem::remove_all(dir);
}


// Backlash of the set for every drive definition of the start set (z 26, 19, 16, -80, 47): a side
// whose shaft is Si or H takes that shaft's backlash; otherwise the backlash of the opposite shaft
// (Si or H) seen through the drive, times |n(own)/n(opposite)| with the controlled shaft held;
// with neither shaft Si or H each side keeps its own shaft's backlash. Ratios by hand from the
// Willis equations n(Si) - n(C) = ii·(n(H) - n(C)), ii = +80/26 (double planet), and n(Se) - n(C)
// = ie·(n(H) - n(C)), ie = -80/47: with H held n(C)/n(Si) = 1/(1 - ii) = -13/27 (a single-planet
// factor 1/(1 + ii) would give 26/106); with Se held n(C)/n(Si) = 26/73; and so on below.
// Columns: drive (in, out, controlled, free), shaft and factor of the input side, of the output side.
TEST_F(SetDriver, SetBacklashFollowsTheKinematicRatioOfEveryDrive) {
  struct Row {
    std::array<int, 4> drive;
    int inShaft;
    long double inFactor;
    int outShaft;
    long double outFactor;
  };
  // clang-format off
  const Row rows[] = {
{{1, 2, 3, 4}, 1, 1.000000000000000L, 1, 0.481481481481481L},  // Si>C H held: 1 / 13/27
      {{1, 2, 4, 3}, 1, 1.000000000000000L, 1, 0.356164383561644L},  // Si>C Se held: 1 / 26/73
      {{1, 3, 2, 4}, 1, 1.000000000000000L, 3, 1.000000000000000L},  // Si>H C held: 1 / 1
      {{1, 3, 4, 2}, 1, 1.000000000000000L, 3, 1.000000000000000L},  // Si>H Se held: 1 / 1
      {{1, 4, 2, 3}, 1, 1.000000000000000L, 1, 0.553191489361702L},  // Si>Se C held: 1 / 26/47
      {{1, 4, 3, 2}, 1, 1.000000000000000L, 1, 1.301024428684003L},  // Si>Se H held: 1 / 1651/1269
      {{2, 1, 3, 4}, 1, 0.481481481481481L, 1, 1.000000000000000L},  // C>Si H held: 13/27 / 1
      {{2, 1, 4, 3}, 1, 0.356164383561644L, 1, 1.000000000000000L},  // C>Si Se held: 26/73 / 1
      {{2, 3, 1, 4}, 3, 1.481481481481481L, 3, 1.000000000000000L},  // C>H Si held: 40/27 / 1
      {{2, 3, 4, 1}, 3, 0.629921259842520L, 3, 1.000000000000000L},  // C>H Se held: 80/127 / 1
      {{2, 4, 1, 3}, 2, 1.000000000000000L, 4, 1.000000000000000L},  // C>Se Si held: 1 / 1
      {{2, 4, 3, 1}, 2, 1.000000000000000L, 4, 1.000000000000000L},  // C>Se H held: 1 / 1
      {{3, 1, 2, 4}, 3, 1.000000000000000L, 1, 1.000000000000000L},  // H>Si C held: 1 / 1
      {{3, 1, 4, 2}, 3, 1.000000000000000L, 1, 1.000000000000000L},  // H>Si Se held: 1 / 1
      {{3, 2, 1, 4}, 3, 1.000000000000000L, 3, 1.481481481481481L},  // H>C Si held: 1 / 40/27
      {{3, 2, 4, 1}, 3, 1.000000000000000L, 3, 0.629921259842520L},  // H>C Se held: 1 / 80/127
      {{3, 4, 1, 2}, 3, 1.000000000000000L, 3, 2.301024428684003L},  // H>Se Si held: 1 / 2920/1269
      {{3, 4, 2, 1}, 3, 1.000000000000000L, 3, 1.702127659574468L},  // H>Se C held: 1 / 80/47
      {{4, 1, 2, 3}, 1, 0.553191489361702L, 1, 1.000000000000000L},  // Se>Si C held: 26/47 / 1
      {{4, 1, 3, 2}, 1, 1.301024428684003L, 1, 1.000000000000000L},  // Se>Si H held: 1651/1269 / 1
      {{4, 2, 1, 3}, 4, 1.000000000000000L, 2, 1.000000000000000L},  // Se>C Si held: 1 / 1
      {{4, 2, 3, 1}, 4, 1.000000000000000L, 2, 1.000000000000000L},  // Se>C H held: 1 / 1
      {{4, 3, 1, 2}, 3, 2.301024428684003L, 3, 1.000000000000000L},  // Se>H Si held: 2920/1269 / 1
      {{4, 3, 2, 1}, 3, 1.702127659574468L, 3, 1.000000000000000L},  // Se>H C held: 80/47 / 1
  };
  // clang-format on
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.drive[0] << r.drive[1] << r.drive[2] << r.drive[3]);
    SetStartState::SetUp();
    LoadedStartSet();
    Doc().GearSetData.DriveIn = static_cast<int16_t>(r.drive[0]);
    Doc().GearSetData.DriveOut = static_cast<int16_t>(r.drive[1]);
    Doc().GearSetData.DriveControlled = static_cast<int16_t>(r.drive[2]);
    Doc().GearSetData.DriveFree = static_cast<int16_t>(r.drive[3]);
    Doc().GearSetData.SetBacklash = {0, -1, -1, -1, -1};  // nothing of an earlier drive may remain
    CalcGearSet();
    ASSERT_FALSE(Fatal());
    const auto& g = Doc().GearSet;
    const auto& b = Doc().GearSetData.SetBacklash;
    ASSERT_GT(g.ShaftBacklashMin[r.inShaft], 0);
    EXPECT_NEAR(b[1], g.ShaftBacklashMin[r.inShaft] * r.inFactor, 1e-12L);
    EXPECT_NEAR(b[2], g.ShaftBacklashMax[r.inShaft] * r.inFactor, 1e-12L);
    EXPECT_NEAR(b[3], g.ShaftBacklashMin[r.outShaft] * r.outFactor, 1e-12L);
    EXPECT_NEAR(b[4], g.ShaftBacklashMax[r.outShaft] * r.outFactor, 1e-12L);
  }
}

}  // namespace
}  // namespace qir8::kernel
