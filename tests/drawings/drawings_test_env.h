// Shared set-up of the drawing tests of this area: a fresh temporary folder as TempDir, start
// values of the settings and the drawing state, a fixed clock, scripted dialogs; a drawing is
// written through the text entity list device and read back as rows, or through the DXF device and
// read by ezdxf.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "project/doc_data.h"
#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "graphics/display_list.h"
#include "graphics/hatching.h"
#include "support/run_command.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"

namespace qir8::drawings::testing {

namespace fs = std::filesystem;
using foundation::Real;

// One row of the text entity list, split at its tabs.
struct Row {
  std::vector<std::string> f;
  const std::string& kind() const { return f[0]; }
  Real num(size_t i) const { return std::stold(f.at(i)); }
};

// The rows of a text entity list file (CR LF or LF line ends), each split at its tabs, empty
// lines left out; none when the file cannot be read.
inline std::vector<Row> ReadRows(const fs::path& path) {
  std::vector<Row> rows;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Row r;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) r.f.push_back(cell);
    if (!r.f.empty()) rows.push_back(r);
  }
  return rows;
}

class DrawingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::ResetProgramSettings();
    graphics::InitCadState();
    graphics::ClearHatchPoints();
    graphics::PrintSettings = graphics::PrintSettingsRecord{};
    foundation::CurrentProject().DrawingInfoData = project::DrawingInfoRecord{};
    char pattern[] = "/tmp/qir8-drawings-XXXXXX";
    dir_ = mkdtemp(pattern);
    foundation::ProgramState.TempDir = dir_.string();
    foundation::ProgramState.CadDir = dir_.string();
    foundation::WinConfig.BatchCadOutput = 1;
    foundation::WinConfig.ConfigDir = dir_.string();
    foundation::CurrentProject().CurrentFileName = (dir_ / "noname").string();
    qir8::testing::FixTheClock();
  }
  void TearDown() override {
    foundation::SetFixedClock(nullptr);
    std::error_code ec;
    if (!std::getenv("QIR8_KEEP_TEST_DIR")) fs::remove_all(dir_, ec);
  }

  // Draws through the text entity list device and returns its rows (between MINMAX and EOF).
  std::vector<Row> DrawRows(const std::function<void()>& draw, const std::string& base = "rows",
                            uint16_t device = graphics::kDeviceText) {
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    graphics::CadBeginOutput(device);
    if (foundation::CurrentCalc().AbortFlag) return {};
    graphics::CadBeginDrawing(-5, -5, 215, 307, 0);
    graphics::CadBeginEntities();
    draw();
    graphics::CadEndSection();
    graphics::CadEndOutput();
    return ReadRows(dir_ / (base + ".txt"));
  }

  fs::path dir_;
  qir8::testing::ScopedDialogs scoped;
};

inline std::vector<Row> OfKind(const std::vector<Row>& rows, const std::string& kind) {
  std::vector<Row> out;
  for (const auto& r : rows)
    if (r.kind() == kind) out.push_back(r);
  return out;
}

// The TEXT row of that text, or nullptr.
inline const Row* FindText(const std::vector<Row>& rows, const std::string& text) {
  for (const auto& r : rows)
    if (r.kind() == "TEXT" && r.f.size() > 3 && r.f[3] == text) return &r;
  return nullptr;
}

inline bool HasLine(const std::vector<Row>& rows, Real x1, Real y1, Real x2, Real y2,
                    Real tol = 1e-3L) {
  for (const auto& r : rows) {
    if (r.kind() != "LINE") continue;
    const Real a = r.num(1), b = r.num(2), c = r.num(3), d = r.num(4);
    auto near = [&](Real p, Real q) { return std::fabs(p - q) <= tol; };
    if ((near(a, x1) && near(b, y1) && near(c, x2) && near(d, y2)) ||
        (near(a, x2) && near(b, y2) && near(c, x1) && near(d, y1)))
      return true;
  }
  return false;
}

using qir8::testing::ReaderAvailable;
using qir8::testing::RenderPngWanted;
using qir8::testing::RunCommand;

}  // namespace qir8::drawings::testing
