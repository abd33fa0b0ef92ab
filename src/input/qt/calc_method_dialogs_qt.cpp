// The calculation-method forms. Their controls are only a picture of the switches until OK.
#include "input/qt/calc_method_dialogs_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <functional>

#include "foundation/help_texts.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "input/qt/dialog_parts.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"

namespace qir8::input::qt {

namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;
using foundation::qt::FormDialog;
using kernel::Doc;

// The help of the two forms (qir8.hlp).
constexpr uint16_t kGeometryMethodHelp = 4900;
constexpr uint16_t kStrengthMethodHelp = 4905;

RadioGroup SourceGroup(QWidget* parent) {
  return MakeRadioGroup(parent, "RadioGroup_ka", "application factor KAH and KAF",
                        {"Input KAH and KAF", "calculate KAH and KAF of load spectrum"});
}

// OK, Cancel and "&Help Text", which shows the form's help helpNumber, in one row.
QHBoxLayout* MethodButtonRow(FormDialog* form, std::function<void()> store, uint16_t helpNumber) {
  auto* row = new QHBoxLayout;
  QPushButton* ok = form->Button("Button_ok", "OK");
  ok->setDefault(true);
  form->ConnectOk(ok, [store] {
    store();
    return true;
  }, nullptr);
  row->addWidget(ok);
  row->addWidget(form->CancelButton("Button_cancel"));
  QPushButton* help = form->Button("Button_help", "&Help Text");
  form->ConnectHelpText(help, helpNumber);
  row->addWidget(help);
  return row;
}

class GeometryMethodForm {
 public:
  GeometryMethodForm() : form_("TForm_qir5con2", foundation::qt::RegisteredMainWindow()) {
    form_.setWindowTitle(Screen(ProgramState.ProductName));
    auto* grid = new QGridLayout;
    source_ = SourceGroup(&form_);
    balls_ = MakeRadioGroup(&form_, "RadioGroup_mess", "ball diameter and No. of teeth measured",
                            {"Input DM and k for dimens. over balls, Span measurement",
                             "calculate DM and k for dimens. over balls, Span measurement"});
    standard_ = MakeRadioGroup(&form_, "RadioGroup_vzq", " Gear quality Standard ",
                               {"DIN 3961:1978", "ISO 1328-1:2013, ISO 1328-2:1997"});
    grid->addWidget(source_.box, 0, 0, 1, 2);
    grid->addWidget(balls_.box, 1, 0, 1, 2);
    grid->addWidget(standard_.box, 2, 0, 1, 2);
    auto* label = new QLabel("warnings", &form_);
    label->setObjectName("Label_warnung");
    label->setToolTip(Hint(5460));
    warnings_ = new QComboBox(&form_);
    warnings_->setObjectName("ComboBox_warnung");
    warnings_->addItems({"display all warnings", "hide warnings"});
    grid->addWidget(label, 3, 0);
    grid->addWidget(warnings_, 3, 1);
    QPushButton* reset = form_.Button("Button_reset", "<");
    grid->addWidget(reset, 0, 2);
    QObject::connect(reset, &QPushButton::clicked, &form_, [this] {
      source_.SetIndex(0);
      balls_.SetIndex(0);
      standard_.SetIndex(0);
    });
    grid->addLayout(MethodButtonRow(&form_, [this] { Store(); }, kGeometryMethodHelp), 4, 0, 1, 3);
    form_.setLayout(grid);
    source_.SetIndex(Doc().PairOperatingData.KAFromSpectrum == 1 ? 1 : 0);
    balls_.SetIndex(Doc().PairOperatingData.AutoMeasuringSizes == 1 ? 1 : 0);
    standard_.SetIndex(Doc().PairOperatingData.QualityStandardCode == 1 ? 1 : 0);
    warnings_->setCurrentIndex(foundation::CurrentProject().MathMessagesOff != 0 ? 1 : 0);
  }

  bool Run() { return form_.exec() == QDialog::Accepted; }

 private:
  void Store() {
    Doc().PairOperatingData.KAFromSpectrum = source_.Index() == 1 ? 1 : 0;
    Doc().PairOperatingData.AutoMeasuringSizes = balls_.Index() == 1 ? 1 : 0;
    Doc().PairOperatingData.QualityStandardCode = standard_.Index() == 1 ? 1 : 0;
    foundation::CurrentProject().MathMessagesOff = warnings_->currentIndex() == 1 ? 1 : 0;
  }

