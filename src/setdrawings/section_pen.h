// Internal to the bearing sections: the half factor applied in one place, outlines that are always
// closed, and the hatch-mode reset on every exit.
#pragma once

#include <cmath>

#include "foundation/numeric.h"
#include "graphics/cad.h"
#include "graphics/cad_state.h"
#include "graphics/hatching.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"

namespace qir8::setdrawings::section {

using foundation::Real;

inline constexpr int kOutlineLayer = 5;
inline constexpr int kCentreLayer = 1;
inline constexpr int kHiddenLayer = 2;
inline constexpr int kDesignationLayer = 19;
using foundation::kPi;
inline constexpr Real kHalfPi = kPi / 2;

inline Real Rad(Real degrees) { return degrees * kPi / 180; }
inline Real Deg(Real radians) { return radians * 180 / kPi; }
// True for a ratio an arc sine or arc cosine may take.
inline bool InUnitRange(Real x) { return x >= -1 && x <= 1; }
// Square root that gives 0 for a negative radicand (a row whose shapes do not meet).
inline Real SafeSqrt(Real x) { return x > 0 ? std::sqrt(x) : 0; }

// One half of a section: every y, every polyline or hatch arc angle is multiplied by s (+1 the
// upper half, -1 the lower); CadArc's degree ranges are mirrored so that they still run
// counter-clockwise.
struct Half {
  Real s = 1;
  void Line(Real x1, Real y1, Real x2, Real y2) const { graphics::CadLine(x1, s * y1, x2, s * y2); }
  void Circle(Real x, Real y, Real r) const { graphics::CadCircle(x, s * y, r); }
  void Arc(Real x, Real y, Real a1, Real a2, Real r) const {
    if (s > 0) {
      graphics::CadArc(x, y, a1, a2, r);
      return;
    }
    Real start = -a2, end = -a1;  // the mirror, kept in 0 .. 720 for the devices
    while (start < 0) start += 360, end += 360;
    graphics::CadArc(x, -y, start, end, r);
  }
  void MoveTo(Real x, Real y) const { graphics::CadMoveTo(x, s * y); }
  void LineTo(Real x, Real y) const { graphics::CadLineTo(x, s * y); }
  void Rectangle(Real x1, Real y1, Real x2, Real y2) const {
    graphics::CadRectangle(x1, s * y1, x2, s * y2);
  }
  void Cross(Real x, Real y, Real arm) const {
    Line(x - arm, y, x + arm, y);
    Line(x, y + arm, x, y - arm);
  }
  void HatchPoint(Real x, Real y) const { graphics::AddHatchPoint(x, s * y); }
  void HatchArc(int n, Real cx, Real cy, Real r, Real a, Real b) const {
    graphics::AddHatchArc(n, cx, s * cy, r, s * a, s * b);
  }
  void HatchRectangle(Real x1, Real y1, Real x2, Real y2, Real spacing, Real angle) const {
    graphics::HatchRectangle(x1, s * y1, x2, s * y2, spacing, angle);
  }
};

inline constexpr Half kUpper{1};

// A closed outline: a plain polyline or the outline of a hatch polygon. Whatever path leaves the
// drawing, an outline begun is ended on its first vertex (a guard stop abandons it: no hatch).
class Outline {
 public:
  enum Kind { kPolyline, kHatchPolygon };
  Outline(const Half& half, Kind kind) : half_(half), kind_(kind) {
    if (kind_ == kHatchPolygon) {
      graphics::BeginHatchPolygon(0);
      drawsOutline_ = graphics::CadState.HatchMode != 2;
    } else {
      graphics::CadBeginPolyline(0);
      drawsOutline_ = true;
    }
    open_ = true;
  }
  Outline(const Outline&) = delete;
  Outline& operator=(const Outline&) = delete;
  ~Outline() { Abandon(); }

  void Vertex(Real x, Real y, Real arcAngle = 0) {
    const Real yy = half_.s * y, a = half_.s * arcAngle;
    if (count_ == 0) x0_ = x, y0_ = yy;
    xl_ = x, yl_ = yy;
    ++count_;
    if (kind_ == kHatchPolygon)
      graphics::AddHatchVertex(x, yy, a);
    else
      graphics::CadVertex(x, yy, a);
  }
  // Ends a plain polyline as drawn.
  void End() {
    if (!open_) return;
    open_ = false;
    if (kind_ == kHatchPolygon) {
      graphics::EndHatchPolygon(0, 0, 0);
      return;
    }
    graphics::CadEndPolyline();
  }
  // Ends a hatch polygon: outline closed, area hatched.
  void EndHatched(Real spacing, Real angle) {
    if (!open_) return;
    open_ = false;
    if (kind_ == kHatchPolygon)
      graphics::EndHatchPolygon(0, spacing, angle);
    else
      graphics::CadEndPolyline();
  }
  // A guard stop: the outline is closed on its first vertex, nothing is hatched.
  void Abandon() {
    if (!open_) return;
    open_ = false;
    if (drawsOutline_) {
      if (count_ >= 2 && (xl_ != x0_ || yl_ != y0_)) graphics::CadVertex(x0_, y0_, 0);
      graphics::CadEndPolyline();
    }
    if (kind_ == kHatchPolygon) graphics::ClearHatchPoints();
  }

 private:
  Half half_;
  Kind kind_;
  bool open_ = false;
  bool drawsOutline_ = true;
  int count_ = 0;
  Real x0_ = 0, y0_ = 0, xl_ = 0, yl_ = 0;
};

// Sets hatch mode 1 when the section returns, whichever way it returns.
struct HatchModeOnReturn {
  HatchModeOnReturn() = default;
  HatchModeOnReturn(const HatchModeOnReturn&) = delete;
  HatchModeOnReturn& operator=(const HatchModeOnReturn&) = delete;
  ~HatchModeOnReturn() { graphics::SetHatchMode(1); }
};

inline const kernel::WaelzLagerTyp& Row(uint16_t row) { return kernel::Doc().PlanetBearingData[row]; }

// The lines x = 0 and x = B across the bore, from -y to +y (the full section's face edges).
inline void FaceEdgesAcrossBore(Real B, Real y) {
  graphics::CadSetLayer(kOutlineLayer);
  graphics::CadLine(0, -y, 0, y);
  graphics::CadLine(B, -y, B, y);
}

// A rolling element as a rectangle with rounded corners of radius k, x1..x2 by y1..y2 (y1 < y2),
// drawn in a half: corner arcs and the four straight edges on layer 5.
inline void RoundedElementCorners(const Half& h, Real x1, Real y1, Real x2, Real y2, Real k) {
  h.Arc(x1 + k, y2 - k, 90, 180, k);
  h.Arc(x2 - k, y2 - k, 0, 90, k);
  h.Arc(x2 - k, y1 + k, 270, 360, k);
  h.Arc(x1 + k, y1 + k, 180, 270, k);
}
inline void RoundedElementEdges(const Half& h, Real x1, Real y1, Real x2, Real y2, Real k) {
  h.Line(x1, y1 + k, x1, y2 - k);
  h.Line(x2, y1 + k, x2, y2 - k);
  h.Line(x1 + k, y2, x2 - k, y2);
  h.Line(x1 + k, y1, x2 - k, y1);
}

}  // namespace qir8::setdrawings::section
