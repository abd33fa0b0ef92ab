#include "dbf/dataset/db_access_tdbf4.h"

#include <filesystem>
#include <fstream>

#include "dbf/core/commands.h"
#include "dbf/core/engine.h"
#include "dbf/core/file_utils.h"
#include "dbf/core/text_utils.h"
#include "dbf/install/unit_installer.h"
#include "dbf/ndx/ndx_index.h"
#include "foundation/calc_messages.h"
#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/program_state.h"
#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/user_dialogs.h"
#include "platform/process.h"

namespace qir8::dbf {

namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;

namespace {

// Copies a table and, when it has one, its memo file into dir; the copy's path.
std::string CopyTableInto(const std::string& table, const std::string& dir) {
  std::error_code ec;
  const fs::path source = foundation::NativePath(table);
  const fs::path target = foundation::NativePath(dir) / source.filename();
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
  fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
  for (const char* ext : {"DBT", "FPT"}) {
    const std::string memo = FindFileNoCase(ForceExtension(source.string(), ext));
    if (!fs::exists(memo)) continue;
    const fs::path memoTarget = target.parent_path() / fs::path(memo).filename();
    fs::copy_file(memo, memoTarget, fs::copy_options::overwrite_existing, ec);
    fs::permissions(memoTarget, fs::perms::owner_write, fs::perm_options::add, ec);
  }
  return target.string();
}

}  // namespace

Tdbf4::Tdbf4() {
  tzdbf.Name = "tzdbf";
  tzdbf.TableLanguage = tlOem;
  tzdbf.CreateIfNotFound = false;
}

Tdbf4::~Tdbf4() {
  try {
    tzdbf.Close();
  } catch (const DatasetError&) {
  }
}

void Tdbf4::ReportDatasetError(const DatasetError& e) {
  foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "", e.what());
  CurrentCalc().AbortFlag = 1;
}

namespace {

// The path of a table in the DBF (or temporary) directory, found whatever the case of its letters,
// else the bundled copy of a table that directory does not hold (base then its folder); empty with
// AbortFlag set when it cannot be read.
std::string LocateTable(const std::string& nameIn, std::string* base) {
  std::string name = nameIn;
  *base = WinConfig.CopyDbfToTemp ? ProgramState.TempDir : ProgramState.DbfDir;
  if (name.find('.') == std::string::npos) name += ".dbf";
  const std::string path = foundation::JoinPath(*base, name);
  std::string found = FindFileNoCase(foundation::NativePath(path).string());
  std::error_code ec;
  if (!fs::exists(foundation::NativePath(found), ec) && fs::path(name).filename() == fs::path(name)) {
    const std::vector<std::string> bundled = foundation::BundledDataDir.empty()
                                                 ? std::vector<std::string>()
                                                 : foundation::FindFilesByMask(foundation::BundledDataDir, name);
    if (!bundled.empty()) {
      *base = foundation::BundledDataDir;
      found = foundation::NativePath(foundation::JoinPath(*base, bundled.front())).string();
    }
  }
  CurrentCalc().AbortFlag = 0;
  foundation::CheckFileReadable(found);
  if (CurrentCalc().AbortFlag) return {};
  return found;
}

}  // namespace

