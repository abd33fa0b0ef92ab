#include "graphics/qt/graph_window_qt.h"

#include <QGuiApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "foundation/qt/center_dialog.h"
#include "foundation/qt/printer_output.h"
#include "foundation/program_state.h"
#include "graphics/aux_images.h"
#include "graphics/qt/graphics_forms_qt.h"
#include "graphics/zoom_control.h"

namespace qir8::graphics::qt {

using foundation::ProgramState;
using foundation::CurrentCalc;

namespace {
constexpr size_t kSliceRecords = 50000;
constexpr int kSliceMs = 20;
}  // namespace

QColor ColorOfValue(uint32_t value) {
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

// --- painter

QtReplayPainter::QtReplayPainter(QPainter* painter, int widthFactor, bool monochrome, bool antialias)
    : painter_(painter), widthFactor_(widthFactor), monochrome_(monochrome) {
  painter_->setRenderHint(QPainter::Antialiasing, antialias);
  painter_->setRenderHint(QPainter::TextAntialiasing, antialias);
  painter_->setBrush(Qt::NoBrush);
  ApplyPen();
}

QColor QtReplayPainter::Effective(uint32_t color) const {
  if (monochrome_ && color != GraphSettings.BackgroundColor) return QColor(Qt::black);
  return ColorOfValue(color);
}

void QtReplayPainter::ApplyPen() {
  Qt::PenStyle style = Qt::SolidLine;
  if (style_ == 1) style = Qt::DotLine;
  if (style_ == 2) style = Qt::DashDotLine;
  if (style_ == 3) style = Qt::DashLine;
  const QBrush ink = erasing_ ? QBrush(still_) : QBrush(color_);
  QPen pen(ink, std::max(1, width_ * widthFactor_), style, Qt::RoundCap, Qt::RoundJoin);
  // Widths are device pixels whatever transform maps the coordinates (the printer's).
  pen.setCosmetic(true);
  painter_->setPen(pen);
}

void QtReplayPainter::SetColor(uint32_t color) {
  color_ = Effective(color);
  erasing_ = false;
  ApplyPen();
}

void QtReplayPainter::BeginFrames(int x1, int y1, int x2, int y2) {
  painter_->setClipRect(QRect(QPoint(x1, y1), QPoint(x2, y2)));
  auto* image = dynamic_cast<QImage*>(painter_->device());
  still_ = image != nullptr ? image->copy() : QImage();
}

void QtReplayPainter::EndFrames() {
  painter_->setClipping(false);
  still_ = QImage();
  if (erasing_) SetColor(GraphSettings.BackgroundColor);
}

void QtReplayPainter::SetErase() {
  if (still_.isNull()) return SetColor(GraphSettings.BackgroundColor);
  color_ = ColorOfValue(GraphSettings.BackgroundColor);
  erasing_ = true;
  ApplyPen();
}

void QtReplayPainter::SetPenStyle(int style) {
  style_ = style;
  ApplyPen();
}

void QtReplayPainter::SetPenWidth(int width) {
  width_ = std::clamp(width, 1, 1000);
  ApplyPen();
}

void QtReplayPainter::MoveTo(int x, int y) { pen_ = QPoint(x, y); }

void QtReplayPainter::LineTo(int x, int y) {
  painter_->drawLine(QLineF(pen_, QPointF(x, y)));
  pen_ = QPoint(x, y);
}

void QtReplayPainter::Ellipse(int x1, int y1, int x2, int y2) {
  painter_->setBrush(Qt::NoBrush);
  painter_->drawEllipse(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
}

void QtReplayPainter::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  const QRectF box = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
  const double a = box.width() / 2, b = box.height() / 2;
  if (a <= 0 || b <= 0) return;
  const QPointF c = box.center();
  // The arc ends on the rays through the two points; Qt takes parametric angles of the ellipse
  // (counter-clockwise, y up), so the ray angle is converted: tan t = a/b tan(ray angle).
  auto parametric = [&](int x, int y) {
    return std::atan2(a * (c.y() - y), b * (x - c.x())) * 180 / M_PI;
  };
  const double t1 = parametric(x3, y3);
  double span = parametric(x4, y4) - t1;
  while (span <= 0) span += 360;  // equal rays: the whole ellipse
  painter_->setBrush(Qt::NoBrush);
  painter_->drawArc(box, static_cast<int>(std::lround(t1 * 16)), static_cast<int>(std::lround(span * 16)));
}

void QtReplayPainter::Polygon(const std::array<int, 4>& xs, const std::array<int, 4>& ys) {
  QPolygonF polygon;
  for (size_t i = 0; i < 4; ++i) polygon << QPointF(xs[i], ys[i]);
  painter_->setBrush(erasing_ ? QBrush(still_) : QBrush(color_));
  painter_->drawPolygon(polygon);
  painter_->setBrush(Qt::NoBrush);
}

const QFont& QtReplayPainter::FontOf(const ReplayFont& f) {
  const QString key = QString::fromStdString(f.face) + QStringLiteral("|%1|%2|%3|%4%5%6")
                                                            .arg(f.heightPx)
                                                            .arg(f.widthPx)
                                                            .arg(f.weight)
                                                            .arg(int{f.italic})
                                                            .arg(int{f.underline})
                                                            .arg(int{f.strikeOut});
  auto found = fonts_.constFind(key);
  if (found != fonts_.constEnd()) return *found;
  QFont font(QString::fromStdString(f.face));
  // The text height is the height of the font's character cell (ascent and descent), as a font of
  // that height is made on the window's device; a Qt pixel size is the em, smaller than the cell by
  // the font's own proportion, so the em is set to the cell's share of the height.
  font.setPixelSize(f.heightPx);
  const int cell = QFontMetrics(font).height();
  if (cell > f.heightPx)
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(static_cast<double>(f.heightPx) * f.heightPx / cell))));
  font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight, 1, 1000)));
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikeOut);
  font.setStyleStrategy(QFont::PreferOutline);
  if (f.widthPx > 0) {
    // The width is the average character width: stretch the natural font to it.
    const int natural = QFontMetrics(font).averageCharWidth();
    if (natural > 0)
      font.setStretch(static_cast<int>(std::clamp(std::lround(100.0 * f.widthPx / natural), 1L, 4000L)));
  }
  return *fonts_.insert(key, font);
}

