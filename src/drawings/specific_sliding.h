// The specific sliding of the two flanks of the current pair along the path of contact (the
// production-drawing choices "ZETA" and "ZETA +/- tol"): the diagram with the nominal curves, or
// with the two tolerance variants of the pair calculation, and the data block beside it. Draws into
// the output and drawing the caller opened. Abscissa: mm along the line of action, pitch point C at
// 0.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/numeric.h"

namespace qir8::drawings {

using foundation::Real;

// Variant 0 nominal, 1 with the tolerance variants; the label (mesh name) ends the diagram title.
// The labels of the curves' ends stand inside the diagram's frame whatever their values, clear of
// the curves, the path lines and each other where the diagram leaves room. "min" and "max" name the
// smallest and the largest value of a path end under the centre-distance tolerance, in the value
// lines and the labels alike.
void DrawSpecificSlidingSheet(int32_t variant, const std::string& label);
void DrawSlidingCurves(const std::string& label, Real width, Real height, Real x0, Real y0);
void DrawSlidingToleranceCurves(const std::string& label, Real width, Real height, Real x0,
                                Real y0);
// Specific sliding of gear 1's or gear 2's flank at x (mm from C) of the current pair (an internal
// gear 2, z2 < 0, has a negative u). T1C, T2C: distances of C from the tangent points of the two
// base circles. -999, the pair calculation's value for an infinite sliding, where the gear's own
// radius of curvature is 0 or less (the point lies on or past its interference point) and for a
// value beyond 1000 in magnitude; 0 for u = 0.
Real SpecificSlidingAt(int32_t gear, Real u, Real T2C, Real T1C, Real x);

}  // namespace qir8::drawings
