// Tooth-count fitting, assembly condition, planet positions, mesh member naming and defaults,
// effective face width, gear body mass and inertia.
#include "kernel/planetary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kernel/document.h"
#include "kernel/gear_body.h"
#include "kernel/mesh_naming.h"
#include "set_fixture.h"

namespace qir8::kernel {
namespace {

using testing::SetStartState;

class Planetary : public SetStartState {};

TEST_F(Planetary, ComputesPlanetToothCountFromSunAndRing) {
  int32_t zS = 30, zP = 0, zH = -90;
  FitToothCountsSimple('P', '0', 3, &zS, &zP, &zH);
  EXPECT_EQ(zP, 30);
  zH = -91;
  FitToothCountsSimple('P', '0', 3, &zS, &zP, &zH);
  EXPECT_EQ(zP, 31);  // Round(30.51)
  FitToothCountsSimple('H', '0', 3, &zS, &zP, &zH);
  EXPECT_EQ(zH, -92);
}

TEST_F(Planetary, CompoundStageCountsAndSteps) {
  int32_t zS = 30, zP = 20, zH = 0;
  FitToothCountsCompound('H', '0', 3, &zS, &zP, &zH);
  EXPECT_EQ(zH, -90);
  FitToothCountsCompound('P', '0', 3, &zS, &zP, &zH);
  EXPECT_EQ(zP, 19);  // Round(60 / 3.25 + 0.5) = Round(18.96)
  FitToothCountsCompound('S', '0', 3, &zS, &zP, &zH);
  EXPECT_EQ(zS, 47);  // 2 * 90 - 7 * 19
  FitToothCountsCompound('S', '>', 3, &zS, &zP, &zH);
  EXPECT_EQ(zS, 48);  // (90 - 48) / 3 = 14
  FitToothCountsCompound('X', '0', 3, &zS, &zP, &zH);
  FitToothCountsCompound('S', '?', 3, &zS, &zP, &zH);
  EXPECT_EQ(zS, 48);
  EXPECT_EQ(zP, 19);
  EXPECT_EQ(zH, -90);
}

TEST_F(Planetary, StepsSunUntilPlanetsCanBeAssembled) {
  int32_t zS = 31, zP = 30, zH = -90;
  FitToothCountsSimple('S', '>', 3, &zS, &zP, &zH);
  EXPECT_EQ(zS, 33);  // (33 + 90) / 3 = 41
  FitToothCountsSimple('H', '<', 3, &zS, &zP, &zH);
  EXPECT_EQ(zH, -87);  // (33 + 87) / 3 = 40
  EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Count, 0);
}

TEST_F(Planetary, ZeroPlanetsStopAfterOneStepWithOneMessage) {
  int32_t zS = 31, zP = 30, zH = -90;
  FitToothCountsSimple('S', '<', 0, &zS, &zP, &zH);
  EXPECT_EQ(zS, 30);
  EXPECT_TRUE(HasMessage("Fatal  : q = 0 !"));
  FitToothCountsCompound('H', '>', 0, &zS, &zP, &zH);
  EXPECT_EQ(zH, -91);
  EXPECT_TRUE(HasMessage("Fatal: q = 0 !"));
  EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Count, 2);
  EXPECT_FALSE(Fatal());
}

TEST_F(Planetary, AssemblyConditionOfBothSuns) {
  EXPECT_FALSE(AssemblyViolated(-90, 30, 36, 3));
  EXPECT_TRUE(AssemblyViolated(-90, 31, 36, 3));
  EXPECT_TRUE(AssemblyViolated(-90, 30, 37, 3));
  EXPECT_TRUE(AssemblyNotWhole(-90, 30, 0, false));  // no planets, no spacing
}

TEST_F(Planetary, PlanetPositions) {
  EXPECT_EQ(PlanetAngle(0), 0);
  EXPECT_NEAR(PlanetAngle(Doc().PairWorkData.PlanetCount), 2 * std::numbers::pi_v<long double>, 1e-15L);
  Doc().PairWorkData.PlanetCount = 0;
  EXPECT_EQ(PlanetAngle(1), 0);
  // 120 teeth, 3 planets: planet 1 sits exactly a third of the way round.
  EXPECT_NEAR(PlanetAssemblyAngle(1, -90, 30, 3, false), 2 * std::numbers::pi_v<long double> / 3, 1e-15L);
  EXPECT_EQ(PlanetAssemblyAngle(1, -90, 30, 0, false), 0);
  // Two planet centres 100 mm from the axis, 90 deg apart, tips of 40 mm: 141.42 - 40.
  EXPECT_NEAR(PlanetTipClearance(std::numbers::pi_v<long double> / 2, 0, 40, 40, 100, -100), 100 * std::sqrt(2.0L) - 40,
              1e-12L);
  EXPECT_NEAR(RollAngleDeg(100, 50), std::tan(std::numbers::pi_v<long double> / 3) * 57.3L, 1e-12L);
  EXPECT_EQ(RollAngleDeg(50, 100), 0);
}

