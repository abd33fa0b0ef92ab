#include "foundation/qt/form_kit.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/field_ranges.h"
#include "foundation/generic_dialogs.h"
#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/storable_text.h"

namespace qir8::foundation::qt {

namespace {

QString FromUtf8(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

std::string Trimmed(const std::string& text) {
  const size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  return text.substr(a, text.find_last_not_of(" \t") - a + 1);
}

// The grid cell of widget w below layout: the grid whose cell holds w itself or the box layout w
// sits in. False when no grid holds it.
bool LocateInGrid(QLayout* layout, QWidget* w, QGridLayout** grid, int* row, int* col) {
  if (!layout) return false;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    const bool here = item->widget() == w;
    if (!here && !(item->layout() && LocateInGrid(item->layout(), w, grid, row, col))) continue;
    if (*grid == nullptr) {
      if (auto* g = qobject_cast<QGridLayout*>(layout)) {
        int rs = 0, cs = 0;
        g->getItemPosition(i, row, col, &rs, &cs);
        *grid = g;
      }
    }
    return true;
  }
  return false;
}

// A label's text as a name: without mnemonics, a trailing colon or blanks.
std::string LabelName(const QLabel* label) {
  QString t = label->text();
  t.remove('&');
  t = t.trimmed();
  while (t.endsWith(':')) t.chop(1);
  return t.trimmed().toUtf8().toStdString();
}

QLabel* LabelAt(QGridLayout* grid, int row, int col) {
  QLayoutItem* item = grid->itemAtPosition(row, col);
  auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
  return label && !LabelName(label).empty() ? label : nullptr;
}

// Whether layout holds w, itself or in a layout below it.
bool FormFieldHolds(QLayout* layout, QWidget* w) {
  if (!layout) return false;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == w || FormFieldHolds(item->layout(), w)) return true;
  }
  return false;
}

// The label of the form-layout row whose field holds edit (a row of an edit and its buttons
// included); empty when no form layout holds it.
std::string FormRowCaption(QLineEdit* edit) {
  for (QFormLayout* form : edit->window()->findChildren<QFormLayout*>()) {
    for (int r = 0; r < form->rowCount(); ++r) {
      QLayoutItem* field = form->itemAt(r, QFormLayout::FieldRole);
      if (!field || (field->widget() != edit && !FormFieldHolds(field->layout(), edit))) continue;
      QLayoutItem* label = form->itemAt(r, QFormLayout::LabelRole);
      auto* text = label ? qobject_cast<QLabel*>(label->widget()) : nullptr;
      return text ? LabelName(text) : "";
    }
  }
  return "";
}

// The field's name by the labels of its window (see FormDialog::FieldCaption); the screen text.
std::string CaptionOf(QLineEdit* edit) {
  QWidget* window = edit->window();
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->buddy() == edit && !LabelName(label).empty()) return LabelName(label);
  QGridLayout* grid = nullptr;
  int row = 0, col = 0;
  if (!edit->parentWidget() || !LocateInGrid(edit->parentWidget()->layout(), edit, &grid, &row, &col) || !grid)
    return FormRowCaption(edit);
  std::string caption;
  for (int c = col - 1; c >= 0 && caption.empty(); --c)
    if (QLabel* label = LabelAt(grid, row, c)) caption = LabelName(label);
  if (caption.empty()) return "";
  // A row of several number edits is a table: its column's head names the member.
  int edits = 0;
  for (int c = 0; c < grid->columnCount(); ++c) {
    QLayoutItem* item = grid->itemAtPosition(row, c);
    if (!item) continue;
    if (qobject_cast<QLineEdit*>(item->widget())) ++edits;
    if (QLayout* cell = item->layout())
      for (int i = 0; i < cell->count(); ++i)
        if (qobject_cast<QLineEdit*>(cell->itemAt(i)->widget())) ++edits;
  }
  if (edits > 1) {
    for (int r = row - 1; r >= 0; --r) {
      if (QLabel* head = LabelAt(grid, r, col)) {
        caption += " " + LabelName(head);
        break;
      }
    }
  }
  return caption;
}

