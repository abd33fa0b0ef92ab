// The planet-carrier form: shaft diameters, carrier height and form, coupling shaft; only the rows
// the carrier part needs are shown, and every value still 0 gets its default when the form opens.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/codepage.h"
#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "input/qt/dialog_parts.h"
#include "input/qt/input_dialogs.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "setdrawings/carrier_question.h"

namespace qir8::input::qt {

namespace {

using kernel::Doc;

class CarrierForm {
 public:
  explicit CarrierForm(uint16_t part) : part_(part), form_("TForm_qir8carr", foundation::qt::RegisteredMainWindow()) {
    form_.setWindowTitle(Screen(ProgramState.ProductName + " planet carrier"));
    auto* grid = new QGridLayout;
    dshsi_ = Row(grid, "Edit_dshsi", "shaft diameter of the pinion sun wheel dshSi", 6150);
    dshse_ = Row(grid, "Edit_dshse", "shaft diameter of the pinion sun wheel dshSe", 6150);
    dshpi_ = Row(grid, "Edit_dshpi", "shaft diameter planet wheel dshPi", 6155);
    dshpe_ = Row(grid, "Edit_dshpe", "shaft diameter planet wheel dshPe", 6155);
    hc_ = Row(grid, "Edit_hcarrier", "height planet carrier hC", 6165);
    int r = grid->rowCount();
    grid->addWidget(new QLabel(Screen("Form planet carrier"), &form_), r, 0);
    combo_ = new QComboBox(&form_);
    combo_->setObjectName("ComboBox_form");
    // The forms 1, 2 and 3 are codes 1..3; "other" (the planet bores round one plain circle) is 0.
    combo_->addItems({"1", "2", "3", Screen("other")});
    combo_->setToolTip(Screen(foundation::GetHelpString(6160)));
    grid->addWidget(combo_, r, 1);
    coupling_ = new QCheckBox(Screen("coupling shaft planet carrier ?"), &form_);
    coupling_->setObjectName("CheckBox_jadcarrier");
    grid->addWidget(coupling_, r + 1, 0, 1, 3);
    dc_ = Row(grid, "Edit_dcarrier", "shaft diameter planet carrier dC", 6170);
    lc_ = Row(grid, "Edit_lcarrier", "length coupling shaft planet carrier lC", 6165);
    // The ranges are the field table's: 0 leaves a value to its default; the height is the solid's
    // extrusion, at most 1000 mm as the solid output's own height box takes it.

    Proposal(dshsi_, [] { return Doc().GearSet.dshMember[kernel::kMemberSi]; });
    Proposal(dshse_, [] { return Doc().GearSet.dshMember[kernel::kMemberSe]; });
    Proposal(dshpi_, [] { return Doc().GearSet.dB[kernel::kMemberPi]; });
    Proposal(dshpe_, [] { return Doc().GearSet.dB[kernel::kMemberPe]; });
    Proposal(hc_, [] { return std::nearbyint(0.6L * Doc().GearSet.b[kernel::kMemberPi]); });
    Proposal(dc_, [this] { return 2 * std::max(form_.Value(dshsi_), form_.Value(dshse_)); });
    Proposal(lc_, [this] { return std::nearbyint(0.8L * form_.Value(dc_)); });

    QObject::connect(combo_, &QComboBox::activated, &form_, [this] { UpdateCouplingRows(); });
    QObject::connect(coupling_, &QCheckBox::toggled, &form_, [this] { UpdateCouplingRows(); });

    ButtonRow buttons(&form_, [this] { return Store(); }, nullptr);
    buttons.UnitToggle([this] { Fill(); });
    buttons.HelpText(1000);
    buttons.HelpPicture(9550);
    grid->addLayout(buttons.Finish(), grid->rowCount(), 0, 1, 4);
    form_.setLayout(grid);
    Fill();
    UpdateCouplingRows();
    UpdatePartRows();
  }

  bool Run() { return form_.exec() == QDialog::Accepted; }

 private:
  struct RowWidgets {
    QLineEdit* edit;
    std::vector<QWidget*> widgets;
  };

  QLineEdit* Row(QGridLayout* grid, const QString& name, const char* caption, uint16_t hint) {
    int r = grid->rowCount();
    auto* label = new QLabel(Screen(caption), &form_);
    label->setToolTip(Screen(foundation::GetHelpString(hint)));
    QLineEdit* edit = form_.NumberEdit(name, Quantity::Length);
    auto* unit = new QLabel(&form_);
    units_.push_back(unit);
    auto* button = form_.Button(QString(name).replace("Edit_", "Button_"), "<");
    grid->addWidget(label, r, 0);
    grid->addWidget(edit, r, 1);
    grid->addWidget(unit, r, 2);
    grid->addWidget(button, r, 3);
    rows_.push_back({edit, {label, edit, unit, button}});
    return edit;
  }

