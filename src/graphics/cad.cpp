#include "graphics/cad.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "foundation/calc_messages.h"
#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "foundation/status_line.h"
#include "foundation/text_helpers.h"
#include "foundation/user_dialogs.h"
#include "graphics/cad_internal.h"
#include "graphics/display_list.h"
#include "graphics/plot_program.h"
#include "graphics/screen_draw.h"
#include "graphics/screen_footer.h"
#include "graphics/text_util.h"
#include "platform/process.h"

namespace qir8::graphics {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;
using internal::Device;
using internal::Output;
using internal::Target;

namespace internal {

CadOutput& Output() {
  static CadOutput output;
  return output;
}

CadDevice& Device() {
  CadOutput& out = Output();
  const uint16_t code = CadState.CadDevice;
  std::unique_ptr<CadDevice>& device = code < out.devices.size() ? out.devices[code] : out.unknownDevice;
  if (!device) device = MakeCadDevice(code);
  return *device;
}

bool WritingBlockFile() { return CadState.CadBlockMode && Device().UsesBlockFiles(); }

CadDevice& Target() { return WritingBlockFile() ? *Output().blockDevice : Device(); }

}  // namespace internal

namespace {

using foundation::kPi;
// The extrusion height of a solid, mm.
constexpr Real kMinStlHeight = 0.01L;
constexpr Real kMaxStlHeight = 1000;

bool Screen() { return CadState.CadDevice == kDeviceScreen && !CadState.CadBlockMode; }

void ReportWriteError(const std::string& error) {
  ShowErrorIfEnabled(error);
  CurrentCalc().AbortFlag = 1;
}

// The name part of a path (after the last '/' or '\').
std::string NamePart(const std::string& path) {
  size_t p = path.find_last_of("/\\");
  return p == std::string::npos ? path : path.substr(p + 1);
}

// Erases the program's block files; never the user's, even where the per-process folder could not
// be made and the program's files went into TempDir beside them.
void EraseOwnBlockFiles() {
  const std::string own = ProcessTempDir();
  if (own != UserBlockDir()) foundation::EraseFilesByMask(own, "$*.dx$");
}

}  // namespace

// The user's block file of a name in TempDir, its name in any case; empty when there is none.
std::string internal::FindUserBlockFile(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = foundation::NativePath(UserBlockDir());
  const fs::path exact = dir / ("$" + LowerAscii(name) + ".dx$");
  if (fs::is_regular_file(exact, ec)) return exact.string();
  // A name with wildcard characters is no block name a user file could have.
  if (name.find_first_of("*?/\\") != std::string::npos) return "";
  const auto found = foundation::FindFilesByMask(UserBlockDir(), "$" + name + ".dx$");
  return found.empty() ? std::string() : (dir / found.front()).string();
}

// The block file of a name that exists: the program's own first, then the user's in TempDir.
std::string internal::FindBlockFile(const std::string& name) {
  std::error_code ec;
  std::string own = BlockFileName(name);
  if (std::filesystem::is_regular_file(own, ec)) return own;
  return FindUserBlockFile(name);
}

void CadEraseTemporaryFiles() {
  Output().blockFile.Discard();
  const std::string own = ProcessTempDir();
  // Without a folder of its own the program's block files lie beside the user's, which stay.
  if (own == UserBlockDir()) return;
  std::error_code ec;
  std::filesystem::remove_all(own, ec);
}

std::string BlockFileName(const std::string& name) {
  return (std::filesystem::path(ProcessTempDir()) / ("$" + LowerAscii(name) + ".dx$")).string();
}

// --- device choice

void CadChooseDevice() {
  auto& dialogs = foundation::Dialogs();
  int chosen = dialogs.ChooseItem("CAD Code",
                                  {"DXF", "IGES", "Control Output to Screen",
                                   "KORVANT - Send to Printer/Plotter", "TXT", "STL"},
                                  CadState.CadDevice >= 1 && CadState.CadDevice <= 6 ? CadState.CadDevice : 1);
  if (chosen < 1 || chosen > 6) {
    CurrentCalc().AbortFlag = 1;
    return;
  }
  CadState.CadDevice = static_cast<uint16_t>(chosen);
  if (chosen != kDevicePlot) return;
  if (CadState.PlotCommandCount < 2) {
    CadState.PlotCommandIndex = 1;
  } else {
    std::vector<std::string> lines;
    int count = std::min<int>(CadState.PlotCommandCount, kPlotCommandSlots);
    for (int i = 1; i <= count; ++i) lines.push_back(CadState.PlotCommandLines[i]);
    int index = dialogs.ChooseItem("KORVANT Command Line", lines, CadState.PlotCommandIndex);
    if (index < 1 || index > count) {
      CurrentCalc().AbortFlag = 1;
      return;
    }
    CadState.PlotCommandIndex = static_cast<uint16_t>(index);
  }
  std::string& line = CadState.PlotCommandLines[CadState.PlotCommandIndex];
  std::string edited = line;
  if (!dialogs.PlotProgramForm(&edited)) {
    CurrentCalc().AbortFlag = 1;
    return;
  }
  line = edited;
  if (!dialogs.InputText("", "KORVANT command line (0=Parameter)", &edited)) {
    CurrentCalc().AbortFlag = 1;
    return;
  }
  if (edited.empty() || edited[0] == '0') {
    PlotCommandMenu(&edited);
    if (CurrentCalc().AbortFlag) return;
  }
  line = edited;
}

void CadSetDevice(uint16_t device) { CadState.CadDevice = device; }

// --- output

void CadBeginOutput(uint16_t device, const std::string&) { CadBeginOutput(device); }

void CadBeginOutput(uint16_t device) {
  internal::CadOutput& out = Output();
  CadState.CadRequestedDevice = device;
  CadState.CadOrigin = {0, 0};
  // Every output starts on layer 0: what the entities and blocks are put on before a drawing
  // chooses its layer is not the layer an earlier drawing ended on.
  CadState.CadCurrentLayer = 0;
  CadState.CadLayerName = CadState.CadLayerNames[0];
  PrintSettings.DrawingKind = 0;
  if (device == kDeviceAsk)
    CadChooseDevice();
  else
    CadSetDevice(device);
  if (CurrentCalc().AbortFlag) return;
  const uint16_t dev = CadState.CadDevice;
  out.nativePolyline = false;
  out.cancelled = false;
  // Blocks belong to the output that defines them: block files an earlier output left (the STL
  // device keeps its own) must not stand in for a block this output inserts without defining it.
  out.blockFile.Discard();
  out.blockDevice->ResetGuard();
  EraseOwnBlockFiles();
  internal::ForgetBlocks();

  CadDevice& target = Device();
  const std::string ext = target.FileExtension();
  if (dev == kDevicePlot) {
    CadState.CadOutputFileName = foundation::JoinPath(UserBlockDir(), "korvant.dxf");
  } else if (!ext.empty()) {
    if (WinConfig.BatchCadOutput) {
      const std::string& base = CadState.BatchOutputBaseName;
      CadState.CadOutputFileName = (base.empty() ? foundation::CurrentProject().CurrentFileName : base) + "." + ext;
    } else {
      std::string name = foundation::JoinPath(ProgramState.CadDir,
                                              foundation::RemoveFileExt(foundation::CurrentProject().CurrentFileName));
      if (!foundation::Dialogs().ChooseSaveFile("", "*." + ext + "|*." + ext + "|*.*|*.*", &name)) {
        CurrentCalc().AbortFlag = 1;
        return;
      }
      if (name.empty()) {
        CurrentCalc().AbortFlag = 1;
        CadState.CadOutputFileName.clear();
        return;
      }
      if (NamePart(name).find('.') != std::string::npos)
        name = foundation::RemoveFileExt(name) + "." + ext;
      else
        name += "." + ext;
      CadState.CadOutputFileName = name;
      ScreenDraw.ArrowCursor();
      CheckNewFileName(name);
      if (CurrentCalc().AbortFlag) return;
    }
    if (CadState.CadOutputFileName.empty()) {
      foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "", "invalid File name");
      CurrentCalc().AbortFlag = 1;
      return;
    }
  }
  if (!target.BeginOutput(CadState.CadOutputFileName)) {
    ReportWriteError(target.error());
    return;
  }
  out.open = true;
  CadState.CadTextAlign = {0, 0};
  CadState.CadLineSpacing = 1.0;
  CadSetScreenLineStyle(0);
  CadSetDimTextScale(1.0);
  CadState.CadDrawMode = 0;
  CadState.CadBlockMode = 0;
}

