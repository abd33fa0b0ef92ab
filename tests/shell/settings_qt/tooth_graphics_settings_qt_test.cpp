#include "shell/qt/tooth_graphics_settings_qt.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_naming.h"
#include "setdrawings/set_sheets.h"
#include "support/all_records.h"
#include "support/qt/field_range_probe.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"
#include "shell/settings_records.h"

namespace qir8::shell::qt {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;
using qir8::testing::ChildAs;
using qir8::testing::Click;
using settings_testing::PW;

// Picks item n of a closed combo box with the arrow keys, as a user does.
void PickItem(QComboBox* combo, int n) {
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Home);
  for (int k = 0; k < n; ++k) QTest::keyClick(combo, Qt::Key_Down);
}

class ToothGraphicsSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qir8::testing::EnsureApplication();
    qir8::testing::ResetAllRecords();
    // The start set's Pe-H as a tooth view prepares it (its gears named by its calculation), then
    // the pair values the form is shown with.
    kernel::CalcGearSet();
    kernel::CalcMeshAlone(kernel::kMeshPeH, true);
    PW.z[1] = 20;
    PW.z[2] = -60;
    PW.xemin = {0, 0.10L, 0.20L};
    PW.xemax = {0, 0.14L, 0.26L};
    PW.xevmin = {0, 0.30L, 0.40L};
    PW.xevmax = {0, 0.34L, 0.46L};
    PW.xeMean = {0, 0.12L, 0.23L};
    PW.xevMean = {0, 0.32L, 0.43L};
    PW.a = 100;
    PW.Aae = 0.05L;
    PW.Aai = -0.02L;
    PW.DrawCentreDistance = 100;
    PW.DrawChordAngle = 3;
    PW.InvolutePointCount = 20;
    PW.FilletResolution = 7;
    PW.DrawRootCurve = 1;
  }
  void TearDown() override { setdrawings::ForgetToothGraphicsChoice(); }
};

// The shifts, the centre distance and the chord angle refuse what lies outside their rows of the
// field table, naming the range, and take both ends.
TEST_F(ToothGraphicsSettingsTest, NumberFieldsKeepTheirRanges) {
  qir8::testing::ScopedDialogs dialogs;
  const std::vector<const char*> names = {"Edit_xee1", "Edit_xee2", "Edit_xeh1", "Edit_xeh2", "Edit_a",
                                          "Edit_wdreh1"};
  for (int end = -1; end <= 1; ++end) {
    SCOPED_TRACE(end);
    qir8::testing::ModalDriver driver;
    driver.Next("TForm_qir1conf", [&](QWidget* d) {
      if (end < 0) {
        qir8::testing::ProbeFieldRanges(d, names, dialogs.dialogs);
        QTest::keyClick(d, Qt::Key_Escape);
        return;
      }
      qir8::testing::AtOneEnd(d, names, end > 0);
      const size_t boxes = dialogs.dialogs.messages.size();
      Click(d, "Button_ok");
      EXPECT_EQ(dialogs.dialogs.messages.size(), boxes);
      EXPECT_FALSE(d->isVisible());
    });
    ShowToothGraphicsSettings(nullptr);
    EXPECT_TRUE(driver.Done());
  }
  EXPECT_EQ(PW.DrawChordAngle, 3600);
}

TEST_F(ToothGraphicsSettingsTest, ChoicesAngleStepAndRootCurve) {
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_qir1conf", [](QWidget* d) {
    PickItem(ChildAs<QComboBox>(d, "ComboBox_xee"), 5);  // min. backlash, finished
    EXPECT_FALSE(ChildAs<QLineEdit>(d, "Edit_xee1")->isEnabled());
    EXPECT_FALSE(ChildAs<QLineEdit>(d, "Edit_xee2")->isEnabled());
    PickItem(ChildAs<QComboBox>(d, "ComboBox_a"), 2);  // Max.
    EXPECT_FALSE(ChildAs<QLineEdit>(d, "Edit_a")->isEnabled());
    auto* spin = ChildAs<QSpinBox>(d, "SpinButton_wdreh");
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);  // 20 / z1 = 1 degree
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_wdreh1")->text(), "4");
    auto* root = ChildAs<QCheckBox>(d, "CheckBox_fussausrundung_zeichnen");
    QTest::mouseClick(root, Qt::LeftButton, {}, QPoint(5, root->height() / 2));
    EXPECT_FALSE(ChildAs<QSpinBox>(d, "edit_aufloesung_fussausrundung")->isEnabled());
    Click(d, "Button_ok");
  });
  ShowToothGraphicsSettings(nullptr);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_NEAR(static_cast<double>(PW.xeMean[1]), 0.14, 1e-9);
  EXPECT_NEAR(static_cast<double>(PW.xeMean[2]), 0.26, 1e-9);
  EXPECT_NEAR(static_cast<double>(PW.xevMean[1]), 0.32, 1e-9);  // the other box kept its values
  EXPECT_NEAR(static_cast<double>(PW.DrawCentreDistance), 100.05, 1e-6);
  EXPECT_EQ(PW.DrawChordAngle, 4);
  EXPECT_EQ(PW.DrawRootCurve, 0);
  EXPECT_EQ(PW.FilletResolution, 7);  // stored though disabled
  // Kept for the drawings of the mesh the pair blocks hold, which recalculate it first.
  const auto& kept = setdrawings::KeptToothGraphicsChoice();
  EXPECT_EQ(kept.mesh, kernel::kMeshPeH);
  EXPECT_EQ(kept.rotationAngle, 4);
  EXPECT_NEAR(static_cast<double>(kept.xe[2]), 0.26, 1e-9);
  EXPECT_NEAR(static_cast<double>(kept.centreDistance), 100.05, 1e-6);
}

