// The input-form kit on a small form of its own: exact values kept while a text is untouched,
// typed values read in the display unit, unreadable texts refused with the dialog left open, the
// shared buttons and the cancel paths.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/qt/form_kit.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"

namespace qir8::foundation::qt {
namespace {

using testing::Click;
using testing::TypeInto;

// A form with one length, one angle, one integer and one text edit, OK, Calc, Cancel and the unit
// toggle.
struct SmallForm {
  Real mn = 1.75;
  Real alpha = 20;
  int32_t z = -80;
  std::string name = "Getriebe \x81";  // OEM u-umlaut
  int calcRuns = 0;
  FormDialog form{"TForm_kittest"};
  QLineEdit* editMn;
  QLineEdit* editAlpha;
  QLineEdit* editZ;
  QLineEdit* editName;

  SmallForm() {
    editMn = form.NumberEdit("Edit_mn", Quantity::Length);
    editAlpha = form.NumberEdit("Edit_alpha", Quantity::Angle);
    editZ = form.NumberEdit("Edit_z", Quantity::Integer);
    editName = form.TextEdit("Edit_name");
    form.Bind(editMn, &mn);
    form.Bind(editAlpha, &alpha);
    form.Bind(editZ, &z);
    form.Bind(editName, &name);
    auto store = [this] {
      if (!form.ValidateInputs()) return false;
      form.StoreBound();
      return true;
    };
    form.ConnectOk(form.Button("Button_ok", "OK"), store, nullptr);
    form.ConnectCalc(form.Button("Button_calc", "Calc"), store, [this] { ++calcRuns; });
    form.ConnectUnitToggle(form.Button("Button_metric", "mm <--> inch"), store,
                           [this] { form.ShowBound(); });
    form.CancelButton("Button_cancel");
    new SpinButton("SpinButton_mn", &form);
    form.ShowBound();
    form.show();
  }
};

class FormKit : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    ResetProgramSettings();
    ClearProgramHooks();
  }
  void TearDown() override {
    ClearProgramHooks();
    ResetProgramSettings();
  }
  testing::ScopedDialogs scoped_;
};

TEST_F(FormKit, UntouchedValuesStayExactInEveryUnitSystem) {
  for (uint16_t system = 0; system <= 4; ++system) {
    SCOPED_TRACE(system);
    WinConfig.UnitSystem = system;
    SmallForm f;
    f.mn = 1.75L / 3;  // no text shows it exactly
    f.form.ShowBound();
    const Real before = f.mn;
    Click(&f.form, "Button_metric");
    Click(&f.form, "Button_metric");
    EXPECT_EQ(f.mn, before);
    Click(&f.form, "Button_ok");
    EXPECT_EQ(f.mn, before);
    EXPECT_EQ(f.alpha, 20);
    EXPECT_EQ(f.z, -80);
    EXPECT_EQ(f.name, "Getriebe \x81");
    EXPECT_EQ(f.form.result(), QDialog::Accepted);
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  }
  // From 2 to 4 the toggle goes to imperial and back to system 0.
  WinConfig.UnitSystem = 3;
  SmallForm f;
  Click(&f.form, "Button_metric");
  EXPECT_EQ(WinConfig.UnitSystem, 1);
  EXPECT_EQ(f.editMn->text(), QString::fromStdString(LengthStr(1.75)));
  Click(&f.form, "Button_metric");
  EXPECT_EQ(WinConfig.UnitSystem, 0);
  EXPECT_EQ(f.mn, 1.75L);
}

TEST_F(FormKit, TypedValuesAreReadInTheDisplayUnit) {
  WinConfig.UnitSystem = 1;
  SmallForm f;
  TypeInto(&f.form, "Edit_mn", "1");
  TypeInto(&f.form, "Edit_alpha", "3,5");
  TypeInto(&f.form, "Edit_z", "");
  TypeInto(&f.form, "Edit_name", "Stirnrad ");
  QTest::sendKeyEvent(QTest::Click, f.editName, Qt::Key_unknown, QString::fromUtf8("\xc3\xa4"),
                      Qt::NoModifier);
  Click(&f.form, "Button_ok");
  EXPECT_NEAR(static_cast<double>(f.mn), 25.4, 1e-12);
  EXPECT_EQ(f.alpha, 3.5L);
  EXPECT_EQ(f.z, 0);
  EXPECT_EQ(f.name, "Stirnrad \x84");  // OEM a-umlaut
}

TEST_F(FormKit, UnreadableTextIsRefusedWithTheDialogOpen) {
  for (const char* text : {"abc", "1,000.5", "7 ", "12mm", "-", "1e9999"}) {
    SCOPED_TRACE(text);
    scoped_.dialogs.messages.clear();
    SmallForm f;
    QApplication::setActiveWindow(&f.form);
    TypeInto(&f.form, "Edit_mn", "2");
    TypeInto(&f.form, "Edit_alpha", text);
    for (const char* button : {"Button_ok", "Button_calc", "Button_metric"}) Click(&f.form, button);
    ASSERT_EQ(scoped_.dialogs.messages.size(), 3u);
    EXPECT_EQ(scoped_.dialogs.messages[0].text, std::string("Invalid Input \"") + text + "\" !");
    EXPECT_TRUE(f.form.isVisible());
    EXPECT_EQ(f.form.focusWidget(), f.editAlpha);
    EXPECT_EQ(f.mn, 1.75L);  // nothing stored, not even the readable edit
    EXPECT_EQ(f.alpha, 20);
    EXPECT_EQ(f.calcRuns, 0);
    EXPECT_EQ(WinConfig.UnitSystem, 0);
  }
}

