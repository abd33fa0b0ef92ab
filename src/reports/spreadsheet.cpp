#include "reports/spreadsheet.h"

#include <dlfcn.h>
#include <xlsxwriter.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <locale>
#include <sstream>
#include <vector>

#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/program_state.h"
#include "platform/process.h"

namespace qir8::reports {

using foundation::ProgramState;
using foundation::CurrentCalc;

namespace {
constexpr const char* kWorkbookMimeType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// The workbook writer is loaded when the first workbook is written, not at every start: with its
// compression and crypto libraries it cost a batch run more than the run's own work, and a batch
// never writes a workbook.
struct WorkbookWriter {
  decltype(&workbook_new_opt) newBook = nullptr;
  decltype(&workbook_add_worksheet) addWorksheet = nullptr;
  decltype(&workbook_add_format) addFormat = nullptr;
  decltype(&format_set_num_format) setNumFormat = nullptr;
  decltype(&worksheet_write_string) writeString = nullptr;
  decltype(&worksheet_write_number) writeNumber = nullptr;
  decltype(&workbook_close) close = nullptr;
  decltype(&lxw_strerror) errorText = nullptr;
  std::string failure;  // why it could not be loaded; empty when loaded
};

template <typename F>
void Bind(void* library, const char* name, F* function, std::string* failure) {
  *function = reinterpret_cast<F>(dlsym(library, name));
  if (*function == nullptr && failure->empty()) failure->assign(std::string("no ") + name + " in it");
}

const WorkbookWriter& Writer() {
  static const WorkbookWriter writer = [] {
    WorkbookWriter w;
    void* library = dlopen(QIR8_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* why = dlerror();
      w.failure = why != nullptr ? why : "not found";
    } else {
      Bind(library, "workbook_new_opt", &w.newBook, &w.failure);
      Bind(library, "workbook_add_worksheet", &w.addWorksheet, &w.failure);
      Bind(library, "workbook_add_format", &w.addFormat, &w.failure);
      Bind(library, "format_set_num_format", &w.setNumFormat, &w.failure);
      Bind(library, "worksheet_write_string", &w.writeString, &w.failure);
      Bind(library, "worksheet_write_number", &w.writeNumber, &w.failure);
      Bind(library, "workbook_close", &w.close, &w.failure);
      Bind(library, "lxw_strerror", &w.errorText, &w.failure);
    }
    if (!w.failure.empty()) w.failure = "the workbook writer " QIR8_XLSXWRITER_SONAME " cannot be loaded: " + w.failure;
    return w;
  }();
  return writer;
}
}  // namespace

struct Workbook::Impl {
  lxw_workbook* book = nullptr;
  lxw_worksheet* sheet = nullptr;
  lxw_format* text = nullptr;
};

Workbook::Workbook() : impl_(std::make_unique<Impl>()) {}

Workbook::~Workbook() {
  if (impl_->book != nullptr) Writer().close(impl_->book);
}

bool Workbook::Open(const std::string& path) {
  const WorkbookWriter& writer = Writer();
  if (!writer.failure.empty()) {
    error_ = writer.failure;
    return false;
  }
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = nullptr;
  impl_->book = writer.newBook(path.c_str(), &options);
  if (impl_->book == nullptr) {
    error_ = "cannot start workbook " + path;
    return false;
  }
  impl_->sheet = writer.addWorksheet(impl_->book, nullptr);
  impl_->text = writer.addFormat(impl_->book);
  writer.setNumFormat(impl_->text, "@");
  return impl_->sheet != nullptr;
}

bool Workbook::WriteText(int64_t row, int32_t column, const std::string& text) {
  if (impl_->sheet == nullptr || row < 1 || row > kMaxSheetRows || column < 1) return false;
  lxw_error e = Writer().writeString(impl_->sheet, static_cast<lxw_row_t>(row - 1),
                                       static_cast<lxw_col_t>(column - 1), text.c_str(), impl_->text);
  // An empty text writes a formatted blank cell.
  if (e == LXW_ERROR_NULL_PARAMETER_IGNORED || e == LXW_NO_ERROR) return true;
  error_ = Writer().errorText(e);
  return false;
}

bool Workbook::WriteNumber(int64_t row, int32_t column, double value) {
  if (impl_->sheet == nullptr || row < 1 || row > kMaxSheetRows || column < 1) return false;
  lxw_error e = Writer().writeNumber(impl_->sheet, static_cast<lxw_row_t>(row - 1),
                                       static_cast<lxw_col_t>(column - 1), value, nullptr);
  if (e == LXW_NO_ERROR) return true;
  error_ = Writer().errorText(e);
  return false;
}

bool Workbook::Close() {
  if (impl_->book == nullptr) return false;
  lxw_error e = Writer().close(impl_->book);
  impl_->book = nullptr;
  impl_->sheet = nullptr;
  if (e != LXW_NO_ERROR) {
    error_ = Writer().errorText(e);
    return false;
  }
  return true;
}

bool ReportCellNumber(const std::string& text, double* value) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const size_t last = text.find_last_not_of(' ');
  const std::string t = text.substr(first, last - first + 1);
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  const size_t whole = i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  size_t digits = i - whole;
  if (digits > 1 && t[whole] == '0') return false;
  if (i < t.size() && t[i] == '.') {
    const size_t fraction = ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    digits += i - fraction;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const size_t exponent = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    if (i == exponent) return false;
  }
  if (i != t.size()) return false;
  // The C locale's reading: the reports print a decimal point whatever the desktop's language.
  std::istringstream in(t);
  in.imbue(std::locale::classic());
  double v = 0;
  in >> v;
  if (in.fail() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

SpreadsheetSession ExcelApplication;

bool SpreadsheetOpenerFound() {
  if (!ExcelApplication.checked) {
    ExcelApplication.checked = true;
    // The desktop names the program it opens workbooks with; without one, xdg-open would fail
    // after the file is written.
    std::string program;
    const platform::StartResult asked = platform::Launcher().RunForOutput(
        {"xdg-mime", "query", "default", std::string(kWorkbookMimeType)}, &program);
    ExcelApplication.openerFound =
        asked.ok && program.find_first_not_of(" \t\r\n") != std::string::npos;
  }
  return ExcelApplication.openerFound;
}

std::string ExportFileToExcel(const std::string& name) {
  if (name.empty()) {
    foundation::ShowTextBox("", "File not found. Use \"File->Save\"");
    CurrentCalc().AbortFlag = 1;
    return {};
  }
  std::string path;
  foundation::AskLoadFileName(name, &path);
  if (CurrentCalc().AbortFlag) return {};
  if (!SpreadsheetOpenerFound()) {
    foundation::ShowErrorBox("No program to open spreadsheets (.xlsx) is set up.");
    CurrentCalc().AbortFlag = 1;
    return {};
  }
  foundation::DataFile in;
  if (!in.OpenRead(path)) {
    foundation::CheckFileReadable(path);
    return {};
  }
  std::vector<std::string> lines;
  // A line is read before the end is tested: an empty file still gives one empty cell A1.
  do {
    std::string line;
    if (!in.ReadLine(&line)) break;
    lines.push_back(line);
    if (static_cast<int64_t>(lines.size()) > kMaxSheetRows) {
      foundation::ShowErrorBox(path + ": more than 1048576 lines do not fit into a sheet !");
      CurrentCalc().AbortFlag = 1;
      return {};
    }
  } while (!in.AtEnd() && !CurrentCalc().AbortFlag);
  in.Close();
  if (CurrentCalc().AbortFlag) return {};

  const std::string dir = ProgramState.TempDir.empty() ? std::filesystem::temp_directory_path().string()
                                                       : ProgramState.TempDir;
  const std::string target = foundation::JoinPath(dir, foundation::ExtractNameNoExt(path) + ".xlsx");
  const std::string part = target + ".part";
  Workbook book;
  bool ok = book.Open(part);
  for (size_t k = 0; ok && k < lines.size(); ++k)
    ok = book.WriteText(static_cast<int64_t>(k + 1), 1, foundation::ToScreenText(lines[k]));
  ok = book.Close() && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(part, target, ec);
  if (!ok || ec) {
    std::filesystem::remove(part, ec);
    foundation::ShowErrorBox("file write error: " + target + " " + book.Error() + " !");
    CurrentCalc().AbortFlag = 1;
    return {};
  }
  const platform::StartResult started = platform::Launcher().OpenWithAssociatedProgram(target);
  if (!started.ok) foundation::ShowErrorIfEnabled(target + ": " + started.message);
  return target;
}

}  // namespace qir8::reports
