#include "foundation/number_text.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

#include "foundation/program_state.h"

namespace qir8::foundation {
namespace {

// The 18 significant decimal digits of |v| and the power of ten of the first one.
struct Decimal {
  std::string digits;  // at least one digit; "0" for zero
  int exp = 0;         // value = d0.d1d2... * 10^exp
  bool negative = false;
  bool zero = true;
};

constexpr int kMaxDigits = 18;

}  // namespace

namespace internal {

// The library's conversion formats through printf for this type, a seventh of the time the report
// sweeps took; the values a set holds (2^-61 .. 2^64) are converted here exactly instead, in 128-bit
// integer arithmetic: the value is m / 2^shift with a 64-bit m, its digits are those of the whole
// part and then of the fraction times ten, again and again; the 18th digit rounded by the 19th and
// whether anything is left, half to even as the library rounds. Other values go to the library.
std::string SignificantDigits(Real v, int* exponent) {
  if constexpr (std::numeric_limits<Real>::digits == 64 && std::numeric_limits<Real>::radix == 2) {
    int e2 = 0;
    const Real f = std::frexp(v, &e2);  // v = f * 2^e2, f in [0.5, 1)
    const int shift = 64 - e2;
    if (shift >= 0 && shift <= 124) {
      using Wide = unsigned __int128;
      const uint64_t m = static_cast<uint64_t>(std::ldexp(f, 64));
      const Wide mask = (Wide{1} << shift) - 1;
      const uint64_t whole = shift >= 64 ? 0 : m >> shift;
      Wide frac = Wide{m} & mask;
      char digits[kMaxDigits + 1];
      int n = 0, e10 = -1;
      bool rest = false;
      if (whole > 0) {
        char text[24];
        const auto end = std::to_chars(text, text + sizeof text, whole).ptr;
        e10 = static_cast<int>(end - text) - 1;
        for (const char* c = text; c != end; ++c)
          if (n <= kMaxDigits) digits[n++] = *c;
          else rest = rest || *c != '0';
      } else {
        for (;; --e10) {  // the zeros after the point
          frac *= 10;
          const int digit = static_cast<int>(frac >> shift);
          frac &= mask;
          if (digit != 0) {
            digits[n++] = static_cast<char>('0' + digit);
            break;
          }
        }
      }
      for (; n <= kMaxDigits; ++n) {
        frac *= 10;
        digits[n] = static_cast<char>('0' + static_cast<int>(frac >> shift));
        frac &= mask;
      }
      rest = rest || frac != 0;
      const int next = digits[kMaxDigits] - '0';
      if (next > 5 || (next == 5 && (rest || (digits[kMaxDigits - 1] - '0') % 2 == 1))) {
        int i = kMaxDigits - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
          ++digits[i];
        } else {
          digits[0] = '1';
          ++e10;
        }
      }
      *exponent = e10;
      return std::string(digits, kMaxDigits);
    }
  }
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, kMaxDigits - 1);
  const std::string s(buf, res.ptr);
  const size_t e = s.find('e');
  std::string digits;
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') digits.push_back(s[i]);
  *exponent = std::stoi(s.substr(e + 1));
  return digits;
}

}  // namespace internal

namespace {

Decimal ToDecimal(Real v) {
  Decimal d;
  if (!std::isfinite(v) || v == 0) {
    d.digits = "0";
    return d;
  }
  d.negative = v < 0;
  d.zero = false;
  d.digits = internal::SignificantDigits(std::fabs(v), &d.exp);
  return d;
}

// Keeps the first keep digits, rounding half away from zero on the next one; keep <= 0 may round
// up to one digit at the next higher power.
void RoundDigits(Decimal* d, int keep) {
  if (d->zero) return;
  if (keep >= static_cast<int>(d->digits.size())) return;
  if (keep < 0) {
    d->digits = "0";
    d->zero = true;
    return;
  }
  bool up = d->digits[keep] >= '5';
  d->digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d->digits[i] == '9') d->digits[i--] = '0';
    if (i >= 0) {
      ++d->digits[i];
    } else {
      d->digits.insert(d->digits.begin(), '1');
      ++d->exp;
    }
  }
  while (!d->digits.empty() && d->digits.back() == '0' && d->digits.size() > 1) d->digits.pop_back();
  if (d->digits.empty() || d->digits == "0") {
    d->digits = "0";
    d->zero = true;
  }
}

