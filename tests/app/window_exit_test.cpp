// Nothing the user changed is lost without a question, whichever window changed it: every command
// of the main menu and of the windows it opens, run on an unmarked project, then File > Exit and
// File > Open ask about the change. File > Exit ends the program with every window it had open; a
// printout from the report view names the file it went to.
//
// A window of the program is modal while it is open; a user on the accessibility bus (a screen
// reader, a test robot) still reaches the main window's menu then. The tests press the main menu's
// items that way while another window is open, as such a user does, and through mouse clicks
// otherwise.
#include "app/gui_wiring.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "drawings/qt/documentation_forms_qt.h"
#include "foundation/program_state.h"
#include "foundation/user_dialogs.h"
#include "platform/process.h"
#include "shell/main_menu.h"
#include "shell/menu_commands.h"
#include "shell/menu_slots.h"
#include "shell/qt/main_window_qt.h"
#include "support/qt/gui_driver.h"
#include "support/qt/main_window_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"

namespace qir8::app {
namespace {

namespace fs = std::filesystem;
using foundation::UserDialogs;
using qir8::testing::Click;
using qir8::testing::ModalDriver;
using qir8::testing::TypeInto;

bool IsSaveQuestion(const std::string& question) {
  return question.rfind("Save file (", 0) == 0 || question.rfind("Discard previous input data", 0) == 0;
}

// The questions about the project's changes are recorded and answered with saveAnswer (Cancel
// unless a test says else); every other question is answered Yes, so that a command that asks
// before it changes the project changes it. The documentation forms are the program's own.
struct ExitDialogs : qir8::testing::ScriptedDialogs {
  int saveAnswer = UserDialogs::kCancel;
  std::vector<std::string> saveQuestions;
  int AskYesNoCancel(const std::string& question, int) override {
    questions.push_back(question);
    if (!IsSaveQuestion(question)) return kYes;
    saveQuestions.push_back(question);
    return saveAnswer;
  }
  bool DocumentationForm(int form, int n) override { return drawings::qt::ShowDocumentationForm(form, n); }
};

// Programs the commands start (browser, word processor, spreadsheet, plot program) are recorded,
// never started.
struct RecordingLauncher : platform::ProcessLauncher {
  std::vector<std::string> started;
  platform::StartResult StartDetached(const std::vector<std::string>& argv, const std::string&) override {
    started.push_back(argv.empty() ? "" : argv[0]);
    return {true, 0, ""};
  }
  platform::StartResult OpenWithAssociatedProgram(const std::string& path) override {
    started.push_back(path);
    return {true, 0, ""};
  }
  platform::StartResult RunForOutput(const std::vector<std::string>& argv, std::string* output) override {
    started.push_back(argv.empty() ? "" : argv[0]);
    if (output) output->clear();
    return {false, 2, "not started in this test"};
  }
};

// Presses a menu item through its accessible interface, as the accessibility bus does.
bool PressAccessible(QMenu* menu, QAction* action) {
  QAccessibleInterface* menuInterface = QAccessible::queryAccessibleInterface(menu);
  if (menuInterface == nullptr) return false;
  for (int i = 0; i < menuInterface->childCount(); ++i) {
    QAccessibleInterface* item = menuInterface->child(i);
    if (item == nullptr || item->object() != action || item->actionInterface() == nullptr) continue;
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
  }
  return false;
}

class WindowExitTest : public qir8::testing::MainWindowFixture {
 protected:
  WindowExitTest() : MainWindowFixture("exit-") {}
  void SetUp() override {
    PrepareFoldersAndConfig("qir8_exit", true);
    WireGui();
    foundation::InstallDialogs(&dialogs_);
    previousLauncher_ = platform::InstallLauncher(&launcher_);
    window_ = std::make_unique<shell::qt::Thh>();
    Start();
  }
  void TearDown() override {
    window_.reset();
    platform::InstallLauncher(previousLauncher_);
    UnwireGui();
    foundation::RemoveProcessTempFolder();
    shell::ResetMenuState();
    RemoveFolders();
  }

  // A copy of the example opened and unmarked.
  void OpenUnmarked(const std::string& name) {
    fs::copy_file(std::string(QIR8_DATA_DIR) + "/example.qr8", Project(name),
                  fs::copy_options::overwrite_existing);
    foundation::CurrentProject().ModifiedFlag = 0;
    ASSERT_TRUE(shell::OpenProjectPath(Project(name)));
    ASSERT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  }

