// The window program as composed by WireGui: the menu items reach the real forms of the areas, an
// accepted input recalculates the set and the set drawings' quick view replaces the drawing, and
// a target not built yet still says so.
#include "app/gui_wiring.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/menu_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/qt/qt_user_dialogs.h"
#include "foundation/user_dialogs.h"
#include "graphics/cad_state.h"
#include "graphics/display_list.h"
#include "graphics/qt/graphics_forms_qt.h"
#include "graphics/screen_draw.h"
#include "graphics/screen_footer.h"
#include "drawings/qt/documentation_forms_qt.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "project/project_file.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "platform/file_io.h"
#include "platform/process.h"
#include "reports/gear_set_report.h"
#include "reports/report_engine.h"
#include "reports/spreadsheet.h"
#include "setdrawings/carrier_question.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings/set_views.h"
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
using foundation::CurrentCalc;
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
  // STL > Pi: the solid of Pi written to data/pi.stl, its questions answered as the other solids
  // of these tests are, the answers cleared after.
  void WriteStlOfPi() {
    const std::string stl = (root_ / "data" / "pi.stl").string();
    dialogs_.yesNo.assign(4, 'J');
    dialogs_.reals.assign(1, {true, 30.0L});
    dialogs_.texts.assign(1, {true, stl});
    Choose("STL1", "mi_stlpi");
    EXPECT_TRUE(fs::exists(stl));
    dialogs_.yesNo.clear();
    dialogs_.reals.clear();
    dialogs_.texts.clear();
  }
  ModalDriver::Answer Press(const char* button, const std::string& tag = "") {
    return [this, button, tag](QWidget* d) {
      if (!tag.empty()) Shot(tag);
      Click(d, button);
    };
  }

  // A click on the menu bar's menu, on its submenu, then on the submenu's item.
  void ChooseBelow(const char* menuName, const char* submenuName, const char* itemName) {
    QMenuBar* bar = window_->MainMenu1();
    QMenu* menu = window_->Menu(menuName);
    QMenu* submenu = window_->Menu(submenuName);
    ASSERT_NE(menu, nullptr) << menuName;
    ASSERT_NE(submenu, nullptr) << submenuName;
    ASSERT_NE(window_->Action(itemName), nullptr) << itemName;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(submenu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([submenu] { return submenu->isVisible(); }, 2000));
    QTest::mouseClick(submenu, Qt::LeftButton, {},
                      submenu->actionGeometry(window_->Action(itemName)).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000));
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
    foundation::CurrentProject().ModifiedFlag = 0;  // the project table would ask to save the changes first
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
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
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
  EXPECT_EQ(kernel::Doc().PairOperatingData.KAH, 1.25L);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(kernel::Doc().PairWorkData.mn, 2.5L);
  EXPECT_EQ(foundation::CurrentProject().CommentLines[1], "Flow set");
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);
  EXPECT_GE(quickViews_, 1);
  EXPECT_FALSE(graphics::GraphWindowState.DisplayList.empty()) << "the quick view is drawn";
  Shot("after-new");

  dialogs_.texts.push_back({true, Project("flow")});
  Choose("mi_file", "mi_FileSaveAs");
  ASSERT_TRUE(fs::exists(Project("flow")));
  EXPECT_EQ(window_->windowTitle(), "QIR8 - Ravigneux Gear Set  -  flow.qr8");
  const kernel::qir1type typed = kernel::Doc().GearSet;
  const kernel::PairWorkRecord typedPair = kernel::Doc().PairWorkData;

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
  const kernel::qir1type& set = kernel::Doc().GearSet;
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
  EXPECT_EQ(kernel::Doc().PairOperatingData.KAH, 1.25L);
  EXPECT_EQ(kernel::Doc().PairWorkData.mn, 2.5L);
  EXPECT_EQ(kernel::Doc().PairWorkData.alpha, typedPair.alpha);
  EXPECT_EQ(kernel::Doc().PairWorkData.beta, typedPair.beta);
  EXPECT_EQ(kernel::Doc().PairWorkData.PlanetCount, typedPair.PlanetCount);
  EXPECT_EQ(foundation::CurrentProject().CommentLines[1], "Flow set");
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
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
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);
  const size_t asked = dialogs_.questions.size();
  Keys(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  EXPECT_EQ(dialogs_.questions.size(), asked);
  kernel::Doc().PairOperatingData.KAF = 0;
  project::LoadProjectFile(Project("flow"));
  EXPECT_EQ(kernel::Doc().PairOperatingData.KAF, 1.3L);
  Shot("final");
}

// The template is one set: what the program starts with is what File > New lays out when every
// form is accepted as it comes (the pre-dimensioning works from the template's own wishes). The
// set calculates without Error, Fatal or face-width messages, its helix hand is given wherever it
// has a helix, and its material is one row of the material table.
TEST_F(WiredWindowTest, StartAndNewGiveTheOneTemplateSet) {
  Start();
  LargeScreen();
  const kernel::qir1type atStart = kernel::Doc().GearSet;
  const kernel::PairWorkRecord pairAtStart = kernel::Doc().PairWorkData;
  const kernel::GearSetDataRecord dataAtStart = kernel::Doc().GearSetData;
  auto messages = [] {
    std::vector<std::string> out;
    for (int i = 1; i <= foundation::CurrentCalc().CalcMessageList.Count; ++i)
      out.push_back(foundation::CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(i)]);
    return out;
  };
  const std::vector<std::string> startMessages = messages();
  for (const std::string& m : startMessages) {
    EXPECT_EQ(m.rfind("Error", 0), std::string::npos) << m;
    EXPECT_EQ(m.rfind("Fatal", 0), std::string::npos) << m;
    EXPECT_EQ(m.find("b min"), std::string::npos) << m;
  }
  EXPECT_EQ(CurrentCalc().FatalFlag, 0);
  for (int m = 1; m <= 5; ++m) {
    SCOPED_TRACE(m);
    if (pairAtStart.beta != 0) {
      EXPECT_GE(atStart.HelixHand[static_cast<size_t>(m)], 1);
    }
    // The material is one row of the bundled table: low carbon steel E335.
    EXPECT_EQ(atStart.MaterialName[static_cast<size_t>(m)], "E335");
    EXPECT_EQ(atStart.MaterialClass[static_cast<size_t>(m)], 1);
    EXPECT_EQ(atStart.HB[static_cast<size_t>(m)], 180);
    EXPECT_EQ(atStart.SigmaHlim[static_cast<size_t>(m)], 370);
    EXPECT_EQ(atStart.SigmaFE[static_cast<size_t>(m)], 302);
  }
  {
    ModalDriver driver;
    for (const char* form : {"TForm_qir8vor", "TForm_qir8text", "TForm_qir8antr", "TForm_qir8prof",
                             "TForm_qir8geo", "TForm_qir8wst", "TForm_qir8qual", "TForm_qir8mes"})
      driver.Next(form, Press(std::string(form) == "TForm_qir8text" ? "Button_OK" : "Button_ok"));
    driver.Next("TForm_qir8fs0", Press("Button_ok"));
    Keys(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(driver.Done());
  }
  const kernel::qir1type& set = kernel::Doc().GearSet;
  EXPECT_EQ(kernel::Doc().PairWorkData.mn, pairAtStart.mn);
  EXPECT_EQ(kernel::Doc().PairWorkData.beta, pairAtStart.beta);
  EXPECT_EQ(kernel::Doc().PairWorkData.alpha, pairAtStart.alpha);
  EXPECT_EQ(kernel::Doc().PairWorkData.PlanetCount, pairAtStart.PlanetCount);
  EXPECT_EQ(set.z, atStart.z);
  EXPECT_EQ(set.b, atStart.b);
  EXPECT_EQ(set.HelixHand, atStart.HelixHand);
  EXPECT_EQ(set.MaterialName, atStart.MaterialName);
  EXPECT_EQ(set.MaterialClass, atStart.MaterialClass);
  EXPECT_EQ(set.SigmaHlim, atStart.SigmaHlim);
  for (int m = 1; m <= 5; ++m)
    EXPECT_NEAR(static_cast<double>(set.x[static_cast<size_t>(m)]),
                static_cast<double>(atStart.x[static_cast<size_t>(m)]), 1e-4)
        << m;
  EXPECT_EQ(kernel::Doc().GearSetData.DriveIn, dataAtStart.DriveIn);
  EXPECT_EQ(kernel::Doc().GearSetData.DriveOut, dataAtStart.DriveOut);
  EXPECT_EQ(kernel::Doc().GearSetData.PIn, dataAtStart.PIn);
  EXPECT_EQ(kernel::Doc().GearSetData.nIn, dataAtStart.nIn);
  EXPECT_EQ(messages(), startMessages);
}

// File > New with wishes of its own (gear 1 = 3.2, gear 4 = 0.72, zH = 81, 3200 1/min, 120 kW) and
// every form accepted: the set laid out has shafts and pins of its own that fit its carrier, so its
// calculation replaces no shaft and warns of no carrier part, and names no Error.
TEST_F(WiredWindowTest, NewWithOwnWishesLaysOutShaftsThatFit) {
  Start();
  LargeScreen();
  {
    ModalDriver driver;
    driver.Next("TForm_qir8vor", [](QWidget* d) {
      TypeInto(d, "Edit_i1", "3.2");
      TypeInto(d, "Edit_i4", "0.72");
      TypeInto(d, "Edit_zh", "81");
      TypeInto(d, "Edit_nantr", "3200");
      TypeInto(d, "Edit_Pantr", "120");
      Click(d, "Button_ok");
    });
    for (const char* form : {"TForm_qir8text", "TForm_qir8antr", "TForm_qir8prof", "TForm_qir8geo",
                             "TForm_qir8wst", "TForm_qir8qual", "TForm_qir8mes", "TForm_qir8fs0"})
      driver.Next(form, Press(std::string(form) == "TForm_qir8text" ? "Button_OK" : "Button_ok"));
    Keys(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(driver.Done());
  }
  const kernel::qir1type& set = kernel::Doc().GearSet;
  ASSERT_EQ(set.z[kernel::kMemberH], -81);
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  const auto& list = CurrentCalc().CalcMessageList;
  for (int i = 1; i <= list.Count; ++i) {
    const std::string& m = list.Texts[static_cast<size_t>(i)];
    EXPECT_EQ(m.rfind("Error", 0), std::string::npos) << m;
    EXPECT_EQ(m.rfind("Warning: dsh", 0), std::string::npos) << m;
    for (const char* part : {" C-i ", " C-m ", " C-e "}) EXPECT_EQ(m.find(part), std::string::npos) << m;
  }
  // Every shaft and pin inside the root circle of its member.
  for (int k : {kernel::kMemberSi, kernel::kMemberPi, kernel::kMemberPe, kernel::kMemberSe}) {
    EXPECT_GT(set.dshMember[static_cast<size_t>(k)], 0) << k;
    EXPECT_LT(set.dshMember[static_cast<size_t>(k)], set.df[static_cast<size_t>(k)]) << k;
  }
}

// After a project is opened the View menu's message count is that of the list it shows.
TEST_F(WiredWindowTest, ErrorCountAfterReopenIsTheListShown) {
  Start();
  // A set with more messages than the example: the example's face widths halved.
  project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
  for (int m = 1; m <= 5; ++m) kernel::Doc().GearSet.b[static_cast<size_t>(m)] /= 4;
  kernel::CalcGearSet();
  const int narrow = foundation::CurrentCalc().CalcMessageList.Count;
  ASSERT_GT(narrow, 0);
  dialogs_.texts.push_back({true, Project("narrow")});
  Choose("mi_file", "mi_FileSaveAs");
  ASSERT_TRUE(fs::exists(Project("narrow")));
  fs::copy_file(std::string(QIR8_DATA_DIR) + "/example.qr8", Project("example"));
  for (const char* name : {"example", "narrow", "example"}) {
    SCOPED_TRACE(name);
    dialogs_.texts.push_back({true, Project(name)});
    Keys(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(foundation::CurrentProject().CurrentFileName, name);
    const std::string caption = window_->Action("mi_viewErrorMessages")->text().toStdString();
    kernel::CalcGearSet();  // what View > Error messages lists
    EXPECT_NE(caption.find("(" + std::to_string(foundation::CurrentCalc().CalcMessageList.Count) + ")"),
              std::string::npos)
        << caption;
  }
}

// A carrier drawing asks for the carrier's data in the input area's carrier form, which the program
// installs as the set drawings' carrier question: Esc draws nothing; without the wiring nothing is
// asked.
TEST_F(WiredWindowTest, CarrierDrawingAsksInTheCarrierForm) {
  Start();
  project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
  kernel::CalcGearSet();
  ASSERT_NE(setdrawings::InstalledCarrierQuestion(), nullptr);
  WinConfig.BatchCadOutput = 1;
  CurrentCalc().AbortFlag = 0;
  ModalDriver driver;
  driver.Next("TForm_qir8carr", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
  setdrawings::DrawSetSheet(graphics::kDeviceDxf, setdrawings::kSheetCarrierPart, 1);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  UnwireGui();
  EXPECT_EQ(setdrawings::InstalledCarrierQuestion(), nullptr);
  WireGui();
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
  foundation::CurrentProject().CurrentFileName = "kept";
  EXPECT_FALSE(shell::OpenProjectPath(garbage));
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "kept");
  EXPECT_EQ(ProgramState.DataDir, dir);
}

// File > OpenTable: the save question comes first (Cancel: no table, nothing changed); while the
// table is open the project keeps its name and its drawing, the table's menus speak the menu
// language; a picked project is opened and named in the caption, and the recent files stay as
// they were.
TEST_F(WiredWindowTest, ProjectTableAsksFirstAndLeavesTheRecentFiles) {
  Start();
  foundation::CurrentProject().CurrentFileName.clear();
  CurrentCalc().AbortFlag = 0;
  project::SaveProjectFile(Project("picked"));
  ASSERT_TRUE(fs::exists(Project("picked")));
  ProgramState.DataDir = fs::path(Project("picked")).parent_path().string() + "/";
  WinConfig.RecentFileList = {"", Project("older"), "", "", ""};
  foundation::CurrentProject().CurrentFileName = "kept";
  foundation::CurrentProject().ModifiedFlag = 1;
  graphics::ScreenDraw.Line(0, 0, 1, 1);
  ASSERT_FALSE(graphics::GraphWindowState.DisplayList.empty());
  dialogs_.yesNo.push_back('C');
  {
    ModalDriver driver;  // no table may open
    Choose("mi_file", "mi_fileOpenTable");
    EXPECT_TRUE(driver.seen.isEmpty()) << driver.seen.join(",").toStdString();
  }
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "kept");
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);

  foundation::SetCommonMenuTexts(foundation::kLanguageGerman);
  dialogs_.yesNo.push_back('N');  // discard the changes
  ModalDriver driver;
  driver.Next("TForm_preview", [](QWidget* d) {
    EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "kept");
    EXPECT_FALSE(graphics::GraphWindowState.DisplayList.empty());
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
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "picked");
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  EXPECT_EQ(WinConfig.RecentFileList[1], Project("older"));
  EXPECT_TRUE(WinConfig.RecentFileList[2].empty());
  EXPECT_EQ(window_->windowTitle(), "QIR8 - Ravigneux Gear Set  -  picked.qr8");
}

