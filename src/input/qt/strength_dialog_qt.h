// The strength inputs as forms: the one-page strength form TForm_qir8fs0 and the paged input for
// small screens and hand-entered factors (TForm_qir8fs1 with the members, oil and application
// factors, TForm_qir8fs2 with the meshes' face-load data, then the factor prompts). The three forms
// share one set of field groups. Roughness RzZ, RzY and the components fsh, fma are kept in µm and
// shown and read in micro-inches when imperial.
#pragma once


#include "foundation/real.h"

namespace qir8::input::qt {

// TForm_qir8fs0 modally. OK stores the fields (the caller calculates the set); Cancel puts the set
// back as the form found it, what Calc stored included, and sets AbortFlag. True on OK.
bool EditStrengthDialog();

// The pages alone: TForm_qir8fs1 and TForm_qir8fs2 modally; true on OK, Cancel puts the set back
// as the page found it and sets AbortFlag.
bool EditStrengthMembersPage();
bool EditStrengthMeshPage();

// The paged input's steps: the method chosen from a list, page 1, then page 2 (DIN 3990-1,2,3 and
// ISO 6336) or the 97 factor prompts ("Input K,Y,Z"). A cancelled step ends the sequence with
// AbortFlag set; what earlier steps stored stays.
void RunStrengthInputPages();
// The paged input, then the set's calculation; the calculation messages shown when it failed.
void EditStrengthDataPaged();

}  // namespace qir8::input::qt
