// The strength forms driven by objectName on the example set (data/example.qr8): the one-page form
// through the Edit menu's command, the paged input with its method list, pages and factor prompts,
// and a picture of each form under Xvfb.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/field_ranges.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/qt/qt_user_dialogs.h"
#include "input/qt/calc_method_dialogs_qt.h"
#include "input/qt/strength_dialog_qt.h"
#include "input/strength_input.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "project/project_file.h"
#include "kernel/mesh_naming.h"
#include "shell/menu_commands.h"
#include "shell/menu_slots.h"
#include "input_qt_test_env.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"

namespace qir8::input::qt {
namespace {

bool Shown(QWidget* form, const QString& name) { return Child(form, name)->isVisibleTo(form); }
void ChooseListItem(QWidget* form, const QString& listName, int item) {
  auto* list = ChildAs<QComboBox>(form, listName);
  list->setFocus();
  while (list->currentIndex() < item) QTest::keyClick(list, Qt::Key_Down);
  while (list->currentIndex() > item) QTest::keyClick(list, Qt::Key_Up);
}

// Everything the strength forms may write.
struct StrengthData {
  kernel::qir1type set;
  Real kgamma, visc50, kah, kaf;
  int32_t lifeMode;
  int16_t method;
  std::string switches;
  static StrengthData Now() {
    const auto& w = Doc().PairWorkData;
    return {Doc().GearSet, Doc().GearSetData.Kgamma, w.Visc50, Doc().PairOperatingData.KAH, Doc().PairOperatingData.KAF,
            Doc().PairOperatingData.LifeFactorMode, w.CalcMethodCode,
            std::string{w.DoubleHelical, w.SupportingEffect, w.LappingIn, w.TraceAngleCorrection,
                        w.Crowning, w.EndRelief, static_cast<char>('0' + w.InputFsh),
                        static_cast<char>('0' + w.InputFma), static_cast<char>('0' + w.GrindingNotch)}};
  }
  bool operator==(const StrengthData& o) const {
    // Bit-identical, the extended values included.
    return set == o.set && kgamma == o.kgamma && visc50 == o.visc50 && kah == o.kah && kaf == o.kaf &&
           lifeMode == o.lifeMode && method == o.method && switches == o.switches;
  }
};

class StrengthDialogs : public InputFormTest {
 protected:
  void SetUp() override {
    shell::ClearMenuSlots();
    InputFormTest::SetUp();
  }
  void TearDown() override {
    shell::ClearMenuSlots();
    InputFormTest::TearDown();
  }
  // The paged input with OK on its first page; the factor prompts take the scripted answers.
  static void RunPagesWithOk() {
    Drive("TForm_qir8fs1", [] {
      RunStrengthInputPages();
      return true;
    }, [](QWidget* d) { Click(d, "Button_ok"); });
  }
};

// Edit > Strength on a large screen: the one-page form; OK stores every group and the command
// calculates the set with the new application factor.
TEST_F(StrengthDialogs, OkStoresTheGroupsAndTheMenuCommandRecalculates) {
  // The slots as the program fills them (src/app): the one-page form and the paged one.
  shell::MainMenuSlots.StrengthDialog = [] { EditStrengthDialog(); };
  shell::MainMenuSlots.EditStrengthDataPaged = [] { EditStrengthDataPaged(); };
  const Real sh = Doc().GearSet.SH1[1];
  ModalDriver driver;
  driver.Next("TForm_qir8fs0", [](QWidget* d) {
    TypeInto(d, "Edit_di2", "12.5");
    TypeInto(d, "Edit_neingr1", "3");
    TypeInto(d, "Edit_rzflank3", "2.5");
    TypeInto(d, "Edit_kah", "1.5");
    TypeInto(d, "Edit_visko", "220");
    Click(d, "CheckBox_pfeil");
    ChooseListItem(d, "ComboBox_bi442peh", 2);
    ChooseListItem(d, "ComboBox_bi443sepe", 4);
    TypeInto(d, "Edit_l1pipe", "44");
    Click(d, "CheckBox_notch");
    TypeInto(d, "Edit_tgrg5", "0.3");
    Click(d, "Button_ok");
  });
  shell::EditStrength();
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(Doc().GearSet.di[2], 12.5L);
  EXPECT_EQ(Doc().GearSet.e[1], 3);
  EXPECT_EQ(Doc().GearSet.RzZ[3], 2.5L);
  EXPECT_EQ(Doc().PairOperatingData.KAH, 1.5L);
  EXPECT_EQ(Doc().PairWorkData.Visc50, 220);
  EXPECT_EQ(Doc().PairWorkData.DoubleHelical, 'J');
  EXPECT_EQ(Doc().GearSet.ContactPattern[3], 3);
  EXPECT_EQ(Doc().GearSet.BearingArrangement[4], 5);
  EXPECT_EQ(Doc().GearSet.l1[2], 44);
  EXPECT_EQ(Doc().PairWorkData.GrindingNotch, 1);
  EXPECT_EQ(Doc().GearSet.tgrg[5], 0.3L);
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);
  EXPECT_NE(Doc().GearSet.SH1[1], sh) << "the set was calculated with KAH 1.5";
}

// Cancel, Esc and the frame's close keep every datum, also after typing and ticking.
TEST_F(StrengthDialogs, CancelKeepsEverything) {
  const StrengthData before = StrengthData::Now();
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    EXPECT_FALSE(Drive("TForm_qir8fs0", EditStrengthDialog, [how](QWidget* d) {
      TypeInto(d, "Edit_kgamma", "2");
      TypeInto(d, "Edit_rzroot1", "9");
      Click(d, "CheckBox_Jainputfsh");
      ChooseListItem(d, "ComboBox_rfcode", 3);
      if (how == 0) Click(d, "Button_cancel");
      if (how == 1) QTest::keyClick(d, Qt::Key_Escape);
      if (how == 2) d->close();
    }));
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    EXPECT_TRUE(StrengthData::Now() == before);
  }
}

