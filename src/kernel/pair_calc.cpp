#include "kernel/pair_calc.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "kernel/document.h"
#include "kernel/drawing_values.h"
#include "kernel/gear_body.h"
#include "kernel/gear_records.h"
#include "kernel/kernel_util.h"
#include "kernel/life.h"
#include "kernel/pair_geometry.h"
#include "kernel/pair_warnings.h"
#include "kernel/permissible_torque.h"
#include "kernel/strength.h"
#include "kernel/tolerances.h"
#include "kernel/tooth_thickness.h"

namespace qir8::kernel {

using foundation::AddCalcMessage;
using foundation::MessageSeverity;
using foundation::kPi;

void CheckPairInput() {
  if (FatalSet()) {
    AddCalcMessage(MessageSeverity::Fatal, "Unit0");
    return;
  }
  PairWorkRecord& w = Doc().PairWorkData;
  if (w.alpha < 5 || w.alpha > 45) {
    Fatal("alpha !");
    return;
  }
  if (std::fabs(w.beta) > 45) AddCalcMessage(MessageSeverity::Fatal, "beta > 45!");
  if (w.mn <= 0) {
    Fatal("mn <= 0!");
    return;
  }
  if (w.beff <= 0) {
    Fatal("b eff <= 0!");  // the mesh's common face width
    return;
  }
  for (int i = 1; i <= 2; ++i) {
    if (std::abs(w.z[i]) < 2) {
      Fatal("z" + foundation::IntStr(i) + " < 2!");
      return;
    }
  }
  // A tip reduced by the whole depth the tool cuts (its dedendum and addendum) leaves no tooth.
  for (int i = 1; i <= 2; ++i) {
    if (w.kmn[i] >= (w.hfP0mn[i] + w.haP0mn[i]) * w.mn) {
      Fatal("kmn >= tooth depth ! (" + foundation::IntStr(i) + ")");
      return;
    }
  }
  if (std::abs(w.z[2]) < std::abs(w.z[1])) AddCalcMessage(MessageSeverity::Error, "z2 < z1 !");
  if (w.z[1] < 0) AddCalcMessage(MessageSeverity::Error, "z1 < 0 !");
  for (int i = 1; i <= 2; ++i) {
    if (w.b[i] <= 0) w.b[i] = w.beff;
  }
  for (int i = 1; i <= 2; ++i) {
    if (w.alkP0[i] == 0) w.alkP0[i] = w.alpha;
    if (w.alkP0[i] == w.alpha) {
      w.ChamferFlag[i] = 0;
      w.hFfP0mn[i] = w.hfP0mn[i];
    } else {
      w.ChamferFlag[i] = 1;
    }
  }
  w.alphaNRad = w.alpha * kPi / 180;
  w.betaRad = w.beta * kPi / 180;
  w.Pn = 25.4L / w.mn;
  switch (w.HelixHand[1]) {
    case 1:
      w.HelixHand[2] = w.z[2] < 0 ? 1 : 2;
      break;
    case 2:
      w.HelixHand[2] = w.z[2] < 0 ? 2 : 1;
      break;
    case 3:
      w.HelixHand[2] = 3;
      break;
    default:
      break;
  }
  const BasicAngles& angles = BasicAnglesOf(w.alphaNRad, w.betaRad);
  const Real cb = angles.cosBeta;
  w.mt = w.mn / cb;
  for (int i = 1; i <= 2; ++i) w.d[i] = w.z[i] * w.mt;
  w.alphat = angles.alphat;
  const Real sn = angles.sinAn;
  w.zg = 2 / (sn * sn);
  w.zgPrac = 5.0L / 6.0L * w.zg;
  const Real cb3 = cb * cb * cb;
  w.xmin[1] = (w.zgPrac - w.z[1] / cb3) / w.zg;
  w.xmin[2] = w.z[2] < 0 ? 0 : (w.zgPrac - w.z[2] / cb3) / w.zg;
  if (w.z[2] < 0 && w.dB[2] > 0) w.dB[2] = -w.dB[2];
}

void CalcPairGeometry() {
  // The overlap ratio and the checks use the effective face width of this pair, not the one the
  // previously calculated pair left behind. While FatalFlag is set the chain changes nothing.
  if (!FatalSet()) CalcEffectiveFaceWidth();
  CheckPairInput();
  if (FatalSet()) return;
  CalcWorkingPressureAngle();
  if (FatalSet()) return;
  CalcThicknessAllowances();
  if (FatalSet() || AbortSet()) return;
  ApplyDiameterInputModes();
  if (FatalSet()) return;
  CalcPairDiameters();
  if (FatalSet()) return;
  CalcQualityTolerances();
  if (FatalSet()) return;
  CalcRootRegionValues();
  CheckPairGeometry();
  CalcDrawingValues();
}

void CalcGearPair() {
  foundation::CurrentCalc().AbortFlag = 0;
  foundation::ResetCalcMessages();
  PairOperatingRecord& o = Doc().PairOperatingData;
  // Application factors taken from the load spectrum replace those in the pair block, so after a
  // calculation the block holds the factors of the last pair's spectrum. The first pass, which
  // finds the permissible torques for the spectrum, therefore runs without an application factor;
  // with the factors left behind it would rate this pair by another pair's spectrum and give other
  // limit torques at every repetition.
  const bool spectrum = LoadStepCount(o.LoadSpectrumItems, o.LoadSpectrumCount) > 0;
  if (o.KAFromSpectrum == 1 && spectrum) {
    o.KAF = 1;
    o.KAH = 1;
  }
  CalcPairGeometry();
  if (FatalSet()) return;
  CalcPairStrength();
  if (FatalSet()) return;
  if (!(spectrum && o.T[1] != 0) || PairToothMissing()) {
    // An idle mesh of a set with a load spectrum carries none of it, a mesh without teeth rates
    // none of it: its spectrum results must not be those that the mesh calculated before left in
    // the pair block. The mean torque factor is the spectrum's own (the same for every loaded
    // mesh) and stays: the planet bearings take it.
    if (spectrum) {
      const Real meanTorqueFactor = o.MeanTorqueFactor;
      ClearLoadSpectrumResults();
      o.MeanTorqueFactor = meanTorqueFactor;
    }
    return;
  }
  // The stresses grow with KA·T: the torque at which a safety is 1 times the application factor it
  // was rated with is the gear's capacity, the limit of any spectrum (with the factors taken from
  // the spectrum they are 1 here, set so at the start).
  const Real rootKA = o.KAF;
  const Real flankKA = o.KAH;
  const Real TpermRoot = PermissibleTorque(1);
  const Real TpermFlank = PermissibleTorque(2);
  EvalLoadSpectrum(TpermRoot * rootKA, TpermFlank * flankKA);
  if (FatalSet()) return;
  if (!AbortSet()) {
    // The verdict is Miner's damage on the pair's own life lines; its trials' messages go.
    EvalSpectrumDamage();
    foundation::ResetCalcMessages();
  }
  if (o.KAFromSpectrum == 1) {
    o.KAF = o.KAFspectrum;
    o.KAH = o.KAHspectrum;
  }
  CalcPairGeometry();
  CalcPairStrength();
  // A spectrum beyond the gear's load curve is said as a safety below 1 is.
  for (const std::string& text : SpectrumLimitWarnings(o)) AddCalcMessage(MessageSeverity::Warning, text);
}

}  // namespace qir8::kernel
