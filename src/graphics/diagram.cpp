#include "graphics/diagram.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "foundation/codepage.h"
#include "foundation/user_dialogs.h"
#include "graphics/cad.h"
#include "graphics/display_list.h"

namespace qir8::graphics {

using foundation::Log10OrZero;
using foundation::RealsEqual;

DiagramStateRecord DiagramState;

namespace {

// Upper bound of the axis steps, grid lines and markers of one diagram.
constexpr int kMaxSteps = 1000;

bool LogX() { return DiagramState.DiagramAxisMode == 3 || DiagramState.DiagramAxisMode == 4; }
bool LogY() { return DiagramState.DiagramAxisMode == 2 || DiagramState.DiagramAxisMode == 3; }

Real Pow10(Real v) { return std::pow(10.0L, v); }

// Positions lo, lo + step, ... up to hi + step (not within RealsEqual of it); bounded.
template <typename F>
void ForEachStep(Real lo, Real hi, Real step, F f) {
  if (!(step > 0) || !std::isfinite(step)) {
    f(lo);
    return;
  }
  const Real end = hi + step;
  int k = 0;
  for (Real v = lo; v <= end && !RealsEqual(v, end) && k < kMaxSteps; v = lo + (++k) * step) f(v);
}

// The part t0..t1 (parameters 0..1) of the line g inside the box b (x1, y1, x2, y2); false where
// the line misses the box.
bool LineInBox(const std::array<Real, 4>& g, const std::array<Real, 4>& b, Real* t0, Real* t1) {
  const Real dx = g[2] - g[0], dy = g[3] - g[1];
  *t0 = 0, *t1 = 1;
  auto clip = [&](Real p, Real q) {
    if (p == 0) return q >= 0;
    const Real r = q / p;
    if (p < 0) {
      if (r > *t1) return false;
      *t0 = std::max(*t0, r);
    } else {
      if (r < *t0) return false;
      *t1 = std::min(*t1, r);
    }
    return true;
  };
  return clip(-dx, g[0] - b[0]) && clip(dx, b[2] - g[0]) && clip(-dy, g[1] - b[1]) && clip(dy, b[3] - g[1]) &&
         *t0 < *t1;
}

void Drawn(Real x1, Real y1, Real x2, Real y2) {
  if (DiagramState.gridHeld) DiagramState.drawnLines.push_back({x1, y1, x2, y2});
  CadLine(x1, y1, x2, y2);
}

}  // namespace

Real DecodeLogPosition(Real v) {
  v = static_cast<double>(v);
  if (RealsEqual(v, std::nearbyint(v))) return v;
  Real frac = std::fabs(v) - std::trunc(std::fabs(v));
  return Log10OrZero(frac * Pow10(std::trunc(v) + 1));
}

void LogAxisScale(Real* lo, Real* hi, Real* step, Real min, Real max, int n) {
  foundation::AxisScale(lo, hi, step, min, max, n);
  if (!RealsEqual(*hi, std::nearbyint(*hi))) *hi = DecodeLogPosition(*hi);
}

void ResetDiagram() {
  DiagramState = DiagramStateRecord{};
  SetDiagramSize(160, 120);
  SetDiagramOrigin(0, 0);
}

void SetDiagramSize(Real width, Real height) {
  DiagramState.width = width;
  DiagramState.height = height;
}

void SetDiagramOrigin(Real x0, Real y0) {
  DiagramState.originX = x0;
  DiagramState.originY = y0;
}

void SetDiagramAxisMode(uint16_t mode) { DiagramState.DiagramAxisMode = mode; }
uint16_t GetDiagramAxisMode() { return DiagramState.DiagramAxisMode; }

void SetDiagramLimits(Real xmin, Real ymin, Real xmax, Real ymax) {
  DiagramState.xMin = xmin;
  DiagramState.yMin = ymin;
  DiagramState.xMax = xmax;
  DiagramState.yMax = ymax;
  DiagramState.xRange = xmax - xmin;
  DiagramState.yRange = ymax - ymin;
}

void DiagramScaleLimits(Real fx, Real fy) {
  if (fx != 0) {
    DiagramState.xMin /= fx;
    DiagramState.xMax /= fx;
    DiagramState.xStep /= fx;
  }
  if (fy != 0) {
    DiagramState.yMin /= fy;
    DiagramState.yMax /= fy;
    DiagramState.yStep /= fy;
  }
  DiagramState.xRange = DiagramState.xMax - DiagramState.xMin;
  DiagramState.yRange = DiagramState.yMax - DiagramState.yMin;
}

Real DiagramYMin() { return LogY() ? Pow10(DiagramState.yMin) : DiagramState.yMin; }
Real DiagramYMax() { return LogY() ? Pow10(DiagramState.yMax) : DiagramState.yMax; }

Real DiagramX(Real x) {
  const auto& d = DiagramState;
  if (d.xMax == d.xMin) return d.originX;
  return (x - d.xMin) / (d.xMax - d.xMin) * d.width + d.originX;
}

Real DiagramY(Real y) {
  const auto& d = DiagramState;
  if (d.yMax == d.yMin) return d.originY;
  return (y - d.yMin) / (d.yMax - d.yMin) * d.height + d.originY;
}

Real DiagramYLength(Real l) {
  const auto& d = DiagramState;
  return d.yMax == d.yMin ? 0 : l / (d.yMax - d.yMin) * d.height;
}

Real DiagramXInverse(Real X) {
  const auto& d = DiagramState;
  return d.width == 0 ? d.xMin : (X - d.originX) / d.width * (d.xMax - d.xMin) + d.xMin;
}

Real DiagramYInverse(Real Y) {
  const auto& d = DiagramState;
  return d.height == 0 ? d.yMin : (Y - d.originY) / d.height * (d.yMax - d.yMin) + d.yMin;
}

void DiagramMoveTo(Real x, Real y) {
  CadMoveTo(DiagramX(x), DiagramY(y));
  DiagramState.lastX = x;
  DiagramState.lastY = y;
}

void DiagramLineTo(Real x, Real y) {
  DiagramLine(DiagramState.lastX, DiagramState.lastY, x, y);
  DiagramState.lastX = x;
  DiagramState.lastY = y;
}

void DiagramLine(Real x1, Real y1, Real x2, Real y2) {
  if (LogX()) x1 = Log10OrZero(x1), x2 = Log10OrZero(x2);
  if (LogY()) y1 = Log10OrZero(y1), y2 = Log10OrZero(y2);
  const auto& d = DiagramState;
  const Real tx = 0.01L * d.xRange, ty = 0.01L * d.yRange;
  auto inside = [&](Real x, Real y) {
    return x > d.xMin - tx && x < d.xMax + tx && y > d.yMin - ty && y < d.yMax + ty;
  };
  if (!(inside(x1, y1) && inside(x2, y2))) {
    if (!foundation::PointInRect(x1, y1, d.xMin, d.yMin, d.xMax, d.yMax) &&
        !foundation::PointInRect(x2, y2, d.xMin, d.yMin, d.xMax, d.yMax))
      return;
    foundation::ClipSegmentToRect(&x1, &y1, &x2, &y2, d.xMin, d.yMin, d.xMax, d.yMax);
  }
  Drawn(DiagramX(x1), DiagramY(y1), DiagramX(x2), DiagramY(y2));
}

void DiagramLineRaw(Real x1, Real y1, Real x2, Real y2) {
  Drawn(DiagramX(x1), DiagramY(y1), DiagramX(x2), DiagramY(y2));
}

void DiagramRectangle(Real x1, Real y1, Real x2, Real y2) {
  if (LogX()) x1 = Log10OrZero(x1), x2 = Log10OrZero(x2);
  if (LogY()) y1 = Log10OrZero(y1), y2 = Log10OrZero(y2);
  CadRectangle(DiagramX(x1), DiagramY(y1), DiagramX(x2), DiagramY(y2));
}

void DiagramCircle(Real x, Real y, Real r) {
  if (LogY()) y = Log10OrZero(y), r = Log10OrZero(r);
  if (LogX()) x = Log10OrZero(x);
  CadCircle(DiagramX(x), DiagramY(y), DiagramYLength(r));
}

void DiagramArc(Real x, Real y, Real startAngle, Real endAngle, Real r) {
  CadArc(DiagramX(x), DiagramY(y), startAngle, endAngle, DiagramYLength(r));
}

void DiagramText(const std::string& s, Real x, Real y) {
  if (LogX()) x = Log10OrZero(x);
  if (LogY()) y = Log10OrZero(y);
  if (DiagramState.gridHeld) DiagramKeepTextClear(s, DiagramX(x), DiagramY(y));
  CadText(s, DiagramX(x), DiagramY(y));
}

void DiagramTextRaw(const std::string& s, Real x, Real y) { CadText(s, DiagramX(x), DiagramY(y)); }

void DiagramTextStyle(int font, Real angle, Real height, Real width) {
  const Real f = std::max(DiagramState.width / 160, DiagramState.height / 110);
  CadSetTextStyle(font, angle, f * height, f * width);
}

void DiagramMarker(int kind, Real x, Real y) {
  if (DiagramState.DiagramAxisMode >= 2 && DiagramState.DiagramAxisMode <= 4) return;
  const Real dx = DiagramState.xRange / 150, dy = DiagramState.yRange / 150;
  switch (kind) {
    case 1:
      DiagramCircle(x, y, 1.5L * dy);
      break;
    case 2:
      DiagramRectangle(x - dx, y - dy, x + dx, y + dy);
      break;
    case 3:
      DiagramMoveTo(x - 1.2L * dx, y);
      DiagramLineTo(x, y + 1.5L * dy);
      DiagramLineTo(x + 1.2L * dx, y);
      DiagramLineTo(x, y - 1.5L * dy);
      DiagramLineTo(x - 1.2L * dx, y);
      break;
    case 4:
      DiagramMoveTo(x - dx, y - dy);
      DiagramLineTo(x, y + dy);
      DiagramLineTo(x + dx, y - dy);
      DiagramLineTo(x - dx, y - dy);
      break;
    case 5:
      DiagramMoveTo(x - dx, y - dy);
      DiagramLineTo(x + dx, y + dy);
      DiagramMoveTo(x - dx, y + dy);
      DiagramLineTo(x + dx, y - dy);
      break;
    case 6:
      DiagramMoveTo(x - dx, y);
      DiagramLineTo(x + dx, y + dy);
      DiagramMoveTo(x - dx, y);
      DiagramLineTo(x + dx, y - dy);
      break;
    default:
      break;
  }
}

void DiagramLegendLine(const std::string& s, int kind) {
  const auto point = CadState.CadCurrentPoint;
  const Real h = CadState.CadTextHeight;
  DiagramMarker(kind, DiagramXInverse(point[0] - h), DiagramYInverse(point[1] + h / 2));
  CadState.CadCurrentPoint = point;
  CadTextLine(s);
}

void DiagramHoldGrid() {
  DiagramState.gridHeld = true;
  DiagramState.gridLines.clear();
  DiagramState.gridClear.clear();
  DiagramState.drawnLines.clear();
}

void DiagramKeepClear(Real x1, Real y1, Real x2, Real y2) {
  if (!DiagramState.gridHeld) return;
  DiagramState.gridClear.push_back({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
}

void DiagramKeepTextClear(const std::string& s, Real x, Real y) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return;
  const size_t last = s.find_last_not_of(' ');
  const Real h = CadState.CadTextHeight, w = h * CadState.CadTextWidthRatio;
  // A quarter of the height clear all round: the grid stops short of the text, not on it.
  const Real m = 0.25L * h;
  DiagramKeepClear(x + static_cast<Real>(first) * w - m, y - m, x + static_cast<Real>(last + 1) * w + m,
                   y + h + m);
}

void DiagramDrawGrid() {
  auto& d = DiagramState;
  if (!d.gridHeld) return;
  const uint8_t layer = CadState.CadCurrentLayer;
  CadSetLayer(17);
  CadSetScreenLineStyle(1);
  for (const auto& g : d.gridLines) {
    // The parts of the line (parameter 0..1) inside a kept-clear box, each clipped to the box.
    std::vector<std::pair<Real, Real>> cut;
    const Real dx = g[2] - g[0], dy = g[3] - g[1];
    for (const auto& b : d.gridClear) {
      Real t0, t1;
      if (LineInBox(g, b, &t0, &t1)) cut.emplace_back(t0, t1);
    }
    std::sort(cut.begin(), cut.end());
    Real t = 0;
    auto piece = [&](Real t0, Real t1) {
      if (t1 > t0) CadLine(g[0] + t0 * dx, g[1] + t0 * dy, g[0] + t1 * dx, g[1] + t1 * dy);
    };
    for (const auto& [c0, c1] : cut) {
      piece(t, c0);
      t = std::max(t, c1);
    }
    piece(t, 1);
  }
  d.gridHeld = false;
  d.gridLines.clear();
  d.gridClear.clear();
  d.drawnLines.clear();
  CadSetLayer(layer);
}

int DiagramLinesThrough(Real x1, Real y1, Real x2, Real y2, int enough) {
  const std::array<Real, 4> box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  int n = 0;
  // A kept box (a legend or label already placed) stands in the way as a line would.
  for (const auto& b : DiagramState.gridClear) {
    if (b[0] < box[2] && b[2] > box[0] && b[1] < box[3] && b[3] > box[1] && ++n >= enough) return n;
  }
  // The lines found in the box move to the front: a legend's search tries places a step apart,
  // and the line that crosses one place mostly crosses the next, found first then.
  auto& lines = DiagramState.drawnLines;
  size_t hits = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& g = lines[i];
    if (std::max(g[0], g[2]) < box[0] || std::min(g[0], g[2]) > box[2] || std::max(g[1], g[3]) < box[1] ||
        std::min(g[1], g[3]) > box[3])
      continue;
    Real t0, t1;
    if (!LineInBox(g, box, &t0, &t1)) continue;
    std::swap(lines[i], lines[hits++]);
    if (++n >= enough) break;
  }
  return n;
}

void DiagramLineMarked(int kind, Real x1, Real y1, Real x2, Real y2) {
  DiagramLine(x1, y1, x2, y2);
  const auto& d = DiagramState;
  if (!(d.xStep > 0) || x2 == x1) return;
  for (int k = 1; k <= kMaxSteps; ++k) {
    const Real g = d.xMin + k * d.xStep;
    if (g > d.xMax) break;
    if (g > x1 && g <= x2) {
      const Real y = y1 + (y2 - y1) / (x2 - x1) * (g - x1);
      if (y >= d.yMin && y <= d.yMax) DiagramMarker(kind, g, y);
    }
  }
}

void DiagramArrowHead(int kind, Real x, Real y, Real size) {
  const Real w = size / 8;
  Real bx = x, by = y, px = 0, py = 0;
  switch (kind) {
    case 0:
    case 1:
      bx = x - size, px = 0, py = w;
      break;
    case 2:
      by = y - size, px = w, py = 0;
      break;
    case 3:
      bx = x + size, px = 0, py = w;
      break;
    case 4:
      by = y + size, px = w, py = 0;
      break;
    default:
      return;
  }
  CadSolid(x, y, bx + px, by + py, bx - px, by - py, bx - px, by - py);
}

void DrawDiagram(const std::string& xLabel, const std::string& yLabel, const std::string& title,
                 Real xmin, Real ymin, Real xmax, Real ymax, uint16_t style) {
  if (xmax < xmin) foundation::SwapReals(&xmin, &xmax);
  if (ymax < ymin) foundation::SwapReals(&ymin, &ymax);
  PrintSettings.DrawingKind = 1;
  auto& d = DiagramState;

  CadSetLayer(17);

  Real xlo, xhi, xstep, ylo, yhi, ystep;
  auto scale = [&](Real x0, Real y0, Real x1, Real y1, int nLogX) {
    if (LogX())
      LogAxisScale(&xlo, &xhi, &xstep, Log10OrZero(x0), Log10OrZero(x1), nLogX);
    else
      foundation::AxisScale(&xlo, &xhi, &xstep, x0, x1, 6);
    if (LogY())
      LogAxisScale(&ylo, &yhi, &ystep, Log10OrZero(y0), Log10OrZero(y1), 12);
    else
      foundation::AxisScale(&ylo, &yhi, &ystep, y0, y1, 6);
  };
  scale(xmin, ymin, xmax, ymax, 8);

  if (CadState.CadRequestedDevice != kDeviceScreen && foundation::WinConfig.AskDiagramLimits &&
      ProgramParamCount < 2) {
    Real px0 = LogX() ? Pow10(xlo) : xlo, px1 = LogX() ? Pow10(xhi) : xhi;
    Real py0 = LogY() ? Pow10(ylo) : ylo, py1 = LogY() ? Pow10(yhi) : yhi;
    d.dialogXMin = px0, d.dialogYMin = py0, d.dialogXMax = px1, d.dialogYMax = py1;
    if (foundation::Dialogs().DiagramLimits(foundation::ToScreenText(title), foundation::ToScreenText(xLabel),
                                            foundation::ToScreenText(yLabel), d.DiagramAxisMode, &px0,
                                            &py0, &px1, &py1)) {
      if (LogX() && (px0 <= 0 || px1 <= 0)) {
        foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "", "Error: x = 0 !");
      } else if (LogY() && (py0 <= 0 || py1 <= 0)) {
        foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "", "Error: y = 0 !");
      } else {
        d.dialogXMin = px0, d.dialogYMin = py0, d.dialogXMax = px1, d.dialogYMax = py1;
        scale(px0, py0, px1, py1, 5);
      }
    } else {
      foundation::CurrentCalc().AbortFlag = 0;
    }
  }

  SetDiagramLimits(xlo, ylo, xhi, yhi);
  d.xStep = xstep;
  d.yStep = ystep;

  CadSetLayer(4);
  DiagramTextStyle(2, 0, 3.5, 2.5);
  const Real titleX = std::max(d.originX, d.originX + d.width / 2 - title.size() * 3.5L / 2);
  Real titleY = d.originY + d.height + 3;
  // A y axis in the middle of the diagram reaches up through the title: the title then stands
  // above the axis' arrow.
  const Real titleEnd = titleX + title.size() * CadState.CadTextHeight * CadState.CadTextWidthRatio;
  if (xlo <= 0 && 0 <= xhi && DiagramX(0) > titleX && DiagramX(0) < titleEnd)
    titleY = std::max(titleY, DiagramY(yhi + 0.05L * d.yRange) + 1);
  CadText(title, titleX, titleY);
  CadSetLayer(17);

  if (ylo <= 0 && 0 <= yhi && style != 3) {
    DiagramLineRaw(xlo, 0, xhi + 0.05L * d.xRange, 0);
    DiagramArrowHead(1, DiagramX(xhi + 0.05L * d.xRange), DiagramY(0), 0.04L * d.width);
  }

  auto position = [](Real v, bool log, Real lo, Real hi, bool* ok) {
    *ok = true;
    if (!log) return v;
    Real c = DecodeLogPosition(v);
    *ok = c >= lo - 1e-9L && c <= hi + 1e-9L;
    return c;
  };
  auto numberText = [](Real c, bool log) { return foundation::RealStrEng(log ? Pow10(c) : c); };

  DiagramTextStyle(2, 0, 2.2L, 1.65L);
  ForEachStep(xlo, xhi, xstep, [&](Real v) {
    bool ok;
    Real c = position(v, LogX(), xlo, xhi, &ok);
    if (!ok) return;
    DiagramLineRaw(c, ylo, c, ylo - 0.01L * d.yRange);
    if (style != 3) {
      std::string t = numberText(c, LogX());
      DiagramTextRaw(t, c - 0.01L * d.xRange * t.size(), ylo - 0.05L * d.yRange);
    }
  });
  if (style <= 1)
    DiagramTextRaw(xLabel, xhi + 0.06L * (xhi - xlo), ylo - 0.05L * d.yRange);
  else if (style == 2)
    DiagramTextRaw(xLabel, xhi + 0.01L * (xhi - xlo), ylo + 0.03L * d.yRange);

  if (xlo <= 0 && 0 <= xhi) {
    DiagramLineRaw(0, ylo, 0, yhi + 0.05L * d.yRange);
    DiagramArrowHead(2, DiagramX(0), DiagramY(yhi + 0.05L * d.yRange), 0.04L * d.height);
  }
  DiagramTextStyle(2, 0, 2.2L, 1.65L);
  ForEachStep(ylo, yhi, ystep, [&](Real v) {
    bool ok;
    Real c = position(v, LogY(), -1e30L, yhi, &ok);
    if (!ok) return;
    DiagramLineRaw(xlo, c, xlo - 0.01L * d.xRange, c);
    DiagramTextRaw(numberText(c, LogY()), xlo - 0.1L * d.xRange, c - 0.01L * d.yRange);
  });
  DiagramTextRaw(yLabel, xlo - 0.1L * d.xRange, yhi + 0.07L * d.yRange);

  CadSetLayer(17);
  CadSetScreenLineStyle(1);
  Real gridStep = xstep;
  if (LogX()) {
    Real glo, ghi;
    LogAxisScale(&glo, &ghi, &gridStep, Log10OrZero(xmin), Log10OrZero(xmax), 60);
  }
  // A held grid is drawn by DiagramDrawGrid, clear of the texts marked by then.
  auto gridLine = [&](Real x1, Real y1, Real x2, Real y2) {
    if (d.gridHeld)
      d.gridLines.push_back({DiagramX(x1), DiagramY(y1), DiagramX(x2), DiagramY(y2)});
    else
      DiagramLineRaw(x1, y1, x2, y2);
  };
  ForEachStep(xlo, xhi, gridStep, [&](Real v) {
    bool ok;
    Real c = position(v, LogX(), xlo, xhi, &ok);
    if (ok) gridLine(c, ylo, c, yhi);
  });
  ForEachStep(ylo, yhi, ystep, [&](Real v) {
    bool ok;
    Real c = position(v, LogY(), -1e30L, yhi, &ok);
    if (ok) gridLine(xlo, c, xhi, c);
  });
}

}  // namespace qir8::graphics
