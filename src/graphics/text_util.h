// Small helpers of the drawing area: case-insensitive names (fixed ASCII table, never the locale)
// and the per-process temporary folder.
#pragma once

#include <string>

#include "foundation/generic_dialogs.h"

namespace qir8::graphics {

bool EqualNoCase(const std::string& a, const std::string& b);
std::string LowerAscii(std::string s);
std::string ShortenText(const std::string& s, int n);

using foundation::CheckNewFileName;
using foundation::ShowErrorIfEnabled;

// The per-process temporary folder below ProgramState.TempDir (created on first use): the program's
// block files and the IGES parameter file live there. Falls back to TempDir when it cannot be made.
std::string ProcessTempDir();

// The folder of user-supplied block files: TempDir (the current directory when empty).
std::string UserBlockDir();

}  // namespace qir8::graphics
