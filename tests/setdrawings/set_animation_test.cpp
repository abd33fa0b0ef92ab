// The recorded animation of the planetary set on the headless display list: presets and answers,
// frames with their pauses and erase passes, member angles against Willis' speeds, the memory
// bound, and the paths that must record nothing or keep the user's tooth-drawing settings.
#include "setdrawings/set_animation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/display_list.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "setdrawings_test_env.h"

namespace qir8::setdrawings {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using graphics::GraphWindowState;
using kernel::Doc;
using namespace testing;

Real AngleDiffRad(Real a, Real b) { return std::remainder(a - b, 2 * kPi); }

TEST(AnimationDialog, PresetsByModeAndRing) {
  struct Case {
    uint16_t mode;
    int32_t zH;
    const char *steps, *pause;
  } cases[] = {
      {1, -75, "180", "40"}, {2, -15, "360", "0"}, {2, -20, "360", "0"}, {2, -21, "180", "0"},
      {2, -50, "180", "0"},  {2, -51, "120", "0"}, {2, -75, "120", "0"}, {2, -99, "120", "0"},
      {2, -100, "72", "0"},  {2, -120, "72", "0"}, {2, 0, "72", "0"},
  };
  for (const Case& c : cases) {
    const AnimationPresets p = AnimationDialogPresets(c.mode, c.zH);
    EXPECT_EQ(p.Steps, c.steps) << c.mode << " " << c.zH;
    EXPECT_EQ(p.PauseMs, c.pause) << c.mode << " " << c.zH;
    EXPECT_EQ(p.TotalAngle, "360");
  }
  EXPECT_EQ(AnimationToothSettings(-75), (ToothDrawingSettings{8, 12, 1}));
  EXPECT_EQ(AnimationToothSettings(-15), (ToothDrawingSettings{12, 18, 1}));
  EXPECT_EQ(AnimationToothSettings(-21), (ToothDrawingSettings{8, 12, 1}));
}

TEST(AnimationDialog, AnswersAreLimited) {
  struct Case {
    const char *steps, *angle, *pause;
    int32_t n;
    Real angleRad;
    int32_t ms;
  } cases[] = {
      {"1", "360", "40", 2, 2 * kPi, 40},         {"abc", "180", "0", 2, kPi, 0},
      {"250000", "90", "-5", 100000, kPi / 2, 0}, {"120", "abc", "7", 120, 0, 7},
      {"100000", "1e9999", "0", 100000, 0, 0},
  };
  for (const Case& c : cases) {
    const AnimationRun r = ReadAnimationAnswers({false, c.steps, c.angle, c.pause, true});
    EXPECT_EQ(r.Steps, c.n) << c.steps;
    EXPECT_NEAR(r.TotalAngle, c.angleRad, 1e-15) << c.angle;
    EXPECT_EQ(r.PauseMs, c.ms) << c.pause;
    EXPECT_TRUE(r.SingleStep);
  }
}

class SetAnimationTest : public SetDrawingsTest {
 protected:
  void SetUp() override {
    SetDrawingsTest::SetUp();
    GraphWindowState.DisplayList.Clear();
  }
  static const graphics::DisplayRecordList& List() { return GraphWindowState.DisplayList; }
  static std::vector<size_t> Pauses() {
    std::vector<size_t> at;
    for (size_t i = 0; i < List().size(); ++i)
      if (List()[i].code == graphics::kRecPause) at.push_back(i);
    return at;
  }
  // Angles of the diameters of radius r through the origin (the suns' marker lines), in order.
  static std::vector<Real> MarkerAngles(Real r) {
    std::vector<Real> out;
    for (size_t i = 0; i < List().size(); ++i) {
      const auto& rec = List()[i];
      if (rec.code != graphics::kRecLine) continue;
      const auto& v = rec.v;
      if (std::fabs(v[0] + v[2]) < 1e-5 && std::fabs(v[1] + v[3]) < 1e-5 &&
          std::fabs(std::hypot(v[2], v[3]) - r) < 1e-5 * r)
        out.push_back(std::atan2(v[3], v[2]));
    }
    return out;
  }
  // What the animation said at its end (the notices shown); the set's messages are not its.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> w;
    for (const auto& m : scoped.dialogs.messages) w.push_back(m.text);
    return w;
  }
  static void ExpectFinite() {
    for (size_t i = 0; i < List().size(); ++i)
      for (uint8_t k = 0; k < List()[i].count; ++k)
        ASSERT_TRUE(std::isfinite(List()[i].v[k])) << List().RecordText(i);
  }
};

