// The graphics window's display list and its view state, without any widget. Every screen drawing is
// made of records appended here (through ScreenDraw); the window widget replays the list on every
// paint through ReplayCursor onto a ReplayPainter in device pixels. Zoom and pan change only the pixel
// rectangle through which the list is replayed, never the list.
//
// Records are typed; their reals are rounded to 8 significant digits when appended. RecordText gives
// a record's text form: the decimal code, then its fields, all separated by ";" (reals in the shortest
// text of at most 8 significant digits, '.' as decimal point).
//
//   code  record      fields
//   1     move        x; y
//   2     line to     x; y
//   3     circle      x; y; r
//   4     line        x1; y1; x2; y2
//   5     arc         x1; y1; x2; y2 (bounding square); x3; y3 (start); x4; y4 (end)
//   6     text        x; y; text (the rest of the record, may hold ";")
//   7     solid       x1; y1; x2; y2; x3; y3; x4; y4 (corners in outline order)
//   8     colour      n
//   9     text style  height; width; font; angle
//   10    window      vx1; vy1; vx2; vy2 (integer pixels); wx1; wy1; wx2; wy2
//   11    line style  style 0..3
//   12    line width  width
//   13    pause       milliseconds
//   14    frame area  x1; y1; x2; y2 (world rectangle of the window in force)
//   15    polyline    n; x1; y1; ... xn; yn (n >= 2 points joined by straight lines, drawn as the n - 1
//                     line records between them would be; the points are kept beside the records)
//
// An animation draws its still picture, then a frame area, then its frames: from the frame area on
// the replay draws nothing outside that rectangle (until the next window record), and erasing in
// colour 0 brings back the still picture beneath instead of painting the background over it, so
// that each frame's erase pass takes away exactly what the frame drew.
//
// GUI thread only. Nothing here sleeps, shows a dialog or processes events.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/real.h"
#include "graphics/print_settings.h"

namespace qir8::graphics {

using foundation::Real;

enum DisplayCode : uint8_t {
  kRecMove = 1,
  kRecLineTo = 2,
  kRecCircle = 3,
  kRecLine = 4,
  kRecArc = 5,
  kRecText = 6,
  kRecSolid = 7,
  kRecColor = 8,
  kRecTextStyle = 9,
  kRecWindow = 10,
  kRecLineStyle = 11,
  kRecLineWidth = 12,
  kRecPause = 13,
  kRecFrameArea = 14,
  kRecPolyline = 15,
};

struct DisplayRecord {
  uint8_t code = 0;
  uint8_t count = 0;         // number of numeric fields used in v
  uint32_t text = 0;         // text records: index into the list's texts; polylines: of the first
                             // point's x among the list's point coordinates
  std::array<double, 8> v{};  // fields in record order (integers held exactly); polylines: n only
};

class DisplayRecordList {
 public:
  void Clear();
  // Room for n records and the given number of polyline points in all, so that a long recording
  // does not copy the list as it grows; only a hint (where the memory is not there the list grows
  // as before).
  void Reserve(size_t n, size_t points = 0);
  size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  const DisplayRecord& operator[](size_t i) const { return records_[i]; }
  const std::string& TextOf(const DisplayRecord& r) const { return texts_[r.text]; }
  // A polyline record's coordinates x1, y1, x2, y2 ... (2 n values, n = r.v[0]).
  const double* PointsOf(const DisplayRecord& r) const { return points_.data() + r.text; }
  // Points kept for all polyline records.
  size_t PointCount() const { return points_.size() / 2; }
  // Records and polyline points together: what a bound on the list's memory counts.
  size_t Footprint() const { return records_.size() + PointCount(); }

  // Appends a record of reals (rounded to 8 significant digits) or integers (kept exactly).
  void AppendReals(uint8_t code, std::initializer_list<Real> values);
  void AppendInts(uint8_t code, std::initializer_list<long> values);
  void AppendText(Real x, Real y, const std::string& text);
  void AppendTextStyle(Real height, Real width, int font, Real angle);
  // Every text record that ends with from ends with to instead; returns how many.
  size_t ReplaceTextEnding(const std::string& from, const std::string& to);
  void AppendWindow(int vx1, int vy1, int vx2, int vy2, Real wx1, Real wy1, Real wx2, Real wy2);
  // A polyline through n points xy[0], xy[1] .. xy[2n - 2], xy[2n - 1] (reals rounded to 8
  // significant digits); fewer than 2 points append nothing. Where the point store is full it
  // becomes the n - 1 line records. Records of equal points may share them.
  void AppendPolyline(const Real* xy, size_t n);

  // The record's text form.
  std::string RecordText(size_t i) const;

