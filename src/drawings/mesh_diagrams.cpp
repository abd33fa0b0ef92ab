#include "drawings/mesh_diagrams.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/generic_dialogs.h"
#include "foundation/message_help.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "graphics/cad_state.h"
#include "graphics/diagram.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/mesh_naming.h"
#include "kernel/pair_calc.h"
#include "kernel/strength.h"
#include "kernel/tooth_thickness.h"
#include "foundation/numeric.h"

namespace qir8::drawings {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

namespace {

using foundation::kPi;
constexpr int kMaxTorqueSteps = 101;
constexpr int kMaxCurveSteps = 2000;  // far above the ~120 steps from tmax/10 to tmax

struct CurveStyle {
  int layer;
  int marker;
};
// Root of gear 1, flank of gear 1, root of gear 2, flank of gear 2.
constexpr CurveStyle kRoot1{19, 1}, kFlank1{17, 3}, kRoot2{21, 2}, kFlank2{18, 4};

void SetTorque(Real t1) {
  auto& o = Doc().PairOperatingData;
  o.T[1] = t1;
  o.P = t1 * 2 * kPi * o.n[1] / 60 / 1000;
}

void Segment(const CurveStyle& style, Real x1, Real y1, Real x2, Real y2) {
  graphics::CadSetLayer(style.layer);
  graphics::DiagramLineMarked(style.marker, x1, y1, x2, y2);
}

// One step of a life curve: an unlimited life (0) that turns finite enters from above; a segment
// needs a previous life above 1 h; a new life of 0 draws nothing.
void LifeSegment(const CurveStyle& style, Real threshold, Real tPrev, Real lPrev, Real t, Real l) {
  if (l == 0) return;
  if (lPrev == 0) {
    if (l > threshold) Segment(style, tPrev, 1e12L, t, l);
    return;
  }
  if (lPrev > 1) Segment(style, tPrev, lPrev, t, l);
}

}  // namespace

Real DiagramLifeLimit(Real n1) {
  if (!(n1 > 0)) return 100000;
  return std::min<Real>(2e9L / n1 / 60, 100000);
}

Real FindDiagramTorqueLimit() {
  // The torque steps run on a copy of the document: the pair keeps its torque and its results.
  kernel::Document copy = Doc();
  const kernel::DocumentScope scope(copy);
  const auto& o = Doc().PairOperatingData;
  Real t1 = o.T[1];
  for (int k = 0; k < kMaxTorqueSteps; ++k) {
    t1 *= 1.2L;
    SetTorque(t1);
    kernel::CalcPairStrength();
    if (o.SH[1] < 0.6L || o.SH[2] < 0.6L || o.SF[1] < 0.4L || o.SF[2] < 0.4L) break;
  }
  return t1;
}

void DrawLifeCurves(Real tmax) {
  kernel::Document copy = Doc();
  const kernel::DocumentScope scope(copy);
  const auto& o = Doc().PairOperatingData;
  Real t = tmax / 10;
  SetTorque(t);
  kernel::CalcPairStrength();
  Real life[4] = {o.tF[1], o.tH1[1], o.tF[2], o.tH1[2]};
  for (int k = 0; k < kMaxCurveSteps; ++k) {
    const Real tPrev = t;
    t *= 1.02L;
    SetTorque(t);
    kernel::CalcPairStrength();
    const Real now[4] = {o.tF[1], o.tH1[1], o.tF[2], o.tH1[2]};
    LifeSegment(kRoot1, 0, tPrev, life[0], t, now[0]);
    LifeSegment(kFlank1, 0, tPrev, life[1], t, now[1]);
    LifeSegment(kRoot2, 0, tPrev, life[2], t, now[2]);
    LifeSegment(kFlank2, 1, tPrev, life[3], t, now[3]);
    std::copy(now, now + 4, life);
    if (!(t <= tmax)) break;
  }
}

void DrawSafetyCurves(Real tmax) {
  kernel::Document copy = Doc();
  const kernel::DocumentScope scope(copy);
  const auto& o = Doc().PairOperatingData;
  Real t = tmax / 25;
  SetTorque(t);
  kernel::CalcPairStrength();
  Real s[4] = {o.SF[1], o.SH[1], o.SF[2], o.SH[2]};
  for (int k = 0; k < kMaxCurveSteps; ++k) {
    const Real tPrev = t;
    t *= 1.1L;
    SetTorque(t);
    kernel::CalcPairStrength();
    const Real now[4] = {o.SF[1], o.SH[1], o.SF[2], o.SH[2]};
    Segment(kRoot1, tPrev, s[0], t, now[0]);
    Segment(kFlank1, tPrev, s[1], t, now[1]);
    Segment(kRoot2, tPrev, s[2], t, now[2]);
    Segment(kFlank2, tPrev, s[3], t, now[3]);
    std::copy(now, now + 4, s);
    if (!(t <= tmax)) break;
  }
}

void DrawQualitySafetyCurves() {
  // The quality steps run on a copy of the document: the pair keeps its qualities and results.
  kernel::Document copy = Doc();
  const kernel::DocumentScope scope(copy);
  auto& w = Doc().PairWorkData;
  const auto& o = Doc().PairOperatingData;
  Real s[4] = {};
  for (int q = 1; q <= 12; ++q) {
    w.Quality[1] = w.Quality[2] = q;
    kernel::CalcGearPair();
    const Real now[4] = {o.SF[1], o.SH[1], o.SF[2], o.SH[2]};
    if (q >= 2) {
      Segment(kRoot1, q - 1, s[0], q, now[0]);
      Segment(kFlank1, q - 1, s[1], q, now[1]);
      Segment(kRoot2, q - 1, s[2], q, now[2]);
      Segment(kFlank2, q - 1, s[3], q, now[3]);
    }
    std::copy(now, now + 4, s);
  }
}

std::string LifeText(int kind, Real cycles, Real safety, Real hours) {
  if (cycles >= 1e10L) return "infinite";
  if (hours != 0 || safety >= 1 || cycles != 0) return foundation::RealStr(hours) + "h";
  return kind <= 2 ? "fraction" : "Pitting";
}

namespace {

// One line of a legend: a curve's marker and text on the curve's layer, or (no style) a plain line.
struct LegendEntry {
  std::string text;
  const CurveStyle* style = nullptr;
};

void AddOperatingLines(std::vector<LegendEntry>* lines) {
  const auto& o = Doc().PairOperatingData;
  lines->push_back({" "});
  lines->push_back({"T1 =" + foundation::TorqueStr(o.T[1]) + " " + foundation::TorqueUnit()});
  lines->push_back({"n1 =" + foundation::RealStr(o.n[1]) + "/min"});
}

// Places of a legend tried from `from` towards `to` (either way) a step apart, `to` itself the last.
std::vector<Real> LegendPlaces(Real from, Real to) {
  constexpr Real kTry = 2.5L;
  std::vector<Real> v{from};
  const Real dir = to < from ? -1 : 1;
  const int n = static_cast<int>(std::floor(std::fabs(to - from) / kTry));
  for (int k = 1; k <= n; ++k) v.push_back(from + dir * k * kTry);
  if (std::fabs(v.back() - to) > 1e-9L) v.push_back(to);
  return v;
}

// Draws a block of legend lines inside the diagram's frame where no curve, axis, operating line or
// legend placed before runs through it: the upper right first (its first line no further left than
// x), then lower and further left; where every place is crossed, where the fewest lines cross. The
// block is then kept clear of the grid and of later blocks.
void DrawLegend(const std::vector<LegendEntry>& lines, Real x, Real y) {
  const auto& cs = graphics::CadState;
  const auto& d = graphics::DiagramState;
  const Real h = cs.CadTextHeight, w = h * cs.CadTextWidthRatio;
  const Real step = 1.6L * h * cs.CadLineSpacing, m = 0.25L * h;
  // The box from the first line's insertion point: markers stand a text height left of their line.
  Real left = 0, right = 0;
  for (const auto& l : lines) {
    const size_t first = l.text.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    left = std::min(left, l.style ? -2 * h : static_cast<Real>(first) * w);
    right = std::max(right, static_cast<Real>(l.text.find_last_not_of(' ') + 1) * w);
  }
  const Real below = static_cast<Real>(lines.size() - 1) * step;
  const Real x0 = d.originX, y0 = d.originY, x1 = d.originX + d.width;
  const Real xRight = std::min(x, x1 - 1 - m - right), xLeft = x0 + 1 + m - left;
  const Real yBottom = y0 + 1 + m + below;
  // Places tried down the frame's right edge first, then a step further left each time.
  const std::vector<Real> xs = xRight >= xLeft ? LegendPlaces(xRight, xLeft) : std::vector<Real>{xRight};
  const std::vector<Real> ys = y >= yBottom ? LegendPlaces(y, yBottom) : std::vector<Real>{y};
  Real X = xRight, Y = y;
  int fewest = -1;
  for (size_t i = 0; i < xs.size() && fewest != 0; ++i) {
    for (size_t j = 0; j < ys.size() && fewest != 0; ++j) {
      const Real cx = xs[i], cy = ys[j];
      const int n = graphics::DiagramLinesThrough(cx + left - m, cy - below - m, cx + right + m, cy + h + m,
                                                  fewest < 0 ? 1 << 30 : fewest);
      if (fewest < 0 || n < fewest) X = cx, Y = cy, fewest = n;
    }
  }
  graphics::CadMoveTo(X, Y);
  for (const auto& l : lines) {
    if (l.style) {
      graphics::CadSetLayer(l.style->layer);
      graphics::DiagramLegendLine(l.text, l.style->marker);
    } else {
      graphics::CadSetLayer(16);
      graphics::CadTextLine(l.text);
    }
  }
  graphics::DiagramKeepClear(X + left - m, Y - below - m, X + right + m, Y + h + m);
}

}  // namespace

void DrawSafetyLegend(uint16_t kind) {
  const auto& o = Doc().PairOperatingData;
  const auto& w = Doc().PairWorkData;
  auto safety = [](Real v) { return foundation::RealStrFixed(v, 2, 2); };
  const std::string n1 = " (" + o.GearName1 + ")", n2 = " (" + o.GearName2 + ")";
  std::vector<LegendEntry> lines{{"SF1=" + safety(o.SF[1]) + n1, &kRoot1},
                                 {"SF2=" + safety(o.SF[2]) + n2, &kRoot2},
                                 {"SH1=" + safety(o.SH[1]) + n1, &kFlank1},
                                 {"SH2=" + safety(o.SH[2]) + n2, &kFlank2}};
  AddOperatingLines(&lines);
  if (kind == kDiagramQuality) {
    lines.push_back({"qual.1 = " + foundation::IntStr(w.Quality[1])});
    lines.push_back({"qual.2 = " + foundation::IntStr(w.Quality[2])});
  }
  DrawLegend(lines, 110, 100);
}

void DrawLifeLegend(uint16_t /*kind*/) {
  const auto& o = Doc().PairOperatingData;
  auto dec = [](Real v) { return foundation::RealStrDec(v, 2); };
  const std::string n1 = " (" + o.GearName1 + ")", n2 = " (" + o.GearName2 + ")";
  std::vector<LegendEntry> lines{
      {"tF1=" + LifeText(1, o.NLF[1], o.SF[1], o.tF[1]) + ", SF1=" + dec(o.SF[1]) + n1, &kRoot1},
      {"tF2=" + LifeText(2, o.NLF[2], o.SF[2], o.tF[2]) + ", SF2=" + dec(o.SF[2]) + n2, &kRoot2},
      {"tH1=" + LifeText(3, o.NLH1[1], o.SH[1], o.tH1[1]) + ", SH1=" + dec(o.SH[1]) + n1, &kFlank1},
      {"tH2=" + LifeText(4, o.NLH1[2], o.SH[2], o.tH1[2]) + ", SH2=" + dec(o.SH[2]) + n2, &kFlank2}};
  // The curves' lines and the operating point find their places apart: the steep life curves
  // seldom leave room for one block of both.
  DrawLegend(lines, 100, 100);
  std::vector<LegendEntry> operating;
  AddOperatingLines(&operating);
  operating.erase(operating.begin());  // no blank line within a block of its own
  operating.push_back({"P =" + foundation::RealStr(o.P) + " kW"});
  DrawLegend(operating, 100, 100);
}

namespace {

// The pair's mesh as the set's tables name the four meshes ("Si-Pi", "Pi-Pe", "Pe-H", "Pe-Se", the
// order in which the set keeps each mesh's results), whichever of its gears the pair takes first;
// its gears' names where the pair holds no mesh of the set.
std::string PairMeshName() {
  static const char* const kSetMeshNames[5] = {"", "Si-Pi", "Pi-Pe", "Pe-H", "Pe-Se"};
  const auto& o = Doc().PairOperatingData;
  for (int32_t m = 1; m <= 4; ++m) {
    const std::string a = kernel::MeshMemberName(m, 1), b = kernel::MeshMemberName(m, 2);
    if ((o.GearName1 == a && o.GearName2 == b) || (o.GearName1 == b && o.GearName2 == a))
      return kSetMeshNames[m];
  }
  return o.GearName1 + "-" + o.GearName2;
}

}  // namespace

std::string UnloadedMeshNotice(const std::string& mesh) {
  return "Not for a mesh without torque: " + mesh +
         " carries none in this drive. Choose a drive in which it carries load (Edit > Drive) !";
}

std::string UnloadedPairNotice() { return UnloadedMeshNotice(PairMeshName()); }

std::string UnratedPairNotice() {
  const auto& o = Doc().PairOperatingData;
  const bool missing1 = kernel::PairGearToothMissing(1), missing2 = kernel::PairGearToothMissing(2);
  const std::string toothless = missing1 && missing2 ? o.GearName1 + " and " + o.GearName2 + " have"
                                : missing1           ? o.GearName1 + " has"
                                                     : o.GearName2 + " has";
  return "Not for a mesh that is not rated: " + PairMeshName() + ", " + toothless +
         " no tooth (sn <= 0): no stress, safety or life !";
}

namespace {

// An empty sheet on the screen in place of whatever chart it showed, then the notice: the notice
// must not stand over another mesh's chart. Other devices write nothing.
void RefusePairDiagram(uint16_t device, const std::string& notice) {
  if (device == graphics::kDeviceScreen) {
    const uint8_t abort = CurrentCalc().AbortFlag;
    graphics::CadBeginOutput(device);
    if (!CurrentCalc().AbortFlag) {
      graphics::CadBeginDrawingStd();
      graphics::CadTables(2);
      graphics::CadBeginEntities();
      graphics::CadEndSection();
      graphics::CadEndOutput();
    }
    CurrentCalc().AbortFlag = abort;
  }
  // A notice, not an error box (and, as error boxes, none while boxes are switched off): the
  // message list already names the fault, if any.
  if (ProgramState.ErrorBoxSwitch != 0) foundation::ShowNoticeBox(notice);
}

}  // namespace

// An idle mesh is no fault of the design.
void RefuseUnloadedPair(uint16_t device) { RefusePairDiagram(device, UnloadedPairNotice()); }

void RefuseUnratedPair(uint16_t device) { RefusePairDiagram(device, UnratedPairNotice()); }

namespace {
void DrawDiagramOnCurrentDocument(uint16_t kind, uint16_t device, const std::string& label);
}  // namespace

void DrawMeshDiagram(uint16_t kind, uint16_t device, const std::string& label) {
  if (CurrentCalc().FatalFlag) {
    foundation::ShowCalcMessages();
    return;
  }
  if (kind == kDiagramAsk) {
    ProgramState.ItemText[1] = "life expect. Lt = f (T1)";
    ProgramState.ItemText[2] = "safety S = f (T1)";
    ProgramState.ItemText[3] = "safety S = f (quality)";
    foundation::SetHelpNumber(0);
    kind = kDiagramLife;
    foundation::ChooseItem("diagram", 3, &kind);
    if (CurrentCalc().AbortFlag) return;
  }
  if (kind < kDiagramLife || kind > kDiagramQuality) return;
  const auto& o = Doc().PairOperatingData;
  // No curve of a pair without stress: neither the torque search nor the curves run on it.
  if (kernel::PairToothMissing()) {
    RefuseUnratedPair(device);
    return;
  }
  if (o.T[1] == 0 || !kernel::PairCarriesLoad()) {
    RefuseUnloadedPair(device);
    return;
  }
  if (kind == kDiagramLife && o.n[1] == 0) {
    foundation::ShowErrorIfEnabled("Not for n=0 !");
    return;
  }
  if (kind == kDiagramLife && o.LifeFactorMode == 1) {
    foundation::ShowErrorIfEnabled("Not for input YNT, ZNT !");
    return;
  }
  // The diagram calculates and draws on a copy of the document; the program's document gets back
  // only AbortFlag, the diagram's own result (a Cancel stays set; a finished diagram is not
  // reported as cancelled because a calculation on the copy stopped on something).
  kernel::Document copy = Doc();
  {
    const kernel::DocumentScope scope(copy);
    DrawDiagramOnCurrentDocument(kind, device, label);
  }
  CurrentCalc().AbortFlag = copy.AbortFlag;
}

namespace {

void DrawDiagramOnCurrentDocument(uint16_t kind, uint16_t device, const std::string& label) {
  const auto& o = Doc().PairOperatingData;
  const bool overTorque = kind == kDiagramLife || kind == kDiagramSafety;
  const Real tmax = overTorque ? FindDiagramTorqueLimit() : 0;
  // From here AbortFlag means a Cancel of the user, never a state the calculation left.
  CurrentCalc().AbortFlag = 0;
  graphics::CadBeginOutput(device);
  if (CurrentCalc().AbortFlag) {
    foundation::ResetCursor();
    return;
  }
  graphics::CadBeginDrawingStd();
  graphics::CadTables(2);
  uint8_t cancelled = 0;
  do {
    graphics::CadBeginEntities();
    graphics::CadSetTextStyle(2, 0, 3.5L, 2.5L);
    kernel::CalcGearPair();
    graphics::SetDiagramSize(125, 95);
    graphics::SetDiagramOrigin(18, 10);
    graphics::SetDiagramAxisMode(0);
    if (kind == kDiagramLife) graphics::SetDiagramAxisMode(2);
    // What the calculation left in AbortFlag is no answer of the user; the limits dialog may set it.
    CurrentCalc().AbortFlag = 0;
    const std::string torqueLabel = " T1 [" + foundation::TorqueUnit() + "]";
    const Real tmaxUnit = foundation::TorqueToUnit(tmax);
    // The grid is drawn last, clear of the legend.
    graphics::DiagramHoldGrid();
    switch (kind) {
      case kDiagramLife:
        graphics::DrawDiagram(torqueLabel, "t [h]", "lifetime until tooth breakage/pitting " + label, 0, 0.11L,
                              tmaxUnit, DiagramLifeLimit(o.n[1]), 2);
        break;
      case kDiagramSafety:
        graphics::DrawDiagram(torqueLabel, "S", "safety factor for tooth breakage/pitting " + label, 0, 0,
                              tmaxUnit, 3.0L, 2);
        break;
      default:
        graphics::DrawDiagram("qual.(1=2)", "S", "    safety  SH, SF = f (flank tolerance class) " + label, 0,
                              0, 12, std::max<Real>(3.0L, 1.5L * std::max(o.SF[1], o.SF[2])), 2);
        break;
    }
    cancelled = CurrentCalc().AbortFlag;
    if (!cancelled) {
      if (overTorque) graphics::DiagramScaleLimits(foundation::TorqueToUnit(1.0L), 1.0L);
      if (kind == kDiagramLife) DrawLifeCurves(tmax);
      if (kind == kDiagramSafety) DrawSafetyCurves(tmax);
      if (kind == kDiagramQuality) DrawQualitySafetyCurves();
      kernel::CalcGearPair();
      if (overTorque) {
        graphics::CadSetLayer(5);
        graphics::DiagramLine(o.T[1], graphics::DiagramYMin(), o.T[1], graphics::DiagramYMax());
      }
      graphics::CadSetTextStyle(2, 0, 2.5L, 1.8L);
      if (kind == kDiagramLife)
        DrawLifeLegend(1);
      else
        DrawSafetyLegend(kind);
    }
    graphics::DiagramDrawGrid();
    graphics::CadEndSection();
  } while (!graphics::CadLastPass());
  graphics::SetDiagramSize(160, 120);
  graphics::SetDiagramOrigin(0, 0);
  graphics::SetDiagramAxisMode(0);
  graphics::CadEndOutput();
  CurrentCalc().AbortFlag = cancelled;
  foundation::ResetCursor();
}

}  // namespace

}  // namespace qir8::drawings
