// The dimensions form: the geometry of the whole set. The ring-gear shift xH is never typed: it
// follows every change of xSe, xPe and the Se-Pe-H centre distance so that Pe-H runs at the
// working centre distance of Se-Pe. The change handlers of Edit_x3, Edit_x5 and Edit_aSePeH store
// the form and recalculate mesh Se-Pe at once, as Calc, "b eff" and the bore button store the form
// (Cancel puts the set back as the form found it: only OK stores); a text they cannot
// read, or a value outside its field's range, leaves them silent until it is one the form takes,
// and a shift or centre distance they would derive outside its range is not kept either: what
// the form refuses is never stored.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

#include "foundation/calc_messages.h"
#include "foundation/codepage.h"
#include "foundation/field_ranges.h"
#include "foundation/generic_dialogs.h"
#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "input/geometry_input.h"
#include "input/qt/dialog_parts.h"
#include "input/qt/input_dialogs.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_naming.h"
#include "kernel/mesh_transfer.h"
#include "kernel/pair_calc.h"
#include "kernel/pair_geometry.h"
#include "kernel/planetary.h"
#include "kernel/standard_tables.h"

namespace qir8::input::qt {

namespace {

using foundation::qt::SpinButton;
using kernel::Doc;

class GeometryForm {
 public:
  GeometryForm() : form_("TForm_qir8geo", foundation::qt::RegisteredMainWindow()) {
    updating_ = true;
    Build();
    // The live handlers write these records: a refused entry's edit puts them back at Cancel.
    form_.SetEditSnapshot([] { return [before = SetRecords::Now()] { before.PutBack(); }; });
    Fill();
    updating_ = true;
    UpdateRingShift(true);
    updating_ = false;
  }

  bool Run() { return form_.exec() == QDialog::Accepted; }

 private:
  // RAII for the updating flag.
  struct Updating {
    explicit Updating(bool* flag) : flag_(flag), old_(*flag) { *flag = true; }
    ~Updating() { *flag_ = old_; }
    bool* flag_;
    bool old_;
  };

  QLabel* Label(const char* text, uint16_t hint = 0) {
    auto* label = new QLabel(Screen(text), &form_);
    if (hint) label->setToolTip(Screen(foundation::GetHelpString(hint)));
    return label;
  }
  QLabel* UnitLabel(bool angle) {
    auto* label = new QLabel(&form_);
    (angle ? angleUnits_ : lengthUnits_).push_back(label);
    return label;
  }

