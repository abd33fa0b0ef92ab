/*
 * Checks that the controls of the settings dialogs and the entries of the configuration file
 * belong together. FillControl turns a setting into what a control shows and StoreControl takes it
 * back, with its checks; Entries() then writes the whole file and cuts it into lines per entry, so
 * that a test can see which entry a change reached. The settings live in records shared by the
 * whole program, so they are reset before each test and, in the round trip, before each control.
 * Further tests cover values without a matching item, rejected input, colour numbers and plot
 * lines beyond the count.
 */
#include "shell/settings_controls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "graphics/cad_state.h"
#include "graphics/display_list.h"
#include "graphics/print_settings.h"
#include "kernel/gear_records.h"
#include "shell/config_file.h"
#include "support/all_records.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"
#include "shell/settings_records.h"

namespace qir8::shell {
namespace {

namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;
using settings_testing::CS;
using settings_testing::GS;
using settings_testing::PR;

class SettingsControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qir8::testing::ResetAllRecords();
    dir_ = qir8::testing::MakeTempFolder("qir8_controls");
    InstallScreenMetrics(&screen_);
    ProgramState.ShortName = "qir8";
    CS.PlotCommandCount = 5;  // every plot line in the file
    ProgramState.GraphPixelsX = 1023;
    ProgramState.GraphPixelsY = 767;
    graphics::ResetGraphicsPalette();
  }
  // The installed metrics are a pointer to screen_, so they are taken out before the fixture and
  // its members go.
  void TearDown() override {
    InstallScreenMetrics(nullptr);
    fs::remove_all(dir_);
  }
  // The file's lines by entry number.
  std::map<int, std::vector<std::string>> Entries() {
    const std::string path = (dir_ / "t.cfg").string();
    EXPECT_TRUE(WriteConfigFileTo(path));
    const auto lines = qir8::testing::SplitCrLf(qir8::testing::ReadFileBytes(path));
    std::map<int, std::vector<std::string>> out;
    // Index of the first line of the current entry. The file carries no entry numbers that are
    // read here, so the walk relies on ConfigTable() listing the entries in file order; one wrong
    // length would shift all that follow.
    size_t at = 0;
    for (const ConfigEntry& e : ConfigTable()) {
      size_t n = (e.label ? 1 : 0);
      // The length of a plot block is read from the file: the number in its first line after the
      // label, if there is one, is added to the label's line. With a label and the number 5 the
      // entry takes 6 lines.
      if (e.kind == ConfigKind::PlotLines) n += static_cast<size_t>(foundation::TextToInt(lines[at + n]));
      else if (e.kind == ConfigKind::Fields4) n += 1;
      else n += static_cast<size_t>(e.count);
      out[e.number] = std::vector<std::string>(lines.begin() + at, lines.begin() + at + n);
      at += n;
    }
    return out;
  }
  fs::path dir_;
  FixedScreenMetrics screen_;
  qir8::testing::ScopedDialogs dialogs_;
};

// A value the control can show that differs from what it shows now.
ControlValue Changed(const SettingsControl& c, ControlValue v) {
  switch (c.Conv) {
    case Conversion::Flag:
    case Conversion::Not:
      // A flag can be shown as a tick or as a choice, so both fields change and the control finds
      // a new value in whichever it uses.
      v.Checked = !v.Checked;
      v.Index = v.Index == 0 ? 1 : 0;
      break;
    case Conversion::Index:
    // Nothing selected (-1) and the first item both go to 1, any other item to 0, so the result
    // always differs.
    case Conversion::IndexPlus1: v.Index = v.Index <= 0 ? 1 : 0; break;
    case Conversion::Int:
      // Number and Text both change, as a whole number may sit in a spin control or in a text
      // field. Min and Max are values the control accepts.
      v.Number = v.Number == c.Min ? c.Max : c.Min;
      v.Text = v.Text == "7" ? "8" : "7";
      if (c.Entry == 86) v.Text = v.Text == "60" ? "70" : "60";  // within the text window's limits
      break;
    case Conversion::Real:
    case Conversion::Degrees: v.Text = v.Text == "2.5" ? "3.5" : "2.5"; break;
    // The control shows one more than is stored: 801 is kept as 800, which differs from the 1023
    // and 767 the tests start with.
    case Conversion::PixelsPlus1: v.Text = "801"; break;
    case Conversion::Colour: v.Text = v.Text == "255" ? "65280" : "255"; break;
    default: v.Text += "X"; break;
  }
  return v;
}

