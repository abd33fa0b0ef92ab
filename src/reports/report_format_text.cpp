// The text page format (screen, printers, text files): lines indented by seven blanks, paged with a
// framed header on every page (or the first only), value rows at the column stops, rules between
// rows unless the line style suppresses them.
#include <algorithm>

#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/program_state.h"
#include "foundation/number_text.h"
#include "foundation/text_helpers.h"
#include "reports/report_engine.h"
#include "reports/report_format.h"
#include "reports/report_internal.h"

namespace qir8::reports {

namespace {

using foundation::OverwriteAt;
using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;
using namespace internal;

// Lines that ReportWrappedLine gives s on a text device.
int32_t WrappedLineCount(const std::string& s) {
  if (s.empty()) return 0;
  if (s.size() <= 72) return 1;
  int32_t count = 0, widest = 0;
  foundation::SplitText(s, ' ', 64, &count, &widest);
  return count;
}

class TextPage : public ReportFormat {
 public:
  void PageHeader(int32_t pageNo, int32_t kind) override {
    const bool firstPage = pageNo == 1 || (pageNo == 0 && !ReportState.headerPrinted);
    if (ReportState.singlePagePrinting) {
      if (!foundation::AskYesNoCancel("Insert paper.  Continue ?")) CurrentCalc().AbortFlag = 1;
    }
    if (CurrentCalc().AbortFlag) return;
    if (HeaderModeFirstOnly() && !firstPage) {
      ReportWriteLn(" ");
      return;
    }
    if (LineStyle() == 4 && ReportState.lineCounter < LinesPerPage() / 2 && !firstPage) return;

    ReportState.inPageHeader = 1;
    ReportState.lineCounter = 0;
    ReportState.headerKind = kind;
    ++ReportState.pageCounter;
    ReportState.headerPrinted = 1;
    const int32_t pageNumber = pageNo != 0 ? pageNo : ReportState.pageCounter;
    if (LineStyle() == 4) ReportLine("");
    for (int32_t k = 0; k < WinConfig.HeaderSpaceLines && k < 1000; ++k) ReportLine("");
    ReportLine(ReportFrameTop());
    if (CurrentCalc().AbortFlag) {
      ReportState.inPageHeader = 0;
      return;
    }
    std::string lineA = SideLine();
    OverwriteAt(ReportHeader.title, &lineA, 4);
    PlacePageText(&lineA, pageNumber);
    ReportLine(lineA);
    std::string lineB = SideLine();
    OverwriteAt(foundation::GetTodayText(), &lineB, 53);
    OverwriteAt(foundation::GetTimeText(), &lineB, 64);
    ReportLine(lineB);
    std::string lineC = SideLine();
    const std::string name = ProjectNameLine();
    OverwriteAt(name, &lineC, 4);
    // A name kept in UTF-8 takes more bytes than it shows: blanks before the frame's side make up
    // for them.
    const size_t extra = name.size() - foundation::OemTextWidth(name);
    if (extra > 0 && !lineC.empty()) lineC.insert(lineC.size() - 1, extra, ' ');
    ReportLine(lineC);
    ReportLine(ReportFrameDivider());
    for (int k = 1; k <= 4; ++k) {
      if (k == 4 && ReportHeader.line[4].empty()) break;
      std::string line = SideLine();
      OverwriteAt(ReportHeader.line[k], &line, 4);
      ReportLine(line);
    }
    if (kind == 1) {
      ReportLine(ReportFrameDivider());
      ReportColumnHeads();
    } else {
      ReportLine(ReportFrameBottom());
    }
    ReportState.inPageHeader = 0;
  }

  void ColumnHeads() override {
    std::string line = SideLine();
    OverwriteAt(ReportHeader.head[1], &line, 3);
    OverwriteAt(ReportHeader.head[2], &line, ReportState.stops[kStopSymbol]);
    OverwriteAt(ReportHeader.head[3], &line, ReportState.stops[kStopUnit]);
    if (ReportState.fiveValueLayout) {
      const int columns[] = {43, 49, 55, 61, 67};
      for (int k = 0; k < 5; ++k) OverwriteAt(ReportHeader.head[4 + k], &line, columns[k]);
    } else {
      OverwriteAt(ReportHeader.head[4], &line, ReportState.stops[kStopValue1]);
      OverwriteAt(ReportHeader.head[5], &line, ReportState.stops[kStopValue2]);
    }
    ReportLine(line);
    ReportLine(ReportFrameBottom());
    ReportLine("");
  }

