// The mesh sheets of the example's meshes: which rows the unit system and the calculation method
// bring, the small strength tables, the refusal of a ring with its pinion's tooth count, and the
// spoked sketch of gear 2, which needs a hub inside the blank's inside diameter.
#include <gtest/gtest.h>

#include <set>

#include "drawings/mesh_sheets.h"
#include "drawings/mesh_tables.h"
#include "example_mesh.h"
#include "kernel/document.h"

namespace qir8::drawings::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

// The text entity list writes the OEM beta (0xE1) as the screen shows it.
#define kBetaText "\xC3\x9F"

class MeshSheetsTest : public ExampleMeshTest {};

TEST_F(MeshSheetsTest, GeometrySheetGainsThePnRowInImperialUnits) {
  ASSERT_TRUE(LoadExampleMesh(kernel::kMeshSiPi));
  for (uint16_t units : {0, 1}) {
    SCOPED_TRACE(units);
    foundation::WinConfig.UnitSystem = units;
    const auto rows = Rows("geo" + std::to_string(units),
                           [](uint16_t device) { DrawMeshGeometrySheet(device, "1=Si", "2=Pi"); });
    ASSERT_FALSE(rows.empty());
    // Checks both directions: the row must appear with units 1 and must be absent with units 0.
    EXPECT_EQ(FindText(rows, " Pn") != nullptr, units == 1);
    // The leading blanks are part of the labels. "1=Si" stands here with four and below with
    // three, for two different places on the sheet.
    for (const char* always : {" basic rack", " eps.beta", "    1=Si", "  2 max", " eps.gamma", " zeta f", " dFa"})
      EXPECT_NE(FindText(rows, always), nullptr) << always;
    EXPECT_NE(FindText(rows, "   1=Si"), nullptr);  // the basic rack's column of gear 1
  }
}

