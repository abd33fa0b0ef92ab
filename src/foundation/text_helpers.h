// Small string helpers of the report, dialog and drawing code: padding, trimming, cutting,
// replacing, splitting a long text into lines, shortening for display, yes/no characters. Texts are
// byte strings; case changes touch a..z and A..Z only. Positions are 1-based where they are numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qir8::foundation {

std::string UpperStr(const std::string& s);
std::string LowerStr(const std::string& s);
std::string PadRight(const std::string& s, int32_t n);
std::string PadLeft(const std::string& s, int32_t n);  // trimmed first
std::string LeftChars(const std::string& s, int32_t n);
std::string RightChars(const std::string& s, int32_t n);
std::string TrimBlanks(const std::string& s);
void TrimInPlace(std::string* s);
void RemoveBlanks(std::string* s);
std::string WithoutBlanks(const std::string& s);
void ReplaceChar(char oldChar, char newChar, std::string* s);
std::string CommasToDots(const std::string& s);
std::string CommasToDots2(const std::string& s);
std::string DotsToCommas(const std::string& s);
int32_t CountChar(char c, const std::string& s);
int32_t LastPos(const std::string& sub, const std::string& s);  // 0 when absent
// Overwrites s from pos with sub when sub fits; s never grows.
void OverwriteAt(const std::string& sub, std::string* s, int32_t pos);
// Breaks s into lines of at most width characters at the last sep, into ProgramState.LineSlots
// [1..*count] (more slots are made when needed); *widest is the longest line (at least 1).
void SplitText(const std::string& s, char sep, int32_t width, int32_t* count, int32_t* widest);
std::string ShortenText(const std::string& s, int32_t n);
std::string ShortenMiddle(const std::string& s, int32_t n);
char IndexLetter(int32_t n);  // 1 gives 'A'
bool IsYes(char c);           // 'J' or 'Y'
char YesNoChar(uint8_t flag);  // 'J' for 1, else 'N'
// The program's command-line arguments (set once at start) and the test whether one equals s
// (compared in upper case).
void SetCommandLineArgs(const std::vector<std::string>& args);
bool HasParam(const std::string& s);

}  // namespace qir8::foundation
