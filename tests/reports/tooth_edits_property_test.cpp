// Edits of tooth counts and profile shifts drawn from a seed (QIR8_SWEEP_SEED chooses another) over
// every project file the tests and the bundled data hold and the sets kept as they showed faults:
// no report prints a tooth thickness, top land, rim, safety or life no gear can have without an
// Error naming it. A tooth thickness or top land of 0 or less names its member ("sn <= 0 (H)",
// "top land < 0 (H)"), a rim inside the root circle its gear; a safety or life is never negative,
// never beyond 1E20 and always a number; a bearing whose planet carries nothing prints none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "project/project_file.h"
#include "reports/gear_set_report.h"
#include "reports/mesh_report.h"
#include "reports/project_sweep.h"
#include "reports/report_fixture.h"
#include "support/test_support.h"

namespace qir8::reports::testing {
namespace {

using foundation::CurrentCalc;
using foundation::Real;
using kernel::Doc;

const char* const kMembers[] = {"Si", "Pi", "Pe", "H", "Se"};

// The messages a TXT report lists, after its title, a page's head left out.
std::vector<std::string> ListedMessages(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  size_t k = 0;
  while (k < lines.size() && lines[k] != "REMARKS, WARNINGS AND ERROR MESSAGES") ++k;
  bool head = false;
  for (++k; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (line.rfind(foundation::ProgramState.ProductName + " - ", 0) == 0) {
      head = true;
      continue;
    }
    if (head) {
      head = line != " ";
      continue;
    }
    if (line.empty()) break;
    if (line.find_first_not_of("-=_ ") == std::string::npos) continue;
    out.push_back(Fields(line).front());
  }
  return out;
}

// The number a cell prints; NaN for a cell that prints none (a text, "-", "infinite").
Real CellValue(const std::string& cell) {
  const char* begin = cell.c_str();
  while (*begin == ' ') ++begin;
  char* end = nullptr;
  const Real v = std::strtold(begin, &end);
  if (end == begin) return NAN;
  while (*end == ' ') ++end;
  return *end == '\0' ? v : Real(NAN);
}

bool IsUnprintedNumber(const std::string& cell) { return Unprintable(cell); }

class ToothEditsProperty : public ReportTest {
 protected:
  // One or two members get another tooth count (1 to 3 teeth more or fewer) or another profile
  // shift (-3 .. 2.5, a ring's toward a tooth of no thickness as often as the others').
  static std::string Draw(std::mt19937_64& rng) {
    auto& g = Doc().GearSet;
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<int> member(1, 5);
    std::string what;
    const int edits = unit(rng) < 0.3 ? 2 : 1;
    for (int e = 0; e < edits; ++e) {
      const int k = member(rng);
      if (unit(rng) < 0.5) {
        const int step = std::uniform_int_distribution<int>(1, 3)(rng) * (unit(rng) < 0.5 ? -1 : 1);
        const int32_t z = g.z[k] + (g.z[k] < 0 ? -step : step);
        if (z == 0 || (g.z[k] < 0) != (z < 0)) continue;
        g.z[k] = z;
        what += std::string(what.empty() ? "" : ", ") + "z of " + kMembers[k - 1] + " " + std::to_string(z);
      } else {
        g.x[k] = static_cast<Real>(-3 + 5.5 * unit(rng));
        what += std::string(what.empty() ? "" : ", ") + "x of " + kMembers[k - 1] + " " + foundation::RealStr(g.x[k]);
      }
    }
    return what.empty() ? "no edit" : what;
  }

  static bool Listed(const std::vector<std::string>& listed, const std::string& start) {
    return std::any_of(listed.begin(), listed.end(), [&](const std::string& m) { return m.rfind(start, 0) == 0; });
  }

