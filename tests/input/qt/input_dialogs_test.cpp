// The input dialogs driven as a user does, by objectName with keys and clicks, on the example set
// (data/example.qr8); scripted UserDialogs record every box. The *Screenshot tests run under Xvfb
// and keep a picture of each form in build/artefacts/screenshots/input/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/codepage.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "input/drive_input.h"
#include "input/qt/bearing_use_dialog_qt.h"
#include "input/qt/input_dialogs.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/planetary.h"
#include "kernel/predimensioning.h"
#include "setdrawings/carrier_question.h"
#include "input_qt_test_env.h"
#include "support/qt/gui_driver.h"

namespace qir8::input::qt {
namespace {

bool HasCalcMessage(const std::string& text) {
  for (int i = 1; i <= foundation::CurrentCalc().CalcMessageList.Count; ++i)
    if (foundation::CurrentCalc().CalcMessageList.Texts[i] == text) return true;
  return false;
}

class InputDialogs : public InputFormTest {
 protected:
  void SetUp() override {
    InputFormTest::SetUp();
    foundation::ProgramHooks.RedrawQuickView = [this] { ++redraws_; };
  }
  int redraws_ = 0;
};

// The inputs of the dimensions dialog that OK must leave as they were when nothing is typed.
struct GeometryInputs {
  Real alpha, beta, mn;
  int32_t q;
  kernel::MemberArray<int32_t> z;
  kernel::MemberArray<Real> x, kmn, b, dB;
  int16_t hand;
  uint8_t aConst;
  static GeometryInputs Now() {
    return {Doc().PairWorkData.alpha, Doc().PairWorkData.beta, Doc().PairWorkData.mn, Doc().PairWorkData.PlanetCount,
            Doc().GearSet.z, Doc().GearSet.x, Doc().GearSet.kmn, Doc().GearSet.b, Doc().GearSet.dB,
            Doc().GearSet.HelixHand[kernel::kMemberSi], Doc().GearSetData.aConst};
  }
  void ExpectEqualExceptXH(const GeometryInputs& o) const {
    EXPECT_EQ(alpha, o.alpha);
    EXPECT_EQ(beta, o.beta);
    EXPECT_EQ(mn, o.mn);
    EXPECT_EQ(q, o.q);
    EXPECT_EQ(z, o.z);
    for (int i : {1, 2, 3, 5}) EXPECT_EQ(x[i], o.x[i]) << i;
    EXPECT_EQ(kmn, o.kmn);
    EXPECT_EQ(b, o.b);
    EXPECT_EQ(dB, o.dB);
    EXPECT_EQ(hand, o.hand);
    EXPECT_EQ(aConst, o.aConst);
  }
};

TEST_F(InputDialogs, DimensionsOkUntouchedKeepsInputsInEveryUnitSystem) {
  for (uint16_t system = 0; system <= 4; ++system) {
    SCOPED_TRACE(system);
    SetUp();
    WinConfig.UnitSystem = system;
    const GeometryInputs before = GeometryInputs::Now();
    EXPECT_TRUE(Drive("TForm_qir8geo", EditDimensions, [](QWidget* d) {
      Click(d, "Button_metric");
      Click(d, "Button_metric");
      Click(d, "Button_ok");
    }));
    GeometryInputs::Now().ExpectEqualExceptXH(before);
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_TRUE(std::isfinite(Doc().GearSet.x[kernel::kMemberH]));
  }
}

TEST_F(InputDialogs, DimensionsOkGivesOneCentreDistanceOnThePeAxis) {
  const Real mn = Doc().PairWorkData.mn;
  EXPECT_TRUE(Drive("TForm_qir8geo", EditDimensions, [](QWidget* d) {
    TypeInto(d, "Edit_x5", "0.2");  // a const off: the centre distance follows, xH too
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().GearSet.x[kernel::kMemberSe], 0.2L);
  // Pe-H (internal, negative) and Se-Pe run at one working centre distance.
  EXPECT_NEAR(static_cast<double>(-Doc().GearSet.a[kernel::kMeshPeH]),
              static_cast<double>(Doc().GearSet.a[kernel::kMeshSePe]), 1e-6);
  const Real cosBeta = std::cos(Doc().PairWorkData.beta * std::acos(-1.0L) / 180);
  for (int i = 1; i <= 5; ++i)
    EXPECT_NEAR(static_cast<double>(std::fabs(Doc().GearSet.d[i])),
                static_cast<double>(std::abs(Doc().GearSet.z[i]) * mn / cosBeta), 1e-9)
        << i;
}

TEST_F(InputDialogs, DimensionsACostKeepsTheCentreDistance) {
  // With "a const" the shift of Pe follows a change of xSe; without it the centre distance does.
  for (bool aConst : {true, false}) {
    SCOPED_TRACE(aConst);
    SetUp();
    QString aBefore, x3Before, aAfter, x3After, x4Before, x4After;
    const Real xSe = Doc().GearSet.x[kernel::kMemberSe];
    Drive("TForm_qir8geo", EditDimensions, [&](QWidget* d) {
      auto* box = ChildAs<QCheckBox>(d, "CheckBox_aconst");
      if (box->isChecked() != aConst) Click(d, "CheckBox_aconst");
      aBefore = Text(d, "Edit_aSePeH");
      x3Before = Text(d, "Edit_x3");
      x4Before = Text(d, "Edit_x4");
      TypeInto(d, "Edit_x5", "0.45");
      aAfter = Text(d, "Edit_aSePeH");
      x3After = Text(d, "Edit_x3");
      x4After = Text(d, "Edit_x4");
      EXPECT_FALSE(Child(d, "Edit_x4")->isEnabled());
      EXPECT_EQ(Doc().GearSet.x[kernel::kMemberSe], 0.45L);  // the handler stored at once
      Click(d, "Button_cancel");
    });
    EXPECT_EQ(aBefore == aAfter, aConst);
    EXPECT_EQ(x3Before == x3After, !aConst);
    EXPECT_NE(x4Before, x4After);
    // Cancel puts back what the handlers stored: only OK stores.
    EXPECT_EQ(Doc().GearSet.x[kernel::kMemberSe], xSe);
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  }
}

TEST_F(InputDialogs, DimensionsToothCounts) {
  // The start set's (47 + 80) / 3 is not whole; a ring count typed positive is stored negative.
  Drive("TForm_qir8geo", EditDimensions, [](QWidget* d) {
    TypeInto(d, "Edit_z4", "80");
    TypeInto(d, "Edit_z5", "47");
    ChildAs<QSpinBox>(d, "SpinEdit_q")->setValue(3);
    TypeInto(d, "Edit_x3", "0.1");  // a handler runs the ring-shift checks
    EXPECT_TRUE(HasCalcMessage("Error  : zs,zp,zh"));
    Click(d, "Button_ok");
  });
  EXPECT_EQ(Doc().GearSet.z[kernel::kMemberH], -80);
  EXPECT_EQ(Doc().GearSet.z[kernel::kMemberSe], 47);
  EXPECT_EQ(Doc().PairWorkData.PlanetCount, 3);

  // The spin buttons step as the tooth-count helpers do.
  SetUp();
  int32_t zSi = Doc().GearSet.z[1], zPi = Doc().GearSet.z[2], zPe = Doc().GearSet.z[3], zH = Doc().GearSet.z[4];
  int32_t zSe = Doc().GearSet.z[5];
  const int32_t q = Doc().PairWorkData.PlanetCount;
  int32_t sun = zSi, planet = zPi, ring = zH;
  kernel::FitToothCountsCompound('S', '>', q, &sun, &planet, &ring);
  int32_t sunE = zSe, second = zPe, ringE = zH;
  kernel::FitToothCountsSimple('P', '<', q, &sunE, &second, &ringE);
  Drive("TForm_qir8geo", EditDimensions, [&](QWidget* d) {
    Click(d, "SpinButton1Up");
    EXPECT_EQ(Text(d, "Edit_z1"), QString::number(sun));
    Click(d, "SpinButton3Down");
    EXPECT_EQ(Text(d, "Edit_z3"), QString::number(second));
    Click(d, "Button_cancel");
  });
}

TEST_F(InputDialogs, DimensionsCompleteToothCountsAndFaceWidths) {
  // "<" beside the tooth counts computes a missing Se; "b eff" stores, opens the face-width form
  // and shows what it stored.
  int32_t sun = 0, second = Doc().GearSet.z[3], ring = Doc().GearSet.z[4];
  kernel::FitToothCountsSimple('S', '0', Doc().PairWorkData.PlanetCount, &sun, &second, &ring);
  ModalDriver driver;
  driver.Next("TForm_qir8geo", [sun](QWidget* d) {
    TypeInto(d, "Edit_z5", "0");
    Click(d, "Button_zp");
    EXPECT_EQ(Text(d, "Edit_z5"), QString::number(sun));
    TypeInto(d, "Edit_b2", "11");
    Click(d, "Button_beff");
    EXPECT_EQ(Text(d, "Edit_b3"), QString::fromStdString(foundation::LengthStr(13)));
    Click(d, "Button_ok");
  });
  driver.Next("TForm_qir8beff", [](QWidget* d) {
    EXPECT_EQ(Text(d, "Edit_b2"), "11");
    TypeInto(d, "Edit_b3", "13");
    Click(d, "Button_ok");
  });
  EXPECT_TRUE(EditDimensions());
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(Doc().GearSet.z[kernel::kMemberSe], sun);
  EXPECT_EQ(Doc().GearSet.b[kernel::kMemberPi], 11);
  EXPECT_EQ(Doc().GearSet.b[kernel::kMemberPe], 13);
}

TEST_F(InputDialogs, DimensionsRefuseUnreadableTextsAndReadDefaults) {
  const Real mn = Doc().PairWorkData.mn;
  for (const char* text : {"abc", "1,000.5", "7 ", "12mm"}) {
    SCOPED_TRACE(text);
    scoped_.dialogs.messages.clear();
    Drive("TForm_qir8geo", EditDimensions, [text](QWidget* d) {
      TypeInto(d, "Edit_mn", text);
      for (const char* b : {"Button_ok", "Button_rechnen", "Button_metric", "Button_beff"})
        Click(d, b);
      EXPECT_TRUE(d->isVisible());
      Click(d, "Button_cancel");
    });
    ASSERT_EQ(scoped_.dialogs.messages.size(), 4u);
    EXPECT_EQ(scoped_.dialogs.messages[0].text, std::string("Invalid Input \"") + text + "\" !");
    EXPECT_EQ(Doc().PairWorkData.mn, mn);
    EXPECT_EQ(WinConfig.UnitSystem, 0);
  }
  // "3,5" reads 3.5; an empty alpha gives 20, an empty width the default width, beta 0 stays 0.
  EXPECT_TRUE(Drive("TForm_qir8geo", EditDimensions, [](QWidget* d) {
    TypeInto(d, "Edit_mn", "3,5");
    TypeInto(d, "Edit_alpha", "");
    TypeInto(d, "Edit_beta", "0");
    TypeInto(d, "Edit_b2", "");
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().PairWorkData.mn, 3.5L);
  EXPECT_EQ(Doc().PairWorkData.alpha, 20);
  EXPECT_EQ(Doc().PairWorkData.beta, 0);
  EXPECT_EQ(Doc().GearSet.b[kernel::kMemberPi], 15 * 3.5L);
}

TEST_F(InputDialogs, DimensionsLiveDisplaysStayFinite) {
  // A pressure angle typed 0, a helix angle of 90 deg and a module of 0 give no xH and no pitch.
  Drive("TForm_qir8geo", EditDimensions, [](QWidget* d) {
    const QString x4 = Text(d, "Edit_x4");
    const QString pitch = Text(d, "Edit_pitch");
    TypeInto(d, "Edit_alpha", "0");
    TypeInto(d, "Edit_x3", "0.2");
    EXPECT_EQ(Text(d, "Edit_x4"), x4);
    TypeInto(d, "Edit_alpha", "20");
    TypeInto(d, "Edit_beta", "90");
    TypeInto(d, "Edit_x3", "0.25");
    TypeInto(d, "Edit_mn", "0");
    EXPECT_EQ(Text(d, "Edit_pitch"), pitch);
    for (const char* name : {"Edit_x4", "Edit_x5", "Edit_aSePeH", "Edit_pitch"}) {
      EXPECT_FALSE(Text(d, name).contains("nan", Qt::CaseInsensitive)) << name;
      EXPECT_FALSE(Text(d, name).contains("inf", Qt::CaseInsensitive)) << name;
    }
    Click(d, "Button_cancel");
  });
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(std::isfinite(Doc().GearSet.x[i])) << i;
  EXPECT_TRUE(std::isfinite(Doc().GearSet.a[kernel::kMeshSePe]));
}

TEST_F(InputDialogs, DimensionsTypedLengthsInInches) {
  WinConfig.UnitSystem = 1;
  Drive("TForm_qir8geo", EditDimensions, [](QWidget* d) {
    TypeInto(d, "Edit_b1", "1");
    TypeInto(d, "Edit_mn", "0.1");
    Click(d, "Button_ok");
  });
  EXPECT_NEAR(static_cast<double>(Doc().GearSet.b[kernel::kMemberSi]), 25.4, 1e-12);
  EXPECT_NEAR(static_cast<double>(Doc().PairWorkData.mn), 2.54, 1e-12);
  // A diametral pitch entered gives the module: 25.4 / 12.7 = 2 mm.
  Drive("TForm_qir8geo", EditDimensions, [](QWidget* d) {
    TypeInto(d, "Edit_pitch", "12.7");
    testing::Key(d, "Edit_pitch", Qt::Key_Return);
    EXPECT_EQ(Text(d, "Edit_mn"), QString::fromStdString(foundation::LengthStr(2)));
    Click(d, "Button_ok");
  });
  EXPECT_NEAR(static_cast<double>(Doc().PairWorkData.mn), 2, 1e-12);
}

TEST_F(InputDialogs, FaceWidthsUpdateLiveAndCancelPutsThemBack) {
  // b eff of Pi-Pe and Pe-H follow a Pe width at once, without OK; the offset "<" leaves Se-Pe's.
  // Cancel then leaves the set as the form found it: only OK stores.
  const kernel::qir1type set = Doc().GearSet;
  EXPECT_FALSE(Drive("TForm_qir8beff", EditFaceWidths, [&set](QWidget* d) {
    TypeInto(d, "Edit_b3", "12");
    Click(d, "Button_mv");
    EXPECT_EQ(Text(d, "Edit_mv1"), "0");
    EXPECT_EQ(Doc().GearSet.b[kernel::kMemberPe], 12);
    EXPECT_NE(Doc().GearSet.beff[kernel::kMeshPiPe], set.beff[kernel::kMeshPiPe]);
    EXPECT_NE(Doc().GearSet.beff[kernel::kMeshPeH], set.beff[kernel::kMeshPeH]);
    EXPECT_EQ(Doc().GearSet.bctr[kernel::kMeshSePe], set.bctr[kernel::kMeshSePe]);
    Click(d, "Button_cancel");
  }));
  EXPECT_TRUE(Doc().GearSet == set) << "Cancel stored what the form showed";
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  // Chamfer "<" puts the module into all five.
  Drive("TForm_qir8beff", EditFaceWidths, [](QWidget* d) {
    Click(d, "Button_fase");
    Click(d, "Button_ok");
  });
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Doc().GearSet.bcha[i], Doc().PairWorkData.mn) << i;
}

TEST_F(InputDialogs, DrawingTextsAsOemAndLong) {
  const std::string longName(300, 'N');
  EXPECT_TRUE(Drive("TForm_qir8text", EditDrawingTexts, [&](QWidget* d) {
    TypeInto(d, "Edit_zname1", "Sonnenrad ");
    QTest::sendKeyEvent(QTest::Click, Child(d, "Edit_zname1"), Qt::Key_unknown,
                        QString::fromUtf8("\xc3\xbc"), Qt::NoModifier);
    TypeInto(d, "Edit_zname0", QString::fromStdString(longName));
    TypeInto(d, "Edit_bemerk2", "second");
    Click(d, "Button_OK");
  }));
  EXPECT_EQ(Doc().GearSet.zname[1], "Sonnenrad \x81");
  EXPECT_EQ(Doc().GearSet.zname[0], longName);
  EXPECT_EQ(foundation::CurrentProject().CommentLines[2], "second");
  // Shown again unchanged; Cancel keeps everything.
  const kernel::qir1type set = Doc().GearSet;
  EXPECT_FALSE(Drive("TForm_qir8text", EditDrawingTexts, [](QWidget* d) {
    EXPECT_EQ(Text(d, "Edit_zname1"), QString::fromUtf8("Sonnenrad \xc3\xbc"));
    TypeInto(d, "Edit_znr3", "changed");
    Click(d, "Button_CANCEL");
  }));
  EXPECT_EQ(Doc().GearSet, set);
}

// The project file's code page (850) has no place for the euro sign and omega: OK refuses the
// text naming them, instead of storing '?' in their stead; what the code page holds is kept.
TEST_F(InputDialogs, DrawingTextsRefuseCharactersTheFileCannotHold) {
  const QString typed = QString::fromUtf8("Pr\xc3\xbc" "fung \xe2\x82\xac \xce\xa9 \xc2\xb5 \xc3\x9f \xc3\x84");
  const QString storable = QString::fromUtf8("Pr\xc3\xbc" "fung \xc2\xb5 \xc3\x9f \xc3\x84");
  // Typed key by key; a character beyond Latin-1 comes as the text of a key event, as a keyboard
  // layout or an input method gives it.
  auto type = [](QWidget* d, const QString& text) {
    TypeInto(d, "Edit_bemerk1", "");
    for (const QChar c : text)
      QTest::sendKeyEvent(QTest::Click, Child(d, "Edit_bemerk1"), Qt::Key_unknown, QString(c),
                          Qt::NoModifier);
  };
  foundation::CurrentProject().CommentLines[1] = "old";
  scoped_.dialogs.messages.clear();
  EXPECT_TRUE(Drive("TForm_qir8text", EditDrawingTexts, [&](QWidget* d) {
    type(d, typed);
    EXPECT_EQ(Text(d, "Edit_bemerk1"), typed);
    Click(d, "Button_OK");
    EXPECT_TRUE(d->isVisible()) << "OK refused";
    EXPECT_EQ(foundation::CurrentProject().CommentLines[1], "old");
    type(d, storable);
    Click(d, "Button_OK");
  }));
  ASSERT_EQ(scoped_.dialogs.messages.size(), 1u);
  EXPECT_EQ(scoped_.dialogs.messages[0].text,
            "Not allowed: \x0e\xe2\x82\xac \xce\xa9\x0f (the project file's code page 850 cannot hold them) !");
  EXPECT_EQ(foundation::CurrentProject().CommentLines[1], "Pr\x81" "fung \xe6 \xe1 \x8e");
  EXPECT_EQ(foundation::ToScreenText(foundation::CurrentProject().CommentLines[1]), storable.toStdString());
}

TEST_F(InputDialogs, CarrierPartsDefaultsAndRows) {
  Doc().GearSetData.CarrierValue1 = Doc().GearSetData.CarrierValue2 = Doc().GearSetData.CarrierValue3 = 0;
  Doc().GearSet.dshMember[kernel::kMemberPi] = Doc().GearSet.dshMember[kernel::kMemberPe] = 0;
  Doc().GearSetData.CarrierForm = 1;
  Doc().GearSetData.CarrierValue4 = 1;
  // Carrier part 1: the defaults stay even after Cancel.
  EXPECT_FALSE(Drive("TForm_qir8carr", [] { return EditCarrierData(1); }, [](QWidget* d) {
    EXPECT_TRUE(Child(d, "Edit_dshpe")->isVisibleTo(d));
    EXPECT_TRUE(Child(d, "Edit_dcarrier")->isVisibleTo(d));
    QTest::keyClick(d, Qt::Key_Escape);
  }));
  EXPECT_EQ(Doc().GearSet.dshMember[kernel::kMemberPi], Doc().GearSet.dB[kernel::kMemberPi]);
  EXPECT_EQ(Doc().GearSet.dshMember[kernel::kMemberPe], Doc().GearSet.dB[kernel::kMemberPe]);
  EXPECT_EQ(Doc().GearSetData.CarrierValue3, Doc().GearSet.b[kernel::kMemberSi]);
  EXPECT_EQ(Doc().GearSetData.CarrierValue1, 2 * Doc().GearSet.dshMember[kernel::kMemberSi]);
  EXPECT_EQ(Doc().GearSetData.CarrierValue2, std::nearbyint(1.5L * Doc().GearSetData.CarrierValue1));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  // Carrier part 2 hides dshPe and the coupling box and unticks it; form 3 hides dC and lC.
  EXPECT_TRUE(Drive("TForm_qir8carr", [] { return EditCarrierData(2); }, [](QWidget* d) {
    EXPECT_FALSE(Child(d, "Edit_dshpe")->isVisibleTo(d));
    EXPECT_TRUE(Child(d, "Edit_dshpi")->isVisibleTo(d));
    EXPECT_FALSE(Child(d, "CheckBox_jadcarrier")->isVisibleTo(d));
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().GearSetData.CarrierValue4, 0);
  EXPECT_TRUE(Drive("TForm_qir8carr", [] { return EditCarrierData(3); }, [](QWidget* d) {
    EXPECT_FALSE(Child(d, "Edit_dshpi")->isVisibleTo(d));
    Click(d, "CheckBox_jadcarrier");
    EXPECT_TRUE(Child(d, "Edit_lcarrier")->isVisibleTo(d));
    auto* combo = ChildAs<QComboBox>(d, "ComboBox_form");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_FALSE(Child(d, "Edit_lcarrier")->isVisibleTo(d));
    TypeInto(d, "Edit_hcarrier", "1");
    Click(d, "Button_lcarrier");  // 0.8 dC, whole mm
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().GearSetData.CarrierForm, 3);
  EXPECT_EQ(Doc().GearSetData.CarrierValue3, 1);
  EXPECT_EQ(Doc().GearSetData.CarrierValue4, 1);
  EXPECT_EQ(Doc().GearSetData.CarrierValue2, std::nearbyint(0.8L * Doc().GearSetData.CarrierValue1));
}

TEST_F(InputDialogs, CarrierOkUntouchedAndInches) {
  for (uint16_t system = 0; system <= 4; ++system) {
    SCOPED_TRACE(system);
    SetUp();
    WinConfig.UnitSystem = system;
    setdrawings::ApplyCarrierDefaults(1);
    const kernel::GearSetDataRecord data = Doc().GearSetData;
    const kernel::qir1type set = Doc().GearSet;
    EXPECT_TRUE(Drive("TForm_qir8carr", [] { return EditCarrierData(1); }, [](QWidget* d) {
      Click(d, "Button_metric");
      Click(d, "Button_metric");
      Click(d, "Button_ok");
    }));
    EXPECT_EQ(Doc().GearSetData, data);
    EXPECT_EQ(Doc().GearSet, set);
  }
  // Inches typed are stored in mm.
  WinConfig.UnitSystem = 1;
  EXPECT_TRUE(Drive("TForm_qir8carr", [] { return EditCarrierData(1); }, [](QWidget* d) {
    TypeInto(d, "Edit_dshsi", "1");
    Click(d, "Button_ok");
  }));
  EXPECT_NEAR(static_cast<double>(Doc().GearSet.dshMember[kernel::kMemberSi]), 25.4, 1e-12);
}

struct DriveInputs {
  kernel::GearSetDataRecord data;
  int16_t npt;
  static DriveInputs Now() { return {Doc().GearSetData, kernel::Doc().PairOperatingData.NPTInputMode}; }
  void ExpectEqual(const DriveInputs& o) const {
    EXPECT_EQ(data.DriveIn, o.data.DriveIn);
    EXPECT_EQ(data.DriveOut, o.data.DriveOut);
    EXPECT_EQ(data.DriveControlled, o.data.DriveControlled);
    EXPECT_EQ(data.DriveFree, o.data.DriveFree);
    EXPECT_EQ(data.nIn, o.data.nIn);
    EXPECT_EQ(data.TIn, o.data.TIn);
    EXPECT_EQ(data.PIn, o.data.PIn);
    EXPECT_EQ(data.nControlled, o.data.nControlled);
    EXPECT_EQ(data.DriveDialogFlag, o.data.DriveDialogFlag);
    EXPECT_EQ(data.PowerSplit, o.data.PowerSplit);
    EXPECT_EQ(npt, o.npt);
  }
};

TEST_F(InputDialogs, DriveOkUntouchedKeepsUnconvertedValues) {
  for (uint16_t system = 0; system <= 4; ++system) {
    SCOPED_TRACE(system);
    SetUp();
    WinConfig.UnitSystem = system;
    // Opening the form derives nothing again: n, T and P stay as stored, bit for bit (the load
    // formed P from n and T, and the calculation after OK forms the same bits again).
    const DriveInputs before = DriveInputs::Now();
    QString n;
    EXPECT_TRUE(Drive("TForm_qir8antr", EditDrive, [&n](QWidget* d) {
      n = Text(d, "Edit_nantr");
      Click(d, "Button_ok");
    }));
    EXPECT_EQ(n.toStdString(), foundation::RealStr(before.data.nIn));
    DriveInputs::Now().ExpectEqual(before);
  }
}

TEST_F(InputDialogs, DriveButtonsAndCompletion) {
  const kernel::GearSetDataRecord drive = Doc().GearSetData;
  EXPECT_FALSE(Drive("TForm_qir8antr", EditDrive, [](QWidget* d) {
    auto* ok = Child(d, "Button_ok");
    auto* calc = Child(d, "Button_calc");
    // Same member as input and output: OK and Calc off at once.
    Click(d, "RadioGroup_abtrieb1");
    Click(d, "RadioGroup_antrieb1");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(calc->isEnabled());
    // Si in, H out, C controlled: the free member follows (Se).
    Click(d, "RadioGroup_abtrieb3");
    Click(d, "RadioGroup_control2");
    EXPECT_TRUE(ChildAs<QRadioButton>(d, "RadioGroup_frei4")->isChecked());
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(Child(d, "Label_nabtr")->isVisibleTo(d));
    // T derived: P = 10 kW at n = 1000 1/min gives 95.49 Nm.
    Click(d, "RadioGroup_npt2");
    EXPECT_FALSE(Child(d, "Edit_tantr")->isEnabled());
    TypeInto(d, "Edit_nantr", "1000");
    TypeInto(d, "Edit_Pantr", "10");
    EXPECT_EQ(Text(d, "Edit_tantr"), "95.49");
    TypeInto(d, "Edit_nantr", "0");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(Text(d, "Edit_tantr"), "95.49");
    TypeInto(d, "Edit_nantr", "1000");
    // Locked: control speed 0 and no power sharing.
    auto* split = ChildAs<QCheckBox>(d, "CheckBox_leistungsteilung");
    if (!split->isChecked()) Click(d, "CheckBox_leistungsteilung");
    auto* locked = ChildAs<QCheckBox>(d, "CheckBox_blocked");
    if (locked->isChecked()) Click(d, "CheckBox_blocked");
    TypeInto(d, "Edit_ncontrol", "50");
    Click(d, "CheckBox_blocked");
    EXPECT_EQ(Text(d, "Edit_ncontrol"), "0");
    EXPECT_FALSE(split->isChecked());
    EXPECT_FALSE(Child(d, "Edit_ncontrol")->isEnabled());
    // "Calc. n, np" stores and shows the results again.
    Click(d, "Button_update");
    EXPECT_TRUE(Child(d, "Label_nabtr")->isVisibleTo(d));
    EXPECT_EQ(Doc().GearSetData.nIn, 1000);
    EXPECT_NEAR(static_cast<double>(Doc().GearSetData.TIn), 95.4929658, 1e-6);
    EXPECT_EQ(Doc().GearSetData.DriveOut, kernel::kShaftH);
    Click(d, "Button_cancel");
  }));
  // Cancel puts back what "Calc. n, np" stored.
  EXPECT_TRUE(Doc().GearSetData == drive);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
}

// Each preset, then OK: the drive the preset lays down (its Cancel: CalcThenCancel).
TEST_F(InputDialogs, DrivePresets) {
  struct Case {
    const char* button;
    int16_t in, out, control;
    uint8_t locked;
  } cases[] = {{"Button_preset1", 1, 3, 2, 1}, {"Button_preset2", 1, 3, 4, 1},
               {"Button_preset3", 1, 3, 2, 0}, {"Button_preset4", 2, 3, 4, 1},
               {"Button_presetR", 4, 3, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    EXPECT_TRUE(Drive("TForm_qir8antr", EditDrive, [&c](QWidget* d) {
      Click(d, c.button);
      Click(d, "Button_ok");
    }));
    EXPECT_EQ(Doc().GearSetData.DriveIn, c.in);
    EXPECT_EQ(Doc().GearSetData.DriveOut, c.out);
    EXPECT_EQ(Doc().GearSetData.DriveControlled, c.control);
    EXPECT_EQ(Doc().GearSetData.DriveFree, 10 - c.in - c.out - c.control);
    EXPECT_EQ(Doc().GearSetData.DriveDialogFlag, c.locked);
    if (c.locked == 0) {
      EXPECT_EQ(Doc().GearSetData.nControlled, Doc().GearSetData.nIn);
      EXPECT_EQ(Doc().GearSetData.PowerSplit, 1);
    }
    EXPECT_TRUE(std::isfinite(Doc().GearSetData.nOut));
  }
}

// A shaft chosen as drive that is already the driven one makes no drive: "Calc. n, np" is off with
// OK and Calc, and a Cancel after it leaves the drive as it was (before, it stored the ring both
// driving and driven, and the set was calculated with that).
TEST_F(InputDialogs, DriveCalcSpeedsTakesNoDriveOkWouldRefuse) {
  const kernel::GearSetDataRecord before = Doc().GearSetData;
  ASSERT_NE(before.DriveIn, before.DriveOut);
  const QString driven = "RadioGroup_antrieb" + QString::number(before.DriveOut);
  const QString drive = "RadioGroup_antrieb" + QString::number(before.DriveIn);
  Drive("TForm_qir8antr", EditDrive, [&](QWidget* d) {
    EXPECT_TRUE(Child(d, "Button_update")->isEnabled());
    Click(d, driven);
    EXPECT_FALSE(Child(d, "Button_ok")->isEnabled());
    EXPECT_FALSE(Child(d, "Button_update")->isEnabled());
    Click(d, "Button_update");
    Click(d, drive);  // a drive again
    EXPECT_TRUE(Child(d, "Button_update")->isEnabled());
    Click(d, driven);
    Click(d, "Button_cancel");
  });
  EXPECT_EQ(Doc().GearSetData.DriveIn, before.DriveIn);
  EXPECT_EQ(Doc().GearSetData.DriveOut, before.DriveOut);
}

TEST_F(InputDialogs, DriveStationaryRatiosWithoutSunTeeth) {
  Doc().GearSet.z[kernel::kMemberSi] = 0;
  Drive("TForm_qir8antr", EditDrive, [](QWidget* d) {
    EXPECT_EQ(ChildAs<QLabel>(d, "Label_i0i")->text(), "i0i = ?");
    EXPECT_TRUE(ChildAs<QLabel>(d, "Label_i0e")->text().startsWith("i0e = "));
    Click(d, "Button_cancel");
  });
}

TEST_F(InputDialogs, PreDimensioningRatios) {
  Drive("TForm_qir8vor", EditPreDimensioning, [](QWidget* d) {
    TypeInto(d, "Edit_i1", "3");
    TypeInto(d, "Edit_i4", "0.65");
    EXPECT_EQ(Text(d, "Edit_i0e"), "-1.857");
    EXPECT_EQ(Text(d, "Edit_ir"), "-1.857");
    EXPECT_EQ(Text(d, "Edit_i3"), "1");
    EXPECT_EQ(Text(d, "Edit_i0i"), "3");
    // Gear 4 = 1 would make i0e infinite: the fields stay and OK is off.
    TypeInto(d, "Edit_i4", "1");
    EXPECT_EQ(Text(d, "Edit_i0e"), "-1.857");
    EXPECT_FALSE(Child(d, "Button_ok")->isEnabled());
    TypeInto(d, "Edit_i4", "");
    EXPECT_FALSE(Child(d, "Button_ok")->isEnabled());
    TypeInto(d, "Edit_i4", "0.65");
    TypeInto(d, "Edit_i3", "0");
    TypeInto(d, "Edit_i1", "3");
    EXPECT_EQ(ChildAs<QLabel>(d, "Label_phi23")->text(), "?");
    EXPECT_EQ(ChildAs<QLabel>(d, "Label_n3")->text(), "");
    Click(d, "Button_cancel");
  });
  // zH 90 is stored -90; with gear 1 = 3 and gear 4 = 0.75 the pre-dimensioning lays out the set.
  EXPECT_TRUE(Drive("TForm_qir8vor", EditPreDimensioning, [](QWidget* d) {
    TypeInto(d, "Edit_zh", "90");
    TypeInto(d, "Edit_i1", "3");
    TypeInto(d, "Edit_i4", "0.75");
    EXPECT_TRUE(Child(d, "Button_ok")->isEnabled());
    Click(d, "Button_ok");
  }));
  EXPECT_EQ(Doc().GearSet.z[kernel::kMemberH], -90);
  EXPECT_EQ(Doc().GearSetData.InnerStage.i0, 3);
  EXPECT_NEAR(static_cast<double>(Doc().GearSetData.OuterStage.i0), -3, 1e-12);
  kernel::PreDimensionSet();
  EXPECT_EQ(Doc().GearSet.z[kernel::kMemberSi], 30);
  EXPECT_EQ(Doc().GearSet.z[kernel::kMemberSe], 30);
}

TEST_F(InputDialogs, PreDimensioningOkUntouched) {
  for (uint16_t system = 0; system <= 4; ++system) {
    SCOPED_TRACE(system);
    SetUp();
    WinConfig.UnitSystem = system;
    Doc().GearSetData.InnerStage.i0 = 3.1L / 1.1L;
    Doc().GearSetData.OuterStage.i0 = -1.9L / 1.1L;
    const kernel::GearSetDataRecord data = Doc().GearSetData;
    const kernel::qir1type set = Doc().GearSet;
    EXPECT_TRUE(Drive("TForm_qir8vor", EditPreDimensioning, [](QWidget* d) { Click(d, "Button_ok"); }));
    EXPECT_EQ(Doc().GearSetData, data);
    EXPECT_EQ(Doc().GearSet, set);
  }
}

// Every form's controls by the names the forms give them, case included; the controls the forms
// leave unnamed (the presets, the "<" buttons, the radio items, the copy buttons) follow the
// pattern of their neighbours.
TEST_F(InputDialogs, ControlNames) {
  struct Form {
    const char* name;
    std::function<bool()> entry;
    std::vector<const char*> controls;
  };
  const Form forms[] = {
      {"TForm_qir8geo", EditDimensions,
       {"Edit_alpha", "Edit_beta", "Edit_mn", "Edit_pitch", "SpinEdit_q", "Edit_z1", "Edit_z5",
        "Edit_x1", "Edit_x4", "Edit_aSePeH", "CheckBox_aconst", "Edit_kmn1", "Edit_kmn5", "Edit_b1",
        "Edit_b5", "Edit_db1", "Edit_db5", "ComboBox_flankricht", "Button_ok", "Button_cancel",
        "Button_rechnen", "Button_help", "Button_alpha", "Button_q", "Button_a0", "Button_kmn",
        "Button_b12", "Button_dbohr", "Button_zp", "Button_beff", "Button_metric", "Button_helpc",
        "Button_hbbeta", "Button_hbz", "Button_hbx", "Button_hbq", "Button_hbflank",
        "SpinButton_mn", "SpinButton_mnUp", "SpinButton_mnDown", "SpinButton1", "SpinButton5Up",
        "SpinButton4Down"}},
      {"TForm_qir8beff", EditFaceWidths,
       {"Edit_b1", "Edit_b5", "Edit_fase1", "Edit_fase5", "Edit_mv1", "Edit_mv4", "Button_ok",
        "Button_cancel", "Button_help", "Button_hilfebild", "Button_b", "Button_fase", "Button_mv"}},
      {"TForm_qir8antr", EditDrive,
       {"RadioGroup_antrieb", "RadioGroup_antrieb1", "RadioGroup_abtrieb4", "RadioGroup_control2",
        "RadioGroup_frei3", "Edit_nantr", "Edit_tantr", "Edit_Pantr", "Edit_ncontrol",
        "RadioGroup_npt", "RadioGroup_npt3", "CheckBox_blocked", "CheckBox_leistungsteilung",
        "Label_nabtr", "Label_np", "Label_i0i", "Label_i0e", "Button_update", "Button_calc",
        "Button_ok", "Button_cancel", "Button_help", "Button_preset1", "Button_preset2",
        "Button_preset3", "Button_preset4", "Button_presetR"}},
      {"TForm_qir8vor", EditPreDimensioning,
       {"Edit_i0i", "Edit_i0e", "Edit_zh", "Edit_nantr", "Edit_Pantr", "Edit_tantr",
        "RadioGroup_npt1", "Edit_i1", "Edit_i2", "Edit_i3", "Edit_i4", "Edit_ir", "Edit_phi",
        "Label_phi12", "Label_phi23", "Label_phi34", "Label_n1", "Label_n4", "Label_nr",
        "Button_i1", "Button_i4", "Button_zh", "Button_ok", "Button_cancel", "Button_help",
        "Button_hilfebild"}},
      {"TForm_qir8prof", EditToolProfiles,
       {"ComboBox1", "ComboBox5", "Edit_hfp1", "Edit_hap2", "Edit_rhoap3", "Edit_rhofp4",
        "Edit_prp5", "Edit_alprp1", "Edit_hffp2", "Edit_alkp3", "CheckBox_prot4",
        "CheckBox_koka5", "Button_db1", "Button_db5", "Button_online1", "Button_online5",
        "Button_append1", "Button_copy2", "Button_copy5", "Button_ok", "Button_cancel",
        "Button_calc", "Button_help", "Button_hilfebild", "Button_schneidrad"}},
      {"TForm_qir1schn", EditPinionCutter,
       {"Edit_z0", "Edit_x0", "Button_z0", "Button_x0", "Button_ok", "Button_cancel",
        "Button_help", "Button_hilfebild"}},
      {"TForm_qir8text", EditDrawingTexts,
       {"Edit_zname0", "Edit_zname5", "Edit_znr0", "Edit_znr5", "Edit_extzname0",
        "Edit_extzname5", "Edit_bemerk1", "Edit_bemerk3", "Button_OK", "Button_CANCEL"}},
      {"TForm_qir8carr", [] { return EditCarrierData(1); },
       {"Edit_dshsi", "Edit_dshse", "Edit_dshpi", "Edit_dshpe", "Edit_hcarrier", "ComboBox_form",
        "CheckBox_jadcarrier", "Edit_dcarrier", "Edit_lcarrier", "Button_dshsi", "Button_dshse",
        "Button_dshpi", "Button_dshpe", "Button_hcarrier", "Button_dcarrier", "Button_lcarrier",
        "Button_ok", "Button_cancel", "Button_metric", "Button_help", "Button_hilfebild"}},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    Drive(f.name, f.entry, [&f](QWidget* d) {
      for (const char* control : f.controls)
        EXPECT_NE(d->findChild<QWidget*>(control), nullptr) << control;
      QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  }
}

// The buttons of the row that holds OK, left to right, and the same buttons in tab order.
std::pair<std::vector<std::string>, std::vector<std::string>> ButtonRow(QWidget* form,
                                                                        const char* okName) {
  auto* ok = ChildAs<QPushButton>(form, okName);
  std::vector<std::string> row, tabs;
  std::vector<QWidget*> members;
  for (QHBoxLayout* layout : form->findChildren<QHBoxLayout*>()) {
    if (layout->indexOf(ok) < 0) continue;
    for (int i = 0; i < layout->count(); ++i)
      if (QWidget* w = layout->itemAt(i)->widget()) {
        row.push_back(w->objectName().toStdString());
        members.push_back(w);
      }
  }
  QWidget* w = ok;
  do {
    if (std::find(members.begin(), members.end(), w) != members.end())
      tabs.push_back(w->objectName().toStdString());
    w = w->nextInFocusChain();
  } while (w != ok && tabs.size() <= members.size());
  return {row, tabs};
}

// Cancel stands right of OK but comes last in tab order; the other buttons follow in both.
TEST_F(InputDialogs, ButtonRowsKeepTheirOrderAndTabOrder) {
  using Names = std::vector<std::string>;
  struct Form {
    const char* name;
    std::function<bool()> entry;
    const char* ok;
    Names row, tabs;
  };
  const Form forms[] = {
      {"TForm_qir8geo", EditDimensions, "Button_ok",
       {"Button_ok", "Button_cancel", "Button_rechnen", "Button_metric", "Button_help"},
       {"Button_ok", "Button_rechnen", "Button_metric", "Button_help", "Button_cancel"}},
      {"TForm_qir8beff", EditFaceWidths, "Button_ok",
       {"Button_ok", "Button_cancel", "Button_help", "Button_hilfebild"},
       {"Button_ok", "Button_help", "Button_hilfebild", "Button_cancel"}},
      {"TForm_qir8antr", EditDrive, "Button_ok",
       {"Button_ok", "Button_cancel", "Button_calc", "Button_update", "Button_help"},
       {"Button_ok", "Button_calc", "Button_update", "Button_help", "Button_cancel"}},
      {"TForm_qir8vor", EditPreDimensioning, "Button_ok",
       {"Button_ok", "Button_cancel", "Button_help", "Button_hilfebild"},
       {"Button_ok", "Button_help", "Button_cancel", "Button_hilfebild"}},
      {"TForm_qir8prof", EditToolProfiles, "Button_ok",
       {"Button_ok", "Button_cancel", "Button_calc", "Button_help", "Button_hilfebild",
        "Button_schneidrad"},
       {"Button_ok", "Button_calc", "Button_help", "Button_hilfebild", "Button_schneidrad",
        "Button_cancel"}},
      {"TForm_qir1schn", EditPinionCutter, "Button_ok",
       {"Button_ok", "Button_cancel", "Button_help", "Button_hilfebild"},
       {"Button_ok", "Button_help", "Button_hilfebild", "Button_cancel"}},
      {"TForm_qir8text", EditDrawingTexts, "Button_OK", {"Button_OK", "Button_CANCEL"},
       {"Button_OK", "Button_CANCEL"}},
      {"TForm_qir8carr", [] { return EditCarrierData(1); }, "Button_ok",
       {"Button_ok", "Button_cancel", "Button_metric", "Button_help", "Button_hilfebild"},
       {"Button_ok", "Button_metric", "Button_help", "Button_hilfebild", "Button_cancel"}},
      {"TForm_lun1waelz", [] { return EditPlanetBearingUseForm(1); }, "Button_ok",
       {"Button_ok", "Button_cancel", "Button_metric", "Button_hilfetext", "Button_hilfebild"},
       {"Button_ok", "Button_metric", "Button_hilfetext", "Button_hilfebild", "Button_cancel"}},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    Drive(f.name, f.entry, [&f](QWidget* d) {
      const auto [row, tabs] = ButtonRow(d, f.ok);
      EXPECT_EQ(row, f.row);
      EXPECT_EQ(tabs, f.tabs);
      EXPECT_TRUE(ChildAs<QPushButton>(d, f.ok)->isDefault());
      QTest::keyClick(d, Qt::Key_Escape);
    });
  }
}

// Every form once as a real window under Xvfb, filled from the example; each fits 1024 x 750.
class InputDialogsScreenshot : public InputDialogs {
 protected:
  void SetUp() override {
    InputDialogs::SetUp();
    if (!testing::RealDisplay()) GTEST_SKIP() << "screenshots need a real display (Xvfb)";
  }
  void Snap(const char* name, std::function<bool()> entry, const std::string& tag = "") {
    Drive(name, std::move(entry), [tag](QWidget* d) {
      EXPECT_LE(d->width(), 1024);
      EXPECT_LE(d->height(), 750);
      EXPECT_EQ(testing::SaveScreenshot(d, "input", tag), "");
      QTest::keyClick(d, Qt::Key_Escape);
    });
  }
};

TEST_F(InputDialogsScreenshot, EveryForm) {
  Snap("TForm_qir8geo", EditDimensions);
  WinConfig.UnitSystem = 1;
  Snap("TForm_qir8geo", EditDimensions, "imperial");
  WinConfig.UnitSystem = 0;
  Snap("TForm_qir8beff", EditFaceWidths);
  Snap("TForm_qir8text", EditDrawingTexts);
  Snap("TForm_qir8antr", EditDrive);
  Snap("TForm_qir8vor", EditPreDimensioning);
  Snap("TForm_qir8carr", [] { return EditCarrierData(1); });
  Snap("TForm_qir8prof", EditToolProfiles);
  Snap("TForm_qir1schn", EditPinionCutter);
}

}  // namespace
}  // namespace qir8::input::qt
