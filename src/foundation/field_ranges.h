// The range of every number field of the input, drawing and printout forms: what a gear set, its
// lubricant, its bearings and its load spectrum can physically have, in internal units (mm, degrees,
// N, Nm, N/mm2, degC, um, mm2/s, kg/dm3, 1/min, kW). One table beside the fields' names; the form kit
// gives each number edit its row when the edit is made, and the refusal message names the row's range
// in the display unit. Zero and negative values stay in a range only where they mean something
// (profile shifts, allowances, offsets, "0 = default", a ring's negative tooth count, a torque's or a
// speed's sense). No Qt; nothing here throws.
#pragma once

#include <string_view>
#include <vector>

#include "foundation/real.h"

namespace qir8::foundation {

struct FieldRange {
  const char* form;     // form class; a trailing '*' matches every form class it begins
  const char* control;  // control name; a trailing '*' matches every name it begins (Edit_z* ...)
  Real min;
  Real max;
  const char* meaning;  // what the limits stand for, where they are not plain physics
};

// Every row, in table order.
const std::vector<FieldRange>& FieldRanges();
// The row of the control on the form, or nullptr when the table has none.
const FieldRange* FindFieldRange(std::string_view form, std::string_view control);

}  // namespace qir8::foundation
