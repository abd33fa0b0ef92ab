#include "graphics/cad.h"

#include <cmath>
#include <filesystem>

#include "foundation/calc_messages.h"
#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "foundation/user_dialogs.h"
#include "graphics/cad_internal.h"
#include "graphics/display_list.h"
#include "graphics/plot_program.h"
#include "graphics/screen_draw.h"
#include "graphics/text_util.h"
#include "platform/process.h"

namespace qir8::graphics {

using foundation::ProgramState;
using foundation::WinConfig;
using internal::Output;

namespace internal {

CadOutput& Output() {
  static CadOutput output;
  return output;
}

bool WritingBlockFile() {
  return CadState.CadBlockMode &&
         (CadState.CadDevice == kDeviceScreen || CadState.CadDevice == kDeviceStl);
}

}  // namespace internal

namespace {

constexpr Real kPi = 3.14159265358979323846264338327950288L;

bool IsDxf() { return CadState.CadDevice == kDeviceDxf || CadState.CadDevice == kDevicePlot; }
bool Screen() { return CadState.CadDevice == kDeviceScreen && !CadState.CadBlockMode; }

Real Rad(Real deg) { return deg * kPi / 180; }

// The start or end of an arc meets the other end: the arc is drawn as a full circle.
bool FullCircle(Real a1, Real a2) {
  using foundation::RealsEqual;
  return RealsEqual(a1, a2) || (RealsEqual(a1, 0) && RealsEqual(a2, 360)) ||
         (RealsEqual(a1, 360) && RealsEqual(a2, 0));
}

void ReportWriteError(const std::string& error) {
  ShowErrorIfEnabled(error);
  ProgramState.AbortFlag = 1;
}

// The layer name of DXF and text list entities.
void SetLayerName(int layer) {
  if (CadState.CadDrawMode != 0 || layer > 5)
    CadState.CadLayerName = IntText(layer);
  else if (layer == 0)
    CadState.CadLayerName = "0";
  else
    CadState.CadLayerName = CadState.CadLayerNames[layer];
}

std::string FileText(const std::string& s) { return foundation::ConvertTextByMode(s); }

// DXF and IGES files hold single-byte text, which CAD programs read as Windows code page 1252: the
// screen conversion of those files is that code page, not UTF-8.
std::string CadFileText(const std::string& s) {
  return foundation::WinConfig.TextConversionMode == 2 ? foundation::OemToAnsi(s)
                                                       : foundation::ConvertTextByMode(s);
}

const char* DeviceExtension(uint16_t device) {
  switch (device) {
    case kDeviceDxf:
      return "dxf";
    case kDeviceIges:
      return "igs";
    case kDeviceText:
      return "txt";
    default:
      return "stl";
  }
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

bool CreateOutputFile() {
  internal::CadOutput& out = Output();
  if (!out.file.Create(foundation::NativePath(CadState.CadOutputFileName).string())) {
    ReportWriteError(out.file.error());
    return false;
  }
  return true;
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
    ProgramState.AbortFlag = 1;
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
      ProgramState.AbortFlag = 1;
      return;
    }
    CadState.PlotCommandIndex = static_cast<uint16_t>(index);
  }
  std::string& line = CadState.PlotCommandLines[CadState.PlotCommandIndex];
  std::string edited = line;
  if (!dialogs.PlotProgramForm(&edited)) {
    ProgramState.AbortFlag = 1;
    return;
  }
  line = edited;
  if (!dialogs.InputText("", "KORVANT command line (0=Parameter)", &edited)) {
    ProgramState.AbortFlag = 1;
    return;
  }
  if (edited.empty() || edited[0] == '0') {
    PlotCommandMenu(&edited);
    if (ProgramState.AbortFlag) return;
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
  PrintSettings.DrawingKind = 0;
  if (device == kDeviceAsk)
    CadChooseDevice();
  else
    CadSetDevice(device);
  if (ProgramState.AbortFlag) return;
  const uint16_t dev = CadState.CadDevice;
  out.definedBlocks.clear();
  out.nativePolyline = false;
  // Blocks belong to the output that defines them: block files an earlier output left (the STL
  // device keeps its own) must not stand in for a block this output inserts without defining it.
  out.blockFile.Discard();
  EraseOwnBlockFiles();

  if (dev == kDeviceScreen) {
    ScreenDraw.Clear();
    ScreenDraw.WaitCursor();
  } else if (dev == kDevicePlot) {
    CadState.CadOutputFileName = foundation::JoinPath(UserBlockDir(), "korvant.dxf");
    if (!CreateOutputFile()) return;
  } else if (dev == kDeviceDxf || dev == kDeviceIges || dev == kDeviceText || dev == kDeviceStl) {
    const std::string ext = DeviceExtension(dev);
    if (WinConfig.BatchCadOutput) {
      CadState.CadOutputFileName = ProgramState.CurrentFileName + "." + ext;
    } else {
      std::string name = foundation::JoinPath(ProgramState.CadDir,
                                              foundation::RemoveFileExt(ProgramState.CurrentFileName));
      if (!foundation::Dialogs().ChooseSaveFile("", "*." + ext + "|*." + ext + "|*.*|*.*", &name)) {
        ProgramState.AbortFlag = 1;
        return;
      }
      if (name.empty()) {
        ProgramState.AbortFlag = 1;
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
      if (ProgramState.AbortFlag) return;
    }
    const std::string path = foundation::NativePath(CadState.CadOutputFileName).string();
    if (dev == kDeviceStl) {
      if (CadState.CadOutputFileName.empty()) {
        foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "", "invalid File name");
        ProgramState.AbortFlag = 1;
        return;
      }
      if (!out.stl.Open(path, "VELSOLID")) {
        ReportWriteError(out.stl.error());
        return;
      }
    } else if (dev == kDeviceIges) {
      std::string temp = (std::filesystem::path(ProcessTempDir()) / "VELDIGES.$$$").string();
      if (!out.iges.Open(path, temp)) {
        ReportWriteError(out.iges.error());
        return;
      }
    } else if (!CreateOutputFile()) {
      return;
    }
  }
  out.open = true;
  CadState.CadTextAlign = {0, 0};
  CadState.CadLineSpacing = 1.0;
  CadSetScreenLineStyle(0);
  CadSetDimTextScale(1.0);
  CadState.CadDrawMode = 0;
  CadState.CadBlockMode = 0;
}

void CadEndOutput() {
  internal::CadOutput& out = Output();
  const uint16_t dev = CadState.CadDevice;
  if (!out.open) return;
  out.open = false;
  bool written = true;
  std::string error;
  switch (dev) {
    case kDeviceDxf:
    case kDevicePlot:
    case kDeviceText:
      if (dev == kDeviceText)
        out.file.Line("EOF");
      else
        out.dxf.EndOfFile();
      written = out.file.Commit();
      error = out.file.error();
      break;
    case kDeviceIges:
      written = out.iges.Finish();
      error = out.iges.error();
      break;
    case kDeviceStl:
      written = out.stl.Close();
      error = out.stl.error();
      break;
    case kDeviceScreen:
      ScreenDraw.ClearViewPort();
      ScreenDraw.ArrowCursor();
      // Only the program's own block files; those the user put into TempDir stay.
      EraseOwnBlockFiles();
      break;
    default:
      break;
  }
  out.blockFile.Discard();
  if (!written) {
    ReportWriteError(error);
    return;
  }
  if (dev == kDevicePlot) {
    internal::RunPlotCommand();
    return;
  }
  if (ProgramState.AbortFlag) return;
  if (CadState.CadOpenResult && ProgramParamCount <= 1 &&
      (dev == kDeviceDxf || dev == kDeviceIges || dev == kDeviceText || dev == kDeviceStl)) {
    auto result = platform::Launcher().OpenWithAssociatedProgram(
        foundation::NativePath(CadState.CadOutputFileName).string());
    if (!result.ok) ShowErrorIfEnabled("Exec error " + CadState.CadOutputFileName + " (" + result.message + ")");
  }
}

void CadBeginDrawing(Real xmin, Real ymin, Real xmax, Real ymax, Real height) {
  if (!(height > 0)) height = 1;
  const uint16_t dev = CadState.CadDevice;
  if (dev == kDeviceStl) {
    Real answer = height;
    foundation::Dialogs().InputLength("", "height", 0, 1000, &answer);
    // Cancelling keeps the given height; a height of zero would give flat walls.
    if (answer > 0 && answer <= 1000) height = answer;
    ProgramState.AbortFlag = 0;
  }
  CadState.CadExtents = {xmin, xmax, ymin, ymax, xmax - xmin, ymax - ymin};
  internal::CadOutput& out = Output();
  if (dev == kDeviceDxf || dev == kDevicePlot) {
    out.dxf.Header(xmin, ymin, xmax, ymax);
  } else if (dev == kDeviceIges) {
    out.iges.Global(foundation::ExtractBaseName(CadState.CadOutputFileName),
                    foundation::MaxReal(xmax, ymax));
  } else if (dev == kDeviceScreen) {
    ScreenDraw.Header(xmin, ymin, xmax, ymax);
  } else if (dev == kDeviceText) {
    out.txt.MinMax(xmin, ymin, xmax, ymax);
  }
  if ((dev == kDeviceScreen || dev == kDevicePlot) && PrintSettings.PrintBorder) {
    CadSetLayer(19);
    CadRectangle(xmin, ymin, xmax, ymax);
  }
  if (dev == kDeviceScreen) {
    CadSetTextStyle(2, 0, 0.006L * (ymax - ymin), 0.0045L * (xmax - xmin));
    CadSetLayer(30);
    if (!HideFooterLine()) {
      std::string file;
      if (!ProgramState.CurrentFileName.empty())
        file = foundation::ShortenMiddle(foundation::AddBackslash(ProgramState.DataDir) +
                                             ProgramState.CurrentFileName + "." + ProgramState.DataFileExt,
                                         120);
      CadText(foundation::GetTodayText() + " " + foundation::GetTimeText() + " - " + "VELDRAN " +
                  ProgramState.ProductName + " V" + ProgramState.ProgramVersion + " - " + file,
              xmin + 0.005L * (xmax - xmin), ymin + 0.002L * (ymax - ymin));
    }
  }
  CadSetStlZRange(0, height);
}

void CadBeginDrawingStd() { CadBeginDrawing(0, 0, 160, 120, 0); }

void CadTables(uint16_t scheme) {
  if (IsDxf()) Output().dxf.Tables(scheme);
}

void CadBeginBlocks() {
  CadState.CadBlockMode = 1;
  if (IsDxf()) Output().dxf.BeginBlocks();
  if (CadState.CadDevice == kDeviceText) Output().txt.Plain("SECTION BLOCKS");
}

void CadEndSection() {
  CadState.CadBlockMode = 0;
  if (IsDxf()) Output().dxf.EndSection();
}

void CadBeginEntities() {
  const uint16_t dev = CadState.CadDevice;
  if (IsDxf()) Output().dxf.BeginEntities();
  if (dev == kDeviceScreen) {
    ScreenDraw.ClearViewPort();
    CadSetScreenLineStyle(0);
  }
  if (dev == kDeviceText) Output().txt.Plain("SECTION ENTITIES");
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
  if (ProgramState.AbortFlag) return;
  internal::CadOutput& out = Output();
  switch (CadState.CadDevice) {
    case kDeviceDxf:
    case kDevicePlot:
      out.dxf.Block(name);
      out.definedBlocks[LowerAscii(name)] = name;
      break;
    case kDeviceIges:
      out.iges.BeginBlock(name);
      break;
    case kDeviceText:
      out.txt.Plain("BLOCK\t" + name);
      out.definedBlocks[LowerAscii(name)] = name;
      break;
    case kDeviceScreen:
    case kDeviceStl:
      if (!out.blockFile.Create(BlockFileName(name))) ProgramState.AbortFlag = 1;
      break;
    default:
      break;
  }
}

void CadEndBlock() {
  if (ProgramState.AbortFlag) {
    // The block is left out; no partial block file stays behind.
    Output().blockFile.Discard();
    ProgramState.AbortFlag = 0;
    return;
  }
  internal::CadOutput& out = Output();
  switch (CadState.CadDevice) {
    case kDeviceDxf:
    case kDevicePlot:
      out.dxf.EndBlock();
      break;
    case kDeviceIges:
      out.iges.EndBlock();
      break;
    case kDeviceText:
      out.txt.Plain("END OF BLOCK");
      break;
    case kDeviceScreen:
    case kDeviceStl:
      if (out.blockFile.IsOpen()) {
        out.blockDxf.EndOfFile();
        if (!out.blockFile.Commit()) ShowErrorIfEnabled(out.blockFile.error());
      }
      break;
    default:
      break;
  }
}

void CadInsert(const std::string& name, Real x, Real y, Real angle, Real scaleX, Real scaleY) {
  internal::CadOutput& out = Output();
  const uint16_t dev = CadState.CadDevice;
  if (internal::WritingBlockFile()) {
    out.blockDxf.Insert(name, x, y, angle, scaleX, scaleY);
    return;
  }
  if (dev == kDeviceScreen || dev == kDeviceStl) {
    CadState.BlockNesting = 0;
    CadState.BlockTransform = {0, 0, 0, 1, 1};
    ReplayBlock(name, x, y, angle, scaleX, scaleY);
    return;
  }
  const std::string key = LowerAscii(name);
  bool defined = dev == kDeviceIges ? out.iges.HasBlock(name) : out.definedBlocks.count(key) > 0;
  if (defined) {
    // The name as the block was defined, so that readers that compare exactly find it.
    const std::string stored = dev == kDeviceIges ? name : out.definedBlocks[key];
    if (IsDxf()) {
      out.dxf.Insert(stored, x, y, angle, scaleX, scaleY);
    } else if (dev == kDeviceText) {
      out.txt.Insert(stored, x, y, angle, scaleX, scaleY);
    } else if (dev == kDeviceIges) {
      Real scale = foundation::RealsEqual(scaleX, scaleY) ? scaleX : 1;
      out.iges.Insert(name, x, y, angle, scale);
    }
    return;
  }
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
  foundation::AddCalcMessage("Blockname " + name + " not found !");
}

void CadInsertRel(const std::string& name, Real x, Real y, Real angle, Real scaleX, Real scaleY) {
  CadInsert(name, x + CadState.CadOrigin[0], y + CadState.CadOrigin[1], angle, scaleX, scaleY);
}

bool CadLastPass() { return true; }

void CadPause(int ms) {
  if (Screen()) GraphWindowModel().SleepMs(ms);
}

// --- state

void CadSetLayer(int layer) {
  if (layer < 0) layer = 0;
  if (layer > 31) layer = 16 + (layer % 16);
  CadState.CadCurrentLayer = static_cast<uint8_t>(layer);
  const uint16_t dev = CadState.CadDevice;
  if (IsDxf() || internal::WritingBlockFile() || dev == kDeviceText) SetLayerName(layer);
  if (dev == kDeviceIges) Output().iges.SetLayer(layer);
  if (!Screen()) return;
  if (layer <= 5 && CadState.CadDrawMode == 0) {
    ScreenDraw.SetLineStyle(layer == 1 ? 2 : layer == 2 ? 3 : 0);
    ScreenDraw.SetCadColor(CadState.CadLayerColors[layer]);
  } else {
    if (CadState.CadDrawMode == 0) ScreenDraw.SetLineStyle(0);
    if (CadState.CadDrawMode != 2 && layer >= 16) ScreenDraw.SetCadColor(CadState.CadPenColors[layer]);
    if (CadState.CadDrawMode == 2 && layer == 0) ScreenDraw.SetColor(0);
  }
  int width = 1;
  if (layer >= 1 && layer <= 5) {
    width = CadState.CadLayerWidths[layer];
  } else if (layer >= 16) {
    int w = CadState.CadPenWidths[layer];
    width = (w >= 2 && w <= 50) ? w : 1;
  }
  GraphWindowModel().SetLineWidth(static_cast<uint16_t>(width < 0 ? 1 : width));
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
  // The screen's pixels need not be square: its text angles are corrected for their proportions.
  if (Screen() && ProgramState.GraphPixelsX > 0 && ProgramState.GraphPixelsY > 0) {
    Real rounded = std::nearbyint(angle);
    if (rounded >= 5 && rounded <= 85) {
      Real a = Rad(angle);
      angle = std::atan2(std::sin(a) * ProgramState.GraphPixelsY,
                         std::cos(a) * ProgramState.GraphPixelsX * 0.75L) *
              180 / kPi;
    }
  }
  CadState.CadTextAngle = angle;
  CadState.CadTextSlant = CadState.CadFontSlant;
  if (Screen()) ScreenDraw.SetTextStyle(font, angle, height, 0.95L * width);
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
  if (Screen()) ScreenDraw.SetLineStyle(style);
}

// --- primitives

void CadLine(Real x1, Real y1, Real x2, Real y2) {
  x1 += CadState.CadOrigin[0];
  y1 += CadState.CadOrigin[1];
  x2 += CadState.CadOrigin[0];
  y2 += CadState.CadOrigin[1];
  internal::CadOutput& out = Output();
  if (internal::WritingBlockFile()) return out.blockDxf.Line(x1, y1, x2, y2);
  switch (CadState.CadDevice) {
    case kDeviceDxf:
    case kDevicePlot:
      return out.dxf.Line(x1, y1, x2, y2);
    case kDeviceIges:
      return out.iges.Line(x1, y1, x2, y2);
    case kDeviceScreen:
      return ScreenDraw.Line(x1, y1, x2, y2);
    case kDeviceText:
      return out.txt.Row("LINE", {x1, y1, x2, y2});
    case kDeviceStl:
      return out.stl.Wall(x1, y1, x2, y2);
    default:
      return;
  }
}

namespace {

void CircleOn(bool hole, Real x, Real y, Real r) {
  internal::CadOutput& out = Output();
  const Real ox = x + CadState.CadOrigin[0], oy = y + CadState.CadOrigin[1];
  if (internal::WritingBlockFile()) return out.blockDxf.Circle(ox, oy, r);
  switch (CadState.CadDevice) {
    case kDeviceDxf:
    case kDevicePlot:
      return out.dxf.Circle(ox, oy, r);
    case kDeviceIges:
      return out.iges.Arc(ox, oy, ox + r, oy, ox + r, oy);
    case kDeviceScreen:
      return ScreenDraw.Circle(ox, oy, r);
    case kDeviceText:
      return out.txt.Row("CIRCLE", {ox, oy, r});
    case kDeviceStl:
      return CadCircleChords(hole, x, y, r);
    default:
      return;
  }
}

}  // namespace

void CadCircle(Real x, Real y, Real r) { CircleOn(false, x, y, r); }
void CadCircleHole(Real x, Real y, Real r) { CircleOn(true, x, y, r); }

void CadArc(Real x, Real y, Real a1, Real a2, Real r) {
  if (r == 0) return;
  internal::CadOutput& out = Output();
  const Real ox = x + CadState.CadOrigin[0], oy = y + CadState.CadOrigin[1];
  if (internal::WritingBlockFile()) return out.blockDxf.Arc(ox, oy, a1, a2, r);
  switch (CadState.CadDevice) {
    case kDeviceDxf:
    case kDevicePlot:
      return out.dxf.Arc(ox, oy, a1, a2, r);
    case kDeviceIges:
      return out.iges.Arc(ox, oy, ox + r * std::cos(Rad(a1)), oy + r * std::sin(Rad(a1)),
                          ox + r * std::cos(Rad(a2)), oy + r * std::sin(Rad(a2)));
    case kDeviceScreen:
      if (FullCircle(a1, a2)) return ScreenDraw.Circle(ox, oy, r);
      return ScreenDraw.Arc(ox, oy, a1, a2, r);
    case kDeviceText:
      if (FullCircle(a1, a2)) return out.txt.Row("CIRCLE", {ox, oy, r});
      return out.txt.Row("ARC", {ox, oy, r, a1, a2});
    case kDeviceStl: {
      if (FullCircle(a1, a2)) return CadCircleChords(false, x, y, r);
      Real sweep = Rad(foundation::AngleDiffDeg(a1, a2));
      return CadArcChords(x + r * std::cos(Rad(a1)), y + r * std::sin(Rad(a1)),
                          x + r * std::cos(Rad(a2)), y + r * std::sin(Rad(a2)), sweep);
    }
    default:
      return;
  }
}

void CadText(const std::string& s, Real x, Real y) {
  if (s.empty()) return;
  const Real n = static_cast<Real>(s.size());
  const Real h = CadState.CadTextHeight, w = CadState.CadTextWidthRatio;
  if (CadState.CadTextAlign[0] == 1) x -= n * h * w / 2;
  if (CadState.CadTextAlign[0] == 2) x -= n * h * w;
  if (CadState.CadTextAlign[1] == 1) y -= h / 2;
  if (CadState.CadTextAlign[1] == 2) y -= h;
  x += CadState.CadOrigin[0];
  y += CadState.CadOrigin[1];
  internal::CadOutput& out = Output();
  if (internal::WritingBlockFile()) return out.blockDxf.Text(s, x, y);
  switch (CadState.CadDevice) {
    case kDeviceDxf:
    case kDevicePlot:
      return out.dxf.Text(CadFileText(s), x, y);
    case kDeviceIges:
      return out.iges.Note(CadFileText(s), x, y);
    case kDeviceScreen:
      return ScreenDraw.OutText(s, x, y);
    case kDeviceText:
      return out.txt.TextRow(FileText(s), x, y);
    default:
      return;
  }
}

void CadSolid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4) {
  const Real ox = CadState.CadOrigin[0], oy = CadState.CadOrigin[1];
  x1 += ox, x2 += ox, x3 += ox, x4 += ox;
  y1 += oy, y2 += oy, y3 += oy, y4 += oy;
  internal::CadOutput& out = Output();
  if (internal::WritingBlockFile()) return out.blockDxf.Solid(x1, y1, x2, y2, x3, y3, x4, y4);
  switch (CadState.CadDevice) {
    case kDeviceDxf:
    case kDevicePlot:
      return out.dxf.Solid(x1, y1, x2, y2, x3, y3, x4, y4);
    case kDeviceIges:
      return out.iges.Solid(x1, y1, x2, y2, x3, y3, x4, y4);
    case kDeviceScreen:
      return ScreenDraw.Solid(x1, y1, x2, y2, x4, y4, x3, y3);
    case kDeviceText:
      return out.txt.Row("SOLID", {x1, y1, x2, y2, x3, y3, x4, y4});
    case kDeviceStl:
      return out.stl.SolidWalls(x1, y1, x2, y2, x3, y3, x4, y4);
    default:
      return;
  }
}

}  // namespace qir8::graphics
