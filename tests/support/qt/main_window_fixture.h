// The start of a test of the whole main window: a temporary folder with data, temp, cfg and xdg
// folders, a configuration file in the first search place naming them, English menus, and the
// window itself with the steps a user takes on it (menu clicks, shortcuts) and screen images of what
// the user sees. Header-only; a program that includes it links the shell areas and the GUI test kit.
#pragma once

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "foundation/help_texts.h"
#include "foundation/menu_texts.h"
#include "foundation/program_state.h"
#include "shell/config_file.h"
#include "shell/main_menu.h"
#include "shell/menu_slots.h"
#include "shell/menu_terms.h"
#include "shell/qt/main_window_qt.h"
#include "support/all_records.h"
#include "support/qt/gui_driver.h"
#include "support/test_support.h"

namespace qir8::testing {

class MainWindowFixture : public ::testing::Test {
 protected:
  // shotPrefix starts the names of the screen images (artefacts/screenshots/shell/<prefix><tag>.png).
  explicit MainWindowFixture(std::string shotPrefix) : shotPrefix_(std::move(shotPrefix)) {}

  // Records and menus at their start values; a configuration in the first search place names the
  // folders below a new temporary folder (folderName-XXXX) and is read by nobody yet.
  // ownTables: the reference tables copied into the test's folder and configured there, for a test
  // whose commands may change a table (append, edit, delete rows), so that the build's tables stay
  // as they were built.
  void PrepareFoldersAndConfig(const char* folderName, bool ownTables = false) {
    namespace fs = std::filesystem;
    auto& ps = foundation::ProgramState;
    auto& wc = foundation::WinConfig;
    EnsureApplication();
    root_ = MakeTempFolder(folderName);
    for (const char* d : {"data", "temp", "cfg", "xdg"}) fs::create_directories(root_ / d);
    setenv("XDG_CONFIG_HOME", (root_ / "xdg").c_str(), 1);
    ResetAllRecords();
    shell::ClearMenuSlots();
    shell::ResetMenuState();
    foundation::SetCommonMenuTexts(2);
    shell::SetProgramMenuTexts(2);
    wc.ConfigDir = (root_ / "cfg").string();
    wc.DefaultDataDir = (root_ / "data").string();
    ps.TempDir = (root_ / "temp").string();
    ps.ShortName = "qir8";
    if (ownTables) {
      fs::create_directories(root_ / "dbf");
      for (const auto& entry : fs::directory_iterator(foundation::BundledDataDir)) {
        std::string ext = entry.path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".dbf" || ext == ".dbt" || ext == ".ndx" || ext == ".mdx")
          fs::copy_file(entry.path(), root_ / "dbf" / entry.path().filename());
      }
      ps.DbfDir = (root_ / "dbf").string();
    }
    shell::WriteConfigFile();
    ResetAllRecords();
    wc.ConfigDir = (root_ / "cfg").string();
  }
  // The environment back and the temporary folder gone.
  void RemoveFolders() {
    unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // The window's start, shown and exposed.
  void Start() {
    const shell::StartOutcome outcome = window_->FormCreate({});
    ASSERT_TRUE(outcome.runWindow);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  // The screen as the user sees it (the window with a dialog over it) into
  // artefacts/screenshots/shell/<prefix><tag>.png, under a real display only.
  void Shot(const std::string& tag) {
    namespace fs = std::filesystem;
    if (!RealDisplay()) return;
    QTest::qWait(100);
    const QPixmap shot = window_->screen()->grabWindow(0);
    const fs::path dir = fs::path(QIR8_BUILD_DATA_DIR).parent_path() / "artefacts" / "screenshots" / "shell";
    fs::create_directories(dir);
    EXPECT_TRUE(shot.save(QString::fromStdString((dir / (shotPrefix_ + tag + ".png")).string())));
  }
  std::string Project(const std::string& name) const { return (root_ / "data" / (name + ".qr8")).string(); }
  // A shortcut typed on the main window, active again after the last dialog.
  void Keys(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QTest::keyClick(window_.get(), key, modifiers);
  }
  // A click on the menu bar's menu, then on its item.
  void Choose(const char* menuName, const char* itemName) {
    QMenuBar* bar = window_->MainMenu1();
    QMenu* menu = window_->Menu(menuName);
    ASSERT_NE(menu, nullptr) << menuName;
    ASSERT_NE(window_->Action(itemName), nullptr) << itemName;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(window_->Action(itemName)).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000));
  }

  std::filesystem::path root_;
  std::unique_ptr<shell::qt::Thh> window_;

 private:
  std::string shotPrefix_;
};

}  // namespace qir8::testing
