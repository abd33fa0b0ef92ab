#include "setdrawings/kutzbach.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/geometry.h"
#include "foundation/number_text.h"
#include "graphics/cad.h"
#include "graphics/cad_state.h"
#include "graphics/diagram.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "setdrawings/kinematic_text.h"
#include "setdrawings/set_members.h"

namespace qir8::setdrawings {

using namespace graphics;

namespace {
Real V(Real n, Real r) { return PitchLineVelocity(n * r); }

// The velocity points of the plan (x = velocity in m/s, y = radius in mm).
struct VelocityPoints {
  Real xSi, rwSi, xCi, rCi, X, Y, xCe, rCe, xH, rwH, xSe, rwSe;
};

VelocityPoints PlanVelocities() {
  const auto& g = Doc().GearSet;
  const auto& s = Doc().GearSetData;
  const Real nC = s.nShaft[kernel::kShaftC];
  VelocityPoints p{};
  p.rwSi = g.dw1[kernel::kMeshSiPi] / 2;
  p.rwSe = g.dw2[kernel::kMeshSePe] / 2;
  p.rwH = std::fabs(g.dw2[kernel::kMeshPeH]) / 2;
  p.rCi = std::fabs(g.a[kernel::kMeshSiPi]);
  p.rCe = std::fabs(g.a[kernel::kMeshPeH]);
  p.xSi = V(s.nShaft[kernel::kShaftSi], p.rwSi);
  p.xCi = V(nC, p.rCi);
  p.xCe = V(nC, p.rCe);
  p.xH = V(s.nShaft[kernel::kShaftH], p.rwH);
  p.xSe = V(s.nShaft[kernel::kShaftSe], p.rwSe);
  // Where the inner planet's line (through Si and Ci) meets the outer planet's (through Ce and H):
  // the two planets have the same velocity there. Parallel lines give the Si point.
  foundation::IntersectLines(p.xSi, p.rwSi, p.xCi, p.rCi, p.xCe, p.rCe, p.xH, p.rwH, &p.X, &p.Y);
  if (!std::isfinite(p.X) || !std::isfinite(p.Y)) p.X = p.xSi, p.Y = p.rwSi;
  return p;
}

// A box and a line of the plan on the sheet (drawing units).
struct Box {
  Real x1, y1, x2, y2;
};
struct Segment {
  Real x1, y1, x2, y2;
};

bool BoxesMeet(const Box& a, const Box& b) { return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2; }

bool SegmentMeets(const Box& b, Segment s) {
  if (std::max(s.x1, s.x2) <= b.x1 || std::min(s.x1, s.x2) >= b.x2 || std::max(s.y1, s.y2) <= b.y1 ||
      std::min(s.y1, s.y2) >= b.y2)
    return false;
  return foundation::ClipSegmentToRect(&s.x1, &s.y1, &s.x2, &s.y2, b.x1, b.y1, b.x2, b.y2);
}

// The member names of the plan: each stands right of the end of its mark, on the mark's height
// where that is free, else moved the least (up or down first by a part of a line, then to the
// right) until it is clear of the grid, of the plan's lines and circles and of the names placed
// before it. Where no place is clear of everything, the name keeps clear of the grid and of the
// other names; where not even that is found, it stays at the end of its mark.
class MarkLabels {
 public:
  MarkLabels() {
    const auto& d = DiagramState;
    h_ = CadState.CadTextHeight;
    charWidth_ = h_ * std::max(CadState.CadTextWidthRatio, Real(0.5));
    right_ = DiagramX(d.xMax);
    // The grid as DrawDiagram draws it: lines at every step from the lower limits, the axis at 0.
    const Real y1 = DiagramY(d.yMin), y2 = DiagramY(d.yMax), x1 = DiagramX(d.xMin), x2 = DiagramX(d.xMax);
    auto steps = [](Real lo, Real hi, Real step, auto f) {
      if (!(step > 0) || !std::isfinite(step)) return;
      for (int k = 0; k <= 1000 && lo + k * step <= hi + 1e-9L * std::fabs(step); ++k) f(lo + k * step);
    };
    steps(d.xMin, d.xMax, d.xStep, [&](Real v) { grid_.push_back({DiagramX(v), y1, DiagramX(v), y2}); });
    steps(d.yMin, d.yMax, d.yStep, [&](Real v) { grid_.push_back({x1, DiagramY(v), x2, DiagramY(v)}); });
    grid_.push_back({DiagramX(0), y1, DiagramX(0), y2});
  }
  // A line of the plan in diagram values (velocity, radius).
  void Line(Real x1, Real y1, Real x2, Real y2) {
    lines_.push_back({DiagramX(x1), DiagramY(y1), DiagramX(x2), DiagramY(y2)});
  }
  // An arc of the plan about (x, y) in diagram values, from a1 to a2 degrees, as short chords.
  void Arc(Real x, Real y, Real a1, Real a2, Real r) {
    const Real cx = DiagramX(x), cy = DiagramY(y), R = DiagramYLength(r);
    const int n = 90;
    for (int k = 0; k < n; ++k) {
      const Real p = (a1 + (a2 - a1) * k / n) * kDegree, q = (a1 + (a2 - a1) * (k + 1) / n) * kDegree;
      lines_.push_back({cx + R * std::cos(p), cy + R * std::sin(p), cx + R * std::cos(q), cy + R * std::sin(q)});
    }
  }
  void Add(int layer, const std::string& name, Real x, Real r) { labels_.push_back({layer, name, x, r}); }

