// The report engine: every printout writes its page headers, body lines and result rows through
// these calls into one report file (ProgramState.DataTextFile) and hands the file to the chosen
// output at ReportClose. One report at a time; GUI thread only. All texts passed in are OEM; the
// engine formats only page numbers.
//
// Devices: the text devices (0..5, 8) get pages with a framed header, a 70-column body with a
// 7-blank margin and rules; the TXT devices (6, 9) tab-separated rows; the HTML device (7) an HTML5
// file in UTF-8 with every text escaped once after the code-page conversion. Each of the three is a
// ReportFormat (report_format.h, one file each); the engine keeps the paging and the state.
//
// Calling order: ReportSetHeader, ReportSetColumns(5); ReportOpen (stop on AbortFlag);
// ReportRewrite; ReportPageHeader (stop on AbortFlag); body; ReportClose.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qir8::reports {

// Report device codes.
inline constexpr uint16_t kDeviceConfigured = 0;
inline constexpr uint16_t kDeviceScreen = 1;
inline constexpr uint16_t kDeviceTextPrinter = 2;
inline constexpr uint16_t kDeviceFile = 3;
inline constexpr uint16_t kDeviceWindowsPrinter = 4;
inline constexpr uint16_t kDeviceWordProcessor = 5;
inline constexpr uint16_t kDeviceTxtFile = 6;
inline constexpr uint16_t kDeviceHtmlFile = 7;
inline constexpr uint16_t kDeviceOutDos = 8;
inline constexpr uint16_t kDeviceTxtProject = 9;
inline constexpr uint16_t kDeviceNamesOnly = 90;

// The page-header record: title, header lines 1..4, column heads 1..8, total page count (0: none).
struct kopfRec {
  std::string title;
  std::array<std::string, 5> line;  // [1..4]
  std::array<std::string, 9> head;  // [1..8]
  int32_t pageCount = 0;
};

struct ReportStateRecord {
  uint16_t device = kDeviceScreen;
  int32_t pageCounter = 0;
  int32_t lineCounter = 0;
  int32_t headerKind = 0;
  std::string reportFileName = "$out.tmp";
  uint8_t htmlTableOpen = 0;
  std::string savedExtension;
  uint8_t singlePagePrinting = 0;
  uint8_t fiveValueLayout = 0;
  // 1-based columns [1..8]: symbol, unit, value 1, value 2, single value, value 3, value 4, value 5.
  std::array<int32_t, 9> stops{};
  uint8_t headerPrinted = 0;  // a page header was printed since ReportSetHeader or ReportOpen
  uint8_t inPageHeader = 0;   // no page break while a page header is being written
  uint8_t textPrinterPrefix = 0;  // "TEXT.LPH" goes ahead of the first line
  uint8_t htmlDocumentOpen = 0;   // the HTML file has its document head; later headers add body only
  // The report's file was written whole by the last ReportClose; else, when a write failed, why
  // (the file and the system's reason).
  uint8_t delivered = 0;
  std::string writeFailure;
};

extern kopfRec ReportHeader;
extern ReportStateRecord ReportState;

// Hands a finished report to the user: the text viewer, the printer, an external program. The GUI
// installs a Qt implementation; the default one does nothing visible (batch runs); tests record.
class ReportHandoff {
 public:
  virtual ~ReportHandoff() = default;
  // The screen device: viewerFile is the converted copy, reportFile the OEM report (for printing).
  virtual void ShowReport(const std::string& viewerFile, const std::string& reportFile) = 0;
  // The Windows printer (and the text printer's stream): prints an OEM report file page by page.
  virtual void PrintReport(const std::string& reportFile) = 0;
  // Starts program with file as its one argument, not waiting; false when it could not start.
  virtual bool OpenWithProgram(const std::string& program, const std::string& file) = 0;
};

ReportHandoff& Handoff();
// Installs a hand-off (not owned; nullptr restores the default). Returns the previous one.
ReportHandoff* InstallReportHandoff(ReportHandoff* handoff);

// Start values of the engine state (program start; tests).
void ResetReportEngine();

void ReportSetHeader(const std::string& title, const std::string& line1, const std::string& line2,
                     const std::string& line3, const std::string& line4, int32_t pageCount);
void ReportSetColumns(const std::string& h1, const std::string& h2, const std::string& h3,
                      const std::string& h4, const std::string& h5);
void ReportSetColumns5(const std::string& h1, const std::string& h2, const std::string& h3,
                       const std::string& h4, const std::string& h5, const std::string& h6,
                       const std::string& h7, const std::string& h8);
// Chooses the device and prepares the report file; AbortFlag on Cancel or a file that cannot be made.
void ReportOpen(uint16_t device, const std::string& fileName);
// The caller's step after ReportOpen: opens the report file for writing (empty).
void ReportRewrite();
void ReportPageHeader(int32_t pageNo, int32_t kind);
void ReportLine(const std::string& s);
void ReportTableLine(const std::string& s);
void ReportWrappedLine(const std::string& s);
void ReportBeginLine(const std::string& s);
void ReportWriteLn(const std::string& s);
void ReportWrite(const std::string& s);
void ReportRow1(const std::string& text, const std::string& symbol, const std::string& unit,
                const std::string& value);
void ReportRow2(const std::string& text, const std::string& symbol, const std::string& unit,
                const std::string& value1, const std::string& value2);
void ReportRow3(const std::string& text, const std::string& symbol, const std::string& unit,
                const std::string& value1, const std::string& value2, const std::string& value3);
void ReportRow5(const std::string& text, const std::string& symbol, const std::string& unit,
                const std::string& value1, const std::string& value2, const std::string& value3,
                const std::string& value4, const std::string& value5);
void ReportKeepTogether(int32_t kind);
void ReportPageEnd();
void ReportPageEndForced();
void ReportCheckPageBreak(int32_t kind);
void ReportMessageSection();
void ReportMessagePage();
void ReportClose();
// What a printout shows instead of itself while FatalFlag is set: the calculation messages through
// the dialogs (the message list of the GUI; standard error headless); nothing with "/NOGUI" on the
// command line.
void ShowCalcMessagesInstead();
// Ends a printout that stopped on AbortFlag before ReportClose: the report file is closed without
// replacing anything and nothing is shown, printed or started.
void ReportStop();
void PrintMessageList();
uint16_t GetReportDevice();
void FormatNameNumberLine(const std::string& name, const std::string& number, std::string* s);
void CreateReportTempFile(std::string* name);

// The rule and frame lines of the current line style ("$!$" where suppressed).
std::string ReportThinRule();
std::string ReportDoubleRule();
std::string ReportFrameTop();
std::string ReportFrameBottom();
std::string ReportFrameDivider();
char ReportFrameSideChar();

// Device classes.
bool IsTxtDevice(uint16_t device);
bool IsHtmlDevice(uint16_t device);
bool IsTextDevice(uint16_t device);

// A text for HTML: converted from OEM and escaped once (&, <, >, ").
std::string HtmlText(const std::string& oemText);

// The cause and remedy texts of calculation message i (1-based) from the cause and remedy file
// (ShortName + ".err" in PltDir, or the bundled one); empty text without a file.
std::string GetMessageOrigin(int32_t i);
std::string GetMessageRemedy(int32_t i);

// Copies an OEM text file into target, each line converted for display (UTF-8). AbortFlag on error,
// and ReportState.writeFailure says why; the old target stays until the new one is complete.
// True when target was written.
bool ConvertTextFileForDisplay(const std::string& source, const std::string& target);

}  // namespace qir8::reports
