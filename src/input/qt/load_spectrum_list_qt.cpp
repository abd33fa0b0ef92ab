// The load-spectrum list editor and its item dialog. The editor runs in passes: each pass rebuilds
// the item lines, shows the list dialog and carries out the command its button names; the item
// operations themselves are the plain functions of spectrum_clipboard.h. The item dialog's derived
// mode works in the internal units (n 1/min, T Nm, P kW, t min); only torque T and cycles N of the
// step are stored, every other field is a working field of the dialog.
#include "input/qt/load_spectrum_list_qt.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/generic_dialogs.h"
#include "foundation/help_texts.h"
#include "foundation/message_help.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "input/load_spectrum_file.h"
#include "input/qt/dialog_parts.h"
#include "input/spectrum_clipboard.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/life.h"

namespace qir8::input::qt {

namespace {

using kernel::Doc;

// The list dialog's action codes.
enum Action : int {
  kReturn = 0,
  kNew = 1,
  kInsert = 2,
  kDelete = 3,
  kFactors = 6,
  kLoad = 7,
  kSave = 8,
  kModify = 9,
  kDoubleClick = 10,
};

// TForm_einarray: the item lines, the list commands as buttons. Every command button closes the
// dialog with its action code; Help, Aux. Image and Error Messages keep it open.
class ListForm {
 public:
  ListForm(const std::vector<std::string>& lines, int32_t preselected)
      : form_("TForm_einarray", fd::qt::RegisteredMainWindow()) {
    form_.setWindowTitle(Screen(ProgramState.ProductName + " load spectrum"));
    auto* layout = new QHBoxLayout(&form_);
    list_ = new QListWidget(&form_);
    list_->setObjectName("ListBox1");
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setMinimumSize(460, 320);
    for (const std::string& line : lines) list_->addItem(Screen(line));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    if (preselected >= 1 && preselected <= list_->count()) list_->setCurrentRow(preselected - 1);
    QObject::connect(list_, &QListWidget::itemDoubleClicked, &form_, [this](QListWidgetItem* item) {
      list_->setCurrentItem(item);
      Close(kDoubleClick);
    });
    layout->addWidget(list_);

    auto* buttons = new QVBoxLayout;
    auto command = [&](const char* name, const std::string& caption, Action action) {
      QPushButton* b = form_.Button(name, Screen(caption));
      QObject::connect(b, &QPushButton::clicked, &form_, [this, action] { Close(action); });
      buttons->addWidget(b);
      return b;
    };
    QPushButton* ok = form_.Button("Button_ok", "OK");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &form_, [this] {
      CurrentCalc().AbortFlag = 0;
      action_ = kReturn;
      form_.accept();
    });
    buttons->addWidget(ok);
    buttons->addWidget(form_.CancelButton("Button_cancel"));
    command("Button_neu", "&New", kNew);
    command("Button_aendern", "&Modify", kModify);
    command("Button_einfuegen", "&Insert", kInsert);
    command("Button_loeschen", "&Delete", kDelete);
    command("Button_156", "LC-Factor", kFactors);
    command("Button_157", "load", kLoad);
    command("Button_158", "save", kSave);
    QPushButton* help = form_.Button("Button_help", "&Help");
    QObject::connect(help, &QPushButton::clicked, &form_, [] {
      fd::ShowHelp(0, 1);
      CurrentCalc().AbortFlag = 0;
    });
    QPushButton* picture = form_.Button("Button_hilfebild", "Aux. &Image");
    QObject::connect(picture, &QPushButton::clicked, &form_, [this] {
      fd::ShowHelp(0, 2);
      CurrentCalc().AbortFlag = 0;
      form_.BringToFront();
    });
    QPushButton* error = form_.Button("Button_error", "&Error Messages");
    QObject::connect(error, &QPushButton::clicked, &form_, [] {
      fd::ShowCalcMessages();
      CurrentCalc().AbortFlag = 0;
    });
    error->setVisible(fd::CurrentCalc().CalcMessageList.Count > 0);
    buttons->addWidget(help);
    buttons->addWidget(picture);
    buttons->addWidget(error);
    buttons->addStretch();
    layout->addLayout(buttons);
    // New selects the line after the last item, so that the next pass preselects the new step.
    count_ = static_cast<int32_t>(lines.size());
  }

