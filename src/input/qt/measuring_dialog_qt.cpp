// The measuring-sizes form. k is read as a number rounded to the nearest whole number; DM is a
// length in the display unit. The "<" buttons propose from the data as last stored and then show
// the stored data in both columns.
#include "input/qt/measuring_dialog_qt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/field_ranges.h"
#include "foundation/codepage.h"
#include "foundation/generic_dialogs.h"
#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "foundation/text_helpers.h"
#include "input/quality_input.h"
#include "input/qt/dialog_parts.h"
#include "input/qt/ok_calc_help_buttons.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/measuring_sizes.h"

namespace qir8::input::qt {

namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::qt::FormDialog;
using foundation::qt::Quantity;
using kernel::Doc;

class MeasuringForm {
 public:
  MeasuringForm() : form_("TForm_qir8mes", foundation::qt::RegisteredMainWindow()) {
    form_.setWindowTitle(
        Screen(ProgramState.ProductName + "  No. of teeth measured, Ball and pin diameters"));
    auto* grid = new QGridLayout;
    auto hint = [](QWidget* w, uint16_t n) {
      w->setToolTip(Screen(foundation::GetHelpString(n)));
      return w;
    };
    auto* headK = new QLabel("No. of teeth measured k", &form_);
    headK->setObjectName("Label_k");
    auto* headDm = new QLabel("Ball and pin diameters DM", &form_);
    headDm->setObjectName("Label_dm");
    hint(headK, 9020);
    hint(headDm, 9020);
    QPushButton* proposeK = form_.Button("Button_k", "<");
    QPushButton* proposeDm = form_.Button("Button_dm", "<");
    QToolButton* pictureK = form_.HelpPictureButton("Button_hbk", 9020);
    QToolButton* pictureDm = form_.HelpPictureButton("Button_hbdm", 9025);
    auto* headKRow = new QHBoxLayout;
    headKRow->addWidget(headK);
    headKRow->addWidget(proposeK);
    headKRow->addWidget(pictureK);
    auto* headDmRow = new QHBoxLayout;
    headDmRow->addWidget(headDm);
    headDmRow->addWidget(proposeDm);
    headDmRow->addWidget(pictureDm);
    grid->addLayout(headKRow, 0, 1);
    grid->addLayout(headDmRow, 0, 2);
    unit_ = new QLabel(&form_);
    unit_->setObjectName("Label_dmu");
    grid->addWidget(unit_, 0, 3);

    const char* rows[] = {"gear Si", "gear Pi", "gear Pe", "gear H", "gear Se"};
    const uint16_t hints[] = {4800, 4805, 4815, 4810, 4800};
    for (int i = 1; i <= 5; ++i) {
      auto* label = new QLabel(rows[i - 1], &form_);
      label->setObjectName("Label_rad" + QString::number(i));
      hint(label, hints[i - 1]);
      grid->addWidget(label, i, 0);
      k_[i] = form_.OwnEdit("Edit_k" + QString::number(i));
      dm_[i] = form_.NumberEdit("Edit_dm" + QString::number(i), Quantity::Length);
      // The row names the gear, the column the diameter: a message names both.
      form_.SetFieldCaption(dm_[i], std::string("Ball and pin diameter DM ") + rows[i - 1]);
      grid->addWidget(k_[i], i, 1);
      grid->addWidget(dm_[i], i, 2);
    }

    QObject::connect(proposeK, &QPushButton::clicked, &form_, [this] { ShowProposal(1); });
    QObject::connect(proposeDm, &QPushButton::clicked, &form_, [this] { ShowProposal(2); });

    auto* buttons = new QHBoxLayout;
    // OK and Calc keep the sizes as the form shows them (typed or proposed): the set calculation's
    // own proposal is switched off, so that it does not propose others in their place, and every
    // count shown is the user's, as if typed, so that no later edit forms it again.
    const auto storeAndKeep = [this] {
      for (int i = 1; i <= 5; ++i) form_.MarkTyped(k_[i]);
      if (!Store()) return false;
      Doc().PairOperatingData.AutoMeasuringSizes = 0;
      return true;
    };
    const auto [ok, calc, help] = MakeOkCalcHelpButtons(form_, storeAndKeep, [this] { Fill(); }, 9020);
    QPushButton* metric = form_.Button("Button_metric", "mm <--> inch");
    form_.ConnectUnitToggle(metric, [this] { return Store(); }, [this] { Fill(); });
    buttons->addWidget(ok);
    buttons->addWidget(form_.CancelButton("Button_cancel"));
    buttons->addWidget(help);
    buttons->addWidget(metric);
    buttons->addWidget(calc);
    grid->addLayout(buttons, 6, 0, 1, 4);
    form_.setLayout(grid);
    Fill();
  }

