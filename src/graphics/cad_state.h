// CadState: the one global record of the drawing interface (current device, layers, text style,
// origin, block replay transform, configured CAD settings). Initialised once at start-up; the fields
// marked "config" are read and written by the shell's configuration file and dialog.
// GUI thread only; one output at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/real.h"

namespace qir8::graphics {

using foundation::Real;

// Output device codes.
enum CadDeviceCode : uint16_t {
  kDeviceAsk = 0,
  kDeviceDxf = 1,
  kDeviceIges = 2,
  kDeviceScreen = 3,
  kDevicePlot = 4,
  kDeviceText = 5,
  kDeviceStl = 6,
};

inline constexpr int kPlotCommandSlots = 5;

struct CadStateRecord {
  CadStateRecord();

  std::array<std::string, 6> CadLayerNames;  // [0..5] "0".."5"; config (1..5)
  std::array<int, 6> CadLayerColors;         // CadColor of layers 0..5; config
  std::array<int, 6> CadLayerWidths;         // screen line width of layers 1..5; config
  std::array<int, 32> CadPenColors;          // [16..31] CadColor of pen layers; 0..15 unused; config
  std::array<int, 32> CadPenWidths;          // [16..31] screen line width of pen layers; config
  int CadDrawMode = 0;                       // 0 normal, 2 erase
  std::string CadTextFont = "TXT8";          // config "Text font CAD"
  Real CadTextWidthFactor = 1.0;             // config "Textwidth/height CAD"
  Real CadFontSlant = 0;                     // degrees; config "Font angle"
  std::array<Real, 2> CadCurrentPoint{0, 0};
  std::string CadLayerName = "0";
  uint8_t CadCurrentLayer = 0;
  Real CadTextAngle = 0;  // degrees
  Real CadTextHeight = 5.0;
  Real CadTextWidthRatio = 1.0;
  Real CadTextSlant = 0;
  uint16_t CadDevice = kDeviceScreen;
  std::string CadOutputFileName = std::string(59, ' ');
  // A batch run's file name without extension where it is not the project's (the text entity list
  // of "/CAD5", <project>-entities); empty: the project's name. The drawing still names the project.
  std::string BatchOutputBaseName;
  uint8_t CadNativePolylines = 1;
  int CadVertexCount = 1;
  Real CadVertexArcAngle = 0;  // radians
  int BlockNesting = 0;
  std::array<Real, 5> BlockTransform{0, 0, 0, 1, 1};  // x0, y0, angle (degrees), sx, sy
  uint16_t HatchMode = 1;
  uint8_t CadBlockMode = 0;
  std::array<Real, 2> CadOrigin{0, 0};
  Real CadLineSpacing = 1.0;
  uint16_t PlotCommandCount = 1;  // config
  uint16_t PlotCommandIndex = 1;
  std::array<std::string, kPlotCommandSlots + 1> PlotCommandLines;  // [1..5]; config
  std::array<int, 2> CadTextAlign{0, 0};  // horizontal 0 left 1 centre 2 right; vertical 0 base 1 mid 2 top
  Real DimTextScale = 1.0;
  uint8_t CadMonochromeLayers = 0;  // config "Layer Monochrome"
  uint16_t CadRequestedDevice = 0;
  std::array<Real, 6> CadExtents{0, 160, 0, 120, 160, 120};  // xmin, xmax, ymin, ymax, width, height
  std::string ApprovedText;                                   // config
  int CadDecimals = 6;                                        // config "Decimals DXF,TXT"
  Real DimSizeCoefficient = 1.0;                              // config
  std::array<uint8_t, 13> DrawingFrameSwitches{};             // [1..12]; config; [5] HideFooterLine
  uint8_t CadOpenResult = 1;                                  // config "Exec CAD App ?"
  uint8_t CadArcsToLines = 1;                                 // config
  Real CadChordLength = 0.5;                                  // config
  Real StlZLow = 0;
  Real StlZHigh = 1.0;
  int StlMode = 0;  // 1 ASCII, otherwise binary; config
  uint8_t StlFileOpen = 0;
};

extern CadStateRecord CadState;

// Gives every field of CadState its start value.
void InitCadState();
// Every global record of the graphics area to its start value: CadState, the diagram, the hatch
// buffer, the graphics window and its palette, the graphics and print settings.
void ResetGraphicsRecords();

// Number of command-line parameters the program was started with (set by the shell at start-up).
// Finished files are opened with their program, and the diagram limits asked, only for at most one.
extern int ProgramParamCount;

// The fifth drawing-frame switch: no footer line on screen drawings.
inline bool HideFooterLine() { return CadState.DrawingFrameSwitches[5] != 0; }

}  // namespace qir8::graphics