  // False after Cancel (AbortFlag set).
  bool Run() {
    action_ = kReturn;
    form_.exec();
    return CurrentCalc().AbortFlag == 0;
  }
  int action() const { return action_; }
  int32_t selected() const { return selected_; }

 private:
  // The selected line (a current line the user has not selected counts as none).
  void Close(Action action) {
    const QList<QListWidgetItem*> chosen = list_->selectedItems();
    selected_ = chosen.isEmpty() ? 0 : list_->row(chosen.front()) + 1;
    if (action == kNew) selected_ = count_ + 1;
    CurrentCalc().AbortFlag = 0;
    action_ = action;
    form_.accept();
  }

  FormDialog form_;
  QListWidget* list_ = nullptr;
  int action_ = kReturn;
  int32_t selected_ = 0;
  int32_t count_ = 0;
};

// TForm_lki: one load step k of the working spectrum.
class ItemForm {
 public:
  explicit ItemForm(int32_t k) : form_("TForm_lki", fd::qt::RegisteredMainWindow()), k_(k) {
    guard_ = true;
    auto* grid = new QGridLayout(&form_);
    int row = 0;
    auto label = [&](const char* name, const std::string& text, int r, int c) {
      auto* l = new QLabel(Screen(text), &form_);
      l->setObjectName(name);
      grid->addWidget(l, r, c);
      return l;
    };

    // A mode button across a row of its own.
    auto mode = [&](const char* name, const char* caption) {
      auto* button = new QRadioButton(caption, &form_);
      button->setObjectName(name);
      grid->addWidget(button, row++, 0, 1, 4);
      return button;
    };
    // A number field with its label to the left, in the current row.
    auto field = [&](const char* labelName, const std::string& text, const char* name,
                     Quantity quantity) {
      label(labelName, text, row, 0);
      QLineEdit* edit = form_.NumberEdit(name, quantity);
      grid->addWidget(edit, row, 1);
      return edit;
    };

    direct_ = mode("RadioButton1", "T, N");
    ti_ = field("Label_ti", "torque T1", "Edit_ti", Quantity::Torque);
    tiUnit_ = label("Label_tiu", fd::TorqueUnit(), row, 2);
    tn_ = form_.Button("Button_ti", "Tn");
    grid->addWidget(tn_, row++, 3);
    ni_ = field("Label_ni", "number of load changes N", "Edit_ni", Quantity::Plain);
    previousN_ = form_.Button("Button_ni", "<");
    grid->addWidget(previousN_, row++, 3);

    derived_ = mode("RadioButton2", "n, T, P, t");
    n_ = field("Label_n", "rot.speed n", "Edit_n", Quantity::Plain);
    label("Label_nu", "1/min", row++, 2);
    t_ = field("Label_t", "nominal torque T", "Edit_T", Quantity::Torque);
    tUnit_ = label("Label_tu", fd::TorqueUnit(), row, 2);
    // Kept hidden; it follows Edit_T's enabling.
    proposeT_ = form_.Button("Button_t", "<");
    proposeT_->setVisible(false);
    grid->addWidget(proposeT_, row++, 3);
    p_ = field("Label_p", "nominal power P", "Edit_p", Quantity::Plain);
    label("Label_pu", "kW", row++, 2);
    ntp_ = MakeRadioGroup(&form_, "RadioGroup_ntp", "", {"n", "T", "P"});
    grid->addWidget(ntp_.box, row - 3, 4, 3, 1);

    timeUnit_ = MakeRadioGroup(&form_, "RadioGroup_t", "", {"t [s]", "t [min]", "t [h]"});
    grid->addWidget(timeUnit_.box, row, 0, 3, 1);
    ts_ = form_.NumberEdit("Edit_ts", Quantity::Plain);
    tmin_ = form_.NumberEdit("Edit_tmin", Quantity::Plain);
    th_ = form_.NumberEdit("Edit_th", Quantity::Plain);
    const char* units[] = {"s", "min", "h"};
    QLineEdit* times[] = {ts_, tmin_, th_};
    for (int i = 0; i < 3; ++i) {
      grid->addWidget(times[i], row + i, 1);
      grid->addWidget(new QLabel(units[i], &form_), row + i, 2);
    }
    row += 3;
    e_ = Doc().PairOperatingData.e[1];
    label("Label_eingriffe", "tooth contacts per/rotation e = " + fd::RealStr(e_), row++, 0)
        ->setMinimumWidth(260);

    auto* bottom = new QHBoxLayout;
    auto* spin = new SpinButton("SpinButton1", &form_);
    spin->OnStep([this](int step) { Spin(step); });
    bottom->addWidget(spin);
    QPushButton* metric = form_.Button("Button_metric", "Nm <--> lbfin");
    form_.ConnectUnitToggle(metric, [this] { return StoreFields(); }, [this] { FillFields(); });
    bottom->addWidget(metric);
    QPushButton* ok = form_.Button("Button_ok", "OK");
    form_.ConnectOk(ok, [this] { return StoreFields(); }, nullptr);
    bottom->addWidget(ok);
    bottom->addWidget(form_.CancelButton("Button_cancel"));
    QPushButton* help = form_.Button("Button_help", "&Help");
    form_.ConnectHelpText(help, 6440);
    bottom->addWidget(help);
    QPushButton* picture = form_.Button("Button_hilfebild", "Aux. &Image");
    QObject::connect(picture, &QPushButton::clicked, &form_, [this] {
      if (!StoreFields()) return;
      fd::ShowHelp(6440, 2);
      CurrentCalc().AbortFlag = 0;
      form_.BringToFront();
    });
    bottom->addWidget(picture);
    grid->addLayout(bottom, row, 0, 1, 5);

    QObject::connect(tn_, &QPushButton::clicked, &form_,
                     [this] { form_.SetValue(ti_, NominalItemTorque()); });
    QObject::connect(previousN_, &QPushButton::clicked, &form_, [this] {
      if (k_ >= 2) form_.SetValue(ni_, Doc().PairOperatingData.LoadSpectrumItems[k_ - 1].N);
    });
    for (QRadioButton* b : {direct_, derived_})
      QObject::connect(b, &QRadioButton::toggled, &form_, [this](bool on) {
        if (on) ModeChanged();
      });
    for (const RadioGroup* g : {&ntp_, &timeUnit_})
      QObject::connect(g->group, &QButtonGroup::idToggled, &form_, [this](int, bool on) {
        if (on) ModeChanged();
      });
    // Which edits start a recalculation: not the calculated one of n, T, P; a time only in its
    // chosen unit; torque and cycles of the step only in the direct mode.
    auto onChange = [this](QLineEdit* edit, auto when) {
      QObject::connect(edit, &QLineEdit::textChanged, &form_, [this, when] {
        if (when()) Recalculate();
      });
    };
    onChange(n_, [this] { return ntp_.Index() != 0; });
    onChange(t_, [this] { return ntp_.Index() != 1; });
    onChange(p_, [this] { return ntp_.Index() != 2; });
    onChange(ts_, [this] { return timeUnit_.Index() == 0; });
    onChange(tmin_, [this] { return timeUnit_.Index() == 1; });
    onChange(th_, [this] { return timeUnit_.Index() == 2; });
    onChange(ti_, [this] { return direct_->isChecked(); });
    onChange(ni_, [this] { return direct_->isChecked(); });

    direct_->setChecked(true);
    FillFields();
    UpdateEnabling();
  }