// n steps give n + 1 frames, each followed by its pause record (0 ms too); all but the last are
// erased, the erase pass starting with colour 0; the small sun's marker turns by phi nSi / nIn.
TEST_F(SetAnimationTest, CarrierDrivenFramesFollowWillis) {
  LoadExample();
  auto& s = Doc().GearSetData;
  s.DriveIn = kernel::kShaftC, s.DriveOut = kernel::kShaftSe, s.DriveControlled = kernel::kShaftSi,
  s.DriveFree = kernel::kShaftH;
  s.nIn = 100, s.nControlled = -250;
  kernel::CalcGearSet();  // as the drive form's OK leaves the set
  struct Case {
    const char *steps, *angle;
    size_t frames;
  } cases[] = {{"2", "360", 3}, {"4", "90", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    RecordPlanetAnimation(kAnimationSchematic, {false, c.steps, c.angle, "0", false});
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    EXPECT_NEAR(s.nShaft[kernel::kShaftSi], -250, 1e-9);
    ExpectFinite();
    const auto pauses = Pauses();
    ASSERT_EQ(pauses.size(), c.frames);
    for (size_t k = 0; k < pauses.size(); ++k) {
      EXPECT_EQ(List()[pauses[k]].v[0], 0);
      const bool erased = pauses[k] + 1 < List().size() &&
                          List()[pauses[k] + 1].code == graphics::kRecColor &&
                          List()[pauses[k] + 1].v[0] == 0;
      EXPECT_EQ(erased, k + 1 < c.frames) << k;
    }
    const auto n = WillisSpeeds(kernel::kShaftC, 100, kernel::kShaftSi, -250);
    const Real total = std::stold(c.angle) * kPi / 180;
    const Real rSi = Doc().GearSet.dw1[kernel::kMeshSiPi] / 2, rSe = Doc().GearSet.dw2[kernel::kMeshSePe] / 2;
    ASSERT_GT(std::fabs(rSi - rSe), 1e-3);
    // Draw and erase passes alternate: frame k is entry 2k.
    const auto si = MarkerAngles(rSi), se = MarkerAngles(rSe);
    ASSERT_EQ(si.size(), 2 * c.frames - 1);
    ASSERT_EQ(se.size(), 2 * c.frames - 1);
    for (size_t k = 0; k < c.frames; ++k) {
      const Real phi = total * k / (c.frames - 1);
      EXPECT_NEAR(AngleDiffRad(si[2 * k], -2.5L * phi), 0, 1e-6) << k;
      EXPECT_NEAR(AngleDiffRad(se[2 * k], phi * n[4] / 100), 0, 1e-6) << k;
      if (k + 1 < c.frames) {
        EXPECT_NEAR(AngleDiffRad(si[2 * k + 1], si[2 * k]), 0, 1e-9);
      }
    }
  }
}

// With teeth: the blocks' inserts become records, the frames keep their pauses and erase passes,
// the set's messages survive, and the user's tooth-drawing settings are back afterwards.
TEST_F(SetAnimationTest, TeethFramesKeepSetAndSettings) {
  LoadExample();
  Doc().PairWorkData.InvolutePointCount = 33, Doc().PairWorkData.FilletResolution = 44;
  Doc().PairWorkData.DrawingConfiguration = 2;
  RecordPlanetAnimation(kAnimationTeeth, {false, "3", "30", "0", true});
  EXPECT_EQ(CurrentCalc().FatalFlag, 0);
  EXPECT_TRUE(graphics::GraphWindowModel().SingleStep);
  graphics::GraphWindowModel().SingleStep = false;
  ExpectFinite();
  const auto pauses = Pauses();
  ASSERT_EQ(pauses.size(), 4u);
  // Every frame as large as the others: each pass draws all wheels.
  EXPECT_EQ(pauses[2] - pauses[1], pauses[3] - pauses[2]);
  EXPECT_GT(pauses[3] - pauses[2], 1000u);
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(Doc().PairWorkData.InvolutePointCount, 33);
  EXPECT_EQ(Doc().PairWorkData.FilletResolution, 44);
  EXPECT_EQ(Doc().PairWorkData.DrawingConfiguration, 2);
}

// The command asks with the presets of the mode and the set's ring and records for the answers.
TEST_F(SetAnimationTest, CommandAsksWithThePresets) {
  LoadExample();
  std::vector<AnimationPresets> asked;
  AnimatePlanetarySet(kAnimationTeeth, [&](const AnimationPresets& p) {
    asked.push_back(p);
    return AnimationAnswers{false, "2", p.TotalAngle, p.PauseMs, false};
  });
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Steps, "120");  // the example's ring has 72 teeth
  EXPECT_EQ(asked[0].PauseMs, "0");
  EXPECT_EQ(Pauses().size(), 3u);

  CurrentCalc().FatalFlag = 1;
  scoped.dialogs.choices.assign(8, 0);
  AnimatePlanetarySet(kAnimationSchematic, [&](const AnimationPresets& p) {
    asked.push_back(p);
    return AnimationAnswers{};
  });
  EXPECT_EQ(asked.size(), 1u);  // no dialog under FatalFlag
  EXPECT_EQ(Pauses().size(), 3u);
}

