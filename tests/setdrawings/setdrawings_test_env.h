// Shared set-up of the set-drawing tests: a private temporary folder as TempDir and CAD folder, start
// values of the program, the drawing state and the kernel records, scripted dialogs; helpers that
// run a drawing on the text entity list or DXF device and read back what it wrote, and the ezdxf
// check of a DXF file.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "graphics/cad_state.h"
#include "graphics/hatching.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "support/example_project.h"
#include "support/run_command.h"
#include "support/scripted_dialogs.h"

namespace qir8::setdrawings {

inline constexpr foundation::Real kPi = std::numbers::pi_v<foundation::Real>;
// Degrees of an angle in radians; the difference of two angles in degrees, within -180 .. 180.
inline foundation::Real Deg(foundation::Real rad) { return rad * 180 / kPi; }
inline foundation::Real AngleDiff(foundation::Real a, foundation::Real b) {
  return std::remainder(a - b, foundation::Real(360));
}
// m/s per 1/min and mm of radius
inline constexpr foundation::Real kVelocityPerRpmMm = 2 * kPi / 60000;

// Speeds of the four shafts (index DriveMemberCode) from two known ones by Willis' equation of each
// stage, n = nC + i0 (nH - nC): inner stage i0 = -zH/zSi, outer i0 = zH/zSe.
inline std::array<foundation::Real, 5> WillisSpeeds(int knownA, foundation::Real nA, int knownB,
                                                    foundation::Real nB) {
  using foundation::Real;
  const auto& z = kernel::Doc().GearSet.z;
  const Real ii = -static_cast<Real>(z[kernel::kMemberH]) / z[kernel::kMemberSi];
  const Real ie = static_cast<Real>(z[kernel::kMemberH]) / z[kernel::kMemberSe];
  // Coefficients (of nC, of nH) per shaft 1 Si, 2 C, 3 H, 4 Se.
  const std::array<std::array<Real, 2>, 5> k = {{{0, 0}, {1 - ii, ii}, {1, 0}, {0, 1}, {1 - ie, ie}}};
  const Real det = k[knownA][0] * k[knownB][1] - k[knownA][1] * k[knownB][0];
  const Real nC = (nA * k[knownB][1] - k[knownA][1] * nB) / det;
  const Real nH = (k[knownA][0] * nB - nA * k[knownB][0]) / det;
  std::array<Real, 5> n{};
  for (int s = 1; s <= 4; ++s) n[s] = k[s][0] * nC + k[s][1] * nH;
  return n;
}

}  // namespace qir8::setdrawings

namespace qir8::setdrawings::testing {

namespace fs = std::filesystem;
using foundation::Real;

inline std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

inline std::vector<std::string> Fields(const std::string& line, char sep = '\t') {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, sep)) out.push_back(cell);
  return out;
}

// Rows of a text entity list file after "SECTION ENTITIES" (outside the block section), each split at
// its tabs, without the closing EOF.
inline std::vector<std::vector<std::string>> ModelRows(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  bool entities = false;
  for (const auto& line : SplitLines(ReadWhole(path))) {
    if (line == "SECTION ENTITIES") entities = true;
    else if (entities && !line.empty() && line != "EOF") rows.push_back(Fields(line));
  }
  return rows;
}

// The extension a file device gives the file of a whole output (the text entity list otherwise).
inline const char* FileExtension(uint16_t device) {
  return device == graphics::kDeviceDxf    ? ".dxf"
         : device == graphics::kDeviceIges ? ".igs"
         : device == graphics::kDeviceStl  ? ".stl"
                                           : ".txt";
}

// Carrier data of a plausible set: form, coupling shaft dC 40 long lC 30 (coupled or not), carrier
// height 20; shafts of 20 (Si), 30 (Se) and pins of 10 (Pi, Pe).
inline void SetCarrier(int16_t form, bool coupled) {
  auto& s = kernel::Doc().GearSetData;
  s.CarrierForm = form;
  s.CarrierValue1 = 40;
  s.CarrierValue2 = 30;
  s.CarrierValue3 = 20;
  s.CarrierValue4 = coupled ? 1 : 0;
  kernel::Doc().GearSet.dshMember[kernel::kMemberSi] = 20;
  kernel::Doc().GearSet.dshMember[kernel::kMemberSe] = 30;
  kernel::Doc().GearSet.dshMember[kernel::kMemberPi] = 10;
  kernel::Doc().GearSet.dshMember[kernel::kMemberPe] = 10;
}