namespace {

// Where a text's first character cell starts and how it is turned; a text whose characters run
// wider than the width the drawing gave them (the number of characters times the character width)
// is narrowed to it, so that it keeps to the room its table or label left for it.
QTransform TextPlacement(int x, int y, const QString& text, const QFont& qfont, const ReplayFont& font) {
  QTransform place;
  place.translate(x, y);
  if (font.escapement != 0) place.rotate(-font.escapement / 10.0);
  if (font.widthPx > 0) {
    const double room = static_cast<double>(font.widthPx) * static_cast<double>(text.size());
    const double advance = QFontMetricsF(qfont).horizontalAdvance(text);
    if (advance > room && room > 0) place.scale(room / advance, 1);
  }
  return place;
}

}  // namespace

QPolygonF QtReplayPainter::TextBounds(int x, int y, const std::string& text, const ReplayFont& font) {
  if (font.heightPx < 1 || font.heightPx > 100000) return {};
  const QFont& qfont = FontOf(font);
  const QFontMetrics metrics(qfont);
  const QString s = QString::fromUtf8(text.c_str());
  const QRect ink = metrics.tightBoundingRect(s).translated(0, metrics.ascent());
  return TextPlacement(x, y, s, qfont, font).map(QPolygonF(QRectF(ink)));
}

void QtReplayPainter::Text(int x, int y, const std::string& text, const ReplayFont& font) {
  // Texts under a pixel are not readable; texts beyond any screen are not drawn either.
  if (font.heightPx < 1 || font.heightPx > 100000) return;
  const QFont& qfont = FontOf(font);
  const QString s = QString::fromUtf8(text.c_str());
  painter_->save();
  painter_->setFont(qfont);
  painter_->setTransform(TextPlacement(x, y, s, qfont, font), true);
  if (erasing_) {
    // The still picture stays where it is whatever turns or narrows the text.
    QBrush still(still_);
    still.setTransform(painter_->worldTransform().inverted());
    painter_->setPen(QPen(still, 1));
  } else {
    painter_->setPen(Effective(font.color));
  }
  painter_->drawText(QPointF(0, QFontMetrics(qfont).ascent()), s);
  painter_->restore();
}

// --- step dialog

TForm_anistep::TForm_anistep(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_anistep");
  setWindowTitle("Animation");
  resize(116, 50);
  nextStep_ = new QPushButton("+", this);
  nextStep_->setObjectName("Button_nextstep");
  nextStep_->setDefault(true);
  endStep_ = new QPushButton("+++++++", this);
  endStep_->setObjectName("Button_endstep");
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(nextStep_);
  layout->addWidget(endStep_);
  connect(nextStep_, &QPushButton::clicked, this, &QDialog::accept);
  connect(endStep_, &QPushButton::clicked, this, [this] {
    EndStep = true;
    accept();
  });
}

void TForm_anistep::reject() {
  EndStep = true;
  QDialog::reject();
}

// --- drawing area