  // False after Cancel.
  bool Run() { return form_.exec() == QDialog::Accepted; }

 private:
  kernel::LoadSpectrumItem& Item() { return Doc().PairOperatingData.LoadSpectrumItems[k_]; }

  void FillFields() {
    guard_ = true;
    tiUnit_->setText(Screen(fd::TorqueUnit()));
    tUnit_->setText(Screen(fd::TorqueUnit()));
    form_.SetValue(ti_, Item().T);
    form_.SetValue(t_, Item().T);
    form_.SetValue(ni_, Item().N);
    form_.setWindowTitle(Screen("item " + fd::IntStr(k_)));
    ntp_.SetIndex(0);
    timeUnit_.SetIndex(0);
    direct_->setChecked(true);
    form_.SetValue(p_, Doc().PairOperatingData.P);
    guard_ = false;
    UpdateEnabling();
    Recalculate();
  }

  // Torque and cycles of the step; a text that is not a number refuses the store, and so do load
  // changes of 0 (a new slot's start value too): that would be no load step.
  bool StoreFields() {
    if (!form_.ValidateInputs()) return false;
    if (form_.Value(ni_) == 0) {
      fd::ShowErrorBox(form_.RangeMessage(ni_));
      ni_->setFocus();
      ni_->selectAll();
      return false;
    }
    Item().T = form_.Value(ti_);
    Item().N = form_.Value(ni_);
    return true;
  }