using qir8::testing::ReaderAvailable;
using qir8::testing::RunCommand;

class SetDrawingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::ResetProgramSettings();
    foundation::ResetCalcMessages();
    foundation::ClearCalcMessages();
    kernel::KernelStartValues();
    kernel::InitPlanetBearingData();
    graphics::InitCadState();
    graphics::ClearHatchPoints();
    char pattern[] = "/tmp/qir8-setdrawings-XXXXXX";
    dir_ = mkdtemp(pattern);
    auto& ps = foundation::ProgramState;
    ps.TempDir = dir_.string();
    ps.CadDir = dir_.string();
    ps.DbfDir = dir_.string();
    ps.PltDir = dir_.string();
    foundation::WinConfig.BatchCadOutput = 1;
    foundation::WinConfig.ConfigDir = dir_.string();
    foundation::CurrentProject().CurrentFileName = (dir_ / "noname").string();
  }
  void TearDown() override {
    std::error_code ec;
    if (!std::getenv("QIR8_KEEP_TEST_DIR")) fs::remove_all(dir_, ec);
  }

  // The bundled example loaded and calculated as the batch run does it.
  void LoadExample() { ASSERT_EQ(qir8::testing::LoadExampleProject(), ""); }

  // Runs body inside a whole output on device (begin, drawing, tables, entities, end) named base;
  // returns the path written.
  std::string Draw(uint16_t device, const std::string& base, const std::function<void()>& body,
                   const std::function<void()>& blocks = {}) {
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    graphics::CadBeginOutput(device);
    EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
    graphics::CadBeginDrawing(-100, -100, 400, 200, 10);
    graphics::CadTables(2);
    if (blocks) {
      graphics::CadBeginBlocks();
      blocks();
      graphics::CadEndSection();
    }
    graphics::CadBeginEntities();
    body();
    graphics::CadEndSection();
    graphics::CadEndOutput();
    return (dir_ / base).string() + FileExtension(device);
  }

  // The rows of the text entity list after "SECTION ENTITIES".
  std::vector<std::vector<std::string>> EntityRows(const std::function<void()>& body) {
    return ModelRows(Draw(graphics::kDeviceText, "entities", body));
  }

  // ezdxf's findings on a DXF file (section_check.py); empty when ezdxf is missing (then *ran false).
  std::vector<std::string> CheckDxf(const std::string& path, bool* ran, const std::string& png = "") {
    *ran = false;
    if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return {};
    const std::string pngArg = qir8::testing::RenderPngWanted() ? png : "";
    if (!pngArg.empty() &&
        !ReaderAvailable("/usr/bin/python3 -c 'import matplotlib'", "python3-matplotlib"))
      return {};
    int status = 0;
    const std::string out = RunCommand(
        "/usr/bin/python3 " QIR8_FIXTURE_DIR "/section_check.py '" + path + "' " + pngArg + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    *ran = status == 0;
    return SplitLines(out);
  }

  fs::path dir_;
  qir8::testing::ScopedDialogs scoped;
};

// Lines of ezdxf's findings that say the file is not clean.
inline std::vector<std::string> Problems(const std::vector<std::string>& findings) {
  std::vector<std::string> bad;
  for (const auto& f : findings)
    if (f.rfind("ERROR", 0) == 0 || f.rfind("FIX", 0) == 0 || f.rfind("OPEN", 0) == 0 ||
        f.rfind("BADNUMBER", 0) == 0)
      bad.push_back(f);
  return bad;
}

inline Real Num(const std::string& s) { return std::strtold(s.c_str(), nullptr); }

