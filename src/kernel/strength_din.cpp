// Influence factors by DIN 3990 parts 1 to 3 (method 1) and the simplified face load factor and
// roughness factor of part 41 (method 2).
#include <algorithm>
#include <cmath>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/kernel_util.h"
#include "kernel/strength.h"

namespace qir8::kernel {

namespace fd = qir8::foundation;

namespace {

// Constants of the dynamic factor (method B) for the total contact ratio eg.
struct DynamicConstants {
  // cv1 and cv2 weigh the pitch and profile deviations up to and through the main resonance range,
  // cv5 and cv6 above it. cv3 weighs the tip relief term below resonance, cv4 within it; cv7 is a
  // constant share that counts only above it.
  Real cv1, cv2, cv3, cv4, cv5, cv6, cv7;
};

DynamicConstants DynamicFactorConstants(Real eg) {
  DynamicConstants c{};
  c.cv1 = 0.32L;
  c.cv5 = 0.47L;
  // The formulas of the other branch need eg above 2: eg - 1.74 and eg - 1.56 would reach zero a
  // little below it. At the limit they nearly meet the constants, cv2 for example with 0.57 / 1.7
  // = 0.335 against 0.34.
  if (eg <= 2) {
    c.cv2 = 0.34L;
    c.cv3 = 0.23L;
    c.cv4 = 0.90L;
    c.cv6 = 0.47L;
  } else {
    c.cv2 = 0.57L / (eg - 0.3L);
    c.cv3 = 0.096L / (eg - 1.56L);
    c.cv4 = (0.57L - 0.05L * eg) / (eg - 1.44L);
    c.cv6 = 0.12L / (eg - 1.74L);
  }
  if (eg <= 1.5L) {
    c.cv7 = 0.75L;
  } else if (eg <= 2.5L) {
    // The sine joins the two constants without a step: it is -1 at eg = 1.5, giving 0.75, and +1
    // at eg = 2.5, giving 1.0.
    c.cv7 = 0.125L * std::sin(fd::kPi * (eg - 2)) + 0.875L;
  } else {
    c.cv7 = 1.0L;
  }
  return c;
}

// Deviation limited by the pitch line velocity (80 µm above 5 m/s, 40 µm above 10 m/s).
Real LimitedDeviation(Real dev, Real v) {
  // The higher speed must be tested first, since it also satisfies the second test. Exactly 10 m/s
  // still takes the 80 µm limit, exactly 5 m/s takes none.
  if (v > 10) return fd::MinReal(dev, 40);
  if (v > 5) return fd::MinReal(dev, 80);
  return dev;
}

}  // namespace

// The sign matters to the callers: in the shaft deflection a negative constant works against the
// constant part of the bracket, while the comparison with the contact pattern uses the magnitude.
void ApplyShaftConstant(int16_t arrangement, bool supporting, Real* kPrime) {
  switch (arrangement) {
    case 1: *kPrime = supporting ? 0.48L : 0.8L; break;
    case 2: *kPrime = supporting ? -0.48L : -0.8L; break;
    case 3: *kPrime = 1.33L; break;
    case 4: *kPrime = supporting ? -0.36L : -0.6L; break;
    case 5: *kPrime = supporting ? -0.6L : -1.0L; break;
    default: break;
  }
}

// A parabola in the endurance limit with its lowest value, 1.5 µm, near 1790 N/mm². For 1500 N/mm²
// t is -2.99, so the result is 8.92 / 18 + 1.5, about 2.0 µm.
Real TipReliefByRunningIn(Real sigmaHlim) {
  const Real t = sigmaHlim / 97 - 18.45L;
  return t * t / 18 + 1.5L;
}

Real RunningInAllowanceKv(int heatTreatment, int materialClass, Real deviation, Real v, Real sigmaHlim) {
  if (heatTreatment == 2 || heatTreatment == 5 || heatTreatment == 6 || heatTreatment == 7) {
    return fd::MinReal(fd::DivideChecked("", 160, sigmaHlim), 3.0L);
  }
  if (materialClass == 5 || materialClass == 6) return 0.275L * LimitedDeviation(deviation, v);
  // With an endurance limit of 400 N/mm², a deviation of 50 µm at 12 m/s is first limited to 40 µm
  // and then gives 0.4 * 40 = 16 µm.
  return fd::DivideChecked("", 160, sigmaHlim) * LimitedDeviation(deviation, v);
}

// Takes the misalignment and the speed from the pair record, not as arguments, so the caller must
// have stored the final Fbetax before calling.
Real RunningInAllowanceBeta(int materialClass, int heatTreatment, Real sigmaHlim) {
  const Real fbx = Doc().PairWorkData.Fbetax;
  const Real v = Doc().PairWorkData.v;
  // The second argument holds the allowance at Fbetax itself when the endurance limit is below 320
  // N/mm²; otherwise the misalignment left after running-in would turn negative.
  Real y = fd::MinReal(fd::DivideChecked("", 320, sigmaHlim) * fbx, fbx);
  if (v > 5 && v <= 10) {
    // 25600 is 320 * 80 and 12800 below is 320 * 40, so the speed limits act as if Fbetax were at
    // most 80 µm or 40 µm.
    y = fd::MinReal(y, fd::DivideChecked("", 25600, sigmaHlim));
  } else if (v > 10) {
    y = fd::MinReal(y, fd::DivideChecked("", 12800, sigmaHlim));
  }
  if (materialClass == 5 || materialClass == 6) {
    y = 0.55L * fbx;
    if (v > 5 && v <= 10) {
      y = fd::MinReal(y, 45);
    } else if (v > 10) {
      y = fd::MinReal(y, 22);
    }
  }
  // Stands last and so replaces whatever the material class and the speed gave above. The limit of
  // 6 µm takes hold from Fbetax = 40 µm.
  if (heatTreatment >= 2) y = fd::MinReal(0.15L * fbx, 6);
  return y;
}

// Here the material class is tested before the heat treatment, the reverse of the precedence in
// RunningInAllowanceBeta. The ISO calculation calls this function too, so a change affects both
// methods.
Real RunningInAllowanceAlpha(int materialClass, int heatTreatment, Real deviation, Real v, Real sigmaHlim) {
  Real y;
  if (materialClass == 5 || materialClass == 6) {
    y = 0.275L * deviation;
  } else if (heatTreatment >= 2 && heatTreatment <= 7) {
    // Returns at once, so the speed limits below do not apply to these treatments. The limit of 3
    // µm is reached at a deviation of 40 µm.
    return fd::MinReal(0.075L * deviation, 3);
  } else {
    y = fd::DivideChecked("", 160, sigmaHlim) * deviation;
  }
  if (v > 5 && v <= 10) {
    y = fd::MinReal(y, 22);
  } else if (v > 10) {
    y = fd::MinReal(y, 11);
  }
  return y;
}

// Truncating a diameter below 1 mm would give 0, which the driver rejects as a missing shaft; such
// a value is therefore passed through. A root circle of 42.7 mm gives 42 mm.
Real PinionRootShaftDiameter(Real df1) { return df1 >= 1 ? std::trunc(df1) : df1; }

// Examples: q = 0.5 gives 0.9375 and q = 1.2 gives about 1.07. At q = 1 the body has no mass and
// the result is 0, so callers that take its reciprocal must cope with that.
Real HollowBodyFactor(Real q) { return std::fabs(1 - fd::PowerInt(q, 4)); }

// The limits come first and the value last in LimitReal. The factor falls from 1.2 at 130 HB to
// 1.0 at 470 HB and stays constant outside that range; 300 HB gives 1.1.
Real WorkHardeningFactor(Real hb) { return fd::LimitReal(1.0L, 1.2L, 1.2L - (hb - 130) / 1700); }

Real SizeFactorZX(int heatTreatment, Real mn) {
  // The line leaves 1.0 at a module of 10 mm and reaches 0.9 at 30 mm.
  if (heatTreatment >= 2 && heatTreatment <= 4) return fd::LimitReal(0.9L, 1.0L, 1.05L - 0.005L * mn);
  if (heatTreatment == 5 || heatTreatment == 6) return fd::LimitReal(0.75L, 1.0L, 1.08L - 0.011L * mn);
  return 1;
}

Real SizeFactorYX(int heatTreatment, int materialClass, Real mn) {
  // The material class takes precedence over the heat treatment. All three lines start to fall at
  // a module of 5 mm; the lower limits are reached at 25 mm here and in the next line, and at 30
  // mm in the last.
  if (materialClass == 5 || materialClass == 6) return fd::LimitReal(0.7L, 1.0L, 1.075L - 0.015L * mn);
  if (heatTreatment >= 2) return fd::LimitReal(0.8L, 1.0L, 1.05L - 0.01L * mn);
  return fd::LimitReal(0.85L, 1.0L, 1.03L - 0.006L * mn);
}

// Works on the virtual spur gear with zn teeth: first the critical section (theta, sFn, rhoF),
// then the load point and its angle, then the bending arm hFe, and from these YF and YS. The ring
// gear takes its own formulas for section and arm.
ToothFormResult ToothFormFactorsDin(Real /*daNom*/, Real dFamax, Real d, Real df, Real zn, int32_t z,
                                    Real xeF, Real rhofP, Real hfP, Real prP0, Real mn, Real alphan,
                                    Real beta, Real betab, Real epsalpha) {
  ToothFormResult r;
  const Real tanAn = std::tan(alphan);
  const Real cosAn = std::cos(alphan);
  const Real e = fd::kPi / 4 * mn - hfP * tanAn + prP0 / cosAn - (1 - std::sin(alphan)) * rhofP / cosAn;
  const Real g = rhofP / mn - hfP / mn + xeF;
  const Real h = 2 / zn * (fd::kPi / 2 - e / mn) - fd::kPi / 3;
  Real theta = fd::kPi / 6;
  // Ten fixed-point steps; once a step no longer changes theta the rest would not either.
  for (int k = 0; k < 10; ++k) {
    // The tangent equation of the critical section is solved by inserting theta into its own
    // right-hand side, starting from 30 degrees.
    const Real next = 2 * g / zn * std::tan(theta) - h;
    if (next == theta) break;
    theta = next;
  }
  if (z > 0) {
    // Theta fixes the point where the 30 degree tangent touches the fillet; 1.7320508 is the
    // square root of 3.
    r.sFn = mn * (zn * std::sin(fd::kPi / 3 - theta) + 1.7320508L * (g / std::cos(theta) - rhofP / mn));
    const Real den = std::cos(theta) * (zn * std::cos(theta) * std::cos(theta) - 2 * g);
    r.rhoF = den == 0 ? rhofP : rhofP + 2 * g * g * mn / den;
  } else {
    // A ring gear is treated like a rack with straight flanks: the thickness follows from the root
    // depth (d - df) / 2 and the tool, and theta does not enter.
    r.sFn = 2 * mn *
            (fd::kPi / 4 + tanAn * ((d - df) / 2 - rhofP) / mn + (rhofP - prP0) / (mn * cosAn) -
             std::cos(fd::kPi / 6) * rhofP / mn);
    r.rhoF = rhofP / 2;
  }
  // Point of load application: outer point of single tooth contact.
  const Real dn = mn * zn;
  const Real dbn = dn * cosAn;
  // The virtual gear keeps the tip height of the real one, so only the difference of tip and
  // reference diameters is carried over.
  const Real dan = dn + dFamax - d;
  const Real cb = std::cos(betab);
  const Real epsAlphaN = epsalpha / (cb * cb);
  // With a negative zn, dbn is negative as well; giving den the same sign keeps the quotient dbn /
  // den positive for the arc cosine.
  const Real sign = z < 0 ? -1 : 1;
  // Length along the line of action from the base circle to the tip, less the part shared by two
  // tooth pairs. As pi * d * cos(beta) / |z| is pi * mn, the step is a normal base pitch: with
  // epsAlphaN = 1.6 the load point lies 0.6 pitches back from the tip.
  const Real inner = fd::SqrtChecked({fd::MessageSeverity::Error, "YFS->hfe"}, dan * dan / 4 - dbn * dbn / 4) -
                     fd::kPi * d * std::cos(beta) * cosAn / std::abs(z) * (epsAlphaN - 1);
  const Real den = 2 * sign * fd::SqrtChecked({fd::MessageSeverity::Error, "YFS->hfe"}, dbn * dbn / 4 + inner * inner);
  if (FatalSet()) {
    fd::AddCalcMessage(fd::MessageSeverity::Fatal, "bending moment !", fd::PrefixSpelling::Short);
    r.complete = false;
    return r;
  }
  // The value 2 lies outside the domain of the arc cosine, so a den of 0 ends in the check of
  // ArcCosChecked and not in a division by zero.
  const Real alphaEn = fd::ArcCosChecked(den == 0 ? 2 : dbn / den);
  if (alphaEn == 0) fd::AddCalcMessage(fd::MessageSeverity::Fatal, "Biegehebelarm !", fd::PrefixSpelling::Short);
  // Half the tooth thickness angle at the load point; it turns the pressure angle there into the
  // load direction relative to the tooth's centre line.
  const Real gammaE = (fd::kPi / 2 + 2 * tanAn * xeF) / zn + fd::Involute(alphan) - fd::Involute(alphaEn);
  if (z > 0) {
    r.alFen = alphaEn - gammaE;
    r.hFe = mn / 2 *
            ((std::cos(gammaE) - std::sin(gammaE) * std::tan(r.alFen)) * den / mn -
             zn * std::cos(fd::kPi / 3 - theta) - g / std::cos(theta) + rhofP / mn);
  } else {
    r.alFen = alphan;
    const Real hf = (d - df) / 2;
    const Real dfn = dn + df - d;
    const Real arm = (den - dfn) / (2 * mn);
    r.hFe = mn * (arm - tanAn * (fd::kPi / 4 + tanAn * (hf / mn - arm)) -
                  (1 - std::sin(fd::kPi / 6)) * rhofP / mn);
  }
  r.YF = r.sFn == 0 ? Real{0} : 6 * r.hFe * mn * std::cos(r.alFen) / (cosAn * r.sFn * r.sFn);
  const Real l = fd::DivideChecked({fd::MessageSeverity::Error, "YS:HFe=0"}, r.sFn, r.hFe);
  r.qs = fd::DivideChecked({fd::MessageSeverity::Error, "YS:rhof=0"}, r.sFn, 2 * r.rhoF);
  // With l = 2 and qs = 2 the bracket is 1.46 and the exponent 1 / 2.36, which gives a YS of about
  // 1.96.
  r.YS = (1.2L + 0.13L * l) * fd::PowerChecked({fd::MessageSeverity::Error, "YS"}, r.qs, 1 / (1.21L + 2.3L / l));
  return r;
}

// The order of the steps is fixed: stiffness and mass give the resonance speed, this gives Kv, and
// the face and transverse load factors are formed with the load already raised by the factors
// before them. Results go into the record as they are formed, so a return of false leaves it
// partly updated.
bool CalcStrengthFactorsDin() {
  auto& w = Doc().PairWorkData;
  auto& o = Doc().PairOperatingData;
  // Method 2 differs from method 1 in two places only: the face load factor at the end of step 9
  // and the roughness factor in step 19.
  const bool method2 = w.CalcMethodCode == 2;
  // 1. Mesh stiffness.
  const Real qPrime = 0.04723L + 0.15551L / w.zn[1] + 0.25791L / w.zn[2] - 0.00635L * w.x[1] -
                      0.11654L * w.x[1] / w.zn[1] - 0.00193L * w.x[2] - 0.24188L * w.x[2] / w.zn[2] +
                      0.00529L * w.x[1] * w.x[1] + 0.00182L * w.x[2] * w.x[2];
  Real cb = 0;
  // The term is 1 for a tool addendum of 1.2 modules and a pressure angle of 20 degrees; alpha is
  // in degrees here. The ISO calculation refers to 1.25 modules instead.
  for (int i = 1; i <= 2; ++i) cb += (1 + 0.5L * (1.2L - w.haP0[i] / w.mn)) * (1 - 0.02L * (20 - w.alpha));
  cb /= 2;
  // For a spur pair with zn of 20 and 40, no profile shift and cb = 1, qPrime is 0.0615 and cPrime
  // about 13.0; a contact ratio of 1.6 then gives a cgamma of about 18.9.
  w.cPrime = 0.8L * cb * std::cos(w.betaRad) / qPrime;
  w.cgamma = std::fabs((0.75L * w.epsalpha + 0.25L) * w.cPrime);
  // 2. Reduced mass and resonance speeds.
  if (o.rho[1] == 0 || o.rho[2] == 0) {
    Fatal("rho = 0 !");
    return false;
  }
  {
    const Real q1 = w.dMid[1] == 0 ? Real{0} : w.di[1] / w.dMid[1];
    const Real q2 = w.dMid[2] == 0 ? Real{0} : w.di[2] / w.dMid[2];
    const Real d4 = fd::PowerInt(w.dMid[1], 4);
    // The two masses combine through their reciprocals, the wheel's referred to the pinion by the
    // square of the gear ratio.
    const Real den = 1 / (HollowBodyFactor(q1) * o.rho[1]) + 1 / (HollowBodyFactor(q2) * o.rho[2] * w.u * w.u);
    w.mred = w.db[1] == 0 ? Real{0} : (fd::kPi / 8 * 1E-6L) * d4 / (w.db[1] * w.db[1]) / den;
    // An infinite value would pass the test for a positive mass below; as 0 it ends in the branch
    // that reports it.
    if (!std::isfinite(w.mred)) w.mred = 0;
  }
  if (w.mred > 0) {
    // The leading number is 30000 / pi, which turns an angular frequency into revolutions per
    // minute.
    w.nE[1] = 9549.296585513720L / w.z[1] * fd::SqrtChecked({fd::MessageSeverity::Error, "ne(freq)"}, w.cgamma / w.mred);
    if (FatalSet()) {
      fd::AddCalcMessage(fd::MessageSeverity::Fatal, "m red !", fd::PrefixSpelling::Short);
      return false;
    }
    w.nE[2] = w.nE[1] / w.u;
  } else {
    fd::AddCalcMessage(fd::MessageSeverity::Fatal, "m red <=0 !", fd::PrefixSpelling::Short);
    w.nE[1] = w.nE[2] = 0;
  }
  // 3.
  const Real eg = w.epsgamma;
  const DynamicConstants cv = DynamicFactorConstants(eg);
  // 4. Running-in of the pitch and profile deviations.
  const Real ca = (TipReliefByRunningIn(o.SigmaHlim[1]) + TipReliefByRunningIn(o.SigmaHlim[2])) / 2;
  const Real yp = (RunningInAllowanceKv(o.HeatTreatment[1], o.MaterialClass[1], w.fpT[1], w.v, o.SigmaHlim[1]) +
                   RunningInAllowanceKv(o.HeatTreatment[2], o.MaterialClass[2], w.fpT[2], w.v, o.SigmaHlim[2])) / 2;
  // A provisional value: step 13 stores the allowance for the transverse load factor in the same
  // field. The dynamic factor needs the one formed here.
  w.yalpha = yp;
  // The larger deviation is reduced by the mean allowance of both gears; the limit of 0 stops a
  // large allowance from acting as a negative deviation. The ISO calculation starts from the mean
  // deviation.
  const Real fpbEff = fd::MaxReal(fd::MaxReal(w.fpT[1], w.fpT[2]) - yp, 0);
  const Real yf = (RunningInAllowanceKv(o.HeatTreatment[1], o.MaterialClass[1], w.ffalphaT[1], w.v, o.SigmaHlim[1]) +
                   RunningInAllowanceKv(o.HeatTreatment[2], o.MaterialClass[2], w.ffalphaT[2], w.v, o.SigmaHlim[2])) / 2;
  const Real ffEff = fd::MaxReal(fd::MaxReal(w.ffalphaT[1], w.ffalphaT[2]) - yf, 0);
  // 5.
  w.Ftb = w.beff == 0 ? Real{0} : w.Ft / w.beff;
  // Must come before step 6, which divides by the load including KAF.
  if (o.KAF == 0) {
    Fatal("KA = 0!");
    return false;
  }
  // 6. Dynamic factor.
  if (w.Ftb == 0) {
    fd::AddCalcMessage(fd::MessageSeverity::Error, "Ft=0");
    w.Kv = 1;
  } else {
    const Real load = w.Ftb * o.KAF;
    const Real bp = w.cPrime * fpbEff / load;
    const Real bf = w.cPrime * ffEff / load;
    // Tip relief counts only up to quality 6 of the coarser gear; beyond that the term is 1. The
    // magnitude is taken because relief too large for the load excites vibration as well.
    const Real bk = std::max(w.Quality[1], w.Quality[2]) > 6 ? Real{1} : std::fabs(1 - w.cPrime * ca / load);
    // Stays 1, within the main resonance range, when there is no resonance speed to divide by.
    Real n = 1;
    if (w.nE[1] == 0) {
      fd::AddCalcMessage(fd::MessageSeverity::Fatal, "ne1=0!");
    } else {
      n = o.n[1] / w.nE[1];
    }
    const Real k15 = cv.cv5 * bp + cv.cv6 * bf + cv.cv7;
    const Real k115 = cv.cv1 * bp + cv.cv2 * bf + cv.cv4 * bk + 1;
    if (n <= 0.85L) {
      w.Kv = n * (cv.cv1 * bp + cv.cv2 * bf + cv.cv3 * bk) + 1;
    } else if (n <= 1.15L) {
      w.Kv = k115;
    } else if (n > 1.5L) {
      w.Kv = k15;
    } else {
      // Linear between the end of the main resonance range and n = 1.5: at 1.15 it gives k115, at
      // 1.5 it gives k15, and at 1.325 their mean.
      w.Kv = k15 + (k115 - k15) / 0.35L * (1.5L - n);
    }
  }
  // 7. Load per face width, mesh misalignment, shaft constant.
  w.Fmb = w.beff == 0 ? Real{0} : w.Ft * o.KAF * w.Kv / w.beff;
  // The test leaves Kv out, but the substituted load includes it. With Ftb = 60 and KAF = 1.25 the
  // product is 75, so Fmb becomes 100 * Kv. The substitution also happens when messages are off.
  if (w.Ftb * o.KAF < 100) {
    w.Fmb = 100 * w.Kv;
    if (MessagesOn()) fd::AddCalcMessage(fd::MessageSeverity::Warning, "Ft/b*KA < 100 !");
  }
  if (!w.InputFma) {
    w.fma = w.fHbetaT[1];
    if (w.LappingInFlag || w.TraceAngleCorrectionFlag || w.CrowningFlag) w.fma = 0.5L * w.fHbetaT[1];
    // Set last, so end relief combined with crowning or lapping gives 0.7, not 0.5.
    if (w.EndReliefFlag) w.fma = 0.7L * w.fHbetaT[1];
  }
  // Later lines override earlier ones, so the most specific combination must stay last.
  Real b1 = 0.023L;
  if (w.EndReliefFlag) b1 = 0.016L;
  if (w.CrowningFlag) b1 = 0.012L;
  if (w.DoubleHelicalFlag) b1 = 0.046L;
  if (w.DoubleHelicalFlag && (w.CrowningFlag || w.EndReliefFlag)) b1 = 0.024L;
  if (w.l1 == 0) {
    // Written back to the pair record. With s1 = 0 the shaft term of step 9 vanishes, and the
    // division by l1 below becomes possible.
    w.l1 = w.d[1];
    w.s1 = 0;
    fd::AddCalcMessage(fd::MessageSeverity::Fatal, "l1 angepasst");
  }
  if (MessagesOn() && w.l1 != 0) {
    const Real sl = w.s1 / w.l1;
    if (w.BearingArrangement == 3 && sl > 0.5L) fd::AddCalcMessage(fd::MessageSeverity::Warning, "s/l > 0.5 !");
    if (w.BearingArrangement != 3 && w.BearingArrangement >= 1 && w.BearingArrangement <= 5 && sl > 0.3L) {
      fd::AddCalcMessage(fd::MessageSeverity::Warning, "s/l > 0.3 !");
    }
  }
  ApplyShaftConstant(w.BearingArrangement, w.SupportingEffectFlag != 0, &w.Kprime);
  // 8. Pinion shaft diameter: none given, or one larger than the pinion's root circle, is the root
  // diameter (its whole millimetres); the set names a typed one it replaced.
  if (w.df[1] > 0 && (w.dsh == 0 || w.dsh > w.df[1])) w.dsh = PinionRootShaftDiameter(w.df[1]);
  if (w.dsh == 0) {
    Fatal("dsh = 0 !", fd::PrefixSpelling::Short);
    return false;
  }
  // 9. Face load factor of the flank.
  const Real d1 = w.d[1];
  // The fourth power makes the result sensitive to the shaft: d1 = 60 mm on a 50 mm shaft already
  // gives 2.07.
  const Real gShaft = fd::PowerInt(d1 / w.dsh, 4);
  if (!w.InputFsh) {
    const Real t = w.Kprime * w.l1 * w.s1 / (d1 * d1) * gShaft;
    if (w.DoubleHelicalFlag) {
      const Real r = w.beff / (2 * d1);
      // Each helix carries half the face width, hence the factor 2 in r. Taking the magnitude
      // around 0.3 keeps the bracket from falling below 0.3, even with a negative Kprime.
      w.fsh = w.Fmb * b1 * (std::fabs(1.5L + t - 0.3L) + 0.3L) * r * r;
    } else {
      const Real r = w.beff / d1;
      w.fsh = w.Fmb * b1 * (std::fabs(1 + t - 0.3L) + 0.3L) * r * r;
    }
  }
  if (FatalSet()) {
    fd::AddCalcMessage(fd::MessageSeverity::Fatal, "Fsh !", fd::PrefixSpelling::Short);
    return false;
  }
  w.Fbetax = 1.33L * w.fsh + w.fma;
  const Real bStar = w.DoubleHelicalFlag ? 1.5L : 1.0L;
  const Real dev = std::fabs(w.Kprime) * w.l1 * w.s1 / d1 * gShaft;
  const int16_t cp = w.ContactPattern;
  if (w.TraceAngleCorrectionFlag || cp == 1 || cp == 6 || (cp == 3 && dev > bStar) ||
      (cp == 4 && dev < bStar - 0.3L)) {
    // Replaces the sum formed above: the correction fHbeta5 is set against the shaft deflection
    // and fma drops out. The difference may have either sign, so its magnitude counts.
    w.Fbetax = std::fabs(1.33L * w.fsh - w.fHbeta5);
  }
  const Real fbxMin = fd::MaxReal(0.005L * w.Fmb, 0.5L * w.fHbetaT[1]);
  if (w.TraceAngleCorrectionFlag && w.Fbetax < fbxMin) w.Fbetax = fbxMin;
  w.ybeta = (RunningInAllowanceBeta(o.MaterialClass[1], o.HeatTreatment[1], o.SigmaHlim[1]) +
             RunningInAllowanceBeta(o.MaterialClass[2], o.HeatTreatment[2], o.SigmaHlim[2])) / 2;
  w.Fbetay = w.Fbetax - w.ybeta;
  if (w.Fmb != 0) {
    const Real x = w.Fbetay * w.cgamma / (2 * w.Fmb);
    // The two forms meet at x = 1, where both give 2. Below that the whole face width carries and
    // x = 0.3 gives 1.3; above it the root form holds and x = 2.25 gives 3.
    w.KHbeta = x >= 1 ? fd::SqrtChecked({fd::MessageSeverity::Error, "F\xE1y"}, 2 * w.Fbetay * w.cgamma / w.Fmb) : 1 + x;
  } else {
    fd::AddCalcMessage(fd::MessageSeverity::Fatal, "Fmb = 0 !");
    w.KHbeta = 1;
  }
  if (method2) {
    if (!w.InputFma) w.fma = 0.5L * fd::MaxReal(w.fHbetaT[1], w.fHbetaT[2]);
    // The simplified method ignores shaft deflection and overwrites the values of method 1, up to
    // KHbeta. With Fbetax = 30 µm the allowance is 4.5 µm; its limit of 6 µm holds from 40 µm.
    w.Fbetax = w.fma;
    w.ybeta = fd::MinReal(6, 0.15L * w.Fbetax);
    w.Fbetay = w.Fbetax - w.ybeta;
    if (w.Fmb != 0) {
      w.KHbeta = 1 + w.cgamma * w.Fbetay / (2 * w.Fmb);
      if (w.KHbeta > 2) fd::AddCalcMessage(fd::MessageSeverity::Error, "KHbeta>2! DIN 33990 T.41");
    } else {
      fd::AddCalcMessage(fd::MessageSeverity::Fatal, "Fmb = 0 !");
      w.KHbeta = 1;
    }
  }
  // 10. Face load factor of the root.
  const Real hmax = fd::MaxReal(w.h[1], w.h[2]);
  if (hmax == 0) {
    fd::AddCalcMessage(fd::MessageSeverity::Fatal, "h0 !", fd::PrefixSpelling::Short);
    fd::CurrentCalc().AbortFlag = 1;
    return false;
  }
  // A ratio of width to tooth height below 3 counts as 3, so the exponent is at least 9 / 13 =
  // 0.69. It stays below 1, so for KHbeta above 1 the root factor is the smaller one.
  const Real bh = fd::MaxReal(w.beff / hmax, 3);
  const Real nf = bh * bh / (bh * bh + bh + 1);
  w.KFbeta = fd::PowerChecked({fd::MessageSeverity::Error, "KF\xE1"}, w.KHbeta, nf);
  // 11. Contact ratio and helix factors of the root.
  const Real ea = w.epsalpha;
  const Real eb = w.epsbeta;
  const Real ebLimited = fd::MinReal(eb, 1);
  w.Yeps = 0.25L + 0.75L * fd::DivideChecked("", w.cos2betab, ea);
  // The second term takes over for helix angles above 30 degrees, where beta / 120 exceeds 0.25.
  // An overlap ratio of 1 at 15 degrees gives 0.875.
  w.Ybeta = fd::MaxReal(1 - ebLimited * w.beta / 120, 1 - 0.25L * ebLimited);
  // 12. Contact ratio factor of the flank.
  w.Zeps = eb >= 1 ? fd::SqrtChecked({fd::MessageSeverity::Error, "Z eps."}, fd::DivideChecked("", 1, ea))
                   : fd::SqrtChecked({fd::MessageSeverity::Error, "Z eps."}, (4 - ea) / 3 * (1 - eb) + fd::DivideChecked("", eb, ea));
  // 13. Transverse load factor.
  w.yalpha = (RunningInAllowanceAlpha(o.MaterialClass[1], o.HeatTreatment[1], w.fpT[1], w.v, o.SigmaHlim[1]) +
              RunningInAllowanceAlpha(o.MaterialClass[2], o.HeatTreatment[2], w.fpT[2], w.v, o.SigmaHlim[2])) / 2;
  if (w.Fmb != 0) {
    const Real term = w.cgamma * (w.fpT[2] - w.yalpha) / (w.Fmb * w.KHbeta);
    // Both forms agree at eg = 2, where the root and eg / 2 are both 1.
    if (eg > 2) {
      w.KHalpha = 0.9L + 0.4L * fd::SqrtChecked({fd::MessageSeverity::Error, "KHalpha"}, 2 * (eg - 1) / eg) * term;
    } else {
      w.KHalpha = eg / 2 * (0.9L + 0.4L * term);
    }
  } else {
    w.KHalpha = 1;
  }
  // 14.
  if (ea <= 0) {
    fd::AddCalcMessage(fd::MessageSeverity::Fatal, "eps.alpha <=0 !", fd::PrefixSpelling::Short);
    return false;
  }
  if (w.Zeps <= 0) fd::AddCalcMessage(fd::MessageSeverity::Fatal, "Zeps.<=0 !");
  // The upper limit stands for one tooth pair carrying the whole load. A spur pair with ea = 1.6
  // has Zeps squared = 0.8, so KHalpha is held to 1.25 at most.
  w.KHalpha = w.Zeps != 0 ? fd::LimitReal(1, eg / (ea * w.Zeps * w.Zeps), w.KHalpha) : Real{1};
  w.KFalpha = w.KHalpha;
  // 15. Zone factor.
  w.ZH = fd::SqrtChecked({fd::MessageSeverity::Error, "ZH"}, 2 * std::cos(w.betab) / std::tan(w.alphawt)) / std::cos(w.alphat);
  // 16. Single pair tooth contact factors of pinion (ZB) and wheel (ZD) from the M values at the
  // inner points of single contact: a spur pair takes M, a helical pair with an overlap ratio of
  // 1 or more takes 1, one below 1 goes from M towards 1 with the overlap ratio. An internal wheel
  // has ZD = 1.
  {
    const Real m1 = SingleContactRatioIso(w.z[1], w.z[2], w.da[1], w.db[1], w.da[2], w.db[2], ea, w.alphawt);
    const Real m2 = SingleContactRatioIso(w.z[2], w.z[1], w.da[2], w.db[2], w.da[1], w.db[1], ea, w.alphawt);
    bool covered = true;
    w.ZB = SingleContactFactorIso(m1, w.betaRad, ea, eb, &covered);
    w.ZD = w.z[2] < 0 ? Real{1} : SingleContactFactorIso(m2, w.betaRad, ea, eb, &covered);
  }
  // 17.
  w.Zbeta = std::sqrt(std::cos(w.betaRad));
  // 18. Lubricant and velocity factors.
  const Real sigmaStar = fd::LimitReal(850, 1200, fd::MinReal(o.SigmaHlim[1], o.SigmaHlim[2]));
  const Real czl = (sigmaStar - 850) / 350 * 0.08L + 0.83L;
  const Real visc = 1.2L + fd::DivideChecked("", 80, w.Visc50);
  // At a Visc50 of 100 visc is 2 and ZL is 1 whatever czl is; thinner oil gives less.
  w.ZL = czl + 4 * (1 - czl) / (visc * visc);
  const Real czv = (sigmaStar - 850) / 350 * 0.08L + 0.85L;
  // Likewise 10 m/s gives exactly 1, as the root of 0.8 + 3.2 is 2. Standstill is set apart
  // because 32 / v would divide by zero.
  w.Zv = w.v == 0 ? Real{1} : czv + 2 * (1 - czv) / std::sqrt(0.8L + 32 / w.v);
  // 19. Roughness factor.
  const Real aa = std::fabs(w.a);
  if (method2) {
    w.ZR = w.a == 0 ? Real{0}
                    : 1.02L * fd::PowerChecked({fd::MessageSeverity::Error, "ZR 2 "},
                                               fd::PowerChecked({fd::MessageSeverity::Error, "ZR"}, aa, 1.0L / 3) / (w.RzZ[1] + w.RzZ[2]),
                                               0.08L);
  } else {
    // Runs from 0.15 at 850 N/mm² to 0.08 at 1200 N/mm².
    const Real czr = (1000 - sigmaStar) / 5000 + 0.12L;
    const Real rz = (w.RzZ[1] + w.RzZ[2]) / 2;
    // Refers the mean roughness to a centre distance of 100 mm; a referred value of 3 µm makes ZR
    // exactly 1.
    const Real rz100 = w.a == 0 ? rz : rz * fd::PowerChecked({fd::MessageSeverity::Error, "Rz100"}, 100 / aa, 1.0L / 3);
    w.ZR = fd::PowerChecked({fd::MessageSeverity::Error, "ZR"}, fd::DivideChecked("", 3, rz100), czr);
  }
  // 20. Work hardening and size factors. A surface-hardened gear with a smooth flank (RzZ up to
  // 6 µm) hardens the flank of a softer mating gear in service: the softer gear's permissible
  // contact stress rises by ZW of its own hardness, the hard gear's stays.
  w.ZW = 1;
  // Gears are counted from 1, so the element at index 0 is only a filler.
  w.ZWGear = {0, 1, 1};
  const bool hard1 = o.HeatTreatment[1] >= 2 && o.HeatTreatment[1] <= 7;
  const bool hard2 = o.HeatTreatment[2] >= 2 && o.HeatTreatment[2] <= 7;
  // Applies only if exactly one gear is hardened; two hard or two soft gears keep 1.
  if (hard1 != hard2) {
    const int hardGear = hard1 ? 1 : 2;
    const int softGear = 3 - hardGear;
    if (w.RzZ[hardGear] <= 6) {
      w.ZW = WorkHardeningFactor(o.HB[softGear]);
      w.ZWGear[softGear] = w.ZW;
    }
  }
  for (int i = 1; i <= 2; ++i) {
    w.ZX[i] = SizeFactorZX(o.HeatTreatment[i], w.mn);
    if (FatalSet()) {
      fd::AddCalcMessage(fd::MessageSeverity::Fatal, "ZX !", fd::PrefixSpelling::Short);
      w.ZX[i] = 1;
    }
  }
  // 21. Tooth form.
  for (int i = 1; i <= 2; ++i) {
    const ToothFormResult t =
        ToothFormFactorsDin(w.daNom[i], w.dFamax[i], w.d[i], w.df[i], w.zn[i], w.z[i], w.xeF[i], w.rhoaP0[i],
                            w.haP0[i], w.prP0[i], w.mn, w.alphaNRad, w.betaRad, w.betab, w.epsalpha);
    // If the second gear fails, the fields of the first have already been replaced.
    if (!t.complete) return false;
    w.sFn[i] = t.sFn;
    w.rhoF[i] = t.rhoF;
    w.hFe[i] = t.hFe;
    w.alFen[i] = t.alFen;
    w.YF[i] = t.YF;
    w.YS[i] = t.YS;
    w.qs[i] = t.qs;
  }
  // 22.-24. Relative notch sensitivity, surface, size and alternating load factors.
  for (int i = 1; i <= 2; ++i) {
    w.YdrelT[i] = 0.9434L + 0.0231L * fd::SqrtChecked({fd::MessageSeverity::Error, "Ydrelt"}, w.qs[i] + 1);
    // The limit of 1.12 matters only for very smooth roots: RzY = 0 would give 1.145, while 10 µm
    // gives about 1.00.
    w.YRrelT[i] = fd::MinReal(1.674L - 0.529L * fd::PowerChecked({fd::MessageSeverity::Error, "YRrel"}, w.RzY[i] + 1, 0.1L), 1.12L);
    w.YX[i] = SizeFactorYX(o.HeatTreatment[i], o.MaterialClass[i], w.mn);
    if (FatalSet()) {
      fd::AddCalcMessage(fd::MessageSeverity::Fatal, "YX !", fd::PrefixSpelling::Short);
      w.YX[i] = 1;
    }
  }
  for (int i = 1; i <= 2; ++i) {
    const Real ya = 0.6275L + 0.0417L * fd::Log10OrZero(o.Np[i]);
    // A cycle count of 0 is rated as 1 without the formula. One million cycles give 0.878, and the
    // formula passes 1 a little below 1E9.
    w.YA[i] = (o.Np[i] == 0 || ya > 1) ? Real{1} : ya;
  }
  return true;
}

}  // namespace qir8::kernel
