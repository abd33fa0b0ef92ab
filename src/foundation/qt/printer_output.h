// Where a printout goes: the system's default printer, or a PDF file where no printer is set up.
// The one choice every printout of the program makes (reports, drawings, tables). Qt PrintSupport.
#pragma once

#include <string>

class QPrinter;

namespace qir8::foundation::qt {

// Sends printer's output into the PDF file pdfPath when forcePdf is set or no printer is set up;
// otherwise leaves it on the default printer. Returns the PDF file chosen, or the empty text for
// the printer.
std::string PrinterOrPdf(QPrinter* printer, const std::string& pdfPath, bool forcePdf);

// The PDF file of a printout of document (a project, with or without its extension extension,
// e.g. "qr8"): beside it, named like it, ".pdf" in place of the extension ("/p/example.qr8" and
// "/p/example" give "/p/example.pdf"); an absolute path (a relative document counts from the
// current folder). An empty document gives "drawing.pdf" in the current folder.
std::string PdfBesideDocument(const std::string& document, const std::string& extension);

// Tells the user, in one message, that the printout went to the PDF file pdfPath.
void TellPrintoutWentToPdf(const std::string& pdfPath);

}  // namespace qir8::foundation::qt
