// The tool-profile form and the pinion-cutter form on the example set, with the bundled tool table
// q1toolx.dbf (a copy per test) picked through a scripted browse, and the basic-rack online input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "dbf/install/unit_installer.h"
#include "dbf/dataset/db_access_tdbf4.h"
#include "foundation/calc_messages.h"
#include "foundation/db_access.h"
#include "foundation/number_text.h"
#include "foundation/online_input.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "input/qt/input_dialogs.h"
#include "input/tool_profile_input.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/mesh_transfer.h"
#include "input_qt_test_env.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"

namespace qir8::input::qt {
namespace {

namespace fs = std::filesystem;
using Script = testing::ScriptedDialogs::BrowseScript;

// Chooses item index of the named combo box as a user does (keys on the focused box).
void ChooseFromHome(QWidget* d, const QString& name, int index) {
  // Home puts the box on item 0 whatever it held before, so index counts from the top. In the list
  // of profiles item index stands for code index + 1: index 2 selects standard profile 3.
  auto* combo = ChildAs<QComboBox>(d, name);
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
}

// The tests put values straight into Doc(), act on the open form inside the lambda given to Drive,
// and read Doc() back once the form has closed. The digit ending a widget name picks the member: 1
// Si, 2 Pi, 3 Pe, 4 H, 5 Se.
class ToolProfiles : public TableFormTest {
 protected:
  void SetUp() override {
    TableFormTest::SetUp();
    // A redraw of the quick view asked for by a form ends in this empty function, so nothing is
    // drawn.
    foundation::ProgramHooks.RedrawQuickView = [] {};
    SetUpTables("tool_profiles");
  }
  void TearDown() override {
    // A test makes the tool table read-only.
    std::error_code ec;
    // With an empty dir_ the path would be the bare file name in the working directory, hence the
    // guard. The error code overload keeps a missing table from throwing during clean-up.
    if (!dir_.empty()) fs::permissions(dir_ / "q1toolx.dbf", fs::perms::owner_all, ec);
    TableFormTest::TearDown();
  }
};

TEST_F(ToolProfiles, StandardProfilesAndSwitches) {
  // Code 4 is the free profile, whose values are the user's own. The 0.03 for Pi and the 10 for Pe
  // make the form open with the protuberance and the chamfer box ticked, so the clicks below
  // untick them.
  Doc().GearSet.ToolProfileCode[kernel::kMemberPi] = 4;
  Doc().GearSet.ToolProfileCode[kernel::kMemberPe] = 4;
  Doc().GearSet.ToolProfileCode[kernel::kMemberH] = 4;
  Doc().GearSet.prP0mn[kernel::kMemberPi] = 0.03L;
  Doc().GearSet.alkP0[kernel::kMemberPe] = 10;
  const Real alpha = Doc().PairWorkData.alpha;
  EXPECT_TRUE(Drive("TForm_qir8prof", EditToolProfiles, [](QWidget* d) {
    // Standard profile 3 disables the member's values and fills them.
    ChooseFromHome(d, "ComboBox1", 2);
    EXPECT_FALSE(Child(d, "Edit_hap1")->isEnabled());
    EXPECT_FALSE(Child(d, "Button_db1")->isEnabled());
    EXPECT_FALSE(Child(d, "Button_append1")->isEnabled());
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_hap1")->text(), "1.4");
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_prp1")->text(), "0.02");
    EXPECT_TRUE(ChildAs<QCheckBox>(d, "CheckBox_prot1")->isChecked());
    // The protuberance and chamfer rows show only while ticked.
    EXPECT_TRUE(Child(d, "Edit_prp2")->isVisibleTo(d));
    Click(d, "CheckBox_prot2");
    EXPECT_FALSE(Child(d, "Edit_prp2")->isVisibleTo(d));
    // Unticking the protuberance of Pi must leave the chamfer row of Pe alone.
    EXPECT_TRUE(Child(d, "Edit_alkp3")->isVisibleTo(d));
    TypeInto(d, "Edit_hap3", "1.3");
    Click(d, "CheckBox_koka3");
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().GearSet.ToolProfileCode[1], 3);
  EXPECT_EQ(Doc().GearSet.haP0mn[1], 1.4L);
  EXPECT_EQ(Doc().GearSet.prP0mn[1], 0.02L);
  EXPECT_EQ(Doc().GearSet.alprP0[1], 6);
  EXPECT_EQ(Doc().GearSet.prP0mn[kernel::kMemberPi], 0);  // protuberance unticked
  EXPECT_EQ(Doc().GearSet.alprP0[kernel::kMemberPi], 0);
  // No chamfer is held as an angle equal to the pressure angle, not as 0, so the 10 set above
  // becomes alpha.
  EXPECT_EQ(Doc().GearSet.alkP0[kernel::kMemberPe], alpha);  // chamfer unticked
}

// A code the list does not hold shows "..."; OK stores it as 4, Cancel leaves the code as it was.
TEST_F(ToolProfiles, CodesOutsideTheListShowFreeProfileAndStoreFour) {
  // 0 and -1 lie below the listed codes, 5 and 7 above them.
  for (int16_t code : {0, 5, 7, -1}) {
    SCOPED_TRACE(code);
    Doc().GearSet.ToolProfileCode[kernel::kMemberH] = code;
    // Cancel has to come first: the code is set once for both buttons, and OK replaces it with 4,
    // so a Cancel after it would no longer find the odd code.
    for (const char* button : {"Button_cancel", "Button_ok"}) {
      Drive("TForm_qir8prof", EditToolProfiles, [button](QWidget* d) {
        EXPECT_EQ(ChildAs<QComboBox>(d, "ComboBox4")->currentText(), "...");
        Click(d, button);
      });
      const bool ok = std::string(button) == "Button_ok";
      EXPECT_EQ(Doc().GearSet.ToolProfileCode[kernel::kMemberH], ok ? 4 : code) << button;
      EXPECT_EQ(CurrentCalc().AbortFlag, ok ? 0 : 1) << button;
    }
  }
}

TEST_F(ToolProfiles, OkUntouchedKeepsFreeProfiles) {
  for (int m = 1; m <= 5; ++m) {
    Doc().GearSet.ToolProfileCode[m] = 4;
    // Thirds and sevenths have no finite decimal text. A form that read its fields back on an
    // untouched OK would store a rounded number and fail the exact comparison below.
    Doc().GearSet.haP0mn[m] = 1.0L / 3 + m;
    Doc().GearSet.hfP0mn[m] = 2.0L / 7;
    Doc().GearSet.rhoaP0mn[m] = 0.3817L;
    Doc().GearSet.prP0mn[m] = 0.0213L;
    Doc().GearSet.alprP0[m] = 5.5L;
    Doc().GearSet.alkP0[m] = 15.25L;
    Doc().GearSet.hFfP0mn[m] = 0.111L;
  }
  // Taken once, ahead of all five unit systems, so a small drift in one system would still show in
  // the later ones.
  const kernel::qir1type before = Doc().GearSet;
  for (uint16_t system = 0; system <= 4; ++system) {
    foundation::WinConfig.UnitSystem = system;
    Drive("TForm_qir8prof", EditToolProfiles, [](QWidget* d) { Click(d, "Button_cancel"); });
    EXPECT_TRUE(Drive("TForm_qir8prof", EditToolProfiles, [](QWidget* d) {
      // The Cancel just before leaves the flag at 1, so it is cleared before OK is pressed.
      CurrentCalc().AbortFlag = 0;
      Click(d, "Button_ok");
    }));
    for (int m = 1; m <= 5; ++m) {
      SCOPED_TRACE(m);
      EXPECT_EQ(Doc().GearSet.haP0mn[m], before.haP0mn[m]);
      EXPECT_EQ(Doc().GearSet.hfP0mn[m], before.hfP0mn[m]);
      EXPECT_EQ(Doc().GearSet.prP0mn[m], before.prP0mn[m]);
      EXPECT_EQ(Doc().GearSet.alprP0[m], before.alprP0[m]);
      EXPECT_EQ(Doc().GearSet.alkP0[m], before.alkP0[m]);
      EXPECT_EQ(Doc().GearSet.hFfP0mn[m], before.hFfP0mn[m]);
    }
  }
}

// Table picks, then OK: the picked rows are the members' profiles. The same picks, an online pass
// (it loads and stores its mesh on the set) and Calc, then Cancel: the set is as the form found it,
// its pair records, results and messages included.
TEST_F(ToolProfiles, TablePickForSiAndSe) {
  Doc().GearSet.ToolProfileCode[kernel::kMemberSe] = 4;
  Doc().GearSet.ToolProfileCode[kernel::kMemberSi] = 4;
  // Calculating first gives the set results and messages, which the snapshot then holds and the
  // Cancel pass must find again.
  kernel::CalcGearSet();
  // The Cancel pass runs first and must leave the set unchanged, so the OK pass starts from the
  // same data.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    CurrentCalc().AbortFlag = 0;  // as a menu command starts its form
    const kernel::Document before = Doc();
    // Row 2 of the bundled table is ISO 53 B (raP0/mn 0.3).
    scoped_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 2, 1, {}});
    // The scripts are used up in the order of the clicks: row 2 answers Button_db5 and gives Se
    // 0.3, row 1 answers Button_db1 and gives Si 0.38.
    scoped_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 1, 1, {}});
    testing::ScriptedDialogs::OnlineScript close;
    close.close = true;
    scoped_.dialogs.onlineRuns = {close};
    Drive("TForm_qir8prof", EditToolProfiles, [ok](QWidget* d) {
      Click(d, "Button_db5");
      EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_rhoap5")->text(), "0.3");
      Click(d, "Button_db1");
      EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_rhoap1")->text(), "0.38");
      if (ok) {
        Click(d, "Button_ok");
        return;
      }
      Click(d, "Button_online3");
      Click(d, "Button_calc");
      Click(d, "Button_cancel");
    });
    if (ok) {
      EXPECT_NEAR(static_cast<double>(Doc().GearSet.rhoaP0mn[kernel::kMemberSe]), 0.3, 1e-12);
      EXPECT_NEAR(static_cast<double>(Doc().GearSet.rhoaP0mn[kernel::kMemberSi]), 0.38, 1e-12);
    } else {
      EXPECT_EQ(CurrentCalc().AbortFlag, 1);
      kernel::Document now = Doc();
      // The flag is part of the document and Cancel has just set it to 1, while the snapshot holds
      // 0. It is levelled so that the comparison covers everything else.
      now.AbortFlag = before.AbortFlag;
      EXPECT_TRUE(now == before);
      EXPECT_TRUE(now.GearSet == before.GearSet);
      EXPECT_TRUE(now.PairWorkData == before.PairWorkData);
    }
  }
  // Two picks in each of two passes; neither the online input nor Calc opens a browse.
  EXPECT_EQ(scoped_.dialogs.browseRequests.size(), 4u);
}