  // The main window's item pressed over the accessibility bus (it reaches the main window while
  // another window of the program is modal).
  void PressMain(const std::string& itemName) {
    const shell::MenuRow* row = shell::FindMenuRow(itemName);
    ASSERT_NE(row, nullptr) << itemName;
    const QString name = QString::fromStdString(itemName);
    ASSERT_TRUE(PressAccessible(window_->Menu(row->parent), window_->Action(name))) << itemName;
  }

  // Runs steps in the application's event loop as the program runs it; true when the loop ended by
  // itself (the program's end) within limitMs. Else every window is closed and the loop ended.
  bool RunsToProgramEnd(const std::function<void()>& steps, int limitMs) {
    bool timedOut = false;
    QTimer::singleShot(0, window_.get(), steps);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&timedOut] {
      timedOut = true;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) dialog->reject();
      QCoreApplication::exit(1);
    });
    watchdog.start(limitMs);
    QApplication::exec();
    return !timedOut;
  }

  // A click on the menu bar's menu, on its submenu, then on the submenu's item.
  void ChooseBelow(const char* menuName, const char* submenuName, const char* itemName) {
    QMenuBar* bar = window_->MainMenu1();
    QMenu* menu = window_->Menu(menuName);
    QMenu* submenu = window_->Menu(submenuName);
    ASSERT_TRUE(menu && submenu && window_->Action(itemName)) << itemName;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(submenu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([submenu] { return submenu->isVisible(); }, 2000));
    QTest::mouseClick(submenu, Qt::LeftButton, {},
                      submenu->actionGeometry(window_->Action(itemName)).center());
  }

  static std::vector<std::string> VisibleWindows() {
    std::vector<std::string> names;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible()) names.push_back(top->objectName().toStdString());
    return names;
  }

  ExitDialogs dialogs_;
  RecordingLauncher launcher_;
  platform::ProcessLauncher* previousLauncher_ = nullptr;
};

// Document > Modification - New, a text typed, OK: the protocol shows, and File > Exit over it asks
// before the program ends; Yes saves the record into the project's file, every window closes and
// the program's event loop ends.
TEST_F(WindowExitTest, ExitOverANewModificationsProtocolAsksAndTheFileKeepsIt) {
  OpenUnmarked("example");
  dialogs_.saveAnswer = UserDialogs::kYes;
  ModalDriver driver;
  driver.Next("TForm_EinAend", [](QWidget* d) {
    TypeInto(d, "Edit_aenderung", "bore 19 H7");
    Click(d, "Button_ok");
  });
  driver.Next("TForm_showtextfile", [this](QWidget*) { PressMain("mi_fileexit"); });
  const bool ended = RunsToProgramEnd([this] { Choose("mi_documentation", "mi_docuNewChange"); }, 30000);
  EXPECT_TRUE(ended) << "the program went on after File > Exit";
  EXPECT_TRUE(driver.Done());
  ASSERT_EQ(dialogs_.saveQuestions.size(), 1u) << "File > Exit asked nothing about the new record";
  EXPECT_NE(qir8::testing::ReadFileBytes(Project("example")).find("\r\nbore 19 H7\r\n"), std::string::npos);
  EXPECT_EQ(VisibleWindows(), std::vector<std::string>{});
}

// With the report view open (View > Printout > Dimensions and Strength), File > Exit of the main
// window closes every window and ends the program's event loop; the unmarked project is not asked
// about.
TEST_F(WindowExitTest, ExitOverTheReportViewEndsTheProgram) {
  OpenUnmarked("example");
  ModalDriver driver;
  driver.Next("TForm_showtextfile", [this](QWidget*) { PressMain("mi_fileexit"); });
  const bool ended = RunsToProgramEnd(
      [this] { ChooseBelow("mi_View", "mi_viewausdruck", "mi_printgeometriefestigkeit"); }, 30000);
  EXPECT_TRUE(ended) << "the program went on with the report view after File > Exit";
  EXPECT_TRUE(driver.Done());
  EXPECT_TRUE(dialogs_.saveQuestions.empty());
  EXPECT_EQ(VisibleWindows(), std::vector<std::string>{});
}