// A short unit label right beside the edit in its grid row ("1/min", "kW"); the screen text.
std::string UnitLabelOf(QLineEdit* edit) {
  QGridLayout* grid = nullptr;
  int row = 0, col = 0;
  if (!edit->parentWidget() || !LocateInGrid(edit->parentWidget()->layout(), edit, &grid, &row, &col) || !grid)
    return "";
  QLabel* label = LabelAt(grid, row, col + 1);
  if (!label) return "";
  const std::string text = LabelName(label);
  // A unit is short, one word, and not a value the form shows ("1.43", "?").
  bool unitSign = false;
  for (const char c : text)
    unitSign = unitSign || std::isalpha(static_cast<unsigned char>(c)) || c == '/' || c == '%';
  return unitSign && text.size() <= 8 && text.find(' ') == std::string::npos ? text : "";
}

std::string QuantityUnit(Quantity quantity) {
  switch (quantity) {
    case Quantity::Length:
    case Quantity::FineLength: return LengthUnit();
    case Quantity::Angle: return AngleUnit();
    case Quantity::Force: return ForceUnit();
    case Quantity::Stress: return StressUnit();
    case Quantity::Torque: return TorqueUnit();
    case Quantity::Temperature: return TemperatureUnit();
    case Quantity::Micron: return MicronUnit();
    default: return "";
  }
}

// Whether a project file keeps value as typed into a field of quantity: an integer field's line
// holds every whole number; a real's line its seven decimals (DataFileKeeps).
bool FileKeeps(Quantity quantity, Real value) {
  return quantity == Quantity::Integer || DataFileKeeps(value);
}

}  // namespace

std::string FormatQuantity(Quantity quantity, Real value) {
  if (!std::isfinite(value)) return "?";
  switch (quantity) {
    case Quantity::Length: return LengthStr(value);
    case Quantity::FineLength: return LengthStrFine(value);
    case Quantity::Angle: return RealStr6(value);
    case Quantity::Force: return ForceStr(value);
    case Quantity::Stress: return StressStr(value);
    case Quantity::Torque: return TorqueStr(value);
    case Quantity::Temperature: return TemperatureStr(value);
    case Quantity::Micron: return RealStr(value);
    case Quantity::Plain: return RealStr(value);
    case Quantity::Plain6: return RealStr6(value);
    case Quantity::Integer: return IntStr(static_cast<int64_t>(value));
  }
  return RealStr(value);
}

Real ReadQuantity(Quantity quantity, const std::string& text, bool* valid) {
  bool ok = true;
  Real value = 0;
  if (Blank(text)) {
    value = 0;
  } else {
    switch (quantity) {
      case Quantity::Length:
      case Quantity::FineLength: value = TextToLength(text, &ok); break;
      case Quantity::Force: value = TextToForce(text, &ok); break;
      case Quantity::Stress: value = TextToStress(text, &ok); break;
      case Quantity::Torque: value = TextToTorque(text, &ok); break;
      case Quantity::Temperature: value = TextToTemperature(text, &ok); break;
      case Quantity::Integer: value = TextToInt(text, &ok); break;
      default: value = TextToReal(text, &ok); break;
    }
    if (!ok || !std::isfinite(value)) {
      ok = false;
      value = 0;
    }
  }
  if (valid) *valid = ok;
  return value;
}

// value (internal unit) in the display unit of the reader read, to seven significant digits; the
// file's own text where the display unit is the internal one.
std::string ExactText(const std::function<Real(const std::string&)>& read, Real value) {
  // A display unit is a linear function of the internal one: read back through 0 and 1.
  const Real zero = read("0");
  const Real one = read("1");
  if (zero == 0 && one == 1 && DataFileKeeps(value)) return DataRealText(value);
  const Real shown = one != zero ? (value - zero) / (one - zero) : value;
  char text[64];
  std::snprintf(text, sizeof text, "%.7Lg", shown);
  return text;
}

