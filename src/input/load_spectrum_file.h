// The load-spectrum file ("kol"): the working load spectrum of the pair operating data as a title,
// a rule, the life-table row, the item count and the items (cycles, then torque in Nm), one value
// per line. The project's file name and folder are left as they were by both directions.
#pragma once

#include <string>

namespace qir8::input {

// Writes the working load spectrum; an empty name asks (with "kol" as the extension for the
// question). Written through a temporary file; a failure shows a message, sets AbortFlag and
// leaves the old file.
void WriteLoadSpectrumFile(const std::string& fileName);
// Reads a load-spectrum file into the working load spectrum; an empty name asks. The file is taken
// only when it was read whole: one that does not start with the title, ends early, holds a line
// without a finite number, a negative count or a count beyond the lines it holds changes nothing
// (message with the line, AbortFlag). More than 128 items: the first 128 are kept, and a message
// says so.
void ReadLoadSpectrumFile(const std::string& fileName);

}  // namespace qir8::input
