// The face-width form: face widths and end chamfers of the members, centre offsets of the meshes.
// Every change stores the form at once and recalculates b eff of Si-Pi, Pi-Pe and Pe-H, so the
// widths shown follow the typing; Cancel puts the set back as the form found it (only OK stores). A
// text that is not a number, or a value outside its field's range, stores nothing until the form
// would take it.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <string>

#include "foundation/codepage.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "input/face_width_input.h"
#include "input/qt/dialog_parts.h"
#include "input/qt/input_dialogs.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"

namespace qir8::input::qt {

namespace {

using kernel::Doc;

class FaceWidthForm {
 public:
  FaceWidthForm() : form_("TForm_qir8beff", foundation::qt::RegisteredMainWindow()) {
    filling_ = true;
    TypedFieldsAreTheUsers(&form_);
    form_.setWindowTitle(Screen(ProgramState.ProductName + "  beff."));
    auto* grid = new QGridLayout;
    const char* members[] = {"Si", "Pi", "Pe", "H", "Se"};
    for (int i = 1; i <= 5; ++i) grid->addWidget(new QLabel(members[i - 1], &form_), 0, i);
    const char* rows[] = {"Facewidth b", "chamfers at end of face width (chamfer)",
                          "face width center offset"};
    for (int r = 0; r < 3; ++r) {
      grid->addWidget(new QLabel(Screen(rows[r]), &form_), r + 1, 0);
      units_[r] = new QLabel(&form_);
      grid->addWidget(units_[r], r + 1, 6);
    }
    for (int i = 1; i <= 5; ++i) {
      b_[i] = Edit("Edit_b" + QString::number(i), &Doc().GearSet.b[i]);
      grid->addWidget(b_[i], 1, i);
      fase_[i] = Edit("Edit_fase" + QString::number(i), &Doc().GearSet.bcha[i]);
      grid->addWidget(fase_[i], 2, i);
      if (i <= 4) {
        mv_[i] = Edit("Edit_mv" + QString::number(i), &Doc().GearSet.bctr[i]);
        // The offsets belong to meshes, not to the members the columns are headed with.
        form_.SetFieldCaption(mv_[i], std::string("face width center offset ") + kernel::MeshNames[static_cast<size_t>(i)]);
        grid->addWidget(mv_[i], 3, i);
      }
    }
    QPushButton* bButton = form_.Button("Button_b", "<");
    QPushButton* faseButton = form_.Button("Button_fase", "<");
    QPushButton* mvButton = form_.Button("Button_mv", "<");
    grid->addWidget(bButton, 1, 7);
    grid->addWidget(faseButton, 2, 7);
    grid->addWidget(mvButton, 3, 7);
    QObject::connect(bButton, &QPushButton::clicked, &form_, [this] {
      const Real factor[] = {0, 15, 15, 34, 35, 15};
      for (int i = 1; i <= 5; ++i) form_.SetProposed(b_[i], factor[i] * Doc().PairWorkData.mn);
    });
    QObject::connect(faseButton, &QPushButton::clicked, &form_, [this] {
      for (int i = 1; i <= 5; ++i) form_.SetProposed(fase_[i], Doc().PairWorkData.mn);
    });
    QObject::connect(mvButton, &QPushButton::clicked, &form_, [this] {
      for (int i = 1; i <= 3; ++i) form_.SetValue(mv_[i], 0);
    });

    ButtonRow buttons(&form_, StoreBoundFields(&form_), nullptr);
    buttons.HelpText(9160, "Button_help", "&Help");
    buttons.HelpPicture(9160);
    grid->addLayout(buttons.Finish(), 4, 0, 1, 8);
    form_.setLayout(grid);

    for (QLabel* unit : units_) unit->setText(Screen(foundation::LengthUnit()));
    // Every change stores the set's widths and b eff: a refused entry's edit puts them back at Cancel.
    form_.SetEditSnapshot([] {
      return [set = Doc().GearSet, work = Doc().PairWorkData] {
        Doc().GearSet = set;
        Doc().PairWorkData = work;
      };
    });
    form_.ShowBound();
    filling_ = false;
    Update();
  }

  bool Run() { return form_.exec() == QDialog::Accepted; }

 private:
  QLineEdit* Edit(const QString& name, Real* datum) {
    QLineEdit* edit = form_.NumberEdit(name, Quantity::Length);
    form_.Bind(edit, datum);
    QObject::connect(edit, &QLineEdit::textChanged, &form_, [this] { Update(); });
    return edit;
  }

  // Store and recalculate, unless filling or an edit holds what OK would refuse.
  void Update() {
    if (filling_) return;
    for (auto* group : {&b_, &fase_})
      for (int i = 1; i <= 5; ++i)
        if (!form_.Acceptable((*group)[i])) return;
    for (int i = 1; i <= 4; ++i)
      if (!form_.Acceptable(mv_[i])) return;
    form_.StoreBound();
    UpdateEffectiveWidths();
  }

  FormDialog form_;
  bool filling_ = true;
  std::array<QLineEdit*, 6> b_{}, fase_{}, mv_{};
  std::array<QLabel*, 3> units_{};
};

}  // namespace

bool EditFaceWidths() {
  return RunStoringOnlyOnOk([] {
    FaceWidthForm form;
    return form.Run();
  });
}

}  // namespace qir8::input::qt
