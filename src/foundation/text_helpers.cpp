#include "foundation/text_helpers.h"

#include <algorithm>

#include "foundation/program_state.h"

namespace qir8::foundation {
namespace {

std::vector<std::string>& CommandLineArgs() {
  static std::vector<std::string> args;
  return args;
}

size_t Clamp(int32_t n, size_t size) {
  if (n <= 0) return 0;
  return std::min(static_cast<size_t>(n), size);
}

}  // namespace

std::string UpperStr(const std::string& s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string LowerStr(const std::string& s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string PadRight(const std::string& s, int32_t n) {
  size_t len = n > 0 ? static_cast<size_t>(n) : 0;
  if (s.size() >= len) return s.substr(0, len);
  return s + std::string(len - s.size(), ' ');
}

std::string PadLeft(const std::string& s, int32_t n) {
  std::string t = TrimBlanks(s);
  size_t len = n > 0 ? static_cast<size_t>(n) : 0;
  if (t.size() >= len) return t.substr(0, len);
  return std::string(len - t.size(), ' ') + t;
}

std::string LeftChars(const std::string& s, int32_t n) { return s.substr(0, Clamp(n, s.size())); }

std::string RightChars(const std::string& s, int32_t n) {
  size_t k = Clamp(n, s.size());
  return s.substr(s.size() - k);
}

std::string TrimBlanks(const std::string& s) {
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

void TrimInPlace(std::string* s) { *s = TrimBlanks(*s); }

void RemoveBlanks(std::string* s) { s->erase(std::remove(s->begin(), s->end(), ' '), s->end()); }

std::string WithoutBlanks(const std::string& s) {
  std::string out(s);
  RemoveBlanks(&out);
  return out;
}

void ReplaceChar(char oldChar, char newChar, std::string* s) {
  std::replace(s->begin(), s->end(), oldChar, newChar);
}

std::string CommasToDots(const std::string& s) {
  std::string out(s);
  ReplaceChar(',', '.', &out);
  return out;
}

std::string CommasToDots2(const std::string& s) { return CommasToDots(s); }

std::string DotsToCommas(const std::string& s) {
  std::string out(s);
  ReplaceChar('.', ',', &out);
  return out;
}

int32_t CountChar(char c, const std::string& s) {
  return static_cast<int32_t>(std::count(s.begin(), s.end(), c));
}

int32_t LastPos(const std::string& sub, const std::string& s) {
  if (sub.empty() || sub.size() > s.size()) return 0;
  size_t pos = s.rfind(sub);
  return pos == std::string::npos ? 0 : static_cast<int32_t>(pos + 1);
}

void OverwriteAt(const std::string& sub, std::string* s, int32_t pos) {
  if (pos < 1) return;
  size_t start = static_cast<size_t>(pos - 1);
  if (sub.size() > s->size() || start > s->size() - sub.size()) return;
  s->replace(start, sub.size(), sub);
}

void SplitText(const std::string& s, char sep, int32_t width, int32_t* count, int32_t* widest) {
  const size_t w = width < 1 ? 1 : static_cast<size_t>(width);
  auto& slots = ProgramState.LineSlots;
  *count = 0;
  *widest = 1;
  std::string rest = s;
  do {
    ++*count;
    std::string line;
    if (rest.size() > w) {
      size_t cut = 0;  // length of the line when it ends at a separator
      for (size_t p = w - 1; p >= 1; --p) {
        if (rest[p - 1] == sep) {
          cut = p;
          break;
        }
      }
      line = rest.substr(0, cut > 0 ? cut : w);
    } else {
      line = rest;
    }
    *widest = std::max<int32_t>(*widest, static_cast<int32_t>(line.size()));
    if (static_cast<size_t>(*count) >= slots.size()) slots.resize(*count + 1);
    slots[*count] = line;
    rest.erase(0, line.size());
  } while (!rest.empty());
}

std::string ShortenText(const std::string& s, int32_t n) {
  if (static_cast<int64_t>(s.size()) < n) return s;
  if (n > 10) {
    size_t k = static_cast<size_t>(n / 2 - 2);
    return s.substr(0, k) + "__" + s.substr(s.size() - k);
  }
  return s.substr(0, Clamp(n, s.size()));
}

std::string ShortenMiddle(const std::string& s, int32_t n) {
  if (static_cast<int64_t>(s.size()) <= n) return s;
  int32_t k = n / 2 - 3;
  // Too short for both ends around " ... ": keep the first n characters.
  if (k < 1) return s.substr(0, Clamp(n, s.size()));
  size_t ku = static_cast<size_t>(k);
  return s.substr(0, ku) + " ... " + s.substr(s.size() - (ku + 1));
}

char IndexLetter(int32_t n) { return static_cast<char>(n + 64); }

bool IsYes(char c) { return c == 'J' || c == 'Y'; }

char YesNoChar(uint8_t flag) { return flag == 1 ? 'J' : 'N'; }

void SetCommandLineArgs(const std::vector<std::string>& args) { CommandLineArgs() = args; }

bool HasParam(const std::string& s) {
  const std::string wanted = UpperStr(s);
  for (const auto& arg : CommandLineArgs())
    if (UpperStr(arg) == wanted) return true;
  return false;
}

}  // namespace qir8::foundation