char DigitAt(const Decimal& d, int power) {
  int idx = d.exp - power;
  if (d.zero || idx < 0 || idx >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[idx];
}

std::string ExponentForm(Decimal d, int precision) {
  RoundDigits(&d, precision);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  std::string s = d.negative ? "-" : "";
  s += d.digits.substr(0, 1);
  if (d.digits.size() > 1) s += "." + d.digits.substr(1);
  return s + "E" + std::to_string(d.exp);
}

// Fixed point with decimals digits after the point, the value first rounded to precision
// significant digits; exponent form when the integral part has more digits than precision.
std::string FormatFixed(Real v, int precision, int decimals) {
  if (precision < 1) precision = 1;
  if (precision > kMaxDigits) precision = kMaxDigits;
  if (decimals < 0) decimals = 0;
  Decimal d = ToDecimal(v);
  const int integralDigits = d.exp + 1;
  // Exponent form only for values that are too wide before rounding; 999.9996 at three digits is
  // "1000", not "1E3", and a power of ten that comes a few units in the last place short (a power
  // of 100 kW summed from its parts: 99.99999999999999999, which the conversion to digits already
  // rounds to 100) is "100", not "1E2".
  if (!d.zero && integralDigits > precision && std::fabs(v) >= std::pow(10.0L, precision))
    return ExponentForm(d, precision);
  // One rounding to whichever ends first, the significant digits or the decimals: rounding twice
  // would carry a 5 made by the first into the second (0.0012349996 to 5 decimals is 0.00123).
  RoundDigits(&d, std::min(precision, integralDigits + decimals));
  std::string s;
  if (d.zero || d.exp < 0) {
    s = "0";
  } else {
    for (int p = d.exp; p >= 0; --p) s.push_back(DigitAt(d, p));
  }
  if (decimals > 0) {
    s.push_back('.');
    for (int k = 1; k <= decimals; ++k) s.push_back(DigitAt(d, -k));
  }
  if (d.negative && !d.zero) s.insert(s.begin(), '-');
  return s;
}

std::string Pad(const std::string& text, int width, int decimals) {
  if (text.find('E') != std::string::npos) return text;  // too wide for the layout: no padding
  int pad = decimals <= 0 ? width - static_cast<int>(text.size())
                          : width + decimals + 1 - static_cast<int>(text.size());
  return pad > 0 ? std::string(pad, ' ') + text : text;
}

std::string Dotted(std::string s) {
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

int Before3(Real x) {
  int32_t before, after;
  SignificantLayout(&before, &after, 3, x);
  return before;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool ReadRealText(const std::string& text, Real* value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  size_t start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  bool negativeExponent = false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    size_t expDigits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != n) return false;
  std::string body = text.substr(start, i - start);
  bool negative = false;
  if (body[0] == '+' || body[0] == '-') {
    negative = body[0] == '-';
    body.erase(0, 1);
  }
  Real v = 0;
  auto res = std::from_chars(body.data(), body.data() + body.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    if (!negativeExponent) return false;  // overflow: no number this program can hold
    v = 0;
  } else if (res.ec != std::errc() || res.ptr != body.data() + body.size()) {
    return false;
  }
  if (!std::isfinite(v)) return false;
  *value = negative ? -v : v;
  return true;
}

bool ReadIntText(const std::string& text, int32_t* value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < n && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= n) return false;
  uint64_t v = 0;
  for (; i < n; ++i) {
    char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    v = v * base + digit;
    if (v > 0xFFFFFFFFull) return false;
  }
  int64_t signedValue;
  if (base == 16) {
    signedValue = static_cast<int32_t>(static_cast<uint32_t>(v));  // $FFFFFFFF is -1
  } else {
    if (v > (negative ? 2147483648ull : 2147483647ull)) return false;
    signedValue = static_cast<int64_t>(v);
  }
  *value = static_cast<int32_t>(negative ? -signedValue : signedValue);
  return true;
}

bool Ascii() { return WinConfig.AsciiOnlyOption == 1; }

// A fixed clock installed by SetFixedClock (tests); unset, the real clock is read.
bool g_clockFixed = false;
std::tm g_fixedClock{};

std::tm LocalNow(int* hundredths) {
  if (g_clockFixed) {
    if (hundredths) *hundredths = 0;
    return g_fixedClock;
  }
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  if (hundredths) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    *hundredths = static_cast<int>((ms % 1000) / 10);
  }
  return tm;
}

}  // namespace

