// Shared pieces of the DBF engine tests: a fixture that restarts the engine with fixed settings
// in a fresh temporary folder, table builders and a runner for the independent Python readers.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbf/core/commands.h"
#include "dbf/core/dates.h"
#include "dbf/core/engine.h"
#include "dbf/core/record_layer.h"
#include "dbf/core/text_utils.h"
#include "dbf/install/unit_installer.h"
#include "foundation/program_state.h"
#include "support/scripted_dialogs.h"

extern char** environ;

namespace qir8::dbf::test {

namespace fs = std::filesystem;

inline std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class DbfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TzResetForTests();
    SetDateType(2);
    TzCentury = 0;
    TzCenturyBase = 1956;
    TzDecimalChar = '.';
    TzThousandsChar = ',';
    foundation::CurrentCalc().AbortFlag = 0;
    dir_ = fs::temp_directory_path() /
           ("qir8_dbf_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    TzResetForTests();
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Creates a table and reports any error as a test failure.
  std::string Create(const std::string& name, const std::vector<DbfFieldDef>& fields) {
    WorkArea scratch;
    CreateDbf(scratch, Path(name), fields);
    EXPECT_EQ(TzLastError, 0) << PendingErrorText();
    return Path(name);
  }

  // Sets field n of the current image from a text (C, D), number (N, F) or "T"/"F" (L).
  static void SetField(uint8_t n, const std::string& value) {
    uint8_t* p = FieldAddress(n);
    switch (FieldType(n)) {
      case 'C':
      case 'D': {
        const size_t cap = FieldType(n) == 'C' ? FieldLen(n) : 10;
        const size_t k = std::min(value.size(), cap);
        p[0] = static_cast<uint8_t>(k);
        std::memcpy(p + 1, value.data(), k);
        break;
      }
      case 'N':
      case 'F':
        if (FieldDec(n) > 0) {
          const double v = std::strtod(value.c_str(), nullptr);
          std::memcpy(p, &v, 8);
        } else {
          const int32_t v = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
          std::memcpy(p, &v, 4);
        }
        break;
      case 'L': p[0] = value == "T"; break;
      default: break;
    }
  }

  // Appends one record with the given field texts to the current (exclusive) table.
  static void AddRecord(const std::vector<std::string>& values, bool deleted = false) {
    ClearRecord();
    for (size_t i = 0; i < values.size(); ++i) SetField(static_cast<uint8_t>(i + 1), values[i]);
    *FieldAddress(0) = deleted ? 1 : 0;
    Append();
    ASSERT_EQ(TzLastError, 0) << PendingErrorText();
  }

  static std::string Text(uint8_t n) {
    std::string t = FieldText(n);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }

  qir8::testing::ScopedDialogs dialogs_;
  fs::path dir_;
  static inline int counter_ = 0;
};

// The command layer on its own: no index or expression unit plugged into the hook table.
class BareTest : public DbfTest {
 protected:
  void SetUp() override {
    DbfTest::SetUp();
    TzHookTable.Index = IndexHookGroup{};
    TzHookTable.Expr = ExprHookGroup{};
    IndexUnitInstalled = 0;
    MemoHooks = MemoHooksRec{};
    VFileDispatch = nullptr;
  }
};

// Runs a Python script with Debian's interpreter; returns its standard output, or sets *ok false.
inline std::string RunPython(const std::string& script, bool* ok) {
  const char* py = "/usr/bin/python3";
  if (!fs::exists(py)) {
    *ok = false;
    return "python3 missing";
  }
  const fs::path file = fs::temp_directory_path() / ("qir8_dbf_py_" + std::to_string(::getpid()) + ".py");
  {
    std::ofstream out(file);
    out << script;
  }
  std::string cmd = std::string(py) + " " + file.string() + " 2>&1";
  std::FILE* pipe = ::popen(cmd.c_str(), "r");
  std::string output;
  char buf[4096];
  size_t got;
  while (pipe && (got = std::fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, got);
  const int status = pipe ? ::pclose(pipe) : -1;
  fs::remove(file);
  *ok = status == 0;
  return output;
}

// True when the module imports; on CI a missing reader is a failure, elsewhere a skip.
inline bool HaveModule(const std::string& module) {
  bool ok = false;
  RunPython("import " + module + "\n", &ok);
  return ok;
}

#ifdef QIR8_DBF_PEER
// The peer program as the other process: one command line in, its value out.
class Peer {
 public:
  Peer() {
    ::signal(SIGPIPE, SIG_IGN);  // a peer that has ended must not end this process
    int toChild[2], fromChild[2];
    EXPECT_EQ(pipe(toChild), 0);
    EXPECT_EQ(pipe(fromChild), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    char* argv[] = {const_cast<char*>(QIR8_DBF_PEER), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, QIR8_DBF_PEER, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    out_ = fdopen(toChild[1], "w");
    in_ = fdopen(fromChild[0], "r");
  }
  ~Peer() {
    if (out_) {
      std::fputs("quit\n", out_);
      std::fclose(out_);
    }
    if (in_) std::fclose(in_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  // Sends a command and returns the peer's value.
  long Do(const std::string& command) {
    std::fputs((command + "\n").c_str(), out_);
    std::fflush(out_);
    char line[256] = {};
    if (std::fgets(line, sizeof line, in_) == nullptr) return -999;
    return std::strtol(line + 3, nullptr, 10);
  }
  // Sends without waiting for the answer (for commands that run alongside this process).
  void Send(const std::string& command) {
    std::fputs((command + "\n").c_str(), out_);
    std::fflush(out_);
  }
  long Answer() {
    char line[256] = {};
    if (std::fgets(line, sizeof line, in_) == nullptr) return -999;
    return std::strtol(line + 3, nullptr, 10);
  }

 private:
  pid_t pid_ = 0;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
};

#endif

}  // namespace qir8::dbf::test
