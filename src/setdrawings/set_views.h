// Front view of the whole Ravigneaux set on any drawing device: centre lines, reference circles of
// every member at every planet position, the inner planets' bearings and the tip circles.
#pragma once

#include <cstdint>

namespace qir8::setdrawings {

// The set from the front as circles (reads the calculated set; draws into the open output).
void DrawSetFrontOutline();

// A whole output of the front view on device (CadDevice code): begin, frame, entities, end.
// With FatalFlag set the calculation messages are shown instead and nothing is written.
// viewCode selects members as the wheel views do; the outline always shows all of them.
void DrawSetFrontView(uint16_t device, uint16_t viewCode);

}  // namespace qir8::setdrawings
