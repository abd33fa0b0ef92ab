// The tool-profile form: the basic-rack profile of the cutting tool of each member, one of three
// standard profiles or a free one, with the tool table pick, the online input, the copy from Si,
// the append of Si's profile to the tool table, and the pinion-cutter form. The table and online
// buttons write through the mesh store, Calc calculates the set: Cancel puts the set back as the
// form found it (only OK stores). A row appended to the tool table stays in the table.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <cstdlib>

#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "input/qt/dialog_parts.h"
#include "input/qt/input_dialogs.h"
#include "input/tool_profile_input.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "kernel/table_pickers.h"

namespace qir8::input::qt {

namespace {

using kernel::Doc;

// The eight values of a member, in the form's row order.
enum Row { kHfp, kHap, kRhoap, kRhofp, kPrp, kAlprp, kHffp, kAlkp, kRows };
// Edits the cutting-tool data of five members in one modal form, and the pinion cutter's two
// values in a second. In the main form Fill copies the set into the widgets and Store copies them
// back; between the two, the profile lists, switches and copy buttons change widgets only. The
// table and online actions instead work on a loaded mesh, store it into the set and then refill
// the form. Visibility and enabling are derived in one place, UpdateToolControls, from the list
// index and the two switches.
const char* const kEditNames[kRows] = {"Edit_hfp", "Edit_hap", "Edit_rhoap", "Edit_rhofp",
                                       "Edit_prp", "Edit_alprp", "Edit_hffp", "Edit_alkp"};
const char* const kRowLabels[kRows] = {
    "Dedendum of tool hfP0/mn",     "Addendum of tool haP0/mn",
    "Fillet radius of tool raP0/mn", "Root fillet radius of tool rfP0/mn",
    "Protuberance prP0/mn",          "Protuberance angle al.prP0",
    "Depth of chamfer hFfP0/mn",     "Chamfer pressure angle.  al.kP0"};
// Indexed by Row like the names and labels above, so the three tables must keep the enum's order.
// A new row also needs a case in Datum, whose default returns the chamfer angle, and a line in
// Store, which writes the arrays by name.
const uint16_t kRowHints[kRows] = {5410, 5420, 5470, 6035, 5460, 5450, 5440, 5430};

// Returns a reference into the set for one row and member. Fill uses it to load the fields in a
// loop; Store does not, because several rows there depend on the switches.
Real& Datum(int row, int member) {
  switch (row) {
    case kHfp: return Doc().GearSet.hfP0mn[member];
    case kHap: return Doc().GearSet.haP0mn[member];
    case kRhoap: return Doc().GearSet.rhoaP0mn[member];
    case kRhofp: return Doc().GearSet.rhofP0mn[member];
    case kPrp: return Doc().GearSet.prP0mn[member];
    case kAlprp: return Doc().GearSet.alprP0[member];
    case kHffp: return Doc().GearSet.hFfP0mn[member];
    default: return Doc().GearSet.alkP0[member];
  }
}

// The mesh that holds a member and the member's side in it (gear 1 has fewer teeth; the ring
// gear is always gear 2).
void MeshAndSide(int member, int* mesh, uint16_t* side) {
  // Si and Pi are compared by absolute tooth count. With z1 = 20 and z2 = 30, Si is side 1 and Pi
  // side 2; with equal counts Si stays side 1. The two cases must mirror each other, or both
  // members would claim the same side.
  const auto& z = Doc().GearSet.z;
  switch (member) {
    case kernel::kMemberSi:
      *mesh = kernel::kMeshSiPi;
      *side = std::abs(z[1]) <= std::abs(z[2]) ? 1 : 2;
      break;
    case kernel::kMemberPi:
      *mesh = kernel::kMeshSiPi;
      *side = std::abs(z[1]) <= std::abs(z[2]) ? 2 : 1;
      break;
    case kernel::kMemberPe:
      *mesh = kernel::kMeshPeH;
      *side = 1;
      break;
    case kernel::kMemberH:
      *mesh = kernel::kMeshPeH;
      *side = 2;
      break;
    // Pe is always addressed through its mesh with H, so this mesh serves Se alone. The comparison
    // is strict: with equal counts Se becomes side 2.
    default:
      *mesh = kernel::kMeshSePe;
      *side = z[5] < z[3] ? 1 : 2;
      break;
  }
}

// Holds the form's widgets and the actions on them for the lifetime of one modal run. The
// constructor builds all five columns before the first Fill, because UpdateToolControls goes
// through the widgets of all members and would meet null pointers in a column not yet built.
class ToolProfileForm {
 public:
  ToolProfileForm() : form_("TForm_qir8prof", foundation::qt::RegisteredMainWindow()) {
    form_.setWindowTitle(Screen(ProgramState.ProductName + "  DIMENSIONS OF GEAR-CUTTING TOOL"));
    auto* top = new QVBoxLayout;
    auto* grid = new QGridLayout;
    for (int r = 0; r < kRows; ++r) {
      labels_[r] = new QLabel(kRowLabels[r], &form_);
      if (foundation::ProgramState.HelpLevel > 0)
        labels_[r]->setToolTip(Screen(foundation::GetHelpString(kRowHints[r])));
      units_[r] = new QLabel(&form_);
      grid->addWidget(labels_[r], 4 + r, 0);
      grid->addWidget(units_[r], 4 + r, 6);
    }
    // The profile lists stand above the columns, two to a row, wide enough for their texts.
    profiles_ = new QGridLayout;
    // BuildMember places the lists in profiles_, so that layout has to exist before this loop.
    for (int m = 1; m <= 5; ++m) BuildMember(grid, m);
    top->addLayout(profiles_);
    top->addLayout(grid);
    auto* copies = new QHBoxLayout;
    const char* copyCaptions[] = {"", "", "Pi = Si", "Pe = Si", "H = Si", "Se = Si"};
    for (int m = 2; m <= 5; ++m) {
      QPushButton* b = form_.Button("Button_copy" + QString::number(m), copyCaptions[m]);
      QObject::connect(b, &QPushButton::clicked, &form_, [this, m] { CopyFromSi(m); });
      copies->addWidget(b);
    }
    top->addLayout(copies);
    ButtonRow buttons(&form_, [this] { return Store(); }, [] { kernel::CalcGearSet(); });
    // The refill after the calculation makes the fields show what the set holds now, since the
    // widgets keep their own copies.
    buttons.Calc("Button_calc", [this] {
      kernel::CalcGearSet();
      Fill();
    });
    buttons.HelpText(5400);
    // The help picture stores the form first.
    QPushButton* picture = buttons.Add(form_.Button("Button_hilfebild", "Aux. &Image"));
    QObject::connect(picture, &QPushButton::clicked, &form_, [this] {
      if (!Store()) return;
      foundation::ShowHelp(5400, 2);
      // Cleared so that a flag left from the help display is not taken for a cancelled form.
      CurrentCalc().AbortFlag = 0;
      form_.BringToFront();
    });
    QPushButton* cutter = buttons.Add(form_.Button("Button_schneidrad", "pinion cutter"));
    QObject::connect(cutter, &QPushButton::clicked, &form_, [] { EditPinionCutter(); });
    top->addLayout(buttons.Finish());
    form_.setLayout(top);
    Fill();
  }