// The project table is a way to open, not to lose the name: closed without a choice, or after a
// pick of a file cut short, the open project keeps its name, title, mark, data and recent list;
// the cut file is named with its line as File > Open names it, and stays as it was.
TEST_F(WiredWindowTest, ProjectTableClosedOrRefusedKeepsTheOpenProject) {
  Start();
  fs::copy_file(std::string(QIR8_DATA_DIR) + "/example.qr8", Project("example"));
  {
    std::ifstream in(Project("example"), std::ios::binary);
    std::ofstream out(Project("cut"), std::ios::binary);
    std::string line;
    for (int k = 0; k < 100 && std::getline(in, line); ++k) out << line << '\n';
  }
  const std::string cutBytes = qir8::testing::ReadFileBytes(Project("cut"));
  ASSERT_TRUE(shell::OpenProjectPath(Project("example")));
  const auto recent = WinConfig.RecentFileList;
  const std::string title = window_->windowTitle().toStdString();
  ASSERT_NE(title.find("example.qr8"), std::string::npos);
  const std::string before = project::ProjectFingerprint(true);
  auto pick = [](const char* file) {
    return [file](QWidget* d) {
      auto* grid = qir8::testing::ChildAs<QTableWidget>(d, "StringGrid1");
      for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text() == file) {
          QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                            grid->visualItemRect(grid->item(r, 1)).center());
          return;
        }
      ADD_FAILURE() << file << " not listed";
    };
  };
  for (bool pickCut : {false, true}) {
    SCOPED_TRACE(pickCut ? "cut file picked" : "closed without a choice");
    dialogs_.messages.clear();
    ModalDriver driver;
    if (pickCut)
      driver.Next("TForm_preview", pick("cut.qr8"));
    else
      driver.Next("TForm_preview", [](QWidget* d) { d->close(); });  // the window's close box
    Choose("mi_file", "mi_fileOpenTable");
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "example");
    EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
    EXPECT_EQ(window_->windowTitle().toStdString(), title);
    EXPECT_EQ(WinConfig.RecentFileList, recent);
    EXPECT_EQ(project::ProjectFingerprint(true), before);
    if (pickCut) {
      EXPECT_TRUE(dialogs_.Showed("cut.qr8, line 101: "));
    } else {
      EXPECT_TRUE(dialogs_.messages.empty());
    }
  }
  EXPECT_EQ(qir8::testing::ReadFileBytes(Project("cut")), cutBytes);
  // After an edit, Exit asks to save under the project's name.
  foundation::CurrentProject().ModifiedFlag = 1;
  dialogs_.yesNo.push_back('C');
  window_->close();
  ASSERT_FALSE(dialogs_.questions.empty());
  EXPECT_NE(dialogs_.questions.back().find("Save file ("), std::string::npos) << dialogs_.questions.back();
  EXPECT_NE(dialogs_.questions.back().find("example.qr8) ?"), std::string::npos) << dialogs_.questions.back();
}

// The lines of two project texts that differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t line = 1, start = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] != b[i]) {
      const size_t endA = a.find('\n', i), endB = b.find('\n', i);
      return "line " + std::to_string(line) + ": " + a.substr(start, endA - start) + " -> " +
             b.substr(start, endB - start);
    }
    if (a[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  return a.size() == b.size() ? "" : "lengths differ";
}

// A cancelled output changes no setting: STL > Pi with its file dialog closed leaves line 287
// ("draw tooth root curve") FALSE and the project unmarked and writes nothing; the carrier's and
// the ring's solids (their data or settings taken with OK first) and a CAD gear wheel whose
// settings are cancelled leave the tooth-graphics switches as they were. A solid written leaves
// them as they were too (it is drawn with what a solid needs, for itself only), and marks nothing.
TEST_F(WiredWindowTest, CancelledOutputLeavesEverySetting) {
  Start();
  fs::copy_file(std::string(QIR8_DATA_DIR) + "/example.qr8", Project("example"));
  ASSERT_TRUE(shell::OpenProjectPath(Project("example")));
  kernel::PairWorkRecord& w = kernel::Doc().PairWorkData;
  ASSERT_EQ(w.DrawRootCurve, 0);
  w.DrawBody = 0;
  w.DrawingConfiguration = 2;
  const auto files = [this] {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root_ / "data")) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> filesBefore = files();
  const struct {
    const char* menu;
    const char* submenu;  // nullptr: the item is in menu itself
    const char* item;
    const char* form;      // a form shown first, or nullptr
    bool formOk;           // the form taken with OK (else Esc)
    bool wholeProject;     // nothing else may change either (the others load a mesh or the carrier's defaults)
  } cases[] = {
      {"STL1", nullptr, "mi_stlpi", nullptr, false, true},
      {"STL1", "mi_stlCarrier", "mi_stlci", "TForm_qir8carr", true, false},
      {"mi_CAD", "mi_cadzahnrad", "mi_cadzahnradPe", "TForm_qirconf", false, false},
      {"STL1", nullptr, "mi_stlH", "TForm_qirconf", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    foundation::CurrentProject().ModifiedFlag = 0;
    const std::string before = project::ProjectFingerprint(true);
    dialogs_.yesNo.assign(4, 'J');            // a helix angle question goes on
    dialogs_.reals.assign(2, {true, 30.0L});  // the solid's height
    dialogs_.texts.assign(1, {false, ""});    // the file dialog closed
    ModalDriver driver;
    if (c.form != nullptr)
      driver.Next(c.form, [&c](QWidget* d) {
        if (c.formOk)
          Click(d, "Button_ok");
        else
          QTest::keyClick(d, Qt::Key_Escape);
      });
    if (c.submenu != nullptr)
      ChooseBelow(c.menu, c.submenu, c.item);
    else
      Choose(c.menu, c.item);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    const kernel::PairWorkRecord& now = kernel::Doc().PairWorkData;
    EXPECT_EQ(now.DrawRootCurve, 0);
    EXPECT_EQ(now.DrawBody, 0);
    // The gear-wheel settings taken with OK store the configuration they show.
    if (!(c.formOk && std::string(c.form) == "TForm_qirconf")) {
      EXPECT_EQ(now.DrawingConfiguration, 2);
    }
    if (c.wholeProject) {
      EXPECT_EQ(dialogs_.texts.size(), 0u) << "the file dialog was not shown";
      EXPECT_EQ(FirstDifference(before, project::ProjectFingerprint(true)), "");
      EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
    }
  }
  dialogs_.yesNo.clear();
  dialogs_.reals.clear();
  dialogs_.texts.clear();
  EXPECT_EQ(files(), filesBefore);
  foundation::CurrentProject().ModifiedFlag = 0;
  WriteStlOfPi();
  EXPECT_EQ(kernel::Doc().PairWorkData.DrawRootCurve, 0);
  EXPECT_EQ(kernel::Doc().PairWorkData.DrawBody, 0);
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
}

// The gear-wheel settings (CAD > Gear wheels > H): the body ("draw bore ?") is the run's setting, held
// with the pair's drawing data and written to no file; the root curve is the project's, a line of its
// file. Cancel keeps both. OK with another body keeps it while the project is open: the project
// stays unmarked (a save would write the same file), and no view or solid changes it. OK with
// another root curve marks the project, and the saved file opened in a fresh document gives it
// back; opened again in the window, it gives what it gives there.
TEST_F(WiredWindowTest, GearWheelBodyIsTheRunsSettingAndTheRootCurveTheProjects) {
  Start();
  fs::copy_file(std::string(QIR8_DATA_DIR) + "/example.qr8", Project("example"));
  ASSERT_TRUE(shell::OpenProjectPath(Project("example")));
  const auto drawWheel = shell::MainMenuSlots.DrawEditedWheel;
  shell::MainMenuSlots.DrawEditedWheel = [](uint16_t, uint16_t, uint16_t) {};
  const auto toggle = [](QWidget* d, const char* name) {
    auto* box = qir8::testing::ChildAs<QCheckBox>(d, name);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
  };
  // The form of the ring's wheel: the boxes it shows, then its edits and OK (or Esc).
  // before: what a save writes (with the results) as the form shows, its mesh loaded.
  std::string before;
  const auto wheelSettings = [&](std::vector<const char*> toggled, bool ok, bool* body = nullptr) {
    ModalDriver driver;
    driver.Next("TForm_qirconf", [&](QWidget* d) {
      before = project::ProjectFingerprint(true);
      if (body != nullptr) *body = qir8::testing::ChildAs<QCheckBox>(d, "CheckBox_jaDrawBohrung")->isChecked();
      for (const char* name : toggled) toggle(d, name);
      if (ok)
        Click(d, "Button_ok");
      else
        QTest::keyClick(d, Qt::Key_Escape);
    });
    ChooseBelow("mi_CAD", "mi_cadzahnrad", "mi_cadzahnradH");
    EXPECT_TRUE(driver.Done());
  };
  const kernel::PairWorkRecord& w = kernel::Doc().PairWorkData;
  const uint8_t body = w.DrawBody, root = w.DrawRootCurve;
  foundation::CurrentProject().ModifiedFlag = 0;

  wheelSettings({"CheckBox_jaDrawBohrung", "CheckBox_fussausrundung_zeichnen"}, false);
  EXPECT_EQ(w.DrawBody, body);
  EXPECT_EQ(w.DrawRootCurve, root);
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);

  wheelSettings({"CheckBox_jaDrawBohrung"}, true);
  EXPECT_EQ(w.DrawBody, !body);
  EXPECT_EQ(w.DrawRootCurve, root);
  EXPECT_EQ(FirstDifference(before, project::ProjectFingerprint(true)), "");
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);

  // Views and a solid written: the body stays the one chosen.
  ChooseBelow("mi_View", "mi_viewzahnrad", "mi_viewzahnradH");
  ChooseBelow("mi_View", "mi_viewzahnrad", "mi_viewzahnradPi");
  ChooseBelow("mi_View", "mi_viewsicherheit", "mi_viewsicherheitSiPi");
  WriteStlOfPi();
  CurrentCalc().AbortFlag = 0;
  EXPECT_EQ(w.DrawBody, !body);
  EXPECT_EQ(w.DrawRootCurve, root);
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);

  // The form shows the run's body; the root curve changed marks the project, Ctrl+S saves it.
  bool shown = body;
  wheelSettings({"CheckBox_fussausrundung_zeichnen"}, true, &shown);
  EXPECT_EQ(shown, !body);
  EXPECT_EQ(w.DrawRootCurve, !root);
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);
  Keys(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  uint8_t freshBody = 2;
  {
    kernel::Document fresh;
    const kernel::DocumentScope scope(fresh);
    CurrentCalc().AbortFlag = 0;
    project::LoadProjectFile(Project("example"));
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_EQ(kernel::Doc().PairWorkData.DrawRootCurve, !root);
    freshBody = kernel::Doc().PairWorkData.DrawBody;
  }
  // The saved file opened again in this window gives what it gives in a fresh program: the root
  // curve the file's, the body the start value of a project opened (the file carries none).
  ASSERT_TRUE(shell::OpenProjectPath(Project("example")));
  EXPECT_EQ(kernel::Doc().PairWorkData.DrawRootCurve, !root);
  EXPECT_EQ(kernel::Doc().PairWorkData.DrawBody, freshBody);
  shell::MainMenuSlots.DrawEditedWheel = drawWheel;
}

