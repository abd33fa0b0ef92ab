#include "graphics/hpgl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>

#include "foundation/data_file.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "graphics/screen_draw.h"

namespace qir8::graphics {

using foundation::ProgramState;
using foundation::CurrentCalc;

HpglStateRecord HpglState;

namespace {

constexpr char kEtx = 3;
constexpr size_t kMaxParameter = 64;
constexpr size_t kMaxLabel = 255;
constexpr Real kUnit = 0.025L;                       // mm per plotter unit
constexpr Real kMaxUnits = 1073741824.0L;            // 2^30 plotter units
constexpr Real kMaxMm = kMaxUnits * kUnit;
constexpr uint64_t kSaturated = uint64_t{1} << 62;   // encoded numbers stop growing here

Real ClampUnits(Real v) {
  if (!std::isfinite(v)) return std::isnan(v) ? 0 : (v > 0 ? kMaxUnits : -kMaxUnits);
  return std::clamp(v, -kMaxUnits, kMaxUnits);
}
Real ClampMm(Real v) {
  if (!std::isfinite(v)) return std::isnan(v) ? 0 : (v > 0 ? kMaxMm : -kMaxMm);
  return std::clamp(v, -kMaxMm, kMaxMm);
}

class HpglReader {
 public:
  explicit HpglReader(std::string_view text) : text_(text) {}

  bool ended() const { return ended_; }

  // The next character, skipping blanks, CR and LF; 0 and ended() at the end of the text.
  char ReadChar() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c != ' ' && c != '\r' && c != '\n') return c;
    }
    ended_ = true;
    return 0;
  }
  // The next character as it stands (labels and encoded polylines).
  char ReadRawChar() {
    if (pos_ < text_.size()) return text_[pos_++];
    ended_ = true;
    return 0;
  }
  void Unread() {
    if (pos_ > 0 && !ended_) --pos_;
  }

  // The text up to the next "," or ";" (dropped; ";" sets the terminator flag), at most 64
  // characters of it kept.
  std::string ReadParameter(bool dropPA) {
    std::string p;
    HpglState.Terminated = false;
    for (;;) {
      const char c = ReadChar();
      if (ended_) break;
      if (c == ',') break;
      if (c == ';') {
        HpglState.Terminated = true;
        break;
      }
      if (dropPA && (c == 'P' || c == 'A')) continue;
      if (p.size() < kMaxParameter) p += c;
    }
    return p;
  }
  Real ReadNumber() { return Number(ReadParameter(false)); }
  // Plotter units, within ±2^30.
  Real ReadCoordinate() { return ClampUnits(Number(ReadParameter(true))); }

  void SkipToSemicolon() {
    while (!ended_ && ReadChar() != ';') {
    }
  }
  // After the parameters a command uses: the rest of the command (further parameters) is skipped.
  void EndCommand() {
    if (!HpglState.Terminated && !ended_) SkipToSemicolon();
  }

 private:
  static Real Number(const std::string& p) {
    if (p.empty()) return 0;
    bool valid = false;
    const Real v = foundation::ParseReal(p, &valid);
    return valid && !std::isnan(v) ? v : 0;
  }

  std::string_view text_;
  size_t pos_ = 0;
  bool ended_ = false;
};

// Cosine and sine of an angle in degrees, exact at multiples of 90 degrees (a quarter turn ends
// exactly on the axis).
void ArcCosSinDeg(Real a, Real* c, Real* s) {
  Real m = std::fmod(a, 360.0L);
  if (m < 0) m += 360;
  if (m == 0) return void((*c = 1, *s = 0));
  if (m == 90) return void((*c = 0, *s = 1));
  if (m == 180) return void((*c = -1, *s = 0));
  if (m == 270) return void((*c = 0, *s = -1));
  *c = std::cos(foundation::DegToRad(m));
  *s = std::sin(foundation::DegToRad(m));
}

void SetPenColour() { ScreenDraw.SetColor(HpglPenToPalette(HpglState.Pen)); }

void MoveOrDraw(Real x, Real y) {
  x = ClampMm(x);
  y = ClampMm(y);
  if (HpglState.PenDown) {
    SetPenColour();
    ScreenDraw.Line(HpglState.CurrentX, HpglState.CurrentY, x, y);
  }
  HpglState.CurrentX = x;
  HpglState.CurrentY = y;
}

void PointList(HpglReader& in) {
  for (;;) {
    const Real x = in.ReadCoordinate();
    if (HpglState.Terminated || in.ended()) return;
    const Real y = in.ReadCoordinate();
    MoveOrDraw(kUnit * x, kUnit * y);
    if (HpglState.Terminated || in.ended()) return;
  }
}

