#include "reports/table_printout.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "dbf/core/text_utils.h"
#include "dbf/dataset/db_access_tdbf4.h"
#include "dbf/memo/memo_unit.h"
#include "foundation/codepage.h"
#include "foundation/program_state.h"
#include "reports/report_engine.h"
#include "reports/report_table.h"

namespace qir8::reports {

using foundation::ProgramState;
using foundation::CurrentCalc;

namespace {

// The memo reference a memo field stores: ten digits, or four bytes little-endian.
int32_t MemoReference(const std::string& stored) {
  if (stored.size() == 4) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<uint8_t>(stored[static_cast<size_t>(k)]);
    return static_cast<int32_t>(v);
  }
  int64_t v = 0;
  for (char c : stored) {
    if (c == ' ') continue;
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    v = v * 10 + (c - '0');
    if (v > INT32_MAX) return 0;
  }
  return static_cast<int32_t>(v);
}

// A memo's text on one line: control codes (line ends, tabs, the end mark) become blanks, runs of
// them one blank.
std::string OneLine(const std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

}  // namespace

std::string PrintedCellText(dbf::Tdbf4& table, int field, int32_t record) {
  dbf::TTzDbf& t = table.tzdbf;
  if (!t.Active() || field < 1 || field > t.FieldCount()) return {};
  std::string text = t.Peek(static_cast<uint8_t>(field), record);
  if (t.FieldDef(field).Type == 'M') {
    const int32_t reference = MemoReference(text);
    std::string memo;
    text.clear();
    // A memo that cannot be read is reported by the engine; the cell stays empty.
    if (reference > 0 && t.SelectArea("Print") && dbf::ReadMemo(reference, &memo)) text = OneLine(memo);
  }
  text = dbf::TzTrimRight(text);
  return t.TableLanguage == dbf::tlOem ? text : foundation::AnsiToOem(text);
}

void PrintTableReport(dbf::Tdbf4& table) {
  if (!table.tzdbf.Active()) return;
  ReportSetHeader(ProgramState.ProductName + " V" + ProgramState.ProgramVersion, table.FileNameLabel,
                  table.Caption, table.Title1, "", 0);
  ReportOpen(kDeviceConfigured, foundation::CurrentProject().CurrentFileName);
  if (CurrentCalc().AbortFlag) return;
  ReportRewrite();
  if (!CurrentCalc().AbortFlag) ReportPageHeader(0, 0);
  if (!CurrentCalc().AbortFlag) ReportLine("");
  if (CurrentCalc().AbortFlag) {
    ReportStop();
    return;
  }
  const int n = std::min<int>(kTablePrintoutColumns, table.TableFieldCount());
  std::array<int32_t, kTablePrintoutColumns> widths{};
  std::array<std::string, kTablePrintoutColumns> heads;
  for (int k = 1; k <= n; ++k) {
    widths[static_cast<size_t>(k - 1)] = table.tzdbf.FieldDef(k).Length + 1;
    heads[static_cast<size_t>(k - 1)] = table.FieldName(k);
  }
  TReportTable report;
  report.Init(widths[0], widths[1], widths[2], widths[3], widths[4], widths[5], widths[6], heads[0],
              heads[1], heads[2], heads[3], heads[4], heads[5], heads[6]);
  const int32_t count = table.TableRecCount();
  std::array<std::string, kTablePrintoutColumns> cells;
  for (int32_t r = 1; r <= count && !CurrentCalc().AbortFlag; ++r) {
    for (int k = 1; k <= n; ++k) cells[static_cast<size_t>(k - 1)] = PrintedCellText(table, k, r);
    report.AddRow(cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[6]);
  }
  report.Done();
  ReportClose();
}

}  // namespace qir8::reports
