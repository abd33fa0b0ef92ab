// The viscosity converter. The mode names the field the user types in (ν50, ν40 or ν at the
// temperature T); the other two follow from it through the viscosity at 50 °C. A viscosity the
// line cannot give as a finite number (an oil far below its pour point) shows "?".
#include "input/qt/viscosity_converter_qt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <string>
#include <utility>

#include "foundation/codepage.h"
#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "input/qt/dialog_parts.h"
#include "kernel/viscosity.h"

namespace qir8::input::qt {

namespace {

using kernel::ViscosityAtTemperature;

enum Mode : int { kNu50 = 0, kNu40 = 1, kNuT = 2 };

class ConverterForm {
 public:
  ConverterForm() : form_("TForm_viskot", fd::qt::RegisteredMainWindow()) {
    form_.setWindowTitle("Lubricant viscosity");
    auto* grid = new QGridLayout(&form_);
    mode_ = MakeRadioGroup(&form_, "RadioGroup_visko", "Lubricant viscosity", {"nue 50", "nue 40", "nue"});
    grid->addWidget(mode_.box, 0, 0, 4, 1);
    const QString unit = Screen(fd::ViscosityUnit());
    auto row = [&](int r, const char* labelName, const QString& caption, const char* editName) {
      auto* label = new QLabel(caption, &form_);
      label->setObjectName(labelName);
      grid->addWidget(label, r, 1);
      QLineEdit* edit = form_.NumberEdit(editName, Quantity::Plain);
      grid->addWidget(edit, r, 2);
      grid->addWidget(new QLabel(unit, &form_), r, 3);
      return std::pair{label, edit};
    };
    nu50_ = row(0, "Label_visko50", "Lubricant viscosity nue 50", "Edit_visko50").second;
    nu40_ = row(1, "Label_visko40", "Lubricant viscosity nue 40", "Edit_visko40").second;
    const auto x = row(2, "Label_viskox", "", "Edit_viskox");
    labelX_ = x.first;
    nuX_ = x.second;
    temp_ = form_.NumberEdit("Edit_temp", Quantity::Plain);
    grid->addWidget(new QLabel("T", &form_), 3, 1);
    grid->addWidget(temp_, 3, 2);
    grid->addWidget(new QLabel(Screen("\xF8" "C"), &form_), 3, 3);

    auto* buttons = new QHBoxLayout;
    QPushButton* ok = form_.Button("Button_ok", "OK");
    form_.ConnectOk(ok, [this] { return Acceptable(); }, nullptr);
    buttons->addWidget(ok);
    buttons->addWidget(form_.CancelButton("Button_cancel"));
    grid->addLayout(buttons, 4, 0, 1, 4);

    QObject::connect(mode_.group, &QButtonGroup::idToggled, &form_, [this](int, bool on) {
      if (on) UpdateEnabling();
    });
    QObject::connect(temp_, &QLineEdit::textChanged, &form_, [this] {
      RenewTemperatureLabel();
      Convert();
    });
    QObject::connect(nu50_, &QLineEdit::textChanged, &form_, [this] {
      if (mode_.Index() == kNu50) Convert();
    });
    QObject::connect(nu40_, &QLineEdit::textChanged, &form_, [this] {
      if (mode_.Index() == kNu40) Convert();
    });
    QObject::connect(nuX_, &QLineEdit::textChanged, &form_, [this] {
      if (mode_.Index() == kNuT) Convert();
    });

    form_.SetValue(nu50_, 100);
    form_.SetValue(temp_, 0);
    mode_.SetIndex(kNu50);
    UpdateEnabling();
    RenewTemperatureLabel();
  }

  bool Run(Real* nu50) {
    mode_.SetIndex(kNu50);
    form_.SetValue(nu50_, *nu50);
    Convert();
    if (form_.exec() != QDialog::Accepted) return false;
    *nu50 = lastNu50_;
    return true;
  }

 private:
  // The typed field and the temperature must be numbers, and the viscosity at 50 °C finite; the
  // other fields only inform.
  bool Acceptable() {
    QLineEdit* typed = ModeEdit();
    for (QLineEdit* edit : {typed, temp_})
      if (!form_.ValidateInput(edit)) return false;
    if (std::isfinite(lastNu50_)) return true;
    fd::ShowErrorBox("Invalid Input \"" + fd::Utf8InOemText(typed->text().toStdString()) + "\" !");
    typed->setFocus();
    return false;
  }

  QLineEdit* ModeEdit() const {
    switch (mode_.Index()) {
      case kNu40: return nu40_;
      case kNuT: return nuX_;
      default: return nu50_;
    }
  }

  void UpdateEnabling() {
    const int mode = mode_.Index();
    nu50_->setEnabled(mode == kNu50);
    nu40_->setEnabled(mode == kNu40);
    nuX_->setEnabled(mode == kNuT);
  }

  void RenewTemperatureLabel() { labelX_->setText("Lubricant viscosity nue " + temp_->text()); }

  // A finite viscosity by its RealStr text; "?" else.
  void Show(QLineEdit* edit, Real nu) {
    if (std::isfinite(nu)) {
      form_.SetValue(edit, nu);
    } else {
      edit->setText("?");
    }
  }

  void Convert() {
    if (busy_) return;
    busy_ = true;
    const Real t = form_.Value(temp_);
    switch (mode_.Index()) {
      case kNu50:
        lastNu50_ = form_.Value(nu50_);
        Show(nu40_, ViscosityAtTemperature(lastNu50_, 50, 40));
        Show(nuX_, ViscosityAtTemperature(lastNu50_, 50, t));
        break;
      case kNu40:
        lastNu50_ = ViscosityAtTemperature(form_.Value(nu40_), 40, 50);
        Show(nu50_, lastNu50_);
        Show(nuX_, ViscosityAtTemperature(lastNu50_, 50, t));
        break;
      case kNuT:
        lastNu50_ = ViscosityAtTemperature(form_.Value(nuX_), t, 50);
        Show(nu50_, lastNu50_);
        Show(nu40_, ViscosityAtTemperature(lastNu50_, 50, 40));
        break;
      default: break;
    }
    busy_ = false;
  }

  FormDialog form_;
  RadioGroup mode_;
  QLineEdit* nu50_ = nullptr;
  QLineEdit* nu40_ = nullptr;
  QLineEdit* nuX_ = nullptr;
  QLineEdit* temp_ = nullptr;
  QLabel* labelX_ = nullptr;
  Real lastNu50_ = 100;  // mm²/s, the viscosity at 50 °C last computed
  bool busy_ = false;
};

}  // namespace

bool RunViscosityConverter(Real* nu50) {
  ConverterForm form;
  return form.Run(nu50);
}

}  // namespace qir8::input::qt
