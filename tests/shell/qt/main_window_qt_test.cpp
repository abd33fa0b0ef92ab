#include "shell/qt/main_window_qt.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/menu_texts.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "graphics/display_list.h"
#include "kernel/document.h"
#include "project/project_file.h"
#include "kernel/gear_records.h"
#include "shell/config_file.h"
#include "shell/main_menu.h"
#include "shell/menu_slots.h"
#include "shell/menu_terms.h"
#include "shell/session_file.h"
#include "support/all_records.h"
#include "support/qt/gui_driver.h"
#include "support/qt/main_window_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"

namespace qir8::shell::qt {
namespace {

namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;
using qir8::testing::Click;
using qir8::testing::ModalDriver;
using qir8::testing::TypeInto;

// A stand-in for an input dialog of another area: a modal form of that name with OK and Cancel,
// and for the dimensions form the module edit; OK stores what was typed.
void ShowFakeForm(const QString& name, std::vector<std::string>* log) {
  QDialog form(qir8::foundation::qt::RegisteredMainWindow());
  form.setObjectName(name);
  form.setWindowTitle(name);
  auto* layout = new QVBoxLayout(&form);
  QLineEdit* mn = nullptr;
  if (name == "TForm_qir8geo") {
    mn = new QLineEdit(QString::number(static_cast<double>(kernel::Doc().PairWorkData.mn)), &form);
    mn->setObjectName("Edit_mn");
    layout->addWidget(mn);
  }
  auto* ok = new QPushButton("OK", &form);
  ok->setObjectName("Button_ok");
  auto* cancel = new QPushButton("Cancel", &form);
  cancel->setObjectName("Button_cancel");
  layout->addWidget(ok);
  layout->addWidget(cancel);
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
  log->push_back(name.toStdString());
  if (form.exec() != QDialog::Accepted) {
    CurrentCalc().AbortFlag = 1;
    return;
  }
  if (name == "TForm_qir8text") foundation::CurrentProject().CommentLines[1] = "Flow set";
  if (mn) kernel::Doc().GearSet.x[1] = mn->text().toDouble() / 20;  // a stored input that the file keeps
}

class MainWindowTest : public qir8::testing::MainWindowFixture {
 protected:
  MainWindowTest() : MainWindowFixture("hh-") {}
  void SetUp() override {
    PrepareFoldersAndConfig("qir8_window");
    MainMenuSlots.LoadProjectFile = [](const std::string& n) { project::LoadProjectFile(n); };
    MainMenuSlots.SaveProjectFile = [](const std::string& n) { project::SaveProjectFile(n); };
    for (auto [slot, name] : std::initializer_list<std::pair<std::function<void()>*, const char*>>{
             {&MainMenuSlots.PreDimensioningDialog, "TForm_qir8vor"},
             {&MainMenuSlots.TextDialog, "TForm_qir8text"},
             {&MainMenuSlots.DriveDialog, "TForm_qir8antr"},
             {&MainMenuSlots.ToolProfileDialog, "TForm_qir8prof"},
             {&MainMenuSlots.DimensionsDialog, "TForm_qir8geo"},
             {&MainMenuSlots.MaterialDialog, "TForm_qir8wst"},
             {&MainMenuSlots.QualityDialog, "TForm_qir8qual"},
             {&MainMenuSlots.MeasuringSizesDialog, "TForm_qir8mes"},
             {&MainMenuSlots.StrengthDialog, "TForm_qir8fs0"},
             {&MainMenuSlots.EditStrengthDataPaged, "paged strength input"}}) {
      const QString form = name;
      *slot = [this, form] { ShowFakeForm(form, &log_); };
    }
    // The quick view replaces the window's drawing with one of its own.
    foundation::ProgramHooks.RedrawQuickView = [this] {
      graphics::GraphWindowModel().Clear();
      graphics::GraphWindowModel().SetWindow(true, true, 0, 0, 1, 1, 0, 0, 100, 100);
      graphics::GraphWindowModel().circle(50, 50, 40);
      ++quickViews_;
    };
    window_ = std::make_unique<Thh>();
  }
  void TearDown() override {
    window_.reset();
    foundation::ClearProgramHooks();
    foundation::RemoveProcessTempFolder();
    ClearMenuSlots();
    ResetMenuState();
    RemoveFolders();
  }
  ModalDriver::Answer Ok(const std::string& tag = "") {
    return [this, tag](QWidget* d) {
      if (!tag.empty()) Shot(tag);
      Click(d, "Button_ok");
    };
  }