void CadRefuseOutput(const std::string& reason) {
  if (Output().open) Device().RefuseOutput(reason);
}

void CadEndOutput() {
  internal::CadOutput& out = Output();
  const uint16_t dev = CadState.CadDevice;
  if (!out.open) {
    CadSetStlSolid(false);
    return;
  }
  out.open = false;
  CadDevice& device = Device();
  if (out.cancelled) {
    // Nothing of a cancelled output is written, and nothing is said: the user asked for it.
    out.cancelled = false;
    device.RefuseOutput("cancelled");
    device.EndOutput();
    CadSetStlSolid(false);
    out.blockFile.Discard();
    internal::ForgetBlocks();
    CurrentCalc().AbortFlag = 1;
    return;
  }
  // A coordinate refused on its way into a block file refuses the output that replays the block.
  if (out.blockDevice->guard().refused()) device.RefuseOutput(out.blockDevice->guard().message());
  const bool written = device.EndOutput();
  CadSetStlSolid(false);
  const std::string error = written ? std::string() : device.error();
  // Only the program's own block files; those the user put into TempDir stay.
  if (dev == kDeviceScreen) EraseOwnBlockFiles();
  out.blockFile.Discard();
  internal::ForgetBlocks();
  if (!written) {
    ReportWriteError(error);
    return;
  }
  if (dev == kDevicePlot) {
    internal::RunPlotCommand();
    return;
  }
  if (CurrentCalc().AbortFlag) return;
  if (*device.FileExtension() != 0) foundation::ShowFileWritten(CadState.CadOutputFileName);
  if (CadState.CadOpenResult && ProgramParamCount <= 1 && *device.FileExtension() != 0) {
    auto result = platform::Launcher().OpenWithAssociatedProgram(
        foundation::NativePath(CadState.CadOutputFileName).string());
    if (!result.ok)
      ShowErrorIfEnabled("Exec error " + CadState.CadOutputFileName + ": " +
                         platform::ProgramStartMessage(platform::kDesktopHandler, result.message, ""));
  }
}

