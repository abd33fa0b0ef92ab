// The graphics window: a QMainWindow whose central widget is the drawing area. The display list of
// display_list.h is replayed onto a backing image in slices driven by timers (a pause record arms a
// timer, a colour-0 step opens TForm_anistep without blocking); a paint only copies the image.
// Zoom keys, the rubber band and the double click go through zoom_control.h. Printing replays the
// list once onto a QPrinter (a PDF file where no printer is set up); the screen stays as it is.
// GUI thread only; nothing here sleeps or runs a nested event loop.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "graphics/display_list.h"

class QPainter;
class QPrinter;
class QPushButton;

namespace qir8::graphics::qt {

// A colour value $00BBGGRR as a QColor.
QColor ColorOfValue(uint32_t value);

// The replay painter on a QPainter: the screen's backing image or a printer page. Pixels are
// device pixels; on the printer every pixel coordinate goes through the transform the caller set.
class QtReplayPainter : public ReplayPainter {
 public:
  // widthFactor multiplies pen widths (4 on the printer); monochrome draws every colour other than
  // the background colour in black.
  QtReplayPainter(QPainter* painter, int widthFactor, bool monochrome, bool antialias);
  void SetColor(uint32_t color) override;
  void SetPenStyle(int style) override;
  void SetPenWidth(int width) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void Polygon(const std::array<int, 4>& xs, const std::array<int, 4>& ys) override;
  void Text(int x, int y, const std::string& text, const ReplayFont& font) override;
  // The frame area clips the painter; on an image the picture so far becomes the still picture the
  // erase pen draws with (on a printer the erase pen is the background colour).
  void BeginFrames(int x1, int y1, int x2, int y2) override;
  void EndFrames() override;
  void SetErase() override;
  // The outline, in device pixels, of the box the ink of that text covers where Text draws it,
  // turned with the text (empty for a text Text leaves out).
  QPolygonF TextBounds(int x, int y, const std::string& text, const ReplayFont& font);

 private:
  QColor Effective(uint32_t color) const;
  void ApplyPen();
  const QFont& FontOf(const ReplayFont& font);

  QPainter* painter_;
  int widthFactor_;
  bool monochrome_;
  QColor color_{Qt::black};
  QImage still_;          // the picture beneath the frames
  bool erasing_ = false;  // pen, brush and texts draw still_
  int style_ = 0;
  int width_ = 1;
  QPoint pen_;
  QHash<QString, QFont> fonts_;
};

// The animation step dialog: "+" goes on, "+++++++" ends single stepping.
class TForm_anistep : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_anistep(QWidget* parent = nullptr);
  bool EndStep = false;
  // Esc and the frame's close are the cancel button "+++++++": stepping ends, the replay runs on
  // without asking again.
  void reject() override;

 private:
  QPushButton* nextStep_;
  QPushButton* endStep_;
};

class GraphArea;

class TFveldgra : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFveldgra(QWidget* parent = nullptr);
  ~TFveldgra() override;

  // The drawing area and its backing image as last replayed.
  QWidget* ClientArea() const;
  const QImage& Image() const { return image_; }

  // Starts a new replay of the whole list (an earlier one is abandoned).
  void ClearViewPort();
  // Abandons a running replay: timers stopped, the step dialog closed, the cursor restored.
  void AbandonReplay();
  bool ReplayRunning() const { return cursor_ != nullptr; }

  // Replays the list once onto the printer with the printer mapping: no pause, no step dialog.
  // False when the printer could not be started.
  bool PrintOn(QPrinter* printer);
  // Prints on the default printer, or into pdfPath when no printer is set up or forcePdf is set
  // (empty: beside the current file, extension ".pdf").
  // Returns the PDF written (empty after printing on a printer); AbortFlag set on failure.
  std::string PrintDrawing(const std::string& pdfPath, bool forcePdf);

 signals:
  // Emitted when a replay has reached the end of the list (or a zero window).
  void ReplayFinished();

 private:
  friend class GraphArea;
  void RunSlice();
  void StepAnswered(int result);
  void FinishReplay();
  void SetWaitCursor(bool wait);
  void AreaResized();
  void KeyPressed(int key);
  void MousePressed(Qt::MouseButton button, QPoint pos);
  void MouseMoved(QPoint pos);
  void MouseReleased(QPoint pos);
  // The mouse wheel: steps notches (away from the user positive) zoom about the pixel pos.
  void WheelTurned(int steps, QPoint pos);

  GraphArea* area_;
  QImage image_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<QtReplayPainter> replayPainter_;
  std::unique_ptr<ReplayCursor> cursor_;
  QTimer* sliceTimer_;
  QTimer* pauseTimer_;
  TForm_anistep* stepDialog_ = nullptr;
  bool waitCursor_ = false;
  bool dragging_ = false;
  QPoint bandStart_, bandEnd_;
};

}  // namespace qir8::graphics::qt
