#include "kernel/drawing_values.h"

#include <cmath>

#include "foundation/calc_messages.h"
#include "foundation/geometry.h"
#include "foundation/numeric.h"
#include "kernel/document.h"
#include "kernel/kernel_util.h"

namespace qir8::kernel {

using foundation::kPi;
using foundation::RadToDeg;

namespace {

Real ChordAngleDeg(const PairWorkRecord& w) {
  return RadToDeg(2 * foundation::ArcSinChecked(GuardedQuotient("", w.swt[1], 2 * w.dw[1])));
}

}  // namespace

void CalcRootRegionValues() {
  PairWorkRecord& w = Doc().PairWorkData;
  const Real alphan = w.alphaNRad;
  for (int i = 1; i <= 2; ++i) {
    const Real hf = (w.d[i] - (w.df[i] + w.dfLimit[i]) / 2) / 2;
    if (w.prP0mn[i] == 0) {
      w.ProtuberanceJoinHeight[i] = 0;
      continue;
    }
    const Real xc = w.prP0[i] / std::cos(alphan) + w.mn * kPi / 4 -
                    std::tan(alphan) * (w.haP0[i] - w.rhoaP0[i]) - w.rhoaP0[i] / std::cos(alphan);
    const Real turn = kPi / 2 - foundation::DegToRad(w.alprP0[i]);
    Real X = 0, Y = 0;
    foundation::RotatePoint(xc, -hf, xc, w.rhoaP0[i] - hf, turn, &X, &Y);
    Real Xi = 0, Yi = 0;
    foundation::IntersectRays(X, Y, turn, w.mn * kPi / 4, w.haP0[i] - hf, kPi / 2 - alphan, &Xi,
                              &Yi);
    w.ProtuberanceJoinHeight[i] = -Yi;
  }
}

void CalcDrawingValues() {
  PairWorkRecord& w = Doc().PairWorkData;
  w.DrawPlanetCount = w.PlanetCount;
  w.DrawChordAngle = ChordAngleDeg(w);
  for (int i = 1; i <= 2; ++i) {
    w.xeMean[i] = (w.xemin[i] + w.xemax[i]) / 2;
    w.xevMean[i] = (w.xevmin[i] + w.xevmax[i]) / 2;
  }
  w.DrawCentreDistance = w.a;
  CalcToothDrawingGeometry(w.xeMean);
}

void CalcToothDrawingGeometry(const GearArray<Real>& xDraw) {
  PairWorkRecord& w = Doc().PairWorkData;
  const Real tanAn = std::tan(w.alphaNRad);
  const Real cosAt = FunctionsOf(w.alphat).cos;
  // The working angle of the drawn centre distance, the same for both gears.
  Real alphaw = w.alphat;
  bool angleFormed = true;
  if (w.DrawCentreDistance != 0) {
    const Real c = cosAt * (w.d[1] + w.d[2]) / 2 / w.DrawCentreDistance;
    angleFormed = !(c > 1 || c < 0);
    if (angleFormed) alphaw = foundation::ArcCosChecked(c);
  }
  const Real cosAw = std::cos(alphaw);
  for (int i = 1; i <= 2; ++i) {
    const Real x = xDraw[i];
    w.DrawToothThickness[i] = (2 * x * tanAn + kPi / 2) * w.mn;
    const Real shift = w.q[i] <= 1e-5L ? 2 * x * w.mn : (w.xevmin[i] + w.xevmax[i]) * w.mn;
    w.DrawRootDiameter[i] = w.d[i] - 2 * w.haP0[i] + shift;
    w.DrawTipDiameter[i] = std::fabs(w.kmn[i]) < 1e-5L ? w.d[i] + 2 * w.hfP0[i] + shift : w.da[i];
    if (!angleFormed) {
      foundation::AddCalcMessage(foundation::MessageSeverity::Error, "confgraf");
      return;
    }
    w.DrawPitchDiameter[i] = w.d[i] * cosAt / cosAw;
  }
  w.DrawChordAngle1 = ChordAngleDeg(w);
  const Real scale = GuardedQuotient("", 2, w.DrawPitchDiameter[1] * cosAw);
  w.DrawAngleA = w.DrawChordAngle1 + RadToDeg(w.galA * scale);
  w.DrawAngleE = w.DrawChordAngle1 - RadToDeg(w.galE * scale);
}

}  // namespace qir8::kernel