TEST_F(MeshSheetsTest, StrengthSheetRowsFollowTheCalculationMethod) {
  ASSERT_TRUE(LoadExampleMesh(kernel::kMeshSiPi));
  // One line per method, one column per group of rows. Method 4 brings every group and method 3
  // none of them; method 2 keeps the root rows and fma but has no fsh.
  struct Case {
    int16_t method;
    bool rootRows, fsh, fma, iso, bedding, endRelief;
  } cases[] = {{1, true, true, true, false, true, true},
               {2, true, false, true, false, false, false},
               {3, false, false, false, false, false, false},
               {4, true, true, true, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // The mesh is loaded once and only the method code changes, without a new calculation. Which
    // rows appear is tested here, not their values.
    Doc().PairWorkData.CalcMethodCode = c.method;
    // Held at the same value for every method, so that the fsh row can differ by the method alone.
    Doc().PairWorkData.InputFsh = 0;
    const auto rows = Rows("str" + std::to_string(c.method),
                           [](uint16_t device) { DrawMeshStrengthSheet(device, "Si", "Pi"); });
    ASSERT_FALSE(rows.empty());
    auto has = [&](const std::string& t) { return FindText(rows, t) != nullptr; };
    EXPECT_EQ(has(" sFn"), c.rootRows);
    EXPECT_EQ(has(" xeF"), c.rootRows);
    EXPECT_EQ(has(" fsh"), c.fsh);
    EXPECT_EQ(has(" fma"), c.fma);
    EXPECT_EQ(has(" YB"), c.iso);
    EXPECT_EQ(has(" ZD"), c.iso);
    EXPECT_EQ(has(" Sigma-F0 = Ft /(b*mn) * YF * YS(g)* Y" kBetaText " * YB * YDT"), c.iso);
    // The two forms of the formula exclude each other, so each method must show exactly one. They
    // also differ in a blank after the slash, which the search texts must keep.
    EXPECT_EQ(has(" Sigma-F0 = Ft / (b*mn) * YF * YS * Y" kBetaText), !c.iso);
    EXPECT_EQ(has(" bedding"), c.bedding);
    EXPECT_EQ(has(" end relief"), c.endRelief);
    // Shares the end relief column, because both rows are expected for the same methods.
    EXPECT_EQ(has(" supporting effect"), c.endRelief);
    for (const char* always : {" drive", " MATERIAL", " FORCES", " K FACTORS", " Z FACTORS", " Dimensions",
                               " SH1,2 = Sigma-HG1,2 / Sigma-H1,2", " crowning"})
      EXPECT_TRUE(has(always)) << always;
  }
}

TEST_F(MeshSheetsTest, StrengthSheetRefusesARingWithItsPinionsToothCount) {
  ASSERT_TRUE(LoadExampleMesh(kernel::kMeshPeH));
  // A ring has a negative tooth count, so this gives it as many teeth as its pinion. Nothing else
  // of the loaded mesh changes.
  Doc().PairWorkData.z[2] = -Doc().PairWorkData.z[1];
  const std::string path = Target("refused", "dxf");
  DrawMeshStrengthSheet(graphics::kDeviceDxf, "Pe", "H");
  EXPECT_TRUE(scoped.dialogs.Showed("No strength calculation if z2=-z1 !"));
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(MeshSheetsTest, CancelledOrFatalDrawsNothing) {
  ASSERT_TRUE(LoadExampleMesh(kernel::kMeshSiPi));
  foundation::WinConfig.BatchCadOutput = 0;  // the save dialog asks, and the script cancels it
  scoped.dialogs.texts = {{false, ""}};
  const std::string path = Target("cancel", "dxf");
  DrawMeshGeometrySheet(graphics::kDeviceDxf, "1=Si", "2=Pi");
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_FALSE(fs::exists(path));
  // With the flag cleared and the dialog off again, the fatal flag is the only thing left that can
  // stop the second drawing.
  CurrentCalc().AbortFlag = 0;
  foundation::WinConfig.BatchCadOutput = 1;
  CurrentCalc().FatalFlag = 1;
  DrawMeshStrengthSheet(graphics::kDeviceDxf, "Si", "Pi");
  EXPECT_FALSE(fs::exists(Target("cancel", "dxf")));
  // Global state, put back for whatever runs next.
  CurrentCalc().FatalFlag = 0;
}

// Gear 2 external, root 100, bore dsh, blank inside diameter di: the rim is (100 - di)/2 thick and
// the hub dsh + 2 rim; spokes only where the hub lies inside di.
TEST_F(MeshSheetsTest, SpokesOnlyWhenTheHubLiesInsideTheInsideDiameter) {
  // Traced: 10 and 80 give a rim of 10 and a hub of 30, inside 80, so four spokes with two edges
  // each. 20 and 60 give a hub of exactly 60, and touching is not inside. 30 and 40 give 90, and
  // 90 and 80 give 110, both too large. With dsh 0 the hub of 20 would fit, but without a bore no
  // spokes are drawn.
  struct Case {
    Real dsh, di;
    size_t spokeEdges;
  } cases[] = {{10, 80, 8}, {20, 60, 0}, {30, 40, 0}, {0, 80, 0}, {90, 80, 0}};
  auto& w = Doc().PairWorkData;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dsh " << static_cast<double>(c.dsh) << " di " << static_cast<double>(c.di));
    // Starts from an empty record, so the picture depends only on the fields set here and nothing
    // stays from the case before.
    w = kernel::PairWorkRecord{};
    w.mn = 2, w.a = 90;
    w.z[1] = 40, w.z[2] = 50;
    w.d[1] = 80, w.d[2] = 100, w.da[1] = 84, w.da[2] = 104, w.df[1] = 75, w.df[2] = 100;
    w.BodyDiameter[2] = c.dsh;
    w.di[2] = c.di;
    const auto rows = DrawRows([] { DrawMeshPicture(0, 0, 1); }, "spokes");
    // The two centre crosses are four lines; the rest are spoke edges, each 0.75 rim wide apart.
    EXPECT_EQ(OfKind(rows, "LINE").size(), 4 + c.spokeEdges);
    if (c.spokeEdges) {
      // For dsh 10 and di 80: rim 10, hub 30, half 3.75.
      const Real rim = (100 - c.di) / 2, hub = c.dsh + 2 * rim, half = 0.75L * rim / 2;
      // An edge runs beside the spoke's centre line at the distance half, so Pythagoras gives
      // where it meets the hub circle and the inside circle: from = sqrt(225 - 14.06) = 14.52 and
      // to = sqrt(1600 - 14.06) = 39.82.
      const Real from = std::sqrt(hub * hub / 4 - half * half), to = std::sqrt(c.di * c.di / 4 - half * half);
      // Gear 2's centre is at y = 90, the centre distance set above. One upright and one level
      // edge are checked by position; the count above covers the others.
      EXPECT_TRUE(HasLine(rows, -half, 90 + from, -half, 90 + to));
      EXPECT_TRUE(HasLine(rows, to, 90 + half, from, 90 + half));
      // Exactly one circle of the hub's radius, 15 in the drawn case: a hub repeated for each
      // spoke would fail.
      size_t hubCircles = 0;
      for (const auto& r : OfKind(rows, "CIRCLE"))
        if (std::fabs(r.num(3) - hub / 2) < 1e-9L) ++hubCircles;
      EXPECT_EQ(hubCircles, 1u);
    }
  }
}

TEST(MeshTablesTest, MaterialNoteIsTheTextInTheFirstParentheses) {
  // A missing closing parenthesis gives the rest of the name, and a name without parentheses gives
  // an empty note.
  const std::pair<const char*, const char*> cases[] = {{"18CrNiMo7-6 (1.6587)", "1.6587"},
                                                       {"42CrMo4 (1.7225", "1.7225"},
                                                       {"C45", ""},
                                                       {"a (b) (c)", "b"},
                                                       {"()", ""}};
  for (const auto& [name, note] : cases) EXPECT_EQ(MaterialNote(name), note) << name;
}

TEST_F(MeshSheetsTest, BasicRackTableRowsAndTextHeight) {
  // A feature on one gear is enough to add its rows. The height does not follow the row count: 11
  // rows with a chamfer keep 1.2, while 10 rows with stock shrink to 1.2 * 0.88 = 1.056.
  struct Case {
    const char* name;
    std::function<void(kernel::PairWorkRecord&)> set;
    size_t rows;
    Real height;
  } cases[] = {
      {"plain", [](kernel::PairWorkRecord&) {}, 8, 1.2L},
      {"chamfer on gear 2", [](kernel::PairWorkRecord& w) { w.ChamferFlag[2] = 1; }, 11, 1.2L},
      {"protuberance, chamfer and stock on gear 1",
       [](kernel::PairWorkRecord& w) { w.prP0mn[1] = 0.1L, w.ChamferFlag[1] = 1, w.q[1] = 0.2L; }, 16, 1.2L * 0.88L},
      {"stock tolerance on gear 1", [](kernel::PairWorkRecord& w) { w.Aq[1] = 0.05L; }, 10, 1.2L * 0.88L},
  };
  // The 16 labels the table can show. A text counts only if it equals a label in full, so " pr"
  // and " prP0/mn" stay apart and values or headings are left out.
  const std::set<std::string> labels = {" hfP0/mn", " hfP0=ha", " haP0/mn", " haP0=hf", " raP0/mn", " raP0=rf",
                                        " rfP0/mn", " rfP0=ra", " prP0/mn", " pr",       " al.prP0", " hFfP0/mn",
                                        " hFfP0",   " al.kP0",  " q",       " q tol"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a fresh record the flags of one case would add rows to the next.
    kernel::Doc().PairWorkData = kernel::PairWorkRecord{};
    c.set(kernel::Doc().PairWorkData);
    const auto rows = DrawRows([] { DrawBasicRackTable("Si", "Pi", 133, 66, 1.2L); }, "rack");
    size_t n = 0;
    for (const auto& r : OfKind(rows, "TEXT"))
      if (labels.count(r.f[3])) ++n;
    EXPECT_EQ(n, c.rows);
    const Row* first = FindText(rows, " hfP0/mn");
    const Row* second = FindText(rows, " hfP0=ha");
    // Stops here if a label is missing, since both pointers are used below.
    ASSERT_TRUE(first && second);
    // The table sets its lines two text heights apart, so the distance between the first two shows
    // the height used: 2.4 at 1.2 and 2.112 at 1.056.
    EXPECT_NEAR(static_cast<double>(first->num(2) - second->num(2)), static_cast<double>(2 * c.height), 1e-5);
  }
}

}  // namespace
}  // namespace qir8::drawings::testing
