/*
 * Drawing calls are kept as small records in world coordinates and replayed later on a painter,
 * for the screen or a printer page. The window model's drawing methods append to
 * GraphWindowState.DisplayList, with coordinates rounded to 8 significant digits; SetWindow also
 * sets viewport, world window and scales. ReplayCursor::Run walks the list in slices, turns
 * records into painter calls through X and Y, and reports why it stopped. Both sides share
 * GraphWindowState and GraphSettings, and a replayed window record writes them again. Drawing
 * records hold no mapping of their own, so the window record they belong to must come before them.
 */
#include "graphics/display_list.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>

#include "foundation/program_state.h"
#include "graphics/print_settings.h"
#include "graphics/real_format.h"

namespace qir8::graphics {

using foundation::ProgramState;
using foundation::CurrentCalc;

// Shared by recording and replay: a replayed window record overwrites Viewport, WorldWindow and
// the scales, so after a run they describe the last window replayed.
GraphWindowStateRecord GraphWindowState;
GraphSettingsRecord GraphSettings;

namespace {

// Powers of ten up to 1e22 are exact in a double, which is why Round8 takes its fast path only up
// to that exponent.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Powers of ten 1e-15 .. 1e30: the decimal exponents the fast path of Round8 handles, and one more.
constexpr double kPow10From15[] = {
    1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,
    1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16,
    1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30};

// floor(log10 a) for a finite a > 0: from the binary exponent b, log10 a lies in
// [b log10(2), (b + 1) log10(2)), so one comparison with a power of ten decides between the two
// candidates; outside the table the logarithm itself.
int DecimalExponent(double a) {
  // The 11 exponent bits of the double, still with their bias of 1023.
  const auto biased = static_cast<int>((std::bit_cast<uint64_t>(a) >> 52) & 0x7ff);
  if (biased != 0) {  // not subnormal
    // For 12 the binary exponent is 3, 3 * 0.30103 floors to 0, and 12 >= 10 raises the answer to
    // 1; for 5 it stays 0. Index e + 16 is the power 10^(e + 1), so e = -16 reaches the first
    // entry and e = 29 the last.
    const int e = static_cast<int>(std::floor((biased - 1023) * 0.30102999566398119521));
    if (e >= -16 && e <= 29) return a >= kPow10From15[e + 16] ? e + 1 : e;
  }
  return static_cast<int>(std::floor(std::log10(a)));
}

// 8 significant digits, fast path by powers of ten; the exact text route for extreme magnitudes.
double Round8(Real value) {
  // Whatever is not finite as a double is stored as 0, so the list holds no NaN or infinity from
  // here; 0 itself must leave early because it has no decimal exponent.
  double x = static_cast<double>(value);
  if (!std::isfinite(x) || x == 0) return 0;
  int e = DecimalExponent(std::fabs(x));
  int k = 7 - e;
  // 1234.56789 has e = 3 and k = 4: 12345678.9 rounds to 12345679, and dividing by 1e4 gives
  // 1234.5679. Dividing by the exact 1e4 rounds once, where multiplying by an inexact 1e-4 would
  // add a second error.
  if (k >= 0 && k <= 22) return std::nearbyint(x * kPow10[k]) / kPow10[k];
  if (k < 0 && -k <= 22) return std::nearbyint(x / kPow10[-k]) * kPow10[-k];
  return RoundTo8Digits(x);
}

int Nearest(Real v) {
  if (!std::isfinite(v)) return 0;
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  return static_cast<int>(std::nearbyint(v));
}

// Falls back to 640 x 480 while no size is set, so that PageScale and Header do not divide by
// zero.
int PixelsW() { return ProgramState.GraphPixelsX > 0 ? ProgramState.GraphPixelsX : 640; }
int PixelsH() { return ProgramState.GraphPixelsY > 0 ? ProgramState.GraphPixelsY : 480; }

// Printer pixels per screen pixel on a page of pw x ph: one scale across and up, the smaller of
// the two, so that the page keeps the screen's proportions and a circle stays round.
double PageScale(int pw, int ph) {
  // A page of 1280 x 1440 for a 640 x 480 screen gives min(2, 3) = 2.
  return std::min(static_cast<double>(pw) / PixelsW(), static_cast<double>(ph) / PixelsH());
}

}  // namespace

// Seventeen entries, so that colour numbers 1 to 16 index the palette directly without an offset.
GraphSettingsRecord::GraphSettingsRecord() {
  Palette = {0x000000, 0x800000, 0x00FF00, 0xFFFF00, 0x0000FF, 0x800080, 0x000080, 0xC0C0C0, 0xB0B0B0,
             0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF, 0x000000};
}

// Takes the default from a newly constructed record; the other settings keep their values.
void ResetGraphicsPalette() { GraphSettings.Palette = GraphSettingsRecord().Palette; }

// --- DisplayList

void DisplayRecordList::Clear() {
  // The slots of recent_ name positions in points_, so they are emptied together with it; the
  // table keeps its size.
  records_.clear();
  texts_.clear();
  points_.clear();
  std::fill(recent_.begin(), recent_.end(), RecentPolyline{});
}

// A hint only, which changes no contents. points counts pairs, while points_ stores x and y as
// separate doubles, hence the factor 2.
void DisplayRecordList::Reserve(size_t n, size_t points) {
  try {
    records_.reserve(n);
    points_.reserve(2 * points);
  } catch (const std::exception&) {
    // Not enough memory for all at once: the records are appended one by one as before.
  }
}

// Fills the record in place, one slot per value, so the list must fit into r.v; arcs and solids
// are the longest here with eight values.
void DisplayRecordList::AppendReals(uint8_t code, std::initializer_list<Real> values) {
  DisplayRecord& r = records_.emplace_back();
  r.code = code;
  for (Real v : values) r.v[r.count++] = Round8(v);
}

// xy holds n points as x, y pairs. Fewer than two points draw nothing and leave no record, so Draw
// can count on a first point.
void DisplayRecordList::AppendPolyline(const Real* xy, size_t n) {
  if (n < 2) return;
  if (points_.size() + 2 * n > UINT32_MAX) {
    // The record could not name its first point: the same lines, one record each.
    for (size_t i = 1; i < n; ++i)
      AppendReals(kRecLine, {xy[2 * i - 2], xy[2 * i - 1], xy[2 * i], xy[2 * i + 1]});
    return;
  }
  // Rounding comes before hashing so that the comparison below is made with values in the form
  // they are stored. The buffer is a member, so its memory is reused from call to call.
  rounded_.resize(2 * n);
  // Every bit of every value reaches the slot's low bits (a polyline turned by 180 degrees, all
  // signs flipped, hashes apart from the unturned one).
  uint64_t hash = n;
  for (size_t i = 0; i < 2 * n; ++i) {
    rounded_[i] = Round8(xy[i]);
    hash ^= std::bit_cast<uint64_t>(rounded_[i]) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
  }
  // The table is made at the first polyline. Each hash has exactly one slot, and a newer polyline
  // displaces the one there; the mask works as a remainder only if kRecentPolylines is a power of
  // two.
  if (recent_.empty()) recent_.resize(kRecentPolylines);
  RecentPolyline& slot = recent_[hash & (kRecentPolylines - 1)];
  // An equal hash does not prove equal points, so memcmp decides. The test against points_.size()
  // has to come first, since it keeps memcmp inside the stored points.
  const bool same = slot.hash == hash && slot.n == n && slot.first + 2 * n <= points_.size() &&
                    std::memcmp(rounded_.data(), points_.data() + slot.first, 2 * n * sizeof(double)) == 0;
  if (!same) {
    // The start is taken before the points are appended, while points_.size() is still the index
    // of the first new value. A repeated polyline skips this and shares the points stored earlier.
    slot = {hash, static_cast<uint32_t>(points_.size()), static_cast<uint32_t>(n)};
    points_.insert(points_.end(), rounded_.begin(), rounded_.end());
  }
  DisplayRecord& r = records_.emplace_back();
  r.code = kRecPolyline;
  r.count = 1;
  r.v[0] = static_cast<double>(n);
  // For a polyline, text is an index into points_ counted in doubles, not in points; for a text
  // record it is an index into texts_.
  r.text = slot.first;
}

// Whole numbers go in without Round8, so a pause or a colour number keeps all its digits.
void DisplayRecordList::AppendInts(uint8_t code, std::initializer_list<long> values) {
  DisplayRecord r;
  r.code = code;
  for (long v : values) r.v[r.count++] = static_cast<double>(v);
  records_.push_back(r);
}

void DisplayRecordList::AppendText(Real x, Real y, const std::string& text) {
  DisplayRecord r;
  r.code = kRecText;
  r.v[0] = Round8(x);
  r.v[1] = Round8(y);
  r.count = 2;
  // Index of the string about to be appended, so it must be read before push_back.
  r.text = static_cast<uint32_t>(texts_.size());
  texts_.push_back(text);
  records_.push_back(r);
}

// Changes the stored strings and leaves the records alone, since these refer to texts by index.
// With from " kN" and to " N", "5 kN" becomes "5 N". An empty from matches every text and appends
// to. Returns the number of texts changed.
size_t DisplayRecordList::ReplaceTextEnding(const std::string& from, const std::string& to) {
  size_t n = 0;
  for (const DisplayRecord& r : records_) {
    if (r.code != kRecText) continue;
    std::string& text = texts_[r.text];
    if (text.size() < from.size() || text.compare(text.size() - from.size(), from.size(), from) != 0)
      continue;
    text.replace(text.size() - from.size(), from.size(), to);
    ++n;
  }
  return n;
}

void DisplayRecordList::AppendTextStyle(Real height, Real width, int font, Real angle) {
  DisplayRecord r;
  r.code = kRecTextStyle;
  // The order is height, width, font, angle, unlike the parameters of SetTextStyle; Draw and
  // RecordText rely on these positions.
  r.v = {Round8(height), Round8(width), static_cast<double>(font), Round8(angle)};
  r.count = 4;
  records_.push_back(r);
}

void DisplayRecordList::AppendWindow(int vx1, int vy1, int vx2, int vy2, Real wx1, Real wy1, Real wx2,
                               Real wy2) {
  DisplayRecord r;
  r.code = kRecWindow;
  // Slots 0 to 3 are whole pixels, slots 4 to 7 rounded world limits; Run compares 4 with 6 and 5
  // with 7 to find an empty window.
  r.v = {static_cast<double>(vx1), static_cast<double>(vy1), static_cast<double>(vx2),
         static_cast<double>(vy2), Round8(wx1), Round8(wy1), Round8(wx2), Round8(wy2)};
  r.count = 8;
  records_.push_back(r);
}

// One record as text: code, values, then the string or the points, separated by semicolons. A
// polyline of two points gives its code, 2 and four coordinates. An index past the end throws,
// through at().
std::string DisplayRecordList::RecordText(size_t i) const {
  const DisplayRecord& r = records_.at(i);
  std::string s = IntText(r.code);
  // Must agree with the Append methods: the slots named here were stored as whole numbers and
  // print without the format for reals.
  auto isInt = [&r](int k) {
    switch (r.code) {
      case kRecColor:
      case kRecLineStyle:
      case kRecLineWidth:
      case kRecPause:
        return true;
      case kRecTextStyle:
        return k == 2;
      case kRecWindow:
        return k < 4;
      case kRecPolyline:
        return k == 0;
      default:
        return false;
    }
  };
  for (int k = 0; k < r.count; ++k) {
    s += ';';
    s += isInt(k) ? IntText(static_cast<long long>(r.v[k])) : ListRealText(r.v[k]);
  }
  if (r.code == kRecText) s += ";" + texts_[r.text];
  if (r.code == kRecPolyline) {
    const double* p = PointsOf(r);
    for (size_t k = 0; k < 2 * static_cast<size_t>(r.v[0]); ++k) {
      s += ';';
      s += ListRealText(p[k]);
    }
  }
  return s;
}

// --- the window model

GraphWindowModelType& GraphWindowModel() {
  // Built on the first call and kept until the program ends, so everyone who calls this works on
  // the same model.
  static GraphWindowModelType model;
  return model;
}

void GraphWindowModelType::FormCreate() {
  TextSizeMode = 0;
  Dragging = false;
  DoubleClicked = false;
  // With -1 and 99 as the last values, the first ordinary colour and line style differ from them
  // and are recorded. Width starts at 1 because Run gives the painter that width, so an initial
  // SetLineWidth(1) needs no record.
  LastColor = -1;
  LastLineStyle = 99;
  LastLineWidth = 1;
  SingleStep = false;
  GraphWindowState.DisplayList.Clear();
  GraphWindowState.PrintReplay = false;
  GraphWindowState.Viewport = PixelRect{0, 0, 1, 1};
  GraphWindowState.WorldWindow = WorldRect{0, 0, 1, 1};
  GraphWindowState.SavedLimits = WorldRect{0, 0, 1, 1};
  GraphWindowState.SavedViewport = PixelRect{0, 0, 1, 1};
  GraphWindowState.ScaleX = GraphWindowState.ScaleY = 1;
}

// The remembered colour, style and width must go with the list. Otherwise setting the same colour
// again would be taken for a repetition, and the new list would lack its record. The window and
// scales stay as they are.
void GraphWindowModelType::Clear() {
  GraphWindowState.DisplayList.Clear();
  LastColor = -1;
  LastLineStyle = 99;
  LastLineWidth = 1;
  if (RequestRepaint) RequestRepaint();
}

// vx1 to vy2 are fractions of the drawing area with y upward, wx1 to wy2 the world limits shown
// there. On 640 x 480 the full area with a border becomes the pixels 1, 1, 639, 479; y is taken
// from 1 because pixels count downward.
void GraphWindowModelType::SetWindow(bool isotropic, bool border, Real vx1, Real vy1, Real vx2,
                                     Real vy2, Real wx1, Real wy1, Real wx2, Real wy2) {
  const int W = PixelsW(), H = PixelsH();
  PixelRect v{Nearest(vx1 * W), Nearest((1 - vy2) * H), Nearest(vx2 * W), Nearest((1 - vy1) * H)};
  if (border) {
    v.x1 += 1;
    v.y1 += 1;
    v.x2 -= 1;
    v.y2 -= 1;
  }
  GraphWindowState.Viewport = v;
  // Recorded before the test for an empty window, so a replay meets that window too and stops at
  // it.
  GraphWindowState.DisplayList.AppendWindow(v.x1, v.y1, v.x2, v.y2, wx1, wy1, wx2, wy2);
  GraphWindowState.WorldWindow = WorldRect{wx1, wy1, wx2, wy2};
  // Viewport, world window and this flag must all be in place before SetScale, which reads them
  // from the shared state.
  GraphSettings.Isotropic = isotropic;
  if (wx1 == wx2 || wy1 == wy2) {
    CurrentCalc().AbortFlag = 1;
    return;
  }
  // The whole viewport as zoom rectangle: setting a window ends any zoom.
  SetScale(v.x1, v.y1, v.x2, v.y2);
}

void GraphWindowModelType::Header(Real x1, Real y1, Real x2, Real y2) {
  const Real W = PixelsW(), H = PixelsH();
  // The aspect of the window being set, not of the one before it; a window without extent has 1.
  // It is the ratio of the drawing area's scale in x to its scale in y before they are made equal,
  // (W / dx) / (H / dy): above 1 the picture is narrower than the area, below 1 lower.
  const Real dx = x2 - x1, dy = y2 - y1;
  Real k = 1;
  // On 640 x 480, limits of 160 x 120 give 1 * 4 / 4 = 1, and limits of 80 x 120 give 1 * 8 / 4 =
  // 2.
  if (dx != 0 && dy != 0 && W > 0 && H > 0) k = (W * 0.75L / H) * 640 / dx / (480 / dy);
  GraphSettings.AspectFactor = std::isfinite(k) ? k : 1;
  SetWindow(true, true, 0, 0, 1, 1, x1, y1, x2, y2);
  SetLineStyle(0);
  // Must follow SetWindow, because it copies the world window now in force for RestoreLimit.
  SaveLimit();
}

void GraphWindowModelType::SaveLimit() { GraphWindowState.SavedLimits = GraphWindowState.WorldWindow; }

// Goes through SetWindow, so it appends a window record and ends any zoom.
void GraphWindowModelType::RestoreLimit() {
  const WorldRect s = GraphWindowState.SavedLimits;
  SetWindow(true, true, 0, 0, 1, 1, s.x1, s.y1, s.x2, s.y2);
}

void GraphWindowModelType::ReSetWindow() {
  SetWindow(true, false, 0, 0, 1, 1, 0, 0, 1, 1);
  ResetZoom();
}

// Appends two window records, the saved limits first and then a unit window, which is the one in
// force at the end; the repaint is asked for only after the scales are settled.
void GraphWindowModelType::Regen() {
  RestoreLimit();
  SetWindow(true, true, 0, 0, 1, 1, 0, 0, 1, 1);
  ResetZoom();
  const PixelRect z = GraphSettings.ZoomRect;
  SetScale(z.x1, z.y1, z.x2, z.y2);
  ClearViewPort();
}

// Takes a pixel rectangle of the viewport as the zoom and derives its world limits and the scales
// in pixels per world unit. With a viewport of 0 to 640 showing 0 to 160, zooming to 320 to 640
// gives the world limits 80 to 160 and raises the x scale from 4 to 8. An empty rectangle changes
// nothing.
void GraphWindowModelType::SetScale(int x1, int y1, int x2, int y2) {
  if (x1 == x2 || y1 == y2) return;
  GraphSettings.ZoomRect = PixelRect{x1, y1, x2, y2};
  const PixelRect& v = GraphWindowState.Viewport;
  const WorldRect& w = GraphWindowState.WorldWindow;
  // From here on an early return keeps the old ZoomWorld and scales, though ZoomRect is already
  // the new one.
  if (v.x2 == v.x1 || v.y2 == v.y1) return;
  WorldRect z;
  z.x1 = w.x1 + static_cast<Real>(x1 - v.x1) / (v.x2 - v.x1) * (w.x2 - w.x1);
  z.x2 = w.x1 + static_cast<Real>(x2 - v.x1) / (v.x2 - v.x1) * (w.x2 - w.x1);
  z.y1 = w.y1 + static_cast<Real>(y1 - v.y1) / (v.y2 - v.y1) * (w.y2 - w.y1);
  z.y2 = w.y1 + static_cast<Real>(y2 - v.y1) / (v.y2 - v.y1) * (w.y2 - w.y1);
  if (z.x2 == z.x1 || z.y2 == z.y1) return;
  GraphSettings.ZoomWorld = z;
  Real sx = (v.x2 - v.x1) / (z.x2 - z.x1);
  Real sy = (v.y2 - v.y1) / (z.y2 - z.y1);
  // An isotropic window keeps equal scales in pixels (the screen's pixels are square), whatever
  // the shape of the drawing area: the smaller scale wins, so that the whole world window fits.
  if (GraphSettings.Isotropic) {
    // Scales of 4 and 3 both become 3.
    if (sx >= sy)
      sx = sy;
    else
      sy = sx;
  }
  GraphWindowState.ScaleX = sx;
  GraphWindowState.ScaleY = sy;
}

void GraphWindowModelType::ResetZoom() {
  const PixelRect v = GraphWindowState.Viewport;
  SetScale(v.x1, v.y1, v.x2, v.y2);
}

// Only the rectangle is saved and brought back: neither call adds a window record or computes the
// scales again.
void GraphWindowModelType::SaveViewPort() { GraphWindowState.SavedViewport = GraphWindowState.Viewport; }
void GraphWindowModelType::RetrieveViewPort() { GraphWindowState.Viewport = GraphWindowState.SavedViewport; }

// Leaves the display list untouched and only calls the hooks that are set; the SetCursor(true)
// here is answered by SetCursor(false) when Run ends.
void GraphWindowModelType::ClearViewPort() {
  if (SetCursor) SetCursor(true);
  if (RequestRepaint) RequestRepaint();
}

void GraphWindowModelType::circle(Real x, Real y, Real r) {
  GraphWindowState.DisplayList.AppendReals(kRecCircle, {x, y, r});
}

void GraphWindowModelType::line(Real x1, Real y1, Real x2, Real y2) {
  GraphWindowState.DisplayList.AppendReals(kRecLine, {x1, y1, x2, y2});
}

void GraphWindowModelType::polyline(const Real* xy, size_t n) {
  GraphWindowState.DisplayList.AppendPolyline(xy, n);
}

namespace {

// Cosine and sine of an angle in degrees, exact at multiples of 90 degrees.
void CosSinDeg(Real a, Real* c, Real* s) {
  // Folds the angle into 0 to 360 first, so -90 becomes 270 and gives exactly (0, -1). Without the
  // exact cases, the rounded pi would leave tiny remainders where 0 belongs.
  Real m = std::fmod(a, 360.0L);
  if (m < 0) m += 360;
  if (m == 0) return void((*c = 1, *s = 0));
  if (m == 90) return void((*c = 0, *s = 1));
  if (m == 180) return void((*c = -1, *s = 0));
  if (m == 270) return void((*c = 0, *s = -1));
  *c = std::cos(m * M_PIl / 180);
  *s = std::sin(m * M_PIl / 180);
}

}  // namespace

void GraphWindowModelType::Arc(Real cx, Real cy, Real a1, Real a2, Real r) {
  // The counterclockwise sweep: from 350 to 10 degrees the difference -340 becomes 20.
  Real sweep = std::fmod(a2 - a1, 360.0L);
  if (sweep < 0) sweep += 360;
  Real c1, s1, c2, s2;
  CosSinDeg(a1, &c1, &s1);
  CosSinDeg(a2, &c2, &s2);
  Real xs = cx + r * c1, ys = cy + r * s1;
  Real xe = cx + r * c2, ye = cy + r * s2;
  // Below 4 degrees the chord stays within about 0.06 % of r from the arc, so a line stands in for
  // it.
  if (sweep < 4) {
    line(xs, ys, xe, ye);
    return;
  }
  // The record holds the corners of the circle's box, then the start and end points rather than
  // angles; Draw passes them on in this layout.
  GraphWindowState.DisplayList.AppendReals(kRecArc, {cx - r, cy - r, cx + r, cy + r, xs, ys, xe, ye});
}

void GraphWindowModelType::Rectangle(Real x1, Real y1, Real x2, Real y2) {
  line(x2, y1, x2, y2);
  line(x1, y1, x2, y1);
  line(x1, y2, x1, y1);
  line(x2, y2, x1, y2);
}

void GraphWindowModelType::OutTextXY(const std::string& s, Real x, Real y) {
  GraphWindowState.DisplayList.AppendText(x, y, s);
}

void GraphWindowModelType::Solid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4) {
  GraphWindowState.DisplayList.AppendReals(kRecSolid, {x1, y1, x2, y2, x3, y3, x4, y4});
}

