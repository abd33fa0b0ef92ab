#include "shell/config_file.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "graphics/cad_state.h"
#include "graphics/display_list.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "platform/process.h"

namespace qir8::shell {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;

ShellSettingsRecord ShellSettings;

// The blocks that own the other settings of the file.
#define CS graphics::CadState
#define GS graphics::GraphSettings
#define PR graphics::PrintSettings
#define V3 kernel::Doc().View3DDefaults
#define SS ShellSettings

namespace {

// The last entry after which the reader tests for the end of an older file.
constexpr int kLastEarlyEnd = 82;

constexpr const char* kDefaultPlotCommand = "C:\\KORVANT\\WKORVANT KORVANT.DXF /M1.0";

FixedScreenMetrics g_fixedScreen;
ScreenMetrics* g_screen = &g_fixedScreen;

int32_t RoundToInt(Real x) { return static_cast<int32_t>(std::nearbyint(x)); }

template <int K> ConfigRef LayerName(int) { return &graphics::CadState.CadLayerNames[K]; }
template <int K> ConfigRef LayerColor(int) { return &graphics::CadState.CadLayerColors[K]; }
template <int N> ConfigRef PenColor(int) { return &graphics::CadState.CadPenColors[N]; }
template <int N> void PenColorAtLeastOne() {
  if (graphics::CadState.CadPenColors[N] == 0) graphics::CadState.CadPenColors[N] = 1;
}

#define REF(expr) [](int) -> ConfigRef { return &(expr); }
#define REFI(expr) [](int i) -> ConfigRef { return &(expr); }
#define FIX(body) []() { body; }
#define PS ProgramState
#define WC WinConfig

using K = ConfigKind;
using E = EarlyEnd;

#define PEN(n) \
  {30 + n, "Color Layer " #n, K::Int, 1, #n "-15", PenColor<n>, PenColorAtLeastOne<n>, E::None}

const std::vector<ConfigEntry>& BuildTable() {
  static const std::vector<ConfigEntry> table = {
      {1, nullptr, K::Text, 1, "", nullptr, nullptr, E::None},
      {2, nullptr, K::Text, 1, "", nullptr, nullptr, E::None},
      {3, "Layer", K::Text, 1, "1", LayerName<1>, nullptr, E::None},
      {4, "Colour", K::Int, 1, "2", LayerColor<1>, nullptr, E::None},
      {5, "Layer", K::Text, 1, "2", LayerName<2>, nullptr, E::None},
      {6, "Colour", K::Int, 1, "2", LayerColor<2>, nullptr, E::None},
      {7, "Layer", K::Text, 1, "3", LayerName<3>, nullptr, E::None},
      {8, "Colour", K::Int, 1, "2", LayerColor<3>, nullptr, E::None},
      {9, "Layer", K::Text, 1, "4", LayerName<4>, nullptr, E::None},
      {10, "Colour", K::Int, 1, "3", LayerColor<4>, nullptr, E::None},
      {11, "Layer", K::Text, 1, "5", LayerName<5>, nullptr, E::None},
      {12, "Colour", K::Int, 1, "1", LayerColor<5>, nullptr, E::None},
      {13, "Text font CAD", K::Text, 1, "TXT8", REF(CS.CadTextFont), nullptr, E::None},
      {14, "Textwidth/height CAD", K::RealShort, 1, "1", REF(CS.CadTextWidthFactor),
       FIX(if (CS.CadTextWidthFactor == 0) CS.CadTextWidthFactor = 1), E::None},
      {15, "Font angle", K::RealShort, 1, "0", REF(CS.CadFontSlant), nullptr, E::None},
      {16, "CAD Directory", K::Text, 1, "", REF(PS.CadDir), nullptr, E::None},
      {17, "DBF Directory", K::Text, 1, "", REF(PS.DbfDir), nullptr, E::None},
      {18, "Help level", K::Word, 1, "1", REF(PS.HelpLevel), nullptr, E::None},
      {19, "Printer interface", K::Word, 1, "1", REF(PS.TextPrinterPort),
       FIX(if (PS.TextPrinterPort == 0) PS.TextPrinterPort = 1), E::Stop},
      {20, "Printer type", K::Word, 1, "3", REF(PS.PrinterType), nullptr, E::Stop},
      {21, "Printing density", K::Word, 1, "1", REF(PS.PrintDensity), nullptr, E::None},
      {22, "Rotate Hardcopy ?", K::Char, 1, "J", REF(PS.RotateHardcopy),
       FIX(if (PS.RotateHardcopy == ' ') PS.RotateHardcopy = 'N'), E::None},
      {23, "Digits for floating point numbers", K::Int, 1, "3", REF(PS.DecimalsSetting),
       FIX(if (PS.DecimalsSetting < 1 || PS.DecimalsSetting > 9) PS.DecimalsSetting = 3), E::None},
      {24, "Printing density vertical", K::Word, 1, "1", REF(PS.PrintDensityVertical),
       FIX(if (PS.PrintDensityVertical == 0 || PS.PrintDensityVertical > 4) PS.PrintDensityVertical = 1),
       E::Stop},
      {25, "Color graphics", K::Flag, 1, "TRUE", REF(PS.ColorGraphics), nullptr, E::None},
      {26, "X-Factor for graphic extension", K::RealShort, 1, "1", REF(GS.AspectFactor),
       FIX(if (GS.AspectFactor == 0) GS.AspectFactor = 1), E::None},
      {27, "Graph mode", K::Int, 1, "0", REF(PS.GraphMode), nullptr, E::None},
      {28, "Graph driver", K::Int, 1, "0", REF(PS.GraphDriver), nullptr, E::None},
      {29, "Horizontal Pixels", K::Word, 1, "0", REF(PS.GraphPixelsX), nullptr, E::None},
      {30, "Vertical Pixels", K::Word, 1, "0", REF(PS.GraphPixelsY), nullptr, E::None},
      {31, "temporary directory", K::Text, 1, "", REF(PS.TempDir), nullptr, E::None},
      {32, "printer interface for hardcopy", K::Word, 1, "1", REF(PS.HardcopyPrinterPort),
       FIX(if (PS.HardcopyPrinterPort == 0) PS.HardcopyPrinterPort = 1), E::Stop},
      {33, "EDI Directory", K::Text, 1, "", REF(PS.EdiDir), nullptr, E::None},
      {34, "PLT Directory", K::Text, 1, "", REF(PS.PltDir), nullptr, E::None},
      {35, "Display mode for printout 1:* 2:-", K::Word, 1, "1", REF(PS.PrintRuleMode),
       FIX(if (PS.PrintRuleMode == 0) PS.PrintRuleMode = 1), E::None},
      {36, "Lines per page for printer", K::Int, 1, "66", REF(PS.LinesPerPage),
       FIX(if (PS.LinesPerPage < 5) PS.LinesPerPage = 66), E::None},
      {37, "zoom increment", K::Real, 1, "1.02", REF(GS.ZoomFactor),
       FIX(if (GS.ZoomFactor == 0) GS.ZoomFactor = 1.02L), E::None},
      {38, "pan faktor", K::Real, 1, "0.02", REF(GS.PanStep),
       FIX(if (GS.PanStep == 0) GS.PanStep = 0.01L), E::None},
      {39, "VELDRAN directory", K::Text, 1, "", REF(SS.VeldranDir), nullptr, E::StopEpilogue},
      {40, "KORVANT command line", K::Text, 1, kDefaultPlotCommand, REF(CS.PlotCommandLines[1]),
       nullptr, E::StopEpilogue},
      {41, "background colour", K::Int, 1, "palette 0", REF(GS.BackgroundColor), nullptr,
       E::StopEpilogue},
      {42, "Windows print mode (1=mono 2=color)", K::Word, 1, "1", REF(PS.WindowsPrintMode),
       FIX(if (PS.WindowsPrintMode == 0) PS.WindowsPrintMode = 1), E::StopEpilogue},
      {43, "Layer Monochrome", K::Flag, 1, "FALSE", REF(CS.CadMonochromeLayers), nullptr,
       E::StopEpilogue},
      {44, "Textwidth/height Graphics", K::Real, 1, "0.8", REF(GS.GraphTextWidthFactor),
       FIX(if (GS.GraphTextWidthFactor == 0) GS.GraphTextWidthFactor = 0.8L), E::None},
      {45, "Text font Graphics", K::Text, 1, "Arial", REF(GS.GraphFontName), nullptr, E::StopEpilogue},
      PEN(16), PEN(17), PEN(18), PEN(19), PEN(20), PEN(21), PEN(22), PEN(23),
      PEN(24), PEN(25), PEN(26), PEN(27), PEN(28), PEN(29), PEN(30), PEN(31),
      // Another system's programs (WRITE.EXE, "C:\...") give way to the desktop's handler.
      {62, "word processor", K::Text, 1, "xdg-open", REF(WC.WordProcessorPath),
       FIX(WC.WordProcessorPath = platform::NativeProgram(WC.WordProcessorPath)), E::None},
      {63, "Database mode", K::Word, 1, "1", REF(WC.DatabaseMode), nullptr, E::None},
      {64, "external database", K::Text, 1, "dbfedit", REF(WC.TableEditorPath),
       FIX(WC.TableEditorPath = platform::NativeProgram(WC.TableEditorPath)), E::StopEpilogue},
      {65, "Windows Screendump Origin X", K::Int, 1, "0", REF(PR.ScreendumpOriginX), nullptr, E::None},
      {66, "Windows Screendump Origin Y", K::Int, 1, "0", REF(PR.ScreendumpOriginY), nullptr, E::None},
      {67, "Windows Screendump Scale", K::Double, 1, "1", REF(PR.ScreendumpScale),
       FIX(if (PR.ScreendumpScale == 0) { PR.ScreendumpScale = 1; PR.PrintScaleVertical = 1; }), E::None},
      {68, "Windows Screendump Border ?", K::Flag, 1, "FALSE", REF(PR.PrintBorder), nullptr,
       E::StopEpilogue},
      {69, "Enter Password ?", K::Flag, 1, "FALSE", REF(WC.AskUserAtStart), nullptr,
       E::StopEpilogue},
      {70, "KORVANT Command lines (n, line 2 .. line n)", K::PlotLines, 5, "1",
       REFI(CS.PlotCommandLines[i + 1]), nullptr, E::None},
      {71, "Archive Flag ?", K::Flag, 1, "FALSE", REF(PS.ArchiveFlag), nullptr, E::None},
      {72, "Date Code", K::Word, 1, "3", REF(WC.DateFormatCode),
       FIX(if (WC.DateFormatCode == 0) WC.DateFormatCode = 3), E::ReadIfMore},
      {73, "Header Space Lines", K::Int, 1, "0", REF(WC.HeaderSpaceLines),
       FIX(if (WC.HeaderSpaceLines > 30 || WC.HeaderSpaceLines < 0) WC.HeaderSpaceLines = 0),
       E::ReadIfMore},
      {74, "Text Device", K::Word, 1, "1", REF(WC.TextDevice),
       FIX(if (WC.TextDevice == 0 || WC.TextDevice > 9) WC.TextDevice = 1), E::ReadIfMore},
      {75, "Text Device Window ?", K::Flag, 1, "FALSE", REF(WC.ShowTextDeviceDialog), nullptr,
       E::ReadIfMore},
      {76, "Small Online Window ?", K::Flag, 1, "FALSE", REF(WC.SmallOnlineWindow), nullptr,
       E::ReadIfMore},
      {77, "Enter Diagram Limits ?", K::Flag, 1, "FALSE", REF(WC.AskDiagramLimits), nullptr,
       E::ReadIfMore},
      {78, "Dot=1 Komma=2", K::Word, 1, "1", REF(WC.TxtDecimalSign),
       FIX(if (WC.TxtDecimalSign < 1 || WC.TxtDecimalSign > 2) WC.TxtDecimalSign = 1), E::None},
      {79, "Default Data Directory", K::Text, 1, "start directory", REF(WC.DefaultDataDir),
       FIX(if (WC.DefaultDataDir.empty()) WC.DefaultDataDir = foundation::AddBackslash(PS.StartDir)),
       E::None},
      {80, "Text Height Factor", K::Real, 1, "1", REF(GS.GraphTextHeightFactor),
       FIX(if (GS.GraphTextHeightFactor < 0.1L) GS.GraphTextHeightFactor = 1), E::ValueIfMore},
      {81, "Input Window Scale %", K::Int, 1, "102", REF(WC.DialogScalePercent),
       FIX(if (WC.DialogScalePercent < 10 || WC.DialogScalePercent > 1000) WC.DialogScalePercent = 100),
       E::ValueIfMore},
      {82, "HTML Browser", K::Text, 1, "xdg-open", REF(WC.BrowserPath),
       FIX(WC.BrowserPath = platform::NativeProgram(WC.BrowserPath)), E::StopEpilogue},
      {83, "Print Scale Vertical", K::Double, 1, "1", REF(PR.PrintScaleVertical),
       FIX(if (PR.PrintScaleVertical < 0.0001) PR.PrintScaleVertical = PR.ScreendumpScale), E::None},
      {84, "Line thickness Layer 0..5", K::Int, 6, "3 1 1 1 2 3", REFI(CS.CadLayerWidths[i]),
       FIX(for (auto& t : CS.CadLayerWidths) if (t < 1 || t > 255) t = 1), E::None},
      {85, "Graphic Printout Dialog Box ?", K::Flag, 1, "TRUE", REF(PR.PrintDialogSwitch),
       nullptr, E::None},
      {86, "Text window left/top/width/height", K::Fields4, 4, "10 40 700 440",
       REFI(PR.TextWindowRect[i]), nullptr, E::None},
      {87, "Metric Units=0,  English units=1", K::Word, 1, "0", REF(WC.UnitSystem), nullptr,
       E::None},
      {88, "printout with header=1, header page 1 only=2", K::Word, 1, "1", REF(WC.HeaderMode),
       FIX(if (WC.HeaderMode == 0 || WC.HeaderMode > 2) WC.HeaderMode = 1), E::None},
      {89, "Text Font Printout", K::Text, 1, "Courier New", REF(PR.ReportFontName),
       FIX(if (PR.ReportFontName.empty()) PR.ReportFontName = "Courier New"), E::None},
      {90, "Text Size Printout", K::Word, 1, "10", REF(PR.ReportFontSize),
       FIX(if (PR.ReportFontSize == 0) PR.ReportFontSize = 10), E::None},
      {91, "Text Style Printout", K::Word, 1, "3", REF(PR.ReportFontStyle), nullptr, E::None},
      {92, "Text Style Graphics", K::Word, 1, "3", REF(GS.GraphTextStyle), nullptr, E::None},
      {93, "Printer: Portrait=1, Landscape=2", K::Word, 1, "2", REF(PR.PrintOrientation), nullptr,
       E::None},
      {94, "Edit 3D x,y,z ?", K::FlagNotFalse, 1, "TRUE", REF(V3.Switch1), nullptr, E::None},
      {95, "3D - Default x,y,z", K::Real, 3, "-pi/12 pi/2 7pi/6", REFI(V3.Angles[i]),
       nullptr, E::None},
      {96, nullptr, K::Word, 1, "0", REF(WC.DrawingIndexStyle), nullptr, E::None},
      {97, nullptr, K::Word, 1, "2", REF(WC.SpreadsheetDecimalSign),
       FIX(if (WC.SpreadsheetDecimalSign == 0) WC.SpreadsheetDecimalSign = 2), E::None},
      {98, nullptr, K::Text, 1, "", REF(CS.ApprovedText), nullptr, E::None},
      {99, "Decimals DXF,TXT", K::Int, 1, "6", REF(CS.CadDecimals),
       FIX(if (CS.CadDecimals < 1 || CS.CadDecimals > 32) CS.CadDecimals = 6), E::None},
      {100, "CAD Text Mode", K::Word, 1, "2", REF(WC.TextConversionMode),
       FIX(if (WC.TextConversionMode == 0) WC.TextConversionMode = 1), E::None},
      {101, "pen width Layer 16..31", K::Int, 16, "1", REFI(CS.CadPenWidths[16 + i]), nullptr,
       E::None},
      {102, nullptr, K::Word, 1, "0", REF(WC.AsciiOnlyOption), nullptr, E::None},
      {103, nullptr, K::Int, 1, "100", REF(WC.FontScalePercent),
       FIX(if (WC.FontScalePercent < 10 || WC.FontScalePercent > 1000) WC.FontScalePercent = 100),
       E::None},
      {104, nullptr, K::Word, 1, "1", REF(WC.AngleFormat),
       FIX(if (WC.AngleFormat == 0 || WC.AngleFormat > 2) WC.AngleFormat = 2), E::None},
      {105, nullptr, K::Real, 1, "1", REF(CS.DimSizeCoefficient),
       FIX(if (CS.DimSizeCoefficient == 0) CS.DimSizeCoefficient = 1), E::None},
      {106, nullptr, K::Int, 1, "0", REF(SS.ReservedInt), nullptr, E::None},
      {107, nullptr, K::Int, 1, "0", REF(WC.MenuLanguage), nullptr, E::None},
      {108, nullptr, K::Int, 1, "0", REF(WC.QuickViewKind), nullptr, E::None},
      {109, nullptr, K::Flag, 1, "FALSE", REF(CS.DrawingFrameSwitches[1]), nullptr, E::None},
      {110, nullptr, K::Flag, 1, "FALSE", REF(CS.DrawingFrameSwitches[2]), nullptr, E::None},
      {111, nullptr, K::Flag, 1, "FALSE", REF(CS.DrawingFrameSwitches[3]), nullptr, E::None},
      {112, nullptr, K::Flag, 1, "FALSE", REF(CS.DrawingFrameSwitches[4]), nullptr, E::None},
      {113, nullptr, K::Flag, 1, "FALSE", REF(CS.DrawingFrameSwitches[5]), nullptr, E::None},
      {114, nullptr, K::Flag, 1, "FALSE", REF(CS.DrawingFrameSwitches[6]), nullptr, E::None},
      {115, nullptr, K::Flag, 1, "FALSE", REF(SS.CurrentFileOption), nullptr, E::None},
      {116, nullptr, K::Flag, 1, "FALSE", REF(WC.SaveMenuLanguage),
       FIX(if (!WC.SaveMenuLanguage) WC.MenuLanguage = 0), E::None},
      {117, nullptr, K::Int, 1, "2", REF(WC.TitleBlockKind), nullptr, E::None},
      {118, nullptr, K::Int, 16, "standard palette", REFI(GS.Palette[i]), nullptr, E::None},
      {119, nullptr, K::Flag, 1, "FALSE", REF(SS.Convert3DTo2D), nullptr, E::None},
      {120, nullptr, K::Flag, 1, "FALSE", REF(CS.DrawingFrameSwitches[7]), nullptr, E::None},
      {121, nullptr, K::Text, 1, "", REF(WC.ManualDir),
       FIX(if (WC.ManualDir.empty()) WC.ManualDir = SS.VeldranDir), E::None},
      {122, nullptr, K::Int, 1, "1", REF(WC.Iso7200Border), nullptr, E::None},
      {123, nullptr, K::Flag, 1, "FALSE", REF(CS.DrawingFrameSwitches[8]), nullptr, E::None},
      {124, nullptr, K::Flag, 1, "FALSE", REF(CS.DrawingFrameSwitches[9]), nullptr, E::None},
      {125, nullptr, K::Flag, 1, "FALSE", REF(CS.DrawingFrameSwitches[10]), nullptr, E::None},
      {126, nullptr, K::Flag, 1, "FALSE", REF(CS.DrawingFrameSwitches[11]), nullptr, E::None},
      {127, nullptr, K::Flag, 1, "FALSE", REF(CS.DrawingFrameSwitches[12]), nullptr, E::None},
      {128, nullptr, K::Flag, 1, "FALSE", REF(WC.MathMessagesOff), nullptr, E::None},
      {129, nullptr, K::Flag, 1, "TRUE", REF(CS.CadOpenResult), nullptr, E::None},
      {130, nullptr, K::Flag, 1, "TRUE", REF(CS.CadArcsToLines), nullptr, E::None},
      {131, nullptr, K::Real, 1, "0.5", REF(CS.CadChordLength),
       FIX(if (!(CS.CadChordLength > 0)) CS.CadChordLength = 0.5L), E::None},
      {132, nullptr, K::Int, 1, "0", REF(CS.StlMode), nullptr, E::None},
      {133, nullptr, K::Int, 1, "1", REF(WC.ScreenSizeCode), nullptr, E::None},
      {134, nullptr, K::Int, 1, "1", REF(WC.DialogSizeCode), nullptr, E::None},
      {135, nullptr, K::Int, 1, "1", REF(WC.TextWindowSizeCode),
       FIX(if (WC.TextWindowSizeCode == 1) DefaultTextWindow()), E::None},
      {136, nullptr, K::Flag, 1, "FALSE", REF(WC.CopyDbfToTemp), nullptr, E::None},
  };
  return table;
}

#undef PEN
#undef REF
#undef REFI
#undef FIX
#undef PS
#undef WC

// ---------------------------------------------------------------- value texts

// An integer or flag slot of any width as a 64-bit value, and back.
int64_t SlotInteger(const ConfigRef& ref) {
  return std::visit(
      [](auto* p) -> int64_t {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_integral_v<T>) return static_cast<int64_t>(*p);
        return 0;
      },
      ref);
}

void SetSlotInteger(const ConfigRef& ref, int64_t v) {
  std::visit(
      [v](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) {
          *p = v != 0;
        } else if constexpr (std::is_integral_v<T>) {
          *p = static_cast<T>(v);
        }
      },
      ref);
}

std::string ValueText(ConfigKind kind, const ConfigRef& ref) {
  switch (kind) {
    case K::Text: return *std::get<std::string*>(ref);
    case K::Int: return foundation::IntStr(static_cast<int32_t>(SlotInteger(ref)));
    case K::Word: return foundation::IntStr(static_cast<uint16_t>(SlotInteger(ref)));
    case K::Real: return foundation::DataRealText(*std::get<Real*>(ref));
    case K::RealShort: return foundation::RealStr(*std::get<Real*>(ref));
    case K::Double: return foundation::DataRealText(*std::get<double*>(ref));
    case K::Flag:
    case K::FlagNotFalse: return SlotInteger(ref) ? "TRUE" : "FALSE";
    case K::Char: return std::string(1, *std::get<char*>(ref));
    default: return "";
  }
}

void SetFromText(ConfigKind kind, const ConfigRef& ref, const std::string& line) {
  switch (kind) {
    case K::Text: *std::get<std::string*>(ref) = line; break;
    case K::Int: SetSlotInteger(ref, foundation::TextToInt(line)); break;
    case K::Word: {
      int32_t v = foundation::TextToInt(line);
      SetSlotInteger(ref, (v < 0 || v > 0xFFFF) ? 0 : v);
      break;
    }
    case K::Real:
    case K::RealShort: *std::get<Real*>(ref) = foundation::DataTextToReal(line); break;
    case K::Double:
      *std::get<double*>(ref) = static_cast<double>(foundation::DataTextToReal(line));
      break;
    case K::Flag: SetSlotInteger(ref, foundation::UpperStr(line) == "TRUE"); break;
    case K::FlagNotFalse: SetSlotInteger(ref, foundation::UpperStr(line) != "FALSE"); break;
    case K::Char: *std::get<char*>(ref) = line.empty() ? ' ' : line[0]; break;
    default: break;
  }
}

// Lines of the file being read. Past the end Next() gives an empty line and false: a setting whose
// line the file does not hold keeps the value it had.
class ConfigLines {
 public:
  explicit ConfigLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool Next(std::string* line) {
    if (pos_ >= lines_.size()) return line->clear(), false;
    *line = lines_[pos_++];
    return true;
  }
  void Skip() { ++pos_; }
  bool AtEnd() const { return pos_ >= lines_.size(); }

