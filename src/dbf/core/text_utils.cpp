#include "dbf/core/text_utils.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dbf/core/engine.h"

namespace qir8::dbf {
namespace {

struct CaseTables {
  std::array<uint8_t, 256> upper{};
  std::array<uint8_t, 256> lower{};
  std::array<bool, 256> alpha{};
  CaseTables() {
    for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<uint8_t>(i);
    auto pair = [this](int lo, int up) {
      upper[lo] = static_cast<uint8_t>(up);
      lower[up] = static_cast<uint8_t>(lo);
      alpha[lo] = alpha[up] = true;
    };
    for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 32);
    for (int c = 0xE0; c <= 0xFE; ++c)
      if (c != 0xF7) pair(c, c - 0x20);
    pair(0x9A, 0x8A);
    pair(0x9C, 0x8C);
    pair(0x9E, 0x8E);
    pair(0xFF, 0x9F);
    for (int c : {0x83, 0xAA, 0xB5, 0xBA, 0xDF}) alpha[c] = true;
  }
};

const CaseTables& Case() {
  static const CaseTables tables;
  return tables;
}

}  // namespace

std::string TzTrimRight(const std::string& s) {
  size_t e = s.size();
  while (e > 0 && static_cast<uint8_t>(s[e - 1]) <= 32) --e;
  return s.substr(0, e);
}

std::string TzTrimLeft(const std::string& s) {
  size_t b = 0;
  while (b < s.size() && static_cast<uint8_t>(s[b]) <= 32) ++b;
  return s.substr(b);
}

std::string AllTrim(const std::string& s) { return TzTrimLeft(TzTrimRight(s)); }

char TzCharUpper(char c) { return static_cast<char>(Case().upper[static_cast<uint8_t>(c)]); }
char TzCharLower(char c) { return static_cast<char>(Case().lower[static_cast<uint8_t>(c)]); }

std::string TzUpperCase(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = TzCharUpper(c);
  return out;
}

bool IsAlphaFirst(const std::string& s) {
  return !s.empty() && Case().alpha[static_cast<uint8_t>(s[0])];
}

int Occurs(const std::string& pattern, const std::string& text) {
  if (pattern.empty() || text.empty()) return 0;
  int count = 0;
  size_t pos = 0;
  while ((pos = text.find(pattern, pos)) != std::string::npos) {
    ++count;
    pos += pattern.size();
  }
  return count;
}

int AtOccurrence(int n, const std::string& pattern, const std::string& text) {
  if (pattern.empty() || text.empty() || n < 1) return 0;
  size_t from = 0;
  for (int k = 1;; ++k) {
    const size_t pos = text.find(pattern, from);
    if (pos == std::string::npos) return 0;
    if (k == n) return static_cast<int>(pos) + 1;
    from = pos + 1;
  }
}

int PosNoCase(const char* pattern, const char* text, uint16_t patternLen, uint16_t textLen) {
  if (patternLen == 0 || patternLen > textLen) return 0;
  const auto& up = Case().upper;
  for (uint32_t i = 0; i + patternLen <= textLen; ++i) {
    uint32_t j = 0;
    while (j < patternLen && up[static_cast<uint8_t>(text[i + j])] ==
                                 up[static_cast<uint8_t>(pattern[j])])
      ++j;
    if (j == patternLen) return static_cast<int>(i) + 1;
  }
  return 0;
}

bool RemoveWord(const std::string& word, std::string* text) {
  *text = TzUpperCase(*text);
  if (word.empty()) {
    *text = AllTrim(*text);
    return false;
  }
  const std::string w = TzUpperCase(word);
  bool removed = false;
  int k = 1;
  for (;;) {
    const int pos = AtOccurrence(k, w, *text);
    if (pos == 0) break;
    const size_t after = static_cast<size_t>(pos - 1) + w.size();
    if (after < text->size()) {
      const char c = (*text)[after];
      if ((c >= '0' && c <= '9') || c == '\\' || c == '_' || IsAlphaFirst(std::string(1, c))) {
        ++k;
        continue;
      }
    }
    text->erase(static_cast<size_t>(pos - 1), w.size());
    removed = true;
  }
  *text = AllTrim(*text);
  return removed;
}

std::string Replicate(char c, int n) { return n <= 0 ? std::string() : std::string(n, c); }

std::string PadText(const std::string& s, int n) {
  if (n <= 0 || static_cast<int>(s.size()) >= n) return s;
  return s + std::string(n - s.size(), ' ');
}