// Numbers above MaxColorIndex and repetitions leave no record. Two calls with 0 in a row therefore
// make one stop in single-step replay, not two.
void GraphWindowModelType::SetColor(int n) {
  if (n > static_cast<int>(ProgramState.MaxColorIndex) || n == LastColor) return;
  LastColor = n;
  GraphWindowState.DisplayList.AppendInts(kRecColor, {n});
}

void GraphWindowModelType::SetLineStyle(uint16_t style) {
  if (style == LastLineStyle) return;
  LastLineStyle = style;
  GraphWindowState.DisplayList.AppendInts(kRecLineStyle, {style});
}

// Names must match exactly, in capitals; an unknown name gives style 0.
void GraphWindowModelType::SetLineStyleName(const std::string& name) {
  uint16_t style = 0;
  if (name == "DOTTED" || name == "PUNKT")
    style = 1;
  else if (name == "CENTER" || name == "DASHDOT" || name == "STRICHPUNKT")
    style = 2;
  else if (name == "DASHED" || name == "HIDDEN" || name == "VERDECKT")
    style = 3;
  SetLineStyle(style);
}

void GraphWindowModelType::SetLineWidth(uint16_t width) {
  if (width == LastLineWidth) return;
  LastLineWidth = width;
  GraphWindowState.DisplayList.AppendInts(kRecLineWidth, {width});
}

