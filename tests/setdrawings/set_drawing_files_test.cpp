// The sheets of the set, its front view with teeth, the member drawings and the carrier parts as
// whole outputs: files ezdxf reads cleanly, wheels and bores where geometry worked out here puts
// them, refusals that write nothing, and no trace left in the set's results or messages.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "drawings/tooth_drawings.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "graphics/display_list.h"
#include "kernel/document.h"
#include "kernel/mesh_naming.h"
#include "kernel/planetary.h"
#include "project/project_file.h"
#include "setdrawings/carrier.h"
#include "setdrawings/set_section.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings/set_views.h"
#include "setdrawings/set_wheels.h"
#include "setdrawings/wheel_phases.h"
#include "setdrawings_test_env.h"
#include "support/test_support.h"

namespace qir8::setdrawings {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;
using namespace testing;

class SetDrawingFilesTest : public SetDrawingsTest {
 protected:
  // Runs one whole output named base; returns the path of the file it should have written.
  std::string Write(uint16_t device, const std::string& base, const std::function<void()>& draw) {
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    draw();
    return (dir_ / base).string() + FileExtension(device);
  }

  struct NamedDrawing {
    std::string name;
    std::function<void()> draw;
  };
  void ExpectCleanOutputs(const std::vector<NamedDrawing>& cases);

};

// Each output as DXF: written, read cleanly by ezdxf, and the set's records, messages and flags
// afterwards as the set calculation left them (a warning of the set included).
void SetDrawingFilesTest::ExpectCleanOutputs(const std::vector<NamedDrawing>& cases) {
  LoadExample();
  SetCarrier(1, true);
  foundation::AddCalcMessage(foundation::MessageSeverity::Warning, "a set warning that must stay");
  const Snapshot before = Snapshot::Take();
  std::vector<std::pair<std::string, std::string>> written;
  for (const NamedDrawing& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(graphics::kDeviceDxf, c.name, c.draw);
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    ASSERT_TRUE(fs::exists(path));
    Snapshot::Take().ExpectEqual(before, c.name);
    written.emplace_back(path, c.name);
  }
  ExpectReadableDxfs(written);
}

constexpr uint16_t kDxf = graphics::kDeviceDxf;

TEST_F(SetDrawingFilesTest, EverySheetIsCleanDxfAndLeavesTheSetAsCalculated) {
  std::vector<NamedDrawing> cases;
  for (uint16_t sheet = 0; sheet <= 14; ++sheet)
    if (sheet != 8)
      cases.push_back({"sheet" + std::to_string(sheet), [=] { DrawSetSheet(kDxf, sheet, 0); }});
  for (uint16_t part = 1; part <= 3; ++part)
    cases.push_back({"sheet8_part" + std::to_string(part), [=] { DrawSetSheet(kDxf, 8, part); }});
  ExpectCleanOutputs(cases);
}

TEST_F(SetDrawingFilesTest, FrontViewsAndMemberDrawingsAreCleanDxfAndLeaveTheSetAsCalculated) {
  std::vector<NamedDrawing> cases;
  for (uint16_t view : {0, 11, 12})
    cases.push_back({"front_view" + std::to_string(view), [=] { DrawSetFrontView(kDxf, view); }});
  for (uint16_t code = 1; code <= 12; ++code)
    if (code != 4)
      cases.push_back({"member_drawing" + std::to_string(code),
                       [=] { DrawSetMemberDrawing(kDxf, code, 1, 1); }});
  cases.push_back({"member_drawing2_ring", [] { DrawSetMemberDrawing(kDxf, 2, 4, 0); }});
  ExpectCleanOutputs(cases);
}

// Sets at the edges: equal tooth counts of Se and Pe, one planet pair, the carrier held (nC = 0).
// Every sheet the set allows is written without nan or inf and leaves the set as calculated.
TEST_F(SetDrawingFilesTest, EdgeSetsDrawEverySheetTheyAllow) {
  struct Variant {
    std::string name;
    std::function<void()> change;
  } variants[] = {
      {"zSe_eq_zPe", [] { Doc().GearSet.z[kernel::kMemberSe] = Doc().GearSet.z[kernel::kMemberPe]; }},
      {"q1", [] { kernel::Doc().PairWorkData.PlanetCount = 1; }},
      {"carrier_held",
       [] {
         Doc().GearSetData.DriveIn = 1, Doc().GearSetData.DriveOut = 4, Doc().GearSetData.DriveControlled = 2,
         Doc().GearSetData.DriveFree = 3, Doc().GearSetData.nControlled = 0;
       }},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    LoadExample();
    SetCarrier(1, true);
    v.change();
    kernel::CalcGearSet();
    CurrentCalc().AbortFlag = 0;
    if (CurrentCalc().FatalFlag) {
      EXPECT_FALSE(fs::exists(Write(graphics::kDeviceText, v.name, [] {
        DrawSetSheet(graphics::kDeviceText, kSheetQuick3, 0);
      })));
      continue;
    }
    const Snapshot before = Snapshot::Take();
    const bool assembles = !kernel::AssemblyViolated(
        Doc().GearSet.z[kernel::kMemberH], Doc().GearSet.z[kernel::kMemberSe], Doc().GearSet.z[kernel::kMemberSi],
        kernel::Doc().PairWorkData.PlanetCount);
    for (uint16_t sheet = 1; sheet <= 13; ++sheet) {
      CurrentCalc().AbortFlag = 0;
      const bool refused = (!assembles && (sheet == 5 || sheet == 7 || sheet == 8)) ||
                           (sheet == 8 && kernel::Doc().PairWorkData.PlanetCount == 1);
      const std::string path = Write(graphics::kDeviceText, v.name + std::to_string(sheet),
                                     [&] { DrawSetSheet(graphics::kDeviceText, sheet, 1); });
      EXPECT_EQ(fs::exists(path), !refused) << sheet;
      EXPECT_EQ(CurrentCalc().AbortFlag, refused ? 1 : 0) << sheet;
      CurrentCalc().AbortFlag = 0;
      Snapshot::Take().ExpectEqual(before, v.name + " sheet " + std::to_string(sheet));
      if (!refused) {
        const std::string text = ReadWhole(path);
        for (const char* bad : {"nan", "inf"})
          EXPECT_EQ(text.find(bad), std::string::npos) << sheet;
      }
    }
    const std::string front = Write(graphics::kDeviceDxf, "front_" + v.name, [] {
      DrawSetFrontView(graphics::kDeviceDxf, 0);
    });
    ExpectReadableDxf(front, "front_" + v.name);
  }
}

TEST_F(SetDrawingFilesTest, SheetsAsIgesAndEntityListAreWritten) {
  LoadExample();
  SetCarrier(2, false);
  for (uint16_t device : {graphics::kDeviceIges, graphics::kDeviceText}) {
    for (uint16_t sheet : {3, 5, 7, 10, 11}) {
      const std::string path = Write(device, "sheet" + std::to_string(sheet),
                                     [&] { DrawSetSheet(device, sheet, 0); });
      EXPECT_EQ(CurrentCalc().AbortFlag, 0) << path;
      const std::string text = ReadWhole(path);
      EXPECT_GT(text.size(), 1000u) << path;
      for (const char* bad : {"nan", "inf"}) EXPECT_EQ(text.find(bad), std::string::npos) << path;
    }
  }
}

// The overview sheets show the load-spectrum summary (cycles and application factors) only when
// the spectrum has items, at (59, 50.5) on sheet 10, beside the application factors' table, and at
// (49.5, 274) on sheet 11 (where each sheet's layout has room for it at a readable size); both stay
// clean DXF.
TEST_F(SetDrawingFilesTest, OverviewSheetsShowTheLoadSpectrumSummaryWithItemsOnly) {
  struct Case {
    uint16_t sheet;
    Real x, y;
  } cases[] = {{kSheetQuick3, 59, 50.5L}, {kSheetQuick4, 49.5L, 271.2L}};  // beside and below the KA table
  for (const int32_t items : {0, 3}) {
    LoadExample();
    auto& spectrum = Doc().GearSetData.StoredLoadSpectrum;
    for (int32_t i = 1; i <= items; ++i) {
      spectrum[i].N = std::pow(10.0L, 5 + i);
      spectrum[i].T = Doc().GearSetData.TIn * (1.2L - 0.3L * i);
    }
    kernel::Doc().PairOperatingData.LoadSpectrumCount = items;
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    for (const Case& c : cases) {
      SCOPED_TRACE("sheet " + std::to_string(c.sheet) + " items " + std::to_string(items));
      const std::string path = Write(graphics::kDeviceText, "summary", [&] {
        DrawSetSheet(graphics::kDeviceText, c.sheet, 0);
      });
      std::vector<std::vector<std::string>> rows;
      for (const auto& r : ModelRows(path))
        if (r.size() >= 4 && r[0] == "TEXT" && r[3].find("N sum") != std::string::npos) rows.push_back(r);
      ASSERT_EQ(rows.size(), items ? 1u : 0u);
      if (items) {
        // The first row stands below the table's top edge, near its left edge.
        EXPECT_NEAR(Num(rows[0][1]), c.x, 3) << rows[0][1];
        EXPECT_LT(Num(rows[0][2]), c.y);
        EXPECT_GT(Num(rows[0][2]), c.y - 10);
        const std::string dxf = Write(kDxf, "summary_sheet" + std::to_string(c.sheet), [&] {
          DrawSetSheet(kDxf, c.sheet, 0);
        });
        ExpectReadableDxf(dxf, "spectrum_sheet" + std::to_string(c.sheet), false);
      }
    }
  }
}

// Every sheet as IGES read back by OpenCASCADE's reader: it loads without a failed check and every
// root entity becomes a shape; the empty sheets hold no entity at all.
TEST_F(SetDrawingFilesTest, EverySheetAsIgesReadsInTheOpenCascadeReader) {
#ifndef QIR8_IGES_CHECK
  qir8::testing::MissingTool("OpenCASCADE's IGES reader (libocct-data-exchange-dev)");
#else
  LoadExample();
  SetCarrier(1, true);
  for (uint16_t sheet = 0; sheet <= 14; ++sheet) {
    SCOPED_TRACE("sheet " + std::to_string(sheet));
    CurrentCalc().AbortFlag = 0;
    const std::string path = Write(graphics::kDeviceIges, "sheet" + std::to_string(sheet),
                                   [&] { DrawSetSheet(graphics::kDeviceIges, sheet, 1); });
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    int status = 0;
    const std::string out = qir8::testing::RunIgesCheck(QIR8_IGES_CHECK, path, &status);
    const bool empty = sheet == kSheetEmpty || sheet > kSheetTerms;
    if (empty)
      EXPECT_NE(out.find(" roots 0 "), std::string::npos) << out;
    else
      EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("read failed"), std::string::npos) << out;
  }
#endif
}