std::string FooterFileText() {
  const std::string& name = foundation::CurrentProject().CurrentFileName;
  if (name.empty()) return "";
  // A project named on the command line keeps its name as given, extension included.
  if (ProgramState.PathInFileName) return foundation::ShortenMiddle(name, 120);
  return foundation::ShortenMiddle(
      foundation::AddBackslash(ProgramState.DataDir) + name + "." + ProgramState.DataFileExt, 120);
}

void RenameFooterFile(const std::string& oldText) {
  const std::string newText = FooterFileText();
  if (newText == oldText) return;
  const std::string from = " - " + foundation::ToScreenText(oldText);
  const std::string to = " - " + foundation::ToScreenText(newText);
  if (GraphWindowState.DisplayList.ReplaceTextEnding(from, to) > 0) ScreenDraw.ClearViewPort();
}

void CadBeginDrawing(Real xmin, Real ymin, Real xmax, Real ymax, Real height) {
  if (!(height > 0)) height = 1;
  const uint16_t dev = CadState.CadDevice;
  if (dev == kDeviceStl) {
    // The box refuses a height outside its range (a height of zero would give flat walls) and
    // starts from the given height brought into it. Cancelling it (its close box too) ends the
    // output: the solid is not written.
    Real answer = std::clamp(height, kMinStlHeight, kMaxStlHeight);
    height = answer;
    if (!foundation::Dialogs().InputLength("", "height", kMinStlHeight, kMaxStlHeight, &answer)) {
      Output().cancelled = true;
      CurrentCalc().AbortFlag = 1;
      return;
    }
    if (answer >= kMinStlHeight && answer <= kMaxStlHeight) height = answer;
    CurrentCalc().AbortFlag = 0;
  }
  CadState.CadExtents = {xmin, xmax, ymin, ymax, xmax - xmin, ymax - ymin};
  Device().BeginDrawing(xmin, ymin, xmax, ymax);
  if ((dev == kDeviceScreen || dev == kDevicePlot) && PrintSettings.PrintBorder) {
    CadSetLayer(19);
    CadRectangle(xmin, ymin, xmax, ymax);
  }
  if (dev == kDeviceScreen) {
    const Real styleHeight = 0.006L * (ymax - ymin);
    CadSetTextStyle(2, 0, styleHeight, 0.0045L * (xmax - xmin));
    CadSetLayer(30);
    // The footer's character cell, descenders included, stands clear of the drawing's lower edge
    // (the drawing area's last pixel row) by 0.4 % of the drawing's height: a pixel or more
    // wherever the footer is large enough to read, whatever the font's proportions and the
    // rounding of the cell to pixels.
    const Real cellBottom = ymin + 0.004L * (ymax - ymin);
    if (!HideFooterLine())
      CadText(foundation::GetTodayText() + " " + foundation::GetTimeText() + " - " + "VELDRAN " +
                  ProgramState.ProductName + " V" + ProgramState.ProgramVersion + " - " +
                  FooterFileText(),
              xmin + 0.005L * (xmax - xmin),
              cellBottom + (1 - kScreenTextCellAbove) * ScreenTextCellHeight(styleHeight));
  }
  CadSetStlZRange(0, height);
}