void SignificantLayout(int32_t* before, int32_t* after, int32_t n, Real x) {
  Real b = x == 0 || !std::isfinite(x) ? 0.5L : std::fabs(x);
  int32_t c = DecimalExponent(b);
  if (c >= n) {
    *before = c + 1;
    *after = 0;
    return;
  }
  if (c <= -1) {
    *before = 0;
    *after = n - c - 1;
  } else {
    *before = c + 1;
    *after = n - c;
  }
  int64_t m = static_cast<int64_t>(RoundHalfEven(b * PowerInt(10, *after + 1)));
  if (m != 0) {
    do {
      m /= 10;
      if (m % 10 == 0) --*after;
    } while (m % 10 == 0 && m != 0);
  }
  if (c >= 0 && *after < 0) *after = 0;
}

std::string RealStrFixed(Real x, int32_t width, int32_t decimals) {
  if (ProgramState.DecimalsSetting != 3)
    decimals = LimitInteger(0, 10, decimals + ProgramState.DecimalsSetting - 3);
  Real v = std::fabs(x) < 1e-8L ? 0 : x;
  return Pad(FormatFixed(v, width + decimals, decimals), width, decimals);
}

std::string SafetyStr(Real x) {
  std::string shown = RealStrFixed(x, 1, 2);
  if (!std::isfinite(x) || x == 0 || x >= 1) return shown;
  Real value = TextToReal(shown);
  // A value shown as 0 gets the decimals of two significant digits, one shown as 1 or more one
  // decimal after another until it is shown below 1 (the loop adds the first).
  int32_t decimals = value == 0 ? std::max(2, -DecimalExponent(x)) : 2;
  while ((value == 0 || value >= 1) && decimals < 10) {
    shown = RealStrFixed(x, 1, ++decimals);
    value = TextToReal(shown);
  }
  return value == 0 || value >= 1 ? FloatToGeneralStr(x) : shown;
}

namespace {
// Values that are no numbers (never expected) are shown as 0, like values too small to show.
bool ShowsAsZero(Real x, Real limit) { return !std::isfinite(x) || std::fabs(x) < limit; }
}  // namespace

std::string RealStr(Real x) {
  if (ShowsAsZero(x, 1e-5L)) return "0";
  int32_t before, after;
  SignificantLayout(&before, &after, 3, x);
  return RealStrFixed(x, before, after);
}

std::string RealStrNonZero(Real x) {
  return x != 0 && std::isfinite(x) && std::fabs(x) < 1e-5L ? RealStrSci(x) : RealStr(x);
}

std::string RealStrSig(Real x, int32_t k) {
  if (ShowsAsZero(x, 1e-5L)) return "0";
  int32_t before, after;
  SignificantLayout(&before, &after, 3 - k, x);
  return RealStrFixed(x, before, after);
}

std::string RealStr6(Real x) { return RealStrSig(x, -3); }

std::string RealStrDec(Real x, int32_t decimals) { return RealStrFixed(x, Before3(x), decimals); }

std::string RealStrWidth(Real x, int32_t width) {
  if (std::fabs(x) < 1e-6L) return Pad("0", width, 0);
  int32_t before, after;
  SignificantLayout(&before, &after, 3, x);
  int32_t w = after > 0 ? width - after - 1 : width;
  return RealStrFixed(x, w, after);
}

std::string RealStrSigned(Real x, int32_t decimals) {
  if (x == 0) return std::string();
  std::string s = RealStrFixed(x, Before3(x), decimals);
  return x > 0 ? "+" + s : s;
}

std::string RealStrFixedRaw(Real x, int32_t width, int32_t decimals) {
  return Dotted(Pad(FormatFixed(x, width + decimals, decimals), width, decimals));
}

std::string RealStrDecDot(Real x, int32_t decimals) { return Dotted(RealStrDec(x, decimals)); }
std::string RealStrDot(Real x) { return Dotted(RealStr(x)); }
std::string RealStrFixedDot(Real x, int32_t width, int32_t decimals) {
  return Dotted(RealStrFixed(x, width, decimals));
}

std::string RealStrEng(Real x) {
  Real a = std::fabs(x);
  if (a < 1e-12L) return RealStr(0);
  if (a < 1e-4L || a >= 1e4L) return RealStrEngExp(x);
  return RealStr(x);
}