void Tdbf4::Open(const std::string& nameIn) {
  std::string base;
  std::string path = LocateTable(nameIn, &base);
  if (CurrentCalc().AbortFlag) return;
  // A table opened for editing is used where it can be written: else as a copy in the temporary
  // directory.
  const fs::path test = foundation::NativePath(base) / "TEST.$$$";
  bool writable = false;
  {
    std::ofstream out(test, std::ios::binary | std::ios::trunc);
    if (out) {
      out << "DBF Write Check\r\n";
      out.flush();
      writable = static_cast<bool>(out);
    }
  }
  std::error_code ec;
  if (fs::is_regular_file(test, ec)) fs::remove(test, ec);  // never a directory of that name
  // The copy goes into the program's own folder below the temporary directory, which is
  // removed at the end of the program.
  if (!writable) {
    path = CopyTableInto(path, foundation::ProcessTempFolder());
  } else {
    // The read-only attribute: no write permission for anybody (a privileged user could still
    // write the file, but the table is marked as not to be changed).
    const fs::perms p = fs::status(foundation::NativePath(path), ec).permissions();
    const bool noWrite = (p & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
                         fs::perms::none;
    if (foundation::HasFileAttr(path, foundation::kAttrReadOnly) || noWrite)
      path = CopyTableInto(path, foundation::ProcessTempFolder());
  }
  tzdbf.ReadOnly = false;
  OpenTable(path);
}

void Tdbf4::OpenReadOnly(const std::string& nameIn) {
  std::string base;
  const std::string path = LocateTable(nameIn, &base);
  if (CurrentCalc().AbortFlag) return;
  tzdbf.ReadOnly = true;  // until the next open
  OpenTable(path);
}

void Tdbf4::OpenTable(const std::string& path) {
  try {
    CloseTable();
    tzdbf.SetDbfFileName(path);
    FileNameLabel = path;
    tzdbf.Open();
  } catch (const DatasetError& e) {
    ReportDatasetError(e);
  }
  if (!tzdbf.Active()) CurrentCalc().AbortFlag = 1;
}

void Tdbf4::CloseTable() {
  if (!tzdbf.Active()) return;
  try {
    // Fields set on the record DbAppend made (append, set, close) are written; any other pending
    // edit ends with the table, as a cancelled one.
    if (tzdbf.State() != DatasetState::Browse) {
      if (appendedRecord_ != 0 && CurrentRecNo() == appendedRecord_) tzdbf.Post();
      else tzdbf.Cancel();
    }
  } catch (const DatasetError& e) {
    ReportDatasetError(e);
  }
  tzdbf.Close();
  appendedRecord_ = 0;
  sortedField_ = 0;
}

bool Tdbf4::OpenedAsCopy() const {
  if (!tzdbf.Active()) return false;
  const std::string dir = fs::path(FileNameLabel).parent_path().string();
  const std::string copies = foundation::ProcessTempFolder();
  return !copies.empty() && foundation::AddBackslash(dir) == foundation::AddBackslash(copies);
}

bool Tdbf4::AppendAllowed() {
  if (!OpenedAsCopy()) return true;
  // The copy of a table whose folder cannot be written: the next open copies the table over it
  // again, so a record appended here would be lost without a word.
  foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "", kNoWriteAccessText);
  CurrentCalc().AbortFlag = 1;
  return false;
}

void Tdbf4::SetTitles(const std::string& title1, const std::string& title2) {
  Title1 = title1;
  Title2 = title2;
}

void Tdbf4::Go(int32_t n) {
  const int32_t count = TableRecCount();
  if (n > count) {
    foundation::AddCalcMessage(foundation::MessageSeverity::Error, "DBF #" + std::to_string(n) + " not found.");
    n = count;
  }
  GoClamped(n);
}

void Tdbf4::GoClamped(int32_t n) {
  if (n > TableRecCount() || n < 1) n = 1;
  GoRecord(n);
}

void Tdbf4::GoRecord(int32_t n) {
  if (!tzdbf.Active()) return;
  try {
    tzdbf.Go(n);
  } catch (const DatasetError& e) {
    ReportDatasetError(e);
  }
}

void Tdbf4::FirstRecord() {
  if (!tzdbf.Active()) return;
  try {
    tzdbf.First();
  } catch (const DatasetError& e) {
    ReportDatasetError(e);
  }
}

int32_t Tdbf4::CurrentRecNo() { return tzdbf.Active() ? tzdbf.RecNo() : 0; }
int32_t Tdbf4::TableRecCount() { return tzdbf.Active() ? tzdbf.RecordCount() : 0; }
uint8_t Tdbf4::TableFieldCount() { return static_cast<uint8_t>(tzdbf.Active() ? tzdbf.FieldCount() : 0); }

void Tdbf4::AppendRecord() {
  if (!tzdbf.Active()) return;
  if (!AppendAllowed()) {
    tzdbf.Cancel();
    return;
  }
  if (tzdbf.ALock()) {
    tzdbf.AppendRec();  // the record image: the current record with the values set since
    tzdbf.UnLock();
    appendedRecord_ = CurrentRecNo();
    return;
  }
  // Refused: nothing is written, neither a new record nor the values set for it.
  foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "", "Lock failed [Insert]");
  CurrentCalc().AbortFlag = 1;
  tzdbf.Cancel();
}