  void Line(const std::string& s) override {
    if (s == kSuppressed) return;
    ++ReportState.lineCounter;
    ReportCheckPageBreak(ReportState.headerKind);
    WriteRawLine("       " + s);
  }

  void BeginLine(const std::string& s) override {
    if (s == kSuppressed) return;
    ++ReportState.lineCounter;
    ReportCheckPageBreak(ReportState.headerKind);
    foundation::WriteDataTextFlush("       " + s);
  }

  void Row1(const std::string& text, const std::string& symbol, const std::string& unit,
            const std::string& value) override {
    std::string line(kLineWidth, ' ');
    OverwriteAt(text, &line, 1);
    OverwriteAt(symbol, &line, ReportState.stops[kStopSymbol]);
    OverwriteAt(unit, &line, ReportState.stops[kStopUnit]);
    const int32_t stop = ReportState.stops[kStopSingle];
    std::string v = value;
    int32_t column = stop;
    if (static_cast<int32_t>(v.size()) > kLineWidth - stop) {
      v = foundation::TrimBlanks(v);
      if (static_cast<int32_t>(v.size()) > kLineWidth - stop)
        column = kLineWidth - static_cast<int32_t>(v.size());
    }
    OverwriteAt(v, &line, column);
    ReportLine(line);
    if (LineStyle() != 4) ReportLine(ReportThinRule());
  }

  void Row2(const std::string& text, const std::string& symbol, const std::string& unit,
            const std::string& value1, const std::string& value2) override {
    const auto& s = ReportState.stops;
    if (ReportState.fiveValueLayout)
      TextValueRow(71, text, symbol, unit, {&value1, &value2}, {47, 57});
    else
      TextValueRow(71, text, symbol, unit, {&value1, &value2}, {s[kStopValue1], s[kStopValue2]});
  }

  void Row3(const std::string& text, const std::string& symbol, const std::string& unit,
            const std::string& value1, const std::string& value2, const std::string& value3) override {
    const auto& s = ReportState.stops;
    TextValueRow(kLineWidth, text, symbol, unit, {&value1, &value2, &value3},
                 {s[kStopValue1], s[kStopValue2], s[kStopValue3]});
  }

  void Row5(const std::string& text, const std::string& symbol, const std::string& unit,
            const std::string& value1, const std::string& value2, const std::string& value3,
            const std::string& value4, const std::string& value5) override {
    const auto& s = ReportState.stops;
    TextValueRow(kLineWidth, text, symbol, unit, {&value1, &value2, &value3, &value4, &value5},
                 {s[kStopValue1], s[kStopValue2], s[kStopValue3], s[kStopValue4], s[kStopValue5]});
  }

  void MessagesBegin() override {
    ReportLine(ReportDoubleRule());
    ReportWriteLn("");
    ReportLine(ReportThinRule());
  }
  void Message(const std::string& text, const std::string& origin, const std::string& remedy) override {
    // A message with its cause and remedy stays on one page: when its lines would pass the end of
    // the page, the page ends before it (unless the page holds little more than its header).
    const int32_t needed = 1 + WrappedLineCount(origin) + WrappedLineCount(remedy) + (LineStyle() != 4);
    if (!HeaderModeFirstOnly() && ReportState.lineCounter + needed > LinesPerPage() &&
        ReportState.lineCounter > 12 && needed < LinesPerPage() / 2) {
      ReportPageEnd();
      ReportPageHeader(0, ReportState.headerKind);
      ReportLine("");
    }
    ReportTableLine(text);
    ReportWrappedLine(origin);
    ReportWrappedLine(remedy);
    if (LineStyle() != 4) ReportLine(ReportThinRule());
  }
};

}  // namespace

ReportFormat& TextPageFormat() {
  static TextPage format;
  return format;
}

ReportFormat& FormatOf(uint16_t device) {
  if (IsTxtDevice(device)) return TxtFormat();
  if (IsHtmlDevice(device)) return HtmlFormat();
  return TextPageFormat();
}

}  // namespace qir8::reports
