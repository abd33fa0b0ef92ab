// The window program as composed by WireGui: the menu items reach the real forms of the areas, an
// accepted input recalculates the set and the set drawings' quick view replaces the drawing, and
// a target not built yet still says so.
#include "app/gui_wiring.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/menu_texts.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/user_dialogs.h"
#include "graphics/display_list.h"
#include "graphics/qt/graphics_forms_qt.h"
#include "graphics/screen_draw.h"
#include "input/project_file.h"
#include "kernel/gear_records.h"
#include "shell/config_file.h"
#include "shell/main_menu.h"
#include "shell/menu_commands.h"
#include "shell/menu_slots.h"
#include "shell/menu_terms.h"
#include "shell/qt/main_window_qt.h"
#include "support/all_records.h"
#include "support/qt/gui_driver.h"
#include "support/qt/main_window_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"

namespace qir8::app {
namespace {

namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::WinConfig;
using qir8::testing::Click;
using qir8::testing::ModalDriver;
using qir8::testing::TypeInto;

class WiredWindowTest : public qir8::testing::MainWindowFixture {
 protected:
  WiredWindowTest() : MainWindowFixture("wired-") {}
  void SetUp() override {
    PrepareFoldersAndConfig("qir8_wired");
    WireGui();
    // The program's own dialogs are the graphics forms' Qt dialogs; the questions and notices of
    // this test are answered by a script instead.
    EXPECT_NE(dynamic_cast<graphics::qt::GraphicsQtDialogs*>(&foundation::Dialogs()), nullptr);
    foundation::InstallDialogs(&dialogs_);
    // Counts the quick views the set drawings draw.
    ASSERT_TRUE(foundation::ProgramHooks.RedrawQuickView);
    auto draw = foundation::ProgramHooks.RedrawQuickView;
    foundation::ProgramHooks.RedrawQuickView = [this, draw] {
      ++quickViews_;
      draw();
    };
    window_ = std::make_unique<shell::qt::Thh>();
  }
  void TearDown() override {
    window_.reset();
    UnwireGui();
    foundation::RemoveProcessTempFolder();
    shell::ResetMenuState();
    RemoveFolders();
  }
  // The strength input opens as one form only on a screen of at least 1024 x 750 (the offscreen
  // screen is 800 x 600); the window gives its own metrics back when it closes.
  void LargeScreen() { shell::InstallScreenMetrics(&largeScreen_); }
  ModalDriver::Answer Press(const char* button, const std::string& tag = "") {
    return [this, button, tag](QWidget* d) {
      if (!tag.empty()) Shot(tag);
      Click(d, button);
    };
  }

