// The procedural dialog layer every area uses: choices from ItemText, yes/no questions, number and
// text input with their checking loops, message boxes, and the file-name checks before a save or a
// load. Each runs its window through Dialogs() (Qt in the GUI, defaults in batch runs, scripted in
// tests). None returns an error: a refusal or a Cancel sets the current document's AbortFlag, and a result
// variable is written only when AbortFlag is clear afterwards. Texts are OEM.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/numeric.h"

namespace qir8::foundation {

class DataFile;

// The help entry the next dialog's help buttons show.
extern int32_t CurrentHelpNumber;
void SetHelpNumber(int32_t number);

// While set, CheckNewFileName asks before an existing file is replaced (1 at start).
extern uint8_t AskOverwrite;

// *choice := the chosen item of ItemText[1..n]; a default of 0 or above n preselects 1.
void ChooseItem(const std::string& prompt, int32_t n, uint16_t* choice);
// *answer := 'J' or 'N'.
void AskYesNoChar(const std::string& prompt, char* answer);
// Default Yes when *flag is non-zero; *flag := answer is not No.
void AskYesNo(const std::string& prompt, uint8_t* flag);
// True for Yes, false for No; Cancel sets AbortFlag and returns false.
bool AskYesNoCancel(const std::string& question);
bool ConfirmQuestion(const std::string& question);
// *text := the typed text, at most maxLength characters.
void InputText(const std::string& prompt, int32_t maxLength, std::string* text);
// Number input with its loop: unreadable text gives "Invalid Input \"...\" !" and the dialog again
// with the old value; a value outside [min, max] gives "Valid Data are: min .. max !" and the dialog
// again. An unchanged default text keeps the exact old value.
void InputReal(const std::string& prompt, Real* x, Real min, Real max);
void InputDouble(const std::string& prompt, double* x, double min, double max);
void InputInteger(const std::string& prompt, int32_t* n, int32_t lo, int32_t hi);
void InputWord(const std::string& prompt, uint16_t* n, uint16_t lo, uint16_t hi);
// A length in mm, asked in inches in the imperial unit system.
void InputLength(const std::string& prompt, Real* x, Real min, Real max);

// The one check of a number typed into a dialog: *value := text read as a finite number when it
// lies within [min, max], true then. Otherwise false and *message := the input dialogs' box text:
// "Invalid Input "<text>" !" for a text that is no number (nan, inf, an overflowing exponent), "Valid
// Data are: min .. max !" for one outside the range. An empty text reads 0 when allowEmpty.
bool ReadTypedNumber(const std::string& text, Real min, Real max, Real* value, std::string* message,
                     bool allowEmpty = false);
// "Valid Data are: <min> .. <max> !" from the limits' texts.
std::string ValidDataMessage(const std::string& min, const std::string& max);
// The range message naming its field: "<field> [unit]: Valid Data are: <min> .. <max> !", the field
// as its form names it (blanks and a trailing colon dropped), " [unit]" only with a unit; without a
// field the range alone. OEM text, as the message box takes it.
std::string NamedValidDataMessage(const std::string& field, const std::string& unit, const std::string& min,
                                  const std::string& max);
// The refusal of a typed value a project file would keep as another (DataFileKeeps):
// "<field> [unit]: <typed> would be saved as <kept> (a project file keeps 7 decimals) !", typed as
// the user typed it, kept in the same unit; without a field the text from "<typed>" on. OEM text.
std::string UnkeptValueMessage(const std::string& field, const std::string& unit, const std::string& typed,
                               const std::string& kept);
// The limit of a typed number where its field names none: no quantity of a gear set reaches it in
// this program's units (mm, N, Nm, kW, 1/min, cycles), and its products stay finite.
inline constexpr Real kTypedNumberLimit = 1e15L;

// Message boxes: kind 12 "Error  : ", 3 "Help", others "Message:".
void ShowMessageBoxKind(const std::string& text, int32_t kind);
void ShowErrorBox(const std::string& text);
// Only while ProgramState.ErrorBoxSwitch is set.
void ShowErrorIfEnabled(const std::string& text);
// A warning box ("Warning: "), as the message list marks a warning; only while
// ProgramState.ErrorBoxSwitch is set.
void ShowWarningIfEnabled(const std::string& text);
void ShowInfoBox(const std::string& text);
// A file that could not be written: "file write error <path>" ("file write error" for an empty
// path), with the system's reason after ": " when errorNumber gives one (permission denied, no
// space left on the device ...), through ShowErrorIfEnabled, and AbortFlag.
void ShowFileWriteError(const std::string& path, int errorNumber = 0);
// The system's text for an error number; empty for 0.
std::string SystemReason(int errorNumber);
// Ends a save made through DataFile::Create: the file replaces its target when every write
// succeeded, else it is discarded and the old file stays. A failure gives ShowFileWriteError(path).
// True when saved.
bool FinishFileSave(DataFile* file, const std::string& path);
void ShowNoticeBox(const std::string& text);
void ShowTextBox(const std::string& caption, const std::string& text);
// Status texts are empty hooks.
inline void ShowStatus(const std::string&) {}
inline void ShowStatusText(const std::string&, int32_t) {}
// ItemText[1..22] as the lines of a text screen captioned ProductName.
void ShowItemScreen();

// AbortFlag := 1 when path may not or cannot be written: too many dots, an existing file the user
// will not overwrite, a path where no file can be made (said with the system's reason). The
// trial never touches an existing file.
void CheckNewFileName(const std::string& path);
// AbortFlag := 1 and "file <path> not found or no access !" when path cannot be read.
void CheckFileReadable(const std::string& path);
// The path of a project file to write (see the archive rule); checked by CheckNewFileName.
void AskSaveFileName(const std::string& name, std::string* path);
// The path of a project file to read; checked by CheckFileReadable.
void AskLoadFileName(const std::string& name, std::string* path);
// "Option is not available in archive mode."
void ShowArchiveRefusal();
// The window title for the current project.
std::string MakeWindowTitle();

}  // namespace qir8::foundation
