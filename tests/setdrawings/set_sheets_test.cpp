// The recalculation guard, the Kutzbach plan and the operating-modes sheet of the example set,
// checked against speeds this test works out itself by Willis from the tooth counts and the drive,
// and as DXF files read by ezdxf (rendered to PNG for people to look at).
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/number_text.h"
#include "graphics/diagram.h"
#include "kernel/document.h"
#include "project/project_file.h"
#include "setdrawings/kutzbach.h"
#include "setdrawings/operating_modes.h"
#include "setdrawings/set_data_table.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings/summary_tables.h"
#include "setdrawings/table9.h"
#include "setdrawings/terms_sheet.h"
#include "setdrawings/wolf_symbol.h"
#include "setdrawings_test_env.h"

namespace qir8::setdrawings {
namespace {

using kernel::Doc;
using namespace testing;

// Shaft speeds [1..4] (Si, C, H, Se) by Willis: the inner stage (plus planet) has the stationary
// ratio |zH|/zSi, the outer stage (minus planet) -|zH|/zSe; the input and the controlled shaft run
// at the given speeds. Solved by elimination over the two free unknowns.
std::array<Real, 5> SpeedsFromTwoShafts(int in, Real nIn, int controlled, Real nControlled) {
  const Real zH = std::fabs(Real(Doc().GearSet.z[kernel::kMemberH]));
  const Real i0i = zH / Doc().GearSet.z[kernel::kMemberSi];
  const Real i0e = -zH / Doc().GearSet.z[kernel::kMemberSe];
  // Every speed is linear in (nC, nH): n = c1 nC + c2 nH.
  auto coef = [&](int shaft) -> std::array<Real, 2> {
    switch (shaft) {
      case 1: return {1 - i0i, i0i};
      case 2: return {1, 0};
      case 3: return {0, 1};
      default: return {1 - i0e, i0e};
    }
  };
  const auto a = coef(in), b = coef(controlled);
  const Real det = a[0] * b[1] - a[1] * b[0];
  const Real nC = (nIn * b[1] - a[1] * nControlled) / det;
  const Real nH = (a[0] * nControlled - b[0] * nIn) / det;
  std::array<Real, 5> n{};
  for (int s = 1; s <= 4; ++s) n[s] = coef(s)[0] * nC + coef(s)[1] * nH;
  return n;
}

class SetSheetsTest : public SetDrawingsTest {
 protected:
  // Writes the sheet body as DXF on the standard window and has ezdxf read it.
  void ExpectCleanDxf(const std::string& base, const std::function<void()>& body) {
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    graphics::CadBeginOutput(graphics::kDeviceDxf, "qir8");
    ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
    graphics::CadSetLayer(0);
    graphics::CadBeginDrawingStd();
    graphics::CadTables(2);
    graphics::CadBeginBlocks();
    graphics::CadEndSection();
    graphics::CadBeginEntities();
    body();
    graphics::CadEndSection();
    graphics::CadEndOutput();
    ExpectReadableDxf((dir_ / base).string() + ".dxf", base);
  }

  void SetDrive(int in, int out, int controlled, int idle) {
    auto& s = Doc().GearSetData;
    s.DriveIn = static_cast<int16_t>(in);
    s.DriveOut = static_cast<int16_t>(out);
    s.DriveControlled = static_cast<int16_t>(controlled);
    s.DriveFree = static_cast<int16_t>(idle);
  }
};

TEST_F(SetSheetsTest, MeshRecalculationKeepsTheSetsMessagesAndFlags) {
  LoadExample();
  foundation::AddCalcMessage(foundation::MessageSeverity::Warning, "set warning kept");
  const Snapshot before = Snapshot::Take();
  for (int mesh = 1; mesh <= 4; ++mesh) {
    kernel::CalcMeshAlone(mesh);
    Snapshot::Take().ExpectEqual(before, "mesh " + std::to_string(mesh));
  }
  // An output that had failed stays failed, a fatal set stays fatal.
  foundation::CurrentCalc().AbortFlag = 1;
  foundation::CurrentCalc().FatalFlag = 1;
  kernel::CalcMeshAlone(kernel::kMeshPeH);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 1);
  EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Count, before.messages.size());
  // The same mesh calculated and stored on the document itself is what loses them and leaves the
  // outer planet's torque of its mesh in the set record.
  kernel::RecalcMesh(kernel::kMeshPeH);
  kernel::StoreMesh(kernel::kMeshPeH);
  EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 0);
  EXPECT_FALSE(Doc().GearSet == before.set);
}

