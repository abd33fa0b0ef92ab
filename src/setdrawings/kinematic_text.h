// The kinematic text block: the drive definition and the kinematic results of the last set
// calculation as a column of text lines (speeds, ratio, power or torque, radii, tooth counts,
// pitch-line velocities). Read-only on the set records; draws into the output already begun.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "foundation/numeric.h"

namespace qir8::setdrawings {

using foundation::Real;

// Circumferential velocity in m/s of a point at radius r (mm) of a member turning at n (1/min),
// given the product x = n * r: x / 60000 * 2 * pi, with the sign of x.
Real PitchLineVelocity(Real x);

// Writes the block at the current point, one CadTextLine per line (35 lines, 34 when the output
// speed is 0), on layer 19, in the text style the caller has set. The layer stays 19; the current
// point ends below the last line. Tests nothing and reports nothing.
void DrawKinematicTextBlock();
// The block's lines as it writes them, and the characters of its longest line.
std::vector<std::string> KinematicTextLines();
size_t KinematicTextWidth();

}  // namespace qir8::setdrawings