  void Build() {
    form_.setWindowTitle(Screen(ProgramState.ProductName + " Dimensions"));
    auto* grid = new QGridLayout;
    int r = 0;
    alpha_ = form_.NumberEdit("Edit_alpha", Quantity::Plain6);
    grid->addWidget(Label("Pressure angle alpha", 5080), r, 0);
    grid->addWidget(alpha_, r, 1);
    grid->addWidget(UnitLabel(true), r, 2);
    grid->addWidget(form_.Button("Button_alpha", "<"), r, 3);
    beta_ = form_.NumberEdit("Edit_beta", Quantity::Plain6);
    grid->addWidget(Label("Helix angle beta", 5090), ++r, 0);
    grid->addWidget(beta_, r, 1);
    grid->addWidget(UnitLabel(true), r, 2);
    grid->addWidget(form_.HelpPictureButton("Button_hbbeta", 5090), r, 3);
    mn_ = form_.NumberEdit("Edit_mn", Quantity::Length);
    grid->addWidget(Label("Normal module mn", 5100), ++r, 0);
    grid->addWidget(mn_, r, 1);
    grid->addWidget(UnitLabel(false), r, 2);
    auto* spinMn = new SpinButton("SpinButton_mn", &form_);
    grid->addWidget(spinMn, r, 3);
    pitch_ = form_.NumberEdit("Edit_pitch", Quantity::Plain);
    grid->addWidget(pitch_, r, 4);
    grid->addWidget(new QLabel("1/in", &form_), r, 5);
    q_ = new QSpinBox(&form_);
    q_->setObjectName("SpinEdit_q");
    q_->setRange(0, 16);
    grid->addWidget(Label("number planet pairs", 8655), ++r, 0);
    grid->addWidget(q_, r, 1);
    grid->addWidget(form_.Button("Button_q", "<"), r, 3);
    grid->addWidget(form_.HelpPictureButton("Button_hbq", 8655), r, 4);

    ++r;
    const char* members[] = {"Si", "Pi", "Pe", "H", "Se"};
    const uint16_t memberHints[] = {4800, 4805, 4815, 4810, 4850};
    for (int i = 1; i <= 5; ++i) {
      QLabel* head = Label(members[i - 1], memberHints[i - 1]);
      grid->addWidget(head, r, i);
    }
    const int zRow = ++r;
    grid->addWidget(Label("Number of teeth z", 5120), zRow, 0);
    const int xRow = ++r;
    grid->addWidget(Label("Profile shift coeff. x", 9040), xRow, 0);
    const int kRow = ++r;
    grid->addWidget(Label("tip reduction k mn", 5185), kRow, 0);
    const int bRow = ++r;
    grid->addWidget(Label("Facewidth b", 5135), bRow, 0);
    const int dbRow = ++r;
    grid->addWidget(Label("Borehole dB", 5145), dbRow, 0);
    for (int i = 1; i <= 5; ++i) {
      const QString n = QString::number(i);
      z_[i] = form_.NumberEdit("Edit_z" + n, Quantity::Integer);
      auto* zCell = new QHBoxLayout;
      zCell->addWidget(z_[i]);
      spins_[i] = new SpinButton("SpinButton" + n, &form_);
      zCell->addWidget(spins_[i]);
      grid->addLayout(zCell, zRow, i);
      x_[i] = form_.NumberEdit("Edit_x" + n, Quantity::Plain6);
      grid->addWidget(x_[i], xRow, i);
      kmn_[i] = form_.NumberEdit("Edit_kmn" + n, Quantity::FineLength);
      if (i <= 4) kmn_[i]->setToolTip(Screen(foundation::GetHelpString(5170)));
      grid->addWidget(kmn_[i], kRow, i);
      b_[i] = form_.NumberEdit("Edit_b" + n, Quantity::Length);
      grid->addWidget(b_[i], bRow, i);
      db_[i] = form_.NumberEdit("Edit_db" + n, Quantity::Length);
      grid->addWidget(db_[i], dbRow, i);
    }
    x_[4]->setEnabled(false);
    grid->addWidget(form_.HelpPictureButton("Button_hbz", 5120), zRow, 6);
    grid->addWidget(form_.Button("Button_zp", "<"), zRow, 7);
    grid->addWidget(form_.HelpPictureButton("Button_hbx", 5150), xRow, 6);
    grid->addWidget(form_.Button("Button_a0", "< x0"), xRow, 7);
    grid->addWidget(UnitLabel(false), kRow, 6);
    grid->addWidget(form_.Button("Button_kmn", "<"), kRow, 7);
    grid->addWidget(form_.HelpPictureButton("Button_helpc", 5185), kRow, 8);
    grid->addWidget(UnitLabel(false), bRow, 6);
    grid->addWidget(form_.Button("Button_b12", "<"), bRow, 7);
    grid->addWidget(form_.Button("Button_beff", "b eff"), bRow, 8);
    grid->addWidget(UnitLabel(false), dbRow, 6);
    grid->addWidget(form_.Button("Button_dbohr", "<"), dbRow, 7);

    a_ = form_.NumberEdit("Edit_aSePeH", Quantity::FineLength);
    grid->addWidget(Label("Center distance Se-Pe-H"), ++r, 0);
    grid->addWidget(a_, r, 1);
    grid->addWidget(UnitLabel(false), r, 2);
    aconst_ = new QCheckBox("a const", &form_);
    aconst_->setObjectName("CheckBox_aconst");
    grid->addWidget(aconst_, r, 3, 1, 2);
    hand_ = new QComboBox(&form_);
    hand_->setObjectName("ComboBox_flankricht");
    for (const char* item : {"right-hand", "left-hand", "free"}) hand_->addItem(Screen(item));
    grid->addWidget(Label("tooth alignment Si", 8250), ++r, 0);
    grid->addWidget(hand_, r, 1, 1, 2);
    grid->addWidget(form_.HelpPictureButton("Button_hbflank", 8250), r, 3);

    ButtonRow buttons(&form_, [this] { return Store(); }, [] { kernel::CalcGearSet(); });
    // Calc shows what OK leaves: the stored form as the calculation completed it (the centre
    // distance from the shifts, xH, default widths), as the form shows it when it opens again.
    buttons.Calc("Button_rechnen", [this] {
      kernel::CalcGearSet();
      Fill();
      Updating guard(&updating_);
      UpdateRingShift(true);
    });
    buttons.UnitToggle([this] { Fill(); });
    buttons.HelpText(3500);
    grid->addLayout(buttons.Finish(), ++r, 0, 1, 9);
    form_.setLayout(grid);
    Connect(spinMn);
  }