bool Tdbf4::PackTable() { return tzdbf.Active() && tzdbf.Pack(); }

void Tdbf4::SearchText(const std::string& text, uint8_t* fieldNo, bool fromTop) {
  if (!tzdbf.Active()) {
    *fieldNo = 0;
    return;
  }
  *fieldNo = tzdbf.Search(text, fieldNo, fromTop);
}

std::string Tdbf4::FieldName(int i) {
  if (i < 1 || i > TableFieldCount()) return {};
  return tzdbf.FieldDef(i).Name;
}

std::string Tdbf4::FieldText(int i) {
  if (i < 1 || i > TableFieldCount()) return {};
  std::string text = tzdbf.SField(i);
  const char type = tzdbf.FieldDef(i).Type;
  if (type == 'N' || type == 'F') text = text.substr(0, 24);
  return text;
}

void Tdbf4::SetFieldText(int i, const std::string& text) {
  if (i < 1 || i > TableFieldCount()) return;
  SetTextByName(FieldName(i), text);
}

void Tdbf4::SetFieldFloat(int i, double value) {
  if (i < 1 || i > TableFieldCount()) return;
  SetFloatByName(FieldName(i), value);
}

bool Tdbf4::GetBoolByName(const std::string& name) {
  try {
    return tzdbf.Active() && tzdbf.GetBoolByName(name);
  } catch (const DatasetError& e) {
    ReportDatasetError(e);
    return false;
  }
}


void Tdbf4::SetBoolByName(const std::string& name, bool value) {
  try {
    if (tzdbf.Active()) tzdbf.SetBoolByName(name, value);
  } catch (const DatasetError& e) {
    ReportDatasetError(e);
  }
}

void Tdbf4::SetTextByName(const std::string& name, const std::string& text) {
  try {
    if (tzdbf.Active()) tzdbf.SetTextByName(name, text);
  } catch (const DatasetError& e) {
    ReportDatasetError(e);
  }
}

void Tdbf4::SetFloatByName(const std::string& name, double value) {
  try {
    if (tzdbf.Active()) tzdbf.SetFloatByName(name, value);
  } catch (const DatasetError& e) {
    ReportDatasetError(e);
  }
}

void Tdbf4::SetIntByName(const std::string& name, int32_t value) {
  try {
    if (tzdbf.Active()) tzdbf.SetIntByName(name, value);
  } catch (const DatasetError& e) {
    ReportDatasetError(e);
  }
}

void Tdbf4::BuildIndex(const std::string& keyExpression, const std::string& indexFile) {
  if (!tzdbf.Active()) return;
  // The file may be the controlling index already (the same sort built again): it is closed
  // first, so that it can be replaced; UseIndexFile opens it again.
  if (tzdbf.SelectArea("BuildIndex")) CloseAllIndexes();
  tzdbf.IndexOn(keyExpression, indexFile);
}

void Tdbf4::UseIndexFile(const std::string& name) {
  if (!tzdbf.Active()) return;
  std::string path = TzShortPathName(name + ".ndx");
  if (path.empty()) path = name + ".ndx";
  tzdbf.SetIndexTo(path);
}

void Tdbf4::FindKey(const std::string& keyIn) {
  if (!tzdbf.Active()) return;
  const std::string key = keyIn.substr(0, 255);
  LastKeyFound = tzdbf.Find(key);
  if (!LastKeyFound && std::count(key.begin(), key.end(), ',') == 1) {
    std::string dotted = key;
    for (char& c : dotted)
      if (c == ',') c = '.';
    LastKeyFound = tzdbf.Find(dotted);
  }
}

