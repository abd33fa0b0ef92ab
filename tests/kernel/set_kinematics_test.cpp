// Speeds and torques of the two-stage set for every drive definition.
#include "kernel/set_kinematics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "foundation/data_file.h"
#include "kernel/document.h"
#include "kernel/gear_set.h"
#include "set_fixture.h"

namespace qir8::kernel {
namespace {

using testing::SetStartState;

class Kinematics : public SetStartState {
 protected:
  // Stage ratios of the start set z = 26, 19, 16, -80, 47: ii = 80/26, ie = -80/47.
  void PrepareStages() {
    Doc().GearSetData.InnerStage.i0 = 80.0L / 26;
    Doc().GearSetData.OuterStage.i0 = -80.0L / 47;
  }
  void SetDrive(const std::array<int, 4>& d) {
    Doc().GearSetData.DriveIn = static_cast<int16_t>(d[0]);
    Doc().GearSetData.DriveOut = static_cast<int16_t>(d[1]);
    Doc().GearSetData.DriveControlled = static_cast<int16_t>(d[2]);
    Doc().GearSetData.DriveFree = static_cast<int16_t>(d[3]);
  }
  static std::string Describe(const std::array<int, 4>& d) {
    return std::string(ShaftNames[d[0]]) + "|" + ShaftNames[d[1]] + "|" + ShaftNames[d[2]] + "|" +
           ShaftNames[d[3]];
  }
};

// Every assignment of Si, C, H, Se to input, output, controlled and free shaft must give speeds
// that satisfy the fixed-carrier relation of both stages: n(sun) - n(C) = i0 (n(H) - n(C)).
TEST_F(Kinematics, EverySpeedFormulaSatisfiesBothStageRelations) {
  std::array<int, 4> drive = {1, 2, 3, 4};
  int cases = 0;
  do {
    SCOPED_TRACE(Describe(drive));
    SetStartState::SetUp();
    SetDrive(drive);
    Doc().GearSetData.nIn = 1000;
    Doc().GearSetData.nControlled = 300;
    CalcSetKinematics();
    ASSERT_FALSE(Fatal());
    const auto& n = Doc().GearSetData.nShaft;
    const long double ii = 80.0L / 26, ie = -80.0L / 47;
    EXPECT_NEAR(n[kShaftSi] - n[kShaftC], ii * (n[kShaftH] - n[kShaftC]), 1e-9L);
    EXPECT_NEAR(n[kShaftSe] - n[kShaftC], ie * (n[kShaftH] - n[kShaftC]), 1e-9L);
    EXPECT_EQ(n[drive[0]], 1000);
    EXPECT_EQ(n[drive[2]], 300);
    EXPECT_EQ(Doc().GearSetData.nOut, n[drive[1]]);
    ++cases;
  } while (std::next_permutation(drive.begin(), drive.end()));
  EXPECT_EQ(cases, 24);
}

TEST_F(Kinematics, SmallSunInputWithRingHeldDrivesCarrierBackwards) {
  // nC = nSi / (1 - ii) = 1000 / (1 - 80/26) = -481.48; i = 1000 / nC = -2.077.
  CalcSetKinematics();
  EXPECT_NEAR(Doc().GearSetData.nShaft[kShaftC], -481.48148L, 1e-4L);
  EXPECT_NEAR(Doc().GearSetData.iTotal, -2.0769231L, 1e-6L);
  // Planet speeds relative to the carrier: (nC - nSi) z1/z2 and -(nC - nSi) z1/z3.
  EXPECT_NEAR(Doc().GearSetData.nPiC, (-481.48148L - 1000) * 26 / 19, 1e-3L);
  EXPECT_NEAR(Doc().GearSetData.nPeC, (481.48148L + 1000) * 26 / 16, 1e-3L);
  EXPECT_EQ(Doc().GearSetData.nPiBearing, Doc().GearSetData.nPiC);
}

TEST_F(Kinematics, ZeroOutputSpeedGivesZeroRatio) {
  Doc().GearSetData.nIn = 0;
  CalcSetKinematics();
  EXPECT_EQ(Doc().GearSetData.nOut, 0);
  EXPECT_EQ(Doc().GearSetData.iTotal, 0);
}

// The drive values each load and calculation forms: the one the n/T/P choice derives, and a
// torque of 0 from the power and the input speed whichever the choice derives (10 kW at 1000 1/min
// carry 95.49 Nm), so that neither a typed n nor a typed P forms a load of 0 from it.
TEST_F(Kinematics, DriveValuesFormTheTorqueOfZeroFromPowerAndSpeed) {
  const Real t = 10 * 60000 / (1000 * 2 * foundation::kPi);
  // A torque typed, or formed from 0 and typed from then on, is held as a project file keeps it
  // (95.4929659 Nm): the set reopened from its file is rated for the same torque.
  const Real kept = foundation::DataRealKept(t);
  const struct {
    int16_t mode;
    Real n, T, P;      // as the file holds them
    Real wantN, wantT, wantP;
    int16_t formed;
  } cases[] = {
      {kDerivedPower, 1000, 0, 10, 1000, kept, 10, kDerivedTorque},
      {kDerivedSpeed, 1000, 0, 10, 1000, kept, 10, kDerivedTorque},
      {kDerivedTorque, 1000, 7, 10, 1000, t, 10, kDerivedTorque},
      {kDerivedTorque, 1000, 0, 10, 1000, t, 10, kDerivedTorque},
      {kDerivedPower, 1000, t, 3, 1000, kept, kept * 1000 * 2 * foundation::kPi / 60000, kDerivedPower},
      // At rest: no power at no speed carries no torque; a torque of 0 forms no power but 0.
      {kDerivedTorque, 0, 7, 0, 0, 0, 0, kDerivedTorque},
      {kDerivedPower, 0, 0, 10, 0, 0, 0, kDerivedPower},
      {kDerivedPower, 1000, 0, 0, 1000, 0, 0, kDerivedPower},
      // Nothing to form from: the values stay as they are.
      {kDerivedSpeed, 50, 0, 0, 50, 0, 0, 0},
      {kDerivedTorque, 0, 7, 10, 0, 7, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(static_cast<double>(c.n)) + " " +
                 std::to_string(static_cast<double>(c.T)) + " " + std::to_string(static_cast<double>(c.P)));
    GearSetDataRecord s;
    s.nIn = c.n;
    s.TIn = c.T;
    s.PIn = c.P;
    EXPECT_EQ(FormDerivedDriveValues(&s, c.mode), c.formed);
    EXPECT_NEAR(s.nIn, c.wantN, 1e-12L * c.wantN);
    EXPECT_NEAR(s.TIn, c.wantT, 1e-12L * c.wantT);
    EXPECT_NEAR(s.PIn, c.wantP, 1e-12L * c.wantP);
  }
}

TEST_F(Kinematics, ZeroSunToothCountsAreFatal) {
  Doc().GearSet.z[kMemberSe] = 0;
  CalcSetKinematics();
  EXPECT_TRUE(Fatal());
  EXPECT_TRUE(HasMessage("Fatal  : zSe = 0 !"));
}

// For every drive with and without power split: each stage is in equilibrium
// (T(sun) + T(C) + T(H) = 0, T(H) = -i0 T(sun)) and the free shaft carries no torque.
TEST_F(Kinematics, EveryDriveKeepsStagesBalancedAndFreeShaftUnloaded) {
  for (int split = 0; split <= 1; ++split) {
    std::array<int, 4> drive = {1, 2, 3, 4};
    do {
      SCOPED_TRACE(Describe(drive) + (split ? " with power split" : " without power split"));
      SetStartState::SetUp();
      PrepareStages();
      SetDrive(drive);
      Doc().GearSetData.PowerSplit = static_cast<uint8_t>(split);
      Doc().GearSetData.TIn = 100;
      CalcSetKinematics();
      CalcSetTorques();
      for (const StageRecord* stage : {&Doc().GearSetData.InnerStage, &Doc().GearSetData.OuterStage}) {
        const auto& T = stage->T;
        EXPECT_NEAR(T[kStageSun] + T[kStageC] + T[kStageRing], 0, 1e-9L);
        EXPECT_NEAR(T[kStageRing], -stage->i0 * T[kStageSun], 1e-9L);
      }
      EXPECT_NEAR(Doc().GearSetData.Tshaft[drive[3]], 0, 1e-9L);
      if (!split) {
        EXPECT_NEAR(Doc().GearSetData.Tshaft[drive[0]], 100, 1e-9L);
      }
      const long double total = Doc().GearSetData.Tshaft[1] + Doc().GearSetData.Tshaft[2] +
                                Doc().GearSetData.Tshaft[3] + Doc().GearSetData.Tshaft[4];
      EXPECT_NEAR(total, 0, 1e-9L);
    } while (std::next_permutation(drive.begin(), drive.end()));
  }
}

TEST_F(Kinematics, SunInputWithOuterSunFreeLoadsTheInnerStageOnly) {
  PrepareStages();
  Doc().GearSetData.TIn = 10;
  CalcSetKinematics();
  CalcSetTorques();
  const long double ii = 80.0L / 26;
  EXPECT_NEAR(Doc().GearSetData.Tshaft[kShaftSi], 10, 1e-12L);
  EXPECT_NEAR(Doc().GearSetData.Tshaft[kShaftH], -ii * 10, 1e-12L);
  EXPECT_NEAR(Doc().GearSetData.Tshaft[kShaftC], -10 + ii * 10, 1e-12L);
  EXPECT_EQ(Doc().GearSetData.Tshaft[kShaftSe], 0);
  // Powers follow T n pi / 30000; the held ring carries none.
  EXPECT_NEAR(Doc().GearSetData.Pshaft[kShaftSi], 10 * 1000 * 3.14159265358979L / 30000, 1e-9L);
  EXPECT_EQ(Doc().GearSetData.Pshaft[kShaftH], 0);
}

TEST_F(Kinematics, PowerSplitWithRingFreeSharesInputBetweenTheSuns) {
  // Si in, C out, Se controlled, H free: both suns drive, the ring turns idle.
  PrepareStages();
  SetDrive({kShaftSi, kShaftC, kShaftSe, kShaftH});
  Doc().GearSetData.PowerSplit = 1;
  Doc().GearSetData.TIn = 100;
  CalcSetKinematics();
  CalcSetTorques();
  const long double ii = 80.0L / 26, ie = -80.0L / 47;
  const long double s = ii * 100 / (ii - ie);
  EXPECT_NEAR(Doc().GearSetData.Tshaft[kShaftSi], 100 - s, 1e-9L);
  EXPECT_NEAR(Doc().GearSetData.Tshaft[kShaftSe], s, 1e-9L);
  EXPECT_NEAR(Doc().GearSetData.Tshaft[kShaftH], 0, 1e-9L);
}

TEST_F(Kinematics, StartSetRingGearClosesBothCentreDistancesOfTheOuterPlanet) {
  // Se-Pe without profile shift: a = mt (47 + 16) / 2 with mt = 6.5 / cos 9 deg = 207.3022 mm.
  // Pe-H must reach -207.3022 mm: cos(alpha wt) = cos(alpha t) mt (16 - 80) / 2 / -207.3022,
  // alpha wt = 17.59618 deg, xH = (inv alpha wt - inv alpha t)(16 - 80) / 2 / tan 20 deg =
  // 0.475373.
  CalcGearSet();
  ASSERT_FALSE(Fatal());
  EXPECT_NEAR(Doc().GearSet.a[kMeshSePe], 207.30223L, 1e-4L);
  EXPECT_NEAR(Doc().GearSet.a[kMeshPeH], -207.30223L, 1e-4L);
  EXPECT_NEAR(Doc().GearSet.x[kMemberH], 0.4753732L, 1e-6L);
  EXPECT_NEAR(Doc().GearSet.alphawt[kMeshPeH], 17.59618L, 1e-4L);
}

TEST_F(Kinematics, SetGeometryFlagsToothCountsThatCannotBeAssembled) {
  Doc().PairWorkData.alphaNRad = 20 * 3.14159265358979323846L / 180;
  Doc().PairWorkData.betaRad = 9 * 3.14159265358979323846L / 180;
  CalcSetGeometry();
  EXPECT_FALSE(Fatal());
  // (zSe - zH) / q = (47 + 80) / 3 is not whole.
  EXPECT_TRUE(HasMessage("Error  : zs,zp,zh"));
}

TEST_F(Kinematics, SetGeometryWithoutWorkingCentreDistanceKeepsRingShift) {
  // A zero module gives no working centre distance of Se-Pe.
  Doc().GearSet.x[kMemberH] = 0.25L;
  Doc().PairWorkData.mn = 0;
  const long double xH = CalcSetGeometry();
  EXPECT_EQ(xH, 0.25L);
  EXPECT_TRUE(HasMessage("Fatal  : a = 0 !"));
  EXPECT_TRUE(std::isfinite(Doc().PairWorkData.alphawt));
}

}  // namespace
}  // namespace qir8::kernel