std::string ExactText(Quantity quantity, Real value) {
  return ExactText([quantity](const std::string& t) { return ReadQuantity(quantity, t, nullptr); }, value);
}

std::string KeptText(const std::function<Real(const std::string&)>& read, Real value) {
  return ExactText(read, DataRealKept(value));
}

std::string KeptText(Quantity quantity, Real value) { return ExactText(quantity, DataRealKept(value)); }

bool ReadEdit(QLineEdit* edit, Quantity quantity, Real min, Real max, Real* value) {
  const std::string text = edit->text().toUtf8().toStdString();
  bool valid = !Blank(text);
  const Real read = valid ? ReadQuantity(quantity, text, &valid) : 0;
  std::string message;
  if (!valid)
    message = "Invalid Input \"" + Utf8InOemText(text) + "\" !";
  else if (!(read >= min && read <= max)) {
    std::string unit = QuantityUnit(quantity);
    if (unit.empty()) unit = ScreenToOem(UnitLabelOf(edit));
    message = NamedValidDataMessage(ScreenToOem(CaptionOf(edit)), unit, FormatQuantity(quantity, min),
                                    FormatQuantity(quantity, max));
  } else if (!FileKeeps(quantity, read)) {
    std::string unit = QuantityUnit(quantity);
    if (unit.empty()) unit = ScreenToOem(UnitLabelOf(edit));
    message = UnkeptValueMessage(ScreenToOem(CaptionOf(edit)), unit, Utf8InOemText(Trimmed(text)),
                                 KeptText(quantity, read));
  }
  if (message.empty()) {
    *value = read;
    return true;
  }
  ShowErrorBox(message);
  edit->setFocus();
  edit->selectAll();
  return false;
}

SpinButton::SpinButton(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  up_ = new QToolButton(this);
  up_->setObjectName(name + "Up");
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(this);
  down_->setObjectName(name + "Down");
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setFixedSize(18, 11);
    b->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(b);
  }
}

void SpinButton::OnStep(std::function<void(int)> step) {
  QObject::connect(up_, &QToolButton::clicked, this, [step] { step(1); });
  QObject::connect(down_, &QToolButton::clicked, this, [step] { step(-1); });
}

bool ReadTabledEdit(QLineEdit* edit, Quantity quantity, Real* value) {
  const FieldRange* r =
      FindFieldRange(edit->window()->objectName().toStdString(), edit->objectName().toStdString());
  return ReadEdit(edit, quantity, r ? r->min : -kTypedNumberLimit, r ? r->max : kTypedNumberLimit, value);
}

struct FormDialog::Field {
  QLineEdit* edit = nullptr;
  bool number = true;
  Quantity quantity = Quantity::Plain;
  Real* real = nullptr;
  int32_t* integer = nullptr;
  std::string* text = nullptr;
  // What the form showed last, and the exact value or OEM bytes behind it.
  QString shown;
  bool hasShown = false;
  Real exact = 0;
  std::string oem;
  Real min = -kTypedNumberLimit;
  Real max = kTypedNumberLimit;
  bool tabled = false;   // the range is the field table's
  bool orZero = false;   // 0 is taken besides min .. max ("not given", as the row says)
  Real floor = 0;        // a value other than 0 holds at least this size (a speed, a torque, a power)
  bool own = false;      // read and checked by the form itself (OwnEdit)
  bool derived = false;  // the value shown was derived from a typed one: checked as typed
  bool edited = false;   // the user typed into it since the form last set it
  bool formedOnLoad = false;  // derived, and formed again by every load: the file need not keep it
  std::string caption;   // the form's own name for the field (OEM), else the labels'
  std::string unit;      // the form's own unit for the field (OEM), else the quantity's or the label's
  QLineEdit* from = nullptr;  // the typed field a derived value came from (none: not named)
  // The open edit (see SetEditSnapshot): what puts the set back as it was before its first
  // keystroke, and when it began; empty while closed.
  std::function<void()> putBack;
  uint64_t opened = 0;
};

