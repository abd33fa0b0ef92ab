// TScreenDraw: the procedural drawing calls over the one graphics window. It holds no drawing state:
// every call appends to the window's display list (or acts on its view state).
#pragma once

#include <string>

#include "graphics/display_list.h"

namespace qir8::graphics {

class TScreenDraw {
 public:
  void Init();
  void Done();
  void Clear();
  void SetWindow(bool isotropic, bool border, Real vx1, Real vy1, Real vx2, Real vy2, Real wx1,
                 Real wy1, Real wx2, Real wy2);
  void Header(Real x1, Real y1, Real x2, Real y2);
  void ClearViewPort();
  void Circle(Real x, Real y, Real r);
  void Line(Real x1, Real y1, Real x2, Real y2);
  // Straight lines through n points (x, y pairs in xy).
  void Polyline(const Real* xy, size_t n);
  void Arc(Real cx, Real cy, Real startAngle, Real endAngle, Real r);
  void Solid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4);
  // s in the stored (OEM) code page; recorded converted for the screen.
  void OutText(const std::string& s, Real x, Real y);
  void SetColor(int n);
  void SetCadColor(int n);
  void SetLineStyle(uint16_t style);
  void SetTextStyle(int font, Real angle, Real height, Real width);
  // The rectangle an animation's frames move in, after its still picture (see display_list.h).
  void FrameArea(Real x1, Real y1, Real x2, Real y2);
  void Logo();
  void Message(const std::string& s);
  // Opens the file for reading; when it cannot: the message "<name without blanks> not found !" and
  // AbortFlag.
  void CheckFile(const std::string& fileName);
  void WaitCursor();
  void ArrowCursor();
};

extern TScreenDraw ScreenDraw;

// Palette index of a drawing-interface colour number.
int CadColorToPalette(int n);

// The project file text of drawing footers.
std::string CurrentDataFileLabel();

}  // namespace qir8::graphics
