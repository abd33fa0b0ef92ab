// The TXT format: tab-separated rows for a spreadsheet, no pages, no rules; a header of five lines
// on the first page only.
#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "foundation/number_text.h"
#include "reports/report_engine.h"
#include "reports/report_format.h"
#include "reports/report_internal.h"

namespace qir8::reports {

namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using namespace internal;

class Txt : public ReportFormat {
 public:
  void PageHeader(int32_t pageNo, int32_t) override {
    const bool firstPage = pageNo == 1 || (pageNo == 0 && !ReportState.headerPrinted);
    if (!firstPage) return;
    ReportLine(ProgramState.ProgramTitle + " V" + ProgramState.ProgramVersion + "\t" +
               foundation::GetTodayText() + "\t" + foundation::GetTimeText());
    ReportLine(DeliveredFileName());
    for (int k = 1; k <= 3; ++k) ReportLine(foundation::CurrentProject().CommentLines[k]);
    ReportLine(" ");
    ++ReportState.pageCounter;
    ReportState.headerPrinted = 1;
  }
  void ColumnHeads() override {}
  void Line(const std::string& s) override {
    if (!IsRule(s)) WriteRawLine(s);
  }
  void BeginLine(const std::string& s) override { foundation::WriteDataTextFlush(s); }
  void Row1(const std::string& text, const std::string& symbol, const std::string& unit,
            const std::string& value) override {
    ReportWriteLn(text + "\t" + symbol + "\t" + unit + "\t" + value);
  }
  void Row2(const std::string& text, const std::string& symbol, const std::string& unit,
            const std::string& value1, const std::string& value2) override {
    TxtValueRow(text, symbol, unit, {&value1, &value2});
  }
  void Row3(const std::string& text, const std::string& symbol, const std::string& unit,
            const std::string& value1, const std::string& value2, const std::string& value3) override {
    TxtValueRow(text, symbol, unit, {&value1, &value2, &value3});
  }
  void Row5(const std::string& text, const std::string& symbol, const std::string& unit,
            const std::string& value1, const std::string& value2, const std::string& value3,
            const std::string& value4, const std::string& value5) override {
    TxtValueRow(text, symbol, unit, {&value1, &value2, &value3, &value4, &value5});
  }
  void Message(const std::string& text, const std::string& origin, const std::string& remedy) override {
    ReportWriteLn(text + "\t" + origin + "\t" + remedy);
  }
};

}  // namespace

ReportFormat& TxtFormat() {
  static Txt format;
  return format;
}

}  // namespace qir8::reports
