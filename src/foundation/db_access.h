// The procedural database interface through which the kernel and the dialogs reach their reference
// tables (materials, life data, tools, bearings, print presets). All operations act on the one
// browse window, which holds at most one open table. The DBF area implements DbAccess; the program
// installs it at start-up; tests install in-memory fakes. With nothing installed every operation
// fails quietly: DbOpen sets AbortFlag, readers return empty text and record 0.
//
// Texts are OEM bytes, passed through unchanged. Failures set the current document's AbortFlag (and show a
// message through UserDialogs where the operation says so); nothing throws.
#pragma once

#include <cstdint>
#include <string>

namespace qir8::foundation {

class DbAccess {
 public:
  virtual ~DbAccess() = default;

  // Opens the table (".dbf" added when the name has no '.'), from TempDir when
  // WinConfig.CopyDbfToTemp is set, else DbfDir; stands on record 1. Missing file: message, AbortFlag.
  virtual void Open(const std::string& name) = 0;
  virtual void Close() = 0;
  virtual void SetTitles(const std::string& title1, const std::string& title2) = 0;
  // Shows the table for a pick (modes 1, 4, 5) or for editing (others). OK: AbortFlag cleared,
  // LastKeyChar 13, BrowseRecordNo and the grid cell set; Cancel: AbortFlag set, LastKeyChar 27.
  virtual void Browse(const std::string& command, int mode) = 0;
  // Record n; above the count: message "DBF #n not found." and the last record; below 1: record 1.
  virtual void Go(int32_t n) = 0;
  virtual void First() = 0;
  virtual int32_t RecNo() = 0;
  // Appends the record buffer as a new last record under the append lock; makes it current.
  virtual void Append() = 0;
  // Field i (1-based); empty outside 1..field count.
  virtual std::string FieldName(int i) = 0;
  virtual std::string FieldText(int i) = 0;
  virtual void SetFieldText(int i, const std::string& text) = 0;
  virtual void SetFieldFloat(int i, double value) = 0;
  // Index over the open table from a dBASE key expression into indexFile (no extension).
  virtual void BuildIndex(const std::string& keyExpression, const std::string& indexFile) = 0;
  virtual void UseIndexFile(const std::string& name) = 0;
  virtual void FindKey(const std::string& key) = 0;
  virtual bool KeyFound() = 0;

  // The rest of the interface; the default bodies serve implementations without them.
  virtual void OpenPath(const std::string& path) { Open(path); }
  // Opens the table as Open does, for reading only: the file is not opened for writing and no
  // copy is made of a table that cannot be written. Editing operations fail on it.
  virtual void OpenReadOnly(const std::string& name) { Open(name); }
  virtual bool GetBoolByName(const std::string& /*name*/) { return false; }
  virtual void SetBoolByName(const std::string& /*name*/, bool /*value*/) {}
  virtual void SetTextByName(const std::string& /*name*/, const std::string& /*text*/) {}
  virtual void SetFloatByName(const std::string& /*name*/, double /*value*/) {}
  virtual void SetIntByName(const std::string& /*name*/, int32_t /*value*/) {}
  virtual int32_t RecCount() { return 0; }
  // Whether the current record is marked deleted.
  virtual bool RecordDeleted() { return false; }
  // Positions on record n without the range message (n outside 1..count: record 1).
  virtual void GoClamped(int32_t n) { Go(n < 1 ? 1 : n); }
};

// The installed implementation (never null: a quiet null one until something is installed).
DbAccess& DbBrowseWindow();
// Installs an implementation (not owned; nullptr restores the null one). Returns the previous one.
DbAccess* InstallDbAccess(DbAccess* access);

// The procedural names the callers use; each forwards to DbBrowseWindow().
void DbOpen(const std::string& name);
void DbClose();
void DbSetTitles(const std::string& title1, const std::string& title2);
void DbBrowse(const std::string& command, int mode);
void DbGo(int32_t n);
void DbFirst();
int32_t DbRecNo();
void DbAppend();
void DbFieldName(int i, std::string* name);
void DbFieldText(int i, std::string* text);
void DbSetFieldText(int i, const std::string& text);
void DbSetFieldFloat(int i, double value);
void DbOpenPath(const std::string& path);
void DbOpenReadOnly(const std::string& name);
// n above the record count or below 1 becomes 1.
void DbGoClamped(int32_t n);
int32_t DbRecCount();
bool DbRecordDeleted();
bool DbGetBoolByName(const std::string& name);
void DbSetBoolByName(const std::string& name, bool value);
void DbSetTextByName(const std::string& name, const std::string& text);
void DbSetFloatByName(const std::string& name, double value);
void DbSetIntByName(const std::string& name, int32_t value);
uint16_t DbErrorCode();  // always 0
void DbBeginAccess();
void DbEndAccess();

}  // namespace qir8::foundation
