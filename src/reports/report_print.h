// Printing a report file page by page: the page model the printer follows (pure, no device) and
// the numbering of the report font's style set. The renderer onto a printer lives in the platform
// area's Qt library.
//
// A report file marks each page break with a line that begins with a form feed (the engine writes
// such a line at the end of every page of the screen and printer devices). The text before the
// first break is page 1, the text between two breaks the next page, and text after the last break
// one more page; text that follows the form feed on its break line belongs to the new page. A
// report without a break is one page; an empty page before a break at the very start or after a
// break at the very end is no page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qir8::reports {

using ReportPage = std::vector<std::string>;  // the lines of one printed page, OEM text

std::vector<ReportPage> SplitReportPages(const std::vector<std::string>& lines);
// Reads a report file (CR LF, LF or CR line ends) into its pages; false when it cannot be read.
bool ReadReportPages(const std::string& path, std::vector<ReportPage>* pages);
// Pages from..to (1-based, limited to the pages there are) in their order.
std::vector<ReportPage> SelectReportPages(const std::vector<ReportPage>& pages, int32_t from,
                                          int32_t to);

// The report font's style set; its number has the bits bold 1, italic 2, underline 4, strike-out 8.
struct FontStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  friend bool operator==(const FontStyle&, const FontStyle&) = default;
};
int32_t FontStyleToNumber(const FontStyle& style);
// The style set of a number 0..15; any other number gives defaultStyle.
FontStyle NumberToFontStyle(int32_t number, const FontStyle& defaultStyle);

// The font of the viewer and of printed reports (the printout settings keep name, size and style).
struct ReportFont {
  std::string name = "Courier New";
  int32_t size = 10;
  int32_t style = 3;
};

}  // namespace qir8::reports
