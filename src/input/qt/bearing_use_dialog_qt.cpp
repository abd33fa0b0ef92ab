// The operating-data form of a planet bearing. The speed is shown read-only; a23 and aISO can be
// typed (manual methods) or found by "<", which rates the row as it stands in the form.
#include "input/qt/bearing_use_dialog_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "input/planet_bearing_input.h"
#include "input/qt/dialog_parts.h"
#include "kernel/bearing_calc.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"

namespace qir8::input::qt {

namespace {

using kernel::Doc;

constexpr int kA23Manual = 1, kAIsoManual = 3, kEcEntered = 7;

class BearingUseForm {
 public:
  explicit BearingUseForm(uint16_t row)
      : form_("TForm_lun1waelz", foundation::qt::RegisteredMainWindow()), row_(row) {
    form_.setWindowTitle("OPERATION DATA");
    const bool hints = ProgramState.HelpLevel != 0;
    auto hint = [hints](QWidget* w, uint16_t n) {
      if (hints) w->setToolTip(Screen(foundation::GetHelpString(n)));
    };
    auto* layout = new QGridLayout;
    auto* frame = new QGroupBox("OPERATION DATA", &form_);
    frame->setObjectName("GroupBox_betr");
    auto* grid = new QGridLayout(frame);
    int r = 0;
    auto line = [&](const char* base, const std::string& caption, QLineEdit* edit, uint16_t help) {
      auto* label = new QLabel(Screen(caption), frame);
      label->setObjectName(QString("Label_") + base);
      hint(label, help);
      auto* unit = new QLabel(frame);
      unit->setObjectName(QString("Label_") + base + "u");
      grid->addWidget(label, r, 0);
      grid->addWidget(edit, r, 1);
      grid->addWidget(unit, r++, 2);
      return unit;
    };
    frMin_ = form_.NumberEdit("Edit_frmin", Quantity::Force);
    n_ = new QLineEdit(frame);
    n_->setObjectName("Edit_n");
    n_->setEnabled(false);
    temp_ = form_.NumberEdit("Edit_temp", Quantity::Temperature);
    visko_ = form_.NumberEdit("Edit_visko", Quantity::Plain);
    forceUnit_ = line("frmin", "minimum radial load Fr min", frMin_, 4180);
    line("n", "average speed n", n_, 4150)->setText("1/min");
    tempUnit_ = line("temp", "operating temperature theta", temp_, 4160);
    line("visko", "nominal viscosity lubricant at 40\xF8" "C", visko_, 4170)
        ->setText(Screen(foundation::ViscosityUnit()));
    layout->addWidget(frame, 0, 0, 1, 3);

    QStringList methods;
    for (int i = 1; i <= 4; ++i) methods << Screen(kernel::LifeMethodName[i]);
    method_ = MakeRadioGroup(&form_, "RadioGroup_a23", "lubricant and material coefficient", methods);
    hint(method_.box, 4210);
    layout->addWidget(method_.box, 1, 0, 2, 1);
    a23_ = form_.NumberEdit("Edit_a23", Quantity::Plain);
    aIso_ = form_.NumberEdit("Edit_aiso", Quantity::Plain);
    QPushButton* rateA23 = form_.Button("Button_a23", "<");
    QPushButton* rateAIso = form_.Button("Button_aiso", "<");
    layout->addWidget(a23_, 1, 1);
    layout->addWidget(rateA23, 1, 2);
    layout->addWidget(aIso_, 2, 1);
    layout->addWidget(rateAIso, 2, 2);
    layout->addWidget(form_.HelpPictureButton("Button_hilfebilda23", 4210), 0, 3);

    auto* proz = new QLabel("reliability", &form_);
    proz->setObjectName("Label_proz");
    hint(proz, 4190);
    reliability_ = new QComboBox(&form_);
    reliability_->setObjectName("ComboBox_proz");
    for (int i = 1; i < static_cast<int>(kernel::ReliabilityTable.size()); ++i)
      reliability_->addItem(QString::fromStdString(
          foundation::RealStr(100 - kernel::ReliabilityTable[i].FailurePercent) + " %"));
    layout->addWidget(proz, 3, 0);
    layout->addWidget(reliability_, 3, 1);

    QStringList classes;
    for (int i = 1; i <= 8; ++i) classes << Screen(kernel::CleanlinessName[i]);
    cleanliness_ = MakeRadioGroup(&form_, "RadioGroup_ec", " eC ", classes);
    ec_ = form_.NumberEdit("Edit_ec", Quantity::Plain);
    ep_ = new QCheckBox("EP additive", &form_);
    ep_->setObjectName("CheckBox_EP");
    layout->addWidget(cleanliness_.box, 4, 0, 3, 1);
    layout->addWidget(ec_, 4, 1);
    layout->addWidget(ep_, 5, 1);

    QObject::connect(method_.group, &QButtonGroup::idToggled, &form_, [this](int, bool on) {
      if (on) ShowMethod();
    });
    QObject::connect(cleanliness_.group, &QButtonGroup::idToggled, &form_, [this](int, bool on) {
      if (on) ShowCleanliness();
    });
    QObject::connect(rateA23, &QPushButton::clicked, &form_, [this] { Rate(1, a23_); });
    QObject::connect(rateAIso, &QPushButton::clicked, &form_, [this] { Rate(3, aIso_); });

    ButtonRow buttons(&form_, [this] { return Store(); }, nullptr);
    buttons.UnitToggle([this] { Fill(); });
    buttons.HelpText(4295, "Button_hilfetext");
    buttons.HelpPicture(4295);
    layout->addLayout(buttons.Finish(), 7, 0, 1, 4);
    form_.setLayout(layout);
    Fill();
  }

