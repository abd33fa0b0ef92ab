// The GUI test kit: drives modal forms as a user does, by objectName with QTest keys and clicks
// (never calling slots), and keeps a screenshot of a form shown as a real window under Xvfb.
//
// Answers are queued before the code under test opens its dialogs; each answer runs on the next
// modal widget that becomes active. A modal widget without a queued answer fails the test and is
// closed with Esc, so a test never hangs on an unexpected dialog.
#pragma once

#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace qir8::testing {

// The QApplication of a GUI test program (made once; offscreen unless QT_QPA_PLATFORM says else).
void EnsureApplication();

class ModalDriver {
 public:
  using Answer = std::function<void(QWidget* dialog)>;
  ModalDriver();
  ~ModalDriver();
  ModalDriver(const ModalDriver&) = delete;
  ModalDriver& operator=(const ModalDriver&) = delete;

  // Queues an answer for the next modal widget; expectedName, when given, must be its objectName.
  void Next(const QString& expectedName, Answer answer);
  // Every queued answer was used.
  bool Done() const { return answers_.empty(); }
  // objectNames of the modal widgets answered, in order.
  QStringList seen;

 private:
  void Poll();
  struct Pending {
    QString name;
    Answer answer;
  };
  std::deque<Pending> answers_;
  QWidget* last_ = nullptr;
  int stale_ = 0;
  int answered_ = 0;
  // Dialogs whose answer is still running (it may open, wait for and close others): seen again
  // meanwhile, they are not new dialogs.
  std::vector<QWidget*> answering_;
  class QTimer* timer_ = nullptr;
};

// The child of root named name (any type), failing the test when there is none.
QWidget* Child(QWidget* root, const QString& name);
template <typename T>
T* ChildAs(QWidget* root, const QString& name) {
  return qobject_cast<T*>(Child(root, name));
}
// A left click on the named button (or any widget).
void Click(QWidget* root, const QString& name);
// Focuses the named edit, selects all and types text (replacing it).
void TypeInto(QWidget* root, const QString& name, const QString& text);
// A key on the named widget (the dialog itself for an empty name).
void Key(QWidget* root, const QString& name, int key);

// Shows window as a real window and saves its screen image (QScreen::grabWindow) to
// <artefacts>/screenshots/<area>/<objectName>[-<tag>].png. Returns an empty text, or why it failed:
// not under a real X display, an image of the wrong size, one with fewer than 3 colours or of
// little but its background, a window without a title, or a visible control outside its
// container (and so outside the window).
std::string SaveScreenshot(QWidget* window, const std::string& area, const std::string& tag = "");
// True under a real display (xcb), where SaveScreenshot can work.
bool RealDisplay();

}  // namespace qir8::testing
