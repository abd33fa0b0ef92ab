#include "foundation/qt/text_viewer.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QVBoxLayout>

#include "foundation/codepage.h"
#include "foundation/generic_dialogs.h"
#include "foundation/menu_texts.h"
#include "foundation/program_state.h"

namespace qir8::foundation::qt {

namespace {

QString Caption(int row, const char* english) {
  const std::string& text = MenuCaptions[row];
  return text.empty() ? QString(english) : QString::fromStdString(text);
}

class TextViewer : public QDialog {
 public:
  TextViewer(const std::string& viewerFile, const TextViewerSettings& settings) : settings_(settings) {
    setObjectName("TForm_showtextfile");
    // The caption names the product and what the report is of, never the viewer's scratch file.
    QString caption = QString::fromStdString(ToScreenText(ProgramState.ProductName));
    if (!settings.title.empty()) caption += "    " + QString::fromStdString(ToScreenText(settings.title));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(this);
    bar->setObjectName("MainMenu1");
    layout->setMenuBar(bar);
    QMenu* file = bar->addMenu(Caption(2, "&File"));
    file->setObjectName("mi_Datei");
    QAction* exportAction = file->addAction("Export &Notepad");
    exportAction->setObjectName("mi_dateiExportNotepad");
    QAction* print = file->addAction(Caption(14, "&Print..."));
    print->setObjectName("mi_DateiDrucken");
    QAction* exit = file->addAction(Caption(10, "E&xit"));
    exit->setObjectName("mi_dateiBeenden");
    QMenu* edit = bar->addMenu(Caption(18, "&Edit"));
    edit->setObjectName("mi_Edit");
    QAction* all = edit->addAction(Caption(29, "Select &All"));
    all->setObjectName("mi_EditMarkAll");
    QAction* copy = edit->addAction(Caption(11, "&Copy"));
    copy->setObjectName("mi_EditCopy");

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("Memo1");
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QString::fromStdString(settings.font.name), settings.font.size);
    font.setStyleHint(QFont::TypeWriter);  // a fixed pitch where the named font is missing
    int style = settings.font.style;
    if (style < 0 || style > 15) style = 0;
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    memo_->setFont(font);
    layout->addWidget(memo_);

    QFile in(QString::fromStdString(viewerFile));
    if (in.open(QIODevice::ReadOnly)) {
      memo_->setPlainText(QString::fromUtf8(in.readAll()));
    } else {
      ShowTextBox("", viewerFile + " not found !");
    }
    viewerFile_ = viewerFile;

    connect(exportAction, &QAction::triggered, this, [this] {
      if (settings_.exportToEditor) settings_.exportToEditor(viewerFile_);
    });
    connect(print, &QAction::triggered, this, [this] {
      if (settings_.print) settings_.print();
    });
    connect(exit, &QAction::triggered, this, &QDialog::accept);
    connect(all, &QAction::triggered, memo_, &QPlainTextEdit::selectAll);
    connect(copy, &QAction::triggered, memo_, &QPlainTextEdit::copy);

    if (settings.rect != nullptr && (*settings.rect)[2] > 0 && (*settings.rect)[3] > 0) {
      const auto& r = *settings.rect;
      QRect place(r[0], r[1], r[2], r[3]);
      // Kept on a screen: a place saved on a screen that is gone moves onto the primary one.
      if (QGuiApplication::screenAt(place.topLeft()) == nullptr && QGuiApplication::primaryScreen())
        place.moveTopLeft(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
      setGeometry(place);
    }
  }

  void StoreRect() {
    if (settings_.rect == nullptr) return;
    const QRect g = geometry();  // the same geometry that setGeometry takes: no creep
    *settings_.rect = {g.x(), g.y(), g.width(), g.height()};
  }

 protected:
  void done(int r) override {
    StoreRect();
    QDialog::done(r);
  }

 public:
  QPlainTextEdit* memo_ = nullptr;

 private:
  TextViewerSettings settings_;
  std::string viewerFile_;
};

}  // namespace

void ShowTextFileViewer(const std::string& viewerFile, const TextViewerSettings& settings) {
  TextViewer viewer(viewerFile, settings);
  if (settings.copyAndClose) {
    viewer.show();
    viewer.memo_->selectAll();
    viewer.memo_->copy();
    viewer.StoreRect();
    return;
  }
  viewer.exec();
}

bool ChoosePrintPages(QPrinter* printer, int32_t pageCount, int32_t* from, int32_t* to) {
  QPrintDialog dialog(printer);
  dialog.setObjectName("PrintDialog");
  dialog.setMinMax(1, pageCount);
  dialog.setFromTo(1, pageCount);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange);
  if (dialog.exec() != QDialog::Accepted) return false;
  if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
    *from = printer->fromPage();
    *to = printer->toPage();
  } else {
    *from = 1;
    *to = pageCount;
  }
  return true;
}

}  // namespace qir8::foundation::qt