  bool Run() { return form_.exec() == QDialog::Accepted; }

 private:
  void Fill() {
    const kernel::WaelzLagerTyp& row = Doc().PlanetBearingData[row_];
    forceUnit_->setText(Screen(foundation::ForceUnit()));
    tempUnit_->setText(Screen(foundation::TemperatureUnit()));
    form_.SetValue(frMin_, row.FrMin);
    n_->setText(QString::fromStdString(foundation::RealStr(std::fabs(PlanetLoadsOf(row_).n))));
    form_.SetValue(temp_, row.Theta);
    form_.SetValue(visko_, row.Nu40);
    form_.SetValue(a23_, row.A23);
    form_.SetValue(aIso_, row.AIso);
    form_.SetValue(ec_, row.EC);
    const int reliability = row.ReliabilityIndex < 1 ? 1 : row.ReliabilityIndex;
    reliability_->setCurrentIndex(reliability - 1);
    ep_->setChecked(row.EpAdditive != 0);
    method_.SetIndex(row.LifeMethod >= 1 && row.LifeMethod <= 4 ? row.LifeMethod - 1 : 0);
    cleanliness_.SetIndex(row.CleanlinessClass >= 1 && row.CleanlinessClass <= 8
                              ? row.CleanlinessClass - 1
                              : 4);
    ShowMethod();
    ShowCleanliness();
  }

  // eC, its classes and the EP flag belong to the aISO methods only.
  void ShowMethod() {
    const int m = method_.Index();
    const bool iso = m >= 2;
    cleanliness_.box->setVisible(iso);
    ec_->setVisible(iso);
    ep_->setVisible(iso);
    a23_->setEnabled(m == kA23Manual);
    aIso_->setEnabled(m == kAIsoManual);
  }

  void ShowCleanliness() {
    const int c = cleanliness_.Index();
    ec_->setEnabled(c == kEcEntered);
    if (c >= 0 && c < kEcEntered) {
      const kernel::WaelzLagerTyp& row = Doc().PlanetBearingData[row_];
      form_.SetValue(ec_, kernel::ContaminationFactor(static_cast<uint16_t>(c + 1),
                                                      (row.d + row.D) / 2));
    }
  }

  // The row rated with life method 1 or 3 as the form stands; the row's own method stays.
  void Rate(uint16_t method, QLineEdit* target) {
    if (!Store()) return;
    form_.SetValue(target, RateWithLifeMethod(row_, method));
  }

  bool Store() {
    if (!form_.ValidateInputs()) return false;
    kernel::WaelzLagerTyp& row = Doc().PlanetBearingData[row_];
    row.FrMin = form_.Value(frMin_);
    TakeTyped(form_, frMin_, &row.FrMin);
    row.Theta = form_.Value(temp_);
    row.Nu40 = form_.Value(visko_);
    row.A23 = form_.Value(a23_);
    row.AIso = form_.Value(aIso_);
    row.EC = form_.Value(ec_);
    row.ReliabilityIndex = static_cast<uint16_t>(reliability_->currentIndex() + 1);
    row.EpAdditive = ep_->isChecked() ? 1 : 0;
    row.LifeMethod = static_cast<uint16_t>(method_.Index() + 1);
    row.CleanlinessClass = static_cast<uint16_t>(cleanliness_.Index() + 1);
    return true;
  }

  FormDialog form_;
  uint16_t row_;
  QLineEdit *frMin_ = nullptr, *n_ = nullptr, *temp_ = nullptr, *visko_ = nullptr;
  QLineEdit *a23_ = nullptr, *aIso_ = nullptr, *ec_ = nullptr;
  QLabel *forceUnit_ = nullptr, *tempUnit_ = nullptr;
  RadioGroup method_, cleanliness_;
  QComboBox* reliability_ = nullptr;
  QCheckBox* ep_ = nullptr;
};

}  // namespace

bool EditBearingOperatingData(uint16_t row) {
  BearingUseForm form(row == 2 ? 2 : 1);
  return form.Run();
}

bool EditPlanetBearingUseForm(uint16_t planet) {
  EditPlanetBearingUse(planet, [](uint16_t row) { return EditBearingOperatingData(row); });
  return CurrentCalc().AbortFlag == 0;
}

}  // namespace qir8::input::qt