  int quickViews_ = 0;
  qir8::testing::ScriptedDialogs dialogs_;
  shell::FixedScreenMetrics largeScreen_;
};

// Each built target opens its own form from its menu item (closed with Esc); a target not built
// yet says so and stops the command.
TEST_F(WiredWindowTest, MenuItemsReachTheirRealForms) {
  Start();
  const struct {
    const char* menu;
    const char* item;
    const char* form;
  } cases[] = {
      {"mi_Edit", "mi_editPreDimensioning", "TForm_qir8vor"},
      {"mi_Edit", "mi_EditText", "TForm_qir8text"},
      {"mi_Edit", "mi_editAntrieb", "TForm_qir8antr"},
      {"mi_Edit", "mi_editVerzahnungswerkzeug", "TForm_qir8prof"},
      {"mi_Edit", "mi_editabmessungen", "TForm_qir8geo"},
      {"mi_Edit", "mi_EditMaterial", "TForm_qir8wst"},
      {"mi_Edit", "mi_editqualitaet", "TForm_qir8qual"},
      {"mi_Edit", "mi_editmessen", "TForm_qir8mes"},
      {"mi_file", "mi_fileOpenTable", "TForm_preview"},
      {"mi_file", "mi_fileprint", "TForm_printconf"},
      {"mi_file", "mi_fileConfig", "Tconfig"},
      {"mi_CAD", "mi_cadconfig", "TForm_qir1conf"},
      {"mi_Help", "mi_helpSysInfo", "TSysinfo"},
      {"mi_Help", "mi_HelpAbout", "TAboutBox"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    ProgramState.ModifiedFlag = 0;  // the project table would ask to save the changes first
    ModalDriver driver;
    driver.Next(c.form, [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    Choose(c.menu, c.item);
    EXPECT_TRUE(driver.Done());
  }
  EXPECT_FALSE(dialogs_.Showed("not available yet"));
  // The strength input: on the small offscreen screen the paged input (method list, then its first
  // page), on a large one the one-page form.
  {
    ModalDriver driver;
    driver.Next("TForm_qir8fs1", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    Choose("mi_Edit", "mi_editfestigkeit");
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(dialogs_.questions.back(), "calculation method");
  }
  LargeScreen();
  {
    ModalDriver driver;
    driver.Next("TForm_qir8fs0", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    Choose("mi_Edit", "mi_editfestigkeit");
    EXPECT_TRUE(driver.Done());
  }
  EXPECT_FALSE(dialogs_.Showed("not available yet"));
  // A target missing from the slot table says so and stops the command.
  const auto diagram = shell::MainMenuSlots.DrawMeshDiagram;
  shell::MainMenuSlots.DrawMeshDiagram = nullptr;
  window_->Action("mi_viewsicherheitSiPi")->trigger();
  shell::MainMenuSlots.DrawMeshDiagram = diagram;
  EXPECT_TRUE(dialogs_.Showed(": not available yet"));
  EXPECT_EQ(ProgramState.AbortFlag, 1);
}

// File > New through the real input forms: the set is calculated, the quick view replaces the
// drawing; saved under a new name and opened again, every input is what was typed.
TEST_F(WiredWindowTest, NewSaveAsOpenWithTheRealFormsScreenshot) {
  Start();
  LargeScreen();
  {
    ModalDriver driver;
    driver.Next("TForm_qir8vor", Press("Button_ok", "vor"));
    driver.Next("TForm_qir8text", [this](QWidget* d) {
      TypeInto(d, "Edit_bemerk1", "Flow set");
      Shot("text");
      Click(d, "Button_OK");
    });
    driver.Next("TForm_qir8antr", Press("Button_ok", "antr"));
    driver.Next("TForm_qir8prof", Press("Button_ok", "prof"));
    driver.Next("TForm_qir8geo", [this](QWidget* d) {
      TypeInto(d, "Edit_mn", "2.5");
      Shot("geo");
      Click(d, "Button_ok");
    });
    driver.Next("TForm_qir8wst", Press("Button_ok", "wst"));
    driver.Next("TForm_qir8qual", Press("Button_ok", "qual"));
    driver.Next("TForm_qir8mes", Press("Button_ok", "mes"));
    driver.Next("TForm_qir8fs0", [this](QWidget* d) {
      TypeInto(d, "Edit_kah", "1.25");
      TypeInto(d, "Edit_rzflank2", "3.5");
      Shot("fs0");
      Click(d, "Button_ok");
    });
    Keys(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(driver.Done());
  }
  // The chain runs to its end through the strength form; the set is calculated.
  EXPECT_FALSE(dialogs_.Showed("not available yet"));
  EXPECT_EQ(kernel::PairOperatingData.KAH, 1.25L);
  EXPECT_EQ(ProgramState.AbortFlag, 0);
  EXPECT_EQ(kernel::PairWorkData.mn, 2.5L);
  EXPECT_EQ(ProgramState.CommentLines[1], "Flow set");
  EXPECT_EQ(ProgramState.ModifiedFlag, 1);
  EXPECT_GE(quickViews_, 1);
  EXPECT_FALSE(graphics::GraphWindowState.DisplayList.empty()) << "the quick view is drawn";
  Shot("after-new");

  dialogs_.texts.push_back({true, Project("flow")});
  Choose("mi_file", "mi_FileSaveAs");
  ASSERT_TRUE(fs::exists(Project("flow")));
  EXPECT_EQ(window_->windowTitle(), "QIR8 - Ravigneux Gear Set  -  flow.qr8");
  const kernel::qir1type typed = kernel::GearSet;
  const kernel::PairWorkRecord typedPair = kernel::PairWorkData;

  {
    ModalDriver driver;
    driver.Next("TForm_qir8vor", Press("Button_cancel"));
    Keys(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(driver.Done());
  }
  EXPECT_EQ(window_->windowTitle(), "QIR8 - Ravigneux Gear Set");

  dialogs_.texts.push_back({true, Project("flow")});
  const int before = quickViews_;
  Keys(Qt::Key_O, Qt::ControlModifier);
  // The inputs of the forms come back as they were typed and stored.
  const kernel::qir1type& set = kernel::GearSet;
  EXPECT_EQ(set.zname, typed.zname);
  EXPECT_EQ(set.znr, typed.znr);
  EXPECT_EQ(set.extzname, typed.extzname);
  EXPECT_EQ(set.z, typed.z);
  // x(H) follows from the centre distance on every calculation: equal to its last digits only.
  for (int i : {1, 2, 3, 5}) EXPECT_EQ(set.x[i], typed.x[i]) << i;
  EXPECT_NEAR(static_cast<double>(set.x[4]), static_cast<double>(typed.x[4]), 1e-6)
      << static_cast<double>(set.x[4] - typed.x[4]);
  EXPECT_EQ(set.kmn, typed.kmn);
  EXPECT_EQ(set.b, typed.b);
  EXPECT_EQ(set.dB, typed.dB);
  EXPECT_EQ(set.HelixHand, typed.HelixHand);
  EXPECT_EQ(set.ToolProfileCode, typed.ToolProfileCode);
  EXPECT_EQ(set.haP0, typed.haP0);
  EXPECT_EQ(set.hfP0, typed.hfP0);
  EXPECT_EQ(set.rhofP0, typed.rhofP0);
  EXPECT_EQ(set.RzZ, typed.RzZ);
  EXPECT_EQ(set.RzZ[2], 3.5L);
  EXPECT_EQ(kernel::PairOperatingData.KAH, 1.25L);
  EXPECT_EQ(kernel::PairWorkData.mn, 2.5L);
  EXPECT_EQ(kernel::PairWorkData.alpha, typedPair.alpha);
  EXPECT_EQ(kernel::PairWorkData.beta, typedPair.beta);
  EXPECT_EQ(kernel::PairWorkData.PlanetCount, typedPair.PlanetCount);
  EXPECT_EQ(ProgramState.CommentLines[1], "Flow set");
  EXPECT_EQ(ProgramState.ModifiedFlag, 0);
  EXPECT_GT(quickViews_, before);
  EXPECT_EQ(window_->windowTitle(), "QIR8 - Ravigneux Gear Set  -  flow.qr8");
  EXPECT_EQ(WinConfig.RecentFileList[1], Project("flow"));

  // Edit > Strength on the opened file, then Save: written under its name without a question.
  {
    ModalDriver driver;
    driver.Next("TForm_qir8fs0", [](QWidget* d) {
      TypeInto(d, "Edit_kaf", "1.3");
      Click(d, "Button_ok");
    });
    Choose("mi_Edit", "mi_editfestigkeit");
    EXPECT_TRUE(driver.Done());
  }
  EXPECT_EQ(ProgramState.ModifiedFlag, 1);
  const size_t asked = dialogs_.questions.size();
  Keys(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ProgramState.ModifiedFlag, 0);
  EXPECT_EQ(dialogs_.questions.size(), asked);
  kernel::PairOperatingData.KAF = 0;
  input::LoadProjectFile(Project("flow"));
  EXPECT_EQ(kernel::PairOperatingData.KAF, 1.3L);
  Shot("final");
}

// A pick by path: a refused file lends neither its name nor its folder to the data on the screen.
TEST_F(WiredWindowTest, ProjectTablePickKeepsTheOldNameAfterARefusedFile) {
  Start();
  const std::string garbage = Project("garbage");
  {
    std::ofstream out(garbage, std::ios::binary);
    out << "\x01\x02 not a project";
  }
  const std::string dir = ProgramState.DataDir;
  ProgramState.CurrentFileName = "kept";
  EXPECT_FALSE(shell::OpenProjectPath(garbage));
  EXPECT_EQ(ProgramState.CurrentFileName, "kept");
  EXPECT_EQ(ProgramState.DataDir, dir);
}

// File > OpenTable: the save question comes first (Cancel: no table, nothing changed); while the
// table is open there is no current file and no drawing on the screen, its menus speak the menu
// language; a picked project is opened and named in the caption, and the recent files stay as
// they were.
TEST_F(WiredWindowTest, ProjectTableAsksFirstAndLeavesTheRecentFiles) {
  Start();
  ProgramState.CurrentFileName.clear();
  ProgramState.AbortFlag = 0;
  input::SaveProjectFile(Project("picked"));
  ASSERT_TRUE(fs::exists(Project("picked")));
  ProgramState.DataDir = fs::path(Project("picked")).parent_path().string() + "/";
  WinConfig.RecentFileList = {"", Project("older"), "", "", ""};
  ProgramState.CurrentFileName = "kept";
  ProgramState.ModifiedFlag = 1;
  graphics::ScreenDraw.Line(0, 0, 1, 1);
  ASSERT_FALSE(graphics::GraphWindowState.DisplayList.empty());
  dialogs_.yesNo.push_back('C');
  {
    ModalDriver driver;  // no table may open
    Choose("mi_file", "mi_fileOpenTable");
    EXPECT_TRUE(driver.seen.isEmpty()) << driver.seen.join(",").toStdString();
  }
  EXPECT_EQ(ProgramState.CurrentFileName, "kept");
  EXPECT_EQ(ProgramState.ModifiedFlag, 1);

  foundation::SetCommonMenuTexts(foundation::kLanguageGerman);
  dialogs_.yesNo.push_back('N');  // discard the changes
  ModalDriver driver;
  driver.Next("TForm_preview", [](QWidget* d) {
    EXPECT_EQ(ProgramState.CurrentFileName, "");
    EXPECT_TRUE(graphics::GraphWindowState.DisplayList.empty());
    EXPECT_EQ(qir8::testing::ChildAs<QMenu>(d, "mi_File")->title(), "&Datei");
    EXPECT_EQ(qir8::testing::ChildAs<QMenu>(d, "mi_Help")->title(), "&Hilfe");
    auto* grid = qir8::testing::ChildAs<QTableWidget>(d, "StringGrid1");
    for (int r = 0; r < grid->rowCount(); ++r)
      if (grid->item(r, 0)->text() == "picked.qr8") {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(r, 1)).center());
        return;
      }
    ADD_FAILURE() << "picked.qr8 not listed";
  });
  driver.Next("TForm_preview", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
  Choose("mi_file", "mi_fileOpenTable");
  foundation::SetCommonMenuTexts(foundation::kLanguageEnglish);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(ProgramState.CurrentFileName, "picked");
  EXPECT_EQ(ProgramState.ModifiedFlag, 0);
  EXPECT_EQ(WinConfig.RecentFileList[1], Project("older"));
  EXPECT_TRUE(WinConfig.RecentFileList[2].empty());
  EXPECT_EQ(window_->windowTitle(), "QIR8 - Ravigneux Gear Set  -  picked.qr8");
}

// The bundled example with View > Quick 3: the set drawings draw it into the main window.
TEST_F(WiredWindowTest, ExampleQuickThreeScreenshot) {
  Start();
  dialogs_.texts.push_back({true, std::string(QIR8_DATA_DIR) + "/example.qr8"});
  Keys(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(ProgramState.CurrentFileName, "example");
  graphics::GraphWindowModel().Clear();
  Choose("mi_View", "mi_viewquick3");
  EXPECT_FALSE(dialogs_.Showed("not available yet"));
  EXPECT_FALSE(graphics::GraphWindowState.DisplayList.empty());
  if (qir8::testing::RealDisplay()) {
    EXPECT_EQ(qir8::testing::SaveScreenshot(window_.get(), "shell", "example-quick3"), "");
  }
}

}  // namespace
}  // namespace qir8::app