// The front views and every member drawing as IGES read back by OpenCASCADE's reader.
TEST_F(SetDrawingFilesTest, FrontViewsAndMemberDrawingsAsIgesReadInTheOpenCascadeReader) {
#ifndef QIR8_IGES_CHECK
  qir8::testing::MissingTool("OpenCASCADE's IGES reader (libocct-data-exchange-dev)");
#else
  LoadExample();
  std::vector<NamedDrawing> cases;
  for (uint16_t view : {0, 11, 12})
    cases.push_back({"front_view" + std::to_string(view),
                     [=] { DrawSetFrontView(graphics::kDeviceIges, view); }});
  for (uint16_t code = 1; code <= 12; ++code)
    if (code != 4)
      cases.push_back({"member_drawing" + std::to_string(code),
                       [=] { DrawSetMemberDrawing(graphics::kDeviceIges, code, 1, 1); }});
  for (const NamedDrawing& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentCalc().AbortFlag = 0;
    const std::string path = Write(graphics::kDeviceIges, c.name, c.draw);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_EQ(qir8::testing::IgesReadFailure(QIR8_IGES_CHECK, path), "");
  }
#endif
}

// The front view with teeth: wheels at the planet centres the set's centre distances give, each
// pair's two planets a2 apart, the ring filled with |zH| teeth stepping by 360 / zH degrees.
TEST_F(SetDrawingFilesTest, FrontViewPutsTheWheelsOnThePlanetCentres) {
  LoadExample();
  const std::string path =
      Write(graphics::kDeviceText, "front", [] { DrawSetFrontView(graphics::kDeviceText, 0); });
  const Real a1 = std::fabs(Doc().GearSet.a[kernel::kMeshSiPi]);
  const Real a2 = std::fabs(Doc().GearSet.a[kernel::kMeshPiPe]);
  const Real a3 = std::fabs(Doc().GearSet.a[kernel::kMeshPeH]);
  const int q = kernel::Doc().PairWorkData.PlanetCount;
  ASSERT_GT(q, 1);
  std::vector<std::pair<Real, Real>> pi, pe;
  std::map<std::string, int> count;
  for (const auto& r : ModelRows(path)) {
    if (r[0] != "INSERT") continue;
    ++count[r[1]];
    const Real x = Num(r[2]), y = Num(r[3]);
    if (r[1] == "RADPI") pi.push_back({x, y});
    else if (r[1] == "RADPE") pe.push_back({x, y});
    else EXPECT_NEAR(std::hypot(x, y), 0, 1e-5) << r[1];
  }
  EXPECT_EQ(count["RADH"], 1);
  EXPECT_EQ(count["RADSI"], 1);
  EXPECT_EQ(count["RADSE"], 1);
  EXPECT_EQ(count["CARRIER"], q);
  ASSERT_EQ(static_cast<int>(pi.size()), q);
  ASSERT_EQ(static_cast<int>(pe.size()), q);
  for (int k = 0; k < q; ++k) {
    EXPECT_NEAR(std::hypot(pi[k].first, pi[k].second), a1, 1e-4);
    EXPECT_NEAR(std::hypot(pe[k].first, pe[k].second), a3, 1e-4);
    EXPECT_NEAR(std::hypot(pi[k].first - pe[k].first, pi[k].second - pe[k].second), a2, 1e-3);
  }
  // The ring's block: |zH| tooth inserts, the first at 360 + s / 2, then stepping by -s.
  const int zH = Doc().GearSet.z[kernel::kMemberH];
  std::vector<Real> ringTurns;
  bool inRing = false;
  for (const auto& line : SplitLines(ReadWhole(path))) {
    const auto f = Fields(line);
    if (f.size() == 2 && f[0] == "BLOCK") inRing = f[1] == "RADH";
    else if (f[0] == "END OF BLOCK") inRing = false;
    else if (inRing && f[0] == "INSERT" && f[1] == "EVOLV4") ringTurns.push_back(Num(f[4]));
  }
  ASSERT_EQ(static_cast<int>(ringTurns.size()), std::abs(zH));
  const Real s = Real(360) / zH;
  EXPECT_NEAR(ringTurns[0], 360 + s / 2, 1e-5);
  EXPECT_NEAR(ringTurns[1] - ringTurns[0], -s, 1e-5);
}

