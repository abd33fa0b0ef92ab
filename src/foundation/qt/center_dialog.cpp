#include "foundation/qt/center_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

#include "foundation/program_state.h"
#include "foundation/system_info.h"

namespace qir8::foundation::qt {

namespace {

QPointer<QWidget>& MainWindowSlot() {
  static QPointer<QWidget> window;
  return window;
}

QRect Reference() {
  if (QWidget* main = MainWindowSlot().data(); main && main->isVisible()) return main->frameGeometry();
  if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
  return QRect(0, 0, 1024, 768);
}

int32_t ScalePercent() {
  return WinConfig.DialogScalePercent > 0 ? WinConfig.DialogScalePercent : 100;
}

// The designed size of a form built in code is its layout's size hint (an unshown widget's size
// is Qt's default, not the form's).
QSize DesignedSize(QWidget* dialog) {
  dialog->ensurePolished();
  dialog->adjustSize();
  return dialog->size();
}

QSize ScaledSize(QWidget* dialog) {
  QSize size = DesignedSize(dialog);
  return QSize(size.width() * ScalePercent() / 100, size.height() * ScalePercent() / 100);
}

// The part of the screen a dialog may take: the available screen less its frame (title bar and
// borders, which the window system adds outside the geometry).
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;

QRect ScreenArea(QWidget* dialog) {
  QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  return available.adjusted(kFrameWidth / 2, kFrameHeight - kFrameWidth / 2, -kFrameWidth / 2,
                            -kFrameWidth / 2);
}

// The contents scaled by FontScalePercent: the application's font at that percentage, so that a
// second call gives the same font.
void ScaleFont(QWidget* dialog) {
  const int percent = WinConfig.FontScalePercent > 0 ? WinConfig.FontScalePercent : 100;
  QFont font = QApplication::font(dialog);
  if (percent != 100) {
    if (font.pointSizeF() > 0)
      font.setPointSizeF(font.pointSizeF() * percent / 100.0);
    else if (font.pixelSize() > 0)
      font.setPixelSize(std::max(1, font.pixelSize() * percent / 100));
  }
  if (dialog->font() == font) return;
  dialog->setFont(font);
  // The layout measures again with the new font before the form is sized.
  if (QLayout* layout = dialog->layout()) {
    layout->invalidate();
    layout->activate();
  }
}

// True when layout (or a layout inside it) holds widget.
bool LayoutHolds(QLayout* layout, QWidget* widget) {
  if (layout->indexOf(widget) >= 0) return true;
  for (int i = 0; i < layout->count(); ++i)
    if (QLayout* inner = layout->itemAt(i)->layout(); inner && LayoutHolds(inner, widget))
      return true;
  return false;
}

// A form larger than the screen can take scrolls: its contents go into a scroll area, the row
// that holds its OK button stays below it, always in view. Once per form.
void ScrollWhenTooLarge(QWidget* dialog, const QRect& area) {
  QLayout* top = dialog->layout();
  if (top == nullptr || dialog->findChild<QScrollArea*>("ScrollArea_form") != nullptr) return;
  const QSize minimum = top->totalMinimumSize();
  if (minimum.width() <= area.width() && minimum.height() <= area.height()) return;
  QLayout* buttons = nullptr;
  QPushButton* ok = nullptr;
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->objectName().compare("Button_ok", Qt::CaseInsensitive) == 0) ok = button;
  if (ok) {
    for (int i = 0; i < top->count(); ++i) {
      QLayout* inner = top->itemAt(i)->layout();
      if (inner && LayoutHolds(inner, ok)) {
        top->takeAt(i);
        inner->setParent(nullptr);
        buttons = inner;
        break;
      }
    }
  }
  auto* contents = new QWidget;
  contents->setObjectName("ScrollContents_form");
  contents->setLayout(top);  // takes the layout and its widgets from the dialog
  auto* scroll = new QScrollArea(dialog);
  scroll->setObjectName("ScrollArea_form");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(contents);
  auto* outer = new QVBoxLayout(dialog);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll, 1);
  QWidget* row = nullptr;
  if (buttons) {
    row = new QWidget(dialog);
    row->setObjectName("ButtonRow_form");
    row->setLayout(buttons);
    outer->addWidget(row);
  }
  // A form being shown shows what it gets now, not after the next event.
  if (dialog->isVisible()) {
    scroll->show();
    if (row) row->show();
  }
}

// A combo box kept narrower than its texts by its form shows them whole where it has room: its
// list opens as wide as its longest item (in the form's font), and a combo without a hint of its
// own shows the chosen text as its tool tip.
void ShowWholeComboTexts(QWidget* dialog) {
  for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
      widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    const int extent = combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    combo->view()->setMinimumWidth(widest + 2 * extent);
    if (combo->property("qir8WholeText").toBool() || !combo->toolTip().isEmpty()) continue;
    combo->setProperty("qir8WholeText", true);
    combo->setToolTip(combo->currentText());
    QObject::connect(combo, &QComboBox::currentTextChanged, combo,
                     [combo](const QString& text) { combo->setToolTip(text); });
  }
}

}  // namespace

void RegisterMainWindow(QWidget* window) { MainWindowSlot() = window; }
QWidget* RegisteredMainWindow() { return MainWindowSlot().data(); }

void CenterDialog(QWidget* dialog) {
  ScaleFont(dialog);
  ShowWholeComboTexts(dialog);
  const QRect area = ScreenArea(dialog);
  ScrollWhenTooLarge(dialog, area);
  const QRect main = Reference();
  QSize size = DesignedSize(dialog);
  // A form whose fields scroll takes as much of the screen as they would fill.
  if (auto* scroll = dialog->findChild<QScrollArea*>("ScrollArea_form"); scroll && scroll->widget()) {
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QWidget* row = dialog->findChild<QWidget*>("ButtonRow_form");
    const QSize fields = scroll->widget()->sizeHint();
    const int buttons = row ? row->sizeHint().height() : 0;
    size = size.expandedTo(QSize(fields.width() + bar, fields.height() + bar + buttons));
  }
  const DialogPlacement scaled = CenterDialogPlacement(main.left(), main.top(), main.width(), main.height(),
                                                       size.width(), size.height(), ScalePercent());
  // The size the form keeps once shown: never below what its controls need (Qt would widen it
  // after it was placed), never past the screen, so OK and Cancel stay where the user can reach
  // them; a minimum of its own beyond the screen (a table's) gives way to the screen.
  dialog->setMinimumSize(dialog->minimumSize().boundedTo(area.size()));
  const QSize least = dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
  const int width = std::min(std::max(scaled.width, least.width()), area.width());
  const int height = std::min(std::max(scaled.height, least.height()), area.height());
  // Centred from that final size.
  const DialogPlacement place =
      CenterDialogPlacement(main.left(), main.top(), main.width(), main.height(), width, height, 100);
  const int left = std::clamp(place.left, area.left(), area.right() + 1 - width);
  const int top = std::clamp(place.top, area.top(), area.bottom() + 1 - height);
  dialog->setGeometry(left, top, width, height);
}

void ScaleDialog(QWidget* dialog) {
  ScaleFont(dialog);
  ShowWholeComboTexts(dialog);
  const QRect area = ScreenArea(dialog);
  const QSize size = ScaledSize(dialog);
  dialog->resize(std::min(size.width(), area.width()), std::min(size.height(), area.height()));
}

void PlaceHelpPictureForm(QWidget* form) {
  form->resize(ScaledSize(form));
  form->move(WinConfig.HelpPictureLeft, WinConfig.HelpPictureTop);
}

}  // namespace qir8::foundation::qt
