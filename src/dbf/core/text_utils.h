// Small text and number helpers of the DBF engine: trimming, case by a fixed CP1252 table (never
// the locale), counting and finding, padding, number texts with TzDecimalChar and reading numbers
// back from formatted texts. None of them reports an error or throws.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/real.h"

namespace qir8::dbf {

using foundation::Real;

std::string TzTrimRight(const std::string& s);  // removes trailing codes <= 32
std::string TzTrimLeft(const std::string& s);
std::string AllTrim(const std::string& s);
std::string TzUpperCase(const std::string& s);  // CP1252 letters, accented ones included
char TzCharUpper(char c);
char TzCharLower(char c);
bool IsAlphaFirst(const std::string& s);

int Occurs(const std::string& pattern, const std::string& text);
int AtOccurrence(int n, const std::string& pattern, const std::string& text);
// 1-based position of pattern in text, both upper-cased; 0 when absent.
int PosNoCase(const char* pattern, const char* text, uint16_t patternLen, uint16_t textLen);
bool RemoveWord(const std::string& word, std::string* text);

std::string Replicate(char c, int n);
std::string PadText(const std::string& s, int n);
std::string IfElseStr(bool condition, const std::string& a, const std::string& b);
std::string StrInt(int64_t n, int width);
std::string StrFloat(int width, int decimals, Real x);  // with TzDecimalChar

void CleanNumber(std::string* s);
Real CleanStrToFloat(const std::string& s);
int32_t CleanStrToInt(const std::string& s);  // saturates at the 32-bit limits
int16_t StrToShort(const std::string& s);
// Whole number as a message shows it: its first ten characters.
std::string NumText(int64_t n);
// True for a non-empty text of the digits 0 .. 9 only.
bool AllDigits(const std::string& s);

}  // namespace qir8::dbf
