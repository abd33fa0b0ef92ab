// No calculation reads what an earlier one left: a set calculated after an edit gives what its
// saved project gives when opened in a fresh program and calculated once, and calculating it again
// changes nothing. The results compared are the message list and the printouts (the set's report
// and the four meshes' reports, each of which recalculates its mesh), as a user sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "input/geometry_input.h"
#include "input/spectrum_clipboard.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_naming.h"
#include "kernel/mesh_transfer.h"
#include "kernel/predimensioning.h"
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

// A value typed into a form's field (emptied: 0), as the form stores it: the user's, whatever number
// it holds, so that no calculation puts an empty input back in its place.
template <class T, class V>
void Type(T* field, V value) {
  *field = static_cast<T>(value);
  kernel::TakeTypedInput(&Doc(), field);
}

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
  out.push_back({"face width of Pe", [] { Type(&Doc().GearSet.b[kMemberPe], Kept(Doc().GearSet.b[kMemberPe] / 2)); }});
  out.push_back({"Di of H", [] { Type(&Doc().GearSet.di[kMemberH], 0); }});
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
  out.push_back({"cutter z0 0", [] { Type(&Doc().PairWorkData.CutterToothCount, 0); }});
  out.push_back({"planet pairs", [] { Doc().PairWorkData.PlanetCount = Doc().PairWorkData.PlanetCount == 3 ? 4 : 3; }});
  out.push_back({"bearing row 2 emptied", [] {
                   Doc().PlanetBearingData[2].Designation.clear();
                   Doc().PlanetBearingData[2].TableRow = 0;
                 }});
  for (int32_t m = 1; m <= 4; ++m)
    out.push_back({"view of mesh " + std::to_string(m), [m] {
                     kernel::CalcMeshAlone(m, true);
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

// coarse_module with x of Si -0.686: Si-Pi's specific sliding stops ("Fatal  : spec.sliding !"
// as a message, the set goes on). The pair then kept the sliding of the mesh it held before (Se-Pe
// of the calculation before the edit), and the set's list gave "Warning: spec.sliding > 2 !
// (Si-Pi)", which the reopened project does not: a sliding not formed is none.
TEST_F(FreshCalculation, SlidingAPairDidNotFormIsNoneNotTheMeshsBefore) {
  ASSERT_TRUE(Edited(SourceFile("tests/support/fixtures/sets/coarse_module.qr8"), [] {
    Doc().PairOperatingData.AutoMeasuringSizes = 0;
    kernel::CalcGearSet();
    Doc().GearSet.x[kernel::kMemberSi] = foundation::DataRealKept(-0.686L);
  }));
  const std::string window = Outcome();
  ASSERT_NE(window.find("spec.sliding ! (Si-Pi)"), std::string::npos);
  EXPECT_EQ(window.find("spec.sliding > 2 ! (Si-Pi)"), std::string::npos);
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
      kernel::CalcMeshAlone(mesh);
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
// calculation changes no value of the document. A run that takes a share of the pairs takes each
// set with a share of the edits, shifted from set to set, so that every set and every edit is met.
TEST_F(FreshCalculation, EditedSetsCalculateAsTheirSavedProjects) {
  std::vector<std::string> sets = FixtureSets();
  for (const std::string& s : ReproSets()) sets.push_back(s);
  const std::vector<Edit> edits = Edits();
  int compared = 0, refusedByForms = 0;
  for (size_t si = 0; si < sets.size(); ++si) {
    const std::string& set = sets[si];
    for (size_t ei = 0; ei < edits.size(); ++ei) {
      if (!qir8::testing::SweepTakes(ei + si)) continue;
      const Edit& e = edits[ei];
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
  const int share = qir8::testing::SweepShare();
  std::printf("%d edited sets compared with their saved projects; %d edits the forms refuse%s\n", compared,
              refusedByForms, share == 1 ? "" : (" (one set and edit in " + std::to_string(share) + ")").c_str());
  EXPECT_GT(compared, 400 / share);
}


// What a calculation formed where an input was left empty (0) follows what it came from: the same
// edit gives the same set whether or not the set was calculated before it, and the saved project
// keeps the empty input, so that it opens to the same set. A value typed, and a value a project
// saved before holds, is kept.
class FormedValues : public FreshCalculation {
 protected:
  // The outcomes of "load, calculate, edit, calculate", "load, edit, calculate" and of the first
  // saved and opened fresh; false where the forms refuse the edit (no file holds it).
  bool Outcomes(const std::string& path, const std::function<void()>& edit, std::string* window,
                std::string* editedFirst, std::string* reopened, kernel::Document* calculated = nullptr) {
    EXPECT_TRUE(Load(path));
    edit();
    kernel::CalcGearSet();
    *editedFirst = Outcome();
    EXPECT_TRUE(Edited(path, edit));
    if (calculated != nullptr) *calculated = Doc();
    *window = Outcome();
    if (!project::ValuesOutsideFileRanges().empty()) return false;
    *reopened = FreshFromSaved();
    return true;
  }
};

// The window calculates a set when it opens it: a rim formed from the bore (Pi of the example, di 0,
// dB 19), a DIN pinion shaft formed from the root (the example by DIN with an offset s of Si-Pi of
// 30 mm, dsh 0: 27 mm) and a face width formed from the module are formed again after an edit of
// what they follow, as without the calculation before it: a bore of 22 gives a rim of 22 and no
// "di < dB" (not the 19 mm rim of YB 1.258 and SF 1.906 of Pi), a module of 1.9 the root's shaft (29
// mm, only "SH<1 (SH-Pi-SiPi=0.98)"), a module of 2.5 the width of 35 mn. Another value typed
// instead is kept, whatever number it holds.
TEST_F(FormedValues, FollowWhatTheyCameFrom) {
  using kernel::kMemberPe, kernel::kMemberPi;
  const std::string example = SourceFile("data/example.qr8");
  // The example by DIN 3990 with an offset s of Si-Pi of 30 mm and no pinion shafts given; the
  // example with the face width of Pe left empty.
  ASSERT_TRUE(Load(SourceFile(std::string(kReproSetsFolder) + "/ex-iso-s30-dsh0.qr8")));
  Doc().PairWorkData.CalcMethodCode = 1;
  project::SaveProjectFile("din-s30.qr8");
  ASSERT_TRUE(Load(example));
  Doc().GearSet.b[kMemberPe] = 0;
  project::SaveProjectFile("width-empty.qr8");
  const struct {
    const char* name;
    std::string set;
    std::function<void()> edit;
    std::function<void(const std::string& window)> check;
  } cases[] = {
      {"bore of Pi 22", example, [] { Type(&Doc().GearSet.dB[kMemberPi], 22); },
       [](const std::string& window) {
         EXPECT_EQ(Doc().GearSet.di[kMemberPi], 22);
         EXPECT_EQ(Doc().GearSet.di[kMemberPe], 20) << "a rim formed from a bore not edited";
         EXPECT_EQ(window.find("di < dB"), std::string::npos);
       }},
      {"bore of Pi 22, rim typed 18", example,
       [] {
         Type(&Doc().GearSet.dB[kMemberPi], 22);
         Type(&Doc().GearSet.di[kMemberPi], 18);
       },
       [](const std::string& window) {
         EXPECT_EQ(Doc().GearSet.di[kMemberPi], 18);
         EXPECT_NE(window.find("di < dB"), std::string::npos);
       }},
      {"DIN, module 1.9", "din-s30.qr8", [] { Doc().PairWorkData.mn = 1.9L; },
       [](const std::string& window) {
         EXPECT_EQ(Doc().GearSet.dsh[1], 29);
         EXPECT_EQ(window.find("SH<1 (SH-Si=0.96)"), std::string::npos);
         EXPECT_NE(window.find("SH<1 (SH-Pi-SiPi=0.98)"), std::string::npos);
       }},
      {"DIN, module 1.9, shaft typed 26", "din-s30.qr8",
       [] {
         Doc().PairWorkData.mn = 1.9L;
         Type(&Doc().GearSet.dsh[1], 26);
       },
       [](const std::string&) { EXPECT_EQ(Doc().GearSet.dsh[1], 26); }},
      {"width of Pe left empty, module 2.5", "width-empty.qr8", [] { Doc().PairWorkData.mn = 2.5L; },
       [](const std::string&) { EXPECT_EQ(Doc().GearSet.b[kMemberPe], kernel::DefaultFaceWidth(kMemberPe, 2.5L)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string window, editedFirst, reopened;
    kernel::Document calculated;
    ASSERT_TRUE(Outcomes(c.set, c.edit, &window, &editedFirst, &reopened, &calculated));
    const kernel::Document kept = Doc();
    Doc() = calculated;
    c.check(window);
    Doc() = kept;
    EXPECT_TRUE(window == editedFirst) << Diff(window, editedFirst);
    EXPECT_TRUE(window == reopened) << Diff(window, reopened);
  }
}

// A save keeps the inputs left empty: the example calculated and saved opens with the rims of Pi
// and Pe empty, as the example holds them, and the report prints the rims the calculation used. A
// project saved before with the formed rims in it opens and calculates as it did: the rim of 19 is
// its own, and a bore of 22 is named against it.
TEST_F(FormedValues, ASaveKeepsTheInputLeftEmptyAndAnOlderFileItsValues) {
  using kernel::kMemberPe, kernel::kMemberPi;
  ASSERT_TRUE(Load(SourceFile("data/example.qr8")));
  kernel::CalcGearSet();
  EXPECT_EQ(Doc().GearSet.di[kMemberPi], 19);
  project::SaveProjectFile("saved.qr8");
  ASSERT_TRUE(Load("saved.qr8"));
  EXPECT_EQ(Doc().GearSet.di[kMemberPi], 0);
  EXPECT_EQ(Doc().GearSet.di[kMemberPe], 0);
  ASSERT_TRUE(Edited(SourceFile(std::string(kFormedSetsFolder) + "/example-iso-aftercalc.qr8"),
                     [] { Type(&Doc().GearSet.dB[kMemberPi], 22); }));
  EXPECT_EQ(Doc().GearSet.di[kMemberPi], 19);
  EXPECT_NE(Outcome().find("Warning: di < dB ! (Pi)"), std::string::npos);
}

// The ring's rim and bore the pre-dimensioning lays out (from its root circle and tooth depth) and
// its face widths (from the module) follow a later tool profile, allowance or module as the
// calculation forms them; the set shown is the one its saved project gives.
TEST_F(FormedValues, ALaidOutRingAndWidthsFollowTheToolAllowancesAndModule) {
  using kernel::kMemberH;
  const struct {
    const char* name;
    std::function<void()> edit;
  } cases[] = {
      {"tool profile of H", [] {
         Doc().GearSet.ToolProfileCode[kMemberH] = 4;
         Doc().GearSet.haP0mn[kMemberH] = 1.6L;
         Doc().GearSet.rhoaP0mn[kMemberH] = 0.3L;
       }},
      {"allowances of H", [] {
         Doc().GearSet.ToleranceSeries[kMemberH] = 10;
         Doc().GearSet.AllowanceSeries[kMemberH] = 1;
       }},
      {"module", [] { Doc().PairWorkData.mn = Kept(Doc().PairWorkData.mn * 1.25L); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(SourceFile("data/example.qr8")));
    Doc().GearSet.z[kMemberH] = -80;
    Doc().GearSetData.InnerStage.i0 = 3.6L;
    Doc().GearSetData.OuterStage.i0 = -2.5L;
    Doc().GearSetData.nIn = 1500;
    Doc().GearSetData.PIn = 100;
    kernel::PreDimensionSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    const Real rimBefore = Doc().GearSet.di[kMemberH];
    c.edit();
    kernel::CalcGearSet();
    const kernel::qir1type& g = Doc().GearSet;
    EXPECT_EQ(g.di[kMemberH], std::nearbyint(g.df[kMemberH] - 3 * g.h[kMemberH])) << "laid out " << rimBefore;
    EXPECT_EQ(g.dB[kMemberH], g.di[kMemberH]);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(g.b[k], kernel::DefaultFaceWidth(k, Doc().PairWorkData.mn)) << k;
    const std::string window = Outcome();
    const std::string reopened = FreshFromSaved();
    EXPECT_TRUE(window == reopened) << Diff(window, reopened);
  }
}

// Every set the tests hold, those kept as they showed a fault among them: seeded edits of the
// fields the forms offer (dimensions, bores, rims, shafts, tool profile, allowances, widths,
// quality, material, strength inputs and method, drive, spectrum), one to three a case, as the forms
// store them. The set calculated, edited and calculated gives the outcome of the set edited before
// any calculation, and that of its saved project opened fresh. QIR8_SWEEP_SEED chooses the first
// seed.
class FormedValuesProperty : public FormedValues, public ::testing::WithParamInterface<int> {};

// One edit drawn from the generator: its name and what it stores. Values are drawn when the edit is
// drawn, and are absolute or relative to inputs only (no value a calculation forms), so that the
// edit stores the same whether or not the set was calculated before it.
Edit DrawEdit(std::mt19937_64& rng) {
  using kernel::kMemberH, kernel::kMemberPe;
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  auto unit = [&rng] { return static_cast<Real>(rng() % 1000) / 1000; };
  const int member = 1 + pick(5), mesh = 1 + pick(4);
  const std::string at = " of " + std::string(kernel::MemberNames[static_cast<size_t>(member)]);
  const std::string ofMesh = " of " + std::string(kernel::MeshNames[static_cast<size_t>(mesh)]);
  // A diameter as a fraction of the member's pitch diameter, whole millimetres.
  auto diameter = [member](Real fraction) {
    return std::nearbyint(fraction * std::fabs(Doc().GearSet.z[member] * Doc().PairWorkData.mn));
  };
  const bool empty = pick(3) == 0;
  const Real f = unit();
  switch (pick(17)) {
    case 0:
      return {"bore" + at, [=] {
                if (member == kMemberH) return;  // the ring's dB is its outside diameter
                Type(&Doc().GearSet.dB[member], empty ? 0 : diameter(0.3L + 0.4L * f));
              }};
    case 1:
      return {"rim" + at, [=] {
                const Real d = empty ? 0 : diameter(member == kMemberH ? 1.1L + 0.1L * f : 0.5L + 0.3L * f);
                Type(&Doc().GearSet.di[member], member == kMemberH ? -d : d);
              }};
    case 2:
      return {"pinion shaft" + ofMesh, [=] {
                const int32_t pinion = kernel::MeshMemberIndex(mesh, 1);
                Type(&Doc().GearSet.dsh[mesh],
                     empty ? 0 : std::nearbyint((0.5L + 0.4L * f) * Doc().GearSet.z[pinion] * Doc().PairWorkData.mn));
              }};
    case 3:
      return {"carrier shaft" + at, [=] { Type(&Doc().GearSet.dshMember[member], empty ? 0 : diameter(0.5L * f)); }};
    case 4: {
      const Real factor = 0.85L + 0.3L * f;
      return {"module", [=] { Doc().PairWorkData.mn = Kept(Doc().PairWorkData.mn * factor); }};
    }
    case 5:
      return {"x of Pe", [=] { TypeShiftOfPe(Kept(Doc().GearSet.x[kMemberPe] + 0.2L * f - 0.1L)); }};
    case 6: {
      static constexpr Real kTools[][2] = {{1.25L, 0.25L}, {1.25L, 0.38L}, {1.4L, 0.4L}, {1.3L, 0.3L}};
      const int tool = pick(4), code = 1 + pick(4);
      return {"tool profile" + at, [=] {
                Doc().GearSet.ToolProfileCode[member] = static_cast<int16_t>(code);
                Doc().GearSet.haP0mn[member] = kTools[tool][0];
                Doc().GearSet.rhoaP0mn[member] = kTools[tool][1];
                // A profile of the user's own (code 4) is stored whole, as the tool-profile form
                // stores every field of it; codes 1 to 3 lay out the rest of the profile themselves.
                if (code == 4) {
                  Doc().GearSet.hfP0mn[member] = 1;
                  Doc().GearSet.hFfP0mn[member] = 1;
                  Doc().GearSet.alprP0[member] = 0;
                  Doc().GearSet.prP0mn[member] = 0;
                  Doc().GearSet.alkP0[member] = 0;
                }
              }};
    }
    case 7: {
      const int tolerance = 1 + pick(10), allowance = 1 + pick(11);
      return {"allowances" + at, [=] {
                Doc().GearSet.ToleranceSeries[member] = static_cast<int16_t>(tolerance);
                Doc().GearSet.AllowanceSeries[member] = static_cast<int16_t>(allowance);
              }};
    }
    case 8:
      return {"face width" + at, [=] {
                Type(&Doc().GearSet.b[member], empty ? 0 : std::nearbyint((8 + 20 * f) * Doc().PairWorkData.mn));
              }};
    case 9: {
      const int32_t quality = 5 + pick(5);
      return {"quality" + at, [=] { Doc().GearSet.Quality[member] = quality; }};
    }
    case 10: {
      const int16_t treatment = static_cast<int16_t>(pick(4));
      return {"material" + at, [=] {
                Doc().GearSet.SigmaHlim[member] = Kept(1100 + 500 * f);
                Doc().GearSet.SigmaFE[member] = Kept(600 + 500 * f);
                Doc().GearSet.HeatTreatment[member] = treatment;
              }};
    }
    case 11: {
      static constexpr int16_t kMethods[] = {1, 2, 4};
      const int16_t method = kMethods[pick(3)];
      return {"method " + std::to_string(method), [=] { Doc().PairWorkData.CalcMethodCode = method; }};
    }
    case 12: {
      const bool noSpan = pick(2) == 0;
      return {"bearing offset" + ofMesh, [=] {
                Type(&Doc().GearSet.s1[mesh], empty ? 0 : std::nearbyint(40 * f));
                if (noSpan) Type(&Doc().GearSet.l1[mesh], 0);
              }};
    }
    case 13:
      return {"roughness" + at, [=] {
                Type(&Doc().GearSet.RzZ[member], empty ? 0 : Kept(2 + 4 * f));
                Type(&Doc().GearSet.RzY[member], empty ? 0 : Kept(4 + 8 * f));
              }};
    case 14:
      return {"drive", [=] {
                Doc().GearSetData.PIn = Kept(Doc().GearSetData.PIn * (0.5L + f));
                Doc().GearSetData.nIn = Kept(Doc().GearSetData.nIn * (0.7L + f));
              }};
    case 15:
      return {"spectrum", [=] {
                auto& s = Doc().GearSetData.StoredLoadSpectrum;
                const int32_t count = Doc().PairOperatingData.LoadSpectrumCount;
                input::ScaleLoadSpectrum(&s, count, 0.5L + f, 0.6L + f);
                for (auto& item : s) item = {Kept(item.N), Kept(item.T)};
              }};
    default:
      return {"ring cutter", [=] {
                Type(&Doc().PairWorkData.CutterToothCount,
                     empty ? 0 : std::max<int32_t>(8, std::abs(Doc().GearSet.z[kMemberH]) / 3));
              }};
  }
}

TEST_P(FormedValuesProperty, AnEditGivesTheSameSetWithOrWithoutACalculationBefore) {
  std::vector<std::string> sets = FixtureSets();
  for (const std::string& s : ReproSets()) sets.push_back(s);
  for (const std::string& s : ReproSets(kFormedSetsFolder)) sets.push_back(s);
  const uint64_t seed = GetParam() == 0 ? SweepSeed() : SweepSeed() + 84;
  std::mt19937_64 rng(seed);
  constexpr int kCases = 60;
  int taken = 0, compared = 0, refused = 0, edits = 0;
  for (int n = 0; n < kCases; ++n) {
    const std::string set = sets[rng() % sets.size()];
    std::vector<Edit> drawn;
    for (int k = 0, count = 1 + static_cast<int>(rng() % 3); k < count; ++k) drawn.push_back(DrawEdit(rng));
    // Drawn before the share is taken: the cases taken are those of the whole sweep.
    if (!qir8::testing::SweepTakes(static_cast<size_t>(n))) continue;
    ++taken;
    std::string names;
    for (const Edit& e : drawn) names += (names.empty() ? "" : ", ") + e.name;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", case " + std::to_string(n) + ": " + SetName(set) + ": " + names);
    std::string window, editedFirst, reopened;
    const bool saved = Outcomes(SourceFile(set), [&] { for (const Edit& e : drawn) e.apply(); }, &window,
                                &editedFirst, &reopened);
    edits += static_cast<int>(drawn.size());
    EXPECT_TRUE(window == editedFirst) << Diff(window, editedFirst);
    if (!saved) {
      ++refused;
      continue;
    }
    EXPECT_TRUE(window == reopened) << Diff(window, reopened);
    ++compared;
  }
  const int share = qir8::testing::SweepShare();
  const std::string cases =
      share == 1 ? std::to_string(kCases) : std::to_string(taken) + " of " + std::to_string(kCases) + " (one in " +
                                                std::to_string(share) + ")";
  std::printf("seed %llu: %s cases, %d edits; %d compared with their saved projects, %d the forms refuse\n",
              static_cast<unsigned long long>(seed), cases.c_str(), edits, compared, refused);
}

INSTANTIATE_TEST_SUITE_P(TwoSeeds, FormedValuesProperty, ::testing::Values(0, 1));


}  // namespace
}  // namespace qir8::reports::testing
