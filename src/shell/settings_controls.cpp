#include "shell/settings_controls.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/codepage.h"
#include "foundation/field_ranges.h"
#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "graphics/cad_state.h"
#include "graphics/display_list.h"
#include "graphics/print_settings.h"
#include "kernel/gear_records.h"
#include "platform/process.h"
#include "shell/config_file.h"

namespace qir8::shell {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;
using foundation::WinConfig;

namespace {

auto& GS = graphics::GraphSettings;
auto& PrintSet = graphics::PrintSettings;
auto& CS = graphics::CadState;

using T = SettingsTab;
using C = ControlKind;
using V = Conversion;

// The printers the system lists (lpstat -e), asked once per run: the printer number of the
// settings (1 = the first) picks one of them. Without a printer the one item says where
// printouts go instead.
const std::vector<std::string>& SystemPrinterItems() {
  static const std::vector<std::string> items = [] {
    std::vector<std::string> names;
    std::string listed;
    if (platform::Launcher().RunForOutput({"lpstat", "-e"}, &listed).ok) {
      size_t start = 0;
      while (start < listed.size()) {
        size_t end = listed.find('\n', start);
        if (end == std::string::npos) end = listed.size();
        std::string name = listed.substr(start, end - start);
        while (!name.empty() && (name.back() == '\r' || name.back() == ' ' || name.back() == '\t'))
          name.pop_back();
        if (!name.empty()) names.push_back(name);
        start = end + 1;
      }
    }
    if (names.empty()) names.push_back("(no printer set up: printouts go to PDF files)");
    return names;
  }();
  return items;
}

// ---------------------------------------------------------------- slot access

ConfigRef Ref(const SettingsControl& c) { return ConfigTable()[static_cast<size_t>(c.Entry - 1)].ref(c.Slot); }

int64_t GetInt(const ConfigRef& ref) {
  return std::visit(
      [](auto* p) -> int64_t {
        using X = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_integral_v<X>) return static_cast<int64_t>(*p);
        else if constexpr (std::is_floating_point_v<X>) return static_cast<int64_t>(*p);
        else return 0;
      },
      ref);
}
void SetInt(const ConfigRef& ref, int64_t v) {
  std::visit(
      [v](auto* p) {
        using X = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<X, bool>) *p = v != 0;
        else if constexpr (std::is_integral_v<X>) *p = static_cast<X>(v);
        else if constexpr (std::is_floating_point_v<X>) *p = static_cast<X>(v);
      },
      ref);
}
Real GetReal(const ConfigRef& ref) {
  if (auto* r = std::get_if<Real*>(&ref)) return **r;
  if (auto* d = std::get_if<double*>(&ref)) return **d;
  return static_cast<Real>(GetInt(ref));
}
void SetReal(const ConfigRef& ref, Real v) {
  if (!std::isfinite(v)) v = 0;
  if (auto* r = std::get_if<Real*>(&ref)) **r = v;
  else if (auto* d = std::get_if<double*>(&ref)) **d = static_cast<double>(v);
  else SetInt(ref, static_cast<int64_t>(std::nearbyint(v)));
}
std::string GetText(const ConfigRef& ref) {
  if (auto* s = std::get_if<std::string*>(&ref)) return **s;
  return "";
}
void SetText(const ConfigRef& ref, const std::string& v) {
  if (auto* s = std::get_if<std::string*>(&ref)) **s = v;
}

// ---------------------------------------------------------------- checks after the store

void ZoomCheck() { if (GS.ZoomFactor == 0) GS.ZoomFactor = 1; }
void GraphTextWidthCheck() { if (GS.GraphTextWidthFactor == 0) GS.GraphTextWidthFactor = 1; }
void GraphTextHeightCheck() { if (GS.GraphTextHeightFactor == 0) GS.GraphTextHeightFactor = 1; }
void DialogScaleCheck() { if (WinConfig.DialogScalePercent == 0) WinConfig.DialogScalePercent = 100; }
void FontScaleCheck() { if (WinConfig.FontScalePercent == 0) WinConfig.FontScalePercent = 100; }
void DimSizeCheck() { if (CS.DimSizeCoefficient < 0.01L) CS.DimSizeCoefficient = 1; }
void LeftCheck() { auto& v = PrintSet.TextWindowRect[0]; if (v < 0 || v > 1000) v = 10; }
void TopCheck() { auto& v = PrintSet.TextWindowRect[1]; if (v < 0 || v > 450) v = 40; }
void WidthCheck() { auto& v = PrintSet.TextWindowRect[2]; if (v < 50 || v > 1000) v = 700; }
// A height above the screen or below 50 becomes the main window's height less 20, taken from the
// stored "Vertical Pixels" (the field may be empty or "0").
void HeightCheck() {
  auto& v = PrintSet.TextWindowRect[3];
  if (v > Screen().ScreenHeight() || v < 50) v = ProgramState.GraphPixelsY + 1 - 20;
}