// 0 is held too where the row takes it for "not given".
bool FormDialog::Holds(const Field& f, Real value) {
  if (f.orZero && value == 0) return true;
  return value >= f.min && value <= f.max && !(std::fabs(value) < f.floor);
}

std::string FormDialog::MaxText(const Field& f) {
  // The floor as the field shows numbers, unless that shows it as 0 (a power of 1E-9 kW).
  std::string floorText = FormatQuantity(f.quantity, f.floor);
  if (ReadQuantity(f.quantity, floorText, nullptr) == 0) floorText = ExactText(f.quantity, f.floor);
  const std::string floor = f.floor > 0 ? ", at least " + floorText + " in size" : "";
  return FormatQuantity(f.quantity, f.max) + floor + (f.orZero ? " (or 0)" : "");
}

FormDialog::FormDialog(const QString& formClass, QWidget* parent) : QDialog(parent) {
  setObjectName(formClass);
  setModal(true);
}

FormDialog::~FormDialog() {
  for (Field* f : fields_) delete f;
  fields_.clear();
}

FormDialog::Field* FormDialog::Find(QLineEdit* edit) const {
  for (Field* f : fields_)
    if (f->edit == edit) return f;
  return nullptr;
}

QLineEdit* FormDialog::NumberEdit(const QString& name, Quantity quantity) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(name);
  auto* f = new Field;
  f->edit = edit;
  f->quantity = quantity;
  if (const FieldRange* r = FindFieldRange(objectName().toStdString(), name.toStdString())) {
    f->min = r->min;
    f->max = r->max;
    f->orZero = r->orZero;
    f->floor = r->floor;
    f->tabled = true;
  }
  fields_.push_back(f);
  // Before the form's own change handlers (connected later): the set as it was before the keystroke.
  connect(edit, &QLineEdit::textChanged, this, [this, edit] { BeginEdit(edit); });
  connect(edit, &QLineEdit::textEdited, this, [this, edit] {
    if (Field* field = Find(edit)) field->edited = true;
  });
  connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
    Field* field = Find(edit);
    if (field && field->putBack && Acceptable(edit)) field->putBack = nullptr;
  });
  return edit;
}

void FormDialog::SetEditSnapshot(std::function<std::function<void()>()> take) { snapshot_ = std::move(take); }

void FormDialog::BeginEdit(QLineEdit* edit) {
  Field* f = Find(edit);
  if (!f || f->putBack || Untouched(edit)) return;
  if (snapshot_) {
    f->putBack = snapshot_();
  } else if (f->real) {
    f->putBack = [datum = f->real, value = *f->real] { *datum = value; };
  } else if (f->integer) {
    f->putBack = [datum = f->integer, value = *f->integer] { *datum = value; };
  } else {
    f->putBack = [] {};
  }
  f->opened = ++edits_;
}

void FormDialog::CloseEdits() {
  for (Field* f : fields_) f->putBack = nullptr;
}

void FormDialog::PutBackRefusedEdits() {
  std::vector<Field*> refused;
  for (Field* f : fields_)
    if (f->putBack && !Acceptable(f->edit)) refused.push_back(f);
  // The latest first: what the earliest began with is what the set holds at the end.
  std::sort(refused.begin(), refused.end(), [](const Field* a, const Field* b) { return a->opened > b->opened; });
  for (Field* f : refused) f->putBack();
  CloseEdits();
}

QLineEdit* FormDialog::TextEdit(const QString& name) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(name);
  edit->setMaxLength(32767);
  auto* f = new Field;
  f->edit = edit;
  f->number = false;
  fields_.push_back(f);
  return edit;
}

