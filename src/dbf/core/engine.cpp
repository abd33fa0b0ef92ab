#include "dbf/core/engine.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "dbf/core/commands.h"
#include "dbf/core/dates.h"
#include "dbf/core/record_layer.h"
#include "dbf/core/work_area.h"
#include "foundation/codepage.h"

namespace qir8::dbf {

uint16_t TzLastError = 0;
std::string TzErrorDetail;
uint16_t TzPendingError = 0;
std::string TzReportedMessage;
uint8_t TzReportOnError = 1;
uint8_t TzRaiseOnError = 0;
uint8_t TzHalted = 0;
uint32_t TzReportedErrors = 0;
TzProgramHooksRec TzProgramHooks;

uint8_t TzCentury = 0;
uint8_t TzDateType = 0;
uint8_t TzSystemDateType = 0;
char TzDecimalChar = '.';
char TzThousandsChar = ',';
uint16_t TzCenturyBase = 1956;
uint8_t NewMemoVersion = 0x8B;
uint16_t MemoBlockSize = 512;
uint16_t TzFileMode = 18;

TzHookTableRec TzHookTable;
uint8_t IndexUnitInstalled = 0;
MemoHooksRec MemoHooks;
void (*VFileDispatch)(WorkArea& area) = nullptr;

namespace {

uint16_t g_delivered = 0;  // code of the error whose report went out last

struct CodeText {
  uint16_t code;
  const char* text;
};

constexpr CodeText kCodeTexts[] = {
    {1, "Invalid DOS function code"}, {2, "File not found"}, {3, "Path not found"},
    {4, "Too many open files"}, {18, "Too many open files"}, {5, "File access denied"},
    {6, "Invalid file handle"}, {8, "Not enough memory"}, {9, "Memory block address invalid"},
    {10, "Environment invalid"}, {11, "Format invalid"}, {12, "Invalid file access code"},
    {13, "Data invalid"}, {14, "Unknown unit"}, {20, "Unknown unit"}, {151, "Unknown unit"},
    {15, "Invalid drive number"}, {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"}, {19, "Disk write-protected"},
    {150, "Disk write-protected"}, {21, "Drive not ready"}, {152, "Drive not ready"},
    {22, "Unknown command"}, {153, "Unknown command"}, {23, "CRC error in data"},
    {154, "CRC error in data"}, {24, "Bad drive request structure length"},
    {155, "Bad drive request structure length"}, {25, "Disk seek error"},
    {156, "Disk seek error"}, {26, "Unknown media type"}, {157, "Unknown media type"},
    {27, "Disk sector not found"}, {158, "Disk sector not found"},
    {28, "Printer out of paper"}, {159, "Printer out of paper"}, {29, "Device write fault"},
    {160, "Device write fault"}, {30, "Device read fault"}, {161, "Device read fault"},
    {31, "General failure"}, {32, "File sharing violation"}, {162, "File sharing violation"},
    {33, "File lock violation"}, {34, "Disk change invalid"},
    {35, "File Control Block unavailable"}, {36, "File sharing buffer overflow"},
    {50, "Unsupported network request"}, {51, "Remote machine not listening"},
    {52, "Duplicate name on network"}, {53, "Network name not found"}, {54, "Network busy"},
    {55, "Device no longer exists on network"}, {56, "Net-Bios command limit exceeded"},
    {57, "Error in network adapter hardware"}, {58, "Incorrect response from network"},
    {59, "Unexpected network error"}, {60, "Remote adapter incompatible"},
    {100, "Disk read error"}, {101, "Disk write error (probable cause: Disk Full)."},
    {102, "File not assigned"}, {103, "File not open"}, {104, "File not open for input"},
    {105, "File not open for output"}, {106, "Invalid numeric format"},
    {200, "Division by zero error"}, {201, "Range check error"}, {202, "Stack overflow error"},
    {203, "Heap overflow error"}, {204, "Invalid pointer operation"},
    {205, "Floating point overflow"}, {206, "Floating point underflow"},
    {207, "Invalid floating point operation"}, {208, "Overlay-manager not installed"},
    {209, "Overlay file read error"}, {210, "Not a dBASE data file"},
    {211, "Invalid database field type encountered"}, {212, "Request beyond range"},
    {213, "End of file found unexpectedly"}, {214, "File already in use"},
    {215, "No database in use"}, {216, "GP Fault"}, {217, "Insufficient memory"},
    {218, "Invalid pointer specified"}, {219, "Cannot duplicate file handle"},
    {220, "Invalid parameter"}, {221, "Index file not open"}, {222, "Corrupted index file"},
    {223, "Index version mismatch"}, {224, "Cyclical relationship detected"},
    {225, "Exclusive Use() required"}, {226, "BROWSE not active"},
    {227, "Insufficient disk space "}, {228, "Unbalanced Push/Pop operation "},
    {229, "dBASE IV memo files not supported"}, {230, "No dBASE memory variables loaded"},
    {231, "Screen library not open"}, {239, "Missing colon in time"},
    {240, "Non-numeric character in time"}, {241, "Invalid time specified"},
    {242, "Negative time specified"}, {243, "TimeDiff result negative"},
    {254, "Engine internal error"}, {266, "Invalid size"}, {1003, "Invalid memo address"},
    {1004, "Disk full"}, {1005, "Memo file write error"}, {1007, "Memo file is already open"},
    {1012, "Insufficient disk space to pack memo file"}, {1017, "Cannot lock memo file"},
    {1018, "Cannot unlock memo file"},
    {1019, "Invalid memo operation: database not open or no memo field in database"},
    {1100, "Not a valid operation on Linked List"},
    {1101, "Virtual File Manager Unit not Linked in"},
    {1102, "Virtual File Memory Management Error"}, {1103, "Invalid Operation "},
    {1200, "Record not locked"}, {1201, "File not locked"},
    {1202,
     "Semaphore file error. Possible solutions: log into network or load SHARE.EXE before "
     "running Windows"},
    {1300, "File format not supported"},
};


bool g_exitRegistered = false;

void ShutdownAtExit() { TzShutdown(); }

}  // namespace

TzErrorHandler InstallTzErrorHandler(TzErrorHandler handler) {
  const TzErrorHandler previous = TzProgramHooks.Error;
  TzProgramHooks.Error = handler;
  return previous;
}

int TzBatchExitCode() { return TzReportedErrors != 0 ? 1 : 0; }

std::string TzErrorText(uint16_t code) {
  if (code == 0) return {};
  const char* text = "Undefined error";
  for (const CodeText& c : kCodeTexts) {
    if (c.code == code) {
      text = c.text;
      break;
    }
  }
  if (code >= 1203 && code <= 1299) text = "Network Error";
  return "Error # " + std::to_string(code) + " (" + text + ")";
}

void SetTzError(uint16_t code, const std::string& detail) {
  g_delivered = 0;
  TzLastError = code;
  TzPendingError = code;
  TzErrorDetail = detail;
  if (TzReportOnError) ReportTzError();
}

void ReportTzError() {
  TzPendingError = TzLastError;
  if (TzLastError == 0) return;
  const std::string message = TzErrorText(TzLastError) + "\r\n" + TakeErrorDetail();
  TzReportedMessage = message;
  g_delivered = TzLastError;
  if (TzRaiseOnError) throw ETzError(message);
  ++TzReportedErrors;
  if (TzProgramHooks.Error) TzProgramHooks.Error(message);
}

void ReportLeftError() {
  if (TzLastError == 0 || !TzReportOnError) return;
  if (TzLastError == g_delivered && TzPendingError == 0) return;  // shown already
  ReportTzError();
}

std::string TakeErrorDetail() {
  std::string detail = std::move(TzErrorDetail);
  TzErrorDetail.clear();
  TzPendingError = 0;
  return detail;
}

std::string PendingErrorText() {
  if (TzPendingError == 0) return {};
  const std::string line = TzErrorText(TzPendingError);
  return line + "\r\n" + TakeErrorDetail();
}

bool SetReportOnError(bool on) {
  const bool previous = TzReportOnError != 0;
  TzReportOnError = on ? 1 : 0;
  return previous;
}

bool SetRaiseOnError(bool on) {
  const bool previous = TzRaiseOnError != 0;
  TzRaiseOnError = on ? 1 : 0;
  return previous;
}

void RaiseTzError(const std::string& message) { throw ETzError(message); }

int TzMessageBox(const std::string& text, const std::string& caption, uint16_t style) {
  return TzProgramHooks.MessageBox ? TzProgramHooks.MessageBox(text, caption, style) : 0;
}

bool TzConfirm(const std::string& question) {
  return TzProgramHooks.Confirm ? TzProgramHooks.Confirm(question) : true;
}

void TzCancelAction() {
  if (TzProgramHooks.Cancel) TzProgramHooks.Cancel();
}

void TzGetMem(void*& p, uint16_t size) { p = std::calloc(size == 0 ? 1 : size, 1); }

void TzFreeMem(void*& p, uint16_t) {
  if (p == nullptr) {
    SetTzError(9, "Attempt to free NIL pointer [FreeMem()]");
    return;
  }
  std::free(p);
  p = nullptr;
}

int32_t TzMemAvail() { return 2147483647; }

std::string TzAnsiToOem(const std::string& s) { return foundation::AnsiToOem(s); }

std::string TzOemToAnsi(const std::string& s) { return foundation::OemToAnsi(s); }

void TzToday(uint16_t* year, uint16_t* month, uint16_t* day, uint16_t* dayOfWeek) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  *year = static_cast<uint16_t>(local.tm_year + 1900);
  *month = static_cast<uint16_t>(local.tm_mon + 1);
  *day = static_cast<uint16_t>(local.tm_mday);
  *dayOfWeek = static_cast<uint16_t>(local.tm_wday + 1);
}

void TzFileDateParts(uint32_t fileDate, uint16_t* year, uint16_t* month, uint16_t* day,
                     uint16_t* hour, uint16_t* minute, uint16_t* second) {
  const uint16_t date = static_cast<uint16_t>(fileDate >> 16);
  const uint16_t time = static_cast<uint16_t>(fileDate & 0xFFFF);
  *year = static_cast<uint16_t>((date >> 9) + 1980);
  *month = static_cast<uint16_t>((date >> 5) & 0x0F);
  *day = static_cast<uint16_t>(date & 0x1F);
  *hour = static_cast<uint16_t>(time >> 11);
  *minute = static_cast<uint16_t>((time >> 5) & 0x3F);
  *second = static_cast<uint16_t>((time & 0x1F) * 2);
}

int32_t BookmarkRecNo(const void* bookmark) {
  int32_t n = 0;
  std::memcpy(&n, bookmark, sizeof n);
  return n;
}

void TzInitEngine() {
  TzHookTable = TzHookTableRec{};
  IndexUnitInstalled = 0;
  InitDateAndNumbers();
  TzHookTable.Engine.ReportError = &ReportTzError;
  CurrentArea = 1;
  uint16_t y = 0, m = 0, d = 0, w = 0;
  TzToday(&y, &m, &d, &w);
  TzCenturyBase = static_cast<uint16_t>(y - 70);
  TzFileMode = 18;
  InitWorkAreaLayer();
  if (!g_exitRegistered) {
    g_exitRegistered = true;
    std::atexit(&ShutdownAtExit);
  }
}

void TzShutdown() {
  const bool raise = SetRaiseOnError(false);
  for (uint8_t area : {uint8_t{34}, uint8_t{35}}) {
    CurrentArea = area;
    CloseArea();
  }
  CloseAll();
  SetRaiseOnError(raise);
}

void TzResetEngineForTests() {
  TzShutdown();
  TzLastError = 0;
  TzErrorDetail.clear();
  TzPendingError = 0;
  TzReportedMessage.clear();
  TzReportOnError = 1;
  TzRaiseOnError = 0;
  TzHalted = 0;
  TzReportedErrors = 0;
  TzCentury = 0;
  // The settings of the record and command layers.
  FixRecordCount = 0;
  LockingOn = 1;
  LockBase = 1073741824u;
  FileLockLength = 1073741823u;
  RecordLockLimit = 0;
  LockRetries = 0;
  LockRetryDelay = 0;
  LockRetryProc = nullptr;
  ReopenedExclusive = 0;
  ConfirmPack = 0;
  SearchProc = nullptr;
  PeekCacheSize = 0;
  FreePeekCache();
  LocateField = 0;
  FieldDelimiter = ',';
  QuoteChar = '"';
  MaxLineLength = 2048;
}

}  // namespace qir8::dbf
