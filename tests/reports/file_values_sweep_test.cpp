// Every number a project file holds with a range, in every mode that makes it typed, set to the
// ends of its range, just inside them and to a tiny positive value: the set calculates to a report
// whose numbers a gear set can have, or the value is refused. The lines and their ranges are the
// file reader's own (RangedProjectLines), so that a line given a range is swept with it.
// Over every project file the tests hold besides: the ends and values drawn inside each range (a
// value inside is never named as outside), each planet-bearing row empty and chosen with its values
// at their ends, inside and beyond, and every code and switch line at each of its values (taken
// without a word) and next beyond them (named with its line).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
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
#include "reports/project_sweep.h"
#include "reports/report_fixture.h"
#include "support/test_support.h"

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
// rated and warned ("b Lager > bP! (Pi)"): its width row echoes the width the warning names. A full
// message list (a typed value replaced, the meshes' own) may have no room left for that warning.
std::vector<std::string> WithoutRowsNotRated(const std::vector<std::string>& lines) {
  const bool listFull = CurrentCalc().CalcMessageList.Count >= foundation::kMaxCalcMessages;
  auto warnedWide = [&](const std::string& planet) {
    if (listFull) return true;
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

// The report columns (3 for Si .. 7 for Se) of the members whose typed span the calculation names
// as off their flanks ("Error  : k of Si = 5 outside 1 .. 4 !"): their span rows are what that
// count gives, which the message says measures no flank.
std::set<size_t> SpanColumnsNamedOffTheFlanks() {
  std::set<size_t> out;
  for (int m = 1; m <= CurrentCalc().CalcMessageList.Count; ++m) {
    const std::string& t = CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(m)];
    for (size_t k = 1; k <= 5; ++k)
      if (t.rfind(std::string("Error  : k of ") + kernel::MemberNames[k] + " ", 0) == 0) out.insert(k + 2);
  }
  return out;
}

// What a report may not print: a number that is no number, a negative safety, life, force,
// stress, mass or diameter (the ring's column aside: its diameters are negative, its spans signed), a
// length beyond what the set's size allows (but in the span rows of the columns spansNamed).
// Returns the first such row, empty when none.
std::string UnphysicalRow(const std::vector<std::string>& lines, Real setSize,
                          const std::set<size_t>& spansNamed = {}) {
  static const std::regex negativeSafety(R"(S[HF]<1 .*[(=]-\d)");
  for (const std::string& line : lines) {
    // Searched only in a line that holds the limit's words (most hold none).
    if ((line.find("SH<1 ") != std::string::npos || line.find("SF<1 ") != std::string::npos) &&
        std::regex_search(line, negativeSafety))
      return line;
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
      if (values == 5 && label.rfind("span meas", 0) == 0 && spansNamed.count(k)) continue;
      if (unit == "mm" && std::fabs(v) > 20 * setSize) return line;
    }
  }
  return "";
}

// What a changed line must give beside a report a gear set can have or a Fatal that stops the set.
enum class Expect {
  Any,     // its line named when the file is refused
  Inside,  // a value inside the line's range or of the code's values: its line is not named as outside
  Beyond,  // a value beyond the range or the values: named with its line as it loads or calculates
};