class GraphArea : public QWidget {
 public:
  GraphArea(TFveldgra* window) : QWidget(window), window_(window) {
    setObjectName("GraphArea");
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, window_->image_);
    if (window_->dragging_) {
      p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p.setPen(QPen(Qt::white, 1));
      p.drawRect(QRect(window_->bandStart_, window_->bandEnd_).normalized());
    }
  }
  void resizeEvent(QResizeEvent*) override { window_->AreaResized(); }
  void keyPressEvent(QKeyEvent* event) override {
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    int key = 0;
    switch (event->key()) {
      case Qt::Key_Escape: key = kKeyEscape; break;
      case Qt::Key_F5: key = kKeyF5; break;
      case Qt::Key_PageUp: key = kKeyPageUp; break;
      case Qt::Key_PageDown: key = kKeyPageDown; break;
      case Qt::Key_Left: key = kKeyLeft; break;
      case Qt::Key_Up: key = kKeyUp; break;
      case Qt::Key_Right: key = kKeyRight; break;
      case Qt::Key_Down: key = kKeyDown; break;
      case Qt::Key_Plus: key = keypad ? kKeyPadPlus : 0; break;
      case Qt::Key_Minus: key = keypad ? kKeyPadMinus : 0; break;
      default: break;
    }
    if (key != 0) window_->KeyPressed(key);
    else QWidget::keyPressEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    window_->MousePressed(event->button(), event->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* event) override { window_->MouseMoved(event->position().toPoint()); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) window_->MouseReleased(event->position().toPoint());
  }
  void mouseDoubleClickEvent(QMouseEvent*) override { GraphWindowModel().DoubleClicked = true; }
  void wheelEvent(QWheelEvent* event) override {
    // One notch is 120 eighths of a degree; finer wheels add up to a notch.
    wheelRest_ += event->angleDelta().y();
    const int steps = wheelRest_ / 120;
    wheelRest_ -= steps * 120;
    if (steps != 0) window_->WheelTurned(steps, event->position().toPoint());
    event->accept();
  }

 private:
  TFveldgra* window_;
  int wheelRest_ = 0;
};

// --- window

TFveldgra::TFveldgra(QWidget* parent) : QMainWindow(parent) {
  setObjectName("FVeldgra");
  setWindowTitle("VeldGraf");
  area_ = new GraphArea(this);
  setCentralWidget(area_);
  setFocusProxy(area_);
  resize(544, 386);
  // Help pictures and auxiliary images are drawn into this window from now on.
  InstallPictureHooks();
  InstallAuxImagesForm();
  sliceTimer_ = new QTimer(this);
  sliceTimer_->setObjectName("ReplayTimer");
  sliceTimer_->setSingleShot(true);
  sliceTimer_->setInterval(0);
  connect(sliceTimer_, &QTimer::timeout, this, &TFveldgra::RunSlice);
  pauseTimer_ = new QTimer(this);
  pauseTimer_->setObjectName("PauseTimer");
  pauseTimer_->setSingleShot(true);
  connect(pauseTimer_, &QTimer::timeout, this, &TFveldgra::RunSlice);
  GraphWindowModelType& model = GraphWindowModel();
  model.RequestRepaint = [this] { ClearViewPort(); };
  model.SetCursor = [this](bool wait) { SetWaitCursor(wait); };
}

TFveldgra::~TFveldgra() {
  AbandonReplay();
  GraphWindowModelType& model = GraphWindowModel();
  model.RequestRepaint = nullptr;
  model.SetCursor = nullptr;
}

QWidget* TFveldgra::ClientArea() const { return area_; }

void TFveldgra::SetWaitCursor(bool wait) {
  if (wait == waitCursor_) return;
  waitCursor_ = wait;
  if (wait)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QGuiApplication::restoreOverrideCursor();
}

void TFveldgra::AbandonReplay() {
  sliceTimer_->stop();
  pauseTimer_->stop();
  if (stepDialog_ != nullptr) {
    TForm_anistep* dialog = stepDialog_;
    stepDialog_ = nullptr;
    dialog->disconnect(this);
    dialog->close();
    dialog->deleteLater();
  }
  cursor_.reset();
  replayPainter_.reset();
  if (painter_) painter_->end();
  painter_.reset();
  SetWaitCursor(false);
}

void TFveldgra::ClearViewPort() {
  AbandonReplay();
  const QSize size = area_->size().expandedTo(QSize(1, 1));
  // The drawing starts again in the image it had while the window keeps its size: every written
  // file and every new drawing clears the view, and a fresh image each time cost most of a short
  // redraw in allocating and first touching its pages.
  if (image_.size() != size) image_ = QImage(size, QImage::Format_RGB32);
  image_.fill(ColorOfValue(GraphSettings.BackgroundColor));
  painter_ = std::make_unique<QPainter>(&image_);
  replayPainter_ = std::make_unique<QtReplayPainter>(painter_.get(), 1, false, false);
  cursor_ = std::make_unique<ReplayCursor>(replayPainter_.get());
  SetWaitCursor(true);
  sliceTimer_->start();
}