std::vector<std::string> UnitNames() {
  std::vector<std::string> names;
  for (const std::string& n : WinConfig.UnitSystemNames) names.push_back(foundation::ToScreenText(n));
  return names;
}

SettingsControl Row(std::string name, T tab, C kind, std::string label, int entry, int slot, V conv,
                    std::vector<std::string> items = {}, void (*check)() = nullptr) {
  SettingsControl c{std::move(name), tab, kind, std::move(label), entry, slot, conv, std::move(items)};
  c.Check = check;
  return c;
}
SettingsControl Spin(std::string name, T tab, std::string label, int entry, int min, int max,
                     void (*check)() = nullptr) {
  SettingsControl c = Row(std::move(name), tab, C::Spin, std::move(label), entry, 0, V::Int, {}, check);
  c.Min = min;
  c.Max = max;
  return c;
}
SettingsControl Hidden(SettingsControl c) {
  c.Hidden = true;
  return c;
}
SettingsControl Cell(std::string grid, T tab, int row, int column, int entry, int slot, V conv) {
  SettingsControl c = Row(std::move(grid), tab, C::GridCell, "", entry, slot, conv);
  c.GridRow = row;
  c.GridColumn = column;
  return c;
}

// CAD colour number -> palette entry of its panel.
constexpr int kPanelEntry[17] = {0, 12, 14, 10, 11, 9, 13, 15, 1, 2, 3, 4, 5, 6, 7, 8, 0};