// Each control reaches exactly the entry of the file it names: changing it changes that entry's
// lines and no other; filling and storing unchanged changes nothing.
TEST_F(SettingsControlsTest, EachControlReachesItsEntryAndRoundTrips) {
  const auto& controls = SettingsControls();
  ASSERT_GT(controls.size(), 150u);
  // The first pass lets the store step settle values it would adjust. Only then is the base taken,
  // so the second pass must leave the file exactly as it is.
  for (const SettingsControl& c : controls) StoreControl(c, FillControl(c));
  const auto base = Entries();
  for (const SettingsControl& c : controls) StoreControl(c, FillControl(c));
  EXPECT_EQ(Entries(), base) << "fill and store are not neutral";
  for (const SettingsControl& c : controls) {
    SCOPED_TRACE(c.Name + " " + std::to_string(c.GridRow) + "/" + std::to_string(c.GridColumn));
    // Each control starts from the same records, or a value changed for one would still be there
    // for the next. What SetUp sets after its reset has to be set again here.
    qir8::testing::ResetAllRecords();
    ProgramState.ShortName = "qir8";
    CS.PlotCommandCount = 5;
    ProgramState.GraphPixelsX = 1023;
    ProgramState.GraphPixelsY = 767;
    graphics::ResetGraphicsPalette();
    for (const SettingsControl& d : controls) StoreControl(d, FillControl(d));
    const auto before = Entries();
    const ControlValue shown = FillControl(c);
    StoreControl(c, Changed(c, shown));
    const auto after = Entries();
    std::vector<int> differing;
    for (const auto& [number, lines] : after)
      if (before.at(number) != lines) differing.push_back(number);
    // Exactly one entry may differ: an empty list means the change was not stored, a longer one
    // that it reached a foreign entry.
    EXPECT_EQ(differing, std::vector<int>{c.Entry});
    // The control shows what it stored.
    const ControlValue again = FillControl(c);
    // Compares the field this kind of control shows. Only a difference is asked for, so a text
    // that comes back in another format than it was typed still passes. Spin controls are left to
    // the entry check above.
    if (c.Kind == ControlKind::Check) {
      EXPECT_NE(again.Checked, shown.Checked);
    } else if (c.Kind == ControlKind::Radio || c.Kind == ControlKind::Combo) {
      EXPECT_NE(again.Index, shown.Index);
    } else if (c.Kind != ControlKind::Spin) {
      EXPECT_NE(again.Text, shown.Text);
    }
  }
}

// A file value without an item (unit system 7, text device 8) selects nothing, and nothing
// selected keeps the setting (the store once wrote -1, 65535 in a word, or 0).
TEST_F(SettingsControlsTest, ValueWithoutItemSelectsNothingAndKeepsTheSetting) {
  WinConfig.UnitSystem = 7;
  WinConfig.TextDevice = 8;
  for (const char* name : {"ComboBox_unit", "ComboBox_ausdruckdefault"}) {
    const SettingsControl* c = FindSettingsControl(name);
    ASSERT_NE(c, nullptr) << name;
    const ControlValue v = FillControl(*c);
    EXPECT_EQ(v.Index, -1) << name;
    StoreControl(*c, v);
  }
  EXPECT_EQ(WinConfig.UnitSystem, 7);
  EXPECT_EQ(WinConfig.TextDevice, 8);
}

