// The calculation of the whole Ravigneaux set held in GearSetData and GearSet: input checks, stage
// ratios, kinematics and torques, the ring gear's profile shift that closes the outer planet's two
// centre distances, the four meshes through the pair calculation, the planet pair geometry, the
// backlash of the set, planet masses and bearing loads, the planet bearings, shaft diameters, the
// ring-gear cutter and the set check list. Reports through the calculation message list and
// FatalFlag. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kernel/gear_records.h"

namespace qir8::kernel {

// The whole set. Repeatable: a second call on unchanged inputs gives the same results.
void CalcGearSet();
// The layout of the set alone, as CalcGearSet begins: the checks of its inputs, the kinematics of its
// drive, the centre distances and the geometry of the four meshes, without strength, life, load
// spectrum or bearings. False when a fatal message (in the message list) stops it: the set has no
// geometry then, whatever its load.
bool CalcSetLayout();

// Loads mesh 1..4 into the pair blocks with the inputs the set calculation gives its pair
// calculation: a value typed and replaced by the last set calculation (a rim diameter Di, a chamfer,
// a shaft dsh) is loaded as typed for the mesh's own shaft and for a member this mesh is the first
// of (in the order Si-Pi, Pi-Pe, Pe-H, Se-Pe), so that the pair calculation settles it as the set's
// did and a mesh calculated alone forms the set's factors. The set's record is left as it was.
void LoadMeshForCalc(int32_t mesh);

// The factor on the nominal load for the largest load of the set's load spectrum (of one step or
// more): the largest torque of the stored spectrum over the nominal torque TIn, at least 1 (also
// without a spectrum).
Real LargestSpectrumLoadFactor();
// Why the bearing of row k (1 Pi, 2 Pe) cannot sit in its calculated planet, empty when it can (bore
// not inside the outside ring, outside ring reaching the set's axis): the calculation does not rate
// such a chosen row, it adds no mass, and the set's section leaves it out. The query looks at the
// dimensions alone, whether or not the row holds a chosen bearing.
std::string PlanetBearingMisfit(int k);
// Rates both planet-bearing rows for the planet loads of GearSetData: the life for the mean load
// FlPm, the static safety S0 for the load of the spectrum's largest torque (the planet's tooth
// forces Ftw raised by LargestSpectrumLoadFactor, with the centrifugal force FfP as it is).
void CalcPlanetBearings();

// LoadMeshForCalc and CalcGearPair of mesh 1..4 (other numbers do nothing); nothing is stored: the
// mesh as the set calculation rates it, for a view or printout of that mesh.
void RecalcMesh(int32_t mesh);
// The mesh 1..4 calculated alone for a view, a printout or a drawing of it (other numbers do
// nothing): RecalcMesh and StoreMesh on a copy of the current document, with drawingValues also the
// values its tooth drawings start from. Only the pair records come back (TakePairRecords): the pair
// blocks hold the mesh with its gears named, while the set's records (a planet keeps the values of
// its other mesh), its messages and its flags stay as the set calculation left them.
void CalcMeshAlone(int32_t mesh, bool drawingValues = false);
// The same for a look that needs the mesh's own answer (a printout of it): onMesh runs on the copy
// once the mesh is calculated and stored there, the copy current, its message list and flags the
// mesh's; what onMesh changes on the copy stays there but for the pair records, which come back
// after it.
void CalcMeshAlone(int32_t mesh, const std::function<void()>& onMesh);
// The drawing values of the current pair alone.
void RecalcDrawingValues();

}  // namespace qir8::kernel