// The lines of a drawing in the data coordinates of the diagram last drawn: (v, r) end points.
struct Segment {
  Real x1, y1, x2, y2;
};

std::vector<Segment> DiagramSegments(const std::vector<std::vector<std::string>>& rows) {
  std::vector<Segment> segments;
  for (const auto& r : rows)
    if (r.size() == 5 && r[0] == "LINE")
      segments.push_back({graphics::DiagramXInverse(Num(r[1])), graphics::DiagramYInverse(Num(r[2])),
                          graphics::DiagramXInverse(Num(r[3])),
                          graphics::DiagramYInverse(Num(r[4]))});
  return segments;
}


TEST_F(SetSheetsTest, KutzbachVelocityLinesFollowWillis) {
  LoadExample();
  const auto& s = Doc().GearSetData;
  const auto n = SpeedsFromTwoShafts(s.DriveIn, s.nIn, s.DriveControlled, s.nControlled);
  ASSERT_NE(n[1], 0);
  const auto segments = DiagramSegments(EntityRows([] { DrawKutzbachPlan(); }));
  const Real tolV = 2e-3L * graphics::DiagramState.xRange;
  const auto& g = Doc().GearSet;
  const Real rwSi = g.dw1[kernel::kMeshSiPi] / 2;
  // A member's speed from the velocity line that reaches its radius (not a horizontal mark); the
  // lines from the axis origin give the suns' speeds by their slope even where the frame clips them.
  auto speedAt = [&](Real r) {
    for (const auto& l : segments)
      if (std::fabs(l.y2 - r) < 0.01L * r + 0.05L && std::fabs(l.y2 - l.y1) > 0.01L * r &&
          std::fabs(l.x2) > tolV)
        return l.x2 / r / kVelocityPerRpmMm;
    return Real(0);
  };
  Real nSe = 0;
  for (const auto& l : segments)
    if (std::fabs(l.x1) < tolV && std::fabs(l.y1) < 0.05L && std::fabs(l.x2) > tolV &&
        std::fabs(l.y2 - rwSi) > 0.01L * rwSi)
      nSe = l.x2 / l.y2 / kVelocityPerRpmMm;
  const Real nSi = speedAt(rwSi);
  const Real nC = speedAt(std::fabs(g.a[kernel::kMeshSiPi]));
  const Real nH = speedAt(std::fabs(g.dw2[kernel::kMeshPeH]) / 2);
  ASSERT_NE(nSi, 0);
  EXPECT_NEAR(nC / nSi, n[2] / n[1], 0.01L);
  EXPECT_NEAR(nH / nSi, n[3] / n[1], 0.01L);
  EXPECT_NEAR(nSe / nSi, n[4] / n[1], 0.01L);
  ExpectCleanDxf("kutzbach", [] { DrawKutzbachPlan(); });
}

