// Diagrams of the load capacity of the gear pair loaded in kernel::PairWorkData: the lives of root
// and flank of both gears over the input torque T1, their safeties over T1, and the safeties over
// the quality grade. Each curve point is a strength calculation of the pair with one input changed,
// made on a copy of the document: whatever way a diagram ends (drawn, refused, cancelled), the
// program's document is as before, but for AbortFlag, the diagram's own result.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/numeric.h"

namespace qir8::drawings {

using foundation::Real;

enum DiagramKind : uint16_t {
  kDiagramAsk = 0,
  kDiagramLife = 1,      // life expectancy over T1
  kDiagramSafety = 2,    // safety over T1
  kDiagramQuality = 3,   // safety over the quality grade
};

// kind 0 asks; device: CadDevice code (0 asks); label names the mesh at the end of the title.
void DrawMeshDiagram(uint16_t kind, uint16_t device, const std::string& label);

// The refusal of a diagram of a pair without load (T1 = 0, the mesh of an idle member): one
// notice, UnloadedPairNotice, and on the screen device an empty sheet, so that no chart of another
// mesh stays on the screen after the command for this one. Other devices write nothing.
void RefuseUnloadedPair(uint16_t device);
// "Not for a mesh without torque: <mesh> carries none in this drive. Choose a drive in which it
// carries load (Edit > Drive) !", the mesh as the set's tables name it ("Si-Pi", "Pi-Pe", "Pe-H",
// "Pe-Se"), whichever gear the pair takes first; the pair block's gears where it holds no mesh of
// the set.
std::string UnloadedPairNotice();
// The same words for the mesh named (as a printout of the set's meshes names it).
std::string UnloadedMeshNotice(const std::string& mesh);
// The refusal of a diagram of a pair that is not rated (a gear without teeth: no stress, safety or
// life), given as that of a pair without load: UnratedPairNotice, and on the screen an empty sheet.
void RefuseUnratedPair(uint16_t device);
// "Not for a mesh that is not rated: <mesh>, <gear without teeth> has no tooth (sn <= 0): no
// stress, safety or life !", the mesh named as in UnloadedPairNotice.
std::string UnratedPairNotice();

// The upper torque (Nm) of the T1 diagrams: T1 raised by 20 % at most 101 times until a flank
// safety falls below 0.6 or a root safety below 0.4. The steps are calculated on a copy of the
// document: the pair keeps its T1, P and results.
Real FindDiagramTorqueLimit();
// The upper end of the life axis (h): 2e9 load cycles at n1, at most 100000 h.
Real DiagramLifeLimit(Real n1);

// The curves, each calculated on a copy of the document (the pair keeps its inputs and results).
void DrawLifeCurves(Real tmax);
void DrawSafetyCurves(Real tmax);
void DrawQualitySafetyCurves();
void DrawSafetyLegend(uint16_t kind);
void DrawLifeLegend(uint16_t kind);
// kind 1, 2 root of gear 1, 2; 3, 4 flank of gear 1, 2.
std::string LifeText(int kind, Real cycles, Real safety, Real hours);

}  // namespace qir8::drawings