TEST_F(SetDrawingFilesTest, ViewCodesChooseTheWheels) {
  LoadExample();
  const int q = kernel::Doc().PairWorkData.PlanetCount;
  struct Case {
    int view;
    // inserts per block (planet blocks per pair); the ring only in 0, 4, 11 and 12
    int h, carrier, pe, pi, si, se;
  } cases[] = {
      {0, 1, 1, 1, 1, 1, 1},  {1, 0, 0, 0, 0, 1, 0},  {2, 0, 0, 0, 1, 0, 0},
      {3, 0, 0, 1, 0, 0, 0},  {4, 1, 0, 0, 0, 0, 0},  {5, 0, 0, 0, 0, 0, 1},
      {6, 0, 0, 0, 0, 0, 0},  {11, 1, 1, 1, 1, 1, 0}, {12, 1, 0, 1, 0, 0, 1},
      {13, 0, 0, 0, 0, 0, 0}, {21, 0, 1, 1, 1, 1, 1}, {25, 0, 1, 1, 1, 1, 1},
      {26, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::map<std::string, int> n;
    int circles = 0;
    const std::string path = Draw(
        graphics::kDeviceText, "wheels", [&] { DrawSetWheels(c.view); },
        [] { DefineSetWheelBlocks(false); });
    for (const auto& r : ModelRows(path)) {
      if (r[0] == "INSERT") ++n[r[1]];
      if (r[0] == "CIRCLE") ++circles;
    }
    EXPECT_EQ(n["RADH"], c.h) << c.view;
    EXPECT_EQ(n["CARRIER"], c.carrier * q) << c.view;
    EXPECT_EQ(n["RADPE"], c.pe * q) << c.view;
    EXPECT_EQ(n["RADPI"], c.pi * q) << c.view;
    EXPECT_EQ(n["RADSI"], c.si) << c.view;
    EXPECT_EQ(circles, c.si) << c.view;  // the small sun's centre mark goes with it
    EXPECT_EQ(n["RADSE"], c.se) << c.view;
  }
}

TEST(WheelMarks, HalfAPitchOffTheBottomForEvenCounts) {
  struct Case {
    int z;
    Real standard;
  } cases[] = {{30, -96}, {17, -90}, {18, -100}, {1, -90}};
  for (const Case& c : cases) EXPECT_NEAR(StandardMarkAngle(c.z), c.standard, 1e-12) << c.z;
  EXPECT_NEAR(RingMarkAngle(-72), -87.5L, 1e-12);
  EXPECT_NEAR(RingMarkAngle(-71), -90 + 180.0L / 71, 1e-12);  // odd rings too
  EXPECT_NEAR(OuterPlanetMarkAngle(18, 1), -80, 1e-12);
  EXPECT_NEAR(OuterPlanetMarkAngle(18, 2), -100, 1e-12);
  EXPECT_NEAR(OuterPlanetMarkAngle(19, 1), -90, 1e-12);
  EXPECT_EQ(SunSideSelection(30, 17), 1);
  EXPECT_EQ(SunSideSelection(17, 17), 2);
}

// The outer planet's mark follows the selection the wheel definition sets, not what an earlier
// tooth drawing left in the pair: two assembly drawings of one set are alike.
TEST_F(SetDrawingFilesTest, AssemblyDrawingDoesNotDependOnAnEarlierGearSelection) {
  LoadExample();
  std::string files[2];
  for (int selection : {1, 2}) {
    kernel::Doc().PairWorkData.PlanetSelection = selection;
    files[selection - 1] = ReadWhole(Write(graphics::kDeviceText, "assembly", [] {
      DrawSetSheet(graphics::kDeviceText, kSheetAssembly, 0);
    }));
  }
  EXPECT_FALSE(files[0].empty());
  EXPECT_EQ(files[0], files[1]);
}

TEST_F(SetDrawingFilesTest, RefusedSheetsWriteNothingAndSayWhy) {
  project::LoadProjectFile(std::string(QIR8_SOURCE_DIR) + "/tests/app/fixtures/unassemblable.qr8");
  ASSERT_EQ(qir8::foundation::CurrentCalc().AbortFlag, 0);
  kernel::CalcGearSet();
  qir8::foundation::CurrentCalc().FatalFlag = 0;
  qir8::foundation::CurrentCalc().AbortFlag = 0;
  SetCarrier(1, false);
  for (uint16_t sheet : {5, 7, 8}) {
    qir8::foundation::CurrentCalc().AbortFlag = 0;
    const std::string path = Write(graphics::kDeviceDxf, "refused" + std::to_string(sheet),
                                   [&] { DrawSetSheet(graphics::kDeviceDxf, sheet, 1); });
    EXPECT_FALSE(fs::exists(path)) << sheet;
    EXPECT_EQ(qir8::foundation::CurrentCalc().AbortFlag, 1) << sheet;
    ASSERT_FALSE(scoped.dialogs.messages.empty());
    EXPECT_EQ(scoped.dialogs.messages.back().text, "assembly !");
  }
  qir8::foundation::CurrentCalc().AbortFlag = 0;
  EXPECT_TRUE(fs::exists(Write(graphics::kDeviceDxf, "front_outline",
                               [] { DrawSetSheet(graphics::kDeviceDxf, kSheetFront, 0); })));

  // One planet pair: no carrier parts.
  qir8::foundation::CurrentCalc().AbortFlag = 0;
  LoadExample();
  kernel::Doc().PairWorkData.PlanetCount = 1;
  qir8::foundation::CurrentCalc().AbortFlag = 0;
  EXPECT_FALSE(fs::exists(Write(graphics::kDeviceDxf, "q1",
                                [] { DrawSetSheet(graphics::kDeviceDxf, 8, 1); })));
  EXPECT_EQ(scoped.dialogs.messages.back().text, "not for q = 1");

  // A fatal set: the messages instead of any drawing, and nothing is loaded or written.
  qir8::foundation::CurrentCalc().AbortFlag = 0;
  LoadExample();
  qir8::foundation::CurrentCalc().FatalFlag = 1;
  const auto pair = kernel::Doc().PairWorkData.z;
  for (const auto& draw : std::vector<std::function<void()>>{
           [] { DrawSetSheet(graphics::kDeviceDxf, 10, 0); },
           [] { DrawSetFrontView(graphics::kDeviceDxf, 0); },
           [] { DrawSetMemberDrawing(graphics::kDeviceDxf, 3, 4, 0); }})
    EXPECT_FALSE(fs::exists(Write(graphics::kDeviceDxf, "fatal", draw)));
  EXPECT_EQ(kernel::Doc().PairWorkData.z, pair);
}

TEST_F(SetDrawingFilesTest, SectionBearingInsertsByKindAndCount) {
  LoadExample();
  const Real bPi = Doc().GearSet.b[kernel::kMemberPi];
  // The long planet holds the inner row, carrier part m (the carrier height, or two modules while
  // that is not entered) and the large sun's row.
  const Real bSi = Doc().GearSet.b[kernel::kMemberSi];
  const Real hC = Doc().GearSetData.CarrierValue3 > 0 ? Doc().GearSetData.CarrierValue3 : 2 * kernel::Doc().PairWorkData.mn;
  const Real bPe = std::max(Doc().GearSet.b[kernel::kMemberPe],
                            std::max(bSi, bPi) + hC + Doc().GearSet.b[kernel::kMemberSe]);
  const Real a1 = Doc().GearSet.a[kernel::kMeshSiPi], a3 = Doc().GearSet.a[kernel::kMeshPeH];
  struct Case {
    uint16_t row, type, count, arrangement;
    std::string designation;
    BearingInsert first, second;
  } cases[] = {
      // one bearing: centred on the planet's own width (Pi from the left end of Pe)
      {1, 1, 1, 2, "6204", {-bPe / 2 + bPi / 2 - 7, a1, 0}, {}},
      {2, 1, 1, 2, "6204", {-7, a3, 0}, {}},
      // two of a plain kind: both at 0 degrees, the second one width inside the right end
      {2, 1, 2, 2, "6204", {-bPe / 2, a3, 0}, {bPe / 2 - 14, a3, 0}},
      // two taper rollers in O: facing each other, one total width inside the ends
      {2, 6, 2, 2, "30204", {-bPe / 2 + 15.25L, a3, 180}, {bPe / 2 - 15.25L, a3, 0}},
      // X: at the ends, the second turned
      {1, 6, 2, 1, "30204", {-bPe / 2, a1, 0}, {-bPe / 2 + bPi, a1, 180}},
      // NJ cylindrical rollers take the bearing width
      {2, 5, 2, 2, "NJ204", {-bPe / 2 + 14, a3, 180}, {bPe / 2 - 14, a3, 0}},
  };
  for (const Case& c : cases) {
    kernel::InitPlanetBearingData();
    auto& b = kernel::Doc().PlanetBearingData[c.row];
    b.TypeCode = c.type;
    b.Designation = c.designation;
    b.d = 20, b.D = 47, b.B = 14, b.DimT = 15.25L;
    b.BearingsPerPlanet = c.count;
    b.Arrangement = c.arrangement;
    BearingInsert got[2];
    int n = 0;
    PlanetBearingInserts(c.row, got, &n);
    ASSERT_EQ(n, c.count) << c.designation;
    const BearingInsert* want[2] = {&c.first, &c.second};
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(got[i].X, want[i]->X, 1e-9) << c.designation << " " << i;
      EXPECT_NEAR(got[i].Y, want[i]->Y, 1e-9) << c.designation << " " << i;
      EXPECT_NEAR(got[i].Angle, want[i]->Angle, 1e-9) << c.designation << " " << i;
    }
  }
  kernel::InitPlanetBearingData();
  int n = -1;
  BearingInsert none[2];
  PlanetBearingInserts(1, none, &n);
  EXPECT_EQ(n, 0);  // no bearing in the row: no insert, the planet body all the same

  // A bearing that cannot sit in its planet (bore as large as its outside ring, outside ring as
  // large as the planet circle): not rated, not drawn. One wider than twice the planet is rated
  // (and warned): drawn centred on the planet, standing out of its faces.
  for (int misfit = 0; misfit < 3; ++misfit) {
    kernel::InitPlanetBearingData();
    auto& b = kernel::Doc().PlanetBearingData[2];
    b.TypeCode = 1, b.Designation = "6204", b.BearingsPerPlanet = 1;
    b.d = misfit == 0 ? 47 : 20, b.D = misfit == 1 ? 2 * std::fabs(a3) : 47;
    b.B = misfit == 2 ? 2 * Doc().GearSet.b[kernel::kMemberPe] + 1 : 14;
    n = -1;
    PlanetBearingInserts(2, none, &n);
    if (misfit < 2) {
      EXPECT_EQ(n, 0) << misfit;
      continue;
    }
    ASSERT_EQ(n, 1);
    const SectionLayout layout = ComputeSectionLayout();
    EXPECT_NEAR(none[0].X, (layout.PeLeft + layout.PeRight) / 2 - b.B / 2, 1e-9);
    EXPECT_NEAR(none[0].Y, a3, 1e-9);
  }
}

