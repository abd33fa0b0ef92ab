// Answers for the animation forms (the mesh's and the set's share their control names): the user
// edits the form, then leaves it without drawing.
#pragma once

#include <QString>
#include <QTest>

#include "support/qt/gui_driver.h"

namespace qir8::testing {

// Types steps into "Edit_anzbild", ticks "CheckBox_singlestep", then presses Esc (esc) or clicks
// "Button_cancel": nothing the user changed may reach the drawing.
inline ModalDriver::Answer EditThenCancel(const QString& steps, bool esc) {
  return [steps, esc](QWidget* d) {
    TypeInto(d, "Edit_anzbild", steps);
    Click(d, "CheckBox_singlestep");
    if (esc)
      QTest::keyClick(d, Qt::Key_Escape);
    else
      Click(d, "Button_cancel");
  };
}

}  // namespace qir8::testing
