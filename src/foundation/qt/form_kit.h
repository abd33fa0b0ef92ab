// The kit of the input forms: a QDialog base named after its form class (TForm_qir8geo ...) that
// centres itself with CenterDialog, number edits bound to their datum and quantity, the rule for
// unreadable input, the buttons every input form shares (OK, Calc, help text, help picture,
// "mm <--> inch") and the spin button. Qt Widgets; used by the input, drawing and shell forms.
//
// Number edits: a value is shown through the edit's quantity (LengthStr for a length in the display
// unit ...) and the exact value is kept while the text stays as shown, so that storing an untouched
// form, or toggling the unit system twice, leaves the data bit-identical. A text the user typed is
// read with the quantity's reader; an empty edit reads 0. A non-empty text that is not a number (nan
// and inf included) is refused by ValidateInputs with the box "Invalid Input "<text>" !" (the text as
// typed, also where the OEM code page lacks a character), a typed value outside the edit's range
// with "Valid Data are: min .. max !", and a typed value a project file would keep as another
// (1e-300 saved as 0: a real's line keeps seven decimals) with "<typed> would be saved as <kept>
// ..."; the edit gets the focus and nothing is stored. Text edits show OEM data through
// ToScreenText and store through ScreenToOem.
//
// Events: an edit's change handler runs on every text change, also on a text set in code
// (textChanged); a combo box's only on the user's choice (activated); check boxes and radio buttons
// also when set in code (toggled). reject() (Cancel, Esc, the frame's close) sets AbortFlag := 1.
// Nothing here throws.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/real.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class QAbstractButton;

namespace qir8::foundation::qt {

// An OEM text as the screen shows it (ToScreenText), and a screen text as its UTF-8 bytes.
QString ScreenQString(const std::string& oem);
std::string Utf8Of(const QString& text);

// How a number edit shows and reads its datum (internal units: mm, deg, N, N/mm2, Nm, degC, um).
enum class Quantity : uint8_t {
  Length,       // LengthStr / TextToLength
  FineLength,   // LengthStrFine / TextToLength
  Angle,        // RealStr6 / TextToReal, degrees
  Force,        // ForceStr / TextToForce
  Stress,       // StressStr / TextToStress
  Torque,       // TorqueStr / TextToTorque
  Temperature,  // TemperatureStr / TextToTemperature
  Micron,       // RealStr / TextToReal, um in every unit system
  Plain,        // RealStr / TextToReal
  Plain6,       // RealStr6 / TextToReal
  Integer,      // IntStr / TextToInt
};

// The text of value in the quantity's display form, and the reading of a text (valid false for a
// non-empty text that is not a finite number; an empty text reads 0 and is valid).
std::string FormatQuantity(Quantity quantity, Real value);
Real ReadQuantity(Quantity quantity, const std::string& text, bool* valid);

// What a project file keeps of value (internal unit; DataRealKept) as the field shows it: in the
// display unit of the quantity, or of read (a typed text to the internal unit), to seven
// significant digits; the file's own text where the display unit is the internal one.
std::string KeptText(Quantity quantity, Real value);
std::string KeptText(const std::function<Real(const std::string&)>& read, Real value);

// The typed-number rule for an edit outside a FormDialog's fields: true with *value (internal units)
// when the text is a finite number within [min, max] read by the quantity that a project file keeps;
// otherwise the input dialogs' message ("Invalid Input "<text>" !", also for an empty text, "Valid
// Data are: min .. max !" in the display unit, or "<typed> would be saved as <kept> ..."), the edit
// gets the focus, and false.
bool ReadEdit(QLineEdit* edit, Quantity quantity, Real min, Real max, Real* value);
// ReadEdit within the edit's row of the field table (foundation/field_ranges.h) for the form it sits
// in, the object name of its window; without a row within the typed-number limit either way.
bool ReadTabledEdit(QLineEdit* edit, Quantity quantity, Real* value);

// Two arrow buttons in one widget named as the form names it; the children are <name>Up and
// <name>Down.
class SpinButton : public QWidget {
 public:
  SpinButton(const QString& name, QWidget* parent);
  QToolButton* Up() const { return up_; }
  QToolButton* Down() const { return down_; }
  // Runs step(+1) on the up arrow, step(-1) on the down arrow.
  void OnStep(std::function<void(int)> step);