  bool Run() { return form_.exec() == QDialog::Accepted; }

 private:
  void Fill() { Fill(Doc().GearSet); }
  void Fill(const kernel::qir1type& g) {
    unit_->setText(Screen(foundation::LengthUnit()));
    for (int i = 1; i <= 5; ++i) form_.SetValue(dm_[i], g.Dm[i]);
    for (int i = 1; i <= 5; ++i) {
      shownK_[i] = QString::fromStdString(foundation::IntStr(g.k[i]));
      form_.SetText(k_[i], foundation::IntStr(g.k[i]));
    }
  }

  // A proposal (1 the spans, 2 the ball diameters) is worked out on a copy of the set and the form
  // shows that copy's sizes, as the set would hold them with the proposal; nothing is stored before
  // OK, so that Cancel leaves the project as it was. A proposed count is kept as it is, like one the
  // set holds.
  void ShowProposal(int kind) {
    kernel::Document copy = Doc();
    {
      const kernel::DocumentScope scope(copy);
      ProposeMeasuringSizes(kind);
    }
    Fill(copy.GearSet);
  }

  // A diameter that is not a number is refused by the form's rule; k is read as a number rounded
  // to the nearest whole number (an empty text or 0: the calculation proposes it); a text that is
  // no number, or a typed span the gear does not allow, is refused with the input dialogs' message.
  // A count the form shows as the set holds it (from its file, or proposed) is kept as it is: the
  // calculation judges it on the circles it forms and names it when the gear no longer allows it.
  bool Store() {
    if (!form_.ValidateInputs()) return false;
    for (int i = 1; i <= 5; ++i) {
      if (k_[i]->text() == shownK_[i]) continue;
      Real k = 0;
      std::string message;
      const foundation::FieldRange* range = foundation::FindFieldRange("TForm_qir8mes", "Edit_k");
      // A span reaches over the teeth (a ring: the spaces) that keep its contact points on the
      // flanks, below z (a ring's counts are negative; z = 0: the count is fitted, not known).
      Real lo = range->min, hi = range->max;
      if (Doc().GearSet.z[i] != 0) {
        const kernel::TeethSpannedLimits limits = TeethSpannedAllowed(i);
        lo = limits.min;
        hi = limits.max;
      }
      const std::string text = k_[i]->text().toStdString();
      // An emptied count is left to the calculation, as 0 is.
      if (foundation::TrimBlanks(text).empty()) continue;
      if (foundation::ReadTypedNumber(text, lo, hi, &k, &message)) continue;
      // 0 (a count that rounds to it): the calculation proposes the count.
      bool read = false;
      const Real typed = foundation::TextToReal(text, &read);
      if (read && std::fabs(typed) < 0.5L) continue;
      // A count out of its range is named with its member, as every range message names its field.
      if (message.rfind("Valid Data are", 0) == 0)
        message = foundation::NamedValidDataMessage(std::string("teeth spanned k of ") + kernel::MemberNames[i], "",
                                                    foundation::RealStr(lo), foundation::RealStr(hi) + " (or 0)");
      foundation::ShowErrorBox(foundation::ScreenToOem(message));
      k_[i]->setFocus();
      k_[i]->selectAll();
      return false;
    }
    for (int i = 1; i <= 5; ++i) {
      Doc().GearSet.Dm[i] = form_.Value(dm_[i]);
      Doc().GearSet.k[i] = TeethSpannedFromText(k_[i]->text().toStdString());
      if (form_.Edited(k_[i])) kernel::TakeTypedInput(&Doc(), &Doc().GearSet.k[i]);
    }
    return true;
  }

  FormDialog form_;
  QLabel* unit_ = nullptr;
  std::array<QLineEdit*, 6> k_{}, dm_{};
  std::array<QString, 6> shownK_{};  // the counts as Fill showed them
};

}  // namespace

bool EditMeasuringSizes() {
  return RunStoringOnlyOnOk([] {
    MeasuringForm form;
    return form.Run();
  });
}

}  // namespace qir8::input::qt