TEST_F(Planetary, WorkingPitchDiameterOfUnshiftedPairIsReferenceDiameter) {
  const long double an = 20 * std::numbers::pi_v<long double> / 180;
  EXPECT_NEAR(WorkingPitchDiameter(an, 0, 2, 0, 0, 40, 20), 80, 1e-12L);
  EXPECT_EQ(WorkingPitchDiameter(an, 0, 2, 0, 0, -20, 20), 0);
  EXPECT_TRUE(HasMessage("Fatal  : z1+z2=0!"));
  EXPECT_TRUE(Fatal());
}

TEST_F(Planetary, GearOneIsTheMemberWithFewerTeeth) {
  EXPECT_EQ(MeshMemberName(1, 1), "Pi");
  EXPECT_EQ(MeshPairTitle(1), "Pi-Si");
  EXPECT_EQ(MeshMemberName(3, 2), "H");
  EXPECT_EQ(MeshMemberName(5, 1), "");
  EXPECT_EQ(MeshMemberIndex(0, 1), 0);
  EXPECT_EQ(MeshMemberIndex(2, 3), 0);
  EXPECT_EQ(MemberSideInMesh(4, kMemberSe), 2);
  EXPECT_EQ(MemberSideInMesh(4, kMemberH), 0);
  EXPECT_EQ(MemberSideInMesh(7, kMemberSe), 0);
  Doc().GearSet.z[kMemberSe] = Doc().GearSet.z[kMemberPe];
  EXPECT_EQ(MeshMemberIndex(4, 1), kMemberPe);
  Doc().GearSet.z[kMemberPi] = Doc().GearSet.z[kMemberSi];
  EXPECT_EQ(MeshMemberName(1, 1), "Si");
}

TEST_F(Planetary, DefaultValuesOfTheInputs) {
  EXPECT_EQ(DefaultFaceWidth(kMemberPe, 2), 68);
  EXPECT_EQ(DefaultFaceWidth(kMemberH, 2), 70);
  EXPECT_EQ(DefaultFaceWidth(kMemberSi, 2), 30);
  EXPECT_EQ(DefaultFaceWidth(0, 2), 0);
  Doc().GearSet.z[kMemberH] = -75;
  EXPECT_EQ(DefaultCutterToothCount(), 37);
  Doc().GearSet.x[kMemberH] = 0.3L;
  EXPECT_EQ(DefaultCutterProfileShift(), -0.3L);
  // A sun without a bending strength gets Int(df / 2); with 12 teeth Se is gear 1 of mesh 4.
  Doc().GearSet.z[kMemberSe] = 12;
  Doc().GearSet.df[kMemberSe] = 41.3L;
  Doc().GearSet.SigmaFE[kMemberSe] = 0;
  EXPECT_EQ(DefaultShaftDiameter(4), 20);
  Doc().GearSet.b[kMemberSe] = 11;
  EXPECT_EQ(DefaultBearingDistance(4), 33);
}

TEST_F(Planetary, DefaultRimAndBoreDiameters) {
  Doc().GearSet.df = {0, 36, 40, 40, -124.2L, 90};
  Doc().GearSet.h = {0, 4.5L, 4.5L, 4.5L, 4.5L, 4.5L};
  Doc().GearSet.dB = {0, 20, 0, 0, 0, 95};
  Doc().GearSet.di = {0, 25, 0, 0, 0, 0};
  // Suns: the larger of blank inside and bore diameter; a bore that does not fit gives none.
  EXPECT_EQ(DefaultRimInnerDiameter(kMemberSi), 25);
  EXPECT_EQ(DefaultBoreDiameter(kMemberSi), 20);
  EXPECT_EQ(DefaultBoreDiameter(kMemberSe), 0);
  // A planet without bearing: Round(max(df / 2, df - 3 h)) = Round(26.5), halves to even.
  EXPECT_EQ(DefaultBoreDiameter(kMemberPe), 26);
  EXPECT_EQ(DefaultRimInnerDiameter(kMemberPe), 0);
  // With a bearing its outer diameter is both.
  Doc().PlanetBearingData[2].D = 30;
  EXPECT_EQ(DefaultBoreDiameter(kMemberPe), 30);
  EXPECT_EQ(DefaultRimInnerDiameter(kMemberPe), 30);
  // The ring gear: Round(df - 3 h) lies outside its (negative) root circle.
  EXPECT_EQ(DefaultRimInnerDiameter(kMemberH), -138);
  EXPECT_EQ(DefaultBoreDiameter(kMemberH), -138);
  EXPECT_EQ(DefaultBoreDiameter(0), 0);
  EXPECT_EQ(DefaultRimInnerDiameter(6), 0);
}

