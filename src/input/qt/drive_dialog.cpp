// The drive form: which shaft drives, which is driven, which is controlled and which runs free,
// with input speed, torque and power (unconverted in every unit system) and the kinematic results.
// "Calc. n, np", the presets and Calc store the form, so that the results show the drive shown;
// Cancel puts the set back as the form found it (only OK stores). Any change of a drive input
// hides the results until they are recomputed.
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "input/drive_input.h"
#include "input/predimension_input.h"
#include "input/qt/dialog_parts.h"
#include "input/qt/input_dialogs.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/set_kinematics.h"

namespace qir8::input::qt {

namespace {

using kernel::Doc;

class DriveForm {
 public:
  DriveForm() : form_("TForm_qir8antr", foundation::qt::RegisteredMainWindow()) {
    form_.setWindowTitle(Screen(ProgramState.ProductName + " drive"));
    auto* grid = new QGridLayout;
    QStringList items;
    for (const char* item : {"Si sun wheel (+)", "C  planet carrier", "H  ring gear", "Se sun wheel (-)"})
      items << Screen(item);
    in_ = MakeRadioGroup(&form_, "RadioGroup_antrieb", Screen(" drive "), items);
    out_ = MakeRadioGroup(&form_, "RadioGroup_abtrieb", Screen(" driven element "), items);
    control_ = MakeRadioGroup(&form_, "RadioGroup_control", " control ", items);
    free_ = MakeRadioGroup(&form_, "RadioGroup_frei", Screen(" idle "), items);
    grid->addWidget(in_.box, 0, 0);
    grid->addWidget(out_.box, 0, 1);
    grid->addWidget(control_.box, 0, 2);
    grid->addWidget(free_.box, 0, 3);

    n_ = form_.NumberEdit("Edit_nantr", Quantity::Plain);
    t_ = form_.NumberEdit("Edit_tantr", Quantity::Plain);
    p_ = form_.NumberEdit("Edit_Pantr", Quantity::Plain);
    ncontrol_ = form_.NumberEdit("Edit_ncontrol", Quantity::Plain);
    grid->addWidget(WithHint(new QLabel("n in", &form_), 8700), 1, 0);
    grid->addWidget(n_, 1, 1);
    grid->addWidget(new QLabel("/min", &form_), 1, 2);
    grid->addWidget(new QLabel("T in", &form_), 2, 0);
    grid->addWidget(t_, 2, 1);
    grid->addWidget(new QLabel("Nm", &form_), 2, 2);
    grid->addWidget(WithHint(new QLabel("P ", &form_), 8705), 3, 0);
    grid->addWidget(p_, 3, 1);
    grid->addWidget(new QLabel("kW", &form_), 3, 2);
    npt_ = MakeRadioGroup(&form_, "RadioGroup_npt", "", DeriveCaptions());
    grid->addWidget(npt_.box, 1, 3, 3, 1);
    grid->addWidget(new QLabel("n", &form_), 4, 0);
    grid->addWidget(ncontrol_, 4, 1);
    grid->addWidget(new QLabel("/min", &form_), 4, 2);
    blocked_ = new QCheckBox("locked", &form_);
    blocked_->setObjectName("CheckBox_blocked");
    grid->addWidget(blocked_, 4, 3);
    split_ = new QCheckBox("power sharing Input+Control", &form_);
    split_->setObjectName("CheckBox_leistungsteilung");
    WithHint(split_, 8720);
    grid->addWidget(split_, 5, 0, 1, 2);
    auto label = [this](const char* name, uint16_t help) {
      auto* l = new QLabel(&form_);
      l->setObjectName(name);
      if (help) l->setToolTip(Screen(foundation::GetHelpString(help)));
      return l;
    };
    nabtr_ = label("Label_nabtr", 8710);
    np_ = label("Label_np", 8715);
    i0i_ = label("Label_i0i", 0);
    i0e_ = label("Label_i0e", 0);
    grid->addWidget(nabtr_, 6, 0, 1, 2);
    grid->addWidget(np_, 7, 0, 1, 2);
    grid->addWidget(i0i_, 6, 2);
    grid->addWidget(i0e_, 7, 2);

    auto* presets = new QHBoxLayout;
    for (const char* p : {"1", "2", "3", "4", "R"}) {
      QPushButton* b = form_.Button(QString("Button_preset") + p, p);
      presets->addWidget(b);
      QObject::connect(b, &QPushButton::clicked, &form_, [this, p] { Preset(*p); });
    }
    grid->addLayout(presets, 5, 2, 1, 2);

    ButtonRow buttons(&form_, [this] { return Store(); }, [] { kernel::CalcGearSet(); });
    ok_ = buttons.Ok();
    calc_ = buttons.Calc("Button_calc", [this] {
      kernel::CalcGearSet();
      CalcDriveKinematics();
    });
    update_ = buttons.Add(form_.Button("Button_update", "Calc. n, np"));
    QObject::connect(update_, &QPushButton::clicked, &form_, [this] { CalcDriveKinematics(); });
    buttons.HelpText(6710);
    grid->addLayout(buttons.Finish(), 8, 0, 1, 4);
    form_.setLayout(grid);

    Connect();
    Fill();
    ShowStationaryRatios();
  }

