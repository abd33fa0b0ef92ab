// The kinematic text block against speeds worked out here from the tooth counts by Willis'
// equation, for the example set in two drive definitions, and its edge cases on set records.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "foundation/number_text.h"
#include "kernel/document.h"
#include "setdrawings/kinematic_text.h"
#include "setdrawings_test_env.h"

namespace qir8::setdrawings::testing {
namespace {

using kernel::Doc;


// Draws the block through the CAD calls and reads it back as rows of text, so the tests see what
// lands in a drawing. Results are checked against speeds worked out here or against records filled
// by hand.
class KinematicTextTest : public SetDrawingsTest {
 protected:
  // The block's lines as written (text of every TEXT row), in order.
  std::vector<std::string> BlockLines() {
    std::vector<std::string> lines;
    for (const auto& row : EntityRows([] {
           graphics::CadSetTextStyle(0, 0, 2, 1.5L);
           graphics::CadMoveTo(130, 110);
           DrawKinematicTextBlock();
         }))
      if (row.size() >= 4 && row[0] == "TEXT") lines.push_back(row[3]);
    return lines;
  }
};

// The number after "label" in the line that starts with it; NaN when no line does.
Real ValueOf(const std::vector<std::string>& lines, const std::string& label) {
  // The label must stand at the very start of the line, so "nC = " is not found inside another
  // label. What follows still carries its unit, as in "250/min".
  for (const auto& l : lines)
    if (l.rfind(label, 0) == 0) return Num(l.substr(label.size()));
  return NAN;
}

// The tolerance is relative plus a small absolute part: an expected 250 may be off by 0.2501, an
// expected 0 by 0.0001.
void ExpectNear(const std::vector<std::string>& lines, const std::string& label, Real expected) {
  SCOPED_TRACE(label);
  const Real got = ValueOf(lines, label);
  // A missing line ends only this helper; the caller goes on to its next label.
  ASSERT_FALSE(std::isnan(got)) << "no line " << label;
  // RealStr keeps about four significant digits.
  EXPECT_NEAR(got, expected, 1e-3L * std::fabs(expected) + 1e-4L);
}

// The hand-worked block of the current drive: speeds by Willis, planets by their meshes with Si
// (nPi0 - nC = -zSi/zPi (nSi - nC)) and with H (nPe0 - nC = -zH/zPe (nH - nC)), velocities
// v = n * r * 2 pi / 60000 m/s.
void ExpectWorkedBlock(const std::vector<std::string>& lines) {
  const auto& s = Doc().GearSetData;
  const auto& g = Doc().GearSet;
  const auto n = WillisSpeeds(s.DriveIn, s.nIn, s.DriveControlled, s.nControlled);
  // Must come before the fixed indices below, the highest being 34. The count includes the ratio
  // line, so the output has to turn.
  ASSERT_EQ(lines.size(), 35u);
  const std::map<int, std::string> names = {{1, "Si"}, {2, "C"}, {3, "H"}, {4, "Se"}};
  EXPECT_EQ(lines[0], "n in = " + foundation::RealStr(s.nIn) + "/min (" + names.at(s.DriveIn) + ")");
  EXPECT_NE(lines[1].find("/min (" + names.at(s.DriveOut) + ")"), std::string::npos) << lines[1];
  ExpectNear(lines, "n out = ", n[s.DriveOut]);
  ExpectNear(lines, "i = ", s.nIn / n[s.DriveOut]);
  ExpectNear(lines, "nSi = ", n[1]);
  ExpectNear(lines, "nC = ", n[2]);
  ExpectNear(lines, "nH = ", n[3]);
  ExpectNear(lines, "nSe = ", n[4]);
  // Gears are numbered differently from shafts: H is gear 4 but shaft 3, Se is gear 5 but shaft 4.
  const Real zSi = g.z[1], zPi = g.z[2], zPe = g.z[3], zH = g.z[4];
  // With 30 and 17 teeth, nSi = -250 and nC = 100 this gives 100 + 30/17 * 350 = 717.6/min.
  const Real nPi0 = n[2] - zSi / zPi * (n[1] - n[2]);
  // zH is negative for the ring, so the planet turns the same way as H relative to the carrier:
  // -72 and 18 teeth give a factor of +4.
  const Real nPe0 = n[2] - zH / zPe * (n[3] - n[2]);
  ExpectNear(lines, "nPi0 = ", nPi0);
  ExpectNear(lines, "nPiC = ", nPi0 - n[2]);
  ExpectNear(lines, "nPe0 = ", nPe0);
  ExpectNear(lines, "nPeC = ", nPe0 - n[2]);
  auto v = [](Real speed, Real radius) { return speed * radius * 2 * kPi / 60000; };
  ExpectNear(lines, "vSi = ", v(n[1], g.d[1] / 2));
  ExpectNear(lines, "vCi = ", v(n[2], std::fabs(g.a[1])));
  ExpectNear(lines, "vCe = ", v(n[2], std::fabs(g.a[3])));
  ExpectNear(lines, "vH = ", v(n[3], std::fabs(g.d[4]) / 2));
  ExpectNear(lines, "vSe = ", v(n[4], g.dw2[4] / 2));
  ExpectNear(lines, "rCi = ", std::fabs(g.a[1]));
  ExpectNear(lines, "rCe = ", std::fabs(g.a[3]));
  // The radius keeps the ring's negative sign, while vH above is worked out from its absolute
  // value.
  ExpectNear(lines, "rH = ", g.d[4] / 2);
  EXPECT_EQ(lines[28], "zSe = " + foundation::RealStr(g.z[5]));
  // The spacer rows hold one blank each and count as lines, so they shift the indices of what
  // follows.
  for (int i : {6, 15, 23, 29}) EXPECT_EQ(lines[static_cast<size_t>(i)], " ") << i;
  EXPECT_EQ(lines[34].substr(0, 6), "vSe = ");
  EXPECT_EQ(lines[34].substr(lines[34].size() - 4), " m/s");
}

TEST_F(KinematicTextTest, ExampleSetInItsOwnDriveMatchesWillis) {
  LoadExample();
  ASSERT_NE(Doc().GearSetData.nOut, 0);
  ExpectWorkedBlock(BlockLines());
}

TEST_F(KinematicTextTest, CarrierInputWithSunControlledMatchesWillis) {
  LoadExample();
  auto& s = Doc().GearSetData;
  s.DriveIn = kernel::kShaftC;
  s.DriveControlled = kernel::kShaftSi;
  s.DriveOut = kernel::kShaftSe;
  s.DriveFree = kernel::kShaftH;
  s.nIn = 100;
  s.nControlled = -250;
  s.PowerSplit = 0;
  // The drive definition has to be complete before this call, so that the stored speeds belong to
  // it.
  kernel::CalcGearSet();
  ASSERT_EQ(foundation::CurrentCalc().FatalFlag, 0);
  const auto lines = BlockLines();
  ExpectWorkedBlock(lines);
  EXPECT_EQ(lines[0], "n in = 100/min (C)");
  EXPECT_EQ(lines[3], "n control = -250/min (Si)");
}

TEST(PitchLineVelocity, IsSpeedTimesRadiusInMetresPerSecond) {
  // The argument is the product of speed in 1/min and radius in mm: 50000 * 2 pi / 60000 = 5.236
  // m/s.
  EXPECT_NEAR(PitchLineVelocity(1000 * 50), 5.235987755982988L, 1e-15L);
  EXPECT_NEAR(PitchLineVelocity(-60000), -2 * kPi, 1e-15L);
  EXPECT_EQ(PitchLineVelocity(0), 0);
}

// A set that was never calculated, filled by hand.
void FillRecords() {
  auto& s = Doc().GearSetData;
  auto& g = Doc().GearSet;
  s.DriveIn = kernel::kShaftSi;
  s.DriveOut = kernel::kShaftC;
  s.DriveControlled = kernel::kShaftH;
  s.nIn = 1000;
  s.nOut = 250;
  s.nControlled = 0;
  s.PIn = 12.5L;
  s.TIn = 100;
  s.TOut = -400;
  // Indexed by shaft from 1, with entry 0 as filler; the arrays below are filled from 1 too.
  s.nShaft = {0, 1000, 250, 0, -125};
  g.z = {0, 30, 24, 20, -78, 36};
  g.a = {0, 40, 0, -62, 0};
  g.d = {0, 60, 48, 40, -156, 72};
  // Differs from the 72 of d[5] on purpose: vSe = -125 * 36.5 * 2 pi / 60000 = -0.478 m/s, where
  // 72 would give -0.471.
  g.dw2 = {0, 0, 0, 0, 73};
}

TEST_F(KinematicTextTest, EdgeCasesOfTheLines) {
  struct Case {
    const char* what;
    Real nOut;
    uint8_t powerSplit;
    Real nControlled;
    uint16_t unitSystem;
    size_t count;
    std::vector<std::pair<size_t, std::string>> lines;
  };
  // Row numbers depend on the ratio line: with the output at rest it is dropped and the later rows
  // move up by one. The two power split cases differ only in the control speed, which decides
  // between torque and power.
  const std::vector<Case> cases = {
      {"output at rest: no ratio line", 0, 0, 0, 0, 34,
       {{1, "n out = 0/min (C)"}, {2, "n control = 0/min (H)"}, {3, "T in = 100 Nm (Si)"}}},
      {"power split with the control at rest: torque line", 250, 1, 0, 0, 35,
       {{2, "i = 4"}, {4, "T in = 100 Nm (Si)"}}},
      {"power split with the control turning: power line", 250, 1, 100, 0, 35,
       {{4, "P in = 12.5 kW (Si+H)"}}},
      {"negative values keep their sign", 250, 0, 0, 0, 35,
       {{5, "T out = -400 Nm (C)"}, {10, "nSe = -125/min"}, {25, "zPi = 24"}, {27, "zH = -78"},
        {20, "rH = -78 mm"}, {33, "vH = 0 m/s"}}},
      {"imperial: radii in inches, torques in lbfin", 250, 0, 0, 1, 35,
       {{16, "rCi = 1.5748 in"}, {8, "nC = 250/min"}, {34, "vSe = -0.478 m/s"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Refilled for each case, so no case inherits the values changed by the one before.
    FillRecords();
    Doc().GearSetData.nOut = c.nOut;
    Doc().GearSetData.PowerSplit = c.powerSplit;
    Doc().GearSetData.nControlled = c.nControlled;
    foundation::WinConfig.UnitSystem = c.unitSystem;
    const auto lines = BlockLines();
    // Guards the indexing below; a wrong count ends the whole test, later cases included.
    ASSERT_EQ(lines.size(), c.count);
    for (const auto& [index, text] : c.lines) EXPECT_EQ(lines[index], text) << index;
    if (c.unitSystem == 1) {
      // 100 Nm in lbfin.
      EXPECT_NEAR(ValueOf(lines, "T in = "), 885.07L, 0.5L);
      EXPECT_NE(lines[4].find(" lbfin (Si)"), std::string::npos) << lines[4];
    }
  }
}

TEST_F(KinematicTextTest, LeavesLayer19AndTheCurrentPointBelowTheBlock) {
  FillRecords();
  // The state is checked inside the callback, right after the block and before Draw returns. All
  // 35 rows advance the point by 1.6 times the text height of 2, blank ones too: 110 - 112 = -2.
  Draw(graphics::kDeviceText, "layer", [] {
    graphics::CadSetTextStyle(0, 0, 2, 1.5L);
    graphics::CadMoveTo(130, 110);
    DrawKinematicTextBlock();
    EXPECT_EQ(graphics::CadState.CadCurrentLayer, 19);
    EXPECT_NEAR(graphics::CadState.CadCurrentPoint[1], 110 - 35 * 1.6L * 2, 1e-9L);
  });
}

}  // namespace
}  // namespace qir8::setdrawings::testing