  QPushButton* Btn(const char* name) { return form_.findChild<QPushButton*>(name); }

  void Connect(SpinButton* spinMn) {
    QObject::connect(Btn("Button_alpha"), &QPushButton::clicked, &form_, [this] { form_.SetValue(alpha_, 20); });
    QObject::connect(Btn("Button_q"), &QPushButton::clicked, &form_, [this] { q_->setValue(3); });
    QObject::connect(Btn("Button_kmn"), &QPushButton::clicked, &form_, [this] {
      for (int i = 1; i <= 5; ++i) form_.SetValue(kmn_[i], 0);
    });
    QObject::connect(Btn("Button_a0"), &QPushButton::clicked, &form_, [this] {
      for (int i : {1, 2, 3, 5}) form_.SetValue(x_[i], 0);
      UpdateRingShift();
    });
    QObject::connect(Btn("Button_b12"), &QPushButton::clicked, &form_, [this] {
      bool valid = false;
      const Real mn = form_.Value(mn_, &valid);
      if (!valid) return;
      const Real factor[] = {0, 15, 15, 34, 35, 15};
      for (int i = 1; i <= 5; ++i) form_.SetProposed(b_[i], factor[i] * mn);
    });
    QObject::connect(Btn("Button_dbohr"), &QPushButton::clicked, &form_, [this] {
      if (!Store()) return;
      kernel::CalcGearSet();
      for (int i = 1; i <= 5; ++i) form_.SetProposed(db_[i], kernel::DefaultBoreDiameter(i));
    });
    QObject::connect(Btn("Button_beff"), &QPushButton::clicked, &form_, [this] {
      if (!Store()) return;
      EditFaceWidths();
      Fill();
    });
    QObject::connect(Btn("Button_zp"), &QPushButton::clicked, &form_, [this] { CompleteToothCounts(); });
    spinMn->OnStep([this](int direction) {
      bool valid = false;
      const Real mn = form_.Value(mn_, &valid);
      if (!valid) return;
      const Real next = kernel::StandardModuleStep(direction, mn);
      if (std::isfinite(next) && next > 0) form_.SetValue(mn_, next);
    });
    for (int i = 1; i <= 5; ++i) spins_[i]->OnStep([this, i](int d) { StepToothCount(i, d); });

    QObject::connect(mn_, &QLineEdit::textChanged, &form_, [this] {
      bool valid = false;
      const Real mn = form_.Value(mn_, &valid);
      if (valid && mn != 0) form_.SetValue(pitch_, 25.4L / mn);
      // A tip reduction takes at most one module off the tip.
      if (valid && mn > 0)
        for (int i = 1; i <= 5; ++i)
          if (const foundation::FieldRange* row = foundation::FindFieldRange(
                  "TForm_qir8geo", kmn_[i]->objectName().toStdString()))
            form_.SetRange(kmn_[i], std::max(row->min, -mn), std::min(row->max, mn));
    });
    // Leaving a pitch the user typed gives the module.
    QObject::connect(pitch_, &QLineEdit::editingFinished, &form_, [this] {
      if (!pitch_->isModified()) return;
      pitch_->setModified(false);
      bool valid = false;
      const Real pitch = form_.Value(pitch_, &valid);
      // A pitch outside its range gives no module; OK refuses it with the range.
      if (valid && pitch != 0 && form_.InRange(pitch_, pitch)) form_.SetValue(mn_, 25.4L / pitch);
    });
    QObject::connect(x_[5], &QLineEdit::textChanged, &form_, [this] { ShiftChanged(5); });
    QObject::connect(x_[3], &QLineEdit::textChanged, &form_, [this] { ShiftChanged(3); });
    QObject::connect(a_, &QLineEdit::textChanged, &form_, [this] { CentreDistanceChanged(); });
  }

