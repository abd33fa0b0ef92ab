// Loading meshes of the set into the pair blocks and storing the results back.
#include "kernel/mesh_transfer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/document.h"
#include "kernel/set_kinematics.h"
#include "set_fixture.h"

namespace qir8::kernel {
namespace {

using testing::SetStartState;

// The tests fill the shared records behind Doc(), load one mesh of the set into the pair blocks,
// place results there and store them back. Loading makes the member with fewer teeth gear 1, so a
// mesh whose set orientation names the other member first has its values exchanged on the way in
// and again on the way out. A store follows a load of the same mesh, because the pair blocks hold
// one mesh at a time. The second fixture, MeshLoads, also solves speeds and torques so that power,
// torque and spectrum values can be checked.
class MeshTransfer : public SetStartState {};

TEST_F(MeshTransfer, GearOneIsTheMemberWithFewerTeeth) {
  struct Case {
    void (*load)();
    int32_t z1, z2;
  };
  // The internal gear carries a negative count, so the counts have to be compared by magnitude: as
  // signed numbers -80 would be smaller than 16 and H would wrongly become gear 1.
  const Case cases[] = {{LoadMeshSiPi, 19, 26},
                        {LoadMeshPiPe, 16, 19},
                        {LoadMeshPeH, 16, -80},
                        {LoadMeshSePe, 16, 47}};
  // Nothing is reset between the cases, so each load must replace both counts left by the previous
  // mesh.
  for (const Case& c : cases) {
    c.load();
    EXPECT_EQ(Doc().PairWorkData.z[1], c.z1);
    EXPECT_EQ(Doc().PairWorkData.z[2], c.z2);
    EXPECT_EQ(Doc().PairWorkData.DiameterInputMode[1], 2);
  }
}

TEST_F(MeshTransfer, ResultPairsKeepTheMeshOrientation) {
  // With z = 26, 19, 16, -80, 47 meshes 1 and 2 load the planet as gear 1 (Pi, Pe), which is
  // entry 2 of their orientation (Si, Pi / Pi, Pe): their result pairs are exchanged on the way
  // back. Meshes 3 and 4 load Pe as gear 1, entry 1 of Pe, H and Pe, Se.
  struct Case {
    void (*load)();
    void (*store)();
    int mesh;
    bool exchanged;
    const char* gear1;
  };
  const Case cases[] = {{LoadMeshSiPi, StoreMeshSiPi, 1, true, "Pi"},
                        {LoadMeshPiPe, StoreMeshPiPe, 2, true, "Pe"},
                        {LoadMeshPeH, StoreMeshPeH, 3, false, "Pe"},
                        {LoadMeshSePe, StoreMeshSePe, 4, false, "Pe"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mesh);
    c.load();
    // Entry 0 is unused. The two gears get different values so that a missing or doubled exchange
    // shows: in mesh 1 the 125 of gear 1 (Pi) must land in dw2 and the 171 of Si in dw1.
    Doc().PairWorkData.dw = {0, 125, 171};
    Doc().PairOperatingData.SH = {0, 1.5L, 1.2L};
    c.store();
    EXPECT_EQ(Doc().GearSet.dw1[c.mesh], c.exchanged ? 171 : 125);
    EXPECT_EQ(Doc().GearSet.dw2[c.mesh], c.exchanged ? 125 : 171);
    EXPECT_EQ(Doc().GearSet.SH1[c.mesh], c.exchanged ? 1.2L : 1.5L);
    EXPECT_EQ(Doc().PairOperatingData.GearName1, c.gear1);
  }
  // Member fields go to the members of the pair's gear order.
  LoadMeshSiPi();
  Doc().PairWorkData.d = {0, 125, 171};
  StoreMeshSiPi();
  EXPECT_EQ(Doc().GearSet.d[kMemberPi], 125);
  EXPECT_EQ(Doc().GearSet.d[kMemberSi], 171);
}

TEST_F(MeshTransfer, EqualSunAndPlanetCountsMakePlanetGearOne) {
  // Se now ties with Pe at 16 teeth. The tie has to keep Pe as gear 1, entry 1 of the orientation
  // Pe, Se, so dw = 1, 2 returns without an exchange.
  Doc().GearSet.z[kMemberSe] = 16;
  LoadMeshSePe();
  Doc().PairWorkData.dw = {0, 1, 2};
  StoreMeshSePe();
  EXPECT_EQ(Doc().GearSet.dw1[4], 1);
  EXPECT_EQ(Doc().PairOperatingData.GearName1, "Pe");
}

TEST_F(MeshTransfer, EnteredFactorsSurviveALoadAndStoreOfASwappedMesh) {
  Doc().GearSet.YF1[1] = 2.1L;  // Si
  Doc().GearSet.YF2[1] = 2.5L;  // Pi
  // Load and store must both exchange the factors. If only one did, the entered values of Si and
  // Pi would change places with every calculation.
  LoadMeshSiPi();
  EXPECT_EQ(Doc().PairWorkData.YF[1], 2.5L);  // gear 1 is Pi
  EXPECT_EQ(Doc().PairWorkData.YF[2], 2.1L);
  StoreMeshSiPi();
  EXPECT_EQ(Doc().GearSet.YF1[1], 2.1L);
  EXPECT_EQ(Doc().GearSet.YF2[1], 2.5L);
}

TEST_F(MeshTransfer, ToothCorrectionTextsSurviveACalculationOfTheirMesh) {
  // The texts are kept per member, not per mesh, so storing mesh 3 must not leave either of its
  // members with an empty or foreign text.
  Doc().GearSet.ToothCorrectionText[kMemberPe] = "tip relief 0.02";
  Doc().GearSet.ToothCorrectionText[kMemberH] = "crowned";
  LoadMeshPeH();
  StoreMeshPeH();
  EXPECT_EQ(Doc().GearSet.ToothCorrectionText[kMemberPe], "tip relief 0.02");
  EXPECT_EQ(Doc().GearSet.ToothCorrectionText[kMemberH], "crowned");
}

TEST_F(MeshTransfer, AnglesGoBackInDegrees) {
  LoadMeshPeH();
  // The pair block holds radians and the set degrees: pi / 9 becomes 20 and pi / 6 becomes 30. Pe
  // is gear 1 here, so entry 1 goes to alFen1 without an exchange.
  Doc().PairWorkData.alphawt = 3.14159265358979323846L / 9;
  Doc().PairWorkData.alFen = {0, 3.14159265358979323846L / 6, 0};
  StoreMeshPeH();
  EXPECT_NEAR(Doc().GearSet.alphawt[3], 20, 1e-12L);
  EXPECT_NEAR(Doc().GearSet.alFen1[3], 30, 1e-12L);
}

TEST_F(MeshTransfer, SpectrumResultsAreStoredOnlyForAPairWithASpectrum) {
  // The 7 marks the stored value as untouched; 99 may replace it only once the spectrum has a real
  // load step.
  Doc().GearSet.T0F[2] = 7;
  LoadMeshPiPe();
  Doc().PairOperatingData.T0F = 99;
  StoreMeshPiPe();
  EXPECT_EQ(Doc().GearSet.T0F[2], 7);
  Doc().PairOperatingData.LoadSpectrumCount = 1;  // one item without load changes: no load step
  StoreMeshPiPe();
  EXPECT_EQ(Doc().GearSet.T0F[2], 7);
  // The item is entered after the load and the mesh is not loaded again, so the store itself
  // decides from the spectrum as it stands at that moment.
  Doc().GearSetData.StoredLoadSpectrum[1] = {1e6L, 100};
  StoreMeshPiPe();
  EXPECT_EQ(Doc().GearSet.T0F[2], 99);
}

class MeshLoads : public SetStartState {
 protected:
  // The base start state comes first, since it would otherwise overwrite these inputs. Speeds and
  // torques are solved last, from the stage ratios and drive data set above them.
  void SetUp() override {
    SetStartState::SetUp();
    Doc().GearSetData.InnerStage.i0 = 80.0L / 26;
    Doc().GearSetData.OuterStage.i0 = -80.0L / 47;
    Doc().GearSetData.DriveFree = kShaftH;
    Doc().GearSetData.DriveControlled = kShaftSe;
    Doc().GearSetData.PowerSplit = 1;
    Doc().GearSetData.nControlled = 200;
    Doc().GearSetData.TIn = 30;
    CalcSetKinematics();
    CalcSetTorques();
  }
};

TEST_F(MeshLoads, PowerOfTheRingMeshComesFromBothStages) {
  const long double q = Doc().PairWorkData.PlanetCount;
  LoadMeshPeH();
  // H meshes in both stages, so the signed stage powers are added before the magnitude is taken,
  // and the sum is shared among the planets.
  EXPECT_NEAR(Doc().PairOperatingData.P,
              std::fabs(Doc().GearSetData.InnerStage.PW + Doc().GearSetData.OuterStage.PW) / q, 1e-12L);
  LoadMeshSePe();
  EXPECT_NEAR(Doc().PairOperatingData.P, std::fabs(Doc().GearSetData.OuterStage.PW) / q, 1e-12L);
  EXPECT_NEAR(Doc().PairOperatingData.n[1], std::fabs(Doc().GearSetData.nPeC), 1e-12L);
  // The shaft torque of Se is brought to gear 1 by the tooth ratio 16 / 47 and divided by the
  // planet count.
  EXPECT_NEAR(Doc().PairOperatingData.T[1], std::fabs(16.0L * Doc().GearSetData.Tshaft[kShaftSe] / 47 / q),
              1e-12L);
}

TEST_F(MeshLoads, SpectrumTorquesAreScaledToGearOne) {
  Doc().GearSetData.StoredLoadSpectrum[1] = {1e6L, 15};
  Doc().GearSetData.StoredLoadSpectrum[2] = {2e6L, 30};
  Doc().PairOperatingData.LoadSpectrumCount = 2;
  LoadMeshSiPi();
  const PairOperatingRecord& o = Doc().PairOperatingData;
  ASSERT_GT(o.n[1], 0);
  // T = 30000 P / (pi n) with P in kW and n in 1/min; the assertion above keeps n out of a
  // division by zero.
  EXPECT_NEAR(o.T[1], o.P * 30000 / 3.14159265358979323846L / o.n[1], 1e-9L);
  EXPECT_EQ(o.LoadSpectrumItems[2].N, 2e6L);
  // An item is scaled by its share of the input torque: 30 of TIn = 30 gives the full T[1].
  EXPECT_NEAR(o.LoadSpectrumItems[2].T, o.T[1] / 30 * 30, 1e-9L);
}

TEST_F(MeshLoads, SpectrumWithoutNominalTorqueIsReportedNotDividedByZero) {
  Doc().GearSetData.StoredLoadSpectrum[1] = {1e6L, 15};
  Doc().PairOperatingData.LoadSpectrumCount = 1;
  // TIn is cleared after SetUp has solved the torques, so only the spectrum scaling meets the zero
  // and T[1] stays finite.
  Doc().GearSetData.TIn = 0;
  LoadMeshSiPi();
  EXPECT_TRUE(HasMessage("Error  : load spectrum: T in = 0 !"));
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1].T, 0);
  EXPECT_TRUE(std::isfinite(Doc().PairOperatingData.T[1]));
}

TEST_F(MeshLoads, NoPlanetsGiveNoMeshLoadInsteadOfInfinity) {
  Doc().PairWorkData.PlanetCount = 0;
  LoadMeshPiPe();
  EXPECT_EQ(Doc().PairOperatingData.T[1], 0);
  EXPECT_EQ(Doc().PairOperatingData.P, 0);
  EXPECT_TRUE(HasMessage("Error  : mesh load (div)"));
}

TEST_F(MeshTransfer, NumbersOutsideTheRangesDoNothing) {
  // Both records are copied by value; a reference would compare the document with itself.
  const PairWorkRecord before = Doc().PairWorkData;
  LoadMeshData(6, 1, 1);
  LoadMeshData(1, 2, 5);
  LoadMesh(0);
  EXPECT_EQ(Doc().PairWorkData.z, before.z);
  const qir1type set = Doc().GearSet;
  StoreMeshData(1, 2, 0);
  SwapMeshResults(9);
  EXPECT_TRUE(Doc().GearSet == set);
}

}  // namespace
}  // namespace qir8::kernel
