// The OK, Calc and Help buttons of an input form that calculates the whole set: OK stores the form
// and calculates the set when it closes, Calc stores it, calculates, refills the form from what it
// stored (so that every value it derives shows as OK will leave it) and redraws the quick view, Help
// shows a help text. Made in that order; the caller lays them out with its other buttons.
#pragma once

#include <QPushButton>

#include <cstdint>
#include <functional>
#include <utility>

#include "foundation/program_hooks.h"
#include "foundation/qt/form_kit.h"
#include "kernel/gear_set.h"

namespace qir8::input::qt {

struct OkCalcHelpButtons {
  QPushButton* ok;
  QPushButton* calc;
  QPushButton* help;
};

// store: takes the form's values into the records, false when one is invalid (the form stays);
// fill: shows the records in the form.
inline OkCalcHelpButtons MakeOkCalcHelpButtons(foundation::qt::FormDialog& form, const std::function<bool()>& store,
                                               const std::function<void()>& fill, uint16_t helpNumber) {
  OkCalcHelpButtons b;
  b.ok = form.Button("Button_ok", "OK");
  form.ConnectOk(b.ok, store, [] { kernel::CalcGearSet(); });
  b.calc = form.Button("Button_calc", "Calc");
  form.ConnectCalc(b.calc, store, [fill] {
    kernel::CalcGearSet();
    fill();
  });
  b.help = form.Button("Button_help", "&Help");
  form.ConnectHelpText(b.help, helpNumber);
  return b;
}

}  // namespace qir8::input::qt
