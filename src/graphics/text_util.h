// Small helpers of the drawing area: case-insensitive names (fixed ASCII table, never the locale),
// the error box, the new-file check of the save dialogs and the per-process temporary folder.
#pragma once

#include <string>

namespace qir8::graphics {

bool EqualNoCase(const std::string& a, const std::string& b);
std::string LowerAscii(std::string s);
std::string ShortenText(const std::string& s, int n);

// The error box: shown (caption "Error  : ") only while ProgramState.ErrorBoxSwitch is on.
void ShowErrorIfEnabled(const std::string& text);

// The check of a path chosen to be written: more than one '.' in the file name is refused; an
// existing file is replaced only when the user agrees; the path must be creatable. Sets AbortFlag
// when the path may not or cannot be written.
void CheckNewFileName(const std::string& path);

// The per-process temporary folder below ProgramState.TempDir (created on first use): the program's
// block files and the IGES parameter file live there. Falls back to TempDir when it cannot be made.
std::string ProcessTempDir();

// The folder of user-supplied block files: TempDir (the current directory when empty).
std::string UserBlockDir();

}  // namespace qir8::graphics
