// Every number field of every input form against its row of the field table, typed as a user types:
// below, at and above each end, and -1, 0 and nan. A value outside the range is refused by OK with
// the message naming the range in the display unit and the form stays open; the ends themselves are
// accepted (every field at its lower end at once, then every field at its upper end) and the set
// calculates to finite results, or OK names the range a derived field left. Also the forms whose
// captions fix a sign, the drive form without input speed, and what an unreadable text names.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/codepage.h"
#include "foundation/field_ranges.h"
#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/qt/form_kit.h"
#include "input/qt/bearing_use_dialog_qt.h"
#include "input/qt/input_dialogs.h"
#include "input/qt/lubricant_dialog_qt.h"
#include "input/qt/material_dialog_qt.h"
#include "input/qt/measuring_dialog_qt.h"
#include "input/qt/quality_dialog_qt.h"
#include "input/qt/strength_dialog_qt.h"
#include "input/qt/viscosity_converter_qt.h"
#include "input_qt_test_env.h"
#include "kernel/gear_set.h"
#include "support/test_support.h"

namespace qir8::input::qt {
namespace {

using foundation::qt::FormDialog;

struct FormCase {
  const char* name;
  std::function<bool()> entry;
};

std::vector<FormCase> Forms() {
  return {{"TForm_qir8geo", EditDimensions},
          {"TForm_qir8beff", EditFaceWidths},
          {"TForm_qir8antr", EditDrive},
          {"TForm_qir8vor", EditPreDimensioning},
          {"TForm_qir8carr", [] { return EditCarrierData(1); }},
          {"TForm_qir8prof", EditToolProfiles},
          {"TForm_qir1schn", EditPinionCutter},
          {"TForm_qir8mes", EditMeasuringSizes},
          {"TForm_qir8qual", EditQuality},
          {"TForm_qir8fs0", EditStrengthDialog},
          {"TForm_qir8fs1", EditStrengthMembersPage},
          {"TForm_qir8fs2", EditStrengthMeshPage},
          {"TForm_viskot",
           [] {
             Real nu50 = 100;
             return RunViscosityConverter(&nu50);
           }},
          {"TForm_qir8wst", EditMaterials},
          {"TForm_lun1waelz", [] { return EditPlanetBearingUseForm(1); }},
          {"TForm_qir1visk", EditLubricant}};
}

// The number edits a user can type into.
std::vector<QLineEdit*> TypableEdits(FormDialog* form) {
  std::vector<QLineEdit*> edits;
  for (QLineEdit* e : form->NumberEdits())
    if (e->isEnabled() && e->isVisibleTo(form) && !e->isReadOnly()) edits.push_back(e);
  return edits;
}

// The typed text of value for the edit (the display unit is the form's).
QString Typed(Real value) { return QString::fromStdString(foundation::RealStr6(value)); }

// Every message the calculation left, one a line.
std::string CalcMessagesText() {
  const auto& list = foundation::CurrentCalc().CalcMessageList;
  std::string all;
  for (int i = 1; i <= list.Count; ++i) all += list.Texts[static_cast<size_t>(i)] + "\n";
  return all;
}

bool FiniteResults() {
  const auto& g = Doc().GearSet;
  for (int i = 1; i <= 5; ++i)
    if (!std::isfinite(g.d[i]) || !std::isfinite(g.da[i]) || !std::isfinite(g.df[i])) return false;
  return std::isfinite(Doc().GearSetData.nOut) && std::isfinite(Doc().GearSetData.iTotal);
}

class FieldRanges : public TableFormTest {
 protected:
  void SetUp() override {
    TableFormTest::SetUp();
    SetUpTables("field-ranges");
  }
  std::string LastBox() const {
    const auto& shown = scoped_.dialogs.messages;
    return shown.empty() ? std::string() : shown.back().text;
  }
  size_t Boxes() const { return scoped_.dialogs.messages.size(); }
};

// Outside each end, -1, 0 and nan: refused with the range named, the form still open.
TEST_F(FieldRanges, EveryFieldRefusesWhatLiesOutsideItsRangeNamingIt) {
  for (const FormCase& c : Forms()) {
    SCOPED_TRACE(c.name);
    Drive(c.name, c.entry, [this](QWidget* d) {
      auto* form = dynamic_cast<FormDialog*>(d);
      ASSERT_NE(form, nullptr);
      for (QLineEdit* e : TypableEdits(form)) {
        const QString name = e->objectName();
        SCOPED_TRACE(name.toStdString());
        Real lo = 0, hi = 0;
        EXPECT_TRUE(form->Range(e, &lo, &hi)) << "no row in the field table";
        const QString before = e->text();
        const bool whole = lo == std::trunc(lo) && hi == std::trunc(hi);
        const Real step = std::max<Real>(std::fabs(hi - lo) * 1e-3L, whole ? 1 : 1e-3L);
        std::vector<Real> probes = {lo - step, hi + step, -1, 0};
        const foundation::FieldRange* row =
            foundation::FindFieldRange(form->objectName().toStdString(), name.toStdString());
        for (Real v : probes) {
          if (v >= lo && v <= hi) continue;
          if (v == 0 && row != nullptr && row->orZero) continue;  // 0 = "not given", as the row says
          const QString typed = Typed(v);
          if (typed == before) continue;  // untouched: the stored value is kept as it is
          TypeInto(d, name, typed);
          // A form whose OK a value disables stores nothing either.
          if (!ChildAs<QPushButton>(d, "Button_ok")->isEnabled()) continue;
          const size_t boxes = Boxes();
          Click(d, "Button_ok");
          ASSERT_GT(Boxes(), boxes) << "accepted " << foundation::RealStr6(v);
          EXPECT_EQ(LastBox(), form->RangeMessage(e)) << foundation::RealStr6(v);
          EXPECT_NE(LastBox().find("Valid Data are: "), std::string::npos);
          ASSERT_TRUE(d->isVisible());
        }
        TypeInto(d, name, "nan");
        if (ChildAs<QPushButton>(d, "Button_ok")->isEnabled()) {
          const size_t boxes = Boxes();
          Click(d, "Button_ok");
          ASSERT_GT(Boxes(), boxes);
          EXPECT_EQ(LastBox(), "Invalid Input \"nan\" !");
        }
        TypeInto(d, name, before);
      }
      QTest::keyClick(d, Qt::Key_Escape);
    });
  }
}

// Every field at one end at once: OK takes it and the set calculates to finite results, or OK
// names the range of the field whose derived value left it.
TEST_F(FieldRanges, EveryFieldTakesBothEndsAndTheSetStaysFinite) {
  for (int end = 0; end < 2; ++end) {
    for (const FormCase& c : Forms()) {
      SCOPED_TRACE(std::string(c.name) + (end == 0 ? " at the lower ends" : " at the upper ends"));
      testing::ResetAllRecords();
      project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
      // The messages of the form's rows (also of its fields outside the form kit, as the k edits).
      std::vector<std::string> ranges;
      for (const foundation::FieldRange& r : foundation::FieldRanges())
        if (std::string(r.form) == c.name)
          ranges.push_back(foundation::ValidDataMessage(foundation::RealStr(r.min), foundation::RealStr(r.max)));
      bool refused = false;
      scoped_.dialogs.messages.clear();
      Drive(c.name, c.entry, [&](QWidget* d) {
        auto* form = dynamic_cast<FormDialog*>(d);
        ASSERT_NE(form, nullptr);
        for (QLineEdit* e : TypableEdits(form)) {
          Real lo = 0, hi = 0;
          form->Range(e, &lo, &hi);
          ranges.push_back(form->RangeMessage(e));
          if (e->isEnabled()) TypeInto(d, e->objectName(), Typed(end == 0 ? lo : hi));
        }
        Click(d, "Button_ok");
        if (d->isVisible()) {
          refused = true;
          // A value derived from a typed one is named with the field typed and what it gives (the
          // derived field may be one the form disables, as the drive's derived n, T or P).
          for (QLineEdit* e : form->NumberEdits()) ranges.push_back(form->DerivedRangeMessage(e));
          QTest::keyClick(d, Qt::Key_Escape);
        }
      });
      for (const auto& shown : scoped_.dialogs.messages) {
        const std::string& m = shown.text;
        if (m.find("Valid Data are: ") == std::string::npos) continue;
        EXPECT_TRUE(refused) << m;
        EXPECT_NE(std::find(ranges.begin(), ranges.end(), m), ranges.end()) << m;
      }
      if (refused) continue;  // a derived field's range was named: nothing stored
      foundation::CurrentCalc().AbortFlag = 0;
      kernel::CalcGearSet();
      // Every field at an end at once need not be a gear set (all tooth counts "fitted", every face
      // width at its default and every offset at its end): a fatal calculation names its input and
      // leaves its results at their previous values, which say nothing. Each end alone is checked
      // below.
      if (foundation::CurrentCalc().FatalFlag) continue;
      EXPECT_TRUE(FiniteResults());
    }
  }
}

// Each field at each end alone, the others as the example has them: OK takes it, and the set
// calculates without a fatal message to finite results. One tooth count, shift, offset or centre
// distance at its end leaves the others' geometry behind (a ring of 1000 teeth round planets of 31):
// in the dimensions and face-width forms a fatal message naming the geometry may follow, and its
// results are then not read. The pre-dimensioning form lays out a new set from all its fields
// together and is left out. A run that takes a share of the ends takes them shifted from field to
// field and form to form, so that every form is met and the fields meet both ends.
TEST_F(FieldRanges, EachEndAloneIsAcceptedAndCalculates) {
  const std::vector<FormCase> forms = Forms();
  int ends = 0, taken = 0;
  for (size_t fi = 0; fi < forms.size(); ++fi) {
    const FormCase& c = forms[fi];
    const std::string form = c.name;
    if (form == "TForm_qir8vor") continue;
    const bool geometry = form == "TForm_qir8geo" || form == "TForm_qir8beff";
    // The names of the form's typable fields, from a first look at the form.
    std::vector<QString> names;
    Drive(c.name, c.entry, [&](QWidget* d) {
      if (auto* form = dynamic_cast<FormDialog*>(d))
        for (QLineEdit* e : TypableEdits(form)) names.push_back(e->objectName());
      QTest::keyClick(d, Qt::Key_Escape);
    });
    for (size_t ni = 0; ni < names.size(); ++ni) {
      const QString& name = names[ni];
      for (int end = 0; end < 2; ++end) {
        ++ends;
        if (!qir8::testing::SweepTakes(2 * ni + static_cast<size_t>(end) + ni / 2 + fi)) continue;
        ++taken;
        SCOPED_TRACE(std::string(c.name) + " " + name.toStdString() + (end == 0 ? " at its lower end" : " at its upper end"));
        testing::ResetAllRecords();
        project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
        scoped_.dialogs.messages.clear();
        bool closed = false;
        std::string own;  // the field's own range message
        Drive(c.name, c.entry, [&](QWidget* d) {
          auto* form = dynamic_cast<FormDialog*>(d);
          ASSERT_NE(form, nullptr);
          QLineEdit* e = Edit(d, name);
          Real lo = 0, hi = 0;
          ASSERT_TRUE(form->Range(e, &lo, &hi));
          own = form->RangeMessage(e);
          if (e->isEnabled()) TypeInto(d, name, Typed(end == 0 ? lo : hi));
          Click(d, "Button_ok");
          closed = !d->isVisible();
          if (!closed) QTest::keyClick(d, Qt::Key_Escape);
        });
        // In the dimensions form an end of one field may need a derived value beyond that value's
        // own range (a centre distance the large sun's shift cannot reach), in the drive form an
        // end of the torque a power beyond the power's range at the example's speed: that refusal
        // names the derived field, never the field typed.
        const bool derives = geometry || (form == "TForm_qir8antr" && LastBox().find(" gives ") != std::string::npos);
        if (!closed && derives && LastBox() != own && LastBox().find("Valid Data are: ") != std::string::npos)
          continue;
        EXPECT_TRUE(closed) << LastBox();
        if (!closed) continue;
        foundation::CurrentCalc().AbortFlag = 0;
        kernel::CalcGearSet();
        if (geometry && foundation::CurrentCalc().FatalFlag) continue;
        // A drive power at its end is beyond what any mesh of the example carries: the life
        // calculation says so (no load-spectrum torque reaches half of T in: no load cycle is
        // endured), which is its answer.
        const bool load = form == "TForm_qir8antr" && name == "Edit_Pantr";
        if (load && CalcMessagesText().find("Fatal  : no load-spectrum torque T reaches half of T in !") != std::string::npos) continue;
        EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 0) << CalcMessagesText();
        EXPECT_TRUE(FiniteResults());
      }
    }
  }
  if (qir8::testing::SweepShare() != 1)
    std::printf("%d of %d field ends typed (one in %d)\n", taken, ends, qir8::testing::SweepShare());
}

// What the gear set and its forms allow, written from the forms' descriptions and physics rather
// than read from the field table: each accepted value is stored by OK (and where it is a sound
// value for the example, the set calculates without a fatal message); each refused value keeps the
// form open with a range message.
struct KnownRange {
  const char* form;
  const char* edit;
  std::vector<const char*> accepted;
  std::vector<const char*> refused;
  bool calculates;  // the accepted values leave the example calculable
};

std::vector<KnownRange> KnownRanges() {
  return {
      // a load spectrum's equivalent application factor (0.82 in the example) is copied into KA
      {"TForm_qir8fs0", "Edit_kah", {"0.82", "1", "10"}, {"0", "-1", "11"}, true},
      {"TForm_qir8fs0", "Edit_kaf", {"0.82", "1", "10"}, {"0", "-1", "11"}, true},
      // hardness 0 is "not given"; the Brinell scale ends near 650 HBW, converted hardened steels
      // reach 713
      {"TForm_qir8wst", "Edit_hb1", {"0", "660", "713"}, {"-1", "1000"}, true},
      // no metal is denser than 22.6 kg/dm3
      {"TForm_qir8wst", "Edit_rho1", {"7.85", "22.6"}, {"0", "-1", "25"}, true},
      // z0 = 0 is the default cutter
      {"TForm_qir1schn", "Edit_z0", {"0", "40"}, {"-1"}, true},
      // b <= 0 is the default face width; the defaults reach 35 mn (3500 mm at mn 100 mm)
      {"TForm_qir8geo", "Edit_b1", {"-5", "0", "3500"}, {"-4000", "4000"}, false},
      {"TForm_qir8beff", "Edit_b1", {"-5", "0", "3500"}, {"4000"}, false},
      // a tip reduction of at most one module (mn 1.75 mm in the example): 100 mm took a ring's
      // depth off the large sun's tip and gave it a negative tip diameter
      {"TForm_qir8geo", "Edit_kmn1", {"0", "1.75", "-1.75"}, {"1.8", "100", "101"}, false},
      // the carrier's height defaults to a face width
      {"TForm_qir8carr", "Edit_hcarrier", {"0", "3500"}, {"-1", "4000"}, false},
  };
}

std::function<bool()> EntryOf(const std::string& form) {
  for (const FormCase& c : Forms())
    if (form == c.name) return c.entry;
  return {};
}

TEST_F(FieldRanges, FieldsTakeWhatTheGearSetAllowsAndRefuseTheRest) {
  for (const KnownRange& k : KnownRanges()) {
    SCOPED_TRACE(std::string(k.form) + " " + k.edit);
    const std::function<bool()> entry = EntryOf(k.form);
    ASSERT_TRUE(entry);
    for (const char* value : k.accepted) {
      SCOPED_TRACE(std::string("accepted ") + value);
      testing::ResetAllRecords();
      project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
      scoped_.dialogs.messages.clear();
      bool closed = false;
      Drive(k.form, entry, [&](QWidget* d) {
        TypeInto(d, k.edit, value);
        Click(d, "Button_ok");
        closed = !d->isVisible();
        if (!closed) QTest::keyClick(d, Qt::Key_Escape);
      });
      EXPECT_TRUE(closed) << LastBox();
      if (!k.calculates) continue;
      foundation::CurrentCalc().AbortFlag = 0;
      kernel::CalcGearSet();
      EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 0) << CalcMessagesText();
      EXPECT_TRUE(FiniteResults());
    }
    Drive(k.form, entry, [&](QWidget* d) {
      for (const char* value : k.refused) {
        SCOPED_TRACE(std::string("refused ") + value);
        TypeInto(d, k.edit, value);
        const size_t boxes = Boxes();
        Click(d, "Button_ok");
        ASSERT_TRUE(d->isVisible());
        ASSERT_GT(Boxes(), boxes);
        EXPECT_NE(LastBox().find("Valid Data are: "), std::string::npos) << LastBox();
      }
      QTest::keyClick(d, Qt::Key_Escape);
    });
  }
}