  bool Run() { return form_.exec() == QDialog::Accepted; }

 private:
  // The widgets of one member's column. append is set for Si only and stays null for the others,
  // so it must be tested before use.
  struct Member {
    QLabel* head = nullptr;
    QComboBox* combo = nullptr;
    std::array<QLineEdit*, kRows> edits{};
    QCheckBox* prot = nullptr;
    QCheckBox* koka = nullptr;
    QPushButton* db = nullptr;
    QPushButton* online = nullptr;
    QPushButton* append = nullptr;
  };

  // Column m of the shared grid: head, profile list, the two switches, the eight values, the
  // table and online buttons. The row labels stand once, in column 0.
  void BuildMember(QGridLayout* grid, int m) {
    Member& mb = members_[m];
    const QString n = QString::number(m);
    mb.head = new QLabel(&form_);
    grid->addWidget(mb.head, 0, m);
    mb.combo = new QComboBox(&form_);
    mb.combo->setObjectName("ComboBox" + n);
    mb.combo->addItems({"haP0/mn=1.25  raP0/mn=0.25  hfP0/mn=1", "haP0/mn=1.25  raP0/mn=0.38  hfP0/mn=1",
                        "haP0/mn=1.4  raP0/mn=0.4  al.pr=6deg  hfP0/mn=1", "..."});
    mb.combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    static const char* const kMemberNames[] = {"", "Si", "Pi", "Pe", "H", "Se"};
    // Two lists to a row, each with a name label and a combo box: m = 2 gives row 0, column 2, and
    // m = 5 gives row 2, column 0.
    const int row = (m - 1) / 2, column = 2 * ((m - 1) % 2);
    profiles_->addWidget(new QLabel(kMemberNames[m], &form_), row, column);
    profiles_->addWidget(mb.combo, row, column + 1);
    mb.prot = new QCheckBox("Protuberance", &form_);
    mb.prot->setObjectName("CheckBox_prot" + n);
    mb.koka = new QCheckBox("chamfer", &form_);
    mb.koka->setObjectName("CheckBox_koka" + n);
    grid->addWidget(mb.prot, 2, m);
    grid->addWidget(mb.koka, 3, m);
    // The eight values fill grid rows 4 to 11, level with the labels from the constructor. The
    // buttons below start at row 12, so another value row would have to move them.
    for (int r = 0; r < kRows; ++r) {
      mb.edits[r] = form_.NumberEdit(kEditNames[r] + n, Quantity::Plain);
      grid->addWidget(mb.edits[r], 4 + r, m);
    }
    mb.db = form_.Button("Button_db" + n, "Database");
    mb.online = form_.Button("Button_online" + n, "Online");
    grid->addWidget(mb.db, 12, m);
    grid->addWidget(mb.online, 13, m);
    if (m == 1) {
      mb.append = form_.Button("Button_append1", "Append DBF");
      grid->addWidget(mb.append, 14, m);
      QObject::connect(mb.append, &QPushButton::clicked, &form_, [this] { AppendSi(); });
    }
    // activated is emitted for a choice by the user, not for setCurrentIndex. Fill and CopyFromSi
    // can therefore set the list without ProfileChosen overwriting the values with standard ones.
    QObject::connect(mb.combo, &QComboBox::activated, &form_, [this, m](int index) { ProfileChosen(m, index); });
    // toggled, in contrast, also fires when code changes the state, so UpdateToolControls may run
    // in the middle of Fill. That is harmless to the values, as it touches only visibility and
    // enabling.
    QObject::connect(mb.prot, &QCheckBox::toggled, &form_, [this] { UpdateToolControls(); });
    QObject::connect(mb.koka, &QCheckBox::toggled, &form_, [this] { UpdateToolControls(); });
    QObject::connect(mb.db, &QPushButton::clicked, &form_, [this, m] { PickFromTable(m); });
    QObject::connect(mb.online, &QPushButton::clicked, &form_, [this, m] { Online(m); });
  }