  bool Run() { return form_.exec() == QDialog::Accepted; }

 private:
  void Connect() {
    for (RadioGroup* g : {&in_, &out_, &control_})
      QObject::connect(g->group, &QButtonGroup::idToggled, &form_, [this](int, bool on) {
        if (!on) return;
        UpdateDriveButtons();
        HideDriveResults();
      });
    QObject::connect(npt_.group, &QButtonGroup::idToggled, &form_, [this](int, bool on) {
      if (on) Complete();
    });
    for (QLineEdit* e : {n_, t_, p_})
      QObject::connect(e, &QLineEdit::textChanged, &form_, [this] {
        Complete();
        UpdateDriveButtons();
        HideDriveResults();
      });
    QObject::connect(ncontrol_, &QLineEdit::textChanged, &form_, [this] { HideDriveResults(); });
    QObject::connect(blocked_, &QCheckBox::toggled, &form_, [this](bool on) {
      if (on) {
        form_.SetValue(ncontrol_, 0);
        ncontrol_->setEnabled(false);
        split_->setChecked(false);
      } else {
        ncontrol_->setEnabled(true);
      }
      HideDriveResults();
    });
  }

  // Shows the stored drive: n, T and P as stored, none of them derived again from the others.
  void Fill() {
    completing_ = true;
    in_.SetIndex(Doc().GearSetData.DriveIn - 1);
    out_.SetIndex(Doc().GearSetData.DriveOut - 1);
    control_.SetIndex(Doc().GearSetData.DriveControlled - 1);
    free_.SetIndex(Doc().GearSetData.DriveFree - 1);
    form_.SetValue(n_, Doc().GearSetData.nIn);
    form_.SetValue(t_, Doc().GearSetData.TIn);
    form_.SetValue(p_, Doc().GearSetData.PIn);
    form_.SetValue(ncontrol_, Doc().GearSetData.nControlled);
    // Without an input speed no ratio is defined: "-" rather than the 0 the kinematics leave.
    const QString ratio = Doc().GearSetData.nIn == 0 ? QString("-") : RealText(Doc().GearSetData.iTotal);
    nabtr_->setText("n out = " + RealText(Doc().GearSetData.nOut) + " /min   (i= " + ratio + ")");
    np_->setText("npi = " + RealText(Doc().GearSetData.nPi) + " /min   npe = " + RealText(Doc().GearSetData.nPe) + " /min");
    nabtr_->setVisible(true);
    np_->setVisible(true);
    npt_.SetIndex(kernel::Doc().PairOperatingData.NPTInputMode - 1);
    blocked_->setChecked(Doc().GearSetData.DriveDialogFlag != 0);
    split_->setChecked(Doc().GearSetData.PowerSplit != 0);
    Complete();  // the enabling only
    completing_ = false;
  }

