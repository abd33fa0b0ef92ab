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
// Number of teeth spanned, Trunc(zw alphany / pi + 1) toward zero (negative for an internal gear);
// z = 0 gives "Fatal  : z = 0 !", FatalFlag and 0.
int32_t CalcTeethSpanned(int32_t z, Real beta, Real alphan, Real x, Real mn);
// The counts k a span of a gear of z teeth (profile shift x, module mn, angles in radians) can be
// taken over: those whose contact points with the anvils lie on the flanks, between the tip circle
// da and the root circle df (diameters of either sign; 0: not known), below z. An external gear's
// span reaches over at least 1 tooth and at most as many as keep the contact inside its tip
// circle; a ring's (counted negative) spans at least as many spaces as bring the contact out of
// its tip circle and at most as many as keep it inside its root circle. When no count puts the
// contact on the flanks (a shallow tooth), onFlanks is false and the limits hold the one count
// whose contact lies nearest them. z = 0: 0 .. 0.
struct TeethSpannedLimits {
  int32_t min = 0, max = 0;
  bool onFlanks = true;
};
TeethSpannedLimits TeethSpannedRange(int32_t z, Real x, Real mn, Real alphan, Real beta, Real da, Real df);
// k brought inside the limits: the nearer end for a count beyond them (limits of z = 0 change
// nothing).
int32_t WithinTeethSpanned(int32_t k, const TeethSpannedLimits& limits);
// The limits of gear i (1, 2) of the current pair, from the tip and root circles its geometry formed.
TeethSpannedLimits TeethSpannedOfGear(int i);
// The proposal for gear i of the current pair from profile shift x: CalcTeethSpanned where that count
// lies inside TeethSpannedOfGear(i), else the nearest count that does, so that the proposal is one of
// the counts the gear allows.
int32_t ProposeTeethSpanned(int i, Real x);
// The limits of member 1..5 of a gear set from its tip and root circles as last calculated.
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
