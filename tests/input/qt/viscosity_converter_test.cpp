// The viscosity converter driven by objectName: conversions between 50 °C, 40 °C and any
// temperature checked against values worked out by hand from the viscosity-temperature line, the
// enabling by mode, refusals and Cancel.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <string>

#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "input/qt/viscosity_converter_qt.h"
#include "input_qt_test_env.h"
#include "support/all_records.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"

namespace qir8::input::qt {
namespace {

class ViscosityConverter : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    testing::ResetAllRecords();
    foundation::ClearProgramHooks();
  }
  void TearDown() override { testing::ResetAllRecords(); }
  bool Drive(Real* nu50, ModalDriver::Answer answer) {
    ModalDriver driver;
    driver.Next("TForm_viskot", std::move(answer));
    const bool result = RunViscosityConverter(nu50);
    EXPECT_TRUE(driver.Done());
    return result;
  }
  testing::ScopedDialogs scoped_;
};

// lg lg(nu + 0.8) falls by 3.726 per decade of absolute temperature; e.g. nu50 = 100:
// lg lg 100.8 = 0.301782, lg(313.15 / 323.15) = -0.013652, so lg lg(nu40 + 0.8) = 0.352649 and
// nu40 = 10^(10^0.352649) - 0.8 = 178.017. The rows: oils by their ISO VG (nu40), an engine oil
// of SAE 30 by its nu100, and the line read back at 50 °C itself.
TEST_F(ViscosityConverter, ConvertsBetweenFiftyFortyAndAnyTemperature) {
  struct Case {
    const char* what;
    const char* mode;   // RadioGroup_visko1 "nue 50", 2 "nue 40", 3 "nue"
    const char* edit;   // the field of that mode
    const char* typed;
    const char* temperature;
    double nu50, nu40, nuT;
  };
  const Case cases[] = {
      {"nu50 100", "RadioGroup_visko1", "Edit_visko50", "100", "100", 100, 178.01694, 14.064469},
      {"nu40 178 back", "RadioGroup_visko2", "Edit_visko40", "178", "50", 99.991504, 178, 99.991504},
      {"ISO VG 220", "RadioGroup_visko2", "Edit_visko40", "220", "100", 120.79840, 220, 15.788720},
      {"ISO VG 46", "RadioGroup_visko2", "Edit_visko40", "46", "80", 29.794364, 46, 10.874268},
      {"SAE 30, nu100 11", "RadioGroup_visko3", "Edit_viskox", "11", "100", 67.133117, 113.94514, 11},
      {"nu20 500", "RadioGroup_visko3", "Edit_viskox", "500", "20", 74.672574, 128.35805, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Real nu50 = 68;
    EXPECT_TRUE(Drive(&nu50, [&c](QWidget* d) {
      TypeInto(d, "Edit_temp", c.temperature);
      EXPECT_EQ(ChildAs<QLabel>(d, "Label_viskox")->text(),
                QString("Lubricant viscosity nue ") + c.temperature);
      Click(d, c.mode);
      for (const char* name : {"Edit_visko50", "Edit_visko40", "Edit_viskox"})
        EXPECT_EQ(Edit(d, name)->isEnabled(), std::string(name) == c.edit) << name;
      TypeInto(d, c.edit, c.typed);
      // The fields show RealStr: five significant digits at most.
      EXPECT_NEAR(Edit(d, "Edit_visko50")->text().toDouble(), c.nu50, 5e-4 * c.nu50);
      EXPECT_NEAR(Edit(d, "Edit_visko40")->text().toDouble(), c.nu40, 5e-4 * c.nu40);
      EXPECT_NEAR(Edit(d, "Edit_viskox")->text().toDouble(), c.nuT, 5e-4 * c.nuT);
      Click(d, "Button_ok");
    }));
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_NEAR(static_cast<double>(nu50), c.nu50, 1e-5);
  }
}

TEST_F(ViscosityConverter, OpensOnTheCallersValueAndGivesItBackUntouched) {
  Real nu50 = 68.123456789L;
  EXPECT_TRUE(Drive(&nu50, [](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), "Lubricant viscosity");
    EXPECT_TRUE(ChildAs<QAbstractButton>(d, "RadioGroup_visko1")->isChecked());
    EXPECT_EQ(Edit(d, "Edit_temp")->text(), "0");
    EXPECT_FALSE(Edit(d, "Edit_visko40")->isEnabled());
    EXPECT_FALSE(Edit(d, "Edit_visko40")->text().isEmpty());
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(nu50, 68.123456789L);

  EXPECT_FALSE(Drive(&nu50, [](QWidget* d) {
    TypeInto(d, "Edit_visko50", "150");
    Click(d, "Button_cancel");
  }));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(nu50, 68.123456789L);
}

// A typed text that is not a number is refused with the input box; a temperature far below the
// pour point gives no finite viscosity there: "?", while the 50 °C value still stands.
TEST_F(ViscosityConverter, RefusesUnreadableTextAndShowsUnreachableValuesAsQuestionMarks) {
  Real nu50 = 100;
  EXPECT_TRUE(Drive(&nu50, [this](QWidget* d) {
    TypeInto(d, "Edit_visko50", "12a");
    Click(d, "Button_ok");
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(scoped_.dialogs.Showed("Invalid Input \"12a\" !"));
    TypeInto(d, "Edit_visko50", "90");
    TypeInto(d, "Edit_temp", "-270");
    EXPECT_EQ(Edit(d, "Edit_viskox")->text(), "?");
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(nu50, 90);
}

TEST_F(ViscosityConverter, ScreenshotUnderXvfb) {
  if (!testing::RealDisplay()) GTEST_SKIP() << "screenshots need a real display (Xvfb)";
  Real nu50 = 100;
  Drive(&nu50, [](QWidget* d) {
    TypeInto(d, "Edit_temp", "80");
    EXPECT_EQ(testing::SaveScreenshot(d, "input"), "");
    Click(d, "Button_cancel");
  });
}

}  // namespace
}  // namespace qir8::input::qt
