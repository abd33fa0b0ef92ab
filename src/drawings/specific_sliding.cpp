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
#include "kernel/pair_geometry.h"
#include "foundation/numeric.h"

namespace qir8::drawings {

using kernel::Doc;

namespace {

constexpr int kLayerGear1 = 18;
constexpr int kLayerGear2 = 21;
constexpr int kLayerMarks = 5;
constexpr int kSteps = 100;
using foundation::kPi;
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

// The curves' end labels of one diagram, placed once every curve and path line is drawn. Each
// shows its value and stands beside its curve's end at that value's height, held inside the
// diagram's frame (an infinite sliding, or one beyond the clipped limits, stands at the nearer
// edge); where a curve, a path line, an axis or a label placed before runs through it, it moves a
// line up or down at a time, then a few steps along, to the nearest place clear of them all (where
// none is, to the one with the fewest lines through it).
class EndLabels {
 public:
  // start: a label at a path's start A (it reads rightwards from its point); else at its end E.
  void Add(const std::string& name, Real x, Real value, bool start) {
    labels_.push_back({name + " = " + foundation::TrimBlanks(foundation::RealStr(value)), x, value, start,
                       graphics::CadState.CadCurrentLayer});
  }

  void Place() {
    const uint8_t layer = graphics::CadState.CadCurrentLayer;
    for (const Label& l : labels_) PlaceOne(l);
    labels_.clear();
    graphics::CadSetLayer(layer);
  }

 private:
  struct Label {
    std::string text;
    Real x, value;
    bool start;
    uint8_t layer;
  };

  static void PlaceOne(const Label& l) {
    const Real h = graphics::CadState.CadTextHeight;
    const Real width = static_cast<Real>(l.text.size()) * h * graphics::CadState.CadTextWidthRatio;
    const Real m = 0.25L * h;
    // Clear of the frame's lower and upper edges and of the axis ticks under the frame.
    const Real lo = graphics::DiagramY(graphics::DiagramYMin()) + 0.3L * h;
    const Real hi = std::max(lo, graphics::DiagramY(graphics::DiagramYMax()) - 1.3L * h);
    const Real left = graphics::DiagramState.originX + m, right = left + graphics::DiagramState.width - 2 * m;
    const Real X0 = graphics::DiagramX(l.x);
    const Real Y0 = std::clamp(graphics::DiagramY(l.value), lo, hi);
    // Along the line: first beside the point, then steps of 2.5 away from the path's end into the
    // diagram; an end label that runs past the frame's right edge may stand left of its point too.
    std::vector<Real> xs{X0};
    const Real away = l.start ? 1 : -1;
    for (int k = 1; k <= 4; ++k) xs.push_back(X0 + away * 2.5L * k);
    if (!l.start && X0 + width > right) {
      const Real before = X0 - 0.02L * graphics::DiagramState.width - width;
      xs.insert(xs.begin() + 1, before);
    }
    const Real line = 1.25L * h;
    Real bestX = X0, bestY = Y0;
    int fewest = -1;
    for (const Real X : xs) {
      if (fewest == 0) break;
      if (X != X0 && (X < left || X + width > std::max(right, X0 + width))) continue;
      for (int k = 0; k <= 16 && fewest != 0; ++k) {
        // 0, up, down, two up, two down ...
        const Real Y = Y0 + line * ((k + 1) / 2) * (k % 2 == 1 ? 1 : -1);
        if (Y < lo - 1e-9L || Y > hi + 1e-9L) continue;
        const int n = graphics::DiagramLinesThrough(X - m, Y - m, X + width + m, Y + h + m,
                                                    fewest < 0 ? 1 << 30 : fewest);
        if (fewest < 0 || n < fewest) bestX = X, bestY = Y, fewest = n;
      }
    }
    graphics::CadSetLayer(l.layer);
    graphics::DiagramKeepTextClear(l.text, bestX, bestY);
    graphics::CadText(l.text, bestX, bestY);
  }