// Unlike colour and line style, a repeated text style is recorded again.
void GraphWindowModelType::SetTextStyle(int font, Real angle, Real height, Real width) {
  GraphWindowState.DisplayList.AppendTextStyle(height, width, font, angle);
}

void GraphWindowModelType::SleepMs(int ms) { GraphWindowState.DisplayList.AppendInts(kRecPause, {ms}); }

// From this record until the next window record, replay takes colour 0 as erasing instead of as
// the background colour.
void GraphWindowModelType::FrameArea(Real x1, Real y1, Real x2, Real y2) {
  GraphWindowState.DisplayList.AppendReals(kRecFrameArea, {x1, y1, x2, y2});
}

// Turns a fraction of the window's width into a world length, not a position: 0.5 in a window from
// 10 to 170 gives 80. The zoom has no influence.
Real GraphWindowModelType::EinX(Real f) const {
  return f * (GraphWindowState.WorldWindow.x2 - GraphWindowState.WorldWindow.x1);
}
Real GraphWindowModelType::EinY(Real f) const {
  return f * (GraphWindowState.WorldWindow.y2 - GraphWindowState.WorldWindow.y1);
}

// True for directions nearer to the vertical, with 45 and 135 themselves excluded. Angles are not
// folded: 90, 270 and -90 give true, 450 gives false.
bool GraphWindowModelType::GetDirection(Real a) {
  return (a > 45 && a < 135) || (a > 225 && a < 315) || (a > -135 && a < -45);
}

