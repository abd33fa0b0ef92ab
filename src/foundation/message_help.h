// The calculation message browser and the cause/remedy file "<shortname>.err" of the PLT directory
// (else the bundled copy). Each entry is three OEM lines: the message as the calculation writes it,
// its origin, its remedy; an entry is found by the first 14 characters of the message (prefix and
// five characters), compared exactly, first match from the top. Edits are written to a file beside
// the target and renamed over it; an edit of the bundled copy is saved into PltDir. Nothing throws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qir8::foundation {

// The path of the cause/remedy file (".err" or ".ERR", any case) in PltDir, else in the bundled
// data; empty when there is none.
std::string ErrHelpFilePath();

enum class ErrLookup : uint8_t { NoFile, NoEntry, Found };
// Origin and remedy of a message text (OEM). An entry line that is the file's last line is no
// entry; a missing remedy line reads as empty.
ErrLookup FindErrEntry(const std::string& message, std::string* origin, std::string* remedy);

// The entries of several messages with one read of the file (a report's messages section): one
// result per message, in their order, each as FindErrEntry gives it.
struct ErrEntry {
  ErrLookup lookup = ErrLookup::NoFile;
  std::string origin;
  std::string remedy;
};
std::vector<ErrEntry> FindErrEntries(const std::vector<std::string>& messages);

// The origin of message i (1-based), or "no help description available for this error message."
// without an entry; empty without a file. Untouched while AbortFlag is set.
void GetMessageOrigin(int32_t i, std::string* text);
// The remedy of message i; empty without a file or entry.
void GetMessageRemedy(int32_t i, std::string* text);

// The browser: a choice of the messages and "Continue..."; each chosen message opens its cause and
// remedy editor. Nothing is shown with "/NOGUI" on the command line.
void ShowCalcMessages();
// The entry of message i in the editor, or "no help description available for this error
// message."; a missing file gives CheckFileReadable's box and AbortFlag.
void ShowMessageHelp(int32_t i);
// Replaces origin and remedy of the entry of message (OEM) and saves the file atomically; line
// breaks become blanks. False, with a message, when the entry is missing or the file could not be
// written (the old file is then as it was).
bool WriteErrEntry(const std::string& message, const std::string& origin, const std::string& remedy);

}  // namespace qir8::foundation