  void Spin(int step) {
    const int32_t n = Doc().PairOperatingData.LoadSpectrumCount;
    if (k_ < 1 || k_ > n) return;
    if (!StoreFields()) return;
    if (step < 0 && k_ > 1) --k_;
    if (step > 0 && k_ < n) ++k_;
    FillFields();
  }

  void ModeChanged() {
    if (guard_) return;
    UpdateEnabling();
    Recalculate();
  }

  void UpdateEnabling() {
    const bool direct = direct_->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ti_), static_cast<QWidget*>(ni_),
                       static_cast<QWidget*>(tn_), static_cast<QWidget*>(previousN_)})
      w->setEnabled(direct);
    ntp_.box->setEnabled(!direct);
    timeUnit_.box->setEnabled(!direct);
    const int calculated = ntp_.Index();
    n_->setEnabled(!direct && calculated != 0);
    t_->setEnabled(!direct && calculated != 1);
    proposeT_->setEnabled(t_->isEnabled());
    p_->setEnabled(!direct && calculated != 2);
    const int unit = timeUnit_.Index();
    ts_->setEnabled(!direct && unit == 0);
    tmin_->setEnabled(!direct && unit == 1);
    th_->setEnabled(!direct && unit == 2);
  }

  // n, T or P from the other two, by the choice in RadioGroup_ntp.
  void CalcSpeedTorquePower() {
    const Real n = form_.Value(n_), T = form_.Value(t_), P = form_.Value(p_);
    switch (ntp_.Index()) {
      case 0:
        if (T > 0) form_.SetValue(n_, SpeedFromPowerTorque(P, T));
        break;
      case 1:
        if (n > 0) form_.SetValue(t_, TorqueFromPowerSpeed(P, n));
        break;
      case 2: form_.SetValue(p_, PowerFromSpeedTorque(n, T)); break;
      default: break;
    }
  }

  // The other two running times from the chosen one.
  void CalcTimeUnits() {
    switch (timeUnit_.Index()) {
      case 0: {
        const Real tMin = form_.Value(ts_) / 60;
        form_.SetValue(tmin_, tMin);
        form_.SetValue(th_, tMin / 60);
        break;
      }
      case 1: {
        const Real tMin = form_.Value(tmin_);
        form_.SetValue(ts_, tMin * 60);
        form_.SetValue(th_, tMin / 60);
        break;
      }
      case 2: {
        const Real tH = form_.Value(th_);
        form_.SetValue(tmin_, tH * 60);
        form_.SetValue(ts_, tH * 3600);
        break;
      }
      default: break;
    }
  }

  // The texts this sets in code would start it again; one pass is the whole calculation.
  void Recalculate() {
    if (guard_ || busy_) return;
    busy_ = true;
    if (direct_->isChecked()) {
      guard_ = true;
      if (ntp_.Index() == 1) ntp_.SetIndex(0);
      guard_ = false;
      form_.SetValue(t_, form_.Value(ti_));
      CalcSpeedTorquePower();
      guard_ = true;
      ntp_.SetIndex(1);
      guard_ = false;
      const Real n = form_.Value(n_);
      // Without tooth contacts (or speed) the times stay as they were.
      if (n > 0 && e_ > 0) {
        const Real tMin = MinutesFromCycles(form_.Value(ni_), n, e_);
        form_.SetValue(tmin_, tMin);
        form_.SetValue(ts_, tMin * 60);
        CalcTimeUnits();
      }
    } else {
      CalcSpeedTorquePower();
      CalcTimeUnits();
      form_.SetValue(ti_, form_.Value(t_));
      form_.SetValue(ni_, CyclesFromMinutes(form_.Value(tmin_), form_.Value(n_), e_));
    }
    busy_ = false;
  }

  FormDialog form_;
  int32_t k_;
  Real e_ = 0;
  bool guard_ = false;  // filling: no recalculation
  bool busy_ = false;   // inside a recalculation
  QRadioButton* direct_ = nullptr;
  QRadioButton* derived_ = nullptr;
  QLineEdit* ti_ = nullptr;
  QLineEdit* ni_ = nullptr;
  QLineEdit* n_ = nullptr;
  QLineEdit* t_ = nullptr;
  QLineEdit* p_ = nullptr;
  QLineEdit* ts_ = nullptr;
  QLineEdit* tmin_ = nullptr;
  QLineEdit* th_ = nullptr;
  QLabel* tiUnit_ = nullptr;
  QLabel* tUnit_ = nullptr;
  QPushButton* tn_ = nullptr;
  QPushButton* previousN_ = nullptr;
  QPushButton* proposeT_ = nullptr;
  RadioGroup ntp_;
  RadioGroup timeUnit_;
};