void GraphWindowModelType::DrawVeldranLogo() {
  // The maker's mark in its own window: a framed name in the lower left corner.
  SetWindow(true, false, 0, 0, 1, 1, 0, 0, 160, 120);
  SetColor(9);
  Rectangle(2, 2, 42, 12);
  SetTextStyle(2, 0, 5, 4);
  OutTextXY("VELDRAN", 5, 5);
}

int GraphWindowModelType::ScreenX(Real x) const {
  return GraphWindowState.Viewport.x1 +
         Nearest((x - GraphSettings.ZoomWorld.x1) * GraphWindowState.ScaleX);
}

// Measured up from the viewport's lower edge, since pixel rows count downward: with y2 = 479 and
// scale 4, a point 10 units above the zoom's lower limit lies in row 439.
int GraphWindowModelType::ScreenY(Real y) const {
  return GraphWindowState.Viewport.y2 -
         Nearest((y - GraphSettings.ZoomWorld.y1) * GraphWindowState.ScaleY);
}

// --- replay

ReplayCursor::ReplayCursor(ReplayPainter* painter) : painter_(painter) {}

// Lets the next Run pass the colour 0 record at which it stopped. With endStep the shared model
// leaves single-step mode, so later colour 0 records no longer stop.
void ReplayCursor::ContinueStep(bool endStep) {
  if (endStep) GraphWindowModel().SingleStep = false;
  stepAnswered_ = true;
}