 private:
  QToolButton* up_;
  QToolButton* down_;
};

class FormDialog : public QDialog {
 public:
  // formClass becomes the objectName; the caption is set by the form.
  explicit FormDialog(const QString& formClass, QWidget* parent = nullptr);
  ~FormDialog() override;

  // --- number edits
  // A new edit named name (the form's control name) reading and showing quantity.
  QLineEdit* NumberEdit(const QString& name, Quantity quantity);
  // Binds the edit to a datum: ShowBound / StoreBound move it. Real, 32-bit integer.
  void Bind(QLineEdit* edit, Real* datum);
  void Bind(QLineEdit* edit, int32_t* datum);
  // Shows value in the edit by its quantity and keeps it as the edit's exact value.
  void SetValue(QLineEdit* edit, Real value);
  // A value the user takes from a proposal (a "<" button, a copy of another column): shown like
  // SetValue, and the edit counts as typed by the user (Edited), so that what it stores is the
  // user's, even a value equal to the one the program forms.
  void SetProposed(QLineEdit* edit, Real value);
  // The edit's value: the exact value while the text is as shown, else the text read by the
  // quantity (0 for an empty or unreadable text; *valid tells which).
  Real Value(QLineEdit* edit, bool* valid = nullptr) const;
  int32_t IntValue(QLineEdit* edit, bool* valid = nullptr) const;
  // True while the edit shows the text the form last set (the user has not changed it).
  bool Untouched(QLineEdit* edit) const;
  // True when the user typed into the edit (or emptied it) since the form last set it, whatever
  // text it holds now: the value shown typed again is typed.
  bool Edited(QLineEdit* edit) const;
  // StoreBound runs typed with the datum of each bound number edit the user typed into (Edited),
  // after storing it: the form's owner marks that datum as the user's.
  void OnTyped(std::function<void(const void* datum)> typed);
  // The edit counts as typed by the user (Edited) until the form sets it again: what a form takes
  // as the user's though it was not typed (every value shown, at an OK that keeps them all).
  void MarkTyped(QLineEdit* edit);
  // True when the edit holds a readable number (or nothing).
  bool Readable(QLineEdit* edit) const;
  // The range a typed value must lie in (internal units; both limits valid). A number edit starts
  // with its row of the field table (foundation/field_ranges.h), without one it takes
  // -kTypedNumberLimit .. kTypedNumberLimit. An untouched value is not checked: what the
  // project holds is kept as it is.
  void SetRange(QLineEdit* edit, Real min, Real max);
  // True when value lies in the edit's range (for values a form derives from a typed one).
  bool InRange(QLineEdit* edit, Real value) const;
  // What a live change handler may store: a readable number that is untouched (as the project
  // holds it) or typed within the edit's range and kept by a project file; not an edit the user
  // has emptied. A value the form would refuse at OK is never stored.
  bool Acceptable(QLineEdit* edit) const;
  // Shows a value the form derived from a typed one: like SetValue, but OK checks it against the
  // edit's range as if typed, and so does Acceptable. The refusal names this field, and with from
  // (the field typed) that field first, as typed, and what it gives (DerivedRangeMessage); from
  // then gets the focus. With formedOnLoad, every load forms the value again from the fields it
  // came from (a drive's derived n, T or P): the project file need not keep it.
  void SetDerivedValue(QLineEdit* edit, Real value, QLineEdit* from = nullptr, bool formedOnLoad = false);
  // "<typed field> <text> [unit] gives <field> = <value> [unit]: Valid Data are: min .. max !" for a
  // value derived from the field from; RangeMessage for any other.
  std::string DerivedRangeMessage(QLineEdit* edit) const;
  // The refusal of a value a project file would keep as another (foundation/data_file.h,
  // DataFileKeeps): "<field> [unit]: <typed> would be saved as <kept> (a project file keeps 7
  // decimals) !"; a derived value named after the field it came from, as DerivedRangeMessage does.
  std::string UnkeptMessage(QLineEdit* edit) const;
  // Every number edit, in the order made.
  std::vector<QLineEdit*> NumberEdits() const;
  // The edit's range into *min, *max; true when it is the field table's row (foundation/field_ranges.h)
  // for this form and control, false for a form's own range or none (and for a non-number edit).
  bool Range(QLineEdit* edit, Real* min, Real* max) const;
  // "<field> [unit]: Valid Data are: min .. max !" for the edit's range, in the display unit: the
  // field as its label names it (FieldCaption), the unit of its quantity or of the unit label
  // beside it; without a label the message names the range alone.
  std::string RangeMessage(QLineEdit* edit) const;
  // The field's name as the form shows it: SetFieldCaption's text, else the text of the label
  // whose buddy is the edit, else the label at the start of its grid row (with the column's head
  // label where the row holds several number edits, as a member table does); empty when none.
  std::string FieldCaption(QLineEdit* edit) const;
  // The unit a range message gives: the quantity's display unit, else the short unit label right
  // of the edit in its grid row; empty when none.
  std::string FieldUnit(QLineEdit* edit) const;
  // A form's own name for the field in its messages (where no label beside it names it).
  void SetFieldCaption(QLineEdit* edit, const std::string& caption);
  // A form's own unit for the field in its messages (OEM; where no unit label stands right beside
  // it and its quantity has none).
  void SetFieldUnit(QLineEdit* edit, const std::string& unit);
  // Typing into a number edit opens its edit, which keeps what the set held before the first
  // keystroke; leaving the edit with a value the form takes, a store by OK, Calc or the unit
  // button, or a value set by the form closes it. Cancel puts back, for every edit still open whose
  // text the form would refuse, what the set held when that edit began: no value a refused entry
  // passed through on its way (500 on the way to 5000) survives. Accepted values stay.
  // take returns what puts the set back as it is now; by default the edit's own bound datum. A form
  // whose live handlers store more than the edit's datum gives the records they write.
  void SetEditSnapshot(std::function<std::function<void()>()> take);