  void Fill() {
    units_[kAlprp]->setText(Screen(foundation::AngleUnit()));
    units_[kAlkp]->setText(Screen(foundation::AngleUnit()));
    for (int m = 1; m <= 5; ++m) {
      Member& mb = members_[m];
      mb.head->setText(QString(" gear %1 (z%1 = %2) ").arg(kernel::MemberNames[m]).arg(Doc().GearSet.z[m]));
      // A code the list does not hold shows "..." and is stored as 4, as code 0 is.
      int16_t& code = Doc().GearSet.ToolProfileCode[m];
      if (code < 1 || code > 4) code = 4;
      mb.combo->setCurrentIndex(code - 1);
      // The switches are not stored in the set but derived from its values. Protuberance is on
      // when its amount differs from zero by more than 1e-5; chamfer is on when its angle differs
      // from the pressure angle by that much. With alpha = 20, an angle of 20 shows the switch off
      // and 45 shows it on.
      mb.prot->setChecked(std::fabs(Doc().GearSet.prP0mn[m]) > 1e-5L);
      mb.koka->setChecked(std::fabs(Doc().GearSet.alkP0[m] - Doc().PairWorkData.alpha) > 1e-5L);
      for (int r = 0; r < kRows; ++r) form_.SetValue(mb.edits[r], Datum(r, m));
    }
    UpdateToolControls();
  }