  std::vector<std::string> log_;
  int quickViews_ = 0;
  qir8::testing::ScopedDialogs scoped_;
  qir8::testing::ScriptedDialogs& dialogs_ = scoped_.dialogs;
};

TEST_F(MainWindowTest, MenuBarHoldsEveryItemWithItsShortcut) {
  Start();
  ASSERT_NE(window_->findChild<QMenuBar*>("MainMenu1"), nullptr);
  int items = 0;
  for (const auto& table : MainMenuTables())
    for (const MenuRow& row : table) {
      SCOPED_TRACE(row.objectName);
      if (row.kind == MenuKind::Menu) {
        EXPECT_NE(window_->findChild<QMenu*>(row.objectName), nullptr);
        continue;
      }
      auto* action = window_->findChild<QAction*>(row.objectName);
      ASSERT_NE(action, nullptr);
      EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(row.shortcut)));
      if (row.kind == MenuKind::Item && action->isVisible()) {
        EXPECT_EQ(action->text().toStdString(), MenuItem(row.objectName).caption);
      }
      ++items;
    }
  EXPECT_GT(items, 180);
  // The bundled template makes a clean first set: no error, a bare title.
  for (int i = 1; i <= foundation::CurrentCalc().CalcMessageList.Count; ++i) {
    EXPECT_NE(foundation::CurrentCalc().CalcMessageList.Texts[i].rfind("Error", 0), 0u) << foundation::CurrentCalc().CalcMessageList.Texts[i];
    EXPECT_NE(foundation::CurrentCalc().CalcMessageList.Texts[i].rfind("Fatal", 0), 0u) << foundation::CurrentCalc().CalcMessageList.Texts[i];
  }
  EXPECT_EQ(window_->windowTitle(), "QIR8 - Ravigneux Gear Set");
  EXPECT_EQ(window_->Action("mi_viewErrorMessages")->isEnabled(), foundation::CurrentCalc().CalcMessageList.Count > 0);
  EXPECT_EQ(window_->Action("mi_viewErrorMessages")->text().toStdString(),
            "&Error messages (" + std::to_string(foundation::CurrentCalc().CalcMessageList.Count) + ")");
  EXPECT_FALSE(window_->Action("mi_oleExportExcel")->isEnabled());
}