  // --- text edits (OEM data)
  QLineEdit* TextEdit(const QString& name);
  // An edit the form reads and checks by a rule of its own (a count rounded to a whole number, a
  // value in the micron unit): nothing here reads, binds or checks it, but it counts as typed
  // (Edited) like a number edit once the user types into it, until SetText shows a value again.
  QLineEdit* OwnEdit(const QString& name);
  void Bind(QLineEdit* edit, std::string* datum);
  void SetText(QLineEdit* edit, const std::string& oemText);
  // The OEM text; an untouched edit gives back the bytes it was filled with.
  std::string Text(QLineEdit* edit) const;

  void ShowBound();   // every bound edit from its datum
  void StoreBound();  // every bound edit into its datum (call ValidateInputs first)

  // The rule for typed numbers: the first number edit with a non-empty text that is not a finite
  // number gets the box "Invalid Input "<text>" !" and the focus, the first typed value outside its
  // range "Valid Data are: min .. max !" (in the display unit), the first a project file would keep
  // as another value UnkeptMessage; false then, and nothing may be stored. Values the form derived
  // (SetDerivedValue) are checked after every other field.
  bool ValidateInputs();
  // The same rule for one number edit.
  bool ValidateInput(QLineEdit* edit);

  // --- buttons
  QPushButton* Button(const QString& name, const QString& caption);
  QToolButton* HelpPictureButton(const QString& name, uint16_t helpNumber);  // "?"
  // The shared buttons. store: validate and store the fields (false: refused, nothing stored);
  // calc: the form's calculation after a store (may be empty); fill: refill the fields.
  void ConnectOk(QPushButton* button, std::function<bool()> store, std::function<void()> calc);
  void ConnectCalc(QPushButton* button, std::function<bool()> store, std::function<void()> calc);
  void ConnectHelpText(QPushButton* button, uint16_t helpNumber);
  void ConnectHelpPicture(QAbstractButton* button, uint16_t helpNumber);
  void ConnectUnitToggle(QPushButton* button, std::function<bool()> store,
                         std::function<void()> fill);
  QPushButton* CancelButton(const QString& name, const QString& caption = "Cancel");

  // AbortFlag := 1, then close.
  void reject() override;

  // The dialog in front again (Calc, help picture).
  void BringToFront();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Field;
  Field* Find(QLineEdit* edit) const;
  // Whether the field's range holds value; the upper limit as a range message shows it.
  static bool Holds(const Field& f, Real value);
  static std::string MaxText(const Field& f);
  static std::string ShownText(const Field& f, Real value);
  void BeginEdit(QLineEdit* edit);
  void CloseEdits();
  void PutBackRefusedEdits();
  std::vector<Field*> fields_;
  std::function<std::function<void()>()> snapshot_;
  std::function<void(const void*)> typed_;
  uint64_t edits_ = 0;  // edits opened so far: the order Cancel puts them back in
  bool centred_ = false;
};

}  // namespace qir8::foundation::qt