// The planet bores of each part at the assembly angles round(k/q N) 2 pi / N, N = |zH| - zSi.
TEST_F(SetDrawingFilesTest, CarrierBoresStandAtTheAssemblyAngles) {
  LoadExample();
  const int q = kernel::Doc().PairWorkData.PlanetCount;
  const int zH = Doc().GearSet.z[kernel::kMemberH], zSi = Doc().GearSet.z[kernel::kMemberSi];
  const Real a1 = Doc().GearSet.a[kernel::kMeshSiPi], a3 = Doc().GearSet.a[kernel::kMeshPeH];
  const Real delta = Doc().GearSetData.PairAngle;
  const int N = std::abs(zH) - zSi;
  for (int16_t form : {0, 1, 2, 3, 7}) {
    SetCarrier(form, false);
    for (uint16_t part : {kCarrierPartI, kCarrierPartM, kCarrierPartE}) {
      std::vector<std::pair<Real, Real>> want;
      for (int k = 1; k <= q; ++k) {
        const Real theta = std::round(Real(k) / q * N) * 2 * kPi / N;
        if (part != kCarrierPartM) want.push_back({-a3 * std::cos(theta), -a3 * std::sin(theta)});
        if (part == kCarrierPartI)
          want.push_back({a1 * std::cos(theta + delta), a1 * std::sin(theta + delta)});
        if (part == kCarrierPartM) want.push_back({a1 * std::cos(theta), a1 * std::sin(theta)});
      }
      std::vector<std::vector<std::string>> circles;
      for (const auto& r : EntityRows([&] { DrawCarrierPart(part); }))
        if (r[0] == "CIRCLE") circles.push_back(r);
      for (const auto& [x, y] : want) {
        bool found = false;
        for (const auto& c : circles)
          found = found || (std::fabs(Num(c[1]) - x) < 1e-4 && std::fabs(Num(c[2]) - y) < 1e-4);
        EXPECT_TRUE(found) << "form " << form << " part " << part << " bore at " << x << ", " << y;
      }
    }
  }
}

