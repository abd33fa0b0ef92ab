// The lubricant form. The "<" buttons derive one viscosity from another by the viscosity-
// temperature line; the preview reads the working temperature in the display unit (°F when
// imperial) and names that unit.
#include "input/qt/lubricant_dialog_qt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <utility>

#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "input/qt/dialog_parts.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/viscosity.h"

namespace qir8::input::qt {

namespace {

using kernel::Doc;
using kernel::ViscosityAtTemperature;

class LubricantForm {
 public:
  LubricantForm() : form_("TForm_qir1visk", foundation::qt::RegisteredMainWindow()) {
    form_.setWindowTitle(Screen(ProgramState.ProductName + " lubrication fluid"));
    auto* grid = new QGridLayout;
    int row = 0;
    auto label = [&](const char* name, const std::string& text) {
      auto* l = new QLabel(Screen(text), &form_);
      l->setObjectName(name);
      grid->addWidget(l, row, 0);
      return l;
    };
    label("Label_name", "lubrication fluid");
    name_ = form_.TextEdit("Edit_name");
    form_.Bind(name_, &Doc().PairWorkData.LubricantName);
    grid->addWidget(name_, row++, 1, 1, 2);

    const std::string degC = "\xF8" "C";
    const std::string viscosity = foundation::ViscosityUnit();
    auto numberRow = [&](const char* labelName, const std::string& text, const char* editName,
                         const char* buttonName, Quantity quantity, Real* datum,
                         const std::string& unit, QLabel** unitLabel = nullptr) {
      label(labelName, text);
      QLineEdit* edit = form_.NumberEdit(editName, quantity);
      form_.Bind(edit, datum);
      grid->addWidget(edit, row, 1);
      auto* u = new QLabel(Screen(unit), &form_);
      if (unitLabel) *unitLabel = u;
      grid->addWidget(u, row, 2);
      QPushButton* button = form_.Button(buttonName, "<");
      grid->addWidget(button, row++, 3);
      return std::pair{edit, button};
    };
    const auto v40Row = numberRow("Label_visko40", "nominal lubricant viscosity at 40" + degC,
                                "Edit_visko40", "Button_visko40", Quantity::Plain,
                                &Doc().PairWorkData.Visc40, viscosity);
    const auto v50Row = numberRow("Label_visko50", "nominal lubricant viscosity at 50" + degC,
                                "Edit_visko50", "Button_visko50", Quantity::Plain,
                                &Doc().PairWorkData.Visc50, viscosity);
    const auto v100Row = numberRow("Label_visko100", "nominal lubricant viscosity at 100" + degC,
                                  "Edit_visko100", "Button_visko100", Quantity::Plain,
                                  &Doc().PairWorkData.Visc100, viscosity);
    const auto rhoRow = numberRow("Label_rho", "lubricant density at 15" + degC, "Edit_rho",
                                 "Button_rho", Quantity::Plain, &Doc().PairWorkData.rho15, "kg/dm3");
    const auto tempRow = numberRow("Label_temp", "Oil working temperature", "Edit_temp",
                                   "Button_temp", Quantity::Temperature, &Doc().PairWorkData.TOil,
                                   foundation::TemperatureUnit(), &tempUnit_);
    v40_ = v40Row.first;
    v50_ = v50Row.first;
    v100_ = v100Row.first;
    temp_ = tempRow.first;
    QLineEdit* rho = rhoRow.first;
    preview_ = new QLabel(&form_);
    preview_->setObjectName("Label_viskot");
    grid->addWidget(preview_, row++, 0, 1, 4);

    // Each derivation only when its source reads above 0.
    auto derive = [this](QLineEdit* from, Real tFrom, QLineEdit* to, Real tTo) {
      const Real nu = form_.Value(from);
      if (nu > 0) form_.SetValue(to, ViscosityAtTemperature(nu, tFrom, tTo));
    };
    QObject::connect(v40Row.second, &QPushButton::clicked, &form_, [=, this] { derive(v50_, 50, v40_, 40); });
    QObject::connect(v50Row.second, &QPushButton::clicked, &form_, [=, this] { derive(v40_, 40, v50_, 50); });
    QObject::connect(v100Row.second, &QPushButton::clicked, &form_,
                     [=, this] { derive(v50_, 50, v100_, 100); });
    QObject::connect(rhoRow.second, &QPushButton::clicked, &form_, [this, rho] { form_.SetValue(rho, 0.9L); });
    // 80 °C, shown in the display unit.
    QObject::connect(tempRow.second, &QPushButton::clicked, &form_, [this] { form_.SetValue(temp_, 80); });
    QObject::connect(temp_, &QLineEdit::textChanged, &form_, [this] { Preview(); });
    QObject::connect(v100_, &QLineEdit::textChanged, &form_, [this] { Preview(); });

    auto* buttons = new QHBoxLayout;
    QPushButton* ok = form_.Button("Button_ok", "OK");
    form_.ConnectOk(ok, [this] {
      if (!form_.ValidateInputs()) return false;
      form_.StoreBound();
      return true;
    }, nullptr);
    QPushButton* help = form_.Button("Button_help", "&Help");
    form_.ConnectHelpText(help, 9155);
    QPushButton* picture = form_.Button("Button_hilfebild", "Aux. &Image");
    form_.ConnectHelpPicture(picture, 9155);
    buttons->addWidget(ok);
    buttons->addWidget(form_.CancelButton("Button_cancel"));
    buttons->addWidget(help);
    buttons->addWidget(picture);
    grid->addLayout(buttons, row, 0, 1, 4);
    form_.setLayout(grid);

    filling_ = true;
    form_.ShowBound();
    filling_ = false;
    preview_->clear();
  }

  bool Run() { return form_.exec() == QDialog::Accepted; }

 private:
  void Preview() {
    if (filling_) return;
    const Real nu100 = form_.Value(v100_);
    if (!(nu100 > 0)) {
      preview_->clear();
      return;
    }
    const Real t = form_.Value(temp_);  // °C, read in the display unit
    const Real nu = ViscosityAtTemperature(nu100, 100, t);
    std::string unit = foundation::TemperatureUnit();
    if (unit.empty() || unit[0] != ' ') unit = " " + unit;
    preview_->setText(Screen("Lubricant viscosity at " + temp_->text().toStdString() + unit + ": " + foundation::RealStr(nu) + " " +
                             foundation::ViscosityUnit()));
  }

  FormDialog form_;
  bool filling_ = false;
  QLineEdit* name_ = nullptr;
  QLineEdit* v40_ = nullptr;
  QLineEdit* v50_ = nullptr;
  QLineEdit* v100_ = nullptr;
  QLineEdit* temp_ = nullptr;
  QLabel* tempUnit_ = nullptr;
  QLabel* preview_ = nullptr;
};

}  // namespace

bool EditLubricant() {
  LubricantForm form;
  return form.Run();
}

}  // namespace qir8::input::qt
