#include "shell/qt/tooth_graphics_settings_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "foundation/codepage.h"
#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "graphics/cad_state.h"
#include "kernel/document.h"
#include "kernel/drawing_values.h"
#include "kernel/gear_records.h"
#include "setdrawings/set_sheets.h"
#include "shell/qt/settings_form.h"

namespace qir8::shell::qt {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;

namespace {

class ToothGraphicsForm : public SettingsForm {
 public:
  explicit ToothGraphicsForm(QWidget* parent) : SettingsForm(parent) {
    setObjectName("TForm_qir1conf");
    setWindowTitle(QString::fromStdString(foundation::ToScreenText(ProgramState.ProductName)));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    root_ = Check("CheckBox_fussausrundung_zeichnen", "draw tooth root curve ?");
    form->addRow(root_);
    points_ = Spin("edit_anzevolvpoints");
    form->addRow("number of points for involute polycurve", points_);
    polyline_ = Check("CheckBox_polyline", "involute curve as Polyline ?");
    form->addRow(polyline_);
    fillet_ = Spin("edit_aufloesung_fussausrundung");
    form->addRow("fillet resolution", fillet_);
    ringShapes_ = Spin("edit_anzhohl");
    form->addRow("no. tooth shape ring gear", ringShapes_);
    shapes_ = Spin("edit_anzhull");
    form->addRow("no. tooth shape spur gear", shapes_);
    const QStringList shiftItems = {"xe ...",
                                    QString::fromStdString(foundation::ToScreenText("mean torsional backlash premach.")),
                                    "min.torsional backlash premach.", "max.torsional backlash premach.",
                                    "mean torsional backlash fin.", "min.torsional backlash fin.",
                                    "max.torsional backlash fin."};
    xee_ = ShiftRow(form, "gen.addend.modif.coef. involute xee", "Edit_xee", "ComboBox_xee", shiftItems);
    xeh_ = ShiftRow(form, "gen.addend.modif.coef. tooth shape xeh", "Edit_xeh", "ComboBox_xeh", shiftItems);
    a_ = new QLineEdit(this);
    a_->setObjectName("Edit_a");
    aChoice_ = new QComboBox(this);
    aChoice_->setObjectName("ComboBox_a");
    aChoice_->addItems({"a ...", "Nom.", "Max.", "Min."});
    connect(aChoice_, &QComboBox::activated, this, [this](int item) { CentreDistance(item); });
    auto* aRow = new QHBoxLayout;
    aRow->addWidget(a_);
    aRow->addWidget(new QLabel(QString::fromStdString(foundation::LengthUnit()), this));
    aRow->addWidget(aChoice_);
    form->addRow("center distance a", aRow);
    diameters_ = Check("CheckBox_durchmesser_anzeigen", "draw diameters ?");
    form->addRow(diameters_);
    angle_ = new QLineEdit(this);
    angle_->setObjectName("Edit_wdreh1");
    auto* angleRow = new QHBoxLayout;
    angleRow->addWidget(angle_);
    angleRow->addWidget(new QLabel(QString::fromStdString(foundation::ToScreenText(foundation::AngleUnit())), this));
    auto* spin = new QSpinBox(this);  // only its arrows are used
    spin->setObjectName("SpinButton_wdreh");
    spin->setRange(-1000000, 1000000);
    spin->setFixedWidth(22);
    connect(spin, &QSpinBox::valueChanged, this, [this](int v) {
      const int step = v - spinLast_;
      spinLast_ = v;
      StepAngle(step);
    });
    angleRow->addWidget(spin);
    AngleButton(angleRow, "Button_wdrehc", "C", [] { return kernel::Doc().PairWorkData.DrawChordAngle1; });
    AngleButton(angleRow, "Button_wdreha", "A", [] { return kernel::Doc().PairWorkData.DrawAngleA; });
    AngleButton(angleRow, "Button_wdrehe", "E", [] { return kernel::Doc().PairWorkData.DrawAngleE; });
    form->addRow("angle of rotation gear 1", angleRow);
    bore_ = Check("CheckBox_jaDrawBohrung", "draw bore ?");
    form->addRow(bore_);
    layout->addLayout(form);
    connect(root_, &QCheckBox::clicked, this, [this](bool on) { fillet_->setEnabled(on); });
    auto* buttons = OkCancelRow([this] { Ok(); });
    // "<": the values the drawings start from, calculated on a copy of the document and shown;
    // only OK stores them.
    connect(Button(buttons, "Button_reset", "<"), &QPushButton::clicked, this, [this] {
      kernel::Document copy = kernel::Doc();
      const kernel::DocumentScope scope(copy);
      kernel::CalcDrawingValues();
      for (QComboBox* c : {xee_.choice, xeh_.choice, aChoice_}) c->setCurrentIndex(0);
      for (QLineEdit* e : {xee_.gear1, xee_.gear2, xeh_.gear1, xeh_.gear2, a_}) e->setEnabled(true);
      Fill();
    });
    HelpButton(buttons, "&Help Text", 3500);
    layout->addLayout(buttons);
    Hints();
    Fill();
    foundation::qt::CenterDialog(this);
  }