class FileValuesSweep : public ReportTest {
 protected:
  // Loads a project file and calculates it, as a user opens it; a set that stops stays as loaded.
  static void LoadSet(const std::string& path) {
    CurrentCalc().AbortFlag = 0;
    project::LoadProjectFile(path);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0) << path;
    kernel::CalcGearSet();
    CurrentCalc().AbortFlag = 0;
  }

  // The current project saved as the base of the cases, as the file's lines.
  static ProjectText SaveBase() {
    std::filesystem::remove("sweep_base.qr8");
    project::SaveProjectFile("sweep_base.qr8");
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    return ProjectText::Of("sweep_base.qr8");
  }

  // The base with the line changed to value, loaded and calculated: counted by its outcome; what
  // breaks the expectation or gives a report no gear set can have is a failure.
  void Case(const ProjectText& base, int lineNumber, const std::string& value, const std::string& what,
            Expect expect) {
    ASSERT_GE(lineNumber, 1) << what;
    ASSERT_LE(lineNumber, static_cast<int>(base.text.size())) << what;
    base.Write("sweep_case.qr8", {{lineNumber, value}});
    CurrentCalc().AbortFlag = 0;
    std::string problem;
    project::LoadProjectFile("sweep_case.qr8", &problem);
    const std::string named = "line " + std::to_string(lineNumber) + ":";
    if (CurrentCalc().AbortFlag) {
      ++outcomes_["refused on load, the line named"];
      if (problem.find(named) == std::string::npos) Fail(what + ": refused unnamed: " + problem);
      else if (expect == Expect::Inside) Fail(what + ": a value the line takes refused: " + problem);
      return;
    }
    CurrentCalc().AbortFlag = 0;
    kernel::CalcGearSet();
    // A message naming the line as outside its range or its values (a range's "outside", a code's
    // "out of range (valid ..)").
    auto namesRange = [&](const std::string& t) {
      const size_t at = t.find(named + " ");
      return at != std::string::npos &&
             (t.find(" outside ", at) != std::string::npos || t.find(" out of range", at) != std::string::npos);
    };
    std::string firstFatal, namedBy = namesRange(problem) ? problem : "";
    for (int m = 1; m <= CurrentCalc().CalcMessageList.Count; ++m) {
      const std::string& t = CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(m)];
      if (namesRange(t)) namedBy = t;
      if (firstFatal.empty() && t.rfind("Fatal", 0) == 0) firstFatal = t;
    }
    if (expect == Expect::Inside && !namedBy.empty()) Fail(what + ": named as outside: " + namedBy);
    if (expect == Expect::Beyond) {
      if (!namedBy.empty()) ++outcomes_["named with its line (value beyond)"];
      else
        Fail(what + ": taken without a word, " +
             (CurrentCalc().FatalFlag ? "the set stopped by: " + firstFatal : std::string("the set calculated")));
    }
    if (CurrentCalc().FatalFlag) {
      ++outcomes_["refused by the calculation"];
      ++fatalCauses_[firstFatal.find(named) != std::string::npos ? "the line's range" : firstFatal];
      return;
    }
    CurrentCalc().AbortFlag = 0;
    // The set's size: its gears' tips and widths, and a blank's diameter where one is typed beyond them.
    Real setSize = 0;
    for (int i = 1; i <= 5; ++i)
      setSize = std::max({setSize, std::fabs(Doc().GearSet.da[i]), std::fabs(Doc().GearSet.b[i]),
                          std::fabs(Doc().GearSet.di[i])});
    const std::vector<std::string> report = TxtLines([] { PrintGearSetReport(0); });
    ++outcomes_["calculated"];
    if (report.empty()) {
      Fail(what + ": no report");
      return;
    }
    // A bearing row that is not rated is named by a Fatal of its own: its line, or why the
    // bearing cannot sit in its planet; one whose set or planet carries no load by its page.
    for (int k = 1; k <= 2; ++k) {
      const uint8_t failed = Doc().BearingRowFailed[static_cast<size_t>(k)];
      if (!failed) continue;
      if (failed == kernel::kBearingRowAtRest || failed == kernel::kBearingRowIdle) {
        ++outcomes_["bearing rows not rated (no load)"];
        continue;
      }
      ++outcomes_["bearing rows not rated (named)"];
      std::string cause;
      for (int m = 1; m <= CurrentCalc().CalcMessageList.Count; ++m) {
        const std::string& t = CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(m)];
        if (t.rfind("Fatal", 0) == 0 &&
            (t.find(named) != std::string::npos || t.find("bearing row " + std::to_string(k)) != std::string::npos ||
             t.find("rolling bearing " + std::to_string(k)) != std::string::npos)) {
          cause = t.find(named) != std::string::npos ? "the line's range" : t.substr(0, t.find(" = "));
          break;
        }
      }
      if (cause.empty()) Fail(what + ": bearing row " + std::to_string(k) + " not rated, unnamed");
      else ++fatalCauses_["row not rated: " + cause];
    }
    const std::string row = UnphysicalRow(WithoutRowsNotRated(report), setSize, SpanColumnsNamedOffTheFlanks());
    if (!row.empty()) Fail(what + ": " + row);
  }

  void Fail(const std::string& text) { failures_.push_back(text); }

  // The outcomes by class and the causes of the calculation's Fatal; the failures (the first 60
  // shown) with the seed of the values drawn (0: none drawn).
  void Close(const std::string& title, uint64_t seed) {
    int cases = 0;
    for (const auto& [outcome, count] : outcomes_)
      if (outcome != "named with its line (value beyond)" && outcome != "bearing rows not rated (named)" &&
          outcome != "bearing rows not rated (no load)")
        cases += count;
    if (seed != 0) std::printf("%s: %d cases (seed %llu)\n", title.c_str(), cases, static_cast<unsigned long long>(seed));
    else std::printf("%s: %d cases\n", title.c_str(), cases);
    for (const auto& [outcome, count] : outcomes_) std::printf("  %5d  %s\n", count, outcome.c_str());
    for (const auto& [cause, count] : fatalCauses_) std::printf("  %5d    Fatal: %s\n", count, cause.c_str());
    std::fflush(stdout);
    for (size_t k = 0; k < failures_.size() && k < 60; ++k) ADD_FAILURE() << failures_[k];
    EXPECT_TRUE(failures_.empty()) << failures_.size() << " cases failed"
                                   << (seed != 0 ? "; values drawn with QIR8_SWEEP_SEED=" + std::to_string(seed) : "");
  }

  std::map<std::string, int> outcomes_, fatalCauses_;
  std::vector<std::string> failures_;
};

