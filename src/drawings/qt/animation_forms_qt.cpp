#include "drawings/qt/animation_forms_qt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "foundation/codepage.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"

namespace qir8::drawings::qt {

namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;
using foundation::qt::FormDialog;

constexpr uint16_t kAnimationHelp = 6600;

QLabel* Label(QWidget* parent, const char* name, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  return label;
}

QLineEdit* Edit(QWidget* parent, const char* name, const std::string& text) {
  auto* edit = new QLineEdit(QString::fromStdString(text), parent);
  edit->setObjectName(name);
  return edit;
}

QCheckBox* SingleStepBox(QWidget* parent, bool checked) {
  auto* box = new QCheckBox("Pause after each step ?", parent);
  box->setObjectName("CheckBox_singlestep");
  box->setChecked(checked);
  return box;
}

// One typed field of an animation; its range is its row of the field table.
struct Typed {
  QLineEdit* edit;
  foundation::qt::Quantity quantity;
};

// Every field a number within its range, else the input dialogs' message on the first that is not.
bool AllTyped(std::initializer_list<Typed> fields) {
  for (const Typed& f : fields) {
    Real value = 0;
    if (!foundation::qt::ReadTabledEdit(f.edit, f.quantity, &value)) return false;
  }
  return true;
}

// OK (after store: false keeps the dialog open), Cancel and Help in one row below the fields.
QHBoxLayout* ButtonRow(FormDialog* dialog, std::function<bool()> store) {
  QPushButton* ok = dialog->Button("Button_ok", "OK");
  dialog->ConnectOk(ok, std::move(store), nullptr);
  QPushButton* cancel = dialog->CancelButton("Button_cancel");
  QPushButton* help = dialog->Button("Button_help", "&Help");
  dialog->ConnectHelpText(help, kAnimationHelp);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  return row;
}

// Runs the dialog modally (the form kit centres it); true for OK.
bool Run(FormDialog* dialog) {
  const bool ok = dialog->exec() == QDialog::Accepted;
  CurrentCalc().AbortFlag = ok ? 0 : 1;
  return ok;
}

}  // namespace