// The minus set's ratio is negative whatever gives it: typed +1, or a gear 4 above 1.
TEST_F(FieldRanges, PreDimensioningRefusesAPositiveMinusSetRatio) {
  const Real before = Doc().GearSetData.OuterStage.i0;
  EXPECT_FALSE(Drive("TForm_qir8vor", EditPreDimensioning, [this](QWidget* d) {
    Click(d, "Button_i1");
    Click(d, "Button_i4");
    Click(d, "Button_zh");
    TypeInto(d, "Edit_nantr", "1000");
    TypeInto(d, "Edit_Pantr", "100");
    TypeInto(d, "Edit_i0e", "1");
    Click(d, "Button_ok");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(LastBox(), "Minus planetary gear set i0e: Valid Data are: -100 .. -1.01 !");
    TypeInto(d, "Edit_i4", "1.5");  // i0e = 1 / (1 - 1 / 1.5) = 3: gear 4 takes only what keeps i0e negative
    Click(d, "Button_ok");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(LastBox(), "gear 4: Valid Data are: 0.503 .. 0.99 !");
    QTest::keyClick(d, Qt::Key_Escape);
  }));
  EXPECT_EQ(Doc().GearSetData.OuterStage.i0, before);
}

// No input speed: no ratio ("-"); a controlled speed beyond 1e6 1/min is refused.
TEST_F(FieldRanges, DriveShowsNoRatioWithoutInputSpeedAndBoundsTheControlledSpeed) {
  Doc().GearSetData.nIn = 0;
  foundation::CurrentCalc().AbortFlag = 0;
  kernel::CalcGearSet();
  EXPECT_FALSE(Drive("TForm_qir8antr", EditDrive, [](QWidget* d) {
    const QString shown = ChildAs<QLabel>(d, "Label_nabtr")->text();
    EXPECT_TRUE(shown.endsWith("(i= -)")) << shown.toStdString();
    QTest::keyClick(d, Qt::Key_Escape);
  }));
}

