/*
 * Runs an edit-and-recalculate loop on the basic rack of one gear. Each pass takes over the texts
 * the user changed, fills in a tip radius of 0, runs the kernel's pair calculation, shows the
 * results and then waits in the input window. Inputs, kernel and results all work on the same pair
 * data, so the input texts are formatted anew from it before each wait. The loop ends once
 * AbortFlag is set.
 */
#include "input/tool_profile_input.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "foundation/online_input.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/pair_calc.h"
#include "kernel/pair_geometry.h"
#include "kernel/pair_warnings.h"
#include "kernel/strength.h"
#include "kernel/tolerances.h"

namespace qir8::input {

namespace {

namespace fd = foundation;
using fd::Real;
using kernel::Doc;

constexpr int kInputs = 8;
constexpr int kOutputs = 9;

// The datum of input row i (1..8) of gear s.
Real* InputDatum(int i, int s) {
  // The row numbers are those of kInSymbols in RunBasicRackOnline; a change of order must be made
  // in both.
  auto& p = Doc().PairWorkData;
  switch (i) {
    case 1: return &p.hfP0mn[s];
    case 2: return &p.haP0mn[s];
    case 3: return &p.alkP0[s];
    case 4: return &p.hFfP0mn[s];
    case 5: return &p.alprP0[s];
    case 6: return &p.prP0mn[s];
    case 7: return &p.rhoaP0mn[s];
    default: return &p.rhofP0mn[s];
  }
}

// Rows 3 and 5 are angles in degrees, the others multiples of the module.
std::string InputText(int i, Real value) {
  return i == 3 || i == 5 ? fd::RealStr(value) : fd::RealStr6(value);
}

std::string OutputText(int j, Real value) {
  if (!std::isfinite(value)) return "?";
  // An exact 0 stands for a result that could not be formed, so it is not shown as a length.
  if (value == 0) return "n.def.";
  if (j <= 4) return fd::LengthStrDec(value, 2);
  if (j == 6) return fd::RealStr(value);
  return fd::LengthStr(value);
}

}  // namespace

void RunBasicRackOnline(uint16_t side, bool* chamferAngleTyped) {
  const int s = side == 2 ? 2 : 1;
  auto& online = fd::OnlineInputData;
  fd::BeginOnlineInput("basic rack", kInputs, kOutputs);
  Doc().PairWorkData.ToolProfileCode[s] = 4;
  // The texts shown in the last pass and the exact values behind them.
  std::array<std::string, kInputs + 1> shown;
  // Keeps the same text in the window and in shown, so that a later difference between the two can
  // only be a new entry.
  auto fill = [&] {
    for (int i = 1; i <= kInputs; ++i) shown[i] = online.OnlineInputTexts[i] = InputText(i, *InputDatum(i, s));
  };
  fill();
  uint16_t row = 1;
  uint8_t changed = 0;
  static const char* const kInSymbols[] = {"", "hfP0/m", "haP0/m", "a.kP0", "hFfP0/m",
                                           "a.prP0", "prP0/m", "raP0/m", "rfP0/m"};
  static const char* const kOutSymbols[] = {"", "d", "df", "da", "dFa", "sat min",
                                            "eps.alfa", "haP0", "hfP0", "hP0"};
  do {
    for (int i = 1; i <= kInputs; ++i) {
      online.OnlineInputSymbols[i] = kInSymbols[i];
      online.OnlineInputUnits[i] = i == 3 || i == 5 ? "\xF8" : "";
    }
    fd::OnlineInputRowsSet();
    fd::ResetOnlineMessages();
    for (int i = 1; i <= kInputs; ++i) {
      const std::string& text = online.OnlineInputTexts[i];
      if (text == shown[i]) continue;
      bool valid = false;
      const Real value = fd::TextToReal(text, &valid);
      // The refused text disappears with the fill at the end of the pass, which puts the stored
      // value back.
      if (!valid || !std::isfinite(value)) continue;
      *InputDatum(i, s) = value;
      if (i == 3 && chamferAngleTyped) *chamferAngleTyped = true;
    }
    // A 0 typed by the user is replaced as well. With alpha = 20°, haP0/m = 1.25 and prP0/m = 0
    // the quotient is 0.472 and the radius becomes 0.425. At 90° the divisor is 0, and the finite
    // test keeps the result out.
    if (Doc().PairWorkData.rhoaP0mn[s] == 0) {
      const Real a = fd::DegToRad(Doc().PairWorkData.alpha);
      const Real fit = 0.9L *
                       (std::numbers::pi_v<Real> / 4 * std::cos(a) -
                        Doc().PairWorkData.haP0mn[s] * std::sin(a) + Doc().PairWorkData.prP0mn[s]) /
                       (1 - std::sin(a));
      if (std::isfinite(fit)) Doc().PairWorkData.rhoaP0mn[s] = fit;
    }
    // Each pass starts without the fatal flag of the one before, so an entry corrected since no
    // longer counts.
    fd::CurrentCalc().FatalFlag = 0;
    kernel::DefaultCentreDistance();
    kernel::CheckPairInput();
    kernel::CalcThicknessAllowances();
    kernel::ApplyDiameterInputModes();
    kernel::CalcPairDiameters();
    kernel::CalcQualityTolerances();
    // The sum is 0 not only for empty tooth numbers but also for opposite ones such as 30 and -30.
    if (Doc().PairWorkData.z[1] + Doc().PairWorkData.z[2] != 0) kernel::CalcPairStrength();
    kernel::CheckPairGeometry();
    for (int j = 1; j <= kOutputs; ++j) {
      online.OnlineOutputSymbols[j] = kOutSymbols[j];
      online.OnlineOutputUnits[j] = j == 6 ? "" : fd::LengthUnit();
    }
    fd::OnlineOutputLabelsSet();
    const Real mn = Doc().PairWorkData.mn;
    // Element 0 is a filler so that j matches kOutSymbols. The last three turn module multiples
    // into lengths: haP0/m = 1.25 and hfP0/m = 1 at module 2 give 2.5, 2 and 4.5.
    const Real outputs[] = {0,
                            Doc().PairWorkData.d[s],
                            Doc().PairWorkData.df[s],
                            Doc().PairWorkData.da[s],
                            Doc().PairWorkData.dFamax[s],
                            Doc().PairWorkData.satmin[s],
                            Doc().PairWorkData.epsalpha,
                            Doc().PairWorkData.haP0mn[s] * mn,
                            Doc().PairWorkData.hfP0mn[s] * mn,
                            (Doc().PairWorkData.haP0mn[s] + Doc().PairWorkData.hfP0mn[s]) * mn};
    for (int j = 1; j <= kOutputs; ++j) online.OnlineOutputTexts[j] = OutputText(j, outputs[j]);
    fd::OnlineOutputValuesSet();
    // Must follow the calculation and precede the wait: it brings a filled-in tip radius into the
    // window and renews the texts that the next pass compares with.
    fill();
    // Texts are read at the top of the next pass, so one typed in the call that sets AbortFlag is
    // no longer taken over.
    fd::RunOnlineInput(&row, 6000, &changed);
  } while (fd::CurrentCalc().AbortFlag == 0);
  fd::EndOnlineInput();
}

}  // namespace qir8::input
