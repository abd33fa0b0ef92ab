// What the sweeps over project files share: every project file the tests and the bundled data hold,
// a file's lines as an editor counts them (each with its ending) to change one and write it back,
// the code and switch lines of the file with their values, and values drawn inside a range from a
// seed that a failure names (QIR8_SWEEP_SEED chooses another).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/data_file.h"
#include "foundation/real.h"
#include "support/test_support.h"

namespace qir8::reports::testing {

// Sets the program saved through its forms and calculations, kept as it wrote them (a helical ring
// among them): the round trip of the proposals reads them besides FixtureSets, the value sweeps
// leave them out for their time.
inline constexpr const char* kSavedSetsFolder = "tests/reports/fixtures/saved_sets";

// Sets that showed faults of the calculation (a tooth of no thickness, an idle planet and the
// like), kept as they were found: the sweeps of edits to tooth counts and shifts read them besides
// FixtureSets, the value sweeps leave them out for their time.
inline constexpr const char* kReproSetsFolder = "tests/reports/fixtures/repro_sets";

// Sets kept as they were found: sets saved by the program after a calculation wrote the values it
// formed into them, a load spectrum with peaks, a notch in the fillet under DIN, planet bearings of a
// set driven from the large sun. The properties of the formed values and of the spectrum's limits read
// them besides FixtureSets and ReproSets; the other sweeps leave them out for their time.
inline constexpr const char* kFormedSetsFolder = "tests/reports/fixtures/formed_sets";
inline constexpr const char* kSpectrumSetsFolder = kFormedSetsFolder;

// Sets that showed faults of the load spectrum's verdict (the example rated by DIN, its nitrided
// ring past its static point): the properties of the verdict read them besides the others; the
// other sweeps leave them out for their time.
inline constexpr const char* kVerdictSetsFolder = "tests/reports/fixtures/verdict_sets";

// Sets kept as they were found where a look at a mesh once changed what a save writes (load
// spectra of one, two and ten steps, peaks, both signs of the load, a free ring, an empty face
// width): the check of the looks reads them with every other set; the sweeps and the window's walk
// leave them out for their time.
inline constexpr const char* kLookSetsFolder = "tests/reports/fixtures/look_sets";

// Every project file (.qr8) under data/ and tests/ but kSavedSetsFolder, kReproSetsFolder,
// kFormedSetsFolder, kVerdictSetsFolder and kLookSetsFolder (savedSets: only those of
// kSavedSetsFolder), by its path in the source tree (a test's parameter names the same file on
// every machine), the example first, then by path.
inline std::vector<std::string> FixtureSets(bool savedSets = false) {
  const std::filesystem::path source(QIR8_SOURCE_DIR);
  std::vector<std::string> out;
  auto in = [](const std::string& path, const char* folder) { return path.rfind(std::string(folder) + "/", 0) == 0; };
  for (const char* root : {"data", "tests"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / root)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".qr8") continue;
      const std::string path = entry.path().lexically_relative(source).generic_string();
      if (in(path, kReproSetsFolder) || in(path, kFormedSetsFolder) || in(path, kVerdictSetsFolder) ||
          in(path, kLookSetsFolder))
        continue;
      if (in(path, kSavedSetsFolder) == savedSets) out.push_back(path);
    }
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    const bool ea = std::filesystem::path(a).stem() == "example", eb = std::filesystem::path(b).stem() == "example";
    return ea != eb ? ea : a < b;
  });
  return out;
}