// Each control of the table carries its help file text as hint; the counts take what is typed,
// the drawings keep them drawable.
TEST_F(ToothGraphicsSettingsTest, HintsAndCountsAsTyped) {
  ProgramState.ShortName = "qir8";  // as the start-up sets it: the program's own help file
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_qir1conf", [](QWidget* d) {
    const struct {
      const char* name;
      const char* hint;
    } kHints[] = {
        {"CheckBox_fussausrundung_zeichnen", "Draw the root curve of the tooth."},
        {"edit_anzevolvpoints", "Number of points of the involute polycurve."},
        {"CheckBox_polyline", "Involute drawn as single lines or as one polyline."},
        {"edit_anzhohl", "Number of tooth shapes drawn for the ring gear generation."},
        {"edit_anzhull", "Number of tooth shapes drawn for the spur gear generation."},
        {"edit_aufloesung_fussausrundung", "Resolution of the root fillet (points)."},
        {"Edit_xee1", "Generating profile shift xe of the drawn tooth shape."},
        {"Edit_xeh2", "Generating profile shift of the pre-machined tooth shape."},
        {"Edit_a", "Centre distance used for the CAD drawing of the mesh."},
        {"Edit_wdreh1", "Rotation angle of the gears in the mesh drawing, degrees."},
    };
    for (const auto& h : kHints) EXPECT_EQ(ChildAs<QWidget>(d, h.name)->toolTip().toStdString(), h.hint) << h.name;
    qir8::testing::TypeInto(d, "edit_anzevolvpoints", "1");
    qir8::testing::TypeInto(d, "edit_anzhohl", "250000");
    Click(d, "Button_ok");
  });
  ShowToothGraphicsSettings(nullptr);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(PW.InvolutePointCount, 1);
  EXPECT_EQ(PW.RingShapeCount, 250000);
}

// Looking never changes a value: OK without an edit keeps the shifts, the centre distance and the
// angle bit for bit, not as their rounded texts, in either unit system.
TEST_F(ToothGraphicsSettingsTest, OkWithoutAnEditKeepsEveryValue) {
  for (const uint16_t units : {0, 1}) {
    SCOPED_TRACE(units);
    foundation::WinConfig.UnitSystem = units;
    PW.xeMean = {0, 0.123456789012L, -0.234567890123L};
    PW.xevMean = {0, 0.345678901234L, 1.0L / 3};
    PW.DrawCentreDistance = 100.0123456789L;
    PW.DrawChordAngle = 10.0L / 3;
    const auto xe = PW.xeMean, xev = PW.xevMean;
    const Real a = PW.DrawCentreDistance, angle = PW.DrawChordAngle;
    qir8::testing::ModalDriver driver;
    driver.Next("TForm_qir1conf", [](QWidget* d) { Click(d, "Button_ok"); });
    ShowToothGraphicsSettings(nullptr);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    for (int g = 1; g <= 2; ++g) {
      EXPECT_EQ(PW.xeMean[g], xe[g]) << g;
      EXPECT_EQ(PW.xevMean[g], xev[g]) << g;
    }
    EXPECT_EQ(PW.DrawCentreDistance, a);
    EXPECT_EQ(PW.DrawChordAngle, angle);
  }
}

TEST_F(ToothGraphicsSettingsTest, ImperialCentreDistanceAndCancel) {
  foundation::WinConfig.UnitSystem = 1;
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_qir1conf", [](QWidget* d) {
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_a")->text().trimmed().left(5), "3.937");
    Click(d, "Button_ok");
  });
  ShowToothGraphicsSettings(nullptr);
  EXPECT_NEAR(static_cast<double>(PW.DrawCentreDistance), 100, 0.02);  // stored in mm
  driver.Next("TForm_qir1conf", [](QWidget* d) {
    qir8::testing::TypeInto(d, "Edit_xee1", "0.9");
    Click(d, "Button_cancel");
  });
  ShowToothGraphicsSettings(nullptr);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_NEAR(static_cast<double>(PW.xeMean[1]), 0.12, 1e-9);
}

// "<" puts the values the drawings start from into the form, no further: Cancel leaves the pair's
// settings as they were, OK stores what the form shows. Before, "<" calculated them into the pair
// record itself, so that a Cancel kept them.
TEST_F(ToothGraphicsSettingsTest, ResetFillsTheFormOnly) {
  PW.xeMean = {0, 0.5L, 0.6L};
  PW.DrawCentreDistance = 101;
  const kernel::PairWorkRecord before = PW;
  QString shown;
  qir8::testing::ModalDriver driver;
  for (const char* button : {"Button_cancel", "Button_ok"}) {
    SCOPED_TRACE(button);
    driver.Next("TForm_qir1conf", [&](QWidget* d) {
      Click(d, "Button_reset");
      shown = ChildAs<QLineEdit>(d, "Edit_xee1")->text();
      Click(d, button);
    });
    ShowToothGraphicsSettings(nullptr);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(shown.toStdString(), "0.12") << "the mean of the upper and lower shift";
    if (std::string(button) == "Button_cancel") {
      EXPECT_TRUE(PW == before);
    } else {
      EXPECT_NEAR(static_cast<double>(PW.xeMean[1]), 0.12, 1e-9);
    }
  }
}

TEST_F(ToothGraphicsSettingsTest, ScreenshotToothGraphics) {
  if (!qir8::testing::RealDisplay()) GTEST_SKIP() << "no real display";
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_qir1conf", [](QWidget* d) {
    EXPECT_EQ(qir8::testing::SaveScreenshot(d, "shell"), "");
    Click(d, "Button_cancel");
  });
  ShowToothGraphicsSettings(nullptr);
}

}  // namespace
}  // namespace qir8::shell::qt