TEST_F(ToolProfiles, AppendWritesSiProfileThatDbfreadReads) {
  Doc().GearSet.ToolProfileCode[kernel::kMemberSi] = 4;
  Drive("TForm_qir8prof", EditToolProfiles, [](QWidget* d) {
    TypeInto(d, "Edit_hap1", "1.35");
    TypeInto(d, "Edit_rhoap1", "0.27");
    // Append writes the row to the table at once, so the Cancel that follows does not take it
    // back.
    Click(d, "Button_append1");
    Click(d, "Button_cancel");
  });
  if (!testing::ToolAvailable("/usr/bin/python3 -c 'import dbfread'", "python3-dbfread")) return;
  const std::string out = dir_ / "out.txt";
  // An appended record goes to the end of the table, so index -1 is the new row. The reader is
  // independent of the program's own table code.
  const std::string cmd = "/usr/bin/python3 -c \"import dbfread; r=list(dbfread.DBF('" +
                          (dir_ / "q1toolx.dbf").string() +
                          "'))[-1]; print(r['HAP0'], r['RHOAP0'])\" > " + out;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(testing::ReadFileBytes(out), "1.35 0.27\n");
}

TEST_F(ToolProfiles, ReadOnlyTableKeepsItsRows) {
  const fs::path table = dir_ / "q1toolx.dbf";
  fs::permissions(table, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto size = fs::file_size(table);
  Doc().GearSet.ToolProfileCode[kernel::kMemberSi] = 4;
  Drive("TForm_qir8prof", EditToolProfiles, [](QWidget* d) {
    Click(d, "Button_append1");
    EXPECT_TRUE(d->isVisible());
    Click(d, "Button_cancel");
  });
  // An appended record would make the file longer, so an equal size means no row was added.
  EXPECT_EQ(fs::file_size(table), size);
}

TEST_F(ToolProfiles, OnlineInputReplacesAZeroTipRadius) {
  // The online input works on PairWorkData, so the Si-Pi mesh has to be loaded into it first.
  kernel::LoadMeshSiPi();
  // First pass: raP0/mn typed 0; the next pass shows the fitted radius, then the user closes.
  testing::ScriptedDialogs::OnlineScript first;
  // Edits count the input fields from 1, while inputTexts counts from 0: field 7 here is
  // inputTexts[6] below.
  first.edits = {{7, "0"}};
  testing::ScriptedDialogs::OnlineScript second;
  second.close = true;
  scoped_.dialogs.onlineRuns = {first, second};
  RunBasicRackOnline(1);
  const Real a = Doc().PairWorkData.alpha * std::acos(-1.0L) / 180;
  // Nine tenths of the largest radius that fits the tool tip. With alpha 20, haP0 1.25 and no
  // protuberance: (0.7380 - 0.4275) / 0.6580 = 0.4719, times 0.9 = 0.4247.
  const Real fit = 0.9L * (std::acos(-1.0L) / 4 * std::cos(a) - Doc().PairWorkData.haP0mn[1] * std::sin(a) +
                           Doc().PairWorkData.prP0mn[1]) /
                   (1 - std::sin(a));
  EXPECT_NEAR(static_cast<double>(Doc().PairWorkData.rhoaP0mn[1]), static_cast<double>(fit), 1e-12);
  // Stops the test here if the second pass did not run, since the next line reads its entry.
  ASSERT_EQ(scoped_.dialogs.onlineSeen.size(), 2u);
  EXPECT_EQ(scoped_.dialogs.onlineSeen[1].inputTexts[6], foundation::RealStr6(fit));
  EXPECT_EQ(Doc().PairWorkData.ToolProfileCode[1], 4);
  // Both tooth counts 0: no strength, the geometry outputs still shown.
  Doc().PairWorkData.z[1] = Doc().PairWorkData.z[2] = 0;
  testing::ScriptedDialogs::OnlineScript closeAtOnce;
  closeAtOnce.close = true;
  scoped_.dialogs.onlineRuns = {closeAtOnce};
  RunBasicRackOnline(2);
  EXPECT_EQ(scoped_.dialogs.onlineSeen.back().outputTexts.size(), 9u);
}

TEST_F(ToolProfiles, PinionCutterProposals) {
  // A value unlike the proposal, so the check below passes only if Button_x0 replaced it.
  Doc().PairWorkData.CutterProfileShift = 0.7L;
  EXPECT_TRUE(Drive("TForm_qir1schn", EditPinionCutter, [](QWidget* d) {
    Click(d, "Button_z0");
    Click(d, "Button_x0");
    Click(d, "Button_ok");
  }));
  // The ring's tooth count can be negative, as an internal gear's is, while the cutter's is
  // positive: -100 teeth propose 50. The proposed shift is the ring's with its sign turned.
  EXPECT_EQ(Doc().PairWorkData.CutterToothCount, std::abs(Doc().GearSet.z[kernel::kMemberH]) / 2);
  EXPECT_EQ(Doc().PairWorkData.CutterProfileShift, -Doc().GearSet.x[kernel::kMemberH]);
}

}  // namespace
}  // namespace qir8::input::qt
