#include "drawings/specific_sliding.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawings/sheet_frame.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "graphics/cad.h"
#include "graphics/cad_state.h"
#include "graphics/diagram.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"

namespace qir8::drawings {

using kernel::Doc;

namespace {

constexpr int kLayerGear1 = 18;
constexpr int kLayerGear2 = 21;
constexpr int kLayerMarks = 5;
constexpr int kSteps = 100;
constexpr Real kPi = 3.14159265358979323846264338327950288L;
// The pair calculation's value for an infinite specific sliding (a flank point on its base circle,
// where the radius of curvature is 0): it stores it for any value above 1000 in magnitude.
constexpr Real kInfiniteSliding = -999;
constexpr Real kLargestSliding = 1000;

Real Cathetus(Real hyp, Real leg) {
  const Real s = hyp * hyp - leg * leg;
  return s > 0 ? std::sqrt(s) : 0;
}

bool Internal() { return Doc().PairWorkData.z[2] < 0; }

// One path of contact: operating pitch diameters and its ends A (at -CA) and E (at +CE).
struct Path {
  Real dw1, dw2, CA, CE;
  Real T1C() const { return Cathetus(dw1 / 2, Doc().PairWorkData.db[1] / 2); }
  Real T2C() const { return Cathetus(dw2 / 2, Doc().PairWorkData.db[2] / 2); }
};

Path Nominal() {
  return {Doc().PairWorkData.dw[1], Doc().PairWorkData.dw[2], Doc().PairWorkData.galA, Doc().PairWorkData.galE};
}
// The variant with the smaller operating pitch diameters runs to the longer path ends, and the
// other way round.
Path Variant1() {
  return {Doc().PairWorkData.dwMin[1], Doc().PairWorkData.dwMin[2], Doc().PairWorkData.galAAmax,
          Doc().PairWorkData.galEAmax};
}
Path Variant2() {
  return {Doc().PairWorkData.dwMax[1], Doc().PairWorkData.dwMax[2], Doc().PairWorkData.galAAmin,
          Doc().PairWorkData.galEAmin};
}

Real RhoOf(int32_t gear, const Path& p, Real x) {
  if (gear == 1) return p.T1C() + x;
  return Internal() ? p.T2C() + x : p.T2C() - x;
}

struct CurveResult {
  bool stopped = false;  // a radius of curvature became 0
  bool lastDrawable = false;
  Real startValue = 0, endValue = 0, xEnd = 0;
};

// One curve from -CA to +CE in 100 equal steps; values of 100 and more are skipped.
CurveResult Curve(int32_t gear, const Path& p) {
  CurveResult r;
  const Real u = Doc().PairWorkData.u;
  const Real xA = -p.CA, xE = p.CE;
  const Real step = (xE - xA) / kSteps;
  r.startValue = SpecificSlidingAt(gear, u, p.T2C(), p.T1C(), xA);
  bool penDown = std::fabs(r.startValue) < 100;
  if (penDown) graphics::DiagramMoveTo(xA, r.startValue);
  Real zeta = r.startValue;
  for (int i = 1; i <= kSteps; ++i) {
    const Real x = i == kSteps ? xE : xA + i * step;
    r.xEnd = x;
    if (RhoOf(gear, p, x) == 0) {
      r.stopped = true;
      return r;
    }
    zeta = SpecificSlidingAt(gear, u, p.T2C(), p.T1C(), x);
    if (std::fabs(zeta) < 100) {
      if (penDown)
        graphics::DiagramLineTo(x, zeta);
      else
        graphics::DiagramMoveTo(x, zeta);
      penDown = true;
    } else {
      penDown = false;
    }
  }
  r.endValue = zeta;
  r.lastDrawable = std::fabs(zeta) < 100;
  return r;
}

Real XExtent() { return graphics::DiagramState.xMax - graphics::DiagramState.xMin; }

// The curves' end labels of one diagram. Each shows its value and stands at that value's height,
// held inside the diagram's frame (an infinite sliding, or one beyond the clipped limits, stands at
// the nearer edge); one that would cover a label placed before it moves a line further into the
// diagram.
class EndLabels {
 public:
  void Put(const std::string& name, Real x, Real value) {
    const std::string text = name + " = " + foundation::TrimBlanks(foundation::RealStr(value));
    const Real h = graphics::CadState.CadTextHeight;
    const Real width = static_cast<Real>(text.size()) * h * graphics::CadState.CadTextWidthRatio;
    // Clear of the frame's lower and upper edges and of the axis ticks under the frame.
    const Real lo = graphics::DiagramY(graphics::DiagramYMin()) + 0.3L * h;
    const Real hi = std::max(lo, graphics::DiagramY(graphics::DiagramYMax()) - 1.3L * h);
    const Real X = graphics::DiagramX(x);
    Real Y = std::clamp(graphics::DiagramY(value), lo, hi);
    // Into the diagram: upwards from its lower half, downwards from its upper half.
    const Real line = 1.6L * h * (Y < (lo + hi) / 2 ? 1 : -1);
    for (size_t tries = 0; tries <= placed_.size() && Covers(X, Y, width, h); ++tries)
      Y = std::clamp(Y + line, lo, hi);
    placed_.push_back({X, Y, X + width, Y + h});
    graphics::DiagramKeepTextClear(text, X, Y);
    graphics::CadText(text, X, Y);
  }

