// The window module's entry point (see gui_module.h): the one symbol the program looks up in it.
//
// Start-up measurement: with QIR8_QUIT_WHEN_SHOWN=1 in the environment the program prints
// "qir8: window shown" on standard output as soon as its main window has been shown and its event
// loop runs, and ends with exit code 0 (its temporary folder removed, nothing saved or asked). The
// benchmark of the window's start-up (bench/app_process_bench.cpp) times the program this way.
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "app/gui_module.h"
#include "app/gui_wiring.h"
#include "foundation/data_file.h"

namespace {

bool QuitWhenShownWanted() {
  const char* value = std::getenv("QIR8_QUIT_WHEN_SHOWN");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

// Watches for the first Show of a main window, then quits from the event loop.
class QuitWhenShown : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Show && qobject_cast<QMainWindow*>(watched) != nullptr) {
      seen_ = true;
      QTimer::singleShot(0, qApp, [] {
        std::printf("qir8: window shown\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};

// Run when the window's QApplication is made: installs the watcher on it.
void InstallQuitWhenShown() {
  if (QuitWhenShownWanted()) qApp->installEventFilter(new QuitWhenShown(qApp));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallQuitWhenShown)

extern "C" __attribute__((visibility("default"))) int qir8_gui_run_window(
    int argc, char** argv, const std::vector<std::string>* args) {
  const int code = qir8::app::RunWindow(argc, argv, *args);
  // The window ended from its event loop without the close query: its folder goes here.
  if (QuitWhenShownWanted()) qir8::foundation::RemoveProcessTempFolder();
  return code;
}

// The entry's type must match what the program calls.
static_assert(std::is_same_v<decltype(&qir8_gui_run_window), qir8::app::GuiModuleEntry>);
