// Moves one mesh of the set between GearSet and the pair blocks: Load copies the two members' data,
// the mesh data and the operating data derived from the set kinematics into PairWorkData,
// PairOperatingData and PairDrawingTexts; Store copies the results back. Gear 1 of the pair is the
// member with fewer teeth (the ring gear always gear 2); the per-mesh result pairs of GearSet
// (SH1/SH2 ...) keep the orientation Si,Pi / Pi,Pe / Pe,H / Pe,Se whatever the gear order.
// Calling order: a Load, the pair calculation, the Store of the same mesh.
#pragma once

#include <cstdint>

#include "kernel/gear_records.h"

namespace qir8::kernel {

// Loads member1 as gear 1 and member2 as gear 2 of mesh 1..4. Indices outside 1..5 or 1..4 do
// nothing.
void LoadMeshData(int32_t member1, int32_t member2, int32_t mesh);
// The inverse copy of the results, in the pair's gear order.
void StoreMeshData(int32_t member1, int32_t member2, int32_t mesh);
// Exchanges entry 1 and entry 2 of the per-mesh result pairs of the mesh in GearSet.
void SwapMeshResults(int32_t mesh);

void LoadMeshSiPi();
void LoadMeshPiPe();
void LoadMeshPeH();
void LoadMeshSePe();
void StoreMeshSiPi();
void StoreMeshPiPe();
void StoreMeshPeH();
void StoreMeshSePe();

// Load / Store of mesh 1..4 by number; other numbers do nothing.
void LoadMesh(int32_t mesh);
void StoreMesh(int32_t mesh);

}  // namespace qir8::kernel
