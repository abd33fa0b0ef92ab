#include "reports/report_print.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "foundation/data_file.h"

namespace qir8::reports {

std::vector<ReportPage> SplitReportPages(const std::vector<std::string>& lines) {
  std::vector<ReportPage> pages(1);
  bool breakSeen = false;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '\f') {
      // A break at the very start leaves no empty first page behind.
      if (!(pages.size() == 1 && pages[0].empty() && !breakSeen)) pages.emplace_back();
      breakSeen = true;
      if (line.size() > 1) pages.back().push_back(line.substr(1));
      continue;
    }
    pages.back().push_back(line);
  }
  if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
  return pages;
}

bool ReadReportPages(const std::string& path, std::vector<ReportPage>* pages) {
  std::ifstream in(foundation::NativePath(path), std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  *pages = SplitReportPages(lines);
  return true;
}

std::vector<ReportPage> SelectReportPages(const std::vector<ReportPage>& pages, int32_t from,
                                          int32_t to) {
  const int32_t count = static_cast<int32_t>(pages.size());
  from = std::max<int32_t>(from, 1);
  to = std::min(to, count);
  std::vector<ReportPage> out;
  for (int32_t p = from; p <= to; ++p) out.push_back(pages[static_cast<size_t>(p - 1)]);
  return out;
}

int32_t FontStyleToNumber(const FontStyle& style) {
  return (style.bold ? 1 : 0) | (style.italic ? 2 : 0) | (style.underline ? 4 : 0) |
         (style.strikeOut ? 8 : 0);
}

FontStyle NumberToFontStyle(int32_t number, const FontStyle& defaultStyle) {
  if (number < 0 || number > 15) return defaultStyle;
  return FontStyle{(number & 1) != 0, (number & 2) != 0, (number & 4) != 0, (number & 8) != 0};
}

}  // namespace qir8::reports