// The sets of kReproSetsFolder (or of another folder of the source tree), by path.
inline std::vector<std::string> ReproSets(const char* folder = kReproSetsFolder) {
  const std::filesystem::path source(QIR8_SOURCE_DIR);
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(source / folder))
    if (entry.is_regular_file() && entry.path().extension() == ".qr8")
      out.push_back(entry.path().lexically_relative(source).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

// Every set the spectrum's properties read: the tests' own, the saved ones, those that once showed a
// fault of the calculation and the spectrum sets, by path.
inline std::vector<std::string> SpectrumPropertySets() {
  std::vector<std::string> sets = FixtureSets();
  for (const std::vector<std::string>& more : {FixtureSets(true), ReproSets(), ReproSets(kSpectrumSetsFolder)})
    sets.insert(sets.end(), more.begin(), more.end());
  return sets;
}

// The file of a path in the source tree.
inline std::string SourceFile(const std::string& path) { return std::string(QIR8_SOURCE_DIR) + "/" + path; }

inline std::string SetName(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// The seed of the values drawn at random: QIR8_SWEEP_SEED when set, else a fixed one, so that a run
// repeats the last one unless asked otherwise.
inline uint64_t SweepSeed() {
  const char* text = std::getenv("QIR8_SWEEP_SEED");
  return text != nullptr && *text ? std::strtoull(text, nullptr, 10) : 20261214;
}

// A project file's lines as an editor and the file's reader count them (a remark of the
// documentation may hold a line feed of its own), each with its ending.
struct ProjectText {
  std::vector<std::string> text, endings;

  explicit ProjectText(const std::string& bytes) {
    for (size_t at = 0; at < bytes.size();) {
      const size_t lf = bytes.find('\n', at);
      if (lf == std::string::npos) {
        text.push_back(bytes.substr(at));
        endings.emplace_back();
        break;
      }
      const size_t cr = lf > at && bytes[lf - 1] == '\r' ? 1 : 0;
      text.push_back(bytes.substr(at, lf - at - cr));
      endings.push_back(bytes.substr(lf - cr, cr + 1));
      at = lf + 1;
    }
  }
  static ProjectText Of(const std::string& path) { return ProjectText(qir8::testing::ReadFileBytes(path)); }

  // The line number of a title line ("Load spectrum", "Lager 1" ...); 0 for the file's start.
  int LineOf(const std::string& title) const {
    if (title.empty()) return 0;
    for (size_t k = 0; k < text.size(); ++k)
      if (text[k] == title) return static_cast<int>(k) + 1;
    return -1;
  }
  const std::string& At(int line) const { return text.at(static_cast<size_t>(line - 1)); }

  // The file with the lines changed (line number, text), as bytes.
  std::string Bytes(const std::map<int, std::string>& changes) const {
    std::string bytes;
    for (size_t k = 0; k < text.size(); ++k) {
      const auto changed = changes.find(static_cast<int>(k) + 1);
      bytes += (changed != changes.end() ? changed->second : text[k]) + endings[k];
    }
    return bytes;
  }
  void Write(const std::string& path, const std::map<int, std::string>& changes) const {
    const std::string bytes = Bytes(changes);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
};

// A code or switch line of the project file: where it stands (below a title line, or from the
// file's start), its name, the values it takes and the values next beyond them.
struct CodeLine {
  std::string after;
  int offset = 0;
  std::string field;
  std::vector<std::string> values, beyond;
};

// Every code and switch line by its kind in the file's layout: the codes of a list (each of its
// values, one below and one above), the TRUE / FALSE lines and the J / N letters. The lines of the
// life-table row, the table rows of a material, tool or bearing, the drawing settings' counts and
// the members' method word are numbers, not codes.
inline std::vector<CodeLine> CodeLines(int loadSpectrumItems) {
  std::vector<CodeLine> out;
  auto code = [&](const std::string& after, int offset, const std::string& field, int lo, int hi) {
    CodeLine c{after, offset, field, {}, {std::to_string(lo - 1), std::to_string(hi + 1)}};
    for (int v = lo; v <= hi; ++v) c.values.push_back(std::to_string(v));
    out.push_back(std::move(c));
  };
  auto flag = [&](const std::string& after, int offset, const std::string& field) {
    out.push_back({after, offset, field, {"TRUE", "FALSE"}, {"2"}});
  };
  const char* members[] = {"", "Si", "Pi", "Pe", "H", "Se"};
  const char* meshes[] = {"", "Si-Pi", "Pi-Pe", "Pe-H", "Se-Pe"};
  for (int m = 1; m <= 4; ++m)
    code("", 32 + 6 * (m - 1) + 1, std::string("centre-distance tolerance code of ") + meshes[m], 1, 9);
  for (int m = 1; m <= 5; ++m) {
    const int first = 56 + 44 * (m - 1);
    const std::string of = std::string(" of ") + members[m];
    code("", first + 3, "tool profile code" + of, 0, 4);
    code("", first + 11, "quality" + of, 1, 12);
    code("", first + 12, "tooth thickness deviation series" + of, 1, 11);
    code("", first + 13, "tooth thickness tolerance series" + of, 1, 10);
    code("", first + 23, "heat treatment code" + of, 0, 7);
    code("", first + 31, "material class code" + of, 1, 8);
  }
  code("", 276, "calculation method code", 1, 4);
  for (int k = 0; k < 4; ++k) code("", 279 + k, "drive member code " + std::to_string(k + 1), 1, 4);
  flag("", 287, "draw tooth root curve ?");
  code("", 288, "quality standard code", 0, 1);
  flag("", 289, "hide warnings");
  code("", 290, "application-factor mode", 0, 1);
  code("", 291, "measuring-size mode", 0, 1);
  code("", 292, "YF, YS basis code", 0, 6);
  flag("", 293, "Detailed Printout ?");
  flag("", 294, "Input fsh ?");
  flag("", 295, "notch in fillet ?");
  flag("", 296, "Input fma ?");
  for (int m = 1; m <= 4; ++m) {
    code("", 305 + 7 * (m - 1) + 2, std::string("contact pattern code of ") + meshes[m], 1, 6);
    code("", 305 + 7 * (m - 1) + 3, std::string("bearing arrangement code of ") + meshes[m], 1, 5);
  }
  const char* letters[] = {"double helical", "supporting effect", "lapping-in", "trace angle correction",
                           "crowning", "end relief"};
  for (int k = 0; k < 6; ++k) out.push_back({"", 335 + k, letters[k], {"J", "N"}, {"X"}});
  code("", 341, "hand of helix code", 0, 3);
  code("", 342, "life mode", 0, 1);
  code("", 451, "n/T/P choice code", 1, 3);
  flag("", 452, "power sharing");
  flag("", 453, "locked");
  flag("", 454, "a const");
  flag("Load spectrum", 2 + 2 * loadSpectrumItems + 1, "load spectrum log view");
  for (int row = 1; row <= 2; ++row) {
    const std::string title = "Lager " + std::to_string(row);
    const std::string of = " of bearing row " + std::to_string(row);
    code(title, 1, "bearing type code" + of, 1, 10);
    code(title, 46, "reliability class" + of, 1, 14);
    code(title, 48, "clearance class" + of, 1, 5);
    code(title, 49, "life method code" + of, 1, 4);
    code(title, 50, "contamination class" + of, 1, 8);
    flag(title, 54, "EP additive" + of);
    code(title, 55, "bearing arrangement code" + of, 1, 2);
    code(title, 56, "bearings per planet" + of, 1, 2);
  }
  code("Lager 2", 57, "carrier form", 0, 3);
  flag("Lager 2", 58, "coupling shaft planet carrier ?");
  return out;
}

// A value strictly inside min .. max, in the file's form (7 decimals) or with 10 digits: uniform
// over the range, or for half the draws of a real over decades, uniform over the logarithm of its
// size on one side of 0. Empty when the draw, written, is no value strictly inside.
inline std::string DrawInside(std::mt19937_64& rng, foundation::Real min, foundation::Real max, bool integer,
                              bool fileForm) {
  using foundation::Real;
  std::uniform_real_distribution<double> unit(0, 1);
  if (integer) {
    const long long lo = std::llround(std::max<Real>(std::ceil(min), -1e9L));
    const long long hi = std::llround(std::min<Real>(std::floor(max), 1e9L));
    if (hi - lo < 2) return "";
    return std::to_string(std::uniform_int_distribution<long long>(lo + 1, hi - 1)(rng));
  }
  Real v = min + (max - min) * static_cast<Real>(unit(rng));
  if (unit(rng) < 0.5) {
    const bool positive = max > 0 && (min >= 0 || unit(rng) < 0.5);
    const Real far = positive ? max : -min;
    const Real near = std::max<Real>(positive ? min : -max, far * 1e-9L);
    if (far > 0 && near > 0 && far / near > 1000) {
      v = std::exp(std::log(near) + (std::log(far) - std::log(near)) * static_cast<Real>(unit(rng)));
      if (!positive) v = -v;
    }
  }
  std::string text;
  if (fileForm) {
    text = foundation::DataRealText(v);
  } else {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10LG", v);
    text = buffer;
  }
  bool valid = false;
  const Real read = foundation::DataTextToReal(text, &valid);
  return valid && read > min && read < max ? text : "";
}

}  // namespace qir8::reports::testing
