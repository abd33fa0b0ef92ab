// Helpers the input forms share: the screen text of an OEM text, a radio group built in code and
// the row of buttons below a form. A radio group is a QGroupBox named as the form names it; its
// buttons are <name>1, <name>2 ... (item index + 1), in one exclusive QButtonGroup whose ids are
// the item indexes.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "foundation/codepage.h"
#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/qt/form_kit.h"
#include "foundation/real.h"
#include "input/drive_input.h"
#include "kernel/document.h"

namespace qir8::input::qt {

// The names every input form uses.
namespace fd = foundation;
using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;
using foundation::qt::FormDialog;
using foundation::qt::Quantity;
using foundation::qt::SpinButton;

inline QString Screen(const std::string& oem) {
  return QString::fromUtf8(foundation::ToScreenText(oem).c_str());
}

// The RealStr text of x, for a value the form only shows.
inline QString RealText(Real x) { return QString::fromStdString(foundation::RealStr(x)); }

// The screen text of help text helpNumber, as a control's tool tip shows it.
inline QString Hint(uint16_t helpNumber) { return Screen(foundation::GetHelpString(helpNumber)); }

// The control with help text helpNumber as its tool tip.
inline QWidget* WithHint(QWidget* control, uint16_t helpNumber) {
  control->setToolTip(Hint(helpNumber));
  return control;
}

struct RadioGroup {
  QGroupBox* box = nullptr;
  QButtonGroup* group = nullptr;
  int Index() const { return group->checkedId(); }
  // Checks item index (fires the group's toggled handlers as a click would); -1 clears.
  void SetIndex(int index) const {
    if (QAbstractButton* b = group->button(index)) {
      b->setChecked(true);
    } else if (QAbstractButton* c = group->checkedButton()) {
      group->setExclusive(false);
      c->setChecked(false);
      group->setExclusive(true);
    }
  }
};

inline RadioGroup MakeRadioGroup(QWidget* parent, const QString& name, const QString& caption,
                                 const QStringList& items) {
  RadioGroup g;
  g.box = new QGroupBox(caption, parent);
  g.box->setObjectName(name);
  g.group = new QButtonGroup(g.box);
  auto* layout = new QVBoxLayout(g.box);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], g.box);
    button->setObjectName(name + QString::number(i + 1));
    g.group->addButton(button, i);
    layout->addWidget(button);
  }
  return g;
}

// The captions of the three buttons that choose which of n, T and P follows from the other two.
inline QStringList DeriveCaptions() { return {"n from T, P", "T from n, P", "P from n, T"}; }

// Speed n, torque T and power P of the drive: the one the group npt marks (kDeriveN, kDeriveT,
// kDeriveP) is disabled and follows from the other two while all three are readable. *busy guards
// against the change handlers the derived value fires; a form sets it while it fills its edits, so
// that showing the stored values never recomputes one of them (only the enabling follows).
// formedOnLoad: the choice is the project's n/T/P choice, so every load forms the derived value
// again from the other two.
inline void CompleteDriveEdits(FormDialog* form, const RadioGroup& npt, QLineEdit* n,
                               QLineEdit* t, QLineEdit* p, bool* busy, bool formedOnLoad) {
  const int index = npt.Index();
  n->setEnabled(index != kDeriveN);
  t->setEnabled(index != kDeriveT);
  p->setEnabled(index != kDeriveP);
  if (*busy) return;
  *busy = true;
  bool v[3] = {};
  Real nValue = form->Value(n, &v[0]), tValue = form->Value(t, &v[1]),
                   pValue = form->Value(p, &v[2]);
  // The derived value is checked at OK against its range as if typed, and a refusal names the power
  // (the torque where the power is derived) with what it gives: what the project file's load would
  // refuse. One every load forms again from the other two need not keep its digits in the file.
  if (v[0] && v[1] && v[2] && CompleteDriveValues(index, &nValue, &tValue, &pValue)) {
    if (index == kDeriveN) form->SetDerivedValue(n, nValue, p, formedOnLoad);
    if (index == kDeriveT) form->SetDerivedValue(t, tValue, p, formedOnLoad);
    if (index == kDeriveP) form->SetDerivedValue(p, pValue, t, formedOnLoad);
  }
  *busy = false;
}