// The coupling shaft is a body of its own from hC to hC + lC; part m and form 3 never get one.
TEST_F(SetDrawingFilesTest, CouplingShaftStandsOnTopOfTheCarrier) {
  LoadExample();
  struct Case {
    int16_t form;
    uint16_t part;
    bool coupled;
    bool shaft;
  } cases[] = {{1, kCarrierPartI, true, true},  {2, kCarrierPartE, true, true},
               {1, kCarrierPartM, true, false}, {3, kCarrierPartI, true, false},
               {1, kCarrierPartE, false, false}};
  for (const Case& c : cases) {
    SetCarrier(c.form, c.coupled);
    graphics::CadSetStlZRange(0, 20);
    const std::string path = Write(graphics::kDeviceStl, "carrier", [&] {
      graphics::CadBeginOutput(graphics::kDeviceStl);
      graphics::CadBeginDrawing(-100, -100, 100, 100, Doc().GearSetData.CarrierValue3);
      graphics::CadBeginEntities();
      DrawCarrierPart(c.part);
      graphics::CadEndSection();
      Real lo = 0, hi = 0;
      graphics::CadGetStlZRange(&lo, &hi);
      EXPECT_EQ(lo, 0);
      EXPECT_EQ(hi, 20);  // the range is the carrier's again afterwards
      graphics::CadEndOutput();
    });
    // Facets above the carrier exist only with a shaft, and they stay within hC .. hC + lC and
    // within the shaft's radius.
    std::ifstream in(path, std::ios::binary);
    std::string head(80, '\0');
    in.read(head.data(), 80);
    uint32_t n = 0;
    in.read(reinterpret_cast<char*>(&n), 4);
    bool above = false;
    for (uint32_t i = 0; i < n && in; ++i) {
      float v[12];
      uint16_t attr;
      in.read(reinterpret_cast<char*>(v), sizeof v);
      in.read(reinterpret_cast<char*>(&attr), 2);
      for (int p = 1; p <= 3; ++p) {
        const float x = v[3 * p], y = v[3 * p + 1], z = v[3 * p + 2];
        EXPECT_LE(z, 50.001f);
        if (z > 20.001f) {
          above = true;
          EXPECT_LE(std::hypot(x, y), 20.001f);
        }
      }
    }
    EXPECT_EQ(above, c.shaft) << "form " << c.form << " part " << c.part;
  }
}

