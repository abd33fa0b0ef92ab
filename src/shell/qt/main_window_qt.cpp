#include "shell/qt/main_window_qt.h"

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include "foundation/codepage.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/status_line.h"
#include "graphics/display_list.h"
#include "shell/config_file.h"
#include "shell/main_menu.h"
#include "shell/qt/screen_metrics_qt.h"

namespace qir8::shell::qt {

Thh::Thh(QWidget* parent) : TFveldgra(parent) {
  setObjectName("hh");
  setWindowTitle("QIR8");
  BuildMenu();
  foundation::qt::RegisterMainWindow(this);
  MainWindowHooks.SetCaption = [this](const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
  };
  MainWindowHooks.MenuChanged = [this] { SyncMenu(); };
  MainWindowHooks.Close = [this] { close(); };
  // The drawing area takes the graphics background colour; the menu bar keeps the style's.
  MainWindowHooks.ApplyWindowColour = [this] {
    QWidget* client = ClientArea();
    if (client == nullptr) return;
    QPalette p = client->palette();
    p.setColor(QPalette::Window, graphics::qt::ColorOfValue(graphics::GraphSettings.BackgroundColor));
    client->setPalette(p);
    client->setAutoFillBackground(true);
  };
  MainWindowHooks.Setup = [this] { SetupMainWindow(this); };
  // The status line: where a file went, said once, until the next such word.
  status_ = new QLabel(this);
  status_->setObjectName("StatusBar_text");
  statusBar()->setObjectName("StatusBar1");
  statusBar()->addWidget(status_, 1);
  foundation::StatusLineHook = [this](const std::string& text) {
    status_->setText(QString::fromUtf8(foundation::ToScreenText(text).c_str()));
    // The drawing under the dialogs that asked for the file is drawn again at once.
    ClearViewPort();
  };
}

Thh::~Thh() {
  if (created_) FormDestroy();
  if (metrics_) InstallScreenMetrics(previousMetrics_);
  MainWindowHooks = MainWindowHooksRecord{};
  foundation::StatusLineHook = nullptr;
  if (foundation::qt::RegisteredMainWindow() == this) foundation::qt::RegisterMainWindow(nullptr);
}

void Thh::BuildMenu() {
  menuBar_ = new QMenuBar(this);
  menuBar_->setObjectName("MainMenu1");
  setMenuBar(menuBar_);
  for (const auto& table : MainMenuTables()) {
    for (const MenuRow& row : table) {
      const QString name = QString::fromLatin1(row.objectName);
      const QString caption = QString::fromStdString(MenuItem(row.objectName).caption);
      QMenu* parent = menus_.value(QString::fromLatin1(row.parent));
      switch (row.kind) {
        case MenuKind::Menu: {
          QMenu* menu = parent ? parent->addMenu(caption) : menuBar_->addMenu(caption);
          menu->setObjectName(name);
          menu->menuAction()->setObjectName(name);
          menus_.insert(name, menu);
          break;
        }
        case MenuKind::Separator: {
          QAction* sep = parent->addSeparator();
          sep->setObjectName(name);
          actions_.insert(name, sep);
          break;
        }
        case MenuKind::Item: {
          QAction* action = parent->addAction(caption);
          action->setObjectName(name);
          if (*row.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
          const std::string item = row.objectName;
          connect(action, &QAction::triggered, this, [item] { RunMenuCommand(item); });
          actions_.insert(name, action);
          break;
        }
      }
    }
  }
  SyncMenu();
}

namespace {

bool FontHolds(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  for (char32_t c : text.toUcs4())
    if (c > ' ' && c != '&' && !metrics.inFontUcs4(c)) return false;
  return true;
}

}  // namespace

// The menu font: the application's, unless a caption holds characters it lacks (Korean, Chinese);
// then the first installed family that holds every character of the captions.
void Thh::ChooseMenuFont() {
  QString all;
  for (const auto& entry : MenuState()) all += QString::fromStdString(entry.second.caption);
  const QFont base = QApplication::font(menuBar_);
  if (FontHolds(base, all)) {
    menuBar_->setFont(base);
    for (QMenu* menu : std::as_const(menus_)) menu->setFont(base);
    return;
  }
  if (FontHolds(menuBar_->font(), all)) return;
  QStringList families = QFontDatabase::families();
  // Families made for these scripts first.
  std::stable_partition(families.begin(), families.end(),
                        [](const QString& f) { return f.contains("CJK") || f.contains("Noto Sans"); });
  for (const QString& family : families) {
    QFont font = base;
    font.setFamily(family);
    if (FontHolds(font, all)) {
      menuBar_->setFont(font);
      for (QMenu* menu : std::as_const(menus_)) menu->setFont(font);
      return;
    }
  }
}

void Thh::SyncMenu() {
  ChooseMenuFont();
  for (const auto& [name, state] : MenuState()) {
    const QString key = QString::fromStdString(name);
    const QString caption = QString::fromStdString(state.caption);
    if (QMenu* menu = menus_.value(key)) {
      menu->setTitle(caption);
      menu->menuAction()->setEnabled(state.enabled);
      menu->menuAction()->setVisible(state.visible);
      menu->setEnabled(state.enabled);
    } else if (QAction* action = actions_.value(key)) {
      if (!action->isSeparator()) action->setText(caption);
      action->setEnabled(state.enabled);
      action->setVisible(state.visible);
    }
  }
}

StartOutcome Thh::FormCreate(const std::vector<std::string>& args) {
  // The window exists (not shown) so that the configuration reader sees its frame.
  // They stay installed while the window lives: the commands ask the screen's size too.
  winId();
  metrics_ = std::make_unique<QtScreenMetrics>(windowHandle(),
                                               [this](int width) { return BarsHeight(width); });
  previousMetrics_ = InstallScreenMetrics(metrics_.get());
  const StartOutcome outcome = shell::FormCreate(args);
  created_ = outcome.runWindow;
  SyncMenu();
  return outcome;
}

void Thh::changeEvent(QEvent* event) {
  TFveldgra::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && created_)
    UpdateMenuState();
}

void Thh::closeEvent(QCloseEvent* event) {
  if (!created_) {
    event->accept();
    return;
  }
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  event->accept();
  EndProgram();
}

// The program ends with its main window: a window another command left open (a report or the
// modification protocol shown, a form) closes too, and every event loop ends, so that the process
// does not go on without its main window. A command that was still waiting in such a window opens
// no other one: its loops return at once from here on.
void Thh::EndProgram() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    const QPointer<QWidget> widget(top);
    if (top == this || !top->isVisible()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(top))
      dialog->reject();
    else
      top->close();
    if (widget) widget->hide();  // a window that refused to close goes all the same
  }
  QCoreApplication::quit();
}

