// The mesh animation recorded headless: one pause record per frame (n + 1 frames), an erase pass
// per frame, the step count limited to 2 .. 1000, a negative pause taken as none, and the point
// counts given back however the animation ends.
#include <gtest/gtest.h>

#include "drawings/mesh_animation.h"
#include "drawings_test_env.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "support/example_project.h"
#include "support/pause_records.h"

namespace qir8::drawings::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

// Answers the animation dialog with the texts given, or cancels.
class AnimationDialogs : public qir8::testing::ScriptedDialogs {
 public:
  bool cancel = false;
  std::string steps = "50", pause = "50";
  foundation::UserDialogs::MeshAnimationForm seen;
  bool MeshAnimationDialog(MeshAnimationForm* form) override {
    seen = *form;
    if (cancel) return false;
    form->steps = steps;
    form->pauseMs = pause;
    return true;
  }
};

class MeshAnimationTest : public DrawingsTest {
 protected:
  void SetUp() override {
    DrawingsTest::SetUp();
    previous_ = foundation::InstallDialogs(&dialogs_);
    ASSERT_EQ(qir8::testing::LoadExampleProject(kernel::kMeshSiPi), "");
    ProgramState.TempDir = dir_.string();
    graphics::GraphWindowModel().FormCreate();
    Doc().PairWorkData.InvolutePointCount = 33;
    Doc().PairWorkData.FilletResolution = 44;
  }
  void TearDown() override {
    foundation::InstallDialogs(previous_);
    DrawingsTest::TearDown();
  }
  AnimationDialogs dialogs_;

 private:
  foundation::UserDialogs* previous_ = nullptr;
};

TEST_F(MeshAnimationTest, FramesPausesAndLimits) {
  struct Case {
    const char* steps;
    const char* pause;
    size_t frames;
    const char* record;
  };
  const Case cases[] = {{"4", "25", 5, "13;25"}, {"1", "-5", 3, "13;0"}, {"x", "10", 3, "13;10"},
                        {"5000", "0", 1001, "13;0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    CurrentCalc().AbortFlag = 0;
    dialogs_.steps = c.steps;
    dialogs_.pause = c.pause;
    AnimateMesh();
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    const auto pauses = qir8::testing::PauseRecords();
    EXPECT_EQ(pauses.size(), c.frames);
    if (!pauses.empty()) {
      EXPECT_EQ(pauses.front(), c.record);
    }
    EXPECT_EQ(Doc().PairWorkData.InvolutePointCount, 33);
    EXPECT_EQ(Doc().PairWorkData.FilletResolution, 44);
  }
  // The dialog offers one pitch either way and the angles of A, C and E.
  const int32_t z1 = std::abs(Doc().PairWorkData.z[1]);
  EXPECT_EQ(dialogs_.seen.start, foundation::RealStr(360.0L / z1));
  EXPECT_EQ(dialogs_.seen.end, foundation::RealStr(-360.0L / z1));
  EXPECT_EQ(dialogs_.seen.angleC, Doc().PairWorkData.DrawChordAngle1);
}

TEST_F(MeshAnimationTest, CancelDrawsNothingAndRestoresTheCounts) {
  dialogs_.cancel = true;
  const size_t before = graphics::GraphWindowState.DisplayList.size();
  AnimateMesh();
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(graphics::GraphWindowState.DisplayList.size(), before);
  EXPECT_EQ(Doc().PairWorkData.InvolutePointCount, 33);
  EXPECT_EQ(Doc().PairWorkData.FilletResolution, 44);
}

}  // namespace
}  // namespace qir8::drawings::testing
