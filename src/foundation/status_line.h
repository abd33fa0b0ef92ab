// The main window's status line: one text at a time, saying where a file the program wrote went.
// The window installs the hook; batch runs and tests without a window leave it empty, and then
// nothing is shown. Nothing here includes Qt.
#pragma once

#include <functional>
#include <string>

namespace qir8::foundation {

// Shows a text (stored code page) in the status line, replacing the one before.
extern std::function<void(const std::string& text)> StatusLineHook;

// The status text through the hook; nothing without one.
void ShowStatusLine(const std::string& text);
// "<path> written" for a file the program wrote (path as the desktop spells it, UTF-8).
void ShowFileWritten(const std::string& path);

}  // namespace qir8::foundation
