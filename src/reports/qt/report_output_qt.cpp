#include "reports/qt/report_output_qt.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <algorithm>

#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/program_state.h"
#include "foundation/qt/printer_output.h"
#include "graphics/print_settings.h"
#include "platform/process.h"

namespace qir8::reports {

using foundation::ProgramState;
using foundation::CurrentCalc;

namespace {

QString Utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QFont PrinterFont(const ReportFont& font) {
  QFont f(Utf8(font.name));
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  f.setPointSize(font.size > 0 ? font.size : 10);
  const FontStyle style = NumberToFontStyle(font.style, FontStyle{});
  f.setBold(style.bold);
  f.setItalic(style.italic);
  f.setUnderline(style.underline);
  f.setStrikeOut(style.strikeOut);
  return f;
}

std::string PdfBeside(const std::string& reportFile) {
  QFileInfo info(Utf8(reportFile));
  return (info.path() + "/" + info.completeBaseName() + ".pdf").toStdString();
}

}  // namespace

bool RenderReportPages(QPrinter* printer, const std::vector<ReportPage>& pages, int32_t from,
                       int32_t to, const ReportFont& font, int32_t linesPerPage) {
  const std::vector<ReportPage> chosen = SelectReportPages(pages, from, to);
  QPainter painter;
  if (!painter.begin(printer)) return false;
  painter.setFont(PrinterFont(font));
  const QFontMetricsF metrics(painter.font(), painter.device());
  const qreal pageHeight = printer->pageLayout().paintRectPixels(printer->resolution()).height();
  const qreal lineHeight = pageHeight / std::max<int32_t>(linesPerPage > 0 ? linesPerPage : 66, 1);
  bool first = true;
  for (const ReportPage& page : chosen) {
    if (!first) printer->newPage();
    first = false;
    qreal y = 0;
    for (const std::string& line : page) {
      painter.drawText(QPointF(0, y + metrics.ascent()), Utf8(foundation::ToScreenText(line)));
      y += lineHeight;
    }
  }
  painter.end();
  return true;
}

std::string PrintTextFile(const std::string& path, const PrintOptions& options) {
  std::vector<ReportPage> pages;
  if (!ReadReportPages(path, &pages)) {
    foundation::ShowNoticeBox(path + " not found !");
    return "";
  }
  if (CurrentCalc().AbortFlag) return "";
  const int32_t count = static_cast<int32_t>(pages.size());
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(Utf8(foundation::CurrentProject().CurrentFileName));
  printer.setPageOrientation(QPageLayout::Portrait);
  foundation::qt::PrinterOrPdf(
      &printer, options.pdfPath.empty() ? PdfBeside(path) : options.pdfPath, options.forcePdf);
  int32_t from = 1, to = count;
  if (options.choose && !options.choose(&printer, count, &from, &to)) return "";
  // The print dialog may have sent the pages to another file (the user's output file) or to a
  // printer: what is said afterwards names where they went, as an absolute path.
  std::string written;
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    written = QFileInfo(printer.outputFileName()).absoluteFilePath().toStdString();
  if (!RenderReportPages(&printer, pages, from, to, options.font, ProgramState.LinesPerPage)) {
    foundation::ShowErrorIfEnabled(written.empty() ? "printer error" : "printer error: " + written);
    return "";
  }
  return written;
}

bool StartProgramDetached(const std::string& program, const std::string& file) {
  const std::string path = platform::FindProgram(program);
  if (path.empty()) return false;
  return platform::Launcher().StartDetached({path, file}, "").ok;
}

void QtReportHandoff::ShowReport(const std::string& viewerFile, const std::string& reportFile) {
  if (viewer) {
    viewer(viewerFile, reportFile);
    return;
  }
  const platform::StartResult started = platform::Launcher().OpenWithAssociatedProgram(viewerFile);
  if (!started.ok)
    foundation::ShowErrorIfEnabled(
        platform::ProgramStartMessage(platform::kDesktopHandler, started.message, ""));
}

void QtReportHandoff::PrintReport(const std::string& reportFile) {
  // Printed reports use the report font of the printout settings.
  PrintOptions options = printOptions;
  const auto& settings = graphics::PrintSettings;
  options.font = ReportFont{settings.ReportFontName, settings.ReportFontSize,
                                     settings.ReportFontStyle};
  // The report file is a scratch file of the program: a PDF beside it would go when the program
  // ends. It goes beside the project instead, named after it ("example-report.pdf").
  if (options.pdfPath.empty()) {
    std::string pdf =
        foundation::qt::PdfBesideDocument(foundation::CurrentProject().CurrentFileName, ProgramState.DataFileExt);
    pdf.insert(pdf.size() - 4, "-report");
    options.pdfPath = pdf;
  }
  const std::string pdf = PrintTextFile(reportFile, options);
  if (!pdf.empty()) foundation::qt::TellPrintoutWentToPdf(pdf);
}

bool QtReportHandoff::OpenWithProgram(const std::string& program, const std::string& file) {
  return StartProgramDetached(program, file);
}

}  // namespace qir8::reports
