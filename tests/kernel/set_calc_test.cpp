#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/predimensioning.h"
#include "kernel/set_checks.h"
#include "kernel/strength_pair_fixture.h"

namespace qir8::kernel {
namespace {

using foundation::Real;

struct NamedValues {
  std::string name;
  std::vector<Real> values;
};

// Every real of the set record and the set block, by field name.
std::vector<NamedValues> SetValues() {
  std::vector<NamedValues> out;
#define F(n) NamedValues{#n, std::vector<Real>(Doc().GearSet.n.begin() + 1, Doc().GearSet.n.end())}
#define S(n) NamedValues{#n, {Doc().GearSetData.n}}
  out = {
      F(a),
      F(Aae),
      F(Aai),
      F(x),
      F(d),
      F(da0),
      F(df),
      F(dfLimit),
      F(db),
      F(da),
      F(dFamax),
      F(dFamin),
      F(h),
      F(hmin),
      F(xmin),
      F(daNom),
      F(dFf),
      F(sat),
      F(satmin),
      F(satmax),
      F(ChamferThickness),
      F(san),
      F(sanmin),
      F(sanmax),
      F(haP0),
      F(rhoaP0),
      F(hfP0),
      F(alprP0),
      F(prP0),
      F(alkP0),
      F(hFfP0),
      F(rhofP0),
      F(hfP0mn),
      F(rhoaP0mn),
      F(rhofP0mn),
      F(haP0mn),
      F(prP0mn),
      F(hFfP0mn),
      F(zn),
      F(dn),
      F(en),
      F(et),
      F(alphaat),
      F(snNom),
      F(snMin),
      F(snMax),
      F(stNom),
      F(stMin),
      F(stMax),
      F(ffalphaT),
      F(fHalphaT),
      F(FalphaT),
      F(fpT),
      F(fuT),
      F(FpT),
      F(Fpk),
      F(FrT),
      F(Rs),
      F(FbetaT),
      F(fHbetaT),
      F(ffbetaT),
      F(Fi),
      F(fi),
      F(FisT),
      F(fisT),
      F(di),
      F(ZX),
      F(YX),
      F(SigmaFG),
      F(kmn),
      F(Asne),
      F(Asni),
      F(Tsn),
      F(q),
      F(Aq),
      F(jtmin),
      F(jtmax),
      F(xevmax),
      F(xevmin),
      F(xemax),
      F(xemin),
      F(WqMin),
      F(WqMax),
      F(W),
      F(WMin),
      F(WMax),
      F(MdKqMin),
      F(MdKqMax),
      F(MdRqMin),
      F(MdRqMax),
      F(Dm),
      F(MdK),
      F(MdR),
      F(MdKMin),
      F(MdKMax),
      F(MdRMin),
      F(MdRMax),
      F(pairAux5),
      F(zetaf1),
      F(zetaa2),
      F(zetaa1),
      F(zetaf2),
      F(RzZ),
      F(RzY),
      F(Ft),
      F(Fxw),
      F(Frw),
      F(Fnw),
      F(v),
      F(Ftw),
      F(Kv),
      F(KHbeta),
      F(KFbeta),
      F(KHalpha),
      F(KFalpha),
      F(ZH),
      F(ZB),
      F(ZD),
      F(ZE),
      F(Zeps),
      F(Zbeta),
      F(ZW),
      F(ZL),
      F(Zv),
      F(ZR),
      F(Ybeta),
      F(YdrelT),
      F(YRrelT),
      F(fma),
      F(Fmb),
      F(fsh),
      F(ybeta),
      F(b),
      F(bcha),
      F(YA),
      F(epsalpha),
      F(epsbeta),
      F(epsgamma),
      F(galpha),
      F(swtAngle),
      F(nS),
      F(rho),
      F(E),
      F(nue),
      F(SigmaHlim),
      F(SigmaFE),
      F(HB),
      F(T),
      F(n),
      F(e),
      F(Np),
      F(SH1),
      F(SH2),
      F(SF1),
      F(SF2),
      F(YF1),
      F(YF2),
      F(YS1),
      F(YS2),
      F(dw1),
      F(dw2),
      F(SigmaH1),
      F(SigmaH2),
      F(ck1),
      F(ck2),
      F(alphawt),
      F(beff),
      F(l1),
      F(s1),
      F(dsh),
      F(KAFspectrum),
      F(T0F),
      F(T0H),
      F(TnF),
      F(TnH),
      F(YNT),
      F(ZNT),
      F(ShaftBacklashMin),
      F(ShaftBacklashMax),
      F(tgrg),
      F(YB),
      F(YDT),
      F(YSg1),
      F(YSg2),
      F(alFen1),
      F(alFen2),
      F(bEffGear1),
      F(bEffGear2),
      F(bctr),
      F(dB),
      F(dshMember),
      F(KAHspectrum),
      F(Neq),
      F(TeqF),
      F(TeqH),
      F(T0Feq),
      F(T0Heq),
      F(TnFeq),
      F(TnHeq),
      F(Nsum),
      F(DamageF),
      F(DamageH),
      F(StaticStepF),
      F(StaticStepH),
      S(nIn),
      S(nOut),
      S(nControlled),
      S(PIn),
      S(TIn),
      S(TOut),
      S(nPi),
      S(nPe),
      S(nPiC),
      S(nPeC),
      S(nPiBearing),
      S(nPeBearing),
      S(iTotal),
      S(PairAngle),
      S(AnglePe),
      S(AnglePi),
      S(Kgamma),
      S(CarrierValue1),
      S(CarrierValue2),
      S(CarrierValue3),
      S(CarrierValue4),
      S(CarrierValue5),
      S(PlanetClearance),
      S(CarrierValue6),
      S(DistanceSPe),
      S(DistancePiH)
  };
#undef F
#undef S
  return out;
}

std::vector<std::string> Messages() {
  const auto& list = foundation::CurrentCalc().CalcMessageList;
  return std::vector<std::string>(list.Texts.begin() + 1, list.Texts.begin() + 1 + list.Count);
}

// The start set calculates end to end: every real of the set is finite, and a second run gives
// bit-identical results and the same messages.
TEST(SetCalculation, StartSetIsFiniteAndRepeatable) {
  for (int16_t method : {int16_t{4}, int16_t{1}}) {
    KernelStartValues();
    foundation::ResetCalcMessages();
    Doc().PairWorkData.CalcMethodCode = method;
    CalcGearSet();
    ASSERT_EQ(foundation::CurrentCalc().FatalFlag, 0) << "method " << method;
    const auto first = SetValues();
    const auto firstMessages = Messages();
    for (const auto& f : first) {
      for (Real v : f.values) EXPECT_TRUE(std::isfinite(v)) << f.name << " method " << method;
    }
    // The meshes were rated.
    // The loaded meshes were rated (the start drive leaves one mesh idle).
    int rated = 0;
    for (int m = 1; m <= 4; ++m) {
      if (Doc().GearSet.Ft[m] > 0) {
        EXPECT_GT(Doc().GearSet.SH1[m], 0) << "mesh " << m;
        EXPECT_GT(Doc().GearSet.SF2[m], 0) << "mesh " << m;
        ++rated;
      }
    }
    EXPECT_GE(rated, 3);
    CalcGearSet();
    const auto second = SetValues();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
      for (size_t j = 0; j < first[i].values.size(); ++j) {
        EXPECT_EQ(first[i].values[j], second[i].values[j]) << first[i].name << "[" << j + 1 << "]";
      }
    }
    EXPECT_EQ(firstMessages, Messages());
  }
}

TEST(PreDimensioning, ToothCountsFromStationaryRatios) {
  struct Case {
    int32_t zH;
    Real i0i, i0e;
    int32_t z1, z2, z3, z5;
  };
  // The third: the small sun is the pinion of its mesh (zSi <= zPi), whose shaft it takes.
  const Case cases[] = {{-90, 3, -3, 30, 24, 30, 30}, {-75, 2.5L, -2.5L, 30, 18, 22, 30}, {-90, 5, -3, 18, 29, 30, 30}};
  for (const Case& c : cases) {
    KernelStartValues();
    foundation::ResetCalcMessages();
    CalcGearSet();
    Doc().GearSet.z[4] = c.zH;
    Doc().GearSetData.InnerStage.i0 = c.i0i;
    Doc().GearSetData.OuterStage.i0 = c.i0e;
    Doc().GearSetData.nIn = 1500;
    Doc().GearSetData.PIn = 100;
    Doc().GearSetData.Kgamma = 1.1L;
    PreDimensionSet();
    EXPECT_EQ(Doc().GearSet.z[1], c.z1);
    EXPECT_EQ(Doc().GearSet.z[2], c.z2);
    EXPECT_EQ(Doc().GearSet.z[3], c.z3);
    EXPECT_EQ(Doc().GearSet.z[5], c.z5);
    EXPECT_EQ(Doc().GearSet.z[4], c.zH);
    EXPECT_NEAR(static_cast<double>(Doc().GearSetData.TIn), 100 * 1000 / (2 * M_PI * 1500 / 60), 1e-9);
    // A standard module, and the contact and alternation data the check list expects.
    EXPECT_GT(Doc().PairWorkData.mn, 0);
    for (const char* text : {"Warning: nSi <> q planet", "Warning: nPi <> 2", "Warning: nPe <> 2",
                             "Warning: nHi <> q planet", "Warning: nPalt = 0 !"}) {
      EXPECT_FALSE(strength_testing::HasMessage(text)) << text;
    }
    EXPECT_EQ(Doc().GearSet.dB[4], Doc().GearSet.di[4]);
    // Shafts and pins laid out for the new set: none is replaced, every carrier part can be made.
    const auto& list = foundation::CurrentCalc().CalcMessageList;
    for (int i = 1; i <= list.Count; ++i) {
      const std::string& m = list.Texts[static_cast<size_t>(i)];
      EXPECT_EQ(m.rfind("Warning: dsh", 0), std::string::npos) << m;
      for (const char* part : {" C-i ", " C-m ", " C-e "}) EXPECT_EQ(m.find(part), std::string::npos) << m;
    }
  }
}

TEST(PreDimensioning, ModuleEstimate) {
  EXPECT_NEAR(static_cast<double>(EstimateModule(100, 2, 150)), std::sqrt(100.0 * 1000 * 3 * 6 / (150 * 11250)), 1e-12);
  EXPECT_EQ(EstimateModule(100, 2, 0), 0);
}

TEST(SetCheckList, NamesAndLabels) {
  std::string t;
  const char* names[] = {"", "Si-Pi", "Pi-Pe", "Pe-H", "Se-Pe", ""};
  for (int m = 0; m <= 5; ++m) {
    MeshName(m, &t);
    EXPECT_EQ(t, names[m]);
  }
  MemberInMeshLabel(1, 4, &t);
  EXPECT_EQ(t, "Pe-SePe");
  MemberInMeshLabel(2, 1, &t);
  EXPECT_EQ(t, "Pi-SiPi");
  MemberInMeshLabel(3, 1, &t);
  EXPECT_EQ(t, "");
}

TEST(SetCheckList, SafetyLabelsAndQuietChecks) {
  KernelStartValues();
  foundation::ResetCalcMessages();
  CalcGearSet();
  ASSERT_EQ(foundation::CurrentCalc().FatalFlag, 0);
  Doc().GearSet.Ft[4] = 1000;
  Doc().GearSet.SH1[4] = 0.8L;
  Doc().GearSet.SF2[4] = 0.5L;
  Doc().GearSet.ck1[2] = -0.1L;
  Doc().PairWorkData.PlanetCount = 0;
  Doc().GearSetData.Kgamma = 0.9L;
  foundation::ResetCalcMessages();
  foundation::CurrentProject().MathMessagesOff = 1;  // the quiet checks stay silent
  CalcSetCheckList();
  foundation::CurrentProject().MathMessagesOff = 0;
  EXPECT_FALSE(strength_testing::HasMessageStarting("Warning: b < b min."));
  EXPECT_FALSE(strength_testing::HasMessageStarting("Warning: spec.sliding"));
  EXPECT_TRUE(strength_testing::HasMessage("Error  : K gamma < 1"));
  EXPECT_TRUE(strength_testing::HasMessage("Warning: SH<1 (SH-Pe-SePe=0.80) !"));
  EXPECT_TRUE(strength_testing::HasMessage("Warning: SF<1 (SF-Se-SePe=0.50) !"));
  EXPECT_TRUE(strength_testing::HasMessage("Error  : clearance sh.add. < 0 ! (Pi-Pe)"));
  EXPECT_FALSE(strength_testing::HasMessage("Warning: clearance sh.add. < 0.12mn ! (Pi-Pe)"));
  EXPECT_TRUE(strength_testing::HasMessage("Fatal  : q = 0 !"));
  EXPECT_FALSE(strength_testing::HasMessage("Error  : planet security distance !"));
  EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 0);  // the check list only reports
}

}  // namespace
}  // namespace qir8::kernel
