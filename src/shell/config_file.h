// The configuration file "<short name>.cfg": every user setting as a fixed sequence of label and
// value lines, read once at start-up and written by the configuration dialog. One table of 136
// entries (label, kind, start value, correction, early end) drives both the reader and the writer.
// The reader accepts the shorter files of older versions: it stops at the defined early ends, and
// settings after the end keep their start values. Nothing here throws; failures set AbortFlag.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "foundation/numeric.h"

namespace qir8::shell {

using foundation::Real;

// Settings of the drawing, print and CAD blocks that the configuration file stores. Held here until
// the graphics area keeps its own settings blocks; the table below points at these fields.
struct GraphicsConfigRecord {
  std::array<std::string, 6> CadLayerName;  // [1..5]
  std::array<int32_t, 6> CadLayerColor{};   // [1..5]
  std::string CadTextFont;
  Real CadTextRatio = 1;  // width/height of CAD texts
  Real CadFontAngle = 0;
  Real GraphXFactor = 1;  // horizontal stretch of screen drawings
  Real ZoomIncrement = 1.02;
  Real PanFactor = 0.02;
  std::string VeldranDir;  // directory of the maker's programs
  uint16_t PlotCommandCount = 1;
  std::array<std::string, 6> PlotCommandLines;  // [1..5]
  int32_t BackgroundColour = 0;
  uint8_t LayerMonochrome = 0;
  Real ScreenTextRatio = 0.8;
  std::string ScreenFont = "Arial";
  std::array<int32_t, 32> PenLayerColor{};  // [16..31]
  int32_t PrintOriginX = 0;
  int32_t PrintOriginY = 0;
  double PrintScaleX = 1;
  uint8_t PrintBorder = 0;
  Real TextHeightFactor = 1;
  double PrintScaleY = 1;
  std::array<int32_t, 6> LineThickness{};  // layers [0..5]
  uint8_t GraphicPrintDialog = 1;
  std::array<int32_t, 4> TextWindow{};  // left, top, width, height in pixels
  std::string PrintFont = "Courier New";
  uint16_t PrintFontSize = 10;
  uint16_t PrintFontStyle = 3;
  uint16_t GraphFontStyle = 3;
  uint16_t PrintOrientation = 2;  // 1 portrait, 2 landscape
  uint8_t Edit3D = 1;
  std::array<Real, 3> View3DAngles{};  // rad
  std::string ApprovedText;            // label of the fourth approval row
  int32_t DxfDecimals = 6;
  std::array<int32_t, 32> PenWidth{};  // [16..31]
  Real DimSizeCoefficient = 1;
  int32_t ReservedInt = 0;
  uint8_t SheetTitleLineOff = 0;
  uint8_t SheetFileNameOff = 0;
  uint8_t SheetDateOff = 0;
  uint8_t SheetLogoOff = 0;
  uint8_t HideFooterLine = 0;
  uint8_t SheetHeaderOff = 0;
  uint8_t CurrentFileOption = 0;
  std::array<int32_t, 16> Palette{};  // screen palette entries 0..15
  uint8_t Convert3DTo2D = 1;          // the program's flag; the file holds the check box (negation)
  uint8_t SheetNoticeOff = 0;
  uint8_t SheetZoneGridOff = 0;
  uint8_t SheetScaleOff = 0;
  uint8_t ShowModificationTable = 0;
  uint8_t HeadBlocksOn = 0;
  uint8_t InsertBlocksOn = 0;
  uint8_t CadOpenResult = 1;
  uint8_t CadArcsToLines = 1;
  Real CadChordLength = 0.5;  // mm
  int32_t StlMode = 0;
};

extern GraphicsConfigRecord GraphicsConfig;
// Start values of GraphicsConfig (the palette from the standard 16-colour screen palette).
void GraphicsConfigStartValues();

// What the epilogue needs to know of the screen and the main window; the GUI installs its own,
// headless runs use fixed values.
class ScreenMetrics {
 public:
  virtual ~ScreenMetrics() = default;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  virtual int UsableWidth() const = 0;   // screen less the main window's frame
  virtual int UsableHeight() const = 0;
  virtual int DpiX() const = 0;
  virtual int DpiY() const = 0;
  virtual int MainOuterHeight() const = 0;
  virtual int MainClientHeight() const = 0;
  virtual void SetMainClientSize(int /*width*/, int /*height*/) {}
};

// Fixed metrics: a 1280 x 1024 screen at 96 dpi with a main window frame of 46 pixels.
class FixedScreenMetrics : public ScreenMetrics {
 public:
  int width = 1280, height = 1024, usableWidth = 1272, usableHeight = 984, dpiX = 96, dpiY = 96;
  int outerHeight = 768, clientHeight = 722;
  int clientWidthSet = 0, clientHeightSet = 0;  // the last size given by the epilogue
  int ScreenWidth() const override { return width; }
  int ScreenHeight() const override { return height; }
  int UsableWidth() const override { return usableWidth; }
  int UsableHeight() const override { return usableHeight; }
  int DpiX() const override { return dpiX; }
  int DpiY() const override { return dpiY; }
  int MainOuterHeight() const override { return outerHeight; }
  int MainClientHeight() const override { return clientHeight; }
  void SetMainClientSize(int w, int h) override { clientWidthSet = w, clientHeightSet = h; }
};

ScreenMetrics& Screen();
// Installs metrics (not owned; nullptr restores the fixed ones); returns the previous ones.
ScreenMetrics* InstallScreenMetrics(ScreenMetrics* metrics);

// One setting of the file.
enum class ConfigKind : uint8_t {
  Text, Int, Word, Real, RealShort /* RealStr */, Double, Flag, FlagNotFalse, Char,
  PlotLines /* n, then lines 2..n */, Fields4 /* "a|b|c|d|" */
};
// What the reader does at the end of the file after (or before) the entry.
enum class EarlyEnd : uint8_t {
  None,
  Stop,           // at the end after the entry: stop without the epilogue
  StopEpilogue,   // at the end after the entry: stop through the epilogue
  ReadIfMore,     // the entry is read only when the file goes on (its correction applies anyway)
  ValueIfMore,    // the label is read in any case, the value only when the file goes on
};

using ConfigRef = std::variant<std::string*, int32_t*, uint16_t*, uint8_t*, Real*, double*, char*>;

struct ConfigEntry {
  int number;          // 1..136
  const char* label;   // nullptr: value lines only
  ConfigKind kind;
  int count;           // value lines (PlotLines: the five slots, Fields4: the four fields)
  const char* start;   // start value as text (informational, also checked by tests)
  ConfigRef (*ref)(int i);  // value slot i (0-based)
  void (*correct)();   // correction after reading; nullptr for none
  EarlyEnd end;
};

// The 136 entries in file order.
const std::vector<ConfigEntry>& ConfigTable();

// The per-user folder of the program's settings: $XDG_CONFIG_HOME (default ~/.config) +
// "/veldran/" + the short name in lower case + "/".
std::string DefaultConfigDir();
// WinConfig.ConfigDir + ShortName + ".cfg".
std::string ConfigFilePath();

// Searches, reads and corrects. No file found: the screen-derived defaults, ConfigDir := the
// per-user folder, AbortFlag := 1.
void ReadConfigFile();
// Reads one file that is known to exist (the configuration dialog's Import).
void ReadConfigFileAt(const std::string& path);
// Writes the whole sequence into ConfigDir (created when missing), through a temporary file that
// replaces the old file only when complete; a failure shows a message, sets AbortFlag and leaves
// the old file. Nothing is written while AbortFlag is set.
void WriteConfigFile();
// The screen-dependent epilogue of reading.
void FinishConfigRead();
// Recomputes the report viewer window from the printout font size and the screen.
void DefaultTextWindow();
// Empty directories become the start directory; each directory is tested with its own message.
void CheckDirectories();

}  // namespace qir8::shell
