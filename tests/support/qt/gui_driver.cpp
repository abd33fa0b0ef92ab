#include "support/qt/gui_driver.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <memory>
#include <QWindow>

namespace qir8::testing {

void EnsureApplication() {
  if (QApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "qir8_gui_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

ModalDriver::ModalDriver() {
  EnsureApplication();
  timer_ = new QTimer;
  timer_->setInterval(10);
  QObject::connect(timer_, &QTimer::timeout, [this] { Poll(); });
  timer_->start();
}

ModalDriver::~ModalDriver() {
  delete timer_;
  EXPECT_TRUE(answers_.empty()) << answers_.size() << " queued answers were not used";
}

void ModalDriver::Next(const QString& expectedName, Answer answer) {
  answers_.push_back({expectedName, std::move(answer)});
}

void ModalDriver::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  if (std::find(answering_.begin(), answering_.end(), modal) != answering_.end()) return;
  if (modal == last_) {
    // A dialog left open by its answer with nothing more queued would wait for ever.
    if (answers_.empty() && ++stale_ > 300) {
      ADD_FAILURE() << "dialog " << modal->objectName().toStdString() << " left open";
      QTest::keyClick(modal, Qt::Key_Escape);
      stale_ = 0;
    }
    return;
  }
  stale_ = 0;
  last_ = modal;
  modal->activateWindow();
  (void)QTest::qWaitForWindowActive(modal, 1000);
  seen << modal->objectName();
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected dialog " << modal->objectName().toStdString();
    QTest::keyClick(modal, Qt::Key_Escape);
    return;
  }
  auto pending = std::make_shared<Pending>(std::move(answers_.front()));
  answers_.pop_front();
  if (!pending->name.isEmpty()) {
    EXPECT_EQ(modal->objectName(), pending->name);
  }
  // The answer runs outside this timer's handler, so that the timer keeps polling for the dialogs
  // the answer itself opens (a help box over the form).
  QPointer<QWidget> guard(modal);
  QMetaObject::invokeMethod(
      timer_,
      [this, pending, guard] {
        if (!guard) return;
        const int before = ++answered_;
        QWidget* const answering = guard.data();
        answering_.push_back(answering);
        pending->answer(answering);
        answering_.erase(std::find(answering_.begin(), answering_.end(), answering));
        // A dialog that stays open after its answer opened others (help shown) may be answered
        // again; one that stays open without that waits for the stale guard.
        if (!guard || !guard->isVisible() || answered_ != before) last_ = nullptr;
      },
      Qt::QueuedConnection);
}

QWidget* Child(QWidget* root, const QString& name) {
  if (root->objectName() == name) return root;
  QWidget* child = root->findChild<QWidget*>(name);
  EXPECT_NE(child, nullptr) << "no control " << name.toStdString() << " in "
                            << root->objectName().toStdString();
  return child;
}

void Click(QWidget* root, const QString& name) {
  QWidget* w = Child(root, name);
  if (w == nullptr) return;
  // Check boxes and radio buttons take clicks on their indicator and text, not on the empty
  // stretch a layout gives them.
  const bool indicator = qobject_cast<QRadioButton*>(w) != nullptr || qobject_cast<QCheckBox*>(w) != nullptr;
  const QPoint at = indicator ? QPoint(6, w->height() / 2) : w->rect().center();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
}

void TypeInto(QWidget* root, const QString& name, const QString& text) {
  QWidget* w = Child(root, name);
  if (w == nullptr) return;
  w->setFocus();
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w, Qt::Key_Delete);
  QTest::keyClicks(w, text);
}

void Key(QWidget* root, const QString& name, int key) {
  QWidget* w = name.isEmpty() ? root : Child(root, name);
  if (w != nullptr) QTest::keyClick(w, static_cast<Qt::Key>(key));
}

bool RealDisplay() {
  EnsureApplication();
  return QGuiApplication::platformName() == "xcb";
}

namespace {

// What a form's picture must show: a title, a drawing that is more than its background (a
// hundredth of the pixels at least differ from the commonest colour), and every visible control
// inside its container, so inside the window (the content of a scrolled area may be larger
// than its view). Empty when it does; else what is wrong.
std::string WhatTheWindowShows(QWidget* window, const QImage& image) {
  if (window->windowTitle().trimmed().isEmpty())
    return "the window " + window->objectName().toStdString() + " has no title";
  QHash<QRgb, int> counts;
  int samples = 0;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3, ++samples) ++counts[image.pixel(x, y)];
  int commonest = 0;
  for (const int n : counts) commonest = std::max(commonest, n);
  if (samples > 0 && (samples - commonest) * 100 < samples)
    return "an image of little but its background (" + std::to_string(samples - commonest) + " of " +
           std::to_string(samples) + " samples differ)";
  std::string outside;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window) || w->isWindow()) continue;
    QWidget* parent = w->parentWidget();
    if (parent == nullptr || qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) != nullptr)
      continue;  // the content of a scrolled view
    if (!parent->rect().contains(w->geometry())) {
      const QRect g = w->geometry();
      outside += " " + (w->objectName().isEmpty() ? std::string(w->metaObject()->className())
                                                  : w->objectName().toStdString()) +
                 " (" + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
                 std::to_string(g.width()) + "x" + std::to_string(g.height()) + " in " +
                 std::to_string(parent->width()) + "x" + std::to_string(parent->height()) + ")";
    }
  }
  if (!outside.empty()) return "controls outside their window:" + outside;
  return {};
}

}  // namespace

std::string SaveScreenshot(QWidget* window, const std::string& area, const std::string& tag) {
  if (!RealDisplay()) return "no real display (platform " + QGuiApplication::platformName().toStdString() + ")";
  window->show();
  window->raise();
  window->activateWindow();
  if (!QTest::qWaitForWindowExposed(window)) return "the window was not exposed";
  QTest::qWait(200);  // let the X server paint the frame
  QScreen* screen = window->screen();
  if (screen == nullptr) return "no screen";
  const QPixmap pixmap = screen->grabWindow(window->winId());
  const QImage image = pixmap.toImage();
  const QSize expected = window->size() * window->devicePixelRatio();
  if (image.size() != expected)
    return "image " + std::to_string(image.width()) + "x" + std::to_string(image.height()) +
           ", window " + std::to_string(expected.width()) + "x" + std::to_string(expected.height());
  QSet<QRgb> colours;
  for (int y = 0; y < image.height() && colours.size() < 3; y += 2)
    for (int x = 0; x < image.width() && colours.size() < 3; x += 2) colours.insert(image.pixel(x, y));
  if (colours.size() < 3) return "a blank image (" + std::to_string(colours.size()) + " colours)";
  if (const std::string shown = WhatTheWindowShows(window, image); !shown.empty()) return shown;
  const QString dir = QString(QIR8_ARTEFACT_DIR) + "/screenshots/" + QString::fromStdString(area);
  QDir().mkpath(dir);
  QString name = window->objectName();
  if (!tag.empty()) name += "-" + QString::fromStdString(tag);
  if (!image.save(dir + "/" + name + ".png")) return "cannot write " + (dir + "/" + name).toStdString();
  return {};
}

}  // namespace qir8::testing
