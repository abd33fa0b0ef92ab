#include "graphics/real_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qir8::graphics {
namespace {

bool AllZeroDigits(const char* begin, const char* end) {
  for (const char* p = begin; p != end; ++p)
    if (*p >= '1' && *p <= '9') return false;
  return true;
}

}  // namespace

std::string FixedDot(Real x, int decimals) {
  if (!std::isfinite(x)) x = 0;
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  char buf[400];
  // double keeps every digit a drawing needs and converts far faster than long double.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(x),
                                 std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "0";
  const char* begin = buf;
  // "-0.000" after rounding is written without its sign.
  if (*begin == '-' && AllZeroDigits(begin + 1, end)) ++begin;
  return std::string(begin, static_cast<const char*>(end));
}

double RoundTo8Digits(double x) {
  if (!std::isfinite(x) || x == 0) return 0;
  char buf[48];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 7);
  if (ec != std::errc()) return 0;
  double r = 0;
  std::from_chars(buf, end, r);
  return r;
}

std::string ListRealText(double x) {
  if (!std::isfinite(x) || x == 0) return "0";
  char buf[48];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 7);
  if (ec != std::errc()) return "0";
  // buf: [-]d.ddddddde[+-]xx
  std::string s(buf, end);
  bool negative = s[0] == '-';
  size_t p = negative ? 1 : 0;
  size_t e = s.find('e');
  std::string digits;
  for (size_t i = p; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  int exponent = std::atoi(s.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  double magnitude = std::fabs(x);
  if (magnitude >= 0.00001 && exponent < 8) {
    if (exponent >= 0) {
      std::string intPart = digits.substr(0, std::min<size_t>(digits.size(), exponent + 1));
      while (static_cast<int>(intPart.size()) < exponent + 1) intPart += '0';
      out += intPart;
      if (digits.size() > static_cast<size_t>(exponent + 1)) out += "." + digits.substr(exponent + 1);
    } else {
      out += "0." + std::string(-exponent - 1, '0') + digits;
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  out += exponent < 0 ? "E-" : "E+";
  int ae = std::abs(exponent);
  if (ae < 10) out += '0';
  out += std::to_string(ae);
  return out;
}

std::string FloatExpText(float x) {
  if (!std::isfinite(x) || x == 0) x = 0;  // no "-0"
  char buf[48];
  // The shortest text that reads back as x tells how many digits it takes.
  auto [shortEnd, shortEc] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  int digits = 7;
  if (shortEc == std::errc()) {
    int mantissa = 0;
    for (const char* p = buf; p != shortEnd && *p != 'e'; ++p)
      if (*p >= '0' && *p <= '9') ++mantissa;
    digits = std::max(digits, mantissa);
  }
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(x),
                                 std::chars_format::scientific, digits - 1);
  if (ec != std::errc()) return "0.000000E+00";
  std::string s(buf, end);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

std::string IntText(long long n) { return std::to_string(n); }

std::string IntRight(long long n, int width) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
  return s;
}

bool ParseReal(const std::string& text, Real* value) {
  *value = 0;
  size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  size_t e = text.find_last_not_of(" \t\r\n");
  std::string t = text.substr(b, e - b + 1);
  for (char& c : t)
    if (c == ',') c = '.';
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  long double v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool ParseInt(const std::string& text, long* value) {
  *value = 0;
  size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  size_t e = text.find_last_not_of(" \t\r\n");
  const char* first = text.data() + b;
  const char* last = text.data() + e + 1;
  if (*first == '+') ++first;
  long v = 0;
  auto [ptr, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || ptr != last) return false;
  *value = v;
  return true;
}

}  // namespace qir8::graphics