  // The set's report: the tooth thicknesses and top lands of the five members, their rims, and the
  // bearing pages' safeties and lives.
  void CheckSetReport(const std::string& what, const std::vector<std::string>& report) {
    const std::vector<std::string> listed = ListedMessages(report);
    std::vector<std::string> df;
    std::string page;
    for (const std::string& line : report) {
      if (line.rfind("BEARING SPECS", 0) == 0) page = line;
      const std::vector<std::string> f = Fields(line);
      if (f.size() < 4) continue;
      const std::string& symbol = f[1];
      if (page.empty() && f.size() >= 8) {
        if (symbol == "df") df = f;
        const bool thickness = symbol == "sn nom" || symbol == "sn max" || symbol == "sn min" || symbol == "st nom";
        const bool topLand = symbol == "sanmax" || symbol == "sanmin" || symbol == "satmax" || symbol == "satmin";
        for (int c = 0; c < 5 && (thickness || topLand || symbol == "di"); ++c) {
          const std::string& cell = f[3 + static_cast<size_t>(c)];
          const Real v = CellValue(cell);
          if (IsUnprintedNumber(cell)) Fail("no number", what, symbol + " of " + kMembers[c] + " prints \"" + cell + "\"");
          if (thickness && v <= 0) {
            ++noTooth_;
            const std::string named = std::string("Error  : sn <= 0 (") + kMembers[c] + ")";
            if (!Listed(listed, named)) {
              // A thickness of some micrometres prints as 0.00: a tooth all the same.
              const auto& g = Doc().GearSet;
              if (v == 0 && std::min({g.snNom[c + 1], g.snMin[c + 1], g.snMax[c + 1]}) > 0) ++outcomes_["sn rounded to 0.00"];
              else Fail("tooth thickness", what, symbol + " of " + kMembers[c] + " = " + cell + " printed without \"" + named + "\"");
            }
          }
          if (topLand && v < 0 && !Listed(listed, std::string("Error  : top land < 0 (") + kMembers[c] + ")"))
            Fail("top land", what, symbol + " of " + kMembers[c] + " = " + cell + " printed without its Error");
          if (topLand && v < 0) ++negativeTopLand_;
          // A rim (di, not 0) not inside the root circle: the ring's diameters are negative.
          if (symbol == "di" && v != 0 && df.size() >= 8 && (CellValue(df[3 + static_cast<size_t>(c)]) - v) / 2 <= 0 &&
              !Listed(listed, "Error  : di > df") && !Listed(listed, "Error  : di angepa"))
            Fail("rim", what, std::string("rim di of ") + kMembers[c] + " = " + cell + " not inside df, without an Error");
        }
        continue;
      }
      // A bearing page: safeties, revolutions and hours.
      const bool rated = symbol == "S0" || symbol == "S" || f[2] == "h" || f[2] == "1e6 rot.";
      if (page.empty() || !rated) continue;
      const Real v = CellValue(f[3]);
      if (!(v >= 0) || v > 1e20L) Fail("bearing safety or life", what, page + ": " + symbol + " = " + f[3]);
      ++bearingFigures_;
    }
    for (const std::string& line : report)
      if (line.rfind("not rated: planet", 0) == 0) ++outcomes_["a bearing not rated: its planet carries no load"];
  }

  // A mesh's report: its safeties and lives are numbers, never negative or absurd, or "-"; a mesh
  // with a gear of no tooth is not rated and says so.
  void CheckMeshReport(const std::string& what, const std::vector<std::string>& report) {
    const std::vector<std::string> listed = ListedMessages(report);
    bool notRated = false;
    for (const std::string& line : report) {
      if (line.rfind("not rated: gear", 0) == 0) notRated = true;
      const std::vector<std::string> f = Fields(line);
      if (f.size() < 4) continue;
      const bool safety = f[1] == "SH" || f[1] == "SF";
      const bool life = f[2] == "h" && (f[1] == "tH1" || f[1] == "tH2" || f[1] == "tF");
      if (!safety && !life) continue;
      for (size_t c = 3; c < f.size(); ++c) {
        const Real v = CellValue(f[c]);
        if (std::isnan(v) && !IsUnprintedNumber(f[c])) continue;  // "-", "infinite", "Pitting!"
        if (!(v >= 0) || v > 1e20L) Fail("mesh safety or life", what, f[1] + " = \"" + f[c] + "\"");
      }
    }
    if (notRated) {
      ++outcomes_["a mesh not rated: no tooth"];
      if (!Listed(listed, "Error  : sn <= 0") || !Listed(listed, "Error  : strength and life not rated"))
        Fail("mesh not rated", what, "a mesh not rated without its Errors");
    }
  }

