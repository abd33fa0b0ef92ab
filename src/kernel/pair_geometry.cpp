#include "kernel/pair_geometry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "foundation/text_helpers.h"
#include "kernel/document.h"
#include "kernel/kernel_util.h"
#include "kernel/standard_tables.h"

namespace qir8::kernel {

using foundation::AddCalcMessage;
using foundation::MessageSeverity;
using foundation::ArcCosChecked;
using foundation::ArcCosTolerant;
using foundation::Cathetus;
using foundation::Hypotenuse;
using foundation::IntStr;
using foundation::Involute;
using foundation::kPi;
using foundation::SignOf2;
using foundation::SqrtChecked;

namespace {

Real Sq(Real x) { return x * x; }

// Tool profile of a reference profile code (codes 4 and 8 keep the entered values).
void ApplyToolProfile(PairWorkRecord* w, int i) {
  auto standard = [&](Real haP0mn, Real rhoaP0mn, Real alprP0, Real prP0mn, const char* name) {
    w->hfP0mn[i] = 1.0L;
    w->haP0mn[i] = haP0mn;
    w->rhoaP0mn[i] = rhoaP0mn;
    w->alprP0[i] = alprP0;
    w->prP0mn[i] = prP0mn;
    w->alkP0[i] = w->alpha;
    w->hFfP0mn[i] = w->hfP0mn[i];
    w->ToolName[i] = name;
  };
  switch (w->ToolProfileCode[i]) {
    case 1:
      standard(1.25L, 0.25L, 0, 0, "Normal");
      break;
    case 2:
      standard(1.25L, 0.38L, 0, 0, "Normal");
      break;
    case 3:
      standard(1.4L, 0.4L, 6, 0.02L, "Protub.");
      break;
    case 4:
    case 8:
      w->ToolName[i] = "";
      break;
    case 5:
    case 9:
      w->alprP0[i] = 0;
      w->prP0mn[i] = 0;
      w->ToolName[i] = "Normal";
      break;
    default:
      break;
  }
  if (std::fabs(w->alkP0[i] - w->alpha) < 0.001L) {
    w->ChamferFlag[i] = 0;
    w->hFfP0mn[i] = w->hfP0mn[i];
  } else {
    w->ChamferFlag[i] = 1;
  }
}

// Angle on the working pitch circle: arccos(cos(alphat) (d1 + d2) / (2 centre)).
Real WorkingAngleAt(const PairWorkRecord& w, Real cosAt, Real centre) {
  return ArcCosChecked(GuardedQuotient("", cosAt * (w.d[1] + w.d[2]), 2 * centre));
}

}  // namespace

int MatingGear(int i) { return (i % 2) + 1; }

void CalcWorkingPressureAngle() {
  if (FatalSet()) return;
  PairWorkRecord& w = Doc().PairWorkData;
  if (w.a == 0) {
    w.alphawt = 0;
    w.SumXForA = 0;
    return;
  }
  const AngleFunctions at = FunctionsOf(w.alphat);
  Real c = at.cos * (w.d[1] + w.d[2]) / 2 / w.a;
  if (c > 1 || c < 0) {
    AddCalcMessage(MessageSeverity::Error, "cent.distance corr. !");
    w.a0 = w.mn / 2 / std::cos(w.betaRad) * (w.z[1] + w.z[2]);
    if (foundation::DeviationPercent(w.a0, w.a) > 20) w.a = w.a0;
    c = GuardedQuotient("", at.cos * (w.d[1] + w.d[2]) / 2, w.a);
  }
  w.alphawt = ArcCosChecked(c);
  w.SumXForA = GuardedQuotient("", (FunctionsOf(w.alphawt).inv - at.inv) * (w.z[1] + w.z[2]) / 2,
                               std::tan(w.alphaNRad));
}

void CalcThicknessAllowances() {
  if (FatalSet()) {
    AddCalcMessage(MessageSeverity::Fatal, "Unit1");
    return;
  }
  PairWorkRecord& w = Doc().PairWorkData;
  for (int i = 1; i <= 2; ++i) {
    if (w.ToleranceSeries[i] <= 10) {
      w.Asne[i] = -Din3967UpperAllowance(w.AllowanceSeries[i], w.d[i]) / 1000.0L;
      w.Tsn[i] = Din3967ThicknessTolerance(w.ToleranceSeries[i], w.d[i]) / 1000.0L;
      w.Asni[i] = w.Asne[i] - w.Tsn[i];
    } else {
      w.Tsn[i] = w.Asne[i] - w.Asni[i];
    }
  }
  const BasicAngles& angles = BasicAnglesOf(w.alphaNRad, w.betaRad);
  const Real cb = angles.cosBeta;
  const Real tn = angles.tanAn;
  const Real cosAn = angles.cosAn;
  const AngleFunctions at = FunctionsOf(w.alphat);
  const Real cosAt = at.cos;
  w.a0 = w.mn / 2 / cb * (w.z[1] + w.z[2]);
  const int code = w.CentreDistanceTolCode;
  w.CentreDistanceTolName = (code >= 1 && code <= 8) ? ToleranceSeriesJsNames[code] : "";
  for (int i = 1; i <= 2; ++i) {
    if (w.ToleranceSeries[i] == 0) w.ToleranceSeries[i] = 11;
    const int series = w.ToleranceSeries[i];
    const int letter = w.AllowanceSeries[i];
    if (series >= 1 && series <= 10) {
      const std::string name = (letter >= 1 && letter <= 11) ? ToleranceSeriesNames[letter] : "";
      w.ToleranceFieldText[i] = name + " " + IntStr(series + 20);
    } else {
      w.ToleranceFieldText[i] = "";
    }
  }
  for (int i = 1; i <= 2; ++i) ApplyToolProfile(&w, i);
  for (int i = 1; i <= 2; ++i) {
    w.hfP0[i] = w.hfP0mn[i] * w.mn;
    w.haP0[i] = w.haP0mn[i] * w.mn;
    w.rhoaP0[i] = w.rhoaP0mn[i] * w.mn;
    w.rhofP0[i] = w.rhofP0mn[i] * w.mn;
    w.prP0[i] = w.prP0mn[i] * w.mn;
    w.hFfP0[i] = w.hFfP0mn[i] * w.mn;
  }
  w.betab = std::atan(angles.tanBeta * cosAt);
  const int32_t zSum = w.z[1] + w.z[2];
  if (zSum == 0) {
    w.alphawt = w.alphat;
  } else {
    w.alphawt = foundation::ArcInv(2 * tn * (w.x[1] + w.x[2]) / zSum + at.inv);
  }
  if (w.alphawt == 0) {
    Fatal("alpha wt !");
    foundation::CurrentCalc().AbortFlag = 1;
    return;
  }
  w.cos2betab = Sq(std::cos(w.betab));
  if (code < 9) {
    w.Aae = Iso286Tolerance(code, w.a) / 2000.0L;
    w.Aai = -w.Aae;
  }
  w.jtmin = -(w.Asne[1] + w.Asne[2]) / cb + 2 * w.Aai * tn / cb;
  w.jtmax = -(w.Asni[1] + w.Asni[2]) / cb + 2 * w.Aae * tn / cb;
  w.jnmin = cosAn * w.jtmin * cb;
  w.jnmax = cosAn * w.jtmax * cb;
  const AngleFunctions awt = FunctionsOf(w.alphawt);
  const Real tanAwt = awt.tan;
  w.jrmin = GuardedQuotient("", w.jtmin, 2 * tanAwt);
  w.jrmax = GuardedQuotient("", w.jtmax, 2 * tanAwt);

  for (int i = 1; i <= 2; ++i) {
    w.xemin[i] = w.x[i] + w.Asni[i] / (2 * tn) / w.mn;
    w.xemax[i] = w.x[i] + w.Asne[i] / (2 * tn) / w.mn;
    if (std::fabs(w.q[i]) < 1e-5L) {
      w.q[i] = 0;
      w.Aq[i] = 0;
      w.xevmin[i] = w.xemin[i];
      w.xevmax[i] = w.xemax[i];
    } else {
      const Real sn = std::sin(w.alphaNRad);
      w.xevmin[i] = w.xemax[i] + w.q[i] / sn / w.mn;
      w.xevmax[i] = w.xemax[i] + (w.q[i] + w.Aq[i]) / sn / w.mn;
      if (!foundation::CurrentProject().MathMessagesOff && w.Aq[i] < w.Tsn[i] / 2) {
        AddCalcMessage(MessageSeverity::Warning, "q tol < Tsn/2  (" + IntStr(i) + ")");
      }
    }
  }

  if (zSum == 0 || w.a == 0) {
    w.alphawtMin = w.alphat;
    w.alphawtMax = w.alphat;
  } else {
    w.alphawtMin = WorkingAngleAt(w, cosAt, w.a + w.Aai);
    w.alphawtMax = WorkingAngleAt(w, cosAt, w.a + w.Aae);
  }

  const Real cosAwt = awt.cos;
  const Real cosAwtMin = std::cos(w.alphawtMin);
  const Real cosAwtMax = std::cos(w.alphawtMax);
  for (int i = 1; i <= 2; ++i) {
    w.zn[i] = w.z[i] / cb / w.cos2betab;
    w.dn[i] = w.mn * w.zn[i];
    w.dw[i] = w.d[i] * cosAt / cosAwt;
    w.dwMin[i] = w.d[i] * cosAt / cosAwtMin;
    w.dwMax[i] = w.d[i] * cosAt / cosAwtMax;
    w.df[i] = w.d[i] - 2 * w.haP0[i] + 2 * w.xevmax[i] * w.mn;
    if (w.z[i] > 0 && w.df[i] <= 0) {
      Fatal("df <=0 ! (" + IntStr(i) + ")");
      return;
    }
    w.dfLimit[i] = w.d[i] - 2 * w.haP0[i] + 2 * w.xevmin[i] * w.mn;
    w.dfNom[i] = w.d[i] - 2 * w.haP0[i] + 2 * w.x[i] * w.mn;
    w.dfTol[i] = w.dfLimit[i] - w.df[i];
    w.daNom[i] = w.d[i] + 2 * (w.x[i] * w.mn + w.hfP0[i]);
    w.da0[i] = w.df[i] + 2 * (w.hfP0[i] + w.haP0[i]);
    w.db[i] = w.d[i] * cosAt;
    w.dMid[i] = (w.da0[i] + w.df[i]) / 2;
  }
  w.pn = kPi * w.mn;
  w.pt = w.pn / cb;
  w.pbt = w.pt * cosAt;
  w.pet = w.pbt;
  w.pbn = w.pn * cosAn;
  w.a = (w.dw[1] + w.dw[2]) / 2;
  w.betaw = std::atan(std::tan(w.betaRad) * w.dw[1] / w.d[1]);
}

void ApplyDiameterInputModes() {
  PairWorkRecord& w = Doc().PairWorkData;
  for (int i = 1; i <= 2; ++i) {
    const int j = MatingGear(i);
    switch (w.DiameterInputMode[i]) {
      case 1:
        w.da[i] = 2 * (w.a - w.ck[i]) - w.df[j];
        w.kmn[i] = (w.da0[i] - w.da[i]) / 2;
        break;
      case 2:
        w.da[i] = w.da0[i] - 2 * w.kmn[i];
        w.ck[i] = w.a - (w.da[i] + w.df[j]) / 2;
        break;
      case 3:
        w.kmn[i] = (w.da0[i] - w.da[i]) / 2;
        w.ck[i] = w.a - (w.da[i] + w.df[j]) / 2;
        break;
      default:
        break;
    }
  }
}

void DefaultCentreDistance() {
  PairWorkRecord& w = Doc().PairWorkData;
  if (w.a == 0) w.a = (w.z[1] + w.z[2]) * w.mn / 2;
}

Real TipFormDiameterChamfer(int32_t z, int gear, Real* chamferThickness, Real alphan, Real beta,
                            Real mn, Real xe, Real xev, Real alkP0, Real hFfP0, Real da) {
  const Real mt = mn / std::cos(beta);
  const Real d = z * mt;
  const Real alphat = std::atan(std::tan(alphan) / std::cos(beta));
  const Real db = d * std::cos(alphat);
  const Real s = std::tan(alphat) * 2 * mn * xe + mt * kPi / 2;
  const Real alphakt = std::atan(std::tan(alkP0) / std::cos(beta));
  const Real dbk = d * std::cos(alphakt);
  const Real sk = std::tan(alphakt) * 2 * mn * xev +
                  (std::tan(alphakt) - std::tan(alphat)) * 2 * hFfP0 + mt * kPi / 2;
  Real lo = db;
  Real hi = da;
  for (int round = 0; round < 100; ++round) {
    const Real D = (lo + hi) / 2;
    if (D < db) {
      if (z > 0) AddCalcMessage(MessageSeverity::Error, "db > dFa" + IntStr(gear));
      return db;
    }
    if (D < dbk) {
      if (z > 0) AddCalcMessage(MessageSeverity::Error, "dbk > dFa" + IntStr(gear) + " !");
      return da;
    }
    const Real sF = (Involute(alphat) + s / d - Involute(ArcCosTolerant("", db / D))) * D;
    const Real sK = (Involute(alphakt) + sk / d - Involute(ArcCosTolerant("", dbk / D))) * D;
    *chamferThickness = sK;
    if (sK - sF > 0) {
      lo = D;
    } else {
      hi = D;
    }
    if (std::fabs(sK - sF) < 5e-4L) return D;
  }
  return da;
}

namespace {

// The root form diameters from the sines of the transverse and normal pressure angles, which the
// pair forms once for its three shifts.
Real RootFormFromSines(Real d, Real sinAt, Real haP0, Real x, Real mn, Real rhoaP0, Real sinAn,
                       Real db) {
  const Real leg =
      d * sinAt - GuardedQuotient("", 2 * (haP0 - x * mn - rhoaP0 * (1 - sinAn)), sinAt);
  return std::sqrt(Sq(db) + Sq(leg));
}

Real RootFormProtuberanceFromSines(Real prP0, Real d, Real sinAt, Real haP0, Real x, Real mn,
                                   Real rhoaP0, Real sinAn, Real db) {
  const Real reduction = std::max(GuardedQuotient("", prP0, sinAn), rhoaP0 * (1 - sinAn));
  const Real leg = d * sinAt - GuardedQuotient("", 2 * (haP0 - x * mn - reduction), sinAt);
  return std::sqrt(Sq(db) + Sq(leg));
}

}  // namespace

Real RootFormDiameter(Real d, Real alphat, Real haP0, Real x, Real mn, Real rhoaP0, Real alphan,
                      Real db) {
  return RootFormFromSines(d, std::sin(alphat), haP0, x, mn, rhoaP0, std::sin(alphan), db);
}

Real RootFormDiameterProtuberance(Real prP0, Real d, Real alphat, Real haP0, Real x, Real mn,
                                  Real rhoaP0, Real alphan, Real db) {
  return RootFormProtuberanceFromSines(prP0, d, std::sin(alphat), haP0, x, mn, rhoaP0,
                                       std::sin(alphan), db);
}

Real SlidingAtPathPoint(Real z2, int kind, Real h, Real dw1, Real dw2, Real db1, Real db2, Real u) {
  const Real rho1 = Cathetus(dw1 / 2, db1 / 2);
  Real rho2 = Cathetus(dw2 / 2, db2 / 2);
  const bool internal = z2 < 0;
  rho2 = internal ? rho2 + h : rho2 - h;
  // The gear's own flank has no involute at a point on or past its interference point: the
  // sliding there is infinite, not the finite value of the other sign the quotient would give.
  if ((kind == 1 ? h + rho1 : rho2) <= 0) return kInfiniteSliding;
  Real v = 0;
  if (kind == 1) {
    v = GuardedQuotient("", rho2 / (h + rho1), u);
  } else {
    v = GuardedQuotient("", u * (h + rho1), rho2);
  }
  const Real zeta = internal ? 1 + v : 1 - v;
  return std::fabs(zeta) > 1000 ? kInfiniteSliding : zeta;
}

void CalcSpecificSliding() {
  PairWorkRecord& w = Doc().PairWorkData;
  // What a stop below leaves unformed is none: never the sliding of the mesh the pair held before.
  w.zetaf = {};
  w.zetaa = {};
  w.zetaMin = {};
  w.zetaMax = {};
  const Real z1 = w.z[1], z2 = w.z[2];
  const Real u1 = GuardedQuotient("", z2, z1);
  const BasicAngles& angles = BasicAnglesOf(w.alphaNRad, w.betaRad);
  const Real cb = angles.cosBeta;
  const Real alphatP = angles.alphat;
  Real alphawP = alphatP;
  if (w.a != 0) {
    alphawP = ArcCosTolerant("spec.sliding",
                             angles.cosAt * (z1 + z2) * w.mn / (2 * w.a) / cb);
  }
  if (std::cos(alphawP) == 0) {
    AddCalcMessage(MessageSeverity::Error, "spec.sliding !");
    return;
  }
  if (FatalSet()) {
    AddCalcMessage(MessageSeverity::Fatal, "spec.sliding alpha sw !");
    return;
  }
  const Real alphaa1 =
      ArcCosTolerant("db > da !  (1)", GuardedQuotient("", w.db[1], w.dNa[1]));
  const Real alphaa2 =
      ArcCosTolerant("db > da !  (2)", GuardedQuotient("", w.db[2], w.dNa[2]));
  const Real tw = std::tan(alphawP);
  const Real tanAa1 = std::tan(alphaa1);
  const Real tanAa2 = std::tan(alphaa2);
  const Real alphaA1 = std::atan(tw - (tanAa2 - tw) * GuardedQuotient("", w.db[2], w.db[1]));
  if (FatalSet()) {
    AddCalcMessage(MessageSeverity::Fatal, "spec.slidingalpha a1 !");
    return;
  }
  const Real alphaE2 = std::atan(tw - (tanAa1 - tw) * GuardedQuotient("", w.db[1], w.db[2]));
  if (FatalSet()) {
    AddCalcMessage(MessageSeverity::Fatal, "spec.slidingalpha e2 !");
    return;
  }
  const Real tanA1 = std::tan(alphaA1);
  const Real tanE2 = std::tan(alphaE2);
  if (tanAa1 == 0 || tanA1 == 0 || tanAa2 == 0 || tanE2 == 0) {
    AddCalcMessage(MessageSeverity::Fatal, "spec.sliding !");
    return;
  }
  if (z1 + z2 != 0 && u1 != 0) {
    // A start of contact below gear 1's base circle (alphaA1 < 0), or an end below gear 2's
    // (alphaE2 < 0), lies past that gear's interference point: the sliding of its root is infinite.
    w.zetaf[1] = (1 - tw / tanA1) * (u1 + 1) / u1;
    if (tanA1 < 0 || std::fabs(w.zetaf[1]) > 1000) w.zetaf[1] = kInfiniteSliding;
    w.zetaa[2] = (u1 + 1) * (1 - tw / tanAa2);
    w.zetaa[1] = (u1 + 1) * (1 - tw / tanAa1) / u1;
    w.zetaf[2] = (u1 + 1) * (1 - tw / tanE2);
    if (tanE2 < 0 || std::fabs(w.zetaf[2]) > 1000) w.zetaf[2] = kInfiniteSliding;
  } else {
    w.zetaf[1] = w.zetaa[2] = w.zetaa[1] = w.zetaf[2] = 0;
  }
  auto at = [&](int kind, Real h, bool minDiameters) {
    return minDiameters
               ? SlidingAtPathPoint(z2, kind, h, w.dwMin[1], w.dwMin[2], w.db[1], w.db[2], w.u)
               : SlidingAtPathPoint(z2, kind, h, w.dwMax[1], w.dwMax[2], w.db[1], w.db[2], w.u);
  };
  w.zetaMax[1] = at(1, -w.galAAmax, true);
  w.zetaMin[1] = at(1, -w.galAAmin, false);
  w.zetaMax[3] = at(1, w.galEAmax, true);
  w.zetaMin[3] = at(1, w.galEAmin, false);
  w.zetaMin[2] = at(2, -w.galAAmax, true);
  w.zetaMax[2] = at(2, -w.galAAmin, false);
  w.zetaMin[4] = at(2, w.galEAmax, true);
  w.zetaMax[4] = at(2, w.galEAmin, false);
}

SlidingRange SlidingAtPathEnd(int point) {
  const PairWorkRecord& w = Doc().PairWorkData;
  const size_t i = point >= 1 && point <= 4 ? static_cast<size_t>(point) : 1;
  const Real nominal[5] = {0, w.zetaf[1], w.zetaa[2], w.zetaa[1], w.zetaf[2]};
  SlidingRange r;
  r.nominal = nominal[i];
  r.min = std::min({w.zetaMin[i], w.zetaMax[i], r.nominal});
  r.max = std::max({w.zetaMin[i], w.zetaMax[i], r.nominal});
  return r;
}

Real InternalTipInterference() {
  PairWorkRecord& w = Doc().PairWorkData;
  const Real alphaa1 =
      ArcCosTolerant("db > da  (1)", GuardedQuotient("", w.db[1], w.da[1]));
  const Real alphaa2 =
      ArcCosTolerant("db > da  (2)", GuardedQuotient("", w.db[2], w.da[2]));
  const Real ra1 = w.da[1] / 2;
  const Real ra2 = w.da[2] / 2;
  Real delta1 = 0;
  Real delta2 = 0;
  if (w.a != 0) {
    delta1 = ArcCosTolerant("tooth collision Y !",
                            GuardedQuotient("", Sq(ra1) + Sq(w.a) - Sq(ra2), 2 * w.a * ra1));
    delta2 = ArcCosTolerant("tooth collision Y !",
                            GuardedQuotient("", Sq(ra2) + Sq(w.a) - Sq(ra1), 2 * w.a * ra2));
  }
  const Real invAwt = FunctionsOf(w.alphawt).inv;
  w.Yint = (Involute(alphaa1) + delta1 - invAwt) * w.db[1] / 2 +
           (Involute(alphaa2) + delta2 - invAwt) * w.db[2] / 2;
  return w.Yint;
}

namespace {

// The machining allowance q of gear i (per flank, normal to it) lifts the pre-machining root and
// with it the tip, whose reduction kmn is given: da follows q by 2 / sin alpha n. So the gear
// allows q as long as its thinnest tooth keeps a top land. Beyond that the calculation goes on with
// the q typed and names the largest q the gear allows: where the tip would meet the point of the
// tooth of the finished thickness st min, inv(alpha a) = inv(alpha t) + st min / d (diameters of a
// ring negative, as in the top land itself).
void NameMachiningAllowanceBeyondTheGear(int i, Real invAt, Real cosAt, Real sinAn) {
  const PairWorkRecord& w = Doc().PairWorkData;
  if (!(w.q[i] > 0) || w.DiameterInputMode[i] != 2 || w.sanmin[i] > 0 || w.d[i] == 0) return;
  const Real pointInv = invAt + w.stMin[i] / w.d[i];
  Real qMax = 0;
  if (pointInv > 0 && pointInv < 10) {
    const Real daPoint = cosAt * w.d[i] / std::cos(foundation::ArcInv(pointInv));
    qMax = std::max<Real>(0, w.q[i] - (w.da[i] - daPoint) * sinAn / 2);
  }
  AddCalcMessage(MessageSeverity::Error, "q > q max (" + IntStr(i) + "): " + foundation::RealStr(w.q[i]) +
                                             " > " + foundation::RealStr(qMax) + " mm !");
}

}  // namespace

void CalcPairDiameters() {
  if (FatalSet()) {
    AddCalcMessage(MessageSeverity::Fatal, "Unit2");
    return;
  }
  PairWorkRecord& w = Doc().PairWorkData;
  const Real alphan = w.alphaNRad;
  const Real beta = w.betaRad;
  const BasicAngles& angles = BasicAnglesOf(alphan, beta);
  const Real cb = angles.cosBeta;
  const Real tn = angles.tanAn;
  const AngleFunctions at = FunctionsOf(w.alphat);
  const AngleFunctions awt = FunctionsOf(w.alphawt);
  const Real invAt = at.inv;
  const Real invAwt = awt.inv;
  const Real cosAt = at.cos;
  const Real sinAn = angles.sinAn;
  const Real sinAt = at.sin;
  const Real sinAwt = awt.sin;
  const Real cosAwt = awt.cos;
  const Real tanAwt = awt.tan;

  for (int i = 1; i <= 2; ++i) {
    const int j = MatingGear(i);
    w.kmn[i] = (w.da0[i] - w.da[i]) / 2;
    if (std::fabs(w.kmn[i]) < 0.001L) {
      w.kmn[i] = 0;
      w.da[i] = w.da0[i];
    }
    if (w.kmn[i] < 0) AddCalcMessage(MessageSeverity::Error, "kmn < 0 !  (" + IntStr(i) + ")");
    w.damin[i] = w.da[i] + w.dfTol[i];
    w.ck[i] = w.a - (w.da[i] + w.df[j]) / 2;
    w.h[i] = (w.da[i] - w.df[i]) / 2;
    w.hmin[i] = (w.damin[i] - w.df[i]) / 2;
    w.hmax[i] = (w.da[i] - w.dfLimit[i]) / 2;
    w.snNom[i] = (2 * w.x[i] * tn + kPi / 2) * w.mn;
    w.snMax[i] = (2 * w.xemax[i] * tn + kPi / 2) * w.mn;
    w.snMin[i] = (2 * w.xemin[i] * tn + kPi / 2) * w.mn;
    w.stNom[i] = w.snNom[i] / cb;
    w.stMax[i] = w.snMax[i] / cb;
    w.stMin[i] = w.snMin[i] / cb;
    w.et[i] = w.pt - w.stNom[i];
    w.en[i] = cb * w.et[i];
    const Real alkRad = foundation::DegToRad(w.alkP0[i]);
    if (w.ChamferFlag[i]) {
      w.dFamin[i] = TipFormDiameterChamfer(w.z[i], i, &w.ChamferThickness[i], alphan, beta, w.mn,
                                           w.xemin[i], w.xevmin[i], alkRad, w.hFfP0[i], w.da[i]);
      w.dFamax[i] = TipFormDiameterChamfer(w.z[i], i, &w.ChamferThickness[i], alphan, beta, w.mn,
                                           w.xemax[i], w.xevmax[i], alkRad, w.hFfP0[i], w.da[i]);
    } else if (w.rhofP0mn[i] > 0) {
      w.dFamax[i] = std::min(w.da0[i] - (1 - sinAn) * 2 * w.rhofP0[i], w.da[i]);
      w.dFamin[i] = w.dFamax[i] + w.dfTol[i];
    } else {
      w.dFamax[i] = w.da[i];
      w.dFamin[i] = w.damin[i];
    }
    if (w.da[i] == 0) {
      Fatal("da = 0 !");
      return;
    }
    const Real c = cosAt * w.d[i] / w.da[i];
    if (c > 1) {
      AddCalcMessage(MessageSeverity::Error, "cos(alpha t)*d/da)>1");
      w.alphaat[i] = 0;
    } else {
      w.alphaat[i] = ArcCosTolerant("ArcCos(cos(alpha t)*d/da)>1 !", c);
    }
    const Real invAa = Involute(w.alphaat[i]);
    w.sat[i] = (invAt + w.stNom[i] / w.d[i] - invAa) * w.da[i];
    w.swt[i] = (invAt + w.stNom[i] / w.d[i] - invAwt) * w.dw[i];
    if (w.ChamferFlag[i]) {
      const Real t = std::tan(alkRad + kPi / w.z[i]);
      w.satmax[i] = w.ChamferThickness[i] - t * (w.da[i] - w.dFamax[i]) + w.Asne[i];
      w.satmin[i] = w.ChamferThickness[i] - t * (w.da[i] - w.dFamin[i]) + w.Asni[i];
    } else {
      w.satmax[i] = (invAt + w.stMax[i] / w.d[i] - invAa) * w.da[i];
      w.satmin[i] = (invAt + w.stMin[i] / w.d[i] - invAa) * w.da[i];
    }
    w.san[i] = cb * w.sat[i];
    w.sanmax[i] = cb * w.satmax[i];
    w.sanmin[i] = cb * w.satmin[i];
    NameMachiningAllowanceBeyondTheGear(i, invAt, cosAt, sinAn);
  }

  for (int i = 1; i <= 2; ++i) {
    const int j = MatingGear(i);
    w.ckmin[i] = w.a + w.Aai - w.da[i] / 2 - w.df[j] / 2;
    w.ckmax[i] = w.a + w.Aae - (w.da[i] + w.dfTol[i]) / 2 - (w.df[j] + w.dfTol[j]) / 2;
  }

  GearArray<Real> lim0{}, limLow{}, limHigh{};
  for (int i = 1; i <= 2; ++i) {
    const int j = MatingGear(i);
    w.swtAngle[i] = 2 * foundation::ArcSinChecked(GuardedQuotient("", w.swt[i], 2 * w.dw[i]));
    const Real root = (1 - sinAn) * 2 * w.rhoaP0[i];
    if (w.z[i] < 0) {
      w.dFf[i] = root + w.dfNom[i];
      w.dFfmin[i] = root + w.dfLimit[i];
      w.dFfmax[i] = root + w.df[i];
    } else {
      auto form = [&](Real x) {
        return w.prP0[i] > 0
                   ? RootFormProtuberanceFromSines(w.prP0[i], w.d[i], sinAt, w.haP0[i], x, w.mn,
                                                   w.rhoaP0[i], sinAn, w.db[i])
                   : RootFormFromSines(w.d[i], sinAt, w.haP0[i], x, w.mn, w.rhoaP0[i], sinAn,
                                       w.db[i]);
      };
      const Real sign = foundation::SignOf(w.z[i]);
      w.dFf[i] = sign * form(w.x[i]);
      w.dFfmax[i] = sign * form(w.xemax[i]);
      w.dFfmin[i] = sign * form(w.xemin[i]);
    }
    if (w.z[i] < 0) {
      lim0[j] = w.da[j];
      limLow[j] = w.damin[j];
      limHigh[j] = w.da[j];
    } else {
      const Real rb = w.db[i] / 2;
      const Real s = w.z[j] >= 0 ? 1 : -1;
      lim0[j] = 2 * s * Hypotenuse(rb * sinAwt, w.a - rb * cosAwt);
      limLow[j] = 2 * s * Hypotenuse(rb * sinAwt, w.a + w.Aai - rb * cosAwt);
      limHigh[j] = 2 * s * Hypotenuse(rb * sinAwt, w.a + w.Aae - rb * cosAwt);
    }
    if (w.da[j] > lim0[j]) {
      // The ring's tips (an internal mesh) have a cause and remedy of their own.
      AddCalcMessage(MessageSeverity::Error,
                     "tooth collision da" + IntStr(j) + (w.z[j] < 0 ? " ! (H)" : " !"));
      w.dNa[j] = lim0[j];
      w.dNaLow[j] = limLow[j];
      w.dNaHigh[j] = limHigh[j];
    } else {
      w.dNa[j] = std::min(lim0[j], w.dFamax[j]);
      w.dNaLow[j] = std::min(limLow[j], w.dFamin[j]);
      w.dNaHigh[j] = std::min(limHigh[j], w.dFamax[j]);
    }
    const Real r = GuardedQuotient("", w.dFamin[i], w.db[i]);
    Real t = 0;
    if (r > 1) {
      t = SqrtChecked({MessageSeverity::Error, "epsilon alpha"}, r * r - 1) - tanAwt;
    } else {
      AddCalcMessage(MessageSeverity::Error, "db > da  (" + IntStr(i) + ") !");
      t = -tanAwt;
    }
    w.epsAlphaPart[i] = t * w.z[i] * 0.5L / kPi;
  }

  // Path of contact; the term of an internal gear is negative.
  auto G = [&](int i, Real D) {
    const Real g = SqrtChecked({MessageSeverity::Error, "g alpha"}, D * D - Sq(w.db[i]));
    return w.z[i] < 0 ? -g : g;
  };
  w.galpha = (G(1, w.dNa[1]) + G(2, w.dNa[2]) - sinAwt * 2 * w.a) * 0.5L;
  w.galphaAmax =
      (G(1, w.dNaLow[1]) + G(2, w.dNaLow[2]) - std::sin(w.alphawtMax) * 2 * (w.a + w.Aae)) * 0.5L;
  w.galphaAmin =
      (G(1, w.dNaHigh[1]) + G(2, w.dNaHigh[2]) - std::sin(w.alphawtMin) * 2 * (w.a + w.Aai)) * 0.5L;
  auto partial = [&](int i, Real dNa, Real dw) {
    return SignOf2(w.z[i]) * (Cathetus(dNa / 2, w.db[i] / 2) - Cathetus(dw / 2, w.db[i] / 2));
  };
  w.galE = partial(1, w.dNa[1], w.dw[1]);
  w.galEAmax = partial(1, w.dNaLow[1], w.dwMax[1]);
  w.galEAmin = partial(1, w.dNaHigh[1], w.dwMin[1]);
  w.galA = partial(2, w.dNa[2], w.dw[2]);
  w.galAAmax = partial(2, w.dNaLow[2], w.dwMax[2]);
  w.galAAmin = partial(2, w.dNaHigh[2], w.dwMin[2]);

  w.epsalpha = GuardedQuotient("", w.galpha, w.pet);
  w.epsalphaAmax = GuardedQuotient("", w.galphaAmax, w.pet);
  w.epsalphaAmin = GuardedQuotient("", w.galphaAmin, w.pet);
  if (w.epsalpha <= 0) {
    Fatal("epsilon alpha <=0 !");
    return;
  }

  const Real lineOfAction = sinAwt * 2 * w.a;
  w.dNf[1] =
      SignOf2(w.z[1]) *
      SqrtChecked({MessageSeverity::Error, "dnf1"},
                  Sq(w.db[1]) +
                      Sq(lineOfAction - SignOf2(w.z[2]) * SqrtChecked({MessageSeverity::Error, "dnf1"},
                                                                      Sq(w.dNa[2]) - Sq(w.db[2]))));
  w.dNf[2] =
      SignOf2(w.z[2]) *
      SqrtChecked({MessageSeverity::Error, "dnf2"},
                  Sq(w.db[2]) +
                      Sq(lineOfAction - SignOf2(w.z[1]) * SqrtChecked({MessageSeverity::Error, "dnf2"},
                                                                      Sq(w.dNa[1]) - Sq(w.db[1]))));

  // The overlap ratio uses the double-helical switch of this pair's own input.
  w.DoubleHelicalFlag = foundation::IsYes(w.DoubleHelical) ? 1 : 0;
  const Real B = w.DoubleHelicalFlag ? w.beff / 2 : w.beff;
  w.epsbeta = angles.sinBeta * B / kPi / w.mn;
  w.epsgamma = w.epsalpha + w.epsbeta;
  w.epsgammaAmax = w.epsalphaAmax + w.epsbeta;
  w.epsgammaAmin = w.epsalphaAmin + w.epsbeta;
  w.u = GuardedQuotient("", w.z[2], w.z[1]);

  CalcSpecificSliding();
  if (FatalSet()) {
    AddCalcMessage(MessageSeverity::Fatal, "spec.sliding !");
    return;
  }
  if (w.z[2] < 0) {
    InternalTipInterference();
    if (FatalSet()) AddCalcMessage(MessageSeverity::Fatal, "spec.sliding !");
  }
}

}  // namespace qir8::kernel
