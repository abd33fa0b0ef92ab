// The basic-rack online input of the tool-profile dialog, without Qt: the eight basic-rack values
// of one gear of the pair currently loaded, edited in the online input window while nine geometry
// results of that gear are recalculated after every entry.
#pragma once

#include <cstdint>

namespace qir8::input {

// Runs the online input for gear side (1 or 2) of PairWorkData until the user closes it; the code
// of the gear's profile becomes 4 (free). The values read in the last pass stay in the pair data
// (the caller stores the mesh). A tip radius raP0/mn of 0 is replaced by the largest that fits the
// basic rack, less 10 %. A text left as shown keeps its exact value; a text that is not a number
// keeps the value it replaced. chamferAngleTyped (may be null) is set when the user typed the
// chamfer angle al.kP0: the caller marks it the user's once the mesh is stored.
void RunBasicRackOnline(uint16_t side, bool* chamferAngleTyped = nullptr);

}  // namespace qir8::input