  void Fill() {
    Updating guard(&updating_);
    for (QLabel* l : angleUnits_) l->setText(Screen(foundation::AngleUnit()));
    for (QLabel* l : lengthUnits_) l->setText(Screen(foundation::LengthUnit()));
    form_.SetValue(alpha_, Doc().PairWorkData.alpha);
    form_.SetValue(beta_, Doc().PairWorkData.beta);
    form_.SetValue(mn_, Doc().PairWorkData.mn);
    q_->setValue(Doc().PairWorkData.PlanetCount);
    for (int i = 1; i <= 5; ++i) {
      form_.SetValue(z_[i], Doc().GearSet.z[i]);
      form_.SetValue(x_[i], Doc().GearSet.x[i]);
      form_.SetValue(kmn_[i], Doc().GearSet.kmn[i]);
      form_.SetValue(b_[i], Doc().GearSet.b[i]);
      form_.SetValue(db_[i], Doc().GearSet.dB[i]);
    }
    form_.SetValue(a_, Doc().GearSet.a[kernel::kMeshSePe]);
    aconst_->setChecked(Doc().GearSetData.aConst != 0);
    const int hand = Doc().GearSet.HelixHand[kernel::kMemberSi];
    hand_->setCurrentIndex(hand >= 1 && hand <= 3 ? hand - 1 : -1);
  }

  // The stored form; false (nothing stored) while an edit holds a text that is not a number or a
  // value outside its range. With quiet no box is shown (the live handlers).
  // derived: the edit the live handler calling will derive anew (its value may be out of range).
  bool Store(bool quiet = false, QLineEdit* derived = nullptr) {
    if (quiet) {
      for (QLineEdit* e : NumberEdits())
        if (e != derived && !form_.Acceptable(e)) return false;
    } else if (!form_.ValidateInputs() || !FitZeroToothCounts()) {
      return false;
    }
    const Real alpha = form_.Value(alpha_);
    Doc().PairWorkData.alpha = alpha == 0 ? 20 : alpha;
    Doc().PairWorkData.beta = form_.Value(beta_);
    Doc().PairWorkData.mn = form_.Value(mn_);
    Doc().PairWorkData.PlanetCount = q_->value() == 0 ? 3 : q_->value();
    for (int i = 1; i <= 5; ++i) {
      int32_t z = form_.IntValue(z_[i]);
      if (i == kernel::kMemberH && z > 0) z = -z;
      Doc().GearSet.z[i] = z;
      Doc().GearSet.x[i] = form_.Value(x_[i]);
      Doc().GearSet.kmn[i] = form_.Value(kmn_[i]);
      Doc().GearSet.b[i] = form_.Value(b_[i]);
      Doc().GearSet.dB[i] = form_.Value(db_[i]);
      TakeTyped(form_, b_[i], &Doc().GearSet.b[i]);
      TakeTyped(form_, db_[i], &Doc().GearSet.dB[i]);
    }
    // A face width left empty (0, or below) shows the default width of the module; it stays the
    // program's, formed again by the calculation, and a save keeps it empty.
    for (int i = 1; i <= 5; ++i)
      if (const Real typed = Doc().GearSet.b[i]; typed <= 0) {
        Doc().GearSet.b[i] = kernel::DefaultFaceWidth(i, Doc().PairWorkData.mn);
        kernel::HoldFormedInput(&Doc(), &Doc().GearSet.b[i], typed);
      }
    Doc().GearSet.a[kernel::kMeshSePe] = form_.Value(a_);
    Doc().GearSetData.aConst = aconst_->isChecked() ? 1 : 0;
    if (hand_->currentIndex() >= 0)
      Doc().GearSet.HelixHand[kernel::kMemberSi] = static_cast<int16_t>(hand_->currentIndex() + 1);
    return true;
  }

