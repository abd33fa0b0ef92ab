// What the program writes, it reads back: every fixture set in every mode of its file (the n/T/P
// choice, the calculation method, the life mode, the measuring mode, "Input fsh ?" and "Input fma
// ?", the constant centre distance, a tip reduction, the hand of helix), with the values the forms
// show formed left as they are, is saved, reopened and calculated again: the same report and no
// new message. A mode that would make a formed value an input outside its field's range is one the
// forms refuse (the value is named); it is counted apart. Every project file the tests hold also
// reopens so with each planet-bearing row empty and chosen, with each code and switch line at a
// value of its own, and with typed values drawn inside their ranges.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "project/project_file.h"
#include "reports/gear_set_report.h"
#include "reports/project_sweep.h"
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
  // The calculated project saved, reopened and calculated again: the same report, no new message,
  // no Fatal it did not have. False (nothing tried) for a project the forms refuse: one that holds
  // an input outside its field's range.
  bool SavedReopensToTheSameReport() {
    if (!project::ValuesOutsideFileRanges().empty()) return false;
    const std::string before = Report();
    const std::vector<std::string> messages = Messages();
    const uint8_t fatal = CurrentCalc().FatalFlag;
    dialogs_.dialogs.messages.clear();
    std::filesystem::remove("round.qr8");
    CurrentCalc().AbortFlag = 0;
    project::SaveProjectFile("round.qr8");
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    project::LoadProjectFile("round.qr8");
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_TRUE(dialogs_.dialogs.messages.empty()) << dialogs_.dialogs.messages.front().text;
    kernel::CalcGearSet();
    EXPECT_LE(CurrentCalc().FatalFlag, fatal);
    const std::set<std::string> had(messages.begin(), messages.end());
    for (const std::string& m : Messages()) EXPECT_TRUE(had.count(m)) << "new message: " << m;
    EXPECT_EQ(Report(), before);
    return true;
  }
};

TEST_F(ProjectRoundTrip, SavedProjectsReopenToTheSameReport) {
  int tried = 0, refusedByForms = 0;
  for (const std::string& set : FixtureSets()) {
    for (const Variant& v : Variants()) {
      SCOPED_TRACE(set + ", " + v.name);
      ASSERT_TRUE(Prepare(SourceFile(set), v));
      // A formed value the mode makes an input outside its range: the forms refuse this mode with
      // the value named, so no file holds it.
      if (SavedReopensToTheSameReport()) ++tried;
      else ++refusedByForms;
    }
  }
  std::printf("%d projects saved, reopened and calculated; %d modes the forms refuse\n", tried, refusedByForms);
  EXPECT_GT(tried, 60);
  EXPECT_GT(refusedByForms, 0);
}

// A large sun whose tooth count no longer closes the ring's stored shift: the set forms the ring's
// shift again, as the project file keeps it, so the saved set reopens to the same centre distances
// (an arc message writes its argument to 15 digits) and the same report.
TEST_F(ProjectRoundTrip, ARingShiftTheSetFormsIsTheOneItsFileKeeps) {
  for (const int32_t zSe : {40, 745, 837}) {
    SCOPED_TRACE("z of Se = " + std::to_string(zSe));
    ASSERT_TRUE(Prepare(std::string(QIR8_DATA_DIR) + "/example.qr8",
                        {"", [zSe] { Doc().GearSet.z[kernel::kMemberSe] = zSe; }}));
    const kernel::Real xH = Doc().GearSet.x[kernel::kMemberH];
    EXPECT_NE(xH, -1.5L);
    EXPECT_EQ(xH, foundation::DataRealKept(xH));
    EXPECT_TRUE(SavedReopensToTheSameReport());
  }
}

class SetRoundTrip : public ProjectRoundTrip, public ::testing::WithParamInterface<std::string> {};

