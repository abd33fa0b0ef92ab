// Geometric building blocks that production drawings and carrier drawings place into their output:
// the side elevation of a gear body (hatched half section or outline, with a shaft check against
// the torque), the clearance bore, the planet-position view of a planetary stage and the outlines
// of carrier plates, webs, discs, rings, rims and a two-shaft link. Each draws through the Cad*
// calls into the output its caller opened; none opens an output, a block or a window. Lengths in
// mm, angles in radians unless said. All circles are centred on the origin; bores use
// CadCircleHole.
#pragma once

#include <cstdint>

#include "foundation/numeric.h"

namespace qir8::drawings {

using foundation::Real;

// Layers of the body views.
inline constexpr int kLayerCentre = 1;   // centre and reference lines
inline constexpr int kLayerHidden = 2;   // hidden lines
inline constexpr int kLayerThin = 3;     // thin lines of the tooth and tool drawings
inline constexpr int kLayerLabel = 4;    // texts
inline constexpr int kLayerOutline = 5;  // outlines

// Side elevation along x: axis y = 0, face from x = 0 to x = b, radii as y. z <= 0 marks an
// internal gear (diameters may be stored negative). di = 0: solid blank; dsh = 0: no bore; angle in
// degrees. Hub, web and rim are drawn only where they fit inside the outline (hub below the rim,
// web inside the face); otherwise the body is hatched as a plain ring from the bore to the root.
void DrawGearBodySection(int32_t z, Real x0, Real y0, Real d, Real da, Real df, Real di, Real dsh,
                         Real b, Real bcha, Real angle);
// Outline of the body with the hidden root (external) or tip (internal) lines.
void DrawGearBodyOutline(int32_t z, Real x0, Real y0, Real d, Real da, Real df, Real di, Real b,
                         Real bcha);
// Raises the shaft diameter to the torsion estimate for T (Nm) at sigmaFE/3 (N/mm2) when the blank
// has an inside diameter; draws the outline when the rim is too thin for the torque, else the
// section. A sigmaFE that is not positive leaves the shaft as given.
void DrawGearBodyChecked(int32_t z, Real x0, Real y0, Real d, Real da, Real df, Real di, Real dsh,
                         Real b, Real bcha, Real angle, Real T, Real sigmaFE);
// The shaft diameter DrawGearBodyChecked uses (mm): dsh raised to the rounded torsion estimate.
Real CheckedShaftDiameter(Real di, Real dsh, Real T, Real sigmaFE);
// D + 0.4 i(D), i the tolerance unit of D (mm).
Real ClearanceBoreDiameter(Real D);

// Planet positions of a stage: ring zH, sun zS, planets zE on the radius rE and zI on rI (rotated
// by phi against the outer ones), q planet pairs.
void DrawPlanetPositions(int32_t zH, int32_t zS, int32_t zE, Real mn, Real beta, Real rI, Real rE,
                         Real phi, int32_t zI, int32_t q);
// Closed plate contour (layer 5) with one lobe per planet at the assembly angles of zH, zS and q:
// each lobe a strip of width 2 rho ending in a half circle centred at L, chords on the circle R
// between lobes; and the bore. q = 0 or R = 0: AbortFlag, nothing drawn.
void DrawCarrierPlateOutline(int32_t q, int32_t zH, int32_t zS, Real boreRadius, Real R,
                             Real unused, Real rho, Real L);
// Closed web contour with q equally spaced arms of width w, and the bore (current layer).
// q = 0 or R = 0: AbortFlag, nothing drawn.
void DrawCarrierWebOutline(int32_t q, Real boreRadius, Real R, Real unused1, Real unused2, Real w,
                           Real unused3, Real s, Real L, Real delta1, Real delta2, Real unused4);
void DrawCarrierDiscCircles(Real boreRadius, Real r, Real e);
void DrawCarrierHubCircles(Real boreRadius, Real r, Real e);
void DrawCarrierRingCircles(Real t, Real r);
void DrawCarrierRimCircles(Real u, Real r, Real s, Real e);
// Link plate between two shafts a apart (bores r1 at the origin and r2 at (a, 0)).
void DrawCarrierLink(Real r1, Real r2, Real halfWidth, Real a);

}  // namespace qir8::drawings