bool MeshAnimationForm(foundation::UserDialogs::MeshAnimationForm* form) {
  FormDialog dialog("TForm_qir1ani", foundation::qt::RegisteredMainWindow());
  dialog.setWindowTitle(foundation::qt::ScreenQString(ProgramState.ProductName + " Animation"));
  const QString unit = foundation::qt::ScreenQString(foundation::AngleUnit());

  QLineEdit* steps = Edit(&dialog, "Edit_anzbild", form->steps);
  QLineEdit* pause = Edit(&dialog, "Edit_ms", form->pauseMs);
  QLineEdit* start = Edit(&dialog, "Edit_wa", form->start);
  QLineEdit* end = Edit(&dialog, "Edit_we", form->end);
  QCheckBox* single = SingleStepBox(&dialog, form->singleStep);
  QPushButton* stepsPreset = dialog.Button("Button_anzbild", "<");
  QPushButton* pausePreset = dialog.Button("Button_ms", "<");
  QPushButton* onePitch = dialog.Button("Button_w", "<");
  QPushButton* ae = dialog.Button("Button_ae", "A -> E");
  QPushButton* ac = dialog.Button("Button_ac", "A -> C");
  QPushButton* ce = dialog.Button("Button_ce", "C -> E");

  QObject::connect(stepsPreset, &QPushButton::clicked, &dialog, [steps] { steps->setText("100"); });
  QObject::connect(pausePreset, &QPushButton::clicked, &dialog, [pause] { pause->setText("0"); });
  QObject::connect(single, &QCheckBox::toggled, &dialog, [pause](bool on) {
    if (on) pause->setText("0");
  });
  auto range = [start, end](Real from, Real to) {
    start->setText(QString::fromStdString(foundation::RealStr(from)));
    end->setText(QString::fromStdString(foundation::RealStr(to)));
  };
  // One pitch of gear 1 either way; a pinion without teeth counts as one tooth.
  const Real pitch = 360.0L / (form->zPinion == 0 ? 1 : std::abs(static_cast<long>(form->zPinion)));
  QObject::connect(onePitch, &QPushButton::clicked, &dialog, [range, pitch] { range(pitch, -pitch); });
  const Real a = form->angleA, c = form->angleC, e = form->angleE;
  QObject::connect(ae, &QPushButton::clicked, &dialog, [range, a, e] { range(a, e); });
  QObject::connect(ac, &QPushButton::clicked, &dialog, [range, a, c] { range(a, c); });
  QObject::connect(ce, &QPushButton::clicked, &dialog, [range, c, e] { range(c, e); });

  auto* grid = new QGridLayout;
  grid->addWidget(Label(&dialog, "Label_anzbild", "Number of steps"), 0, 0);
  grid->addWidget(steps, 0, 1);
  grid->addWidget(stepsPreset, 0, 3);
  grid->addWidget(Label(&dialog, "Label_ms", "Pause after each step"), 1, 0);
  grid->addWidget(pause, 1, 1);
  grid->addWidget(Label(&dialog, "Label2", "ms"), 1, 2);
  grid->addWidget(pausePreset, 1, 3);
  grid->addWidget(single, 2, 0, 1, 4);
  grid->addWidget(Label(&dialog, "Label_wa", "phi 1 start"), 3, 0);
  grid->addWidget(start, 3, 1);
  grid->addWidget(Label(&dialog, "Label_wau", unit), 3, 2);
  grid->addWidget(onePitch, 3, 3, 2, 1);
  grid->addWidget(Label(&dialog, "Label_we", "phi 1 end"), 4, 0);
  grid->addWidget(end, 4, 1);
  grid->addWidget(Label(&dialog, "Label_weu", unit), 4, 2);
  auto* contact = new QHBoxLayout;
  contact->addWidget(ae);
  contact->addWidget(ac);
  contact->addWidget(ce);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(grid);
  layout->addLayout(contact);
  using foundation::qt::Quantity;
  layout->addLayout(ButtonRow(&dialog, [=] {
    return AllTyped({{steps, Quantity::Integer},
                     {pause, Quantity::Integer},
                     {start, Quantity::Plain},
                     {end, Quantity::Plain}});
  }));

  if (!Run(&dialog)) return false;
  form->steps = foundation::qt::Utf8Of(steps->text());
  form->pauseMs = foundation::qt::Utf8Of(pause->text());
  form->start = foundation::qt::Utf8Of(start->text());
  form->end = foundation::qt::Utf8Of(end->text());
  form->singleStep = single->isChecked();
  return true;
}

bool SetAnimationForm(foundation::UserDialogs::SetAnimationForm* form) {
  FormDialog dialog("TForm_qir5ani", foundation::qt::RegisteredMainWindow());
  dialog.setWindowTitle("Animation");
  QLineEdit* steps = Edit(&dialog, "Edit_anzbild", form->steps);
  QLineEdit* maxAngle = Edit(&dialog, "Edit_wmax", form->maxAngle);
  QLineEdit* pause = Edit(&dialog, "Edit_ms", form->pauseMs);
  QCheckBox* single = SingleStepBox(&dialog, form->singleStep);

  auto* grid = new QGridLayout;
  grid->addWidget(Label(&dialog, "Label_anzbild", "Number of steps"), 0, 0);
  grid->addWidget(steps, 0, 1);
  grid->addWidget(Label(&dialog, "Label_wmax", QString::fromUtf8("phi drive   0\u00b0 .. ")), 1, 0);
  grid->addWidget(maxAngle, 1, 1);
  grid->addWidget(Label(&dialog, "Label_deg", foundation::qt::ScreenQString(foundation::AngleUnit())), 1, 2);
  grid->addWidget(Label(&dialog, "Label_ms", "Pause after each step"), 2, 0);
  grid->addWidget(pause, 2, 1);
  grid->addWidget(Label(&dialog, "Label2", "ms"), 2, 2);
  grid->addWidget(single, 3, 0, 1, 3);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(grid);
  using foundation::qt::Quantity;
  layout->addLayout(ButtonRow(&dialog, [=] {
    return AllTyped({{steps, Quantity::Integer}, {maxAngle, Quantity::Plain}, {pause, Quantity::Integer}});
  }));

  if (!Run(&dialog)) return false;
  form->steps = foundation::qt::Utf8Of(steps->text());
  form->maxAngle = foundation::qt::Utf8Of(maxAngle->text());
  form->pauseMs = foundation::qt::Utf8Of(pause->text());
  form->singleStep = single->isChecked();
  return true;
}

}  // namespace qir8::drawings::qt
