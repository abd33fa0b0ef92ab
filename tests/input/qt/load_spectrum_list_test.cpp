// The load-spectrum list editor and its item dialog driven as a user does, by objectName, on the
// example set's working spectrum: list commands, the item dialog's two input modes, refusals at
// the item limit and of unreadable numbers, and the menu command that stores and recalculates.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <cmath>
#include <numbers>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dbf/dataset/db_access_tdbf4.h"
#include "foundation/qt/form_kit.h"
#include "support/qt/field_range_probe.h"
#include "dbf/install/unit_installer.h"
#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/db_access.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "input/qt/load_spectrum_list_qt.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "shell/menu_commands.h"
#include "shell/menu_slots.h"
#include "input_qt_test_env.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"

namespace qir8::input::qt {
namespace {

using kernel::LoadSpectrumItem;
using Script = testing::ScriptedDialogs::BrowseScript;

QListWidget* List(QWidget* d) { return ChildAs<QListWidget>(d, "ListBox1"); }

void ClickLine(QWidget* d, int line, bool twice = false) {
  QListWidget* list = List(d);
  QListWidgetItem* item = list->item(line - 1);
  ASSERT_NE(item, nullptr);
  const QPoint at = list->visualItemRect(item).center();
  // A double click is a click followed by the second press, as a mouse sends it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// An answer that presses one button of the list dialog.
Answer Press(const char* button) {
  return [button](QWidget* d) { Click(d, button); };
}

class LoadSpectrumList : public TableFormTest {
 protected:
  // The life table for the row confirmed on OK.
  void SetUp() override {
    TableFormTest::SetUp();
    SetUpTables("qir8_spectrum_list_", {"qirlife.dbf"});
  }
  void TearDown() override {
    TableFormTest::TearDown();
    shell::ClearMenuSlots();
  }
  // Runs the editor with the answers for its dialogs in order.
  bool Drive(std::vector<std::pair<const char*, Answer>> answers) {
    ModalDriver driver;
    for (auto& [name, answer] : answers) driver.Next(name, std::move(answer));
    const bool result = EditLoadSpectrumList();
    EXPECT_TRUE(driver.Done()) << driver.seen.join(",").toStdString();
    return result;
  }
  void SetSpectrum(std::initializer_list<LoadSpectrumItem> steps) {  // {N, T}
    int32_t i = 0;
    for (const LoadSpectrumItem& s : steps) Doc().PairOperatingData.LoadSpectrumItems[++i] = s;
    Doc().PairOperatingData.LoadSpectrumCount = i;
  }
};

TEST_F(LoadSpectrumList, NewEditSpinAndDeleteThenOkConfirmsTheLifeRow) {
  SetSpectrum({{1e6L, 250}, {5e6L, 100}});
  scoped_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 2, 1, {}});
  EXPECT_TRUE(Drive({
      {"TForm_einarray",
       [](QWidget* d) {
         EXPECT_EQ(d->windowTitle().toStdString(), ProgramState.ProductName + " load spectrum");
         ASSERT_EQ(List(d)->count(), 2);
         EXPECT_EQ(List(d)->item(0)->text(), "001:    T=   250.0 Nm       N= 1000000");
         EXPECT_FALSE(ChildAs<QWidget>(d, "Button_error")->isVisible());
         Click(d, "Button_neu");
       }},
      {"TForm_lki",
       [](QWidget* d) {
         EXPECT_EQ(d->windowTitle(), "item 3");
         TypeInto(d, "Edit_ti", "50");
         TypeInto(d, "Edit_ni", "2E7");
         Click(d, "SpinButton1Down");  // stores item 3, shows item 2
         EXPECT_EQ(d->windowTitle(), "item 2");
         EXPECT_EQ(Text(d, "Edit_ni").toStdString(), foundation::RealStr(5e6L));
         TypeInto(d, "Edit_ni", "6E6");
         Click(d, "Button_ni");  // N of item 1
         EXPECT_EQ(Text(d, "Edit_ni").toStdString(), foundation::RealStr(1e6L));
         TypeInto(d, "Edit_ni", "6E6");
         Click(d, "Button_ok");
       }},
      {"TForm_einarray",
       [](QWidget* d) {
         ASSERT_EQ(List(d)->count(), 3);
         EXPECT_EQ(List(d)->currentRow(), 2) << "the new step stays selected";
         ClickLine(d, 1);
         Click(d, "Button_loeschen");
       }},
      {"TForm_einarray", Press("Button_ok")},
  }));
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  ASSERT_EQ(Doc().PairOperatingData.LoadSpectrumCount, 2);
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1], (LoadSpectrumItem{6e6L, 100}));
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[2], (LoadSpectrumItem{2e7L, 50}));
  ASSERT_EQ(scoped_.dialogs.browseRequests.size(), 1u);
  EXPECT_EQ(Doc().PairOperatingData.LifeRow, 2);
}

