// Hatching: parallel lines at an angle and spacing inside a closed polygon collected in the
// HatchBuffer (points, points on arcs, or polyline vertices with arc segments); drawn through the
// drawing interface, so cut faces look the same on every device.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/real_format.h"

namespace qir8::graphics {

inline constexpr int kHatchPoints = 100;

struct HatchBufferRecord {
  std::array<Real, kHatchPoints + 2> x{};  // [1..count]; one slot for the closing point
  std::array<Real, kHatchPoints + 2> y{};
  uint16_t count = 0;
  Real pendingArcAngle = 0;  // radians
};

extern HatchBufferRecord HatchBuffer;

void ClearHatchPoints();
void AddHatchPoint(Real x, Real y);
void AddHatchArcPoint(Real cx, Real cy, Real r, Real angle);
void AddHatchArc(int n, Real cx, Real cy, Real r, Real startAngle, Real endAngle);
void BeginHatchPolygon(int flags);
void AddHatchVertex(Real x, Real y, Real arcAngle);
void EndHatchPolygon(uint16_t n, Real spacing, Real angle);
void HatchBuffered(uint16_t n, Real spacing, Real angle);
void HatchRectangle(Real x1, Real y1, Real x2, Real y2, Real spacing, Real angle);
void SetHatchMode(uint16_t mode);
// Hatches the polygon of buffered points 1..n: lines at angle (degrees) spacing apart (perpendicular
// distance; 0: a tenth of the polygon's extent across the lines). An angle of 0 draws the outline only.
void HatchArea(uint16_t n, Real spacing, Real angle);
// index[k] := k, then values[1..n] sorted ascending with index[] moved alongside; n above 10:
// "Fatal  : QSORT2 error" and AbortFlag.
void QuickSortWithIndex(std::array<double, 11>* values, std::array<int, 11>* index, int n);

// Upper bound of the hatch lines of one area; a smaller spacing is widened to it.
inline constexpr int kMaxHatchLines = 5000;

}  // namespace qir8::graphics
