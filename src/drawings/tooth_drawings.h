// The tooth drawings of the gear pair loaded in kernel::PairWorkData: one tooth, a tooth gap with the
// measuring ball, the whole wheel (with the tool's tooth shape), the basic rack, a planet set of
// both gears and a ring gear with its pinion rolled inside. The teeth are blocks of the profile
// generator; every drawing goes to the device chosen through the graphics area's Cad* calls.
// Questions go through the foundation's dialogs; Cancel sets AbortFlag.
#pragma once

#include <cstdint>

#include "foundation/numeric.h"

namespace qir8::drawings {

using foundation::Real;

enum ToothDrawingChoice : uint16_t {
  kToothChoiceTooth = 1,
  kToothChoiceGap = 2,
  kToothChoiceGapWithShape = 3,
  kToothChoiceWheel = 4,
  kToothChoiceWheelWithShape = 5,
  kToothChoiceRack = 6,
  kToothChoiceContact = 7,
  kToothChoicePlanetSet = 8,
  kToothChoiceConfig = 9,
  kToothChoiceReturn = 10,
};

// device: CadDevice code (0 asks); gear 1 or 2 (else 1); choice 0 shows the menu; preset 0 asks
// everything and shows the menu again after each drawing, 1 and 3 no questions and one drawing, 2
// like 1 into an output the caller has begun, 4 asks only "Plot no. teeth"; section 1 transverse, 2
// normal. The whole wheel (choice 4) on the STL device is written as a closed solid. Teeth that
// cannot be formed are left out with the reason written in the view; the tooth gap and wheel views
// (choices 2 and 4) of such a ring gear draw its body instead, its root circle and its rim.
void ToothDrawingMenu(uint16_t device, uint16_t gear, uint16_t choice, uint16_t preset, uint16_t section);

// The check before a solid of a gear: a helical gear asks whether to go on (No: false; Cancel: false
// and AbortFlag); then the root curve, the gear body and drawing configuration 1 are switched on.
bool PrepareStlToothOutput();

// The teeth of "EVOLV" + gear around the centre, with the tooth shape also "ZAHN" + gear.
void DrawWheel(int gear, bool withToothShape);
// Ring gear 2 with the wheel of gear 1 ("RAD1") rolled inside at RingShapeCount positions.
void DrawRingWithPinion();
// Sun and q planets (3 for 0); sunSelection 1: gear 2 is the sun, 2: gear 1; angle: turn of gear 1
// (degrees).
void DrawPlanetSet(int32_t q, int sunSelection, Real angle);
// Block "DMESS" + gear: the measuring ball between the flanks of the gap on the y axis.
void DrawMeasuringBall(int gear);
void DrawAuxiliaryDiameterArcs(int gear, Real midAngle, Real x, Real y);
void DrawDiameterCircles(int gear, Real x, Real y);
// labelAt: where along the arc the label stands, as a fraction of the half angle h from the middle.
void DrawDiameterArc(const std::string& label, bool inside, Real x, Real y, Real h, Real D, Real m,
                     Real labelAt = 0.8L);

// The turn (degrees) of the "RAD" block of a mate whose centre lies in direction delta (degrees) from
// the centre of a wheel with a tooth gap at gapAngle (degrees, as turned), so that the teeth of both
// meet on their line of centres without overlapping: an external mate of an external wheel, or a
// wheel inside a ring gear (internal true). zWheel, zMate: tooth counts (the ring's may be negative).
Real MatePhase(Real gapAngle, int32_t zWheel, int32_t zMate, Real delta, bool internal);

}  // namespace qir8::drawings