QLineEdit* FormDialog::OwnEdit(const QString& name) {
  QLineEdit* edit = TextEdit(name);
  if (Field* f = Find(edit)) f->own = true;
  connect(edit, &QLineEdit::textEdited, this, [this, edit] {
    if (Field* field = Find(edit)) field->edited = true;
  });
  return edit;
}

void FormDialog::Bind(QLineEdit* edit, Real* datum) {
  if (Field* f = Find(edit)) f->real = datum;
}
void FormDialog::Bind(QLineEdit* edit, int32_t* datum) {
  if (Field* f = Find(edit)) f->integer = datum;
}
void FormDialog::Bind(QLineEdit* edit, std::string* datum) {
  if (Field* f = Find(edit)) f->text = datum;
}

// The text a field shows for value: its quantity's form, but a value other than 0 that this shows
// as 0 where 0 is no size of the field (a floor or a range above 0: a micro drive's torque of
// 1E-6 Nm, a power of 1E-14 kW) as the project file keeps it, or with its exponent.
std::string FormDialog::ShownText(const Field& f, Real value) {
  const std::string text = FormatQuantity(f.quantity, value);
  if (value == 0 || !std::isfinite(value) || !(f.floor > 0 || f.min > 0) ||
      ReadQuantity(f.quantity, text, nullptr) != 0)
    return text;
  return ExactText(f.quantity, value);
}

void FormDialog::SetValue(QLineEdit* edit, Real value) {
  Field* f = Find(edit);
  if (!f) return;
  QString text = FromUtf8(ShownText(*f, value));
  // The exact value first: the change handlers the new text fires read it.
  f->putBack = nullptr;
  f->edited = false;
  f->derived = false;
  f->formedOnLoad = false;
  f->from = nullptr;
  f->shown = text;
  f->hasShown = std::isfinite(value);
  f->exact = std::isfinite(value) ? value : 0;
  edit->setText(text);
}

void FormDialog::SetProposed(QLineEdit* edit, Real value) {
  SetValue(edit, value);
  if (Field* f = Find(edit)) f->edited = true;
}

Real FormDialog::Value(QLineEdit* edit, bool* valid) const {
  Field* f = Find(edit);
  if (f == nullptr || !f->number) {
    if (valid) *valid = false;
    return 0;
  }
  if (f->hasShown && edit->text() == f->shown) {
    if (valid) *valid = true;
    return f->exact;
  }
  return ReadQuantity(f->quantity, edit->text().toUtf8().toStdString(), valid);
}

int32_t FormDialog::IntValue(QLineEdit* edit, bool* valid) const {
  Real v = Value(edit, valid);
  if (v > 2147483647.0L || v < -2147483648.0L) {
    if (valid) *valid = false;
    return 0;
  }
  return static_cast<int32_t>(v);
}

bool FormDialog::Untouched(QLineEdit* edit) const {
  Field* f = Find(edit);
  return f && f->hasShown && edit->text() == f->shown;
}

bool FormDialog::Readable(QLineEdit* edit) const {
  bool valid = false;
  Value(edit, &valid);
  return valid;
}

void FormDialog::SetRange(QLineEdit* edit, Real min, Real max) {
  if (Field* f = Find(edit)) {
    f->min = min;
    f->max = max;
  }
}

std::vector<QLineEdit*> FormDialog::NumberEdits() const {
  std::vector<QLineEdit*> edits;
  for (const Field* f : fields_)
    if (f->number) edits.push_back(f->edit);
  return edits;
}

bool FormDialog::Range(QLineEdit* edit, Real* min, Real* max) const {
  const Field* f = Find(edit);
  if (!f || !f->number) return false;
  *min = f->min;
  *max = f->max;
  return f->tabled;
}

