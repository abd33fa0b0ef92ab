// Inspection sizes of the gears of the current pair: number of teeth spanned k, span W, ball
// diameter Dm, dimension over (internal gear: between) balls MdK and over pins MdR, for the nominal
// shift and the generating shifts of the finished and the pre-machined gear, and the checks of the
// ball against the tooth. Lengths in mm, angles in radians; internal gears carry negative sizes.
#pragma once

#include <cstdint>

#include "foundation/numeric.h"
#include "kernel/gear_records.h"

namespace qir8::kernel {

using foundation::Real;

// Proposed ball diameter, rounded (0.1 mm, or 0.001 in with the imperial unit system) from 0.5 mm
// up; 0 when it cannot be formed ("Fatal  : Diametr.Dim.o.balls DmMess !", no flag).
Real CalcBallDiameter(int32_t z, Real beta, Real alphan, Real x, Real mn);
// Number of teeth spanned; z = 0 gives "Fatal  : z = 0 !", FatalFlag and 0.
int32_t CalcTeethSpanned(int32_t z, Real beta, Real alphan, Real x, Real mn);
// The counts k a span of a gear of z teeth (profile shift x, module mn, angles in radians) can be
// taken over: at least 1, and at most the largest count whose contact points with the anvils lie on
// the flanks, inside the diameter dOuter where the flank ends (an external gear's tip, an internal
// gear's root; 0: not known), and below z. An internal gear counts negative: -largest .. -1. z = 0:
// 0 .. 0.
struct TeethSpannedLimits {
  int32_t min = 0, max = 0;
};
TeethSpannedLimits TeethSpannedRange(int32_t z, Real x, Real mn, Real alphan, Real beta, Real dOuter);
// The same for member 1..5 of a gear set as its records hold it (tip diameter as last calculated; a
// ring's root is its tip circle and the tool's tooth depth further out).
TeethSpannedLimits TeethSpannedOfMember(const qir1type& g, const PairWorkRecord& w, int member);
// Span of gear i (1, 2) of the current pair for profile shift x; fixes k when it is 0.
Real SpanMeasurement(int i, Real x);
// Dimension over balls of gear i for profile shift x; 0 for a ball diameter DM of 0 (no
// measurement over balls or pins).
Real BallDimension(int i, Real x);
// Dimension over pins of gear i from a ball dimension.
Real PinDimension(int i, Real md);
// Messages "Error  : Dm ball !  (...)" when the ball does not reach the flank; none for dm 0 (no
// measurement).
void CheckBallDiameter(int32_t z, Real mn, Real alphan, Real beta, Real x, Real dm);
void CheckBallAgainstFlank(int32_t z, Real mdKMin, Real mdRqMax, Real df, Real dFamin, Real dm,
                           Real alphan, Real rhoaP0);
// All measuring sizes of gear i; a FatalFlag raised on the way ends it.
void CalcGearMeasuringSizes(int i);

}  // namespace qir8::kernel
