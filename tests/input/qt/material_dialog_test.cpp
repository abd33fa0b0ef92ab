// The material form driven by objectName on the example set: the table pick from the bundled
// qirwst.dbf checked against an independent DBF reader, the unit toggle, the hardness conversion's
// cancel and the OEM name.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dbf/dataset/db_access_tdbf4.h"
#include "dbf/install/unit_installer.h"
#include "foundation/calc_messages.h"
#include "foundation/db_access.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "input/qt/material_dialog_qt.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "input_qt_test_env.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"

namespace qir8::input::qt {
namespace {

namespace fs = std::filesystem;
using Script = testing::ScriptedDialogs::BrowseScript;

// The fields NAME, CLASS, TREATMENT, HB, SIGMAHLIM, SIGMAFE, E, NUE, RHO of a row (1-based) as
// python3-dbfread reads them; empty when the reader is missing.
std::vector<std::string> ReadRowIndependently(const fs::path& table, int row) {
  const std::string command =
      "/usr/bin/python3 -c \"import dbfread,sys; r=list(dbfread.DBF(sys.argv[1]).records)[" +
      std::to_string(row - 1) +
      "]; print('|'.join(str(r[k]) for k in ['NAME','CLASS','TREATMENT','HB','SIGMAHLIM',"
      "'SIGMAFE','E','NUE','RHO']))\" '" + table.string() + "' 2>/dev/null";
  std::vector<std::string> fields;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return fields;
  std::string out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  if (pclose(pipe) != 0) return {};
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  std::stringstream stream(out);
  for (std::string f; std::getline(stream, f, '|');) fields.push_back(f);
  return fields;
}

class MaterialDialog : public TableFormTest {
 protected:
  void SetUp() override {
    TableFormTest::SetUp();
    SetUpTables("qir8_material_dialog_", {"qirwst.dbf"});
  }
  static bool Drive(Answer answer) {
    return InputFormTest::Drive("TForm_qir8wst", EditMaterials, std::move(answer));
  }
};

TEST_F(MaterialDialog, PickForTheRingTakesTheTableRowAndKeepsOtherTyping) {
  const std::vector<std::string> row = ReadRowIndependently(dir_ / "qirwst.dbf", 4);
  if (row.size() != 9) {
    if (std::getenv("CI") && std::string(std::getenv("CI")) == "true")
      FAIL() << "python3-dbfread is missing";
    GTEST_SKIP() << "python3-dbfread is missing";
  }
  const auto before = Doc().GearSet;
  scoped_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 4, 1, {}});
  EXPECT_TRUE(Drive([](QWidget* d) {
    TypeInto(d, "Edit_hb2", "321");
    Click(d, "Button4");
    EXPECT_EQ(Edit(d, "Edit_hb2")->text(), "321");
    Click(d, "Button_ok");
  }));
  ASSERT_EQ(scoped_.dialogs.browseRequests.size(), 1u);
  // The name is taken over without the blanks that pad the table's character field.
  EXPECT_EQ(Doc().GearSet.MaterialName[4], row[0]);
  EXPECT_EQ(Doc().GearSet.MaterialClass[4], std::stoi(row[1]));
  EXPECT_EQ(Doc().GearSet.HeatTreatment[4], std::stoi(row[2]));
  EXPECT_EQ(Doc().GearSet.HB[4], std::stod(row[3]));
  EXPECT_EQ(Doc().GearSet.SigmaHlim[4], std::stod(row[4]));
  EXPECT_EQ(Doc().GearSet.SigmaFE[4], std::stod(row[5]));
  EXPECT_EQ(Doc().GearSet.E[4], std::stod(row[6]));
  EXPECT_NEAR(static_cast<double>(Doc().GearSet.nue[4]), std::stod(row[7]), 1e-12);
  EXPECT_NEAR(static_cast<double>(Doc().GearSet.rho[4]), std::stod(row[8]), 1e-12);
  EXPECT_EQ(Doc().GearSet.MaterialRow[4], 4);
  EXPECT_EQ(Doc().GearSet.HB[2], 321);
  for (int i : {1, 3, 5}) {
    EXPECT_EQ(Doc().GearSet.MaterialName[i], before.MaterialName[i]) << i;
    EXPECT_EQ(Doc().GearSet.SigmaHlim[i], before.SigmaHlim[i]) << i;
  }
  for (const char* missing : {"Error  : DBF #31 not found.", "Error  : DBF #19 not found."})
    for (int i = 1; i <= foundation::CurrentCalc().CalcMessageList.Count; ++i)
      EXPECT_NE(foundation::CurrentCalc().CalcMessageList.Texts[i], missing);
}

// The picker opens on the member's material: the stored row while it holds the member's name, else
// the row that does (a project whose row went stale); what it shows is taken over trimmed.
TEST_F(MaterialDialog, PickerOpensOnTheCurrentMaterial) {
  struct Case {
    const char* name;
    int16_t storedRow;
    int16_t openedRow;
  };
  const Case cases[] = {{"18CrNiMo7-6", 31, 2}, {"18CrNiMo7-6", 2, 2}, {"16MnCr5", 0, 1}, {"20MnCr5", 5, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" stored at ") + std::to_string(c.storedRow));
    Doc().GearSet.MaterialName[3] = c.name;
    Doc().GearSet.MaterialRow[3] = c.storedRow;
    Doc().GearSet.SigmaHlim[3] = 1;
    scoped_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 0, 1, {}});  // OK where it opened
    QString shown;
    EXPECT_TRUE(Drive([&shown](QWidget* d) {
      Click(d, "Button3");
      shown = Edit(d, "Edit_name3")->text();
      Click(d, "Button_ok");
    }));
    EXPECT_EQ(Doc().GearSet.MaterialRow[3], c.openedRow);
    EXPECT_EQ(Doc().GearSet.MaterialName[3], c.name);
    EXPECT_EQ(shown.toStdString(), c.name);
    EXPECT_EQ(Doc().GearSet.SigmaHlim[3], 1500);
  }
}