// Inserting at 1 of three moves the three up and edits the slot that still holds the old item 1;
// a cancelled item dialog ends the editor with AbortFlag clear and the slot as it was.
// Every number field of the item form refuses what lies outside its row of the field table, naming
// the range, and OK takes every field at either end at once.
TEST_F(LoadSpectrumList, ItemFieldsKeepTheirRanges) {
  std::vector<QString> names;
  for (int end = -1; end <= 1; ++end) {
    SCOPED_TRACE(end);
    SetSpectrum({{1e6L, 250}});
    std::vector<std::pair<const char*, Answer>> answers = {
        {"TForm_einarray", Press("Button_neu")},
        {"TForm_lki",
         [&](QWidget* d) {
           auto* form = dynamic_cast<foundation::qt::FormDialog*>(d);
           ASSERT_NE(form, nullptr);
           names.clear();
           for (QLineEdit* e : form->NumberEdits())
             if (e->isEnabled() && e->isVisibleTo(d) && !e->isReadOnly()) names.push_back(e->objectName());
           ASSERT_FALSE(names.empty());
           std::vector<std::string> held;
           for (const QString& n : names) held.push_back(n.toStdString());
           std::vector<const char*> raw;
           for (const std::string& n : held) raw.push_back(n.c_str());
           if (end < 0) {
             testing::ProbeFieldRanges(d, raw, scoped_.dialogs);
             Click(d, "Button_cancel");
             return;
           }
           testing::AtOneEnd(d, raw, end > 0);
           const size_t boxes = scoped_.dialogs.messages.size();
           Click(d, "Button_ok");
           EXPECT_EQ(scoped_.dialogs.messages.size(), boxes) << scoped_.dialogs.messages.back().text;
           EXPECT_FALSE(d->isVisible());
         }}};
    // A cancelled item ends the editor; a stored one returns to the list.
    if (end >= 0) answers.push_back({"TForm_einarray", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }});
    Drive(answers);
  }
}

TEST_F(LoadSpectrumList, InsertAtOneThroughTheChoiceAndDoubleClickEdits) {
  SetSpectrum({{1e3L, 10}, {2e3L, 20}, {3e3L, 30}});
  scoped_.dialogs.choices.push_back(1);
  EXPECT_TRUE(Drive({
      {"TForm_einarray", Press("Button_einfuegen")},
      {"TForm_lki",
       [](QWidget* d) {
         EXPECT_EQ(d->windowTitle(), "item 1");
         EXPECT_EQ(Text(d, "Edit_ti").toStdString(), foundation::TorqueStr(10));
         Click(d, "Button_cancel");
       }},
  }));
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(scoped_.dialogs.questions.at(0), "where do you want to insert ?");
  ASSERT_EQ(Doc().PairOperatingData.LoadSpectrumCount, 4);
  for (int i = 1; i <= 4; ++i) {
    const Real old = i == 1 ? 1 : i - 1;
    EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[i], (LoadSpectrumItem{old * 1000, old * 10})) << i;
  }

  EXPECT_FALSE(Drive({
      {"TForm_einarray", [](QWidget* d) { ClickLine(d, 4, true); }},
      {"TForm_lki",
       [](QWidget* d) {
         EXPECT_EQ(d->windowTitle(), "item 4");
         TypeInto(d, "Edit_ti", "35");
         Click(d, "Button_ok");
       }},
      {"TForm_einarray", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }},
  }));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[4].T, 35) << "the working copy keeps the edit";
}