// ezdxf reads the DXF file: audit without error or fix (but the SEQEND of block polylines), every
// INSERT finds its block, no nan or inf; the sheet is rendered to PNG under artefacts/setdrawings
// unless render is false (a sheet already rendered by another test).
inline void ExpectReadableDxf(const std::string& path, const std::string& name, bool render = true) {
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf, matplotlib'",
                       "python3-ezdxf or python3-matplotlib"))
    return;
  const fs::path artefacts = fs::path(QIR8_ARTEFACT_DIR).parent_path() / "setdrawings";
  fs::create_directories(artefacts);
  int status = 0;
  const std::string png = render && qir8::testing::RenderPngWanted()
                              ? " '" + (artefacts / (name + ".png")).string() + "'"
                              : "";
  const std::string out =
      RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/sheet_check.py '" + path + "'" + png + " 2>&1",
                 &status);
  ASSERT_EQ(status, 0) << out;
  for (const auto& line : SplitLines(out))
    for (const char* bad : {"ERROR", "FIX", "BADNUMBER", "NOBLOCK"})
      EXPECT_NE(line.rfind(bad, 0), 0u) << name << ": " << line;
}

// ExpectReadableDxf for several files (path and name each) in one interpreter: each file is
// checked and rendered as there, the findings told apart by the file they belong to.
inline void ExpectReadableDxfs(const std::vector<std::pair<std::string, std::string>>& files) {
  if (files.empty() || !ReaderAvailable("/usr/bin/python3 -c 'import ezdxf, matplotlib'",
                                        "python3-ezdxf or python3-matplotlib"))
    return;
  const fs::path artefacts = fs::path(QIR8_ARTEFACT_DIR).parent_path() / "setdrawings";
  fs::create_directories(artefacts);
  std::string args;
  std::map<std::string, std::string> names;
  for (const auto& [path, name] : files) {
    const std::string png =
        qir8::testing::RenderPngWanted() ? (artefacts / (name + ".png")).string() : "-";
    args += " '" + path + "' '" + png + "'";
    names[path] = name;
  }
  int status = 0;
  const std::string out =
      RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/sheet_check.py --each" + args + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  std::string name;
  size_t checked = 0;
  for (const auto& line : SplitLines(out)) {
    if (line.rfind("FILE ", 0) == 0) {
      const auto it = names.find(line.substr(5));
      ASSERT_NE(it, names.end()) << line;
      name = it->second;
      ++checked;
      continue;
    }
    for (const char* bad : {"ERROR", "FIX", "BADNUMBER", "NOBLOCK"})
      EXPECT_NE(line.rfind(bad, 0), 0u) << name << ": " << line;
  }
  EXPECT_EQ(checked, files.size()) << out;
}

struct Snapshot {
  kernel::qir1type set;
  kernel::GearSetDataRecord setData;
  std::vector<Real> bearings;
  std::vector<std::string> messages;
  uint8_t fatal, abort;
  static Snapshot Take() {
    Snapshot s{kernel::Doc().GearSet, kernel::Doc().GearSetData, {}, {}, foundation::CurrentCalc().FatalFlag,
               foundation::CurrentCalc().AbortFlag};
    for (int row : {1, 2}) {
      const auto& b = kernel::Doc().PlanetBearingData[row];
      s.bearings.insert(s.bearings.end(), {b.FrMin, b.P, b.P0, b.L10, b.Lnm, b.S, b.S0, b.Kappa,
                                           b.A23, b.AIso, b.Nu, b.Frm});
    }
    for (int i = 1; i <= foundation::CurrentCalc().CalcMessageList.Count; ++i)
      s.messages.push_back(foundation::CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(i)]);
    return s;
  }
  void ExpectEqual(const Snapshot& o, const std::string& what) const {
    EXPECT_TRUE(set == o.set) << what;
    EXPECT_TRUE(setData == o.setData) << what;
    EXPECT_EQ(bearings, o.bearings) << what;
    EXPECT_EQ(messages, o.messages) << what;
    EXPECT_EQ(fatal, o.fatal) << what;
    EXPECT_EQ(abort, o.abort) << what;
  }
};

}  // namespace qir8::setdrawings::testing