// Edit > Input/Output, preset "3" (power sharing Input + Control), OK on the example; then views of a
// wheel, of a mesh's safety and of the set, a member's CAD drawing and a solid: the window's bearing
// page (loads, rating lives, messages) is the one its saved file gives, opened fresh.
// Under the preset the meshes do not roll (no speed): no mesh evaluates the spectrum, and the
// bearings take the nominal load, not the spectrum's mean left from the calculation before it.
TEST_F(WiredWindowTest, DrivePresetThenViewsAndDrawingsGiveTheSavedFilesBearingPage) {
  Start();
  fs::copy_file(std::string(QIR8_DATA_DIR) + "/example.qr8", Project("example"));
  ASSERT_TRUE(shell::OpenProjectPath(Project("example")));
  // The bearing pages on the TXT device, in a file beside the project.
  const auto bearingPage = [this] {
    auto& project = foundation::CurrentProject();
    const std::string name = project.CurrentFileName;
    project.CurrentFileName = (root_ / "data" / "bearings").string();
    WinConfig.ShowTextDeviceDialog = 0;
    WinConfig.TextDevice = reports::kDeviceTxtProject;
    fs::remove(project.CurrentFileName + ".txt");
    CurrentCalc().AbortFlag = 0;
    reports::PrintGearSetReport(6);
    const std::string text = qir8::testing::ReadFileBytes(project.CurrentFileName + ".txt");
    project.CurrentFileName = name;
    return text;
  };
  ModalDriver driver;
  driver.Next("TForm_qir8antr", [](QWidget* d) {
    Click(d, "Button_preset3");
    Click(d, "Button_ok");
  });
  Choose("mi_Edit", "mi_editAntrieb");
  ASSERT_TRUE(driver.Done());
  ASSERT_EQ(kernel::Doc().GearSetData.PowerSplit, 1);
  ChooseBelow("mi_View", "mi_viewzahnrad", "mi_viewzahnradPi");
  ChooseBelow("mi_View", "mi_viewsicherheit", "mi_viewsicherheitSiPi");
  ChooseBelow("mi_View", "mi_viewsicherheit", "mi_viewsicherheitPeH");
  ChooseBelow("mi_View", "mi_viewplanetengetriebe", "mi_viewplanetengetriebe0");
  {
    auto& project = foundation::CurrentProject();
    const std::string name = project.CurrentFileName;
    project.CurrentFileName = (root_ / "data" / "pe").string();
    CurrentCalc().AbortFlag = 0;
    setdrawings::DrawSetMemberDrawing(graphics::kDeviceDxf, 3, kernel::kMemberPe, 0);
    setdrawings::DrawSetFrontView(graphics::kDeviceDxf, 0);
    project.CurrentFileName = name;
  }
  WriteStlOfPi();
  const std::string window = bearingPage();
  ASSERT_FALSE(window.empty());
  Keys(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  std::string saved;
  {
    kernel::Document fresh;
    const kernel::DocumentScope scope(fresh);
    CurrentCalc().AbortFlag = 0;
    project::LoadProjectFile(Project("example"));
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    kernel::CalcGearSet();
    saved = bearingPage();
  }
  EXPECT_EQ(FirstDifference(saved, window), "");
}

// Document Setup left with OK without an edit: a link stored with a byte that is no UTF-8 (0xFC)
// keeps it, the project stays unmarked and the next save writes the link's bytes as they were.
TEST_F(WiredWindowTest, DocumentSetupOkWithoutAnEditKeepsTheLinksBytesAndTheMark) {
  Start();
  fs::copy_file(std::string(QIR8_DATA_DIR) + "/example.qr8", Project("example"));
  ASSERT_TRUE(shell::OpenProjectPath(Project("example")));
  const std::string link = "C:\\DOK\\M\xFC" "LLER.TXT";
  foundation::CurrentProject().DocumentLinkData.Links[1].File = link;
  foundation::CurrentProject().ModifiedFlag = 0;
  const std::string before = project::ProjectFingerprint(true);
  // The documentation forms as the program shows them; every other question stays scripted.
  struct LinksDialogs : qir8::testing::ScriptedDialogs {
    bool DocumentationForm(int form, int n) override { return drawings::qt::ShowDocumentationForm(form, n); }
  } linksDialogs;
  foundation::InstallDialogs(&linksDialogs);
  ModalDriver driver;
  driver.Next("TForm_confDoku", [](QWidget* d) { Click(d, "Button_ok"); });
  Choose("mi_documentation", "mi_DocumentSetup");
  EXPECT_TRUE(driver.Done());
  foundation::InstallDialogs(&dialogs_);
  EXPECT_EQ(foundation::CurrentProject().DocumentLinkData.Links[1].File, link);
  EXPECT_EQ(FirstDifference(before, project::ProjectFingerprint(true)), "");
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  Keys(Qt::Key_S, Qt::ControlModifier);
  EXPECT_NE(qir8::testing::ReadFileBytes(Project("example")).find("\r\n" + link + "\r\n"), std::string::npos);
}

// The mesh's drawing values the tooth graphics and gear wheel settings show, exactly.
std::vector<foundation::Real> DrawingValues() {
  const auto& p = kernel::Doc().PairWorkData;
  return {p.xeMean[1],          p.xeMean[2],     p.xevMean[1],          p.xevMean[2],
          p.DrawCentreDistance, p.DrawChordAngle, p.HoleCircleDiameter, p.HoleDiameter};
}

// Looking never changes the design: every form that shows project values, left with OK without an
// edit, keeps every value of the project bit for bit and leaves it unmarked (the drive form from
// the planetary animation too; a gear wheel loads its mesh into the current pair, which no save
// takes, and marks nothing), on the example and on the template; the drawing settings keep the
// mesh's drawing values they show as exactly, not as their rounded texts (the gear wheel's before
// it is drawn), and the configuration as it would be saved stays byte for byte; one edited value
// changes the project and marks it.
TEST_F(WiredWindowTest, OkWithoutAnEditKeepsEveryValueAndTheProjectUnmarked) {
  Start();
  LargeScreen();
  const struct {
    const char* menu;
    const char* item;
    const char* form;
    const char* ok;
    const char* submenu = nullptr;  // the item's own menu below menu
  } cases[] = {
      {"mi_View", "mi_viewAnimationPlanet", "TForm_qir8antr", "Button_ok"},
      {"mi_Edit", "mi_EditText", "TForm_qir8text", "Button_OK"},
      {"mi_Edit", "mi_editAntrieb", "TForm_qir8antr", "Button_ok"},
      {"mi_Edit", "mi_editVerzahnungswerkzeug", "TForm_qir8prof", "Button_ok"},
      {"mi_Edit", "mi_editabmessungen", "TForm_qir8geo", "Button_ok"},
      {"mi_Edit", "mi_EditMaterial", "TForm_qir8wst", "Button_ok"},
      {"mi_Edit", "mi_editqualitaet", "TForm_qir8qual", "Button_ok"},
      {"mi_Edit", "mi_editmessen", "TForm_qir8mes", "Button_ok"},
      {"mi_Edit", "mi_editfestigkeit", "TForm_qir8fs0", "Button_ok"},
      {"mi_CAD", "mi_cadconfig", "TForm_qir1conf", "Button_ok"},
      {"mi_file", "mi_fileConfig", "Tconfig", "Button_ok"},
      {"mi_CAD", "mi_cadzahnradH", "TForm_qirconf", "Button_ok", "mi_cadzahnrad"},
      {"mi_CAD", "mi_cadzahnradsi", "TForm_qirconf", "Button_ok", "mi_cadzahnrad"},
  };
  // With the text window sized automatically, the settings' OK lays it out for the screen; here it
  // already is, as the program's start does it.
  ASSERT_EQ(WinConfig.TextWindowSizeCode, 1);
  shell::DefaultTextWindow();
  // The configuration as it would be saved, byte for byte.
  const auto configBytes = [this] {
    const fs::path path = root_ / "check.cfg";
    EXPECT_TRUE(shell::WriteConfigFileTo(path.string()));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The drawing values as the gear wheel reaches its drawing; the drawing itself is not wanted here.
  std::vector<foundation::Real> drawn;
  const auto drawWheel = shell::MainMenuSlots.DrawEditedWheel;
  shell::MainMenuSlots.DrawEditedWheel = [&drawn](uint16_t, uint16_t, uint16_t) { drawn = DrawingValues(); };
  for (const char* project : {"example.qr8", "null.qr8"}) {
    foundation::CurrentProject().ModifiedFlag = 0;
    dialogs_.texts.push_back({true, std::string(QIR8_DATA_DIR) + "/" + project});
    Keys(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(foundation::CurrentProject().CurrentFileName + ".qr8", project);
    kernel::CalcGearSet();  // the results as the program computes them, not as the file rounds them
    CurrentCalc().AbortFlag = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(project) + " " + c.item);
      foundation::CurrentProject().ModifiedFlag = 0;
      // The measuring form's OK keeps the sizes it shows: it switches the calculation's own
      // proposal of them off. With that switch off already, its OK changes nothing.
      if (std::string(c.form) == "TForm_qir8mes") kernel::Doc().PairOperatingData.AutoMeasuringSizes = 0;
      const std::string before = project::ProjectFingerprint(true);
      const std::string config = configBytes();
      std::vector<foundation::Real> shown;
      drawn.clear();
      ModalDriver driver;
      driver.Next(c.form, [&c, &shown](QWidget* d) {
        shown = DrawingValues();
        Click(d, c.ok);
      });
      if (c.submenu != nullptr)
        ChooseBelow(c.menu, c.submenu, c.item);
      else
        Choose(c.menu, c.item);
      EXPECT_TRUE(driver.Done());
      // What a save writes stays bit for bit, the gear wheel's too, whose mesh is calculated before
      // its settings show (the current pair then holds that mesh); never marked.
      EXPECT_EQ(FirstDifference(before, project::ProjectFingerprint(true)), "");
      EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
      EXPECT_EQ(std::string(c.form) == "TForm_qirconf" ? drawn : DrawingValues(), shown);
      // The forms that show configuration values (the drawings, not these forms, keep their
      // aspect factor there).
      const std::string form = c.form;
      if (form == "Tconfig" || form == "TForm_qir1conf" || form == "TForm_qirconf") {
        EXPECT_EQ(FirstDifference(config, configBytes()), "");
      }
    }
  }
  shell::MainMenuSlots.DrawEditedWheel = drawWheel;
  EXPECT_FALSE(dialogs_.Showed("not available yet"));
  // One value typed: the project holds it and is marked.
  ModalDriver driver;
  driver.Next("TForm_qir8antr", [](QWidget* d) {
    TypeInto(d, "Edit_nantr", "1234");
    Click(d, "Button_ok");
  });
  Choose("mi_View", "mi_viewAnimationPlanet");
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(kernel::Doc().GearSetData.nIn, 1234);
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);
}

