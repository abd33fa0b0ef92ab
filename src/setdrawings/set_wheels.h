// The set from the front with real teeth: one tooth block per member ("EVOLV1" .. "EVOLV5") made
// from the tooth profile of the pair drawings, one wheel block per member ("RADSI", "RADPI",
// "RADPE", "RADH", "RADSE") made of its tooth block repeated around the centre, the carrier arm
// ("CARRIER"), and the wheels inserted so that meshing teeth interlock at every planet position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/numeric.h"
#include "setdrawings/wheel_phases.h"

namespace qir8::setdrawings {

using foundation::Real;

// The ring's outside diameter (mm, positive): |dB| of H where it lies outside the ring's root
// circle; 0 where none is entered or it would cut into the teeth (the calculation then reports
// "dB > df" and the ring is drawn without its rim).
Real RingRimDiameter();

// The seat of a planet row (1 inner planet Pi, 2 outer planet Pe) in its planet: with a bearing
// the bearing's outer diameter D, else the pin's diameter (mm; 0 where neither is given). The
// calculation weighs a planet whose seat is not inside its root circle as a solid wheel, and every
// front view draws it so: PlanetSeatDrawn is false, and PlanetSeatNote says why, in one line
// ("Pi: bearing D = 19 mm not drawn: not inside the root diameter df = 12.52 mm"); empty where the
// seat is drawn or there is none.
bool PlanetRowHasBearing(uint16_t row);
Real PlanetSeatDiameter(uint16_t row);
bool PlanetSeatDrawn(uint16_t row);
std::string PlanetSeatNote(uint16_t row);
// Writes the notes of the rows shown (those that have one) from (x, y) down in the current text
// style, each broken between words into lines of at most width characters; writes nothing where
// the seats are drawn.
void DrawPlanetSeatNotes(Real x, Real y, size_t width, bool pi = true, bool pe = true);

// Inserts the member's tooth block once per tooth around the current origin (member 1 .. 5);
// nothing while AbortFlag is set.
void DrawWheelTeeth(int32_t member);

// Which wheels a view code shows: 0 and 21 .. 25 all, 11 the inner train with the ring and the
// carrier, 12 the outer train, 1 .. 5 one member each (Si, Pi, Pe, H, Se); others nothing.
struct WheelSelection {
  bool H = false, Carrier = false, Pe = false, Pi = false, Si = false, Se = false;
};
WheelSelection WheelsOfView(int32_t viewCode);

// Inserts the wheel blocks for the view code with the additional turns (degrees).
void DrawSetWheels(int32_t viewCode, const WheelOffsets& offsets = {});

// Inserts the selected wheel blocks at their phases: the ring, per planet pair the carrier arm and
// both planets (left out without the planet loop), the small sun with its centre mark, the large
// sun.
void InsertWheelBlocks(const WheelSelection& show, const WheelPhases& phases, bool planetLoop);

// What the wheel blocks carry besides their teeth: the assembly marks, and the planet bearings (or
// pins) in the planets with the shaft in the small sun.
struct WheelBlockContent {
  bool Marks = true;
  bool Bores = false;
};
// Defines the tooth blocks "EVOLV1" .. "EVOLV5" and the wheel blocks "RADH", "RADPE", "RADPI",
// "RADSI", "RADSE" in that order (inside the block section), each mesh recalculated for its tooth
// profile. "RADH" carries the ring's rim (RingRimDiameter) as a circle on the outline layer.
// Afterwards mesh Se-Pe is loaded and the planet-drawing gear selection holds the small sun's side,
// so the outer planet's mark does not depend on earlier commands.
void DefineToothAndWheelBlocks(const WheelBlockContent& content);

// Defines the tooth, wheel and carrier blocks (inside the block section). Each mesh is
// recalculated for its tooth profile without disturbing the set's results or messages; afterwards
// mesh Se-Pe is loaded and the planet-drawing gear selection holds the small sun's side. With
// marks each wheel carries its assembly mark; without marks "pgear" (all wheels) and "wolf" (the
// Wolf symbol) are defined as well.
void DefineSetWheelBlocks(bool withMarks);

}  // namespace qir8::setdrawings