int Thh::BarsHeight(int width) const {
  // The menu bar wraps its menus into more rows on a narrow window.
  int bars = statusBar()->sizeHint().height();
  if (menuBar_ != nullptr) {
    menuBar_->ensurePolished();
    bars += std::max(menuBar_->heightForWidth(width), menuBar_->sizeHint().height());
  }
  return bars;
}

void SetupMainWindow(Thh* window) {
  int width = foundation::ProgramState.GraphPixelsX + 1;
  int height = foundation::ProgramState.GraphPixelsY + 1;
  if (const QScreen* screen = window->screen()) {
    // Never larger than the screen can show (a configuration written on a larger screen): the
    // drawing area, between the menu and the status bar, within the screen less the frame.
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    width = std::min(width, area.width() - (frame.width() - inner.width()));
    height = std::min(height, area.height() - (frame.height() - inner.height()) - window->BarsHeight(width));
    // The drawings are laid out on the drawing area the window has.
    if (width > 1 && height > 1) {
      foundation::ProgramState.GraphPixelsX = static_cast<uint16_t>(width - 1);
      foundation::ProgramState.GraphPixelsY = static_cast<uint16_t>(height - 1);
    }
  }
  if (width > 1 && height > 1) window->resize(width, height + window->BarsHeight(width));
  window->move(0, 0);
  if (MainWindowHooks.ApplyWindowColour) MainWindowHooks.ApplyWindowColour();
  window->setToolTipDuration(100000);
}

}  // namespace qir8::shell::qt
