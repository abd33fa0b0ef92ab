// The measuring-sizes form (TForm_qir8mes): teeth spanned k and ball or pin diameter DM of the five
// members, with the kernel's proposals. OK and "Calc" store, switch the set calculation's own
// proposal of DM and k off (so the sizes shown, proposed or typed, stay) and run CalcGearSet;
// Cancel puts the set back as the form found it (only OK stores).
#pragma once

namespace qir8::input::qt {

bool EditMeasuringSizes();

}  // namespace qir8::input::qt