// With no items there is nothing to insert before: Insert, and Modify, give a new first step.
TEST_F(LoadSpectrumList, InsertAndModifyWithNoItemsActAsNew) {
  for (const char* button : {"Button_einfuegen", "Button_aendern"}) {
    SCOPED_TRACE(button);
    SetSpectrum({});
    EXPECT_TRUE(Drive({
        {"TForm_einarray",
         [button](QWidget* d) {
           EXPECT_EQ(List(d)->count(), 0);
           Click(d, button);
         }},
        {"TForm_lki",
         [](QWidget* d) {
           EXPECT_EQ(d->windowTitle(), "item 1");
           TypeInto(d, "Edit_ti", "120");
           TypeInto(d, "Edit_ni", "4000");
           Click(d, "Button_ok");
         }},
        {"TForm_einarray", Press("Button_cancel")},
    }) == false);
    EXPECT_TRUE(scoped_.dialogs.questions.empty()) << "no choice among no items";
    ASSERT_EQ(Doc().PairOperatingData.LoadSpectrumCount, 1);
    EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1], (LoadSpectrumItem{4000, 120}));
  }
}

// A new step's start value N = 0 is no load step: OK refuses it naming the field, like a typed 0,
// and a Cancel then leaves no step behind.
TEST_F(LoadSpectrumList, ANewStepWithoutLoadChangesIsRefusedAndGoesOnCancel) {
  SetSpectrum({{1e6L, 250}, {5e6L, 100}});
  Doc().PairOperatingData.LoadSpectrumItems[3] = {0, 400};
  const auto before = Doc().PairOperatingData.LoadSpectrumItems;
  EXPECT_TRUE(Drive({
      {"TForm_einarray", Press("Button_neu")},
      {"TForm_lki",
       [this](QWidget* d) {
         EXPECT_EQ(Text(d, "Edit_ni"), "0");
         Click(d, "Button_ok");
         ASSERT_TRUE(d->isVisible());
         EXPECT_EQ(scoped_.dialogs.messages.back().text.rfind("number of load changes N: Valid Data are: ", 0), 0u)
             << scoped_.dialogs.messages.back().text;
         Click(d, "Button_cancel");
       }},
  }));
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumCount, 2);
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1], before[1]);
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[2], before[2]);
}

TEST_F(LoadSpectrumList, TheItemLimitRefusesNewAndInsert) {
  const std::pair<const char*, const char*> cases[] = {{"Button_neu", "too many items !"},
                                                       {"Button_einfuegen", "maximum is 128"}};
  for (const auto& [name, message] : cases) {
    const char* button = name;
    SCOPED_TRACE(button);
    for (int i = 1; i <= 128; ++i) Doc().PairOperatingData.LoadSpectrumItems[i] = {Real(i), Real(i)};
    Doc().PairOperatingData.LoadSpectrumCount = 128;
    scoped_.dialogs.messages.clear();
    EXPECT_FALSE(Drive({{"TForm_einarray", [button](QWidget* d) {
                          ClickLine(d, 1);
                          Click(d, button);
                        }}}));
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    EXPECT_TRUE(scoped_.dialogs.Showed(message));
    EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumCount, 128);
    EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1].N, 1);
  }
}

// The factors accept 1e-12 .. 1e12 only; a cancel at the torque factor keeps the scaled cycles.
TEST_F(LoadSpectrumList, FactorsScaleCyclesThenTorques) {
  SetSpectrum({{1e6L, 250}, {5e6L, 100}});
  auto& texts = scoped_.dialogs.texts;
  texts = {{true, "0"}, {true, "2"}, {true, "0.5"}, {true, "3"}, {false, ""}};
  EXPECT_FALSE(Drive({{"TForm_einarray", Press("Button_156")},
                      {"TForm_einarray", Press("Button_156")}}));
  EXPECT_TRUE(scoped_.dialogs.Showed("Valid Data are: "));
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1], (LoadSpectrumItem{6e6L, 125}));
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[2], (LoadSpectrumItem{3e7L, 50}));
  EXPECT_EQ(scoped_.dialogs.questions.at(1), "multiplikator for load changes");
  EXPECT_EQ(scoped_.dialogs.questions.at(2), "multiplikator for torque data");
}

