// The quality form driven by objectName on the example set: table allowances of DIN 3967 and
// ISO 286, the free "..." entries, the copy buttons and the stored texts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>

#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "input/quality_input.h"
#include "input/qt/quality_dialog_qt.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "input_qt_test_env.h"
#include "support/qt/gui_driver.h"

namespace qir8::input::qt {
namespace {

// Chooses item index of the named list with the keyboard, as a user does.
void ChooseByKeys(QWidget* form, const char* name, int index) {
  auto* combo = ChildAs<QComboBox>(form, name);
  combo->setFocus();
  for (int n = 0; n < 20 && combo->currentIndex() > index; ++n) QTest::keyClick(combo, Qt::Key_Up);
  for (int n = 0; n < 20 && combo->currentIndex() < index; ++n) QTest::keyClick(combo, Qt::Key_Down);
  ASSERT_EQ(combo->currentIndex(), index) << name;
}

// ISO 286 standard tolerance IT7 in µm for nominal sizes up to 500 mm.
Real It7(Real a) {
  const Real limits[] = {3, 6, 10, 18, 30, 50, 80, 120, 180, 250, 315, 400, 500};
  const Real it7[] = {10, 12, 15, 18, 21, 25, 30, 35, 40, 46, 52, 57, 63};
  for (int i = 0; i < 13; ++i)
    if (a <= limits[i]) return it7[i];
  return 0;
}

class QualityDialog : public InputFormTest {
 protected:
  static bool Drive(Answer answer) {
    return InputFormTest::Drive("TForm_qir8qual", EditQuality, std::move(answer));
  }
};

TEST_F(QualityDialog, SeriesE25AndJs7GiveTheTableAllowances) {
  const Real a = std::fabs(Doc().GearSet.a[1]);
  ASSERT_GT(It7(a), 0);
  EXPECT_TRUE(Drive([](QWidget* d) {
    ChooseByKeys(d, "ComboBox_tol1", 4);  // "25"
    ChooseByKeys(d, "ComboBox_asn1", 7);  // "e"
    EXPECT_FALSE(Edit(d, "Edit_asne1")->isEnabled());
    // js7 chosen anew (it is the start value: an untouched list would keep the stored allowances).
    ChooseByKeys(d, "ComboBox_Aa1", 2);
    ChooseByKeys(d, "ComboBox_Aa1", 3);   // js7
    EXPECT_FALSE(Edit(d, "Edit_Aae1")->isEnabled());
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().GearSet.ToleranceSeries[1], 5);
  EXPECT_EQ(Doc().GearSet.AllowanceSeries[1], 8);
  Real asne = 0, asni = 0;
  ASSERT_TRUE(ToothThicknessAllowances(5, 8, Doc().GearSet.d[1], &asne, &asni));
  EXPECT_LT(asne, 0);
  EXPECT_LT(asni, asne);
  EXPECT_NEAR(static_cast<double>(Doc().GearSet.Asne[1]), static_cast<double>(asne), 1e-12);
  EXPECT_NEAR(static_cast<double>(Doc().GearSet.Asni[1]), static_cast<double>(asni), 1e-12);
  EXPECT_EQ(Doc().GearSet.AaCode[1], 4);
  EXPECT_NEAR(static_cast<double>(Doc().GearSet.Aae[1]), static_cast<double>(It7(a) / 2000), 1e-12);
  EXPECT_NEAR(static_cast<double>(Doc().GearSet.Aai[1]), static_cast<double>(-It7(a) / 2000), 1e-12);
}

TEST_F(QualityDialog, FreeSeriesKeepsNumbersAndStoresTypedValues) {
  EXPECT_TRUE(Drive([](QWidget* d) {
    ChooseByKeys(d, "ComboBox_tol2", 4);
    ChooseByKeys(d, "ComboBox_asn2", 7);
    const QString asne = Edit(d, "Edit_asne2")->text();
    ChooseByKeys(d, "ComboBox_tol2", 10);  // "..."
    EXPECT_TRUE(Edit(d, "Edit_asne2")->isEnabled());
    EXPECT_FALSE(ChildAs<QWidget>(d, "ComboBox_asn2")->isVisibleTo(d));
    EXPECT_EQ(Edit(d, "Edit_asne2")->text(), asne);
    TypeInto(d, "Edit_asni2", "-0.2");
    Edit(d, "Edit_zahnkorr1")->setText(QString::fromUtf8("Kopfrücknahme"));
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().GearSet.ToleranceSeries[2], 11);
  EXPECT_EQ(Doc().GearSet.Asni[2], -0.2L);
  // Stored in the OEM code page (u umlaut is 0x81 there).
  EXPECT_EQ(Doc().GearSet.ToothCorrectionText[1], "Kopfr\x81" "cknahme");
}

TEST_F(QualityDialog, IsoGradeListAndCopyIntoTheRing) {
  kernel::Doc().PairOperatingData.QualityStandardCode = 1;
  EXPECT_TRUE(Drive([](QWidget* d) {
    auto* grades = ChildAs<QComboBox>(d, "ComboBox_qual1");
    EXPECT_EQ(grades->count(), 11);
    EXPECT_EQ(grades->itemText(10), "11");
    EXPECT_TRUE(ChildAs<QLabel>(d, "label_qual1")->text().endsWith("ISO 1328"));
    ChooseByKeys(d, "ComboBox_qual1", 5);
    TypeInto(d, "Edit_q1", "0.125");
    Click(d, "Button_4gleich1");
    for (const char* pair : {"q", "asne", "asni"}) {
      EXPECT_EQ(Edit(d, (std::string("Edit_") + pair + "4").c_str())->text(),
                Edit(d, (std::string("Edit_") + pair + "1").c_str())->text()) << pair;
    }
    EXPECT_EQ(Edit(d, "Edit_aq4")->text(), Edit(d, "Edit_Aq1")->text());
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().GearSet.Quality[4], 6);
  EXPECT_EQ(Doc().GearSet.q[4], 0.125L);
}

TEST_F(QualityDialog, UntouchedOkKeepsAllowancesAndCancelKeepsEverything) {
  const auto asne = Doc().GearSet.Asne, asni = Doc().GearSet.Asni, q = Doc().GearSet.q, aq = Doc().GearSet.Aq;
  const auto aae = Doc().GearSet.Aae, aai = Doc().GearSet.Aai;
  const auto series = Doc().GearSet.ToleranceSeries;
  EXPECT_FALSE(Drive([](QWidget* d) {
    ChooseByKeys(d, "ComboBox_tol3", 0);
    Click(d, "Button_q3");
    Click(d, "Button_cancel");
  }));
  EXPECT_EQ(Doc().GearSet.ToleranceSeries, series);
  EXPECT_EQ(Doc().GearSet.q, q);
  EXPECT_TRUE(Drive([](QWidget* d) { Click(d, "Button_ok"); }));
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Doc().GearSet.q[i], q[i]);
    EXPECT_EQ(Doc().GearSet.Aq[i], aq[i]);
    // Free allowances stay bit-identical; table allowances are the table's.
    if (series[i] == kFreeToleranceSeries) {
      EXPECT_EQ(Doc().GearSet.Asne[i], asne[i]);
      EXPECT_EQ(Doc().GearSet.Asni[i], asni[i]);
    }
  }
  for (int m = 1; m <= 3; ++m) {
    if (Doc().GearSet.AaCode[m] == kFreeCentreDistanceField) {
      EXPECT_EQ(Doc().GearSet.Aae[m], aae[m]);
      EXPECT_EQ(Doc().GearSet.Aai[m], aai[m]);
    }
  }
}

TEST_F(QualityDialog, MachiningAllowanceProposal) {
  Doc().GearSet.prP0[3] = 0;
  EXPECT_TRUE(Drive([](QWidget* d) {
    Click(d, "Button_q3");
    Click(d, "Button_ok");
  }));
  EXPECT_NEAR(static_cast<double>(Doc().GearSet.q[3]), static_cast<double>(0.03L * kernel::Doc().PairWorkData.mn), 1e-15);
  EXPECT_EQ(Doc().GearSet.Aq[3], Doc().GearSet.q[3]);
}

}  // namespace
}  // namespace qir8::input::qt