  // The stationary ratios from the stored tooth counts; "?" without a sun tooth count.
  void ShowStationaryRatios() {
    const Real zH = Doc().GearSet.z[kernel::kMemberH];
    auto i0i = GuardedQuotient(-zH, Doc().GearSet.z[kernel::kMemberSi]);
    auto i0e = GuardedQuotient(zH, Doc().GearSet.z[kernel::kMemberSe]);
    i0i_->setText("i0i = " + (i0i ? RealText(*i0i) : "?"));
    i0e_->setText("i0e = " + (i0e ? RealText(*i0e) : "?"));
  }

  bool Store() {
    if (!form_.ValidateInputs()) return false;
    // A group without a choice keeps its stored code.
    auto code = [](const RadioGroup& g, int16_t* target) {
      if (g.Index() >= 0) *target = static_cast<int16_t>(g.Index() + 1);
    };
    code(in_, &Doc().GearSetData.DriveIn);
    code(out_, &Doc().GearSetData.DriveOut);
    code(control_, &Doc().GearSetData.DriveControlled);
    code(free_, &Doc().GearSetData.DriveFree);
    Doc().GearSetData.nIn = form_.Value(n_);
    Doc().GearSetData.PIn = form_.Value(p_);
    Doc().GearSetData.TIn = form_.Value(t_);
    Doc().GearSetData.nControlled = form_.Value(ncontrol_);
    code(npt_, &kernel::Doc().PairOperatingData.NPTInputMode);
    Doc().GearSetData.DriveDialogFlag = blocked_->isChecked() ? 1 : 0;
    Doc().GearSetData.PowerSplit = split_->isChecked() ? 1 : 0;
    return true;
  }

  void UpdateDriveButtons() {
    const int in = in_.Index(), out = out_.Index(), control = control_.Index();
    // A drive no OK would take is not stored by "Calc. n, np" either.
    if (in < 0 || out < 0 || control < 0 || in == out || control == in || control == out) {
      ok_->setEnabled(false);
      calc_->setEnabled(false);
      update_->setEnabled(false);
      return;
    }
    update_->setEnabled(true);
    free_.SetIndex(6 - in - out - control);
    bool vn = false, vp = false;
    const Real n = form_.Value(n_, &vn), p = form_.Value(p_, &vp);
    const bool enabled = vn && vp && n != 0 && p != 0;
    ok_->setEnabled(enabled);
    calc_->setEnabled(enabled);
  }

  void HideDriveResults() {
    nabtr_->setVisible(false);
    np_->setVisible(false);
  }

  void CalcDriveKinematics() {
    if (!Store()) return;
    // What the drive forms from the values typed (a torque of 0 from the power and the speed), as
    // every calculation forms it, is shown.
    kernel::FormDerivedDriveValues(&Doc().GearSetData, kernel::Doc().PairOperatingData.NPTInputMode);
    kernel::CalcSetKinematics();
    Fill();
  }

  // The form stores its n/T/P choice: what it derives, every load forms again.
  void Complete() { CompleteDriveEdits(&form_, npt_, n_, t_, p_, &completing_, true); }

  void Preset(char which) {
    // input, output, control (item indexes), locked
    struct Row {
      int in, out, control;
      bool locked;
    };
    Row row{0, 2, 1, true};
    switch (which) {
      case '2': row = {0, 2, 3, true}; break;
      case '3': row = {0, 2, 1, false}; break;
      case '4': row = {1, 2, 3, true}; break;
      case 'R': row = {3, 2, 1, true}; break;
      default: break;
    }
    in_.SetIndex(row.in);
    out_.SetIndex(row.out);
    control_.SetIndex(row.control);
    blocked_->setChecked(row.locked);
    if (which == '3') {
      form_.SetValue(ncontrol_, form_.Value(n_));
      split_->setChecked(true);
    }
    CalcDriveKinematics();
  }

  FormDialog form_;
  RadioGroup in_, out_, control_, free_, npt_;
  QLineEdit *n_, *t_, *p_, *ncontrol_;
  QCheckBox *blocked_, *split_;
  QLabel *nabtr_, *np_, *i0i_, *i0e_;
  QPushButton *ok_, *calc_, *update_ = nullptr;
  bool completing_ = false;
};

}  // namespace

bool EditDrive() {
  return RunStoringOnlyOnOk([] {
    DriveForm form;
    return form.Run();
  });
}

}  // namespace qir8::input::qt