// Sheet 8 on the STL device writes each carrier part as a closed solid, and the coupling shaft as a
// second closed body standing on it: admesh finds one part per body and nothing to repair.
TEST_F(SetDrawingFilesTest, CarrierPartSheetWritesClosedSolids) {
  LoadExample();
  if (!ReaderAvailable("/usr/bin/admesh --version", "admesh")) return;
  struct Case {
    int16_t form;
    uint16_t part;
    bool coupled;
    int bodies;
  } cases[] = {{1, kCarrierPartI, true, 2}, {2, kCarrierPartE, true, 2}, {1, kCarrierPartE, false, 1},
               {1, kCarrierPartM, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "form " << c.form << " part " << c.part);
    SetCarrier(c.form, c.coupled);
    foundation::CurrentCalc().CalcMessageList.Count = 0;
    const std::string path = Write(graphics::kDeviceStl, "carrier_solid",
                                   [&] { DrawSetSheet(graphics::kDeviceStl, kSheetCarrierPart, c.part); });
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    for (int i = 1; i <= foundation::CurrentCalc().CalcMessageList.Count; ++i)
      EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Texts[i].find("STL outline"), std::string::npos)
          << foundation::CurrentCalc().CalcMessageList.Texts[i];
    int status = 0;
    const std::string out = RunCommand("/usr/bin/admesh -e -d -v '" + path + "' 2>&1", &status);
    auto field = [&out](const std::string& name) {
      const size_t at = out.find(name);
      if (at == std::string::npos) return -1.0L;
      const size_t colon = out.find(':', at);
      return colon == std::string::npos ? -1.0L : Num(out.substr(colon + 1, 32));
    };
    EXPECT_EQ(field("Number of parts"), c.bodies) << out;
    for (const char* zero : {"Total disconnected facets", "Degenerate facets", "Edges fixed", "Facets removed",
                             "Facets added", "Facets reversed", "Backwards edges", "Normals fixed"})
      EXPECT_EQ(field(zero), 0) << zero << "\n" << out;
    EXPECT_GT(field("Volume"), 0) << out;
  }
}

