// What the strength inputs compute without a form: the micrometre quantities (roughness RzZ, RzY,
// the deformation and manufacturing components fsh, fma) shown and read in micro-inches when
// imperial, the proposals of the mesh load factor and of the contacts and load reversals, and the
// 97 prompts of the factors entered by hand (method "Input K,Y,Z") with the routine that asks them.
// Targets of the prompts are the user-factor fields of GearSet.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/numeric.h"

namespace qir8::input {

using foundation::Real;

// A quantity stored in µm as the display shows it: µm, or µin (1 µm = 1000 / 25.4 µin) when
// imperial; and typed text back into µm. Text that is not a number gives 0 and *valid false.
std::string MicronStr(Real um);
Real TextToMicron(const std::string& text, bool* valid = nullptr);

// Mesh load factor for q planets: 1 up to three, 1 + 0.25 sqrt(q - 3) above.
Real KgammaProposal(int32_t q);
// Contacts per rotation e and load reversals Np of members 1..5 (Si, Pi, Pe, H, Se) for q planets.
struct ContactsProposal {
  std::array<Real, 6> e{};
  std::array<Real, 6> Np{};
};
ContactsProposal ContactsAndReversalsProposal(int32_t q);

// Gear-blank inside diameters Di (mm) of members 1..5 proposed from the planet bearings' outer
// diameters and the set's bodies; an empty entry keeps what the field shows. onePage: the strength
// dialog's proposal (every member but a planet without bearing dimension), else the first page's
// (the planets with a bearing, and H).
std::array<std::optional<Real>, 6> RimInnerDiameterProposal(bool onePage);
// The face-load page's proposals for mesh 1..4, whose pinion shaft is that of Si, Pi, Pe, Se in this
// order: bearing distance l, the nearest whole number to 3 b of that member; shaft diameter dsh:
// for a sun its bore, else the smaller
// of the torque-based diameter and its root diameter (0 with sigma FE 0 and no bore); for a planet
// its bearing's bore, else its own bore, else its root diameter (whole mm).
Real BearingDistanceProposal(int mesh);
Real ShaftDiameterProposal(int mesh);

// " Si-Pi", " Pi-Pe", " Pe-H", " Se-Pe" for meshes 1..4; empty otherwise.
std::string MeshLabelSuffix(int mesh);

// One prompt of the factors entered by hand: its place in the sequence, the prompt text (OEM) with
// its suffix, the help number and the GearSet field it writes.
struct StrengthFactorPrompt {
  int order = 0;       // row of the prompt table, 1..21
  std::string text;    // prompt text
  std::string suffix;  // mesh, member or side-and-mesh suffix
  int32_t help = 0;
  Real* target = nullptr;
};
// The 97 prompts in the order they are asked.
std::vector<StrengthFactorPrompt> StrengthFactorPrompts();
// Asks the prompts in order through the number input, each within its factor's row of the field
// table. A cancel ends the sequence with AbortFlag set; the values confirmed before it stay.
void AskStrengthFactors();

}  // namespace qir8::input
