// The base of the DBF table engine: its error state and how an error reaches the user, the engine
// settings, the memory wrappers, whole-text code-page conversion, today's date and the start-up
// and shut-down of the engine. Every other engine file reports through SetTzError and reads
// TzLastError; none shows a message itself. Single thread (the GUI thread); plain globals.
//
// An error never ends the program: the failing routine returns a neutral value and leaves its
// status behind (TzLastError and TzErrorDetail; once reported, TzReportedMessage and
// TzReportedErrors). ReportTzError hands the message to the program's error hook, if one is
// installed, and returns. The engine never opens a dialog and never touches the program's flags
// (AbortFlag): what the user sees is the hook's business (the program installs one: GUI, an error
// box and AbortFlag; batch, standard error and exit code 3 at the end).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "dbf/core/hooks.h"

namespace qir8::dbf {

// ---- Error state -------------------------------------------------------------------------
extern uint16_t TzLastError;      // last error code, 0 = none
extern std::string TzErrorDetail;  // what failed, ending with the routine in brackets
extern uint16_t TzPendingError;   // code whose detail has not been taken yet
extern std::string TzReportedMessage;  // last reported "Error # n (text)" CR LF detail (raised too)
extern uint8_t TzReportOnError;   // SetTzError reports at once (1 after TzInit)
extern uint8_t TzRaiseOnError;    // ReportTzError throws ETzError instead of calling the handler
extern uint8_t TzHalted;          // kept for callers that test it; this engine never sets it

// Raised only in raise mode; the dataset classes catch it. Never thrown through an event loop.
class ETzError : public std::runtime_error {
 public:
  explicit ETzError(const std::string& message) : std::runtime_error(message) {}
};

// Receives TzErrorMessage ("Error # n (text)" CR LF detail) of every reported error.
using TzErrorHandler = void (*)(const std::string& message);

// What the program does when the engine, or a dataset over it, has to tell or ask the user. The
// program installs them (src/app; the test programs through tests/support); every entry may be
// empty, and an empty entry adds nothing to the status the engine keeps. Starting or resetting
// the engine leaves them as installed.
struct TzProgramHooksRec {
  // Every reported error (not in raise mode), after it was counted in TzReportedErrors.
  TzErrorHandler Error = nullptr;
  // TzMessageBox: a notice of the dataset classes; returns what TzMessageBox returns.
  int (*MessageBox)(const std::string& text, const std::string& caption, uint16_t style) = nullptr;
  // A question before destructive work (PACK under ConfirmPack): true goes ahead. Without an
  // entry the work goes ahead, as without a display.
  bool (*Confirm)(const std::string& question) = nullptr;
  // A dataset gave up the user's action (its table is not open, a lock was refused without a
  // retry handler); the program marks the action cancelled.
  void (*Cancel)() = nullptr;
};
extern TzProgramHooksRec TzProgramHooks;

// Installs the error entry of TzProgramHooks (nullptr: none) and returns the previous one.
TzErrorHandler InstallTzErrorHandler(TzErrorHandler handler);

// Number of errors reported since TzInit, whether or not a hook showed them; a batch run ends
// with exit code 3 when it is not 0 (TzBatchExitCode gives 1 then).
extern uint32_t TzReportedErrors;
int TzBatchExitCode();

void SetTzError(uint16_t code, const std::string& detail);
void ReportTzError();
// Reports the error left in TzLastError unless it was already delivered (so that a command that
// reports a left error after a failing step does not show the same error twice).
void ReportLeftError();
std::string TzErrorText(uint16_t code);  // "Error # 212 (Request beyond range)"; "" for 0
std::string TakeErrorDetail();
std::string PendingErrorText();
bool SetReportOnError(bool on);  // returns the previous value
bool SetRaiseOnError(bool on);
[[noreturn]] void RaiseTzError(const std::string& message);
// Hands a notice to TzProgramHooks.MessageBox (style: the icon bits 0x10 error, 0x30 warning,
// else a notice) and returns its answer; 0 when no entry is installed (nothing was shown).
int TzMessageBox(const std::string& text, const std::string& caption, uint16_t style);
// Asks TzProgramHooks.Confirm; true (go ahead) when no entry is installed.
bool TzConfirm(const std::string& question);
// Tells TzProgramHooks.Cancel that the user's action was given up; nothing else without one.
void TzCancelAction();

// ---- Memory ------------------------------------------------------------------------------
void TzGetMem(void*& p, uint16_t size);
void TzFreeMem(void*& p, uint16_t size);  // nullptr: error 9, stays nullptr
int32_t TzMemAvail();                       // always 2147483647

// ---- Code pages and dates ----------------------------------------------------------------
std::string TzAnsiToOem(const std::string& s);  // CP1252 -> CP850, same length
std::string TzOemToAnsi(const std::string& s);  // CP850 -> CP1252
void TzToday(uint16_t* year, uint16_t* month, uint16_t* day, uint16_t* dayOfWeek);  // 1 = Sunday
void TzFileDateParts(uint32_t fileDate, uint16_t* year, uint16_t* month, uint16_t* day,
                     uint16_t* hour, uint16_t* minute, uint16_t* second);
int32_t BookmarkRecNo(const void* bookmark);  // the 32-bit integer at the start of a bookmark

// ---- Engine settings (defaults after TzInit) ---------------------------------------------
extern uint8_t TzCentury;         // four-digit years in date texts
extern uint8_t TzDateType;        // date layout 0..8
extern uint8_t TzSystemDateType;  // layout chosen at start-up
extern char TzDecimalChar;
extern char TzThousandsChar;
extern uint16_t TzCenturyBase;    // current year - 70
extern uint8_t NewMemoVersion;    // 0x8B
extern uint16_t MemoBlockSize;    // 512
extern uint16_t TzFileMode;       // program-wide file mode of every binary open (18)

// ---- Start-up and shut-down --------------------------------------------------------------
// Starts the engine alone, every hook table empty (idempotent per run; later calls
// re-initialise). Registers TzShutdown to run at normal program exit. A program with the units
// starts through TzInit (dbf/install/unit_installer.h), which calls this first.
void TzInitEngine();
// Closes work areas 34 and 35, then 1 to 33, writing every table's header back.
void TzShutdown();
// Shuts down, then returns every engine variable to its start state (tests; TzResetForTests
// then starts the engine and its units again). The program's hooks stay installed.
void TzResetEngineForTests();

}  // namespace qir8::dbf
