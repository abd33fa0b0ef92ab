#include "foundation/db_access.h"

#include "foundation/program_state.h"

namespace qir8::foundation {
namespace {

// What the program has before the DBF engine is installed: nothing opens, readers give nothing.
class NullDbAccess : public DbAccess {
 public:
  // The inherited OpenPath and OpenReadOnly both end here, so they set AbortFlag too.
  void Open(const std::string&) override { CurrentCalc().AbortFlag = 1; }
  void Close() override {}
  void SetTitles(const std::string&, const std::string&) override {}
  // Leaves the same state as Cancel in a real browse, so callers testing either AbortFlag or
  // LastKeyChar see a pick that was not made.
  void Browse(const std::string&, int) override {
    CurrentCalc().AbortFlag = 1;
    ProgramState.LastKeyChar = 27;
  }
  void Go(int32_t) override {}
  void First() override {}
  // Records count from 1, so 0 cannot be taken for a real position; even after GoClamped(0), which
  // becomes Go(1), this stays 0.
  int32_t RecNo() override { return 0; }
  void Append() override {}
  std::string FieldName(int) override { return std::string(); }
  std::string FieldText(int) override { return std::string(); }
  void SetFieldText(int, const std::string&) override {}
  void SetFieldFloat(int, double) override {}
  void BuildIndex(const std::string&, const std::string&) override {}
  void UseIndexFile(const std::string&) override {}
  void FindKey(const std::string&) override {}
  bool KeyFound() override { return false; }
};

// Built on the first call, so it is ready even for code running during static initialisation.
NullDbAccess& NullInstance() {
  static NullDbAccess instance;
  return instance;
}

DbAccess* g_installed = nullptr;

}  // namespace

DbAccess& DbBrowseWindow() { return g_installed ? *g_installed : NullInstance(); }

DbAccess* InstallDbAccess(DbAccess* access) {
  DbAccess* previous = g_installed;
  g_installed = access;
  return previous;
}

void DbOpen(const std::string& name) { DbBrowseWindow().Open(name); }
void DbOpenReadOnly(const std::string& name) { DbBrowseWindow().OpenReadOnly(name); }
void DbClose() { DbBrowseWindow().Close(); }
void DbSetTitles(const std::string& title1, const std::string& title2) {
  DbBrowseWindow().SetTitles(title1, title2);
}
void DbBrowse(const std::string& command, int mode) { DbBrowseWindow().Browse(command, mode); }
void DbGo(int32_t n) { DbBrowseWindow().Go(n); }
void DbFirst() { DbBrowseWindow().First(); }
int32_t DbRecNo() { return DbBrowseWindow().RecNo(); }
void DbAppend() { DbBrowseWindow().Append(); }
// The result overwrites the caller's string, so the pointer must not be null.
void DbFieldName(int i, std::string* name) { *name = DbBrowseWindow().FieldName(i); }
void DbFieldText(int i, std::string* text) { *text = DbBrowseWindow().FieldText(i); }
void DbSetFieldText(int i, const std::string& text) { DbBrowseWindow().SetFieldText(i, text); }
void DbSetFieldFloat(int i, double value) { DbBrowseWindow().SetFieldFloat(i, value); }

void DbOpenPath(const std::string& path) { DbBrowseWindow().OpenPath(path); }
void DbGoClamped(int32_t n) { DbBrowseWindow().GoClamped(n); }
int32_t DbRecCount() { return DbBrowseWindow().RecCount(); }
bool DbRecordDeleted() { return DbBrowseWindow().RecordDeleted(); }
bool DbGetBoolByName(const std::string& name) { return DbBrowseWindow().GetBoolByName(name); }
void DbSetBoolByName(const std::string& name, bool value) { DbBrowseWindow().SetBoolByName(name, value); }
void DbSetTextByName(const std::string& name, const std::string& text) {
  DbBrowseWindow().SetTextByName(name, text);
}
void DbSetFloatByName(const std::string& name, double value) {
  DbBrowseWindow().SetFloatByName(name, value);
}
void DbSetIntByName(const std::string& name, int32_t value) { DbBrowseWindow().SetIntByName(name, value); }
uint16_t DbErrorCode() { return 0; }
void DbBeginAccess() {}
void DbEndAccess() {}

}  // namespace qir8::foundation