// File > Print in the report view, the output file typed in the print dialog as a relative name:
// the PDF is that file, and the message names it (as the absolute path the dialog made of it), not
// a file beside the project that was never written.
TEST_F(WindowExitTest, PrintFromTheReportViewNamesTheFileWritten) {
  OpenUnmarked("example");
  fs::create_directories(root_ / "sub");
  // The print dialog checks a relative name in the current folder and writes it below the home
  // folder: both are the test's folder here.
  const fs::path cwd = fs::current_path();
  fs::current_path(root_);
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", root_.c_str(), 1);
  ModalDriver driver;
  driver.Next("TForm_showtextfile", [](QWidget* viewer) {
    auto* bar = viewer->findChild<QMenuBar*>("MainMenu1");
    auto* file = viewer->findChild<QMenu*>("mi_Datei");
    auto* print = viewer->findChild<QAction*>("mi_DateiDrucken");
    ASSERT_TRUE(bar && file && print);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }, 2000));
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(print).center());
    QTest::keyClick(viewer, Qt::Key_Escape);
  });
  driver.Next("PrintDialog", [](QWidget* dialog) {
    TypeInto(dialog, "filename", "sub/x.pdf");
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  dialogs_.messages.clear();
  ChooseBelow("mi_View", "mi_viewausdruck", "mi_printgeometriefestigkeit");
  fs::current_path(cwd);
  setenv("HOME", home.c_str(), 1);
  EXPECT_TRUE(driver.Done());
  const fs::path written = root_ / "sub" / "x.pdf";
  EXPECT_GT(fs::exists(written) ? fs::file_size(written) : 0, 0u);
  EXPECT_FALSE(fs::exists(root_ / "data" / "example-report.pdf"));
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_NE(dialogs_.messages[0].text.find(written.string()), std::string::npos) << dialogs_.messages[0].text;
}

// Every item of the View menu, a look at the project, run on the example and on a set made by File >
// New (the pre-dimensioning taken, Cancel in the text form) and saved: none marks the project, and
// File > Exit would ask nothing (a look may load another mesh into the current pair, which no save
// takes). Each window a look opens is closed with Esc. An
// edit then still marks: a typed module in the dimensions form, and on the example "<" beside DM and
// OK in the measuring form (the diameters stay as proposed).
TEST_F(WindowExitTest, LookingAtTheProjectMarksNothingAnEditDoes) {
  std::vector<const shell::MenuRow*> looks;
  for (const auto& table : shell::MainMenuTables())
    if (!table.empty() && std::string(table.front().objectName) == "mi_View")
      for (const shell::MenuRow& row : table)
        if (row.kind == shell::MenuKind::Item && row.handler != nullptr) looks.push_back(&row);
  ASSERT_GT(looks.size(), 40u);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [] {
    QWidget* w = QApplication::activeModalWidget();
    if (w == nullptr || w->property("qir8_answered").toBool()) return;
    w->setProperty("qir8_answered", true);
    QTimer::singleShot(0, w, [w = QPointer<QWidget>(w)] {
      if (w && w->isVisible()) QTest::keyClick(w, Qt::Key_Escape);
      if (auto* dialog = qobject_cast<QDialog*>(w.data()); dialog && dialog->isVisible()) dialog->reject();
    });
  });
  auto lookAtEverything = [&](const std::string& set) {
    poll.start(20);
    int run = 0;
    for (const shell::MenuRow* row : looks) {
      SCOPED_TRACE(set + " " + row->objectName);
      window_->SyncMenu();
      QAction* action = window_->Action(QString::fromLatin1(row->objectName));
      ASSERT_NE(action, nullptr);
      if (!action->isEnabled() || !action->isVisible()) continue;
      ++run;
      PressMain(row->objectName);
      QTest::qWait(1);
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window_.get() && top->isVisible() && qobject_cast<QDialog*>(top) == nullptr) top->close();
      EXPECT_FALSE(shell::ProjectModified());
      EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
    }
    poll.stop();
    EXPECT_GT(run, 40) << set;
    EXPECT_TRUE(dialogs_.saveQuestions.empty()) << set;
  };

  OpenUnmarked("looked");
  lookAtEverything("example");

  {
    ModalDriver driver;
    driver.Next("TForm_qir8vor", [](QWidget* d) { Click(d, "Button_ok"); });
    driver.Next("TForm_qir8text", [](QWidget* d) { Click(d, "Button_CANCEL"); });
    Keys(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(driver.Done());
  }
  dialogs_.texts.push_back({true, Project("new")});
  Choose("mi_file", "mi_FileSaveAs");
  ASSERT_TRUE(fs::exists(Project("new")));
  ASSERT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  lookAtEverything("File > New");

  {
    ModalDriver dimensions;
    dimensions.Next("TForm_qir8geo", [](QWidget* d) {
      TypeInto(d, "Edit_mn", "2.75");
      Click(d, "Button_ok");
    });
    Choose("mi_Edit", "mi_editabmessungen");
    EXPECT_TRUE(dimensions.Done());
  }
  EXPECT_TRUE(shell::ProjectModified());
  // The example's calculation proposes DM itself: the form's own proposal, kept, is a change.
  OpenUnmarked("looked");
  {
    ModalDriver measuring;
    measuring.Next("TForm_qir8mes", [](QWidget* d) {
      Click(d, "Button_dm");
      Click(d, "Button_ok");
    });
    Choose("mi_Edit", "mi_editmessen");
    EXPECT_TRUE(measuring.Done());
  }
  EXPECT_TRUE(shell::ProjectModified());
}