 private:
  struct ShiftEdits {
    QLineEdit* gear1;
    QLineEdit* gear2;
    QComboBox* choice;
  };

  QCheckBox* Check(const char* name, const char* text) {
    auto* b = new QCheckBox(text, this);
    b->setObjectName(name);
    return b;
  }
  // The counts take any integer here; the drawings keep them within what they can draw.
  QSpinBox* Spin(const char* name) {
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    s->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return s;
  }
  // The help file's short texts, shown when the pointer rests on a control.
  void Hints() {
    static const struct {
      const char* name;
      uint16_t number;
    } kHints[] = {
        {"CheckBox_fussausrundung_zeichnen", 8380}, {"edit_anzevolvpoints", 8300},
        {"CheckBox_polyline", 8310},                {"edit_anzhohl", 8320},
        {"edit_anzhull", 8325},                     {"edit_aufloesung_fussausrundung", 8345},
        {"Edit_xee1", 8330},                        {"Edit_xee2", 8330},
        {"Edit_xeh1", 8340},                        {"Edit_xeh2", 8340},
        {"Edit_a", 8350},                           {"Edit_wdreh1", 8370},
    };
    for (const auto& h : kHints)
      if (QWidget* w = findChild<QWidget*>(h.name)) w->setToolTip(QString::fromStdString(foundation::GetHelpText(h.number)));
  }
  template <class F>
  void AngleButton(QHBoxLayout* row, const char* name, const char* text, F angle) {
    connect(Button(row, name, text), &QPushButton::clicked, this,
            [this, angle] { angle_->setText(QString::fromStdString(foundation::RealStr(angle()))); });
  }
  ShiftEdits ShiftRow(QFormLayout* form, const char* label, const char* edit, const char* combo,
                      const QStringList& items) {
    ShiftEdits s;
    s.gear1 = new QLineEdit(this);
    s.gear1->setObjectName(QString(edit) + "1");
    s.gear2 = new QLineEdit(this);
    s.gear2->setObjectName(QString(edit) + "2");
    s.choice = new QComboBox(this);
    s.choice->setObjectName(combo);
    s.choice->addItems(items);
    connect(s.choice, &QComboBox::activated, this, [this, s](int item) { ShiftChoice(s, item); });
    auto* row = new QHBoxLayout;
    row->addWidget(s.gear1);
    row->addWidget(s.gear2);
    row->addWidget(s.choice);
    form->addRow(label, row);
    return s;
  }
  // Item 0 frees both edits; the others fill them from the pair's generating shifts: premachined
  // (items 1..3) or finished (4..6) at the mean, the smallest backlash (the largest shift) or the
  // largest backlash (the smallest shift).
  void ShiftChoice(const ShiftEdits& s, int item) {
    const bool free = item == 0;
    s.gear1->setEnabled(free);
    s.gear2->setEnabled(free);
    if (free) return;
    const auto& p = kernel::Doc().PairWorkData;
    const bool premachined = item <= 3;
    const int kind = (item - 1) % 3;  // 0 mean, 1 smallest backlash, 2 largest backlash
    for (int g = 1; g <= 2; ++g) {
      const Real hi = premachined ? p.xevmax[g] : p.xemax[g];
      const Real lo = premachined ? p.xevmin[g] : p.xemin[g];
      const Real x = kind == 0 ? (hi + lo) / 2 : kind == 1 ? hi : lo;
      (g == 1 ? s.gear1 : s.gear2)->setText(QString::fromStdString(foundation::RealStr6(x)));
    }
  }
  void CentreDistance(int item) {
    a_->setEnabled(item == 0);
    const auto& p = kernel::Doc().PairWorkData;
    if (item == 1) a_->setText(QString::fromStdString(foundation::LengthStrFine(p.a)));
    if (item == 2) a_->setText(QString::fromStdString(foundation::LengthStrFine(p.a + p.Aae)));
    if (item == 3) a_->setText(QString::fromStdString(foundation::LengthStrFine(p.a + p.Aai)));
  }
  void StepAngle(int steps) {
    const int32_t z1 = std::abs(kernel::Doc().PairWorkData.z[1]);
    if (z1 == 0 || steps == 0) return;
    const Real angle = foundation::TextToReal(angle_->text().toStdString()) + steps * 20.0L / z1;
    angle_->setText(QString::fromStdString(foundation::RealStr(angle)));
  }
  void Fill() {
    const auto& p = kernel::Doc().PairWorkData;
    root_->setChecked(p.DrawRootCurve != 0);
    points_->setValue(p.InvolutePointCount);
    polyline_->setChecked(graphics::CadState.CadNativePolylines != 0);
    fillet_->setValue(p.FilletResolution);
    fillet_->setEnabled(root_->isChecked());
    ringShapes_->setValue(p.RingShapeCount);
    shapes_->setValue(p.ToothShapeCount);
    ShowValue(xee_.gear1, foundation::RealStr6(p.xeMean[1]), p.xeMean[1]);
    ShowValue(xee_.gear2, foundation::RealStr6(p.xeMean[2]), p.xeMean[2]);
    ShowValue(xeh_.gear1, foundation::RealStr6(p.xevMean[1]), p.xevMean[1]);
    ShowValue(xeh_.gear2, foundation::RealStr6(p.xevMean[2]), p.xevMean[2]);
    ShowValue(a_, foundation::LengthStrDec(p.DrawCentreDistance, 3), p.DrawCentreDistance);
    diameters_->setChecked(p.DrawingConfiguration == 2);
    ShowValue(angle_, foundation::RealStr(p.DrawChordAngle), p.DrawChordAngle);
    bore_->setChecked(p.DrawBody != 0);
  }
  void Ok() {
    // Profile shifts, the centre distance and the chord angle within their rows of the field table;
    // anything else, or a text that is no number, is refused with the input dialogs' message and
    // nothing is stored. A value whose text was left as shown is stored as it was, not
    // as its rounded text.
    using foundation::qt::Quantity;
    Real xe1 = 0, xe2 = 0, xev1 = 0, xev2 = 0, a = 0, angle = 0;
    const auto shift = [this](QLineEdit* e, Real* x) { return ReadValue(e, Quantity::Plain6, x); };
    if (!shift(xee_.gear1, &xe1) || !shift(xee_.gear2, &xe2) || !shift(xeh_.gear1, &xev1) ||
        !shift(xeh_.gear2, &xev2) || !ReadValue(a_, Quantity::FineLength, &a) ||
        !ReadValue(angle_, Quantity::Plain, &angle))
      return;
    CurrentCalc().AbortFlag = 0;
    auto& p = kernel::Doc().PairWorkData;
    p.DrawRootCurve = root_->isChecked();
    p.InvolutePointCount = points_->value();
    graphics::CadState.CadNativePolylines = polyline_->isChecked();
    p.FilletResolution = fillet_->value();
    p.RingShapeCount = ringShapes_->value();
    p.ToothShapeCount = shapes_->value();
    p.xeMean[1] = xe1;
    p.xeMean[2] = xe2;
    p.xevMean[1] = xev1;
    p.xevMean[2] = xev2;
    p.DrawCentreDistance = a;
    p.DrawingConfiguration = diameters_->isChecked() ? 2 : 1;
    p.DrawChordAngle = angle;
    p.DrawBody = bore_->isChecked();
    // The drawings recalculate the mesh first; they draw with what was set here.
    setdrawings::KeepToothGraphicsChoice();
    accept();
  }

  QCheckBox *root_, *polyline_, *diameters_, *bore_;
  QSpinBox *points_, *fillet_, *ringShapes_, *shapes_;
  ShiftEdits xee_{}, xeh_{};
  QLineEdit *a_, *angle_;
  QComboBox* aChoice_;
  int spinLast_ = 0;
};

}  // namespace

void ShowToothGraphicsSettings(QWidget* parent) {
  ToothGraphicsForm form(parent);
  form.exec();
}

}  // namespace qir8::shell::qt
