/*
 * Checks the main menu both as a table and as running commands. The rows from MainMenuTables give
 * names, parents, shortcuts and handlers, while the state read through MenuItem holds captions,
 * visibility and enabling, which depend on the language and on global records. RunMenuCommand
 * takes an item's name and ends in a function held in MainMenuSlots, so the tests put recording
 * lambdas there and compare the arguments that arrive. Outcomes come back through shared state:
 * the AbortFlag of the current calculation, the scripted dialogs' messages and the records of
 * kernel::Doc(). Because all of this is global, the fixture resets it around its tests.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "foundation/calc_messages.h"
#include "foundation/menu_texts.h"
#include "foundation/program_state.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "shell/menu_commands.h"
#include "shell/menu_slots.h"
#include "shell/menu_terms.h"
#include "support/all_records.h"
#include "support/scripted_dialogs.h"

namespace qir8::shell {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;

// Gives a test empty slots, fresh records and English captions (language 2). The order in SetUp
// matters: captions are composed from the texts loaded at the time of the call, so
// AssignMenuCaptions comes after both text tables and after the menu state is reset.
class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qir8::testing::ResetAllRecords();
    foundation::SetCommonMenuTexts(2);
    SetProgramMenuTexts(2);
    ClearMenuSlots();
    ResetMenuState();
    AssignMenuCaptions();
  }
  void TearDown() override {
    // Slots may still hold lambdas that captured locals of the test body by reference. Those
    // locals are gone once the body returns, so the slots are emptied before anything could run
    // them.
    ClearMenuSlots();
    foundation::SetCommonMenuTexts(2);
    SetProgramMenuTexts(2);
    ResetMenuState();
  }
  qir8::testing::ScopedDialogs scoped_;
  // Bound to a member of scoped_, so scoped_ must stay declared first: members are initialised in
  // declaration order.
  qir8::testing::ScriptedDialogs& dialogs_ = scoped_.dialogs;
};

// Needs no fixture, since it reads the tables alone and touches neither slots nor captions.
TEST(MainMenuTable, NamesAreUniqueAndParentsComeFirst) {
  // Shared across all tables, so names must be unique over the whole menu. The empty string is
  // entered at the start because it is the parent of top-level rows; it also makes a row with an
  // empty name fail as a duplicate.
  std::set<std::string> seen{""};
  for (const auto& table : MainMenuTables()) {
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.front().kind, MenuKind::Menu);
    EXPECT_STREQ(table.front().parent, "");
    for (const MenuRow& row : table) {
      SCOPED_TRACE(row.objectName);
      // Looked up before the row's own name is inserted, so a row that names itself as parent
      // fails here as well.
      EXPECT_TRUE(seen.count(row.parent)) << "parent " << row.parent << " not built before";
      EXPECT_TRUE(seen.insert(row.objectName).second) << "duplicate";
      // Holds in both directions: an Item without a handler fails, and so does a menu or other
      // kind of row that has one.
      EXPECT_EQ(row.handler != nullptr, row.kind == MenuKind::Item);
    }
  }
  // The count includes the empty starting entry, so passing means at least 200 distinct row names.
  EXPECT_GT(seen.size(), 200u);
}

TEST_F(MainMenuTest, ItemsCarryTheirShortcutsAndEnglishCaptions) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"mi_fileNew", "Ctrl+N", "&New..."},
      {"mi_fileOpen", "Ctrl+O", "&Open..."},
      {"mi_fileOpenTable", "", "&Open... (Table)"},
      {"mi_FileSave", "Ctrl+S", "&Save..."},
      {"mi_fileprint", "Ctrl+P", "&Print..."},
      {"mi_file3", "Shift+F3", "&3"},
      {"mi_fileexit", "", "E&xit"},
      {"mi_editqualitaet", "", "&Quality"},
      {"mi_editwaelzlagerPe", "", "&Roller bearing Pe"},
      {"mi_editberechnungsmethodefestigkeit", "", "&Calculation Method Strength"},
      {"mi_viewquick3", "", "Quick &3"},
      {"mi_viewplanetengetriebe0", "", "Ravigneaux &Planetary Gear (1+2)"},
      {"mi_viewanimationzahneingriff", "", "&Animation Tooth contact"},
      {"mi_viewAnimationplanetzahnraeder", "", "&Animation Planetary Gear Gear wheels"},
      {"mi_viewtabverzahnungpe", "", "Pe"},
      {"mi_viewspezifischesGleiten", "", "Specific &Sliding"},
      {"mi_cadzeichnungC", "", "&Drawing C"},
      {"mi_cadcarrier1", "", "Carrier 1 (i)"},
      {"mi_stlce", "", "e"},
      {"mi_documentation", "", "D&ocument"},
      {"mi_oleExportExcel", "", "Export QIR5 -> Excel"},
      {"mi_helplanguage", "", "Menu &Language"},
      {"mi_helphistorywww", "", "Order QIR8 (www)"},
      {"mi_viewErrorMessages", "", "&Error messages (0)"},
  };
  ProgramState.ProductName = "QIR8";
  // Composed again because the product name was set after SetUp: "Order QIR8 (www)" contains it.
  AssignMenuCaptions();
  for (const auto& [name, shortcut, caption] : cases) {
    SCOPED_TRACE(name);
    const MenuRow* row = FindMenuRow(name);
    ASSERT_NE(row, nullptr);
    // EXPECT_STREQ tells a null pointer from an empty string, so a row without a shortcut must
    // hold "" and not null.
    EXPECT_STREQ(row->shortcut, shortcut);
    // For this recent-file item the shortcut alone is compared; ShowRecentItems writes paths into
    // such captions, so the "&3" listed above is not checked.
    if (std::string(name) != "mi_file3") {
      EXPECT_EQ(MenuItem(name).caption, caption);
    }
  }
  // Items that are never visible are not built.
  EXPECT_EQ(FindMenuRow("mi_cadLastkollektiv"), nullptr);
}

TEST_F(MainMenuTest, EmptySlotSaysNotAvailableAndSetsAbortFlag) {
  // The result says that the name belongs to a runnable item, not that the command succeeded. It
  // is true here although the target is absent; the failure shows in AbortFlag.
  EXPECT_TRUE(RunMenuCommand("mi_viewquick3"));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  // The notice uses the caption without its access key mark: "Quick &3" becomes "Quick 3".
  EXPECT_TRUE(dialogs_.Showed("Quick 3: not available yet"));
  EXPECT_FALSE(RunMenuCommand("mi_View"));  // a menu runs nothing
}

// With no target registered and every dialog cancelled, each item of the drawing, STL, input and
// settings commands tells the user its target is not built instead of ending silently.
TEST_F(MainMenuTest, EveryItemWithoutItsTargetSaysSo) {
  // Compared exactly, including case, with a row's direct parent; rows deeper down need their own
  // submenu listed. A name that matches no row selects nothing without an error, which is why the
  // number of checked items is tested at the end.
  const std::set<std::string> parents = {
      "mi_Edit", "mi_editlastkollektiv", "mi_editwaelzlagerPi", "mi_editwaelzlagerPe",
      "mi_editberechnungsmethode", "STL1", "mi_stlCarrier", "mi_cadfertigungszeichnung",
      "mi_cadzahnluecke", "mi_cadzahnrad", "mi_cadcarrier", "mi_vieweingriff", "mi_viewzahn",
      "mi_viewzahnrad", "mi_viewbezugsprofil", "mi_viewfertigungszeichnung", "mI_viewtabelle",
      "mi_viewtabverzahnung", "mi_viewtabpruefmasse", "mi_viewtabtoleranzen",
      "mi_viewtabrollwinkel", "mi_viewspezifischesGleiten", "mi_viewsicherheit",
      "mi_viewlebensdauer", "mi_viewLastkollektiv", "mi_viewanimationzahneingriff",
      "mi_viewabmessungen", "mi_viewfestigkeit", "mi_documentation"};
  const std::set<std::string> others = {
      "mi_fileOpenTable", "mi_fileprint", "mi_fileConfig", "mi_viewquick", "mi_viewquick4",
      "mi_viewKutzbach", "mi_viewWolf", "mi_viewschaltstellungen", "mi_viewAnimationPlanet",
      "mi_viewAnimationplanetzahnraeder", "mi_cadquick3", "mi_cadvorderansicht", "mi_cadschnitt",
      "mi_cadconfig", "mi_helpSysInfo", "mi_HelpAbout", "mi_oleImportExcel"};
  int checked = 0;
  for (const auto& table : MainMenuTables())
    for (const MenuRow& row : table) {
      if (row.handler == nullptr || (!parents.count(row.parent) && !others.count(row.objectName)))
        continue;
      SCOPED_TRACE(row.objectName);
      // Without this, the notice of an earlier item would satisfy the check for the current one.
      dialogs_.messages.clear();
      // With the mark set, a command such as pre-dimensioning asks a question first. Clearing it
      // keeps a change left by one item from holding up the next.
      foundation::CurrentProject().ModifiedFlag = 0;
      RunMenuCommand(row.objectName);
      EXPECT_TRUE(dialogs_.Showed(": not available yet"));
      ++checked;
    }
  EXPECT_GT(checked, 100);
}

TEST_F(MainMenuTest, ViewArgumentsFollowTheMeshOfEachMember) {
  std::vector<std::tuple<uint16_t, uint16_t, uint16_t, uint16_t>> drawn;
  MainMenuSlots.DrawSetMemberDrawing = [&](uint16_t d, uint16_t k, uint16_t m, uint16_t mesh) {
    drawn.emplace_back(d, k, m, mesh);
  };
  // Columns are item, device, drawing, member and mesh. Members 2 to 5 are Pi, Pe, H and Se;
  // meshes 1 to 4 are Si-Pi, Pi-Pe, Pe-H and Se-Pe. The tooth data views use the member number
  // less one, so Pe (3) is shown from mesh 2. A 0 stands where a command passes no member or no
  // mesh, as in the contact view of mesh 4.
  const std::tuple<const char*, uint16_t, uint16_t, uint16_t, uint16_t> cases[] = {
      {"mi_viewtabverzahnungpe", 3, 7, 3, 2},  {"mi_viewtabverzahnungH", 3, 7, 4, 3},
      {"mi_viewtabverzahnungse", 3, 7, 5, 4},  {"mi_viewtabverzahnungPi", 3, 7, 2, 1},
      {"mi_viewtabrollwinkelSe", 3, 10, 5, 4}, {"mi_vieweingriffPeSe", 3, 1, 0, 4},
      {"mi_viewzahnseSe", 3, 2, 5, 0},         {"mi_cadzeichnungRadH", 0, 3, 4, 0},
      {"mi_cadzahnlueckePi", 0, 2, 2, 0},
  };
  for (const auto& [name, device, drawing, member, mesh] : cases) {
    SCOPED_TRACE(name);
    drawn.clear();
    RunMenuCommand(name);
    // Catches a missing call as well as a second one, and guards the access to drawn[0].
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], std::make_tuple(device, drawing, member, mesh));
  }
}

TEST_F(MainMenuTest, MeshDiagramsCarryTheirLabels) {
  std::vector<std::tuple<uint16_t, uint16_t, std::string>> calls;
  MainMenuSlots.DrawMeshDiagram = [&](uint16_t kind, uint16_t device, const std::string& label) {
    calls.emplace_back(kind, device, label);
  };
  RunMenuCommand("mi_viewsicherheitSePe");
  RunMenuCommand("mi_viewlebensdauersepeSePe");
  RunMenuCommand("mi_viewsicherheitSiPi");
  ASSERT_EQ(calls.size(), 3u);
  // The label's order belongs to the item, not to the mesh: Se and Pe read "Pe-Se" in the safety
  // diagram (kind 2) and "Se-Pe" in the life diagram (kind 1).
  EXPECT_EQ(calls[0], std::make_tuple(uint16_t{2}, uint16_t{3}, std::string("Pe-Se")));
  EXPECT_EQ(calls[1], std::make_tuple(uint16_t{1}, uint16_t{3}, std::string("Se-Pe")));
  EXPECT_EQ(calls[2], std::make_tuple(uint16_t{2}, uint16_t{3}, std::string("S-Pi")));
}

// Printout > Load Spectrum prints the set's load-spectrum printout (it opened an empty report).
TEST_F(MainMenuTest, LoadSpectrumPrintoutPrintsTheSpectrum) {
  int printed = 0;
  MainMenuSlots.PrintLoadSpectrum = [&] { ++printed; };
  RunMenuCommand("mi_viewprintlastkollektiv");
  EXPECT_EQ(printed, 1);
}

TEST_F(MainMenuTest, WheelSettingsStartWithConfigurationOneAndCancelDrawsNothing) {
  std::vector<uint16_t> sides;
  std::vector<uint16_t> configurationsSeen;
  bool cancel = false;
  MainMenuSlots.GearDrawingSettingsDialog = [&](uint16_t side) {
    sides.push_back(side);
    // Read on entry to the dialog, so it shows what the command prepared before the user could
    // change anything.
    configurationsSeen.push_back(kernel::Doc().PairWorkData.DrawingConfiguration);
    if (cancel) CurrentCalc().AbortFlag = 1;
  };
  int drawings = 0;
  std::vector<std::tuple<uint16_t, uint16_t, uint16_t>> wheels;
  // This slot and DrawEditedWheel raise the same counter, so an unchanged count means that neither
  // route has drawn.
  MainMenuSlots.DrawSetMemberDrawing = [&](uint16_t, uint16_t, uint16_t, uint16_t) { ++drawings; };
  MainMenuSlots.DrawEditedWheel = [&](uint16_t device, uint16_t member, uint16_t mesh) {
    wheels.emplace_back(device, member, mesh);
    ++drawings;
  };
  MainMenuSlots.PrepareStlToothOutput = [] { return true; };
  // Any value but 1 would do: the dialog can then see 1 only if the command has set it.
  kernel::Doc().PairWorkData.DrawingConfiguration = 4;
  RunMenuCommand("mi_cadzahnradSe");
  EXPECT_EQ(drawings, 1);
  // The wheel is drawn from the mesh whose settings were edited: Se from Se-Pe, Pe from Pe-H.
  RunMenuCommand("mi_cadzahnradPe");
  EXPECT_EQ(wheels, (std::vector<std::tuple<uint16_t, uint16_t, uint16_t>>{{0, 5, 4}, {0, 3, 3}}));
  // Two wheels have been drawn by now; the counter goes back to 1 as the baseline for the
  // cancelled and refused commands below.
  drawings = 1;
  kernel::Doc().PairWorkData.DrawingConfiguration = 3;
  cancel = true;
  RunMenuCommand("mi_stlH");
  EXPECT_EQ(drawings, 1) << "a cancelled STL ring gear writes nothing";
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  // One entry for each of Se, Pe and H. The last is 1 although 3 was stored just before, so the
  // command switches to 1 for the dialog and puts 3 back on cancel.
  EXPECT_EQ(configurationsSeen, (std::vector<uint16_t>{1, 1, 1}));
  EXPECT_EQ(kernel::Doc().PairWorkData.DrawingConfiguration, 3) << "a cancelled dialog changes no setting";
  // The STL check refusing ends the command too.
  cancel = false;
  MainMenuSlots.PrepareStlToothOutput = [] { return false; };
  RunMenuCommand("mi_stlsi");
  EXPECT_EQ(drawings, 1);
}

TEST_F(MainMenuTest, UpdateMenuStateFollowsMessagesSpectrumAndBearings) {
  UpdateMenuState();
  EXPECT_EQ(MenuItem("mi_viewErrorMessages").caption, "&Error messages (0)");
  EXPECT_FALSE(MenuItem("mi_viewErrorMessages").enabled);
  EXPECT_FALSE(MenuItem("mi_viewLastkollektiv").enabled);
  EXPECT_FALSE(MenuItem("mi_viewprintlastkollektiv").enabled);
  EXPECT_FALSE(MenuItem("mi_viewprintwaelzlager").enabled);
  foundation::CurrentCalc().CalcMessageList.Count = 2;
  // Three items without load changes (as a file may hold them) are no load steps: nothing to show.
  kernel::Doc().PairOperatingData.LoadSpectrumCount = 3;
  UpdateMenuState();
  EXPECT_FALSE(MenuItem("mi_viewLastkollektiv").enabled);
  EXPECT_FALSE(MenuItem("mi_viewprintlastkollektiv").enabled);
  // One entry with load changes within the count is enough: entry 2 of 3 enables both spectrum
  // items.
  kernel::Doc().GearSetData.StoredLoadSpectrum[2].N = 100000;
  UpdateMenuState();
  EXPECT_EQ(MenuItem("mi_viewErrorMessages").caption, "&Error messages (2)");
  EXPECT_TRUE(MenuItem("mi_viewErrorMessages").enabled);
  EXPECT_TRUE(MenuItem("mi_viewLastkollektiv").enabled);
  EXPECT_TRUE(MenuItem("mi_viewprintlastkollektiv").enabled);
}

// A caption reaches a screen reader with its access key: composed captions keep one (the first),
// in every menu language; a doubled "&&" is a literal '&' and stays.
TEST_F(MainMenuTest, EveryCaptionHasOneAccessKeyInEveryLanguage) {
  // Counts single '&' marks. "&1 /home/u/R&&D/a.qr8" gives 1: the first mark counts and the pair
  // is passed over.
  auto accessKeys = [](const std::string& caption) {
    int keys = 0;
    for (size_t i = 0; i < caption.size(); ++i) {
      if (caption[i] != '&') continue;
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        // Together with the loop's own step this skips both characters of the pair; otherwise the
        // second '&' would be counted as a key.
        ++i;
        continue;
      }
      ++keys;
    }
    return keys;
  };
  for (int language = 0; language <= 12; ++language) {
    SCOPED_TRACE(language);
    SetMenuLanguage(language);
    for (const auto& [name, state] : MenuState())
      EXPECT_LE(accessKeys(state.caption), 1) << name << ": " << state.caption;
  }
  SetMenuLanguage(2);
  // The loop ended in language 12, hence the return to English before exact texts are compared.
  EXPECT_EQ(MenuItem("mi_editberechnungsmethodeabmessungen").caption,
            "&Calculation Method Dimensions");
  EXPECT_EQ(MenuItem("mi_cadzeichnungRadSi").caption, "&Drawing Si");
  WinConfig.RecentFileList[1] = "/home/u/R&D/a.qr8";
  ShowRecentItems();
  EXPECT_EQ(MenuItem("mi_file1").caption, "&1 /home/u/R&&D/a.qr8");
}

TEST_F(MainMenuTest, LanguagesComposeCaptionsAndEnglishComesBack) {
  // Taken while SetUp's English captions are in place; the last loop compares every item with it
  // after the language changes.
  std::map<std::string, std::string> english;
  for (const auto& [name, state] : MenuState()) english[name] = state.caption;
  // Translation may be partial: language 12 gives a Chinese caption for one item and the English
  // "Tooth Contact" for another. The Korean caption carries its access key in brackets at the end.
  const std::tuple<int, const char*, const char*> cases[] = {
      {1, "mi_editqualitaet", "&Qualität"},
      {1, "mi_viewtabpruefmasse", "Prü&fmaße"},
      {1, "mi_editwaelzlagerPi", "&Wälzlager Pi"},
      {1, "mi_viewplanetengetriebe11", "Plus &Planetengetriebe (1)"},
      {6, "mi_viewlebensdauer", "VIDA ÚTIL"},
      {7, "mi_viewtabrollwinkel", "&Roll Angle"},
      {8, "mi_editlastkollektiv", "하중스펙트럼(&L)"},
      {12, "mi_viewzahnrad", "齿轮造型"},
      {12, "mi_vieweingriff", "Tooth Contact"},
  };
  for (const auto& [language, name, caption] : cases) {
    SCOPED_TRACE(name);
    SetMenuLanguage(language);
    EXPECT_EQ(MenuItem(name).caption, caption);
    // Switching also stores the choice in the configuration.
    EXPECT_EQ(WinConfig.MenuLanguage, language);
  }
  // French changes the common words only.
  SetMenuLanguage(2);
  // English has to come directly before: words that French does not replace keep the previous
  // language, so "&Quality" would otherwise not be certain after language 12.
  SetMenuLanguage(3);
  EXPECT_EQ(MenuItem("mi_editqualitaet").caption, "&Quality");
  EXPECT_EQ(MenuItem("mi_file").caption, "&Fichier");
  // Passing through German replaces the program's own words too, so the return to English has to
  // restore more than the common ones.
  SetMenuLanguage(1);
  SetMenuLanguage(2);
  for (const auto& [name, caption] : english) EXPECT_EQ(MenuItem(name).caption, caption) << name;
}

TEST_F(MainMenuTest, RecentItemsShowShortenedPathsWithAmpersandsDoubled) {
  // Entries are used from index 1, matching mi_file1. This path is short enough to appear whole,
  // with just its '&' doubled so that it is not taken for an access key.
  WinConfig.RecentFileList[1] = "/home/u/R&D/a.qr8";
  WinConfig.RecentFileList[2] = "/home/u/b.qr8";
  ShowRecentItems();
  EXPECT_TRUE(MenuItem("N35").visible);
  EXPECT_EQ(MenuItem("mi_file1").caption, "&1 /home/u/R&&D/a.qr8");
  EXPECT_TRUE(MenuItem("mi_file2").visible);
  EXPECT_FALSE(MenuItem("mi_file3").visible);
  WinConfig.RecentFileList = {};
  // The call must also hide what an earlier call showed, not merely leave empty entries out.
  ShowRecentItems();
  EXPECT_FALSE(MenuItem("N35").visible);
  EXPECT_FALSE(MenuItem("mi_file1").visible);
}

TEST_F(MainMenuTest, SpreadsheetItemsNeedASavedProjectFirst) {
  EXPECT_FALSE(MenuItem("mi_oleExportExcel").enabled);
  foundation::CurrentProject().CurrentFileName.clear();
  RunMenuCommand("mi_oleStartExcel");
  EXPECT_TRUE(dialogs_.Showed("You must save your input data before you can use Excel interface"));
  // The refused start leaves both items disabled; with a saved project the same command enables
  // them.
  EXPECT_FALSE(MenuItem("mi_oleExportExcel").enabled);
  EXPECT_FALSE(MenuItem("mi_oleImportExcel").enabled);
}

TEST_F(MainMenuTest, HelpAddressesWithoutSettingSayNoneIsSetUp) {
  RunMenuCommand("mi_helpwww");
  // A missing address counts as a failed command, so AbortFlag is set in addition to the notice.
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(dialogs_.Showed("No home page is set up"));
}

}  // namespace
}  // namespace qir8::shell
