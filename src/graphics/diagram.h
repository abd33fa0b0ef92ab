// Diagrams drawn through the drawing interface: limits rounded outward to 1, 2, 5 or 10 times a power
// of ten, frame, grid, axis numbers and labels, and curves, markers and texts in data coordinates,
// on linear or logarithmic axes. The same on every device.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "graphics/real_format.h"

namespace qir8::graphics {

struct DiagramStateRecord {
  Real width = 160, height = 120;
  Real xMin = 0, xMax = 1, yMin = 0, yMax = 1;  // logarithms on a logarithmic axis
  Real xRange = 1, yRange = 1;
  Real originX = 0, originY = 0;
  Real lastX = 0, lastY = 0;
  Real xStep = 0;
  Real yStep = 0;  // the grid's step up, in the units of yMin and yMax
  uint16_t DiagramAxisMode = 0;  // 0, 1 linear; 2 log y; 3 log x and y; 4 log x
  Real dialogXMin = 0, dialogYMin = 0, dialogXMax = 1, dialogYMax = 1;
  // A held grid (DiagramHoldGrid): its lines and the boxes it leaves clear, in sheet coordinates
  // (x1, y1, x2, y2).
  // The lines drawn while it is held (curves, axes), for DiagramLinesThrough.
  bool gridHeld = false;
  std::vector<std::array<Real, 4>> gridLines, gridClear, drawnLines;
};

extern DiagramStateRecord DiagramState;

void ResetDiagram();
void SetDiagramSize(Real width, Real height);
void SetDiagramOrigin(Real x0, Real y0);
void SetDiagramAxisMode(uint16_t mode);
uint16_t GetDiagramAxisMode();
void SetDiagramLimits(Real xmin, Real ymin, Real xmax, Real ymax);
void DiagramScaleLimits(Real fx, Real fy);
Real DiagramYMin();
Real DiagramYMax();
Real DiagramX(Real x);
Real DiagramY(Real y);
Real DiagramYLength(Real l);
Real DiagramXInverse(Real X);
Real DiagramYInverse(Real Y);
void DiagramMoveTo(Real x, Real y);
void DiagramLineTo(Real x, Real y);
void DiagramLine(Real x1, Real y1, Real x2, Real y2);
void DiagramLineRaw(Real x1, Real y1, Real x2, Real y2);
void DiagramRectangle(Real x1, Real y1, Real x2, Real y2);
void DiagramCircle(Real x, Real y, Real r);
void DiagramArc(Real x, Real y, Real startAngle, Real endAngle, Real r);
void DiagramText(const std::string& s, Real x, Real y);
void DiagramTextRaw(const std::string& s, Real x, Real y);
void DiagramTextStyle(int font, Real angle, Real height, Real width);
void DiagramMarker(int kind, Real x, Real y);
void DiagramLegendLine(const std::string& s, int kind);
void DiagramLineMarked(int kind, Real x1, Real y1, Real x2, Real y2);
void DiagramArrowHead(int kind, Real x, Real y, Real size);
void DrawDiagram(const std::string& xLabel, const std::string& yLabel, const std::string& title,
                 Real xmin, Real ymin, Real xmax, Real ymax, uint16_t style);

// Legends and labels standing inside a diagram keep its grid off them: DiagramHoldGrid before
// DrawDiagram holds the grid back, DiagramKeepClear and DiagramKeepTextClear mark the boxes of the
// texts (sheet coordinates; the text in the current text style, horizontal), DiagramDrawGrid then
// draws the grid around them (layer 17) and ends the hold. DiagramText marks its text by itself
// while the grid is held.
void DiagramHoldGrid();
void DiagramKeepClear(Real x1, Real y1, Real x2, Real y2);
void DiagramKeepTextClear(const std::string& s, Real x, Real y);
void DiagramDrawGrid();
// How many lines drawn since DiagramHoldGrid run through the box (sheet coordinates), and how many
// kept boxes overlap it, counted up to enough at most: where a legend finds room clear of the
// curves and of what is placed already.
int DiagramLinesThrough(Real x1, Real y1, Real x2, Real y2, int enough = 1 << 30);

// The data position a decade-coded logarithmic position stands for (2.5 -> log10(500)).
Real DecodeLogPosition(Real v);
void LogAxisScale(Real* lo, Real* hi, Real* step, Real min, Real max, int n);

}  // namespace qir8::graphics