// Call again after a slice, step or pause stop: index_, the pen state and the mapping are kept in
// the cursor, and drawing goes on where it left off. A budget of 0 sets no limit.
ReplayResult ReplayCursor::Run(ReplayBudget budget) {
  GraphWindowModelType& model = GraphWindowModel();
  const DisplayRecordList& list = GraphWindowState.DisplayList;
  if (!started_) {
    started_ = true;
    color_ = 1;
    textHeight_ = textWidth_ = 3.5;
    textAngle_ = 0;
    model.LastLineStyle = 99;
    model.LastLineWidth = 1;
    painter_->SetPenWidth(1);
    // The border is drawn through X and Y, so the mapping must be taken before it.
    TakeMapping();
    if (printer_ && PrintSettings.PrintBorder) DrawPrintBorder();
  }
  ReplayResult result;
  const auto sliceStart = std::chrono::steady_clock::now();
  size_t drawn = 0;
  while (!finished_ && index_ < list.size()) {
    // At least one record is drawn before the budget is looked at, so even the smallest budget
    // makes progress.
    if (drawn > 0) {
      const bool recordsSpent = budget.records > 0 && drawn >= budget.records;
      // The clock is read only at every 256th record to keep its cost down, so a slice may run
      // over its time by that many records.
      const bool timeSpent = budget.ms > 0 && drawn % 256 == 0 &&
                             std::chrono::steady_clock::now() - sliceStart >=
                                 std::chrono::milliseconds(budget.ms);
      if (recordsSpent || timeSpent) {
        result.stop = ReplayStop::SliceSpent;
        result.index = index_;
        return result;
      }
    }
    const DisplayRecord& r = list[index_];
    // Stops before the colour 0 record is carried out, and index_ stays on it until ContinueStep
    // has answered.
    if (r.code == kRecColor && static_cast<int>(r.v[0]) == 0 && model.SingleStep && !stepAnswered_) {
      result.stop = ReplayStop::SingleStep;
      result.index = index_;
      return result;
    }
    // The answer counts for one record only, so the next colour 0 stops again.
    stepAnswered_ = false;
    // No scale can be derived from a window without extent, so the replay ends here for good and
    // the records after it are not drawn.
    if (r.code == kRecWindow && (r.v[4] == r.v[6] || r.v[5] == r.v[7])) {
      GraphWindowState.Viewport = PixelRect{static_cast<int>(r.v[0]), static_cast<int>(r.v[1]),
                                            static_cast<int>(r.v[2]), static_cast<int>(r.v[3])};
      GraphWindowState.WorldWindow = WorldRect{r.v[4], r.v[5], r.v[6], r.v[7]};
      CurrentCalc().AbortFlag = 1;
      finished_ = true;
      result.stop = ReplayStop::ZeroWindow;
      result.index = index_;
      if (model.SetCursor) model.SetCursor(false);
      return result;
    }
    Draw(r);
    ++index_;
    ++drawn;
    // index_ has already moved on, so the next Run starts after the pause, while the result names
    // the pause record itself. In a print replay pauses do not stop.
    if (r.code == kRecPause && !GraphWindowState.PrintReplay) {
      result.stop = ReplayStop::Pause;
      result.pauseMs = static_cast<int>(r.v[0]);
      result.index = index_ - 1;
      return result;
    }
  }
  finished_ = true;
  result.stop = ReplayStop::Finished;
  result.index = index_;
  if (model.SetCursor) model.SetCursor(false);
  return result;
}