  std::vector<Label> labels_;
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
  // The labels stand where the curves and path lines leave room: placed last, also where a curve
  // stops early.
  [&] {
    graphics::CadSetLayer(kLayerGear1);
    labels.Add("A1", -p.CA + 0.01L * W, zA1, true);
    CurveResult r = Curve(1, p);
    if (r.stopped) return;
    if (r.lastDrawable) labels.Add("E1", r.xEnd + 0.01L * W, zE1, false);
    graphics::CadSetLayer(kLayerGear2);
    labels.Add("A2", -p.CA + 0.01L * W, zA2, true);
    r = Curve(2, p);
    if (r.stopped) return;
    labels.Add("E2", r.xEnd + 0.01L * W, zE2, false);
    graphics::CadSetLayer(kLayerMarks);
    PathMark("A", -p.CA);
    PathMark("E", p.CE);
    CMark();
  }();
  labels.Place();
}

void DrawSlidingToleranceCurves(const std::string& label, Real width, Real height, Real x0,
                                Real y0) {
  const auto& w = Doc().PairWorkData;
  if (w.z[1] + w.z[2] == 0) return;
  const kernel::SlidingRange A1 = kernel::SlidingAtPathEnd(1), A2 = kernel::SlidingAtPathEnd(2),
                             E1 = kernel::SlidingAtPathEnd(3), E2 = kernel::SlidingAtPathEnd(4);
  const Path nominal = Nominal(), v1 = Variant1(), v2 = Variant2();
  const HeldGrid grid;
  const Real yLow = std::min(A1.min, E2.min), yHigh = std::max(E1.max, A2.max);
  Axes(label, width, height, x0, y0, -v2.CA, yLow, v2.CE, yHigh);
  const Real R = yHigh - yLow;
  const Real W = XExtent();
  EndLabels labels;
  // A variant's label only where it stands clear of the nominal one; none without a value range.
  auto apart = [&](Real value, Real nominalValue) {
    return R > 0 && std::fabs(value - nominalValue) > R / 30;
  };
  // The two variants' curves of one gear, their end labels named "min" at the smaller of the two
  // variants' values and "max" at the larger (either variant may give the smaller value at either
  // end). The pair calculation stores the curves' end values: variant 1 (the smaller pitch
  // diameters) in zetaMax of gear 1's ends and zetaMin of gear 2's, variant 2 in the others.
  auto variants = [&](int32_t gear, const std::string& a, const std::string& e, Real nominalA,
                      Real nominalE) {
    const int iA = gear == 1 ? 1 : 2, iE = gear == 1 ? 3 : 4;
    const bool v1IsMax = gear == 1;
    auto rank = [&](int variant, int i) {
      const Real mine = (variant == 1) == v1IsMax ? w.zetaMax[static_cast<size_t>(i)] : w.zetaMin[static_cast<size_t>(i)];
      const Real other = (variant == 1) == v1IsMax ? w.zetaMin[static_cast<size_t>(i)] : w.zetaMax[static_cast<size_t>(i)];
      return mine < other || (mine == other && variant == 2) ? "min" : "max";
    };
    for (int variant = 1; variant <= 2; ++variant) {
      const Path& p = variant == 1 ? v1 : v2;
      const CurveResult r = Curve(gear, p);
      if (r.stopped) return false;
      if (apart(r.startValue, nominalA)) labels.Add(a + rank(variant, iA), -p.CA + 0.01L * W, r.startValue, true);
      if (r.lastDrawable && apart(r.endValue, nominalE))
        labels.Add(e + rank(variant, iE), r.xEnd + 0.01L * W, r.endValue, false);
    }
    return true;
  };
  [&] {
    graphics::CadSetLayer(kLayerGear1);
    const Real zA1 = SpecificSlidingAt(1, w.u, nominal.T2C(), nominal.T1C(), -nominal.CA);
    labels.Add("A1", -nominal.CA + 0.01L * W, zA1, true);
    CurveResult r = Curve(1, nominal);
    if (r.stopped) return;
    if (r.lastDrawable) labels.Add("E1", r.xEnd + 0.01L * W, w.zetaa[1], false);
    if (!variants(1, "A1", "E1", w.zetaf[1], w.zetaa[1])) return;
    graphics::CadSetLayer(kLayerGear2);
    labels.Add("A2", -nominal.CA + 0.01L * W, w.zetaa[2], true);
    r = Curve(2, nominal);
    if (r.stopped) return;
    labels.Add("E2", r.xEnd + 0.01L * W, w.zetaf[2], false);
    if (!variants(2, "A2", "E2", w.zetaa[2], w.zetaf[2])) return;
    graphics::CadSetLayer(kLayerMarks);
    PathMark("A", -nominal.CA);
    PathMark("", -v1.CA);
    PathMark("", -v2.CA);
    PathMark("E", nominal.CE);
    PathMark("", v1.CE);
    PathMark("", v2.CE);
    CMark();
  }();
  labels.Place();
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
  // Each end's value, then the smallest and the largest under the centre-distance tolerance; the
  // nominal sheet prints the one on the far side of the nominal value (the roots' smallest, the
  // tips' largest).
  const bool tol = variant == 1;
  const struct {
    const char* name;
    int point;
    int layer;
    bool far_is_min;
  } rows[] = {{"zeta A1", 1, kLayerGear1, true},
              {"zeta A2", 2, kLayerGear2, false},
              {"zeta E1", 3, kLayerGear1, false},
              {"zeta E2", 4, kLayerGear2, true}};
  for (const auto& row : rows) {
    const kernel::SlidingRange r = kernel::SlidingAtPathEnd(row.point);
    graphics::CadSetLayer(row.layer);
    const std::string name = row.name;
    DrawValueLine(name, r.nominal);
    if (tol || row.far_is_min) DrawValueLine(name + "min", r.min);
    if (tol || !row.far_is_min) DrawValueLine(name + "max", r.max);
  }
}

}  // namespace qir8::drawings