 private:
  struct Box {
    Real x1, y1, x2, y2;
  };
  bool Covers(Real X, Real Y, Real width, Real h) const {
    for (const Box& b : placed_)
      if (X < b.x2 && b.x1 < X + width && Y < b.y2 && b.y1 < Y + h) return true;
    return false;
  }
  std::vector<Box> placed_;
};

// The path's point letter stands under its line, a row below the axis numbers.
void PathMark(const std::string& letter, Real x) {
  const Real lo = graphics::DiagramYMin(), hi = graphics::DiagramYMax();
  graphics::DiagramLine(x, lo, x, hi);
  if (!letter.empty()) graphics::DiagramText(letter, x, lo - 0.09L * (hi - lo));
}

// The diagram's grid, held from the axes on and drawn on leaving, clear of the labels placed.
class HeldGrid {
 public:
  HeldGrid() { graphics::DiagramHoldGrid(); }
  ~HeldGrid() { graphics::DiagramDrawGrid(); }
  HeldGrid(const HeldGrid&) = delete;
  HeldGrid& operator=(const HeldGrid&) = delete;
};

void CMark() {
  const Real lo = graphics::DiagramYMin(), hi = graphics::DiagramYMax();
  graphics::DiagramText("C", 0.006L * XExtent(), -0.05L * (hi - lo));
}

void Axes(const std::string& label, Real width, Real height, Real x0, Real y0, Real xmin, Real ymin,
          Real xmax, Real ymax) {
  graphics::SetDiagramSize(width, height);
  graphics::SetDiagramOrigin(x0, y0);
  graphics::DrawDiagram("mm", "zeta", "    spec.sliding " + label, xmin, std::max<Real>(ymin, -10),
                        xmax, std::min<Real>(ymax, 10), 0);
  graphics::DiagramScaleLimits(1, 1);
}

}  // namespace

Real SpecificSlidingAt(int32_t gear, Real u, Real T2C, Real T1C, Real x) {
  const bool internal = Internal();
  const Real rho2 = internal ? T2C + x : T2C - x;
  const Real rho1 = T1C + x;
  // On or past the gear's own interference point its flank has no involute: an infinite sliding,
  // as the pair calculation stores it, not the finite value of the other sign the quotient gives.
  if ((gear == 1 ? rho1 : rho2) <= 0) return kInfiniteSliding;
  Real f = 0;
  if (gear == 1) {
    if (u == 0) return 0;
    f = rho2 / rho1 / u;
  } else {
    f = u * rho1 / rho2;
  }
  // A radius of curvature that is a rounding leftover of 0 gives an infinite sliding: the value
  // the pair calculation stores for it.
  const Real zeta = internal ? 1 + f : 1 - f;
  return std::fabs(zeta) <= kLargestSliding ? zeta : kInfiniteSliding;
}

void DrawSlidingCurves(const std::string& label, Real width, Real height, Real x0, Real y0) {
  const auto& w = Doc().PairWorkData;
  if (w.z[1] + w.z[2] == 0) return;
  const Path p = Nominal();
  const Real zA1 = w.zetaf[1], zE1 = w.zetaa[1], zA2 = w.zetaa[2], zE2 = w.zetaf[2];
  const HeldGrid grid;
  Axes(label, width, height, x0, y0, -p.CA, std::min(zA1, zE2), p.CE, std::max(zE1, zA2));
  const Real W = XExtent();
  EndLabels labels;
  graphics::CadSetLayer(kLayerGear1);
  labels.Put("A1", -p.CA + 0.01L * W, zA1);
  CurveResult r = Curve(1, p);
  if (r.stopped) return;
  if (r.lastDrawable) labels.Put("E1", r.xEnd + 0.01L * W, zE1);
  graphics::CadSetLayer(kLayerGear2);
  labels.Put("A2", -p.CA + 0.01L * W, zA2);
  r = Curve(2, p);
  if (r.stopped) return;
  labels.Put("E2", r.xEnd + 0.01L * W, zE2);
  graphics::CadSetLayer(kLayerMarks);
  PathMark("A", -p.CA);
  PathMark("E", p.CE);
  CMark();
}

void DrawSlidingToleranceCurves(const std::string& label, Real width, Real height, Real x0,
                                Real y0) {
  const auto& w = Doc().PairWorkData;
  if (w.z[1] + w.z[2] == 0) return;
  // Stored end values: [1..4] = A1, A2, E1, E2.
  const Real A1min = w.zetaMin[1], A2max = w.zetaMax[2], E1max = w.zetaMax[3], E2min = w.zetaMin[4];
  const Path nominal = Nominal(), v1 = Variant1(), v2 = Variant2();
  const HeldGrid grid;
  Axes(label, width, height, x0, y0, -v2.CA, std::min(A1min, E2min), v2.CE, std::max(E1max, A2max));
  const Real R = std::max(E1max, A2max) - std::min(A1min, E2min);
  const Real W = XExtent();
  EndLabels labels;
  // A variant's label only where it stands clear of the nominal one; none without a value range.
  auto apart = [&](Real value, Real nominalValue) {
    return R > 0 && std::fabs(value - nominalValue) > R / 30;
  };

  graphics::CadSetLayer(kLayerGear1);
  const Real zA1 = SpecificSlidingAt(1, w.u, nominal.T2C(), nominal.T1C(), -nominal.CA);
  labels.Put("A1", -nominal.CA + 0.01L * W, zA1);
  CurveResult r = Curve(1, nominal);
  if (r.stopped) return;
  if (r.lastDrawable) labels.Put("E1", r.xEnd + 0.01L * W, w.zetaa[1]);
  const struct {
    const Path* p;
    const char *a, *e;
  } gear1[] = {{&v1, "A1max", "E1max"}, {&v2, "A1min", "E1min"}};
  for (const auto& v : gear1) {
    r = Curve(1, *v.p);
    if (r.stopped) return;
    if (apart(r.startValue, w.zetaf[1])) labels.Put(v.a, -v.p->CA + 0.01L * W, r.startValue);
    if (r.lastDrawable && apart(r.endValue, w.zetaa[1])) labels.Put(v.e, r.xEnd + 0.01L * W, r.endValue);
  }
  graphics::CadSetLayer(kLayerGear2);
  labels.Put("A2", -nominal.CA + 0.01L * W, w.zetaa[2]);
  r = Curve(2, nominal);
  if (r.stopped) return;
  labels.Put("E2", r.xEnd + 0.01L * W, w.zetaf[2]);
  const struct {
    const Path* p;
    const char *a, *e;
  } gear2[] = {{&v1, "A2min", "E2min"}, {&v2, "A2max", "E2max"}};
  for (const auto& v : gear2) {
    r = Curve(2, *v.p);
    if (r.stopped) return;
    if (apart(r.startValue, w.zetaa[2])) labels.Put(v.a, -v.p->CA + 0.01L * W, r.startValue);
    if (r.lastDrawable && apart(r.endValue, w.zetaf[2])) labels.Put(v.e, r.xEnd + 0.01L * W, r.endValue);
  }
  graphics::CadSetLayer(kLayerMarks);
  PathMark("A", -nominal.CA);
  PathMark("", -v1.CA);
  PathMark("", -v2.CA);
  PathMark("E", nominal.CE);
  PathMark("", v1.CE);
  PathMark("", v2.CE);
  CMark();
}

void DrawSpecificSlidingSheet(int32_t variant, const std::string& label) {
  const auto& w = Doc().PairWorkData;
  if (variant == 0)
    DrawSlidingCurves(label, 100, 90, 16, 12);
  else
    DrawSlidingToleranceCurves(label, 100, 90, 16, 12);
  graphics::CadSetLayer(19);
  graphics::CadSetTextStyle(0, 0, 2, 0);
  graphics::CadText(foundation::CurrentProject().CommentLines[1], 100, 115);
  graphics::CadText(foundation::CurrentProject().CommentLines[2], 100, 109);
  graphics::CadMoveTo(130, 100);
  DrawValueLine("z1", w.z[1]);
  DrawValueLine("z2", w.z[2]);
  DrawLengthLine("mn", w.mn);
  DrawLengthLine("g alpha", w.galpha);
  DrawLengthLine("g AC", w.galA);
  DrawLengthLine("g EC", w.galE);
  DrawLengthLine("pet", w.pet);
  DrawValueLine("eps.alpha", w.epsalpha);
  if (variant == 0) {
    DrawLengthLine("dw1", w.dw[1]);
    DrawLengthLine("db1", w.db[1]);
    DrawLengthLine("dw2", w.dw[2]);
    DrawLengthLine("db2", w.db[2]);
  }
  graphics::CadTextLine("alpha = " + foundation::RealStr(w.alpha) + " " + foundation::AngleUnit());
  graphics::CadTextLine("alpha wt = " + foundation::RealStr(w.alphawt * 180 / kPi) + " " +
                        foundation::AngleUnit());
  graphics::CadTextLine(" ");
  const bool tol = variant == 1;
  graphics::CadSetLayer(kLayerGear1);
  DrawValueLine("zeta A1", w.zetaf[1]);
  DrawValueLine("zeta A1min", w.zetaMin[1]);
  if (tol) DrawValueLine("zeta A1max", w.zetaMax[1]);
  graphics::CadSetLayer(kLayerGear2);
  DrawValueLine("zeta A2", w.zetaa[2]);
  if (tol) DrawValueLine("zeta A2min", w.zetaMin[2]);
  DrawValueLine("zeta A2max", w.zetaMax[2]);
  graphics::CadSetLayer(kLayerGear1);
  DrawValueLine("zeta E1", w.zetaa[1]);
  if (tol) DrawValueLine("zeta E1min", w.zetaMin[3]);
  DrawValueLine("zeta E1max", w.zetaMax[3]);
  graphics::CadSetLayer(kLayerGear2);
  DrawValueLine("zeta E2", w.zetaf[2]);
  DrawValueLine("zeta E2min", w.zetaMin[4]);
  if (tol) DrawValueLine("zeta E2max", w.zetaMax[4]);
}

}  // namespace qir8::drawings
