// The life and safety diagrams of one mesh: the torque limit search, the life axis, the refusals,
// the labels in imperial units, and the pair's own results restored however a diagram ends.
#include <gtest/gtest.h>

#include <cmath>

#include "drawings/mesh_diagrams.h"
#include "example_mesh.h"
#include "kernel/document.h"
#include "kernel/pair_calc.h"
#include "kernel/strength.h"

namespace qir8::drawings::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

// The results a diagram must leave as they were.
struct Results {
  // Values copied out of the document, so a snapshot stays as it was when a later drawing changes
  // the document.
  Real T1, T2, P, SF1, SF2, SH1, SH2, tF1, tF2, tH1, tH2, Ft;
  int32_t q1, q2;
  // The braces fill the fields by position. A field added or moved above must get the same place
  // here, since two swapped Reals would still compile.
  static Results Take() {
    const auto& o = Doc().PairOperatingData;
    const auto& w = Doc().PairWorkData;
    return {o.T[1], o.T[2], o.P, o.SF[1], o.SF[2], o.SH[1], o.SH[2], o.tF[1], o.tF[2], o.tH1[1], o.tH1[2], w.Ft,
            w.Quality[1], w.Quality[2]};
  }
  // Compared without tolerance: a result that comes back only nearly equal fails, and so does a
  // nan. The two arrays must keep the same order, because the index in the message is the only
  // name a value gets; "value 3" is SF1.
  void ExpectEqual(const Results& b) const {
    const Real mine[] = {T1, T2, P, SF1, SF2, SH1, SH2, tF1, tF2, tH1, tH2, Ft};
    const Real theirs[] = {b.T1, b.T2, b.P, b.SF1, b.SF2, b.SH1, b.SH2, b.tF1, b.tF2, b.tH1, b.tH2, b.Ft};
    for (size_t i = 0; i < std::size(mine); ++i) EXPECT_EQ(mine[i], theirs[i]) << "value " << i;
    EXPECT_EQ(q1, b.q1);
    EXPECT_EQ(q2, b.q2);
  }
};

class MeshDiagramsTest : public ExampleMeshTest {};

TEST(MeshDiagramLimitsTest, LifeAxisEndsAtTwoBillionCyclesOrOneHundredThousandHours) {
  // At 1500 the cycles decide: 2e9 / 1500 / 60 = 22222.2 h. At 333.3 they would allow about 100010
  // h, just over the cap, so the cap holds. Zero speed must give the cap too, not a division by
  // zero.
  const std::pair<Real, Real> cases[] = {{1500, 2e9L / 1500 / 60}, {100, 100000}, {333.3L, 100000}, {0, 100000}};
  for (const auto& [n1, hours] : cases) EXPECT_NEAR(static_cast<double>(DiagramLifeLimit(n1)), static_cast<double>(hours), 1e-9) << static_cast<double>(n1);
  EXPECT_NEAR(static_cast<double>(DiagramLifeLimit(1500)), 22222.22, 0.01);
}

TEST(MeshDiagramLimitsTest, LifeTextNamesInfiniteFractureAndPitting) {
  // Enough cycles give "infinite" even at a safety of 0.5. With zero cycles, a safety below 1
  // names the failure: fracture for kinds 1 and 2, pitting for 3 and 4. A safety of exactly 1.0 is
  // no failure and prints its hours, and so does 0.9 once there are cycles to count.
  struct Case {
    int kind;
    Real cycles, safety, hours;
    const char* text;
  } cases[] = {{1, 1e10L, 0.5L, 0, "infinite"}, {3, 2e10L, 2, 100, "infinite"}, {1, 0, 0.8L, 0, "fraction"},
               {2, 0, 0.8L, 0, "fraction"},     {3, 0, 0.8L, 0, "Pitting"},     {4, 0, 0.8L, 0, "Pitting"},
               {4, 0, 1.0L, 0, "0h"},           {1, 5e6L, 0.9L, 1234, "1234h"}};
  for (const Case& c : cases)
    EXPECT_EQ(LifeText(c.kind, c.cycles, c.safety, c.hours), c.text) << c.kind << " " << c.text;
}

TEST_F(MeshDiagramsTest, TorqueLimitStopsAtTheFirstWeakSafetyAndKeepsT1) {
  ASSERT_TRUE(LoadExampleMesh(kernel::kMeshSiPi));
  auto& o = Doc().PairOperatingData;
  const Real t1 = o.T[1], p = o.P;
  const Real limit = FindDiagramTorqueLimit();
  // The search works on the document's own torque and power, so both must be back when it returns.
  EXPECT_EQ(o.T[1], t1);
  EXPECT_EQ(o.P, p);
  ASSERT_GT(limit, t1);
  // Recovers how many steps of 1.2 the search took. The next check then proves that the limit lies
  // on that grid: 1.728 * T1 gives 3 steps and a ratio of 1, while 1.8 * T1 would also round to 3
  // but give 1.042.
  const int steps = static_cast<int>(std::lround(std::log(limit / t1) / std::log(1.2L)));
  EXPECT_NEAR(static_cast<double>(limit / (t1 * std::pow(1.2L, steps))), 1.0, 1e-12);
  // Repeats one trial of the search independently. T and P must move together: 100 at n = 1500
  // gives P = 15.71. The document keeps the tried torque afterwards, so the restore checks stand
  // before the first call.
  auto weak = [&](Real t) {
    o.T[1] = t;
    o.P = t * 2 * 3.14159265358979323846L * o.n[1] / 60000;
    kernel::CalcPairStrength();
    return o.SH[1] < 0.6L || o.SH[2] < 0.6L || o.SF[1] < 0.4L || o.SF[2] < 0.4L;
  };
  // Brackets the limit: it is weak itself, and one step lower nothing is weak yet.
  EXPECT_TRUE(weak(limit));
  EXPECT_FALSE(weak(limit / 1.2L));
  // Fewer than 101 steps means that a weak safety ended the search, not its last step, which the
  // next test reaches.
  EXPECT_LT(steps, 101);
}

