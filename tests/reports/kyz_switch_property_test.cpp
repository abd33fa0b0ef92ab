// The load-capacity factors a strength method forms, typed back with "Input K,Y,Z", rate the set as
// the method did, or a message says why not. Over every project file the tests hold, the sets the
// program saved and the sets that once showed a fault of the calculation, each as it
// stands and with seeded edits of its dimensions (QIR8_SWEEP_SEED): each method (DIN 3990-1,2,3,
// DIN 3990-41, ISO 6336) with a seeded choice of the other proposals on (DM and k, fsh, fma, ZNT and
// YNT formed, KAH and KAF from the load spectrum), then switched to "Input K,Y,Z" with the factors
// it formed, saved and reopened: the file opens without a word and calculates, and a safety of a
// mesh that changes by more than 1 % is accounted for by a factor the K,Y,Z stresses leave out (the
// rim factor YB for a root, the zone factor ZD for the flank of the pair's gear 2) and named by a
// message of that mesh on that factor. The counts, the seed and every change with the factors
// behind it are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_naming.h"
#include "project/project_file.h"
#include "reports/project_sweep.h"
#include "reports/proposal_switches.h"
#include "reports/report_fixture.h"

namespace qir8::reports::kyz_testing {

using foundation::CurrentCalc;
using foundation::Real;
using kernel::Doc;

// The sets by their files: the tests' own and the saved ones, then those that once showed a fault.
std::vector<std::string> PropertySets() {
  std::vector<std::string> out;
  for (const std::string& set : proposal_testing::ProposalSets()) out.push_back(testing::SourceFile(set));
  for (const std::string& set : testing::ReproSets()) out.push_back(testing::SourceFile(set));
  return out;
}

// The safeties of each mesh: SH1, SH2, SF1, SF2.
using MeshSafeties = std::array<std::array<Real, 4>, 5>;
constexpr const char* kSafetyNames[] = {"SH1", "SH2", "SF1", "SF2"};

MeshSafeties Safeties() {
  MeshSafeties s{};
  const auto& g = Doc().GearSet;
  for (int m = 1; m <= 4; ++m) s[m] = {g.SH1[m], g.SH2[m], g.SF1[m], g.SF2[m]};
  return s;
}

std::vector<std::string> Messages() {
  std::vector<std::string> out;
  const auto& list = CurrentCalc().CalcMessageList;
  for (int i = 1; i <= list.Count; ++i) out.push_back(list.Texts[static_cast<size_t>(i)]);
  return out;
}

// The factor of the method's own stresses that the K,Y,Z ones leave out and that accounts for the
// change of safety k of mesh m (after / before), as the method formed it: the rim factor YB of one
// of the mesh's gears for a root, the zone factor ZD for a flank (that of the pair's gear 2, which
// the set's SH1 or SH2 holds by the members' order); "other" when neither does. The factors are
// added to what.
std::string FactorBehind(int m, int k, Real ratio, std::string* what) {
  const auto& g = Doc().GearSet;
  auto near = [&](Real f) { return std::fabs(ratio - f) <= 2e-3L * f; };
  char text[160];
  if (k < 2) {
    std::snprintf(text, sizeof text, "ZD %.4Lf", g.ZD[m]);
    *what += text;
    return near(g.ZD[m]) ? "ZD" : "other";
  }
  std::string found = "other";
  for (int side = 1; side <= 2; ++side) {
    const int member = kernel::MeshMemberIndex(m, side);
    std::snprintf(text, sizeof text, "%sYB of %s %.4Lf", side == 1 ? "" : ", ",
                  kernel::MemberNames[static_cast<size_t>(member)], g.YB[member]);
    *what += text;
    if (near(g.YB[member])) found = "YB";
  }
  return found;
}

// Whether a warning or error of the mesh names the factor ("YB", "ZD") that accounts for a change.
bool Named(const std::vector<std::string>& messages, int m, const std::string& factor) {
  const std::string mesh = std::string("(") + kernel::MeshNames[static_cast<size_t>(m)] + ")";
  for (const std::string& t : messages)
    if (t.find(mesh) != std::string::npos && t.find(factor) != std::string::npos &&
        (t.rfind("Warning", 0) == 0 || t.rfind("Error", 0) == 0))
      return true;
  return false;
}

// Whether a text of ValuesOutsideFileRanges names a load-capacity factor typed with "Input K,Y,Z".
bool IsFactorField(const std::string& text) {
  for (const char* factor : {"Kv", "KHbeta", "KFbeta", "KHalpha", "KFalpha", "ZH", "ZB", "Zeps", "Zbeta", "ZW", "ZL",
                             "Zv", "ZR", "Ybeta", "ZX", "YdrelT", "YRrelT", "YX", "YA", "YF", "YS"})
    if (text.rfind(std::string(factor) + " of ", 0) == 0) return true;
  return false;
}

// Seeded edits of each set's dimensions besides the set as it stands.
constexpr int kEdits = 8;

// One seeded edit of the loaded set's dimensions, of a kind the dimensions form allows: a member's
// tooth count, a profile shift, the module or the helix angle. Returns what was changed.
std::string EditDimensions(uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  auto& g = Doc().GearSet;
  auto& w = Doc().PairWorkData;
  char text[80];
  switch (rng() % 4) {
    case 0: {
      const size_t m = 1 + rng() % 5;
      const int32_t teeth = std::max<int32_t>(std::abs(g.z[m]), 1);
      int32_t z = std::max<int32_t>(static_cast<int32_t>(std::lround(teeth * (0.7 + 0.6 * unit(rng)))), 1);
      if (m == kernel::kMemberH) z = -z;
      g.z[m] = z;
      std::snprintf(text, sizeof text, "z of %s = %d", kernel::MemberNames[m], static_cast<int>(z));
      break;
    }
    case 1: {
      const int members[] = {kernel::kMemberSi, kernel::kMemberPi, kernel::kMemberPe, kernel::kMemberSe};
      const size_t m = static_cast<size_t>(members[rng() % 4]);
      g.x[m] = foundation::DataRealKept(std::nearbyint((unit(rng) * 1.6 - 0.6) * 1000) / 1000);
      std::snprintf(text, sizeof text, "x of %s = %s", kernel::MemberNames[m], foundation::DataRealText(g.x[m]).c_str());
      break;
    }
    case 2:
      w.mn = foundation::DataRealKept(std::nearbyint(w.mn * (0.5L + static_cast<Real>(unit(rng)) * 1.5L) * 100) / 100);
      std::snprintf(text, sizeof text, "mn = %s", foundation::DataRealText(w.mn).c_str());
      break;
    default:
      w.beta = foundation::DataRealKept(std::nearbyint(unit(rng) * 400) / 10);
      std::snprintf(text, sizeof text, "beta = %s", foundation::DataRealText(w.beta).c_str());
      break;
  }
  return text;
}

class KyzSwitch : public testing::ReportTest {};

TEST_F(KyzSwitch, FactorsEachMethodFormedTypedBackRateAlikeOrAreNamed) {
  const std::vector<std::string> sets = PropertySets();
  const uint64_t seed = testing::SweepSeed();
  const char* methods[] = {"", "DIN 3990-1,2,3", "DIN 3990-41", "", "ISO 6336"};
  int cases = 0, refusedAsItStands = 0, stopped = 0, beyondPrompts = 0, switched = 0, opened = 0, calculated = 0;
  int unchanged = 0, changedExplained = 0, changedUnexplained = 0;
  std::map<std::string, int> changesBy;  // by method and safety
  std::vector<std::string> unexplained, beyond;
  for (size_t s = 0; s < sets.size(); ++s) {
    const std::string& set = sets[s];
    const std::string name = testing::SetName(set);
    std::mt19937_64 rng(seed + 7919 * s);
    for (int run = 0; run < 3 * (kEdits + 1); ++run) {
      // The set as it stands, then seeded edits of its dimensions, each with the three methods.
      constexpr int kMethods[] = {1, 2, 4};
      const int variant = run / 3, method = kMethods[run % 3];
      std::string what = name;
      std::string problem;
      CurrentCalc().AbortFlag = 0;
      project::LoadProjectFile(set, &problem);
      if (CurrentCalc().AbortFlag) {
        ++refusedAsItStands;
        continue;
      }
      if (variant > 0) what += ", " + EditDimensions(seed + 7919 * s + 131 * static_cast<uint64_t>(variant));
      what += std::string(", ") + methods[method];
      SCOPED_TRACE(what + " (seed " + std::to_string(seed) + ")");
      ++cases;
      // The method with a seeded choice of the other proposals.
      for (const proposal_testing::ProposalSwitch& p : proposal_testing::ProposalSwitches()) {
        if (std::string(p.name) == "load-capacity factors formed" || !p.applies() || rng() % 2) continue;
        p.on();
        what += std::string(", ") + p.name;
      }
      Doc().PairWorkData.CalcMethodCode = static_cast<uint16_t>(method);
      kernel::CalcGearSet();
      if (CurrentCalc().FatalFlag) {
        ++stopped;
        continue;
      }
      const MeshSafeties before = Safeties();
      const kernel::qir1type formed = Doc().GearSet;
      // The factors it formed typed: "Input K,Y,Z", saved and opened as a user does. A factor the
      // method formed beyond 0.01 .. 100 (a dynamic factor of a light load in resonance) is one the
      // prompts refuse, and the file names it with its line: counted and shown, not saved.
      Doc().PairWorkData.CalcMethodCode = 3;
      if (const std::vector<std::string> outside = project::ValuesOutsideFileRanges(); !outside.empty()) {
        ++beyondPrompts;
        for (const std::string& text : outside) {
          EXPECT_TRUE(IsFactorField(text)) << what << ": " << text;
          beyond.push_back(what + ": " + text);
        }
        continue;
      }
      ++switched;
      std::filesystem::remove("kyz_switch.qr8");
      CurrentCalc().AbortFlag = 0;
      project::SaveProjectFile("kyz_switch.qr8");
      ASSERT_EQ(CurrentCalc().AbortFlag, 0);
      problem.clear();
      project::LoadProjectFile("kyz_switch.qr8", &problem);
      if (CurrentCalc().AbortFlag) {
        ADD_FAILURE() << what << ": the K,Y,Z file is refused: " << problem;
        continue;
      }
      EXPECT_EQ(problem, "") << what;
      bool clean = problem.empty();
      for (const kernel::LoadedValueNote& note : Doc().LoadedValueNotes) {
        clean &= note.severity != foundation::MessageSeverity::Fatal;
        EXPECT_NE(note.severity, foundation::MessageSeverity::Fatal) << what << ": " << note.text;
      }
      if (clean) ++opened;
      kernel::CalcGearSet();
      if (CurrentCalc().FatalFlag) {
        const std::vector<std::string> messages = Messages();
        ADD_FAILURE() << what << ": the K,Y,Z set stops: " << (messages.empty() ? "" : messages.front());
        continue;
      }
      ++calculated;
      const MeshSafeties after = Safeties();
      const std::vector<std::string> messages = Messages();
      for (int m = 1; m <= 4; ++m)
        for (int k = 0; k < 4; ++k) {
          const Real b = before[m][k], a = after[m][k];
          const bool changed = b != 0 ? std::fabs(a - b) > 0.01L * std::fabs(b) : a != 0;
          if (!changed) {
            ++unchanged;
            continue;
          }
          std::string factors;
          std::string factor;
          {
            kernel::qir1type now = Doc().GearSet;
            Doc().GearSet = formed;
            factor = FactorBehind(m, k, b != 0 ? a / b : 0, &factors);
            Doc().GearSet = now;
          }
          ++changesBy[std::string(methods[method]) + " " + kSafetyNames[k] + " by " + factor];
          char line[400];
          std::snprintf(line, sizeof line, "%s: %s of %s %.4Lf -> %.4Lf (%s)", what.c_str(), kSafetyNames[k],
                        kernel::MeshNames[static_cast<size_t>(m)], b, a, factors.c_str());
          // Named only by the factor that accounts for it: a change no factor left out accounts for
          // is a fault whatever the messages say.
          if (factor != "other" && Named(messages, m, factor)) {
            ++changedExplained;
          } else {
            ++changedUnexplained;
            unexplained.push_back(line);
          }
        }
    }
  }
  std::printf("%zu sets (seed %llu): %d cases, %d refused as they stand, %d stopped by the method, %d with a factor "
              "formed beyond what the prompts take; %d switched to Input K,Y,Z, %d opened without a word, %d "
              "calculated\n",
              sets.size(), static_cast<unsigned long long>(seed), cases, refusedAsItStands, stopped, beyondPrompts,
              switched, opened, calculated);
  for (const std::string& line : beyond) std::printf("  beyond the prompts: %s\n", line.c_str());
  std::printf("safeties: %d within 1 %%, %d changed and named, %d changed unnamed\n", unchanged, changedExplained,
              changedUnexplained);
  for (const auto& [kind, count] : changesBy) std::printf("  %4d  %s changed\n", count, kind.c_str());
  for (const std::string& line : unexplained) std::printf("  unnamed: %s\n", line.c_str());
  std::fflush(stdout);
  EXPECT_EQ(opened, switched);
  EXPECT_EQ(calculated, switched);
  EXPECT_TRUE(unexplained.empty()) << unexplained.size() << " safeties changed by more than 1 % without a message";
  EXPECT_GT(switched, 20);
}

}  // namespace qir8::reports::kyz_testing