std::string RealStrEngExp(Real x) {
  int32_t e = DecimalExponent(x);
  int32_t r = e % 3;
  if (e >= 4) return RealStr(x / PowerInt(10, e - r)) + "E" + IntStr((e / 3) * 3);
  if (e < -2) return RealStr(x * PowerInt(10, r - e)) + "E" + IntStr((e / 3) * 3);
  return RealStr(x);
}

std::string RealStrAuto(Real x) {
  Real a = std::fabs(x);
  if (a < 1e-18L) return RealStr(0);
  if (a < 1e-5L || a >= 1e6L) return RealStrSci(x);
  return RealStr(x);
}

std::string RealStrSci(Real x) {
  int32_t e = DecimalExponent(x);
  if (e != 0) return RealStr(x / PowerInt(10, e)) + "E" + IntStr(e);
  return RealStr(x);
}

std::string RealStrSciDec(Real x, int32_t decimals) {
  int32_t e = DecimalExponent(x);
  if (e != 0) return RealStrDec(x / PowerInt(10, e), decimals) + "E" + IntStr(e);
  return RealStr(x);
}

std::string FloatToGeneralStr(Real x) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
  Decimal d = ToDecimal(x);
  if (d.zero) return "0";
  RoundDigits(&d, 15);
  if (d.exp >= 15 || d.exp < -5) return ExponentForm(d, 15);
  std::string s;
  if (d.exp < 0) {
    s = "0." + std::string(-d.exp - 1, '0') + d.digits;
  } else {
    for (int p = d.exp; p >= 0; --p) s.push_back(DigitAt(d, p));
    if (static_cast<int>(d.digits.size()) > d.exp + 1) s += "." + d.digits.substr(d.exp + 1);
  }
  return d.negative ? "-" + s : s;
}

std::string IntStr(int64_t n) { return std::to_string(n); }

std::string IntStrZero(int64_t n, int32_t width) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  int32_t room = width - (n < 0 ? 1 : 0);
  if (static_cast<int32_t>(digits.size()) < room)
    digits.insert(0, static_cast<size_t>(room) - digits.size(), '0');
  return n < 0 ? "-" + digits : digits;
}

