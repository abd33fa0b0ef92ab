// The planetary-set animation asking through the Qt form TForm_qir5ani, driven by objectName: the
// presets of each mode, the single-step switch, Cancel; and the first and last frames of both modes
// replayed through the graphics window's painter and kept as PNG in
// build/artefacts/screenshots/setdrawings/.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include <cstdlib>
#include <string>

#include "drawings/qt/animation_form_answers.h"
#include "drawings/qt/animation_forms_qt.h"
#include "drawings/qt/replay_frames.h"
#include "foundation/program_state.h"
#include "graphics/display_list.h"
#include "kernel/gear_records.h"
#include "setdrawings/set_animation.h"
#include "setdrawings_test_env.h"
#include "support/pause_records.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"

namespace qir8::setdrawings::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using graphics::GraphWindowState;
using qir8::testing::ChildAs;
using qir8::testing::Click;
using qir8::testing::ModalDriver;
using qir8::testing::TypeInto;

class FormDialogs : public qir8::testing::ScriptedDialogs {
 public:
  bool SetAnimationDialog(SetAnimationForm* form) override { return drawings::qt::SetAnimationForm(form); }
};

QString Text(QWidget* form, const char* name) { return ChildAs<QLineEdit>(form, name)->text(); }

class SetAnimationForm : public SetDrawingsTest {
 protected:
  void SetUp() override {
    SetDrawingsTest::SetUp();
    qir8::testing::EnsureApplication();
    ProgramState.GraphPixelsX = 800;
    ProgramState.GraphPixelsY = 600;
    graphics::GraphSettings = graphics::GraphSettingsRecord{};
    graphics::ResetGraphicsPalette();
    graphics::GraphWindowModel().FormCreate();
    GraphWindowState.DisplayList.Clear();
    previous_ = foundation::InstallDialogs(&dialogs_);
  }
  void TearDown() override {
    foundation::InstallDialogs(previous_);
    graphics::GraphWindowModel().SingleStep = false;
    SetDrawingsTest::TearDown();
  }
  void Drive(uint16_t mode, ModalDriver::Answer answer) {
    ModalDriver driver;
    driver.Next("TForm_qir5ani", std::move(answer));
    AnimatePlanetarySet(mode);
    EXPECT_TRUE(driver.Done());
  }
  FormDialogs dialogs_;

 private:
  foundation::UserDialogs* previous_ = nullptr;
};

// The form opens with the presets of the mode (the example's ring has 72 teeth) and what the user
// types and ticks is what is recorded.
TEST_F(SetAnimationForm, PresetsAndSingleStepAndOk) {
  LoadExample();
  struct Case {
    uint16_t mode;
    const char *steps, *pause;
  } cases[] = {{kAnimationSchematic, "180", "40"}, {kAnimationTeeth, "120", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Drive(c.mode, [&c](QWidget* d) {
      EXPECT_EQ(d->windowTitle(), "Animation");
      EXPECT_EQ(Text(d, "Edit_anzbild"), c.steps);
      EXPECT_EQ(Text(d, "Edit_wmax"), "360");
      EXPECT_EQ(Text(d, "Edit_ms"), c.pause);
      EXPECT_FALSE(ChildAs<QCheckBox>(d, "CheckBox_singlestep")->isChecked());
      TypeInto(d, "Edit_anzbild", "1");  // raised to 2
      TypeInto(d, "Edit_ms", "15");
      Click(d, "CheckBox_singlestep");
      Click(d, "Button_ok");
    });
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_TRUE(graphics::GraphWindowModel().SingleStep);
    EXPECT_EQ(qir8::testing::PauseRecords().size(), 3u);
    graphics::GraphWindowModel().SingleStep = false;
  }
}

TEST_F(SetAnimationForm, CancelAndEscRecordNothing) {
  LoadExample();
  for (const bool esc : {false, true}) {
    SCOPED_TRACE(esc ? "Esc" : "Cancel");
    GraphWindowState.DisplayList.AppendInts(graphics::kRecColor, {3});
    Drive(kAnimationTeeth, qir8::testing::EditThenCancel("5", esc));
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    EXPECT_TRUE(GraphWindowState.DisplayList.empty());  // emptied before asking, nothing after
    EXPECT_FALSE(graphics::GraphWindowModel().SingleStep);
  }
}

// Both modes over a quarter turn in 4 steps, replayed as the window shows them.
TEST_F(SetAnimationForm, FirstAndLastFramesOfBothModesAsPng) {
  LoadExample();
  for (const uint16_t mode : {kAnimationSchematic, kAnimationTeeth}) {
    SCOPED_TRACE(mode);
    Drive(mode, [](QWidget* d) {
      TypeInto(d, "Edit_anzbild", "4");
      TypeInto(d, "Edit_wmax", "90");
      Click(d, "Button_ok");
    });
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    const qir8::testing::ReplayedFrames frames = qir8::testing::ReplayFirstAndLastFrame(800, 600);
    EXPECT_EQ(frames.pauses, 5u);
    EXPECT_GT(qir8::testing::DrawnPixels(frames.first), 5000u);
    EXPECT_GT(qir8::testing::DrawnPixels(frames.last), 5000u);
    EXPECT_NE(frames.first, frames.last);
    const std::string name = mode == kAnimationSchematic ? "set-animation-schematic" : "set-animation-teeth";
    EXPECT_TRUE(qir8::testing::KeepFrame(frames.first, QIR8_ARTEFACTS, "setdrawings", name + "-first"));
    EXPECT_TRUE(qir8::testing::KeepFrame(frames.last, QIR8_ARTEFACTS, "setdrawings", name + "-last"));
  }
}

}  // namespace
}  // namespace qir8::setdrawings::testing
