// The animation dialogs driven as a user does, by objectName with keys and clicks: the mesh
// animation's TForm_qir1ani reached through AnimateMesh on the example's mesh Si-Pi (presets, the
// "<" and contact-range buttons, the single-step box, OK and Cancel), the first and last frames of
// the recorded animation replayed through the graphics window's painter and kept as PNG, and under
// Xvfb a screenshot of both forms.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drawings/mesh_animation.h"
#include "animation_form_answers.h"
#include "drawings/qt/animation_forms_qt.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "graphics/cad_state.h"
#include "graphics/display_list.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "replay_frames.h"
#include "support/all_records.h"
#include "support/example_project.h"
#include "support/pause_records.h"
#include "support/qt/drive_form.h"
#include "support/qt/field_range_probe.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"

namespace qir8::drawings::qt {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::RealStr;
using kernel::Doc;
using testing::ChildAs;
using testing::Click;
using testing::Drive;
using testing::ModalDriver;
using testing::TypeInto;

class AnimationDialogs : public testing::ScriptedDialogs {
 public:
  bool MeshAnimationDialog(MeshAnimationForm* form) override { return qt::MeshAnimationForm(form); }
  bool SetAnimationDialog(SetAnimationForm* form) override { return qt::SetAnimationForm(form); }
};

QString Text(QWidget* form, const char* name) { return ChildAs<QLineEdit>(form, name)->text(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

class AnimationForms : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    testing::ResetAllRecords();
    char pattern[] = "/tmp/qir8-animation-forms-XXXXXX";
    dir_ = mkdtemp(pattern);
    ProgramState.TempDir = dir_.string();
    ProgramState.CadDir = dir_.string();
    ProgramState.GraphPixelsX = 800;
    ProgramState.GraphPixelsY = 600;
    graphics::GraphSettings = graphics::GraphSettingsRecord{};
    graphics::ResetGraphicsPalette();
    graphics::GraphWindowModel().FormCreate();
    previous_ = foundation::InstallDialogs(&dialogs_);
  }
  void TearDown() override {
    foundation::InstallDialogs(previous_);
    graphics::GraphWindowModel().SingleStep = false;
    testing::ResetAllRecords();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // The example with its mesh Si-Pi loaded and calculated, as the View menu prepares it.
  void LoadMeshSiPi() {
    ASSERT_EQ(testing::LoadExampleProject(kernel::kMeshSiPi), "");
    Doc().PairWorkData.InvolutePointCount = 33;
    Doc().PairWorkData.FilletResolution = 44;
  }
  AnimationDialogs dialogs_;
  std::filesystem::path dir_;

 private:
  foundation::UserDialogs* previous_ = nullptr;
};

// Both animation forms: every number field refuses what lies outside its row of the field table,
// naming the range, and OK takes every field at either end at once.
TEST_F(AnimationForms, NumberFieldsKeepTheirRanges) {
  struct Case {
    const char* form;
    std::vector<const char*> names;
    std::function<bool()> open;
  };
  foundation::UserDialogs::MeshAnimationForm mesh;
  mesh.start = "10";
  mesh.end = "-10";
  foundation::UserDialogs::SetAnimationForm set;
  const std::vector<Case> cases = {
      {"TForm_qir1ani", {"Edit_anzbild", "Edit_ms", "Edit_wa", "Edit_we"}, [&] { return MeshAnimationForm(&mesh); }},
      {"TForm_qir5ani", {"Edit_anzbild", "Edit_wmax", "Edit_ms"}, [&] { return SetAnimationForm(&set); }}};
  for (const Case& c : cases) {
    for (int end = -1; end <= 1; ++end) {
      SCOPED_TRACE(std::string(c.form) + " " + std::to_string(end));
      bool taken = false;
      Drive(c.form, [&] { taken = c.open(); }, [&](QWidget* d) {
        if (end < 0) {
          testing::ProbeFieldRanges(d, c.names, dialogs_);
          QTest::keyClick(d, Qt::Key_Escape);
          return;
        }
        testing::AtOneEnd(d, c.names, end > 0);
        const size_t boxes = dialogs_.messages.size();
        Click(d, "Button_ok");
        EXPECT_EQ(dialogs_.messages.size(), boxes);
      });
      EXPECT_EQ(taken, end >= 0);
    }
  }
  EXPECT_EQ(mesh.pauseMs, "60000");
  EXPECT_EQ(set.maxAngle, "36000");
}

TEST_F(AnimationForms, MeshFormPresetsButtonsAndOk) {
  LoadMeshSiPi();
  Drive("TForm_qir1ani", [] { AnimateMesh(); }, [](QWidget* d) {
    const auto& w = Doc().PairWorkData;
    const long z1 = std::abs(static_cast<long>(w.z[1]));
    EXPECT_EQ(d->windowTitle(), Q(ProgramState.ProductName + " Animation"));
    EXPECT_EQ(Text(d, "Edit_anzbild"), "50");
    EXPECT_EQ(Text(d, "Edit_ms"), "50");
    EXPECT_EQ(Text(d, "Edit_wa"), Q(RealStr(360.0L / z1)));
    EXPECT_EQ(Text(d, "Edit_we"), Q(RealStr(-360.0L / z1)));
    Click(d, "Button_anzbild");
    EXPECT_EQ(Text(d, "Edit_anzbild"), "100");
    Click(d, "Button_ms");
    EXPECT_EQ(Text(d, "Edit_ms"), "0");
    // The contact ranges: A -> C, C -> E, A -> E, then one pitch again.
    struct Range {
      const char* button;
      foundation::Real from, to;
    } ranges[] = {{"Button_ac", w.DrawAngleA, w.DrawChordAngle1},
                  {"Button_ce", w.DrawChordAngle1, w.DrawAngleE},
                  {"Button_ae", w.DrawAngleA, w.DrawAngleE},
                  {"Button_w", 360.0L / z1, -360.0L / z1}};
    for (const Range& r : ranges) {
      SCOPED_TRACE(r.button);
      Click(d, r.button);
      EXPECT_EQ(Text(d, "Edit_wa"), Q(RealStr(r.from)));
      EXPECT_EQ(Text(d, "Edit_we"), Q(RealStr(r.to)));
    }
    // Ticking the single-step box zeroes the pause.
    TypeInto(d, "Edit_ms", "25");
    Click(d, "CheckBox_singlestep");
    EXPECT_TRUE(ChildAs<QCheckBox>(d, "CheckBox_singlestep")->isChecked());
    EXPECT_EQ(Text(d, "Edit_ms"), "0");
    TypeInto(d, "Edit_anzbild", "3");
    Click(d, "Button_ok");
  });
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_TRUE(graphics::GraphWindowModel().SingleStep);
  const auto pauses = testing::PauseRecords();
  EXPECT_EQ(pauses, std::vector<std::string>(4, "13;0"));  // n + 1 frames, no pause
  EXPECT_EQ(Doc().PairWorkData.InvolutePointCount, 33);
  EXPECT_EQ(Doc().PairWorkData.FilletResolution, 44);
}

TEST_F(AnimationForms, MeshFormCancelAndEscDrawNothing) {
  LoadMeshSiPi();
  for (const bool esc : {false, true}) {
    SCOPED_TRACE(esc ? "Esc" : "Cancel");
    graphics::GraphWindowState.DisplayList.AppendInts(graphics::kRecColor, {3});
    const size_t before = graphics::GraphWindowState.DisplayList.size();
    Drive("TForm_qir1ani", [] { AnimateMesh(); }, testing::EditThenCancel("7", esc));
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    EXPECT_EQ(graphics::GraphWindowState.DisplayList.size(), before);
    EXPECT_FALSE(graphics::GraphWindowModel().SingleStep);
    EXPECT_EQ(Doc().PairWorkData.InvolutePointCount, 33);
    EXPECT_EQ(Doc().PairWorkData.FilletResolution, 44);
  }
}

// The mesh animation from A to E in 6 steps, replayed as the window shows it: the first and the
// last frame differ (the teeth have turned) and both carry the fixed contact view.
TEST_F(AnimationForms, MeshAnimationFirstAndLastFramesAsPng) {
  LoadMeshSiPi();
  Drive("TForm_qir1ani", [] { AnimateMesh(); }, [](QWidget* d) {
    Click(d, "Button_ae");
    TypeInto(d, "Edit_anzbild", "6");
    Click(d, "Button_ms");
    Click(d, "Button_ok");
  });
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  const testing::ReplayedFrames frames = testing::ReplayFirstAndLastFrame(800, 600);
  EXPECT_EQ(frames.pauses, 7u);
  EXPECT_GT(testing::DrawnPixels(frames.first), 5000u);
  EXPECT_GT(testing::DrawnPixels(frames.last), 5000u);
  EXPECT_NE(frames.first, frames.last);
  EXPECT_TRUE(testing::KeepFrame(frames.first, QIR8_ARTEFACTS, "drawings", "mesh-animation-first"));
  EXPECT_TRUE(testing::KeepFrame(frames.last, QIR8_ARTEFACTS, "drawings", "mesh-animation-last"));
}

class AnimationFormsScreenshot : public AnimationForms {
 protected:
  void SetUp() override {
    AnimationForms::SetUp();
    if (!testing::RealDisplay()) GTEST_SKIP() << "screenshots need a real display (Xvfb)";
  }
};

TEST_F(AnimationFormsScreenshot, BothForms) {
  foundation::UserDialogs::MeshAnimationForm mesh;
  mesh.start = "12";
  mesh.end = "-12";
  mesh.zPinion = 30;
  foundation::UserDialogs::SetAnimationForm set;
  for (const char* name : {"TForm_qir1ani", "TForm_qir5ani"}) {
    const bool first = std::string(name) == "TForm_qir1ani";
    Drive(name, [&] { first ? qt::MeshAnimationForm(&mesh) : qt::SetAnimationForm(&set); },
          [](QWidget* d) {
            EXPECT_LE(d->width(), 800);
            EXPECT_LE(d->height(), 600);
            EXPECT_EQ(testing::SaveScreenshot(d, "drawings"), "");
            QTest::keyClick(d, Qt::Key_Escape);
          });
  }
}

}  // namespace
}  // namespace qir8::drawings::qt
