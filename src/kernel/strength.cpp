#include "kernel/strength.h"

#include <cmath>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "kernel/document.h"
#include "kernel/gear_body.h"
#include "kernel/gear_records.h"
#include "kernel/kernel_util.h"
#include "kernel/life.h"
#include "kernel/tooth_thickness.h"

namespace qir8::kernel {

namespace fd = qir8::foundation;

namespace {

// Quotient that stays finite: 0 for a zero divisor (callers report that case themselves).
Real Quotient(Real num, Real den) { return den == 0 ? Real{0} : num / den; }

// Stresses, safeties and (when computed) lives of a pair that could not be rated: nothing of an
// earlier mesh may stand in their place.
void ClearRating() {
  auto& w = Doc().PairWorkData;
  auto& o = Doc().PairOperatingData;
  w.SigmaH0 = 0;
  w.SigmaHC = 0;
  for (int i = 1; i <= 2; ++i) {
    w.SigmaH[i] = 0;
    w.SigmaHG[i] = 0;
    w.SigmaF0[i] = 0;
    w.SigmaF[i] = 0;
    w.SigmaFG[i] = 0;
    o.SH[i] = 0;
    o.SF[i] = 0;
    if (o.LifeFactorMode == 0) {
      o.tH1[i] = o.tH2[i] = o.tF[i] = 0;
      o.NLH1[i] = o.NLH2[i] = o.NLF[i] = 0;
    }
  }
}

// The factors typed by hand (method 3) form no mesh stiffness, reduced mass, resonance speed,
// misalignment or tooth-root section: what the factor routines left in the pair block belongs to
// another calculation (another mesh, or the method used before), so the pair shows none, as the
// saved project opened again does.
void ClearFormedFactorValues() {
  auto& w = Doc().PairWorkData;
  w.cPrime = w.cgamma = w.mred = 0;
  w.Ftb = w.Fmb = w.Kprime = w.Fbetax = w.ybeta = w.Fbetay = w.Yeps = w.yalpha = 0;
  for (int i = 1; i <= 2; ++i)
    w.nE[i] = w.sFn[i] = w.rhoF[i] = w.hFe[i] = w.alFen[i] = w.qs[i] = w.rhoPrime[i] = 0;
}

std::string GearText(int i) { return fd::IntStr(i); }

// Below this tangential force (N) a pair transmits nothing: the mesh of a free member gets some
// 1e-15 N from the rounding of the set's torque balance, far below any load a gear is rated for.
constexpr Real kNoLoadForce = 1e-6L;

}  // namespace

bool PairCarriesLoad() { return std::fabs(Doc().PairWorkData.Ft) > kNoLoadForce; }

bool MeshCarriesLoad(int32_t mesh) {
  return mesh >= 1 && mesh <= 4 && std::fabs(Doc().GearSet.Ft[static_cast<size_t>(mesh)]) > kNoLoadForce;
}

void CalcPairStrength() {
  auto& w = Doc().PairWorkData;
  auto& o = Doc().PairOperatingData;
  // 1. Nothing to rate without a geometry.
  if (FatalSet()) {
    fd::AddCalcMessage(fd::MessageSeverity::Fatal, "Geometry");
    return;
  }
  // 2. An internal gear with as many teeth as the pinion is no pair.
  if (fd::CurrentProject().MathMessagesOff == 0 && w.z[1] + w.z[2] == 0) {
    fd::AddCalcMessage(fd::MessageSeverity::Warning, "z1+z2=0 !");
    o.P = 0;
    o.T[1] = 0;
    o.T[2] = 0;
    return;
  }
  // 3., 4. Roughness and material data the formulas divide by.
  for (int i = 1; i <= 2; ++i) {
    if (w.RzZ[i] == 0 || w.RzY[i] == 0) {
      ClearRating();
      Fatal("Rz = 0 !");
      return;
    }
  }
  struct Check {
    Real a, b;
    fd::MessageContext message;
  };
  const Check checks[] = {{o.E[1], o.E[2], {fd::MessageSeverity::Fatal, "E-Modul = 0 !"}},
                          {o.SigmaHlim[1], o.SigmaHlim[2], {fd::MessageSeverity::Fatal, "SigmaHlim = 0 !"}},
                          {o.SigmaFE[1], o.SigmaFE[2], {fd::MessageSeverity::Fatal, "SigmaFE = 0 !"}},
                          {o.KAF, o.KAF, {fd::MessageSeverity::Fatal, "KAF = 0 !"}},
                          {o.KAH, o.KAH, {fd::MessageSeverity::Fatal, "KAH = 0 !"}}};
  // A modulus, a strength or an application factor is positive: a negative one is the same fault as
  // none, named with its value.
  for (const Check& c : checks) {
    if (!(c.a > 0) || !(c.b > 0)) {
      ClearRating();
      const Real bad = c.a > 0 ? c.b : c.a;
      std::string text(c.message.text);
      if (bad != 0) text = text.substr(0, text.find("= 0 !")) + "= " + fd::RealStr(bad) + " !";
      Fatal(text);
      return;
    }
  }
  // 5. Poisson ratios.
  if (o.nue[1] <= 0 || o.nue[2] <= 0) fd::AddCalcMessage(fd::MessageSeverity::Error, "mue <= 0 !");
  if (o.nue[1] >= 1 || o.nue[2] >= 1) fd::AddCalcMessage(fd::MessageSeverity::Error, "mue >= 1 !");
  // 6. Yes/no inputs.
  w.CrowningFlag = fd::IsYes(w.Crowning) ? 1 : 0;
  w.LappingInFlag = fd::IsYes(w.LappingIn) ? 1 : 0;
  w.EndReliefFlag = fd::IsYes(w.EndRelief) ? 1 : 0;
  w.DoubleHelicalFlag = fd::IsYes(w.DoubleHelical) ? 1 : 0;
  w.SupportingEffectFlag = fd::IsYes(w.SupportingEffect) ? 1 : 0;
  w.TraceAngleCorrectionFlag = fd::IsYes(w.TraceAngleCorrection) ? 1 : 0;
  // 7.
  o.HBmin = fd::MinReal(o.HB[1], o.HB[2]);
  CalcEffectiveFaceWidth();
  // 8. Speed of gear 2 (negative for a ring gear) and pitch line velocity.
  o.n[2] = Quotient(o.n[1] * w.z[1], w.z[2]);
  w.v = std::fabs(o.n[1] * w.d[1] * 5.2359877559829887E-5L);
  // 9.
  if (o.n[1] == 0 && o.LifeFactorMode != 1) fd::AddCalcMessage(fd::MessageSeverity::Warning, "n1=0 -> ZNT=1, YNT=1");
  // 10., 11. Torque from the power; a disagreement is reported and the torque is used.
  if (o.T[1] == 0 && o.P > 0 && o.n[1] > 0) o.T[1] = o.P * 60000 / (2 * fd::kPi * o.n[1]);
  if (!fd::EqualWithin(o.P, 2 * fd::kPi * o.T[1] * o.n[1] / 60000, 0.1L)) {
    fd::AddCalcMessage(fd::MessageSeverity::Fatal, "P<>T*n*2PI");
  }
  // 12., 13. Forces.
  o.T[2] = o.T[1] * w.u;
  w.Ft = Quotient(2000 * o.T[1], w.d[1]);
  if (w.dw[1] == 0) {
    ClearRating();
    Fatal("dw1 = 0 !");
    return;
  }
  w.Ftw = 2000 * o.T[1] / w.dw[1];
  w.Fxw = w.DoubleHelicalFlag ? Real{0} : w.Ftw * std::tan(w.betaw);
  const AngleFunctions awt = FunctionsOf(w.alphawt);
  w.Frw = w.Ftw * awt.tan;
  w.Fnw = w.Ftw / awt.cos;
  // 14. Rim and bore diameters (negative for the ring gear).
  if (w.z[2] < 0 && w.di[2] == 0) w.di[2] = DefaultPairRimDiameter(2);
  for (int i = 1; i <= 2; ++i) {
    if (w.di[i] == 0 && w.dB[i] != 0) w.di[i] = w.dB[i];
    if (w.z[i] < 0 && w.di[i] > 0) w.di[i] = -w.di[i];
    if (!(w.di[i] < w.df[i])) {
      w.di[i] = 0;
      fd::AddCalcMessage(fd::MessageSeverity::Error, "di angepa\xE1t !");
    }
  }
  if (w.z[2] < 0 && w.dB[2] == 0 && w.di[2] < w.df[2]) w.dB[2] = w.di[2];
  if (w.z[2] < 0 && w.dB[2] < 0 && w.dB[2] > w.di[2]) w.di[2] = w.dB[2];
  // A gear without teeth (no tooth thickness) has nothing to stress: the forces stand (the planet
  // bearings carry them), its body is weighed, no stress, safety or life of the pair is rated.
  if (PairToothMissing()) {
    ClearRating();
    for (int i = 1; i <= 2; ++i) {
      if (PairGearToothMissing(i))
        fd::AddCalcMessage(fd::MessageSeverity::Error, "strength and life not rated: no tooth (" + GearText(i) + ")");
      w.m[i] = GearBodyMass(w.da[i], w.df[i], w.di[i], w.dB[i], w.b[i], o.rho[i]);
      w.J[i] = GearBodyInertia(w.da[i], w.df[i], w.di[i], w.dB[i], w.b[i], o.rho[i]);
    }
    return;
  }
  // 15. Elasticity factor.
  // Poisson ratios of 1 (reported above) leave no elastic compliance: the guarded quotient.
  w.ZE = fd::SqrtChecked({fd::MessageSeverity::Error, "ZE"}, fd::DivideChecked({fd::MessageSeverity::Error, "ZE"}, 0.31830988618379067L,
                                                          (1 - o.nue[1] * o.nue[1]) / o.E[1] +
                                                              (1 - o.nue[2] * o.nue[2]) / o.E[2]));
  // 16. Profile shift of the tooth root.
  for (int i = 1; i <= 2; ++i) {
    switch (w.StrengthShiftMode) {
      case 1: w.xeF[i] = (w.xemin[i] + w.xemax[i]) / 2; break;
      case 2: w.xeF[i] = w.xemin[i]; break;
      case 3: w.xeF[i] = w.xemax[i]; break;
      case 4: w.xeF[i] = (w.xevmin[i] + w.xevmax[i]) / 2; break;
      case 5: w.xeF[i] = w.xevmin[i]; break;
      case 6: w.xeF[i] = w.xevmax[i]; break;
      default: w.xeF[i] = w.x[i]; break;
    }
  }
  // 17. Influence factors; the user's own factors for method 3.
  bool complete = true;
  if (w.CalcMethodCode == 1 || w.CalcMethodCode == 2) {
    complete = CalcStrengthFactorsDin();
  } else if (w.CalcMethodCode == 4) {
    complete = CalcStrengthFactorsIso();
  } else {
    ClearFormedFactorValues();
  }
  if (!complete) {
    ClearRating();
    return;
  }
  // 18. Contact stress.
  const Real load = Quotient(w.Ft, w.d[1] * w.beff) * Quotient(w.u + 1, w.u);
  w.SigmaH0 = w.ZH * w.ZE * w.Zeps * w.Zbeta * fd::SqrtChecked("nominal SigmaH0", load);
  w.SigmaHC = fd::SqrtChecked({fd::MessageSeverity::Error, "Sigma HC"}, o.KAH * w.Kv * w.KHbeta * w.KHalpha) * w.ZH * w.ZE *
              w.Zeps * w.Zbeta * fd::SqrtChecked({fd::MessageSeverity::Error, "Sigma HC"}, load);
  // 19.
  if (FatalSet()) {
    ClearRating();
    fd::AddCalcMessage(fd::MessageSeverity::Fatal, "Sigma HC !", fd::PrefixSpelling::Short);
    return;
  }
  // 20., 21.
  w.SigmaH[1] = w.SigmaHC * w.ZB;
  // The wheel's contact stress is taken at its own inner point of single contact where the
  // factors were computed (DIN 3990 and ISO 6336); entered factors rate the wheel at the pitch point
  // and the root without the rim factor, which the pair's geometry may not allow: named.
  const bool computed = w.CalcMethodCode == 1 || w.CalcMethodCode == 2 || w.CalcMethodCode == 4;
  if (!computed && PairCarriesLoad()) NameFactorsLeftOutByInput();
  w.SigmaH[2] = computed ? w.SigmaHC * w.ZD : w.SigmaHC;
  // DIN 3990 gives the work hardening factor to the softer gear only.
  const bool zwPerGear = w.CalcMethodCode == 1 || w.CalcMethodCode == 2;
  for (int i = 1; i <= 2; ++i) {
    if (!zwPerGear) w.ZWGear[i] = w.ZW;
    w.SigmaHG[i] = o.SigmaHlim[i] * w.ZL * w.Zv * w.ZR * w.ZWGear[i] * w.ZX[i];
    if (o.LifeFactorMode == 1) w.SigmaHG[i] *= o.ZNT[i];
  }
  // 22. Flank safety and lives.
  if (w.SigmaH[1] != 0) {
    for (int i = 1; i <= 2; ++i) {
      o.tH1[i] = 0;
      o.SH[i] = Quotient(w.SigmaHG[i], w.SigmaH[i]);
      if (o.LifeFactorMode == 0) {
        const Real zLvR = w.ZL * w.Zv * w.ZR;
        o.tH1[i] = LifeFromSafetyFlank(o.HeatTreatment[i], o.MaterialClass[i], 0, o.SH[i], o.n[i], o.e[i],
                                       zLvR, 1.0L, &o.NLH1[i]);
        o.tH2[i] = LifeFromSafetyFlank(o.HeatTreatment[i], o.MaterialClass[i], 2, o.SH[i], o.n[i], o.e[i],
                                       zLvR, 1.0L, &o.NLH2[i]);
      }
      if (o.SH[i] < 1) {
        fd::AddCalcMessage(fd::MessageSeverity::Warning, "SH<1 (" + GearText(i) + ") (" + fd::SafetyStr(o.SH[i]) + ") !");
      }
    }
  } else {
    // A pair without load (the mesh of an idle member) has no safety to form: SH stays 0, which
    // the sheets and reports show as "unloaded", and nothing has failed.
    if (w.z[1] + w.z[2] != 0 && PairCarriesLoad()) fd::AddCalcMessage(fd::MessageSeverity::Fatal, "SH !");
    o.SH[1] = o.SH[2] = 0;
  }
  // 23. Tooth root.
  for (int i = 1; i <= 2; ++i) {
    const Real nominal = Quotient(w.Ft, w.beffF[i] * w.mn);
    w.SigmaF0[i] = w.CalcMethodCode == 4 ? nominal * w.YF[i] * w.YSg[i] * w.Ybeta * w.YB[i] * w.YDT
                                         : nominal * w.YF[i] * w.YS[i] * w.Ybeta;
    w.SigmaF[i] = w.SigmaF0[i] * o.KAF * w.Kv * w.KFbeta * w.KFalpha;
    w.SigmaFG[i] = o.SigmaFE[i] * w.YdrelT[i] * w.YRrelT[i] * w.YX[i] * w.YA[i];
    if (o.LifeFactorMode == 1) w.SigmaFG[i] *= o.YNT[i];
    o.tF[i] = 0;
    if (w.SigmaF[i] > 0) {
      o.SF[i] = w.SigmaFG[i] / w.SigmaF[i];
      if (o.LifeFactorMode == 0) {
        o.tF[i] = LifeFromSafetyRoot(o.HeatTreatment[i], o.MaterialClass[i], &o.NLF[i], o.SF[i], o.n[i], o.e[i]);
      }
    } else {
      if (PairCarriesLoad()) fd::AddCalcMessage(fd::MessageSeverity::Fatal, "Sigma F = 0 !");
      o.SF[i] = 0;
    }
    if (o.SF[i] < 1 && PairCarriesLoad()) {
      fd::AddCalcMessage(fd::MessageSeverity::Warning, "SF<1 (" + GearText(i) + ") (" + fd::SafetyStr(o.SF[i]) + ") !");
    }
    // Resonance ratio of the gear (the field keeps gear 2's). The factors typed by hand (method 3)
    // form no resonance speed: what the pair block holds is another calculation's, and says nothing.
    w.nS = w.nE[i] == 0 ? Real{0} : o.n[i] / w.nE[i];
    if (w.CalcMethodCode == 3) {
      // no resonance speed of this pair
    } else if (w.nS > 0.85L && w.nS <= 1.15L) {
      fd::AddCalcMessage(fd::MessageSeverity::Warning, "resonance (" + GearText(i) + ")");
    } else if (w.nS > 1.15L && w.nS <= 1.5L) {
      fd::AddCalcMessage(fd::MessageSeverity::Warning, "upper resonance (" + GearText(i) + ")");
    }
  }
  // 24. Bore, shaft stress in the root section, masses.
  for (int i = 1; i <= 2; ++i) {
    if (fd::CurrentProject().MathMessagesOff == 0 && w.z[i] > 0 && w.dB[i] > 0.6L * w.df[i]) {
      fd::AddCalcMessage(fd::MessageSeverity::Warning, "d bore > 0.6 df (" + GearText(i) + ")");
    }
    if (w.z[i] > 0 && w.dB[i] < w.df[i]) {
      const Real wp = PolarSectionModulus(w.df[i], w.dB[i]);
      const Real tau = Quotient(o.T[i] * 1000, wp);
      if (0.7L * o.SigmaFE[i] < tau) fd::AddCalcMessage(fd::MessageSeverity::Error, "tau(df-dbore)>Sig.FE*0.7");
    }
    w.m[i] = GearBodyMass(w.da[i], w.df[i], w.di[i], w.dB[i], w.b[i], o.rho[i]);
    w.J[i] = GearBodyInertia(w.da[i], w.df[i], w.di[i], w.dB[i], w.b[i], o.rho[i]);
  }
  // 25., 26.
  if (w.KHalpha > w.epsalpha) fd::AddCalcMessage(fd::MessageSeverity::Warning, "KHalpha > eps.alpha !");
  if (w.KFalpha > w.epsalpha) fd::AddCalcMessage(fd::MessageSeverity::Warning, "KFalpha > eps.alpha !");
  if (w.CalcMethodCode == 4 && w.z[2] < 0 &&
      (w.CutterToothCount == 0 || w.CutterToothCount > std::abs(w.z[2]))) {
    fd::AddCalcMessage(fd::MessageSeverity::Warning, "z0 cutter !");
  }
}

}  // namespace qir8::kernel
