#include "graphics/zoom_control.h"

#include <algorithm>
#include <cmath>

#include "foundation/program_state.h"
#include "graphics/display_list.h"

namespace qir8::graphics {

using foundation::ProgramState;
using foundation::CurrentCalc;
namespace {

// Rounded to the nearest integer, halves to even.
long double Nearest(long double v) { return std::nearbyint(v); }

bool Inside(long double v) { return std::fabs(v) <= static_cast<long double>(kZoomRectLimit); }

// Sets the zoom rectangle when every edge lies within the limit and it has a width and a height.
bool TrySetScale(long double x1, long double y1, long double x2, long double y2) {
  if (!Inside(x1) || !Inside(y1) || !Inside(x2) || !Inside(y2)) return false;
  if (x1 == x2 || y1 == y2) return false;
  GraphWindowModel().SetScale(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                              static_cast<int>(y2));
  return true;
}

}  // namespace

bool ProcessZoomKey(int key) {
  const PixelRect z = GraphSettings.ZoomRect;
  const long double x1 = z.x1, y1 = z.y1, x2 = z.x2, y2 = z.y2;
  const long double pan = GraphSettings.PanStep;
  const long double d = Nearest(pan * (y2 - y1));
  const long double e = Nearest(pan * (x2 - x1));
  const long double d5 = Nearest(5 * pan * (y2 - y1));
  char keyChar = 0;
  char command = ' ';
  switch (key) {
    case kKeyEscape:
    case kKeyF5:
      command = '?';
      GraphWindowModel().ResetZoom();
      break;
    case kKeyPageUp:
      command = 'I';
      TrySetScale(x1, y1 - d5, x2, y2 - d5);
      break;
    case kKeyPageDown:
      command = 'Q';
      TrySetScale(x1, y1 + d5, x2, y2 + d5);
      break;
    case kKeyLeft:
      command = 'K';
      TrySetScale(x1 + e, y1, x2 + e, y2);
      break;
    case kKeyUp:
      command = 'H';
      TrySetScale(x1, y1 - d, x2, y2 - d);
      break;
    case kKeyRight:
      command = 'M';
      TrySetScale(x1 - e, y1, x2 - e, y2);
      break;
    case kKeyDown:
      command = 'P';
      TrySetScale(x1, y1 + d, x2, y2 + d);
      break;
    case kKeyPadPlus:
    case kKeyPadMinus: {
      keyChar = key == kKeyPadPlus ? '+' : '-';
      const long double f = GraphSettings.ZoomFactor;
      if (!(f > 0) || !std::isfinite(f)) break;
      const long double w = key == kKeyPadPlus ? (x2 - x1) / f : (x2 - x1) * f;
      const long double h = key == kKeyPadPlus ? (y2 - y1) / f : (y2 - y1) * f;
      const long double cx = std::trunc((x1 + x2) / 2), cy = std::trunc((y1 + y2) / 2);
      const long double hx = std::trunc(Nearest(w) / 2), hy = std::trunc(Nearest(h) / 2);
      TrySetScale(cx - hx, cy - hy, cx + hx, cy + hy);
      break;
    }
    default:
      return false;
  }
  ProgramState.LastKeyChar = keyChar;
  ProgramState.LastKeyCommand = command;
  return true;
}

namespace {

// The zoom rectangle's coordinates of a client pixel (px, py) of a client area cw x ch: the band
// and the wheel measure within the viewport the picture is mapped into (the client area but for a
// window's border).
void PixelToZoomRect(long double px, long double py, int cw, int ch, long double* zx, long double* zy) {
  const PixelRect z = GraphSettings.ZoomRect;
  const long double x1 = z.x1, y1 = z.y1, x2 = z.x2, y2 = z.y2;
  const PixelRect& view = GraphWindowState.Viewport;
  const bool inView = view.x2 > view.x1 && view.y2 > view.y1;
  const long double left = inView ? view.x1 : 0, width = inView ? view.x2 - view.x1 : cw;
  const long double bottom = inView ? view.y2 : ch, height = inView ? view.y2 - view.y1 : ch;
  // An isotropic picture fills the area in one direction only: the other scale was lowered to the
  // smaller one, so one pixel of the picture there stands for more than one pixel of the zoom
  // rectangle. The factor is the ratio of the zoom rectangle's own scale to the scale in force (on
  // the whole viewport of a window set by Header, the aspect factor itself); the band is measured
  // from the rectangle's own edge, wherever an earlier zoom put it.
  long double kx = 1, ky = 1;
  if (GraphSettings.Isotropic) {
    const PixelRect& v = GraphWindowState.Viewport;
    const WorldRect& zw = GraphSettings.ZoomWorld;
    const long double sx = GraphWindowState.ScaleX, sy = GraphWindowState.ScaleY;
    const long double ownX = (v.x2 - v.x1) / (zw.x2 - zw.x1), ownY = (v.y2 - v.y1) / (zw.y2 - zw.y1);
    if (sx > 0 && sy > 0 && std::isfinite(ownX / sx) && std::isfinite(ownY / sy)) {
      kx = std::max(1.0L, ownX / sx);
      ky = std::max(1.0L, ownY / sy);
    } else if (GraphSettings.AspectFactor >= 1) {
      kx = GraphSettings.AspectFactor;
    } else if (GraphSettings.AspectFactor > 0) {
      ky = 1 / GraphSettings.AspectFactor;
    }
  }
  *zx = (px - left) / width * (x2 - x1) * kx + x1;
  *zy = (bottom - py) / height * (y2 - y1) * ky + y1;
}

}  // namespace

bool RubberBandZoom(int bx1, int by1, int bx2, int by2, int cw, int ch) {
  if (bx1 == bx2 || by1 == by2 || cw <= 0 || ch <= 0) return false;
  const long double minX = std::min(bx1, bx2), maxX = std::max(bx1, bx2);
  const long double minY = std::min(by1, by2), maxY = std::max(by1, by2);
  long double ax = 0, ay = 0, bx = 0, by = 0;
  PixelToZoomRect(minX, maxY, cw, ch, &ax, &ay);
  PixelToZoomRect(maxX, minY, cw, ch, &bx, &by);
  const long double nx1 = Nearest(ax), ny1 = Nearest(ay), nx2 = Nearest(bx), ny2 = Nearest(by);
  if (!std::isfinite(nx1) || !std::isfinite(nx2)) return false;
  return TrySetScale(nx1, ny1, nx2, ny2);
}

bool WheelZoom(int steps, int px, int py, int cw, int ch) {
  if (steps == 0 || cw <= 0 || ch <= 0) return false;
  const long double f = GraphSettings.ZoomFactor;
  if (!(f > 1) || !std::isfinite(f)) return false;
  const long double s = std::pow(f, static_cast<long double>(std::clamp(steps, -10, 10)));
  long double cx = 0, cy = 0;
  PixelToZoomRect(px, py, cw, ch, &cx, &cy);
  const PixelRect z = GraphSettings.ZoomRect;
  // The rectangle shrinks (or grows) by s about the point under the pointer, which stays there.
  const long double nx1 = Nearest(cx - (cx - z.x1) / s), nx2 = Nearest(cx + (z.x2 - cx) / s);
  const long double ny1 = Nearest(cy - (cy - z.y1) / s), ny2 = Nearest(cy + (z.y2 - cy) / s);
  if (!std::isfinite(nx1) || !std::isfinite(nx2) || !std::isfinite(ny1) || !std::isfinite(ny2)) return false;
  return TrySetScale(nx1, ny1, nx2, ny2);
}

void DoubleClickReset() {
  GraphWindowModelType& model = GraphWindowModel();
  model.RestoreLimit();
  model.ResetZoom();
  model.ReSetWindow();
}

}  // namespace qir8::graphics