std::vector<SettingsControl> Build() {
  std::vector<SettingsControl> t;
  const std::string ext = ProgramState.DataFileExt;
  // Directories
  t.push_back(Row("Edit_dirdbf", T::Directories, C::Edit, "Database directory (dbf)", 17, 0, V::Text));
  t.push_back(Row("Edit_dirplt", T::Directories, C::Edit, "PLT Directory", 34, 0, V::Text));
  t.push_back(Row("Edit_dirtemp", T::Directories, C::Edit, "Temporary directory", 31, 0, V::Text));
  t.push_back(Row("Edit_dirdata", T::Directories, C::Edit, "." + ext + " Directory", 79, 0, V::Text));
  t.push_back(Row("Edit_dircad", T::Directories, C::Edit, "CAD Directory", 16, 0, V::Text));
  t.push_back(Row("Edit_direxe", T::Directories, C::Edit, "VELDRAN EXE Directory", 39, 0, V::Text));
  t.push_back(Row("Edit_diredi", T::Directories, C::Edit, "EDI Directory", 33, 0, V::Text));
  // Hidden; checking it would run the directory check at once (not a store-step check).
  t.push_back(Hidden(Row("CheckBox_dbftemp", T::Directories, C::Check, "copy DBF -> TEMP", 136, 0, V::Flag)));
  // Graphics
  t.push_back(Row("RadioGroup_bildschirmgrafik", T::Graphics, C::Radio, "Color graphics", 25, 0,
                  V::Not, {"color", "monochrom"}));
  t.push_back(Row("Edit_x", T::Graphics, C::Edit, "x ", 29, 0, V::PixelsPlus1));
  t.push_back(Row("Edit_y", T::Graphics, C::Edit, "y", 30, 0, V::PixelsPlus1));
  t.push_back(Row("ComboBox_screensizecode", T::Graphics, C::Combo, "Window Size", 133, 0, V::Index,
                  {"Input", "max 4:3", "max"}));
  t.push_back(Row("Edit_zoomfaktor", T::Graphics, C::Edit, "zoom increment", 37, 0, V::Real, {}, ZoomCheck));
  t.push_back(Row("Edit_panfaktor", T::Graphics, C::Edit, "pan faktor", 38, 0, V::Real));
  t.push_back(Row("CheckBox_umrandung", T::Graphics, C::Check, "Border line", 68, 0, V::Flag));
  t.push_back(Row("Edit_font", T::Graphics, C::Edit, "Font...", 45, 0, V::Text));
  t.push_back(Row("Edit_textbreitenfaktor", T::Graphics, C::Edit, "Textwidth/height", 44, 0, V::Real, {},
                  GraphTextWidthCheck));
  t.push_back(Row("Edit_texthoehenfaktor", T::Graphics, C::Edit, "Text height factor", 80, 0, V::Real, {},
                  GraphTextHeightCheck));
  t.push_back(Spin("SpinEdit_dialogfenster", T::Graphics, "dialog window size %", 81, 30, 300, DialogScaleCheck));
  t.push_back(Spin("SpinEdit_dialogelemente", T::Graphics, "Dialog element size %", 103, 30, 300, FontScaleCheck));
  t.push_back(Row("ComboBox_dialogwindowSizecode", T::Graphics, C::Combo, "dialog size", 134, 0, V::Index,
                  {"Input", "Auto"}));
  t.push_back(Row("CheckBox_3dxyz", T::Graphics, C::Check, "3D Edit x,y,z", 94, 0, V::Flag));
  t.push_back(Row("Edit_3dx", T::Graphics, C::Edit, "x \xC2\xB0", 95, 0, V::Degrees));
  t.push_back(Row("Edit_3dy", T::Graphics, C::Edit, "y \xC2\xB0", 95, 1, V::Degrees));
  t.push_back(Row("Edit_3dz", T::Graphics, C::Edit, "z \xC2\xB0", 95, 2, V::Degrees));
  t.push_back(Hidden(Row("CheckBox_zeichfusszeile", T::Graphics, C::Check, "footer", 113, 0, V::Not)));
  // CAD
  t.push_back(Row("Edit_cadfont", T::Cad, C::Edit, "Text font", 13, 0, V::Text));
  t.push_back(Row("Edit_cadtextbreite", T::Cad, C::Edit, "Textwidth/height", 14, 0, V::Real));
  t.push_back(Row("Edit_cadtextwinkel", T::Cad, C::Edit, "Font angle", 15, 0, V::Real));
  t.push_back(Spin("SpinEdit_dxfdec", T::Cad, "Digits for floating point numbers DXF, TXT", 99, 3, 16));
  t.push_back(Row("radiogroupcadtexttyp", T::Cad, C::Radio, "Text Type", 100, 0, V::IndexPlus1,
                  {"OEM (ASCII)", "ANSI", "\xC3\x84->Ae, \xC3\x9F->ss..."}));
  t.push_back(Row("CheckBox_3Dto2D", T::Cad, C::Check, "3D->2D DXF/IGES", 119, 0, V::Not));
  for (int r = 1; r <= 5; ++r) {
    const int layer = 6 - r;
    t.push_back(Cell("StringGrid_layer", T::Cad, r, 1, 1 + 2 * layer, 0, V::Text));
    t.push_back(Cell("StringGrid_layer", T::Cad, r, 2, 2 + 2 * layer, 0, V::Int));
    t.push_back(Cell("StringGrid_layer", T::Cad, r, 3, 84, layer, V::Int));
  }
  t.push_back(Row("CheckBox_layermonochrom", T::Cad, C::Check, "Layer Monochrome ?", 43, 0, V::Flag));
  t.push_back(Row("CheckBox_diagrammgrenzen", T::Cad, C::Check, "Enter limits of diagrams", 77, 0, V::Flag));
  t.push_back(Row("CheckBox_execCadFile", T::Cad, C::Check, "Exec CAD App ?", 129, 0, V::Flag));
  t.push_back(Row("CheckBox_japolyArcToLines", T::Cad, C::Check, "Polyline Arc -> Lines ?", 130, 0, V::Flag));
  t.push_back(Row("Edit_resolutionArcToLines", T::Cad, C::Edit, "precision mm", 131, 0, V::Real));
  t.push_back(Row("ComboBox_cadstltype", T::Cad, C::Combo, "STL Type", 132, 0, V::Index, {"Binary", "ASCII"}));
  // Colour
  for (int n = 16; n <= 31; ++n) {
    t.push_back(Cell("StringGrid_color", T::Colour, n - 15, 1, 30 + n, 0, V::Int));
    t.push_back(Cell("StringGrid_color", T::Colour, n - 15, 2, 101, n - 16, V::Int));
  }
  for (int n = 1; n <= 16; ++n) {
    SettingsControl p = Row("Panel_" + std::to_string(n), T::Colour, C::Panel, std::to_string(n), 118,
                            kPanelEntry[n], V::Colour);
    p.Hidden = n == 16;
    t.push_back(p);
  }
  // Printer
  t.push_back(Row("Edit_printxorigin", T::Printer, C::Edit, "Origin x", 65, 0, V::Int));
  t.push_back(Row("Edit_printyorigin", T::Printer, C::Edit, "Origin y", 66, 0, V::Int));
  t.push_back(Row("Edit_printscale", T::Printer, C::Edit, "Scale x", 67, 0, V::Real));
  t.push_back(Row("Edit_printscaley", T::Printer, C::Edit, "Scale y", 83, 0, V::Real));
  t.push_back(Row("RadioGroup_printmono", T::Printer, C::Radio, "shading", 42, 0, V::IndexPlus1,
                  {"Monochrome", "Color / grey-scale"}));
  t.push_back(Row("RadioGroup_orientation", T::Printer, C::Radio, "Printout", 93, 0, V::IndexPlus1,
                  {"Portrait", "Landscape"}));
  t.push_back(Hidden(Row("CheckBox_printerDialogbox", T::Printer, C::Check, "Show output code dialogue box",
                         85, 0, V::Flag)));
  t.push_back(Row("ComboBox_lpt", T::Printer, C::Combo, "Printer for text printing", 19, 0,
                  V::IndexPlus1, SystemPrinterItems()));
  // Printout
  t.push_back(Row("RadioGroup_trenn", T::Printout, C::Radio, "Select linetype", 35, 0, V::IndexPlus1,
                  {"lines  ---- ====  ****",
                   "lines  " + foundation::ToScreenText("\xC4\xC4\xC4\xC4 \xCD\xCD\xCD\xCD") + "  ",
                   "blanks and empty lines", "compressed, without space lines"}));
  t.push_back(Row("RadioGroup_date", T::Printout, C::Radio, "date", 72, 0, V::IndexPlus1,
                  {"DD.MM.YYYY", "MM/DD/YYYY", "YYYY-MM-DD", "DD/MM/YYYY"}));
  t.push_back(Row("RadioGroup_ausgrad", T::Printout, C::Radio, " Angle ", 104, 0, V::IndexPlus1,
                  {"15.1234\xC2\xB0", "15\xC2\xB0 7' 26\""}));
  t.push_back(Row("RadioGroup_ff", T::Printout, C::Radio, "text printout", 88, 0, V::IndexPlus1,
                  {"with header", "header only page 1"}));
  t.push_back(Spin("SpinEdit_spacelines", T::Printout, "header space lines", 73, 0, 30));
  t.push_back(Spin("SpinEdit_linesperpage", T::Printout, "Max. lines per page for printer", 36, 1, 999));
  // The report devices' names (the report engine's list for device code 90).
  t.push_back(Row("ComboBox_ausdruckdefault", T::Printout, C::Combo, "output code", 74, 0, V::IndexPlus1,
                  {"Screen", "Text printer", "File", "Windows printer", "external word processor",
                   "TXT File", "HTML File"}));
  t.push_back(Row("CheckBox_ausdruckshowdialog", T::Printout, C::Check, "Show output code dialogue box", 75, 0,
                  V::Flag));
  t.push_back(Row("Edit_left", T::Printout, C::Edit, "left", 86, 0, V::Int, {}, LeftCheck));
  t.push_back(Row("Edit_top", T::Printout, C::Edit, "top", 86, 1, V::Int, {}, TopCheck));
  t.push_back(Row("Edit_width", T::Printout, C::Edit, "width", 86, 2, V::Int, {}, WidthCheck));
  t.push_back(Row("Edit_height", T::Printout, C::Edit, "height", 86, 3, V::Int, {}, HeightCheck));
  t.push_back(Row("ComboBox_textwindowsizecode", T::Printout, C::Combo, "Text window", 135, 0, V::Index,
                  {"Input", "Auto"}));
  // Settings
  t.push_back(Row("RadioGroup_chars", T::Settings, C::Radio, " Special characters ", 102, 0, V::Index,
                  {"\xC2\xB2  \xC2\xB5  \xC2\xB0", "2  u  deg"}));
  t.push_back(Row("RadioGroup_punktkomma", T::Settings, C::Radio, " Decimal sign CAD->TXT ", 78, 0,
                  V::IndexPlus1, {"x.xx", "x,xx"}));
  t.push_back(Hidden(Row("RadioGroup_ExcelDot", T::Settings, C::Radio, "Decimal sign Excel", 97, 0,
                         V::IndexPlus1, {"English x.xx", "German x,xx"})));
  t.push_back(Spin("SpinEdit_dezimalstellen", T::Settings, "digits for floating point numbers", 23, 2, 6));
  t.push_back(Row("ComboBox_unit", T::Settings, C::Combo, "Unit", 87, 0, V::Index, UnitNames()));
  t.push_back(Row("RadioGroup_hilfegrad", T::Settings, C::Radio, "Help level", 18, 0, V::Index,
                  {"0 : No info window", "1 : default help level", "2 : extended help, single input"}));
  t.push_back(Row("CheckBox_usereingabe", T::Settings, C::Check, "Enter user at start of program", 69, 0, V::Flag));
  t.push_back(Row("CheckBox_archivmode", T::Settings, C::Check, "Archive flag ?", 71, 0, V::Flag));
  t.push_back(Row("CheckBox_aktuellfile", T::Settings, C::Check, "actual." + ext + " ?", 115, 0, V::Not));
  t.push_back(Row("RadioGroup_ergebnisgrafik", T::Settings, C::Radio, "Result Screen", 108, 0, V::Index,
                  {"default", "Quick 1", "Quick 3", "Production drawing", "Diagram", "Drawing", "Quick 4"}));
  t.push_back(Row("CheckBox_saveMenuLanguage", T::Settings, C::Check, "Save Menu Language ?", 116, 0, V::Flag));
  t.push_back(Row("CheckBox_hidewarnings", T::Settings, C::Check, "Suppress hints and warnings", 128, 0, V::Flag));
  // external
  t.push_back(Row("ListBox_korvant", T::External, C::ListLine, "KORVANT Command Lines", 40, 0, V::Text));
  for (int k = 1; k <= 4; ++k)
    t.push_back(Row("ListBox_korvant", T::External, C::ListLine, "", 70, k, V::Text));
  t.push_back(Row("Edit_externhtml", T::External, C::Edit, "HTML Browser", 82, 0, V::Text));
  t.push_back(Row("Edit_externtxt", T::External, C::Edit, "word processor", 62, 0, V::Text));
  t.push_back(Row("Edit_handbuchdir", T::External, C::Edit,
                  foundation::ToScreenText(ProgramState.ProductName) + " E-Manual", 121, 0, V::Text));
  // Drawing
  t.push_back(Row("CheckBox_zeichveldrantitel", T::Drawing, C::Check,
                  "VELDRAN " + foundation::ToScreenText(ProgramState.ProgramTitle) + " V" +
                      ProgramState.ProgramVersion + " ?",
                  109, 0, V::Not));
  t.push_back(Row("CheckBox_zeichfilename", T::Drawing, C::Check, "file name ?", 110, 0, V::Not));
  t.push_back(Row("CheckBox_zeichdatum", T::Drawing, C::Check, "date ?", 111, 0, V::Not));
  t.push_back(Row("CheckBox_zeichlogo", T::Drawing, C::Check, "$logo_1.dx$ ?", 112, 0, V::Not));
  t.push_back(Row("CheckBox_zeichnungskopf", T::Drawing, C::Check, "Production drawing with header ?", 114, 0,
                  V::Not));
  t.push_back(Row("CheckBox_copyrightvermerk", T::Drawing, C::Check, "Copyright notice ?", 120, 0, V::Not));
  t.push_back(Row("CheckBox_zeichhead034", T::Drawing, C::Check, "$head_0.dx$, $head_3.dx$, $head_4.dx$ ?", 126,
                  0, V::Flag));
  t.push_back(Row("CheckBox_zeichinsert034", T::Drawing, C::Check,
                  "$insert_0.dx$, $insert_3.dx$, $insert_4.dx$ ?", 127, 0, V::Flag));
  t.push_back(Row("ComboBox_zeichnkopf", T::Drawing, C::Combo, "Drawing with header", 117, 0, V::Index,
                  {"DIN 6771 min.", "ISO 7200 Fig.1", "ISO 7200 Fig.2", "DIN 6771"}));
  t.push_back(Row("ComboBox_7200rand", T::Drawing, C::Combo, "sheet border", 122, 0, V::Index, {"5 mm", "10 mm"}));
  t.push_back(Row("ComboBox_index", T::Drawing, C::Combo, "Index", 96, 0, V::Index,
                  {"a,b,c...", "1,2,3...", "A,B,C...", "....."}));
  t.push_back(Row("Edit_freigabefeld", T::Drawing, C::Edit, "Drawing approved", 98, 0, V::OemText));
  t.push_back(Row("CheckBox_abc123", T::Drawing, C::Check, "ABCD-1234  Border line", 123, 0, V::Not));
  t.push_back(Row("CheckBox_mmscale", T::Drawing, C::Check, "mm Scale  Border line", 124, 0, V::Not));
  t.push_back(Row("CheckBox_aenderungen", T::Drawing, C::Check, "Show modifications ? ", 125, 0, V::Flag));
  t.push_back(Row("Edit_massfaktorconfig", T::Drawing, C::Edit, "Size coeff. Dimensioning", 105, 0, V::Real, {},
                  DimSizeCheck));
  return t;
}

}  // namespace