TEST_F(SetSheetsTest, TermsSheetReadsNoDataAndIsCleanDxf) {
  std::vector<std::string> texts;
  for (const auto& r : EntityRows([] { DrawTermsSheet(); }))
    if (r.size() >= 4 && r[0] == "TEXT") texts.push_back(r[3]);
  for (const char* t : {" Ravigneaux planetary gear set  -  terms and indices used in QIR8",
                        " connect.  in/out/ctrl", " i0i - i0e *(1-i0i)/(1-i0e)", " Se-Pe"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
  ExpectCleanDxf("terms", [] { DrawTermsSheet(); });
}

TEST_F(SetSheetsTest, KutzbachAxisTakesMagnitudesOfBothSpeeds) {
  LoadExample();
  auto& g = Doc().GearSet;
  auto& s = Doc().GearSetData;
  const Real k = kVelocityPerRpmMm / 2;  // v = n d / 2 per 1/min, doubled
  struct Case {
    Real nSi, nH, expected;
  };
  const Real dSi = g.d[kernel::kMemberSi], dH = std::fabs(g.d[kernel::kMemberH]);
  // The carrier and the large sun stand, so that no other velocity widens the axis.
  for (const Case& c : {Case{1000, 0, 2 * 1000 * dSi * k}, Case{-5000, 100, 2 * 5000 * dSi * k},
                        Case{-1, -200, 2 * 200 * dH * k}, Case{0, 0, 0}}) {
    s.nShaft = {0, c.nSi, 0, c.nH, 0};
    EXPECT_NEAR(KutzbachVelocityLimit(), c.expected, 1e-9L) << c.nSi << " " << c.nH;
  }
  // Si running backwards faster than the ring: its velocity line reaches its pitch radius unclipped.
  s.nShaft = {0, -5000, 300, 100, -900};
  const auto segments = DiagramSegments(EntityRows([] { DrawKutzbachPlan(); }));
  const Real rwSi = g.dw1[kernel::kMeshSiPi] / 2;
  const Real vSi = -5000 * rwSi * kVelocityPerRpmMm;
  bool found = false;
  for (const auto& l : segments)
    found = found || (std::fabs(l.y2 - rwSi) < 0.01L * rwSi &&
                      std::fabs(l.x2 - vSi) < 0.01L * std::fabs(vSi));
  EXPECT_TRUE(found);

  // A set standing still: both axis limits 0, every velocity point on the axis, still a clean file.
  s.nShaft = {0, 0, 0, 0, 0};
  EXPECT_EQ(KutzbachVelocityLimit(), 0);
  ExpectCleanDxf("kutzbach_standing", [] { DrawKutzbachPlan(); });
}

TEST(TAusTabelle9Geometry, BoundariesAndLastBoundary) {
  graphics::InitCadState();
  struct Case {
    TAusTabelle9::Widths w;
    int last;
  };
  for (const Case& c : {Case{{6, 4, 4, 4, 7, 7, 7, 7, 7}, 10}, Case{{6, 4, 0, 4, 7, 7, 7, 7, 7}, 3},
                        Case{{6, 4, 4, 4, 7, 7, 7, 7, 0}, 10}, Case{{0, 4, 4, 4, 7, 7, 7, 7, 7}, 1}}) {
    TAusTabelle9 t(5, 100, 2, c.w, {});
    EXPECT_EQ(t.LastBoundary, c.last);
  }
  TAusTabelle9 t(5, 100, 2, {6, 4, 4, 4, 7, 7, 7, 7, 7}, {});
  const std::array<Real, 10> x = {5, 15.8L, 23, 30.2L, 37.4L, 50, 62.6L, 75.2L, 87.8L, 100.4L};
  for (int k = 1; k <= 10; ++k) EXPECT_NEAR(t.ColumnX[static_cast<size_t>(k)], x[k - 1], 1e-12L);
  TAusTabelle9 m(1, 5, 100, 2, {6, 4, 4, 4, 7, 7, 7, 7, 7}, {});
  EXPECT_EQ(m.FirstBoundary, 2);
  EXPECT_NEAR(m.ColumnX[1], 5 - 10.8L, 1e-12L);
}

TEST(OperatingModeNames, CodesOutsideTheTableGiveNoName) {
  EXPECT_EQ(DriveMemberName(1), "Si");
  EXPECT_EQ(DriveMemberName(4), "Se");
  for (int code : {0, 5, -1, 32767}) EXPECT_EQ(DriveMemberName(code), "") << code;
  EXPECT_EQ(MinNonZero4(0, 0, 0, 0), 10);
  EXPECT_EQ(MinNonZero4(0, 1.5L, 2, 0), 1.5L);
}

// Table rows of the operating-modes sheet by row number (0 the header), cells by column.
std::map<int, std::map<int, std::string>> ModeCells(
    const std::vector<std::vector<std::string>>& rows) {
  const std::array<Real, 9> x = {5, 15.8L, 23, 30.2L, 37.4L, 50, 62.6L, 75.2L, 87.8L};
  std::map<int, std::map<int, std::string>> cells;
  for (const auto& r : rows) {
    if (r.size() < 4 || r[0] != "TEXT") continue;
    const Real tx = Num(r[1]), ty = Num(r[2]);
    const Real row = (112 - 1.5L * 2 - ty) / 4;
    if (std::fabs(row - std::round(row)) > 1e-3L || row < 0) continue;
    for (int c = 0; c < 9; ++c)
      if (std::fabs(tx - x[static_cast<size_t>(c)]) < 1e-3L)
        cells[static_cast<int>(std::lround(row))][c] = r[3].substr(1);
  }
  return cells;
}

TEST_F(SetSheetsTest, OperatingModesFollowWillisAndLeaveNoTrace) {
  LoadExample();
  const auto& s = Doc().GearSetData;
  // A drive with a standing carrier and zero smallest bearing loads, which the set calculation
  // fills from the planets' centrifugal force when the carrier turns.
  SetDrive(kernel::kShaftSi, kernel::kShaftH, kernel::kShaftC, kernel::kShaftSe);
  Doc().GearSetData.nControlled = 0;
  kernel::Doc().PlanetBearingData[1].FrMin = 0;
  kernel::Doc().PlanetBearingData[2].FrMin = 0;
  kernel::CalcGearSet();
  ASSERT_EQ(foundation::CurrentCalc().FatalFlag, 0);
  foundation::CurrentCalc().AbortFlag = 0;
  const Snapshot before = Snapshot::Take();
  const std::string nOut = foundation::RealStrFixed(s.nOut, 6, 0);
  const std::string tOut = foundation::TorqueStrFixed(s.TOut, 7, 0);
  const std::string ratio = foundation::RealStrFixed(s.iTotal, 3, 3);

  const auto rows = EntityRows([] { DrawOperatingModesSheet(); });
  Snapshot::Take().ExpectEqual(before, "after the sheet");
  const auto cells = ModeCells(rows);
  ASSERT_EQ(cells.size(), 25u);
  EXPECT_EQ(cells.at(0).at(4), "n out");
  for (int m = 1; m <= 24; ++m) {
    const auto& mode = OperatingModeTable[static_cast<size_t>(m - 1)];
    const auto& row = cells.at(m);
    EXPECT_EQ(row.at(0), mode.Mark + DriveMemberName(mode.In)) << m;
    EXPECT_EQ(row.at(3), DriveMemberName(mode.Idle)) << m;
    const auto n = SpeedsFromTwoShafts(mode.In, s.nIn, mode.Controlled, s.nControlled);
    const Real out = n[static_cast<size_t>(mode.Out)];
    EXPECT_NEAR(Num(row.at(4)), out, 0.51L) << "mode " << m;
    if (std::fabs(out) > 1e-6L) {
      EXPECT_NEAR(Num(row.at(6)), s.nIn / out, 5.1e-4L + 1e-6L * std::fabs(s.nIn / out))
          << "mode " << m;
    }
  }
  // Mode 4 is the user's own drive.
  EXPECT_EQ(foundation::TextToReal(cells.at(4).at(4)), foundation::TextToReal(nOut));
  EXPECT_EQ(foundation::TextToReal(cells.at(4).at(5)), foundation::TextToReal(tOut));
  EXPECT_EQ(foundation::TextToReal(cells.at(4).at(6)), foundation::TextToReal(ratio));

  // The second run draws the same table.
  EXPECT_EQ(ModeCells(EntityRows([] { DrawOperatingModesSheet(); })), cells);
  ExpectCleanDxf("operating_modes", [] { DrawOperatingModesSheet(); });
  Snapshot::Take().ExpectEqual(before, "after the DXF sheet");
}

TEST(WolfSumShaft, LargestTorqueFirstOnTies) {
  struct Case {
    std::array<Real, 3> T;
    int sum;
  };
  for (const Case& c : {Case{{0, 0, 0}, 0}, Case{{100, -350, 250}, 2}, Case{{-5, 2, 5}, 1},
                        Case{{1, 2, -3}, 3}, Case{{0, 4e-6L, 0}, 0}}) {
    kernel::StageRecord stage;
    stage.T = c.T;
    EXPECT_EQ(SumShaft(stage), c.sum) << c.T[0] << " " << c.T[1] << " " << c.T[2];
  }
}

// An overview sheet names each mesh one way: its mesh table's head, the safety rows and the set's
// messages in its message table say "Se-Pe" for the last mesh (never "Pe-Se" beside it). The
// template's messages name that mesh.
TEST_F(SetSheetsTest, OverviewSheetsNameEachMeshOneWay) {
  LoadExample();
  project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/null.qr8");
  kernel::CalcGearSet();
  foundation::CurrentCalc().AbortFlag = 0;
  for (uint16_t sheet : {kSheetQuick3, kSheetQuick4}) {
    SCOPED_TRACE(sheet);
    std::set<std::string> names;
    bool message = false;
    for (const auto& r : EntityRows([=] { DrawSetSheet(graphics::kDeviceText, sheet, 0); })) {
      if (r.size() < 4 || r[0] != "TEXT") continue;
      for (const char* n : {"Se-Pe", "Pe-Se", "Si-Pi", "Pi-Si"})
        if (r[3].find(n) != std::string::npos) names.insert(n);
      message = message || r[3].find("(Se-Pe)") != std::string::npos;
    }
    EXPECT_TRUE(message) << "the template's messages name the mesh Se-Pe";
    EXPECT_FALSE(names.count("Se-Pe") && names.count("Pe-Se"));
    EXPECT_FALSE(names.count("Si-Pi") && names.count("Pi-Si"));
  }
}

class WolfSymbolTest : public testing::SetDrawingsTest {};

TEST_F(WolfSymbolTest, StagesShowTheirValuesWithSignsAndTheSumShaftDoubled) {
  LoadExample();
  const auto& s = kernel::Doc().GearSetData;
  const auto rows = EntityRows([] { DrawWolfSymbol(1); });
  std::vector<std::string> texts;
  int lines = 0;
  for (const auto& r : rows) {
    if (r.size() >= 4 && r[0] == "TEXT") texts.push_back(r[3]);
    if (r[0] == "LINE") ++lines;
  }
  auto has = [&](const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  };
  auto sign = [](Real v) { return foundation::WithPlusSign(foundation::RealStr(v)); };
  EXPECT_TRUE(has("i0i= " + sign(s.InnerStage.i0)));
  EXPECT_TRUE(has("iSeC = " + sign(1 - s.OuterStage.i0)));
  // The ring-to-carrier ratios of the two stages differ, and so do their names.
  EXPECT_TRUE(has("iHiCi = " + sign(1 - 1 / s.InnerStage.i0)));
  EXPECT_TRUE(has("iHeCe = " + sign(1 - 1 / s.OuterStage.i0)));
  for (const std::string& t : texts) EXPECT_NE(t.rfind("iHC", 0), 0u) << t;
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_TRUE(has(sign(s.InnerStage.T[k]) + " Nm"));
    EXPECT_TRUE(has(sign(s.OuterStage.n[k]) + "/min"));
  }
  for (const char* name : {"Si", "Ci", "Hi", "Se", "Ce", "He", "H", "C"})
    EXPECT_TRUE(has(name)) << name;
  // 8 arrows: one line each, kind 0 two more for the cross bar, a sum shaft one more line (the
  // second of the pair). In the example's drive Se is idle: its stage carries no torque and has no
  // sum shaft, the inner stage has one.
  EXPECT_NE(SumShaft(s.InnerStage), 0);
  EXPECT_EQ(SumShaft(s.OuterStage), 0);
  int expected = 0;
  const int kinds[8] = {0, 1, 1, 0, 2, 2, 0, 0};
  const int shafts[8] = {1, 2, 3, 1, 2, 3, 0, 0};
  for (int a = 0; a < 8; ++a) {
    const int sum = a < 3 ? SumShaft(s.InnerStage) : a < 6 ? SumShaft(s.OuterStage) : -1;
    expected += 1 + (kinds[a] == 0 ? 2 : 0) + (shafts[a] == sum ? 1 : 0);
  }
  EXPECT_EQ(lines, expected);
}

TEST_F(WolfSymbolTest, SheetIsCleanDxf) {
  LoadExample();
  const std::string path = Draw(graphics::kDeviceDxf, "wolf", [] { DrawWolfSymbol(1); });
  ExpectReadableDxf(path, "wolf");
}

class SetDataTableTest : public testing::SetDrawingsTest {
 protected:
  // The text at (x, y) of the drawing, without the blank the tables put in front.
  static std::string TextAt(const std::vector<std::vector<std::string>>& rows, Real x, Real y) {
    for (const auto& r : rows)
      if (r.size() >= 4 && r[0] == "TEXT" && std::fabs(testing::Num(r[1]) - x) < 2e-3L &&
          std::fabs(testing::Num(r[2]) - y) < 2e-3L)
        return r[3].substr(1);
    return "<none>";
  }
};

TEST_F(SetDataTableTest, MeshSafetiesStandUnderTheirMembersAndTheRingKeepsItsSign) {
  LoadExample();
  const auto& g = kernel::Doc().GearSet;
  const auto rows = EntityRows([] { DrawSetDataTable(0); });
  // Strength table at (5, 50), h 1.6 (the sheet's tables with their descriptions): member columns Si, Pi, Pe, H, Se; row 5 is SH-PeH, row 6
  // SH-PeSe, row 10 SF-PeSe. The example's Se runs idle: mesh Se-Pe has no safety.
  const Real h = 1.6L, c = 0.9L * h;
  const Real xPe = 5 + c * (19 + 7 + 4 + 5 + 5), xSe = xPe + c * 10, xH = xPe + c * 5;
  auto rowY = [&](Real top, int n) { return top - 1.5L * h - 2 * h * n; };
  EXPECT_EQ(TextAt(rows, xPe, rowY(50, 5)), foundation::RealStrFixed(g.SH1[3], 3, 2));
  EXPECT_EQ(TextAt(rows, xH, rowY(50, 5)), foundation::RealStrFixed(g.SH2[3], 3, 2));
  EXPECT_EQ(TextAt(rows, xPe, rowY(50, 6)), "     -");
  EXPECT_EQ(TextAt(rows, xSe, rowY(50, 6)), "     -");
  EXPECT_EQ(TextAt(rows, xH, rowY(50, 6)), "");
  EXPECT_EQ(TextAt(rows, xSe, rowY(50, 10)), "     -");
  // Dimensions table at (5, 106): the ring's tip diameter negative, as stored.
  const Real xHd = 5 + c * (19 + 3 + 3 + 6 * 3);
  const std::string da = TextAt(rows, xHd, rowY(106, 7));
  EXPECT_EQ(da, foundation::LengthStrFixed(g.da[kernel::kMemberH], 3, 3));
  EXPECT_NE(da.find('-'), std::string::npos);
  EXPECT_EQ(TextAt(rows, 5, rowY(106, 1)), "no. of teeth");

  // The compact variant writes no descriptions.
  for (const auto& r : EntityRows([] { DrawSetDataTable(1); }))
    if (r.size() >= 4 && r[0] == "TEXT") {
      EXPECT_EQ(r[3].find("no. of teeth"), std::string::npos);
      EXPECT_EQ(r[3].find("safety factor"), std::string::npos);
    }
  ExpectReadableDxf(Draw(graphics::kDeviceDxf, "set_data", [] { DrawSetDataTable(0); }),
                    "set_data");
}

class SummaryTablesTest : public testing::SetDrawingsTest {
 protected:
  static std::vector<std::string> Texts(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::string> t;
    for (const auto& r : rows)
      if (r.size() >= 4 && r[0] == "TEXT") t.push_back(r[3]);
    return t;
  }
};

TEST_F(SummaryTablesTest, BearingTableLifeRowOnlyForKnownCodes) {
  LoadExample();
  auto& b = kernel::Doc().PlanetBearingData[1];
  ASSERT_TRUE(kernel::BearingRowDefined(1));
  struct Case {
    int reliability, method;
    bool lifeRow;
  };
  for (const Case& c : {Case{1, 1, true}, Case{0, 1, false}, Case{15, 1, false},
                        Case{-3, 1, false}, Case{1, 5, false}, Case{1, 65535, false}}) {
    b.ReliabilityIndex = static_cast<uint16_t>(c.reliability);
    b.LifeMethod = static_cast<uint16_t>(c.method);
    const auto texts = Texts(EntityRows([] { DrawPlanetBearingTable(1, 10, 100, 2); }));
    const bool has = std::any_of(texts.begin(), texts.end(),
                                 [](const std::string& t) { return t.rfind(" L", 0) == 0; });
    EXPECT_EQ(has, c.lifeRow) << c.reliability << " " << c.method;
  }
  b.ReliabilityIndex = 1;
  b.LifeMethod = 1;
  EXPECT_EQ(BearingLifeLabel(1), "L" + foundation::RealStr(kernel::ReliabilityTable[1].FailurePercent) + "a");
  // A row without a bearing: two rows only.
  b.Designation.clear();
  ASSERT_FALSE(kernel::BearingRowDefined(1));
  for (const auto& t : Texts(EntityRows([] { DrawPlanetBearingTable(1, 10, 100, 2); })))
    EXPECT_NE(t.rfind(" L", 0), 0u) << t;
}

TEST_F(SummaryTablesTest, OverviewTablesAreCleanDxf) {
  LoadExample();
  const auto& s = kernel::Doc().GearSetData;
  ASSERT_EQ(s.PowerSplit, 0);
  const auto texts = Texts(EntityRows([] { DrawDriveTable(10, 100, 2); }));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), " Pout=Pin+Pcontrol"), 0);
  // Mesh 4's safeties stand under Pe and Se.
  const auto strength = EntityRows([] { DrawStrengthTable(0, 100, 2); });
  const Real c = 0.9L * 2;
  const Real yPeSe = 100 - 3 - 4 * 6;
  std::string underPe, underSe;
  for (const auto& r : strength)
    if (r.size() >= 4 && r[0] == "TEXT" && std::fabs(testing::Num(r[2]) - yPeSe) < 1e-3L) {
      if (std::fabs(testing::Num(r[1]) - c * 25) < 1e-3L) underPe = r[3];
      if (std::fabs(testing::Num(r[1]) - c * 39) < 1e-3L) underSe = r[3];
    }
  // The example's Se runs idle: its mesh has no safety, right-aligned as the numbers are.
  EXPECT_EQ(underPe, "        -");
  EXPECT_EQ(underSe, "        -");

  const std::string path = Draw(graphics::kDeviceDxf, "overview_tables", [] {
    DrawBasicDataTable(0, 1, 28, 1.3L);
    DrawMemberGeometryTable(0, 17, 28, 1.3L);
    DrawMeshTable(68, 28, 1.3L);
    DrawDriveTable(106, 61, 1.3L);
    DrawStrengthTable(106, 50, 1.3L);
    DrawPlanetBearingTable(1, 105, 20, 1.1L);
    DrawPlanetBearingTable(2, 105, 10, 1.1L);
    DrawApplicationFactorTable(49, 35.2L, 1.3L);
    DrawBacklashTable(137, 70, 1.3L);
    DrawSlidingTable(137, 90, 1.3L);
  });
  ExpectReadableDxf(path, "overview_tables");
}

}  // namespace
}  // namespace qir8::setdrawings
