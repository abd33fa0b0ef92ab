#include "shell/qt/gear_drawing_settings_qt.h"

#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/codepage.h"
#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "graphics/cad_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "shell/gear_drawing_settings.h"
#include "shell/qt/settings_form.h"

namespace qir8::shell::qt {

using foundation::ProgramState;
using foundation::CurrentCalc;

namespace {

class GearDrawingForm : public SettingsForm {
 public:
  GearDrawingForm(int g, QWidget* parent) : SettingsForm(parent), g_(g == 2 ? 2 : 1) {
    setObjectName("TForm_qirconf");
    setWindowTitle(QString::fromStdString(foundation::ToScreenText(ProgramState.ProgramTitle)));
    auto& p = kernel::Doc().PairWorkData;
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    points_ = new QSpinBox(this);
    points_->setObjectName("edit_anzevolvpoints");
    points_->setRange(kMinInvolutePoints, kMaxInvolutePoints);
    points_->setValue(std::max(kMinInvolutePoints, p.InvolutePointCount));
    form->addRow("number of points for involute polycurve", points_);
    polyline_ = Check("CheckBox_polyline", "involute curve as Polyline ?",
                      graphics::CadState.CadNativePolylines != 0);
    form->addRow(polyline_);
    xe_ = new QLineEdit(this);
    xe_->setObjectName("Edit_xe");
    ShowValue(xe_, foundation::RealStr6(p.xeMean[g_]), p.xeMean[g_]);
    auto* xeRow = new QHBoxLayout;
    xeRow->addWidget(xe_);
    auto* xeButton = new QPushButton("<", this);
    xeButton->setObjectName("Button_xe");
    connect(xeButton, &QPushButton::clicked, this,
            [this] { xe_->setText(QString::fromStdString(foundation::RealStr6(kernel::Doc().PairWorkData.xeMean[g_]))); });
    xeRow->addWidget(xeButton);
    // The finished gear's generating shifts of the pair calculation: the largest shift gives the
    // smallest backlash.
    ShiftButton(xeRow, "Button_xemax", "< max", [] { return kernel::Doc().PairWorkData.xemax; });
    ShiftButton(xeRow, "Button_xemin", "< min", [] { return kernel::Doc().PairWorkData.xemin; });
    form->addRow("gen.addend.modif.coef. xe", xeRow);
    diameters_ = Check("CheckBox_durchmesser_anzeigen", "draw diameters ?", p.DrawingConfiguration == 2);
    root_ = Check("CheckBox_fussausrundung_zeichnen", "Tooth Root Trochoide", p.DrawRootCurve != 0);
    bore_ = Check("CheckBox_jaDrawBohrung", "draw bore ?", p.DrawBody != 0);
    holes_ = Check("CheckBox_jaDrawBohrHohlrad", "ring gear pitch circle ?", p.DrawHolePattern != 0);
    for (QCheckBox* b : {diameters_, root_, bore_, holes_}) form->addRow(b);
    layout->addLayout(form);
    group_ = new QGroupBox(this);
    group_->setObjectName("GroupBox_bohrhohlrad");
    auto* groupForm = new QFormLayout(group_);
    circle_ = LengthRow(groupForm, "Edit_dlochkreis", "Button1", "pitch circle diameter", p.HoleCircleDiameter,
                        [this] { return DefaultHoleCircleDiameter(g_); });
    hole_ = LengthRow(groupForm, "Edit_dbohr", "Button_dbohr", "borehole diameter", p.HoleDiameter,
                      [this] { return DefaultHoleDiameter(g_); });
    count_ = new QSpinBox(group_);
    count_->setObjectName("SpinEdit_anzbohr");
    count_->setRange(0, kMaxHoleCount);
    count_->setValue(std::max(0, p.HoleCount));
    auto* countButton = new QPushButton("<", group_);
    countButton->setObjectName("Button_anzbohr");
    connect(countButton, &QPushButton::clicked, this, [this] { count_->setValue(DefaultHoleCount(g_)); });
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(count_);
    countRow->addWidget(countButton);
    groupForm->addRow("no. bore", countRow);
    layout->addWidget(group_);
    connect(holes_, &QCheckBox::clicked, this, [this] { Visibility(); });
    auto* buttons = OkCancelRow([this] { Ok(); });
    HelpButton(buttons, "&Help", 1000);
    layout->addLayout(buttons);
    Visibility();
    foundation::qt::CenterDialog(this);
  }

 private:
  QCheckBox* Check(const char* name, const char* text, bool on) {
    auto* b = new QCheckBox(text, this);
    b->setObjectName(name);
    b->setChecked(on);
    return b;
  }
  template <class F>
  void ShiftButton(QHBoxLayout* row, const char* name, const char* text, F shifts) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, shifts] { xe_->setText(QString::fromStdString(foundation::RealStr6(shifts()[g_]))); });
    row->addWidget(b);
  }
  template <class F>
  QLineEdit* LengthRow(QFormLayout* form, const char* name, const char* button, const char* label,
                       foundation::Real value, F proposal) {
    auto* edit = new QLineEdit(group_);
    edit->setObjectName(name);
    ShowValue(edit, foundation::LengthStr(value), value);
    auto* less = new QPushButton("<", group_);
    less->setObjectName(button);
    connect(less, &QPushButton::clicked, this,
            [edit, proposal] { edit->setText(QString::fromStdString(foundation::LengthStr(proposal()))); });
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(new QLabel(QString::fromStdString(foundation::LengthUnit()), group_));
    row->addWidget(less);
    form->addRow(label, row);
    return edit;
  }
  void Visibility() {
    const bool possible = HolePatternPossible(g_);
    holes_->setVisible(possible);
    group_->setVisible(possible && holes_->isChecked());
  }
  void Ok() {
    // A profile shift and hole diameters within their rows of the field table; anything else, or a
    // text that is no number, is refused with the input dialogs' message and nothing is stored. A value whose text
    // was left as shown is stored as it was, not as its rounded text.
    using foundation::qt::Quantity;
    foundation::Real xe = 0, circle = 0, hole = 0;
    if (!ReadValue(xe_, Quantity::Plain6, &xe) || !ReadValue(circle_, Quantity::Length, &circle) ||
        !ReadValue(hole_, Quantity::Length, &hole))
      return;
    CurrentCalc().AbortFlag = 0;
    auto& p = kernel::Doc().PairWorkData;
    p.InvolutePointCount = points_->value();
    graphics::CadState.CadNativePolylines = polyline_->isChecked();
    p.xeMean[g_] = xe;
    p.xevMean[g_] = xe;
    p.DrawingConfiguration = diameters_->isChecked() ? 2 : 1;
    p.DrawRootCurve = root_->isChecked();
    p.DrawBody = bore_->isChecked();
    p.DrawHolePattern = holes_->isChecked();
    p.HoleCircleDiameter = circle;
    p.HoleDiameter = hole;
    p.HoleCount = count_->value();
    accept();
  }

  int g_;
  QSpinBox *points_, *count_;
  QCheckBox *polyline_, *diameters_, *root_, *bore_, *holes_;
  QLineEdit *xe_, *circle_ = nullptr, *hole_ = nullptr;
  QGroupBox* group_;
};

}  // namespace

void ShowGearDrawingSettings(int g, QWidget* parent) {
  GearDrawingForm form(g, parent);
  form.exec();
}

}  // namespace qir8::shell::qt
