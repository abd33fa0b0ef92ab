// The configuration dialog's controls as one table: each row names the control, its tab, its kind,
// the configuration-file entry and value slot it edits (so that each control reaches the very slot
// the file uses), the conversion between the setting and the control, and the check the store step
// applies. Fill and store run over the table; the Qt dialog builds its tabs from it. Headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qir8::shell {

enum class SettingsTab : uint8_t { Directories, Graphics, Cad, Colour, Printer, Printout, Settings, External, Drawing };
inline constexpr int kSettingsTabCount = 9;
// "Tab_dir" ... and the captions, in tab order.
const char* SettingsTabName(SettingsTab tab);
const char* SettingsTabCaption(SettingsTab tab);

enum class ControlKind : uint8_t {
  Edit, Check, Radio, Combo, Spin,
  GridCell,   // a cell (GridRow, GridColumn) of the string grid Name
  Panel,      // a colour panel (text: the colour value)
  ListLine,   // line Slot + 1 of the list box Name
};

enum class Conversion : uint8_t {
  Text,        // text as stored
  OemText,     // stored OEM, shown through ToScreenText, stored through ScreenToOem
  Real,        // RealStr / TextToReal (a text that is no number gives 0)
  Int,         // IntStr / TextToInt
  Flag,        // box checked = setting TRUE
  Not,         // box checked = setting FALSE
  Index,       // item index = value
  IndexPlus1,  // item index = value - 1
  Degrees,     // radians in the file, degrees shown
  PixelsPlus1, // shown value + 1; stored typed - 1 within 0..5000, 0: the usable screen size
  Colour,      // a colour value $00BBGGRR as a decimal number
};

struct SettingsControl {
  std::string Name;
  SettingsTab Tab;
  ControlKind Kind;
  std::string Label;
  int Entry;  // ConfigTable entry number
  int Slot;   // value slot of the entry (0-based)
  Conversion Conv;
  std::vector<std::string> Items;  // radio and combo items (screen text)
  int Min = 0, Max = 0;            // spin range
  void (*Check)() = nullptr;       // applied after the store of this control
  bool Hidden = false;             // kept out of the layout; its setting keeps its value
  int GridRow = 0, GridColumn = 0;
};

// The rows in store order (the pixel sizes before the text window they limit).
const std::vector<SettingsControl>& SettingsControls();
const SettingsControl* FindSettingsControl(const std::string& name, int gridRow = 0, int gridColumn = 0);

// What a control shows: an edit's text, a radio or combo index (-1: nothing selected), a box.
struct ControlValue {
  std::string Text;
  int Index = -1;
  bool Checked = false;
  int Number = 0;  // spin value
};

ControlValue FillControl(const SettingsControl& control);
// The check of an edit's or grid cell's text before anything is stored: true for a control that
// takes no number, or whose text reads as a finite number within its range (an empty text reads 0);
// else false with *message the input dialogs' box text ("Invalid Input "<text>" !" or "<label>: Valid
// Data are: min .. max !", screen text). Ranges: whole numbers and factors within +-1000000, angles within ten turns,
// pixel sizes 0 .. 5001.
bool CheckControlText(const SettingsControl& control, const std::string& text, std::string* message);
// Stores the control's value into its slot (nothing selected keeps the setting), then its check.
void StoreControl(const SettingsControl& control, const ControlValue& value);

// The colour picker's lines "1 (red)" ... "16 (black)" and the line of a colour number (-1 for a
// number outside 1..16). A picker closed without a line keeps the number.
std::vector<std::string> CadColorLines();
int CadColorLine(int32_t colorNumber);
int32_t CadColorFromLine(int line, int32_t previous);

// The plot-program command lines: editing line k (1..5) beyond the file's count raises the count,
// so that the line is offered and saved.
void SetPlotCommandLine(int line, const std::string& text);

// "<" defaults.
inline constexpr const char* kZoomDefault = "1.02";
inline constexpr const char* kPanDefault = "0.02";

}  // namespace qir8::shell
