// The project data file ("qr8"): the complete input of one gear set with the results its drawings
// need, the stored load spectrum, the drawing documentation and the two planet-bearing rows, one
// value per line without labels. One table of lines (group, kind, field) drives writer and reader,
// so the reader reads exactly what the writer writes.
//
// Reading goes into a staging copy that replaces the program data once at the end, and only when
// the file was read whole. A file that is not a project file (header rules, the "Load spectrum"
// title), that ends inside its layout, a wrong section title, a number line without a finite
// number, or a count of entries beyond the lines the file holds change nothing and set AbortFlag.
// A file of an older version that ends before one of the sections after the load spectrum
// (documentation, bearing rows, carrier tail) loads; what it lacks takes its start value, and the
// load says so ("<file> ends before <section>: its values are start values") as it opens and in
// every calculation's messages. Blank lines at the end are no text; other text after the last
// line of the project is ignored and named with its line. A code
// out of its range takes its start value too (a switch other than TRUE or FALSE is read as not
// set, a yes/no letter other than J, Y or N as no), and an error message names it with its line
// and its values in every calculation's messages. A number outside the range of the form field that edits it (the field
// table) loads as it stands, so that its form shows it, and every calculation stops with a fatal
// message naming the line, the field and the range until the field holds another value. Each load
// shows at most one message, naming the first problem and its line (quiet while error boxes are
// off).
//
// Lines are written CR LF; a line is read up to CR LF or CR (up to LF only in a file without any
// CR), so a modification description keeps its '|' + LF line breaks inside one value; in a file
// whose line ends became LF alone, the changes reader joins them again. A UTF-8 byte-order mark
// before the first line is skipped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/real.h"

namespace qir8::project {

// Writes the whole file through a temporary file that replaces the old one only when complete;
// a failure shows a message with the system's reason, sets AbortFlag and leaves the old file as it
// was. An empty name asks. A save refused, cancelled or failed keeps the project's name, folder and
// command-line name as they were.
void SaveProjectFile(const std::string& fileName);
// Reads a file written by SaveProjectFile into the program data. An empty name asks. The data
// change only when the whole file was read; otherwise AbortFlag is set and the program data and
// CurrentFileName stay as they were. problem (when given) receives the path, the line and the
// reason of a refusal, or of a value the load replaced by its start value, or of text after the
// project; a file that ends before some of its sections is named on a line before; empty when
// none.
void LoadProjectFile(const std::string& fileName, std::string* problem = nullptr);

// Everything a save would write, as one text (the values in the file's form, the descriptions with
// their line breaks as held), without writing anything. Equal texts before and after a dialog mean
// that saving would write the same project: the shell marks the project modified only when they
// differ, so that looking at a dialog and leaving it with OK is no change. exactReals writes every
// real with all its bits instead of the file's 7 decimals.
std::string ProjectFingerprint(bool exactReals = false);

// What the user can change of the project: ProjectFingerprint without the values every calculation
// forms again (a field that is no input in the project's modes, such as the drive value the n/T/P
// choice derives, the measuring sizes while the calculation proposes them, the load-capacity factors
// of a method that forms them; and the pair record's fma, which a save writes as Se-Pe's). Looking
// at a result, which may load another mesh, changes none of it: the shell marks the project
// modified when this text differs.
std::string ProjectInputFingerprint();

// A number line of the file that the load checks against a range (the field table's row of the
// form field that edits it): where a save of the current project writes it, counted from the file's
// start or below a title line ("Load spectrum", "Lager 1", "Lager 2"), the name the load's messages
// give it, whether the current project types it (else the calculation forms it again and the load
// does not check it), whether it holds a whole number, and its range as the load checks it.
struct RangedProjectLine {
  std::string after;  // empty: offset is the line number; else the title line offset counts from
  int offset = 0;
  std::string field;
  bool typed = false;
  bool integer = false;
  foundation::Real min = 0, max = 0;
  bool orZero = false;  // 0 is taken besides min .. max
};
// Every such line of the current project, in file order.
std::vector<RangedProjectLine> RangedProjectLines();

// A code, switch or yes/no letter line of the file: where it stands (as RangedProjectLine), the
// name the load's messages give it, every text it takes and texts just beyond them (a code one
// below and one above its list). A line holding another text is named by the load ("line N:
// <field>: ... out of range (valid ...), <value> taken") and every calculation's messages.
struct CodedProjectLine {
  std::string after;
  int offset = 0;
  std::string field;
  std::vector<std::string> values, beyond;
};
// Every such line, in file order.
std::vector<CodedProjectLine> CodedProjectLines();

// The inputs of the open project outside their fields' ranges, as the reader would name them in a
// file saved now ("<field> = v unit outside a .. b unit"): an input that is one only in a mode
// (fsh with "Input fsh ?", ZNT and YNT in their life mode, a bearing row's a23 with its life method)
// counts while the mode makes it one.
std::vector<std::string> ValuesOutsideFileRanges();
// Runs a form's store and keeps what it stored only when it made no input that the reader would
// refuse (a value already outside its range before stays as it was): else the project is put back
// as it was, the value is named in an error box, and the result is false. So a form accepts only
// what a project file takes back, also a value the form showed formed and a switch made typed.
bool StoreWithinFileRanges(const std::function<bool()>& store);

// Whether what the last load said (LoadProjectFile's problem text) is a warning only: each of its
// lines is the note of a file that ends before some sections or of a value the load read otherwise
// than it stands, with no error or fatal finding among them. It then opens in a box titled
// "Warning" (the batch: "warning:"), else as an error.
bool LoadProblemIsWarning(const std::string& problem);

// Lines of the file before "ISO 7200 Header" for a given number of load-spectrum items.
int ProjectLinesBeforeSections(int loadSpectrumItems);

}  // namespace qir8::project