// X and Y use this copy, not the shared state, so it must be taken again after every SetScale that
// is to affect the replay.
void ReplayCursor::TakeMapping() {
  vx1_ = GraphWindowState.Viewport.x1;
  vy2_ = GraphWindowState.Viewport.y2;
  zx1_ = static_cast<double>(GraphSettings.ZoomWorld.x1);
  zy1_ = static_cast<double>(GraphSettings.ZoomWorld.y1);
  sx_ = static_cast<double>(GraphWindowState.ScaleX);
  sy_ = static_cast<double>(GraphWindowState.ScaleY);
}

namespace {
int PixelOf(double v) {
  // The negated comparison also catches NaN, which goes to the lower limit here, whereas Nearest
  // gives 0 for it.
  if (!(v > -1e9)) return -1000000000;
  if (v > 1e9) return 1000000000;
  return static_cast<int>(std::nearbyint(v));
}
}  // namespace

// Must come before the first Run, which decides then whether to draw the print border. Sizes below
// 1 are raised to 1.
void ReplayCursor::SetPrinterPage(int pw, int ph) {
  printer_ = true;
  pw_ = std::max(1, pw);
  ph_ = std::max(1, ph);
}

int ReplayCursor::X(double x) const {
  if (!printer_) return static_cast<int>(vx1_) + PixelOf((x - zx1_) * sx_);
  // On paper the viewport's offset is added before scaling, so it grows with the picture. A margin
  // of 21 on a page 2100 wide shifts by 210 pixels.
  const double screen = (x - zx1_) * sx_ + vx1_;
  return PixelOf(pw_ * PrintSettings.PrintMarginX / 210) +
         PixelOf(PageScale(pw_, ph_) * screen * PrintSettings.PrintScaleX);
}
int ReplayCursor::Y(double y) const {
  if (!printer_) return static_cast<int>(vy2_) - PixelOf((y - zy1_) * sy_);
  const double screen = vy2_ - (y - zy1_) * sy_;
  // This margin too is measured by the page width, so equal margin settings give equal offsets
  // across and down.
  return PixelOf(pw_ * PrintSettings.PrintMarginY / 210) +
         PixelOf(PageScale(pw_, ph_) * screen * PrintSettings.PrintScaleY);
}