 private:
  std::vector<std::string> lines_;
  size_t pos_ = 0;
};

// The whole file as lines (CR LF, LF or CR); false when it cannot be opened.
bool LoadLines(const std::string& path, std::vector<std::string>* lines) {
  foundation::DataFile file;
  uint8_t abort = CurrentCalc().AbortFlag;
  if (!file.OpenRead(path)) {
    CurrentCalc().AbortFlag = abort;
    return false;
  }
  std::string line;
  while (!file.AtEnd() && file.ReadLine(&line)) lines->push_back(line);
  file.Close();
  CurrentCalc().AbortFlag = abort;
  return true;
}

// Screen-derived pixel sizes for settings that hold none.
void PixelSizesFromScreen() {
  ScreenMetrics& s = Screen();
  if (ProgramState.GraphPixelsX == 0 || ProgramState.GraphPixelsX == 0xFFFF)
    ProgramState.GraphPixelsX = static_cast<uint16_t>(std::max(0, s.ScreenWidth() - 9));
  if (ProgramState.GraphPixelsY == 0 || ProgramState.GraphPixelsY == 0xFFFF)
    ProgramState.GraphPixelsY = static_cast<uint16_t>(std::max(0, s.ScreenHeight() - 91));
}

Real FrameFactor() {
  ScreenMetrics& s = Screen();
  return static_cast<Real>(s.MainOuterHeight()) / (s.MainClientHeight() + 46) + 0.009L;
}

void ReadConfigLines(std::vector<std::string> lines);

// Reads one entry. Value lines the file does not hold (it ends inside or before the entry) leave
// their settings as they were.
void ReadEntry(const ConfigEntry& e, ConfigLines* in) {
  std::string line;
  if (e.label) in->Skip();
  if (!e.ref) {  // title and version lines are skipped
    in->Skip();
    return;
  }
  switch (e.kind) {
    case K::PlotLines: {
      if (!in->Next(&line)) return;
      int32_t n = foundation::TextToInt(line);
      // More than five lines do not fit: the extra lines are passed over.
      int32_t kept = std::clamp(n, 1, 5);
      for (int32_t k = 2; k <= std::max(n, 1); ++k) {
        if (!in->Next(&line)) break;
        if (k <= kept) CS.PlotCommandLines[k] = line;
      }
      CS.PlotCommandCount = static_cast<uint16_t>(kept);
      return;
    }
    case K::Fields4: {
      if (!in->Next(&line)) return;
      std::array<std::string, 4> f;
      size_t from = 0;
      for (int k = 0; k < 4; ++k) {
        size_t bar = line.find('|', from);
        if (bar == std::string::npos) break;
        f[k] = line.substr(from, bar - from);
        from = bar + 1;
      }
      std::array<int32_t, 4> v{};
      for (int k = 0; k < 4; ++k) v[k] = foundation::TextToInt(f[k]);
      if (v[2] != 0 && v[3] != 0 && !in->AtEnd()) PR.TextWindowRect = v;
      return;
    }
    default: break;
  }
  for (int i = 0; i < e.count; ++i) {
    if (!in->Next(&line)) return;
    ConfigRef ref = e.ref(i);
    if (e.number == 40 && line.empty()) continue;  // an empty plot command keeps the default
    if (e.number == 118) {
      // Every line that reads as a number is taken, black (0) included; an empty or unreadable
      // line keeps the start colour.
      bool valid = false;
      int32_t v = foundation::TextToInt(foundation::WithoutBlanks(line), &valid);
      if (valid && !foundation::WithoutBlanks(line).empty()) SetSlotInteger(ref, v);
      continue;
    }
    if (e.number == 119) {  // the file holds the check box, the program the opposite flag
      SetSlotInteger(ref, foundation::UpperStr(line) != "TRUE");
      continue;
    }
    SetFromText(e.kind, ref, line);
  }
}

void WriteEntry(const ConfigEntry& e, const std::string& baseName) {
  if (e.label) foundation::WriteDataLine(e.label);
  if (e.number == 1) {
    foundation::WriteDataLine(baseName + " Configuration");
    return;
  }
  if (e.number == 2) {
    foundation::WriteDataLine("Version " + ProgramState.ProgramVersion);
    return;
  }
  if (e.kind == K::PlotLines) {
    uint16_t n = std::clamp<uint16_t>(CS.PlotCommandCount, 1, 5);
    foundation::WriteDataInteger(n);
    for (int k = 2; k <= n; ++k) foundation::WriteDataLine(CS.PlotCommandLines[k]);
    return;
  }
  if (e.kind == K::Fields4) {
    const auto& w = PR.TextWindowRect;
    foundation::WriteDataFields4(foundation::IntStr(w[0]), foundation::IntStr(w[1]),
                                 foundation::IntStr(w[2]), foundation::IntStr(w[3]));
    return;
  }
  for (int i = 0; i < e.count; ++i) {
    if (e.number == 119) {
      foundation::WriteDataBool(!SS.Convert3DTo2D);
      continue;
    }
    foundation::WriteDataLine(ValueText(e.kind, e.ref(i)));
  }
}

}  // namespace