const char* SettingsTabName(SettingsTab tab) {
  static const char* const names[] = {"Tab_dir", "Tab_grafik", "Tab_cad", "Tab_color", "Tab_drucker",
                                      "Tab_textdruck", "Tab_einstellung", "Tab_extern", "Tab_zeichnung"};
  return names[static_cast<int>(tab)];
}

const char* SettingsTabCaption(SettingsTab tab) {
  static const char* const captions[] = {"Directories", "Graphics", "CAD", "Colour", "Printer",
                                         "Printout", "Settings", "external", "Drawing"};
  return captions[static_cast<int>(tab)];
}

const std::vector<SettingsControl>& SettingsControls() {
  // Labels name the product and the units: built anew whenever asked.
  static std::vector<SettingsControl> table;
  table = Build();
  return table;
}

const SettingsControl* FindSettingsControl(const std::string& name, int gridRow, int gridColumn) {
  for (const SettingsControl& c : SettingsControls())
    if (c.Name == name && c.GridRow == gridRow && c.GridColumn == gridColumn) return &c;
  return nullptr;
}

ControlValue FillControl(const SettingsControl& c) {
  ControlValue v;
  const ConfigRef ref = Ref(c);
  const int items = static_cast<int>(c.Items.size());
  switch (c.Conv) {
    case V::Text: v.Text = GetText(ref); break;
    case V::OemText: v.Text = foundation::ToScreenText(GetText(ref)); break;
    case V::Real: v.Text = foundation::RealStr(GetReal(ref)); break;
    case V::Int:
      v.Text = foundation::IntStr(GetInt(ref));
      v.Number = static_cast<int>(GetInt(ref));
      break;
    case V::Colour: v.Text = foundation::IntStr(GetInt(ref)); break;
    case V::Flag: v.Checked = GetInt(ref) != 0; v.Index = v.Checked ? 0 : 1; break;
    case V::Not: v.Checked = GetInt(ref) == 0; v.Index = v.Checked ? 0 : 1; break;
    case V::Degrees: v.Text = foundation::RealStr(GetReal(ref) * 180 / std::numbers::pi_v<Real>); break;
    case V::PixelsPlus1: v.Text = foundation::IntStr(GetInt(ref) + 1); break;
    case V::Index:
    case V::IndexPlus1: {
      // A value without an item selects nothing.
      const int64_t index = GetInt(ref) - (c.Conv == V::IndexPlus1 ? 1 : 0);
      v.Index = index >= 0 && index < items ? static_cast<int>(index) : -1;
      break;
    }
  }
  return v;
}

