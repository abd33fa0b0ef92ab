#include "shell/qt/print_presets_qt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/field_ranges.h"
#include "foundation/codepage.h"
#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/printer_output.h"
#include "foundation/qt/form_kit.h"
#include "foundation/text_helpers.h"
#include "graphics/print_settings.h"
#include "graphics/qt/graph_window_qt.h"
#include "graphics/zoom_control.h"
#include "shell/print_presets.h"

namespace qir8::shell::qt {

using foundation::ProgramState;
using foundation::CurrentCalc;

namespace {

class PrintForm : public QDialog {
 public:
  explicit PrintForm(const PrintRun& run) : QDialog(run.Parent), run_(run) {
    setObjectName("TForm_printconf");
    setWindowTitle(foundation::qt::ScreenQString("Printout"));
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    scaleX_ = Edit(grid, 0, "Edit_scalex", "Label_scalex", "Scale x");
    scaleY_ = Edit(grid, 1, "Edit_scaley", "Label_scaley", "Scale y");
    originX_ = Edit(grid, 2, "Edit_xorigin", "Label_xorigin", "Origin x");
    originY_ = Edit(grid, 3, "Edit_yorigin", "Label_yorigin", "Origin y");
    layout->addLayout(grid);
    auto* groups = new QHBoxLayout;
    mono_ = Radio(groups, "RadioGroup_printmono", foundation::qt::ScreenQString("shading"),
                  {foundation::qt::ScreenQString("Monochrome"), foundation::qt::ScreenQString("Color") + " / " + foundation::qt::ScreenQString("grey-scale")});
    orientation_ = Radio(groups, "RadioGroup_hochquer", foundation::qt::ScreenQString("Printout"),
                         {foundation::qt::ScreenQString("Portrait"), foundation::qt::ScreenQString("Landscape")});
    layout->addLayout(groups);
    border_ = new QCheckBox(foundation::qt::ScreenQString("Border line"), this);
    border_->setObjectName("CheckBox_umrandung");
    fit_ = new QCheckBox(foundation::qt::ScreenQString("fit limits"), this);
    fit_->setObjectName("CheckBox_anpassen");
    layout->addWidget(border_);
    layout->addWidget(fit_);
    printerLabel_ = new QLabel(this);
    printerLabel_->setObjectName("Label_printer");
    printerLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(printerLabel_);
    auto* buttons = new QHBoxLayout;
    Button(buttons, "Button_printer", foundation::qt::ScreenQString("Printer") + "...", [this] { ChoosePrinter(); });
    Button(buttons, "Button_db", foundation::qt::ScreenQString("Database"), [this] { LoadPreset(); });
    Button(buttons, "Button_append", "&Apply " + foundation::qt::ScreenQString("Database"), [this] { AppendPreset(); });
    QPushButton* ok = Button(buttons, "Button_ok", "OK", [this] { Ok(); });
    ok->setDefault(true);
    Button(buttons, "Button_cancel", "Cancel", [this] { reject(); });
    Button(buttons, "Button_help", "&Help", [] { foundation::ShowHelp(1030, 1); });
    layout->addLayout(buttons);
    Show(PrintDialogStartValues());
    ShowPrinterName();
    foundation::qt::CenterDialog(this);
  }

  std::string pdf;

 protected:
  void reject() override {
    CurrentCalc().AbortFlag = 1;
    QDialog::reject();
  }