void ShellSettingsStartValues() { ShellSettings = ShellSettingsRecord(); }

ScreenMetrics& Screen() { return *g_screen; }

ScreenMetrics* InstallScreenMetrics(ScreenMetrics* metrics) {
  ScreenMetrics* previous = g_screen == &g_fixedScreen ? nullptr : g_screen;
  g_screen = metrics ? metrics : &g_fixedScreen;
  return previous;
}

const std::vector<ConfigEntry>& ConfigTable() { return BuildTable(); }

std::string DefaultConfigDir() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else {
    // Without HOME the user's home folder is the one the password database names; without
    // that there is no folder to keep the settings in (never the working folder, which is
    // usually a project folder).
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env) {
      home = env;
    } else {
      struct passwd entry {};
      struct passwd* found = nullptr;
      std::vector<char> buffer(16384);
      if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
          found->pw_dir && *found->pw_dir)
        home = found->pw_dir;
    }
    if (home.empty()) return {};
    base = home + "/.config";
  }
  if (base.back() != '/') base += '/';
  return base + "veldran/" + foundation::LowerStr(ProgramState.ShortName) + "/";
}

std::string ConfigFilePath() {
  return foundation::JoinPath(WinConfig.ConfigDir, ProgramState.ShortName + ".cfg");
}

