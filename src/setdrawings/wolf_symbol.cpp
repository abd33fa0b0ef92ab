#include "setdrawings/wolf_symbol.h"

#include <algorithm>
#include <cmath>

#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "kernel/document.h"
#include "setdrawings/kinematic_text.h"
#include "setdrawings/set_sheets.h"

namespace qir8::setdrawings {

using namespace graphics;
using foundation::RealStr;
using foundation::WithPlusSign;
using kernel::Doc;

namespace {

constexpr Real kDeg = 3.14159265358979323846L / 180;
// The radius of the two stages' circles.
constexpr Real kStageRadius = 9;
// The room of the kinematic column right of x 120.
constexpr Real kKinematicColumnWidth = 31.5L;

std::string Signed(Real x) { return WithPlusSign(RealStr(x)); }

}  // namespace

int SumShaft(const kernel::StageRecord& stage) {
  int k = 1;
  for (int j = 2; j <= 3; ++j)
    if (std::fabs(stage.T[static_cast<size_t>(j - 1)]) > std::fabs(stage.T[static_cast<size_t>(k - 1)]))
      k = j;
  return foundation::RealsEqual(std::fabs(stage.T[static_cast<size_t>(k - 1)]), 0) ? 0 : k;
}

void DrawPowerFlowArrow(const std::string& name, int shaft, int sumShaft, Real x, Real y, Real r,
                        Real angle, int kind, Real T, Real n, Real P) {
  const Real len = kind == 0 ? 2.5L * r : 3 * r;
  const Real A = 0.3L * r, B = 0.03L * r, a = angle;
  const Real right = 90 * kDeg;
  CadMoveTo(x + r * std::cos(a), y + r * std::sin(a));
  if (shaft == sumShaft) {
    CadMoveRelPolar(B, a + right);
    CadLineRelPolar(len, a);
    if (kind == 0) {
      CadLineRelPolar(A - B, a + right);
      CadLineRelPolar(2 * A, a - right);
    } else {
      CadMoveRelPolar(A - B, a + right);
      CadMoveRelPolar(2 * A, a - right);
    }
    CadMoveRelPolar(A - B, a + right);
    CadLineRelPolar(len, a - 2 * right);
  } else {
    CadLineRelPolar(len, a);
    if (kind == 0) {
      CadLineRelPolar(A, a + right);
      CadLineRelPolar(2 * A, a - right);
    }
  }
  if (kind == 1)
    CadCircle(x + (r + len + A) * std::cos(a), y + (r + len + A) * std::sin(a), A);

  const Real degrees = a / kDeg;
  const Real upright = UprightTextAngle(degrees);
  const bool turned = std::trunc(upright) != std::trunc(degrees);
  // The shaft's name, torque, speed and power: as large as the stages' labels also on the shorter
  // shafts of the set.
  const Real labelR = std::max(r, kStageRadius);
  const Real h = 0.2L * labelR;
  CadSetTextStyle(2, upright, h, 0.15L * labelR);
  CadSetLayer(21);
  // The name stands on the shaft, lifted above its doubled line.
  const Real lift = 0.03L * r + 0.1L * h, up = (upright + 90) * kDeg;
  const Real along = turned ? r + 0.12L * len : r;
  CadText(name, x + along * std::cos(a) + lift * std::cos(up), y + along * std::sin(a) + lift * std::sin(up));
  CadSetLayer(19);
  // The values wholly beside the shaft: their first line's capitals a gap clear of it, the lines
  // below running away from it.
  const Real dist = turned ? r + 0.8L * len : r + 0.2L * len;
  const Real side = (upright - 90) * kDeg, clear = 1.4L * h + 0.03L * r;
  CadMoveTo(x + dist * std::cos(a) + clear * std::cos(side), y + dist * std::sin(a) + clear * std::sin(side));
  CadTextLine(Signed(T) + " Nm");
  CadSetLayer(22);
  CadTextLine(Signed(n) + "/min");
  CadSetLayer(24);
  CadTextLine(Signed(P) + " kW");
  CadSetLayer(19);
}

void DrawWolfSymbol(int mode) {
  const auto& s = Doc().GearSetData;
  const auto& in = s.InnerStage;
  const auto& out = s.OuterStage;
  CadSetLayer(19);
  if (mode == 1) {
    CadSetTextStyle(0, 0, 2.5L, 1.8L);
    CadMoveTo(2, 115);
    CadTextLine(Doc().GearSet.zname[0] + "  " + Doc().GearSet.znr[0]);
    // The remarks left of the ring's shaft H (x 59.4) and above the inner stage's arrows.
    DrawRemarkLines(0, 2.5L, 1.8L, 54, 16);
  }
  const int sumI = SumShaft(in), sumE = SumShaft(out);
  auto arrows = [](const kernel::StageRecord& st, int sum, Real cx, const char* const names[3],
                   const Real angles[3], const int kinds[3]) {
    for (int k = 0; k < 3; ++k)
      DrawPowerFlowArrow(names[k], k + 1, sum, cx, 60, kStageRadius, angles[k] * kDeg, kinds[k],
                         st.T[static_cast<size_t>(k)], st.n[static_cast<size_t>(k)],
                         st.P[static_cast<size_t>(k)]);
  };

  CadCircle(40, 60, 9);
  CadSetTextStyle(0, 0, 2, 1.4L);
  CadMoveTo(32.5L, 61);
  CadTextLine("i0i= " + Signed(in.i0));
  CadTextLine("Pw=" + RealStr(in.PW) + " kW");
  {
    const char* const names[3] = {"Si", "Ci", "Hi"};
    const Real angles[3] = {180, 300, 60};
    const int kinds[3] = {0, 1, 1};
    arrows(in, sumI, 40, names, angles, kinds);
  }
  // The ring-to-carrier ratio of a stage holds that stage's sun: it is named with the stage's
  // ring and carrier ("iHiCi", "iHeCe"), as its arrows are, so that the two ratios differ by name.
  auto ratios = [](Real i0, Real x1, Real x2, Real y2, const char* sun, const char* stage) {
    CadSetTextStyle(0, 0, 1.5L, 1);
    CadText(std::string("i") + sun + "H = " + Signed(i0), x1, 73.5L);
    CadText(std::string("i") + sun + "C = " + Signed(1 - i0), x1, 46.5L);
    // A stage never calculated has i0 = 0: no ratio rather than an infinite one.
    CadText(std::string("iH") + stage + "C" + stage + " = " + Signed(i0 == 0 ? 0 : 1 - 1 / i0), x2,
            y2);
  };
  ratios(in.i0, 29.2L, 49.9L, 61.8L, "Si", "i");

  CadSetLayer(19);
  CadCircle(78.8L, 60, 9);
  CadSetTextStyle(0, 0, 2, 1.4L);
  CadMoveTo(71.3L, 61);
  CadTextLine("i0e= " + Signed(out.i0));
  CadTextLine("Pw=" + RealStr(out.PW) + "kW");
  {
    const char* const names[3] = {"Se", "Ce", "He"};
    const Real angles[3] = {0, 240, 120};
    const int kinds[3] = {0, 2, 2};
    arrows(out, sumE, 78.8L, names, angles, kinds);
  }
  ratios(out.i0, 81.5L, 57.2L, 58.2L, "Se", "e");

  const auto H = kernel::kShaftH, C = kernel::kShaftC;
  DrawPowerFlowArrow("H", 3, 0, 59.4L, 90, 6.3L, 90 * kDeg, 0, s.Tshaft[H], s.nShaft[H],
                     s.Pshaft[H]);
  DrawPowerFlowArrow("C", 3, 0, 59.4L, 30, 6.3L, 270 * kDeg, 0, s.Tshaft[C], s.nShaft[C],
                     s.Pshaft[C]);

  // The kinematic column from x 120 ends by x 151.5: inside the symbol's own sheet, and inside
  // "Quick 3", where the symbol stands scaled at the sheet's right edge. Lines longer than the
  // column holds at 1.5 a character are set narrower, not cut.
  const Real longest = static_cast<Real>(std::max<size_t>(KinematicTextWidth(), 1));
  CadMoveTo(120, 110);
  CadSetTextStyle(2, 0, 2, std::min(1.5L, kKinematicColumnWidth / longest));
  DrawKinematicTextBlock();
}

}  // namespace qir8::setdrawings
