// The browse window of the table engine without its display: the one table component on which
// every database access of the program runs, the procedural Db* interface of the foundation
// (DbAccess) and the table the browse dialog shows (BrowseTable). The program creates it once at
// start-up (InstallDbBrowseWindow); tests may install their own instance.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dbf/dataset/dbf_dataset.h"
#include "foundation/browse_table.h"
#include "foundation/db_access.h"

namespace qir8::dbf {

inline constexpr const char* kNoWriteAccessText = "No Write Access for dbf directory !  Temp directory used.";

class Tdbf4 : public foundation::DbAccess, public foundation::BrowseTable {
 public:
  Tdbf4();
  ~Tdbf4() override;

  TTzDbf tzdbf;
  std::string Title1, Title2;
  std::string FileNameLabel;  // full path of the open table
  std::string Caption;        // OEM: the window's caption of the last ShowBrowser
  bool CloseOnPick = false;
  bool LastKeyFound = false;
  std::string LastSearchText;  // OEM; offered as the default of the next search

  // The window that shows the table (the GUI's browse window); without one the installed
  // UserDialogs' BrowseRecords is asked.
  std::function<foundation::BrowseAnswer(Tdbf4& table, const foundation::BrowseRequest& request)> ShowWindow;
  // The printout of the open table through the report engine (the program fills it; the report
  // area lies above this one). Without it Print says "Print..: not available yet".
  std::function<void(Tdbf4& table)> PrintTable;

  // DbAccess
  void Open(const std::string& name) override;
  void OpenPath(const std::string& path) override {
    tzdbf.ReadOnly = false;
    OpenTable(path);
  }
  void OpenReadOnly(const std::string& name) override;
  void Close() override { CloseTable(); }
  void SetTitles(const std::string& title1, const std::string& title2) override;
  void Browse(const std::string& command, int mode) override { ShowBrowser(command, mode); }
  void Go(int32_t n) override;
  void GoClamped(int32_t n) override;
  void First() override { FirstRecord(); }
  int32_t RecNo() override { return CurrentRecNo(); }
  int32_t RecCount() override { return TableRecCount(); }
  bool RecordDeleted() override { return tzdbf.Active() && tzdbf.IsRecordDeleted(); }
  void Append() override { AppendRecord(); }
  std::string FieldName(int i) override;
  std::string FieldText(int i) override;
  void SetFieldText(int i, const std::string& text) override;
  void SetFieldFloat(int i, double value) override;
  void BuildIndex(const std::string& keyExpression, const std::string& indexFile) override;
  void UseIndexFile(const std::string& name) override;
  void FindKey(const std::string& key) override;
  bool KeyFound() override { return LastKeyFound; }
  bool GetBoolByName(const std::string& name) override;
  void SetBoolByName(const std::string& name, bool value) override;
  void SetTextByName(const std::string& name, const std::string& text) override;
  void SetFloatByName(const std::string& name, double value) override;
  void SetIntByName(const std::string& name, int32_t value) override;

  // The window's own methods.
  void OpenTable(const std::string& path);
  void CloseTable();
  void GoRecord(int32_t n) override;
  void FirstRecord();
  int32_t CurrentRecNo();
  int32_t TableRecCount();
  uint8_t TableFieldCount();
  void AppendRecord();
  bool PackTable();
  // The engine's text search from the first record or after the current one; fieldNo 0 searches
  // every field and receives the field of the hit (0: nothing found, the position stays).
  void SearchText(const std::string& text, uint8_t* fieldNo, bool fromTop);
  void ShowBrowser(const std::string& command, int mode);
  void AcceptRecord(int32_t row, int32_t column);
  uint16_t LastDbError() { return 0; }
  // True when the open table is the copy Open made in the program's temporary folder because the
  // DBF folder (or the file) cannot be written: appends are refused there.
  bool OpenedAsCopy() const;
  // The one rule for every new record of the browse window (Edit > Append, the grid, the
  // navigator): refused with the no-write-access message (AbortFlag 1) on such a copy.
  bool AppendAllowed();

  // The browse window's commands without its display (the window calls them; each tells the
  // user through UserDialogs).
  // Search: asks "Type search string" (50 characters) and searches from the first record, again
  // with ',' as '.'; "<text> not found" when nothing matches. A cancelled input clears AbortFlag.
  void SearchCommand();
  // Search Next: the last search text, after the current record.
  void SearchNextCommand();
  // Sort by a field (1-based, the column's own field): builds "$veltemp.ndx" in the process's own
  // temporary folder (foundation::ProcessTempFolder, removed when the program ends) and makes it
  // the order, the current record staying current. A field that cannot be a key (logical, memo)
  // or a failed build keeps the old order, says so and returns false.
  bool SortByField(int field);
  // The field of the sort in force (0: the table's own order); it holds until the table is closed.
  int SortedField() const { return sortedField_; }
  // "Pack ?" and on Yes the pack; a refused pack (another program holds the table) is told.
  void PackCommand();
  // The table as an HTML page in UTF-8 (doctype, charset, escaped texts), written through a
  // temporary file: false and *error when it could not be written (nothing is left behind).
  bool ExportHtml(const std::string& path, std::string* error);
  // Export HTML: the save dialog, the page, the configured browser on it; a failed write is told.
  void ExportHtmlCommand();
  void SaveAsDelimitedCommand();
  void AppendDbfCommand();
  void AppendDelimitedCommand();
  // Append: a copy of record (0: the current one) as a new record under the append lock.
  void AppendCommand(int32_t record);
  // Print: the installed printout, or "Print..: not available yet" and AbortFlag.
  void PrintCommand();

  // BrowseTable
  int32_t RowCount() override;
  int FieldCount() override { return TableFieldCount(); }
  int32_t RecordOfRow(int32_t row) override;
  int32_t RowOfRecord(int32_t record) override;
  std::string CellText(int32_t row, int field) override;
  bool SetCellText(int32_t row, int field, const std::string& text) override;
  int32_t CurrentRecord() override { return CurrentRecNo(); }

 private:
  void SearchFrom(bool fromTop);
  void ReportDatasetError(const DatasetError& e);
  int32_t appendedRecord_ = 0;  // the record the last DbAppend made on the open table
  int sortedField_ = 0;
  bool selectMode_ = false;     // shown for a pick: cells cannot be changed
};

// Creates the program's one browse window (starting the engine when needed) and installs it as
// the foundation's DbAccess. Returns it.
Tdbf4& InstallDbBrowseWindow();

}  // namespace qir8::dbf