void ReadConfigFileAt(const std::string& path) {
  std::vector<std::string> lines;
  if (!LoadLines(path, &lines)) {
    CurrentCalc().AbortFlag = 1;
    return;
  }
  ReadConfigLines(std::move(lines));
}

namespace {

void ReadConfigLines(std::vector<std::string> lines) {
  ConfigLines in(std::move(lines));
  GS.AspectFactor = 1;
  for (const ConfigEntry& e : ConfigTable()) {
    bool more = !in.AtEnd();
    // From entry 83 on an older file may end anywhere: the settings it does not hold keep their
    // values (reading them as empty lines would turn, say, the title block kind to 0), and the
    // epilogue gives the window its size.
    if (e.number > kLastEarlyEnd && !more) {
      FinishConfigRead();
      return;
    }
    if (e.end == EarlyEnd::ReadIfMore && !more) {
      if (e.correct) e.correct();
      continue;
    }
    if (e.end == EarlyEnd::ValueIfMore) {
      std::string line;
      in.Skip();
      if (in.Next(&line)) SetFromText(e.kind, e.ref(0), line);
      if (e.correct) e.correct();
      continue;
    }
    ReadEntry(e, &in);
    if (e.correct) e.correct();
    if (!in.AtEnd()) continue;
    if (e.end == EarlyEnd::Stop) {
      // An old file ends here; the main window still needs a size.
      PixelSizesFromScreen();
      return;
    }
    if (e.end == EarlyEnd::StopEpilogue) {
      if (e.number == 43) {
        GS.GraphTextWidthFactor = CS.CadTextWidthFactor;
        GS.GraphFontName = "Arial";
      }
      FinishConfigRead();
      return;
    }
  }
  FinishConfigRead();
}

}  // namespace