TEST_F(FieldRanges, DriveBoundsTheControlledSpeed) {
  Drive("TForm_qir8antr", EditDrive, [this](QWidget* d) {
    TypeInto(d, "Edit_ncontrol", "-1e12");
    ASSERT_TRUE(ChildAs<QPushButton>(d, "Button_ok")->isEnabled());
    Click(d, "Button_ok");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(LastBox(), "n [/min]: Valid Data are: -1000000 .. 1000000, at least 0.0001 in size (or 0) !");
    QTest::keyClick(d, Qt::Key_Escape);
  });
}

// A typed sign the OEM code page lacks is named as typed, not as "?".
TEST_F(FieldRanges, UnreadableTextIsNamedAsTyped) {
  EXPECT_FALSE(Drive("TForm_qir8geo", EditDimensions, [this](QWidget* d) {
    QLineEdit* mn = Edit(d, "Edit_mn");
    mn->setFocus();
    mn->selectAll();
    QTest::keyClick(mn, Qt::Key_Backspace);
    QTest::sendKeyEvent(QTest::KeyAction::Click, mn, Qt::Key_unknown, QString::fromUtf8("\xE2\x82\xAC"),
                        Qt::NoModifier);
    Click(d, "Button_ok");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(foundation::ToScreenText(LastBox()), "Invalid Input \"\xE2\x82\xAC\" !");
    QTest::keyClick(d, Qt::Key_Escape);
  }));
}

}  // namespace
}  // namespace qir8::input::qt