// The menu command asks through UserDialogs; without a window its dialog keeps the presets.
TEST_F(SetAnimationTest, MenuCommandHeadlessRunsWithThePresets) {
  LoadExample();
  AnimatePlanetarySet(kAnimationSchematic);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(Pauses().size(), 181u);  // "180" steps
  EXPECT_EQ(List()[Pauses().front()].v[0], 40);
}

TEST_F(SetAnimationTest, CancelFatalAndFailedRecalculationRecordNothing) {
  LoadExample();
  Doc().PairWorkData.InvolutePointCount = 33;
  // Cancel: the screen drawing is emptied and nothing recorded.
  GraphWindowState.DisplayList.AppendInts(graphics::kRecColor, {3});
  RecordPlanetAnimation(kAnimationTeeth, {true, "3", "30", "0", false});
  EXPECT_TRUE(List().empty());

  // A set under FatalFlag: the message browser, the screen as it was.
  GraphWindowState.DisplayList.AppendInts(graphics::kRecColor, {3});
  CurrentCalc().FatalFlag = 1;
  scoped.dialogs.choices.push_back(1);
  RecordPlanetAnimation(kAnimationSchematic, {false, "3", "30", "0", false});
  EXPECT_EQ(List().size(), 1u);
  CurrentCalc().FatalFlag = 0;

  // A set that no longer calculates: nothing drawn, settings as the user left them.
  Doc().GearSet.z[kernel::kMemberSi] = 0;
  kernel::CalcGearSet();
  scoped.dialogs.choices.assign(8, 0);
  RecordPlanetAnimation(kAnimationTeeth, {false, "3", "30", "0", false});
  EXPECT_EQ(CurrentCalc().FatalFlag, 1);
  EXPECT_EQ(Pauses().size(), 0u);
  EXPECT_EQ(Doc().PairWorkData.InvolutePointCount, 33);
}

// An input member at rest: the members keep their angles and one notice says so.
TEST_F(SetAnimationTest, InputAtRestStandsStill) {
  LoadExample();
  auto& s = Doc().GearSetData;
  s.DriveIn = kernel::kShaftC, s.DriveOut = kernel::kShaftSe, s.DriveControlled = kernel::kShaftSi,
  s.DriveFree = kernel::kShaftH;
  s.nIn = 0, s.nControlled = -250;
  kernel::CalcGearSet();
  if (CurrentCalc().FatalFlag) GTEST_SKIP() << "the set calculation refuses an input at rest";
  // The animation says so at its end; the window's set, its messages included, stays as it was.
  const kernel::Document before = Doc();
  RecordPlanetAnimation(kAnimationSchematic, {false, "4", "360", "0", false});
  EXPECT_TRUE(Doc() == before) << "the recording changed the window's set";
  ExpectFinite();
  EXPECT_EQ(Pauses().size(), 5u);
  const auto si = MarkerAngles(Doc().GearSet.dw1[kernel::kMeshSiPi] / 2);
  ASSERT_EQ(si.size(), 9u);
  for (Real a : si) EXPECT_NEAR(a, si[0], 1e-12);
  int still = 0;
  for (const auto& w : Warnings()) still += w.find("stands still") != std::string::npos;
  EXPECT_EQ(still, 1);
}

// The recording stops after the last whole frame below the bound, which stays on the screen, and
// says how many steps it drew.
TEST_F(SetAnimationTest, RecordingStopsBelowTheBound) {
  LoadExample();
  RecordPlanetAnimation(kAnimationSchematic, {false, "20", "360", "0", false});
  const auto full = Pauses();
  ASSERT_EQ(full.size(), 21u);
  EXPECT_TRUE(Warnings().empty());
  const size_t frame = full[2] - full[1];  // erase pass and next frame
  const size_t bound = full[0] + 4 * frame;
  RecordPlanetAnimation(kAnimationSchematic, {false, "20", "360", "0", false}, bound);
  EXPECT_LE(List().size(), bound);
  const auto pauses = Pauses();
  ASSERT_GE(pauses.size(), 2u);
  ASSERT_LT(pauses.size(), 21u);
  // After the last pause no erase pass follows.
  for (size_t i = pauses.back(); i < List().size(); ++i)
    EXPECT_FALSE(List()[i].code == graphics::kRecColor && List()[i].v[0] == 0) << i;
  const auto w = Warnings();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_NE(w[0].find("after " + std::to_string(pauses.size() - 1) + " of 20 steps"),
            std::string::npos)
      << w[0];
}

}  // namespace
}  // namespace qir8::setdrawings
