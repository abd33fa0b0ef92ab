// The screen metrics of the configuration epilogue taken from Qt: the primary screen's size and
// resolution, and the frame of the main window when one is given. Needs a QGuiApplication; no
// Widgets. Headless runs keep the fixed metrics of the shell.
#pragma once

#include <QPointer>
#include <QWindow>
#include <functional>

#include "shell/config_file.h"

namespace qir8::shell {

class QtScreenMetrics : public ScreenMetrics {
 public:
  // mainWindow: the main window (not owned; may be nullptr or go away, then the frame counts 0
  // and the window sizes are those of the fixed metrics).
  // bars: the height the main window's menu bar and status bar take at a given window width (they
  // lie inside the window's geometry, above and below the drawing area); none: 0.
  explicit QtScreenMetrics(QWindow* mainWindow = nullptr, std::function<int(int)> bars = {})
      : window_(mainWindow), bars_(std::move(bars)) {}

  int ScreenWidth() const override;
  int ScreenHeight() const override;
  // The screen less the main window's frame: width + client width - outer width, height + twice
  // (client height - outer height), less the menu and status bars: the drawing area the screen
  // can show whole.
  int UsableWidth() const override;
  int UsableHeight() const override;
  int DpiX() const override;
  int DpiY() const override;
  int MainOuterHeight() const override;
  // The drawing area's height: the window's less its menu and status bars.
  int MainClientHeight() const override;
  // Resizes the main window so that its drawing area is width x height pixels; a side not
  // positive keeps its size.
  void SetMainClientSize(int width, int height) override;

 private:
  int Bars(int width) const { return bars_ ? bars_(width) : 0; }
  QPointer<QWindow> window_;
  std::function<int(int)> bars_;
  FixedScreenMetrics fixed_;
};

}  // namespace qir8::shell