 private:
  std::vector<DisplayRecord> records_;
  std::vector<std::string> texts_;
  std::vector<double> points_;
  // The polylines appended last, by a hash of their rounded points: a polyline drawn again with the
  // same points (an animation's erase pass, a wheel that stands still) shares the points kept.
  struct RecentPolyline {
    uint64_t hash = 0;
    uint32_t first = 0, n = 0;
  };
  static constexpr size_t kRecentPolylines = 16384;  // a power of two
  std::vector<RecentPolyline> recent_;
  std::vector<double> rounded_;  // the polyline being appended
};

struct PixelRect {
  int x1 = 0, y1 = 0, x2 = 1, y2 = 1;
};
struct WorldRect {
  Real x1 = 0, y1 = 0, x2 = 1, y2 = 1;
};

// Window state: the list, the pixel viewport, the world window and the world-to-pixel scales.
struct GraphWindowStateRecord {
  DisplayRecordList DisplayList;
  bool PrintReplay = false;
  PixelRect Viewport;       // vx1, vy1 (top row), vx2, vy2 (bottom row)
  WorldRect WorldWindow;    // wx1, wy1, wx2, wy2
  WorldRect SavedLimits;
  PixelRect SavedViewport;
  Real ScaleX = 1;          // pixels per world unit
  Real ScaleY = 1;
  PixelRect RubberBand;
};

struct GraphSettingsRecord {
  GraphSettingsRecord();
  Real ZoomFactor = 1.2;
  Real PanStep = 0.1;
  PixelRect ZoomRect{0, 0, 640, 480};  // x1, y1 (lower edge), x2, y2 (upper edge)
  WorldRect ZoomWorld{0, 0, 1, 1};     // wzx1, wzy1, wzx2, wzy2
  bool Isotropic = true;
  uint32_t BackgroundColor = 1;        // colour value $00BBGGRR
  Real AspectFactor = 1;
  std::string GraphFontName = "Arial";
  Real GraphTextWidthFactor = 0.8;
  Real GraphTextHeightFactor = 1.0;
  uint16_t GraphTextStyle = 3;         // bits: 1 bold, 2 italic, 4 underline, 8 strike-out
  std::array<uint32_t, 17> Palette{};  // colour values of colour numbers 0..16
};

extern GraphWindowStateRecord GraphWindowState;
extern GraphSettingsRecord GraphSettings;

// A screen text's character cell (the font's ascent and descent) for the height of its text
// style, in world units; it runs from a quarter of its height below the text's point to three
// quarters above it.
inline Real ScreenTextCellHeight(Real styleHeight) {
  return 1.6L * styleHeight * GraphSettings.GraphTextHeightFactor;
}
inline constexpr Real kScreenTextCellAbove = 0.75L;

// The 17 start colours of the palette.
void ResetGraphicsPalette();

// The appending operations and the view state of the graphics window (the widget forwards its paint
// to ReplayCursor and its zoom keys and mouse to SetScale). One instance: GraphWindowModel().
class GraphWindowModelType {
 public:
  int TextSizeMode = 0;
  bool Dragging = false;
  bool DoubleClicked = false;
  int LastColor = -1;
  uint16_t LastLineStyle = 99;
  uint16_t LastLineWidth = 1;
  bool SingleStep = false;

  // Called when the window is to repaint (Clear, ClearViewPort) and to set the cursor (true: wait).
  std::function<void()> RequestRepaint;
  std::function<void(bool wait)> SetCursor;

  // Start values of the window's own fields and of GraphWindowState.
  void FormCreate();

  // Empties the list and starts a new drawing (the last colour, line style and width are forgotten).
  void Clear();
  // Viewport as fractions of the drawing area (y from the bottom), world window in world units.
  // A world window of zero width or height: the record is appended, AbortFlag set, zoom kept.
  void SetWindow(bool isotropic, bool border, Real vx1, Real vy1, Real vx2, Real vy2, Real wx1,
                 Real wy1, Real wx2, Real wy2);
  void Header(Real x1, Real y1, Real x2, Real y2);
  void SaveLimit();
  void RestoreLimit();
  void ReSetWindow();
  void Regen();
  // The zoom rectangle in viewport pixels (y1 the lower edge); ignored when empty.
  void SetScale(int x1, int y1, int x2, int y2);
  void ResetZoom();
  void SaveViewPort();
  void RetrieveViewPort();
  void ClearViewPort();

  void circle(Real x, Real y, Real r);
  void line(Real x1, Real y1, Real x2, Real y2);
  // Straight lines through n points (x, y pairs in xy): one polyline record.
  void polyline(const Real* xy, size_t n);
  // Counter-clockwise from startAngle to endAngle (degrees); sweeps under 4 degrees become a line.
  void Arc(Real cx, Real cy, Real startAngle, Real endAngle, Real r);
  void Rectangle(Real x1, Real y1, Real x2, Real y2);
  void OutTextXY(const std::string& s, Real x, Real y);
  void Solid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4);
  void SetColor(int n);
  int GetColor() const { return LastColor; }
  void SetLineStyle(uint16_t style);
  void SetLineStyleName(const std::string& name);
  void SetLineWidth(uint16_t width);
  void SetTextStyle(int font, Real angle, Real height, Real width);
  void SleepMs(int ms);
  // The rectangle an animation's frames move in (world units of the window in force): see code 14.
  void FrameArea(Real x1, Real y1, Real x2, Real y2);
  void SetTextSizeMode(int mode) { TextSizeMode = mode; }
  Real EinX(Real f) const;
  Real EinY(Real f) const;
  static bool GetDirection(Real angle);
  void DrawVeldranLogo();

