#include "dbf/qt/message_window_qt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "foundation/codepage.h"

namespace qir8::dbf {
namespace {

constexpr int kMargin = 30;

class QtMessageWindow : public MessageWindow {
 public:
  QtMessageWindow() : owner_(QApplication::activeWindow()) {
    form_ = std::make_unique<QWidget>(nullptr, BorderFlags(false));
    form_->setObjectName("TzMsg");
    form_->setAttribute(Qt::WA_ShowWithoutActivating);
    form_->setFocusPolicy(Qt::NoFocus);
    QPalette palette = form_->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 0));
    form_->setPalette(palette);
    form_->setAutoFillBackground(true);
    frame_ = new QFrame(form_.get());
    frame_->setObjectName("TzMsgFrame");
    frame_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame_->setLineWidth(2);
    text_ = new QLabel(form_.get());
    text_->setObjectName("TzMsgText");
    text_->setFrameStyle(QFrame::Box | QFrame::Plain);
    text_->setLineWidth(1);
    text_->setAlignment(Qt::AlignCenter);
    text_->setTextFormat(Qt::PlainText);
  }

  void ShowText(const std::string& caption, const std::string& text) override {
    const QString shown = QString::fromStdString(foundation::AnsiToUtf8(text));
    const QFontMetrics metrics(form_->font());
    const int w = metrics.horizontalAdvance(shown);
    const int h = metrics.height();
    // The border follows the caption: none without one, a dialog border with one.
    const bool dialog = !caption.empty();
    bool borderChanged = false;
    if (dialog != dialog_) {
      dialog_ = dialog;
      borderChanged = true;
      form_->setWindowFlags(BorderFlags(dialog));
      form_->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    const QString title = QString::fromStdString(foundation::AnsiToUtf8(caption));
    form_->setWindowTitle(title);
    int captionWidth = 0;
    if (dialog) {
      frame_->hide();
      captionWidth = metrics.horizontalAdvance(title);
    } else {
      frame_->show();
    }
    const int width = std::max(w + kMargin, captionWidth);
    const int height = h + kMargin;
    if (!shown_ || form_->width() < width || form_->height() < height || borderChanged) {
      const QSize size = shown_ ? QSize(std::max(width, form_->width()),
                                        std::max(height, form_->height()))
                                : QSize(width, height);
      form_->resize(size);
      QRect over;
      if (owner_) over = owner_->frameGeometry();
      else if (QScreen* screen = QApplication::primaryScreen()) over = screen->availableGeometry();
      form_->move(over.left() + (over.width() - size.width()) / 2,
                  over.top() + (over.height() - size.height()) / 2);
      form_->show();
      shown_ = true;
    }
    const QRect client = form_->rect();
    frame_->setGeometry(client);
    text_->setGeometry(dialog ? client : client.adjusted(2, 2, -2, -2));
    text_->setText(shown);
    text_->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

 private:
  static Qt::WindowFlags BorderFlags(bool dialog) {
    const Qt::WindowFlags common = Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    return dialog ? (Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | common)
                  : (Qt::Tool | Qt::FramelessWindowHint | common);
  }

  QPointer<QWidget> owner_;
  std::unique_ptr<QWidget> form_;
  QFrame* frame_ = nullptr;
  QLabel* text_ = nullptr;
  bool dialog_ = false;
  bool shown_ = false;
};

}  // namespace

std::unique_ptr<MessageWindow> QtMessageWindowBackend::Open() {
  return std::make_unique<QtMessageWindow>();
}

}  // namespace qir8::dbf
