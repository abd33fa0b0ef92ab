#include "graphics/hatching.h"

#include <cmath>

#include "foundation/calc_messages.h"
#include "foundation/geometry.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"

namespace qir8::graphics {

HatchBufferRecord HatchBuffer;

namespace {

using foundation::kPi;
constexpr int kMaxCrossings = 10;

void SortRange(std::array<double, 11>& v, std::array<int, 11>& idx, int lo, int hi) {
  int i = lo, j = hi;
  const double pivot = v[(lo + hi) / 2];
  while (i <= j) {
    while (v[i] < pivot) ++i;
    while (v[j] > pivot) --j;
    if (i <= j) {
      std::swap(v[i], v[j]);
      std::swap(idx[i], idx[j]);
      ++i;
      --j;
    }
  }
  if (lo < j) SortRange(v, idx, lo, j);
  if (i < hi) SortRange(v, idx, i, hi);
}

}  // namespace

void QuickSortWithIndex(std::array<double, 11>* values, std::array<int, 11>* index, int n) {
  for (int k = 1; k <= 10; ++k) (*index)[k] = k;
  if (n > 10) {
    foundation::AddCalcMessage(foundation::MessageSeverity::Fatal, "QSORT2 error");
    foundation::CurrentCalc().AbortFlag = 1;
    return;
  }
  if (n > 1) SortRange(*values, *index, 1, n);
}

void ClearHatchPoints() { HatchBuffer.count = 0; }

void AddHatchPoint(Real x, Real y) {
  if (HatchBuffer.count < 65535) ++HatchBuffer.count;
  if (HatchBuffer.count >= 1 && HatchBuffer.count <= kHatchPoints) {
    HatchBuffer.x[HatchBuffer.count] = x;
    HatchBuffer.y[HatchBuffer.count] = y;
  } else {
    foundation::AddCalcMessage(foundation::MessageSeverity::Error, "Schraffurfehler");
  }
}

void AddHatchArcPoint(Real cx, Real cy, Real r, Real angle) {
  AddHatchPoint(cx + r * std::cos(angle), cy + r * std::sin(angle));
}

void AddHatchArc(int n, Real cx, Real cy, Real r, Real startAngle, Real endAngle) {
  if (n < 1) n = 1;
  if (n > kHatchPoints) n = kHatchPoints;
  for (int k = 0; k <= n; ++k) AddHatchArcPoint(cx, cy, r, startAngle + k * (endAngle - startAngle) / n);
}

namespace {
bool g_outlineDrawn = false;  // the polygon form drew its outline as a polyline already
}  // namespace

void BeginHatchPolygon(int flags) {
  if (CadState.HatchMode == 1) CadSetLayer(5);
  if (CadState.HatchMode != 2) CadBeginPolyline(flags);
  HatchBuffer.pendingArcAngle = 0;
  ClearHatchPoints();
}

void AddHatchVertex(Real x, Real y, Real arcAngle) {
  // The outline is the polyline itself, with its true arcs; the buffer holds them as points.
  if (CadState.HatchMode != 2) CadVertex(x, y, arcAngle);
  const Real a = HatchBuffer.pendingArcAngle;
  const int count = HatchBuffer.count;
  if (count >= 1 && count <= kHatchPoints && a != 0) {
    Real xm, ym, phi1, phi2, R;
    foundation::GetArcCenter(HatchBuffer.x[count], HatchBuffer.y[count], x, y, a, &xm, &ym, &phi1, &phi2, &R);
    int m = static_cast<int>(std::nearbyint(std::fabs(a) * 180 / kPi / 10));
    if (m < 3) m = 3;
    if (m > kHatchPoints) m = kHatchPoints;
    for (int k = 0; k <= m; ++k) AddHatchArcPoint(xm, ym, R, phi1 + k * a / m);
  } else {
    AddHatchPoint(x, y);
  }
  HatchBuffer.pendingArcAngle = arcAngle;
}

void EndHatchPolygon(uint16_t n, Real spacing, Real angle) {
  const auto& b = HatchBuffer;
  if (CadState.HatchMode != 2) {
    if (b.count >= 2 && b.count <= kHatchPoints && (b.x[b.count] != b.x[1] || b.y[b.count] != b.y[1]))
      CadVertex(b.x[1], b.y[1], 0);
    CadEndPolyline();
  }
  g_outlineDrawn = CadState.HatchMode != 2;
  HatchBuffered(n, spacing, angle);
  g_outlineDrawn = false;
}

void HatchBuffered(uint16_t n, Real spacing, Real angle) {
  HatchArea(n == 0 ? HatchBuffer.count : n, spacing, angle);
}

void HatchRectangle(Real x1, Real y1, Real x2, Real y2, Real spacing, Real angle) {
  HatchBuffer.x[1] = x1, HatchBuffer.y[1] = y1;
  HatchBuffer.x[2] = x2, HatchBuffer.y[2] = y1;
  HatchBuffer.x[3] = x2, HatchBuffer.y[3] = y2;
  HatchBuffer.x[4] = x1, HatchBuffer.y[4] = y2;
  if (spacing == 0) spacing = std::nearbyint(std::max(std::fabs(x2 - x1), std::fabs(y2 - y1)) / 5);
  HatchBuffered(4, spacing, angle);
}

void SetHatchMode(uint16_t mode) { CadState.HatchMode = mode; }

void HatchArea(uint16_t n, Real spacing, Real angle) {
  auto& b = HatchBuffer;
  // The closing point needs a slot of its own: a polygon of 100 points that is not closed is refused.
  if (n > kHatchPoints || (n == kHatchPoints && (b.x[n] != b.x[1] || b.y[n] != b.y[1]))) {
    foundation::AddCalcMessage(foundation::MessageSeverity::Fatal, "n schraff !");
    return;
  }
  if (n < 2) return;
  if (b.x[n] != b.x[1] || b.y[n] != b.y[1]) {
    ++n;
    b.x[n] = b.x[1];
    b.y[n] = b.y[1];
  }
  const uint16_t mode = CadState.HatchMode;
  if (mode == 1) CadSetLayer(5);
  if (mode != 2 && !g_outlineDrawn) {
    CadBeginPolyline(0);
    for (int i = 1; i <= n; ++i) CadVertex(b.x[i], b.y[i], 0);
    CadEndPolyline();
  }
  if (angle == 0) return;

  // The hatch lines are horizontal in a frame turned by the angle: v is the distance across them.
  const Real a = angle * kPi / 180;
  const Real ca = std::cos(a), sa = std::sin(a);
  std::array<Real, kHatchPoints + 2> u{}, v{};
  Real vmin = 1e30L, vmax = -1e30L;
  for (int i = 1; i <= n; ++i) {
    u[i] = b.x[i] * ca + b.y[i] * sa;
    v[i] = -b.x[i] * sa + b.y[i] * ca;
    vmin = std::min(vmin, v[i]);
    vmax = std::max(vmax, v[i]);
  }
  if (!(vmax > vmin)) return;
  Real step = spacing == 0 ? (vmax - vmin) / 10 : std::fabs(spacing);
  if (!(step > 0) || !std::isfinite(step)) return;
  if ((vmax - vmin) / step > kMaxHatchLines) step = (vmax - vmin) / kMaxHatchLines;
  if (mode == 1 || mode == 2) CadSetLayer(3);

  for (int line = 1; line <= kMaxHatchLines; ++line) {
    const Real c = vmin + line * step;
    if (!(c < vmax)) break;
    std::array<Real, kMaxCrossings + 1> cu{};
    int count = 0;
    for (int i = 1; i < n; ++i) {
      const Real v1 = v[i], v2 = v[i + 1];
      // Half-open rule: an edge counts when the line lies in [lower end, upper end), so a line
      // through a vertex crosses the outline exactly once there.
      const bool crosses = (v1 <= c && c < v2) || (v2 <= c && c < v1);
      if (!crosses) continue;
      if (count == kMaxCrossings) {
        foundation::AddCalcMessage(foundation::MessageSeverity::Fatal, "schraff schnittp");
        foundation::CurrentCalc().AbortFlag = 1;
        return;
      }
      cu[++count] = u[i] + (c - v1) / (v2 - v1) * (u[i + 1] - u[i]);
    }
    if (count < 2) continue;
    std::array<double, 11> dist{};
    std::array<int, 11> index{};
    Real umin = cu[1];
    for (int k = 2; k <= count; ++k) umin = std::min(umin, cu[k]);
    for (int k = 1; k <= count; ++k) dist[k] = static_cast<double>(cu[k] - umin);
    QuickSortWithIndex(&dist, &index, count);
    // Pairs 1-2, 3-4, ...; an odd last crossing has no partner and is left.
    for (int k = 1; k + 1 <= count; k += 2) {
      const Real ua = cu[index[k]], ub = cu[index[k + 1]];
      CadLine(ua * ca - c * sa, ua * sa + c * ca, ub * ca - c * sa, ub * sa + c * ca);
    }
  }
}

}  // namespace qir8::graphics