// A text that is no number is refused with the kit's box, the edit focused and nothing stored; the
// form stays open until the text is mended.
TEST_F(StrengthDialogs, UnreadableNumbersAreRefused) {
  const struct {
    const char* edit;
    const char* text;
  } cases[] = {{"Edit_kah", "abc"}, {"Edit_di1", "12mm"}, {"Edit_rzflank2", "1,000.5"},
               {"Edit_rzroot4", "x"}, {"Edit_l1spi", "7 7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    SetUp();
    scoped_.dialogs.messages.clear();
    const StrengthData before = StrengthData::Now();
    EXPECT_TRUE(Drive("TForm_qir8fs0", EditStrengthDialog, [&](QWidget* d) {
      TypeInto(d, "Edit_kgamma", "1.2");
      TypeInto(d, c.edit, c.text);
      Click(d, "Button_ok");
      EXPECT_TRUE(d->isVisible());
      EXPECT_TRUE(StrengthData::Now() == before) << "nothing stored";
      EXPECT_EQ(QApplication::focusWidget(), Child(d, c.edit));
      TypeInto(d, c.edit, "3,5");  // a decimal comma reads
      Click(d, "Button_ok");
    }));
    ASSERT_FALSE(scoped_.dialogs.messages.empty());
    EXPECT_EQ(scoped_.dialogs.messages[0].text, std::string("Invalid Input \"") + c.text + "\" !");
    EXPECT_EQ(Doc().GearSetData.Kgamma, 1.2L);
  }
}

// Tooth contacts per rotation e = 0 ("not known": a life in hours is divided only by e > 1) is
// taken; a negative count is refused with the range 0 .. 100.
TEST_F(StrengthDialogs, ToothContactsNotKnownAreTaken) {
  scoped_.dialogs.messages.clear();
  EXPECT_TRUE(Drive("TForm_qir8fs0", EditStrengthDialog, [](QWidget* d) {
    TypeInto(d, "Edit_neingr1", "-1");
    Click(d, "Button_ok");
    EXPECT_TRUE(d->isVisible());
    TypeInto(d, "Edit_neingr1", "0");
    Click(d, "Button_ok");
  }));
  ASSERT_EQ(scoped_.dialogs.messages.size(), 1u);
  EXPECT_NE(scoped_.dialogs.messages[0].text.find("Valid Data are: 0 .. 100 !"), std::string::npos)
      << scoped_.dialogs.messages[0].text;
  EXPECT_EQ(Doc().GearSet.e[1], 0);
}

// The µm fields' range messages name the field and its unit as the kit's fields do, in either
// unit system.
TEST_F(StrengthDialogs, MicronRangeMessagesNameTheirField) {
  const struct {
    uint16_t system;
    const char* edit;
    const char* message;
  } cases[] = {
      {0, "Edit_rzflank2", "Pi Average peak-to-valley height Tooth flank RzZ [\xE6m]: Valid Data are: 0 .. 1000 !"},
      {1, "Edit_rzroot4", "H Average peak-to-valley height Tooth root RzY [\xE6in]: Valid Data are: 0 .. 39370 !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    SetUp();
    WinConfig.UnitSystem = c.system;
    scoped_.dialogs.messages.clear();
    EXPECT_FALSE(Drive("TForm_qir8fs0", EditStrengthDialog, [&](QWidget* d) {
      TypeInto(d, c.edit, "-1");
      Click(d, "Button_ok");
      EXPECT_TRUE(d->isVisible());
      QTest::keyClick(d, Qt::Key_Escape);
    }));
    ASSERT_FALSE(scoped_.dialogs.messages.empty());
    EXPECT_EQ(scoped_.dialogs.messages.back().text, c.message);
  }
}

// Imperial: lengths in inches; roughness, fsh and fma in micro-inches (1 µm = 39.37 µin), typed
// µin land in µm. Untouched OK and two unit toggles leave every datum bit-identical in each unit
// system.
TEST_F(StrengthDialogs, ImperialUnitsRoundTrip) {
  WinConfig.UnitSystem = 1;
  Doc().GearSet.RzZ[1] = 2.54L;
  EXPECT_TRUE(Drive("TForm_qir8fs0", EditStrengthDialog, [](QWidget* d) {
    EXPECT_EQ(Text(d, "Edit_rzflank1"), "100");
    EXPECT_EQ(ChildAs<QLabel>(d, "Label_rzflankunit")->text(), QString::fromUtf8("µin"));
    EXPECT_EQ(ChildAs<QLabel>(d, "Label_fshunit")->text(), QString::fromUtf8("µin"));
    EXPECT_EQ(ChildAs<QLabel>(d, "Label_diunit")->text(), "in");
    TypeInto(d, "Edit_rzroot2", "39.37");
    TypeInto(d, "Edit_di4", "10");
    Click(d, "Button_ok");
  }));
  EXPECT_NEAR(static_cast<double>(Doc().GearSet.RzY[2]), 0.999998, 1e-6);
  EXPECT_NEAR(static_cast<double>(Doc().GearSet.di[4]), 254, 1e-9);
  EXPECT_EQ(Doc().GearSet.RzZ[1], 2.54L);

  for (uint16_t system = 0; system <= 4; ++system) {
    SCOPED_TRACE(system);
    SetUp();
    WinConfig.UnitSystem = system;
    Doc().GearSet.fsh[2] = 7.123456789L;
    Doc().GearSet.RzY[5] = 1 / 3.0L;
    const StrengthData before = StrengthData::Now();
    EXPECT_TRUE(Drive("TForm_qir8fs0", EditStrengthDialog, [](QWidget* d) {
      Click(d, "Button_metric");
      Click(d, "Button_metric");
      Click(d, "Button_ok");
    }));
    EXPECT_TRUE(Drive("TForm_qir8fs1", EditStrengthMembersPage, [](QWidget* d) { Click(d, "Button_ok"); }));
    EXPECT_TRUE(Drive("TForm_qir8fs2", EditStrengthMeshPage, [](QWidget* d) {
      Click(d, "Button_metric");
      Click(d, "Button_metric");
      Click(d, "Button_ok");
    }));
    EXPECT_TRUE(StrengthData::Now() == before);
  }
}

// The lubricant form opens from ".." over the stored form and fills it again; the converter "<"
// starts from the stored viscosity and puts its answer in exactly. Neither cancels.
TEST_F(StrengthDialogs, OilButtons) {
  ModalDriver driver;
  driver.Next("TForm_qir8fs0", [&driver](QWidget* d) {
    TypeInto(d, "Edit_kaf", "1.4");
    Click(d, "Button_oel");  // answered below
    EXPECT_EQ(Doc().PairOperatingData.KAF, 1.4L) << "stored before the lubricant form";
    EXPECT_EQ(Text(d, "Edit_visko"), "150");
    driver.Next("TForm_viskot", [](QWidget* v) {
      EXPECT_EQ(Text(v, "Edit_visko50"), "150");
      Click(v, "Button_cancel");
    });
    Click(d, "Button_viskox");
    EXPECT_EQ(CurrentCalc().AbortFlag, 0) << "a cancelled converter does not cancel the form";
    EXPECT_EQ(Text(d, "Edit_visko"), "150");
    driver.Next("TForm_viskot", [](QWidget* v) {
      Click(v, "RadioGroup_visko2");
      TypeInto(v, "Edit_visko40", "178");
      Click(v, "Button_ok");
    });
    Click(d, "Button_viskox");
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    Click(d, "Button_ok");
  });
  driver.Next("TForm_qir1visk", [](QWidget* l) {
    TypeInto(l, "Edit_visko50", "150");
    Click(l, "Button_ok");
  });
  EXPECT_TRUE(EditStrengthDialog());
  EXPECT_TRUE(driver.Done());
  // nu40 178 is nu50 99.9915 on the viscosity-temperature line through the stored oil.
  EXPECT_NEAR(static_cast<double>(Doc().PairWorkData.Visc50), 99.991504, 1e-5);
}

// The method list shows the panels of its method; "Input fsh ?" trades the bearing data for the
// fsh edits; the notch box shows the tg/rg row; the life factors only in life mode 1, where alone
// they are read.
TEST_F(StrengthDialogs, PanelsFollowMethodAndSwitches) {
  Doc().PairWorkData.InputFsh = 0;
  Doc().PairWorkData.GrindingNotch = 0;
  Doc().PairOperatingData.LifeFactorMode = 0;
  const Real znt = Doc().GearSet.ZNT[2];
  EXPECT_TRUE(Drive("TForm_qir8fs0", EditStrengthDialog, [](QWidget* d) {
    const struct {
      int item;
      bool members, meshes;
    } methods[] = {{2, false, false}, {1, true, false}, {3, true, true}, {0, true, true}};
    for (const auto& m : methods) {
      SCOPED_TRACE(m.item);
      ChooseListItem(d, "ComboBox_rfcode", m.item);
      EXPECT_TRUE(Shown(d, "ComboBox_rfcode"));
      EXPECT_EQ(Shown(d, "GroupBox1"), m.members);
      EXPECT_EQ(Shown(d, "GroupBox2"), m.members);
      EXPECT_EQ(Shown(d, "CheckBox_pfeil"), m.members);
      EXPECT_EQ(Shown(d, "GroupBox_fs2"), m.meshes);
    }
    EXPECT_FALSE(ChildAs<QLineEdit>(d, "Edit_fsh1")->isEnabled());
    EXPECT_TRUE(Shown(d, "GroupBox_lagerspi"));
    Click(d, "CheckBox_Jainputfsh");
    EXPECT_TRUE(ChildAs<QLineEdit>(d, "Edit_fsh1")->isEnabled());
    for (const char* hidden : {"GroupBox_lagerspi", "GroupBox_lagersepe", "Edit_dshpeh",
                               "Label_bi442", "Button_dsh", "CheckBox_stw"})
      EXPECT_FALSE(Shown(d, hidden)) << hidden;
    Click(d, "CheckBox_Jainputfsh");
    EXPECT_TRUE(Shown(d, "Edit_dshpeh"));
    EXPECT_FALSE(Shown(d, "Edit_tgrg1"));
    Click(d, "CheckBox_notch");
    EXPECT_TRUE(Shown(d, "Edit_tgrg1"));
    EXPECT_FALSE(Shown(d, "Edit_znt1"));
    Click(d, "RadioGroup_Lnt2");
    EXPECT_TRUE(Shown(d, "Edit_znt1"));
    TypeInto(d, "Edit_znt2", "1.3");
    TypeInto(d, "Edit_ynt3", "abc");
    Click(d, "Button_lnt");  // back to the life expectation: the typed factors are not read
    EXPECT_FALSE(Shown(d, "Edit_znt1"));
    Click(d, "Button_ok");
  }));
  EXPECT_TRUE(scoped_.dialogs.messages.empty()) << "a hidden factor refuses nothing";
  EXPECT_EQ(Doc().GearSet.ZNT[2], znt);
  EXPECT_EQ(Doc().PairWorkData.CalcMethodCode, 1);
}

// With DIN 3990-41 the fsh row is hidden for the form's life.
// A long thin shaft of Si-Pi (l = 1000 mm, s = 300 mm, dsh = 20 mm, each in range) forms an fsh
// beyond what a project file takes typed. Ticking "Input fsh ?" with that value left as shown is
// refused at OK naming it (in the strength form and in the method form), so no file the program
// writes is refused on reopening; the project stays as it was. A value typed in range is taken.
TEST_F(StrengthDialogs, FormedValueSwitchedToTypedOnlyWithinTheFileRange) {
  auto& g = Doc().GearSet;
  g.l1[1] = 1000;
  g.s1[1] = 300;
  g.dsh[1] = 20;
  kernel::CalcGearSet();
  ASSERT_GT(g.fsh[1], 1000) << "the shaft forms fsh beyond 1000 um";
  ASSERT_EQ(Doc().PairWorkData.InputFsh, 0);
  const kernel::qir1type set = Doc().GearSet;
  const struct {
    const char* form;
    std::function<bool()> entry;
  } forms[] = {{"TForm_qir8fs0", EditStrengthDialog}, {"TForm_qir5con3", EditStrengthMethod}};
  for (const auto& f : forms) {
    SCOPED_TRACE(f.form);
    scoped_.dialogs.messages.clear();
    EXPECT_FALSE(Drive(f.form, f.entry, [](QWidget* d) {
      Click(d, "CheckBox_Jainputfsh");
      Click(d, "Button_ok");
      EXPECT_TRUE(d->isVisible()) << "refused";
      QTest::keyClick(d, Qt::Key_Escape);
    }));
    ASSERT_FALSE(scoped_.dialogs.messages.empty());
    const std::string said = scoped_.dialogs.messages.back().text;
    EXPECT_EQ(said.rfind("fsh of Si-Pi = ", 0), 0u) << said;
    EXPECT_NE(said.find(" um outside 0 .. 1000 um"), std::string::npos) << said;
    EXPECT_EQ(Doc().PairWorkData.InputFsh, 0);
    EXPECT_TRUE(Doc().GearSet == set);
  }
  EXPECT_TRUE(Drive("TForm_qir8fs0", EditStrengthDialog, [](QWidget* d) {
    Click(d, "CheckBox_Jainputfsh");
    TypeInto(d, "Edit_fsh1", "500");
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().PairWorkData.InputFsh, 1);
  EXPECT_EQ(g.fsh[1], 500);
  EXPECT_TRUE(project::ValuesOutsideFileRanges().empty());
}

TEST_F(StrengthDialogs, AutomotiveMethodHidesTheFshRow) {
  Doc().PairWorkData.CalcMethodCode = 2;
  EXPECT_TRUE(Drive("TForm_qir8fs0", EditStrengthDialog, [](QWidget* d) {
    ChooseListItem(d, "ComboBox_rfcode", 0);
    EXPECT_TRUE(Shown(d, "GroupBox_fs2"));
    for (const char* name : {"CheckBox_Jainputfsh", "Label_fsh", "Edit_fsh1", "Edit_fsh4", "Label_fshunit"})
      EXPECT_FALSE(Shown(d, name)) << name;
    EXPECT_TRUE(Shown(d, "Edit_fma1"));
    Click(d, "Button_ok");
  }));
}

// The proposals of the one-page form: Kgamma by the planet count, e and Np, Di (a Pe without
// bearing dimension keeps its text), and the per-mesh defaults.
TEST_F(StrengthDialogs, OnePageProposals) {
  const struct {
    int32_t planets;
    const char* kgamma;
  } counts[] = {{3, "1"}, {4, "1.25"}, {7, "1.5"}};
  kernel::Doc().PlanetBearingData[2].D = 0;
  for (const auto& c : counts) {
    SCOPED_TRACE(c.planets);
    Doc().PairWorkData.PlanetCount = c.planets;
    EXPECT_FALSE(Drive("TForm_qir8fs0", EditStrengthDialog, [&](QWidget* d) {
      Click(d, "Button_kgamma");
      EXPECT_EQ(Text(d, "Edit_kgamma"), c.kgamma);
      Click(d, "Button_nlastw");
      EXPECT_EQ(Text(d, "Edit_neingr1"), QString::number(c.planets));
      EXPECT_EQ(Text(d, "Edit_neingr2"), "2");
      EXPECT_EQ(Text(d, "Edit_nlastw3"), "1");
      EXPECT_EQ(Text(d, "Edit_nlastw5"), "0");
      TypeInto(d, "Edit_di3", "77");
      Click(d, "Button1");
      EXPECT_EQ(Text(d, "Edit_di3"), "77");
      EXPECT_EQ(Text(d, "Edit_di4"),
                QString::fromStdString(foundation::LengthStr(kernel::DefaultRimInnerDiameter(4))));
      TypeInto(d, "Edit_s1sepe", "5");
      Click(d, "Button_s1sepe");
      EXPECT_EQ(Text(d, "Edit_s1sepe"), "0");
      EXPECT_TRUE(ChildAs<QLineEdit>(d, "Edit_s1sepe")->isEnabled());
      Click(d, "Button_l1spi");
      EXPECT_EQ(Text(d, "Edit_l1spi"),
                QString::fromStdString(foundation::LengthStr(kernel::DefaultBearingDistance(1))));
      ChooseListItem(d, "ComboBox_bi442pipe", 3);
      Click(d, "Button_bi442pipe");
      EXPECT_EQ(ChildAs<QComboBox>(d, "ComboBox_bi442pipe")->currentIndex(), 0);
      Click(d, "Button_cancel");
    }));
  }
}

// The paged input: the method goes straight into the set; DIN 3990-1,2,3 and ISO 6336 show both
// pages, DIN 3990-41 only the first; a Cancel on the second page keeps what the first stored.
TEST_F(StrengthDialogs, PagedInputRunsItsPagesByMethod) {
  const struct {
    int method;
    std::vector<const char*> pages;
  } cases[] = {{1, {"TForm_qir8fs1", "TForm_qir8fs2"}},
               {4, {"TForm_qir8fs1", "TForm_qir8fs2"}},
               {2, {"TForm_qir8fs1"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    SetUp();
    scoped_.dialogs.choices.push_back(c.method);
    ModalDriver driver;
    driver.Next(c.pages[0], [](QWidget* d) {
      EXPECT_FALSE(d->findChild<QWidget*>("GroupBox_fs2"));
      TypeInto(d, "Edit_kaf", "1.75");
      Click(d, "Button_ok");
    });
    if (c.pages.size() > 1) {
      driver.Next(c.pages[1], [](QWidget* d) {
        EXPECT_FALSE(d->findChild<QWidget*>("GroupBox1"));
        TypeInto(d, "Edit_s1pipe", "4");
        Click(d, "Button_ok");
      });
    }
    EditStrengthDataPaged();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(scoped_.dialogs.questions.at(0), "calculation method");
    EXPECT_EQ(Doc().PairWorkData.CalcMethodCode, c.method);
    EXPECT_EQ(Doc().PairOperatingData.KAF, 1.75L);
    if (c.pages.size() > 1) {
      EXPECT_EQ(Doc().GearSet.s1[2], 4);
    }
  }

  SetUp();
  const Real s = Doc().GearSet.s1[2];
  scoped_.dialogs.choices.push_back(4);
  ModalDriver driver;
  driver.Next("TForm_qir8fs1", [](QWidget* d) {
    EXPECT_TRUE(d->windowTitle().endsWith("Strength acc. ISO 6336:2006-2008"));
    TypeInto(d, "Edit_kaf", "1.6");
    Click(d, "Button_ok");
  });
  driver.Next("TForm_qir8fs2", [](QWidget* d) {
    TypeInto(d, "Edit_s1pipe", "9");
    Click(d, "Button_cancel");
  });
  RunStrengthInputPages();
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(Doc().PairWorkData.CalcMethodCode, 4);
  EXPECT_EQ(Doc().PairOperatingData.KAF, 1.6L);
  EXPECT_EQ(Doc().GearSet.s1[2], s);
}

// "enter factors": page 1, then the 97 prompts in table order into their fields; a Cancel at the
// fifth keeps the four values confirmed.
TEST_F(StrengthDialogs, PagedInputAsksTheFactorsByHand) {
  scoped_.dialogs.choices.push_back(3);
  // Prompt i answers 1.ii: each value lands in its field (every one within the factors' range).
  const std::vector<StrengthFactorPrompt> prompts = StrengthFactorPrompts();
  ASSERT_EQ(prompts.size(), 97u);
  for (int i = 1; i <= 97; ++i) scoped_.dialogs.texts.push_back({true, (i < 10 ? "1.0" : "1.") + std::to_string(i)});
  RunPagesWithOk();
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  ASSERT_EQ(scoped_.dialogs.questions.size(), 98u);
  EXPECT_EQ(scoped_.dialogs.questions[1], "dynamic load factor Kv Si-Pi");
  EXPECT_EQ(scoped_.dialogs.questions[97], "alternating load factor YA Se");
  EXPECT_EQ(Doc().GearSet.Kv[1], 1.01L);
  EXPECT_EQ(Doc().GearSet.Kv[2], 1.10L);    // prompts 1-9 together per mesh
  EXPECT_EQ(Doc().GearSet.ZL[1], 1.37L);    // after the 36
  EXPECT_EQ(Doc().GearSet.YF1[1], 1.58L);   // after 16 mesh factors and 5 ZX
  EXPECT_EQ(Doc().GearSet.YS1[1], 1.59L);
  EXPECT_EQ(Doc().GearSet.YF2[1], 1.66L);   // side 2 after side 1's four pairs
  EXPECT_EQ(Doc().GearSet.YA[5], 1.97L);

  SetUp();
  const Real kfalpha = Doc().GearSet.KFalpha[1];
  scoped_.dialogs.questions.clear();
  scoped_.dialogs.choices.push_back(3);
  for (int i = 1; i <= 4; ++i) scoped_.dialogs.texts.push_back({true, "2." + std::to_string(i)});
  scoped_.dialogs.texts.push_back({false, ""});
  RunPagesWithOk();
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(scoped_.dialogs.questions.size(), 6u);
  EXPECT_EQ(Doc().GearSet.Kv[1], 2.1L);
  EXPECT_EQ(Doc().GearSet.KHalpha[1], 2.4L);  // the fourth prompt
  EXPECT_EQ(Doc().GearSet.KFalpha[1], kfalpha);  // the cancelled fifth
}

// The factor prompts of "enter factors" take every factor within 0.01 .. 100, typed into the
// number form: a dynamic factor of 15.58 (a set in resonance), both ends; 0.009 and 100.1 are
// refused with the range and the factor asked again, a Cancel ends the prompts.
TEST_F(StrengthDialogs, FactorPromptsTakeTheWholeRange) {
  // The number form is the program's own; choices and boxes stay scripted.
  struct QtNumberForm : testing::ScriptedDialogs {
    foundation::qt::QtUserDialogs qt;
    bool InputText(const std::string& caption, const std::string& prompt, std::string* value) override {
      questions.push_back(prompt);
      return qt.InputText(caption, prompt, value);
    }
  } dialogs;
  foundation::UserDialogs* previous = foundation::InstallDialogs(&dialogs);
  dialogs.choices.push_back(3);
  const Real khalpha = Doc().GearSet.KHalpha[1];
  auto type = [](const char* text) {
    return [text](QWidget* d) {
      TypeInto(d, "EditEinText", text);
      Click(d, "Button_ok");
    };
  };
  ModalDriver driver;
  driver.Next("TForm_qir8fs1", [](QWidget* d) { Click(d, "Button_ok"); });
  for (const char* typed : {"0.009", "100.1", "15.58", "0.01", "100"}) driver.Next("Tin_textdialog", type(typed));
  driver.Next("Tin_textdialog", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
  RunStrengthInputPages();
  EXPECT_TRUE(driver.Done());
  foundation::InstallDialogs(previous);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(Doc().PairWorkData.CalcMethodCode, 3);
  EXPECT_EQ(Doc().GearSet.Kv[1], 15.58L);
  EXPECT_EQ(Doc().GearSet.KHbeta[1], 0.01L);
  EXPECT_EQ(Doc().GearSet.KFbeta[1], 100);
  EXPECT_EQ(Doc().GearSet.KHalpha[1], khalpha);  // the cancelled prompt
  ASSERT_EQ(dialogs.questions.size(), 7u);  // the method, Kv three times, KHbeta, KFbeta, KHalpha
  EXPECT_EQ(dialogs.questions[1], "dynamic load factor Kv Si-Pi");
  EXPECT_EQ(dialogs.questions[3], "dynamic load factor Kv Si-Pi");
  ASSERT_EQ(dialogs.messages.size(), 2u);
  for (const auto& m : dialogs.messages) EXPECT_EQ(m.text, "Valid Data are: 0.01 .. 100 !");
}

// The mesh page proposes l from 3 b, dsh of a sun with sigma FE 0 and no bore 0, s 0 for every mesh.
TEST_F(StrengthDialogs, MeshPageProposals) {
  Doc().GearSet.SigmaFE[5] = 0;
  Doc().GearSet.dB[5] = 0;
  Doc().GearSet.b[1] = 20.2L;
  EXPECT_TRUE(Drive("TForm_qir8fs2", EditStrengthMeshPage, [](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), "Strength");
    EXPECT_EQ(ChildAs<QLabel>(d, "Label_dshspi")->text(), "Shaft-diameter of the pinion dsh");
    Click(d, "Button_l1spi");
    EXPECT_EQ(Text(d, "Edit_l1spi"), "61");
    Click(d, "Button_dshsepe");
    EXPECT_EQ(Text(d, "Edit_dshsepe"), "0");
    TypeInto(d, "Edit_s1sepe", "3");
    Click(d, "Button_s1sepe");
    EXPECT_EQ(Text(d, "Edit_s1sepe"), "0");
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().GearSet.l1[1], 61);
  EXPECT_EQ(Doc().GearSet.dsh[4], 0);
}

class StrengthScreenshot : public StrengthDialogs {
 protected:
  void SetUp() override {
    StrengthDialogs::SetUp();
    if (!testing::RealDisplay()) GTEST_SKIP() << "screenshots need a real display (Xvfb)";
  }
  void Snap(const char* name, const std::function<bool()>& entry, int width, int height) {
    Drive(name, entry, [=](QWidget* d) {
      EXPECT_LE(d->frameGeometry().width(), width);
      EXPECT_LE(d->frameGeometry().height(), height);
      EXPECT_EQ(testing::SaveScreenshot(d, "input"), "");
      QTest::keyClick(d, Qt::Key_Escape);
    });
  }
};

TEST_F(StrengthScreenshot, EveryForm) {
  Snap("TForm_qir8fs0", EditStrengthDialog, 1024, 750);
  Snap("TForm_qir8fs1", EditStrengthMembersPage, 1000, 700);
  Snap("TForm_qir8fs2", EditStrengthMeshPage, 1000, 700);
}

}  // namespace
}  // namespace qir8::input::qt
