// The quality form (TForm_qir8qual): quality grade, DIN 3967 tooth-thickness allowances, machining
// allowance and tooth correction of the five members, ISO 286 centre-distance allowances of the
// meshes Si-Pi, Pi-Pe and Pe-H. OK and "Calc" store and run CalcGearSet; Cancel puts the set back
// as the form found it (only OK stores).
#pragma once

namespace qir8::input::qt {

bool EditQuality();

}  // namespace qir8::input::qt
