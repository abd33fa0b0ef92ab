#include "kernel/hardness_dialog.h"

#include "foundation/number_text.h"
#include "foundation/online_input.h"
#include "foundation/program_state.h"
#include "kernel/hardness.h"

namespace qir8::kernel {

namespace fd = foundation;

namespace {

// Output labels keep their blanks: they line the values up in the output column.
constexpr const char* kOutputLabels[kHardnessScaleCount + 1] = {
    "", "Rm", "HV   ", "HRB  ", "HRF  ", "HRC  ", "HRA  ", "HRD  ", "HR15N", "HR30N", "HR45N", "HB  "};

std::string ValueText(int scale, Real value) {
  return scale == 1 ? fd::StressStr(value) : fd::RealStr(value);
}

void FillInputsFromResults() {
  for (int i = 1; i <= kHardnessScaleCount; ++i)
    fd::OnlineInputData.OnlineInputTexts[i] = ValueText(i, ConvertedHardness(i));
}

}  // namespace

void HardnessConversionDialog(uint16_t helpBase) {
  fd::BeginOnlineInput("A.1 (St,GS)", kHardnessScaleCount, kHardnessScaleCount);
  uint16_t row = kHardnessScaleCount;
  uint8_t changed = 0;
  FillInputsFromResults();
  do {
    for (int i = 1; i <= kHardnessScaleCount; ++i) {
      fd::OnlineInputData.OnlineInputSymbols[i] = HardnessScaleName(i);
      fd::OnlineInputData.OnlineInputUnits[i] = i == 1 ? fd::StressUnit() : "";
    }
    fd::OnlineInputRowsSet();
    fd::ResetOnlineMessages();
    // Unreadable text counts as 0 and so falls below the scale's range.
    const std::string& text = fd::OnlineInputData.OnlineInputTexts[row];
    bool valid = false;
    Real value = row == 1 ? fd::TextToStress(text, &valid) : fd::TextToReal(text, &valid);
    if (!valid) value = 0;
    ConvertHardness(row, value);
    for (int j = 1; j <= kHardnessScaleCount; ++j) {
      fd::OnlineInputData.OnlineOutputSymbols[j] = kOutputLabels[j];
      fd::OnlineInputData.OnlineOutputUnits[j] = j == 1 ? fd::StressUnit() : "";
    }
    fd::OnlineOutputLabelsSet();
    for (int j = 1; j <= kHardnessScaleCount; ++j) {
      const Real result = ConvertedHardness(j);
      fd::OnlineInputData.OnlineOutputTexts[j] = result == 0 ? "n.def." : ValueText(j, result);
    }
    fd::OnlineOutputValuesSet();
    FillInputsFromResults();
    fd::RunOnlineInput(&row, helpBase, &changed);
  } while (fd::CurrentCalc().AbortFlag == 0);
  fd::EndOnlineInput();
}

}  // namespace qir8::kernel