// Mass (kg) and moment of inertia (kg m^2) of gear bodies of width 30 mm, density 7.8 kg/dm^3,
// worked out ring by ring (mass rho w pi/4 (D^2 - d^2), inertia rho w pi/32 (D^4 - d^4)):
//   solid wheel da 100, df 90, bore 20: one ring 20..95 (95 = mean of tip and root);
//   webbed wheel, blank inside 70: rim 70..95 and hub 20..40 of full width, web 40..70 of the rim
//   thickness 10;
//   ring gear da -200, df -210, outside -260, blank -230: one ring 205..260;
//   the same with blank -240 (rim thickness 15): ring 230..260 and toothed ring 205..240 of full
//   width, web 240..230 of thickness 15.
TEST_F(Planetary, GearBodyMassAndInertia) {
  struct Case {
    long double da, df, di, dB, mass, inertia;
  };
  const Case cases[] = {
      {100, 90, 0, 20, 1.585129843276900L, 0.001867481096610598L},
      {100, 90, 70, 20, 1.180806868759894L, 0.001538968679815530L},
      {-200, -210, -230, -260, 4.700254578760199L, 0.06440817602457336L},
      {-200, -210, -240, -260, 5.132145028812456L, 0.07037366286592015L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << static_cast<double>(c.da) << " " << static_cast<double>(c.di));
    EXPECT_NEAR(GearBodyMass(c.da, c.df, c.di, c.dB, 30, 7.8L), c.mass, 1e-12L);
    EXPECT_NEAR(GearBodyInertia(c.da, c.df, c.di, c.dB, 30, 7.8L), c.inertia, 1e-12L);
  }
  // A bore not inside the root circle (at it, between root and tip, beyond the tip) leaves the
  // teeth no rim: the wheel is weighed solid, a cylinder of the mean of tip and root, 95.
  for (const long double dB : {90.0L, 97.0L, 120.0L}) {
    SCOPED_TRACE(static_cast<double>(dB));
    EXPECT_NEAR(GearBodyMass(100, 90, 0, dB, 30, 7.8L), 7.8L * 30 * 95 * 95 * std::numbers::pi_v<long double> / 4 * 1e-6L, 1e-12L);
    EXPECT_NEAR(GearBodyInertia(100, 90, 0, dB, 30, 7.8L),
                std::numbers::pi_v<long double> / 32 * 1e-12L * 7.8L * 30 * 95 * 95 * 95 * 95, 1e-12L);
  }
}

TEST_F(Planetary, EffectiveFaceWidthFromWidthsChamfersAndOffset) {
  PairWorkRecord& w = Doc().PairWorkData;
  w.mn = 2;
  w.b = {0, 20, 20};
  w.bcha = {0, 0, 0};
  w.bctr = 0;
  CalcEffectiveFaceWidth();
  EXPECT_EQ(w.beff, 20);
  EXPECT_EQ(w.beffF[1], 20);
  EXPECT_EQ(w.beffF[2], 20);
  w.bcha = {0, 8, 8.2L};  // 0.4 b stays, 0.41 b is dropped
  CalcEffectiveFaceWidth();
  EXPECT_EQ(w.bcha[1], 8);
  EXPECT_EQ(w.bcha[2], 0);
  EXPECT_EQ(w.beff, 4);  // common chamfer-free width -2..2
  w.bcha = {0, 0, 0};
  w.bctr = 20;
  CalcEffectiveFaceWidth();
  EXPECT_EQ(w.beff, 0);
  w.bctr = 25;
  CalcEffectiveFaceWidth();
  EXPECT_EQ(w.beff, -5);
  EXPECT_EQ(PolarSectionModulus(20, 20), 0);
  EXPECT_NEAR(PolarSectionModulus(20, 0), std::numbers::pi_v<long double> / 16 * 8000, 1e-9L);
}

}  // namespace
}  // namespace qir8::kernel
