// The load spectrum of the current pair after its evaluation: the staircase of load steps over the
// accumulated load cycles with the material's load curves, the drawn tables of items, summary,
// torques and life parameters (any drawing device), and the text printout (report engine). Reads
// the pair's working spectrum, its spectrum results, LifeRecord and the set's stored mesh results;
// writes none of them. Messages go through the foundation's dialogs; nothing throws.
#pragma once

#include <cstdint>

#include "foundation/numeric.h"

namespace qir8::drawings {

using foundation::Real;

// Layers of the load-spectrum diagrams.
inline constexpr int kLayerSpectrumSteps = 18;
inline constexpr int kLayerNominalTorque = 19;
inline constexpr int kLayerEquivalentTorque = 21;
inline constexpr int kLayerLoadCurve = 29;
inline constexpr int kLayerEquivalentLoadCurve = 16;

// Number of straight segments of a load curve between N0 and its end on the diagram.
inline constexpr int kLoadCurveSteps = 50;

// Kinds of DrawLoadSpectrum.
inline constexpr uint16_t kSpectrumRootDiagram = 1;
inline constexpr uint16_t kSpectrumPittingDiagram = 2;
inline constexpr uint16_t kSpectrumItemTable = 3;
inline constexpr uint16_t kSpectrumSummaryTable = 4;
inline constexpr uint16_t kSpectrumTorqueTable = 5;
inline constexpr uint16_t kSpectrumSheet = 6;
inline constexpr uint16_t kSpectrumLifeTable = 7;

// A whole drawing of the given kind on the drawing device. No items: "no load spectrum defined"
// (while error boxes are on); T 0F or T 0H zero: "error at load spectrum"; FatalFlag: the
// calculation messages instead; a cancelled device choice (AbortFlag): nothing drawn.
void DrawLoadSpectrum(uint16_t kind, uint16_t device);
// Diagram 1 (tooth root) or 2 (pitting) into the drawing that is open; the diagram's frame is
// 125 x 95 with its origin at (18, 10). Torques in Nm, shown in the torque unit.
void DrawLoadSpectrumDiagram(uint16_t kind);
// Drawn tables with their top-left corner (x, y) and the text height h (drawing units). The item
// table lowers h so that its n + 1 rows stay within maxHeight.
void DrawLoadSpectrumItemTable(Real x, Real y, Real h, Real maxHeight);
// The summary table shows SpectrumSummary, as the printout does.
void DrawLoadSpectrumSummary(Real x, Real y, Real h);
void DrawLoadSpectrumTorqueTable(Real x, Real y, Real h);
void DrawLifeParameterTable(Real x, Real y, Real h);
// The text height the item table uses for n items, given h and maxHeight.
Real LoadSpectrumItemTextHeight(int32_t n, Real h, Real maxHeight);

// The summary of the load spectrum that every sheet and printout shows: cycles N sum, equivalent
// cycles N eq and the application factors KA F and KA H. The spectrum's torques are scaled to each
// mesh's torque, so every mesh that carries load has the same summary: that of the pair loaded when
// it carries the spectrum, otherwise (an idle pair, as a set calculation may leave loaded) that of
// the first mesh of the last set calculation that does. All 0 without items or without such a mesh.
struct LoadSpectrumSummary {
  Real Nsum = 0, Neq = 0, KAF = 0, KAH = 0;
};
LoadSpectrumSummary SpectrumSummary();
// The first mesh [1..4] that carries load and has load-spectrum results; 0 when there is none.
int32_t FirstSpectrumMesh();

// kind 0 asks ("Text", "diagram of tooth root stress", "diagram of pitting"; the proposal advances
// after each asked output), 1 the printout, 2 the tooth-root diagram, 3 the pitting diagram.
// No items: "no load spectrum defined", error boxes switched on first.
void OutputLoadSpectrum(uint16_t kind, uint16_t device);
// The printout through the report engine; torques in Nm whatever the unit system. The two value
// columns " S-P" and " P-H" hold the set's results of mesh 1 (Si-Pi) and mesh 3 (Pe-H).
void PrintLoadSpectrumReport();
// The set's load-spectrum printout (the Printout menu): the first mesh that carries the spectrum is
// loaded, calculated and stored, then printed. No items: "no load spectrum defined"; no mesh with
// spectrum results: "error at load spectrum"; both with error boxes switched on, and no printout.
void PrintSetLoadSpectrumReport();

}  // namespace qir8::drawings