void ReadConfigFile() {
  const std::string name = ProgramState.ShortName + ".cfg";
  const std::string home = DefaultConfigDir();
  const std::string maker =
      home.empty() ? home : home.substr(0, home.size() - ProgramState.ShortName.size() - 1);
  std::vector<std::string> dirs;
  // The configuration folder (the working directory at start-up) comes first, then the maker's
  // per-user folder and the program's folder below it.
  if (!WinConfig.ConfigDir.empty()) dirs.push_back(WinConfig.ConfigDir);
  if (!home.empty()) {
    dirs.push_back(maker);
    dirs.push_back(home);
  }
  for (const std::string& dir : dirs) {
    std::string path = foundation::JoinPath(dir, name);
    if (foundation::FileExistsOpen(path)) {
      WinConfig.ConfigDir = dir;
      ReadConfigFileAt(path);
      return;
    }
  }
  WinConfig.ConfigDir = home;
  PixelSizesFromScreen();
  ScreenMetrics& s = Screen();
  PR.TextWindowRect[3] = s.ScreenHeight() - 80;
  WinConfig.DialogScalePercent =
      RoundToInt(FrameFactor() * (static_cast<Real>(s.DpiY()) / 96) * 100);
  CurrentCalc().AbortFlag = 1;
}

void FinishConfigRead() {
  ScreenMetrics& s = Screen();
  PixelSizesFromScreen();
  if (WinConfig.ScreenSizeCode == 2) {
    ProgramState.GraphPixelsX = static_cast<uint16_t>(std::max(0, s.UsableWidth()));
    ProgramState.GraphPixelsY = static_cast<uint16_t>(std::max(0, s.UsableHeight()));
    s.SetMainClientSize(s.UsableWidth(), s.UsableHeight());
  } else if (WinConfig.ScreenSizeCode == 1) {
    int w = s.UsableWidth(), h = s.UsableHeight();
    int width = w, height = h;
    if (w / 4 > h / 3) {
      width = (h / 3) * 4;
    } else if (w / 4 < h / 3) {
      height = (w / 4) * 3;
    }
    ProgramState.GraphPixelsX = static_cast<uint16_t>(std::max(0, width));
    ProgramState.GraphPixelsY = static_cast<uint16_t>(std::max(0, height));
    s.SetMainClientSize(width, height);
  }
  if (WinConfig.DialogSizeCode == 1) {
    Real f = FrameFactor();
    WinConfig.DialogScalePercent = RoundToInt(static_cast<Real>(s.DpiY()) / 96 * f * 100);
    Real horizontal = static_cast<Real>(s.DpiX()) / 96 * f * 100;
    WinConfig.FontScalePercent =
        horizontal > 0 ? RoundToInt(WinConfig.DialogScalePercent / horizontal * 100) : 100;
  }
  WinConfig.CopyDbfToTemp = 0;
}