  // The set loaded with a draw of edits; calculated and judged when the run takes the draw (drawn
  // either way, so that the draws taken are those of the whole sweep).
  void Run(const std::string& set, std::mt19937_64& rng, bool take) {
    CurrentCalc().AbortFlag = 0;
    project::LoadProjectFile(SourceFile(set));
    if (CurrentCalc().AbortFlag) {
      if (take) ++outcomes_["refused on load"];
      return;
    }
    const std::string what = SetName(set) + ", " + Draw(rng);
    if (!take) return;
    CurrentCalc().AbortFlag = 0;
    kernel::CalcGearSet();
    if (CurrentCalc().FatalFlag) {
      ++outcomes_["stopped by a Fatal"];
      return;
    }
    CurrentCalc().AbortFlag = 0;
    ++runs_;
    CheckSetReport(what, TxtLines([] { PrintGearSetReport(0); }));
    for (int32_t mesh = 1; mesh <= 4; ++mesh)
      CheckMeshReport(what + ", mesh " + kernel::MeshNames[static_cast<size_t>(mesh)],
                      TxtLines([mesh] { PrintMeshReport(mesh, 2); }));
  }

  void Fail(const std::string& kind, const std::string& where, const std::string& what) {
    if (failures_.size() < 30) failures_.push_back(where + ": " + what);
    ++failureCount_;
    ++failureKinds_[kind];
  }

  int runs_ = 0, noTooth_ = 0, negativeTopLand_ = 0, bearingFigures_ = 0, failureCount_ = 0;
  std::map<std::string, int> outcomes_, failureKinds_;
  std::vector<std::string> failures_;
};

TEST_F(ToothEditsProperty, NoToothThicknessRimSafetyOrLifeNoGearHasWithoutAnError) {
  const uint64_t seed = SweepSeed();
  std::mt19937_64 rng(seed);
  std::vector<std::string> sets = FixtureSets();
  for (const std::string& repro : ReproSets()) sets.push_back(repro);
  constexpr int kDrawsPerSet = 12;
  // A run that takes a share of the draws takes each set's shifted from set to set.
  for (size_t si = 0; si < sets.size(); ++si)
    for (int draw = 0; draw < kDrawsPerSet; ++draw)
      Run(sets[si], rng, qir8::testing::SweepTakes(static_cast<size_t>(draw) + si));
  const int share = qir8::testing::SweepShare();
  if (share != 1) std::printf("one draw in %d: ", share);
  std::printf("tooth edits property, seed %llu: %d runs with a report (%d tooth thicknesses <= 0, %d top lands < 0, "
              "%d bearing figures printed)",
              static_cast<unsigned long long>(seed), runs_, noTooth_, negativeTopLand_, bearingFigures_);
  for (const auto& [outcome, count] : outcomes_) std::printf("; %s: %d", outcome.c_str(), count);
  for (const auto& [kind, count] : failureKinds_) std::printf("; FAILED %s: %d", kind.c_str(), count);
  std::printf("\n");
  EXPECT_GT(runs_, 100 / share);
  EXPECT_GT(noTooth_, 0);
  EXPECT_GT(outcomes_["a mesh not rated: no tooth"], 0);
  EXPECT_GT(outcomes_["a bearing not rated: its planet carries no load"], 0);
  EXPECT_EQ(failureCount_, 0) << "seed " << seed << ", first failures:\n" << [&] {
    std::string all;
    for (const std::string& f : failures_) all += "  " + f + "\n";
    return all;
  }();
}

}  // namespace
}  // namespace qir8::reports::testing
