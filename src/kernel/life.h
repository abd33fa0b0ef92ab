// Service life from the safeties (the life lines of DIN 3990 and ISO 6336 for pitting and tooth
// breakage), the life table "qirlife.dbf" read through the Db* interface, and the evaluation of the
// working load spectrum of the current pair.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/numeric.h"
#include "kernel/gear_records.h"

namespace qir8::kernel {

using foundation::Real;

// A number of load cycles of 1E10 stands for endurance, 0 for failure at once.
inline constexpr Real kEnduranceCycles = 1E10L;

// Hours until NL cycles at speed n (1/min) with e contacts per rotation; 0 when n = 0.
Real HoursFromCycles(Real nl, Real n, Real e);

// Cycles by the life lines. kind 0 pitting, 2 extreme pitting (flank); zLvR = ZL·Zv·ZR.
Real FlankCyclesDin(uint16_t heatTreatment, uint16_t materialClass, int kind, Real sh, Real zLvR);
Real FlankCyclesIso(uint16_t heatTreatment, uint16_t materialClass, int kind, Real sh, Real zLvR);
Real RootCyclesDin(uint16_t heatTreatment, uint16_t materialClass, Real sf);
Real RootCyclesIso(uint16_t heatTreatment, uint16_t materialClass, Real sf);

// Hours and cycles (*nl) for one gear; the line follows PairWorkData.CalcMethodCode (4 ISO 6336,
// otherwise DIN 3990). scale is passed through and not used.
Real LifeFromSafetyFlank(uint16_t heatTreatment, uint16_t materialClass, int kind, Real sh, Real n,
                         Real e, Real zLvR, Real scale, Real* nl);
Real LifeFromSafetyRoot(uint16_t heatTreatment, uint16_t materialClass, Real* nl, Real sf, Real n,
                        Real e);

// Copies fields 1..7 of the current row of the open life table into LifeRecord.
void ReadLifeRow();
// ReadLifeRow unless AbortFlag is set.
void ReadLifeRowChecked();
// Lets the user browse the life table; in mode 1 the chosen row becomes LifeRow and is read.
void SelectLifeMaterial(uint16_t mode);
// Evaluates the working load spectrum with the capacities of the tooth root and of the flank (Nm,
// in this order: the torques of gear 1 at which the safety is 1 without application factor), which
// become the endurance ends TnF and TnH of the load curves.
void EvalLoadSpectrum(Real rootCapacity, Real flankCapacity);
// Miner's damage of the current pair's spectrum on the pair's own life lines, into DamageF/H and
// StaticStepF/H: each load step rated as the pair's lives are (CalcPairStrength at the step's
// torque, no application factor, the life lines of the method even where life factors were typed),
// its cycles over the cycles the line gives each gear (gear 2's cycles in the ratio of the gears'
// speeds and contacts), none where the line gives endurance; a step past the static point of a
// gear's own line (no cycles there) is a static failure, whatever T0F/T0H say. A reversed step
// (negative torque) counts by its magnitude. The weaker gear's sum counts. T1, P, KAF, KAH and the
// life factor mode are restored; the other results are the last step's until the pair is rated
// again. Nothing for a pair without load steps or torque.
void EvalSpectrumDamage();
// Whether the spectrum fails the tooth root (root) or the flank: a damage above 1 or a static step.
bool SpectrumFails(const PairOperatingRecord& o, bool root);
// Miner's damage of the tooth root (root) or the flank as the printouts show it: "static (step k)"
// when step k passes the static point of the line (the tooth fails at once: no number stands for
// it), else the damage as the printouts give a value (RealStr), with as many more decimals as a
// damage above 1 needs to show above 1.
std::string SpectrumDamageText(const PairOperatingRecord& o, bool root);
// The warnings of a spectrum beyond its life lines, without prefix, one each for the root and the
// flank that fail, in the words of the damage line beside them: "D F static (step 2) !" for a step
// past the static point of the root's line, else "D F > 1 (0.49) !" for a root damage above 1 (in
// brackets 1/damage, two significant digits cut, never rounded up to 1); "D H ..." for the flank;
// none for a spectrum within both or not evaluated.
std::vector<std::string> SpectrumLimitWarnings(const PairOperatingRecord& o);

// A load step without load changes (N = 0) is no load step: the calculation leaves it out and
// names it ("Warning: load spectrum: ..."), the forms make none, whatever brought it (a form, a
// project file, a spectrum file).
inline bool IsLoadStep(const LoadSpectrumItem& item) { return item.N != 0; }
// The load steps among items 1..count (count limited to the array).
int32_t LoadStepCount(const LoadSpectrum& items, int32_t count);
// The load steps of the set's stored spectrum (its count is PairOperatingData.LoadSpectrumCount).
int32_t SetLoadStepCount();
// Whether a load step among items 1..count has a negative torque (a reversed load, which the
// verdict counts by its magnitude); the second for the set's stored spectrum.
bool HasReversedSteps(const LoadSpectrum& items, int32_t count);
bool SetSpectrumHasReversedSteps();
// Sets the load-spectrum results of the current pair to 0 and the mean torque factor to 1, as for
// a pair whose spectrum is not evaluated.
void ClearLoadSpectrumResults();

// Keeps the messages of the life table (the table missing, a row number it does not hold, a row
// the evaluation cannot use) that EvalLoadSpectrum raises on this thread while the object lives,
// so that a caller which resets the message list afterwards (the set calculation, before it rates
// the planet bearings with the spectrum's mean torque) can put them back. The innermost one keeps.
class LifeTableMessageKeeper {
 public:
  LifeTableMessageKeeper();
  ~LifeTableMessageKeeper();
  LifeTableMessageKeeper(const LifeTableMessageKeeper&) = delete;
  LifeTableMessageKeeper& operator=(const LifeTableMessageKeeper&) = delete;

  // Adds the kept messages to the current message list (each once, in the order raised).
  void PutBack() const;
  // Whether the message list's text (prefix included) is one of the kept messages.
  bool Keeps(std::string_view listed) const;

 private:
  friend void EvalLoadSpectrum(Real, Real);
  void Keep(foundation::MessageSeverity severity, const std::string& text);

  struct Kept {
    foundation::MessageSeverity severity;
    std::string text;  // without its prefix
  };
  std::vector<Kept> kept_;
  LifeTableMessageKeeper* previous_;
};

}  // namespace qir8::kernel
