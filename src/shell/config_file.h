// The configuration file "<short name>.cfg": every user setting as a fixed sequence of label and
// value lines, read once at start-up and written by the configuration dialog. One table of 136
// entries (label, kind, start value, correction, early end) drives both the reader and the writer.
// The reader accepts the shorter files of older versions: it stops at the defined early ends (from
// entry 83 on at any end, through the epilogue), and a setting whose line the file does not hold
// keeps its start value. The settings live in the blocks that use them (see ShellSettingsRecord).
// Nothing here throws; failures set AbortFlag.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "foundation/numeric.h"

namespace qir8::shell {

using foundation::Real;

// The settings of the file that no other block holds. The others live where they are used:
// ProgramState and WinConfig (foundation), the CAD, screen-graphics and print settings (graphics:
// CadState, GraphSettings, PrintSettings) and the 3-D view values (kernel: View3DDefaults).
struct ShellSettingsRecord {
  std::string VeldranDir;          // directory of the maker's programs; default of ManualDir
  int32_t ReservedInt = 0;         // kept in the file, read by nothing
  uint8_t CurrentFileOption = 0;   // only edited and stored
  uint8_t Convert3DTo2D = 1;       // the program's flag; the file holds the check box (negation)
};

extern ShellSettingsRecord ShellSettings;
void ShellSettingsStartValues();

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
  virtual void SetMainClientSize(int /*width*/, int /*height*/) {}  // a side not positive keeps its size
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

using ConfigRef =
    std::variant<std::string*, int32_t*, uint16_t*, uint32_t*, uint8_t*, bool*, Real*, double*, char*>;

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
// "/veldran/" + the short name in lower case + "/". Without HOME the home folder is the user's
// entry in the password database; empty when there is none (no folder keeps the settings).
std::string DefaultConfigDir();
// False, with a message that the settings are not kept, when there is no configuration folder.
bool ConfigFolderKnown();
// WinConfig.ConfigDir + ShortName + ".cfg".
std::string ConfigFilePath();

// Searches ConfigDir (the working directory at start), the maker's per-user folder and the
// program's folder below it; the first file found is read and corrected, and its folder becomes
// ConfigDir. No file found: the screen-derived defaults, ConfigDir := the program's per-user
// folder, AbortFlag := 1.
void ReadConfigFile();
// Reads one file that is known to exist (the configuration dialog's Import).
void ReadConfigFileAt(const std::string& path);
// Writes the whole sequence into ConfigDir (created when missing), through a temporary file that
// replaces the old file only when complete; a failure shows a message, sets AbortFlag and leaves
// the old file. Nothing is written while AbortFlag is set.
void WriteConfigFile();
// --- Export and Import (the configuration dialog). ConfigDir and ShortName never change.
// The file an Export to `chosen` writes: the chosen folder and base name with the extension ".cfg".
std::string ExportConfigPath(const std::string& chosen);
// The one writer, to `path`: the first line names the file's base name. A failure shows a message,
// sets AbortFlag, leaves the old file and gives false.
bool WriteConfigFileTo(const std::string& path);
struct ConfigImportResult {
  bool ok = false;
  std::string message;  // why the file was refused
};
// Reads exactly `path`. An unreadable file, or one whose first lines are not "... Configuration"
// and "Version ...", is refused: every settings block stays as it was and the message says why.
ConfigImportResult ImportConfigFile(const std::string& path);
// The screen-dependent epilogue of reading.
void FinishConfigRead();
// Recomputes the report viewer window from the printout font size and the screen.
void DefaultTextWindow();
// Empty directories become the start directory; each directory is tested with its own message.
void CheckDirectories();

}  // namespace qir8::shell