// A line's value as the sweep writes it: a whole number, or ten digits.
std::string ValueText(const project::RangedProjectLine& r, Real v) {
  char text[64];
  if (r.integer) std::snprintf(text, sizeof text, "%lld", static_cast<long long>(std::llround(v)));
  else std::snprintf(text, sizeof text, "%.10LG", v);
  return text;
}

TEST_F(FileValuesSweep, EveryTypedValueCalculatesToAPhysicalReportOrIsNamed) {
  std::set<std::string> typedBefore;  // the fields typed in the modes swept so far
  for (const Mode& mode : Modes()) {
    LoadExample();
    mode.set();
    const ProjectText base = SaveBase();
    const std::vector<project::RangedProjectLine> lines = project::RangedProjectLines();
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
      const int lineNumber = base.LineOf(r.after) + r.offset;
      // A run that takes a share of the values takes them shifted from line to line and mode to
      // mode, and at least one of each line swept.
      const std::vector<std::string> values = SweepValues(r);
      bool takenOne = false;
      for (size_t v = 0; v < values.size(); ++v) {
        if (!qir8::testing::SweepTakes(v + index + modeIndex) && (takenOne || v + 1 < values.size())) continue;
        takenOne = true;
        Case(base, lineNumber, values[v],
             std::string(mode.name) + ": line " + std::to_string(lineNumber) + " " + r.field + " = " + values[v],
             Expect::Any);
      }
    }
    EXPECT_GT(typedHere, 100) << mode.name;
    std::printf("%s: %d typed lines, %d calculated so far\n", mode.name, typedHere, outcomes_["calculated"]);
    std::fflush(stdout);
  }
  const int share = qir8::testing::SweepShare();
  Close("file values sweep of the example" + (share == 1 ? "" : " (one value in " + std::to_string(share) + ")"), 0);
}

// Every project file the tests hold, one test each so that they run side by side.
class SetSweep : public FileValuesSweep, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    FileValuesSweep::SetUp();
    const std::vector<std::string> sets = FixtureSets();
    index_ = static_cast<uint64_t>(std::find(sets.begin(), sets.end(), GetParam()) - sets.begin());
    rng_.seed(seed_ + 1000003 * index_);
  }
  std::string Name() const { return SetName(GetParam()); }
  bool IsExample() const { return Name() == "example"; }

  // A run that takes a share of the cases (QIR8_SWEEP_SHARE) takes one in n, counted over the set's
  // cases and shifted from set to set. Every value is drawn all the same, so the cases taken are
  // those of the whole sweep.
  void SharedCase(const ProjectText& base, int lineNumber, const std::string& value, const std::string& what,
                  Expect expect) {
    if (qir8::testing::SweepTakes(cases_++ + index_)) Case(base, lineNumber, value, what, expect);
  }
  std::string Share() const {
    const int share = qir8::testing::SweepShare();
    return share == 1 ? "" : " (one case in " + std::to_string(share) + ")";
  }

  const uint64_t seed_ = SweepSeed();
  uint64_t index_ = 0;
  std::mt19937_64 rng_;
  size_t cases_ = 0;
};

// Each typed line at a value drawn inside its range and, in a half of them drawn, at an end of it
// (the example's ends are swept above), in one mode of the set, in turn over the sets.
TEST_P(SetSweep, EveryTypedValueAtItsEndsAndInside) {
  const Mode& mode = Modes()[index_ % Modes().size()];
  LoadSet(SourceFile(GetParam()));
  mode.set();
  const ProjectText base = SaveBase();
  int typed = 0;
  for (const project::RangedProjectLine& r : project::RangedProjectLines()) {
    if (!r.typed) continue;
    ++typed;
    const int lineNumber = base.LineOf(r.after) + r.offset;
    const std::string what = Name() + ", " + mode.name + ": line " + std::to_string(lineNumber) + " " + r.field + " = ";
    if (!IsExample() && rng_() % 2 == 0) {
      const std::string end = ValueText(r, rng_() % 2 ? r.min : r.max);
      SharedCase(base, lineNumber, end, what + end, Expect::Any);
    }
    const std::string value = DrawInside(rng_, r.min, r.max, r.integer, false);
    if (!value.empty()) SharedCase(base, lineNumber, value, what + value, Expect::Inside);
  }
  EXPECT_GT(typed, 100) << mode.name;
  Close("typed values of " + Name() + " at their ends and inside" + Share(), seed_);
}

