#include "setdrawings/kutzbach.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/geometry.h"
#include "foundation/number_text.h"
#include "graphics/cad.h"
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

  auto mark = [&](int layer, const std::string& name, Real r) {
    CadSetLayer(layer);
    DiagramLine(-L, r, L, r);
    DiagramText(name, L, r);
  };
  CadSetLayer(19);
  DiagramLine(0, 0, 0, g.z[kMemberSi] * mn / 2);
  mark(19, "Si", rwSi);
  DiagramArc(0, 0, 0, 180, rwSi);
  CadSetLayer(1);
  DiagramArc(0, 0, 0, 180, g.d[kMemberSi] / 2);
  CadSetLayer(20);
  DiagramLine(0, 0, 0, g.z[kMemberSe] * mn / 2);
  mark(20, "Se", rwSe);
  CadSetLayer(1);
  DiagramArc(0, 0, 45, 135, rwSe);
  mark(21, "Ci", rCi);
  DiagramCircle(0, rCi, g.dw2[kernel::kMeshSiPi] / 2);
  DiagramCircle(0, rCi, g.dw1[kernel::kMeshPiPe] / 2);
  CadSetLayer(1);
  DiagramCircle(0, rCi, g.d[kMemberPi] / 2);
  mark(21, "Ce", rCe);
  DiagramCircle(0, rCe, g.dw2[kernel::kMeshPiPe] / 2);
  DiagramCircle(0, rCe, g.dw1[kernel::kMeshPeH] / 2);
  CadSetLayer(1);
  DiagramCircle(0, rCe, g.d[kMemberPe] / 2);
  DiagramArc(0, 0, 60, 120, std::fabs(g.d[kMemberH]) / 2);
  mark(18, "H", rwH);
  DiagramArc(0, 0, 60, 120, rwH);
  CadSetLayer(2);
  DiagramLine(0, 0, 0, rwH);

  // Velocity lines: Si - inner planet - crossing - outer planet - H, and Se - H.
  CadSetLayer(5);
  DiagramMoveTo(0, 0);
  DiagramLineTo(p.xSi, rwSi);
  DiagramLineTo(p.xCi, rCi);
  DiagramLineTo(p.X, p.Y);
  DiagramLineTo(p.xCe, rCe);
  DiagramLineTo(p.xH, rwH);
  DiagramLineTo(0, rwH);
  DiagramMoveTo(0, 0);
  DiagramLineTo(p.xSe, rwSe);
  DiagramLineTo(p.xH, rwH);

  // The kinematic block right of the chart, in a text small enough that its 35 lines and their
  // values stay inside the sheet's window (above the axis label, left of the right edge).
  CadSetLayer(19);
  CadMoveTo(120, 112);
  CadSetTextStyle(2, 0, 1.8L, 1.3L);
  DrawKinematicTextBlock();
}

}  // namespace qir8::setdrawings