void DefaultTextWindow() {
  ScreenMetrics& s = Screen();
  auto& w = PR.TextWindowRect;
  w[0] = 20;
  w[1] = 40;
  int32_t width = RoundToInt(static_cast<Real>(PR.ReportFontSize) * 700 / 10);
  width = std::min(width, s.ScreenWidth());
  w[2] = width == 0 ? 700 : width;
  w[3] = RoundToInt(static_cast<Real>(s.ScreenHeight()) * 0.95L) - 40;
}

void WriteConfigFile() {
  if (CurrentCalc().AbortFlag) return;
  if (!ConfigFolderKnown()) return;
  std::error_code ec;
  std::filesystem::create_directories(foundation::NativePath(WinConfig.ConfigDir), ec);
  WriteConfigFileTo(ConfigFilePath());
}

bool ConfigFolderKnown() {
  if (!WinConfig.ConfigDir.empty()) return true;
  foundation::ShowErrorIfEnabled(
      "no home folder (HOME is not set and the user has none in the password database): the "
      "settings are not kept");
  return false;
}

// ---------------------------------------------------------------- Export and Import

std::string ExportConfigPath(const std::string& chosen) {
  const std::filesystem::path p(foundation::NativePath(chosen));
  return (p.parent_path() / (p.stem().string() + ".cfg")).string();
}

