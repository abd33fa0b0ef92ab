#include "shell/qt/screen_metrics_qt.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace qir8::shell {

namespace {

// The screen of the main window, else the primary one; nullptr without a Qt application.
QScreen* ScreenOf(const QWindow* window) {
  if (window && window->screen()) return window->screen();
  return QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
}

}  // namespace

int QtScreenMetrics::ScreenWidth() const {
  QScreen* s = ScreenOf(window_);
  return s ? s->geometry().width() : fixed_.ScreenWidth();
}

int QtScreenMetrics::ScreenHeight() const {
  QScreen* s = ScreenOf(window_);
  return s ? s->geometry().height() : fixed_.ScreenHeight();
}

int QtScreenMetrics::UsableWidth() const {
  if (!window_) return ScreenWidth();
  return ScreenWidth() + window_->geometry().width() - window_->frameGeometry().width();
}

int QtScreenMetrics::UsableHeight() const {
  if (!window_) return ScreenHeight();
  return ScreenHeight() + 2 * (window_->geometry().height() - window_->frameGeometry().height()) -
         Bars(UsableWidth());
}

int QtScreenMetrics::DpiX() const {
  QScreen* s = ScreenOf(window_);
  return s ? static_cast<int>(std::lround(s->logicalDotsPerInchX())) : fixed_.DpiX();
}

int QtScreenMetrics::DpiY() const {
  QScreen* s = ScreenOf(window_);
  return s ? static_cast<int>(std::lround(s->logicalDotsPerInchY())) : fixed_.DpiY();
}

int QtScreenMetrics::MainOuterHeight() const {
  return window_ ? window_->frameGeometry().height() : fixed_.MainOuterHeight();
}

int QtScreenMetrics::MainClientHeight() const {
  return window_ ? window_->geometry().height() - Bars(window_->width()) : fixed_.MainClientHeight();
}

void QtScreenMetrics::SetMainClientSize(int width, int height) {
  // A side not positive keeps its size.
  if (!window_ || (width <= 0 && height <= 0)) return;
  const int w = width > 0 ? width : window_->width();
  window_->resize(w, height > 0 ? height + Bars(w) : window_->height());
}

}  // namespace qir8::shell
