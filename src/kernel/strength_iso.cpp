// Influence factors by ISO 6336 parts 1 to 3 (method 4).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/kernel_util.h"
#include "kernel/strength.h"
#include "kernel/viscosity.h"

namespace qir8::kernel {

namespace fd = qir8::foundation;

namespace {

Real QuotientOrZero(Real num, Real den) { return den == 0 ? Real{0} : num / den; }

// Contact ratio factor from the transverse and overlap ratios (0 where none is defined).
Real ContactRatioFactor(Real betaDeg, Real ea, Real eb) {
  if (ea <= 0) return 0;
  if (betaDeg == 0 && ea < 4) return fd::SqrtChecked("", (4 - ea) / 3);
  if (eb < 1 && ea < 4) return fd::SqrtChecked("", (4 - ea) / 3 * (1 - eb) + eb / ea);
  return std::sqrt(1 / ea);
}

// Mesh misalignment due to shaft deflection (dsh the pinion shaft's diameter, mm); *patternCase 1
// when the contact pattern calls for the compensating helix correction, 0 when not, -1 for an
// unknown pattern.
Real FshIso(bool doubleHelical, bool supporting, int16_t contactPattern, Real fmb, Real d1, Real dsh,
            Real beff, Real l, Real s, int16_t arrangement, Real* kPrime, int* patternCase) {
  ApplyShaftConstant(arrangement, supporting, kPrime);
  const Real g = dsh == 0 ? Real{0} : fd::PowerInt(d1 / dsh, 4);
  const Real t = *kPrime * l * s / (d1 * d1) * g;
  const Real dev = std::fabs(*kPrime) * l * s / (d1 * d1) * g;
  const Real bStar = doubleHelical ? 1.5L : 1.0L;
  switch (contactPattern) {
    case 1:
    case 6: *patternCase = 1; break;
    case 2:
    case 5: *patternCase = 0; break;
    case 3: *patternCase = dev > bStar ? 1 : 0; break;
    case 4: *patternCase = dev < bStar - 0.3L ? 1 : 0; break;
    default: *patternCase = -1; break;
  }
  const Real b1 = doubleHelical ? 0.046L : 0.023L;
  const Real r = doubleHelical ? beff / (2 * d1) : beff / d1;
  return fmb * b1 * (std::fabs(bStar + t - 0.3L) + 0.3L) * r * r;
}

Real FbetaxIso(bool traceCorrection, bool crowning, bool endRelief, int patternCase, Real fHbeta5,
               Real fHbetaMean, Real fma, Real fsh, Real fmb) {
  Real b1 = 1;
  Real b2 = 1;
  if (crowning) {
    b1 = 1.0L;
    b2 = 0.5L;
  } else if (traceCorrection) {
    b1 = 0.1L;
    b2 = 1.0L;
  } else if (endRelief) {
    b1 = 0.7L;
    b2 = 0.7L;
  }
  const Real fbxMin = fd::MaxReal(0.5L * fHbetaMean, 0.005L * fmb);
  if (patternCase == 0) return fd::MaxReal(1.33L * b1 * fsh + b2 * fma, fbxMin);
  if (patternCase == 1) return fd::MaxReal(std::fabs(1.33L * b1 * fsh - fHbeta5), fbxMin);
  return 0;
}

Real RunningInAllowanceBetaIso(int materialClass, int heatTreatment, Real sigmaHlim, Real v, Real fbx) {
  if (materialClass == 5 || materialClass == 6) {
    Real y = 0.55L * fbx;
    if (v > 5 && v <= 10) y = fd::MinReal(y, 45);
    if (v > 10) y = fd::MinReal(y, 22);
    return y;
  }
  if (heatTreatment >= 2 && heatTreatment <= 7) return fd::MinReal(0.15L * fbx, 6);
  Real y = fd::DivideChecked("", 320, sigmaHlim) * fbx;
  if (fbx >= y) {
    if (v > 5 && v <= 10) y = fd::MinReal(y, fd::DivideChecked("", 25600, sigmaHlim));
    if (v > 10) y = fd::MinReal(y, fd::DivideChecked("", 12800, sigmaHlim));
  }
  return y;
}

}  // namespace

namespace {

// M of gear a as SingleContactRatioIso forms it, without its messages: false where one of its roots
// or its quotient is not defined.
bool SingleContactRatioDefined(int32_t za, int32_t zb, Real daA, Real dbA, Real daB, Real dbB, Real ea,
                               Real alphawt, Real* m) {
  const Real qa = QuotientOrZero(daA, dbA) * QuotientOrZero(daA, dbA) - 1;
  const Real qb = QuotientOrZero(daB, dbB) * QuotientOrZero(daB, dbB) - 1;
  if (!(qa >= 0) || !(qb >= 0)) return false;
  const Real product = (std::sqrt(qa) - 2 * fd::kPi / za) * (std::sqrt(qb) - (ea - 1) * 2 * fd::kPi / zb);
  if (!(product > 0)) return false;
  *m = std::tan(alphawt) / std::sqrt(product);
  return true;
}

// YB of a gear and, for a rim thinner than the formula covers, the message naming it (YB is then
// the formula's upper value).
struct RimFactor {
  Real yb = 1;
  const char* thin = nullptr;
};

RimFactor RimThicknessFactor(int32_t z, Real mn, Real h, Real di, Real df) {
  if (h == 0) return {};
  if (z < 0 && di > 0) di = -di;
  // The rim thickness sR is half the difference of root and rim diameters (the mesh stiffness
  // takes it so as well); the full difference would double it and rate a thin rim as solid.
  const Real s = (z < 0 && di == 0) ? 5 * h : (df - di) / 2;
  if (z > 0) {
    const Real x = s / h;
    if (x >= 1.2L) return {};
    if (x > 0.5L) return {1.6L * std::log(2.242L / x)};
    return {2.5L, "YB: sR/ht <= 0.5 !"};
  }
  const Real x = s / mn;
  if (x >= 3.5L) return {};
  if (x > 1.75L) return {1.15L * std::log(8.324L / x)};
  return {2.0L, "YB: sR/mn <= 1.75 !"};
}

}  // namespace

// M value of the gear whose tooth tip starts the single contact.
Real SingleContactRatioIso(int32_t za, int32_t zb, Real daA, Real dbA, Real daB, Real dbB, Real ea,
                           Real alphawt) {
  const Real ra = fd::SqrtChecked2("M1 ISO", QuotientOrZero(daA, dbA) * QuotientOrZero(daA, dbA) - 1) - 2 * fd::kPi / za;
  const Real rb = fd::SqrtChecked2("M1 ISO", QuotientOrZero(daB, dbB) * QuotientOrZero(daB, dbB) - 1) -
                  (ea - 1) * 2 * fd::kPi / zb;
  return fd::DivideChecked(" div M1ISO", FunctionsOf(alphawt).tan, fd::SqrtChecked2("SQRT M1ISO", ra * rb));
}

namespace {

Real LubricationCzl(Real sigmaStar) { return fd::LimitReal(850, 1200, sigmaStar) / 4375 + 0.6357L; }

}  // namespace

Real ResonanceLowerEndIso(Real ka, Real ft, Real beff) {
  const Real w = QuotientOrZero(ka * ft, beff);
  return w < 100 ? 0.5L + 0.35L * std::sqrt(fd::MaxReal(w, 0) / 100) : Real{0.85L};
}

Real DynamicFactorIso(int32_t quality, Real fpbEff, Real ffEff, Real ca, Real cPrime, Real ka, Real beff,
                      Real ft, Real epsgamma, Real ns, Real n) {
  if (ka == 0) {
    fd::AddCalcMessage(fd::MessageSeverity::Fatal, "KA=0!");
    return 1;
  }
  if (ft == 0) {
    fd::AddCalcMessage(fd::MessageSeverity::Error, "Ft=0!");
    return 1;
  }
  const Real eg = epsgamma;
  // Constants of method B, as for the DIN calculation.
  const Real cv1 = 0.32L;
  const Real cv2 = eg <= 2 ? 0.34L : 0.57L / (eg - 0.3L);
  const Real cv3 = eg <= 2 ? 0.23L : 0.096L / (eg - 1.56L);
  const Real cv4 = eg <= 2 ? 0.90L : (0.57L - 0.05L * eg) / (eg - 1.44L);
  const Real cv5 = 0.47L;
  const Real cv6 = eg <= 2 ? 0.47L : 0.12L / (eg - 1.74L);
  const Real w = QuotientOrZero(ka * ft, beff);
  const Real bp = QuotientOrZero(cPrime * fpbEff, w);
  const Real bf = QuotientOrZero(cPrime * ffEff, w);
  const Real bk = quality > 5 ? Real{1} : std::fabs(1 - QuotientOrZero(cPrime * ca, w));
  if (n <= ns) return n * (cv1 * bp + cv2 * bf + cv3 * bk) + 1;
  const Real k115 = cv1 * bp + cv2 * bf + cv4 * bk + 1;
  if (n <= 1.15L) return k115;
  // cv7 (a sine) only counts above the main resonance range.
  const Real cv7 = eg <= 1.5L ? 0.75L : (eg <= 2.5L ? 0.125L * std::sin(fd::kPi * (eg - 2)) + 0.875L : 1.0L);
  const Real k15 = cv5 * bp + cv6 * bf + cv7;
  if (n >= 1.5L) return k15;
  return k15 + (k115 - k15) / 0.35L * (1.5L - n);
}

Real SingleContactFactorIso(Real m, Real betaRad, Real epsalpha, Real epsbeta, bool* covered) {
  *covered = epsalpha > 1;
  Real z;
  if (betaRad == 0) {
    z = fd::MaxReal(m, 1);
  } else if (epsalpha > 1 && epsbeta >= 1) {
    z = 1;
  } else {
    z = fd::MaxReal(m - epsbeta * (m - 1), 1);
  }
  return std::fabs(z) >= 10 ? Real{10} : z;
}

Real RimThicknessFactorIso(int32_t z, Real mn, Real h, Real di, Real df) {
  const RimFactor r = RimThicknessFactor(z, mn, h, di, df);
  if (r.thin != nullptr) fd::AddCalcMessage(fd::MessageSeverity::Error, r.thin);
  return r.yb;
}

void NameFactorsLeftOutByInput() {
  const auto& w = Doc().PairWorkData;
  // A factor that prints as 1.000 changes no safety to speak of.
  auto name = [](const std::string& factor, Real value) {
    if (std::fabs(value - 1) < 0.0005L) return;
    fd::AddCalcMessage(fd::MessageSeverity::Warning,
                       "K,Y,Z without " + factor + " = " + fd::RealStrFixed(value, 1, 3) + " !");
  };
  for (int i = 1; i <= 2; ++i) {
    name("YB (" + fd::IntStr(i) + ")", RimThicknessFactor(w.z[i], w.mn, w.h[i], w.di[i], w.df[i]).yb);
  }
  Real m2 = 0;
  if (w.z[2] > 0 &&
      SingleContactRatioDefined(w.z[2], w.z[1], w.da[2], w.db[2], w.da[1], w.db[1], w.epsalpha, w.alphawt, &m2)) {
    bool covered = true;
    name("ZD", SingleContactFactorIso(m2, w.betaRad, w.epsalpha, w.epsbeta, &covered));
  }
}

Real DeepToothFactorIso(int32_t quality, Real epsalpha) {
  if (epsalpha <= 2.05L || quality >= 5) return 1;
  if (epsalpha > 2.5L) return 0.7L;
  return 2.366L - 0.666L * epsalpha;
}

Real NotchSensitivityIso(int materialClass, int heatTreatment, Real* rhoPrime, Real qs, Real sigmaFE) {
  const bool steel = materialClass == 3 || materialClass == 4 || materialClass == 7;
  if (heatTreatment >= 2 && heatTreatment <= 4) {
    *rhoPrime = 0.0030L;
  } else if (heatTreatment >= 5 && heatTreatment <= 7) {
    *rhoPrime = 0.1005L;
  } else if (materialClass == 6 && sigmaFE < 100) {
    *rhoPrime = 0.3124L;
  } else if (materialClass == 5 || materialClass == 6) {
    *rhoPrime = 0.3095L;
  } else if (steel && sigmaFE < 1100.0L / 3) {
    *rhoPrime = 0.0281L;
  } else if (steel && sigmaFE < 1400.0L / 3) {
    *rhoPrime = 0.0194L;
  } else if (steel && sigmaFE >= 600) {
    *rhoPrime = 0.0014L;
  } else if (steel) {
    *rhoPrime = 0.0064L;
  } else {
    // A material without a slip-layer thickness of its own (structural steel, "others ...", an
    // untreated case-hardening steel) takes none, so YdrelT is 1. It must not keep the layer of
    // the gear rated before: that one belongs to another mesh, or to the project shown before, and
    // a saved project would calculate to other factors when it is opened again.
    *rhoPrime = 0;
  }
  const Real rp = *rhoPrime;
  return (1 + fd::SqrtChecked("", 0.2L * rp * (1 + 2 * qs))) / (1 + fd::SqrtChecked("", 1.2L * rp));
}

Real SurfaceFactorIso(int materialClass, int heatTreatment, Real rzY) {
  const bool hardened = (materialClass >= 2 && materialClass <= 4) || (heatTreatment >= 2 && heatTreatment <= 4);
  const bool structural = materialClass == 1;
  const bool nitrided = materialClass == 5 || materialClass == 6 || (heatTreatment >= 5 && heatTreatment <= 7);
  if (rzY >= 1) {
    if (rzY > 40) {
      fd::AddCalcMessage(fd::MessageSeverity::Error, "YRrelT: Rz > 40 !");
      return 1;
    }
    if (hardened) return 1.674L - 0.529L * fd::PowerChecked("YR rel T", rzY + 1, 0.1L);
    if (structural) return 5.306L - 4.203L * fd::PowerChecked("YR rel T", rzY + 1, 0.01L);
    if (nitrided) return 4.299L - 3.259L * fd::PowerChecked("YR rel T", rzY + 1, 0.0058L);
    return 1;
  }
  if (hardened) return 1.12L;
  if (structural) return 1.07L;
  if (nitrided) return 1.025L;
  return 1;
}

Real SizeFactorYXIso(int materialClass, int heatTreatment, Real mn) {
  if (materialClass == 1 || materialClass == 3 || materialClass == 4 || materialClass == 7) {
    if (mn <= 5) return 1;
    return mn < 30 ? 1.03L - 0.006L * mn : 0.85L;
  }
  if (materialClass == 2 || heatTreatment == 2 || heatTreatment == 5 || heatTreatment == 6 || heatTreatment == 7) {
    if (mn <= 5) return 1;
    return mn < 25 ? 1.05L - 0.01L * mn : 0.8L;
  }
  if (materialClass == 5 || materialClass == 6) {
    if (mn <= 5) return 1;
    return mn < 25 ? 1.075L - 0.015L * mn : 0.7L;
  }
  return 1;
}

Real AlternatingLoadFactorIso(Real np) {
  if (np == 0) return 1;
  return fd::MinReal(0.6275L + 0.0417L * fd::Log10OrZero(np), 1);
}

namespace {

// The root of a gear's tooth as its tool cuts it: the critical section's angle theta (a fixed-point
// iteration), its thickness sFn and its fillet radius rhoF. It depends on the gear and its tool
// alone, not on the mesh, so a planet rated in two or three meshes would form the same values each
// time: the forms of the last few external gears of this thread are kept with every value they
// were formed from. A ring's form is formed each time (its virtual tool tip radius may name a fault).
struct ToothRootForm {
  Real cb = 0, zn = 0, rho = 0, g = 0, theta = 0, ct = 0, cosFromPhi = 0, sFn = 0, rhoF = 0;
};

ToothRootForm FormToothRoot(int32_t z, Real xeF, Real hfP, Real rhofP, Real prP0, Real mn, const BasicAngles& angles,
                            int32_t z0) {
  ToothRootForm f;
  const bool internal = z < 1;
  const Real tanAn = angles.tanAn;
  const Real cosAn = angles.cosAn;
  const Real betab = std::asin(angles.sinBeta * cosAn);
  f.cb = std::cos(betab);
  const Real cb = f.cb;
  f.zn = z / (cb * cb * angles.cosBeta);
  const Real zn = f.zn;
  // Pinion-type cutter of a ring gear: virtual tool tip radius.
  Real rho = rhofP;
  if (internal) {
    rho = rhofP + mn * fd::PowerChecked("rhofpv YFA", xeF + hfP / mn - rhofP / mn, 1.95L) /
                      (3.156L * fd::PowerChecked("z0 YFA", 1.036L, z0));
  }
  f.rho = rho;
  const Real e = fd::kPi / 4 * mn - hfP * tanAn + prP0 / cosAn - (1 - angles.sinAn) * rho / cosAn;
  f.g = xeF + rho / mn - hfP / mn;
  const Real g = f.g;
  const Real phi = internal ? fd::kPi / 6 : fd::kPi / 3;
  const Real h = 2 / zn * (fd::kPi / 2 - e / mn) - phi;
  Real theta = phi;
  // Ten fixed-point steps; once a step no longer changes theta the rest would not either.
  for (int k = 0; k < 10; ++k) {
    const Real next = 2 * g / zn * std::tan(theta) - h;
    if (next == theta) break;
    theta = next;
  }
  f.theta = theta;
  f.ct = std::cos(theta);
  const Real ct = f.ct;
  if (internal) {
    f.sFn = mn * (zn * std::sin(fd::kPi / 6 - theta) + g / ct - rho / mn);
    f.cosFromPhi = std::cos(fd::kPi / 6 - theta);
  } else {
    f.sFn = mn * (zn * std::sin(fd::kPi / 3 - theta) + std::sqrt(3.0L) * (g / ct - rhofP / mn));
    f.cosFromPhi = std::cos(fd::kPi / 3 - theta);
  }
  f.rhoF = rho + QuotientOrZero(2 * g * g * mn, ct * (std::fabs(zn) * ct * ct - 2 * g));
  if (f.rhoF == 0) f.rhoF = 0.001L;
  return f;
}

ToothRootForm ToothRootOf(int32_t z, Real xeF, Real hfP, Real rhofP, Real prP0, Real mn, Real alphan, Real beta,
                          int32_t z0) {
  const BasicAngles& angles = BasicAnglesOf(alphan, beta);
  if (z < 1) return FormToothRoot(z, xeF, hfP, rhofP, prP0, mn, angles, z0);
  struct Kept {
    int32_t z = 0, z0 = 0;
    Real xeF = 0, hfP = 0, rhofP = 0, prP0 = 0, mn = 0, alphan = 0, beta = 0;
    ToothRootForm form;
  };
  thread_local std::array<Kept, 8> kept{};
  thread_local size_t next = 0;
  for (const Kept& k : kept) {
    if (k.z == z && k.z0 == z0 && SameValue(k.xeF, xeF) && SameValue(k.hfP, hfP) && SameValue(k.rhofP, rhofP) &&
        SameValue(k.prP0, prP0) && SameValue(k.mn, mn) && SameValue(k.alphan, alphan) && SameValue(k.beta, beta)) {
      return k.form;
    }
  }
  const ToothRootForm form = FormToothRoot(z, xeF, hfP, rhofP, prP0, mn, angles, z0);
  kept[next] = {z, z0, xeF, hfP, rhofP, prP0, mn, alphan, beta, form};
  next = (next + 1) % kept.size();
  return form;
}

}  // namespace

ToothFormResult ToothFormFactorsIso(int32_t z, Real xeF, Real hfP, Real rhofP, Real prP0, Real da, Real d,
                                    Real mn, Real alphan, Real beta, Real epsalpha, int32_t z0) {
  ToothFormResult r;
  const bool internal = z < 1;
  const BasicAngles& angles = BasicAnglesOf(alphan, beta);
  const Real tanAn = angles.tanAn;
  const Real cosAn = angles.cosAn;
  const ToothRootForm root = ToothRootOf(z, xeF, hfP, rhofP, prP0, mn, alphan, beta, z0);
  const Real cb = root.cb;
  const Real zn = root.zn;
  const Real rho = root.rho;
  const Real g = root.g;
  const Real ct = root.ct;
  r.sFn = root.sFn;
  r.rhoF = root.rhoF;
  // Point of load application: outer point of single tooth contact.
  const Real dn = mn * zn;
  const Real dbn = dn * cosAn;
  const Real dan = dn + da - d;
  const Real epsAlphaN = epsalpha / (cb * cb);
  const Real sign = z < 0 ? -1 : 1;
  const Real inner = fd::SqrtChecked2("den", dan * dan / 4 - dbn * dbn / 4) -
                     fd::kPi * d * angles.cosBeta * cosAn / std::abs(z) * (epsAlphaN - 1);
  const Real den = 2 * sign * fd::SqrtChecked2("den", dbn * dbn / 4 + inner * inner);
  const Real alphaEn = fd::ArcCosChecked(den == 0 ? 2 : dbn / den);
  const Real gammaE = (fd::kPi / 2 + 2 * tanAn * xeF) / zn + angles.invAn - fd::Involute(alphaEn);
  r.alFen = alphaEn - gammaE;
  const Real lever = (std::cos(gammaE) - std::sin(gammaE) * std::tan(r.alFen)) * den / mn;
  if (internal) {
    r.hFe = mn / 2 * (lever - zn * root.cosFromPhi - std::sqrt(3.0L) * (g / ct - rho / mn));
  } else {
    r.hFe = mn / 2 * (lever - zn * root.cosFromPhi - (g / ct - rhofP / mn));
  }
  const Real sm = r.sFn / mn;
  r.YF = QuotientOrZero(6 * (r.hFe / mn) * std::cos(r.alFen), sm * sm * cosAn);
  r.qs = QuotientOrZero(r.sFn, 2 * r.rhoF);
  const Real l = QuotientOrZero(r.sFn, r.hFe);
  r.YS = l == 0 ? Real{0} : (1.2L + 0.13L * l) * fd::PowerChecked("YS ISO", r.qs, 1 / (1.21L + 2.3L / l));
  return r;
}

bool CalcStrengthFactorsIso() {
  auto& w = Doc().PairWorkData;
  auto& o = Doc().PairOperatingData;
  // 1. One application factor for the load-dependent factors.
  const Real ka = fd::MaxReal(o.KAH, o.KAF);
  const Real ft = w.Ft;
  const Real beff = w.beff;
  const Real ea = w.epsalpha;
  const Real eb = w.epsbeta;
  const Real eg = w.epsgamma;
  // 2. Reduced mass.
  {
    const Real dm1 = (w.da[1] + w.df[1]) / 2;
    const Real dm2 = (w.da[2] + w.df[2]) / 2;
    const Real q1 = QuotientOrZero(w.di[1], dm1);
    const Real q2 = QuotientOrZero(w.di[2], dm2);
    const Real den = QuotientOrZero(1, HollowBodyFactor(q1) * o.rho[1]) +
                     QuotientOrZero(1, HollowBodyFactor(q2) * o.rho[2] * w.u * w.u);
    const Real r = QuotientOrZero(dm1, w.db[1]);
    w.mred = QuotientOrZero((fd::kPi / 8 * 1E-6L) * r * r * dm1 * dm1, den);
  }
  // 3. Mesh stiffness.
  {
    const Real sR = (w.df[2] - w.di[2]) / 2;
    const Real bs = fd::MinReal(beff, sR);
    Real cr = 1;
    if (bs != beff && beff != 0) {
      cr = 1 + std::log(fd::LimitReal(0.2L, 1.2L, bs / beff)) / (5 * std::exp(fd::MaxReal(1, sR / w.mn) / 5));
    }
    Real cb = 0;
    for (int i = 1; i <= 2; ++i) cb += (1 + 0.5L * (1.25L - w.haP0[i] / w.mn)) * (1 - 0.02L * (20 - w.alpha));
    const Real qPrime = 0.04723L + 0.15551L / w.zn[1] + 0.25791L / w.zn[2] - 0.00635L * w.x[1] -
                        0.11654L * w.x[1] / w.zn[1] - 0.00193L * w.x[2] - 0.24188L * w.x[2] / w.zn[2] +
                        0.00529L * w.x[1] * w.x[1] + 0.00182L * w.x[2] * w.x[2];
    w.cPrime = 0.8L * cr * cb / 2 * BasicAnglesOf(w.alphaNRad, w.betaRad).cosBeta / qPrime;
    w.cPrime *= QuotientOrZero(2 * o.E[1] * o.E[2], o.E[1] + o.E[2]) / 210000;
    const Real load = QuotientOrZero(ka * ft, beff);
    if (load < 100) w.cPrime *= fd::PowerChecked("cst", load / 100, 0.25L);
    w.cgamma = 0.85L * (0.75L * ea + 0.25L) * w.cPrime;
  }
  // 4. Resonance speeds.
  w.nE[1] = w.mred > 0 ? 30000 / (fd::kPi * w.z[1]) * fd::SqrtChecked2("nE1", w.cgamma / w.mred)
                       : (w.mred < 0 ? fd::SqrtChecked2("nE1", -1) : Real{0});
  w.nE[2] = QuotientOrZero(w.nE[1], w.u);
  const Real n = w.nE[1] > 0 ? o.n[1] / w.nE[1] : Real{0};
  // 5., 6. Dynamic factor.
  const Real ns = ResonanceLowerEndIso(ka, ft, beff);
  w.yalpha = (RunningInAllowanceAlpha(o.MaterialClass[1], o.HeatTreatment[1], w.fpT[1], w.v, o.SigmaHlim[1]) +
              RunningInAllowanceAlpha(o.MaterialClass[2], o.HeatTreatment[2], w.fpT[2], w.v, o.SigmaHlim[2])) / 2;
  const Real fpbEff = fd::MaxReal((w.fpT[1] + w.fpT[2]) / 2 - w.yalpha, 0);
  const Real ffEff = fd::MaxReal((w.ffalphaT[1] + w.ffalphaT[2]) / 2 - w.yalpha, 0);
  const Real ca = (TipReliefByRunningIn(o.SigmaHlim[1]) + TipReliefByRunningIn(o.SigmaHlim[2])) / 2;
  const int32_t quality = std::max(w.Quality[1], w.Quality[2]);
  w.Kv = DynamicFactorIso(quality, fpbEff, ffEff, ca, w.cPrime, ka, beff, ft, eg, ns, n);
  // 7. Load per face width.
  if (ft == 0) fd::AddCalcMessage(fd::MessageSeverity::Error, "Ft=0!");
  if (beff == 0) {
    Fatal("beff=0!");
    return false;
  }
  w.Fmb = ft * ka * w.Kv / beff;
  if (ft / beff * o.KAF < 100) {
    if (MessagesOn()) fd::AddCalcMessage(fd::MessageSeverity::Warning, "Ft/b*KA < 100 !");
    w.Fmb = 100 * w.Kv;
  }
  // 8., 9. Mesh misalignment and its equivalent.
  if (!w.InputFma) w.fma = std::sqrt(w.fHbetaT[1] * w.fHbetaT[1] + w.fHbetaT[2] * w.fHbetaT[2]);
  int patternCase = 1;
  if (!w.InputFsh) {
    // A pinion shaft not given is the pinion's root, as by DIN 3990 (the stored dsh stays 0); it is
    // named where the shaft bends the pinion out of its bearing span's centre.
    const bool given = w.dsh != 0;
    const Real dsh = given || !(w.df[1] > 0) ? w.dsh : PinionRootShaftDiameter(w.df[1]);
    if (dsh == 0) {
      Fatal("dsh = 0 !", fd::PrefixSpelling::Short);
      return false;
    }
    w.fsh = FshIso(w.DoubleHelicalFlag != 0, w.SupportingEffectFlag != 0, w.ContactPattern, w.Fmb, w.d[1], dsh,
                   beff, w.l1, w.s1, w.BearingArrangement, &w.Kprime, &patternCase);
    // A shaft formed by that rule is no value out of range: a note, not a warning.
    if (!given && w.Kprime * w.l1 * w.s1 != 0) {
      fd::AddCalcMessage(fd::MessageSeverity::Note, "dsh 0 -> " + fd::RealStr(dsh) + " mm (root diameter df1)");
    }
  }
  w.Fbetax = FbetaxIso(w.TraceAngleCorrectionFlag != 0, w.CrowningFlag != 0, w.EndReliefFlag != 0, patternCase,
                       w.fHbeta5, (w.fHbetaT[1] + w.fHbetaT[2]) / 2, w.fma, w.fsh, w.Fmb);
  // 10., 11. Running-in and face load factor of the flank.
  w.ybeta = (RunningInAllowanceBetaIso(o.MaterialClass[1], o.HeatTreatment[1], o.SigmaHlim[1], w.v, w.Fbetax) +
             RunningInAllowanceBetaIso(o.MaterialClass[2], o.HeatTreatment[2], o.SigmaHlim[2], w.v, w.Fbetax)) / 2;
  w.Fbetay = w.Fbetax - w.ybeta;
  {
    const Real x = QuotientOrZero(w.Fbetay * w.cgamma, 2 * w.Fmb);
    w.KHbeta = x >= 1 ? fd::MaxReal(std::sqrt(4 * x), 2) : 1 + x;
  }
  // 12. Face load factor of the root.
  const Real hmax = fd::MaxReal(w.h[1], w.h[2]);
  if (hmax <= 0) {
    fd::AddCalcMessage(fd::MessageSeverity::Fatal, "h0 !", fd::PrefixSpelling::Short);
    fd::CurrentCalc().AbortFlag = 1;
    return false;
  }
  {
    const Real bh = fd::MaxReal(beff / hmax, 3);
    const Real nf = bh * bh / (bh * bh + bh + 1);
    w.KFbeta = fd::PowerChecked("KFbeta", w.KHbeta, nf);
  }
  // 13., 14. Transverse load factors, limited by the provisional contact ratio factor.
  {
    Real zeps;
    if (ea <= 0 || (w.beta == 0 && ea >= 4)) {
      zeps = 0;
    } else if (w.beta == 0) {
      zeps = std::sqrt((4 - ea) / 3);
    } else if (eb < 1) {
      zeps = fd::SqrtChecked("", (4 - ea) / 3 * (1 - eb) + eb / ea);
    } else {
      zeps = std::sqrt(1 / ea);
    }
    const Real ftH = ft * ka * w.Kv * w.KHbeta;
    const Real fpb = (w.fpT[1] + w.fpT[2]) / 2;
    if (ftH == 0) {
      w.KHalpha = 1;
    } else {
      const Real term = w.cgamma * (fpb - w.yalpha) / (ftH / beff);
      w.KHalpha = eg <= 2 ? eg / 2 * (0.9L + 0.4L * term)
                          : 0.9L + 0.4L * fd::SqrtChecked("", 2 * (eg - 1) / eg) * term;
    }
    if (zeps > 0 && ea > 0) w.KHalpha = fd::LimitReal(1, eg / (ea * zeps * zeps), w.KHalpha);
    w.KFalpha = w.KHalpha;
  }
  // 15. Zone factor.
  {
    const Real ct = FunctionsOf(w.alphat).cos;
    const AngleFunctions awt = FunctionsOf(w.alphawt);
    const Real q = QuotientOrZero(2 * std::cos(w.betab) * awt.cos, ct * ct * awt.sin);
    if (q > 0) {
      w.ZH = std::sqrt(q);
    } else {
      w.ZH = 0;
      fd::AddCalcMessage(fd::MessageSeverity::Error, "ZH <= 0 !");
    }
  }
  // 16. Single pair tooth contact factors.
  {
    const Real m1 = SingleContactRatioIso(w.z[1], w.z[2], w.da[1], w.db[1], w.da[2], w.db[2], ea, w.alphawt);
    const Real m2 = SingleContactRatioIso(w.z[2], w.z[1], w.da[2], w.db[2], w.da[1], w.db[1], ea, w.alphawt);
    bool covered = true;
    w.ZB = SingleContactFactorIso(m1, w.betaRad, ea, eb, &covered);
    w.ZD = SingleContactFactorIso(m2, w.betaRad, ea, eb, &covered);
    if (!covered) fd::AddCalcMessage(fd::MessageSeverity::Error, "ZB,ZD: not covered by ISO 6336");
    if (w.z[2] < 0) w.ZD = 1;
  }
  // 17. Elasticity, contact ratio and helix factors.
  {
    const Real s = (1 - o.nue[1] * o.nue[1]) / o.E[1] + (1 - o.nue[2] * o.nue[2]) / o.E[2];
    w.ZE = fd::SqrtChecked("", QuotientOrZero(1, fd::kPi * s));
    w.Zeps = ContactRatioFactor(w.beta, ea, eb);
    w.Zbeta = 1 / std::sqrt(BasicAnglesOf(w.alphaNRad, w.betaRad).cosBeta);
  }
  // 18. Lubricant and velocity factors.
  const Real sigmaStar = fd::MinReal(o.SigmaHlim[1], o.SigmaHlim[2]);
  {
    const Real czl = LubricationCzl(sigmaStar);
    const Real visc = 1.2L + fd::DivideChecked("", 80, w.Visc50);
    w.ZL = czl + 4 * (1 - czl) / (visc * visc);
    const Real czv = czl + 0.02L;
    w.Zv = w.v == 0 ? Real{1} : czv + 2 * (1 - czv) / std::sqrt(0.8L + 32 / w.v);
  }
  // 19. Roughness factor.
  const Real tanAwt = FunctionsOf(w.alphawt).tan;
  const Real rho1 = w.db[1] / 2 * tanAwt;
  const Real rho2 = w.db[2] / 2 * tanAwt;
  const Real rhoRed = QuotientOrZero(rho1 * rho2, rho1 + rho2);
  {
    Real czr = 0.32L - 0.0002L * sigmaStar;
    if (sigmaStar < 850) czr = 0.15L;
    if (sigmaStar > 1200) czr = 0.08L;
    const Real rz = (w.RzZ[1] + w.RzZ[2]) / 2;
    const Real rz10 = rz * fd::PowerChecked("Rz10", QuotientOrZero(10, rhoRed), 1.0L / 3);
    w.ZR = fd::PowerChecked("ZR ISO", QuotientOrZero(3, rz10), czr);
  }
  // 20. Work hardening factor; the lubricant's viscosity is carried from 50 °C to 40 °C.
  {
    const bool hard23 = o.HeatTreatment[2] >= 3 && o.HeatTreatment[2] <= 7;
    const bool hard13 = o.HeatTreatment[1] >= 3 && o.HeatTreatment[1] <= 7;
    const bool hbSet = o.HB[1] > 0 && o.HB[2] > 0;
    int kind = 0;
    if (o.MaterialClass[1] == 2 && o.HeatTreatment[1] == 2 && o.MaterialClass[2] == 3 && hard23 && hbSet) {
      kind = 1;
    } else if (o.MaterialClass[1] == 3 && hard13 && o.MaterialClass[2] == 3 && hard23 && hbSet) {
      kind = 2;
    }
    w.ZW = 1;
    if (kind == 1 && w.RzZ[2] != 0) {
      const Real hbMin = fd::MinReal(o.HB[1], o.HB[2]);
      Real rzH = 0;
      if (w.v > 0) {
        const Real nu40 = ViscosityAtTemperature(w.Visc50, 50, 40);
        rzH = w.RzZ[1] * fd::PowerChecked("RzH", QuotientOrZero(10, rhoRed), 0.33L) *
              fd::PowerChecked("RzH", w.RzZ[1] / w.RzZ[2], 0.66L) /
              fd::PowerChecked("RzH", w.v * nu40 / 1500, 0.33L);
      }
      rzH = fd::LimitReal(3, 16, rzH);
      Real hardness = 1;
      if (hbMin < 130) {
        hardness = 1.2L;
      } else if (hbMin <= 470) {
        hardness = 1.2L - (hbMin - 130) / 1700;
      }
      w.ZW = fd::PowerChecked("ZW", 3 / rzH, 0.15L) * hardness;
    } else if (kind == 2 && o.HB[2] != 0) {
      const Real t = o.HB[1] / o.HB[2];
      if (t >= 1.2L && t <= 1.7L) {
        w.ZW = 1 + (0.00898L * t - 0.00829L) * (w.u - 1);
      } else if (t > 1.7L) {
        w.ZW = 1 + 0.00698L * (w.u - 1);
      }
    }
    w.ZX[1] = w.ZX[2] = 1;
  }
  // 21., 22. Tooth form and stress correction (with a grinding notch).
  for (int i = 1; i <= 2; ++i) {
    const ToothFormResult t = ToothFormFactorsIso(w.z[i], w.xeF[i], w.haP0[i], w.rhoaP0[i], w.prP0[i], w.da[i],
                                                  w.d[i], w.mn, w.alphaNRad, w.betaRad, ea, w.CutterToothCount);
    w.sFn[i] = t.sFn;
    w.rhoF[i] = t.rhoF;
    w.hFe[i] = t.hFe;
    w.alFen[i] = t.alFen;
    w.YF[i] = t.YF;
    w.YS[i] = t.YS;
    w.qs[i] = t.qs;
    if (w.tgrg[i] > 2) w.tgrg[i] = 2;
    w.YSg[i] = w.GrindingNotch ? 1.3L * w.YS[i] / (1.3L - 0.6L * fd::SqrtChecked("", w.tgrg[i])) : w.YS[i];
  }
  // 23.-25. Helix, rim thickness and deep tooth factors.
  w.Ybeta = 1 - fd::MinReal(eb, 1) * fd::MinReal(w.beta, 30) / 120;
  for (int i = 1; i <= 2; ++i) w.YB[i] = RimThicknessFactorIso(w.z[i], w.mn, w.h[i], w.di[i], w.df[i]);
  w.YDT = DeepToothFactorIso(quality, ea);
  // 26.-29. Notch sensitivity, surface, size and alternating load factors.
  for (int i = 1; i <= 2; ++i) {
    w.YdrelT[i] = NotchSensitivityIso(o.MaterialClass[i], o.HeatTreatment[i], &w.rhoPrime[i], w.qs[i], o.SigmaFE[i]);
    w.YRrelT[i] = SurfaceFactorIso(o.MaterialClass[i], o.HeatTreatment[i], w.RzY[i]);
    w.YX[i] = SizeFactorYXIso(o.MaterialClass[i], o.HeatTreatment[i], w.mn);
    w.YA[i] = AlternatingLoadFactorIso(o.Np[i]);
  }
  return true;
}

}  // namespace qir8::kernel