// Delete with nothing selected asks which; with no items it does nothing and the list returns.
TEST_F(LoadSpectrumList, DeleteAsksWhichOrDoesNothing) {
  SetSpectrum({{1e6L, 250}, {5e6L, 100}});
  scoped_.dialogs.choices = {2, 0};
  EXPECT_FALSE(Drive({{"TForm_einarray", Press("Button_loeschen")},
                      {"TForm_einarray", Press("Button_loeschen")}}));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1) << "a cancelled choice ends the editor";
  ASSERT_EQ(Doc().PairOperatingData.LoadSpectrumCount, 1);
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1].T, 250);

  SetSpectrum({});
  EXPECT_TRUE(Drive({{"TForm_einarray", Press("Button_loeschen")},
                     {"TForm_einarray", Press("Button_ok")}}));
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumCount, 0);
  EXPECT_TRUE(scoped_.dialogs.browseRequests.empty()) << "no life row for no items";
}

// The derived mode: n 1000, T 95.49 Nm with P calculated gives about 10 kW; 2 h at e = 1 give
// 120000 cycles. "Tn" gives the magnitude of the input torque, to which the stored torques refer.
TEST_F(LoadSpectrumList, ItemDialogDerivesCyclesFromSpeedTorqueAndTime) {
  SetSpectrum({{1e6L, 250}});
  Doc().PairOperatingData.e[1] = 1;
  kernel::Doc().GearSetData.TIn = -321.5L;
  EXPECT_TRUE(Drive({
      {"TForm_einarray", Press("Button_aendern")},
      {"TForm_lki",
       [](QWidget* d) {
         EXPECT_FALSE(ChildAs<QLineEdit>(d, "Edit_n")->isEnabled());
         Click(d, "Button_ti");
         EXPECT_EQ(Text(d, "Edit_ti").toStdString(), foundation::TorqueStr(321.5L));
         Click(d, "RadioButton2");
         EXPECT_FALSE(ChildAs<QLineEdit>(d, "Edit_ti")->isEnabled());
         Click(d, "RadioGroup_ntp3");
         EXPECT_FALSE(ChildAs<QLineEdit>(d, "Edit_p")->isEnabled());
         TypeInto(d, "Edit_n", "1000");
         TypeInto(d, "Edit_T", "95.49");
         EXPECT_NEAR(Text(d, "Edit_p").toDouble(), 10, 0.001);
         Click(d, "RadioGroup_t3");
         EXPECT_TRUE(ChildAs<QLineEdit>(d, "Edit_th")->isEnabled());
         EXPECT_FALSE(ChildAs<QLineEdit>(d, "Edit_ts")->isEnabled());
         TypeInto(d, "Edit_th", "2");
         EXPECT_EQ(Text(d, "Edit_tmin"), "120");
         EXPECT_EQ(Text(d, "Edit_ts"), "7200");
         EXPECT_EQ(Text(d, "Edit_ni"), "120000");
         Click(d, "Button_ok");
       }},
      {"TForm_einarray", Press("Button_cancel")},
  }) == false);
  EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1].N, 120000);
  EXPECT_NEAR(static_cast<double>(Doc().PairOperatingData.LoadSpectrumItems[1].T), 95.49, 1e-12);
}

// Direct input: the times follow from N, n and e; with e = 0 they stay as they were (empty).
TEST_F(LoadSpectrumList, ItemDialogTimesNeedToothContacts) {
  for (const Real e : {Real(0), Real(2)}) {
    SCOPED_TRACE(static_cast<double>(e));
    SetSpectrum({{1.2e6L, 300 / std::numbers::pi_v<Real>}});  // 10 kW at 1000 1/min
    Doc().PairOperatingData.e[1] = e;
    Doc().PairOperatingData.P = 10;
    Drive({{"TForm_einarray", Press("Button_aendern")},
           {"TForm_lki",
            [e](QWidget* d) {
              EXPECT_NEAR(Text(d, "Edit_n").toDouble(), 1000, 0.1);
              // 1.2e6 cycles at 1000 1/min with 2 contacts per rotation: 600 min.
              EXPECT_EQ(Text(d, "Edit_tmin"), e > 0 ? "600" : "");
              Click(d, "Button_cancel");
            }}});
  }
}

