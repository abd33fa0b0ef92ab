// The manufacturing data of one gear of the current pair (PairWorkData, PairDrawingTexts) as tables
// on a drawing: gear data, measuring sizes, flank tolerances, roll angles, and the measurement
// block of the production-drawing menu. Each draws into the output its caller opened; nothing else.
// Gear n is 1 or 2; tables stand with their top-left corner at (x, y), text height h (mm). Values
// are written by the unit-aware text routines (inches in the imperial unit system).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/numeric.h"

namespace qir8::drawings {

using foundation::Real;

inline constexpr int kLayerTable = 19;

// Variants 0 and 3: the 20 rows; variant 1 adds the mating gear's drawing number and tooth count.
void DrawGearDataTable(int32_t variant, int32_t gear, Real x, Real y, Real h);
// Variant 0 framed and headed "measurement", variant 1 with the label column left of x; flag 1
// leaves out the nominal rows. An internal gear's max and min rows exchange their values.
void DrawMeasurementTable(int32_t gear, int32_t variant, int32_t flag, Real x, Real y, Real h);
// The twelve flank tolerances (stored in micrometres, shown in mm) of the pair's standard.
void DrawFlankToleranceTable(int32_t gear, int32_t variant, Real x, Real y, Real h);
// The measurement block at (0, 100), height 3.5, values as stored; nothing under FatalFlag.
void DrawMeasurementBlock(int32_t gear);
// Roll angles of da, dFa, dNa, d and dNf (magnitudes, so that a ring gear reads like any other).
void DrawRollAngleTable(int32_t gear, Real x, Real y, Real h);

// The ruled gear-data form of 120 x 140 with its lower-left corner at the origin.
void DrawGearDataBlock(int32_t gear);
// Gear data with the measuring rows of method 1 balls, 2 pins, 3 span (0: none) at (0, 150).
void DrawGearDataMeasurementTable(int32_t gear, int32_t method);
// Tooth-thickness allowances and backlash of the pair as two bar diagrams (largest and smallest
// backlash) with the values beside them, in the standard area of 160 x 120. Without a largest
// normal backlash (jn max = 0) the diagrams cannot be scaled: the values alone and a message.
void DrawToothThicknessSheet(const std::string& label);

// Texts of single cells, shared with the set sheets.
std::string RootDiameterText(int32_t z, Real dfMax, Real dfMin);
// The tip diameter as a magnitude with 3 decimals and its tolerance towards the other limit: an
// external gear "-" the span down to da min, an internal gear (z < 0, diameters stored negative)
// "+" the span up to the magnitude of da min.
std::string TipDiameterText(int32_t z, Real daMax, Real daMin);
// A generating profile shift as its mean "±" half its range (OEM 0xF1), 3 decimals each.
std::string ShiftWithToleranceText(Real xeMin, Real xeMax);
std::string ToothAlignmentText(Real beta, int32_t hand);
std::string FlankToleranceStandardName();

}  // namespace qir8::drawings