void CadBeginDrawingStd() { CadBeginDrawing(0, 0, 160, 120, 0); }

void CadTables(uint16_t scheme) { Device().Tables(scheme); }

void CadBeginBlocks() {
  CadState.CadBlockMode = 1;
  Device().BeginBlocks();
}

void CadEndSection() {
  CadState.CadBlockMode = 0;
  Device().EndSection();
}

void CadBeginEntities() {
  const uint16_t dev = CadState.CadDevice;
  Device().BeginEntities();
  CadSetScreenLineStyle(0);
  if ((dev == kDeviceScreen || dev == kDevicePlot) && PrintSettings.DrawingKind != 2 &&
      PrintSettings.DrawingKind != 3) {
    const auto& e = CadState.CadExtents;
    for (const char* logo : {"LOGO_2", "LOGO_3"}) {
      if (internal::FindUserBlockFile(logo).empty()) continue;
      Real y = std::string(logo) == "LOGO_2" ? e[2] + 0.01L * e[5] : e[2] + 0.96L * e[5];
      CadInsert(logo, e[0] + 0.91L * e[4], y, 0, e[4] / 480, e[5] / 360);
    }
  }
}

void CadBeginBlock(const std::string& name) {
  if (CurrentCalc().AbortFlag) return;
  CadDevice& device = Device();
  if (!device.UsesBlockFiles())
    device.BeginBlock(name);
  else if (!Output().blockFile.Create(BlockFileName(name), /*durable=*/false)) {
    // Without its block a file would lack what the block draws: it is not written.
    if (*device.FileExtension() != 0) device.RefuseOutput(Output().blockFile.error());
    CurrentCalc().AbortFlag = 1;
  }
}

void CadEndBlock() {
  if (CurrentCalc().AbortFlag) {
    // The block is left out; no partial block file stays behind.
    Output().blockFile.Discard();
    CurrentCalc().AbortFlag = 0;
    return;
  }
  internal::CadOutput& out = Output();
  CadDevice& device = Device();
  if (!device.UsesBlockFiles()) {
    device.EndBlock();
  } else if (out.blockFile.IsOpen()) {
    out.blockDxf.EndOfFile();
    if (!out.blockFile.Commit()) {
      // A file device is refused and says why at its end; the screen goes on without the block.
      if (*device.FileExtension() != 0)
        device.RefuseOutput(out.blockFile.error());
      else
        ShowErrorIfEnabled(out.blockFile.error());
    }
    internal::ForgetBlocks();
  }
}