  bool Store() {
    // Validation comes before the first assignment, so a rejected field leaves the set unchanged.
    // Callers must stop on false.
    if (!form_.ValidateInputs()) return false;
    for (int m = 1; m <= 5; ++m) {
      Member& mb = members_[m];
      // List index 0 to 3 becomes code 1 to 4, the reverse of the step in Fill.
      Doc().GearSet.ToolProfileCode[m] = static_cast<int16_t>(mb.combo->currentIndex() + 1);
      Doc().GearSet.hfP0mn[m] = form_.Value(mb.edits[kHfp]);
      Doc().GearSet.haP0mn[m] = form_.Value(mb.edits[kHap]);
      // Without a chamfer the angle is set to the pressure angle, which Fill reads back as
      // switched off, and the depth takes the addendum. That needs haP0mn stored first: an
      // addendum of 1.25 gives a depth of 1.25, whatever the hidden field contains.
      if (mb.koka->isChecked()) {
        Doc().GearSet.alkP0[m] = form_.Value(mb.edits[kAlkp]);
        TakeTyped(form_, mb.edits[kAlkp], &Doc().GearSet.alkP0[m]);
        Doc().GearSet.hFfP0mn[m] = form_.Value(mb.edits[kHffp]);
      } else {
        Doc().GearSet.alkP0[m] = Doc().PairWorkData.alpha;
        Doc().GearSet.hFfP0mn[m] = Doc().GearSet.haP0mn[m];
      }
      if (mb.prot->isChecked()) {
        Doc().GearSet.alprP0[m] = form_.Value(mb.edits[kAlprp]);
        Doc().GearSet.prP0mn[m] = form_.Value(mb.edits[kPrp]);
      } else {
        // The zero amount is what makes Fill show the switch off the next time.
        Doc().GearSet.alprP0[m] = 0;
        Doc().GearSet.prP0mn[m] = 0;
      }
      Doc().GearSet.rhoaP0mn[m] = form_.Value(mb.edits[kRhoap]);
      Doc().GearSet.rhofP0mn[m] = form_.Value(mb.edits[kRhofp]);
    }
    return true;
  }

  // Recomputes the state of all members from the widgets alone, so it can be called at any time
  // after construction and repeatedly. Index 3, the "..." entry, is the free profile; the standard
  // ones lock the values, yet the switches still decide which rows are seen.
  void UpdateToolControls() {
    for (int m = 1; m <= 5; ++m) {
      Member& mb = members_[m];
      const bool free = mb.combo->currentIndex() == 3;
      mb.prot->setEnabled(free);
      mb.koka->setEnabled(free);
      for (QLineEdit* e : mb.edits) e->setEnabled(free);
      mb.db->setEnabled(free);
      mb.online->setEnabled(free);
      if (mb.append) mb.append->setEnabled(free);
      for (int r : {kPrp, kAlprp}) mb.edits[r]->setVisible(mb.prot->isChecked());
      for (int r : {kHffp, kAlkp}) mb.edits[r]->setVisible(mb.koka->isChecked());
    }
    // A row's label and unit stay while any member shows the row.
    for (int r = 0; r < kRows; ++r) {
      bool shown = false;
      // isHidden reports a field hidden by setVisible(false) even before the dialog is on screen.
      // isVisible would be false for all fields during the constructor's Fill, and all labels
      // would be hidden.
      for (int m = 1; m <= 5; ++m) shown = shown || !members_[m].edits[r]->isHidden();
      labels_[r]->setVisible(shown);
      units_[r]->setVisible(shown);
    }
  }

