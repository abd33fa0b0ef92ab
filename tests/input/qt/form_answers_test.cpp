// What the input forms answer when asked: Calc shows what OK will store, and every help button
// shows the help of its form or control (saying so when its picture is not shipped). Driven by
// objectName on the example set, offscreen; scripted UserDialogs record every box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "foundation/help_texts.h"
#include "input/qt/input_dialogs.h"
#include "input/qt/material_dialog_qt.h"
#include "input/qt/calc_method_dialogs_qt.h"
#include "input/qt/measuring_dialog_qt.h"
#include "input/qt/quality_dialog_qt.h"
#include "input/qt/strength_dialog_qt.h"
#include "input_qt_test_env.h"

namespace qir8::input::qt {
namespace {

// Everything a form shows, in the order its controls were made: edit and label texts, the items
// chosen, the ticks and spin values. Two fillings of one form from the same records give the same.
std::vector<std::string> Shown(QWidget* form) {
  std::vector<std::string> shown;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    const std::string name = w->objectName().toStdString() + ": ";
    if (auto* e = qobject_cast<QLineEdit*>(w))
      shown.push_back(name + e->text().toStdString());
    else if (auto* l = qobject_cast<QLabel*>(w))
      shown.push_back(name + l->text().toStdString());
    else if (auto* c = qobject_cast<QComboBox*>(w))
      shown.push_back(name + std::to_string(c->currentIndex()));
    else if (auto* s = qobject_cast<QSpinBox*>(w))
      shown.push_back(name + std::to_string(s->value()));
    else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
      shown.push_back(name + (b->isChecked() ? "on" : "off"));
  }
  return shown;
}

class FormAnswers : public InputFormTest {
 protected:
  void SetUp() override {
    InputFormTest::SetUp();
    foundation::ProgramHooks.ShowHelpPicture = [](const std::string&) {};
    ProgramState.ShortName = "qir8";  // the program's own help file, qir8.hlp, as at start-up
  }
};

// After a typed change and Calc, the form shows what OK stores and what it shows when it opens
// again: every value it derives (the Se-Pe-H centre distance, xH, pitch, allowances ...) included.
TEST_F(FormAnswers, CalcShowsWhatOkStores) {
  struct Case {
    const char* form;
    std::function<bool()> open;
    const char* edit;
    const char* typed;
    const char* calc = "Button_calc";
  };
  const Case cases[] = {
      {"TForm_qir8geo", EditDimensions, "Edit_mn", "3.5", "Button_rechnen"},
      {"TForm_qir8geo", EditDimensions, "Edit_x5", "0.3", "Button_rechnen"},
      {"TForm_qir8geo", EditDimensions, "Edit_b2", "0", "Button_rechnen"},  // 0: the default width
      {"TForm_qir8prof", EditToolProfiles, "Edit_hap1", "1.1"},
      {"TForm_qir8antr", EditDrive, "Edit_nantr", "1500"},
      {"TForm_qir8qual", EditQuality, "Edit_q1", "0.2"},
      {"TForm_qir8wst", EditMaterials, "Edit_e1", "210000"},
      {"TForm_qir8fs1", EditStrengthMembersPage, "Edit_di1", "0"},
      {"TForm_qir8fs1", EditStrengthMembersPage, "Edit_kah", "1.25"},
      {"TForm_qir8mes", EditMeasuringSizes, "Edit_dm1", "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + c.edit + " := " + c.typed);
    SetUp();
    foundation::ProgramHooks.ShowHelpPicture = [](const std::string&) {};
    std::vector<std::string> afterCalc, reopened;
    EXPECT_TRUE(Drive(c.form, c.open, [&](QWidget* d) {
      TypeInto(d, c.edit, c.typed);
      Click(d, c.calc);
      afterCalc = Shown(d);
      Click(d, "Button_ok");
    }));
    Drive(c.form, c.open, [&](QWidget* d) {
      reopened = Shown(d);
      QTest::keyClick(d, Qt::Key_Escape);
    });
    ASSERT_EQ(afterCalc.size(), reopened.size());
    for (size_t i = 0; i < afterCalc.size(); ++i) EXPECT_EQ(afterCalc[i], reopened[i]);
  }
}

// The help of the dimensions form: its "Help Text" describes the input of gear data, and each "?"
// shows its field's help in one box that says no picture is shipped.
TEST_F(FormAnswers, DimensionsHelpButtonsShowTheirHelp) {
  auto& shown = scoped_.dialogs.messages;
  struct Button {
    const char* name;
    uint16_t number;
  };
  const Button pictures[] = {{"Button_hbbeta", 5090}, {"Button_hbz", 5120}, {"Button_hbx", 5150},
                             {"Button_hbq", 8655},    {"Button_hbflank", 8250}, {"Button_helpc", 5185}};
  EXPECT_TRUE(Drive("TForm_qir8geo", EditDimensions, [&](QWidget* d) {
    Click(d, "Button_help");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "HELP TEXT No.3500");
    EXPECT_NE(shown[0].text.find("Gear data input"), std::string::npos) << shown[0].text;
    EXPECT_EQ(shown[0].text.find("System information"), std::string::npos);
    for (const Button& b : pictures) {
      SCOPED_TRACE(b.name);
      const size_t before = shown.size();
      Click(d, b.name);
      ASSERT_EQ(shown.size(), before + 1);
      EXPECT_EQ(shown.back().caption, "HELP TEXT No." + std::to_string(b.number));
      EXPECT_NE(shown.back().text.find(foundation::kNoHelpPictureText), std::string::npos);
      const std::string fieldHelp = foundation::GetHelpText(b.number);
      ASSERT_EQ(fieldHelp.find("No help available"), std::string::npos) << fieldHelp;
      EXPECT_EQ(shown.back().text.rfind(fieldHelp, 0), 0u) << shown.back().text;
    }
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    Click(d, "Button_ok");
  }));
}

// Every help button of the other forms names its own form or control.
TEST_F(FormAnswers, HelpButtonsNameTheirFormOrControl) {
  struct Case {
    const char* form;
    std::function<bool()> open;
    const char* button;
    const char* words;
  };
  const Case cases[] = {
      {"TForm_qir8qual", EditQuality, "Button_help", "Gear data input"},
      {"TForm_qir8beff", EditFaceWidths, "Button_help", "Face widths"},
      {"TForm_qir8beff", EditFaceWidths, "Button_hilfebild", "Face widths"},
      {"TForm_qir8carr", [] { return EditCarrierData(1); }, "Button_hilfebild", "Planet carrier"},
      {"TForm_qir8fs2", EditStrengthMeshPage, "Button_hdshspi", "Supporting effect"},
      {"TForm_qir5con2", EditGeometryMethod, "Button_help", "Calculation method of the geometry"},
      {"TForm_qir5con3", EditStrengthMethod, "Button_help", "Calculation method of the strength"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + c.button);
    scoped_.dialogs.messages.clear();
    Drive(c.form, c.open, [&](QWidget* d) {
      Click(d, c.button);
      QTest::keyClick(d, Qt::Key_Escape);
    });
    ASSERT_EQ(scoped_.dialogs.messages.size(), 1u);
    EXPECT_NE(scoped_.dialogs.messages[0].text.find(c.words), std::string::npos) << scoped_.dialogs.messages[0].text;
  }
}

}  // namespace
}  // namespace qir8::input::qt
