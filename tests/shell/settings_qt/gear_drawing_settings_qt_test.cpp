#include "shell/qt/gear_drawing_settings_qt.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "shell/gear_drawing_settings.h"
#include "support/all_records.h"
#include "support/qt/field_range_probe.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"
#include "shell/settings_records.h"

namespace qir8::shell::qt {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using qir8::testing::ChildAs;
using qir8::testing::Click;
using settings_testing::PW;

class GearDrawingSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qir8::testing::EnsureApplication();
    qir8::testing::ResetAllRecords();
    // Side 1 an external sun (z 30), side 2 a ring gear (z -90) with its rim 40 mm outside.
    PW.mn = 2;
    PW.z[1] = 30;
    PW.d[1] = 60;
    PW.BodyDiameter[1] = 20;
    PW.z[2] = -90;
    PW.d[2] = -180;
    PW.BodyDiameter[2] = -220;
    PW.xeMean[2] = 0.1L;
    PW.xevMean[2] = 0.1L;
    PW.InvolutePointCount = 20;
    PW.DrawingConfiguration = 1;
  }
};

// The shift and the hole pattern's diameters refuse what lies outside their rows of the field table,
// naming the range, and take both ends.
TEST_F(GearDrawingSettingsTest, NumberFieldsKeepTheirRanges) {
  qir8::testing::ScopedDialogs dialogs;
  const std::vector<const char*> names = {"Edit_xe", "Edit_dlochkreis", "Edit_dbohr"};
  for (int end = -1; end <= 1; ++end) {
    SCOPED_TRACE(end);
    qir8::testing::ModalDriver driver;
    driver.Next("TForm_qirconf", [&](QWidget* d) {
      auto* holes = ChildAs<QCheckBox>(d, "CheckBox_jaDrawBohrHohlrad");
      QTest::mouseClick(holes, Qt::LeftButton, {}, QPoint(5, holes->height() / 2));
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
    ShowGearDrawingSettings(2, nullptr);
    EXPECT_TRUE(driver.Done());
  }
  EXPECT_EQ(PW.xeMean[2], 5);
  EXPECT_EQ(PW.HoleDiameter, 10000);
}

// A range message names its field, also one of a form row that holds the edit with its buttons.
TEST_F(GearDrawingSettingsTest, RangeMessageNamesItsField) {
  qir8::testing::ScopedDialogs dialogs;
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_qirconf", [&](QWidget* d) {
    qir8::testing::TypeInto(d, "Edit_xe", "6");
    Click(d, "Button_ok");
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(d, Qt::Key_Escape);
  });
  ShowGearDrawingSettings(2, nullptr);
  EXPECT_TRUE(driver.Done());
  ASSERT_FALSE(dialogs.dialogs.messages.empty());
  EXPECT_EQ(dialogs.dialogs.messages.back().text, "gen.addend.modif.coef. xe: Valid Data are: -5 .. 5 !");
}

TEST(GearDrawingDefaults, HoleCountsAndPattern) {
  qir8::testing::ResetAllRecords();
  struct Case { int32_t z; int32_t holes; };
  for (const Case& c : {Case{-90, 16}, Case{-30, 8}, Case{-200, 40}, Case{-19, 8}}) {
    SCOPED_TRACE(c.z);
    PW.z[2] = c.z;
    EXPECT_EQ(DefaultHoleCount(2), c.holes);
  }
  PW.mn = 2;
  PW.d[2] = -180;
  PW.BodyDiameter[2] = -220;
  EXPECT_EQ(DefaultHoleCircleDiameter(2), 200);
  EXPECT_EQ(DefaultHoleDiameter(2), 12);
  EXPECT_TRUE(HolePatternPossible(2));
  PW.BodyDiameter[2] = -183;  // rim within two modules
  EXPECT_FALSE(HolePatternPossible(2));
}

// The ring gear: the hole pattern shows once its box is checked; the "<" buttons propose the
// pattern; a shift typed with a decimal comma goes into both shift arrays.
TEST_F(GearDrawingSettingsTest, RingGearHolePatternAndShift) {
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_qirconf", [](QWidget* d) {
    EXPECT_EQ(ChildAs<QSpinBox>(d, "edit_anzevolvpoints")->minimum(), 2);
    EXPECT_EQ(ChildAs<QSpinBox>(d, "SpinEdit_anzbohr")->minimum(), 0);
    auto* holes = ChildAs<QCheckBox>(d, "CheckBox_jaDrawBohrHohlrad");
    EXPECT_FALSE(holes->isHidden());
    EXPECT_TRUE(ChildAs<QGroupBox>(d, "GroupBox_bohrhohlrad")->isHidden());
    QTest::mouseClick(holes, Qt::LeftButton, {}, QPoint(5, holes->height() / 2));
    EXPECT_FALSE(ChildAs<QGroupBox>(d, "GroupBox_bohrhohlrad")->isHidden());
    Click(d, "Button_anzbohr");
    Click(d, "Button1");
    Click(d, "Button_dbohr");
    qir8::testing::TypeInto(d, "Edit_xe", "0,25");
    EXPECT_FALSE(ChildAs<QCheckBox>(d, "CheckBox_durchmesser_anzeigen")->isChecked());
    Click(d, "Button_ok");
  });
  ShowGearDrawingSettings(2, nullptr);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(PW.HoleCount, 16);
  EXPECT_EQ(PW.HoleCircleDiameter, 200);
  EXPECT_EQ(PW.HoleDiameter, 12);
  EXPECT_EQ(PW.DrawHolePattern, 1);
  EXPECT_EQ(PW.xeMean[2], 0.25L);
  EXPECT_EQ(PW.xevMean[2], 0.25L);
  EXPECT_EQ(PW.DrawingConfiguration, 1);
}

