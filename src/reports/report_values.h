// Value cells of the printouts of one gear pair: a format code with width and decimals turned into
// a right-aligned text through the foundation's number texts, and unit cells that follow the unit
// system. A value that is not a finite number prints as 0 in its format: nothing unprintable
// reaches a report.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/numeric.h"

namespace qir8::reports {

// L length, M micrometre value, R plain number, I integer, A angle (degrees), S stress, F force,
// T torque, C temperature, W speed (RealStrWidth), N mass (RealStr), E moment of inertia
// (RealStrEng), D length with w decimals (LengthStrDec).
enum class ValueFormat { L, M, R, I, A, S, F, T, C, W, N, E, D };

std::string FormatValue(ValueFormat format, int32_t width, int32_t decimals, foundation::Real value);

// Unit cells: a literal text or one of the unit-system dependent labels.
enum class UnitKind { Literal, Length, Micron, Stress, Force, Torque, Temperature, Angle, Viscosity };

struct UnitCell {
  UnitKind kind = UnitKind::Literal;
  const char* literal = "";
  std::string Text() const;
};

inline UnitCell UnitText(const char* literal) { return UnitCell{UnitKind::Literal, literal}; }

// Name of code in a name table of the kernel; an unknown code gives the empty text.
template <class Table>
const char* NameFromTable(const Table& table, int64_t code) {
  if (code < 0 || code >= static_cast<int64_t>(table.size())) return "";
  const char* name = table[static_cast<size_t>(code)];
  return name ? name : "";
}

}  // namespace qir8::reports
