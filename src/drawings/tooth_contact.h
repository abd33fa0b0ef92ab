// The tooth contact view of the gear pair loaded in kernel::PairWorkData: three teeth of gear 1
// about the origin, four of gear 2 at the drawing centre distance above it, the circles as labelled
// arcs, the line of action with the pitch point C, the ends of contact A and E and the single-contact
// points B and D (those inside the frame; none where a gear's teeth cannot be formed, as such a pair
// has no path of contact); framed, with a legend band below. Expects the blocks "EVOLV1" and
// "EVOLV2".
#pragma once

#include <string>

#include "foundation/numeric.h"

namespace qir8::drawings {

using foundation::Real;

// phi: the turn of gear 1 (degrees); gear 2 turns with it. Without the legend only the teeth are
// drawn (the frames of the mesh animation).
void DrawToothContact(bool withLegend, Real W, Real Y1, Real Y2, Real phi);
// The view of the teeth in contact; a gear whose teeth cannot be formed is drawn without them and
// counts with a tip circle one module outside its reference circle (gear 1's view reaching at
// least the mate's root circle).
Real ContactViewHalfWidth();
Real ContactViewBottom();
Real ContactViewTop();
// DrawDiameterArc with the half angle limited to the part of the circle on the view's side of the
// line y = yLimit (and, with xLimit > 0, between x = -xLimit and xLimit about the centre's x);
// nothing when the circle does not reach the line.
void DrawDiameterArcClipped(const std::string& label, bool inside, Real x, Real y, Real h, Real D, Real m,
                            Real yLimit, Real labelAt = 0.8L, Real xLimit = 0);

// The contact points on the line of action (gear 1's centre the origin); a point whose tip circle
// the line misses is absent.
struct ContactPoints {
  Real cx = 0, cy = 0;
  bool hasA = false, hasE = false;
  Real ax = 0, ay = 0, ex = 0, ey = 0;
};
ContactPoints ContactPointsOfLine();

}  // namespace qir8::drawings
