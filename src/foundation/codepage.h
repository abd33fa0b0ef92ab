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
// A stored OEM text for display (UTF-8).
std::string ToScreenText(const std::string& text);
std::string OemToScreen(const std::string& text);
// A typed UTF-8 text for storage (OEM).
std::string ScreenToOem(const std::string& text);
// A text for a drawing file by WinConfig.TextConversionMode: 2 screen text, 3 ASCII, else as stored.
std::string ConvertTextByMode(const std::string& text);
std::string CopyTextAsIs(const std::string& text);

}  // namespace qir8::foundation