  void ProfileChosen(int m, int index) {
    Member& mb = members_[m];
    // Indexes 0 to 2 overwrite the whole column. Index 2, for example, gives addendum 1.4, radius
    // 0.4 and a protuberance of 0.02 at 6 degrees. Index 3 keeps the present values as the
    // starting point of a free profile. The set itself changes only in Store.
    if (index >= 0 && index <= 2) {
      const Real hap[] = {1.25L, 1.25L, 1.4L};
      const Real rhoap[] = {0.25L, 0.38L, 0.4L};
      form_.SetValue(mb.edits[kHap], hap[index]);
      form_.SetValue(mb.edits[kHfp], 1);
      form_.SetValue(mb.edits[kRhoap], rhoap[index]);
      form_.SetValue(mb.edits[kAlprp], index == 2 ? 6 : 0);
      form_.SetValue(mb.edits[kPrp], index == 2 ? 0.02L : 0);
      mb.prot->setChecked(index == 2);
      form_.SetValue(mb.edits[kAlkp], Doc().PairWorkData.alpha);
      form_.SetValue(mb.edits[kHffp], 1);
      form_.SetValue(mb.edits[kRhofp], 0);
      mb.koka->setChecked(false);
    }
    UpdateToolControls();
  }

  void CopyFromSi(int m) {
    Member& si = members_[1];
    Member& mb = members_[m];
    mb.combo->setCurrentIndex(si.combo->currentIndex());
    mb.prot->setChecked(si.prot->isChecked());
    mb.koka->setChecked(si.koka->isChecked());
    for (int r = 0; r < kRows; ++r) {
      // Readable is asked first because Value needs a number. Text that is not one is copied as it
      // stands, so the member shows the same entry as Si.
      if (form_.Readable(si.edits[r]))
        form_.SetProposed(mb.edits[r], form_.Value(si.edits[r]));
      else
        mb.edits[r]->setText(si.edits[r]->text());
    }
    UpdateToolControls();
  }

  void PickFromTable(int m) {
    members_[m].combo->setCurrentIndex(3);
    // Stored first because the closing Fill rewrites all fields from the set, and edits not yet
    // stored would be lost.
    if (!Store()) return;
    int mesh = 0;
    uint16_t side = 1;
    MeshAndSide(m, &mesh, &side);
    kernel::LoadMesh(mesh);
    kernel::SelectToolProfile(side, 1);
    // The flag is read right after the pick and before StoreMesh, so that it tells the outcome of
    // the pick alone. TakeTypedInput follows StoreMesh, as it refers to the angle in the set,
    // which the mesh store writes.
    const bool picked = CurrentCalc().AbortFlag == 0;
    kernel::StoreMesh(mesh);
    // The chamfer angle of the profile picked is the user's, even the pressure angle the
    // calculation forms where it is empty.
    if (picked) kernel::TakeTypedInput(&Doc(), &Doc().GearSet.alkP0[m]);
    Fill();
    CurrentCalc().AbortFlag = 0;
  }

  void Online(int m) {
    members_[m].combo->setCurrentIndex(3);
    // Written directly because Store does not run for the members other than Si, and Fill would
    // otherwise set the list back to the old code.
    Doc().GearSet.ToolProfileCode[m] = 4;
    // Only Si stores the form first; the other members take the stored values.
    if (m == kernel::kMemberSi && !Store()) return;
    int mesh = 0;
    uint16_t side = 1;
    MeshAndSide(m, &mesh, &side);
    kernel::LoadMesh(mesh);
    bool chamferAngleTyped = false;
    RunBasicRackOnline(side, &chamferAngleTyped);
    kernel::StoreMesh(mesh);
    if (chamferAngleTyped) kernel::TakeTypedInput(&Doc(), &Doc().GearSet.alkP0[m]);
    Fill();
    CurrentCalc().AbortFlag = 0;
  }

