// What the program does when the DBF table engine has to tell or ask its user: the routines that
// the program (src/app, and tests/support for the test programs) installs as the engine's hooks
// (dbf::TzProgramHooks). They speak through Dialogs() (GUI: a message box; batch: standard error;
// tests: the scripted dialogs) and own the engine's side of AbortFlag. The foundation knows
// nothing of the engine: these take and return plain values. Nothing here throws.
#pragma once

#include <cstdint>
#include <string>

namespace qir8::foundation {

// An error the engine reported ("Error # n (text)" CR LF detail): AbortFlag 1, then an error box
// captioned "DBF engine error".
void ShowTableEngineError(const std::string& message);

// A notice of the table engine's datasets: style's icon bits 0x10 error, 0x30 warning, anything
// else a notice; caption and text cut to 255 characters. Returns 1 (the box's only button).
int ShowTableEngineMessage(const std::string& text, const std::string& caption, uint16_t style);

// A yes/no question before the engine's destructive work; true on yes ('J', also the answer
// without a display).
bool ConfirmTableEngineAction(const std::string& question);

// A dataset gave up the user's action: AbortFlag 1.
void CancelTableEngineAction();

}  // namespace qir8::foundation
