// Every form with a Calc button shows with Calc what OK would leave, and its Cancel leaves the set
// as it was before the form opened: what Calc (or the drive's "Calc. n, np" and presets) stored
// goes, the calculation's results and messages with it.
#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "input/qt/input_dialogs.h"
#include "input/qt/material_dialog_qt.h"
#include "input/qt/measuring_dialog_qt.h"
#include "input/qt/quality_dialog_qt.h"
#include "input/qt/strength_dialog_qt.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "input_qt_test_env.h"

namespace qir8::input::qt {
namespace {

using CalcThenCancel = InputFormTest;

TEST_F(CalcThenCancel, LeavesTheSetAsItWasBeforeTheFormOpened) {
  struct Case {
    const char* form;
    bool (*entry)();
    const char* edit;  // typed into first
    const char* text;
    std::vector<const char*> clicks;  // then, before Cancel
  };
  const Case cases[] = {
      {"TForm_qir8geo", EditDimensions, "Edit_b1", "31", {"Button_rechnen"}},
      {"TForm_qir8prof", EditToolProfiles, "Edit_hap1", "1.3", {"Button_calc"}},
      {"TForm_qir8antr", EditDrive, "Edit_nantr", "1234", {"Button_calc"}},
      {"TForm_qir8antr", EditDrive, "Edit_nantr", "1234", {"Button_update"}},
      {"TForm_qir8antr", EditDrive, "Edit_nantr", "1234", {"Button_preset3"}},
      {"TForm_qir8fs0", EditStrengthDialog, "Edit_kgamma", "1.2", {"Button_calc"}},
      {"TForm_qir8fs1", EditStrengthMembersPage, "Edit_di2", "12.5", {"Button_calc"}},
      {"TForm_qir8fs2", EditStrengthMeshPage, "Edit_s1pipe", "4", {"Button_calc"}},
      {"TForm_qir8wst", EditMaterials, "Edit_hb2", "321", {"Button_calc"}},
      {"TForm_qir8mes", EditMeasuringSizes, "Edit_dm2", "4.5", {"Button_calc"}},
      {"TForm_qir8qual", EditQuality, "Edit_q1", "0.05", {"Button_calc"}},
  };
  // The tool profile of Si is the user's own, so that its values can be typed.
  Doc().GearSet.ToolProfileCode[kernel::kMemberSi] = 4;
  kernel::CalcGearSet();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + c.clicks.front());
    CurrentCalc().AbortFlag = 0;  // as a menu command starts its form
    const kernel::Document before = Doc();
    bool stored = false;
    EXPECT_FALSE(Drive(c.form, c.entry, [&](QWidget* d) {
      TypeInto(d, c.edit, c.text);
      for (const char* button : c.clicks) Click(d, button);
      // What the button stored stands until the form ends.
      kernel::Document now = Doc();
      now.AbortFlag = before.AbortFlag;
      stored = !(now == before);
      Click(d, "Button_cancel");
    }));
    EXPECT_TRUE(stored) << "the button stored nothing: the case shows nothing";
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    kernel::Document now = Doc();
    now.AbortFlag = before.AbortFlag;
    EXPECT_TRUE(now.GearSet == before.GearSet);
    EXPECT_TRUE(now.GearSetData == before.GearSetData);
    EXPECT_TRUE(now.PairWorkData == before.PairWorkData);
    EXPECT_TRUE(now.PairOperatingData == before.PairOperatingData);
    EXPECT_TRUE(now == before) << "Cancel kept what the form stored";
    Doc() = before;  // the next case starts from the set as it was, whatever this one left
  }
}

}  // namespace
}  // namespace qir8::input::qt