TEST_F(SetDrawingFilesTest, CarrierCoordinateTableUsesTheEvenPlanetAngles) {
  LoadExample();
  const int q = kernel::Doc().PairWorkData.PlanetCount;
  const Real a3 = std::fabs(Doc().GearSet.a[kernel::kMeshPeH]);
  std::vector<std::string> texts;
  for (const auto& r : EntityRows([] { DrawCarrierCoordinateTable(); }))
    if (r[0] == "TEXT") texts.push_back(r.back());
  auto has = [&](const std::string& s) {
    for (const auto& t : texts)
      if (t.find(s) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("coordinates planet carrier"));
  for (int k = 1; k <= q; ++k) {
    EXPECT_TRUE(has(" i" + std::to_string(k)));
    EXPECT_TRUE(has(" e" + std::to_string(k)));
    const Real phi = 2 * kPi * (k - 1) / q;
    EXPECT_TRUE(has(foundation::LengthStrFixed(a3 * std::cos(phi), 6, 3))) << k;
  }
}

TEST_F(SetDrawingFilesTest, MemberDrawingChoosesMeshAndGear) {
  LoadExample();
  struct Case {
    int member, mesh, wantMesh;
  } meshes[] = {{1, 0, 1}, {2, 2, 1}, {3, 0, 2}, {4, 1, 1}, {4, 0, 3}, {5, 0, 4},
                {0, 3, 3}, {0, 0, 0}, {0, 4, 4}};
  for (const Case& c : meshes)
    EXPECT_EQ(MemberDrawingMesh(c.member, c.mesh), c.wantMesh) << c.member << "/" << c.mesh;
  auto& z = Doc().GearSet.z;
  z[kernel::kMemberSe] = z[kernel::kMemberPe];
  EXPECT_EQ(MemberGear(4, kernel::kMemberSe), 2);  // ties: Pe is gear 1
  z[kernel::kMemberSi] = z[kernel::kMemberPi];
  EXPECT_EQ(MemberGear(1, kernel::kMemberSi), 1);
  EXPECT_EQ(MemberGear(3, kernel::kMemberH), 2);
  EXPECT_EQ(MemberGear(0, 0), 1);
  EXPECT_EQ(MemberGear(2, kernel::kMemberH), 1);  // not in the mesh
}

// The tooth drawings of a member are those of the pair drawings with the member's gear: the gap of
// the ring gear without the tool's tooth shape, every other gap with it.
TEST_F(SetDrawingFilesTest, ToothDrawingsOfAMemberAreThePairsToothDrawings) {
  LoadExample();
  struct Case {
    uint16_t code, member;
    int32_t mesh;
    uint16_t choice;
  } cases[] = {
      {1, 1, 1, drawings::kToothChoiceContact}, {2, 1, 1, drawings::kToothChoiceGapWithShape},
      {2, 4, 3, drawings::kToothChoiceGap},     {2, 3, 2, drawings::kToothChoiceGapWithShape},
      {5, 5, 4, drawings::kToothChoiceWheel},   {6, 2, 1, drawings::kToothChoiceRack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " member " + std::to_string(c.member));
    CurrentCalc().AbortFlag = 0;
    const std::string got = Write(graphics::kDeviceText, "member", [&] {
      DrawSetMemberDrawing(graphics::kDeviceText, c.code, c.member, 0);
    });
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    // The same drawing straight from the pair drawings on the mesh the member lies in.
    kernel::CalcMeshAlone(c.mesh);
    const auto gear = static_cast<uint16_t>(MemberGear(c.mesh, c.member));
    const std::string want = Write(graphics::kDeviceText, "pair", [&] {
      drawings::ToothDrawingMenu(graphics::kDeviceText, gear, c.choice, 1, 1);
    });
    const std::string gotText = ReadWhole(got);
    EXPECT_GT(gotText.size(), 500u);
    EXPECT_EQ(gotText, ReadWhole(want));
  }
  // The mesh sheets recalculate their mesh and keep the set as calculated.
  CurrentCalc().AbortFlag = 0;
  const Snapshot before = Snapshot::Take();
  for (uint16_t mesh = 1; mesh <= 4; ++mesh) {
    ShowMeshGeometrySheet(graphics::kDeviceScreen, mesh);
    ShowMeshStrengthSheet(graphics::kDeviceScreen, mesh);
    EXPECT_EQ(kernel::Doc().PairWorkData.z[1], Doc().GearSet.z[kernel::MeshMemberName(mesh, 1) == "Si"   ? 1
                                                  : kernel::MeshMemberName(mesh, 1) == "Pi" ? 2
                                                  : kernel::MeshMemberName(mesh, 1) == "Pe" ? 3
                                                                                            : 5]);
    CurrentCalc().AbortFlag = 0;
    Snapshot::Take().ExpectEqual(before, "mesh sheets " + std::to_string(mesh));
  }
  // Code 4 and codes outside the table recalculate and draw nothing, without complaint.
  for (uint16_t code : {0, 4, 13}) {
    CurrentCalc().AbortFlag = 0;
    const size_t shown = scoped.dialogs.messages.size();
    EXPECT_FALSE(fs::exists(Write(graphics::kDeviceDxf, "nothing", [&] {
      DrawSetMemberDrawing(graphics::kDeviceDxf, code, 1, 0);
    })));
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_EQ(scoped.dialogs.messages.size(), shown);
  }
}

TEST_F(SetDrawingFilesTest, QuickViewDrawsTheConfiguredSheetOnTheScreen) {
  LoadExample();
  struct Case {
    int32_t kind, sheet;
  } cases[] = {{0, 10}, {1, 9}, {2, 10}, {3, 5}, {4, 1}, {5, -1}, {6, 11}, {7, 10}, {-1, 10}};
  for (const Case& c : cases) EXPECT_EQ(QuickViewSheet(c.kind), c.sheet) << c.kind;

  InstallQuickViewHook();
  const auto& list = graphics::GraphWindowState.DisplayList;
  foundation::WinConfig.QuickViewKind = 0;
  graphics::GraphWindowModel().Clear();
  foundation::RedrawQuickView();
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_GT(list.size(), 100u);

  // HelpLevel 0: nothing, not even the messages of a fatal set.
  graphics::GraphWindowModel().Clear();
  const size_t empty = list.size();
  ProgramState.HelpLevel = 0;
  CurrentCalc().FatalFlag = 1;
  const size_t shown = scoped.dialogs.messages.size();
  foundation::RedrawQuickView();
  EXPECT_EQ(list.size(), empty);
  EXPECT_EQ(scoped.dialogs.messages.size(), shown);
  foundation::ClearProgramHooks();
}

// The assembly, the carrier and a production drawing on their A4 sheets, read by ezdxf with every
// insert resolved: nothing reaches past the sheet's edge (0, 0)-(210, 297), the title block names
// the part shown (the set; the planet carrier, not the set's number; the member), and the sheet
// states the scale of its pictures.
TEST_F(SetDrawingFilesTest, SheetsStayInsideTheirFrameWithTitleAndScaleOfThePartShown) {
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return;
  LoadExample();
  SetCarrier(1, true);
  Doc().GearSet.zname[0] = "Ravigneaux set";
  Doc().GearSet.znr[0] = "RS-100";
  Doc().GearSet.zname[kernel::kMemberSi] = "Small sun";
  Doc().GearSet.znr[kernel::kMemberSi] = "RS-101";
  const struct {
    const char* name;
    std::function<void()> draw;
    std::string title, number;  // number "" : the set's number must not stand on the sheet
  } cases[] = {
      {"assembly", [] { DrawSetSheet(kDxf, kSheetAssembly, 0); }, "Ravigneaux set", "RS-100"},
      {"carrier", [] { DrawSetSheet(kDxf, kSheetCarrier, 0); }, "Planet carrier", ""},
      {"production_si", [] { DrawSetMemberDrawing(kDxf, 3, kernel::kMemberSi, 0); }, "Small sun",
       "RS-101"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(kDxf, c.name, c.draw);
    ASSERT_TRUE(fs::exists(path));
    int status = 0;
    const std::string out = RunCommand(
        "/usr/bin/python3 " QIR8_FIXTURE_DIR "/sheet_bounds.py '" + path + "' 210 297 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    std::vector<std::string> texts;
    for (const auto& line : SplitLines(out)) {
      EXPECT_NE(line.rfind("OUTSIDE", 0), 0u) << line;
      EXPECT_NE(line.rfind("UNRESOLVED", 0), 0u) << line;
      if (line.rfind("TEXT ", 0) == 0) texts.push_back(line.substr(5));
    }
    auto has = [&](const std::string& t) {
      return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    EXPECT_TRUE(has(c.title)) << c.title;
    if (c.number.empty())
      EXPECT_FALSE(has("RS-100")) << "the set's number on the carrier's sheet";
    else
      EXPECT_TRUE(has(c.number)) << c.number;
    const bool scale = std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
      return t.rfind("M 1:", 0) == 0 || (t.rfind("M ", 0) == 0 && t.find(":1") != std::string::npos);
    });
    EXPECT_TRUE(scale) << "no scale on the sheet";
  }
}

}  // namespace
}  // namespace qir8::setdrawings

