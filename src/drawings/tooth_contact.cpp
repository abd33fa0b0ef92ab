#include "drawings/tooth_contact.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawings/tooth_drawings.h"
#include "foundation/geometry.h"
#include "foundation/number_text.h"
#include "graphics/cad.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/tooth_thickness.h"

namespace qir8::drawings {

using foundation::kPi;
using kernel::Doc;

namespace {

Real SinDeg(Real a) { return std::sin(foundation::DegToRad(a)); }
Real CosDeg(Real a) { return std::cos(foundation::DegToRad(a)); }

// The crossing of the line of action with a circle on the given side of C (sign +1 towards E, -1
// towards A) nearest to C; false when the line misses the circle or both crossings lie on the other
// side.
bool CrossingOnSide(Real xc, Real yc, Real r, Real tx1, Real ty1, Real tx2, Real ty2, Real cx, Real cy, Real ex,
                    Real ey, int sign, Real* X, Real* Y) {
  Real x1, y1, x2, y2;
  bool miss = false;
  foundation::IntersectLineCircle(xc, yc, r, tx1, ty1, tx2, ty2, &x1, &y1, &x2, &y2, &miss);
  if (miss || !std::isfinite(x1) || !std::isfinite(x2)) return false;
  const Real s1 = sign * ((x1 - cx) * ex + (y1 - cy) * ey), s2 = sign * ((x2 - cx) * ex + (y2 - cy) * ey);
  const bool ok1 = s1 >= 0, ok2 = s2 >= 0;
  if (!ok1 && !ok2) return false;
  if (ok1 && (!ok2 || s1 <= s2)) {
    *X = x1, *Y = y1;
  } else {
    *X = x2, *Y = y2;
  }
  return true;
}

void Mark(Real x, Real y, const std::string& label) {
  const Real mn = Doc().PairWorkData.mn;
  graphics::CadCircle(x, y, mn / 15);
  graphics::CadText(label, x - mn / 10, y + mn / 8);
}

// The tip circle the view is laid out for: the drawn one, or for teeth that cannot be formed (none
// drawn) one module outside the reference circle, where the mate's teeth still meet it.
Real ViewTipDiameter(int gear) {
  const auto& w = Doc().PairWorkData;
  if (kernel::PairGearUnformedReason(gear).empty()) return w.DrawTipDiameter[gear];
  return w.d[gear] + (w.z[gear] < 0 ? -2 : 2) * w.mn;
}

}  // namespace

Real ContactViewHalfWidth() {
  const auto& w = Doc().PairWorkData;
  Real W = SinDeg(720.0L / std::max(7, std::abs(w.z[2]))) * std::fabs(ViewTipDiameter(2)) / 2 + w.mn;
  if (w.z[2] < 0) W *= 1.1L;
  return W;
}

Real ContactViewBottom() {
  const auto& w = Doc().PairWorkData;
  const int k = std::max(1, std::abs(w.z[1]));
  const Real u = k >= 12 ? 540.0L / k : std::log(static_cast<Real>(k)) * 0.6L * 360 / k;
  const Real daG1 = ViewTipDiameter(1);
  return daG1 / 2 - 1.2L * ((1 - CosDeg(u)) * std::fabs(daG1) / 2 + 2 * w.mn);
}

Real ContactViewTop() {
  const auto& w = Doc().PairWorkData;
  const int z2 = w.z[2];
  // Gear 1 without teeth stands for none: the view reaches at least the mate's root circle on the
  // line of centres, where the mate's teeth end.
  Real base = ViewTipDiameter(1) / 2;
  if (!kernel::PairGearUnformedReason(1).empty() && kernel::PairGearUnformedReason(2).empty())
    base = std::max(base, w.DrawCentreDistance - w.DrawRootDiameter[2] / 2);
  const Real da2 = std::fabs(ViewTipDiameter(2));
  const int a = std::max(1, std::abs(z2));
  Real g;
  if (a < 18) {
    const Real v = std::log(static_cast<Real>(a)) * 0.7L * 360 / a;
    g = (1 - CosDeg(v)) * da2 / 2;
    if (!(z2 < 0 && z2 > -18)) g += w.mn;
  } else {
    g = (1 - CosDeg(720.0L / a)) * da2 / 2 + w.mn;
  }
  return base + 1.2L * g;
}

void DrawDiameterArcClipped(const std::string& label, bool inside, Real x, Real y, Real h, Real D, Real m,
                            Real yLimit, Real labelAt, Real xLimit) {
  if (D == 0) return;
  const Real t = std::fabs((yLimit - y) / (D / 2));
  if (t > 1) return;
  const Real L = foundation::RadToDeg(foundation::ArcCosTolerant("ArcLimit", t));
  if (L < std::fabs(h) && L != 0) h = h < 0 ? -L : L;
  // A circle wider than the view: only the part between its sides.
  if (xLimit > 0 && xLimit < std::fabs(D) / 2) {
    const Real side = foundation::RadToDeg(std::asin(xLimit / (std::fabs(D) / 2)));
    if (side < std::fabs(h)) h = h < 0 ? -side : side;
  }
  DrawDiameterArc(label, inside, x, y, h, D, m, labelAt);
}

ContactPoints ContactPointsOfLine() {
  const auto& w = Doc().PairWorkData;
  ContactPoints p;
  const Real aD = w.DrawCentreDistance;
  const Real al = w.alphawt;
  p.cx = 0, p.cy = w.DrawPitchDiameter[1] / 2;
  const Real t1x = -std::sin(al) * w.db[1] / 2, t1y = std::cos(al) * w.db[1] / 2;
  const Real t2x = std::sin(al) * w.db[2] / 2, t2y = aD - std::cos(al) * w.db[2] / 2;
  const Real ex = std::cos(al), ey = std::sin(al);
  p.hasE = CrossingOnSide(0, 0, std::fabs(w.dNa[1]) / 2, t1x, t1y, t2x, t2y, p.cx, p.cy, ex, ey, 1, &p.ex, &p.ey);
  p.hasA = CrossingOnSide(0, aD, std::fabs(w.dNa[2]) / 2, t1x, t1y, t2x, t2y, p.cx, p.cy, ex, ey, -1, &p.ax, &p.ay);
  return p;
}

void DrawToothContact(bool withLegend, Real W, Real Y1, Real Y2, Real phi) {
  const auto& w = Doc().PairWorkData;
  const Real mn = w.mn, aD = w.DrawCentreDistance;
  const int32_t z1 = w.z[1], z2 = w.z[2];
  if (z1 == 0 || z2 == 0) return;
  const Real f = -phi * z1 / z2, p = 360.0L / z2;
  graphics::CadSetLayer(0);
  for (Real a : {phi, phi + 360.0L / z1, phi - 360.0L / z1}) graphics::CadInsert("EVOLV1", 0, 0, a, 1, 1);
  for (int i = 0; i <= 1; ++i) {
    graphics::CadInsert("EVOLV2", 0, aD, 180 + p / 2 + i * p + f, 1, 1);
    graphics::CadInsert("EVOLV2", 0, aD, 180 - p / 2 - i * p + f, 1, 1);
  }
  if (!withLegend) return;

  graphics::CadSetLayer(3);
  graphics::CadRectangle(-W, Y1, W, Y2);
  const Real m = W / 22;
  graphics::CadSetTextStyle(2, 0, m, 0.8L * m);
  graphics::CadRectangle(-W, Y1, W, Y1 - 9.5L * m);
  Real y = Y1 - 1.5L * m;
  auto line = [&](Real x, const std::string& s) {
    graphics::CadText(s, x, y);
    y -= 1.5L * m;
  };
  const std::string deg = " " + foundation::AngleUnit();
  line(-W + m, "mn = " + foundation::LengthStr(mn));
  line(-W + m, "alpha= " + foundation::RealStr(w.alpha) + deg);
  line(-W + m, "beta = " + foundation::RealStr(w.beta) + deg);
  line(-W + m, "a = " + foundation::LengthStrDec(aD, 3));
  line(-W + m, "eps.al. = " + foundation::RealStrDec(w.epsalpha, 3));
  line(-W + m, "phi = " + foundation::RealStrDec(phi, 2) + deg);
  for (int i = 1; i <= 2; ++i) {
    const Real x = -W + 2 * W * i / 3 + m;
    const std::string s = std::to_string(i);
    y = Y1 - 1.5L * m;
    line(x, "z" + s + "  = " + std::to_string(w.z[i]));
    line(x, "dw" + s + " = " + foundation::LengthStrDec(w.DrawPitchDiameter[i], 2));
    line(x, "df" + s + " = " + foundation::LengthStrDec(w.DrawRootDiameter[i], 2));
    line(x, "da" + s + " = " + foundation::LengthStrDec(w.DrawTipDiameter[i], 2));
    line(x, "db" + s + " = " + foundation::LengthStrDec(w.db[i], 2));
    line(x, "xe" + s + " = " + foundation::RealStrDec(w.xeMean[i], 3));
  }

  graphics::CadSetLayer(1);
  graphics::CadLine(0, Y1, 0, Y2);
  const Real C1 = std::min<Real>(90, 720.0L / z1), C2 = std::min<Real>(90, 720.0L / z2);
  // The labels of the circles stand at the arcs' ends; where a label would stand over one placed
  // before it (a circle closer than a label's height, or the ring's circles beside the pinion's
  // about the pitch point) it moves along its arc (to half, then a fifth of the half angle, then
  // between), so that two labels never stand over each other.
  struct Placed {
    Real x, y;
  };
  std::vector<Placed> placed;
  // Where DrawDiameterArcClipped puts the label of a circle of diameter D about (0, cy); false
  // where the arc stays outside the window and no label is drawn.
  auto labelPoint = [&](bool inside, Real cy, Real h, Real D, Real m, Real yLimit, Real at, Placed* p) {
    if (D == 0) return false;
    const Real t = std::fabs((yLimit - cy) / (D / 2));
    if (t > 1) return false;
    const Real L = foundation::RadToDeg(std::acos(t));
    if (L < std::fabs(h) && L != 0) h = h < 0 ? -L : L;
    const Real a = foundation::DegToRad(m - 90) + at * foundation::DegToRad(h);
    const Real r = D / 2 + (inside ? -0.12L : 0.08L) * mn;
    *p = {std::sin(a) * r, cy + std::cos(a) * r};
    return true;
  };
  auto arc = [&](const char* label, bool inside, Real cy, Real h, Real D, Real m, Real yLimit) {
    // A circle whose middle lies beyond the view (the root circle of teeth that cannot be formed,
    // beyond their tip) is left out.
    const Real apex = cy + std::sin(foundation::DegToRad(m)) * std::fabs(D) / 2;
    if (apex < Y1 || apex > Y2) return;
    Real at = 0.8L;
    Placed here{};
    for (const Real candidate : {0.8L, 0.5L, 0.2L, 0.65L, 0.35L}) {
      at = candidate;
      if (!labelPoint(inside, cy, h, D, m, yLimit, at, &here)) break;
      bool free = true;
      // A label is about three characters (0.08 mn each) wide and 0.1 mn high.
      for (const Placed& p : placed)
        free = free && !(std::fabs(p.x - here.x) < 0.4L * mn && std::fabs(p.y - here.y) < 0.16L * mn);
      if (free) break;
    }
    placed.push_back(here);
    DrawDiameterArcClipped(label, inside, 0, cy, h, D, m, yLimit, at, W);
  };
  if (Y1 < w.db[1] / 2) arc("db1", false, 0, C1, w.db[1], 90, Y1);
  if (Y1 < w.df[1] / 2) arc("df1", true, 0, C1, w.DrawRootDiameter[1], 90, Y1);
  arc("d1", false, 0, C1, w.d[1], 90, Y1);
  if (std::fabs(w.dw[1] - w.d[1]) > 0.05L * mn) arc("dw1", false, 0, C1, w.DrawPitchDiameter[1], 90, Y1);
  if (z2 > 0) {
    if (Y2 > aD - w.db[2] / 2) arc("db2", false, aD, C2, w.db[2], 270, Y2);
    if (Y2 > aD - w.df[2] / 2) arc("df2", false, aD, C2, w.DrawRootDiameter[2], 270, Y2);
    arc("d2", false, aD, C2, w.d[2], 270, Y2);
    if (std::fabs(w.dw[2] - w.d[2]) > 0.05L * mn) arc("dw2", false, aD, C2, w.DrawPitchDiameter[2], 270, Y2);
  } else {
    const Real h = 720.0L / std::abs(z2);
    arc("db2", true, aD, h, std::fabs(w.db[2]), 90, Y1);
    arc("df2", true, aD, h, std::fabs(w.DrawRootDiameter[2]), 90, Y1);
    arc("d2", true, aD, h, std::fabs(w.d[2]), 90, Y1);
    if (std::fabs(w.dw[2] - w.d[2]) > 0.05L * mn) arc("dw2", true, aD, h, std::fabs(w.DrawPitchDiameter[2]), 90, Y1);
  }
  if (w.DrawingConfiguration == 2) {
    const Real cy[3] = {0, 0, aD}, mid[3] = {0, 90, 270}, half[3] = {0, C1, C2}, lim[3] = {0, Y1, Y2};
    for (int g = 1; g <= 2; ++g) {
      const std::string s = std::to_string(g);
      graphics::CadSetLayer(29);
      if (w.dFamax[g] != w.da[g])
        DrawDiameterArcClipped("dFa" + s, false, 0, cy[g], half[g], w.dFamax[g], mid[g], lim[g], 0.8L, W);
      graphics::CadSetLayer(24);
      const bool wide = std::fabs(w.db[g] - w.dNf[g]) < 0.15L * mn || std::fabs(w.d[g] - w.dNf[g]) < 0.15L * mn;
      DrawDiameterArcClipped("dNf" + s, false, 0, cy[g], wide ? 1.2L * half[g] : half[g], w.dNf[g], mid[g], lim[g],
                             0.8L, W);
    }
  }

  graphics::CadSetLayer(0);
  if (z1 + z2 != 0) {
    const Real al = w.alphawt;
    Real x1 = -std::sin(al) * w.db[1] / 2, y1 = std::cos(al) * w.db[1] / 2;
    Real x2 = std::sin(al) * w.db[2] / 2, y2 = aD - std::cos(al) * w.db[2] / 2;
    if (z2 < 0) {
      // A ring's base circle touches the line on the same side of C as the pinion's: both tangent
      // points lie before C, and the teeth meet on the ray from the pinion's tangent point through C
      // onwards. The line runs from the ring's tangent point past C to the edge of the view.
      x1 = x2, y1 = y2;
      const Real reach = 2 * (W + std::fabs(Y2 - Y1) + std::fabs(aD) + std::fabs(w.db[2]));
      x2 = std::cos(al) * reach;
      y2 = w.DrawPitchDiameter[1] / 2 + std::sin(al) * reach;
    }
    if (foundation::ClipSegmentToRect(&x1, &y1, &x2, &y2, -W, Y1, W, Y2)) graphics::CadLine(x1, y1, x2, y2);
  }
  graphics::CadSetLayer(3);
  graphics::CadSetTextStyle(2, foundation::RadToDeg(w.alphawt), 0.6L * m, 0.5L * m);
  const ContactPoints cp = ContactPointsOfLine();
  graphics::CadCircle(cp.cx, cp.cy, mn / 15);
  graphics::CadText("C", mn / 20, w.dw[1] / 2 + mn / 8);
  // A line of action that misses a tip circle has no end of contact there: the point is left out.
  // Teeth that cannot be formed meet nowhere: a pair with such a gear has no path of contact, and
  // its points are left out (the view's note says why). A point beyond the picture is left out too.
  const bool meets = kernel::PairGearUnformedReason(1).empty() && kernel::PairGearUnformedReason(2).empty();
  auto point = [&](Real x, Real y, const char* label) {
    if (meets && x >= -W && x <= W && y >= Y1 && y <= Y2) Mark(x, y, label);
  };
  if (cp.hasE) point(cp.ex, cp.ey, "E");
  if (cp.hasA) point(cp.ax, cp.ay, "A");
  if (w.epsalpha > 1.05L) {
    const Real ex = std::cos(w.alphawt), ey = std::sin(w.alphawt);
    point(cp.cx + (w.galE - w.pet) * ex, cp.cy + (w.galE - w.pet) * ey, "B");
    point(cp.cx + (w.pet - w.galA) * ex, cp.cy + (w.pet - w.galA) * ey, "D");
  }
  graphics::CadSetLayer(0);
}

}  // namespace qir8::drawings