void CadInsert(const std::string& name, Real x, Real y, Real angle, Real scaleX, Real scaleY) {
  internal::CadOutput& out = Output();
  if (internal::WritingBlockFile()) {
    out.blockDxf.Insert(name, x, y, angle, scaleX, scaleY);
    return;
  }
  CadDevice& device = Device();
  if (device.UsesBlockFiles()) {
    CadState.BlockNesting = 0;
    CadState.BlockTransform = {0, 0, 0, 1, 1};
    ReplayBlock(name, x, y, angle, scaleX, scaleY);
    return;
  }
  if (device.Insert(name, x, y, angle, scaleX, scaleY)) return;
  // A block this file does not define: its block file's entities are drawn in place, or nothing.
  // As with the insert they stand for, the caller's layer and text style stay in force afterwards.
  if (!internal::FindBlockFile(name).empty()) {
    const int layer = CadState.CadCurrentLayer;
    const Real height = CadState.CadTextHeight, ratio = CadState.CadTextWidthRatio;
    const Real textAngle = CadState.CadTextAngle, slant = CadState.CadTextSlant;
    CadState.BlockNesting = 0;
    CadState.BlockTransform = {0, 0, 0, 1, 1};
    ReplayBlock(name, x, y, angle, scaleX, scaleY);
    CadSetLayer(layer);
    CadState.CadTextHeight = height;
    CadState.CadTextWidthRatio = ratio;
    CadState.CadTextAngle = textAngle;
    CadState.CadTextSlant = slant;
    return;
  }
  foundation::AddCalcMessage(foundation::MessageSeverity::Error, "Blockname " + name + " not found !");
}

void CadInsertRel(const std::string& name, Real x, Real y, Real angle, Real scaleX, Real scaleY) {
  CadInsert(name, x + CadState.CadOrigin[0], y + CadState.CadOrigin[1], angle, scaleX, scaleY);
}

bool CadLastPass() { return true; }

void CadPause(int ms) {
  if (Screen()) Device().Pause(ms);
}

// --- state

void CadSetLayer(int layer) {
  if (layer < 0) layer = 0;
  if (layer > 31) layer = 16 + (layer % 16);
  CadState.CadCurrentLayer = static_cast<uint8_t>(layer);
  Target().SetLayer(layer);
}

void CadSetDrawMode(int mode) { CadState.CadDrawMode = mode; }

void CadSetOrigin(Real dx, Real dy) { CadState.CadOrigin = {dx, dy}; }

void CadSetTextAlign(int horizontal, int vertical) { CadState.CadTextAlign = {horizontal, vertical}; }

void CadSetTextStyle(int font, Real angle, Real height, Real width) {
  CadState.CadTextHeight = height;
  if (width == 0 || height == 0)
    CadState.CadTextWidthRatio = CadState.CadTextWidthFactor * 0.7L;
  else
    CadState.CadTextWidthRatio = CadState.CadTextWidthFactor * width / height;
  CadState.CadTextAngle = angle;
  CadState.CadTextSlant = CadState.CadFontSlant;
  if (Screen()) Device().SetTextStyle(font, angle, height, width);
}

void CadSetLineSpacing(Real factor) { CadState.CadLineSpacing = factor; }

void CadSetDimTextScale(Real factor) {
  Real s = factor * CadState.DimSizeCoefficient;
  CadState.DimTextScale = std::fabs(s) < 0.01L ? 1.0L : s;
}