void Tdbf4::ShowBrowser(const std::string& command, int mode) {
  if (!tzdbf.Active()) {
    CurrentCalc().AbortFlag = 1;
    return;
  }
  foundation::BrowseRequest request;
  const bool select = mode == 1 || mode == 4 || mode == 5;
  request.SelectMode = select;
  if (select) {
    Caption = Title2 + "   " + Title1;
    if (mode == 1) tzdbf.SetHideDeletedRecs(true);
    if (mode == 4) tzdbf.SetHideDeletedRecs(false);
  } else {
    Caption = Title2 + "  " + Title1 + "  (" + FileNameLabel + ")";
    tzdbf.SetHideDeletedRecs(false);
    if (OpenedAsCopy())
      foundation::Dialogs().ShowMessage(foundation::MessageKind::Info, "",
                                        kNoWriteAccessText);
  }
  request.Caption = foundation::ToScreenText(Caption);
  selectMode_ = select;
  CloseOnPick = command == "CLOSE";
  request.CloseOnPick = CloseOnPick;
  request.GridColumn = CloseOnPick ? WinConfig.BrowseGridCol : 1;
  const foundation::BrowseAnswer answer =
      ShowWindow ? ShowWindow(*this, request) : foundation::Dialogs().BrowseRecords(*this, request);
  selectMode_ = false;
  switch (answer.Outcome) {
    case foundation::BrowseOutcome::Ok:
      // A pick takes only a record the window showed: over a table without a shown row (none,
      // or every one deleted) there is nothing to take, and the pick ends as a Cancel.
      if (select && (RowCount() == 0 || RowOfRecord(answer.Record > 0 ? answer.Record : CurrentRecNo()) < 1)) {
        CurrentCalc().AbortFlag = 1;
        ProgramState.LastKeyChar = 27;
        tzdbf.Cancel();
        break;
      }
      if (answer.Record > 0 && answer.Record != CurrentRecNo()) GoRecord(answer.Record);
      AcceptRecord(answer.Row, answer.Column);
      break;
    case foundation::BrowseOutcome::Cancel:
    case foundation::BrowseOutcome::Closed:
      // The title-bar close is a Cancel: the caller must not take the current record for a pick.
      CurrentCalc().AbortFlag = 1;
      ProgramState.LastKeyChar = 27;
      tzdbf.Cancel();  // an edit of the cancelled window is not kept
      break;
  }
}

void Tdbf4::AcceptRecord(int32_t row, int32_t column) {
  CurrentCalc().AbortFlag = 0;
  try {
    tzdbf.Post();
  } catch (const DatasetError& e) {
    ReportDatasetError(e);
  }
  ProgramState.LastKeyChar = 13;
  ProgramState.BrowseRecordNo = CurrentRecNo();
  WinConfig.BrowseGridRow = row;
  WinConfig.BrowseGridCol = column;
}

int32_t Tdbf4::RowCount() { return static_cast<int32_t>(tzdbf.RowMap().size()); }

int32_t Tdbf4::RecordOfRow(int32_t row) {
  const auto& r = tzdbf.RowMap();
  return row >= 1 && row <= static_cast<int32_t>(r.size()) ? r[static_cast<size_t>(row - 1)] : 0;
}

int32_t Tdbf4::RowOfRecord(int32_t record) { return tzdbf.RowOfRecord(record) + 1; }

std::string Tdbf4::CellText(int32_t row, int field) {
  const int32_t record = RecordOfRow(row);
  if (record == 0 || field < 1 || field > TableFieldCount()) return {};
  if (record == CurrentRecNo() && tzdbf.State() != DatasetState::Browse) return FieldText(field);
  return tzdbf.Peek(static_cast<uint8_t>(field), record);
}

bool Tdbf4::SetCellText(int32_t row, int field, const std::string& text) {
  if (selectMode_) return false;  // a pick shows the table read-only
  const int32_t record = RecordOfRow(row);
  if (record == 0 || field < 1 || field > TableFieldCount()) return false;
  if (record != CurrentRecNo()) GoRecord(record);
  SetFieldText(field, text);
  return true;
}

void Tdbf4::SearchCommand() {
  const int32_t savedHelp = foundation::CurrentHelpNumber;
  foundation::SelectHelpNumber(2450);
  std::string text = LastSearchText;
  if (!foundation::Dialogs().InputText("", "Type search string", &text)) {
    CurrentCalc().AbortFlag = 0;  // a cancelled search is no cancelled pick
    foundation::SelectHelpNumber(savedHelp);
    return;
  }
  LastSearchText = text.substr(0, 50);
  SearchFrom(true);
  foundation::SelectHelpNumber(savedHelp);
}

// With nothing searched yet, "Search Next" asks for the text first, as "Search" does.
void Tdbf4::SearchNextCommand() {
  if (LastSearchText.empty()) {
    SearchCommand();
    return;
  }
  SearchFrom(false);
}

