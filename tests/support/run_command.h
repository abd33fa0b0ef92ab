// Running an independent reader from a test: a shell command's output and exit status, and the
// check that a reader is installed (under CI=true a missing reader fails the test, elsewhere the
// test is skipped with a warning).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace qir8::testing {

// Runs a command, returns its standard output; *status the exit status (-1 when it did not run or
// did not exit normally).
inline std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) {
    *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = pclose(p);
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// The probe of Python modules ("/usr/bin/python3 -c 'import ezdxf, numpy'") as a look-up of each
// module that imports none of them: importing ezdxf (it imports matplotlib and numpy) costs most of
// a second of processor time, in every test process that reads a DXF, the look-up a tenth of that.
// A module found but broken still fails the test that runs it. Any other probe as it is.
inline std::string CheapProbe(const std::string& probe) {
  const std::string head = "/usr/bin/python3 -c 'import ";
  if (probe.rfind(head, 0) != 0 || probe.back() != '\'' ||
      probe.find_first_not_of("abcdefghijklmnopqrstuvwxyz_0123456789, ", head.size()) != probe.size() - 1)
    return probe;
  const std::string modules = probe.substr(head.size(), probe.size() - 1 - head.size());
  return "/usr/bin/python3 -c 'import importlib.util as u, sys; sys.exit(any(u.find_spec(m.strip()) is None "
         "for m in \"" + modules + "\".split(\",\")))'";
}

// True when the independent reader is there (probe exits 0); under CI a missing reader fails the
// test. A probe runs once per test program.
inline bool ReaderAvailable(const std::string& probe, const std::string& what) {
  static std::map<std::string, bool> known;
  auto it = known.find(probe);
  if (it == known.end()) {
    int status = 0;
    RunCommand(CheapProbe(probe) + " >/dev/null 2>&1", &status);
    it = known.emplace(probe, status == 0).first;
  }
  if (it->second) return true;
  const char* ci = std::getenv("CI");
  if (ci && std::string(ci) == "true")
    ADD_FAILURE() << what << " is missing";
  else
    GTEST_LOG_(WARNING) << what << " is missing; test skipped";
  return false;
}

// Runs the IGES check program (reader: its path) on the file; what it said, *status its exit status.
// The check links an outside library: its own allocations are no concern of a leak check.
inline std::string RunIgesCheck(const std::string& reader, const std::string& path, int* status) {
  return RunCommand("ASAN_OPTIONS=detect_leaks=0 '" + reader + "' '" + path + "' 2>&1", status);
}

// Empty when the IGES check reads the file clean, else its exit status and what it said.
inline std::string IgesReadFailure(const std::string& reader, const std::string& path) {
  int status = 0;
  const std::string out = RunIgesCheck(reader, path, &status);
  return status == 0 ? std::string() : "exit " + std::to_string(status) + ": " + out;
}

// False when QIR8_NO_PNG is set: the drawings are still read and checked, but not rendered to PNG
// (the sanitizer run sets it; the artefacts to look at come from the ordinary run).
inline bool RenderPngWanted() {
  const char* off = std::getenv("QIR8_NO_PNG");
  return !(off && *off && std::string(off) != "0");
}

}  // namespace qir8::testing