std::string IfElseStr(bool condition, const std::string& a, const std::string& b) {
  return condition ? a : b;
}

std::string StrInt(int64_t n, int width) {
  // Padded here rather than by the format, so that a wide field (a 255-character one) keeps all
  // of its digits.
  std::string digits = std::to_string(n);
  if (width > 0 && digits.size() < static_cast<size_t>(width))
    digits.insert(0, static_cast<size_t>(width) - digits.size(), ' ');
  return digits;
}

std::string StrFloat(int width, int decimals, Real x) {
  if (!std::isfinite(x)) return std::string(width > 0 ? width : 1, '*');
  const int w = width < 0 ? 0 : width, d = decimals < 0 ? 0 : decimals;
  std::string s(static_cast<size_t>(std::snprintf(nullptr, 0, "%*.*Lf", w, d, x)), ' ');
  std::snprintf(s.data(), s.size() + 1, "%*.*Lf", w, d, x);
  if (decimals > 0 && TzDecimalChar != '.') {
    const size_t dot = s.find('.');
    if (dot != std::string::npos) s[dot] = TzDecimalChar;
  }
  return s;
}

void CleanNumber(std::string* s) {
  std::string t = *s;
  if (t.empty()) return;
  std::string u;
  for (char c : t)
    if (c != '$') u += c;
  t = u;
  size_t b = 0;
  while (b < t.size() && (t[b] == ' ' || t[b] == '+')) ++b;
  t = t.substr(b);
  if (!t.empty() && t[0] == '-') {
    b = 0;
    while (b < t.size() && (t[b] == ' ' || t[b] == '+' || t[b] == '-')) ++b;
    t = t.substr(b);
    if (t.empty()) {
      s->clear();
      return;
    }
    if (t[0] == TzDecimalChar) t.insert(t.begin(), '0');
    t.insert(t.begin(), '-');
  }
  u.clear();
  if (TzDecimalChar == '.') {
    for (char c : t)
      if (c != ',') u += c;
  } else {
    bool replaced = false;
    for (char c : t) {
      if (c == '.') continue;
      if (c == TzDecimalChar && !replaced) {
        u += '.';
        replaced = true;
      } else {
        u += c;
      }
    }
  }
  t = u;
  if (t.empty()) {
    *s = t;
    return;
  }
  if (t[0] == '.') t.insert(t.begin(), '0');
  const size_t blank = t.find(' ');
  if (blank != std::string::npos) t.erase(blank);
  size_t n = 0;
  while (n < t.size()) {
    const char c = t[n];
    const bool digitOrDot = (c >= '0' && c <= '9') || c == '.';
    if (n == 0 ? (digitOrDot || c == '-') : digitOrDot) ++n;
    else break;
  }
  t.erase(n);
  if (!t.empty() && t.back() == '.') t.pop_back();
  *s = t;
}

Real CleanStrToFloat(const std::string& s) {
  std::string t = s;
  CleanNumber(&t);
  if (t.empty() || t == "-") return 0;
  const Real v = std::strtold(t.c_str(), nullptr);
  return std::isfinite(v) ? v : 0;
}

int32_t CleanStrToInt(const std::string& s) {
  std::string t = s;
  CleanNumber(&t);
  const size_t dot = t.find('.');
  if (dot != std::string::npos) t.erase(dot);
  if (t.empty() || t == "-") return 0;
  errno = 0;
  const long long v = std::strtoll(t.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int16_t StrToShort(const std::string& s) {
  std::string t = s;
  size_t b = 0;
  while (b < t.size() && t[b] == ' ') ++b;
  t = t.substr(b);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  b = 0;
  while (b < t.size() && t[b] == ' ') ++b;
  t = t.substr(b);
  const char thousands = TzDecimalChar == '.' ? ',' : '.';
  std::string u;
  for (char c : t)
    if (c != thousands) u += c;
  const size_t dollar = u.find('$');
  if (dollar != std::string::npos) u.erase(dollar, 1);
  const size_t blank = u.find(' ');
  if (blank != std::string::npos) u.erase(blank);
  size_t n = 0;
  while (n < u.size() && (u[n] == '-' || (u[n] >= '0' && u[n] <= '9'))) ++n;
  u.erase(n);
  if (u.empty()) return 0;
  const long long v = std::strtoll(u.c_str(), nullptr, 10);
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int16_t>(v);
}

std::string NumText(int64_t n) { return std::to_string(n).substr(0, 10); }

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace qir8::dbf
