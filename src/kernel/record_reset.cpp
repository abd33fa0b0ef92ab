/*
 * Calls four other reset routines first, then empties six members of the document directly, so
 * those six end at their defaults whatever the routines wrote.
 */
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/hardness.h"
#include "kernel/table_pickers.h"

namespace qir8::kernel {

void ResetKernelRecords() {
  KernelStartValues();
  ClearPairDrawingTexts();
  InitPlanetBearingData();
  ResetHardnessConversion();
  Doc().MaterialRecord = QIRWST_Record{};
  Doc().ToolProfileRecord = Q1TOOLX_Record{};
  Doc().LoadedValueNotes.clear();
  Doc().TypedValuesReplaced = {};
  Doc().FormedValues = {};
  Doc().SetFactors = {};
}

}  // namespace qir8::kernel