// Every form fits the screen (here the offscreen 800 x 600, smaller than the 1024 x 768 the
// program asks for) with OK and Cancel inside it and in view; a form too large for it scrolls.
// FontScalePercent scales the forms' font.
// A save never writes over what another window or program wrote since this window read or last
// wrote its file: File > Save (Ctrl+S) asks, naming the file, whether to overwrite (Yes), to save
// under another name (No: Save As) or to save nothing (Cancel). Two documents on one file save in
// both orders: the second save asks. A file another program changed keeping its size and its time
// is caught by its checksum; after an answered save the next one asks no more.
TEST_F(WiredWindowTest, SaveAsksBeforeWritingOverAFileChangedSinceItWasRead) {
  Start();
  const std::string p = Project("p");
  const std::string example = std::string(QIR8_DATA_DIR) + "/example.qr8";
  using Values = std::pair<foundation::Real, foundation::Real>;  // n in, T in (both typed)
  auto valuesIn = [](const std::string& path) {
    kernel::Document d = kernel::Doc();
    kernel::DocumentScope scope(d);
    CurrentCalc().AbortFlag = 0;
    project::LoadProjectFile(path);
    EXPECT_EQ(CurrentCalc().AbortFlag, 0) << path;
    return Values{kernel::Doc().GearSetData.nIn, kernel::Doc().GearSetData.TIn};
  };
  fs::copy_file(example, p, fs::copy_options::overwrite_existing);
  const Values original = valuesIn(p);
  ASSERT_NE(original.first, 2500);
  ASSERT_NE(original.second, 99);
  auto openInWindow = [&] {
    dialogs_.texts.push_back({true, p});
    Keys(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "p");
    EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  };
  // The window sets T in = 99 and saves with Ctrl+S; true when it was asked.
  auto windowSaves = [&](char answer) {
    kernel::Doc().GearSetData.TIn = 99;
    foundation::CurrentProject().ModifiedFlag = 1;
    if (answer != 0) dialogs_.yesNo.push_back(answer);
    const size_t asked = dialogs_.questions.size();
    Keys(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs_.yesNo.empty());
    return dialogs_.questions.size() > asked;
  };
  // The other window: a document of its own on the same file; it sets n in = 2500 and saves.
  kernel::Document other = kernel::Doc();
  auto otherLoads = [&] {
    kernel::DocumentScope scope(other);
    CurrentCalc().AbortFlag = 0;
    project::LoadProjectFile(p);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  };
  auto otherSaves = [&](char answer, bool* asked) {
    kernel::DocumentScope scope(other);
    kernel::Doc().GearSetData.nIn = 2500;
    if (answer != 0) dialogs_.yesNo.push_back(answer);
    const size_t before = dialogs_.questions.size();
    CurrentCalc().AbortFlag = 0;
    shell::SaveCurrentProject(p);
    *asked = dialogs_.questions.size() > before;
    return CurrentCalc().AbortFlag == 0;
  };
  auto askedAbout = [&](const std::string& path) {
    const std::string& q = dialogs_.questions.back();
    EXPECT_NE(q.find(path), std::string::npos) << q;
    EXPECT_NE(q.find("Overwrite it ?"), std::string::npos) << q;
  };
  {
    SCOPED_TRACE("the window saves first");
    openInWindow();
    otherLoads();
    EXPECT_FALSE(windowSaves(0));
    EXPECT_EQ(valuesIn(p), (Values{original.first, 99}));
    bool asked = false;
    EXPECT_FALSE(otherSaves('C', &asked));
    EXPECT_TRUE(asked);
    askedAbout(p);
    EXPECT_EQ(valuesIn(p), (Values{original.first, 99})) << "Cancel saves nothing";
  }
  {
    SCOPED_TRACE("the other window saves first");
    fs::copy_file(example, p, fs::copy_options::overwrite_existing);
    openInWindow();
    otherLoads();
    bool asked = true;
    EXPECT_TRUE(otherSaves(0, &asked));
    EXPECT_FALSE(asked);
    EXPECT_EQ(valuesIn(p), (Values{2500, original.second}));
    EXPECT_TRUE(windowSaves('C'));
    askedAbout(p);
    EXPECT_EQ(valuesIn(p), (Values{2500, original.second})) << "Cancel saves nothing";
    EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);
    // No: saved under another name; the file the other window wrote stays.
    dialogs_.texts.push_back({true, Project("mine")});
    EXPECT_TRUE(windowSaves('N'));
    EXPECT_EQ(valuesIn(p), (Values{2500, original.second}));
    EXPECT_EQ(valuesIn(Project("mine")), (Values{original.first, 99}));
    EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "mine");
    EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
    EXPECT_FALSE(windowSaves(0)) << "the file just written is the window's own";
  }
  {
    SCOPED_TRACE("another program changed the file, keeping its size and its time");
    openInWindow();  // p: n in = 2500
    const auto time = fs::last_write_time(p);
    std::string bytes = qir8::testing::ReadFileBytes(p);
    const size_t digit = bytes.rfind(".0000000");
    ASSERT_NE(digit, std::string::npos);
    bytes[digit - 1] = bytes[digit - 1] == '1' ? '2' : '1';
    {
      std::ofstream out(p, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    fs::last_write_time(p, time);
    EXPECT_TRUE(windowSaves('J'));
    askedAbout(p);
    EXPECT_EQ(valuesIn(p), (Values{2500, 99})) << "Yes overwrites";
    EXPECT_FALSE(windowSaves(0));
  }
}

// Cancel keeps what was stored: a project whose Si width is -5 (the default width, 15 mn; its set
// calculation stopped before it replaced the default) shows -5 in Dimensions; "b eff" stores the
// form, so the face-width form and Dimensions then show the default as 15 mn; Cancel there and
// Cancel in Dimensions leave the project as the file holds it, unmarked. Calc, then Cancel, stores
// nothing either; OK leaves the untouched width to the program, the default typed is stored.
TEST_F(WiredWindowTest, DimensionsAndFaceWidthCancelStoreNothing) {
  Start();
  const std::string p = Project("width");
  // The example with b Si = -5 and a negative density of Se: the set calculation that follows the
  // load stops at the density, before it would replace the default width by its value.
  ASSERT_TRUE(shell::OpenProjectPath(std::string(QIR8_DATA_DIR) + "/example.qr8"));
  kernel::Doc().GearSet.b[kernel::kMemberSi] = -5;
  kernel::Doc().GearSet.rho[kernel::kMemberSe] = -7.85L;
  CurrentCalc().AbortFlag = 0;
  project::SaveProjectFile(p);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  dialogs_.texts.push_back({true, p});
  Keys(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(foundation::CurrentProject().CurrentFileName, "width");
  ASSERT_EQ(kernel::Doc().GearSet.b[kernel::kMemberSi], -5);
  const foundation::Real mn = kernel::Doc().PairWorkData.mn;
  const QString shownDefault = QString::fromStdString(foundation::LengthStr(15 * mn));
  const std::string before = project::ProjectFingerprint(true);
  auto edit = [](QWidget* d, const char* name) { return qir8::testing::ChildAs<QLineEdit>(d, name)->text(); };
  for (const char* way : {"b eff, Cancel, Cancel", "Calc, Cancel"}) {
    SCOPED_TRACE(way);
    const bool beff = way[0] == 'b';
    ModalDriver driver;
    driver.Next("TForm_qir8geo", [&](QWidget* d) {
      EXPECT_EQ(edit(d, "Edit_b1"), QString::fromStdString(foundation::LengthStr(-5)));
      Click(d, beff ? "Button_beff" : "Button_rechnen");
      // The face-width form shows the default it works with; Calc shows the width as the set
      // calculation left it, which stops at the density before it forms the empty width.
      EXPECT_EQ(edit(d, "Edit_b1"), beff ? shownDefault : QString::fromStdString(foundation::LengthStr(-5)));
      Click(d, "Button_cancel");
    });
    if (beff) {
      driver.Next("TForm_qir8beff", [&](QWidget* d) {
        EXPECT_EQ(edit(d, "Edit_b1"), shownDefault);
        TypeInto(d, "Edit_b3", "13");
        Click(d, "Button_cancel");
      });
    }
    Choose("mi_Edit", "mi_editabmessungen");
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(kernel::Doc().GearSet.b[kernel::kMemberSi], -5);
    EXPECT_EQ(FirstDifference(before, project::ProjectFingerprint(true)), "");
    EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  }
  // OK with the width untouched leaves it to the program: the project keeps it empty and is not
  // marked; typed into (the default as shown), the width is the user's 15 mn.
  {
    ModalDriver driver;
    driver.Next("TForm_qir8geo", Press("Button_ok"));
    Choose("mi_Edit", "mi_editabmessungen");
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(kernel::Doc().GearSet.b[kernel::kMemberSi], -5);
    EXPECT_EQ(FirstDifference(before, project::ProjectFingerprint(true)), "");
    EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  }
  ModalDriver driver;
  driver.Next("TForm_qir8geo", [&](QWidget* d) {
    TypeInto(d, "Edit_b1", shownDefault);
    Click(d, "Button_ok");
  });
  Choose("mi_Edit", "mi_editabmessungen");
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(kernel::Doc().GearSet.b[kernel::kMemberSi], 15 * mn);
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);
  foundation::CurrentProject().ModifiedFlag = 0;
}

// A project named on the command line by a relative name (cd folder; qir8 ex.qr8) keeps that one
// name on every path that keeps it open: File > Open cancelled or refused, the project table closed
// with its close box, an Import KOL of a good or of a damaged file. The title, the drawing
// footers, the exit question and Save As's proposal name "ex.qr8", never "ex.qr8.qr8".
TEST_F(WiredWindowTest, ARelativeCommandLineNameStaysOneName) {
  const fs::path folder = root_ / "data";
  fs::copy_file(std::string(QIR8_DATA_DIR) + "/example.qr8", folder / "ex.qr8");
  {
    std::ofstream out(folder / "bad.qr8", std::ios::binary);
    out << "\x01\x02 not a project";
  }
  {
    std::ofstream out(folder / "good.kol", std::ios::binary);
    out << "Load Spectrum\r\n-------------\r\n0\r\n1\r\n1000000.0000000\r\n100.0000000\r\n";
  }
  {
    std::ofstream out(folder / "cut.kol", std::ios::binary);
    out << "Load Spectrum\r\n-------------\r\n0\r\n2\r\n1000.0000000\r\n";
  }
  struct BackHome {
    fs::path dir = fs::current_path();
    ~BackHome() {
      std::error_code ec;
      fs::current_path(dir, ec);
    }
  } home;
  fs::current_path(folder);
  ASSERT_TRUE(window_->FormCreate({"ex.qr8"}).runWindow);
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  auto oneName = [this](const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "ex.qr8");
    EXPECT_EQ(graphics::FooterFileText(), "ex.qr8");
    EXPECT_EQ(graphics::CurrentDataFileLabel(), "ex.qr8");
    EXPECT_EQ(window_->windowTitle().toStdString(), "QIR8 - Ravigneux Gear Set  -  ex.qr8");
  };
  oneName("the start");
  // Each path starts from the name as the command line gave it.
  auto asStarted = [] {
    foundation::CurrentProject().CurrentFileName = "ex.qr8";
    ProgramState.PathInFileName = 1;
    ProgramState.DataDir.clear();
  };
  ASSERT_EQ(ProgramState.PathInFileName, 1);
  ASSERT_EQ(ProgramState.DataDir, "");
  dialogs_.texts.push_back({false, ""});
  Keys(Qt::Key_O, Qt::ControlModifier);
  oneName("File > Open cancelled");
  asStarted();
  dialogs_.texts.push_back({true, (folder / "bad.qr8").string()});
  Keys(Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(dialogs_.Showed("bad.qr8"));
  oneName("File > Open of a damaged file");
  asStarted();
  {
    ModalDriver driver;
    driver.Next("TForm_preview", [](QWidget* d) { d->close(); });  // the window's close box
    Choose("mi_file", "mi_fileOpenTable");
    EXPECT_TRUE(driver.Done());
  }
  oneName("the project table closed");
  for (const char* kol : {"good.kol", "cut.kol"}) {
    SCOPED_TRACE(kol);
    asStarted();
    dialogs_.messages.clear();
    ModalDriver driver;
    const bool cut = std::string(kol) == "cut.kol";
    driver.Next("TForm_einarray", Press("Button_157"));  // load
    if (!cut) driver.Next("TForm_einarray", Press("Button_cancel"));  // a refused file ends the editor
    dialogs_.texts.push_back({true, (folder / kol).string()});
    ChooseBelow("mi_Edit", "mi_editlastkollektiv", "mi_editlastkollektivstandard");
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(dialogs_.Showed("cut.kol, line "), cut);
    oneName("Import KOL");
  }
  // After the last of them, Exit's question and Save As's proposal.
  foundation::CurrentProject().ModifiedFlag = 1;
  dialogs_.yesNo.push_back('C');
  EXPECT_FALSE(window_->close());
  ASSERT_FALSE(dialogs_.questions.empty());
  EXPECT_EQ(dialogs_.questions.back(), "Save file (ex.qr8) ?");
  dialogs_.texts.push_back({false, ""});
  Choose("mi_file", "mi_FileSaveAs");
  ASSERT_FALSE(dialogs_.saveProposals.empty());
  EXPECT_EQ(fs::path(dialogs_.saveProposals.back()).filename().string(), "ex.qr8");
  foundation::CurrentProject().ModifiedFlag = 0;
}

TEST_F(WiredWindowTest, EveryFormFitsTheScreenWithOkAndCancelInView) {
  Start();
  LargeScreen();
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
      {"mi_Edit", "mi_editfestigkeit", "TForm_qir8fs0"},
      {"mi_file", "mi_fileprint", "TForm_printconf"},
      {"mi_file", "mi_fileConfig", "Tconfig"},
      {"mi_CAD", "mi_cadconfig", "TForm_qir1conf"},
  };
  for (const int percent : {100, 150}) {
    WinConfig.FontScalePercent = percent;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.item) + " at " + std::to_string(percent) + "%");
      ModalDriver driver;
      driver.Next(c.form, [percent](QWidget* d) {
        QTest::qWait(20);  // what the form shows once shown
        const QRect screen = d->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(d->geometry()))
            << d->geometry().width() << " x " << d->geometry().height();
        for (const QString name : {"Button_ok", "Button_cancel"}) {
          auto* button = d->findChild<QWidget*>(name);
          if (button == nullptr) button = d->findChild<QWidget*>(name.toUpper().replace("BUTTON_", "Button_"));
          ASSERT_NE(button, nullptr) << name.toStdString();
          const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
          EXPECT_TRUE(screen.contains(global)) << name.toStdString();
          EXPECT_TRUE(button->isVisible()) << name.toStdString();
          EXPECT_EQ(button->visibleRegion().boundingRect().size(), button->size())
              << name.toStdString();
        }
        // Every radio button has its caption; a combo box too narrow for its texts opens a list
        // wide enough for them.
        for (auto* radio : d->findChildren<QRadioButton*>())
          EXPECT_FALSE(radio->text().trimmed().isEmpty()) << radio->objectName().toStdString();
        for (auto* combo : d->findChildren<QComboBox*>()) {
          int widest = 0;
          for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
          EXPECT_GE(std::max(combo->width(), combo->view()->minimumWidth()), widest)
              << combo->objectName().toStdString();
        }
        const qreal expected = QApplication::font().pointSizeF() * percent / 100.0;
        EXPECT_NEAR(d->font().pointSizeF(), expected, 0.01);
        QTest::keyClick(d, Qt::Key_Escape);
      });
      Choose(c.menu, c.item);
      EXPECT_TRUE(driver.Done());
    }
  }
  WinConfig.FontScalePercent = 100;
}