// The store step's checks, with the text window height taken from the stored vertical pixels.
TEST_F(SettingsControlsTest, StoreChecks) {
  struct Case { const char* name; const char* text; };
  // The order counts: "Edit_y" is stored before "Edit_height", whose check uses the vertical
  // pixels stored by then.
  const Case cases[] = {{"Edit_x", "1024"}, {"Edit_y", "0"}, {"Edit_zoomfaktor", "0"},
                        {"Edit_panfaktor", "0"}, {"Edit_massfaktorconfig", "0.005"},
                        {"Edit_left", "-5"}, {"Edit_top", "451"}, {"Edit_width", "2000"},
                        {"Edit_height", "5000"}, {"Edit_textbreitenfaktor", "abc"}};
  for (const Case& k : cases) {
    const SettingsControl* c = FindSettingsControl(k.name);
    ASSERT_NE(c, nullptr) << k.name;
    ControlValue v;
    v.Text = k.text;
    StoreControl(*c, v);
  }
  EXPECT_EQ(ProgramState.GraphPixelsX, 1023);
  EXPECT_EQ(ProgramState.GraphPixelsY, screen_.usableHeight);  // "0": the usable screen height
  // A zoom factor of 0 ends as 1, while a pan step of 0 stands.
  EXPECT_EQ(GS.ZoomFactor, 1.0L);
  EXPECT_EQ(GS.PanStep, 0.0L);
  EXPECT_EQ(CS.DimSizeCoefficient, 1.0L);
  EXPECT_EQ(PR.TextWindowRect[0], 10);
  EXPECT_EQ(PR.TextWindowRect[1], 40);
  EXPECT_EQ(PR.TextWindowRect[2], 700);
  // The height 5000 is replaced by the stored vertical pixels + 1 - 20; with 767 stored it would
  // be 748.
  EXPECT_EQ(PR.TextWindowRect[3], screen_.usableHeight + 1 - 20);
  EXPECT_EQ(GS.GraphTextWidthFactor, 1.0L);
  // The next opening shows 1024 again.
  EXPECT_EQ(FillControl(*FindSettingsControl("Edit_x")).Text, "1024");
}

TEST_F(SettingsControlsTest, ColourPickerOutsideTheListKeepsTheNumber) {
  EXPECT_EQ(CadColorLines().front(), "1 (red)");
  EXPECT_EQ(CadColorLines().back(), "16 (black)");
  for (int32_t n : {0, 17, -3, 250}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(CadColorLine(n), -1);
    // Line -1 means no item is selected, and then the second argument, the number so far, comes
    // back.
    EXPECT_EQ(CadColorFromLine(CadColorLine(n), n), n);
  }
  EXPECT_EQ(CadColorFromLine(CadColorLine(5), 5), 5);
  EXPECT_EQ(CadColorFromLine(2, 5), 3);
}

// Editing plot line 4 of a file with one line raises the count: the line is saved and read back.
TEST_F(SettingsControlsTest, EditedPlotLineBeyondTheCountIsSaved) {
  CS.PlotCommandCount = 1;
  const SettingsControl* line4 = nullptr;
  for (const SettingsControl& c : SettingsControls())
    if (c.Name == "ListBox_korvant" && c.Entry == 70 && c.Slot == 3) line4 = &c;
  ASSERT_NE(line4, nullptr);
  ControlValue v;
  v.Text = "plotter /four";
  StoreControl(*line4, v);
  EXPECT_EQ(CS.PlotCommandCount, 4);
  WinConfig.ConfigDir = dir_.string();
  WriteConfigFile();
  // Clears line and count in memory, so that the values checked below can only come from the file.
  CS.PlotCommandLines[4].clear();
  CS.PlotCommandCount = 1;
  ASSERT_TRUE(ImportConfigFile((dir_ / "qir8.cfg").string()).ok);
  EXPECT_EQ(CS.PlotCommandLines[4], "plotter /four");
  EXPECT_EQ(CS.PlotCommandCount, 4);
}

}  // namespace
}  // namespace qir8::shell