  // Writes every name, in the order added, at the place found for it.
  void Draw() {
    std::vector<Box> placed;
    for (const Label& l : labels_) {
      const Real w = charWidth_ * static_cast<Real>(l.name.size());
      const Real x0 = DiagramX(l.x) + 0.4L * h_, y0 = DiagramY(l.r) - 0.5L * h_;
      auto box = [&](Real x, Real y) { return Box{x - 0.1L * h_, y - 0.3L * h_, x + w + 0.1L * h_, y + 1.2L * h_}; };
      auto clear = [&](const Box& b, bool ofLines) {
        for (const Box& o : placed)
          if (BoxesMeet(b, o)) return false;
        for (const Segment& s : grid_)
          if (SegmentMeets(b, s)) return false;
        if (ofLines)
          for (const Segment& s : lines_)
            if (SegmentMeets(b, s)) return false;
        return true;
      };
      Real bestX = x0, bestY = y0;
      bool found = false;
      for (int pass = 0; pass < 2 && !found; ++pass) {
        Real bestCost = 0;
        // Up or down by up to one and a half lines, to the right up to the diagram's edge; a step
        // up or down counts three times a step to the right.
        for (Real dy : {0.0L, 0.6L, -0.6L, 1.2L, -1.2L, 1.8L, -1.8L}) {
          for (Real dx = 0; x0 + dx + w <= right_; dx += 0.25L * h_) {
            const Real cost = 3 * std::fabs(dy) * h_ + dx;
            if (found && cost >= bestCost) break;
            if (clear(box(x0 + dx, y0 + dy * h_), pass == 0)) {
              bestX = x0 + dx, bestY = y0 + dy * h_, bestCost = cost;
              found = true;
              break;
            }
          }
        }
      }
      if (!found) bestX = DiagramX(l.x), bestY = DiagramY(l.r);
      placed.push_back(box(bestX, bestY));
      CadSetLayer(l.layer);
      CadText(l.name, bestX, bestY);
    }
  }