std::string FormDialog::RangeMessage(QLineEdit* edit) const {
  const Field* f = Find(edit);
  if (!f) return "";
  return NamedValidDataMessage(FieldCaption(edit), FieldUnit(edit), FormatQuantity(f->quantity, f->min),
                               MaxText(*f));
}

std::string FormDialog::FieldCaption(QLineEdit* edit) const {
  const Field* f = Find(edit);
  if (f && !f->caption.empty()) return f->caption;
  return ScreenToOem(CaptionOf(edit));
}

std::string FormDialog::FieldUnit(QLineEdit* edit) const {
  const Field* f = Find(edit);
  if (!f || !f->number) return "";
  if (!f->unit.empty()) return f->unit;
  const std::string unit = QuantityUnit(f->quantity);
  return unit.empty() ? ScreenToOem(UnitLabelOf(edit)) : unit;
}

void FormDialog::SetFieldCaption(QLineEdit* edit, const std::string& caption) {
  if (Field* f = Find(edit)) f->caption = caption;
}

void FormDialog::SetFieldUnit(QLineEdit* edit, const std::string& unit) {
  if (Field* f = Find(edit)) f->unit = unit;
}

std::string FormDialog::DerivedRangeMessage(QLineEdit* edit) const {
  const Field* f = Find(edit);
  if (!f || !f->derived || !f->from) return RangeMessage(edit);
  // The typed field and its text as typed, then the value it gives this field.
  std::string typed = FieldCaption(f->from);
  typed += (typed.empty() ? "" : " ") + Utf8InOemText(f->from->text().trimmed().toUtf8().toStdString());
  const std::string fromUnit = FieldUnit(f->from);
  if (!fromUnit.empty()) typed += " " + fromUnit;
  std::string gives = FieldCaption(edit) + " = " + FormatQuantity(f->quantity, Value(edit));
  const std::string unit = FieldUnit(edit);
  if (!unit.empty()) gives += " " + unit;
  return typed + " gives " + gives + ": " +
         ValidDataMessage(FormatQuantity(f->quantity, f->min), MaxText(*f));
}

std::string FormDialog::UnkeptMessage(QLineEdit* edit) const {
  const Field* f = Find(edit);
  if (!f) return "";
  const Real value = Value(edit);
  const std::string unit = FieldUnit(edit);
  if (!(f->derived && f->from && Untouched(edit)))
    return UnkeptValueMessage(FieldCaption(edit), unit, Utf8InOemText(Trimmed(edit->text().toUtf8().toStdString())),
                              KeptText(f->quantity, value));
  // A derived value is named after the typed field it came from, as its range message is.
  std::string typed = FieldCaption(f->from);
  typed += (typed.empty() ? "" : " ") + Utf8InOemText(Trimmed(f->from->text().toUtf8().toStdString()));
  const std::string fromUnit = FieldUnit(f->from);
  if (!fromUnit.empty()) typed += " " + fromUnit;
  const std::string withUnit = unit.empty() ? "" : " " + unit;
  return typed + " gives " + FieldCaption(edit) + " = " + ExactText(f->quantity, value) + withUnit +
         ", which" + UnkeptValueMessage("", "", "", KeptText(f->quantity, value) + withUnit);
}

bool FormDialog::InRange(QLineEdit* edit, Real value) const {
  const Field* f = Find(edit);
  return f && Holds(*f, value);
}

bool FormDialog::Acceptable(QLineEdit* edit) const {
  const Field* f = Find(edit);
  if (!f) return false;
  bool valid = false;
  const Real value = Value(edit, &valid);
  if (!valid) return false;
  if (Untouched(edit)) return !f->derived || (Holds(*f, value) && (f->formedOnLoad || FileKeeps(f->quantity, value)));
  // A field the user has just emptied holds no value yet (OK reads it as 0).
  return !Blank(edit->text().toUtf8().toStdString()) && Holds(*f, value) && FileKeeps(f->quantity, value);
}