// Looking never changes a value: OK without an edit keeps the shift and the hole pattern's
// diameters bit for bit, not as their rounded texts, in either unit system.
TEST_F(GearDrawingSettingsTest, OkWithoutAnEditKeepsEveryValue) {
  for (const uint16_t units : {0, 1}) {
    SCOPED_TRACE(units);
    foundation::WinConfig.UnitSystem = units;
    PW.xeMean[2] = 0.123456789012L;
    PW.xevMean[2] = 0.123456789012L;
    PW.DrawHolePattern = 1;
    PW.HoleCircleDiameter = 200.0123456789L;
    PW.HoleDiameter = 37.0L / 3;
    qir8::testing::ModalDriver driver;
    driver.Next("TForm_qirconf", [](QWidget* d) {
      EXPECT_FALSE(ChildAs<QGroupBox>(d, "GroupBox_bohrhohlrad")->isHidden());
      Click(d, "Button_ok");
    });
    ShowGearDrawingSettings(2, nullptr);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_EQ(PW.xeMean[2], 0.123456789012L);
    EXPECT_EQ(PW.xevMean[2], 0.123456789012L);
    EXPECT_EQ(PW.HoleCircleDiameter, 200.0123456789L);
    EXPECT_EQ(PW.HoleDiameter, 37.0L / 3);
  }
}

// "< max" and "< min" put the finished gear's generating shifts of the pair calculation (largest
// shift: smallest backlash) in six significant digits; "<" the stored one; OK stores the last.
TEST_F(GearDrawingSettingsTest, ShiftButtonsProposeTheFinishedShifts) {
  PW.xemax[2] = -0.0123456789L;
  PW.xemin[2] = -0.0987654321L;
  PW.xemax[1] = 0.5L;  // the other side never shows
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_qirconf", [](QWidget* d) {
    auto* xe = ChildAs<QLineEdit>(d, "Edit_xe");
    Click(d, "Button_xemax");
    EXPECT_EQ(xe->text(), "-0.0123457");
    Click(d, "Button_xe");
    EXPECT_EQ(xe->text(), "0.1");
    Click(d, "Button_xemin");
    EXPECT_EQ(xe->text(), "-0.0987654");
    Click(d, "Button_ok");
  });
  ShowGearDrawingSettings(2, nullptr);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(PW.xeMean[2], -0.0987654L);
  EXPECT_EQ(PW.xevMean[2], -0.0987654L);
}

// An external gear never shows the ring-gear box; Cancel stores nothing and sets AbortFlag.
TEST_F(GearDrawingSettingsTest, ExternalGearAndCancel) {
  PW.DrawHolePattern = 1;
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_qirconf", [](QWidget* d) {
    EXPECT_TRUE(ChildAs<QCheckBox>(d, "CheckBox_jaDrawBohrHohlrad")->isHidden());
    EXPECT_TRUE(ChildAs<QGroupBox>(d, "GroupBox_bohrhohlrad")->isHidden());
    ChildAs<QSpinBox>(d, "edit_anzevolvpoints")->setValue(50);
    Click(d, "Button_cancel");
  });
  ShowGearDrawingSettings(1, nullptr);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(PW.InvolutePointCount, 20);
  driver.Next("TForm_qirconf", [](QWidget* d) { Click(d, "Button_ok"); });
  ShowGearDrawingSettings(1, nullptr);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(PW.DrawHolePattern, 1);  // the hidden box keeps its state
}

TEST_F(GearDrawingSettingsTest, ScreenshotSunAndRingGearWithHoles) {
  if (!qir8::testing::RealDisplay()) GTEST_SKIP() << "no real display";
  PW.DrawHolePattern = 1;
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_qirconf", [](QWidget* d) {
    EXPECT_EQ(qir8::testing::SaveScreenshot(d, "shell", "Si"), "");
    Click(d, "Button_cancel");
  });
  ShowGearDrawingSettings(1, nullptr);
  driver.Next("TForm_qirconf", [](QWidget* d) {
    EXPECT_EQ(qir8::testing::SaveScreenshot(d, "shell", "H"), "");
    Click(d, "Button_cancel");
  });
  ShowGearDrawingSettings(2, nullptr);
}

}  // namespace
}  // namespace qir8::shell::qt
