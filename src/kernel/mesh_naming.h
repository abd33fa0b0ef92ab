// Which member of the set is gear 1 and which gear 2 of each mesh (gear 1 has fewer teeth, the ring
// gear is always gear 2, at equal counts gear 1 is Si in mesh 1, Pi in mesh 2 and Pe in mesh 4),
// and the default values the dimension, strength and cutter inputs offer. Reads GearSet and the
// planet-bearing rows.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/gear_records.h"

namespace qir8::kernel {

// Member index 1..5 on side 1 or 2 of mesh 1..4; 0 for other arguments.
int32_t MeshMemberIndex(int32_t mesh, int32_t side);
// Member name on that side; empty for other arguments.
std::string MeshMemberName(int32_t mesh, int32_t side);
// Side 1 or 2 of the member in the mesh; 0 when it is not part of it or for another mesh.
uint16_t MemberSideInMesh(int32_t mesh, int32_t member);
// Gear-1 name + "-" + gear-2 name.
std::string MeshPairTitle(int32_t mesh);

// Face width (mm): module x 15 for Si, Pi, Se, x 34 for Pe, x 35 for H; 0 for other members.
Real DefaultFaceWidth(int32_t member, Real module);
// Bearing distance (mm) of gear 1 of the mesh: its face width x 3 for a sun, x 2 otherwise.
Real DefaultBearingDistance(int32_t mesh);
// Shaft diameter (mm) of gear 1 of the mesh.
Real DefaultShaftDiameter(int32_t mesh);
// Gear-blank inside diameter (mm) of a member.
Real DefaultRimInnerDiameter(int32_t member);
// Bore diameter (mm) of a member.
Real DefaultBoreDiameter(int32_t member);
// Pinion-type cutter of the ring gear: |zH| div 2 teeth, profile shift -x[H].
int32_t DefaultCutterToothCount();
Real DefaultCutterProfileShift();

}  // namespace qir8::kernel