 private:
  static constexpr Real kDegree = 3.14159265358979323846L / 180;
  struct Label {
    int layer;
    std::string name;
    Real x, r;
  };
  Real h_ = 0, charWidth_ = 0, right_ = 0;
  std::vector<Segment> grid_, lines_;
  std::vector<Label> labels_;
};
}  // namespace

Real KutzbachVelocityLimit() {
  const auto& g = Doc().GearSet;
  const Real nSi = Doc().GearSetData.nShaft[kernel::kShaftSi];
  const Real nH = Doc().GearSetData.nShaft[kernel::kShaftH];
  // A sun running backwards faster than the ring must widen the axis as well: magnitudes both.
  Real limit = V(1, 2 * std::max(std::fabs(nSi * g.d[kMemberSi]) / 2, std::fabs(nH * g.d[kMemberH]) / 2));
  // The large sun, the carrier and the planets' rolling point may run faster than both: the axis
  // holds every point the velocity lines pass through.
  const VelocityPoints p = PlanVelocities();
  for (Real v : {p.xSi, p.xCi, p.X, p.xCe, p.xH, p.xSe})
    if (std::isfinite(v)) limit = std::max(limit, std::fabs(v));
  return limit;
}

void DrawKutzbachPlan() {
  const auto& g = Doc().GearSet;
  const Real mn = kernel::Doc().PairWorkData.mn;
  const VelocityPoints p = PlanVelocities();
  const Real rwSi = p.rwSi, rwSe = p.rwSe, rwH = p.rwH, rCi = p.rCi, rCe = p.rCe;
  const Real dwH = g.dw2[kernel::kMeshPeH];

  CadSetTextStyle(2, 0, 2.5L, 1.8L);
  const Real vmax = KutzbachVelocityLimit();
  const Real L = 0.2L * vmax;
  SetDiagramSize(100, 100);
  SetDiagramOrigin(12, 10);
  const Real top = 0.5L * std::max(std::fabs(Real(g.z[kMemberH])) * mn, std::fabs(dwH));
  DrawDiagram("v [m/s]", foundation::LengthUnit(),
              "Kutzbach Chart    " + g.zname[0] + " " + g.znr[0], -vmax, 0, vmax,
              foundation::LengthToUnit(top), 0);
  DiagramScaleLimits(1, foundation::LengthToUnit(1));

  // The names of the marks are written last, placed clear of the grid, the lines and each other.
  MarkLabels labels;
  auto mark = [&](int layer, const std::string& name, Real r) {
    CadSetLayer(layer);
    DiagramLine(-L, r, L, r);
    labels.Line(-L, r, L, r);
    labels.Add(layer, name, L, r);
  };
  auto arc = [&](Real y, Real a1, Real a2, Real r) {
    DiagramArc(0, y, a1, a2, r);
    labels.Arc(0, y, a1, a2, r);
  };
  auto circle = [&](Real y, Real r) {
    DiagramCircle(0, y, r);
    labels.Arc(0, y, 0, 360, r);
  };
  auto line = [&](Real x1, Real y1, Real x2, Real y2) {
    DiagramLine(x1, y1, x2, y2);
    labels.Line(x1, y1, x2, y2);
  };
  CadSetLayer(19);
  line(0, 0, 0, g.z[kMemberSi] * mn / 2);
  mark(19, "Si", rwSi);
  arc(0, 0, 180, rwSi);
  CadSetLayer(1);
  arc(0, 0, 180, g.d[kMemberSi] / 2);
  CadSetLayer(20);
  line(0, 0, 0, g.z[kMemberSe] * mn / 2);
  mark(20, "Se", rwSe);
  CadSetLayer(1);
  arc(0, 45, 135, rwSe);
  mark(21, "Ci", rCi);
  circle(rCi, g.dw2[kernel::kMeshSiPi] / 2);
  circle(rCi, g.dw1[kernel::kMeshPiPe] / 2);
  CadSetLayer(1);
  circle(rCi, g.d[kMemberPi] / 2);
  mark(21, "Ce", rCe);
  circle(rCe, g.dw2[kernel::kMeshPiPe] / 2);
  circle(rCe, g.dw1[kernel::kMeshPeH] / 2);
  CadSetLayer(1);
  circle(rCe, g.d[kMemberPe] / 2);
  arc(0, 60, 120, std::fabs(g.d[kMemberH]) / 2);
  mark(18, "H", rwH);
  arc(0, 60, 120, rwH);
  CadSetLayer(2);
  line(0, 0, 0, rwH);

  // Velocity lines: Si - inner planet - crossing - outer planet - H, and Se - H.
  CadSetLayer(5);
  const Real path1[][2] = {{0, 0}, {p.xSi, rwSi}, {p.xCi, rCi}, {p.X, p.Y}, {p.xCe, rCe}, {p.xH, rwH}, {0, rwH}};
  const Real path2[][2] = {{0, 0}, {p.xSe, rwSe}, {p.xH, rwH}};
  DiagramMoveTo(0, 0);
  for (size_t k = 1; k < std::size(path1); ++k) {
    DiagramLineTo(path1[k][0], path1[k][1]);
    labels.Line(path1[k - 1][0], path1[k - 1][1], path1[k][0], path1[k][1]);
  }
  DiagramMoveTo(0, 0);
  for (size_t k = 1; k < std::size(path2); ++k) {
    DiagramLineTo(path2[k][0], path2[k][1]);
    labels.Line(path2[k - 1][0], path2[k - 1][1], path2[k][0], path2[k][1]);
  }
  labels.Draw();

  // The kinematic block right of the chart, in a text small enough that its 35 lines and their
  // values stay inside the sheet's window (above the axis label, left of the right edge).
  CadSetLayer(19);
  CadMoveTo(120, 112);
  CadSetTextStyle(2, 0, 1.8L, 1.3L);
  DrawKinematicTextBlock();
}

}  // namespace qir8::setdrawings
