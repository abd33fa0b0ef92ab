// The messages a report gives, over every project file the tests and the bundled data hold, in every
// mode the set's calculation has (the strength methods, the life modes, the drive's n/T/P choices,
// power split, the quiet checks) and with values drawn from a seed (QIR8_SWEEP_SEED chooses another):
// the set's report and each mesh's strength report list their messages heaviest first; a message
// heavier than the lightest the set's report lists is never left out of it (what each mesh's pair
// calculation says, asked again on its own; what the list itself had to leave out); and every safety
// below 1 a report prints has its message there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/strength.h"
#include "project/project_file.h"
#include "reports/gear_set_report.h"
#include "reports/mesh_report.h"
#include "reports/project_sweep.h"
#include "reports/report_fixture.h"
#include "support/test_support.h"

namespace qir8::reports::testing {
namespace {

using foundation::CurrentCalc;
using foundation::MessageSeverity;
using foundation::Real;
using kernel::Doc;

struct PrintedMessage {
  std::string text;
  int weight = 0;
};

// The severity a printed message's prefix names.
MessageSeverity SeverityOfPrinted(const std::string& text) {
  if (text.rfind("Fatal", 0) == 0) return MessageSeverity::Fatal;
  if (text.rfind("Error", 0) == 0) return MessageSeverity::Error;
  if (text.rfind("Warning: ", 0) == 0) return MessageSeverity::Warning;
  return MessageSeverity::Note;
}

// The messages of a printed TXT report, in the order it prints them: the rows after the section's
// title up to the blank line that ends it, a page's head left out.
std::vector<PrintedMessage> PrintedMessages(const std::vector<std::string>& lines) {
  std::vector<PrintedMessage> out;
  size_t k = 0;
  while (k < lines.size() && lines[k] != "REMARKS, WARNINGS AND ERROR MESSAGES") ++k;
  bool head = false;
  for (++k; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (line.rfind(foundation::ProgramState.ProductName + " - ", 0) == 0) {
      head = true;  // a page's head, up to its closing blank line
      continue;
    }
    if (head) {
      head = line != " ";
      continue;
    }
    if (line.empty()) break;
    if (line.find_first_not_of("-=_ ") == std::string::npos) continue;  // a rule
    const std::string text = Fields(line).front();
    out.push_back({text, foundation::CalcMessageWeight(SeverityOfPrinted(text), text)});
  }
  return out;
}

// A message stands in a report's list: as it is, with a mesh's name after it, or the same finding
// in the set's words (the cause and remedy key, its first 14 characters).
bool ListedInReport(const std::vector<PrintedMessage>& listed, const std::string& text) {
  return std::any_of(listed.begin(), listed.end(), [&](const PrintedMessage& m) {
    return m.text == text || m.text.rfind(text + " (", 0) == 0 || m.text.compare(0, 14, text, 0, 14) == 0;
  });
}

// The value printed in a row whose label names a safety, for each value column; NaN where none.
struct PrintedSafetyRow {
  std::string symbol;
  std::vector<Real> values;  // one per value column
};
std::vector<PrintedSafetyRow> PrintedSafeties(const std::vector<std::string>& lines, std::vector<std::string>* titles) {
  std::vector<PrintedSafetyRow> out;
  std::string title;
  for (const std::string& line : lines) {
    if (line.rfind("BEARING SPECS", 0) == 0) title = line;
    const std::vector<std::string> f = Fields(line);
    if (f.size() < 4 || f[0].find("safety") == std::string::npos) continue;
    PrintedSafetyRow s{f[1], {}};
    for (size_t c = 3; c < f.size(); ++c) {
      char* end = nullptr;
      const Real v = std::strtold(f[c].c_str(), &end);
      s.values.push_back(end == f[c].c_str() ? Real(NAN) : v);
    }
    out.push_back(s);
    titles->push_back(title);
  }
  return out;
}

struct CalcMode {
  const char* name;
  std::function<void()> set;
};

const std::vector<CalcMode>& CalcModes() {
  static const std::vector<CalcMode> modes = {
      {"as saved", [] {}},
      {"DIN 3990-1,2,3", [] { Doc().PairWorkData.CalcMethodCode = 1; }},
      {"DIN 3990-41", [] { Doc().PairWorkData.CalcMethodCode = 2; }},
      {"Input K,Y,Z", [] { Doc().PairWorkData.CalcMethodCode = 3; }},
      {"ISO 6336", [] { Doc().PairWorkData.CalcMethodCode = 4; }},
      {"limited-life factors typed", [] { Doc().PairOperatingData.LifeFactorMode = 1; }},
      {"n and T typed", [] { Doc().PairOperatingData.NPTInputMode = 1; }},
      {"n and P typed", [] { Doc().PairOperatingData.NPTInputMode = 3; }},
      {"power split", [] { Doc().GearSetData.PowerSplit = 1; }},
      {"quiet checks", [] { foundation::CurrentProject().MathMessagesOff = 1; }},
  };
  return modes;
}

class MessageListProperty : public ReportTest {
 protected:
  // Values drawn for one run: the drive's load from a twentieth to forty times what the file holds
  // (safeties far below and above 1), and now and then a machining allowance up to one and a half
  // modules on a member, a light ring, a narrower or wider member.
  static std::string Draw(std::mt19937_64& rng) {
    std::string what;
    auto& s = Doc().GearSetData;
    auto& g = Doc().GearSet;
    std::uniform_real_distribution<double> unit(0, 1);
    const Real load = std::exp(std::log(0.05) + unit(rng) * (std::log(40.0) - std::log(0.05)));
    s.TIn *= load;
    s.PIn *= load;
    for (auto& item : s.StoredLoadSpectrum) item.T *= load;  // the spectrum with the drive
    what += "load x" + foundation::RealStr(load);
    std::uniform_int_distribution<int> member(1, 5);
    if (unit(rng) < 0.4) {
      const int k = member(rng);
      g.q[k] = static_cast<Real>(unit(rng)) * 1.5L * Doc().PairWorkData.mn;
      what += ", q of " + std::to_string(k) + " " + foundation::RealStr(g.q[k]);
    }
    if (unit(rng) < 0.3) {
      static constexpr Real kDensities[] = {1.41L, 2.7L, 4.5L};
      g.rho[kernel::kMemberH] = kDensities[std::uniform_int_distribution<int>(0, 2)(rng)];
      what += ", rho of H " + foundation::RealStr(g.rho[kernel::kMemberH]);
    }
    if (unit(rng) < 0.3) {
      const int k = member(rng);
      g.b[k] *= static_cast<Real>(0.3 + 1.2 * unit(rng));
      what += ", b of " + std::to_string(k) + " " + foundation::RealStr(g.b[k]);
    }
    return what;
  }