// The item lines 1..n, also as ItemText for the choices.
std::vector<std::string> ItemLines(int32_t n) {
  std::vector<std::string> lines;
  for (int32_t i = 1; i <= n; ++i) {
    lines.push_back(LoadSpectrumItemLine(Doc().PairOperatingData.LoadSpectrumItems, i));
    if (i <= fd::kItemTextCount) ProgramState.ItemText[static_cast<size_t>(i)] = lines.back();
  }
  return lines;
}

// The position of a command: the selected line, or the user's choice among the n items when
// nothing (or no item) is selected. False when the choice was cancelled.
bool Position(const std::string& prompt, int32_t selected, int32_t n, int32_t* p) {
  if (selected >= 1 && selected <= n) {
    *p = selected;
    return true;
  }
  ItemLines(n);
  uint16_t choice = 1;
  fd::ChooseItem(prompt, n, &choice);
  if (CurrentCalc().AbortFlag) return false;
  *p = choice;
  return true;
}

// The item dialog for step k. A Cancel ends the editor with AbortFlag clear (the step keeps what
// it held); false then.
bool EditItem(int32_t k) {
  fd::SetHelpNumber(6440);
  ItemForm form(k);
  if (form.Run()) return true;
  CurrentCalc().AbortFlag = 0;
  return false;
}

// One error box, AbortFlag := 1.
void Refuse(const std::string& message) {
  fd::ShowErrorIfEnabled(message);
  CurrentCalc().AbortFlag = 1;
}

