// Where the reference data shipped with the program (DBF tables, bearing factor files, help and
// message files, the template project, the start picture) are found: relative to the executable,
// never at a folder compiled in. Read-only; nothing here throws.
#pragma once

#include <string>
#include <vector>

#include "foundation/calc_messages.h"

namespace qir8::foundation {

// The file whose presence marks a folder as holding the program's reference data.
inline constexpr const char* kBundledDataMark = "qir8.err";

// The reference data folder of this process, found once from the executable's place
// (/proc/self/exe): in an installation the data folder beside the program's binary folder
// (<prefix>/share/qir8 for <prefix>/bin/qir8); in a build tree the nearest "data" folder of the
// executable's folder or of up to four folders above it (build/data for build/src/app/qir8, for
// the test programs below build/tests and the benchmarks in build/bench). A folder counts only
// when it holds kBundledDataMark. Empty when neither is found or the executable's place is unknown.
std::string LocateBundledData();

// The path of a reference table (a DBF table, a bearing factor file) of the DBF directory, its
// name matched in any case, else the bundled copy of it (BundledDataDir); empty when neither
// holds it.
std::string ResolveDbfFile(const std::string& name);

// A reference table the calculation needed and could not use (missing, refused by the table
// engine, without the row asked for): the message goes into the calculation's list with its class
// and is kept, once per text, for the end of a batch run, which names it on standard error and
// ends with the table engine's exit code. Safe for calculations in several threads.
void ReportReferenceTableProblem(MessageSeverity severity, const std::string& text);
// The messages kept so far, each with its prefix, in the order first reported.
std::vector<std::string> ReferenceTableProblems();
void ClearReferenceTableProblems();

}  // namespace qir8::foundation