// The colour value of colour number n (1..16): the palette's, or black on a monochrome screen or a
// printout in WindowsPrintMode 1.
uint32_t ReplayCursor::PenColor(int n) const {
  const bool colour = printer_ ? ProgramState.WindowsPrintMode == 2 || ProgramState.WindowsPrintMode == 3
                               : ProgramState.ColorGraphics != 0;
  return colour ? GraphSettings.Palette[n] : 0;
}

void ReplayCursor::DrawPrintBorder() {
  // Traces the world window in force before the first record is replayed, and leaves the pen in
  // this colour until a colour record changes it.
  if (ProgramState.ColorGraphics) painter_->SetColor(GraphSettings.Palette[11]);
  const WorldRect& w = GraphWindowState.WorldWindow;
  const double x1 = static_cast<double>(w.x1), y1 = static_cast<double>(w.y1);
  const double x2 = static_cast<double>(w.x2), y2 = static_cast<double>(w.y2);
  painter_->MoveTo(X(x1), Y(y1));
  painter_->LineTo(X(x1), Y(y2));
  painter_->LineTo(X(x2), Y(y2));
  painter_->LineTo(X(x2), Y(y1));
  painter_->LineTo(X(x1), Y(y1));
}

void ReplayCursor::Draw(const DisplayRecord& r) {
  GraphWindowModelType& model = GraphWindowModel();
  const auto& v = r.v;
  switch (r.code) {
    case kRecMove:
      painter_->MoveTo(X(v[0]), Y(v[1]));
      break;
    case kRecLineTo:
      painter_->LineTo(X(v[0]), Y(v[1]));
      break;
    case kRecCircle:
      // World y grows upward, so y + r is the top edge of the box and goes first.
      painter_->Ellipse(X(v[0] - v[2]), Y(v[1] + v[2]), X(v[0] + v[2]), Y(v[1] - v[2]));
      break;
    case kRecLine:
      painter_->MoveTo(X(v[0]), Y(v[1]));
      painter_->LineTo(X(v[2]), Y(v[3]));
      break;
    case kRecPolyline: {
      const double* p = GraphWindowState.DisplayList.PointsOf(r);
      const size_t n = static_cast<size_t>(v[0]);
      painter_->MoveTo(X(p[0]), Y(p[1]));
      for (size_t i = 1; i < n; ++i) painter_->LineTo(X(p[2 * i]), Y(p[2 * i + 1]));
      break;
    }
    case kRecArc:
      painter_->Arc(X(v[0]), Y(v[3]), X(v[2]), Y(v[1]), X(v[4]), Y(v[5]), X(v[6]), Y(v[7]));
      break;
    case kRecText: {
      ReplayFont font;
      // Colour 0 writes in the background colour, a monochrome screen or print in black. A number
      // outside 0 to 16 keeps the colour of the text before.
      if (color_ == 0)
        font.color = GraphSettings.BackgroundColor;
      else if (!ProgramState.ColorGraphics || (printer_ && ProgramState.WindowsPrintMode == 1))
        font.color = 0;
      else if (color_ >= 1 && color_ <= 16)
        font.color = GraphSettings.Palette[color_];
      else
        font.color = currentTextColor_;
      currentTextColor_ = font.color;
      font.face = GraphSettings.GraphFontName;
      // Text sizes are world lengths, so they follow the zoom; the printer branch below replaces
      // both with page pixels.
      font.heightPx = PixelOf(static_cast<double>(textHeight_ * GraphWindowState.ScaleY));
      font.widthPx = PixelOf(static_cast<double>(textWidth_ * GraphWindowState.ScaleX));
      if (printer_) {
        const double k = PageScale(pw_, ph_);
        font.heightPx = PixelOf(k * static_cast<double>(textHeight_ * GraphWindowState.ScaleY *
                                                        PrintSettings.PrintScaleY));
        font.widthPx = PixelOf(k * static_cast<double>(textWidth_ * GraphWindowState.ScaleX *
                                                       PrintSettings.PrintScaleX));
      }
      // Escapement counts tenths of a degree: 45 degrees give 450.
      font.escapement = PixelOf(static_cast<double>(textAngle_ * 10));
      uint16_t style = GraphSettings.GraphTextStyle;
      // Bits 1, 2, 4 and 8 are bold, italic, underline and strike-out: style 5 is bold and
      // underlined.
      bool inRange = style >= 1 && style <= 15;
      font.weight = inRange && (style & 1) ? 700 : 100;
      // A style outside 1..15 keeps these three bits on the screen only.
      const bool styled = inRange || !printer_;
      font.italic = styled && (style & 2) != 0;
      font.underline = styled && (style & 4) != 0;
      font.strikeOut = styled && (style & 8) != 0;
      Real a = textAngle_ * M_PIl / 180;
      // Shifts the anchor at right angles to the writing direction, along (-sin a, cos a): level
      // text moves straight up, text at 90 degrees moves left by 0.7 of its height.
      Real tx = v[0] - std::sin(a) * 0.7L * textHeight_;
      Real ty = v[1] + std::cos(a) * kScreenTextCellAbove * textHeight_;
      painter_->Text(X(tx), Y(ty), GraphWindowState.DisplayList.TextOf(r), font);
      break;
    }
    case kRecSolid:
      painter_->Polygon({X(v[0]), X(v[2]), X(v[4]), X(v[6])}, {Y(v[1]), Y(v[3]), Y(v[5]), Y(v[7])});
      break;
    case kRecColor: {
      int n = static_cast<int>(v[0]);
      color_ = n;
      // Numbers outside 0 to 16 leave the painter's pen as it was, though color_ still changes for
      // the texts that follow.
      if (n >= 1 && n <= 16)
        painter_->SetColor(PenColor(n));
      else if (n == 0 && frames_)
        painter_->SetErase();
      else if (n == 0)
        painter_->SetColor(GraphSettings.BackgroundColor);
      break;
    }
    case kRecFrameArea: {
      const int x1 = X(v[0]), y1 = Y(v[1]), x2 = X(v[2]), y2 = Y(v[3]);
      // Y turns the order of the two heights round, so the corners are sorted before the painter
      // gets them.
      painter_->BeginFrames(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
      frames_ = true;
      break;
    }
    case kRecTextStyle:
      textHeight_ = ScreenTextCellHeight(v[0]);
      // The recorded width is widened by a tenth and by the user's factor: 4 with a factor of 1
      // gives 4.4.
      textWidth_ = 1.1L * v[1] * GraphSettings.GraphTextWidthFactor;
      textAngle_ = v[3];
      break;
    case kRecWindow: {
      // The frame area belongs to the window before, so it is closed before the mapping changes.
      if (frames_) painter_->EndFrames();
      frames_ = false;
      GraphWindowState.Viewport = PixelRect{static_cast<int>(std::nearbyint(v[0])),
                                            static_cast<int>(std::nearbyint(v[1])),
                                            static_cast<int>(std::nearbyint(v[2])),
                                            static_cast<int>(std::nearbyint(v[3]))};
      GraphWindowState.WorldWindow = WorldRect{v[4], v[5], v[6], v[7]};
      // The current zoom rectangle is applied to the replayed window instead of its whole
      // viewport, so a zoom survives the replay. The isotropic flag is not in the record either;
      // SetScale reads the current setting.
      const PixelRect z = GraphSettings.ZoomRect;
      model.SetScale(z.x1, z.y1, z.x2, z.y2);
      TakeMapping();
      break;
    }
    case kRecLineStyle: {
      int s = static_cast<int>(v[0]);
      // Styles other than 1 to 3 are drawn as style 0.
      painter_->SetPenStyle(s >= 1 && s <= 3 ? s : 0);
      break;
    }
    case kRecLineWidth:
      // On the printer the pen is four times as wide: width 2 becomes 8 pixels.
      painter_->SetPenWidth(static_cast<int>(v[0]) * (printer_ ? 4 : 1));
      break;
    default:
      break;
  }
}

}  // namespace qir8::graphics