TEST_F(MaterialDialog, CancelledPickChangesNothing) {
  const auto name = Doc().GearSet.MaterialName[1];
  const auto row = Doc().GearSet.MaterialRow[1];
  EXPECT_TRUE(Drive([](QWidget* d) {  // an empty browse queue cancels the browse
    Click(d, "Button1");
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().GearSet.MaterialName[1], name);
  EXPECT_EQ(Doc().GearSet.MaterialRow[1], row);
}

TEST_F(MaterialDialog, ImperialShowsPsiForStressesOnly) {
  const auto before = Doc().GearSet;
  EXPECT_TRUE(Drive([&before](QWidget* d) {
    const QString hb = Edit(d, "Edit_hb3")->text(), mue = Edit(d, "Edit_mue3")->text(),
                  rho = Edit(d, "Edit_rho3")->text(), sig = Edit(d, "Edit_sighlim3")->text();
    TypeInto(d, "Edit_rho1", "7.8");
    Click(d, "Button_metric");
    EXPECT_EQ(WinConfig.UnitSystem, 1);
    EXPECT_EQ(Edit(d, "Edit_hb3")->text(), hb);
    EXPECT_EQ(Edit(d, "Edit_mue3")->text(), mue);
    EXPECT_EQ(Edit(d, "Edit_rho3")->text(), rho);
    EXPECT_EQ(Edit(d, "Edit_rho1")->text(), "7.8");
    EXPECT_EQ(Edit(d, "Edit_sighlim3")->text().toStdString(),
              foundation::StressStr(before.SigmaHlim[3]));
    EXPECT_NE(Edit(d, "Edit_sighlim3")->text(), sig);
    Click(d, "Button_metric");
    Click(d, "Button_ok");
  }));
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(Doc().GearSet.SigmaHlim[i], before.SigmaHlim[i]);
    EXPECT_EQ(Doc().GearSet.SigmaFE[i], before.SigmaFE[i]);
    EXPECT_EQ(Doc().GearSet.E[i], before.E[i]);
    EXPECT_EQ(Doc().GearSet.MaterialName[i], before.MaterialName[i]);
  }
  EXPECT_EQ(Doc().GearSet.rho[1], 7.8L);
}

TEST_F(MaterialDialog, NameIsStoredInTheOemCodePageAndListsHaveEightEntries) {
  EXPECT_TRUE(Drive([](QWidget* d) {
    EXPECT_EQ(ChildAs<QComboBox>(d, "ComboBox_wstyp1")->count(), 8);
    EXPECT_EQ(ChildAs<QComboBox>(d, "ComboBox_warm1")->count(), 8);
    Edit(d, "Edit_name2")->setText(QString::fromUtf8("Stahl Güte 2"));
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().GearSet.MaterialName[2], "Stahl G\x81te 2");
}

}  // namespace
}  // namespace qir8::input::qt

namespace qir8::input::qt {
namespace {

// In every unit system an OK after two toggles stores the materials bit-identical; a stress typed
// in the shown unit (psi where imperial) is read in that unit.
TEST_F(MaterialDialog, UntouchedOkInEveryUnitSystemAndTypedStressInItsUnit) {
  for (uint16_t system = 0; system <= 4; ++system) {
    SCOPED_TRACE(system);
    TearDown();
    SetUp();
    WinConfig.UnitSystem = system;
    const auto before = Doc().GearSet;
    EXPECT_TRUE(Drive([](QWidget* d) {
      Click(d, "Button_metric");
      Click(d, "Button_metric");
      Click(d, "Button_ok");
    }));
    for (int i = 1; i <= 5; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Doc().GearSet.SigmaHlim[i], before.SigmaHlim[i]);
      EXPECT_EQ(Doc().GearSet.SigmaFE[i], before.SigmaFE[i]);
      EXPECT_EQ(Doc().GearSet.E[i], before.E[i]);
      EXPECT_EQ(Doc().GearSet.HB[i], before.HB[i]);
      EXPECT_EQ(Doc().GearSet.nue[i], before.nue[i]);
      EXPECT_EQ(Doc().GearSet.rho[i], before.rho[i]);
      EXPECT_EQ(Doc().GearSet.MaterialName[i], before.MaterialName[i]);
      EXPECT_EQ(Doc().GearSet.MaterialRow[i], before.MaterialRow[i]);
    }

    TearDown();
    SetUp();
    WinConfig.UnitSystem = system;
    // A strength a material has, in the unit shown: 100000 psi, else 1400 N/mm2.
    const QString typed = system == 1 ? "100000" : "1400";
    EXPECT_TRUE(Drive([typed](QWidget* d) {
      TypeInto(d, "Edit_sighlim2", typed);
      Click(d, "Button_ok");
    }));
    const Real expected = foundation::TextToStress(typed.toStdString());
    EXPECT_NEAR(static_cast<double>(Doc().GearSet.SigmaHlim[2]), static_cast<double>(expected), 1e-9);
    if (system == 1) {  // 100000 psi = 689.48 N/mm²
      EXPECT_NEAR(static_cast<double>(Doc().GearSet.SigmaHlim[2]), 689.48, 0.01);
    }
  }
}

}  // namespace
}  // namespace qir8::input::qt