// The bundled example with View > Quick 3: the set drawings draw it into the main window.
TEST_F(WiredWindowTest, ExampleQuickThreeScreenshot) {
  Start();
  dialogs_.texts.push_back({true, std::string(QIR8_DATA_DIR) + "/example.qr8"});
  Keys(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(foundation::CurrentProject().CurrentFileName, "example");
  graphics::GraphWindowModel().Clear();
  Choose("mi_View", "mi_viewquick3");
  EXPECT_FALSE(dialogs_.Showed("not available yet"));
  EXPECT_FALSE(graphics::GraphWindowState.DisplayList.empty());
  if (qir8::testing::RealDisplay()) {
    EXPECT_EQ(qir8::testing::SaveScreenshot(window_.get(), "shell", "example-quick3"), "");
  }
}


// A file or folder made to take no writing: read-only permissions, and where they do not bind this
// process (the super-user) the immutable attribute as well. False when neither holds.
bool MakeUnwritable(const fs::path& path) {
  const bool folder = fs::is_directory(path);
  fs::permissions(path, folder ? fs::perms(0555) : fs::perms(0444));
  if (::access(path.c_str(), W_OK) != 0) return true;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  const bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                  (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
  ::close(fd);
  return ok;
}

void MakeWritable(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
  }
  std::error_code ec;
  fs::permissions(path, fs::is_directory(path, ec) ? fs::perms(0755) : fs::perms(0644), ec);
}

// A name refused or cancelled on any path that asks for one keeps the project's name and folder:
// Save As (too many dots, a folder that does not exist, Cancel), Export KOL, the report's and the
// drawing's file names. The title stays, File > Save then writes the project's own file without a
// question, and Exit asks about that file.
TEST_F(WiredWindowTest, ARefusedOrCancelledNameKeepsTheProjectsFile) {
  Start();
  const fs::path other = root_ / "other";
  fs::create_directories(other);
  fs::copy_file(std::string(QIR8_DATA_DIR) + "/example.qr8", Project("ex"));
  dialogs_.texts.push_back({true, Project("ex")});
  Keys(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(foundation::CurrentProject().CurrentFileName, "ex");
  const std::string dir = ProgramState.DataDir;
  const std::string title = window_->windowTitle().toStdString();
  foundation::CurrentProject().CommentLines[1] = "typed after the open";
  foundation::CurrentProject().ModifiedFlag = 1;
  auto unchanged = [&](const std::string& after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "ex");
    EXPECT_EQ(ProgramState.DataDir, dir);
    EXPECT_EQ(window_->windowTitle().toStdString(), title);
    EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);
    EXPECT_TRUE(fs::is_empty(other));
  };
  const struct {
    const char* what;
    bool chosen;
    std::string path;
    const char* said;
  } saveAs[] = {
      {"too many dots", true, (other / "a.b.qr8").string(), "not allowed (too many dots)"},
      {"no such folder", true, (root_ / "none" / "x.qr8").string(), "invalid file name"},
      {"cancelled", false, "", nullptr},
  };
  for (const auto& c : saveAs) {
    dialogs_.messages.clear();
    dialogs_.texts.push_back({c.chosen, c.path});
    Choose("mi_file", "mi_FileSaveAs");
    if (c.said != nullptr) {
      EXPECT_TRUE(dialogs_.Showed(c.said)) << c.what;
    }
    unchanged(std::string("Save As ") + c.what);
  }
  {
    ModalDriver driver;
    driver.Next("TForm_einarray", Press("Button_158"));  // save; the refused name ends the editor
    dialogs_.messages.clear();
    dialogs_.texts.push_back({true, (other / "a.b.kol").string()});
    ChooseBelow("mi_Edit", "mi_editlastkollektiv", "mi_editlastkollektivstandard");
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(dialogs_.Showed("not allowed (too many dots)"));
    foundation::CurrentProject().ModifiedFlag = 1;  // the spectrum editor marks what it stores
    unchanged("Export KOL refused");
  }
  {
    WinConfig.TextDevice = reports::kDeviceFile;
    dialogs_.messages.clear();
    dialogs_.texts.push_back({true, (other / "a.b.txt").string()});
    window_->Action("mi_printgeometrieplanetengetriebe")->trigger();
    EXPECT_TRUE(dialogs_.Showed("not allowed (too many dots)"));
    unchanged("the report's file name refused");
  }
  {
    dialogs_.messages.clear();
    dialogs_.yesNo.assign(4, 'J');
    dialogs_.reals.assign(2, {true, 30.0L});
    dialogs_.texts.assign(1, {true, (other / "a.b.stl").string()});
    Choose("STL1", "mi_stlpi");
    EXPECT_TRUE(dialogs_.Showed("not allowed (too many dots)"));
    dialogs_.yesNo.clear();
    dialogs_.reals.clear();
    foundation::CurrentProject().ModifiedFlag = 1;
    unchanged("the drawing's file name refused");
  }
  const size_t asked = dialogs_.questions.size();
  Keys(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(dialogs_.questions.size(), asked) << dialogs_.questions.back();
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  EXPECT_NE(qir8::testing::ReadFileBytes(Project("ex")).find("typed after the open"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(other));
  foundation::CurrentProject().ModifiedFlag = 1;
  dialogs_.yesNo.push_back('C');
  EXPECT_FALSE(window_->close());
  EXPECT_EQ(dialogs_.questions.back(), "Save file (" + Project("ex") + ") ?");
  foundation::CurrentProject().ModifiedFlag = 0;
}

// The name typed into the save dialog is the file's name, letter for letter ("ä b.qr8" on a file
// system that takes UTF-8): the file, the title and the recent entry, which opens it again.
TEST_F(WiredWindowTest, SaveAsWritesTheNameAsTyped) {
  Start();
  struct RealSaveDialog : qir8::testing::ScriptedDialogs {
    bool ChooseSaveFile(const std::string& caption, const std::string& filter, std::string* path) override {
      return foundation::qt::QtUserDialogs().ChooseSaveFile(caption, filter, path);
    }
  } real;
  foundation::InstallDialogs(&real);
  ProgramState.DataDir = (root_ / "data").string() + "/";
  {
    ModalDriver driver;
    driver.Next("SaveDialog", [](QWidget* d) {
      // The letter as a keyboard with it types it, then the rest.
      QWidget* edit = qir8::testing::Child(d, "fileNameEdit");
      TypeInto(d, "fileNameEdit", "");
      QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Adiaeresis, QString::fromUtf8("ä"), Qt::NoModifier);
      QTest::keyClicks(edit, " b.qr8");
      QTest::keyClick(edit, Qt::Key_Return);
    });
    Choose("mi_file", "mi_FileSaveAs");
    EXPECT_TRUE(driver.Done());
  }
  foundation::InstallDialogs(&dialogs_);
  const std::string typed = (root_ / "data" / "ä b.qr8").string();
  EXPECT_TRUE(fs::exists(typed));
  EXPECT_FALSE(fs::exists(root_ / "data" / " b.qr8"));
  EXPECT_EQ(window_->windowTitle().toStdString(), "QIR8 - Ravigneux Gear Set  -  ä b.qr8");
  EXPECT_EQ(WinConfig.RecentFileList[1], typed);
  foundation::CurrentProject().CurrentFileName.clear();
  Choose("mi_file", "mi_file1");
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "ä b");
}

// A click on the menu bar of a form (the spectrum table, the table window), then on its item.
void ChooseInForm(QWidget* form, const char* menuName, const char* itemName) {
  auto* bar = form->findChild<QMenuBar*>();
  auto* menu = form->findChild<QMenu*>(menuName);
  auto* action = form->findChild<QAction*>(itemName);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(menu, nullptr) << menuName;
  ASSERT_NE(action, nullptr) << itemName;
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000));
}

