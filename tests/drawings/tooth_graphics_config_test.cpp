// The tooth-graphics settings menu driven through its questions: each item stores what was chosen
// or typed, "return" refreshes the drawing values, Cancel in the menu leaves quietly and Cancel in
// a question leaves with AbortFlag; the tooth drawing menu's "Config" item runs it.
#include <gtest/gtest.h>

#include "drawings/tooth_drawings.h"
#include "drawings/tooth_graphics_config.h"
#include "example_mesh.h"
#include "graphics/cad_state.h"
#include "kernel/document.h"

namespace qir8::drawings::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

class ToothGraphicsConfigTest : public ExampleMeshTest {};

TEST_F(ToothGraphicsConfigTest, EveryItemStoresItsAnswersAndReturnRecalculates) {
  ASSERT_TRUE(LoadExampleMesh(kernel::kMeshSiPi));
  auto& w = Doc().PairWorkData;
  auto& d = scoped.dialogs;
  w.DrawRootCurve = 1;
  graphics::CadState.CadNativePolylines = 0;
  const Real a = w.a, dw1 = w.DrawPitchDiameter[1];
  const Real typedA = std::nearbyint((a + 0.25L * w.mn) * 1000) / 1000;
  d.choices = {1, 2,            // steps; element "Polyline"
               2, 5, 7, 1, 6,   // shifts: gear 1 fin. min backlash, typed; gear 2 premach. mean, fin. max backlash
               3, 4,            // centre distance typed
               4, 2,            // with gear diameters
               5};              // return
  d.yesNo = {'N'};
  d.texts = {{true, "50"}, {true, "12"}, {true, "300"}, {true, "40"}, {true, "0.125"},
             {true, foundation::RealStrDecDot(typedA, 3)}};
  ToothGraphicsConfigMenu();
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(w.DrawRootCurve, 0);
  EXPECT_EQ(w.FilletResolution, 50);
  EXPECT_EQ(w.InvolutePointCount, 12);
  EXPECT_EQ(graphics::CadState.CadNativePolylines, 1);
  EXPECT_EQ(w.RingShapeCount, 300);
  EXPECT_EQ(w.ToothShapeCount, 40);
  EXPECT_EQ(w.xeMean[1], w.xemax[1]);
  EXPECT_NEAR(static_cast<double>(w.xevMean[1]), 0.125, 1e-15);
  EXPECT_EQ(w.xeMean[2], (w.xevmax[2] + w.xevmin[2]) / 2);
  EXPECT_EQ(w.xevMean[2], w.xemin[2]);
  EXPECT_NEAR(static_cast<double>(w.DrawCentreDistance), static_cast<double>(typedA), 1e-9);
  EXPECT_EQ(w.DrawingConfiguration, 2);
  // "return" recomputed the drawing values at the new centre distance.
  EXPECT_GT(std::fabs(w.DrawPitchDiameter[1] - dw1), 1e-6L);
  EXPECT_TRUE(d.choices.empty());
  EXPECT_TRUE(d.texts.empty());
}

TEST_F(ToothGraphicsConfigTest, CancelInTheMenuIsQuietCancelInAQuestionAborts) {
  ASSERT_TRUE(LoadExampleMesh(kernel::kMeshSiPi));
  auto& w = Doc().PairWorkData;
  w.DrawCentreDistance = w.a + 0.5L * w.mn;
  const Real dw1 = w.DrawPitchDiameter[1];
  scoped.dialogs.choices = {0};
  ToothGraphicsConfigMenu();
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(w.DrawPitchDiameter[1], dw1);  // nothing recalculated

  const Real nominal[] = {w.a, w.a + w.Aae, w.a + w.Aai};
  for (uint16_t item = 1; item <= 3; ++item) {
    scoped.dialogs.choices = {3, item, 5};
    ToothGraphicsConfigMenu();
    EXPECT_EQ(w.DrawCentreDistance, nominal[item - 1]) << item;
  }
  const int32_t points = w.InvolutePointCount;
  scoped.dialogs.choices = {1};
  scoped.dialogs.yesNo = {'J'};
  scoped.dialogs.texts = {{true, "60"}, {false, ""}};
  ToothGraphicsConfigMenu();
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(w.FilletResolution, 60);
  EXPECT_EQ(w.InvolutePointCount, points);
  EXPECT_TRUE(scoped.dialogs.choices.empty());
}

TEST_F(ToothGraphicsConfigTest, ToothDrawingMenuConfigItemRunsTheSettingsAndDrawsNothing) {
  ASSERT_TRUE(LoadExampleMesh(kernel::kMeshPeH));
  Doc().PairWorkData.DrawingConfiguration = 1;
  scoped.dialogs.choices = {4, 2, 5};
  const std::string path = Target("config", "txt");
  ToothDrawingMenu(graphics::kDeviceText, 1, kToothChoiceConfig, 1, 1);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(Doc().PairWorkData.DrawingConfiguration, 2);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(scoped.dialogs.choices.empty());
}

}  // namespace
}  // namespace qir8::drawings::testing