  // Screen mapping of world points to window pixels with the zoom in force.
  int ScreenX(Real x) const;
  int ScreenY(Real y) const;
};

GraphWindowModelType& GraphWindowModel();

// What the replay draws on: a canvas in device pixels. Colours are values $00BBGGRR.
struct ReplayFont {
  std::string face;
  int heightPx = 0;
  int widthPx = 0;
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int weight = 100;
  bool italic = false, underline = false, strikeOut = false;
  uint32_t color = 0;
};

class ReplayPainter {
 public:
  virtual ~ReplayPainter() = default;
  virtual void SetColor(uint32_t color) = 0;   // pen, brush and font colour
  virtual void SetPenStyle(int style) = 0;     // 0 solid, 1 dotted, 2 dash-dot, 3 dashed
  virtual void SetPenWidth(int width) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;       // from the pen position; moves the pen
  virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;  // outline only
  // Arc of the ellipse in the box (x1, y1)-(x2, y2), counter-clockwise on the screen from the ray
  // through (x3, y3) to the ray through (x4, y4).
  virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
  virtual void Polygon(const std::array<int, 4>& xs, const std::array<int, 4>& ys) = 0;  // filled
  // text as the screen shows it (UTF-8); (x, y) its top left corner.
  virtual void Text(int x, int y, const std::string& text, const ReplayFont& font) = 0;
  // From a frame area on: nothing drawn outside the pixel rectangle (x1, y1)-(x2, y2) (corners
  // included), and the picture drawn so far kept as the still picture beneath the frames.
  virtual void BeginFrames(int x1, int y1, int x2, int y2) = 0;
  // The end of the frame area (a new window): drawing anywhere again.
  virtual void EndFrames() = 0;
  // Colour 0 inside a frame area: pen, brush and text draw the still picture kept by BeginFrames
  // (on a device that cannot keep it, the background colour) until the next SetColor.
  virtual void SetErase() = 0;
};

enum class ReplayStop {
  Finished,     // the end of the list
  Pause,        // a pause record: resume after pauseMs
  SingleStep,   // a colour-0 record while SingleStep is on: ask, then ContinueStep and resume
  ZeroWindow,   // a window of zero world width or height: AbortFlag set, the replay ends
  SliceSpent,   // the slice's budget is spent: Run again to go on from the next record
};

// How much one Run may draw before it returns SliceSpent (0: no limit). The clock is read every
// 256 records, so a slice may run over its time by that much.
struct ReplayBudget {
  size_t records = 0;
  int ms = 0;
};

struct ReplayResult {
  ReplayStop stop = ReplayStop::Finished;
  int pauseMs = 0;
  size_t index = 0;  // the record at which it stopped
};

// A replay of the whole list, resumable at pauses and single steps.
class ReplayCursor {
 public:
  explicit ReplayCursor(ReplayPainter* painter);
  // Replays onto a printer page of pw x ph device pixels instead of the screen, through the
  // printer mapping: x = nearest(pw PrintMarginX / 210) + nearest(pw sx PrintScaleX / W),
  // y = nearest(pw PrintMarginY / 210) + nearest(ph sy PrintScaleY / H), with (sx, sy) the
  // unrounded screen position and W x H the drawing area; pen widths 4 times, palette colours only
  // with WindowsPrintMode 2 or 3 (else black), the border of PrintBorder first. Call before Run.
  void SetPrinterPage(int pw, int ph);
  ReplayResult Run(ReplayBudget budget = {});
  // After a SingleStep stop: endStep true ends single stepping for this and later replays.
  void ContinueStep(bool endStep);
  bool finished() const { return finished_; }
  size_t position() const { return index_; }

 private:
  void Draw(const DisplayRecord& r);
  void TakeMapping();
  int X(double x) const;
  int Y(double y) const;
  uint32_t PenColor(int n) const;
  void DrawPrintBorder();

  ReplayPainter* painter_;
  size_t index_ = 0;
  bool started_ = false;
  bool finished_ = false;
  bool stepAnswered_ = false;
  int color_ = 1;
  Real textHeight_ = 3.5, textWidth_ = 3.5, textAngle_ = 0;
  uint32_t currentTextColor_ = 0;
  bool frames_ = false;  // a frame area is in force
  // The screen mapping in double, taken at the start and at every window record.
  double vx1_ = 0, vy2_ = 0, zx1_ = 0, zy1_ = 0, sx_ = 1, sy_ = 1;
  bool printer_ = false;
  double pw_ = 0, ph_ = 0;
};

}  // namespace qir8::graphics
