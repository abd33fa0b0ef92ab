// The material form (TForm_qir8wst): name, sigma FE, sigma Hlim, Brinell hardness, E, Poisson
// ratio, density, material class and heat treatment of the five members, each pickable from the
// material table qirwst.dbf; the hardness through the hardness conversion. OK and "Calc" store
// and run CalcGearSet; Cancel puts the set back as the form found it (only OK stores).
#pragma once

namespace qir8::input::qt {

bool EditMaterials();

}  // namespace qir8::input::qt