// Each planet-bearing row chosen (the example's bearing where the set holds none) and empty (its
// designation and table row cleared, as resetting the database selection leaves the rest): each
// value of the row inside its range and beyond it (below 0 where the range is positive), a half of
// them at an end. An empty row's values are ranged as the chosen row's.
TEST_P(SetSweep, EachBearingRowEmptyAndChosen) {
  LoadSet(std::string(QIR8_DATA_DIR) + "/example.qr8");
  const kernel::PlanetBearingBlock exampleRows = Doc().PlanetBearingData;
  for (const int row : {1, 2}) {
    const std::string title = "Lager " + std::to_string(row);
    std::set<std::string> typedChosen;
    for (const bool empty : {false, true}) {
      LoadSet(SourceFile(GetParam()));
      kernel::WaelzLagerTyp& bearing = Doc().PlanetBearingData[static_cast<size_t>(row)];
      if (bearing.Designation.empty()) bearing = exampleRows[static_cast<size_t>(row)];
      if (empty) {
        bearing.Designation.clear();
        bearing.TableRow = 0;
      }
      kernel::CalcGearSet();
      CurrentCalc().AbortFlag = 0;
      const ProjectText base = SaveBase();
      for (const project::RangedProjectLine& r : project::RangedProjectLines()) {
        if (r.after != title) continue;
        if (!empty && r.typed) typedChosen.insert(r.field);
        const bool ranged = r.typed || typedChosen.count(r.field) > 0;
        const int lineNumber = base.LineOf(r.after) + r.offset;
        const std::string what = Name() + ", bearing row " + std::to_string(row) + (empty ? " empty" : " chosen") +
                                 ": line " + std::to_string(lineNumber) + " " + r.field + " = ";
        if (rng_() % 2 == 0) {
          const std::string end = ValueText(r, rng_() % 2 ? r.min : r.max);
          SharedCase(base, lineNumber, end, what + end, Expect::Any);
        }
        const std::string inside = DrawInside(rng_, r.min, r.max, r.integer, false);
        if (!inside.empty()) SharedCase(base, lineNumber, inside, what + inside, Expect::Inside);
        const std::string beyond = ValueText(r, r.min >= 0 ? -r.max : r.min - (r.max - r.min));
        SharedCase(base, lineNumber, beyond, what + beyond, ranged ? Expect::Beyond : Expect::Any);
      }
    }
    EXPECT_FALSE(typedChosen.empty()) << title;
  }
  Close("bearing rows of " + Name() + " empty and chosen" + Share(), seed_);
}

// Every code and switch line at each of its values (the example; in the other sets one of them
// drawn), taken without a word, and at the values next beyond them, named with the line.
TEST_P(SetSweep, EveryCodeLineTakesItsValuesAndNamesTheNextBeyond) {
  LoadSet(SourceFile(GetParam()));
  const ProjectText base = SaveBase();
  int lines = 0;
  for (const CodeLine& c : CodeLines(Doc().PairOperatingData.LoadSpectrumCount)) {
    const int lineNumber = base.LineOf(c.after) + c.offset;
    ASSERT_LE(lineNumber, static_cast<int>(base.text.size())) << c.field;
    const std::string& held = base.At(lineNumber);
    const std::string what = Name() + ": line " + std::to_string(lineNumber) + " " + c.field + " = ";
    if (std::find(c.values.begin(), c.values.end(), held) == c.values.end()) {
      Fail(what + held + ": saved by the program, but none of the line's values");
      continue;
    }
    ++lines;
    std::vector<std::string> values;
    for (const std::string& v : c.values)
      if (v != held) values.push_back(v);
    if (!IsExample()) {
      std::shuffle(values.begin(), values.end(), rng_);
      values.resize(std::min<size_t>(values.size(), 1));
    }
    for (const std::string& v : values) SharedCase(base, lineNumber, v, what + v, Expect::Inside);
    for (const std::string& v : c.beyond) SharedCase(base, lineNumber, v, what + v, Expect::Beyond);
  }
  EXPECT_GT(lines, 70);
  Close("code and switch lines of " + Name() + Share(), seed_);
}

INSTANTIATE_TEST_SUITE_P(EveryProjectFile, SetSweep, ::testing::ValuesIn(FixtureSets()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return SetName(info.param); });

}  // namespace
}  // namespace qir8::reports::testing
