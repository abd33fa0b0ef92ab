// The drawing-texts form: drawing name, drawing number and second drawing name of the set and of
// each member, and the three comment lines; OEM texts shown through ToScreenText.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/codepage.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "input/qt/dialog_parts.h"
#include "input/qt/input_dialogs.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"

namespace qir8::input::qt {

namespace {

using kernel::Doc;

}  // namespace

// Lays out one modal form over text arrays of the set and the project's comment lines, binding
// each edit field to the address of its array element. The order matters: fields are created and
// bound first, ShowBound then fills them, and exec runs last. The OK handler validates before
// StoreBound, so a rejected input leaves the bound texts unwritten by it. The result is true only
// when the dialog was accepted.
bool EditDrawingTexts() {
  FormDialog form("TForm_qir8text", foundation::qt::RegisteredMainWindow());
  form.setWindowTitle(Screen(ProgramState.ProductName));
  auto* grid = new QGridLayout;
  const char* heads[] = {"Si (inner sun)", "Pi (inner planet)", "Pe (outer planet)",
                         "H (hollow gear)", "Se (outer sun)"};
  const char* rows[] = {"Drawing name", "Drawing number", "Drawing name 2"};
  const char* prefixes[] = {"Edit_zname", "Edit_znr", "Edit_extzname"};
  kernel::TextArray* data[] = {&Doc().GearSet.zname, &Doc().GearSet.znr, &Doc().GearSet.extzname};
  for (int i = 1; i <= 5; ++i) grid->addWidget(new QLabel(heads[i - 1], &form), 0, i);
  for (int r = 0; r < 3; ++r) {
    grid->addWidget(new QLabel(rows[r], &form), r + 1, 0);
    for (int i = 1; i <= 5; ++i) {
      QLineEdit* edit = form.TextEdit(QString(prefixes[r]) + QString::number(i));
      // The object name and the element share the index: r = 1, i = 3 gives Edit_znr3 bound to
      // znr[3].
      form.Bind(edit, &(*data[r])[i]);
      grid->addWidget(edit, r + 1, i);
    }
  }
  // CommentLines is read from 1 here, and the lines take grid rows 4 to 6, directly below the
  // member rows 1 to 3.
  for (int c = 1; c <= 3; ++c) {
    grid->addWidget(new QLabel(c == 1 ? "Comments" : "", &form), 3 + c, 0);
    QLineEdit* edit = form.TextEdit("Edit_bemerk" + QString::number(c));
    form.Bind(edit, &foundation::CurrentProject().CommentLines[c]);
    grid->addWidget(edit, 3 + c, 1, 1, 5);
  }
  grid->addWidget(new QLabel("planet gear", &form), 7, 1);
  for (int r = 0; r < 3; ++r) {
    grid->addWidget(new QLabel(rows[r], &form), 8 + r, 0);
    QLineEdit* edit = form.TextEdit(QString(prefixes[r]) + "0");
    // Element 0 of the same three arrays holds the texts of the whole planetary set, so these
    // fields never overlap the member columns, which use 1 to 5.
    form.Bind(edit, &(*data[r])[0]);
    grid->addWidget(edit, 8 + r, 1, 1, 2);
  }
  ButtonRow buttons(&form, [&form] {
    if (!form.ValidateInputs()) return false;
    form.StoreBound();
    return true;
  }, nullptr, "Button_OK");
  buttons.Layout()->insertStretch(0);
  grid->addLayout(buttons.Finish("Button_CANCEL"), 11, 0, 1, 6);
  form.setLayout(grid);
  form.ShowBound();
  return form.exec() == QDialog::Accepted;
}

}  // namespace qir8::input::qt
