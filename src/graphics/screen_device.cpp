// The screen device: every entity is appended to the graphics window's display list through
// ScreenDraw; layers choose the configured colour, line type and width. Blocks become block files
// replayed at each insert.
#include "graphics/cad_device.h"
#include "graphics/display_list.h"
#include "graphics/screen_draw.h"

namespace qir8::graphics {

namespace {

class ScreenDevice : public CadDevice {
 public:
  bool UsesBlockFiles() const override { return true; }

  bool BeginOutput(const std::string&) override {
    ScreenDraw.Clear();
    ScreenDraw.WaitCursor();
    return true;
  }
  bool EndOutput() override {
    ScreenDraw.ClearViewPort();
    ScreenDraw.ArrowCursor();
    return true;
  }

  void BeginDrawing(Real xmin, Real ymin, Real xmax, Real ymax) override {
    ScreenDraw.Header(xmin, ymin, xmax, ymax);
  }
  void BeginEntities() override { ScreenDraw.ClearViewPort(); }

  // In erase mode (2) a layer keeps its line type and width, so that the erase pass covers the
  // same pixels as the pass it erases; only the colour stays 0.
  void SetLayer(int layer) override {
    const int mode = CadState.CadDrawMode;
    if (layer <= 5 && (mode == 0 || mode == 2)) {
      SetLineType(layer == 1 ? 2 : layer == 2 ? 3 : 0);
      if (mode == 0) SetColor(CadState.CadLayerColors[layer]);
    } else {
      if (mode == 0 || mode == 2) SetLineType(0);
      if (mode != 2 && layer >= 16) SetColor(CadState.CadPenColors[layer]);
    }
    if (mode == 2 && layer == 0) ScreenDraw.SetColor(0);
    int width = 1;
    if (layer >= 1 && layer <= 5) {
      width = CadState.CadLayerWidths[layer];
    } else if (layer >= 16) {
      int w = CadState.CadPenWidths[layer];
      width = (w >= 2 && w <= 50) ? w : 1;
    }
    GraphWindowModel().SetLineWidth(static_cast<uint16_t>(width < 0 ? 1 : width));
  }
  void SetColor(int cadColor) override { ScreenDraw.SetCadColor(cadColor); }
  void SetLineType(uint16_t style) override { ScreenDraw.SetLineStyle(style); }
  void SetTextStyle(int font, Real angle, Real height, Real width) override {
    ScreenDraw.SetTextStyle(font, angle, height, 0.95L * width);
  }
  void Pause(int ms) override { GraphWindowModel().SleepMs(ms); }

  void Line(Real x1, Real y1, Real x2, Real y2) override { ScreenDraw.Line(x1, y1, x2, y2); }
  bool KeepsLineChains() const override { return true; }
  void LineChain(const Real* xy, size_t n) override { ScreenDraw.Polyline(xy, n); }
  void Circle(Real x, Real y, Real r) override { ScreenDraw.Circle(x, y, r); }
  void Arc(Real x, Real y, Real a1, Real a2, Real r) override {
    if (FullCircle(a1, a2)) return ScreenDraw.Circle(x, y, r);
    ScreenDraw.Arc(x, y, a1, a2, r);
  }
  void Text(const std::string& s, Real x, Real y) override { ScreenDraw.OutText(s, x, y); }
  // The display list holds the corners in outline order.
  void Solid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4) override {
    ScreenDraw.Solid(x1, y1, x2, y2, x4, y4, x3, y3);
  }
};

}  // namespace

std::unique_ptr<CadDevice> MakeScreenDevice() { return std::make_unique<ScreenDevice>(); }

}  // namespace qir8::graphics