void Label(HpglReader& in) {
  std::string text;
  for (;;) {
    const char c = in.ReadRawChar();
    if (in.ended() || c == kEtx) break;
    if (c == '\r' || c == '\n') continue;
    if (c == '}' && HpglState.CharacterSet == 3 && !text.empty()) {
      // "}" changes the letter before it into its umlaut (OEM code page); other letters stay.
      char& last = text.back();
      switch (last) {
        case 'A': last = static_cast<char>(142); break;
        case 'O': last = static_cast<char>(153); break;
        case 'U': last = static_cast<char>(154); break;
        case 'a': last = static_cast<char>(132); break;
        case 'o': last = static_cast<char>(148); break;
        case 'u': last = static_cast<char>(129); break;
        default: break;
      }
      continue;
    }
    if (text.size() < kMaxLabel) text += c;
  }
  const Real angle = foundation::RadToDeg(foundation::VectorAngle(HpglState.DirRun, HpglState.DirRise));
  SetPenColour();
  ScreenDraw.SetTextStyle(2, std::isfinite(angle) ? angle : 0, 10 * HpglState.CharHeight,
                          10 * HpglState.CharWidth);
  ScreenDraw.OutText(text, HpglState.CurrentX, HpglState.CurrentY);
}

void ArcAbout(HpglReader& in) {
  const Real cx = kUnit * in.ReadCoordinate();
  if (in.ended()) return;
  const Real cy = kUnit * in.ReadCoordinate();
  if (in.ended()) return;
  Real sweep = in.ReadNumber();
  in.EndCommand();
  if (!std::isfinite(sweep)) sweep = 0;
  const Real px = HpglState.CurrentX, py = HpglState.CurrentY;
  // Only the sweep mod 360 moves the end point; a sweep of a whole turn or more draws the circle.
  Real c = 1, s = 0;
  ArcCosSinDeg(sweep, &c, &s);
  const Real ex = cx + (px - cx) * c - (py - cy) * s;
  const Real ey = cy + (px - cx) * s + (py - cy) * c;
  if (HpglState.PenDown && sweep != 0) {
    const Real r = foundation::Hypotenuse(px - cx, py - cy);
    SetPenColour();
    if (std::fabs(sweep) >= 360) {
      ScreenDraw.Circle(cx, cy, r);
    } else {
      const Real a1 = foundation::RadToDeg(foundation::VectorAngle(px - cx, py - cy));
      const Real a2 = foundation::RadToDeg(foundation::VectorAngle(ex - cx, ey - cy));
      if (sweep > 0)
        ScreenDraw.Arc(cx, cy, a1, a2, r);
      else
        ScreenDraw.Arc(cx, cy, a2, a1, r);
    }
  }
  HpglState.CurrentX = ClampMm(ex);
  HpglState.CurrentY = ClampMm(ey);
}

// One number of an encoded polyline, its first character already read. Digits are little-endian,
// base 64 (8-bit mode) or 32 (7-bit mode); a run of digits saturates instead of overflowing. A
// character other than a digit ends the number early and is left for the caller to read.
uint64_t DecodeNumber(HpglReader& in, unsigned char first, bool sevenBit) {
  uint64_t value = 0, weight = 1;
  const uint64_t base = sevenBit ? 32 : 64;
  unsigned char c = first;
  for (bool firstChar = true;; firstChar = false) {
    int digit = -1;
    bool final = false;
    if (sevenBit) {
      if (c >= 63 && c <= 94) digit = c - 63;
      else if (c >= 95 && c <= 126) digit = c - 95, final = true;
    } else {
      if (c >= 63 && c <= 126) digit = c - 63;
      else if (c >= 191 && c <= 254) digit = c - 191, final = true;
    }
    if (digit < 0) {
      if (!firstChar) in.Unread();
      return value;
    }
    if (weight < kSaturated) {
      value = std::min<uint64_t>(kSaturated, value + static_cast<uint64_t>(digit) * weight);
      weight *= base;
    } else if (digit != 0) {
      value = kSaturated;
    }
    if (final) return value;
    c = static_cast<unsigned char>(in.ReadRawChar());
    if (in.ended()) return value;
  }
}

Real SignedUnits(uint64_t v) {
  const Real units = (v & 1) ? -static_cast<Real>((v - 1) / 2) : static_cast<Real>(v / 2);
  return ClampUnits(units);
}