// The flow of a user: a new set through the input chain, saved under a new name, a new set,
// the saved one opened again: what was typed comes back, the file is the recent one.
TEST_F(MainWindowTest, NewSaveAsNewOpenThroughTheMenuScreenshot) {
  Start();
  Shot("start");
  {
    ModalDriver driver;
    driver.Next("TForm_qir8vor", Ok("vor"));
    driver.Next("TForm_qir8text", Ok("text"));
    driver.Next("TForm_qir8antr", Ok("antr"));
    driver.Next("TForm_qir8prof", Ok("prof"));
    driver.Next("TForm_qir8geo", [this](QWidget* d) {
      TypeInto(d, "Edit_mn", "2.5");
      Shot("geo");
      Click(d, "Button_ok");
    });
    driver.Next("TForm_qir8wst", Ok("wst"));
    driver.Next("TForm_qir8qual", Ok("qual"));
    driver.Next("TForm_qir8mes", Ok("mes"));
    // The strength input as the screen allows (the offscreen screen is small).
    const bool paged = Screen().ScreenWidth() < 1024 || Screen().ScreenHeight() < 750;
    driver.Next(paged ? "paged strength input" : "TForm_qir8fs0", Ok("fs0"));
    Keys(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(driver.Done());
  }
  EXPECT_EQ(log_.size(), 9u);
  EXPECT_EQ(quickViews_, 1);
  EXPECT_EQ(graphics::GraphWindowState.DisplayList.size(), 2u) << "the quick view replaced the drawing";
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 1);
  Shot("after-new");

  dialogs_.texts.push_back({true, Project("flow")});
  QMenu* file = window_->Menu("mi_file");
  QMenuBar* bar = window_->MainMenu1();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }, 2000));
  QTest::keyClick(file, Qt::Key_A);
  ASSERT_TRUE(QTest::qWaitFor([] { return foundation::CurrentProject().CurrentFileName == "flow"; }, 2000));
  ASSERT_TRUE(QTest::qWaitFor([file] { return !file->isVisible(); }, 2000));
  EXPECT_TRUE(fs::exists(Project("flow")));
  EXPECT_EQ(window_->windowTitle(), "QIR8 - Ravigneux Gear Set  -  flow.qr8");
  EXPECT_TRUE(window_->Action("mi_file1")->isVisible());

  {
    ModalDriver driver;
    driver.Next("TForm_qir8vor", [](QWidget* d) { Click(d, "Button_cancel"); });
    Keys(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(driver.Done());
  }
  EXPECT_NE(foundation::CurrentProject().CommentLines[1], "Flow set");
  EXPECT_EQ(window_->windowTitle(), "QIR8 - Ravigneux Gear Set");

  dialogs_.texts.push_back({true, Project("flow")});
  Keys(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(foundation::CurrentProject().CommentLines[1], "Flow set");
  EXPECT_EQ(kernel::Doc().GearSet.x[1], 0.125L);
  EXPECT_EQ(foundation::CurrentProject().ModifiedFlag, 0);
  EXPECT_EQ(window_->windowTitle(), "QIR8 - Ravigneux Gear Set  -  flow.qr8");
  EXPECT_EQ(window_->Action("mi_file1")->text().toStdString(), "&1 " + ShortenPath(Project("flow")));
  Shot("final");
  // The main window itself, checked by the kit (a real window, not blank).
  if (qir8::testing::RealDisplay()) {
    EXPECT_EQ(qir8::testing::SaveScreenshot(window_.get(), "shell"), "");
  }

  // Another file on top of the list, then the first one vanishes: its item goes with a notice.
  foundation::CurrentProject().CurrentFileName.clear();
  project::SaveProjectFile(Project("other"));
  WinConfig.RecentFileList[2] = WinConfig.RecentFileList[1];
  WinConfig.RecentFileList[1] = Project("other");
  foundation::CurrentProject().ModifiedFlag = 0;
  ShowRecentItems();
  Keys(Qt::Key_F2, Qt::ShiftModifier);  // reopens flow and moves it on top
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "flow");
  fs::remove(Project("flow"));
  Keys(Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_TRUE(dialogs_.Showed("not found !"));
  EXPECT_EQ(window_->Action("mi_file1")->text().toStdString(), "&1 " + ShortenPath(Project("other")));
  EXPECT_FALSE(window_->Action("mi_file2")->isVisible());

  // Closing unmodified: no question, the session written, the process folder gone.
  const std::string own = foundation::ProcessTempFolder();
  EXPECT_TRUE(window_->close());
  window_.reset();
  EXPECT_FALSE(fs::exists(own));
  EXPECT_TRUE(fs::exists(root_ / "cfg" / "qir8.cff"));
}

// The window opens with the drawing area the drawings are laid out on: between its menu bar and its
// status bar exactly "Horizontal Pixels" + 1 by "Vertical Pixels" + 1 pixels, the largest 4:3 area
// the screen shows there, and the whole window on the screen. CTest runs it on the offscreen
// platform's screen and on screens of 1280 x 800 and 1024 x 768 (window_fit_<size>.json).
TEST_F(MainWindowTest, OpensWithTheDrawingAreaTheDrawingsAreLaidOutOn) {
  Start();
  QTest::qWait(20);
  const QWidget* area = window_->ClientArea();
  const QRect screen = window_->screen()->availableGeometry();
  SCOPED_TRACE(std::to_string(screen.width()) + " x " + std::to_string(screen.height()));
  EXPECT_EQ(area->width(), ProgramState.GraphPixelsX + 1);
  EXPECT_EQ(area->height(), ProgramState.GraphPixelsY + 1);
  EXPECT_TRUE(screen.contains(window_->frameGeometry()))
      << window_->frameGeometry().width() << " x " << window_->frameGeometry().height();
  // The room below the menu and above the status bar, less the frame once more (the usable height
  // of the screen leaves room for it twice).
  const int frame = window_->frameGeometry().height() - window_->height();
  const int room = screen.height() - frame - (window_->height() - area->height());
  EXPECT_GE(area->height(), std::min(room - frame, screen.width() * 3 / 4) - 2) << "room " << room;
  // 4:3 as the whole thirds of the height give it.
  EXPECT_NEAR(area->width(), area->height() * 4 / 3, 4);
}

TEST_F(MainWindowTest, CloseCancelKeepsTheWindowOpen) {
  Start();
  foundation::CurrentProject().CurrentFileName = "a";
  foundation::CurrentProject().ModifiedFlag = 1;
  dialogs_.yesNo.push_back('C');
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isVisible());
  dialogs_.yesNo.push_back('N');
  EXPECT_TRUE(window_->close());
}