bool CheckControlText(const SettingsControl& c, const std::string& text, std::string* message) {
  if (c.Kind != C::Edit && c.Kind != C::GridCell) return true;
  // An edit's range is its row of the configuration form's field table; a grid cell (layer and
  // colour numbers) takes any number within the limit.
  constexpr Real kLimit = 1000000;
  Real min = -kLimit, max = kLimit;
  if (const foundation::FieldRange* r = c.Kind == C::Edit ? foundation::FindFieldRange("Tconfig", c.Name) : nullptr) {
    min = r->min;
    max = r->max;
  }
  switch (c.Conv) {
    case V::Real:
    case V::Degrees: break;
    case V::Int:
    case V::PixelsPlus1: {
      bool valid = text.find_first_not_of(" \t") == std::string::npos;
      const int32_t n = valid ? 0 : foundation::TextToInt(text, &valid);
      if (!valid) {
        *message = "Invalid Input \"" + text + "\" !";
        return false;
      }
      if (n < min || n > max) {
        *message = foundation::NamedValidDataMessage(c.Label, "", foundation::RealStr(min), foundation::RealStr(max));
        return false;
      }
      return true;
    }
    default: return true;
  }
  // A readable number outside the range: the message names the control by its label.
  constexpr Real kAny = std::numeric_limits<Real>::infinity();
  Real value = 0;
  if (!foundation::ReadTypedNumber(text, -kAny, kAny, &value, message, true)) return false;
  if (value >= min && value <= max) return true;
  *message = foundation::NamedValidDataMessage(c.Label, "", foundation::RealStr(min), foundation::RealStr(max));
  return false;
}

