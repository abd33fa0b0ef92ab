// The review of the whole set after its calculation: assembly and drive, planet spacing, the five
// members, the four meshes, set-wide values and the gear blanks. Messages only: it sets no flag
// and stops at nothing; the order of the checks is the order of the messages.
#pragma once

#include <cstdint>
#include <string>

namespace qir8::kernel {

// "Si-Pi", "Pi-Pe", "Pe-H", "Se-Pe" for meshes 1..4; empty for any other number.
void MeshName(int32_t mesh, std::string* text);
// Label of entry side (1, 2) of a per-mesh result pair, e.g. "Pe-SePe"; empty for other arguments.
void MemberInMeshLabel(int32_t side, int32_t mesh, std::string* text);

void CalcSetCheckList();

}  // namespace qir8::kernel