// The set with each bearing row chosen (the example's bearing where the set holds none) and empty,
// each code and switch line at one other value of its own (drawn), and 24 typed values drawn inside
// their ranges in the file's form, each opened from its file.
TEST_P(SetRoundTrip, EveryBearingRowCodeAndValueDrawnReopensToTheSameReport) {
  const std::vector<std::string> sets = FixtureSets();
  const uint64_t seed = SweepSeed();
  std::mt19937_64 rng(seed + 7 * static_cast<uint64_t>(std::find(sets.begin(), sets.end(), GetParam()) - sets.begin()));
  std::printf("values drawn with seed %llu\n", static_cast<unsigned long long>(seed));
  int tried = 0, refusedByForms = 0;
  auto count = [&](bool done) { ++(done ? tried : refusedByForms); };
  CurrentCalc().AbortFlag = 0;
  project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
  const kernel::PlanetBearingBlock exampleRows = Doc().PlanetBearingData;
  for (const int row : {1, 2})
    for (const bool empty : {false, true}) {
      SCOPED_TRACE("bearing row " + std::to_string(row) + (empty ? " empty" : " chosen"));
      ASSERT_TRUE(Prepare(SourceFile(GetParam()), {"", [&] {
                                          auto& bearing = Doc().PlanetBearingData[static_cast<size_t>(row)];
                                          if (bearing.Designation.empty()) bearing = exampleRows[static_cast<size_t>(row)];
                                          if (empty) {
                                            bearing.Designation.clear();
                                            bearing.TableRow = 0;
                                          }
                                        }}));
      count(SavedReopensToTheSameReport());
    }
  ASSERT_TRUE(Prepare(SourceFile(GetParam()), {"", [] {}}));
  project::SaveProjectFile("round_base.qr8");
  const ProjectText base = ProjectText::Of("round_base.qr8");
  const std::vector<project::RangedProjectLine> ranged = project::RangedProjectLines();
  // Opens the base with one line changed and calculates it.
  auto opened = [&](int lineNumber, const std::string& value) {
    base.Write("round_case.qr8", {{lineNumber, value}});
    CurrentCalc().AbortFlag = 0;
    project::LoadProjectFile("round_case.qr8");
    if (CurrentCalc().AbortFlag) return false;
    kernel::CalcGearSet();
    return true;
  };
  for (const CodeLine& c : CodeLines(Doc().PairOperatingData.LoadSpectrumCount)) {
    const int lineNumber = base.LineOf(c.after) + c.offset;
    std::vector<std::string> values;
    for (const std::string& v : c.values)
      if (v != base.At(lineNumber)) values.push_back(v);
    if (values.empty()) continue;
    const std::string value = values[rng() % values.size()];
    SCOPED_TRACE("line " + std::to_string(lineNumber) + " " + c.field + " = " + value + " (seed " + std::to_string(seed) + ")");
    ASSERT_TRUE(opened(lineNumber, value));
    count(SavedReopensToTheSameReport());
  }
  std::vector<project::RangedProjectLine> typed;
  for (const project::RangedProjectLine& r : ranged)
    if (r.typed) typed.push_back(r);
  std::shuffle(typed.begin(), typed.end(), rng);
  typed.resize(std::min<size_t>(typed.size(), 24));
  for (const project::RangedProjectLine& r : typed) {
    const int lineNumber = base.LineOf(r.after) + r.offset;
    const std::string value = DrawInside(rng, r.min, r.max, r.integer, true);
    if (value.empty()) continue;
    SCOPED_TRACE("line " + std::to_string(lineNumber) + " " + r.field + " = " + value + " (seed " + std::to_string(seed) + ")");
    ASSERT_TRUE(opened(lineNumber, value));
    count(SavedReopensToTheSameReport());
  }
  std::printf("%s: %d projects saved, reopened and calculated; %d the forms refuse\n", SetName(GetParam()).c_str(),
              tried, refusedByForms);
  EXPECT_GT(tried, 60);
}

INSTANTIATE_TEST_SUITE_P(EveryProjectFile, SetRoundTrip, ::testing::ValuesIn(FixtureSets()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return SetName(info.param); });

}  // namespace
}  // namespace qir8::reports::testing
