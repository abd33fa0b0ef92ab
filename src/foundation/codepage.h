// Code-page conversions. Stored texts (built-in literals, data, help and message files) are OEM
// (code page 850); the Windows side is code page 1252; the screen is UTF-8. ToScreenText turns a
// stored text into a screen text, ScreenToOem turns typed text back. OemToAnsi and AnsiToOem are one
// byte table pair, shared with the DBF engine. With WinConfig.AsciiOnlyOption = 1 special signs are
// transliterated to ASCII for the screen.
#pragma once

#include <string>

namespace qir8::foundation {

// Byte for byte, same length.
std::string OemToAnsi(const std::string& text);
std::string AnsiToOem(const std::string& text);
char OemToAnsiChar(char c);
char AnsiToOemChar(char c);
// The program's own OEM-to-ANSI table for bytes 0x7C..0xFD (after OemToAscii when ASCII-only).
std::string OemToAnsiByTable(const std::string& text);
std::string OemToAscii(const std::string& text);
// Windows code page 1252 and UTF-8.
std::string AnsiToUtf8(const std::string& text);
std::string Utf8ToAnsi(const std::string& text);  // characters without a place give '?'
// A stored OEM text for display (UTF-8). A span between kUtf8SpanOpen and kUtf8SpanClose is UTF-8
// already and is copied as it is (the markers dropped).
std::string ToScreenText(const std::string& text);
// A UTF-8 text (a file name as the desktop spells it) for an OEM text that is shown or written
// through ToScreenText: the OEM text where the code page holds every character, else the UTF-8
// text between the span markers, so that no character becomes '?'.
std::string Utf8InOemText(const std::string& utf8);
// The characters an OEM text shows: a byte each, a UTF-8 span its characters, markers none.
size_t OemTextWidth(const std::string& text);
// Shift out and shift in: control codes no stored text holds.
inline constexpr char kUtf8SpanOpen = '\x0E';
inline constexpr char kUtf8SpanClose = '\x0F';
std::string OemToScreen(const std::string& text);
// A typed UTF-8 text for storage (OEM).
std::string ScreenToOem(const std::string& text);
// A text for a drawing file by WinConfig.TextConversionMode: 2 screen text, 3 ASCII, else as stored.
std::string ConvertTextByMode(const std::string& text);
std::string CopyTextAsIs(const std::string& text);

}  // namespace qir8::foundation