  std::vector<QLineEdit*> NumberEdits() const {
    std::vector<QLineEdit*> all{alpha_, beta_, mn_, a_};
    for (int i = 1; i <= 5; ++i)
      for (QLineEdit* e : {z_[i], x_[i], kmn_[i], b_[i], db_[i]}) all.push_back(e);
    return all;
  }

  // opening: the form is being shown; a stored ring shift that agrees with the computed one but for
  // the last bits of its arithmetic stays as stored.
  void UpdateRingShift(bool opening = false) {
    RingShiftInput in;
    bool ok[9] = {};
    in.alpha = form_.Value(alpha_, &ok[0]);
    in.beta = form_.Value(beta_, &ok[1]);
    in.mn = form_.Value(mn_, &ok[2]);
    in.zSe = form_.IntValue(z_[5], &ok[3]);
    in.zPe = form_.IntValue(z_[3], &ok[4]);
    in.zH = form_.IntValue(z_[4], &ok[5]);
    in.xSe = form_.Value(x_[5], &ok[6]);
    in.xPe = form_.Value(x_[3], &ok[7]);
    in.xH = form_.Value(x_[4], &ok[8]);
    in.q = q_->value();
    for (bool b : ok)
      if (!b) return;
    // Angles and module the form would refuse are not taken into the pair data.
    for (QLineEdit* e : {alpha_, beta_, mn_})
      if (!form_.Acceptable(e)) return;
    Doc().PairWorkData.alpha = in.alpha;
    Doc().PairWorkData.beta = in.beta;
    Doc().PairWorkData.mn = in.mn;
    RingShiftResult r = ComputeRingShift(in);
    if (!r.computed) return;
    if (opening && std::fabs(r.xH - Doc().GearSet.x[kernel::kMemberH]) <= 1e-12L) return;
    form_.SetValue(x_[4], r.xH);
  }

  // The start of each change handler: false when the form holds what OK would refuse (the handler
  // then does nothing); derived is the edit the handler fills anew.
  bool BeginMeshChange(QLineEdit* derived) {
    CurrentCalc().AbortFlag = 0;
    return Store(true, derived);
  }

  // The records a change handler writes, to put back when what it derived is out of range.
  struct SetRecords {
    kernel::qir1type gearSet;
    kernel::PairWorkRecord work;
    kernel::PairOperatingRecord operating;
    kernel::GearSetDataRecord setData;
    static SetRecords Now() {
      return {Doc().GearSet, Doc().PairWorkData, Doc().PairOperatingData, Doc().GearSetData};
    }
    void PutBack() const {
      Doc().GearSet = gearSet;
      Doc().PairWorkData = work;
      Doc().PairOperatingData = operating;
      Doc().GearSetData = setData;
    }
  };

  // Shows the value derived from the field from in edit; false when it lies outside the edit's
  // range (shown all the same, and OK names the field typed and the value it gives).
  bool ShowDerived(QLineEdit* edit, Real value, QLineEdit* from) {
    if (!std::isfinite(value)) return false;
    Updating guard(&updating_);
    form_.SetDerivedValue(edit, value, from);
    return form_.Acceptable(edit);
  }

