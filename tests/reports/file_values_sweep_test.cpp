// Every number a project file holds with a range, in every mode that makes it typed, set to the
// ends of its range, just inside them and to a tiny positive value: the set calculates to a report
// whose numbers a gear set can have, or the value is refused. The lines and their ranges are the
// file reader's own (RangedProjectLines), so that a line given a range is swept with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "project/project_file.h"
#include "reports/gear_set_report.h"
#include "reports/report_fixture.h"

namespace qir8::reports::testing {
namespace {

using foundation::CurrentCalc;
using foundation::Real;
using kernel::Doc;

// The switches that decide which values are typed, each set on the example before it is saved.
struct Mode {
  const char* name;
  std::function<void()> set;
};

const std::vector<Mode>& Modes() {
  static const std::vector<Mode> modes = {
      {"the example (ISO 6336, life expectation, DM and k proposed, fsh and fma formed)", [] {}},
      {"DIN 3990, limited-life factors typed, DM and k typed, fsh and fma typed, a const",
       [] {
         auto& w = Doc().PairWorkData;
         auto& o = Doc().PairOperatingData;
         w.CalcMethodCode = 1;
         o.LifeFactorMode = 1;
         o.AutoMeasuringSizes = 0;
         w.InputFsh = w.InputFma = 1;
         Doc().GearSetData.aConst = 1;
       }},
      {"DIN 3990-41", [] { Doc().PairWorkData.CalcMethodCode = 2; }},
      {"Input K,Y,Z", [] { Doc().PairWorkData.CalcMethodCode = 3; }},
      {"n and T typed", [] { Doc().PairOperatingData.NPTInputMode = 1; }},
      {"n and P typed", [] { Doc().PairOperatingData.NPTInputMode = 3; }},
  };
  return modes;
}

// The values a line is swept with: the ends of its range, just inside them, a tiny positive, and
// 0 where the row takes it.
std::vector<std::string> SweepValues(const project::RangedProjectLine& r) {
  std::vector<std::string> out;
  auto add = [&](Real v) {
    char text[64];
    if (r.integer)
      std::snprintf(text, sizeof text, "%lld", static_cast<long long>(std::llround(v)));
    else
      std::snprintf(text, sizeof text, "%.10LG", v);
    if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
  };
  const Real step = r.integer ? Real{1} : (r.max - r.min) * 1e-6L;
  add(r.min);
  add(r.max);
  add(r.min + step);
  add(r.max - step);
  add(r.integer ? Real{1} : Real{1e-30L});
  if (r.orZero) add(0);
  return out;
}

// The report without the blocks of bearing rows that are not rated: such a block echoes the row's
// dimensions as they were typed, next to the Fatal that names them. A row wider than its planet is
// rated and warned ("b Lager > bP! (Pi)"): its width row echoes the width the warning names.
std::vector<std::string> WithoutRowsNotRated(const std::vector<std::string>& lines) {
  auto warnedWide = [&](const std::string& planet) {
    for (const std::string& line : lines)
      if (line.rfind("Warning: b Lager > bP! (" + planet + ")", 0) == 0) return true;
    return false;
  };
  std::vector<std::string> out;
  size_t block = std::string::npos;  // where the open bearing block starts in out
  bool wide = false;                 // the open block's row is warned as wider than its planet
  for (const std::string& line : lines) {
    if (line.rfind("BEARING SPECS", 0) == 0) {
      block = out.size();
      wide = (line.find(" Pi:") != std::string::npos && warnedWide("Pi")) ||
             (line.find(" Pe:") != std::string::npos && warnedWide("Pe"));
    }
    if (line.rfind("not rated:", 0) == 0 && block != std::string::npos) {
      out.resize(block);
      block = std::string::npos;
      continue;
    }
    if (wide && block != std::string::npos && line.rfind("bearing width\tB\t", 0) == 0) continue;
    out.push_back(line);
  }
  return out;
}

// What a report may not print: a number that is no number, a negative safety, life, force,
// stress, mass or diameter (the ring's column aside: its diameters are negative, its spans signed), a
// length beyond what the set's size allows. Returns the first such row, empty when none.
std::string UnphysicalRow(const std::vector<std::string>& lines, Real setSize) {
  static const std::regex negativeSafety(R"(S[HF]<1 .*[(=]-\d)");
  for (const std::string& line : lines) {
    if (std::regex_search(line, negativeSafety)) return line;
    const std::vector<std::string> f = Fields(line);
    for (const std::string& cell : f)
      if (Unprintable(cell)) return line;
    if (f.size() < 4) continue;
    const std::string& label = f[0];
    const std::string& unit = f[2];
    auto has = [&](const char* word) { return label.find(word) != std::string::npos; };
    const bool signedRow = has("tolerance") || has("allowance") || has("deviation") || has("shift");
    const bool nonNegative = !signedRow && (has("safety") || has("life") || has("diameter") || has("mass") ||
                                            unit == "N" || unit == "kg" || unit == "MPa");
    const size_t values = f.size() - 3;
    for (size_t k = 3; k < f.size(); ++k) {
      char* end = nullptr;
      const long double v = std::strtold(f[k].c_str(), &end);
      if (end == f[k].c_str()) continue;
      const bool ring = values == 5 && k == 6;
      if (nonNegative && !ring && v < 0) return line;
      if (unit == "mm" && std::fabs(v) > 20 * setSize) return line;
    }
  }
  return "";
}

class FileValuesSweep : public ReportTest {};

TEST_F(FileValuesSweep, EveryTypedValueCalculatesToAPhysicalReportOrIsNamed) {
  int calculated = 0, refusedOnLoad = 0, refusedByCalculation = 0, rowsNotRated = 0;
  std::map<std::string, int> fatalCauses;
  std::set<std::string> typedBefore;  // the fields typed in the modes swept so far
  std::vector<std::string> failures;
  for (const Mode& mode : Modes()) {
    LoadExample();
    mode.set();
    const std::string base = "sweep_base" + std::to_string(&mode - Modes().data()) + ".qr8";
    project::SaveProjectFile(base);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0) << mode.name;
    const std::vector<project::RangedProjectLine> lines = project::RangedProjectLines();
    // Lines as an editor and the file's reader count them: a remark of the documentation may hold
    // a line feed of its own. Each line keeps its ending.
    std::vector<std::string> text, endings;
    {
      const std::string bytes = qir8::testing::ReadFileBytes(base);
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
    // The line number of each title a line is counted from.
    std::map<std::string, int> titles{{"", 0}};
    for (size_t k = 0; k < text.size(); ++k)
      if (text[k] == "Load spectrum" || text[k] == "Lager 1" || text[k] == "Lager 2")
        titles.emplace(text[k], static_cast<int>(k) + 1);
    int typedHere = 0;
    const size_t modeIndex = static_cast<size_t>(&mode - Modes().data());
    for (size_t index = 0; index < lines.size(); ++index) {
      const project::RangedProjectLine& r = lines[index];
      if (!r.typed) continue;
      ++typedHere;
      // A line typed in an earlier mode too is swept there; here an eighth of them, in turn, so
      // that what the mode changes for them (the strength method, the drive's typed pair) is
      // seen within the test's time.
      if (!typedBefore.insert(r.field).second && (index + modeIndex) % 8 != 0) continue;
      const int lineNumber = titles.at(r.after) + r.offset;
      ASSERT_LE(lineNumber, static_cast<int>(text.size())) << r.field;
      for (const std::string& value : SweepValues(r)) {
        const std::string what = std::string(mode.name) + ": line " + std::to_string(lineNumber) + " " +
                                 r.field + " = " + value;
        std::vector<std::string> changed = text;
        changed[static_cast<size_t>(lineNumber - 1)] = value;
        std::string bytes;
        for (size_t k = 0; k < changed.size(); ++k) bytes += changed[k] + endings[k];
        {
          std::FILE* out = std::fopen("sweep_case.qr8", "wb");
          ASSERT_NE(out, nullptr);
          std::fwrite(bytes.data(), 1, bytes.size(), out);
          std::fclose(out);
        }
        CurrentCalc().AbortFlag = 0;
        std::string problem;
        project::LoadProjectFile("sweep_case.qr8", &problem);
        const std::string named = "line " + std::to_string(lineNumber) + ":";
        if (CurrentCalc().AbortFlag) {
          ++refusedOnLoad;
          if (problem.find(named) == std::string::npos) failures.push_back(what + ": refused unnamed: " + problem);
          continue;
        }
        CurrentCalc().AbortFlag = 0;
        kernel::CalcGearSet();
        if (CurrentCalc().FatalFlag) {
          ++refusedByCalculation;
          std::string first;
          for (int m = 1; m <= CurrentCalc().CalcMessageList.Count; ++m) {
            const std::string& t = CurrentCalc().CalcMessageList.Texts[m];
            if (t.rfind("Fatal", 0) == 0) {
              first = t;
              break;
            }
          }
          if (first.find(named) != std::string::npos) first = "the line's range";
          ++fatalCauses[first];
          continue;
        }
        CurrentCalc().AbortFlag = 0;
        Real setSize = 0;
        for (int i = 1; i <= 5; ++i)
          setSize = std::max({setSize, std::fabs(Doc().GearSet.da[i]), std::fabs(Doc().GearSet.b[i])});
        const std::vector<std::string> report = TxtLines([] { PrintGearSetReport(0); });
        ++calculated;
        if (report.empty()) {
          failures.push_back(what + ": no report");
          continue;
        }
        // A bearing row that is not rated is named by a Fatal of its own: its line, or why the
        // bearing cannot sit in its planet.
        for (int k = 1; k <= 2; ++k) {
          if (!Doc().BearingRowFailed[static_cast<size_t>(k)]) continue;
          ++rowsNotRated;
          std::string cause;
          for (int m = 1; m <= CurrentCalc().CalcMessageList.Count; ++m) {
            const std::string& t = CurrentCalc().CalcMessageList.Texts[m];
            if (t.rfind("Fatal", 0) == 0 &&
                (t.find(named) != std::string::npos || t.find("bearing row " + std::to_string(k)) != std::string::npos ||
                 t.find("rolling bearing " + std::to_string(k)) != std::string::npos)) {
              cause = t.find(named) != std::string::npos ? "the line's range" : t.substr(0, t.find(" = "));
              break;
            }
          }
          if (cause.empty()) failures.push_back(what + ": bearing row " + std::to_string(k) + " not rated, unnamed");
          else ++fatalCauses["row not rated: " + cause];
        }
        const std::string row = UnphysicalRow(WithoutRowsNotRated(report), setSize);
        if (!row.empty()) failures.push_back(what + ": " + row);
      }
    }
    EXPECT_GT(typedHere, 100) << mode.name;
    std::printf("%s: %d typed lines, %d calculated so far\n", mode.name, typedHere, calculated);
    std::fflush(stdout);
  }
  std::printf("file values sweep: %d calculated, %d refused on load (the line named), %d refused by the "
              "calculation, %d bearing rows not rated (named)\n",
              calculated, refusedOnLoad, refusedByCalculation, rowsNotRated);
  for (const auto& [cause, count] : fatalCauses) std::printf("  %5d  %s\n", count, cause.c_str());
  for (size_t k = 0; k < failures.size() && k < 60; ++k) ADD_FAILURE() << failures[k];
  EXPECT_TRUE(failures.empty()) << failures.size() << " values gave a report no gear set can have";
}

}  // namespace
}  // namespace qir8::reports::testing