// A project opened by its bare name from its folder (as "qir8 ex.qr8" there). First every chooser
// the window opens from its menus and forms is cancelled in turn: File > Open and Save As, a
// drawing's and a printout's file, the spectrum table's import and export, the plot program's
// program and folder (CAD > Production drawing > Drawing Se sent to it), the settings' folders,
// programs, manual, export and import, the documentation links' program and file, and the table
// window's export and append. Then every save and drawing the window offers goes into the
// project's folder, or into the folder the user picked: File > Save As with nothing typed, with a
// bare name and with a path of another folder typed, every solid of STL, every drawing of the CAD
// menu as DXF, IGES and a text list, every printout as a file, TXT and HTML, the spectrum table's
// export, the table window's exports; the settings' export goes to the configuration's folder it
// proposes, and a drawing after a CAD folder picked in the settings into that folder. File > Save
// writes the project where it was read. The save choosers' answers are recorded and then cancelled,
// so that nothing is written wherever they would go (a drawing's chooser proposes the name without
// its extension, which the drawing adds).
TEST_F(WiredWindowTest, ACancelledChooserSendsNoSaveOutOfTheProjectFolder) {
  const fs::path work = root_ / "work";
  const fs::path picked = root_ / "picked";
  fs::create_directories(work);
  fs::create_directories(picked);
  fs::copy_file(std::string(QIR8_DATA_DIR) + "/example.qr8", work / "ex.qr8");
  struct WorkingFolder {
    fs::path was = fs::current_path();
    ~WorkingFolder() { fs::current_path(was); }
  } restore;
  fs::current_path(work);
  struct RealChoosers : qir8::testing::ScriptedDialogs {
    std::vector<std::string> chosen;  // what each save chooser returned, then cancelled
    graphics::qt::GraphicsQtDialogs real;
    bool ChooseSaveFile(const std::string& caption, const std::string& filter, std::string* path) override {
      std::string answer = *path;
      if (real.ChooseSaveFile(caption, filter, &answer)) chosen.push_back(answer);
      return false;
    }
    bool ChooseOpenFile(const std::string& caption, const std::string& filter, std::string* path) override {
      return real.ChooseOpenFile(caption, filter, path);
    }
    bool ChooseDirectory(const std::string& caption, std::string* dir) override {
      return real.ChooseDirectory(caption, dir);
    }
    bool PlotProgramForm(std::string* line) override { return real.PlotProgramForm(line); }
    bool DocumentationForm(int form, int n) override { return drawings::qt::ShowDocumentationForm(form, n); }
  } choosers;
  foundation::InstallDialogs(&choosers);
  ASSERT_TRUE(window_->FormCreate({"ex.qr8"}).runWindow);
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  ASSERT_EQ(foundation::CurrentProject().CurrentFileName, "ex.qr8");
  graphics::CadState.PlotCommandCount = 1;
  WinConfig.ShowTextDeviceDialog = 1;  // a printout asks for its device
  WinConfig.BrowserPath.clear();       // an HTML printout asks for its file
  const auto escape = [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); };
  const auto clear = [&choosers] {
    CurrentCalc().AbortFlag = 0;
    choosers.yesNo.clear();
    choosers.reals.clear();
    choosers.choices.clear();
    choosers.chosen.clear();
  };

  // Every chooser cancelled: the forms they open from are cancelled too.
  const struct {
    const char* what;
    std::function<void()> choose;
    std::function<void(ModalDriver&)> answer;
  } cancels[] = {
      {"File > Open", [this] { Keys(Qt::Key_O, Qt::ControlModifier); },
       [&](ModalDriver& d) { d.Next("OpenDialog", escape); }},
      {"File > Save As", [this] { Choose("mi_file", "mi_FileSaveAs"); },
       [&](ModalDriver& d) { d.Next("SaveDialog", escape); }},
      {"plot program: its program and folder", [this, &choosers] {
         choosers.choices.assign({4});  // KORVANT - Send to Printer/Plotter
         ChooseBelow("mi_CAD", "mi_cadfertigungszeichnung", "mi_cadzeichnungRadSe");
       },
       [&](ModalDriver& d) {
         d.Next("Form_confkorvant", [](QWidget* f) {
           Click(f, "Button_korvantpath");
           Click(f, "RadioGroup_d_2");  // to a file: its folder's "..." opens
           Click(f, "Button_outDir");
           Click(f, "Button_cancel");
         });
         d.Next("OpenDialog", escape);
         d.Next("DirectoryDialog", escape);
       }},
      {"CAD > Projection as DXF", [this, &choosers] {
         choosers.choices.assign({1});
         Choose("mi_CAD", "mi_cadvorderansicht");
       },
       [&](ModalDriver& d) { d.Next("SaveDialog", escape); }},
      {"STL > Si", [this, &choosers] {
         choosers.yesNo.assign(4, 'J');
         choosers.reals.assign(1, {true, 30.0L});
         Choose("STL1", "mi_stlsi");
       },
       [&](ModalDriver& d) { d.Next("SaveDialog", escape); }},
      {"printout to an HTML file", [this, &choosers] {
         choosers.choices.assign({7});
         ChooseBelow("mi_View", "mi_viewausdruck", "mi_printgeometriefestigkeit");
       },
       [&](ModalDriver& d) { d.Next("SaveDialog", escape); }},
      {"spectrum table: import and export", [this] { ChooseBelow("mi_Edit", "mi_editlastkollektiv", "mi_editlastkollektivtabelle"); },
       [&](ModalDriver& d) {
         d.Next("TForm_qirlk1", [](QWidget* f) {
           ChooseInForm(f, "mi_file", "mi_fileimport");
           ChooseInForm(f, "mi_file", "mi_fileExport");
           QTest::keyClick(f, Qt::Key_Escape);
         });
         d.Next("OpenDialog", escape);
         d.Next("SaveDialog", escape);
       }},
      {"settings: folders, programs, manual, export, import", [this] { Choose("mi_file", "mi_fileConfig"); },
       [&](ModalDriver& d) {
         d.Next("Tconfig", [](QWidget* f) {
           for (const char* b : {"Button_dirdata", "Button_dircad", "Button_dirplt", "Button_externhtml",
                                 "Button_handbuchdir", "Button_export", "Button_import"})
             Click(f, b);
           Click(f, "Button_cancel");
         });
         for (const char* c : {"DirectoryDialog", "DirectoryDialog", "DirectoryDialog", "OpenDialog",
                               "OpenDialog", "SaveDialog", "OpenDialog"})
           d.Next(c, escape);
       }},
      {"documentation links: program and file", [this] { Choose("mi_documentation", "mi_DocumentSetup"); },
       [&](ModalDriver& d) {
         d.Next("TForm_confDoku", [](QWidget* f) {
           Click(f, "Button_prog1");
           Click(f, "Button_file1");
           Click(f, "Button_cancel");
         });
         d.Next("OpenDialog", escape);
         d.Next("OpenDialog", escape);
       }},
      {"table window: exports and appends", [this] { Choose("mi_database", "mi_dbfmaterial"); },
       [&](ModalDriver& d) {
         d.Next("Tdbf4", [](QWidget* f) {
           for (const char* item : {"mi_fileExportHtml", "mi_fileSaveAsDelimited", "mi_fileAppenddbf",
                                    "mi_fileAppendDelimited"})
             ChooseInForm(f, "mi_File", item);
           QTest::keyClick(f, Qt::Key_Escape);
         });
         for (const char* c : {"SaveDialog", "SaveDialog", "OpenDialog", "OpenDialog"}) d.Next(c, escape);
       }},
  };
  for (const auto& c : cancels) {
    SCOPED_TRACE(c.what);
    ModalDriver driver;
    c.answer(driver);
    c.choose();
    EXPECT_TRUE(driver.Done()) << driver.seen.join(", ").toStdString();
    EXPECT_TRUE(choosers.chosen.empty());
    EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "ex.qr8");
    clear();
  }

  // Every save and drawing afterwards, with its chooser answered by Enter (after a name typed).
  struct Save {
    std::string what;
    std::function<void()> choose;
    std::string typed;
    std::string saved;
    const char* form = nullptr;  // the form the chooser opens from, left after it
    std::function<void(QWidget*)> inForm = nullptr;
    const char* first = nullptr;  // a form before the chooser, left with OK
  };
  std::vector<Save> saves = {
      {"Save As", [this] { Choose("mi_file", "mi_FileSaveAs"); }, "", (work / "ex.qr8").string()},
      {"Save As, a bare name", [this] { Choose("mi_file", "mi_FileSaveAs"); }, "other.qr8",
       (work / "other.qr8").string()},
      {"Save As, another folder typed", [this] { Choose("mi_file", "mi_FileSaveAs"); },
       (picked / "p.qr8").string(), (picked / "p.qr8").string()},
      {"spectrum table: export",
       [this] { ChooseBelow("mi_Edit", "mi_editlastkollektiv", "mi_editlastkollektivtabelle"); }, "",
       (work / "ex.kol").string(), "TForm_qirlk1",
       [](QWidget* f) { ChooseInForm(f, "mi_file", "mi_fileExport"); }},
      {"table window: HTML", [this] { Choose("mi_database", "mi_dbfmaterial"); }, "", "", "Tdbf4",
       [](QWidget* f) { ChooseInForm(f, "mi_File", "mi_fileExportHtml"); }},
      {"table window: delimited", [this] { Choose("mi_database", "mi_dbfmaterial"); }, "x.txt",
       (work / "x.txt").string(), "Tdbf4", [](QWidget* f) { ChooseInForm(f, "mi_File", "mi_fileSaveAsDelimited"); }},
      {"settings: export", [this] { Choose("mi_file", "mi_fileConfig"); }, "",
       (root_ / "cfg" / "qir8.cfg").string(), "Tconfig", [](QWidget* f) { Click(f, "Button_export"); }},
  };
  for (const char* stl : {"mi_stlsi", "mi_stlpi", "mi_stlPe", "mi_stlH", "mi_stlSe"}) {
    saves.push_back({std::string("STL > ") + stl, [this, &choosers, stl] {
                       choosers.yesNo.assign(4, 'J');
                       choosers.reals.assign(1, {true, 30.0L});
                       Choose("STL1", stl);
                     }, "", (work / "ex").string(), nullptr, nullptr,
                     std::string(stl) == "mi_stlH" ? "TForm_qirconf" : nullptr});
  }
  const struct {
    const char* submenu;  // nullptr: on the CAD menu itself
    const char* item;
    const char* first;  // the drawing's own form, left with OK
  } drawings[] = {
      {nullptr, "mi_cadvorderansicht", nullptr},
      {nullptr, "mi_cadschnitt", nullptr},
      {nullptr, "mi_cadplanetengetriebe", nullptr},
      {"mi_cadfertigungszeichnung", "mi_cadzeichnungRadSi", nullptr},
      {"mi_cadfertigungszeichnung", "mi_cadzeichnungRadPi", nullptr},
      {"mi_cadfertigungszeichnung", "mi_cadzeichnungRadPe", nullptr},
      {"mi_cadfertigungszeichnung", "mi_cadzeichnungRadH", nullptr},
      {"mi_cadfertigungszeichnung", "mi_cadzeichnungRadSe", nullptr},
      {"mi_cadfertigungszeichnung", "mi_cadzeichnungC", nullptr},
      {"mi_cadfertigungszeichnung", "mi_cadzeichnunggetriebe", nullptr},
      {"mi_cadzahnluecke", "mi_cadzahnlueckeSi", nullptr},
      {"mi_cadzahnluecke", "mi_cadzahnlueckePi", nullptr},
      {"mi_cadzahnluecke", "mi_cadzahnlueckePe", nullptr},
      {"mi_cadzahnluecke", "mi_cadzahnlueckeH", nullptr},
      {"mi_cadzahnluecke", "mi_cadzahnlueckeSe", nullptr},
      {"mi_cadzahnrad", "mi_cadzahnradsi", "TForm_qirconf"},
      {"mi_cadzahnrad", "mi_cadzahnradpi", "TForm_qirconf"},
      {"mi_cadzahnrad", "mi_cadzahnradPe", "TForm_qirconf"},
      {"mi_cadzahnrad", "mi_cadzahnradH", "TForm_qirconf"},
      {"mi_cadzahnrad", "mi_cadzahnradSe", "TForm_qirconf"},
      {"mi_cadcarrier", "mi_cadcarrier1", "TForm_qir8carr"},
      {"mi_cadcarrier", "mi_cadCarrier2", "TForm_qir8carr"},
      {"mi_cadcarrier", "mi_cadCarrier3", "TForm_qir8carr"},
  };
  for (const auto& [device, name] : {std::pair{1, "DXF"}, std::pair{2, "IGES"}, std::pair{5, "text list"}}) {
    for (const auto& dr : drawings) {
      saves.push_back({std::string(dr.item) + " as " + name, [this, &choosers, dr, device = device] {
                         choosers.choices.assign({device});
                         if (dr.submenu)
                           ChooseBelow("mi_CAD", dr.submenu, dr.item);
                         else
                           Choose("mi_CAD", dr.item);
                       }, "", (work / "ex").string(), nullptr, nullptr, dr.first});
    }
  }
  const char* printouts[] = {"mi_printgeometriefestigkeit", "mi_viewprintlastkollektiv", "mi_viewprintwaelzlager"};
  for (const auto& [device, ext] : {std::pair{3, "txt"}, std::pair{6, "txt"}, std::pair{7, "htm"}}) {
    for (const char* printout : printouts) {
      saves.push_back({std::string(printout) + " as ." + ext + " (device " + std::to_string(device) + ")",
                       [this, &choosers, device = device, printout] {
                         choosers.choices.assign({device});
                         ChooseBelow("mi_View", "mi_viewausdruck", printout);
                       }, "", (work / (std::string("ex.") + ext)).string()});
    }
  }
  for (const auto& s : saves) {
    SCOPED_TRACE(s.what);
    ModalDriver driver;
    if (s.first) driver.Next(s.first, [](QWidget* f) { Click(f, "Button_ok"); });
    if (s.form) driver.Next(s.form, [&](QWidget* f) {
      s.inForm(f);
      QTest::keyClick(f, Qt::Key_Escape);
    });
    driver.Next("SaveDialog", [&](QWidget* d) {
      if (!s.typed.empty()) TypeInto(d, "fileNameEdit", QString::fromStdString(s.typed));
      QTest::keyClick(qir8::testing::Child(d, "fileNameEdit"), Qt::Key_Return);
    });
    s.choose();
    EXPECT_TRUE(driver.Done()) << driver.seen.join(", ").toStdString();
    if (s.saved.empty()) {  // the table's own name, in the project's folder
      ASSERT_EQ(choosers.chosen.size(), 1u);
      EXPECT_EQ(fs::path(choosers.chosen[0]).parent_path(), work) << choosers.chosen[0];
    } else {
      EXPECT_EQ(choosers.chosen, std::vector<std::string>{s.saved});
    }
    clear();
  }

  // A CAD folder picked in the settings: the drawings go there.
  {
    ModalDriver driver;
    driver.Next("Tconfig", [](QWidget* f) {
      Click(f, "Button_dircad");
      Click(f, "Button_ok");
    });
    driver.Next("DirectoryDialog", [&](QWidget* d) {
      TypeInto(d, "fileNameEdit", QString::fromStdString(picked.string()));
      QTest::keyClick(qir8::testing::Child(d, "fileNameEdit"), Qt::Key_Return);
    });
    Choose("mi_file", "mi_fileConfig");
    EXPECT_TRUE(driver.Done()) << driver.seen.join(", ").toStdString();
  }
  {
    ModalDriver drawing;
    drawing.Next("SaveDialog", [](QWidget* d) { QTest::keyClick(qir8::testing::Child(d, "fileNameEdit"), Qt::Key_Return); });
    choosers.choices.assign({1});
    Choose("mi_CAD", "mi_cadvorderansicht");
    EXPECT_TRUE(drawing.Done()) << drawing.seen.join(", ").toStdString();
    EXPECT_EQ(choosers.chosen, std::vector<std::string>{(picked / "ex").string()});
    clear();
  }

  // File > Save: where the project was read.
  fs::remove(work / "ex.qr8");
  Keys(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(fs::exists(work / "ex.qr8"));
  foundation::InstallDialogs(&dialogs_);
}