  void Proposal(QLineEdit* edit, std::function<Real()> value) {
    auto* button = form_.findChild<QPushButton*>(edit->objectName().replace("Edit_", "Button_"));
    QObject::connect(button, &QPushButton::clicked, &form_, [this, edit, value] {
      Real v = value();
      if (std::isfinite(v)) form_.SetProposed(edit, v);
    });
  }

  void ShowRow(QLineEdit* edit, bool visible) {
    for (const RowWidgets& row : rows_)
      if (row.edit == edit)
        for (QWidget* w : row.widgets) w->setVisible(visible);
  }

  void Fill() {
    setdrawings::ApplyCarrierDefaults(part_);
    for (QLabel* unit : units_) unit->setText(Screen(foundation::LengthUnit()));
    form_.SetValue(dshsi_, Doc().GearSet.dshMember[kernel::kMemberSi]);
    form_.SetValue(dshse_, Doc().GearSet.dshMember[kernel::kMemberSe]);
    form_.SetValue(dshpi_, Doc().GearSet.dshMember[kernel::kMemberPi]);
    form_.SetValue(dshpe_, Doc().GearSet.dshMember[kernel::kMemberPe]);
    form_.SetValue(hc_, Doc().GearSetData.CarrierValue3);
    form_.SetValue(dc_, Doc().GearSetData.CarrierValue1);
    form_.SetValue(lc_, Doc().GearSetData.CarrierValue2);
    const int16_t form = Doc().GearSetData.CarrierForm;
    combo_->setCurrentIndex(form >= 1 && form <= 3 ? form - 1 : kOtherForm);
    coupling_->setChecked(Doc().GearSetData.CarrierValue4 != 0);
  }

  bool Store() {
    if (!form_.ValidateInputs()) return false;
    Doc().GearSet.dshMember[kernel::kMemberSi] = form_.Value(dshsi_);
    Doc().GearSet.dshMember[kernel::kMemberSe] = form_.Value(dshse_);
    Doc().GearSet.dshMember[kernel::kMemberPi] = form_.Value(dshpi_);
    Doc().GearSet.dshMember[kernel::kMemberPe] = form_.Value(dshpe_);
    TakeTyped(form_, dshsi_, &Doc().GearSet.dshMember[kernel::kMemberSi]);
    TakeTyped(form_, dshse_, &Doc().GearSet.dshMember[kernel::kMemberSe]);
    TakeTyped(form_, dshpi_, &Doc().GearSet.dshMember[kernel::kMemberPi]);
    TakeTyped(form_, dshpe_, &Doc().GearSet.dshMember[kernel::kMemberPe]);
    Doc().GearSetData.CarrierValue3 = form_.Value(hc_);
    Doc().GearSetData.CarrierValue2 = form_.Value(lc_);
    Doc().GearSetData.CarrierValue1 = form_.Value(dc_);
    const int index = combo_->currentIndex();
    Doc().GearSetData.CarrierForm = static_cast<int16_t>(index == kOtherForm ? 0 : index + 1);
    Doc().GearSetData.CarrierValue4 = coupling_->isChecked() ? 1 : 0;
    return true;
  }

  void UpdateCouplingRows() {
    const int index = combo_->currentIndex();
    const bool visible = (index == 0 || index == 1) && coupling_->isChecked();
    ShowRow(dc_, visible);
    ShowRow(lc_, visible);
  }

  void UpdatePartRows() {
    ShowRow(dshpi_, part_ == 1 || part_ == 2);
    ShowRow(dshpe_, part_ == 1 || part_ == 3);
    if (part_ == 2) coupling_->setChecked(false);
    coupling_->setVisible(part_ != 2);
  }

  // The list's item of the other form.
  static constexpr int kOtherForm = 3;

  uint16_t part_;
  FormDialog form_;
  QLineEdit *dshsi_, *dshse_, *dshpi_, *dshpe_, *hc_, *dc_, *lc_;
  QComboBox* combo_;
  QCheckBox* coupling_;
  std::vector<QLabel*> units_;
  std::vector<RowWidgets> rows_;
};

}  // namespace

bool EditCarrierData(uint16_t part) {
  CarrierForm form(part);
  return form.Run();
}

}  // namespace qir8::input::qt