void Tdbf4::SearchFrom(bool fromTop) {
  if (!tzdbf.Active()) return;
  foundation::SetHourglassCursor();
  uint8_t field = 0;
  SearchText(LastSearchText, &field, fromTop);
  if (field == 0 && LastSearchText.find(',') != std::string::npos) {
    std::string dotted = LastSearchText;
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    SearchText(dotted, &field, fromTop);
  }
  foundation::SetArrowCursor();
  if (field == 0)
    foundation::Dialogs().ShowMessage(foundation::MessageKind::Info, "",
                                      "\"" + LastSearchText + "\" not found");
}

bool Tdbf4::SortByField(int field) {
  if (!tzdbf.Active() || field < 1 || field > TableFieldCount()) return false;
  const DatasetField& f = tzdbf.FieldDef(field);
  if (f.Type != 'C' && f.Type != 'N' && f.Type != 'F' && f.Type != 'D') {
    foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "",
                                      f.Name + ": this field cannot be sorted (no key of its type).");
    return false;
  }
  const int32_t record = CurrentRecNo();
  ProgramState.BrowseRecordNo = record;
  // The sort file is the program's own: it lives in the folder of this process, which goes when
  // the program ends. The key is built into a file of its own first, so that a failed build
  // leaves the old order.
  const std::string folder = foundation::ProcessTempFolder();
  if (folder.empty()) {
    foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "",
                                      f.Name + ": the sort index could not be built; the order stays.");
    return false;
  }
  const std::string base = foundation::JoinPath(folder, "$veltemp");
  const std::string trial = foundation::JoinPath(folder, "$velsort");
  TzLastError = 0;
  tzdbf.IndexOn(f.Name, trial);  // builds the file only; the order in force stays
  const std::string builtFile = FindFileNoCase(ForceExtension(trial, "NDX"));
  bool ok = TzLastError == 0 && fs::exists(foundation::NativePath(builtFile));
  TzLastError = 0;
  std::error_code ec;
  if (ok) {
    // The sort file of an earlier sort may be the order in force: closed before it is replaced.
    if (tzdbf.SelectArea("SortByField")) CloseAllIndexes();
    fs::rename(foundation::NativePath(builtFile), foundation::NativePath(base + ".ndx"), ec);
    if (ec) {
      fs::copy_file(foundation::NativePath(builtFile), foundation::NativePath(base + ".ndx"),
                    fs::copy_options::overwrite_existing, ec);
      std::error_code ignored;
      fs::remove(foundation::NativePath(builtFile), ignored);
    }
    ok = !ec;
    if (ok) {
      UseIndexFile(base);
      sortedField_ = field;
    }
  } else if (!builtFile.empty()) {
    fs::remove(foundation::NativePath(builtFile), ec);
  }
  if (!ok)
    foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "",
                                      f.Name + ": the sort index could not be built; the order stays.");
  if (record > 0) GoRecord(record);
  return ok;
}

void Tdbf4::PackCommand() {
  if (!tzdbf.Active()) return;
  if (foundation::Dialogs().AskYesNoCancel("Pack ?", foundation::UserDialogs::kCancel) != foundation::UserDialogs::kYes) return;
  if (!PackTable())
    foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "",
                                      "Pack refused: the table is in use by another program; no record was removed.");
}

