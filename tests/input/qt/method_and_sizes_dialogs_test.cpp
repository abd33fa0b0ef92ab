// The measuring-sizes, calculation-method and lubricant forms driven by objectName on the example
// set (data/example.qr8), with a picture of each under Xvfb.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "input/planet_bearing_input.h"
#include "input/qt/bearing_use_dialog_qt.h"
#include "input/qt/calc_method_dialogs_qt.h"
#include "input/qt/lubricant_dialog_qt.h"
#include "input/qt/material_dialog_qt.h"
#include "input/qt/measuring_dialog_qt.h"
#include "input/qt/quality_dialog_qt.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "project/project_file.h"
#include "reports/gear_set_report.h"
#include "reports/report_engine.h"
#include "input_qt_test_env.h"
#include "support/qt/gui_driver.h"

namespace qir8::input::qt {
namespace {

bool Checked(QWidget* form, const char* name) { return ChildAs<QRadioButton>(form, name)->isChecked(); }

using MethodAndSizesDialogs = InputFormTest;

TEST_F(MethodAndSizesDialogs, MeasuringSizesRoundKAndSwitchTheProposalOff) {
  // The proposal starts switched on, so the 0 expected after OK can only come from the form
  // storing the user's own sizes.
  Doc().PairOperatingData.AutoMeasuringSizes = 1;
  EXPECT_TRUE(Drive("TForm_qir8mes", EditMeasuringSizes, [](QWidget* d) {
    // 3.6 becomes 4 when rounded and 3 when cut off, so the expected 4 tells the two apart.
    TypeInto(d, "Edit_k1", "3.6");
    TypeInto(d, "Edit_dm2", "4.5");
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().GearSet.k[1], 4);
  EXPECT_EQ(Doc().GearSet.Dm[2], 4.5L);  // the set calculation proposes no other diameter
  EXPECT_EQ(Doc().PairOperatingData.AutoMeasuringSizes, 0);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  // An OK without an edit keeps the sizes shown too; the unit toggle alone switches nothing.
  Doc().PairOperatingData.AutoMeasuringSizes = 1;
  // Drive hands back how the form was left: false here after Cancel, true below after OK. The flag
  // must still be 1 after this run and turn 0 only with the OK that follows.
  EXPECT_FALSE(Drive("TForm_qir8mes", EditMeasuringSizes, [](QWidget* d) {
    Click(d, "Button_metric");
    Click(d, "Button_metric");
    Click(d, "Button_cancel");
  }));
  EXPECT_EQ(Doc().PairOperatingData.AutoMeasuringSizes, 1);
  EXPECT_TRUE(Drive("TForm_qir8mes", EditMeasuringSizes, [](QWidget* d) { Click(d, "Button_ok"); }));
  EXPECT_EQ(Doc().PairOperatingData.AutoMeasuringSizes, 0);
}

// The sizes the form shows at OK are the set's: on the example, whose calculation proposes DM and k
// itself, "<" proposes the diameters from the smallest generating shift (Si 3.2, Pi 3.5 mm, where
// the calculation's own proposal from the largest gives 3.3 and 3.6) and the spans. Calc and OK
// keep both columns as shown, and so does the saved file reopened: the same report.
TEST_F(MethodAndSizesDialogs, MeasuringSizesProposedInTheFormAreKeptAndSaved) {
  namespace fs = std::filesystem;
  // The two reports are compared as whole strings at the end, so a time printed in them must not
  // differ between the runs.
  testing::FixTheClock();
  Doc().PairOperatingData.AutoMeasuringSizes = 1;
  // Calculating before the form opens fills Dm with the calculation's own proposal, the figures
  // that the form's proposal must differ from further down.
  kernel::CalcGearSet();
  const auto proposedByTheCalculation = Doc().GearSet.Dm;
  // Members are numbered from 1 to 5, so six slots are needed and slot 0 stays empty.
  std::array<QString, 6> shownDm, shownK;
  EXPECT_TRUE(Drive("TForm_qir8mes", EditMeasuringSizes, [&](QWidget* d) {
    Click(d, "Button_k");
    Click(d, "Button_dm");
    for (int i = 1; i <= 5; ++i) {
      shownDm[i] = Text(d, "Edit_dm" + QString::number(i));
      shownK[i] = Text(d, "Edit_k" + QString::number(i));
    }
    // Calc must leave both columns alone. If it put its own diameters back, Si would turn from the
    // 3.2 caught above to 3.3 and the text comparison would fail.
    Click(d, "Button_calc");
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(Text(d, "Edit_dm" + QString::number(i)), shownDm[i]) << i;
      EXPECT_EQ(Text(d, "Edit_k" + QString::number(i)), shownK[i]) << i;
    }
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(shownDm[kernel::kMemberSi], "3.2");
  EXPECT_EQ(shownDm[kernel::kMemberPi], "3.5");
  // The calculation's diameters were copied before the form opened. If they were back in the set
  // after OK, the form's proposal would have been overwritten on the way.
  EXPECT_NE(Doc().GearSet.Dm, proposedByTheCalculation);
  EXPECT_EQ(Doc().PairOperatingData.AutoMeasuringSizes, 0);
  for (int i = 1; i <= 5; ++i) {
    // The set holds full numbers and the form shows rounded text, so the stored size is put
    // through the same formatting before the two are compared.
    EXPECT_EQ(QString::fromStdString(foundation::LengthStr(Doc().GearSet.Dm[i])), shownDm[i]) << i;
    EXPECT_EQ(QString::fromStdString(foundation::IntStr(Doc().GearSet.k[i])), shownK[i]) << i;
  }
  const auto dm = Doc().GearSet.Dm;
  const auto k = Doc().GearSet.k;

  // The report of the set as the window holds it, then of its file reopened and calculated.
  const fs::path dir = testing::MakeTempFolder("qir8_measuring_saved");
  // This is checked before Folder takes the path over, because from then on the path becomes the
  // current folder and is removed with all its contents at the end.
  ASSERT_FALSE(dir.empty());
  // The report goes beside the project, in the current folder: the test's own, left at its end.
  struct Folder {
    // cwd is filled when the object is created, which must happen before the current folder is
    // changed below; otherwise the destructor would return to the temporary folder instead of the
    // starting one.
    fs::path dir, cwd = fs::current_path();
    // It runs on each way out of the test, including the early return of a failed ASSERT. The old
    // current folder is restored first, since some systems refuse to remove a folder that is in
    // use as the current one. The error code overload keeps a failed removal from throwing out of
    // the destructor.
    ~Folder() {
      fs::current_path(cwd);
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } folder{dir};
  fs::current_path(dir);
  ProgramState.TempDir = dir.string();
  ProgramState.PathInFileName = 1;
  WinConfig.ShowTextDeviceDialog = 0;
  WinConfig.TextDevice = reports::kDeviceTxtProject;
  // Prints the set as it stands and returns the bytes of proj.txt. The name is set on each call,
  // so both reports go by the same one whatever loading the project leaves there. Both calls use
  // the same path, which is why the first result is kept as a string before the second is printed.
  auto report = [&] {
    foundation::CurrentProject().CurrentFileName = "proj";
    reports::PrintGearSetReport(0);
    return testing::ReadFileBytes(dir / "proj.txt");
  };
  const std::string shown = report();
  // The flag is cleared so that the check after saving speaks for the save alone and not for
  // something the report left behind.
  CurrentCalc().AbortFlag = 0;
  project::SaveProjectFile((dir / "proj.qr8").string());
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  // With the records reset between saving and loading, the sizes compared below have to come from
  // the file and not from what was still in memory.
  testing::ResetAllRecords();
  // The four settings from above are given again after the reset, so that the second report is
  // made under the same conditions as the first.
  ProgramState.TempDir = dir.string();
  ProgramState.PathInFileName = 1;
  WinConfig.ShowTextDeviceDialog = 0;
  WinConfig.TextDevice = reports::kDeviceTxtProject;
  project::LoadProjectFile((dir / "proj.qr8").string());
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  // This calculation is the real trial of the saved file: had the proposal switch come back as 1,
  // it would propose its own diameters here and Dm would no longer match.
  kernel::CalcGearSet();
  EXPECT_EQ(Doc().GearSet.Dm, dm);
  EXPECT_EQ(Doc().GearSet.k, k);
  const std::string reopened = report();
  // Two empty reports would be equal as well, so the comparison below means something only if the
  // first has content.
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(shown, reopened);
}

TEST_F(MethodAndSizesDialogs, MeasuringSizesUntouchedOkKeepsDiametersInEveryUnitSystem) {
  for (uint16_t system = 0; system <= 4; ++system) {
    SCOPED_TRACE(system);
    // The fixture is set up again by hand in each round, so that every unit system begins with the
    // example set and not with what the previous OK stored.
    SetUp();
    WinConfig.UnitSystem = system;
    // Sizes of the user's own: with the proposal on, the calculation after OK proposes them anew.
    Doc().PairOperatingData.AutoMeasuringSizes = 0;
    const auto dm = Doc().GearSet.Dm;
    const auto k = Doc().GearSet.k;
    EXPECT_TRUE(Drive("TForm_qir8mes", EditMeasuringSizes, [](QWidget* d) {
      Click(d, "Button_metric");
      Click(d, "Button_metric");
      Click(d, "Button_ok");
    }));
    // Equality is exact on purpose of the check: an untouched field shows rounded text, and
    // reading that text back, perhaps through inches, would leave a small difference that a
    // tolerance could hide.
    EXPECT_EQ(Doc().GearSet.Dm, dm);
    EXPECT_EQ(Doc().GearSet.k, k);
  }
}

TEST_F(MethodAndSizesDialogs, MeasuringSizesImperialReadsInchesAndRefusesGarbage) {
  WinConfig.UnitSystem = 1;
  EXPECT_TRUE(Drive("TForm_qir8mes", EditMeasuringSizes, [](QWidget* d) {
    EXPECT_EQ(ChildAs<QLabel>(d, "Label_dmu")->text().trimmed(), "in");
    TypeInto(d, "Edit_dm1", "x1");
    Click(d, "Button_ok");  // refused: the form stays open
    EXPECT_TRUE(d->isVisible());
    // The script goes on in the same form, which works only because the refused OK did not close
    // it.
    TypeInto(d, "Edit_dm1", "0.25");
    Click(d, "Button_ok");
  }));
  // 0.25 in times 25.4 is 6.35 mm, the unit the set holds whatever the form shows. The tolerance
  // covers the conversion.
  EXPECT_NEAR(static_cast<double>(Doc().GearSet.Dm[1]), 6.35, 1e-12);
  EXPECT_FALSE(scoped_.dialogs.messages.empty());
}

// A count of teeth spanned out of its range is named with its member.
TEST_F(MethodAndSizesDialogs, MeasuringSizesRangeMessageNamesTheMember) {
  EXPECT_FALSE(Drive("TForm_qir8mes", EditMeasuringSizes, [](QWidget* d) {
    TypeInto(d, "Edit_k2", "100000");
    Click(d, "Button_ok");
    EXPECT_TRUE(d->isVisible());
    // A refused OK leaves the form open, so the script has to close it itself. Escape counts as a
    // cancel, hence the false expected from Drive.
    QTest::keyClick(d, Qt::Key_Escape);
  }));
  ASSERT_FALSE(scoped_.dialogs.messages.empty());
  // rfind with start position 0 finds the text only at the very beginning, so this is a prefix
  // test. The limits after it are left open here; the next test compares them in full.
  EXPECT_EQ(scoped_.dialogs.messages.back().text.rfind("teeth spanned k of Pi: Valid Data are: ", 0), 0u)
      << scoped_.dialogs.messages.back().text;
}

// A span reaches over one tooth at least and keeps its contact points on the flanks: Si of the
// example (30 teeth, tip 57.64 mm) at most 6, the ring's spans count negative, from 8 to 11 spaces
// (tip -124.40, root -132.28 mm). OK refuses a count typed beyond, naming the limits, and takes the
// limit itself, 0 (proposed) and a ball diameter of 0 (no dimension over balls for that gear).
TEST_F(MethodAndSizesDialogs, MeasuringSizesRefuseASpanTheGearDoesNotAllow) {
  Doc().PairOperatingData.AutoMeasuringSizes = 0;
  // The cases sit just beyond the limits and on the wrong sign: 7 is one above Si's 6, while -12
  // and -7 enclose the ring's -11 to -8. A 30 or -30 is far outside, and a positive 5 is refused
  // for the ring, whose counts are negative.
  const struct {
    const char* edit;
    const char* typed;
    const char* message;
  } refused[] = {
      {"Edit_k1", "30", "teeth spanned k of Si: Valid Data are: 1 .. 6 (or 0) !"},
      {"Edit_k1", "-30", "teeth spanned k of Si: Valid Data are: 1 .. 6 (or 0) !"},
      {"Edit_k1", "7", "teeth spanned k of Si: Valid Data are: 1 .. 6 (or 0) !"},
      {"Edit_k4", "5", "teeth spanned k of H: Valid Data are: -11 .. -8 (or 0) !"},
      {"Edit_k4", "-12", "teeth spanned k of H: Valid Data are: -11 .. -8 (or 0) !"},
      {"Edit_k4", "-7", "teeth spanned k of H: Valid Data are: -11 .. -8 (or 0) !"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(std::string(c.edit) + " = " + c.typed);
    // Messages pile up over the rounds, so they are cleared here; otherwise the last one could
    // belong to the case before.
    scoped_.dialogs.messages.clear();
    const auto k = Doc().GearSet.k;
    EXPECT_FALSE(Drive("TForm_qir8mes", EditMeasuringSizes, [&](QWidget* d) {
      TypeInto(d, c.edit, c.typed);
      Click(d, "Button_ok");
      EXPECT_TRUE(d->isVisible());
      QTest::keyClick(d, Qt::Key_Escape);
    }));
    ASSERT_FALSE(scoped_.dialogs.messages.empty());
    EXPECT_EQ(scoped_.dialogs.messages.back().text, c.message);
    EXPECT_EQ(Doc().GearSet.k, k);
  }
  EXPECT_TRUE(Drive("TForm_qir8mes", EditMeasuringSizes, [](QWidget* d) {
    // The outermost counts allowed, 6 and -11, must pass, which shows that the limits belong to
    // the range. The two zeros go to other members, so each stored value can be checked by itself.
    TypeInto(d, "Edit_k1", "6");
    TypeInto(d, "Edit_k4", "-11");
    TypeInto(d, "Edit_k2", "0");
    TypeInto(d, "Edit_dm3", "0");
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().GearSet.k[1], 6);
  EXPECT_EQ(Doc().GearSet.k[4], -11);
  EXPECT_EQ(Doc().GearSet.Dm[3], 0);
  EXPECT_EQ(CurrentCalc().FatalFlag, 0);
}

// An emptied count is left to the program, as 0 is and as every form takes an emptied field the
// program forms: OK takes it without a message, the calculation forms the count, and the set is
// the one a typed 0 gives (an external gear and the ring alike).
TEST_F(MethodAndSizesDialogs, MeasuringSizesTakeAnEmptiedCountAsLeftToTheProgram) {
  Doc().PairOperatingData.AutoMeasuringSizes = 0;
  const kernel::Document start = Doc();
  kernel::Document afterZero;
  // The "0" has to stay first in this list: its round fills afterZero, which the empty and the
  // blank text are then compared with.
  for (const char* typed : {"0", "", "  "}) {
    SCOPED_TRACE(std::string("typed \"") + typed + "\"");
    // The whole document is put back in each round, because the previous OK stored a calculated
    // set, and the comparison needs the same starting point.
    Doc() = start;
    scoped_.dialogs.messages.clear();
    EXPECT_TRUE(Drive("TForm_qir8mes", EditMeasuringSizes, [typed](QWidget* d) {
      TypeInto(d, "Edit_k1", typed);
      TypeInto(d, "Edit_k4", typed);
      Click(d, "Button_ok");
    }));
    // front() is evaluated only when the expectation fails, that is when there is a message. On an
    // empty list the call would be undefined.
    EXPECT_TRUE(scoped_.dialogs.messages.empty()) << scoped_.dialogs.messages.front().text;
    // A 0 left standing would fail both checks: Si must hold a positive count and the ring a
    // negative one, as spans are counted for each.
    EXPECT_GE(Doc().GearSet.k[kernel::kMemberSi], 1);  // formed by the calculation
    EXPECT_LE(Doc().GearSet.k[kernel::kMemberH], -1);
    if (std::string(typed) == "0")
      afterZero = Doc();
    else
      EXPECT_TRUE(Doc() == afterZero);
  }
}

// A count the set holds, from its file or typed before its gear changed (Si cut from 30 to 18
// teeth with its 5 kept), is the calculation's to judge: OK takes the form as it opened, the
// calculation names the count with the limits the gear now allows; a count typed beyond them is
// refused, naming them.
TEST_F(MethodAndSizesDialogs, MeasuringSizesKeepACountTheGearNoLongerAllows) {
  Doc().PairOperatingData.AutoMeasuringSizes = 0;
  // Count and teeth are written straight into the set, past the form's range check, which would
  // not take a typed 5 for a gear of 18 teeth.
  Doc().GearSet.k[kernel::kMemberSi] = 5;
  Doc().GearSet.z[kernel::kMemberSi] = 18;
  kernel::CalcGearSet();
  // Looks through the calculation's messages, which are numbered from 1 to Count, for the exact
  // text. As the limits 1 .. 4 are part of it, a message with other limits does not count as
  // found.
  auto named = [] {
    const auto& list = CurrentCalc().CalcMessageList;
    for (int i = 1; i <= list.Count; ++i)
      if (list.Texts[static_cast<size_t>(i)] == "Error  : k of Si = 5 outside 1 .. 4 !") return true;
    return false;
  };
  EXPECT_TRUE(named());
  scoped_.dialogs.messages.clear();
  EXPECT_TRUE(Drive("TForm_qir8mes", EditMeasuringSizes, [](QWidget* d) {
    EXPECT_EQ(Text(d, "Edit_k1"), "5");
    Click(d, "Button_ok");
  }));
  EXPECT_TRUE(scoped_.dialogs.messages.empty()) << scoped_.dialogs.messages.front().text;
  EXPECT_EQ(Doc().GearSet.k[kernel::kMemberSi], 5);
  // The message is still expected after OK: accepting the form does not make the count valid, it
  // leaves the objection to the calculation.
  EXPECT_TRUE(named());
  EXPECT_FALSE(Drive("TForm_qir8mes", EditMeasuringSizes, [](QWidget* d) {
    // The form opens with the held 5, which it just accepted. Typing 6 makes it an entry of the
    // user's, and that one is measured against the limits.
    TypeInto(d, "Edit_k1", "6");
    Click(d, "Button_ok");
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(d, Qt::Key_Escape);
  }));
  ASSERT_FALSE(scoped_.dialogs.messages.empty());
  EXPECT_EQ(scoped_.dialogs.messages.back().text, "teeth spanned k of Si: Valid Data are: 1 .. 4 (or 0) !");
  EXPECT_TRUE(Drive("TForm_qir8mes", EditMeasuringSizes, [](QWidget* d) {
    TypeInto(d, "Edit_k1", "4");
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().GearSet.k[kernel::kMemberSi], 4);
  // With 4, the upper limit, stored, the calculation has nothing to object to and the earlier
  // message must be gone from the list.
  EXPECT_FALSE(named());
}

// A proposal shows the sizes the set would hold with it (a size typed before is not kept) and
// stores nothing: Cancel leaves the set as it was, OK keeps what the form shows.
TEST_F(MethodAndSizesDialogs, MeasuringSizesProposalShowsStoredDataNotTyping) {
  const kernel::qir1type before = Doc().GearSet;
  QString shownK1, shownDm3;
  EXPECT_FALSE(Drive("TForm_qir8mes", EditMeasuringSizes, [&](QWidget* d) {
    TypeInto(d, "Edit_dm1", "99");
    Click(d, "Button_k");
    EXPECT_NE(Text(d, "Edit_dm1"), "99");
    Click(d, "Button_dm");
    shownK1 = Text(d, "Edit_k1");
    shownDm3 = Text(d, "Edit_dm3");
    Click(d, "Button_cancel");
  }));
  EXPECT_TRUE(Doc().GearSet == before);
  EXPECT_TRUE(Drive("TForm_qir8mes", EditMeasuringSizes, [](QWidget* d) {
    Click(d, "Button_k");
    Click(d, "Button_dm");
    Click(d, "Button_ok");
  }));
  // Text from the cancelled run is compared with values stored by the later one. That holds
  // because Cancel left the set unchanged, so both proposals start from the same data.
  EXPECT_EQ(shownK1, QString::fromStdString(foundation::IntStr(Doc().GearSet.k[1])));
  EXPECT_EQ(shownDm3, QString::fromStdString(foundation::LengthStr(Doc().GearSet.Dm[3])));
  for (int i = 1; i <= 5; ++i) {
    // Only 0 is ruled out for the spans, since the ring's count is negative. Ball diameters are
    // positive for all five members.
    EXPECT_NE(Doc().GearSet.k[i], 0) << i;
    EXPECT_GT(Doc().GearSet.Dm[i], 0) << i;
  }
}

TEST_F(MethodAndSizesDialogs, GeometryMethodResetChangesSwitchesOnlyOnOk) {
  // These switches start at 1, the opposite of what the reset gives, so each 0 after OK is a real
  // change.
  Doc().PairOperatingData.KAFromSpectrum = 1;
  Doc().PairOperatingData.AutoMeasuringSizes = 1;
  Doc().PairOperatingData.QualityStandardCode = 1;
  foundation::CurrentProject().MathMessagesOff = 1;
  EXPECT_FALSE(Drive("TForm_qir5con2", EditGeometryMethod, [](QWidget* d) {
    // The buttons are numbered from 1 and the stored codes from 0: code 1 shows as the second
    // button, and the reset's first button is stored as 0.
    EXPECT_TRUE(Checked(d, "RadioGroup_vzq2"));
    EXPECT_EQ(ChildAs<QComboBox>(d, "ComboBox_warnung")->currentIndex(), 1);
    Click(d, "Button_reset");
    EXPECT_TRUE(Checked(d, "RadioGroup_ka1"));
    EXPECT_TRUE(Checked(d, "RadioGroup_mess1"));
    EXPECT_TRUE(Checked(d, "RadioGroup_vzq1"));
    Click(d, "Button_cancel");
  }));
  // Cancel is reported twice, by the false result and by this flag.
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(Doc().PairOperatingData.QualityStandardCode, 1);
  EXPECT_TRUE(Drive("TForm_qir5con2", EditGeometryMethod, [](QWidget* d) {
    Click(d, "Button_reset");
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().PairOperatingData.KAFromSpectrum, 0);
  EXPECT_EQ(Doc().PairOperatingData.AutoMeasuringSizes, 0);
  EXPECT_EQ(Doc().PairOperatingData.QualityStandardCode, 0);
  EXPECT_EQ(foundation::CurrentProject().MathMessagesOff, 1);  // the warnings setting stays
}

TEST_F(MethodAndSizesDialogs, HideWarningsSilencesGuardedMaths) {
  foundation::CurrentProject().MathMessagesOff = 0;
  EXPECT_TRUE(Drive("TForm_qir5con2", EditGeometryMethod, [](QWidget* d) {
    auto* combo = ChildAs<QComboBox>(d, "ComboBox_warnung");
    // The entry is chosen with the keyboard, as a user would. Setting the index from code would
    // not emit Qt's activated signal. One step down from the first entry gives index 1, stored as
    // 1.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(foundation::CurrentProject().MathMessagesOff, 1);
  // The list is emptied first, so that the count below concerns nothing but the root of -1.
  foundation::ClearCalcMessages();
  foundation::SqrtChecked("test", -1);
  EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Count, 0);
  foundation::CurrentProject().MathMessagesOff = 0;
  // The same call with the switch off has to leave a message. Without this counter-check, the
  // silence above could also mean that the function never reports.
  foundation::SqrtChecked("test", -1);
  EXPECT_GT(foundation::CurrentCalc().CalcMessageList.Count, 0);
}

TEST_F(MethodAndSizesDialogs, StrengthMethodWithoutSpectrumStoresInputSource) {
  // The set claims a factor from the spectrum while it has no spectrum. The form then shows the
  // first choice, locks the group, and OK stores 0 over the 1.
  Doc().PairOperatingData.LoadSpectrumCount = 0;
  Doc().PairOperatingData.KAFromSpectrum = 1;
  Doc().PairWorkData.PrintIntermediateValues = 1;
  EXPECT_TRUE(Drive("TForm_qir5con3", EditStrengthMethod, [](QWidget* d) {
    EXPECT_TRUE(Checked(d, "RadioGroup_ka1"));
    EXPECT_FALSE(ChildAs<QWidget>(d, "RadioGroup_ka")->isEnabled());
    auto* method = ChildAs<QComboBox>(d, "ComboBox_rfcode");
    // The keys step to index 2 from whichever entry the form opens on; at most one of the two
    // loops has work to do.
    method->setFocus();
    while (method->currentIndex() < 2) QTest::keyClick(method, Qt::Key_Down);
    while (method->currentIndex() > 2) QTest::keyClick(method, Qt::Key_Up);
    // With this method chosen the check box is hidden, and OK stores 0 over the 1 set at the
    // start, so no hidden setting stays active.
    EXPECT_FALSE(ChildAs<QWidget>(d, "CheckBox_zwischenwertedrucken")->isVisibleTo(d));
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().PairOperatingData.KAFromSpectrum, 0);
  // The list counts from 0 and the code from 1, so index 2 is stored as 3.
  EXPECT_EQ(Doc().PairWorkData.CalcMethodCode, 3);
  EXPECT_EQ(Doc().PairWorkData.PrintIntermediateValues, 0);
}

TEST_F(MethodAndSizesDialogs, StrengthMethodStoresOnlyOnOk) {
  const auto method = Doc().PairWorkData.CalcMethodCode;
  const auto fsh = Doc().PairWorkData.InputFsh;
  EXPECT_FALSE(Drive("TForm_qir5con3", EditStrengthMethod, [](QWidget* d) {
    Click(d, "CheckBox_Jainputfsh");
    Click(d, "RadioGroup_lnt2");
    Click(d, "Button_cancel");
  }));
  EXPECT_EQ(Doc().PairWorkData.CalcMethodCode, method);
  EXPECT_EQ(Doc().PairWorkData.InputFsh, fsh);
  EXPECT_TRUE(Drive("TForm_qir5con3", EditStrengthMethod, [](QWidget* d) {
    Click(d, "CheckBox_Jainputfsh");
    Click(d, "RadioGroup_lnt2");
    Click(d, "Button_ok");
  }));
  // A click turns the check box over, so the expected value depends on where it started: 0 becomes
  // 1 and any other value becomes 0. If the cancelled click had been stored, this second one would
  // turn it back and the check would fail.
  EXPECT_EQ(Doc().PairWorkData.InputFsh, fsh ? 0 : 1);
  EXPECT_EQ(Doc().PairOperatingData.LifeFactorMode, 1);
  EXPECT_EQ(Doc().PairWorkData.CalcMethodCode, method);
}

TEST_F(MethodAndSizesDialogs, LubricantViscosityLineAndPreview) {
  EXPECT_TRUE(Drive("TForm_qir1visk", EditLubricant, [](QWidget* d) {
    EXPECT_TRUE(ChildAs<QLabel>(d, "Label_viskot")->text().isEmpty());
    TypeInto(d, "Edit_visko50", "100");
    // From 100 at 50 degrees the two buttons form the values at 40 and 100 degrees. The colder one
    // must be thicker, 178.02, and the warmer one thinner, 14.064.
    Click(d, "Button_visko40");
    Click(d, "Button_visko100");
    EXPECT_NEAR(Text(d, "Edit_visko40").toDouble(), 178.02, 0.5);  // shown rounded
    EXPECT_NEAR(Text(d, "Edit_visko100").toDouble(), 14.064, 0.05);
    TypeInto(d, "Edit_temp", "100");
    EXPECT_TRUE(ChildAs<QLabel>(d, "Label_viskot")->text().startsWith("Lubricant viscosity at 100 "));
    // The field is zeroed so that the button has to form the value anew. Getting 100 again shows
    // that the way to 40 degrees and back agrees.
    TypeInto(d, "Edit_visko50", "0");
    Click(d, "Button_visko50");  // from nu40 back to nu50
    EXPECT_NEAR(Text(d, "Edit_visko50").toDouble(), 100, 0.05);
    TypeInto(d, "Edit_name", QString::fromUtf8("Öl ISO VG 220"));
    Click(d, "Button_ok");
  }));
  EXPECT_NEAR(static_cast<double>(Doc().PairWorkData.Visc100), 14.064, 0.01);
  EXPECT_TRUE(Drive("TForm_qir1visk", EditLubricant, [](QWidget* d) {
    // Without the value at 100 degrees the preview goes empty, although those at 40 and 50 are
    // still there. OK then stores the 0 and leaves the other two as they were.
    TypeInto(d, "Edit_visko100", "0");
    EXPECT_TRUE(ChildAs<QLabel>(d, "Label_viskot")->text().isEmpty());
    Click(d, "Button_ok");
  }));
  // The record is held to 0.01 where the rounded text in the form was allowed 0.5.
  EXPECT_NEAR(static_cast<double>(Doc().PairWorkData.Visc40), 178.02, 0.01);
  EXPECT_NEAR(static_cast<double>(Doc().PairWorkData.Visc50), 100, 0.01);
  EXPECT_EQ(Doc().PairWorkData.Visc100, 0);
  // The name is stored in the OEM code page (O umlaut is 0x99 there).
  EXPECT_EQ(Doc().PairWorkData.LubricantName, "\x99l ISO VG 220");
}

TEST_F(MethodAndSizesDialogs, LubricantImperialPreviewReadsFahrenheit) {
  WinConfig.UnitSystem = 1;
  const Real tOil = Doc().PairWorkData.TOil;
  EXPECT_FALSE(Drive("TForm_qir1visk", EditLubricant, [](QWidget* d) {
    TypeInto(d, "Edit_visko100", "14");
    // (212 - 32) * 5 / 9 = 100, so the preview has to repeat the 14 just typed for 100 degrees.
    TypeInto(d, "Edit_temp", "212");  // 100 °C
    const QString preview = ChildAs<QLabel>(d, "Label_viskot")->text();
    EXPECT_TRUE(preview.startsWith("Lubricant viscosity at 212 F: 14")) << preview.toStdString();
    TypeInto(d, "Edit_temp", "x");
    Click(d, "Button_ok");  // refused
    Click(d, "Button_temp");
    // The button puts 80 °C into the field, over the refused text. TemperatureStr writes it in the
    // unit in force, here 80 * 9 / 5 + 32 = 176 °F.
    EXPECT_EQ(Text(d, "Edit_temp").toStdString(), foundation::TemperatureStr(80));
    Click(d, "Button_cancel");
  }));
  EXPECT_EQ(Doc().PairWorkData.TOil, tOil);
}

TEST_F(MethodAndSizesDialogs, LubricantUntouchedOkKeepsDataInEveryUnitSystem) {
  for (uint16_t system = 0; system <= 4; ++system) {
    SCOPED_TRACE(system);
    SetUp();
    WinConfig.UnitSystem = system;
    // This is a copy and not a reference, as OK writes to the same record and a reference would
    // compare it with itself.
    const kernel::PairWorkRecord before = Doc().PairWorkData;
    EXPECT_TRUE(Drive("TForm_qir1visk", EditLubricant, [](QWidget* d) { Click(d, "Button_ok"); }));
    EXPECT_EQ(Doc().PairWorkData.LubricantName, before.LubricantName);
    EXPECT_EQ(Doc().PairWorkData.Visc40, before.Visc40);
    EXPECT_EQ(Doc().PairWorkData.Visc50, before.Visc50);
    EXPECT_EQ(Doc().PairWorkData.Visc100, before.Visc100);
    EXPECT_EQ(Doc().PairWorkData.rho15, before.rho15);
    EXPECT_EQ(Doc().PairWorkData.TOil, before.TOil);
  }
}

TEST_F(MethodAndSizesDialogs, BearingUseStoresRowInKiloNewtonAndFahrenheit) {
  WinConfig.UnitSystem = 2;  // kN
  kernel::Doc().PlanetBearingData[1].LifeMethod = 1;
  // The entry function needs a planet number and Drive calls its entry without arguments, so a
  // lambda supplies it.
  EXPECT_TRUE(Drive("TForm_lun1waelz", [] { return EditPlanetBearingUseForm(1); }, [](QWidget* d) {
    auto* n = ChildAs<QLineEdit>(d, "Edit_n");
    EXPECT_FALSE(n->isEnabled());
    // The speed is the planet's calculated one, shown without its sign and locked against typing.
    EXPECT_EQ(n->text().toStdString(), foundation::RealStr(std::fabs(PlanetLoadsOf(1).n)));
    EXPECT_FALSE(ChildAs<QWidget>(d, "RadioGroup_ec")->isVisibleTo(d));
    EXPECT_FALSE(ChildAs<QWidget>(d, "Edit_aiso")->isEnabled());
    // 2.5 kN is stored as 2500 N.
    TypeInto(d, "Edit_frmin", "2.5");
    Click(d, "RadioGroup_a234");  // aISO manual entry
    EXPECT_TRUE(ChildAs<QWidget>(d, "RadioGroup_ec")->isVisibleTo(d));
    EXPECT_TRUE(ChildAs<QWidget>(d, "Edit_aiso")->isEnabled());
    EXPECT_FALSE(ChildAs<QWidget>(d, "Edit_a23")->isEnabled());
    // The order matters: this field is locked until the fourth choice is made above, just as the
    // eC group is hidden until then.
    TypeInto(d, "Edit_aiso", "3.5");
    Click(d, "RadioGroup_ec8");  // eC typed
    TypeInto(d, "Edit_ec", "0.4");
    Click(d, "CheckBox_EP");
    Click(d, "Button_ok");
  }));
  const kernel::WaelzLagerTyp& row = kernel::Doc().PlanetBearingData[1];
  EXPECT_EQ(row.FrMin, 2500);
  // The number at the end of the button's name is what gets stored: a23 with 4 gives method 4, and
  // ec with 8 gives class 8.
  EXPECT_EQ(row.LifeMethod, 4);
  EXPECT_EQ(row.AIso, 3.5L);
  EXPECT_EQ(row.CleanlinessClass, 8);
  // 0.4 has no exact binary form, so where long double is wider than double, a detour through
  // double on the way from the field would fail this comparison.
  EXPECT_EQ(row.EC, 0.4L);
  EXPECT_EQ(row.EpAdditive, 1);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);

  WinConfig.UnitSystem = 1;  // °F
  EXPECT_TRUE(Drive("TForm_lun1waelz", [] { return EditPlanetBearingUseForm(1); }, [](QWidget* d) {
    TypeInto(d, "Edit_temp", "212");
    Click(d, "Button_ok");
  }));
  EXPECT_NEAR(static_cast<double>(kernel::Doc().PlanetBearingData[1].Theta), 100, 1e-9);
}

TEST_F(MethodAndSizesDialogs, BearingUseCancelAndUntouchedOkKeepTheRow) {
  const kernel::WaelzLagerTyp before = kernel::Doc().PlanetBearingData[2];
  // The answer has to be queued before the form is called, because the question comes first.
  // Choice 2 leads to row 2, the one compared below.
  scoped_.dialogs.choices.push_back(2);  // planet 0 asks: outer planet
  EXPECT_FALSE(Drive("TForm_lun1waelz", [] { return EditPlanetBearingUseForm(0); }, [](QWidget* d) {
    TypeInto(d, "Edit_frmin", "1");
    Click(d, "Button_cancel");
  }));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(kernel::Doc().PlanetBearingData[2].FrMin, before.FrMin);
  // Here the set is not renewed between rounds: each OK writes the row that the next round opens,
  // while the comparison stays with the first state. Even a small drift from one unit system would
  // therefore be caught.
  for (uint16_t system = 0; system <= 4; ++system) {
    SCOPED_TRACE(system);
    WinConfig.UnitSystem = system;
    EXPECT_TRUE(Drive("TForm_lun1waelz", [] { return EditPlanetBearingUseForm(2); }, [](QWidget* d) {
      Click(d, "Button_metric");
      Click(d, "Button_metric");
      Click(d, "Button_ok");
    }));
    const kernel::WaelzLagerTyp& row = kernel::Doc().PlanetBearingData[2];
    EXPECT_EQ(row.FrMin, before.FrMin);
    EXPECT_EQ(row.Theta, before.Theta);
    EXPECT_EQ(row.Nu40, before.Nu40);
    EXPECT_EQ(row.LifeMethod, before.LifeMethod);
    EXPECT_EQ(row.CleanlinessClass, before.CleanlinessClass);
    // The form stores at least 1 here, so a row with 0 comes back as 1 while a 3 stays 3. The type
    // is spelled out because the literal 1 is an int and std::max needs both arguments alike.
    EXPECT_EQ(row.ReliabilityIndex, std::max<uint16_t>(1, before.ReliabilityIndex));
  }
}

// Opens each form in turn on a real display, checks that it fits and saves a picture of it. It is
// a fixture of its own so that the skip in SetUp concerns the pictures alone and the other tests
// still run without a display.
class MethodAndSizesScreenshot : public MethodAndSizesDialogs {
 protected:
  void SetUp() override {
    MethodAndSizesDialogs::SetUp();
    // A skip inside SetUp keeps the test body from running at all.
    if (!testing::RealDisplay()) GTEST_SKIP() << "screenshots need a real display (Xvfb)";
  }
  // The name is the form Drive waits for and entry is the function that opens it. An empty text
  // from SaveScreenshot counts as success; any other is shown by the failed check. Escape closes
  // the form as a cancel, so Drive's result is not looked at.
  void Snap(const char* name, std::function<bool()> entry) {
    Drive(name, std::move(entry), [](QWidget* d) {
      EXPECT_LE(d->width(), 1024);
      EXPECT_LE(d->height(), 750);
      EXPECT_EQ(testing::SaveScreenshot(d, "input"), "");
      QTest::keyClick(d, Qt::Key_Escape);
    });
  }
};

TEST_F(MethodAndSizesScreenshot, EveryForm) {
  Snap("TForm_qir8wst", EditMaterials);
  Snap("TForm_qir8mes", EditMeasuringSizes);
  Snap("TForm_qir8qual", EditQuality);
  Snap("TForm_qir5con2", EditGeometryMethod);
  Snap("TForm_qir5con3", EditStrengthMethod);
  Snap("TForm_qir1visk", EditLubricant);
  // This goes through the bearing data entry for number 1, not the use form called directly above,
  // and must arrive at the same form.
  Snap("TForm_lun1waelz", [] { return EditBearingOperatingData(1); });
}

}  // namespace
}  // namespace qir8::input::qt