void FormDialog::SetDerivedValue(QLineEdit* edit, Real value, QLineEdit* from, bool formedOnLoad) {
  Field* f = Find(edit);
  if (!f) return;
  f->from = from;
  f->formedOnLoad = formedOnLoad;
  // Marked before the text changes: the handlers the new text fires see it as derived.
  const QString text = FromUtf8(ShownText(*f, value));
  f->shown = text;
  f->hasShown = std::isfinite(value);
  f->exact = std::isfinite(value) ? value : 0;
  f->derived = true;
  f->edited = false;
  f->putBack = nullptr;
  edit->setText(text);
}

void FormDialog::SetText(QLineEdit* edit, const std::string& oemText) {
  Field* f = Find(edit);
  QString text = FromUtf8(ToScreenText(oemText));
  if (f) {
    f->shown = text;
    f->hasShown = true;
    f->oem = oemText;
    f->edited = false;
  }
  edit->setText(text);
}

std::string FormDialog::Text(QLineEdit* edit) const {
  Field* f = Find(edit);
  if (f && f->hasShown && edit->text() == f->shown) return f->oem;
  return ScreenToOem(edit->text().toUtf8().toStdString());
}

void FormDialog::ShowBound() {
  for (Field* f : fields_) {
    if (f->real) SetValue(f->edit, *f->real);
    if (f->integer) SetValue(f->edit, static_cast<Real>(*f->integer));
    if (f->text) SetText(f->edit, *f->text);
  }
}

void FormDialog::StoreBound() {
  for (Field* f : fields_) {
    if (f->real) *f->real = Value(f->edit);
    if (f->integer) *f->integer = IntValue(f->edit);
    if (f->text) *f->text = Text(f->edit);
    if (typed_ && f->edited && f->real) typed_(f->real);
    if (typed_ && f->edited && f->integer) typed_(f->integer);
  }
}

void FormDialog::OnTyped(std::function<void(const void* datum)> typed) { typed_ = std::move(typed); }

void FormDialog::MarkTyped(QLineEdit* edit) {
  if (Field* f = Find(edit)) f->edited = true;
}

bool FormDialog::Edited(QLineEdit* edit) const {
  const Field* f = Find(edit);
  return f != nullptr && f->edited;
}

bool FormDialog::ValidateInputs() {
  for (Field* f : fields_) {
    if (f->number) {
      if (!(f->derived && Untouched(f->edit)) && !ValidateInput(f->edit)) return false;
    } else if (!f->own && !(f->hasShown && f->edit->text() == f->shown) && !ValidateStorableText(f->edit)) {
      return false;  // a text left as shown gives back its stored bytes and is not checked
    }
  }
  // What the form derived from typed values is named after them: the typed field first.
  for (Field* f : fields_)
    if (f->number && f->derived && Untouched(f->edit) && !ValidateInput(f->edit)) return false;
  return true;
}

std::string UnstorableCharacters(const QString& typed) {
  std::string out;
  for (const uint c : typed.toUcs4()) {
    if (c < 0x80) continue;
    const char32_t ch = static_cast<char32_t>(c);
    const std::string one = QString::fromUcs4(&ch, 1).toUtf8().toStdString();
    if (ScreenToOem(one) != "?" || out.find(one) != std::string::npos) continue;
    if (!out.empty()) out += ' ';
    out += one;
  }
  return out;
}

bool RefuseUnstorableText(const QString& typed) {
  const std::string lost = UnstorableCharacters(typed);
  if (lost.empty()) return true;
  // The characters are named as typed (a UTF-8 span); the stored texts' code page has no place
  // for them, and a '?' in their stead would change the text without a word.
  ShowErrorBox(std::string("Not allowed: ") + kUtf8SpanOpen + lost + kUtf8SpanClose +
               " (the project file's code page 850 cannot hold them) !");
  return false;
}

