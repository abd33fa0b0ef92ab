// The tooth contact view of the example's Si-Pi mesh through the text entity list: C on the
// drawing's pitch circle, A and E on the usable tip circles and on the line of action, B and D only
// above a contact ratio of 1.05, and an end of contact left out where the line misses its circle.
#include <gtest/gtest.h>

#include "drawings/tooth_contact.h"
#include "drawings/tooth_drawings.h"
#include "drawings_test_env.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "support/example_project.h"

namespace qir8::drawings::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

class ToothContactTest : public DrawingsTest {
 protected:
  void SetUp() override {
    DrawingsTest::SetUp();
    ASSERT_EQ(qir8::testing::LoadExampleProject(kernel::kMeshSiPi), "");
    ProgramState.TempDir = dir_.string();
    ProgramState.CadDir = dir_.string();
  }
  std::vector<Row> Contact() {
    foundation::CurrentProject().CurrentFileName = (dir_ / "contact").string();
    ToothDrawingMenu(graphics::kDeviceText, 2, kToothChoiceContact, 1, 1);
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    return ReadRows(dir_ / "contact.txt");
  }
  // Centre of the marker circle whose label stands at (x - mn/10, y + mn/8).
  bool Marker(const std::vector<Row>& rows, const std::string& label, Real* x, Real* y) {
    const Row* t = FindText(rows, label);
    if (!t) return false;
    const Real mn = Doc().PairWorkData.mn;
    for (const Row& r : OfKind(rows, "CIRCLE"))
      if (std::fabs(r.num(3) - mn / 15) < 1e-6L && std::fabs(r.num(1) - mn / 10 - t->num(1)) < 1e-5L &&
          std::fabs(r.num(2) + mn / 8 - t->num(2)) < 1e-5L) {
        *x = r.num(1), *y = r.num(2);
        return true;
      }
    return false;
  }
};

TEST_F(ToothContactTest, PointsLieOnTheirCirclesAndTheLineOfAction) {
  const auto& w = Doc().PairWorkData;
  const auto rows = Contact();
  const Real aD = w.DrawCentreDistance, al = w.alphawt;
  // The line of action through the tangent points of both base circles.
  const Real t1x = -std::sin(al) * w.db[1] / 2, t1y = std::cos(al) * w.db[1] / 2;
  const Real t2x = std::sin(al) * w.db[2] / 2, t2y = aD - std::cos(al) * w.db[2] / 2;
  auto offLine = [&](Real x, Real y) {
    return std::fabs((t2x - t1x) * (y - t1y) - (t2y - t1y) * (x - t1x)) / std::hypot(t2x - t1x, t2y - t1y);
  };
  bool found = false;
  for (const Row& r : OfKind(rows, "CIRCLE"))
    if (std::fabs(r.num(3) - w.mn / 15) < 1e-6L && std::fabs(r.num(1)) < 1e-6L &&
        std::fabs(r.num(2) - w.DrawPitchDiameter[1] / 2) < 1e-6L)
      found = true;
  EXPECT_TRUE(found) << "C at dwG1/2";
  Real ax, ay, ex, ey;
  ASSERT_TRUE(Marker(rows, "A", &ax, &ay));
  ASSERT_TRUE(Marker(rows, "E", &ex, &ey));
  EXPECT_NEAR(static_cast<double>(std::hypot(ex, ey)), static_cast<double>(w.dNa[1] / 2), 1e-5);
  EXPECT_NEAR(static_cast<double>(std::hypot(ax, ay - aD)), static_cast<double>(w.dNa[2] / 2), 1e-5);
  EXPECT_LT(offLine(ax, ay), 1e-5L);
  EXPECT_LT(offLine(ex, ey), 1e-5L);
  // Approach before C, recess after it along the direction (cos, sin) of the pressure angle.
  const Real cy = w.DrawPitchDiameter[1] / 2;
  EXPECT_LT(ax * std::cos(al) + (ay - cy) * std::sin(al), 0);
  EXPECT_GT(ex * std::cos(al) + (ey - cy) * std::sin(al), 0);
  Real bx, by;
  EXPECT_EQ(Marker(rows, "B", &bx, &by), w.epsalpha > 1.05L);
  EXPECT_EQ(Marker(rows, "D", &bx, &by), w.epsalpha > 1.05L);
}

TEST_F(ToothContactTest, ContactRatioAtMostOneAndAMissedTipCircle) {
  auto& w = Doc().PairWorkData;
  w.epsalpha = 1.05L;
  // A usable tip circle of gear 1 inside its base circle: the line of action never reaches it.
  w.dNa[1] = 0.5L * w.db[1];
  const auto rows = Contact();
  Real x, y;
  EXPECT_FALSE(Marker(rows, "E", &x, &y));
  EXPECT_EQ(FindText(rows, "E"), nullptr);
  EXPECT_TRUE(Marker(rows, "A", &x, &y));
  EXPECT_FALSE(Marker(rows, "B", &x, &y));
  EXPECT_FALSE(Marker(rows, "D", &x, &y));
}

TEST_F(ToothContactTest, ViewExtentsFollowTheToothCounts) {
  auto& w = Doc().PairWorkData;
  w.mn = 2;
  w.DrawTipDiameter[1] = 40;
  w.DrawTipDiameter[2] = 100;
  struct Case {
    int32_t z1, z2;
    Real W, Y1, Y2;
  };
  const Real deg = 3.14159265358979323846L / 180;
  const Case cases[] = {
      // |z2| <= 7 takes 720/7 degrees; 12 teeth on gear 1 take 540/12 degrees, 11 the logarithmic angle.
      {12, 5, std::sin(720.0L / 7 * deg) * 50 + 2, 20 - 1.2L * ((1 - std::cos(45 * deg)) * 20 + 4),
       20 + 1.2L * ((1 - std::cos(std::log(5.0L) * 0.7L * 72 * deg)) * 50 + 2)},
      {11, 40, std::sin(18 * deg) * 50 + 2, 20 - 1.2L * ((1 - std::cos(std::log(11.0L) * 0.6L * 360 / 11 * deg)) * 20 + 4),
       20 + 1.2L * ((1 - std::cos(18 * deg)) * 50 + 2)},
      {12, -15, 1.1L * (std::sin(48 * deg) * 50 + 2), 20 - 1.2L * ((1 - std::cos(45 * deg)) * 20 + 4),
       20 + 1.2L * ((1 - std::cos(std::log(15.0L) * 0.7L * 24 * deg)) * 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.z1) + "/" + std::to_string(c.z2));
    w.z[1] = c.z1, w.z[2] = c.z2;
    EXPECT_NEAR(static_cast<double>(ContactViewHalfWidth()), static_cast<double>(c.W), 1e-9);
    EXPECT_NEAR(static_cast<double>(ContactViewBottom()), static_cast<double>(c.Y1), 1e-9);
    EXPECT_NEAR(static_cast<double>(ContactViewTop()), static_cast<double>(c.Y2), 1e-9);
  }
}

}  // namespace
}  // namespace qir8::drawings::testing
