// The small tables of the mesh sheets, each filled from the current pair (PairWorkData,
// PairOperatingData): the basic rack of both gears, the drive, the materials, the forces, the K and
// Z factors, the bedding, the dimensions of the mesh and the values of both gears. Each table stands
// with its top-left corner at (x, y) with text height h (mm) in the output the caller opened; values
// are written by the unit-aware text routines. name1, name2 head the columns of gear 1 and gear 2.
#pragma once

#include <string>

#include "foundation/numeric.h"

namespace qir8::drawings {

using foundation::Real;

// Degrees per radian: the tables and sheets of a mesh give their angles in degrees.
inline constexpr Real kDegPerRad = 57.295779513082320876798154814105170L;

void DrawBasicRackTable(const std::string& name1, const std::string& name2, Real x, Real y, Real h);
void DrawDriveTable(const std::string& name1, const std::string& name2, Real x, Real y, Real h);
void DrawMaterialTable(const std::string& name1, const std::string& name2, Real x, Real y, Real h);
void DrawForcesTable(Real x, Real y, Real h);
void DrawKFactorsTable(Real x, Real y, Real h);
void DrawZFactorsTable(Real x, Real y, Real h);
// Nothing for the calculation methods 2 and 3, which take no bedding data.
void DrawBeddingTable(Real x, Real y, Real h);
void DrawDimensionsTable(Real x, Real y, Real h);
void DrawGearValuesTable(const std::string& name1, const std::string& name2, Real x, Real y, Real h);

// A value the pair's calculation did not form (a pair that is not rated: a gear without teeth has
// no stress, factor, safety or life) stands as "-", right-aligned in the width of number, the text
// the value would have had.
std::string Unformed(const std::string& number);

// The note of a material name: the text in its first parentheses (to the end without a ")"), empty
// without "(".
std::string MaterialNote(const std::string& name);

}  // namespace qir8::drawings