bool ValidateStorableText(QLineEdit* edit) {
  if (RefuseUnstorableText(edit->text())) return true;
  edit->setFocus();
  edit->selectAll();
  return false;
}

bool FormDialog::ValidateInput(QLineEdit* edit) {
  Field* f = Find(edit);
  if (!f || !f->number) return true;
  bool valid = false;
  const Real value = Value(edit, &valid);
  std::string message;
  if (!valid)
    message = "Invalid Input \"" + Utf8InOemText(edit->text().toUtf8().toStdString()) + "\" !";
  else if ((!Untouched(edit) || f->derived) && !Holds(*f, value))
    message = Untouched(edit) ? DerivedRangeMessage(edit) : RangeMessage(edit);
  else if (!Untouched(edit) ? !FileKeeps(f->quantity, value)
                             : f->derived && !f->formedOnLoad && !FileKeeps(f->quantity, value))
    message = UnkeptMessage(edit);
  else
    return true;
  ShowErrorBox(message);
  // A derived value is mended in the field it came from.
  QLineEdit* focus = f->derived && f->from && Untouched(edit) ? f->from : edit;
  focus->setFocus();
  focus->selectAll();
  return false;
}

QPushButton* FormDialog::Button(const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

QToolButton* FormDialog::HelpPictureButton(const QString& name, uint16_t helpNumber) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setText("?");
  ConnectHelpPicture(button, helpNumber);
  return button;
}

QPushButton* FormDialog::CancelButton(const QString& name, const QString& caption) {
  QPushButton* button = Button(name, caption);
  connect(button, &QPushButton::clicked, this, [this] { reject(); });
  return button;
}

void FormDialog::ConnectOk(QPushButton* button, std::function<bool()> store,
                           std::function<void()> calc) {
  button->setDefault(true);
  connect(button, &QPushButton::clicked, this, [this, store, calc] {
    CurrentCalc().AbortFlag = 0;
    if (store && !RunCheckedStore(store)) return;
    CloseEdits();
    if (calc) calc();
    accept();
  });
}

void FormDialog::ConnectCalc(QPushButton* button, std::function<bool()> store,
                             std::function<void()> calc) {
  connect(button, &QPushButton::clicked, this, [this, store, calc] {
    CurrentCalc().AbortFlag = 0;
    if (store && !RunCheckedStore(store)) return;
    CloseEdits();
    if (calc) calc();
    RedrawQuickView();
    BringToFront();
  });
}

void FormDialog::ConnectHelpText(QPushButton* button, uint16_t helpNumber) {
  connect(button, &QPushButton::clicked, this, [helpNumber] {
    ShowHelp(helpNumber, 1);
    CurrentCalc().AbortFlag = 0;
  });
}

void FormDialog::ConnectHelpPicture(QAbstractButton* button, uint16_t helpNumber) {
  connect(button, &QAbstractButton::clicked, this, [this, helpNumber] {
    ShowHelp(helpNumber, 2);
    CurrentCalc().AbortFlag = 0;
    BringToFront();
  });
}

void FormDialog::ConnectUnitToggle(QPushButton* button, std::function<bool()> store,
                                   std::function<void()> fill) {
  connect(button, &QPushButton::clicked, this, [this, store, fill] {
    if (store && !RunCheckedStore(store)) return;
    CloseEdits();
    ToggleUnitSystem();
    if (fill) fill();
  });
}

void FormDialog::reject() {
  PutBackRefusedEdits();
  CurrentCalc().AbortFlag = 1;
  QDialog::reject();
}

void FormDialog::BringToFront() {
  raise();
  activateWindow();
}

void FormDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!centred_) {
    centred_ = true;
    CenterDialog(this);
  }
}

QString ScreenQString(const std::string& oem) { return QString::fromUtf8(ToScreenText(oem).c_str()); }

std::string Utf8Of(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace qir8::foundation::qt