// A save that fails says why, with the file: a folder that takes no new file, a file that takes no
// writing, a full disk (a write of the file service failing with ENOSPC, as on a full file
// system). The project stays marked, the file on the disk stays as it was, and once the cause is
// gone the next save writes it.
TEST_F(WiredWindowTest, AFailedSaveSaysWhyAndLosesNothing) {
  Start();
  const struct {
    const char* what;
    int cause;  // 0 the folder, 1 the file made unwritable, 2 a full disk
    std::vector<std::string> reasons;
  } cases[] = {
      {"folder takes no new file", 0, {std::strerror(EACCES), std::strerror(EPERM), std::strerror(EROFS)}},
      {"file takes no writing", 1, {std::strerror(EACCES), std::strerror(EPERM), std::strerror(EROFS)}},
      {"full disk", 2, {std::strerror(ENOSPC)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = root_ / "data" / ("case" + std::to_string(c.cause));
    fs::create_directories(folder);
    const std::string p = (folder / "p.qr8").string();
    fs::copy_file(std::string(QIR8_DATA_DIR) + "/example.qr8", p);
    const std::string bytes = qir8::testing::ReadFileBytes(p);
    dialogs_.texts.push_back({true, p});
    Keys(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(foundation::CurrentProject().CurrentFileName, "p");
    foundation::CurrentProject().CommentLines[1] = "kept in the window";
    foundation::CurrentProject().ModifiedFlag = 1;
    const fs::path blocked = c.cause == 0 ? folder : fs::path(p);
    if (c.cause == 2) {
      platform::InjectWriteFault(1, ENOSPC);
    } else if (!MakeUnwritable(blocked)) {
      MakeWritable(blocked);
      ADD_FAILURE() << "no way to make " << blocked << " unwritable here";
      continue;
    }
    dialogs_.messages.clear();
    Keys(Qt::Key_S, Qt::ControlModifier);
    platform::ClearFileFaults();
    if (c.cause != 2) MakeWritable(blocked);
    bool named = false;
    for (const auto& m : dialogs_.messages)
      for (const std::string& reason : c.reasons)
        named = named || (m.text.find(p) != std::string::npos && m.text.find(reason) != std::string::npos);
    EXPECT_TRUE(named) << (dialogs_.messages.empty() ? "nothing said" : dialogs_.messages.back().text);
    EXPECT_FALSE(dialogs_.Showed("invalid file name"));
    EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);
    EXPECT_EQ(qir8::testing::ReadFileBytes(p), bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no file left beside";
    Keys(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
    EXPECT_NE(qir8::testing::ReadFileBytes(p).find("kept in the window"), std::string::npos);
  }
}

// "No: save under another name" in the question about a file changed on the disk proposes a name
// that is not that file; picking that file after all asks the question again (Cancel there saves
// nothing); the proposal taken is written and becomes the project's name.
TEST_F(WiredWindowTest, AnotherNameIsNotTheFileChangedOnTheDisk) {
  Start();
  const std::string p = Project("p");
  fs::copy_file(std::string(QIR8_DATA_DIR) + "/example.qr8", p);
  dialogs_.texts.push_back({true, p});
  Keys(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(foundation::CurrentProject().CurrentFileName, "p");
  {
    std::ofstream out(p, std::ios::binary | std::ios::app);
    out << "\r\n";  // another program wrote the file since
  }
  const std::string theirs = qir8::testing::ReadFileBytes(p);
  foundation::CurrentProject().CommentLines[1] = "mine";
  foundation::CurrentProject().ModifiedFlag = 1;
  auto changedQuestions = [this] {
    return std::count_if(dialogs_.questions.begin(), dialogs_.questions.end(), [](const std::string& q) {
      return q.find("was changed on the disk") != std::string::npos;
    });
  };
  dialogs_.saveProposals.clear();
  dialogs_.yesNo = {'N', 'J', 'C'};  // another name; that file after all: overwrite it ?; Cancel
  dialogs_.texts.push_back({true, p});
  Keys(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(dialogs_.saveProposals.size(), 1u);
  const fs::path proposal = dialogs_.saveProposals.front();
  EXPECT_NE(proposal.filename().string(), "p.qr8");
  EXPECT_FALSE(fs::exists(proposal));
  EXPECT_EQ(changedQuestions(), 2);
  EXPECT_TRUE(dialogs_.yesNo.empty());
  EXPECT_EQ(qir8::testing::ReadFileBytes(p), theirs);
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "p");
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);

  dialogs_.yesNo = {'N'};
  dialogs_.texts.push_back({true, proposal.string()});
  Keys(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(qir8::testing::ReadFileBytes(p), theirs);
  EXPECT_NE(qir8::testing::ReadFileBytes(proposal.string()).find("mine"), std::string::npos);
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, proposal.stem().string());
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
}

// What a load notices is said on every way of opening, in the same words: the command line's
// start of the window, File > Open, the recent list and the project table. A file that ends before
// its title block, one with text after its last line, one with a code out of its list.
// The items of the main menu whose caption or state follows the project: the message count, the
// load spectrum's and the planet bearings' printouts.
std::vector<std::string> StateItems(shell::qt::Thh& window) {
  std::vector<std::string> out;
  for (const char* name :
       {"mi_viewErrorMessages", "mi_viewLastkollektiv", "mi_viewprintlastkollektiv", "mi_viewprintwaelzlager"}) {
    const QAction* action = window.Action(name);
    out.push_back(std::string(name) + " \"" + (action ? action->text().toStdString() : "(none)") + "\" " +
                  (action && action->isEnabled() ? "enabled" : "disabled"));
  }
  return out;
}

// A set of the sets that once showed a fault, copied into the test's data folder.
std::string CopyReproSet(const fs::path& dataDir, const std::string& name) {
  const fs::path to = dataDir / (name + ".qr8");
  fs::copy_file(fs::path(QIR8_SOURCE_DIR) / "tests/reports/fixtures/repro_sets" / (name + ".qr8"), to,
                fs::copy_options::overwrite_existing);
  return to.string();
}

// The messages the window's last calculation listed.
std::vector<std::string> ListedMessages() {
  const auto& list = CurrentCalc().CalcMessageList;
  std::vector<std::string> out;
  for (int i = 1; i <= list.Count; ++i) out.push_back(list.Texts[static_cast<size_t>(i)]);
  return out;
}

// After a planet bearing is picked from the table, the menu's message count and the bearing
// printout's item are those the saved file gives when it is opened again: with a bearing picked
// where none was, the printout can be chosen at once.
TEST_F(WiredWindowTest, ABearingPickLeavesTheMenuAsItsSavedFileOpens) {
  Start();
  fs::copy_file(std::string(QIR8_DATA_DIR) + "/example.qr8", Project("example"));
  CopyReproSet(root_ / "data", "helical100-k-14");
  const struct {
    const char* name;
    const char* submenu;
    const char* item;
    uint16_t row;
    const char* record;
  } picks[] = {
      {"example", "mi_editwaelzlagerPi", "mi_editwaelzdatenbankPi", 1, "3"},
      {"helical100-k-14", "mi_editwaelzlagerPi", "mi_editwaelzdatenbankPi", 1, "3"},
      {"helical100-k-14", "mi_editwaelzlagerPe", "mi_editwaelzdatenbankpe", 2, "5"},
  };
  for (const auto& p : picks) {
    SCOPED_TRACE(std::string(p.name) + " " + p.item);
    dialogs_.texts.push_back({true, Project(p.name)});
    Keys(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(foundation::CurrentProject().CurrentFileName, p.name);
    const bool hadBearing = kernel::BearingRowDefined(1) || kernel::BearingRowDefined(2);
    // The type the row has (groove ball bearings where none was chosen), the table's record, one
    // bearing per planet, the life question answered Yes.
    const uint16_t type = kernel::Doc().PlanetBearingData[p.row].TypeCode;
    dialogs_.choices = {type == 0 ? 1 : type, 1, 1};
    dialogs_.yesNo = {'J'};
    ModalDriver driver;
    driver.Next("Tdbf4", [&p](QWidget* d) {
      TypeInto(d, "Edit_recno", p.record);
      Click(d, "Button_ok");
    });
    ChooseBelow("mi_Edit", p.submenu, p.item);
    EXPECT_TRUE(driver.Done());
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    ASSERT_TRUE(kernel::BearingRowDefined(p.row));
    const std::vector<std::string> shown = StateItems(*window_);
    const std::vector<std::string> listed = ListedMessages();
    if (!hadBearing) {
      EXPECT_TRUE(window_->Action("mi_viewprintwaelzlager")->isEnabled());
    }
    Keys(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
    dialogs_.texts.push_back({true, Project(p.name)});
    Keys(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(shown, StateItems(*window_));
    EXPECT_EQ(listed, ListedMessages());
  }
}

// A planet that carries no load in the set's drive has a bearing that is not rated: its pick says
// so in the words of the bearing printout, not with a life and safety of 0.
TEST_F(WiredWindowTest, APickForAnIdlePlanetSaysNotRatedAsThePrintoutDoes) {
  Start();
  const std::string file = CopyReproSet(root_ / "data", "helical100-idle-planet");
  dialogs_.texts.push_back({true, file});
  Keys(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(foundation::CurrentProject().CurrentFileName, "helical100-idle-planet");
  const struct {
    const char* submenu;
    const char* item;
    uint16_t row;
  } rows[] = {{"mi_editwaelzlagerPi", "mi_editwaelzdatenbankPi", 1},
              {"mi_editwaelzlagerPe", "mi_editwaelzdatenbankpe", 2}};
  int idle = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.item);
    const uint16_t type = kernel::Doc().PlanetBearingData[r.row].TypeCode;
    dialogs_.choices = {type == 0 ? 1 : type, 1, 1};
    dialogs_.yesNo = {'J'};
    dialogs_.questions.clear();
    ModalDriver driver;
    driver.Next("Tdbf4", [](QWidget* d) {
      TypeInto(d, "Edit_recno", "3");
      Click(d, "Button_ok");
    });
    ChooseBelow("mi_Edit", r.submenu, r.item);
    EXPECT_TRUE(driver.Done());
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    if (kernel::Doc().BearingRowFailed[r.row] != kernel::kBearingRowIdle) continue;
    ++idle;
    const std::string words =
        std::string("not rated: planet ") + (r.row == 1 ? "Pi" : "Pe") + " carries no load in this drive";
    EXPECT_NE(std::find(dialogs_.questions.begin(), dialogs_.questions.end(), words + "   continue ?"),
              dialogs_.questions.end())
        << ::testing::PrintToString(dialogs_.questions);
    for (const std::string& q : dialogs_.questions) EXPECT_EQ(q.find("L10h"), std::string::npos) << q;
    // The bearing printout, as View > Printout > Roller bearing writes it to a file.
    const uint16_t device = WinConfig.TextDevice;
    const uint8_t path = ProgramState.PathInFileName;
    WinConfig.TextDevice = reports::kDeviceTxtProject;
    ProgramState.PathInFileName = 1;
    const std::string name = foundation::CurrentProject().CurrentFileName;
    foundation::CurrentProject().CurrentFileName = "idle-planet-bearings";
    fs::remove("idle-planet-bearings.txt");
    ChooseBelow("mi_View", "mi_viewausdruck", "mi_viewprintwaelzlager");
    foundation::CurrentProject().CurrentFileName = name;
    WinConfig.TextDevice = device;
    ProgramState.PathInFileName = path;
    const std::string printout = qir8::testing::ReadFileBytes("idle-planet-bearings.txt");
    fs::remove("idle-planet-bearings.txt");
    EXPECT_NE(printout.find(words), std::string::npos) << printout;
  }
  EXPECT_EQ(idle, 1) << "one planet of this set is idle";
}

// Pre-dimensioning lays out a new set: what the project file loaded before held beyond its codes
// is no message of it any more, and the menu counts what the saved file gives when opened again.
TEST_F(WiredWindowTest, PreDimensioningEndsTheLoadedFilesCodeMessages) {
  Start();
  LargeScreen();
  std::string bytes = qir8::testing::ReadFileBytes(std::string(QIR8_DATA_DIR) + "/example.qr8");
  size_t at = 0;
  for (int line = 1; line < 67; ++line) at = bytes.find('\n', at) + 1;
  bytes = bytes.substr(0, at) + "-1" + bytes.substr(bytes.find('\r', at));
  std::ofstream(Project("coded"), std::ios::binary) << bytes;
  dialogs_.texts.push_back({true, Project("coded")});
  Keys(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(foundation::CurrentProject().CurrentFileName, "coded");
  auto coded = [] {
    for (const std::string& m : ListedMessages())
      if (m.find("line 67: quality of Si: code -1 out of range") != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(coded());
  {
    ModalDriver driver;
    driver.Next("TForm_qir8vor", Press("Button_ok"));
    driver.Next("TForm_qir8geo", Press("Button_ok"));
    Choose("mi_Edit", "mi_editPreDimensioning");
    EXPECT_TRUE(driver.Done());
  }
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  EXPECT_FALSE(coded()) << ::testing::PrintToString(ListedMessages());
  const std::vector<std::string> shown = StateItems(*window_);
  const std::vector<std::string> listed = ListedMessages();
  Keys(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  dialogs_.texts.push_back({true, Project("coded")});
  Keys(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(shown, StateItems(*window_));
  EXPECT_EQ(listed, ListedMessages());
}

// Records the files the desktop would open, starts nothing.
class OpenedFiles : public platform::ProcessLauncher {
 public:
  platform::StartResult StartDetached(const std::vector<std::string>&, const std::string&) override {
    return {true, 0, ""};
  }
  platform::StartResult OpenWithAssociatedProgram(const std::string& path) override {
    opened.push_back(path);
    return {true, 0, ""};
  }
  platform::StartResult RunForOutput(const std::vector<std::string>&, std::string*) override {
    return {false, 0, "not here"};
  }
  std::vector<std::string> opened;
};

// OLE > Printout -> Excel: a sheet to calculate with. Every value of the report is a number cell
// (no blanks before it), a text stays text, and the second row names the project, not the scratch
// file the report went through, as does the header of each later part (strength, bearings). Read
// back by an independent reader of workbooks.
TEST_F(WiredWindowTest, PrintoutToSpreadsheetWritesNumbersAndTheProjectsName) {
  if (!qir8::testing::ToolAvailable("/usr/bin/python3 -c 'import openpyxl'", "python3-openpyxl")) return;
  Start();
  fs::copy_file(std::string(QIR8_DATA_DIR) + "/example.qr8", Project("example"));
  dialogs_.texts.push_back({true, Project("example")});
  Keys(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(foundation::CurrentProject().CurrentFileName, "example");
  OpenedFiles launcher;
  platform::ProcessLauncher* previous = platform::InstallLauncher(&launcher);
  reports::ExcelApplication = {true, true};
  Choose("mi_OLE", "mi_olePrintoutExcel");
  platform::InstallLauncher(previous);
  reports::ExcelApplication = {};
  ASSERT_EQ(launcher.opened.size(), 1u);
  const std::string book = launcher.opened[0];
  const std::string text = fs::path(book).replace_extension(".txt").string();
  const fs::path cells = root_ / "cells.txt";
  ASSERT_EQ(std::system(("/usr/bin/python3 " + std::string(QIR8_SOURCE_DIR) + "/tests/support/fixtures/xlsx_cells.py '" +
                         book + "' > '" + cells.string() + "'")
                            .c_str()),
            0);
  // row, column, type, value
  std::map<std::pair<int, int>, std::pair<std::string, std::string>> sheet;
  std::istringstream rows(qir8::testing::ReadFileBytes(cells.string()));
  for (std::string line; std::getline(rows, line);) {
    std::istringstream in(line);
    std::string r, c, type, value;
    std::getline(in, r, '\t');
    std::getline(in, c, '\t');
    std::getline(in, type, '\t');
    std::getline(in, value);
    if (!r.empty()) sheet[{std::stoi(r), std::stoi(c)}] = {type, value};
  }
  EXPECT_EQ(sheet[std::make_pair(2, 1)], std::make_pair(std::string("str"), std::string("example.qr8")));
  // Each cell of the report's text against the sheet: a number (blanks around it or not) is a
  // number cell of its value, anything else the same text.
  const std::vector<std::string> lines = qir8::testing::SplitCrLf(qir8::testing::ReadFileBytes(text));
  const std::string scratch = fs::path(text).filename().string();
  int numbers = 0, laterHeads = 0;
  size_t headerEnd = 5;  // the last line of the header in force: its comment lines and blank line
  for (size_t k = 6; k < lines.size(); ++k) {
    const int row = static_cast<int>(k) + 1;
    if (lines[k] == scratch) {
      ++laterHeads;
      EXPECT_EQ(sheet[std::make_pair(row, 1)], std::make_pair(std::string("str"), std::string("example.qr8")))
          << "row " << row;
      headerEnd = k + 4;
      continue;
    }
    int column = 1;
    size_t start = 0;
    for (;;) {
      const size_t tab = lines[k].find('\t', start);
      const std::string cell = lines[k].substr(start, tab == std::string::npos ? tab : tab - start);
      SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column) + " \"" + cell + "\"");
      const auto got = sheet[{row, column}];
      double value = 0;
      const size_t first = cell.find_first_not_of(' ');
      const std::string bare = first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1);
      char* end = nullptr;
      if (k > headerEnd && !bare.empty() && (value = std::strtod(bare.c_str(), &end), *end == '\0') &&
          bare.find_first_of("nNiI") == std::string::npos && !(bare.size() > 1 && bare[0] == '0' && bare[1] != '.')) {
        ++numbers;
        EXPECT_TRUE(got.first == "float" || got.first == "int") << got.first << " " << got.second;
        if (got.first == "float" || got.first == "int") {
          EXPECT_DOUBLE_EQ(std::stod(got.second), value);
        }
      } else if (!cell.empty()) {
        EXPECT_EQ(got, std::make_pair(std::string("str"), cell));
      }
      if (tab == std::string::npos) break;
      start = tab + 1;
      ++column;
    }
  }
  EXPECT_GT(numbers, 100);
  EXPECT_GT(laterHeads, 0);
}

// The "Help" of the quality form and of CAD > Settings shows the help they share with the
// dimensions form, and that help says what each of the three forms sets.
TEST_F(WiredWindowTest, TheSharedHelpOfTheGearFormsNamesEachForm) {
  Start();
  LargeScreen();
  const struct {
    const char* menu;
    const char* item;
    const char* form;
  } forms[] = {{"mi_Edit", "mi_editabmessungen", "TForm_qir8geo"},
               {"mi_Edit", "mi_editqualitaet", "TForm_qir8qual"},
               {"mi_CAD", "mi_cadconfig", "TForm_qir1conf"}};
  for (const auto& f : forms) {
    SCOPED_TRACE(f.form);
    dialogs_.messages.clear();
    ModalDriver driver;
    driver.Next(f.form, [](QWidget* d) {
      Click(d, "Button_help");
      QTest::keyClick(d, Qt::Key_Escape);
    });
    Choose(f.menu, f.item);
    EXPECT_TRUE(driver.Done());
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].caption, "HELP TEXT No.3500");
    const std::string& text = dialogs_.messages[0].text;
    for (const char* section : {"DIMENSIONS (Edit > Dimensions)", "QUALITY (Edit > Quality)", "CAD > SETTINGS"})
      EXPECT_NE(text.find(section), std::string::npos) << section << " in " << text;
    // Each section says what its form sets, in its own words.
    for (const char* words : {"numbers of teeth z", "quality grade", "centre-distance allowances",
                              "generating profile shifts xee and xeh", "angle of rotation of gear 1"})
      EXPECT_NE(text.find(words), std::string::npos) << words;
  }
}

TEST_F(WiredWindowTest, EveryWayOfOpeningSaysWhatTheLoadNoticed) {
  const std::string example = qir8::testing::ReadFileBytes(std::string(QIR8_DATA_DIR) + "/example.qr8");
  const struct {
    const char* name;
    std::string bytes;
    const char* said;
  } files[] = {
      {"short", example.substr(0, example.find("ISO 7200 Header")), "short.qr8 ends before the title block"},
      {"trailing", example + "\r\n0\r\nLager 3\r\n", "text after the last line of the project"},
      {"coded", [&] {
         std::string b = example;
         size_t at = 0;
         for (int line = 1; line < 67; ++line) at = b.find('\n', at) + 1;
         return b.substr(0, at) + "-1" + b.substr(b.find('\r', at));
       }(), "coded.qr8, line 67: quality of Si: code -1 out of range"},
  };
  for (const auto& f : files) {
    std::ofstream out(Project(f.name), std::ios::binary);
    out << f.bytes;
  }
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    {
      SCOPED_TRACE("command line");
      dialogs_.messages.clear();
      window_.reset();  // a new start of the window, with the file on its command line
      window_ = std::make_unique<shell::qt::Thh>();
      ASSERT_TRUE(window_->FormCreate({Project(f.name)}).runWindow);
      EXPECT_TRUE(dialogs_.Showed(f.said));
      EXPECT_EQ(CurrentCalc().AbortFlag, 0);
      window_->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    {
      SCOPED_TRACE("File > Open");
      dialogs_.messages.clear();
      dialogs_.texts.push_back({true, Project(f.name)});
      Keys(Qt::Key_O, Qt::ControlModifier);
      EXPECT_TRUE(dialogs_.Showed(f.said));
      EXPECT_EQ(foundation::CurrentProject().CurrentFileName, f.name);
    }
    {
      SCOPED_TRACE("the recent list");
      ASSERT_EQ(WinConfig.RecentFileList[1], Project(f.name));
      dialogs_.messages.clear();
      Choose("mi_file", "mi_file1");
      EXPECT_TRUE(dialogs_.Showed(f.said));
    }
    {
      SCOPED_TRACE("the project table");
      dialogs_.messages.clear();
      const std::string file = std::string(f.name) + ".qr8";
      ModalDriver driver;
      driver.Next("TForm_preview", [file](QWidget* d) {
        auto* grid = qir8::testing::ChildAs<QTableWidget>(d, "StringGrid1");
        for (int r = 0; r < grid->rowCount(); ++r)
          if (grid->item(r, 0)->text().toStdString() == file) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(r, 1)).center());
            return;
          }
        ADD_FAILURE() << file << " not listed";
      });
      driver.Next("TForm_preview", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
      Choose("mi_file", "mi_fileOpenTable");
      EXPECT_TRUE(driver.Done());
      EXPECT_TRUE(dialogs_.Showed(f.said));
      EXPECT_EQ(foundation::CurrentProject().CurrentFileName, f.name);
    }
  }
}

}  // namespace
}  // namespace qir8::app