void CadSetStlZRange(Real zLow, Real zHigh) {
  // Walls of no height (levels equal as the file's floats hold them) would be degenerate facets.
  if (!std::isfinite(zLow) || !std::isfinite(zHigh) ||
      static_cast<float>(zLow) == static_cast<float>(zHigh))
    return;
  if (zHigh < zLow) std::swap(zLow, zHigh);
  CadState.StlZLow = zLow;
  CadState.StlZHigh = zHigh;
}

void CadGetStlZRange(Real* zLow, Real* zHigh) {
  *zLow = CadState.StlZLow;
  *zHigh = CadState.StlZHigh;
}

void CadSetScreenLineStyle(uint16_t style) {
  if (Screen()) Device().SetLineType(style);
}

// --- primitives

void CadLine(Real x1, Real y1, Real x2, Real y2) {
  const Real ox = CadState.CadOrigin[0], oy = CadState.CadOrigin[1];
  Target().Line(x1 + ox, y1 + oy, x2 + ox, y2 + oy);
}

void CadLineChain(const Real* xy, size_t n) {
  CadDevice& target = Target();
  if (target.KeepsLineChains() && CadState.CadOrigin[0] == 0 && CadState.CadOrigin[1] == 0)
    return target.LineChain(xy, n);
  for (size_t i = 1; i < n && !CurrentCalc().AbortFlag; ++i)
    CadLine(xy[2 * i - 2], xy[2 * i - 1], xy[2 * i], xy[2 * i + 1]);
}

namespace {

void CircleOn(bool hole, Real x, Real y, Real r) {
  // A circle of no or negative radius is no entity any file can hold (a bore of no size, a ring
  // whose width reaches past its centre): nothing is drawn. A radius no design has (no number, or
  // beyond the files' coordinates) goes on to the device, whose coordinate check refuses the output.
  if (r <= 0 && r >= -kMaxFileCoordinate) return;
  CadDevice& target = Target();
  // Devices without curves get chords, through CadLine and its origin.
  if (!target.DrawsCurves()) return CadCircleChords(hole, x, y, r);
  target.Circle(x + CadState.CadOrigin[0], y + CadState.CadOrigin[1], r);
}

}  // namespace

void CadCircle(Real x, Real y, Real r) { CircleOn(false, x, y, r); }
void CadCircleHole(Real x, Real y, Real r) { CircleOn(true, x, y, r); }

void CadArc(Real x, Real y, Real a1, Real a2, Real r) {
  if (r <= 0 && r >= -kMaxFileCoordinate) return;  // as for a circle
  CadDevice& target = Target();
  if (!target.DrawsCurves()) {
    if (FullCircle(a1, a2)) return CadCircleChords(false, x, y, r);
    Real sweep = foundation::DegToRad(foundation::AngleDiffDeg(a1, a2));
    return CadArcChords(x + r * std::cos(foundation::DegToRad(a1)), y + r * std::sin(foundation::DegToRad(a1)),
                        x + r * std::cos(foundation::DegToRad(a2)), y + r * std::sin(foundation::DegToRad(a2)), sweep);
  }
  target.Arc(x + CadState.CadOrigin[0], y + CadState.CadOrigin[1], a1, a2, r);
}

void CadText(const std::string& s, Real x, Real y) {
  if (s.empty()) return;
  const Real n = static_cast<Real>(s.size());
  const Real h = CadState.CadTextHeight, w = CadState.CadTextWidthRatio;
  if (CadState.CadTextAlign[0] == 1) x -= n * h * w / 2;
  if (CadState.CadTextAlign[0] == 2) x -= n * h * w;
  if (CadState.CadTextAlign[1] == 1) y -= h / 2;
  if (CadState.CadTextAlign[1] == 2) y -= h;
  Target().Text(s, x + CadState.CadOrigin[0], y + CadState.CadOrigin[1]);
}

void CadSolid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4) {
  const Real ox = CadState.CadOrigin[0], oy = CadState.CadOrigin[1];
  Target().Solid(x1 + ox, y1 + oy, x2 + ox, y2 + oy, x3 + ox, y3 + oy, x4 + ox, y4 + oy);
}

}  // namespace qir8::graphics