  FormDialog form_;
  RadioGroup source_, balls_, standard_;
  QComboBox* warnings_ = nullptr;
};

class StrengthMethodForm {
 public:
  StrengthMethodForm() : form_("TForm_qir5con3", foundation::qt::RegisteredMainWindow()) {
    form_.setWindowTitle(Screen(ProgramState.ProductName));
    auto* grid = new QGridLayout;
    source_ = SourceGroup(&form_);
    grid->addWidget(source_.box, 0, 0, 1, 3);
    method_ = new QComboBox(&form_);
    method_->setObjectName("ComboBox_rfcode");
    method_->addItems({"DIN 3990-1,2,3", "DIN 3990-41", "Input K, Y, Z", "ISO 6336"});
    grid->addWidget(method_, 1, 0, 1, 3);
    shift_ = new QComboBox(&form_);
    shift_->setObjectName("ComboBox_yfsx");
    shift_->addItems({"x (nom)", "xe  = (xemin+xemax)/2", "xe min (Asni)", "xe max (Asne)",
                      "xev = (xevmin+xevmax)/2", "xev min (Asne+q)", "xev max (Asne+q+qtol)"});
    grid->addWidget(new QLabel("YF, YS = f(x)", &form_), 2, 0);
    grid->addWidget(shift_, 2, 1);
    QPushButton* shiftReset = form_.Button("Button_yfs", "<");
    grid->addWidget(shiftReset, 2, 2);
    QObject::connect(shiftReset, &QPushButton::clicked, &form_, [this] { shift_->setCurrentIndex(0); });
    print_ = new QCheckBox("Detailed Printout ?", &form_);
    print_->setObjectName("CheckBox_zwischenwertedrucken");
    fsh_ = new QCheckBox("Input fsh ?", &form_);
    fsh_->setObjectName("CheckBox_Jainputfsh");
    fsh_->setToolTip(Hint(5015));
    fma_ = new QCheckBox("Input fma ?", &form_);
    fma_->setObjectName("CheckBox_jainputfma");
    fma_->setToolTip(Hint(5020));
    grid->addWidget(print_, 3, 0, 1, 3);
    grid->addWidget(fsh_, 4, 0, 1, 3);
    grid->addWidget(fma_, 5, 0, 1, 3);
    life_ = MakeRadioGroup(&form_, "RadioGroup_lnt", "",
                           {"Calculate life expectation", "Input limited-life factors ZNT, YNT"});
    life_.box->setToolTip(Hint(6800));
    grid->addWidget(life_.box, 6, 0, 1, 3);
    grid->addLayout(MethodButtonRow(&form_, [this] { Store(); }, kStrengthMethodHelp), 7, 0, 1, 3);
    form_.setLayout(grid);

    QObject::connect(method_, &QComboBox::activated, &form_, [this] { Enable(); });
    QObject::connect(fsh_, &QCheckBox::clicked, &form_, [this] { Enable(); });
    QObject::connect(fma_, &QCheckBox::clicked, &form_, [this] { Enable(); });
    Fill();
    Enable();
  }

  bool Run() { return form_.exec() == QDialog::Accepted; }

 private:
  static constexpr int kInputKYZ = 2;

  void Fill() {
    const bool spectrum = Doc().PairOperatingData.LoadSpectrumCount > 0;
    source_.SetIndex(spectrum && Doc().PairOperatingData.KAFromSpectrum == 1 ? 1 : 0);
    source_.box->setEnabled(spectrum);
    const int method = Doc().PairWorkData.CalcMethodCode - 1;
    method_->setCurrentIndex(method >= 0 && method <= 3 ? method : 0);
    const int shift = Doc().PairWorkData.StrengthShiftMode;
    shift_->setCurrentIndex(shift >= 0 && shift <= 6 ? shift : 0);
    print_->setChecked(Doc().PairWorkData.PrintIntermediateValues != 0);
    fsh_->setChecked(Doc().PairWorkData.InputFsh != 0);
    fma_->setChecked(Doc().PairWorkData.InputFma != 0);
    life_.SetIndex(Doc().PairOperatingData.LifeFactorMode == 1 ? 1 : 0);
  }

  // "Input K, Y, Z" has no detailed printout.
  void Enable() {
    const bool kyz = method_->currentIndex() == kInputKYZ;
    if (kyz) print_->setChecked(false);
    print_->setVisible(!kyz);
  }

  void Store() {
    Doc().PairOperatingData.KAFromSpectrum = source_.Index() == 1 ? 1 : 0;
    Doc().PairWorkData.CalcMethodCode = static_cast<int16_t>(method_->currentIndex() + 1);
    Doc().PairWorkData.StrengthShiftMode = static_cast<int16_t>(shift_->currentIndex());
    Doc().PairWorkData.PrintIntermediateValues = print_->isChecked() ? 1 : 0;
    Doc().PairWorkData.InputFsh = fsh_->isChecked() ? 1 : 0;
    Doc().PairWorkData.InputFma = fma_->isChecked() ? 1 : 0;
    Doc().PairOperatingData.LifeFactorMode = life_.Index() == 1 ? 1 : 0;
  }

  FormDialog form_;
  RadioGroup source_, life_;
  QComboBox* method_ = nullptr;
  QComboBox* shift_ = nullptr;
  QCheckBox* print_ = nullptr;
  QCheckBox* fsh_ = nullptr;
  QCheckBox* fma_ = nullptr;
};

}  // namespace

bool EditGeometryMethod() {
  GeometryMethodForm form;
  return form.Run();
}

bool EditStrengthMethod() {
  StrengthMethodForm form;
  return form.Run();
}

}  // namespace qir8::input::qt
