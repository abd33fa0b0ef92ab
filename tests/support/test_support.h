// Helpers every test program shares: a whole file as bytes, the lines of a CR LF text, and the
// handling of an outside program (an independent reader, a converter) that a test needs but the
// machine lacks: a failure where CI=true, a skip elsewhere.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace qir8::testing {

// The bytes of the file; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// The lines of a text whose lines end in CR LF, without their ends; the last line may lack its
// end. A CR or LF on its own stays in its line.
std::vector<std::string> SplitCrLf(const std::string& text);

// A new empty folder "<stem>XXXXXX" below the temporary directory (TMPDIR honoured); the caller
// removes it.
std::filesystem::path MakeTempFolder(const std::string& stem);

// True where CI=true: a missing tool is then a fault of the machine's set-up, not a reason to skip.
bool OnCi();

// Records that the outside tool `what` is missing: a failure on CI, else the current test is
// skipped. The caller returns afterwards.
void MissingTool(const std::string& what);

// Runs the probe command (output discarded; a probe of Python modules as CheapProbe in
// support/run_command.h makes it); true when it succeeds, else MissingTool(what).
bool ToolAvailable(const std::string& probe, const std::string& what);

// Dates and times printed on drawings and reports read 2024-03-07 09:05 from here on, so that
// outputs made at different moments compare equal; foundation::SetFixedClock(nullptr) ends it.
void FixTheClock();

// The share of a long sweep's draws this run takes: QIR8_SWEEP_SHARE=n takes one draw in n (the
// sanitizer run, tools/sanitize.sh, takes one in four: what the sanitizers can find in a sweep's code
// they find in a share of its draws, while the ordinary run takes them all and checks each result).
// 1 when unset or not a whole number of at least 1.
int SweepShare();

// Whether a sweep takes its draw k (counted from 0) in this run: every draw at a share of 1, else
// the first and every n-th after it.
inline bool SweepTakes(std::size_t k) { return k % static_cast<std::size_t>(SweepShare()) == 0; }

}  // namespace qir8::testing