// Every caption in every language is drawn by the menu font, and English comes back whole.
TEST_F(MainWindowTest, LanguagesScreenshot) {
  Start();
  std::map<std::string, QString> english;
  for (QAction* action : window_->findChildren<QAction*>())
    english[action->objectName().toStdString()] = action->text();
  for (int language : {1, 2, 6, 7, 8, 12, 3}) {
    SCOPED_TRACE(language);
    SetMenuLanguage(language);
    const QFontMetrics metrics(window_->Menu("mi_View")->font());
    for (QAction* action : window_->findChildren<QAction*>())
      for (char32_t c : action->text().toUcs4())
        if (c != '&' && c > ' ') {
          EXPECT_TRUE(metrics.inFontUcs4(c)) << action->objectName().toStdString() << " U+"
                                             << std::hex << static_cast<uint32_t>(c);
        }
    if (qir8::testing::RealDisplay()) {
      QMenuBar* bar = window_->MainMenu1();
      QMenu* view = window_->Menu("mi_View");
      view->popup(bar->mapToGlobal(bar->actionGeometry(view->menuAction()).bottomLeft()));
      Shot("view-language-" + std::to_string(language));
      window_->Menu("mi_View")->hide();
    }
  }
  SetMenuLanguage(1);
  SetMenuLanguage(2);
  for (QAction* action : window_->findChildren<QAction*>())
    EXPECT_EQ(action->text(), english[action->objectName().toStdString()]) << action->objectName().toStdString();
}

TEST_F(MainWindowTest, QuickThreeSaysNotAvailableScreenshot) {
  Start();
  Choose("mi_View", "mi_viewquick3");
  EXPECT_TRUE(dialogs_.Showed("Quick 3: not available yet"));
  Shot("quick3");
}

// The offscreen screen is 800 x 600: smaller than the strength dialog needs, so the paged input
// opens.
TEST_F(MainWindowTest, StrengthOnASmallScreenOpensThePagedInput) {
  Start();
  ASSERT_LT(Screen().ScreenWidth(), 1024);
  MainMenuSlots.EditStrengthDataPaged = [this] { log_.push_back("paged"); };
  Choose("mi_Edit", "mi_editfestigkeit");
  EXPECT_EQ(log_, std::vector<std::string>{"paged"});
}

}  // namespace
}  // namespace qir8::shell::qt
