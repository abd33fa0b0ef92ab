// Zoom and pan of the graphics window without any widget: the key table, the rubber band and the
// double click act on GraphSettings.ZoomRect through SetScale; the window widget maps its key and
// mouse events onto these calls and repaints when they return true. GUI thread only.
#pragma once

namespace qir8::graphics {

// Key codes of the zoom keys (the widget maps its own key events onto them).
enum ZoomKey : int {
  kKeyEscape = 27,
  kKeyPageUp = 33,
  kKeyPageDown = 34,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyPadPlus = 107,
  kKeyPadMinus = 109,
  kKeyF5 = 116,
};

// The largest distance (pixels) of a zoom rectangle's edge from the origin: a step leaving it is
// refused, so the world-to-pixel mapping never overflows after many zoom-outs or pans.
inline constexpr long kZoomRectLimit = 1L << 24;

// One key of the zoom table: records LastKeyChar and LastKeyCommand and changes the zoom
// rectangle. True when the key is in the table (the caller repaints); a step that would leave
// ±kZoomRectLimit or collapse the rectangle keeps it as it was. Other keys: false, nothing changed.
bool ProcessZoomKey(int key);

// The rubber band dragged from (x1, y1) to (x2, y2) in a client area of cw x ch pixels becomes the
// new zoom rectangle. False (nothing changed) for a band of zero width or height, an empty client
// area or a result outside ±kZoomRectLimit.
bool RubberBandZoom(int x1, int y1, int x2, int y2, int cw, int ch);

// The mouse wheel: steps notches away from the user (positive) zoom in by ZoomFactor each, towards
// the user out, about the client pixel (px, py) of a client area cw x ch, which keeps the point of
// the picture under it. False (nothing changed) for no step, an empty client area, a zoom factor
// not above 1 or a result outside ±kZoomRectLimit.
bool WheelZoom(int steps, int px, int py, int cw, int ch);

// A left-button press after a double click: back to the saved limits and the whole viewport.
void DoubleClickReset();

}  // namespace qir8::graphics
