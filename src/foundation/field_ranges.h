// The range of every number field of the input, drawing and printout forms: what a gear set, its
// lubricant, its bearings and its load spectrum can physically have, in internal units (mm, degrees,
// N, Nm, N/mm2, degC, um, mm2/s, kg/dm3, 1/min, kW). One table beside the fields' names; the form kit
// gives each number edit its row when the edit is made, and the refusal message names the row's range
// in the display unit. Zero and negative values stay in a range only where they mean something
// (profile shifts, allowances, offsets, "0 = default", a ring's negative tooth count, a torque's or a
// speed's sense). Values a project file holds that no form edits (the planet bearing's table
// values) have rows of their own under the record's name. No Qt; nothing here throws.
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
  // 0 is taken besides min .. max: it means "not given" (the meaning says what it stands for).
  bool orZero = false;
  // A value other than 0 holds at least this size: a quantity of either sign that no physical
  // case has near 0 (a speed, a torque, a power); 0 itself only with orZero.
  Real floor = 0;
};

// Whether value lies in the row's range (0 included where the row takes it; a floor kept).
bool InFieldRange(const FieldRange& range, Real value);

// Every row, in table order.
const std::vector<FieldRange>& FieldRanges();
// The row of the control on the form, or nullptr when the table has none.
const FieldRange* FindFieldRange(std::string_view form, std::string_view control);

}  // namespace qir8::foundation