namespace {

std::string HtmlEscaped(const std::string& utf8) {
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

std::string FileStem(const std::string& path) { return foundation::NativePath(path).stem().string(); }

}  // namespace

bool Tdbf4::ExportHtml(const std::string& path, std::string* error) {
  if (!tzdbf.Active()) {
    *error = "no table is open";
    return false;
  }
  // Stored texts are OEM; the page is UTF-8.
  auto text = [this](const std::string& oem) {
    return HtmlEscaped(tzdbf.TableLanguage == tlOem ? foundation::ToScreenText(oem) : foundation::AnsiToUtf8(oem));
  };
  const uint8_t abort = CurrentCalc().AbortFlag;
  foundation::DataFile file;
  bool ok = file.Create(path);
  std::string upper = path;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::vector<std::string> head = {
      "<!DOCTYPE html>",
      "<html>",
      "<head><meta charset=\"utf-8\"><title>" + HtmlEscaped(FileStem(path)) + "</title></head>",
      "<body style=\"background-color:#C0C0C0\">",
      "<p>" + text(ProgramState.ProductName + "V" + ProgramState.ProgramVersion) + "</p>",
      "<p>" + HtmlEscaped(upper) + "</p>",
      "<p>" + text(foundation::GetTodayText() + " - " + foundation::GetTimeText()) + "</p>",
      "<hr>",
      "<table border=\"1\" style=\"width:100%\">"};
  for (const std::string& line : head) ok = ok && file.WriteLine(line);
  const int fields = TableFieldCount();
  std::string row = "<tr>";
  for (int i = 1; i <= fields; ++i) row += "<td><center>" + text(FieldName(i)) + "</center></td>";
  ok = ok && file.WriteLine(row + "</tr>");
  const int32_t count = TableRecCount();
  for (int32_t r = 1; ok && r <= count; ++r) {
    row = "<tr>";
    for (int i = 1; i <= fields; ++i) row += "<td>" + text(tzdbf.Peek(static_cast<uint8_t>(i), r)) + "</td>";
    ok = file.WriteLine(row + "</tr>");
  }
  for (const char* line : {"</table>", "</body>", "</html>"}) ok = ok && file.WriteLine(line);
  if (ok) {
    ok = file.Close();
  } else {
    file.Discard();
  }
  if (!ok) {
    // Create() wrote beside the target: a failed page leaves nothing behind.
    *error = "the file could not be written";
    CurrentCalc().AbortFlag = abort;
  }
  return ok;
}

void Tdbf4::ExportHtmlCommand() {
  if (!tzdbf.Active()) return;
  std::string path = FileStem(FileNameLabel);
  if (!foundation::Dialogs().ChooseSaveFile("", "HTML files|*.HTM;*.HTML|All files|*.*", &path)) return;
  if (foundation::NativePath(path).extension().empty()) path += ".htm";
  std::string error;
  if (!ExportHtml(path, &error)) {
    foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "", path + ": " + error + ".");
    return;
  }
  std::vector<std::string> argv = platform::SplitCommandLine(WinConfig.BrowserPath);
  if (argv.empty()) return;
  argv.push_back(path);
  const platform::StartResult started = platform::Launcher().StartDetached(argv, "");
  if (!started.ok)
    foundation::Dialogs().ShowMessage(
        foundation::MessageKind::Error, "",
        platform::ProgramStartMessage(argv[0], started.message, "HTML Browser"));
}

void Tdbf4::SaveAsDelimitedCommand() {
  if (!tzdbf.Active()) return;
  std::string path;
  if (!foundation::Dialogs().ChooseSaveFile("", "txt|*.txt|All files|*.*", &path) || path.empty()) return;
  if (!tzdbf.FLock()) return;
  tzdbf.CopyToDelimited(path);
  tzdbf.UnLock();
}

void Tdbf4::AppendDbfCommand() {
  if (!tzdbf.Active()) return;
  std::string path;
  if (!foundation::Dialogs().ChooseOpenFile("", "*.dbf|*.dbf", &path) || path.empty()) return;
  if (!tzdbf.FLock()) return;
  tzdbf.AppendFrom(path);
  tzdbf.UnLock();
}

void Tdbf4::AppendDelimitedCommand() {
  if (!tzdbf.Active()) return;
  std::string path;
  if (!foundation::Dialogs().ChooseOpenFile("", "*.txt|*.txt", &path) || path.empty()) return;
  if (!tzdbf.FLock()) return;
  tzdbf.AppendFromDelimited(path);
  tzdbf.UnLock();
}

void Tdbf4::AppendCommand(int32_t record) {
  if (!tzdbf.Active()) return;
  if (record > 0 && record != CurrentRecNo()) GoRecord(record);
  AppendRecord();
}

void Tdbf4::PrintCommand() {
  if (PrintTable) {
    PrintTable(*this);
    return;
  }
  foundation::Dialogs().ShowMessage(foundation::MessageKind::Info, "", "Print..: not available yet");
  CurrentCalc().AbortFlag = 1;
}

Tdbf4& InstallDbBrowseWindow() {
  static Tdbf4* window = nullptr;
  if (window == nullptr) {
    if (MemoHooks.OpenMemofile == nullptr) TzInit();
    window = new Tdbf4;  // lives to the end of the program, as the main window's browse window
  }
  foundation::InstallDbAccess(window);
  return *window;
}

}  // namespace qir8::dbf
