#include "shell/print_presets.h"

#include <filesystem>

#include "foundation/data_file.h"
#include "foundation/db_access.h"
#include "foundation/generic_dialogs.h"
#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "graphics/print_settings.h"

namespace qir8::shell {

using foundation::ProgramState;
using foundation::CurrentCalc;

namespace {

auto& PR = graphics::PrintSettings;

double NonZeroScale(double s) { return s == 0 ? 1.0 : s; }

}  // namespace

PrintDialogValues PrintDialogStartValues() {
  switch (PR.DrawingKind) {
    case 0:
    case 1:
    case 3:
      PR.PrintScaleX = PR.ScreendumpScale;
      PR.PrintScaleY = PR.PrintScaleVertical;
      PR.PrintMarginX = PR.ScreendumpOriginX;
      PR.PrintMarginY = PR.ScreendumpOriginY;
      PR.PrinterOrientationCode = PR.PrintOrientation;
      // The border is the configured "Windows Screendump Border ?" itself.
      break;
    case 2:
      PR.PrintScaleX = 0.95;
      PR.PrintScaleY = 1.0;
      PR.PrintMarginX = 0;
      PR.PrintMarginY = 0;
      PR.PrintBorder = false;
      PR.PrinterOrientationCode = 1;
      break;
    default: break;
  }
  PrintDialogValues v;
  v.ScaleX = PR.PrintScaleX;
  v.ScaleY = PR.PrintScaleY;
  v.OriginX = PR.PrintMarginX;
  v.OriginY = PR.PrintMarginY;
  v.Border = PR.PrintBorder;
  v.ColorMode = ProgramState.WindowsPrintMode == 2 ? 2 : 1;
  v.Orientation = PR.PrinterOrientationCode == 1 ? 1 : 2;
  return v;
}

void StorePrintDialogValues(const PrintDialogValues& v) {
  PR.PrintScaleX = NonZeroScale(v.ScaleX);
  PR.PrintScaleY = NonZeroScale(v.ScaleY);
  PR.PrintMarginX = v.OriginX;
  PR.PrintMarginY = v.OriginY;
  PR.PrintBorder = v.Border;
  ProgramState.WindowsPrintMode = v.ColorMode;
  PR.PrinterOrientationCode = v.Orientation;
}

bool OpenPrintPresetTable() {
  CurrentCalc().AbortFlag = 0;
  const std::string local = foundation::JoinPath(foundation::WinConfig.WorkingDir, "printout.dbf");
  std::error_code ec;
  if (!foundation::WinConfig.WorkingDir.empty() &&
      std::filesystem::is_regular_file(foundation::NativePath(local), ec)) {
    foundation::DbOpenPath(local);
    if (CurrentCalc().AbortFlag == 0) return true;
    CurrentCalc().AbortFlag = 0;
  }
  foundation::DbOpen("printout");
  return CurrentCalc().AbortFlag == 0;
}

PrintDialogValues ReadPrintPreset() {
  PrintDialogValues v;
  std::string text;
  foundation::DbFieldText(2, &text);
  v.ScaleX = static_cast<double>(foundation::DataTextToReal(text));
  foundation::DbFieldText(3, &text);
  v.ScaleY = static_cast<double>(foundation::DataTextToReal(text));
  foundation::DbFieldText(4, &text);
  v.OriginX = foundation::TextToInt(text);
  foundation::DbFieldText(5, &text);
  v.OriginY = foundation::TextToInt(text);
  v.Orientation = foundation::DbGetBoolByName("landscape") ? 2 : 1;
  v.ColorMode = foundation::DbGetBoolByName("monochrom") ? 1 : 2;
  v.Fit = foundation::DbGetBoolByName("variable");
  v.Border = foundation::DbGetBoolByName("borderline");
  return v;
}

void AppendPrintPreset(const std::string& name, const PrintDialogValues& v) {
  foundation::DbAppend();
  if (CurrentCalc().AbortFlag) return;
  foundation::DbSetTextByName("name", name.substr(0, 25));
  foundation::DbSetFloatByName("xscale", v.ScaleX);
  foundation::DbSetFloatByName("yscale", v.ScaleY);
  foundation::DbSetIntByName("xorigin", v.OriginX);
  foundation::DbSetIntByName("yorigin", v.OriginY);
  foundation::DbSetBoolByName("landscape", v.Orientation != 1);
  foundation::DbSetBoolByName("monochrom", v.ColorMode == 1);
  foundation::DbSetBoolByName("variable", v.Fit);
  foundation::DbSetBoolByName("borderline", v.Border);
}

bool PickPrintPreset(PrintDialogValues* values) {
  CurrentCalc().AbortFlag = 0;
  if (!OpenPrintPresetTable()) return false;
  foundation::DbSetTitles("Printout", "");
  if (PR.PrintPresetRecord > 0) foundation::DbGo(PR.PrintPresetRecord);
  foundation::SetHelpNumber(1040);
  foundation::DbBrowse("", 1);
  const bool picked = CurrentCalc().AbortFlag == 0;
  if (picked) {
    PR.PrintPresetRecord = static_cast<uint16_t>(foundation::DbRecNo());
    *values = ReadPrintPreset();
  }
  foundation::DbClose();
  CurrentCalc().AbortFlag = 0;
  return picked;
}

bool StorePrintPreset(const PrintDialogValues& values) {
  CurrentCalc().AbortFlag = 0;
  if (!OpenPrintPresetTable()) return false;
  std::string name;
  foundation::InputText("Name", 25, &name);
  const bool stored = CurrentCalc().AbortFlag == 0;
  if (stored) AppendPrintPreset(name, values);
  const bool ok = stored && CurrentCalc().AbortFlag == 0;
  foundation::DbClose();
  return ok;
}

}  // namespace qir8::shell