TEST_F(MeshDiagramsTest, APairThatNeverWeakensReachesT1TimesOnePointTwoToThe101) {
  ASSERT_TRUE(LoadExampleMesh(kernel::kMeshSiPi));
  auto& o = Doc().PairOperatingData;
  // Life factors entered far above 1 keep every safety high at any torque of the search.
  o.LifeFactorMode = 1;
  o.YNT[1] = o.YNT[2] = o.ZNT[1] = o.ZNT[2] = 1e12L;
  kernel::CalcPairStrength();
  const Real t1 = o.T[1];
  // Checked as a ratio because 1.2^101 is about 1e8, where an absolute tolerance would mean
  // little.
  EXPECT_NEAR(static_cast<double>(FindDiagramTorqueLimit() / (t1 * std::pow(1.2L, 101))), 1.0, 1e-12);
  EXPECT_EQ(o.T[1], t1);
}

TEST_F(MeshDiagramsTest, RefusalsDrawNothing) {
  struct Case {
    uint16_t kind;
    std::function<void()> set;
    const char* message;
  } cases[] = {{2, [] { Doc().PairOperatingData.T[1] = 0; }, "Not for a mesh without torque: "},
               {1, [] { Doc().PairOperatingData.n[1] = 0; }, "Not for n=0 !"},
               {1, [] { Doc().PairOperatingData.LifeFactorMode = 1; }, "Not for input YNT, ZNT !"}};
  // The mesh is loaded anew for each case and changed only afterwards, so each refusal has a
  // single cause and no setting carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ASSERT_TRUE(LoadExampleMesh(kernel::kMeshSiPi));
    c.set();
    const std::string path = Target("refused", "dxf");
    DrawMeshDiagram(c.kind, graphics::kDeviceDxf, "S-Pi");
    EXPECT_TRUE(scoped.dialogs.Showed(c.message));
    EXPECT_FALSE(fs::exists(path));
  }
}

// Every way out (drawn, cancelled at the file choice, cancelled at the device choice) leaves the
// pair with the results of its own inputs.
TEST_F(MeshDiagramsTest, ThePairsResultsAreRestoredOnEveryWayOut) {
  ASSERT_TRUE(LoadExampleMesh(kernel::kMeshSiPi));
  const Results before = Results::Take();
  for (uint16_t kind : {1, 2, 3}) {
    SCOPED_TRACE(kind);
    // Cleared for each kind, so that the check after the drawing sees only what this drawing did.
    CurrentCalc().AbortFlag = 0;
    const std::string path = Target("diagram" + std::to_string(kind), "txt");
    DrawMeshDiagram(kind, graphics::kDeviceText, "S-Pi");
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);

    EXPECT_TRUE(fs::exists(path));
    Results::Take().ExpectEqual(before);
  }
  for (uint16_t kind : {1, 2}) {
    SCOPED_TRACE(kind);
    CurrentCalc().AbortFlag = 0;
    foundation::WinConfig.BatchCadOutput = 0;  // the save dialog asks; the script cancels
    scoped.dialogs.texts = {{false, ""}};
    DrawMeshDiagram(kind, graphics::kDeviceDxf, "S-Pi");
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    Results::Take().ExpectEqual(before);
    // Without this the flag left by the first cancel would satisfy the check after the second.
    CurrentCalc().AbortFlag = 0;
    scoped.dialogs.choices = {0};  // Cancel in the device choice
    // Device 0 makes the call ask for the device, which brings the second way to cancel.
    DrawMeshDiagram(kind, 0, "S-Pi");
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    Results::Take().ExpectEqual(before);
    // The setting is global. The checks in this loop are EXPECTs, so this line is reached even
    // after one fails.
    foundation::WinConfig.BatchCadOutput = 1;
  }
}

TEST_F(MeshDiagramsTest, KindZeroAsksAndImperialLabelsTheTorqueAxisInLbfin) {
  ASSERT_TRUE(LoadExampleMesh(kernel::kMeshSiPi));
  const Results before = Results::Take();
  foundation::WinConfig.UnitSystem = 1;
  // Answers the question that kind 0 raises; the title looked for below shows that the choice led
  // to the safety diagram.
  scoped.dialogs.choices = {2};
  const auto rows = Rows("imperial", [](uint16_t device) { DrawMeshDiagram(0, device, "S-Pi"); });
  ASSERT_FALSE(rows.empty());
  EXPECT_NE(FindText(rows, " T1 [lbfin]"), nullptr);
  EXPECT_NE(FindText(rows, "safety factor for tooth breakage/pitting S-Pi"), nullptr);
  bool legend = false;
  // Matches only at the start of a text, whatever value follows the equals sign.
  for (const auto& r : OfKind(rows, "TEXT")) legend = legend || r.f[3].rfind("T1 =", 0) == 0;
  EXPECT_TRUE(legend);
  Results::Take().ExpectEqual(before);
}

}  // namespace
}  // namespace qir8::drawings::testing