void StoreControl(const SettingsControl& c, const ControlValue& v) {
  const ConfigRef ref = Ref(c);
  if (c.Kind == C::ListLine) {
    // An edited line beyond the file's count raises the count, so that it is offered and saved.
    if (GetText(ref) != v.Text) SetPlotCommandLine(c.Entry == 40 ? 1 : c.Slot + 1, v.Text);
    return;
  }
  const auto toInt = [&] { return c.Kind == C::Spin ? v.Number : foundation::TextToInt(v.Text); };
  switch (c.Conv) {
    case V::Text: SetText(ref, v.Text); break;
    case V::OemText: SetText(ref, foundation::ScreenToOem(v.Text)); break;
    case V::Real: SetReal(ref, foundation::TextToReal(v.Text)); break;
    case V::Int: SetInt(ref, toInt()); break;
    case V::Colour: {
      bool valid = false;
      const int32_t colour = foundation::TextToInt(v.Text, &valid);
      if (valid && colour >= 0) SetInt(ref, colour & 0xFFFFFF);
      break;
    }
    case V::Flag:
    case V::Not: {
      const bool on = c.Kind == C::Radio ? v.Index == 0 : v.Checked;
      if (c.Kind == C::Radio && v.Index < 0) break;
      SetInt(ref, c.Conv == V::Flag ? on : !on);
      break;
    }
    case V::Degrees: SetReal(ref, foundation::TextToReal(v.Text) * std::numbers::pi_v<Real> / 180); break;
    case V::PixelsPlus1: {
      int64_t px = std::clamp<int64_t>(static_cast<int64_t>(foundation::TextToInt(v.Text)) - 1, 0, 5000);
      if (px == 0) px = c.Entry == 29 ? Screen().UsableWidth() : Screen().UsableHeight();
      SetInt(ref, px);
      break;
    }
    case V::Index:
    case V::IndexPlus1:
      // Nothing selected keeps the setting.
      if (v.Index >= 0) SetInt(ref, v.Index + (c.Conv == V::IndexPlus1 ? 1 : 0));
      break;
  }
  if (c.Check) c.Check();
}

std::vector<std::string> CadColorLines() {
  static const char* const names[] = {"red", "yellow", "green", "cyan", "blue", "magenta", "white", "dark blue",
                                      "dark green", "dark cyan", "dark red", "dark magenta", "brown",
                                      "light grey", "dark grey", "black"};
  std::vector<std::string> lines;
  for (int i = 1; i <= 16; ++i) lines.push_back(std::to_string(i) + " (" + names[i - 1] + ")");
  return lines;
}

int CadColorLine(int32_t colorNumber) {
  return colorNumber >= 1 && colorNumber <= 16 ? colorNumber - 1 : -1;
}

int32_t CadColorFromLine(int line, int32_t previous) {
  return line >= 0 && line < 16 ? line + 1 : previous;
}

void SetPlotCommandLine(int line, const std::string& text) {
  if (line < 1 || line > 5) return;
  CS.PlotCommandLines[static_cast<size_t>(line)] = text;
  if (line > 1 && CS.PlotCommandCount < line) CS.PlotCommandCount = static_cast<uint16_t>(line);
}

}  // namespace qir8::shell