namespace qir8::setdrawings {
namespace {

// Every drawing of the example opened after other projects were drawn equals the one of a fresh
// start, entity for entity: nothing drawn depends on the project open before.
TEST_F(SetDrawingFilesTest, ExampleDrawsTheSameAfterOtherProjects) {
  // One clock for every drawing: the sheets print the date and time, and a minute may turn
  // between the first drawing and the last.
  qir8::testing::FixTheClock();
  struct RealClockAgain {
    ~RealClockAgain() { foundation::SetFixedClock(nullptr); }
  } realClockAgain;
  struct Drawing {
    std::string name;
    std::function<void()> draw;
  };
  std::vector<Drawing> drawings;
  for (uint16_t sheet = 1; sheet <= 13; ++sheet)
    drawings.push_back({"sheet" + std::to_string(sheet),
                        [=] { DrawSetSheet(graphics::kDeviceText, sheet, sheet == 8 ? 1 : 0); }});
  for (uint16_t member = 1; member <= 5; ++member)
    for (uint16_t drawing : {1, 3})
      drawings.push_back({"member" + std::to_string(member) + "_" + std::to_string(drawing),
                          [=] { DrawSetMemberDrawing(graphics::kDeviceText, drawing, member, 0); }});
  drawings.push_back({"front", [] { DrawSetFrontView(graphics::kDeviceText, 0); }});
  // On the screen too: the quick views and the production drawing of the set are looked at there.
  for (uint16_t sheet : {5, 9, 10, 11})
    drawings.push_back({"screen" + std::to_string(sheet),
                        [=] { DrawSetSheet(graphics::kDeviceScreen, sheet, 0); }});
  // Draws everything of the set open now; the texts of the entity lists by drawing.
  auto drawAll = [&](const std::string& set) {
    std::map<std::string, std::string> out;
    for (const Drawing& d : drawings) {
      CurrentCalc().AbortFlag = 0;
      const std::string path = Write(graphics::kDeviceText, set + "_" + d.name, d.draw);
      out[d.name] = fs::exists(path) ? ReadWhole(path) : "(none)";
      if (d.name.rfind("screen", 0) == 0) {
        const auto& list = graphics::GraphWindowState.DisplayList;
        out[d.name].clear();
        for (size_t i = 0; i < list.size(); ++i) out[d.name] += list.RecordText(i) + "\n";
      }
      // The file names itself: compare what it draws.
      size_t at = out[d.name].find(set + "_" + d.name);
      while (at != std::string::npos) {
        out[d.name].replace(at, set.size() + 1 + d.name.size(), d.name);
        at = out[d.name].find(set + "_" + d.name);
      }
    }
    CurrentCalc().AbortFlag = 0;
    return out;
  };
  LoadExample();
  const auto fresh = drawAll("fresh");
  const std::function<void()> others[] = {
      [] {
        Doc().GearSet.z[kernel::kMemberPi] = 8;
        Doc().GearSet.x[kernel::kMemberPi] = 0;
      },
      [] {
        Doc().PairWorkData.beta = 15;
        const auto dfH = std::fabs(Doc().GearSet.df[kernel::kMemberH]);
        const auto dBH = std::fabs(Doc().GearSet.dB[kernel::kMemberH]);
        Doc().GearSet.di[kernel::kMemberH] = -(dfH + dBH) / 2;
      }};
  int k = 0;
  for (const auto& change : others) {
    LoadExample();
    change();
    kernel::CalcGearSet();
    drawAll("other" + std::to_string(++k));
  }
  // The template, a set of other sizes.
  CurrentCalc().AbortFlag = 0;
  project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/null.qr8");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  kernel::CalcGearSet();
  drawAll("template");
  LoadExample();
  const auto again = drawAll("again");
  for (const Drawing& d : drawings) {
    SCOPED_TRACE(d.name);
    EXPECT_NE(fresh.at(d.name), "(none)");
    EXPECT_FALSE(fresh.at(d.name).empty());
    if (fresh.at(d.name) == again.at(d.name)) continue;
    const auto a = SplitLines(fresh.at(d.name)), b = SplitLines(again.at(d.name));
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    ADD_FAILURE() << "first difference at line " << i + 1 << ": "
                  << (i < a.size() ? a[i] : "(end)") << " | " << (i < b.size() ? b[i] : "(end)");
  }
}

}  // namespace
}  // namespace qir8::setdrawings