void TFveldgra::RunSlice() {
  if (!cursor_) return;
  // The cursor replays to the next pause or step in slices of 50,000 records or about 20 ms, so
  // input is handled between them.
  const ReplayResult result = cursor_->Run(ReplayBudget{kSliceRecords, kSliceMs});
  area_->update();
  switch (result.stop) {
    case ReplayStop::SliceSpent:
      sliceTimer_->start();
      break;
    case ReplayStop::Pause:
      pauseTimer_->start(std::max(0, result.pauseMs));
      break;
    case ReplayStop::SingleStep:
      stepDialog_ = new TForm_anistep(this);
      foundation::qt::CenterDialog(stepDialog_);
      connect(stepDialog_, &QDialog::finished, this, &TFveldgra::StepAnswered);
      stepDialog_->open();
      break;
    case ReplayStop::Finished:
    case ReplayStop::ZeroWindow:
      FinishReplay();
      break;
  }
}

void TFveldgra::StepAnswered(int) {
  if (stepDialog_ == nullptr || !cursor_) return;
  const bool endStep = stepDialog_->EndStep;
  stepDialog_->deleteLater();
  stepDialog_ = nullptr;
  cursor_->ContinueStep(endStep);
  sliceTimer_->start();
}

void TFveldgra::FinishReplay() {
  cursor_.reset();
  replayPainter_.reset();
  if (painter_) painter_->end();
  painter_.reset();
  SetWaitCursor(false);
  area_->update();
  emit ReplayFinished();
}

void TFveldgra::AreaResized() { ClearViewPort(); }

void TFveldgra::KeyPressed(int key) {
  if (ProcessZoomKey(key)) ClearViewPort();
}

void TFveldgra::MousePressed(Qt::MouseButton button, QPoint pos) {
  GraphWindowModelType& model = GraphWindowModel();
  const bool doubleClicked = model.DoubleClicked;
  model.DoubleClicked = false;
  if (button == Qt::RightButton) {
    model.ResetZoom();
    ClearViewPort();
  } else if (button == Qt::LeftButton && doubleClicked) {
    DoubleClickReset();
    ClearViewPort();
  } else if (button == Qt::LeftButton && !dragging_) {
    dragging_ = true;
    model.Dragging = true;
    bandStart_ = bandEnd_ = pos;
  }
}

void TFveldgra::MouseMoved(QPoint pos) {
  if (!dragging_) return;
  bandEnd_ = pos;
  area_->update();
}

void TFveldgra::MouseReleased(QPoint pos) {
  if (!dragging_) return;
  dragging_ = false;
  GraphWindowModel().Dragging = false;
  bandEnd_ = pos;
  area_->update();
  if (RubberBandZoom(bandStart_.x(), bandStart_.y(), pos.x(), pos.y(), area_->width(), area_->height()))
    ClearViewPort();
}

void TFveldgra::WheelTurned(int steps, QPoint pos) {
  if (dragging_) return;
  if (WheelZoom(steps, pos.x(), pos.y(), area_->width(), area_->height())) ClearViewPort();
}

bool TFveldgra::PrintOn(QPrinter* printer) {
  // The printer replay shares the window state with the screen's: a running one starts again after.
  const bool wasRunning = ReplayRunning();
  AbandonReplay();
  QPainter painter;
  if (!painter.begin(printer)) {
    if (wasRunning) ClearViewPort();
    return false;
  }
  GraphWindowState.PrintReplay = true;
  // The cursor maps onto the page itself (margins, scales, widths, colours, border).
  QtReplayPainter replayPainter(&painter, 1, false, true);
  ReplayCursor cursor(&replayPainter);
  cursor.SetPrinterPage(printer->width(), printer->height());
  for (;;) {
    const ReplayResult result = cursor.Run();
    if (result.stop == ReplayStop::SingleStep)
      cursor.ContinueStep(false);
    else if (result.stop != ReplayStop::Pause)
      break;
  }
  GraphWindowState.PrintReplay = false;
  painter.end();
  if (wasRunning) ClearViewPort();
  return true;
}

std::string TFveldgra::PrintDrawing(const std::string& pdfPath, bool forcePdf) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(PrintSettings.PrintOrientation == 1 ? QPageLayout::Portrait
                                                                 : QPageLayout::Landscape);
  std::string pdf = pdfPath;
  // Beside the gear set's file, named like it.
  if (pdf.empty())
    pdf = foundation::qt::PdfBesideDocument(foundation::CurrentProject().CurrentFileName, ProgramState.DataFileExt);
  pdf = foundation::qt::PrinterOrPdf(&printer, pdf, forcePdf);
  if (!PrintOn(&printer)) {
    CurrentCalc().AbortFlag = 1;
    return {};
  }
  return pdf;
}

}  // namespace qir8::graphics::qt
