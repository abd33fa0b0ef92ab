// The main window Thh: the graphics window with the main menu MainMenu1 built from the menu tables
// of shell/main_menu.h (QMenus and QActions named as the rows, captions, shortcuts, enabling and
// visibility mirrored from the menu state). Its client area is the program's screen drawing
// surface. Activation refreshes the menu state, the close query asks to save (File > Exit and the
// frame's close alike); once it lets the window close, every other window of the program closes
// and the event loops end. Destruction writes the session file once the window was created
// completely. The status line below the drawing says where a file the program wrote went. GUI
// thread only.
#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "graphics/qt/graph_window_qt.h"
#include "shell/config_file.h"
#include "shell/start_up.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;

namespace qir8::shell::qt {

class Thh : public graphics::qt::TFveldgra {
  Q_OBJECT
 public:
  explicit Thh(QWidget* parent = nullptr);
  ~Thh() override;

  // The creation steps (the start-up procedure included); the window is not shown here. The
  // screen metrics of the configuration file are taken from this window, created but not shown.
  StartOutcome FormCreate(const std::vector<std::string>& args);

  // Mirrors the menu state (captions, enabling, visibility) onto the menu bar.
  void SyncMenu();
  QMenuBar* MainMenu1() const { return menuBar_; }
  QAction* Action(const QString& objectName) const { return actions_.value(objectName); }
  // The height of the menu bar and the status bar of a window width pixels wide.
  int BarsHeight(int width) const;
  QMenu* Menu(const QString& objectName) const { return menus_.value(objectName); }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu();
  void EndProgram();
  void ChooseMenuFont();
  QMenuBar* menuBar_ = nullptr;
  QHash<QString, QAction*> actions_;
  QHash<QString, QMenu*> menus_;
  bool created_ = false;
  QLabel* status_ = nullptr;  // the status line's text
  std::unique_ptr<ScreenMetrics> metrics_;
  ScreenMetrics* previousMetrics_ = nullptr;
};

// Client area = "Horizontal Pixels" + 1 by "Vertical Pixels" + 1, at (0, 0), the graphics
// background colour, tool tips on.
void SetupMainWindow(Thh* window);

}  // namespace qir8::shell::qt