bool WriteConfigFileTo(const std::string& path) {
  foundation::DataFile& file = ProgramState.DataTextFile;
  if (file.IsOpen()) file.Close();
  if (!file.Create(path)) {
    foundation::ShowErrorIfEnabled("the configuration " + path + " cannot be written (" +
                                   std::strerror(file.ErrorNumber()) + ")");
    CurrentCalc().AbortFlag = 1;
    return false;
  }
  const std::string baseName = std::filesystem::path(foundation::NativePath(path)).stem().string();
  for (const ConfigEntry& e : ConfigTable()) WriteEntry(e, baseName);
  return foundation::FinishFileSave(&file, path);
}

namespace {

using SlotValue = std::variant<std::string, int64_t, Real, double, char>;

// The settings blocks the table writes into, copied before a read so that a refused file leaves
// them as they were. ProgramState holds far more than settings: only its slots are copied.
class ConfigSnapshot {
 public:
  ConfigSnapshot()
      : win_(WinConfig), graph_(GS), print_(PR), cad_(CS), view3d_(V3), shell_(SS) {
    ForEachProgramSlot([this](const ConfigRef& ref) { slots_.push_back(Get(ref)); });
  }
  void Restore() const {
    WinConfig = win_;
    GS = graph_;
    PR = print_;
    CS = cad_;
    V3 = view3d_;
    SS = shell_;
    size_t k = 0;
    ForEachProgramSlot([this, &k](const ConfigRef& ref) { Set(ref, slots_[k++]); });
  }