// After a new or inserted step: the grown count n is stored and step k opened; a step that could
// not be added shows why and ends the editor. A step left by Cancel without load changes (a new
// slot's start value) is no load step and goes again. Returns whether the editor runs on.
bool EditAddedItem(bool added, const std::string& message, int32_t n, int32_t k) {
  if (!added) {
    Refuse(message);
    return false;
  }
  auto& o = Doc().PairOperatingData;
  o.LoadSpectrumCount = n;
  if (EditItem(k)) return true;
  if (!kernel::IsLoadStep(o.LoadSpectrumItems[static_cast<size_t>(k)])) {
    DeleteLoadSpectrumItem(&o.LoadSpectrumItems, &n, k);
    o.LoadSpectrumCount = n;
  }
  return false;
}

// Asks for one multiplier of the spectrum; false when the user cancelled.
bool AskFactor(const char* prompt, Real* factor) {
  fd::SetHelpNumber(6480);
  fd::InputReal(prompt, factor, 1e-12L, 1e12L);
  return CurrentCalc().AbortFlag == 0;
}

}  // namespace

bool EditLoadSpectrumList() {
  auto& o = Doc().PairOperatingData;
  Real fN = 1, fT = 1;
  int32_t selected = 0;
  CurrentCalc().AbortFlag = 0;
  for (;;) {
    o.LoadSpectrumCount = std::clamp<int32_t>(o.LoadSpectrumCount, 0, kMaxLoadSpectrumItems);
    int32_t n = o.LoadSpectrumCount;
    fd::SetHelpNumber(6400);
    int action = kReturn;
    {
      ListForm list(ItemLines(n), selected);
      if (!list.Run()) break;  // Cancel: AbortFlag stays set
      action = list.action();
      selected = list.selected();
    }
    bool next = true;  // another pass
    switch (action) {
      case kNew:
      case kModify:
      case kDoubleClick: {
        int32_t k = action == kNew ? n + 1 : std::max<int32_t>(selected, 1);
        if (k <= n) {
          next = EditItem(k);
          break;
        }
        // A new step (also Modify with no items to modify).
        std::string message;
        const bool added = NewLoadSpectrumItem(&n, &k, &message);
        next = EditAddedItem(added, message, n, k);
        break;
      }
      case kInsert: {
        fd::SetHelpNumber(6410);
        int32_t p = 1, k = 0;
        if (n > 0 && !Position("where do you want to insert ?", selected, n, &p)) {
          next = false;
          break;
        }
        std::string message;
        const bool added = InsertLoadSpectrumItem(&o.LoadSpectrumItems, &n, p, &k, &message);
        next = EditAddedItem(added, message, n, k);
        break;
      }
      case kDelete: {
        if (n <= 0) break;
        fd::SetHelpNumber(6490);
        int32_t p = 0;
        if (!Position("select item to delete ...", selected, n, &p)) {
          next = false;
          break;
        }
        DeleteLoadSpectrumItem(&o.LoadSpectrumItems, &n, p);
        o.LoadSpectrumCount = n;
        break;
      }
      case kFactors: {
        if (!AskFactor("multiplikator for load changes", &fN)) {
          next = false;
          break;
        }
        ScaleLoadSpectrum(&o.LoadSpectrumItems, n, fN, 1);
        if (!AskFactor("multiplikator for torque data", &fT)) {
          next = false;
          break;
        }
        ScaleLoadSpectrum(&o.LoadSpectrumItems, n, 1, fT);
        break;
      }
      case kLoad: ReadLoadSpectrumFile(""); break;
      case kSave: WriteLoadSpectrumFile(""); break;
      default:
        // OK: the life-table row of the spectrum is confirmed or chosen.
        CurrentCalc().AbortFlag = 0;
        if (n > 0) kernel::SelectLifeMaterial(1);
        next = false;
        break;
    }
    if (!next || CurrentCalc().AbortFlag) break;
  }
  fd::ResetCursor();
  return CurrentCalc().AbortFlag == 0;
}

}  // namespace qir8::input::qt