// Runs a form that stores before its OK (live handlers, Calc, a button that stores first): true for
// OK. After Cancel, Esc or the frame's close the document is put back as the form found it (and the
// window's quick view drawn again, where there is one, when something had changed), so that only OK
// stores; AbortFlag is 1 then.
template <class Run>
bool RunStoringOnlyOnOk(Run run) {
  const kernel::Document before = kernel::Doc();
  if (run()) return true;
  if (!(kernel::Doc() == before)) {
    kernel::Doc() = before;
    // A Calc may have drawn the set as the form held it: the window shows the set kept.
    if (foundation::ProgramHooks.RedrawQuickView) foundation::ProgramHooks.RedrawQuickView();
  }
  CurrentCalc().AbortFlag = 1;
  return false;
}

// What the user typed into a field of the form (the value shown typed again included, or the field
// emptied) is the user's: the bound data StoreBound stores from edited fields, and through
// TakeTyped the data a form stores itself, are marked so (kernel::TakeTypedInput).
inline void TypedFieldsAreTheUsers(FormDialog* form) {
  form->OnTyped([](const void* datum) { kernel::TakeTypedInput(&kernel::Doc(), datum); });
}
inline void TakeTyped(const FormDialog& form, QLineEdit* edit, const void* datum) {
  if (form.Edited(edit)) kernel::TakeTypedInput(&kernel::Doc(), datum);
}

// The store step of a form whose fields are all bound: the unreadable-input rule, then every
// bound edit into its datum.
inline std::function<bool()> StoreBoundFields(FormDialog* form) {
  return [form] {
    if (!form->ValidateInputs()) return false;
    form->StoreBound();
    return true;
  };
}

// The button row of an input form, left to right: OK, Cancel, then the buttons in the order they
// are added. Cancel is made by Finish, after the others, so the tab order runs OK, the added
// buttons, Cancel, as the forms have it. store validates and stores the form (false: refused,
// nothing stored); it serves OK, Calc and "mm <--> inch".
class ButtonRow {
 public:
  // afterOk runs after OK's store (may be empty).
  ButtonRow(FormDialog* form, std::function<bool()> store,
            std::function<void()> afterOk, const QString& okName = "Button_ok")
      : form_(form), store_(std::move(store)), layout_(new QHBoxLayout) {
    ok_ = form_->Button(okName, "OK");
    form_->ConnectOk(ok_, store_, std::move(afterOk));
    layout_->addWidget(ok_);
  }

  // "Calc": store, then calc; the form stays open.
  QPushButton* Calc(const QString& name, std::function<void()> calc) {
    QPushButton* button = Add(form_->Button(name, "Calc"));
    form_->ConnectCalc(button, store_, std::move(calc));
    return button;
  }
  // "mm <--> inch": store, toggle the unit system, then fill refills the form.
  QPushButton* UnitToggle(std::function<void()> fill) {
    QPushButton* button = Add(form_->Button("Button_metric", "mm <--> inch"));
    form_->ConnectUnitToggle(button, store_, std::move(fill));
    return button;
  }
  QPushButton* HelpText(uint16_t helpNumber, const QString& name = "Button_help",
                        const QString& caption = "&Help Text") {
    QPushButton* button = Add(form_->Button(name, caption));
    form_->ConnectHelpText(button, helpNumber);
    return button;
  }
  // "Aux. &Image": the help picture helpNumber.
  QPushButton* HelpPicture(uint16_t helpNumber) {
    QPushButton* button = Add(form_->Button("Button_hilfebild", "Aux. &Image"));
    form_->ConnectHelpPicture(button, helpNumber);
    return button;
  }
  // A button of the form's own, appended to the row.
  QPushButton* Add(QPushButton* button) {
    layout_->addWidget(button);
    return button;
  }

  QPushButton* Ok() const { return ok_; }
  // The row's layout (a form may put a stretch or a tool button around the buttons).
  QHBoxLayout* Layout() const { return layout_; }

  // Makes Cancel, puts it just right of OK and hands over the layout.
  QHBoxLayout* Finish(const QString& cancelName = "Button_cancel") {
    layout_->insertWidget(layout_->indexOf(ok_) + 1, form_->CancelButton(cancelName));
    return layout_;
  }

 private:
  FormDialog* form_;
  std::function<bool()> store_;
  QHBoxLayout* layout_;
  QPushButton* ok_;
};

}  // namespace qir8::input::qt
