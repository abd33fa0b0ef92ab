// The Kutzbach plan: the speed diagram of the set with the radius from the common axis upwards and
// the circumferential velocity left and right. Each member is a mark at its operating pitch radius,
// the planets circles about their axes on the carrier radii, and each member's velocities a straight
// line from the axis; where the lines of two meshing members meet they roll on each other. The
// kinematic text block stands to the right.
#pragma once

#include "foundation/numeric.h"

namespace qir8::setdrawings {

using foundation::Real;

// The largest velocity of the x axis in m/s: twice the larger pitch-line velocity of the small sun
// at its reference radius and of the ring at its reference radius, both taken as magnitudes, widened
// to the magnitude of every velocity point the plan draws (the members at their pitch radii, the
// carrier at both planet radii, the point where the two planets roll on each other), so that no
// velocity line is cut at the axis ends.
Real KutzbachVelocityLimit();

// Draws the plan into the current output (standard 160 x 120 window; the caller has begun the
// output, the drawing and the entity section). Reads the calculated set only.
void DrawKutzbachPlan();

}  // namespace qir8::setdrawings