  void AppendSi() {
    if (!Store()) return;
    int mesh = 0;
    uint16_t side = 1;
    MeshAndSide(kernel::kMemberSi, &mesh, &side);
    // Si belongs to the Si-Pi mesh, so only the side from MeshAndSide is used. No Fill follows, as
    // the profile is only passed on to the table.
    kernel::LoadMeshSiPi();
    kernel::AppendToolProfile(side);
    CurrentCalc().AbortFlag = 0;
  }

  // Parent of the labels, lists and switches, which Qt deletes with it; the pointers below do not
  // own them.
  FormDialog form_;
  // Indexed by member number 1 to 5; element 0 keeps its null pointers and must not be used.
  std::array<Member, 6> members_{};
  std::array<QLabel*, kRows> labels_{};
  std::array<QLabel*, kRows> units_{};
  QGridLayout* profiles_ = nullptr;
};

}  // namespace

bool EditToolProfiles() {
  // The form is constructed inside the callback because its first Fill can already change a
  // profile code in the set, and Cancel has to undo that too.
  return RunStoringOnlyOnOk([] {
    ToolProfileForm form;
    return form.Run();
  });
}

// Edits the tooth count and profile shift of the pinion cutter through bound fields. The two "<"
// buttons only put proposals derived from the ring gear H into the fields; the values reach
// PairWorkData when the form stores its bound fields.
bool EditPinionCutter() {
  FormDialog form("TForm_qir1schn", foundation::qt::RegisteredMainWindow());
  form.setWindowTitle(Screen(ProgramState.ProductName) + " pinion cutter");
  auto* grid = new QGridLayout;
  QLineEdit* z0 = form.NumberEdit("Edit_z0", Quantity::Integer);
  QLineEdit* x0 = form.NumberEdit("Edit_x0", Quantity::Plain);
  form.Bind(z0, &Doc().PairWorkData.CutterToothCount);
  form.Bind(x0, &Doc().PairWorkData.CutterProfileShift);
  TypedFieldsAreTheUsers(&form);
  grid->addWidget(new QLabel("Number of teeth pinion cutter z0", &form), 0, 0);
  grid->addWidget(z0, 0, 1);
  QPushButton* z0Button = form.Button("Button_z0", "<");
  grid->addWidget(z0Button, 0, 2);
  grid->addWidget(new QLabel("Profile shift coeff. pinion cutter x0", &form), 1, 0);
  grid->addWidget(x0, 1, 1);
  QPushButton* x0Button = form.Button("Button_x0", "<");
  grid->addWidget(x0Button, 1, 2);
  QObject::connect(z0Button, &QPushButton::clicked, &form, [&form, z0] {
    // Half the ring gear's tooth count, without its sign: z = -96 proposes 48.
    form.SetProposed(z0, std::abs(Doc().GearSet.z[kernel::kMemberH]) / 2);
  });
  QObject::connect(x0Button, &QPushButton::clicked, &form, [&form, x0] {
    // The ring gear's shift with the opposite sign: x = 0.3 proposes -0.3.
    form.SetProposed(x0, -Doc().GearSet.x[kernel::kMemberH]);
  });
  ButtonRow buttons(&form, StoreBoundFields(&form), nullptr);
  buttons.HelpText(9170, "Button_help", "&Help");
  buttons.HelpPicture(9170);
  grid->addLayout(buttons.Finish(), 2, 0, 1, 3);
  form.setLayout(grid);
  form.ShowBound();
  return form.exec() == QDialog::Accepted;
}

}  // namespace qir8::input::qt