  // The other shift of mesh Se-Pe, from the shift of member or, with from the centre distance.
  void ShowOtherShift(int member, const SetRecords& before, QLineEdit* from) {
    const int other = member == 5 ? 3 : 5;
    const Real shift = Doc().PairWorkData.SumXForA - Doc().GearSet.x[member];
    if (ShowDerived(x_[other], shift, from))
      Doc().GearSet.x[other] = shift;  // the set holds what the form shows
    else
      before.PutBack();
  }

  void ShiftChanged(int member) {
    if (updating_) return;
    const SetRecords before = SetRecords::Now();
    if (!BeginMeshChange(aconst_->isChecked() ? x_[member == 5 ? 3 : 5] : a_)) return;
    if (aconst_->isChecked()) {
      RecalcSePeMesh(true);
      ShowOtherShift(member, before, x_[member]);
    } else {
      RecalcSePeMesh(false);
      if (!ShowDerived(a_, Doc().GearSet.a[kernel::kMeshSePe], x_[member])) before.PutBack();
    }
    UpdateRingShift();
  }

  void CentreDistanceChanged() {
    if (updating_) return;
    const SetRecords before = SetRecords::Now();
    if (!BeginMeshChange(x_[5])) return;
    RecalcSePeMesh(true);
    // A centre distance the mesh cannot run at is replaced by the calculation ("cent.distance
    // corr."): the typed one is then not taken.
    if (Doc().GearSet.a[kernel::kMeshSePe] != form_.Value(a_)) {
      before.PutBack();
      UpdateRingShift();
      return;
    }
    ShowOtherShift(3, before, a_);
    UpdateRingShift();
  }

  void UpdateCentreDistance() {
    if (!Store(true)) return;
    const Real a = SePeCentreDistance(Doc().PairWorkData.alpha, Doc().PairWorkData.beta, Doc().PairWorkData.mn,
                                      Doc().GearSet.z[5], Doc().GearSet.z[3], Doc().GearSet.x[5], Doc().GearSet.x[3]);
    if (a != 0) form_.SetValue(a_, a);
  }

  // The working cells of ReadToothCounts(stage); false when a count is unreadable.
  bool ReadToothCounts(int stage, int32_t* sun, int32_t* planet, int32_t* second, int32_t* ring) {
    bool ok[4] = {};
    Doc().PairWorkData.PlanetCount = q_->value();
    *sun = form_.IntValue(z_[stage == 1 ? 1 : 5], &ok[0]);
    *planet = form_.IntValue(z_[stage == 1 ? 2 : 3], &ok[1]);
    *second = form_.IntValue(z_[3], &ok[2]);
    *ring = form_.IntValue(z_[4], &ok[3]);
    return ok[0] && ok[1] && ok[2] && ok[3];
  }

  void StepToothCount(int member, int direction) {
    const char mode = direction > 0 ? '>' : '<';
    const int32_t q = q_->value();
    int32_t sun = 0, planet = 0, second = 0, ring = 0;
    const int stage = member == 1 || member == 2 || member == 4 ? 1 : 2;
    if (!ReadToothCounts(stage, &sun, &planet, &second, &ring)) return;
    switch (member) {
      case 1:
        kernel::FitToothCountsCompound('S', mode, q, &sun, &planet, &ring);
        form_.SetValue(z_[1], sun);
        break;
      case 2:
        kernel::FitToothCountsSimple('P', mode, q, &sun, &planet, &ring);
        form_.SetValue(z_[2], planet);
        UpdateRingShift();
        return;
      case 3:
        kernel::FitToothCountsSimple('P', mode, q, &sun, &second, &ring);
        form_.SetValue(z_[3], second);
        break;
      case 4:
        kernel::FitToothCountsCompound('H', mode, q, &sun, &planet, &ring);
        form_.SetValue(z_[4], ring);
        break;
      case 5:
        kernel::FitToothCountsSimple('S', mode, q, &sun, &second, &ring);
        form_.SetValue(z_[5], sun);
        break;
    }
    UpdateCentreDistance();
  }