void EncodedPolyline(HpglReader& in) {
  HpglState.PenDown = true;
  bool sevenBit = false, absolute = false;
  for (;;) {
    const auto c = static_cast<unsigned char>(in.ReadRawChar());
    if (in.ended() || c == ';') return;
    if (c == '7') {
      sevenBit = true;
    } else if (c == ':') {
      const auto p = static_cast<unsigned char>(in.ReadRawChar());
      if (in.ended()) return;
      const uint64_t pen = DecodeNumber(in, p, sevenBit);
      HpglState.Pen = static_cast<uint8_t>(std::clamp<uint64_t>(pen, 1, 15));
    } else if (c == '<') {
      HpglState.PenDown = false;
    } else if (c == '=') {
      absolute = true;
    } else if (c == '>') {
      in.ReadRawChar();
    } else if (c >= 63) {
      const Real dx = kUnit * SignedUnits(DecodeNumber(in, c, sevenBit));
      const auto yc = static_cast<unsigned char>(in.ReadRawChar());
      if (in.ended()) return;
      const Real dy = kUnit * SignedUnits(DecodeNumber(in, yc, sevenBit));
      if (absolute)
        MoveOrDraw(dx, dy);
      else
        MoveOrDraw(HpglState.CurrentX + dx, HpglState.CurrentY + dy);
      HpglState.PenDown = true;
      absolute = false;
    }
  }
}

void Execute(HpglReader& in, char a, char b) {
  const std::string m{a, b};
  if (m == "PU" || m == "PD" || m == "PA") {
    if (m != "PA") HpglState.PenDown = m == "PD";
    PointList(in);
  } else if (m == "SP") {
    const std::string p = in.ReadParameter(false);
    in.EndCommand();
    bool valid = false;
    const Real n = p.empty() ? 1 : foundation::ParseReal(p, &valid);
    if ((p.empty() || valid) && n >= 0 && n < 256) HpglState.Pen = static_cast<uint8_t>(n);
  } else if (m == "CI") {
    const Real r = in.ReadNumber();
    in.EndCommand();
    SetPenColour();
    ScreenDraw.Circle(HpglState.CurrentX, HpglState.CurrentY, kUnit * ClampUnits(r));
  } else if (m == "SI") {
    const Real w = in.ReadNumber();
    if (HpglState.Terminated || in.ended()) return;
    const Real h = in.ReadNumber();
    in.EndCommand();
    HpglState.CharWidth = ClampUnits(w);
    HpglState.CharHeight = ClampUnits(h);
  } else if (m == "DI") {
    const Real run = in.ReadNumber();
    if (HpglState.Terminated || in.ended()) return;
    const Real rise = in.ReadNumber();
    in.EndCommand();
    HpglState.DirRun = ClampUnits(run);
    HpglState.DirRise = ClampUnits(rise);
  } else if (m == "LB") {
    Label(in);
  } else if (m == "AA") {
    ArcAbout(in);
  } else if (m == "PE") {
    EncodedPolyline(in);
  } else if (m == "CS") {
    HpglState.CharacterSet = ClampUnits(in.ReadNumber());
    in.EndCommand();
  } else {
    in.SkipToSemicolon();
  }
}

}  // namespace

int HpglPenToPalette(int pen) {
  static constexpr int kMap[] = {0, 12, 14, 10, 11, 9, 13, 15};
  return pen >= 1 && pen <= 7 ? kMap[pen] : pen;
}

void DrawHpglText(std::string_view text) {
  HpglState.CurrentX = HpglState.CurrentY = -999;
  HpglReader in(text);
  while (!in.ended() && CurrentCalc().AbortFlag == 0) {
    char a = in.ReadChar();
    if (a == ';') a = in.ReadChar();
    if (in.ended()) break;
    const char b = in.ReadChar();
    if (in.ended()) break;
    Execute(in, static_cast<char>(std::toupper(static_cast<unsigned char>(a))),
            static_cast<char>(std::toupper(static_cast<unsigned char>(b))));
  }
  CurrentCalc().AbortFlag = 0;
}

void DrawHpglFile(const std::string& fileName) {
  HpglState.CurrentX = HpglState.CurrentY = -999;
  ScreenDraw.WaitCursor();
  CurrentCalc().AbortFlag = 0;
  ScreenDraw.CheckFile(fileName);
  if (CurrentCalc().AbortFlag != 0) {
    ScreenDraw.ArrowCursor();
    return;
  }
  std::ifstream file(foundation::NativePath(fileName), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  DrawHpglText(text);
  ScreenDraw.ArrowCursor();
}

}  // namespace qir8::graphics
