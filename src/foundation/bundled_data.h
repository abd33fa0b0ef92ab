// Where the reference data shipped with the program (DBF tables, bearing factor files, help and
// message files, the template project, the start picture) are found: relative to the executable,
// never at a folder compiled in. Read-only; nothing here throws.
#pragma once

#include <string>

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

}  // namespace qir8::foundation