 private:
  QLineEdit* Edit(QGridLayout* grid, int row, const char* name, const char* labelName,
                  const char* caption) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(labelName);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
  }
  QButtonGroup* Radio(QHBoxLayout* row, const char* name, const QString& title,
                      const QStringList& items) {
    auto* box = new QGroupBox(title, this);
    box->setObjectName(name);
    auto* v = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int k = 0; k < items.size(); ++k) {
      auto* b = new QRadioButton(items[k], box);
      b->setObjectName(QString(name) + "_item" + QString::number(k));
      group->addButton(b, k);
      v->addWidget(b);
    }
    row->addWidget(box);
    return group;
  }
  template <class F>
  QPushButton* Button(QHBoxLayout* row, const char* name, const QString& text, F f) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, f);
    row->addWidget(b);
    return b;
  }
  void Show(const PrintDialogValues& v) {
    scaleX_->setText(QString::fromStdString(foundation::RealStr(v.ScaleX)));
    scaleY_->setText(QString::fromStdString(foundation::RealStr(v.ScaleY)));
    originX_->setText(QString::fromStdString(foundation::IntStr(v.OriginX)));
    originY_->setText(QString::fromStdString(foundation::IntStr(v.OriginY)));
    mono_->button(v.ColorMode == 1 ? 0 : 1)->setChecked(true);
    orientation_->button(v.Orientation == 1 ? 0 : 1)->setChecked(true);
    border_->setChecked(v.Border);
    fit_->setChecked(v.Fit);
  }
  PrintDialogValues Read() const {
    PrintDialogValues v;
    v.ScaleX = static_cast<double>(foundation::TextToReal(scaleX_->text().toStdString()));
    v.ScaleY = static_cast<double>(foundation::TextToReal(scaleY_->text().toStdString()));
    v.OriginX = foundation::TextToInt(originX_->text().toStdString());
    v.OriginY = foundation::TextToInt(originY_->text().toStdString());
    v.ColorMode = static_cast<uint16_t>(mono_->checkedId() + 1);
    v.Orientation = static_cast<uint16_t>(orientation_->checkedId() + 1);
    v.Border = border_->isChecked();
    v.Fit = fit_->isChecked();
    return v;
  }
  void ShowPrinterName() {
    const QString name = printer_->outputFormat() == QPrinter::PdfFormat || printer_->printerName().isEmpty()
                             ? QString("PDF")
                             : printer_->printerName();
    printerLabel_->setText(QString::fromStdString(foundation::PadLeft(name.toStdString(), 40)));
  }
  void ChoosePrinter() {
    QPrintDialog dialog(printer_.get(), this);
    dialog.setObjectName("PrintDialog");
    if (dialog.exec() == QDialog::Accepted) ShowPrinterName();
  }
  void LoadPreset() {
    PrintDialogValues v = Read();
    if (PickPrintPreset(&v)) Show(v);
  }
  // Scale factors and origins (the printout's units) within their rows of the field table; anything
  // else, or a text that is no number, is refused with the input dialogs' message.
  bool Readable() {
    using foundation::qt::Quantity;
    auto read = [this](QLineEdit* edit, Quantity quantity) {
      const foundation::FieldRange* r =
          foundation::FindFieldRange(objectName().toStdString(), edit->objectName().toStdString());
      foundation::Real value = 0;
      return foundation::qt::ReadEdit(edit, quantity, r->min, r->max, &value);
    };
    return read(scaleX_, Quantity::Plain) && read(scaleY_, Quantity::Plain) &&
           read(originX_, Quantity::Integer) && read(originY_, Quantity::Integer);
  }
  void AppendPreset() {
    if (Readable()) StorePrintPreset(Read());
  }
  void Ok() {
    if (!Readable()) return;
    CurrentCalc().AbortFlag = 0;
    const PrintDialogValues v = Read();
    StorePrintDialogValues(v);
    if (v.Fit) {
      graphics::DoubleClickReset();
      if (run_.Graph) run_.Graph->ClearViewPort();
    }
    if (run_.Graph) Print(v);
    if (!pdf.empty()) foundation::qt::TellPrintoutWentToPdf(pdf);
    accept();
  }
  void Print(const PrintDialogValues& v) {
    auto& pr = graphics::PrintSettings;
    printer_->setPageOrientation(v.Orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer_->setDocName(QString::fromStdString(foundation::CurrentProject().CurrentFileName));
    if (run_.ForcePdf || QPrinterInfo::availablePrinters().isEmpty()) {
      std::string path = run_.PdfPath;
      if (path.empty())
        path = foundation::qt::PdfBesideDocument(foundation::CurrentProject().CurrentFileName, ProgramState.DataFileExt);
      printer_->setOutputFormat(QPrinter::PdfFormat);
      printer_->setOutputFileName(QString::fromStdString(path));
      pdf = path;
    }
    printer_->setColorMode(v.ColorMode == 1 ? QPrinter::GrayScale : QPrinter::Color);
    // The replay reads the orientation from the print settings: the dialog's choice holds for
    // this printout, the configured default stays.
    const uint16_t configured = pr.PrintOrientation;
    pr.PrintOrientation = v.Orientation;
    const bool printed = run_.Graph->PrintOn(printer_.get());
    pr.PrintOrientation = configured;
    if (!printed) {
      CurrentCalc().AbortFlag = 1;
      pdf.clear();
    }
  }

  PrintRun run_;
  std::unique_ptr<QPrinter> printer_;
  QLineEdit *scaleX_, *scaleY_, *originX_, *originY_;
  QButtonGroup *mono_, *orientation_;
  QCheckBox *border_, *fit_;
  QLabel* printerLabel_;
};

}  // namespace

std::string ShowPrintDialog(const PrintRun& run) {
  PrintForm form(run);
  form.exec();
  return form.pdf;
}

}  // namespace qir8::shell::qt
