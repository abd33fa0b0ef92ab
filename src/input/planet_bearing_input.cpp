#include "input/planet_bearing_input.h"

#include <cmath>
#include <numbers>
#include <string>

#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "kernel/bearing_calc.h"
#include "kernel/bearing_records.h"
#include "kernel/bearing_tables.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"

namespace qir8::input {

namespace fd = foundation;
using fd::ProgramState;
using fd::CurrentCalc;
using kernel::Doc;
using kernel::WaelzLagerTyp;

namespace {

uint16_t Row(uint16_t planet) { return planet == 2 ? 2 : 1; }

int PlanetMember(uint16_t planet) { return planet == 2 ? kernel::kMemberPe : kernel::kMemberPi; }

// Rates the row as the set calculation does: the load shared by two bearings, a pair of taper
// roller or angular contact ball bearings in its arrangement.
void RateRow(uint16_t row, uint16_t pairFlag) {
  const PlanetLoads l = PlanetLoadsOf(row);
  const WaelzLagerTyp& b = Doc().PlanetBearingData[row];
  const Real share = b.BearingsPerPlanet == 2 ? 2 : 1;
  if (b.BearingsPerPlanet == 2 && (b.TypeCode == 6 || b.TypeCode == 8))
    kernel::CalcPlanetBearing(row, 3, b.Arrangement, l.Fr / share, l.Fa / share, l.n);
  else
    kernel::CalcPlanetBearing(row, 2, pairFlag, l.Fr / share, l.Fa / share, l.n);
}

// The row and the pin diameter as they were before the pick, the set calculated with them.
void RestoreAndStop(uint16_t row, const WaelzLagerTyp& saved, Real savedPin) {
  Doc().PlanetBearingData[row] = saved;
  PlanetPinDiameter(row) = savedPin;
  kernel::CalcGearSet();
  CurrentCalc().AbortFlag = 1;
}

}  // namespace

Real ProposedPinDiameter(Real Fr, Real b) {
  const Real d = fd::PowerChecked("d Bolzen", std::fabs(Fr) * std::fabs(b) * 16 / std::numbers::pi_v<Real> / 300,
                                  1.0L / 3);
  if (!std::isfinite(d)) return 0;
  return kernel::NextStandardBore(d);
}

bool OneBearingPerPlanet(Real bearingWidth, Real faceWidth) { return bearingWidth >= faceWidth / 2; }

bool AsksArrangement(uint16_t row) {
  const uint16_t type = Doc().PlanetBearingData[row].TypeCode;
  return type == 6 || type == 8 || kernel::IsBearingNJ(row);
}

bool AsksLifeQuestion(Real sDyn) { return sDyn < 1 || sDyn > 5; }

PlanetLoads PlanetLoadsOf(uint16_t planet) {
  const uint16_t k = Row(planet);
  const auto& s = kernel::Doc().GearSetData;
  return {std::fabs(k == 1 ? s.nPiBearing : s.nPeBearing), std::fabs(s.FlPm[k]),
          std::fabs(kernel::Doc().GearSet.Fxw[k]), kernel::Doc().GearSet.b[PlanetMember(k)]};
}

Real& PlanetPinDiameter(uint16_t planet) { return kernel::Doc().GearSet.dB[PlanetMember(planet)]; }

void SelectPlanetBearing(uint16_t planet) {
  const uint16_t row = Row(planet);
  for (int k = 1; k <= kernel::kBearingTypeCount; ++k) ProgramState.ItemText[k] = kernel::BearingTypeName[k];
  fd::SetHelpNumber(6150);
  uint16_t type = Doc().PlanetBearingData[row].TypeCode;
  fd::ChooseItem(std::string("bearing type for ") + kernel::MemberNames[PlanetMember(row)],
                 kernel::kBearingTypeCount, &type);
  if (CurrentCalc().AbortFlag) return;

  const PlanetLoads loads = PlanetLoadsOf(row);
  const Real bore = ProposedPinDiameter(loads.Fr, loads.b);
  // The pick writes the row at once: keep what was there for every way out below.
  const WaelzLagerTyp saved = Doc().PlanetBearingData[row];
  const Real savedPin = PlanetPinDiameter(row);
  for (;;) {
    kernel::SelectBearing(type, row, 1, bore, loads.Fr, loads.Fa, loads.n, 1, 2, 1);
    if (CurrentCalc().AbortFlag) return RestoreAndStop(row, saved, savedPin);
    if (ProgramState.HelpLevel == 0) break;
    kernel::CalcGearSet();
    if (CurrentCalc().AbortFlag) return RestoreAndStop(row, saved, savedPin);
    fd::SetHelpNumber(4250);
    if (loads.n == 0) return RestoreAndStop(row, saved, savedPin);
    const WaelzLagerTyp& b = Doc().PlanetBearingData[row];
    // A row the calculation could not rate has no life or safety to show: the question says why,
    // as its printout does.
    const std::string notRated = kernel::BearingNotRatedText(row);
    if (notRated.empty() && !AsksLifeQuestion(b.S)) break;
    const std::string question =
        notRated.empty() ? "life expectation L10h = " + fd::RealStr(b.L10 * 1000000 / loads.n / 60) +
                               " hours  S dyn = " + fd::RealStr(b.S) + "   continue ?"
                         : notRated + "   continue ?";
    const bool yes = fd::AskYesNoCancel(question);
    if (CurrentCalc().AbortFlag) return RestoreAndStop(row, saved, savedPin);
    if (yes) break;
  }

  WaelzLagerTyp& b = Doc().PlanetBearingData[row];
  b.TypeCode = type;
  uint16_t count = 1;
  if (!OneBearingPerPlanet(b.B, loads.b)) {
    ProgramState.ItemText[1] = "1  X  " + b.Designation;
    ProgramState.ItemText[2] = "2  X  " + b.Designation;
    fd::SetHelpNumber(4290);
    count = b.BearingsPerPlanet == 2 ? 2 : 1;
    fd::ChooseItem("number of bearings", 2, &count);
    if (CurrentCalc().AbortFlag) return RestoreAndStop(row, saved, savedPin);
  }
  uint16_t arrangement = b.Arrangement;
  if (count == 2 && AsksArrangement(row)) {
    ProgramState.ItemText[1] = "X-configuration";
    ProgramState.ItemText[2] = "O-configuration";
    fd::SetHelpNumber(6135);
    fd::ChooseItem("configuration", 2, &arrangement);
    if (CurrentCalc().AbortFlag) return RestoreAndStop(row, saved, savedPin);
  }
  b.BearingsPerPlanet = count;
  b.Arrangement = arrangement;
  PlanetPinDiameter(row) = b.d;
  // The pin of the bearing picked is the user's, even the bore the calculation forms where it is
  // empty.
  kernel::TakeTypedInput(&Doc(), &PlanetPinDiameter(row));
}

void EditPlanetBearingUse(uint16_t planet, const std::function<bool(uint16_t row)>& editRow) {
  if (planet == 0) {
    ProgramState.ItemText[1] = "inner Planet (Pi)";
    ProgramState.ItemText[2] = "outer Planet (Pe)";
    fd::SetHelpNumber(0);
    planet = 1;
    fd::ChooseItem("", 2, &planet);
    if (CurrentCalc().AbortFlag) return;
  }
  const uint16_t row = Row(planet);
  fd::SetHelpNumber(9020);
  if (editRow && !editRow(row)) {
    CurrentCalc().AbortFlag = 1;
    return;
  }
  CurrentCalc().AbortFlag = 0;
  RateRow(row, 1);
}

void ResetPlanetBearingChoice(uint16_t planet) {
  const bool yes = fd::AskYesNoCancel("reset database selection ?");
  if (CurrentCalc().AbortFlag || !yes) return;
  kernel::ClearBearingName(Row(planet));
}

Real RateWithLifeMethod(uint16_t row, uint16_t method) {
  row = Row(row);
  WaelzLagerTyp& b = Doc().PlanetBearingData[row];
  const uint16_t own = b.LifeMethod;
  b.LifeMethod = method;
  RateRow(row, 0);
  const Real factor = method == 1 ? b.A23 : b.AIso;
  // The row's lives must be those of its own method, not of the one just used.
  b.LifeMethod = own;
  if (own == 2) b.A23 = factor;
  if (own == 4) b.AIso = factor;
  RateRow(row, 0);
  return factor;
}

}  // namespace qir8::input
