// The planet-bearing section of the project data file: 57 lines per row, written and read through
// the shared data file (ProgramState.DataTextFile) with the line writers and readers of the
// foundation. One table of the 57 lines drives both directions, so writer and loader keep the same
// order (L10 before Frm, AIso after EC, Arrangement before BearingsPerPlanet).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "kernel/bearing_records.h"

namespace qir8::kernel {

inline constexpr int kBearingSectionLines = 57;

// One line of the section: the title line, or the row field it carries; the field's type gives
// the line's format (16-bit code or 32-bit integer, text, real, flag "TRUE"/"FALSE").
struct BearingSectionTitle {};
using BearingSectionLine =
    std::variant<BearingSectionTitle, uint16_t WaelzLagerTyp::*, int32_t WaelzLagerTyp::*,
                 std::string WaelzLagerTyp::*, Real WaelzLagerTyp::*, uint8_t WaelzLagerTyp::*>;
// The 57 lines of a row in file order, title first. The project file reads and writes its
// bearing rows by this list, so both directions keep this one order.
const std::array<BearingSectionLine, kBearingSectionLines>& BearingSectionLines();

// Writes the section of row 1 or 2 (nothing for other numbers) ("Lager " + row, then the 56 values) to the open data file.
// Output errors set AbortFlag (line writers); nothing is tested between the lines.
void WriteBearingSection(uint16_t row);
// Reads the section of row 1 or 2 back from the open data file, value by value in the writer's
// order. True when the title line was "Lager " + row (the values are read in either case).
bool ReadBearingSection(uint16_t row);

}  // namespace qir8::kernel