// Unreadable numbers are refused with the input box, the dialog stays open and stores nothing;
// the unit toggle stores, shows lbfin, and reads a typed lbfin value into Nm.
TEST_F(LoadSpectrumList, ItemDialogRefusesUnreadableInputAndTogglesUnits) {
  SetSpectrum({{1e6L, 250}});
  const Real lbfin = 0.112984788L;  // Nm per lbf in, as the program converts
  EXPECT_TRUE(Drive({
      {"TForm_einarray", Press("Button_aendern")},
      {"TForm_lki",
       [this, lbfin](QWidget* d) {
         TypeInto(d, "Edit_ni", "12x");
         Click(d, "Button_ok");
         EXPECT_TRUE(d->isVisible());
         EXPECT_TRUE(scoped_.dialogs.Showed("Invalid Input \"12x\" !"));
         EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1].N, 1e6L);
         TypeInto(d, "Edit_ni", "12");
         Click(d, "Button_metric");
         EXPECT_EQ(ChildAs<QLabel>(d, "Label_tiu")->text().toStdString(), foundation::TorqueUnit());
         EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1], (LoadSpectrumItem{12, 250}));
         Click(d, "Button_metric");
         EXPECT_EQ(Doc().PairOperatingData.LoadSpectrumItems[1].T, 250) << "two toggles keep T exactly";
         Click(d, "Button_metric");
         TypeInto(d, "Edit_ti", "1000");
         Click(d, "Button_ok");
         EXPECT_NEAR(static_cast<double>(Doc().PairOperatingData.LoadSpectrumItems[1].T),
                     static_cast<double>(1000 * lbfin), 1e-9);
       }},
      {"TForm_einarray", Press("Button_cancel")},
  }) == false);
  EXPECT_EQ(foundation::WinConfig.UnitSystem, 1);
}

// Through the menu command: OK stores the working copy into the set and recalculates; a Cancel
// before any change keeps the stored spectrum and the project unmodified.
TEST_F(LoadSpectrumList, MenuCommandStoresAndRecalculatesOnOk) {
  // The slot as the program fills it (src/app).
  shell::MainMenuSlots.EditLoadSpectrumList = [] { EditLoadSpectrumList(); };
  int redraws = 0;
  foundation::ProgramHooks.RedrawQuickView = [&redraws] { ++redraws; };
  auto& stored = kernel::Doc().GearSetData;
  const auto before = stored.StoredLoadSpectrum;
  const int32_t countBefore = Doc().PairOperatingData.LoadSpectrumCount;
  foundation::CurrentProject().ModifiedFlag = 0;
  {
    ModalDriver driver;
    driver.Next("TForm_einarray", Press("Button_cancel"));
    shell::EditLoadSpectrumStandard();
    EXPECT_TRUE(driver.Done());
  }
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  EXPECT_EQ(redraws, 0);
  EXPECT_EQ(stored.StoredLoadSpectrum, before);

  scoped_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 1, 1, {}});
  {
    ModalDriver driver;
    driver.Next("TForm_einarray", Press("Button_neu"));
    driver.Next("TForm_lki", [](QWidget* d) {
      TypeInto(d, "Edit_ti", "77");
      TypeInto(d, "Edit_ni", "3E5");
      Click(d, "Button_ok");
    });
    driver.Next("TForm_einarray", Press("Button_ok"));
    shell::EditLoadSpectrumStandard();
    EXPECT_TRUE(driver.Done());
  }
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);
  EXPECT_EQ(redraws, 1);
  ASSERT_EQ(Doc().PairOperatingData.LoadSpectrumCount, countBefore + 1);
  EXPECT_EQ(stored.StoredLoadSpectrum[countBefore + 1], (LoadSpectrumItem{3e5L, 77}));
}

TEST_F(LoadSpectrumList, ScreenshotsUnderXvfb) {
  if (!testing::RealDisplay()) GTEST_SKIP() << "screenshots need a real display (Xvfb)";
  SetSpectrum({{1e6L, 250}, {5e6L, 100}, {2e7L, 50}});
  Doc().PairOperatingData.e[1] = 1;
  Drive({{"TForm_einarray",
          [](QWidget* d) {
            ClickLine(d, 2);
            EXPECT_EQ(testing::SaveScreenshot(d, "input"), "");
            Click(d, "Button_aendern");
          }},
         {"TForm_lki",
          [](QWidget* d) {
            EXPECT_LE(d->width(), 1024);
            EXPECT_LE(d->height(), 750);
            EXPECT_EQ(testing::SaveScreenshot(d, "input"), "");
            Click(d, "Button_cancel");
          }}});
}

}  // namespace
}  // namespace qir8::input::qt
