// The base of the drawing-settings forms: a QDialog whose Cancel, Esc and close set AbortFlag := 1,
// with the plain push buttons of their button rows, the help button that shows a help text and
// clears AbortFlag again, and number edits that give back the exact value they show while their
// text is untouched (OK without an edit keeps the drawing values bit for bit). Qt Widgets; nothing
// here throws.
#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "foundation/field_ranges.h"
#include "foundation/generic_dialogs.h"
#include "foundation/help_texts.h"
#include "foundation/program_state.h"
#include "foundation/qt/form_kit.h"
#include "foundation/real.h"

namespace qir8::shell::qt {

class SettingsForm : public QDialog {
 public:
  using QDialog::QDialog;

 protected:
  void reject() override {
    foundation::CurrentCalc().AbortFlag = 1;
    QDialog::reject();
  }

  // A push button named name, appended to row; Enter never presses it unless it is the default.
  QPushButton* Button(QHBoxLayout* row, const char* name, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
  }

  // A new row with OK (the default button, runs ok) and Cancel.
  QHBoxLayout* OkCancelRow(std::function<void()> ok) {
    auto* row = new QHBoxLayout;
    QPushButton* okButton = Button(row, "Button_ok", "OK");
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, std::move(ok));
    connect(Button(row, "Button_cancel", "Cancel"), &QPushButton::clicked, this, [this] { reject(); });
    return row;
  }

  // Shows text, the display form of value, in edit and keeps value as the edit's exact value.
  void ShowValue(QLineEdit* edit, const std::string& text, foundation::Real value) {
    edit->setText(QString::fromStdString(text));
    shown_.insert(edit, Shown{edit->text(), value});
  }
  // The value to store from edit: the exact value shown while the text is as the form set it
  // (not checked: what the record holds is kept as it is), else the typed text by ReadEdit's rule
  // (false after its message: nothing may be stored).
  bool ReadValue(QLineEdit* edit, foundation::qt::Quantity quantity, foundation::Real min,
                 foundation::Real max, foundation::Real* value) const {
    const auto shown = shown_.constFind(edit);
    if (shown != shown_.constEnd() && shown->text == edit->text()) {
      *value = shown->value;
      return true;
    }
    return foundation::qt::ReadEdit(edit, quantity, min, max, value);
  }
  // ReadValue within the edit's row of the field table for this form.
  bool ReadValue(QLineEdit* edit, foundation::qt::Quantity quantity, foundation::Real* value) const {
    const foundation::FieldRange* r =
        foundation::FindFieldRange(objectName().toStdString(), edit->objectName().toStdString());
    return ReadValue(edit, quantity, r ? r->min : -foundation::kTypedNumberLimit,
                     r ? r->max : foundation::kTypedNumberLimit, value);
  }

  // "Button_help": shows help text helpNumber; the form stays open.
  void HelpButton(QHBoxLayout* row, const char* caption, uint16_t helpNumber) {
    connect(Button(row, "Button_help", caption), &QPushButton::clicked, this, [helpNumber] {
      foundation::ShowHelp(helpNumber, 1);
      foundation::CurrentCalc().AbortFlag = 0;
    });
  }

 private:
  struct Shown {
    QString text;
    foundation::Real value;
  };
  QHash<QLineEdit*, Shown> shown_;
};

}  // namespace qir8::shell::qt