// A typed value a project file would save as another (its reals keep seven decimals, in mm) is
// refused at OK, Calc and the unit toggle with the field, the text typed and what the file keeps in
// the unit shown; nothing is stored, and the live-store gate (Acceptable) does not take it either.
// The same for an edit read outside a form's fields, and for a value the form derived from it,
// named after the field typed. An ordinary value's eighth digit and a whole number are kept.
TEST_F(FormKit, AValueTheFileWouldSaveAsAnotherIsRefused) {
  const struct {
    uint16_t system;
    const char* typed;
    std::string message;  // empty: stored
  } cases[] = {
      {0, "1e-300", "1e-300 would be saved as 0 (a project file keeps 7 decimals) !"},
      {0, "0.00001234", "0.00001234 would be saved as 0.0000123 (a project file keeps 7 decimals) !"},
      {1, "0.0000001", "0.0000001 would be saved as 9.84252e-08 (a project file keeps 7 decimals) !"},
      {0, "2.123456789", ""},
      {0, "0.0000123", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    WinConfig.UnitSystem = c.system;
    scoped_.dialogs.messages.clear();
    SmallForm f;
    TypeInto(&f.form, "Edit_mn", c.typed);
    EXPECT_EQ(f.form.Acceptable(f.editMn), c.message.empty());
    if (c.message.empty()) {
      Click(&f.form, "Button_ok");
      EXPECT_TRUE(scoped_.dialogs.messages.empty());
      EXPECT_EQ(f.form.result(), QDialog::Accepted);
      continue;
    }
    for (const char* button : {"Button_calc", "Button_metric", "Button_ok"}) Click(&f.form, button);
    ASSERT_EQ(scoped_.dialogs.messages.size(), 3u);
    EXPECT_EQ(scoped_.dialogs.messages[0].text, c.message);  // a row-less edit: no caption
    EXPECT_TRUE(f.form.isVisible());
    EXPECT_EQ(f.mn, 1.75L);
    EXPECT_EQ(f.calcRuns, 0);
    // Outside a form's fields, the same rule.
    scoped_.dialogs.messages.clear();
    QLineEdit alone;
    alone.setText(c.typed);
    Real value = 7;
    EXPECT_FALSE(ReadEdit(&alone, Quantity::Length, -1e9L, 1e9L, &value));
    EXPECT_EQ(value, 7);
    ASSERT_EQ(scoped_.dialogs.messages.size(), 1u);
    EXPECT_EQ(scoped_.dialogs.messages[0].text, c.message);
  }
  // A derived value: named after the field typed, what it gives, and what the file keeps.
  WinConfig.UnitSystem = 0;
  scoped_.dialogs.messages.clear();
  SmallForm f;
  f.form.SetFieldCaption(f.editAlpha, "alpha");
  f.form.SetFieldCaption(f.editMn, "mn");
  TypeInto(&f.form, "Edit_alpha", "2");
  f.form.SetDerivedValue(f.editMn, 2e-9L, f.editAlpha);
  EXPECT_FALSE(f.form.Acceptable(f.editMn));
  Click(&f.form, "Button_ok");
  ASSERT_EQ(scoped_.dialogs.messages.size(), 1u);
  EXPECT_EQ(scoped_.dialogs.messages[0].text,
            "alpha 2 " + AngleUnit() + " gives mn = 2e-09 " + LengthUnit() +
                ", which would be saved as 0 " + LengthUnit() + " (a project file keeps 7 decimals) !");
  EXPECT_EQ(f.mn, 1.75L);
}

TEST_F(FormKit, CalcStoresRunsTheQuickViewAndStaysOpen) {
  int redraws = 0;
  ProgramHooks.RedrawQuickView = [&redraws] { ++redraws; };
  SmallForm f;
  CurrentCalc().AbortFlag = 1;
  TypeInto(&f.form, "Edit_mn", "3");
  Click(&f.form, "Button_calc");
  EXPECT_EQ(f.mn, 3);
  EXPECT_EQ(f.calcRuns, 1);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_TRUE(f.form.isVisible());
}

TEST_F(FormKit, CancelEscapeAndFrameCloseSetAbortFlag) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    CurrentCalc().AbortFlag = 0;
    SmallForm f;
    TypeInto(&f.form, "Edit_mn", "9");
    if (way == 0) Click(&f.form, "Button_cancel");
    if (way == 1) QTest::keyClick(&f.form, Qt::Key_Escape);
    if (way == 2) f.form.close();
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_EQ(f.mn, 1.75L);
  }
}

TEST_F(FormKit, SpinButtonHasUpAndDownChildren) {
  SmallForm f;
  auto* spin = static_cast<SpinButton*>(testing::Child(&f.form, "SpinButton_mn"));
  int steps = 0;
  spin->OnStep([&steps](int d) { steps += d * 10 + 1; });
  Click(&f.form, "SpinButton_mnUp");
  Click(&f.form, "SpinButton_mnDown");
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(f.form.objectName(), "TForm_kittest");
}

}  // namespace
}  // namespace qir8::foundation::qt
