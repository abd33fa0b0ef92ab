// No calculation reads what an earlier one left: a set calculated after an edit gives what its
// saved project gives when opened in a fresh program and calculated once, and calculating it again
// changes nothing. The results compared are the message list and the printouts (the set's report
// and the four meshes' reports, each of which recalculates its mesh), as a user sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "input/geometry_input.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "project/project_file.h"
#include "reports/gear_set_report.h"
#include "reports/mesh_report.h"
#include "reports/project_sweep.h"
#include "reports/report_fixture.h"

namespace qir8::reports::testing {
namespace {

using foundation::CurrentCalc;
using foundation::Real;
using kernel::Doc;

// The lines in which two outcomes differ ("line n: a" over "| b"), the first dozen; empty when
// they are the same.
std::string Diff(const std::string& a, const std::string& b) {
  const std::vector<std::string> la = qir8::testing::SplitCrLf(a), lb = qir8::testing::SplitCrLf(b);
  std::string out;
  int shown = 0;
  for (size_t i = 0; i < std::max(la.size(), lb.size()) && shown < 12; ++i) {
    const std::string x = i < la.size() ? la[i] : "<none>", y = i < lb.size() ? lb[i] : "<none>";
    if (x == y) continue;
    out += "line " + std::to_string(i + 1) + ": " + x.substr(0, 120) + "\n      | " + y.substr(0, 120) + "\n";
    ++shown;
  }
  return out;
}

// A value as a form takes it typed: as the project file keeps it.
Real Kept(Real x) { return foundation::DataRealKept(x); }

// What the dimensions form does when x of Pe is typed: the mesh Se-Pe recalculated for the centre
// distance it shows, the ring's shift derived from the shifts of Se and Pe (at full precision) and
// stored with the form's other fields.
void TypeShiftOfPe(Real x) {
  auto& g = Doc().GearSet;
  const auto& w = Doc().PairWorkData;
  g.x[kernel::kMemberPe] = x;
  input::RecalcSePeMesh(false);
  input::RingShiftInput in;
  in.alpha = w.alpha;
  in.beta = w.beta;
  in.mn = w.mn;
  in.zSe = g.z[kernel::kMemberSe];
  in.zPe = g.z[kernel::kMemberPe];
  in.zH = g.z[kernel::kMemberH];
  in.xSe = g.x[kernel::kMemberSe];
  in.xPe = g.x[kernel::kMemberPe];
  in.xH = g.x[kernel::kMemberH];
  in.q = w.PlanetCount;
  const input::RingShiftResult r = input::ComputeRingShift(in);
  if (r.computed) g.x[kernel::kMemberH] = r.xH;
}

struct Edit {
  std::string name;
  std::function<void()> apply;
};

// What a user changes between two calculations: each form's typical field, each switch, and the
// views that leave the pair blocks holding another mesh.
std::vector<Edit> Edits() {
  using kernel::kMemberH, kernel::kMemberPe, kernel::kMemberPi, kernel::kMemberSe, kernel::kMemberSi;
  std::vector<Edit> out;
  for (int16_t m = 1; m <= 4; ++m)
    out.push_back({"method " + std::to_string(m), [m] { Doc().PairWorkData.CalcMethodCode = m; }});
  out.push_back({"life mode switched", [] { Doc().PairOperatingData.LifeFactorMode ^= 1; }});
  out.push_back({"YF, YS basis", [] {
                   auto& mode = Doc().PairWorkData.StrengthShiftMode;
                   mode = static_cast<int16_t>((mode + 4) % 7);
                 }});
  out.push_back({"x of Pe typed", [] { TypeShiftOfPe(Kept(Doc().GearSet.x[kMemberPe] + 0.1L)); }});
  out.push_back({"module", [] { Doc().PairWorkData.mn = Kept(Doc().PairWorkData.mn * 1.1L); }});
  out.push_back({"helix angle", [] { Doc().PairWorkData.beta = Doc().PairWorkData.beta == 0 ? 12 : 0; }});
  out.push_back({"z of Pi", [] { Doc().GearSet.z[kMemberPi] += 1; }});
  out.push_back({"q of Pi", [] { Doc().GearSet.q[kMemberPi] = 0.2L; }});
  out.push_back({"tool of H", [] {
                   Doc().GearSet.haP0mn[kMemberH] = 1.4L;
                   Doc().GearSet.rhoaP0mn[kMemberH] = 0.4L;
                 }});
  out.push_back({"quality of Pe", [] { Doc().GearSet.Quality[kMemberPe] += 2; }});
  out.push_back({"KA", [] { Doc().PairOperatingData.KAH = Doc().PairOperatingData.KAF = 1.5L; }});
  out.push_back({"load", [] {
                   Doc().GearSetData.PIn = Kept(2 * Doc().GearSetData.PIn);
                   Doc().GearSetData.TIn = Kept(2 * Doc().GearSetData.TIn);
                 }});
  out.push_back({"face width of Pe", [] { Doc().GearSet.b[kMemberPe] = Kept(Doc().GearSet.b[kMemberPe] / 2); }});
  out.push_back({"Di of H", [] { Doc().GearSet.di[kMemberH] = 0; }});
  out.push_back({"SigmaHlim of Si", [] {
                   Doc().GearSet.SigmaHlim[kMemberSi] = Kept(Doc().GearSet.SigmaHlim[kMemberSi] * 1.2L);
                 }});
  out.push_back({"heat treatment of Se", [] {
                   auto& h = Doc().GearSet.HeatTreatment[kMemberSe];
                   h = h == 2 ? 0 : 2;
                 }});
  out.push_back({"DM and k proposed switched", [] { Doc().PairOperatingData.AutoMeasuringSizes ^= 1; }});
  out.push_back({"Input fsh switched", [] { Doc().PairWorkData.InputFsh ^= 1; }});
  out.push_back({"Input fma switched", [] { Doc().PairWorkData.InputFma ^= 1; }});
  out.push_back({"notch switched", [] { Doc().PairWorkData.GrindingNotch ^= 1; }});
  out.push_back({"a const switched", [] { Doc().GearSetData.aConst ^= 1; }});
  out.push_back({"cutter z0 0", [] { Doc().PairWorkData.CutterToothCount = 0; }});
  out.push_back({"planet pairs", [] { Doc().PairWorkData.PlanetCount = Doc().PairWorkData.PlanetCount == 3 ? 4 : 3; }});
  out.push_back({"bearing row 2 emptied", [] {
                   Doc().PlanetBearingData[2].Designation.clear();
                   Doc().PlanetBearingData[2].TableRow = 0;
                 }});
  for (int32_t m = 1; m <= 4; ++m)
    out.push_back({"view of mesh " + std::to_string(m), [m] {
                     kernel::LoadMesh(m);
                     kernel::RecalcCurrentMesh();
                     kernel::RecalcDrawingValues();
                   }});
  return out;
}

class FreshCalculation : public ReportTest {
 protected:
  bool Load(const std::string& path) {
    CurrentCalc().AbortFlag = 0;
    project::LoadProjectFile(path);
    return CurrentCalc().AbortFlag == 0;
  }
  // The message list and, unless the calculation stopped, the set's report and the meshes'.
  std::string Outcome() {
    foundation::CurrentProject().CurrentFileName = "proj";
    std::string out = "FatalFlag " + std::to_string(CurrentCalc().FatalFlag) + "\r\n";
    const auto& list = CurrentCalc().CalcMessageList;
    for (int i = 1; i <= list.Count; ++i) out += list.Texts[static_cast<size_t>(i)] + "\r\n";
    if (CurrentCalc().FatalFlag) return out;
    out += OnTxt([] { PrintGearSetReport(0); });
    for (int32_t mesh = 1; mesh <= 4; ++mesh) out += OnTxt([mesh] { PrintMeshReport(mesh, 0); });
    return out;
  }
  // The project saved, read into a fresh program's records and calculated once; the outcome. The
  // document is put back as it was.
  std::string FreshFromSaved(kernel::Document* fresh = nullptr) {
    std::filesystem::remove("fresh.qr8");
    CurrentCalc().AbortFlag = 0;
    project::SaveProjectFile("fresh.qr8");
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    const kernel::Document kept = Doc();
    Doc() = kernel::Document{};
    kernel::ResetKernelRecords();
    EXPECT_TRUE(Load("fresh.qr8"));
    kernel::CalcGearSet();
    if (fresh != nullptr) *fresh = Doc();
    const std::string out = Outcome();
    Doc() = kept;
    return out;
  }
  // The set opened and calculated, edited and calculated as the window does.
  bool Edited(const std::string& path, const std::function<void()>& edit) {
    if (!Load(path)) return false;
    kernel::CalcGearSet();
    edit();
    kernel::CalcGearSet();
    return true;
  }
};

// The window's report lists "Error  : rhofpv YFA (pow) (Pe-H)" after x of Pe is typed 0.60 in the
// dimensions form: the ring's shift the form derives is -1 but for the last bits of its
// arithmetic, and the root radius of the ring's cutter is formed from xH + haP0/mn - raP0/mn = 0.
// The saved file keeps -1.0000000, which the reopened set is calculated with.
TEST_F(FreshCalculation, RingShiftTheDimensionsFormDerivesIsTheOneTheFileKeeps) {
  ASSERT_TRUE(Edited(SourceFile(std::string(kReproSetsFolder) + "/setB-e3.qr8"), [] { TypeShiftOfPe(0.6L); }));
  EXPECT_EQ(Doc().GearSet.x[kernel::kMemberH], -1.0L);
  const std::string window = Outcome();
  EXPECT_EQ(window.find("rhofpv"), std::string::npos);
  const std::string reopened = FreshFromSaved();
  EXPECT_TRUE(window == reopened) << Diff(window, reopened);
}

// After the switch to "Input K,Y,Z" the meshes form no stiffness, reduced mass or resonance speed:
// the mesh printouts show none, as the reopened project does, not those of the method before.
TEST_F(FreshCalculation, TypedFactorsShowNoStiffnessOfTheMethodBefore) {
  for (const char* set : {"ex-din-dsh1000.qr8", "helical100-k-14.qr8"}) {
    SCOPED_TRACE(set);
    ASSERT_TRUE(Edited(SourceFile(std::string(kReproSetsFolder) + "/" + set),
                       [] { Doc().PairWorkData.CalcMethodCode = 3; }));
    for (int32_t mesh = 1; mesh <= 4; ++mesh) {
      kernel::Document copy = Doc();
      const kernel::DocumentScope scope(copy);
      kernel::LoadMesh(mesh);
      kernel::RecalcCurrentMesh();
      const auto& w = Doc().PairWorkData;
      EXPECT_EQ(w.cgamma, 0) << mesh;
      EXPECT_EQ(w.mred, 0) << mesh;
      EXPECT_EQ(w.nE[1], 0) << mesh;
      EXPECT_EQ(w.nS, 0) << mesh;
    }
    const std::string window = Outcome();
    const std::string reopened = FreshFromSaved();
    EXPECT_TRUE(window == reopened) << Diff(window, reopened);
  }
}

// A value the calculation formed becomes a typed input at a switch: the set is rated with it as
// the saved project keeps it, to the last bit of every safety, not with all the digits it was
// formed with.
TEST_F(FreshCalculation, FormedValuesASwitchMakesTypedAreTakenAsTheFileKeepsThem) {
  const std::vector<Edit> switches = {
      {"Input fsh ?", [] { Doc().PairWorkData.InputFsh = 1; }},
      {"Input fma ?", [] { Doc().PairWorkData.InputFma = 1; }},
      {"Input K,Y,Z", [] { Doc().PairWorkData.CalcMethodCode = 3; }},
      {"ZNT and YNT typed", [] { Doc().PairOperatingData.LifeFactorMode = 1; }},
  };
  std::vector<std::string> sets = FixtureSets();
  for (const std::string& s : ReproSets()) sets.push_back(s);
  for (const std::string& set : sets) {
    for (const Edit& e : switches) {
      SCOPED_TRACE(set + ", " + e.name);
      ASSERT_TRUE(Edited(SourceFile(set), [&] {
        Doc().PairWorkData.InputFsh = Doc().PairWorkData.InputFma = 0;
        Doc().PairWorkData.CalcMethodCode = 4;
        Doc().PairOperatingData.LifeFactorMode = 0;
        kernel::CalcGearSet();
        e.apply();
      }));
      // A formed value outside the range of its typed field: the forms refuse the switch.
      if (!project::ValuesOutsideFileRanges().empty()) continue;
      kernel::Document fresh;
      FreshFromSaved(&fresh);
      const kernel::qir1type& g = Doc().GearSet;
      for (int mesh = 1; mesh <= 4; ++mesh) {
        EXPECT_EQ(g.SH1[mesh], fresh.GearSet.SH1[mesh]) << mesh;
        EXPECT_EQ(g.SH2[mesh], fresh.GearSet.SH2[mesh]) << mesh;
        EXPECT_EQ(g.SF1[mesh], fresh.GearSet.SF1[mesh]) << mesh;
        EXPECT_EQ(g.SF2[mesh], fresh.GearSet.SF2[mesh]) << mesh;
      }
    }
  }
}

// Every set the tests hold, each edit: the window's outcome is the saved project's, and a second
// calculation changes no value of the document.
TEST_F(FreshCalculation, EditedSetsCalculateAsTheirSavedProjects) {
  std::vector<std::string> sets = FixtureSets();
  for (const std::string& s : ReproSets()) sets.push_back(s);
  int compared = 0, refusedByForms = 0;
  for (const std::string& set : sets) {
    for (const Edit& e : Edits()) {
      SCOPED_TRACE(set + ", " + e.name);
      ASSERT_TRUE(Edited(SourceFile(set), e.apply));
      const kernel::Document once = Doc();
      const std::string window = Outcome();
      kernel::CalcGearSet();
      EXPECT_TRUE(Doc() == once) << "a second calculation changes the document";
      // the forms: no file holds it.
      if (!project::ValuesOutsideFileRanges().empty()) {
        ++refusedByForms;
        continue;
      }
      const std::string reopened = FreshFromSaved();
      EXPECT_TRUE(window == reopened) << Diff(window, reopened);
      ++compared;
    }
  }
  std::printf("%d edited sets compared with their saved projects; %d edits the forms refuse\n", compared,
              refusedByForms);
  EXPECT_GT(compared, 400);
}

}  // namespace
}  // namespace qir8::reports::testing