  // A tooth count of 0 is fitted from the others ("0 = fitted"), as the tooth-count buttons fit
  // it: Si by the compound stage from Pi and H; H, Se and Pe by the simple stage from the other two;
  // Pi halfway between its compound fit and Pe. A count the others cannot give is refused, its field named; false then.
  bool FitZeroToothCounts() {
    bool ok[6] = {true};
    int32_t z[6] = {};
    for (int i = 1; i <= 5; ++i) z[i] = form_.IntValue(z_[i], &ok[i]);
    for (int i = 1; i <= 5; ++i)
      if (!ok[i]) return false;
    if (z[4] > 0) z[4] = -z[4];
    const int32_t q = q_->value() == 0 ? 3 : q_->value();
    auto fit = [&](int member, const std::function<int32_t()>& f) {
      if (z[member] != 0) return;
      z[member] = f();
      if (z[member] != 0) form_.SetValue(z_[member], z[member]);
    };
    fit(kernel::kMemberH, [&] {
      int32_t s = z[5], p = z[3], h = 0;
      if (s == 0 || p == 0) return 0;
      kernel::FitToothCountsSimple('H', '0', q, &s, &p, &h);
      return h;
    });
    fit(kernel::kMemberSe, [&] {
      int32_t s = 0, p = z[3], h = z[4];
      if (p == 0 || h == 0) return 0;
      kernel::FitToothCountsSimple('S', '0', q, &s, &p, &h);
      return s;
    });
    fit(kernel::kMemberPe, [&] {
      int32_t s = z[5], p = 0, h = z[4];
      if (s == 0 || h == 0) return 0;
      kernel::FitToothCountsSimple('P', '0', q, &s, &p, &h);
      return p;
    });
    fit(kernel::kMemberSi, [&] {
      int32_t s = 0, p = z[2], h = z[4];
      if (p == 0 || h == 0) return 0;
      kernel::FitToothCountsCompound('S', '0', q, &s, &p, &h);
      return s;
    });
    fit(kernel::kMemberPi, [&] {
      int32_t s = z[1], p = 0, h = z[4];
      if (s == 0 || h == 0 || z[3] == 0) return 0;
      kernel::FitToothCountsCompound('P', '0', q, &s, &p, &h);
      return (p + z[3]) / 2;
    });
    for (int i = 1; i <= 5; ++i) {
      if (i == kernel::kMemberH ? z[i] < 0 : z[i] > 0) continue;
      foundation::ShowErrorBox(form_.FieldCaption(z_[i]) +
                               ": 0 = fitted, but the other tooth counts do not give it; enter z !");
      z_[i]->setFocus();
      z_[i]->selectAll();
      return false;
    }
    return true;
  }

  void CompleteToothCounts() {
    int32_t sun = 0, planet = 0, second = 0, ring = 0;
    if (!ReadToothCounts(2, &sun, &planet, &second, &ring)) return;
    const int32_t q = q_->value();
    if (sun == 0) {
      kernel::FitToothCountsSimple('S', '0', q, &sun, &second, &ring);
      form_.SetValue(z_[5], sun);
    } else if (ring < 0) {
      kernel::FitToothCountsSimple('P', '0', q, &sun, &second, &ring);
      form_.SetValue(z_[3], second);
      kernel::FitToothCountsCompound('P', '0', q, &sun, &planet, &ring);
      form_.SetValue(z_[2], (planet + second) / 2);
    } else {
      kernel::FitToothCountsSimple('H', '0', q, &sun, &second, &ring);
      form_.SetValue(z_[4], ring);
    }
  }

  FormDialog form_;
  bool updating_ = false;
  QLineEdit *alpha_, *beta_, *mn_, *pitch_, *a_;
  QSpinBox* q_;
  std::array<QLineEdit*, 6> z_{}, x_{}, kmn_{}, b_{}, db_{};
  std::array<SpinButton*, 6> spins_{};
  QCheckBox* aconst_;
  QComboBox* hand_;
  std::vector<QLabel*> angleUnits_, lengthUnits_;
};

}  // namespace

bool EditDimensions() {
  return RunStoringOnlyOnOk([] {
    GeometryForm form;
    return form.Run();
  });
}

}  // namespace qir8::input::qt
