// What the program writes, it reads back: every fixture set in every mode of its file (the n/T/P
// choice, the calculation method, the life mode, the measuring mode, "Input fsh ?" and "Input fma
// ?", the constant centre distance, a tip reduction, the hand of helix), with the values the forms
// show formed left as they are, is saved, reopened and calculated again: the same report and no
// new message. A mode that would make a formed value an input outside its field's range is one the
// forms refuse (the value is named); it is counted apart.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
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
using kernel::Doc;

struct Variant {
  std::string name;
  std::function<void()> apply;
};

std::vector<Variant> Variants() {
  std::vector<Variant> out{{"as saved", [] {}}};
  for (int16_t m = 1; m <= 3; ++m)
    out.push_back({"n/T/P choice " + std::to_string(m), [m] { Doc().PairOperatingData.NPTInputMode = m; }});
  for (int16_t m = 1; m <= 4; ++m)
    out.push_back({"calculation method " + std::to_string(m), [m] { Doc().PairWorkData.CalcMethodCode = m; }});
  out.push_back({"life mode switched", [] { Doc().PairOperatingData.LifeFactorMode ^= 1; }});
  out.push_back({"measuring mode switched", [] { Doc().PairOperatingData.AutoMeasuringSizes ^= 1; }});
  out.push_back({"Input fsh ? switched", [] { Doc().PairWorkData.InputFsh ^= 1; }});
  out.push_back({"Input fma ? switched", [] { Doc().PairWorkData.InputFma ^= 1; }});
  out.push_back({"a const switched", [] { Doc().GearSetData.aConst ^= 1; }});
  out.push_back({"tip reduction", [] {
                   for (int k = 1; k <= 5; ++k) Doc().GearSet.kmn[k] = 0.05L * Doc().PairWorkData.mn;
                 }});
  // A long thin shaft of Si-Pi forms fsh beyond what a file takes typed: "Input fsh ?" ticked
  // with the formed value left is refused by the forms.
  out.push_back({"long Si-Pi shaft, Input fsh ? ticked", [] {
                   Doc().GearSet.l1[1] = 1000;
                   Doc().GearSet.s1[1] = 300;
                   Doc().GearSet.dsh[1] = 20;
                   kernel::CalcGearSet();
                   Doc().PairWorkData.InputFsh = 1;
                 }});
  for (int16_t hand = 1; hand <= 3; ++hand)
    out.push_back({"hand of helix " + std::to_string(hand), [hand] {
                     if (Doc().PairWorkData.beta == 0) Doc().PairWorkData.beta = 15;
                     Doc().GearSet.HelixHand[kernel::kMemberSi] = hand;
                   }});
  return out;
}

std::vector<std::string> Messages() {
  std::vector<std::string> out;
  const auto& list = CurrentCalc().CalcMessageList;
  for (int i = 1; i <= list.Count; ++i) out.push_back(list.Texts[static_cast<size_t>(i)]);
  return out;
}

class ProjectRoundTrip : public ReportTest {
 protected:
  // The set loaded and calculated, then the variant applied and calculated: what the forms would
  // leave after OK (the formed values as they are).
  bool Prepare(const std::string& set, const Variant& v) {
    CurrentCalc().AbortFlag = 0;
    project::LoadProjectFile(set);
    if (CurrentCalc().AbortFlag) return false;
    kernel::CalcGearSet();
    v.apply();
    kernel::CalcGearSet();
    return true;
  }
  std::string Report() {
    foundation::CurrentProject().CurrentFileName = "proj";
    return OnTxt([] { PrintGearSetReport(0); });
  }
};

TEST_F(ProjectRoundTrip, SavedProjectsReopenToTheSameReport) {
  const std::string sets[] = {
      std::string(QIR8_DATA_DIR) + "/example.qr8",
      std::string(QIR8_DATA_DIR) + "/null.qr8",
      std::string(QIR8_SOURCE_DIR) + "/tests/support/fixtures/sets/helical_undercut.qr8",
      std::string(QIR8_SOURCE_DIR) + "/tests/support/fixtures/sets/large_shifts.qr8",
      std::string(QIR8_SOURCE_DIR) + "/tests/support/fixtures/sets/coarse_module.qr8",
  };
  int tried = 0, refusedByForms = 0;
  for (const std::string& set : sets) {
    for (const Variant& v : Variants()) {
      SCOPED_TRACE(set + ", " + v.name);
      ASSERT_TRUE(Prepare(set, v));
      // A formed value the mode makes an input outside its range: the forms refuse this mode with
      // the value named, so no file holds it.
      if (!project::ValuesOutsideFileRanges().empty()) {
        ++refusedByForms;
        continue;
      }
      ++tried;
      const std::string before = Report();
      const std::vector<std::string> messages = Messages();
      const uint8_t fatal = CurrentCalc().FatalFlag;
      dialogs_.dialogs.messages.clear();
      std::filesystem::remove("round.qr8");
      project::SaveProjectFile("round.qr8");
      ASSERT_EQ(CurrentCalc().AbortFlag, 0);
      project::LoadProjectFile("round.qr8");
      ASSERT_EQ(CurrentCalc().AbortFlag, 0);
      EXPECT_TRUE(dialogs_.dialogs.messages.empty()) << dialogs_.dialogs.messages.front().text;
      kernel::CalcGearSet();
      EXPECT_LE(CurrentCalc().FatalFlag, fatal);
      const std::set<std::string> had(messages.begin(), messages.end());
      for (const std::string& m : Messages()) EXPECT_TRUE(had.count(m)) << "new message: " << m;
      EXPECT_EQ(Report(), before);
    }
  }
  std::printf("%d projects saved, reopened and calculated; %d modes the forms refuse\n", tried, refusedByForms);
  EXPECT_GT(tried, 60);
  EXPECT_GT(refusedByForms, 0);
}

}  // namespace
}  // namespace qir8::reports::testing
