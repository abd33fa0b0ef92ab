// Shared set-up of the DBF engine benchmarks: the engine started quietly with day/month/year
// dates in a fresh folder that goes when the program ends, and a character field set from a text.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "dbf/core/commands.h"
#include "dbf/core/dates.h"
#include "dbf/core/engine.h"
#include "dbf/core/record_layer.h"
#include "dbf/install/unit_installer.h"

namespace qir8::dbf::bench {

// Starts the engine and makes the folder named prefix and the process id.
inline std::filesystem::path StartEngineInFreshFolder(const std::string& prefix) {
  namespace fs = std::filesystem;
  TzInit();
  SetReportOnError(false);
  SetDateType(2);
  const fs::path dir = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
  fs::create_directories(dir);
  static struct Cleanup {
    std::vector<fs::path> dirs;
    ~Cleanup() {
      std::error_code ec;
      for (const auto& d : dirs) fs::remove_all(d, ec);
    }
  } cleanup;
  cleanup.dirs.push_back(dir);
  return dir;
}

// Sets character field n of the current image to s.
inline void SetText(uint8_t n, const std::string& s) {
  uint8_t* p = FieldAddress(n);
  p[0] = static_cast<uint8_t>(s.size());
  std::memcpy(p + 1, s.data(), s.size());
}

}  // namespace qir8::dbf::bench