  // The set loaded in the mode with a draw of values; calculated and judged when the run takes the
  // draw (drawn either way, so that the draws taken are those of the whole sweep).
  void Run(const std::string& set, const CalcMode& mode, std::mt19937_64& rng, bool take) {
    CurrentCalc().AbortFlag = 0;
    project::LoadProjectFile(SourceFile(set));
    if (CurrentCalc().AbortFlag) {
      if (take) ++outcomes_["refused on load"];
      return;
    }
    mode.set();
    const std::string what = SetName(set) + ", " + mode.name + ", " + Draw(rng);
    if (!take) return;
    CurrentCalc().AbortFlag = 0;
    kernel::CalcGearSet();
    if (CurrentCalc().FatalFlag) {
      std::string first;
      for (int i = 1; i <= CurrentCalc().CalcMessageList.Count && first.empty(); ++i)
        if (CurrentCalc().CalcMessageList.Severities[i] == MessageSeverity::Fatal) first = CurrentCalc().CalcMessageList.Texts[i];
      ++outcomes_["stopped by " + first.substr(0, first.find_first_of("0123456789(=")) ];
      return;
    }
    CurrentCalc().AbortFlag = 0;
    ++runs_;
    const int leftOutByTheList = CurrentCalc().CalcMessageList.LeftOut;
    const std::vector<std::string> report = TxtLines([] { PrintGearSetReport(0); });
    const std::vector<PrintedMessage> listed = PrintedMessages(report);
    if (static_cast<int>(listed.size()) != CurrentCalc().CalcMessageList.Count + (leftOutByTheList > 0))
      Fail(what, "the report lists " + std::to_string(listed.size()) + " of " +
                     std::to_string(CurrentCalc().CalcMessageList.Count) + " messages");
    outcomes_[listed.size() > 12 ? "more than 12 messages" : "12 messages or fewer"]++;
    CheckOrder(what + ", the set's report", listed);
    const int lightest = listed.empty() ? -1 : listed.back().weight;
    if (leftOutByTheList > 0) Fail(what, "the list left out " + std::to_string(leftOutByTheList) + " messages");
    CheckSafeties(what + ", the set's report", report, listed, true);

    // Each mesh's strength report: its pair calculation asked again on its own. What it says that
    // weighs more than the lightest message of the set's report stands in the set's report too.
    for (int32_t mesh = 1; mesh <= 4; ++mesh) {
      const std::vector<std::string> meshReport = TxtLines([mesh] { PrintMeshReport(mesh, 2); });
      const std::vector<PrintedMessage> meshListed = PrintedMessages(meshReport);
      const std::string where = what + ", mesh " + kernel::MeshNames[static_cast<size_t>(mesh)];
      CheckOrder(where, meshListed);
      CheckSafeties(where, meshReport, meshListed, false);
      const bool loaded = kernel::MeshCarriesLoad(mesh);
      for (const PrintedMessage& m : meshListed) {
        // A mesh that carries no load (an idle member's) is no fault of the set: what says only that
        // is left out, as the set's checks leave such a mesh out.
        if (!loaded && (m.text.rfind("Error  : Ft=0", 0) == 0 || m.text.rfind("Warning: Ft/b*KA < 100", 0) == 0))
          continue;
        if (ListedInReport(listed, m.text)) continue;
        if (m.weight > lightest) Fail(where, "left out: " + m.text);
        else ++outcomes_["a mesh's message not in the set's report, no heavier than its lightest"];
      }
    }
  }