// A look changes nothing a save writes: every item of the View menu on the example and on two sets
// of the report fixtures (one whose idle planet carries no load), each followed by File > Save,
// writes the bytes the save before the first look wrote, and no look marks the project. A look
// calculates its mesh alone and the pair record goes on with that mesh (the mesh load factor fma of
// Si-Pi or Pe-H where the set calculation ends with Se-Pe's; with KAH and KAF taken from the load
// spectrum, the example's once more, the mesh's own factors); the file keeps the set's own. Then
// the factors' source is switched (Edit > Calculation Method > Dimensions): the save writes what
// the same switch writes without the looks.
TEST_F(WindowExitTest, ASaveAfterAnyLookWritesWhatItWroteBefore) {
  std::vector<std::string> looks;
  for (const auto& table : shell::MainMenuTables())
    if (!table.empty() && std::string(table.front().objectName) == "mi_View")
      for (const shell::MenuRow& row : table)
        if (row.kind == shell::MenuKind::Item && row.handler != nullptr) looks.push_back(row.objectName);
  ASSERT_GT(looks.size(), 40u);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [] {
    QWidget* w = QApplication::activeModalWidget();
    if (w == nullptr || w->property("qir8_answered").toBool()) return;
    w->setProperty("qir8_answered", true);
    QTimer::singleShot(0, w, [w = QPointer<QWidget>(w)] {
      if (w && w->isVisible()) QTest::keyClick(w, Qt::Key_Escape);
      if (auto* dialog = qobject_cast<QDialog*>(w.data()); dialog && dialog->isVisible()) dialog->reject();
    });
  });
  // The source of KAH and KAF chosen in the geometry method form, OK.
  auto factorsFrom = [this](bool spectrum) {
    ModalDriver driver;
    driver.Next("TForm_qir5con2", [spectrum](QWidget* d) {
      Click(d, spectrum ? "RadioGroup_ka2" : "RadioGroup_ka1");
      Click(d, "Button_ok");
    });
    PressMain("mi_editberechnungsmethodeabmessungen");
    EXPECT_TRUE(driver.Done());
  };
  const auto lines = [](const std::string& file) {
    return qir8::testing::SplitCrLf(qir8::testing::ReadFileBytes(file));
  };
  const fs::path fixtures = fs::path(QIR8_SOURCE_DIR) / "tests" / "reports" / "fixtures" / "repro_sets";
  const fs::path example = fs::path(QIR8_DATA_DIR) / "example.qr8";
  const struct {
    fs::path set;
    bool spectrum;  // KAH and KAF taken from the load spectrum
  } cases[] = {{example, false}, {fixtures / "setC.qr8", false}, {fixtures / "helical100-idle-planet.qr8", false},
               {example, true}};
  for (const auto& c : cases) {
    const std::string name = c.set.filename().string() + (c.spectrum ? ", KA from the load spectrum" : "");
    const std::string file = Project(c.set.stem().string());
    const auto open = [&] {
      fs::copy_file(c.set, file, fs::copy_options::overwrite_existing);
      foundation::CurrentProject().ModifiedFlag = 0;
      ASSERT_TRUE(shell::OpenProjectPath(file)) << name;
      if (c.spectrum) factorsFrom(true);
      PressMain("mi_FileSave");
    };
    // The source switched without a look.
    open();
    factorsFrom(!c.spectrum);
    PressMain("mi_FileSave");
    const std::vector<std::string> switched = lines(file);
    open();
    const std::vector<std::string> saved = lines(file);
    ASSERT_GT(saved.size(), 300u) << name;
    poll.start(20);
    int changed = 0;
    for (const std::string& look : looks) {
      SCOPED_TRACE(name + " " + look);
      window_->SyncMenu();
      QAction* action = window_->Action(QString::fromStdString(look));
      ASSERT_NE(action, nullptr);
      if (!action->isEnabled() || !action->isVisible()) continue;
      PressMain(look);
      QTest::qWait(1);
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window_.get() && top->isVisible() && qobject_cast<QDialog*>(top) == nullptr) top->close();
      EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
      PressMain("mi_FileSave");
      const std::vector<std::string> again = lines(file);
      ASSERT_EQ(again.size(), saved.size());
      for (size_t i = 0; i < saved.size(); ++i)
        if (again[i] != saved[i] && ++changed <= 3)
          ADD_FAILURE() << "line " << i + 1 << ": \"" << saved[i] << "\" -> \"" << again[i] << "\"";
    }
    poll.stop();
    EXPECT_EQ(changed, 0) << name;
    EXPECT_TRUE(dialogs_.saveQuestions.empty()) << name;
    // Si-Pi looked at last: the pair record holds another mesh than the set calculation ends with.
    PressMain("mi_viewfestigkeitspSPi");
    QTest::qWait(1);
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != window_.get() && top->isVisible() && qobject_cast<QDialog*>(top) == nullptr) top->close();
    factorsFrom(!c.spectrum);
    PressMain("mi_FileSave");
    const std::vector<std::string> after = lines(file);
    ASSERT_EQ(after.size(), switched.size()) << name;
    for (size_t i = 0, shown = 0; i < after.size(); ++i)
      if (after[i] != switched[i] && ++shown <= 3)
        ADD_FAILURE() << name << ", the source switched after the looks: line " << i + 1 << ": \"" << switched[i]
                      << "\" -> \"" << after[i] << "\"";
  }
}

