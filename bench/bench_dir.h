// A temporary folder for a benchmark's output files, /tmp/qir8-<name>-bench-XXXXXX, removed with
// everything in it when the object goes (a function-local static: when the program ends).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qir8::bench {

struct BenchDir {
  std::string path;
  explicit BenchDir(const std::string& name) {
    std::string pattern = "/tmp/qir8-" + name + "-bench-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    path = made ? made : "";
  }
  ~BenchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
};

}  // namespace qir8::bench
