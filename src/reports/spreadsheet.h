// The spreadsheet export: a workbook of one sheet written with libxlsxwriter (text and number
// cells), and the export of a data file into its column A, one text cell per line, opened with the
// desktop's program for .xlsx files. The workbook stays in TempDir after the run, as the user may
// still have it open. Nothing here throws; failures set AbortFlag and say why. Part of the reports:
// only the programs that export link libxlsxwriter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qir8::reports {

// Rows a sheet can hold.
inline constexpr int64_t kMaxSheetRows = 1048576;

// One workbook with one sheet; cells are written in any order, the file is made by Close().
class Workbook {
 public:
  Workbook();
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  // False when the workbook cannot be started.
  bool Open(const std::string& path);
  // row and column 1-based; text UTF-8, always a text cell (never a number or a formula).
  bool WriteText(int64_t row, int32_t column, const std::string& text);
  bool WriteNumber(int64_t row, int32_t column, double value);
  // Writes the file; false (with Error()) when it could not be written.
  bool Close();
  const std::string& Error() const { return error_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

// The number a report cell shows, for a number cell: the text without its blanks is a decimal
// number as the reports print them ("-12", " 0.875", "1.05E-14"). Not a number: an empty text, a
// text with anything else in it ("1.2.3", "12:30", "-", "inf"), a whole part with a leading zero
// ("0815", a drawing number that would lose its zero) and a value beyond a double.
bool ReportCellNumber(const std::string& text, double* value);

// The session's spreadsheet program: true when the desktop has a program for .xlsx files (checked
// once). Tests may set it.
struct SpreadsheetSession {
  bool checked = false;
  bool openerFound = false;
};
extern SpreadsheetSession ExcelApplication;
bool SpreadsheetOpenerFound();

// Writes the lines of the data file name (a name without '.' is DataDir\name.DataFileExt) into
// column A of a new workbook "<TempDir>/<name>.xlsx", line k in row k as display text, written under
// a temporary name and renamed when complete, then opened with the desktop's program. Stops at the
// end of the file or at AbortFlag; a file of more than 1,048,576 lines is refused. Returns the
// workbook path, empty on failure.
std::string ExportFileToExcel(const std::string& name);

}  // namespace qir8::reports
