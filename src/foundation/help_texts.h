// Numbered help texts: the help files of the PLT directory (numbers below 4000 in "veldran.hlp",
// the others in the program's own "<shortname>.hlp"), looked up by number and shown as a text box
// or a help picture. A file is found by its name in any case in PltDir, else among the bundled data;
// each file is parsed once per size and time stamp, as hints look texts up on every mouse move.
// Texts in the files are OEM; GetHelpText returns display text (UTF-8). Nothing here throws.
//
// Help file format, one OEM text file:
//   number line   first four characters a decimal number (leading blanks), optionally
//                 ":<picture>" after them (HP-GL file name without ".plt"); "NULL" = no picture
//   text line     the line after a number line is that number's text
//   other lines   a line that is no number line is a text line of its own
// Entry N (N divisible by 5) is N's text and up to four more lines: number lines N+1..N+4 give
// lines 2..5, other numbers leave their line empty, unnumbered lines stand as they are; the next
// number divisible by 5 ends it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qir8::foundation {

// The bundled data folder (help, message and plot files) used when PltDir does not hold a file;
// LocateBundledData() at start.
extern std::string BundledDataDir;

// The path of a file of PltDir, its name matched in any case, else of the bundled data; empty when
// neither holds it.
std::string ResolvePltFile(const std::string& name);

struct HelpEntry {
  std::array<std::string, 5> lines;  // OEM lines of the entry (a missing entry: the notice in 0)
  std::string picture = "null";      // picture name; "NULL" for none
  bool found = false;
  bool endedAtNextEntry = false;  // the entry ended at the next entry's number line
};

// The help file name of a number: "veldran.hlp" below 4000, else ShortName in lower case + ".hlp".
std::string HelpFileName(uint16_t number);
// "help text No " + number + ": No help available."
std::string NoHelpText(uint16_t number);
// The entry of number (0: CurrentHelpNumber). A missing file gives "File <path> not found !" in
// slot 0; a missing entry, or one whose text is the file's last line, gives NoHelpText.
HelpEntry LookupHelpEntry(uint16_t number);
// The entry as one display text: the five lines joined by blanks (trailing blanks dropped); with
// HelpLevel 2 or more, an entry that ended at the next entry gets " (<number>)".
std::string GetHelpText(uint16_t number);
inline std::string GetHelpString(uint16_t number) { return GetHelpText(number); }
void SelectHelpNumber(int32_t number);
// What mode 2 adds to the entry's text when the entry has no picture the program ships.
inline constexpr const char* kNoHelpPictureText = "(No help picture is available for this entry.)";
// Shows entry number (0: current): mode 0 text and picture, 1 text only, 2 picture only. The text
// box is captioned "HELP TEXT No.<number>"; the picture goes to the help picture hook. Mode 2 for
// an entry without a shipped picture (none named, its file missing, or the empty null.plt) shows
// the entry's text followed by kNoHelpPictureText in one box.
void ShowHelp(uint16_t number, uint16_t mode);

}  // namespace qir8::foundation