 private:
  static bool InProgramState(const ConfigRef& ref) {
    const auto* p = std::visit([](auto* q) { return reinterpret_cast<const char*>(q); }, ref);
    const auto* begin = reinterpret_cast<const char*>(&ProgramState);
    return p >= begin && p < begin + sizeof(ProgramState);
  }
  template <class F> static void ForEachProgramSlot(F f) {
    for (const ConfigEntry& e : ConfigTable()) {
      if (!e.ref) continue;
      for (int i = 0; i < e.count; ++i) {
        ConfigRef ref = e.ref(i);
        if (InProgramState(ref)) f(ref);
      }
    }
  }
  static SlotValue Get(const ConfigRef& ref) {
    return std::visit(
        [](auto* p) -> SlotValue {
          using T = std::remove_pointer_t<decltype(p)>;
          if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Real> ||
                        std::is_same_v<T, double> || std::is_same_v<T, char>) {
            return *p;
          } else {
            return static_cast<int64_t>(*p);
          }
        },
        ref);
  }
  static void Set(const ConfigRef& ref, const SlotValue& v) {
    std::visit(
        [&v](auto* p) {
          using T = std::remove_pointer_t<decltype(p)>;
          if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Real> ||
                        std::is_same_v<T, double> || std::is_same_v<T, char>) {
            *p = std::get<T>(v);
          } else {
            *p = static_cast<T>(std::get<int64_t>(v));
          }
        },
        ref);
  }

  foundation::WinConfigRecord win_;
  graphics::GraphSettingsRecord graph_;
  graphics::PrintSettingsRecord print_;
  graphics::CadStateRecord cad_;
  kernel::View3DDefaultsRecord view3d_;
  ShellSettingsRecord shell_;
  std::vector<SlotValue> slots_;
};

}  // namespace

ConfigImportResult ImportConfigFile(const std::string& path) {
  ConfigImportResult result;
  std::vector<std::string> lines;
  if (!LoadLines(path, &lines)) {
    result.message = "Cannot read " + path + ": nothing imported.";
    return result;
  }
  const auto ends = [](const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  };
  std::string title = lines.empty() ? "" : lines[0];
  while (!title.empty() && (title.back() == ' ' || title.back() == '\t')) title.pop_back();
  std::string version = lines.size() < 2 ? "" : lines[1];
  if (!ends(title, " Configuration") || version.rfind("Version ", 0) != 0) {
    result.message = path + " is no configuration file (its first lines are not \"... " +
                     "Configuration\" and \"Version ...\"): nothing imported.";
    return result;
  }
  const std::string configDir = WinConfig.ConfigDir;
  const std::string shortName = ProgramState.ShortName;
  ConfigSnapshot before;
  uint8_t abort = CurrentCalc().AbortFlag;
  ReadConfigLines(std::move(lines));
  if (CurrentCalc().AbortFlag && !abort) {
    before.Restore();
    result.message = "Cannot read " + path + ": nothing imported.";
  } else {
    result.ok = true;
  }
  WinConfig.ConfigDir = configDir;
  ProgramState.ShortName = shortName;
  return result;
}

void CheckDirectories() {
  auto orStart = [](std::string* dir) {
    if (foundation::WithoutBlanks(*dir).empty()) *dir = foundation::AddBackslash(ProgramState.StartDir);
  };
  // Without a configured temporary directory the system's is used (TMPDIR, else /tmp), never the
  // start folder, which is usually the user's project folder.
  if (foundation::WithoutBlanks(ProgramState.TempDir).empty()) {
    std::error_code ec;
    const std::filesystem::path system = std::filesystem::temp_directory_path(ec);
    ProgramState.TempDir = foundation::AddBackslash(ec ? std::string("/tmp") : system.string());
  }
  // Only a folder that is configured is named as an invalid configured one: an empty entry and
  // the start folder (the default of the data directory) stand for the folder the program was
  // started in, which may well be read-only (a batch run in a shared folder).
  auto configured = [](const std::string& dir) {
    return !foundation::WithoutBlanks(dir).empty() &&
           foundation::AddBackslash(dir) != foundation::AddBackslash(ProgramState.StartDir);
  };
  const bool cadSet = configured(ProgramState.CadDir);
  const bool dbfSet = configured(ProgramState.DbfDir);
  const bool pltSet = configured(ProgramState.PltDir);
  const bool ediSet = configured(ProgramState.EdiDir);
  const bool dataSet = configured(WinConfig.DefaultDataDir);
  orStart(&ProgramState.DbfDir);
  orStart(&ProgramState.PltDir);
  orStart(&ProgramState.EdiDir);
  orStart(&WinConfig.DefaultDataDir);
  if (cadSet && !foundation::IsDirWritable(ProgramState.CadDir)) foundation::ShowErrorIfEnabled("invalid CAD Directory configured");
  if (dbfSet && !foundation::DirExists(ProgramState.DbfDir)) foundation::ShowErrorIfEnabled("invalid DBF Directory configured");
  if (pltSet && !foundation::DirExists(ProgramState.PltDir)) foundation::ShowErrorIfEnabled("invalid PLT Directory configured");
  if (!foundation::IsDirWritable(ProgramState.TempDir)) {
    foundation::ShowErrorIfEnabled("invalid temporary directory configured");
    foundation::InputText("temporary directory", 60, &ProgramState.TempDir);
  }
  if (ediSet && !foundation::IsDirWritable(ProgramState.EdiDir)) foundation::ShowErrorIfEnabled("invalid EDI Directory configured");
  if (dataSet && !foundation::IsDirWritable(WinConfig.DefaultDataDir))
    foundation::ShowErrorIfEnabled("invalid Data Directory configured");
  if (WinConfig.CopyDbfToTemp)
    foundation::CopyFilesByMask("*.dbf", ProgramState.DbfDir, ProgramState.TempDir);
}

}  // namespace qir8::shell

#undef CS
#undef GS
#undef PR
#undef V3
#undef SS