  void CheckOrder(const std::string& where, const std::vector<PrintedMessage>& listed) {
    for (size_t i = 1; i < listed.size(); ++i)
      if (listed[i].weight > listed[i - 1].weight)
        Fail(where, "\"" + listed[i].text + "\" after the lighter \"" + listed[i - 1].text + "\"");
  }

  // Every safety the report prints below 1 has its message: a bearing's S0 and S (the page names
  // its planet: row 1 Pi, row 2 Pe), a gear's SH and SF (the column is the gear of the pair).
  void CheckSafeties(const std::string& where, const std::vector<std::string>& report,
                     const std::vector<PrintedMessage>& listed, bool bearings) {
    std::vector<std::string> titles;
    const std::vector<PrintedSafetyRow> safeties = PrintedSafeties(report, &titles);
    for (size_t r = 0; r < safeties.size(); ++r) {
      const PrintedSafetyRow& s = safeties[r];
      for (size_t c = 0; c < s.values.size(); ++c) {
        if (!(s.values[c] < 1)) continue;
        ++safetiesBelowOne_;
        if (bearings) ++outcomes_["a bearing's safety below 1 printed"];
        std::string head = "Warning: " + s.symbol + "<1 ";
        if (bearings)
          head += std::string("bearing ") + (titles[r].find("Pi:") != std::string::npos ? "1" : "2");
        else
          head += "(" + std::to_string(c + 1) + ")";
        // A safety that could not be formed (0) is named by the Fatal of its stress.
        const std::string unformed = s.symbol == "SH" ? "Fatal  : SH !" : s.symbol == "SF" ? "Fatal  : Sigma F = 0 !" : "-";
        const bool said = std::any_of(listed.begin(), listed.end(), [&](const PrintedMessage& m) {
          return m.text.rfind(head, 0) == 0 || (s.values[c] == 0 && m.text.rfind(unformed, 0) == 0);
        });
        if (!said) {
          std::string all;
          for (const PrintedMessage& m : listed) all += " | " + m.text;
          Fail(where, s.symbol + " " + foundation::RealStr(s.values[c]) + " printed without \"" + head + "...\":" + all);
        }
      }
    }
  }

  void Fail(const std::string& where, const std::string& what) {
    if (failures_.size() < 40) failures_.push_back(where + ": " + what);
    ++failureCount_;
  }

  int runs_ = 0;
  int safetiesBelowOne_ = 0;
  int failureCount_ = 0;
  std::map<std::string, int> outcomes_;
  std::vector<std::string> failures_;
};

TEST_F(MessageListProperty, HeaviestFirstNoneLeftOutEverySafetyNamed) {
  const uint64_t seed = SweepSeed();
  std::mt19937_64 rng(seed);
  constexpr int kDrawsPerMode = 2;
  // A run that takes a share of the draws takes each set's modes and draws shifted from set to set.
  const std::vector<std::string> sets = FixtureSets();
  for (size_t si = 0; si < sets.size(); ++si)
    for (size_t mi = 0; mi < CalcModes().size(); ++mi)
      for (int draw = 0; draw < kDrawsPerMode; ++draw)
        Run(sets[si], CalcModes()[mi], rng,
            qir8::testing::SweepTakes(mi * kDrawsPerMode + static_cast<size_t>(draw) + si));
  const int share = qir8::testing::SweepShare();
  if (share != 1) std::printf("one draw in %d: ", share);
  std::printf("message list property, seed %llu: %d runs with a report (%d safeties below 1 printed)",
              static_cast<unsigned long long>(seed), runs_, safetiesBelowOne_);
  for (const auto& [outcome, count] : outcomes_) std::printf("; %s: %d", outcome.c_str(), count);
  std::printf("\n");
  EXPECT_GT(runs_, 100 / share);
  EXPECT_GT(outcomes_["more than 12 messages"], 0);
  EXPECT_GT(safetiesBelowOne_, 0);
  EXPECT_GT(outcomes_["a bearing's safety below 1 printed"], 0);
  EXPECT_EQ(failureCount_, 0) << "seed " << seed << ", first failures:\n" << [&] {
    std::string all;
    for (const std::string& f : failures_) all += "  " + f + "\n";
    return all;
  }();
}

}  // namespace
}  // namespace qir8::reports::testing
