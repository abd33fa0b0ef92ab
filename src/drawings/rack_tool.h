// The cutting tool (basic rack) of a gear of the pair loaded in kernel::PairWorkData and the tooth
// shape it generates: one tool tooth as lines and arcs, and the tool block inserted at its rolling
// positions on the reference circle. Coordinates in mm; returns at once while AbortFlag is set.
#pragma once

#include <cstdint>

#include "foundation/numeric.h"

namespace qir8::drawings {

using foundation::Real;

// One tooth of the gear's tool on layer 3: origin at the gear's reference point, y away from the
// gear centre, tip down. transverse: x divided by cos β (roundings as ellipse arcs). withLabels = 1
// adds its centre and reference lines and the tool values.
void DrawRackTool(int gear, bool transverse, uint16_t withLabels);

// The box (mm, the tool's frame) that the tool drawn with its labels and not transverse covers:
// outline, centre and reference lines, and the text lines of its values with each character as
// wide as the text width.
void RackToolExtents(int gear, Real* x1, Real* y1, Real* x2, Real* y2);

// Inserts the tool block "WERKZS" + gear at the rolling positions either side of the tooth axis
// (layer 0); their envelope is the generated tooth.
void GenerateToothShape(int gear);

}  // namespace qir8::drawings
