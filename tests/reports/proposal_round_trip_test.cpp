// The program opens what it proposed and saved. Over every project file the tests hold and the sets
// the program itself saved (FixtureSets(true)): with each proposal switch on (DM and k proposed, fsh
// and fma formed, ZNT and YNT formed, the load-capacity factors formed, KAH and KAF from the load
// spectrum), and with all of them on, the set is calculated; every proposal is then typed back (the
// switch off), calculated, saved, reopened and calculated again: it opens without a word and gives
// the same report. And seeded edits of each kind the dimensions form allows (a member's tooth count,
// the module, a member's profile shift, the helix angle), the spans typed as the set proposed them,
// each calculated, saved and reopened: every one opens, and a set that calculated gives the same
// report again. And pre-dimensioned layouts, one after the other: each shows what its file gives.
// The counts are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "input/predimension_input.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/life.h"
#include "kernel/predimensioning.h"
#include "project/project_file.h"
#include "reports/gear_set_report.h"
#include "reports/project_sweep.h"
#include "reports/proposal_switches.h"
#include "reports/report_fixture.h"
#include "support/test_support.h"

namespace qir8::reports::proposal_testing {

using foundation::CurrentCalc;
using foundation::Real;
using kernel::Doc;
using testing::FixtureSets;
using testing::SourceFile;

// The calculation's messages as the message list shows them.
std::vector<std::string> MessageList() {
  const auto& list = CurrentCalc().CalcMessageList;
  return {list.Texts.begin() + 1, list.Texts.begin() + 1 + list.Count};
}

// A text's lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The rows of the measuring sizes: k, the spans, the ball diameter and the dimensions over balls
// and pins.
std::vector<std::string> MeasuringRows(const std::vector<std::string>& report) {
  std::vector<std::string> out;
  for (const std::string& line : report)
    for (const char* label : {"no. of teeth measured", "span meas", "ball/pin diameter", "dimension ov", "dim.ov"})
      if (line.rfind(label, 0) == 0) out.push_back(line);
  return out;
}

// A range message of a value whose range depends on other values of the set.
bool DependentRange(const std::string& text) { return text.rfind("k of ", 0) == 0 || text.rfind("k mn of ", 0) == 0; }

class ProposalRoundTrip : public testing::ReportTest {
 protected:
  bool Open(const std::string& path, std::string* problem) {
    CurrentCalc().AbortFlag = 0;
    project::LoadProjectFile(path, problem);
    return CurrentCalc().AbortFlag == 0;
  }
  // The set loaded and calculated as a user opens it.
  bool OpenAndCalculate(const std::string& path) {
    std::string problem;
    if (!Open(path, &problem)) return false;
    kernel::CalcGearSet();
    return true;
  }
  std::vector<std::string> Report() {
    foundation::CurrentProject().CurrentFileName = "proj";
    return TxtLines([] { PrintGearSetReport(0); });
  }
  // Whether the calculated project, saved and reopened, opens without a word and calculates to the
  // same report (when it calculated) with no Fatal it did not have. what names the case in a
  // failure.
  bool SavedOpensToTheSameReport(const std::string& what) {
    const uint8_t fatal = CurrentCalc().FatalFlag;
    const std::vector<std::string> before = fatal ? std::vector<std::string>{} : Report();
    std::filesystem::remove("proposal_round.qr8");
    CurrentCalc().AbortFlag = 0;
    project::SaveProjectFile("proposal_round.qr8");
    EXPECT_EQ(CurrentCalc().AbortFlag, 0) << what;
    std::string problem;
    if (!Open("proposal_round.qr8", &problem)) {
      ADD_FAILURE() << what << ": the saved file is refused: " << problem;
      return false;
    }
    bool opened = problem.empty();
    EXPECT_EQ(problem, "") << what;
    for (const kernel::LoadedValueNote& note : Doc().LoadedValueNotes) {
      opened &= note.severity != foundation::MessageSeverity::Fatal;
      EXPECT_NE(note.severity, foundation::MessageSeverity::Fatal) << what << ": " << note.text;
    }
    kernel::CalcGearSet();
    EXPECT_LE(CurrentCalc().FatalFlag, fatal) << what;
    if (!fatal) {
      const std::vector<std::string> after = Report();
      EXPECT_EQ(after.size(), before.size()) << what;
      for (size_t i = 0; i < after.size() && i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << what << ", report line " << i + 1;
    }
    return opened;
  }
};

TEST_F(ProposalRoundTrip, ProposalsTypedBackAndEditsOfTheDimensionsReopen) {
  const std::vector<std::string> sets = ProposalSets();
  const uint64_t seed = testing::SweepSeed();
  int roundTrips = 0, reopened = 0, refusedByForms = 0;
  std::map<std::string, int> edits, editsReopened;
  int editsCalculated = 0, editsStopped = 0, editsRefusedByForms = 0;
  std::string refusal;
  for (size_t s = 0; s < sets.size(); ++s) {
    const std::string& set = sets[s];
    // Each switch alone, then all of them together ("every proposal"); a run that takes a share of
    // them takes them shifted from set to set.
    std::vector<const ProposalSwitch*> chosen;
    for (size_t k = 0; k <= ProposalSwitches().size(); ++k) {
      if (!qir8::testing::SweepTakes(k + s)) continue;
      SCOPED_TRACE(set + (k < ProposalSwitches().size() ? std::string(", ") + ProposalSwitches()[k].name
                                                         : std::string(", every proposal")));
      ASSERT_TRUE(OpenAndCalculate(SourceFile(set)));
      chosen.clear();
      for (size_t j = 0; j < ProposalSwitches().size(); ++j)
        if ((j == k || k == ProposalSwitches().size()) && ProposalSwitches()[j].applies())
          chosen.push_back(&ProposalSwitches()[j]);
      if (chosen.empty()) continue;
      for (const ProposalSwitch* p : chosen) p->on();
      kernel::CalcGearSet();
      const bool fatal = CurrentCalc().FatalFlag != 0;
      const std::vector<std::string> proposed = fatal ? std::vector<std::string>{} : MeasuringRows(Report());
      for (const ProposalSwitch* p : chosen) p->off();
      kernel::CalcGearSet();
      // The sizes typed as proposed measure what the proposal measured.
      if (!fatal && chosen.front() == &ProposalSwitches().front()) {
        EXPECT_EQ(MeasuringRows(Report()), proposed);
      }
      // A formed value typed outside its field's range: the forms refuse this, so no file holds it.
      // Never one whose range depends on the set (a span's count, a tip reduction).
      if (const std::vector<std::string> outside = project::ValuesOutsideFileRanges(); !outside.empty()) {
        ++refusedByForms;
        refusal = set + ": " + outside.front();
        for (const std::string& text : outside) EXPECT_FALSE(DependentRange(text)) << text;
        continue;
      }
      ++roundTrips;
      if (SavedOpensToTheSameReport(set)) ++reopened;
    }
    // Edits of the dimensions, the spans typed as the set proposed them.
    std::mt19937_64 rng(seed + 131 * s);
    std::uniform_real_distribution<double> unit(0, 1);
    const char* kinds[] = {"z", "mn", "x", "beta"};
    for (int n = 0; n < 24; ++n) {
      // The edit drawn before the set is opened (what it stores may be relative to the set's
      // values, which it reads as the set is opened): a run that takes a share of the edits takes
      // those of the whole sweep, shifted from set to set.
      const std::string kind = kinds[rng() % 4];
      const uint64_t pick = kind == "z" || kind == "x" ? rng() : 0;  // the member
      const double u1 = unit(rng);  // z, mn, beta: which way the value is drawn; x: the value
      double u2 = 0;
      uint64_t count = 0;
      if (kind == "z") {
        if (u1 < 0.5) u2 = unit(rng);
        else count = rng();
      } else if (kind == "mn" || (kind == "beta" && u1 >= 0.25)) {
        u2 = unit(rng);
      }
      if (!qir8::testing::SweepTakes(static_cast<size_t>(n) + s)) continue;
      ASSERT_TRUE(OpenAndCalculate(SourceFile(set)));
      Doc().PairOperatingData.AutoMeasuringSizes = 0;
      kernel::CalcGearSet();
      auto& g = Doc().GearSet;
      auto& w = Doc().PairWorkData;
      std::string what = set + ": ";
      if (kind == "z") {
        const int m = 1 + static_cast<int>(pick % 5);
        const int32_t teeth = std::abs(g.z[static_cast<size_t>(m)]);
        int32_t z = u1 < 0.5 ? static_cast<int32_t>(std::lround(teeth * (0.5 + u2)))
                             : 1 + static_cast<int32_t>(count % 1000);
        z = std::max(z, 1);
        if (m == kernel::kMemberH) z = -z;
        g.z[static_cast<size_t>(m)] = z;
        what += std::string("z of ") + kernel::MemberNames[static_cast<size_t>(m)] + " = " + std::to_string(z);
      } else if (kind == "mn") {
        const Real mn = u1 < 0.5 ? w.mn * (0.5L + static_cast<Real>(u2) * 1.5L)
                                 : 0.05L * std::pow(2000.0L, static_cast<Real>(u2));
        w.mn = foundation::DataRealKept(std::clamp(mn, 0.05L, 100.0L));
        what += "mn = " + foundation::DataRealText(w.mn);
      } else if (kind == "x") {
        const int members[] = {kernel::kMemberSi, kernel::kMemberPi, kernel::kMemberPe, kernel::kMemberSe};
        const int m = members[pick % 4];
        g.x[static_cast<size_t>(m)] = foundation::DataRealKept(std::nearbyint((u1 * 6 - 3) * 1000) / 1000);
        what += std::string("x of ") + kernel::MemberNames[static_cast<size_t>(m)] + " = " +
                foundation::DataRealText(g.x[static_cast<size_t>(m)]);
      } else {
        w.beta = u1 < 0.25 ? 0 : foundation::DataRealKept(std::nearbyint(u2 * 450) / 10);
        what += "beta = " + foundation::DataRealText(w.beta);
      }
      SCOPED_TRACE(what + " (seed " + std::to_string(seed) + ")");
      ++edits[kind];
      kernel::CalcGearSet();
      // The dimensions form takes what it allows: no other value of the set becomes one a file refuses.
      if (const std::vector<std::string> outside = project::ValuesOutsideFileRanges(); !outside.empty()) {
        ++editsRefusedByForms;
        refusal = what + ": " + outside.front();
        ADD_FAILURE() << "the forms refuse the edit: " << outside.front();
        continue;
      }
      ++(CurrentCalc().FatalFlag ? editsStopped : editsCalculated);
      if (SavedOpensToTheSameReport(what)) ++editsReopened[kind];
    }
  }
  int editCount = 0, editsOpened = 0;
  for (const auto& [kind, count] : edits) editCount += count, editsOpened += editsReopened[kind];
  const int share = qir8::testing::SweepShare();
  if (share != 1) std::printf("one switch and edit in %d: ", share);
  std::printf("%zu sets: %d proposal round trips saved and reopened, %d opened without a word to the same report; "
              "%d the forms refuse%s%s\n",
              sets.size(), roundTrips, reopened, refusedByForms, refusal.empty() ? "" : ", e.g. ", refusal.c_str());
  std::printf("%d edits of the dimensions (seed %llu):", editCount, static_cast<unsigned long long>(seed));
  for (const auto& [kind, count] : edits) std::printf(" %s %d (%d reopened)", kind.c_str(), count, editsReopened[kind]);
  std::printf("; %d calculated, %d stopped by the calculation, %d the forms refuse; %d reopened\n", editsCalculated,
              editsStopped, editsRefusedByForms, editsOpened);
  EXPECT_EQ(reopened, roundTrips);
  EXPECT_EQ(editsOpened, editCount);
  EXPECT_GT(roundTrips, 50 / share);
  EXPECT_GT(editCount, 200 / share);
}

// A pre-dimensioned set is the set its file holds. Layouts the pre-dimensioning form accepts (ring
// tooth count, the two stationary ratios, input speed and power), each laid out from the set the one
// before left (its ring another), as Edit > Pre-Dimensioning does: the message list and the report
// shown after the layout are those of the saved file opened and calculated, and a save after that
// calculation writes the same project text.
TEST_F(ProposalRoundTrip, PreDimensionedSetsReopenToTheSetShown) {
  // File > New: the template, calculated, is what the first layout starts from.
  ASSERT_TRUE(OpenAndCalculate(SourceFile("data/null.qr8")));
  struct Drive {
    Real n, P;
  };
  const int ringTeeth[] = {57, 66, 80, 99, 120};
  const Real inner[] = {2, 2.7L, 3.6L};
  const Real outer[] = {-1.6L, -2.5L, -3.2L};
  const Drive drives[] = {{750, 110}, {750, 5}, {3000, 110}, {3000, 5}};
  int layouts = 0, refused = 0;
  for (const int zH : ringTeeth)
    for (const Real i0i : inner)
      for (const Real i0e : outer)
        for (const Drive& drive : drives) {
          const std::string what = "zH " + std::to_string(zH) + ", i0i " + foundation::RealStr(i0i) + ", i0e " +
                                   foundation::RealStr(i0e) + ", n " + foundation::RealStr(drive.n) + " 1/min, P " +
                                   foundation::RealStr(drive.P) + " kW";
          SCOPED_TRACE(what);
          input::PreDimensionInputs wishes;
          wishes.zH = zH;
          wishes.i0i = i0i;
          wishes.i0e = i0e;
          wishes.nIn = drive.n;
          wishes.PIn = drive.P;
          wishes.TIn = drive.P * 1000 / (2 * foundation::kPi * drive.n / 60);
          wishes.gear1 = foundation::RealStr(i0i);
          wishes.gear4 = foundation::RealStr(i0e / (i0e - 1));
          if (!input::TryPreDimensioning(wishes).message.empty()) {
            ++refused;
            continue;
          }
          // What the form stores on OK, then the command's own steps.
          Doc().GearSet.z[kernel::kMemberH] = -zH;
          Doc().GearSetData.InnerStage.i0 = i0i;
          Doc().GearSetData.OuterStage.i0 = i0e;
          Doc().GearSetData.nIn = drive.n;
          Doc().GearSetData.PIn = drive.P;
          Doc().GearSetData.TIn = wishes.TIn;
          CurrentCalc().AbortFlag = 0;
          kernel::ClearBearingName(0);
          kernel::PreDimensionSet();
          ++layouts;
          // The rim laid out is the one the dimensions form lays out again for this set.
          if (Real rim = 0; kernel::RingRimLaidOut(Doc(), &rim)) {
            EXPECT_EQ(Doc().GearSet.di[kernel::kMemberH], rim);
            EXPECT_EQ(Doc().GearSet.dB[kernel::kMemberH], rim);
          }
          const std::vector<std::string> shown = MessageList();
          const std::vector<std::string> text = Lines(project::ProjectFingerprint());
          ASSERT_TRUE(SavedOpensToTheSameReport(what));
          EXPECT_EQ(MessageList(), shown);
          const std::vector<std::string> again = Lines(project::ProjectFingerprint());
          ASSERT_EQ(again.size(), text.size());
          for (size_t i = 0; i < text.size(); ++i)
            if (again[i] != text[i]) {
              ADD_FAILURE() << "project line " << i + 1 << ": " << text[i] << " saved, " << again[i] << " reopened";
              break;
            }
        }
  std::printf("%d pre-dimensioned layouts saved and reopened, %d the form refuses\n", layouts, refused);
  EXPECT_GT(layouts, 60);
}

}  // namespace qir8::reports::proposal_testing
