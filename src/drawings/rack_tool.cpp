#include "drawings/rack_tool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawings/body_sections.h"
#include "drawings/sheet_frame.h"
#include "drawings/tooth_profile.h"
#include "foundation/geometry.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "graphics/cad_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"

namespace qir8::drawings {

using foundation::kPi;
using kernel::Doc;

namespace {

constexpr int kLayerStandard = 0;
constexpr int kLayerText = 4;

class ToolPen {
 public:
  explicit ToolPen(Real cb) : cb_(cb) {}
  void Line(Real x1, Real y1, Real x2, Real y2) const {
    graphics::CadLine(x1 / cb_, y1, x2 / cb_, y2);
  }
  // Counter-clockwise arc, angles in degrees.
  void Arc(Real x, Real y, Real start, Real end, Real r) const {
    if (cb_ != 1)
      DrawEllipseArc(x / cb_, y, start, end, r, 1 / cb_, 1, 5);
    else
      graphics::CadArc(x, y, start, end, r);
  }

 private:
  Real cb_;
};

std::string FactorLine(const std::string& name, Real factor, Real mm, bool unit) {
  std::string s = name + foundation::RealStr(factor) + " * mn = " + foundation::LengthStr(mm);
  if (unit) s += " " + foundation::LengthUnit();
  return s;
}

// Text height and character width of the tool values, in modules.
constexpr Real kLabelHeight = 0.08L, kLabelWidth = 0.06L;

// The tool values as text lines from their start point downwards (empty lines are not written).
struct LabelBlock {
  Real x, y;
  std::vector<std::string> lines;
};

std::vector<LabelBlock> Labels(int s) {
  const auto& w = Doc().PairWorkData;
  const Real mn = w.mn, e = (w.d[s] - w.DrawRootDiameter[s]) / 2;
  const Real yR = w.haP0[s] + w.hfP0[s] - e;
  const auto& texts = kernel::Doc().PairDrawingTexts;
  LabelBlock names{0.05L * mn, w.haP0[s] - e + 0.03L * mn, {texts.znr[s], texts.zname[s], "(Tool)"}};
  LabelBlock values{1.5L * mn, yR - 0.15L * mn, {}};
  auto& v = values.lines;
  v.push_back(w.ToolName[s]);
  v.push_back("mn = " + foundation::LengthStr(mn) + " " + foundation::LengthUnit());
  v.push_back(FactorLine("hfP0 = ", w.hfP0mn[s], w.hfP0[s], true));
  v.push_back(FactorLine("haP0 = ", w.haP0mn[s], w.haP0[s], true));
  v.push_back(FactorLine("hP0 = ", w.haP0mn[s] + w.hfP0mn[s], w.haP0[s] + w.hfP0[s], true));
  v.push_back(FactorLine("raP0 = ", w.rhoaP0mn[s], w.rhoaP0[s], true));
  if (w.rhofP0mn[s] > 0) v.push_back(FactorLine("rfP0 = ", w.rhofP0mn[s], w.rhofP0[s], true));
  if (w.prP0mn[s] > 0) {
    v.push_back(FactorLine("prP0 = ", w.prP0mn[s], w.prP0[s], true));
    v.push_back("alpha prP0 = " + foundation::RealStr(w.alprP0[s]) + foundation::AngleUnit());
  }
  if (w.ChamferFlag[s] != 0) {
    v.push_back(FactorLine("hFfP0 = ", w.hFfP0mn[s], w.hFfP0[s], false));
    v.push_back("alpha kP0 = " + foundation::RealStr(w.alkP0[s]) + foundation::AngleUnit());
  }
  for (LabelBlock* b : {&names, &values})
    b->lines.erase(std::remove(b->lines.begin(), b->lines.end(), std::string()), b->lines.end());
  return {names, values};
}

}  // namespace

void DrawRackTool(int gear, bool transverse, uint16_t withLabels) {
  if (foundation::CurrentCalc().AbortFlag) return;
  const auto& w = Doc().PairWorkData;
  const int s = gear;
  const Real an = w.alphaNRad, mn = w.mn;
  const Real cb = transverse && std::cos(w.betaRad) > 0 ? std::cos(w.betaRad) : 1;
  const ToolPen pen(cb);
  const Real e = (w.d[s] - w.DrawRootDiameter[s]) / 2;
  const Real rho = w.rhoaP0[s];
  const Real yR = w.haP0[s] + w.hfP0[s] - e;
  const bool prot = w.prP0mn[s] != 0;
  const bool chamfer = w.ChamferFlag[s] != 0;
  Real xa = kPi * mn / 4 - std::tan(an) * (w.haP0[s] - rho) - rho / std::cos(an);
  if (prot) xa += w.prP0[s] / std::cos(an);
  const Real ya = rho - e;
  const Real alT = prot ? foundation::DegToRad(w.alprP0[s]) : an;
  Real fx = xa + rho * std::cos(alT), fy = ya - rho * std::sin(alT);
  if (prot) foundation::RotatePoint(xa, -e, xa, ya, kPi / 2 - alT, &fx, &fy);
  Real kx = fx, ky = fy;
  if (prot)
    foundation::IntersectRays(fx, fy, kPi / 2 - alT, kPi * mn / 4, w.haP0[s] - e, kPi / 2 - an,
                              &kx, &ky);
  const Real alk = foundation::DegToRad(w.alkP0[s]);
  const Real hx = kPi * mn / 4 + std::tan(an) * w.hFfP0[s], hy = w.haP0[s] + w.hFfP0[s] - e;
  const Real gx = hx + std::tan(alk) * (w.hfP0[s] - w.hFfP0[s]), gy = yR;
  const Real mx = kPi * mn / 2;
  const Real nx = kx, ny = ky;  // the point below the straight flank (K or F)
  const bool rootRounding = w.rhofP0mn[s] > 0;
  const Real rf = w.rhofP0[s];
  const Real alf = chamfer ? alk : an;
  const Real cfx = gx + rf * (1 - std::sin(alf)) / std::cos(alf), cfy = yR - rf;
  const Real flx = cfx - rf * std::cos(alf), fly = cfy + rf * std::sin(alf);
  const Real deg = 180 / kPi;

  graphics::CadSetLayer(kLayerThin);
  for (int side = 1; side >= -1; side -= 2) {
    const Real m = side;  // mirror factor on x
    if (rootRounding) {
      pen.Line(m * mx, yR, m * cfx, yR);
      if (side == 1)
        pen.Arc(cfx, cfy, 90, 180 - alf * deg, rf);
      else
        pen.Arc(-cfx, cfy, alf * deg, 90, rf);
      if (chamfer) {
        pen.Line(m * flx, fly, m * hx, hy);
        pen.Line(m * hx, hy, m * nx, ny);
      } else {
        pen.Line(m * flx, fly, m * nx, ny);
      }
    } else {
      pen.Line(m * mx, yR, m * gx, gy);
      pen.Line(m * gx, gy, m * hx, hy);
      pen.Line(m * hx, hy, m * nx, ny);
    }
    if (prot) pen.Line(m * kx, ky, m * fx, fy);
    if (side == 1) {
      pen.Arc(xa, ya, 270, 360 - alT * deg, rho);
      pen.Line(xa, -e, -xa, -e);
      pen.Arc(-xa, ya, 180 + alT * deg, 270, rho);
    }
  }

  if (withLabels != 1) return;
  graphics::CadSetLayer(kLayerCentre);
  graphics::CadLine(0, -e - 0.1L * mn, 0, yR + 0.1L * mn);
  graphics::CadLine(-mn, w.haP0[s] - e, mn, w.haP0[s] - e);
  graphics::CadSetLayer(kLayerText);
  graphics::CadSetTextStyle(2, 0, kLabelHeight * mn, kLabelWidth * mn);
  for (const LabelBlock& block : Labels(s)) {
    graphics::CadMoveTo(block.x, block.y);
    for (const std::string& line : block.lines) graphics::CadTextLine(line);
  }
}

void RackToolExtents(int gear, Real* x1, Real* y1, Real* x2, Real* y2) {
  const auto& w = Doc().PairWorkData;
  const int s = gear;
  const Real mn = w.mn;
  const Real e = (w.d[s] - w.DrawRootDiameter[s]) / 2;
  const Real yR = w.haP0[s] + w.hfP0[s] - e;
  // The outline spans the gap middles at +-pi mn / 2; the centre line reaches 0.1 mn past the tip
  // and root lines.
  *x1 = -kPi * mn / 2, *x2 = kPi * mn / 2;
  *y1 = std::min(-e, yR) - 0.1L * mn, *y2 = std::max(-e, yR) + 0.1L * mn;
  const Real h = kLabelHeight * mn, step = 1.6L * h * graphics::CadState.CadLineSpacing;
  for (const LabelBlock& block : Labels(s)) {
    Real y = block.y;
    for (const std::string& line : block.lines) {
      *x1 = std::min(*x1, block.x);
      *x2 = std::max(*x2, block.x + static_cast<Real>(line.size()) * kLabelWidth * mn);
      *y1 = std::min(*y1, y);
      *y2 = std::max(*y2, y + h);
      y -= step;
    }
  }
}

void GenerateToothShape(int gear) {
  if (foundation::CurrentCalc().AbortFlag) return;
  const auto& w = Doc().PairWorkData;
  const int n = ToothShapeCountClamped();
  const Real r = w.d[gear] / 2;
  const Real dfG = w.DrawRootDiameter[gear];
  const Real c = (w.d[gear] - dfG) / 2;
  const int32_t z = w.z[gear];
  const Real phiMax = z >= 2 ? 0.69L / std::log(Real(z)) + 4.5L / z : 0.3L;
  const std::string block = "WERKZS" + std::to_string(gear);
  graphics::CadSetLayer(kLayerStandard);
  // Integer steps, so that rounding never adds or drops a position.
  for (int i = -n; i < n; ++i) {
    const Real phi = phiMax * i / n;
    const Real u = r * (1 - std::cos(phi)), v = r * (phi - std::sin(phi));
    const Real X = v * std::cos(phi) - u * std::sin(phi);
    const Real Y = u * std::cos(phi) + v * std::sin(phi);
    graphics::CadInsert(block, X, Y + c + dfG / 2, phi * 180 / kPi, 1, 1);
    if (foundation::CurrentCalc().AbortFlag) return;
  }
}

}  // namespace qir8::drawings
