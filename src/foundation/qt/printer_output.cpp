#include "foundation/qt/printer_output.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include "foundation/user_dialogs.h"

namespace qir8::foundation::qt {

std::string PrinterOrPdf(QPrinter* printer, const std::string& pdfPath, bool forcePdf) {
  if (!forcePdf && !QPrinterInfo::availablePrinters().isEmpty()) return {};
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromUtf8(pdfPath.data(), static_cast<qsizetype>(pdfPath.size())));
  return pdfPath;
}

std::string PdfBesideDocument(const std::string& document, const std::string& extension) {
  const QString name = QString::fromUtf8(document.data(), static_cast<qsizetype>(document.size()));
  const QFileInfo info(name.isEmpty() ? QString("drawing") : name);
  QString stem = info.fileName();
  const QString tail = "." + QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
  // One extension only: "example.qr8" and a doubled "example.qr8.qr8" both print to "example.pdf".
  while (!extension.empty() && stem.size() > tail.size() && stem.endsWith(tail, Qt::CaseInsensitive))
    stem.chop(tail.size());
  return QDir::cleanPath(info.absoluteDir().filePath(stem + ".pdf")).toStdString();
}

void TellPrintoutWentToPdf(const std::string& pdfPath) {
  Dialogs().ShowMessage(MessageKind::Info, "Print",
                        "No printer is set up: the printout went to the PDF file\n" + pdfPath);
}

}  // namespace qir8::foundation::qt
