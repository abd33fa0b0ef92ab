#include "reports/report_table.h"

#include "foundation/data_file.h"
#include "foundation/text_helpers.h"
#include "reports/report_engine.h"

namespace qir8::reports {

namespace {

std::string Cut60(const std::string& s) { return s.size() > 60 ? s.substr(0, 60) : s; }

}  // namespace

int TReportTable::ColumnCount() const {
  int n = 2;
  while (n < 7 && widths_[n + 1] != 0) ++n;
  return n;
}

void TReportTable::Init(int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t w5, int32_t w6,
                        int32_t w7, const std::string& h1, const std::string& h2,
                        const std::string& h3, const std::string& h4, const std::string& h5,
                        const std::string& h6, const std::string& h7) {
  widths_ = {0, w1, w2, w3, w4, w5, w6, w7, 0};
  texts_ = {"", Cut60(h1), Cut60(h2), Cut60(h3), Cut60(h4), Cut60(h5), Cut60(h6), Cut60(h7), ""};
  rowRule_ = 1;
  const uint16_t device = GetReportDevice();
  if (IsTextDevice(device)) ReportLine(ReportDoubleRule());
  PrintRow(true, texts_[1]);
  if (IsTextDevice(device)) ReportLine(ReportDoubleRule());
}

void TReportTable::AddRow(const std::string& c1, const std::string& c2, const std::string& c3,
                          const std::string& c4, const std::string& c5, const std::string& c6,
                          const std::string& c7) {
  texts_ = {"", Cut60(c1), Cut60(c2), Cut60(c3), Cut60(c4), Cut60(c5), Cut60(c6), Cut60(c7), ""};
  PrintRow(false, c1);
  if (IsTextDevice(GetReportDevice()) && rowRule_) ReportLine(ReportThinRule());
}

void TReportTable::PrintRow(bool head, const std::string& firstCell) {
  const uint16_t device = GetReportDevice();
  const int n = ColumnCount();
  if (IsTxtDevice(device)) {
    // Column 1 of a TXT row is printed as passed, never cut.
    std::string line = head ? texts_[1] : firstCell;
    for (int k = 2; k <= n; ++k) line += "\t" + texts_[k];
    ReportBeginLine(line);
    foundation::WriteDataLine("");
    return;
  }
  if (IsHtmlDevice(device)) {
    std::string line;
    if (head) {
      // A result table of the engine still open ends here: tables are not nested.
      if (ReportState.htmlTableOpen) {
        foundation::WriteDataLine("</table>");
        ReportState.htmlTableOpen = 0;
      }
      foundation::WriteDataLine("<table class=\"b1\">");
      for (int k = 1; k <= n; ++k) line += "<th>" + HtmlText(texts_[k]) + "</th>";
    } else {
      line = "<td>" + HtmlText(texts_[1]) + "</td>";
      for (int k = 2; k <= n; ++k) line += "<td class=\"r\">" + HtmlText(texts_[k]) + "</td>";
    }
    foundation::WriteDataLine("<tr>" + line + "</tr>");
    return;
  }
  std::string line;
  for (int k = 1; k <= n; ++k) line += foundation::PadRight(texts_[k], widths_[k]);
  ReportBeginLine(line + " ");
  foundation::WriteDataLine("");
}

void TReportTable::Done() {
  const uint16_t device = GetReportDevice();
  if (rowRule_ == 0 && IsTextDevice(device)) ReportLine(ReportThinRule());
  if (IsHtmlDevice(device)) foundation::WriteDataLine("</table>");
}

}  // namespace qir8::reports