// The commands that replace or store the whole project: they ask, save or discard themselves (they
// are the questions tried here), so they are not changes to ask about.
bool ReplacesOrStoresTheProject(const std::string& name) {
  static const std::set<std::string> kinds = {"mi_fileNew", "mi_fileOpen", "mi_fileOpenTable", "mi_FileSave",
                                              "mi_FileSaveAs", "mi_file1", "mi_file2", "mi_file3",
                                              "mi_file4", "mi_fileexit"};
  return kinds.count(name) > 0;
}

// Every command of the main menu (its rows in the menu tables, run over the accessibility bus) and
// every command of each window such a command opens (the actions of that window's menu bar and
// its named buttons, each tried on some showing of the window) runs on the example, opened unmarked. Whenever what a save
// would write differs from the project as opened (in every window a command shows, after every
// command of such a window, and after the command), File > Exit and File > Open of the main window
// ask about it (answered Cancel: nothing is lost, the program goes on). Forms are left with OK (a
// modification gets a text first), other windows with their menu's way out or Esc.
TEST_F(WindowExitTest, EveryChangeFromAnyWindowIsAskedAboutOnExitAndOpen) {
  OpenUnmarked("kind");
  std::string baseline = shell::MainMenuSlots.ProjectFingerprint();
  std::string current;  // the command running
  int commands = 0, disabled = 0, windows = 0, windowCommands = 0, probes = 0;
  std::string notRun;               // disabled or hidden at their turn
  std::set<std::string> changing;  // the commands after which, or in whose windows, the project differed
  std::map<std::string, std::set<std::string>> triedInWindow;  // window -> its actions tried

  // File > Exit and File > Open over what is open now, when the project differs from the file.
  auto probe = [&](const std::string& where) {
    if (shell::MainMenuSlots.ProjectFingerprint() == baseline) return;
    changing.insert(current);
    for (const char* item : {"mi_fileexit", "mi_fileOpen"}) {
      ++probes;
      const size_t asked = dialogs_.saveQuestions.size();
      PressMain(item);
      if (dialogs_.saveQuestions.size() == asked)
        ADD_FAILURE() << current << ": " << item << " asked nothing over " << where;
      if (!window_->isVisible()) window_->show();  // a failure closed it
    }
  };

  // One window a command opened: probed, its own commands, then its way out.
  std::function<void(QPointer<QWidget>)> answer = [&](QPointer<QWidget> w) {
    if (!w || !w->isVisible()) return;
    const std::string name = w->objectName().toStdString();
    ++windows;
    probe(name);
    if (auto* bar = w->findChild<QMenuBar*>()) {
      for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        if (menu == nullptr) continue;
        for (QAction* action : menu->actions()) {
          if (!w || !w->isVisible()) return;
          const std::string id = action->objectName().toStdString();
          if (action->isSeparator() || action->menu() || !action->isEnabled() || id.empty()) continue;
          if (!triedInWindow[name].insert(id).second) continue;
          ++windowCommands;
          PressAccessible(menu, action);
          probe(name + " > " + id);
        }
      }
    }
    // The form's own buttons but its way out (OK, Cancel) and its help.
    std::vector<QPointer<QPushButton>> buttons;
    for (QPushButton* button : w->findChildren<QPushButton*>()) buttons.emplace_back(button);
    for (const QPointer<QPushButton>& button : buttons) {
      if (!w || !w->isVisible()) return;
      if (!button) continue;
      const QString id = button->objectName();
      if (!id.startsWith("Button_") || id == "Button_ok" || id == "Button_cancel" || id == "Button_help") continue;
      if (!button->isVisible() || !button->isEnabled()) continue;
      if (!triedInWindow[name].insert(id.toStdString()).second) continue;
      ++windowCommands;
      QTest::mouseClick(button, Qt::LeftButton);
      probe(name + " > " + id.toStdString());
    }
    if (!w || !w->isVisible()) return;
    if (name == "TForm_EinAend") TypeInto(w, "Edit_aenderung", "kind check");
    if (auto* ok = w->findChild<QPushButton*>("Button_ok"); ok && ok->isEnabled() && ok->isVisible())
      Click(w, "Button_ok");
    else if (qobject_cast<QMessageBox*>(w.data()))
      QTest::keyClick(w, Qt::Key_Return);
    if (w && w->isVisible()) QTest::keyClick(w, Qt::Key_Escape);
    if (w && w->isVisible()) {
      ADD_FAILURE() << current << ": " << name << " stays open";
      if (auto* dialog = qobject_cast<QDialog*>(w.data())) dialog->reject();
    }
  };
  // Each modal window is answered from a timer of its own, so that windows it opens in turn are
  // answered meanwhile.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (w == nullptr || w->property("qir8_answered").toBool()) return;
    w->setProperty("qir8_answered", true);
    QTimer::singleShot(0, w, [&answer, w = QPointer<QWidget>(w)] { answer(w); });
  });
  poll.start(20);

  for (const auto& table : shell::MainMenuTables()) {
    for (const shell::MenuRow& row : table) {
      if (row.kind != shell::MenuKind::Item || row.handler == nullptr) continue;
      if (ReplacesOrStoresTheProject(row.objectName)) continue;
      current = row.objectName;
      SCOPED_TRACE(current);
      window_->SyncMenu();
      QAction* action = window_->Action(QString::fromLatin1(row.objectName));
      ASSERT_NE(action, nullptr);
      if (!action->isEnabled() || !action->isVisible()) {
        ++disabled;
        notRun += " " + current;
        continue;
      }
      ++commands;
      PressMain(current);
      QTest::qWait(1);
      probe("the main window");
      // The next command starts from the file again when this one changed or marked the project.
      if (shell::MainMenuSlots.ProjectFingerprint() != baseline || foundation::CurrentProject().ModifiedFlag) {
        OpenUnmarked("kind");
        baseline = shell::MainMenuSlots.ProjectFingerprint();
      }
    }
  }
  poll.stop();
  std::string changed;
  for (const std::string& c : changing) changed += " " + c;
  std::printf("%d main-menu commands run (%d disabled at their turn:%s), %d windows they opened, %d "
              "commands of those windows, %zu commands changed the project:%s; %d questions tried\n",
              commands, disabled, notRun.c_str(), windows, windowCommands, changing.size(), changed.c_str(),
              probes);
  EXPECT_GT(commands, 150);
  EXPECT_TRUE(changing.count("mi_docuNewChange"));
  EXPECT_TRUE(changing.count("mi_docudeleteChange"));
}

}  // namespace
}  // namespace qir8::app
