#include "reports/report_engine.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/message_help.h"
#include "foundation/calc_messages.h"
#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/status_line.h"
#include "foundation/text_helpers.h"
#include "platform/process.h"
#include "reports/report_format.h"
#include "reports/report_internal.h"

namespace qir8::reports {

using foundation::AddBackslash;
using foundation::CurrentCalc;
using foundation::OverwriteAt;
using foundation::ProgramState;
using foundation::WinConfig;

kopfRec ReportHeader;
ReportStateRecord ReportState;

namespace internal {

constexpr const char* kHtmlTable = "<table class=\"b2\">";

}  // namespace internal

namespace {

class SilentHandoff : public ReportHandoff {
 public:
  void ShowReport(const std::string&, const std::string&) override {}
  void PrintReport(const std::string&) override {}
  bool OpenWithProgram(const std::string&, const std::string&) override { return false; }
};

SilentHandoff g_silent;
ReportHandoff* g_handoff = nullptr;

}  // namespace

namespace internal {

uint16_t LineStyle() { return ProgramState.PrintRuleMode; }
int32_t LinesPerPage() { return ProgramState.LinesPerPage > 0 ? ProgramState.LinesPerPage : 66; }
bool HeaderModeFirstOnly() { return WinConfig.HeaderMode == 2; }

void UseStandardColumnStops() {
  auto& s = ReportState.stops;
  s[kStopSymbol] = 35;
  s[kStopUnit] = 44;
  s[kStopValue1] = 51;
  s[kStopValue2] = 62;
  s[kStopSingle] = 56;
}

void UseFiveValueColumnStops() {
  auto& s = ReportState.stops;
  s[kStopSymbol] = 30;
  s[kStopUnit] = 37;
  s[kStopValue1] = 40;
  s[kStopValue2] = 46;
  s[kStopValue3] = 52;
  s[kStopValue4] = 58;
  s[kStopValue5] = 64;
  s[kStopSingle] = 52;
}

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

std::string FramedLine(char left, char fill, char right) {
  return std::string(1, left) + Repeat(fill, kLineWidth - 2) + std::string(1, right);
}

bool IsRule(const std::string& s) {
  return s == ReportThinRule() || s == ReportDoubleRule() || s == kSuppressed;
}

// Writes a line already in the file's code page (HTML: converted and escaped).
void WriteRawLine(const std::string& s) { foundation::WriteDataLine(s); }

void CloseHtmlTable() {
  if (ReportState.htmlTableOpen) {
    WriteRawLine("</table>");
    ReportState.htmlTableOpen = 0;
  }
}

void OpenHtmlTable() {
  if (!ReportState.htmlTableOpen) {
    WriteRawLine(kHtmlTable);
    ReportState.htmlTableOpen = 1;
  }
}

std::string SideLine() {
  std::string line(kLineWidth, ' ');
  line[0] = ReportFrameSideChar();
  line[kLineWidth - 1] = ReportFrameSideChar();
  return line;
}

void ReportColumnHeads() { FormatOf(ReportState.device).ColumnHeads(); }

// A path of the file system (display code page) as OEM text for the report, whatever its length;
// characters the code page cannot hold stay as the desktop spells them (foundation::Utf8InOemText)
// for every report shown or written as UTF-8. The report files kept in the OEM code page (a file
// report, the DOS output) stay pure OEM: there such a character is '?', as the code page has it.
std::string PathAsOem(const std::string& path) {
  if (ReportState.device == kDeviceFile || ReportState.device == kDeviceOutDos)
    return foundation::AnsiToOem(foundation::Utf8ToAnsi(path));
  return foundation::Utf8InOemText(path);
}

std::string FileNameWithoutBlanks() {
  return PathAsOem(foundation::WithoutBlanks(ReportState.reportFileName));
}

// The file the user gets from a TXT device, without blanks: the report is written to a temporary
// file that is converted into it at the close and then deleted, so its name would mean nothing.
// Device 9 gives the project's name with ".txt" (in the current folder), device 6 the numbered
// copy in TempDir.
std::string DeliveredFileName() {
  std::string name;
  if (ReportState.device == kDeviceTxtProject) {
    name = std::filesystem::path(foundation::NativePath(foundation::CurrentProject().CurrentFileName + ".txt"))
               .filename()
               .string();
  } else if (ReportState.device == kDeviceTxtFile) {
    name = "$$" + foundation::IntStr(ProgramState.SpreadsheetFileCounter + 1) + ".txt";
  } else {
    return FileNameWithoutBlanks();
  }
  return PathAsOem(foundation::WithoutBlanks(name));
}

// Text of a comment: no "--" and no ">" so that the comment cannot end early.
std::string CommentSafe(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '>') continue;
    if (c == '-' && !out.empty() && out.back() == '-') continue;
    out += c;
  }
  if (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

// The header block of a part. The document head is written once per file: a later part (whose
// ReportSetHeader restarted the page count) repeats only the comment and the header lines, so the
// file stays one well-formed document.
void HtmlFirstPage() {
  if (ReportState.htmlDocumentOpen) {
    CloseHtmlTable();
    WriteRawLine("<!-- " + CommentSafe(foundation::ToScreenText(FileNameWithoutBlanks())) + " -->");
    WriteRawLine("<hr>");
    WriteRawLine("<hr>");
    for (int k = 1; k <= 4; ++k) WriteRawLine("<h5>" + HtmlText(ReportHeader.line[k]) + "</h5>");
    WriteRawLine("<hr>");
    return;
  }
  ReportState.htmlDocumentOpen = 1;
  WriteRawLine("<!DOCTYPE html>");
  WriteRawLine("<!-- " + CommentSafe(foundation::ToScreenText(FileNameWithoutBlanks())) + " -->");
  WriteRawLine("<html lang=\"en\">");
  WriteRawLine("<head>");
  WriteRawLine("<meta charset=\"utf-8\">");
  WriteRawLine("<title>" + HtmlText(ProgramState.ProgramTitle + " V" + ProgramState.ProgramVersion) +
               "</title>");
  WriteRawLine(
      "<style>body{background-color:#c0c0c0}table{width:100%;border-collapse:collapse}"
      "table.b2 td,table.b2 th{border:2px solid #808080}"
      "table.b1 td,table.b1 th{border:1px solid #808080}"
      "th{font-weight:normal;text-align:center}td.r{text-align:right}</style>");
  WriteRawLine("</head>");
  WriteRawLine("<body>");
  WriteRawLine("<hr>");
  WriteRawLine("<hr>");
  for (int k = 1; k <= 4; ++k) WriteRawLine("<h5>" + HtmlText(ReportHeader.line[k]) + "</h5>");
  WriteRawLine("<hr>");
}

// The page text of header line A: "pg." + number, or "pg." + number + "/" + count.
void PlacePageText(std::string* line, int32_t pageNumber) {
  if (HeaderModeFirstOnly()) return;
  if (ReportHeader.pageCount == 0) {
    OverwriteAt("pg." + foundation::IntStrRight(pageNumber, 2), line, 64);
  } else {
    OverwriteAt("pg." + foundation::IntStrRight(pageNumber, 2) + "/" +
                    foundation::IntStrRight(ReportHeader.pageCount, 2),
                line, 60);
  }
}

std::string ProjectNameLine() {
  foundation::TrimInPlace(&foundation::CurrentProject().CurrentFileName);
  const std::string& name = foundation::CurrentProject().CurrentFileName;
  if (name.empty()) return "";  // a set without a file (the template, a new set): no name to show
  if (ProgramState.PathInFileName) return PathAsOem(name);
  if (ProgramState.DataDir.size() + name.size() > 69) return PathAsOem(name) + "." + ProgramState.DataFileExt;
  return PathAsOem(AddBackslash(ProgramState.DataDir) + name) + "." + ProgramState.DataFileExt;
}

// The printer set-up file "TEXT.LPH" in the current directory, found whatever the case of its name;
// empty when there is none.
std::string TextPrinterPrefixFile() {
  const auto names = foundation::FindFilesByMask(".", "TEXT.LPH");
  for (const std::string& name : names)
    if (foundation::FileExistsOpen(name)) return name;
  return "";
}

void CopyTextPrinterPrefix() {
  const std::string path = TextPrinterPrefixFile();
  if (path.empty()) return;
  std::ifstream in(foundation::NativePath(path), std::ios::binary);
  if (!in) return;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  foundation::WriteDataTextFlush(content);
}

void NameDialog(const std::string& ext, std::string* chosen) {
  foundation::SetHelpNumber(1070);
  const std::string savedExt = ProgramState.DataFileExt;
  const std::string savedName = foundation::CurrentProject().CurrentFileName;
  const std::string savedStart = ProgramState.StartDir;
  // The report's name is no name of the project: its folder and a name given on the command line
  // stay as they were, so that File > Save still writes where the project came from.
  const std::string savedDir = ProgramState.DataDir;
  const uint8_t savedPathInName = ProgramState.PathInFileName;
  ProgramState.DataFileExt = ext;
  std::string path;
  foundation::AskSaveFileName("", &path);
  ProgramState.DataFileExt = savedExt;
  foundation::CurrentProject().CurrentFileName = savedName;
  ProgramState.StartDir = savedStart;
  ProgramState.DataDir = savedDir;
  ProgramState.PathInFileName = savedPathInName;
  if (CurrentCalc().AbortFlag) return;
  *chosen = path;
}

}  // namespace internal

using namespace internal;

ReportHandoff& Handoff() { return g_handoff ? *g_handoff : g_silent; }

ReportHandoff* InstallReportHandoff(ReportHandoff* handoff) {
  ReportHandoff* previous = g_handoff;
  g_handoff = handoff;
  return previous;
}

void ResetReportEngine() {
  ReportState = ReportStateRecord{};
  ReportHeader = kopfRec{};
  ReportHeader.head[2] = "Symbol";
  ReportHeader.head[3] = "Unit";
  ReportHeader.head[4] = "1";
  ReportHeader.head[5] = "2";
  UseStandardColumnStops();
  UseFiveValueColumnStops();  // values 3..5 get their stops once
  UseStandardColumnStops();
}

bool IsTxtDevice(uint16_t device) { return device == kDeviceTxtFile || device == kDeviceTxtProject; }
bool IsHtmlDevice(uint16_t device) { return device == kDeviceHtmlFile; }
bool IsTextDevice(uint16_t device) { return !IsTxtDevice(device) && !IsHtmlDevice(device); }

std::string HtmlText(const std::string& oemText) {
  const std::string utf8 = foundation::OemToScreen(oemText);
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string ReportThinRule() {
  switch (LineStyle()) {
    case 1: return Repeat('-', kLineWidth);
    case 2: return Repeat('\xC4', kLineWidth);
    case 3: return Repeat(' ', kLineWidth);
    default: return kSuppressed;
  }
}

std::string ReportDoubleRule() {
  switch (LineStyle()) {
    case 1: return Repeat('=', kLineWidth);
    case 2: return Repeat('\xCD', kLineWidth);
    case 3: return Repeat(' ', kLineWidth);
    default: return kSuppressed;
  }
}

std::string ReportFrameTop() {
  switch (LineStyle()) {
    case 1: return Repeat('*', kLineWidth);
    case 2: return FramedLine('\xC9', '\xCD', '\xBB');
    case 3: return Repeat(' ', kLineWidth);
    default: return kSuppressed;
  }
}

std::string ReportFrameBottom() {
  switch (LineStyle()) {
    case 1: return Repeat('*', kLineWidth);
    case 2: return FramedLine('\xC8', '\xCD', '\xBC');
    case 3: return Repeat(' ', kLineWidth);
    default: return kSuppressed;
  }
}

std::string ReportFrameDivider() {
  switch (LineStyle()) {
    case 1: return Repeat('*', kLineWidth);
    case 2: return FramedLine('\xCC', '\xCD', '\xB9');
    case 3: return Repeat(' ', kLineWidth);
    default: return kSuppressed;
  }
}

char ReportFrameSideChar() {
  switch (LineStyle()) {
    case 1: return '*';
    case 2: return '\xBA';
    default: return ' ';
  }
}

void ReportSetHeader(const std::string& title, const std::string& line1, const std::string& line2,
                     const std::string& line3, const std::string& line4, int32_t pageCount) {
  ReportHeader.title =
      title.empty() ? ProgramState.ProgramTitle + "  V" + ProgramState.ProgramVersion : title;
  ReportHeader.line[1] = line1;
  ReportHeader.line[2] = line2;
  ReportHeader.line[3] = line3;
  ReportHeader.line[4] = line4;
  ReportHeader.pageCount = pageCount;
  ReportState.pageCounter = 0;
  ReportState.lineCounter = 0;
  ReportState.headerPrinted = 0;
}

void ReportSetColumns(const std::string& h1, const std::string& h2, const std::string& h3,
                      const std::string& h4, const std::string& h5) {
  ReportHeader.head[1] = h1;
  ReportHeader.head[2] = h2;
  ReportHeader.head[3] = h3;
  ReportHeader.head[4] = h4;
  ReportHeader.head[5] = h5;
  UseStandardColumnStops();
  ReportState.fiveValueLayout = 0;
}

void ReportSetColumns5(const std::string& h1, const std::string& h2, const std::string& h3,
                       const std::string& h4, const std::string& h5, const std::string& h6,
                       const std::string& h7, const std::string& h8) {
  const std::string heads[] = {h1, h2, h3, h4, h5, h6, h7, h8};
  for (int k = 0; k < 8; ++k) ReportHeader.head[k + 1] = heads[k];
  UseFiveValueColumnStops();
  ReportState.fiveValueLayout = 1;
}

// The report's own scratch files (the report being written, the viewer's copy) belong to this
// process: its temporary folder, so that two programs never share them and nothing is left in a
// common temporary directory. Without that folder they stand in the temporary directory.
namespace {
std::string ReportScratchDir() {
  const std::string folder = foundation::ProcessTempFolder();
  return AddBackslash(folder.empty() ? ProgramState.TempDir : folder);
}

// The scratch file a TXT device writes the report into before converting it into the file the
// user gets (not a file the user named in the device's dialog).
bool IsTxtScratch(const std::string& name) {
  const std::string prefix = ReportScratchDir() + "$$$";
  return name.compare(0, prefix.size(), prefix) == 0;
}

// Keeps the first reason why the report's file was not written.
void NoteWriteFailure(const std::string& path, const char* what, int err) {
  if (!ReportState.writeFailure.empty()) return;
  ReportState.writeFailure = "file " + path + " " + what;
  if (err != 0) ReportState.writeFailure += std::string(" (") + std::strerror(err) + ")";
}
}  // namespace

void CreateReportTempFile(std::string* name) {
  std::string candidate;
  for (int n = 1; n <= 11; ++n) {
    candidate = ReportScratchDir() + "$OUT" + foundation::IntStr(n) + ".TMP";
    foundation::DataFile probe;
    if (probe.CreateDirect(candidate)) {
      probe.Close();
      break;
    }
    CurrentCalc().AbortFlag = 0;  // a failed try is no failure yet
  }
  *name = candidate;
  ReportState.reportFileName = candidate;
}

void ReportOpen(uint16_t device, const std::string& /*fileName*/) {
  static const char* const kNames[] = {"Screen", "Text printer", "File", "Windows printer",
                                       "external word processor", "TXT File", "HTML File"};
  for (int k = 0; k < 7; ++k) ProgramState.ItemText[k + 1] = kNames[k];
  if (device == kDeviceNamesOnly) return;
  ReportState.device = WinConfig.TextDevice;
  foundation::SetHelpNumber(1050);
  if (device == kDeviceConfigured) {
    if (WinConfig.ShowTextDeviceDialog) {
      uint16_t choice = ReportState.device;
      foundation::ChooseItem("Device", 7, &choice);
      if (!CurrentCalc().AbortFlag) ReportState.device = choice;
    }
  } else {
    ReportState.device = device;
  }
  if (CurrentCalc().AbortFlag) return;
  if (ReportState.device < 1 || (ReportState.device > 9)) ReportState.device = kDeviceScreen;

  const uint16_t d = ReportState.device;
  if (d != kDeviceTextPrinter) ReportState.singlePagePrinting = 0;
  ReportState.textPrinterPrefix = 0;
  std::string name;
  switch (d) {
    case kDeviceScreen:
    case kDeviceWordProcessor:
    case kDeviceWindowsPrinter:
    case kDeviceTextPrinter: {
      if (d == kDeviceTextPrinter) {
        // The printer port stream goes into a temporary file that is printed at the close.
        foundation::SetHelpNumber(1060);
        const bool single = foundation::ConfirmQuestion("single page printing ?");
        if (CurrentCalc().AbortFlag) return;
        ReportState.singlePagePrinting = single ? 1 : 0;
        foundation::ShowStatusText("printing  -   please wait ...", 5);
        ReportState.textPrinterPrefix = TextPrinterPrefixFile().empty() ? 0 : 1;
      }
      CreateReportTempFile(&name);
      foundation::DataFile probe;
      if (!probe.CreateDirect(name)) {
        foundation::ShowFileWriteError("");
        return;
      }
      probe.Close();
      break;
    }
    case kDeviceFile:
      NameDialog("txt", &name);
      if (CurrentCalc().AbortFlag) return;
      foundation::CheckNewFileName(name);
      if (CurrentCalc().AbortFlag) return;
      break;
    case kDeviceTxtFile:
    case kDeviceTxtProject:
      if (WinConfig.ShowTextDeviceDialog) {
        NameDialog("txt", &name);
        if (CurrentCalc().AbortFlag) return;
        foundation::CheckNewFileName(name);
        if (CurrentCalc().AbortFlag) return;
      } else {
        // The report is written into the process's own folder before it is converted: two
        // programs writing reports at once (batch runs side by side) never share the file.
        name = ReportScratchDir() + "$$$" + foundation::IntStr(ProgramState.SpreadsheetFileCounter + 1) +
               ".txt";
      }
      break;
    case kDeviceHtmlFile:
      if (WinConfig.BrowserPath.empty()) {
        NameDialog("htm", &name);
        if (CurrentCalc().AbortFlag) return;
      } else {
        name = AddBackslash(ProgramState.TempDir) + ProgramState.ShortName + ".htm";
      }
      foundation::CheckNewFileName(name);
      if (CurrentCalc().AbortFlag) return;
      break;
    case kDeviceOutDos: {
      name = AddBackslash(ProgramState.TempDir) + "OUTDOS.TXT";
      foundation::DataFile probe;
      if (!probe.CreateDirect(name)) {
        foundation::ShowFileWriteError("");
        return;
      }
      probe.Close();
      break;
    }
    default:
      break;
  }
  ReportState.reportFileName = name;
  ReportState.lineCounter = 0;
  ReportState.pageCounter = 0;
  ReportState.headerPrinted = 0;
  ReportState.htmlTableOpen = 0;
  ReportState.htmlDocumentOpen = 0;
}

void ReportRewrite() {
  if (CurrentCalc().AbortFlag) return;
  foundation::DataFile& file = ProgramState.DataTextFile;
  if (file.IsOpen()) file.Close();
  ReportState.delivered = 0;
  ReportState.writeFailure.clear();
  if (!file.Create(ReportState.reportFileName)) {
    NoteWriteFailure(ReportState.reportFileName, "cannot be created", file.ErrorNumber());
    foundation::ShowFileWriteError("");
    return;
  }
  if (ReportState.device == kDeviceTextPrinter && ReportState.textPrinterPrefix)
    CopyTextPrinterPrefix();
}

void ReportWriteLn(const std::string& s) {
  WriteRawLine(IsHtmlDevice(ReportState.device) ? foundation::OemToScreen(s) : s);
}

void ReportWrite(const std::string& s) {
  foundation::WriteDataTextFlush(IsHtmlDevice(ReportState.device) ? foundation::OemToScreen(s) : s);
}

void ReportCheckPageBreak(int32_t kind) {
  if (ReportState.inPageHeader) return;
  if (ReportState.lineCounter < LinesPerPage()) return;
  if (HeaderModeFirstOnly()) {
    WriteRawLine("\f");
    ReportState.lineCounter = 0;
    return;
  }
  ReportPageEnd();
  ReportPageHeader(0, kind);
  ReportLine("");
}

void ReportLine(const std::string& s) { FormatOf(ReportState.device).Line(s); }

void ReportTableLine(const std::string& s) { FormatOf(ReportState.device).TableLine(s); }

void ReportWrappedLine(const std::string& s) {
  if (s.empty()) return;
  if (!IsTextDevice(ReportState.device) || s.size() <= 72) {
    ReportTableLine(s);
    return;
  }
  int32_t count = 0, widest = 0;
  foundation::SplitText(s, ' ', 64, &count, &widest);
  for (int32_t k = 1; k <= count && k < static_cast<int32_t>(ProgramState.LineSlots.size()); ++k)
    ReportTableLine(ProgramState.LineSlots[k]);
}

void ReportBeginLine(const std::string& s) { FormatOf(ReportState.device).BeginLine(s); }

void ReportPageHeader(int32_t pageNo, int32_t kind) { FormatOf(ReportState.device).PageHeader(pageNo, kind); }

void ReportRow1(const std::string& text, const std::string& symbol, const std::string& unit,
                const std::string& value) {
  FormatOf(ReportState.device).Row1(text, symbol, unit, value);
}

void ReportRow2(const std::string& text, const std::string& symbol, const std::string& unit,
                const std::string& value1, const std::string& value2) {
  FormatOf(ReportState.device).Row2(text, symbol, unit, value1, value2);
}

void ReportRow3(const std::string& text, const std::string& symbol, const std::string& unit,
                const std::string& value1, const std::string& value2, const std::string& value3) {
  FormatOf(ReportState.device).Row3(text, symbol, unit, value1, value2, value3);
}

void ReportRow5(const std::string& text, const std::string& symbol, const std::string& unit,
                const std::string& value1, const std::string& value2, const std::string& value3,
                const std::string& value4, const std::string& value5) {
  FormatOf(ReportState.device).Row5(text, symbol, unit, value1, value2, value3, value4, value5);
}

namespace internal {

void HtmlValueRow(const std::string& text, const std::string& symbol, const std::string& unit,
                  std::initializer_list<const std::string*> values) {
  if (!ReportState.htmlTableOpen) ReportColumnHeads();
  std::string row = "<tr><td>" + HtmlText(text) + "</td><td>" + HtmlText(symbol) + "</td><td>" +
                    HtmlText(unit);
  for (const std::string* v : values) row += "</td><td>" + HtmlText(*v);
  WriteRawLine(row + "</td></tr>");
}

void TxtValueRow(const std::string& text, const std::string& symbol, const std::string& unit,
                 std::initializer_list<const std::string*> values) {
  std::string row = text + "\t" + symbol + "\t" + unit;
  for (const std::string* v : values) row += "\t" + *v;
  ReportWriteLn(row);
}

void TextValueRow(int width, const std::string& text, const std::string& symbol,
                  const std::string& unit, std::initializer_list<const std::string*> values,
                  std::initializer_list<int32_t> columns) {
  std::string line(static_cast<size_t>(width), ' ');
  OverwriteAt(text, &line, 1);
  OverwriteAt(symbol, &line, ReportState.stops[kStopSymbol]);
  OverwriteAt(unit, &line, ReportState.stops[kStopUnit]);
  auto column = columns.begin();
  bool first = true;
  int32_t lastEnd = 0;  // column of the last character of the values placed so far
  for (const std::string* v : values) {
    // A right-aligned value wider than its column reaches into the next one: the leading blanks of
    // the next value must not erase its digits ("-9076" would print as "-90"), and the next value
    // moves right until one blank parts the two ("31.50 -126.00 63.00", never "31.50-126.0063.00").
    // The line grows where the last value would pass its end.
    const size_t lead = first ? 0 : std::min(v->find_first_not_of(' '), v->size());
    if (lead < v->size()) {
      const std::string shown = first ? *v : v->substr(lead);
      int32_t start = *column + static_cast<int32_t>(lead);
      if (!first && lastEnd > 0) start = std::max(start, lastEnd + 2);
      const size_t end = static_cast<size_t>(start - 1) + shown.size();
      if (end > line.size()) line.resize(end, ' ');
      OverwriteAt(shown, &line, start);
      const size_t last = shown.find_last_not_of(' ');
      if (last != std::string::npos) lastEnd = start + static_cast<int32_t>(last);
    }
    ++column;
    first = false;
  }
  ReportLine(line);
  if (LineStyle() != 4) ReportLine(ReportThinRule());
}

}  // namespace internal

void ReportKeepTogether(int32_t kind) {
  if (ReportState.lineCounter > std::max(LinesPerPage() - 10, 10)) {
    ReportPageEnd();
    ReportPageHeader(0, kind);
  }
}

void ReportPageEndForced() {
  const uint16_t device = ReportState.device;
  if (!IsTextDevice(device)) return;
  if (device == kDeviceScreen || device == kDeviceWindowsPrinter)
    WriteRawLine("\f");
  else if (device == kDeviceTextPrinter)
    foundation::WriteDataTextFlush("\f");
  ReportState.lineCounter = 0;
}

void ReportPageEnd() {
  if (!IsTextDevice(ReportState.device)) return;
  if (LineStyle() == 4 && ReportState.lineCounter < LinesPerPage() / 2) return;
  ReportPageEndForced();
}

namespace {

// Origin or remedy of a message from its entry in the cause and remedy file: without an entry the
// origin says so, without a file both are empty.
std::string MessageHelpLine(const foundation::ErrEntry& entry, bool origin) {
  switch (entry.lookup) {
    case foundation::ErrLookup::Found:
      return origin ? entry.origin : entry.remedy;
    case foundation::ErrLookup::NoEntry:
      return origin ? "no help description available for this error message." : "";
    case foundation::ErrLookup::NoFile:
      break;
  }
  return "";
}

}  // namespace

void ReportMessageSection() {
  if (CurrentCalc().CalcMessageList.Count == 0) return;
  ReportWriteLn("");
  ReportLine("REMARKS, WARNINGS AND ERROR MESSAGES");
  ReportFormat& format = FormatOf(ReportState.device);
  format.MessagesBegin();
  // Every message, the heaviest first; the cause and remedy file is read once for all of them: it
  // may be large.
  foundation::OrderCalcMessages();
  const auto& list = CurrentCalc().CalcMessageList;
  const std::vector<std::string> texts(list.Texts.begin() + 1, list.Texts.begin() + 1 + list.Count);
  const std::vector<foundation::ErrEntry> help = foundation::FindErrEntries(texts);
  for (size_t i = 0; i < texts.size(); ++i)
    format.Message(texts[i], MessageHelpLine(help[i], true), MessageHelpLine(help[i], false));
  // Only a runaway of distinct texts passes the list's bound: how many it did not keep.
  if (const std::string more = foundation::MoreCalcMessagesText(list.Count); !more.empty())
    format.Message(more + " not kept (the list keeps " + std::to_string(foundation::kMaxCalcMessages) + ")", "",
                   "");
  format.MessagesEnd();
}

void ReportMessagePage() {
  if (CurrentCalc().CalcMessageList.Count == 0) return;
  if (ReportState.singlePagePrinting && IsTextDevice(ReportState.device)) {
    if (!foundation::AskYesNoCancel("Insert paper.  Continue ?")) CurrentCalc().AbortFlag = 1;
    if (CurrentCalc().AbortFlag) return;
  }
  ReportPageHeader(0, 0);
  ReportMessageSection();
  ReportPageEnd();
}

bool ConvertTextFileForDisplay(const std::string& source, const std::string& target) {
  foundation::DataFile in;
  if (!in.OpenRead(source)) {
    NoteWriteFailure(source, "cannot be read", in.ErrorNumber());
    return false;
  }
  foundation::DataFile out;
  if (!out.Create(target)) {
    NoteWriteFailure(target, "cannot be created", out.ErrorNumber());
    return false;
  }
  std::string line;
  while (!in.AtEnd()) {
    if (!in.ReadLine(&line)) break;
    if (!out.WriteLine(foundation::ToScreenText(line))) break;
  }
  in.Close();
  if (in.Failed()) NoteWriteFailure(source, "cannot be read", in.ErrorNumber());
  if (in.Failed() || out.Failed() || CurrentCalc().AbortFlag) {
    if (out.Failed()) NoteWriteFailure(target, "cannot be written", out.ErrorNumber());
    out.Discard();
    CurrentCalc().AbortFlag = 1;
    return false;
  }
  if (!out.Close()) {
    NoteWriteFailure(target, "cannot be written", out.ErrorNumber());
    return false;
  }
  return true;
}

void ReportClose() {
  const uint16_t device = ReportState.device;
  foundation::DataFile& file = ProgramState.DataTextFile;
  ReportState.delivered = 0;
  if (file.IsOpen() && file.Failed())
    NoteWriteFailure(file.Path(), "cannot be written", file.ErrorNumber());
  if (CurrentCalc().AbortFlag) {
    // A write failed or the printout was cancelled: nothing half-written is handed on.
    ReportStop();
    return;
  }
  if ((device == kDeviceScreen || device == kDeviceTextPrinter ||
       device == kDeviceWindowsPrinter) &&
      ReportState.lineCounter > 0 && (HeaderModeFirstOnly() || LineStyle() == 4))
    foundation::WriteDataTextFlush("\f");
  FormatOf(device).Close();
  if (!file.IsOpen() || CurrentCalc().AbortFlag) {
    ReportStop();
    return;
  }
  if (!file.Close()) {
    NoteWriteFailure(file.Path(), "cannot be written", file.ErrorNumber());
    ReportStop();
    return;
  }

  const std::string& report = ReportState.reportFileName;
  const std::string viewer = ReportScratchDir() + "outwin.txt";
  switch (device) {
    case kDeviceScreen:
      ConvertTextFileForDisplay(report, viewer);
      if (!CurrentCalc().AbortFlag) Handoff().ShowReport(viewer, report);
      foundation::EraseFileIfExists(report);
      break;
    case kDeviceTextPrinter:
    case kDeviceWindowsPrinter:
      Handoff().PrintReport(report);
      foundation::EraseFileIfExists(report);
      break;
    case kDeviceFile:
    case kDeviceOutDos:
      ConvertTextFileForDisplay(report, viewer);
      ProgramState.ErrorBoxSwitch = 1;
      if (!CurrentCalc().AbortFlag) foundation::ShowFileWritten(report);
      break;
    case kDeviceWordProcessor:
      ConvertTextFileForDisplay(report, viewer);
      if (!CurrentCalc().AbortFlag && !Handoff().OpenWithProgram(WinConfig.WordProcessorPath, viewer))
        foundation::ShowErrorIfEnabled(
            platform::ProgramStartMessage(WinConfig.WordProcessorPath, "not found", "word processor"));
      break;
    case kDeviceTxtFile: {
      ++ProgramState.SpreadsheetFileCounter;
      const std::string target = AddBackslash(ProgramState.TempDir) + "$$" +
                                 foundation::IntStr(ProgramState.SpreadsheetFileCounter) + ".txt";
      ConvertTextFileForDisplay(report, target);
      if (IsTxtScratch(report)) foundation::EraseFileIfExists(report);
      if (!CurrentCalc().AbortFlag) foundation::ShowFileWritten(target);
      break;
    }
    case kDeviceTxtProject:
      ++ProgramState.SpreadsheetFileCounter;
      ReportState.delivered =
          ConvertTextFileForDisplay(report, foundation::CurrentProject().CurrentFileName + ".txt") ? 1 : 0;
      if (IsTxtScratch(report)) foundation::EraseFileIfExists(report);
      if (!CurrentCalc().AbortFlag) foundation::ShowFileWritten(foundation::CurrentProject().CurrentFileName + ".txt");
      break;
    case kDeviceHtmlFile:
      if (!WinConfig.BrowserPath.empty() && !Handoff().OpenWithProgram(WinConfig.BrowserPath, report))
        foundation::ShowErrorIfEnabled(
            platform::ProgramStartMessage(WinConfig.BrowserPath, "not found", "HTML Browser"));
      break;
    default:
      break;
  }
}

// Under FatalFlag a report is not printed: the message browser shows the messages instead.
void ShowCalcMessagesInstead() { foundation::ShowCalcMessages(); }

void ReportStop() {
  foundation::DataFile& file = ProgramState.DataTextFile;
  if (file.IsOpen() && file.Failed())
    NoteWriteFailure(file.Path(), "cannot be written", file.ErrorNumber());
  if (file.IsOpen()) file.Discard();
  ReportState.htmlTableOpen = 0;
  // The empty temporary file that ReportOpen made for the report is not left behind.
  switch (ReportState.device) {
    case kDeviceScreen:
    case kDeviceTextPrinter:
    case kDeviceWindowsPrinter:
    case kDeviceWordProcessor:
      foundation::EraseFileIfExists(ReportState.reportFileName);
      break;
    case kDeviceTxtFile:
    case kDeviceTxtProject:
      if (IsTxtScratch(ReportState.reportFileName)) foundation::EraseFileIfExists(ReportState.reportFileName);
      break;
    default:
      break;
  }
}

void PrintMessageList() {
  CurrentCalc().AbortFlag = 0;
  if (CurrentCalc().CalcMessageList.Count == 0) {
    foundation::ShowNoticeBox("Calculation successful without error messages");
    return;
  }
  ReportSetHeader(ProgramState.ProductName + " V" + ProgramState.ProgramVersion, "Error Messages",
                  foundation::CurrentProject().CommentLines[1], foundation::CurrentProject().CommentLines[2],
                  foundation::CurrentProject().CommentLines[3], 0);  // pages counted as they come
  if (CurrentCalc().FatalFlag) {
    ShowCalcMessagesInstead();
    return;
  }
  ReportOpen(kDeviceScreen, foundation::CurrentProject().CurrentFileName + ".txt");
  if (CurrentCalc().AbortFlag) return;
  ReportRewrite();
  if (CurrentCalc().AbortFlag) return;
  ReportMessagePage();
  ReportClose();
}

uint16_t GetReportDevice() { return ReportState.device; }

void FormatNameNumberLine(const std::string& name, const std::string& number, std::string* s) {
  *s = std::string(64, ' ');
  OverwriteAt(name, s, 1);
  OverwriteAt("No.: " + number, s, 40);
}

std::string GetMessageOrigin(int32_t i) {
  if (i < 1 || i > CurrentCalc().CalcMessageList.Count) return "";
  return MessageHelpLine(foundation::FindErrEntries({CurrentCalc().CalcMessageList.Texts[i]}).front(), true);
}

std::string GetMessageRemedy(int32_t i) {
  if (i < 1 || i > CurrentCalc().CalcMessageList.Count) return "";
  return MessageHelpLine(foundation::FindErrEntries({CurrentCalc().CalcMessageList.Texts[i]}).front(), false);
}

}  // namespace qir8::reports