std::string IntStrRight(int64_t n, int32_t width) {
  std::string s = std::to_string(n);
  if (static_cast<int32_t>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
  return s;
}

std::string WithPlusSign(const std::string& s) {
  return !s.empty() && s[0] == '-' ? s : "+" + s;
}

std::string AngleStr(Real x) {
  if (WinConfig.AngleFormat == 1) return RealStrWidth(x, 7) + AngleUnit();
  // Degrees, minutes and seconds of |x|; the sign is put in front of the degrees so that angles
  // between -1 and 0 keep it.
  const bool negative = x < 0;
  Real a = std::fabs(x);
  int64_t d = static_cast<int64_t>(std::trunc(a));
  Real b = (a - std::trunc(a)) * 60;
  int64_t minutes = static_cast<int64_t>(std::trunc(b));
  int64_t seconds = static_cast<int64_t>(std::fabs(RoundHalfEven((b - std::trunc(b)) * 60)));
  if (seconds >= 60) {
    seconds -= 60;
    ++minutes;
  }
  if (minutes >= 60) {
    minutes -= 60;
    ++d;
  }
  if (minutes == 0 && seconds == 0) return RealStrWidth(x, 7) + AngleUnit();
  std::string degrees = (negative ? "-" : "") + IntStr(d);
  if (seconds != 0)
    return degrees + AngleUnit() + IntStr(minutes) + "'" + IntStr(seconds) + "\"";
  if (degrees.size() < 5) degrees.insert(0, 5 - degrees.size(), ' ');
  return degrees + AngleUnit() + IntStr(minutes) + "'";
}

std::string DeviationStr(Real x) {
  if (x == 0) return std::string();
  std::string s = IsImperial() ? RealStrSig(x / 25.4L, 0) : RealStrSig(x, 1);
  return x > 0 ? "+" + s : s;
}

std::string ToleranceStr(Real upper, Real lower) {
  if (upper == 0 && lower == 0) return std::string();
  if (std::fabs(upper + lower) < 1e-4L) {
    std::string s = IsImperial() ? RealStrSig(upper / 25.4L, 0) : RealStrSig(upper, 1);
    return PlusMinusSign() + s;
  }
  if (upper == 0) return DeviationStr(lower);
  if (lower == 0) return DeviationStr(upper);
  return DeviationStr(upper) + "/" + DeviationStr(lower);
}

Real TextToReal(const std::string& text, bool* valid) {
  std::string t = text;
  size_t comma = t.find(',');
  if (comma != std::string::npos) t[comma] = '.';
  Real v = 0;
  bool ok = ReadRealText(t, &v);
  if (valid) *valid = ok;
  return ok ? v : 0;
}

Real ParseReal(const std::string& text, bool* valid) { return TextToReal(text, valid); }

int32_t TextToInt(const std::string& text, bool* valid) {
  int32_t v = 0;
  bool ok = ReadIntText(text, &v);
  if (valid) *valid = ok;
  return ok ? v : 0;
}

int32_t TextToInt2(const std::string& text, bool* valid) { return TextToInt(text, valid); }
int32_t ParseInt(const std::string& text, bool* valid) { return TextToInt(text, valid); }

bool IsImperial() { return WinConfig.UnitSystem == 1; }
bool IsKiloNewton() { return WinConfig.UnitSystem == 2 || WinConfig.UnitSystem == 4; }

std::string LengthStr(Real x) { return IsImperial() ? RealStrDec(x / 25.4L, 4) : RealStr(x); }
std::string LengthStrSig(Real x) { return RealStr(LengthToUnit(x)); }

std::string LengthStrDec(Real x, int32_t decimals) {
  return IsImperial() ? RealStrDec(x / 25.4L, decimals + 1) : RealStrDec(x, decimals);
}

std::string LengthStrFine(Real x) { return IsImperial() ? RealStrDec(x / 25.4L, 5) : RealStr6(x); }

std::string LengthStrFixed(Real x, int32_t width, int32_t decimals) {
  if (IsImperial()) return RealStrFixed(x / 25.4L, MaxInteger(width - 1, 1), decimals + 1);
  return RealStrFixed(x, width, decimals);
}

std::string LengthStrFixed2(Real x, int32_t width, int32_t decimals) {
  return LengthStrFixed(x, width, decimals);
}

std::string ForceStr(Real x) { return RealStr(ForceToUnit(x)); }

std::string ForceStrFixed(Real x, int32_t width, int32_t decimals) {
  if (IsImperial() || IsKiloNewton())
    return RealStrFixed(ForceToUnit(x), MaxInteger(width - 1, 1), decimals + 1);
  return RealStrFixed(x, width, decimals);
}

std::string StressStr(Real x) { return RealStr(IsImperial() ? x * 145.037L : x); }

std::string StressStrFixed(Real x, int32_t width, int32_t decimals) {
  if (IsImperial()) return RealStrFixed(x * 145.037L, width + 2, MaxInteger(decimals - 2, 0));
  return RealStrFixed(x, width, decimals);
}

std::string TorqueStr(Real x) { return RealStr(TorqueToUnit(x)); }
std::string TorqueStrNonZero(Real x) { return RealStrNonZero(TorqueToUnit(x)); }

std::string TorqueStrFixed(Real x, int32_t width, int32_t decimals) {
  if (IsImperial())
    return RealStrFixed(x / 0.112984788L, width + 1, MaxInteger(decimals - 1, 0));
  return RealStrFixed(x, width, decimals);
}

std::string TemperatureStr(Real x) { return RealStr(IsImperial() ? x * 1.8L + 32 : x); }

std::string TemperatureStrFixed(Real x, int32_t width, int32_t decimals) {
  return RealStrFixed(IsImperial() ? x * 1.8L + 32 : x, width, decimals);
}

Real LengthToUnit(Real x) { return IsImperial() ? x / 25.4L : x; }

Real ForceToUnit(Real x) {
  if (IsImperial()) return x / 4.44822L;
  if (IsKiloNewton()) return x / 1000;
  return x;
}

Real TorqueToUnit(Real x) { return IsImperial() ? x / 0.112984788L : x; }

Real TextToLength(const std::string& text, bool* valid) {
  Real v = TextToReal(text, valid);
  return IsImperial() ? v * 25.4L : v;
}

Real TextToLength2(const std::string& text, bool* valid) { return TextToLength(text, valid); }

Real TextToForce(const std::string& text, bool* valid) {
  Real v = TextToReal(text, valid);
  if (IsImperial()) return v * 4.44822L;
  if (IsKiloNewton()) return v * 1000;
  return v;
}

Real TextToStress(const std::string& text, bool* valid) {
  Real v = TextToReal(text, valid);
  return IsImperial() ? v / 145.037L : v;
}

Real TextToTorque(const std::string& text, bool* valid) {
  Real v = TextToReal(text, valid);
  return IsImperial() ? v * 0.112984788L : v;
}

Real TextToTemperature(const std::string& text, bool* valid) {
  Real v = TextToReal(text, valid);
  return IsImperial() ? (v - 32) / 1.8L : v;
}

void ToggleUnitSystem() { WinConfig.UnitSystem = WinConfig.UnitSystem == 1 ? 0 : 1; }

std::string LengthUnit() { return IsImperial() ? "in" : "mm"; }

std::string ForceUnit() {
  if (IsImperial()) return "lbf";
  return IsKiloNewton() ? "kN" : "N";
}

std::string StressUnit() {
  if (IsImperial()) return "psi";
  if (WinConfig.UnitSystem == 3 || WinConfig.UnitSystem == 4) return Ascii() ? "N/mm2" : "N/mm\xFD";
  return "MPa";
}

std::string TorqueUnit() { return IsImperial() ? "lbfin" : "Nm"; }

std::string TemperatureUnit() {
  if (IsImperial()) return " F";
  return Ascii() ? " C" : "\xF8" "C";
}

std::string MicronUnit() {
  if (Ascii()) return IsImperial() ? "uin" : "um";
  return IsImperial() ? "\xE6in" : "\xE6m";
}

std::string AngleUnit() { return Ascii() ? "deg" : "\xF8"; }
std::string DensityUnit() { return Ascii() ? "kg/dm3" : "kg/dm\xFC"; }
std::string ViscosityUnit() { return Ascii() ? "mm2/s" : "mm\xFD/s"; }
std::string PlusMinusSign() { return Ascii() ? "+/-" : " \xF1 "; }

std::string DateStr(int32_t year, int32_t month, int32_t day) {
  const std::string y = IntStr(year), m = IntStrZero(month, 2), d = IntStrZero(day, 2);
  switch (WinConfig.DateFormatCode) {
    case 1: return d + "." + m + "." + y;
    case 2: return m + "/" + d + "/" + y;
    case 3: return y + "-" + m + "-" + d;
    case 4: return d + "/" + m + "/" + y;
    default: return y + "/" + m + "/" + d;
  }
}

void SetFixedClock(const std::tm* clock) {
  g_clockFixed = clock != nullptr;
  if (clock) g_fixedClock = *clock;
}

std::string GetTodayText() {
  int32_t y, m, d, extra;
  GetTodayParts(&y, &m, &d, &extra);
  return DateStr(y, m, d);
}

std::string GetIsoDateText() {
  int32_t y, m, d, extra;
  GetTodayParts(&y, &m, &d, &extra);
  return IntStr(y) + "-" + IntStrZero(m, 2) + "-" + IntStrZero(d, 2);
}

void GetTodayParts(int32_t* year, int32_t* month, int32_t* day, int32_t* extra) {
  std::tm tm = LocalNow(nullptr);
  *year = tm.tm_year + 1900;
  *month = tm.tm_mon + 1;
  *day = tm.tm_mday;
  *extra = 0;
}

std::string GetTimeText() {
  std::tm tm = LocalNow(nullptr);
  return IntStr(tm.tm_hour) + ":" + IntStrZero(tm.tm_min, 2);
}

void GetTimeParts(int32_t* hours, int32_t* minutes, int32_t* seconds, int32_t* hundredths) {
  int h = 0;
  std::tm tm = LocalNow(&h);
  *hours = tm.tm_hour;
  *minutes = tm.tm_min;
  *seconds = tm.tm_sec;
  *hundredths = h;
}

std::string GetFileDateText(std::filesystem::file_time_type stamp) {
  auto sys = std::chrono::file_clock::to_sys(stamp);
  std::time_t t = std::chrono::system_clock::to_time_t(sys);
  std::tm tm{};
  localtime_r(&t, &tm);
  return IntStr(tm.tm_year + 1900) + "/" + IntStrZero(tm.tm_mon + 1, 2) + "/" +
         IntStrZero(tm.tm_mday, 2);
}

}  // namespace qir8::foundation
