// Conversion between hardness scales and tensile strength for unalloyed and low-alloy steels and
// cast steel, by linear interpolation in the built-in conversion table. The results of the last
// conversion stay in the one global block HardnessConversionData. No display: the interactive
// dialog lives with the input dialogs and calls ConvertHardness.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/numeric.h"

namespace qir8::kernel {

using foundation::Real;

// Scale indices: 1 Rm (N/mm²), 2 HV, 3 HRB, 4 HRF, 5 HRC, 6 HRA, 7 HRD, 8 HR15N, 9 HR30N,
// 10 HR45N, 11 HB (= 0.95·HV). Entries 12 and 13 exist and stay 0.
constexpr int kHardnessScaleCount = 11;
constexpr int kHardnessTableRows = 98;
constexpr int kHardnessTableCols = 10;

struct HardnessConversionDataRecord {
  std::array<Real, 14> Results{};  // [1..13]; 0 = not defined
  int32_t Row = 1;                 // table row of the last conversion
  uint16_t TableKind = 0;          // only kind 0 exists
  friend bool operator==(const HardnessConversionDataRecord&, const HardnessConversionDataRecord&) = default;
};

// The conversion table, rows 1..98 stored from index 0; Rockwell columns hold tenths; 0 = no value.
extern const int32_t HardnessTable[kHardnessTableRows][kHardnessTableCols];

// Display name of a scale ("Rm", "HV" ... "HB"); empty outside 1..11.
const char* HardnessScaleName(int scale);
// Lowest and highest value the conversion accepts for a scale (1..11); 0 outside.
Real HardnessScaleLowest(int scale);
Real HardnessScaleHighest(int scale);

// Converts value x of scale a (1..11) into every scale. Out of range: the message
// "<name>:<lowest>..<highest> !", every result 0.
void ConvertHardness(int a, Real x);
// Result of the last conversion for scale 1..13; 0 outside.
Real ConvertedHardness(int scale);
// Sets every result to 0 (program start).
void ResetHardnessConversion();

}  // namespace qir8::kernel
