/*
 * Runs a dataset over a DBF file by turning its calls into engine commands that act on the current
 * work area. Opening builds one USE command, then walks the index list twice, first to test and
 * rebuild the files, then to attach them to their orders. Later calls select their own area first.
 * The position lives both in the engine and in the dataset, so commands that start from the record
 * or move it are paired with SyncEngineToCursor and ResyncFromEngine. Errors travel through the
 * shared TzLastError.
 */
#include "dbf/dataset/dbf_dataset.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "dbf/core/commands.h"
#include "dbf/core/dates.h"
#include "dbf/core/day_number.h"
#include "dbf/core/engine.h"
#include "dbf/core/file_utils.h"
#include "dbf/core/progress.h"
#include "dbf/core/record_image.h"
#include "dbf/core/record_layer.h"
#include "dbf/core/text_utils.h"
#include "dbf/dataset/dataset_internal.h"
#include "dbf/memo/memo_unit.h"
#include "dbf/ndx/ndx_index.h"
#include "platform/file_io.h"

namespace qir8::dbf {

// Closing here, before the base class is destroyed, keeps this class's overrides, callbacks and
// stored index keys in reach.
TTzDbf::~TTzDbf() { Close(); }

namespace {

// The component's name as an alias: blanks and control characters removed at both ends.
std::string AliasOf(const std::string& name) {
  size_t from = 0, to = name.size();
  while (from < to && static_cast<unsigned char>(name[from]) <= ' ') ++from;
  while (to > from && static_cast<unsigned char>(name[to - 1]) <= ' ') --to;
  return name.substr(from, to - from);
}

bool AliasInUse(const std::string& alias) {
  const std::string key = TzUpperCase(alias).substr(0, 64);
  for (uint8_t i = 1; i <= kWorkAreaSlots; ++i)
    if (WorkAreas[i] && WorkAreas[i]->Alias == key) return true;
  return false;
}

// One IndexList line: the order before the first ",", the file up to the second, the expression
// after it (at most 100 characters).
struct TIndexItem {
  int32_t Order = 0;
  std::string File;
  std::string Expression;
};

// Only the first two commas separate: "2, cust.ndx, STR(NR,5)" gives order 2, file "cust.ndx" and
// expression "STR(NR,5)", its own comma kept. A line without a comma yields the order alone.
TIndexItem ParseIndexItem(const std::string& line) {
  TIndexItem item;
  const size_t c1 = line.find(',');
  const size_t c2 = c1 == std::string::npos ? std::string::npos : line.find(',', c1 + 1);
  item.Order = CleanStrToInt(AllTrim(line.substr(0, c1)));
  if (c1 != std::string::npos)
    item.File = AllTrim(line.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1));
  if (c2 != std::string::npos) item.Expression = AllTrim(line.substr(c2 + 1)).substr(0, 100);
  return item;
}

// Restores the engine's report switch when the index list is done.
class QuietEngine {
 public:
  QuietEngine() : report_(SetReportOnError(false)) {}
  ~QuietEngine() { SetReportOnError(report_); }
  bool Report() const { return report_; }
  QuietEngine(const QuietEngine&) = delete;
  QuietEngine& operator=(const QuietEngine&) = delete;

 private:
  bool report_;
};

}  // namespace

bool TTzDbf::OpenTableFile() {
  // A failed creation is only announced; USE still runs and its error decides the result.
  if (CreateIfNotFound && !TzFileExists(DbfFileName())) {
    if (!CreateTableFromFields(DbfFileName(), DbfFields, Name)) {
      char text[600];
      std::snprintf(text, sizeof text, "Could not create \"%s\"", DbfFileName().c_str());
      Message(text);
    }
  }
  std::string command = DbfFileName();
  if (exclusive_) command += " EXCLUSIVE";
  // The component's name is the table's alias, unless another open table uses it already (a
  // second dataset of the same name then keeps the file's own alias instead of failing).
  const std::string alias = AliasOf(Name);
  if (!alias.empty() && !AliasInUse(alias)) command += " ALIAS " + alias;
  // FixRecordCount and FileModeOverride belong to the engine, so both are set for this one USE and
  // put back; otherwise the next table opened would inherit them.
  const uint8_t fix = FixRecordCount;
  FixRecordCount = AutoFixRecCount ? 1 : 0;
  const int32_t mode = FileModeOverride;
  if (ReadOnly) FileModeOverride = exclusive_ ? 16 : 64;
  USE(command);
  FileModeOverride = mode;
  FixRecordCount = fix;
  if (TzLastError != 0 || WorkAreas[area_] == nullptr) return false;
  if (IndexList.empty() || OpenIndexList()) return true;
  // The index list failed: the table does not stay open without it.
  const uint16_t code = TzLastError;
  CloseArea();
  TzLastError = code;
  return false;
}

// Returns whether the build ended without an engine error. A refusal by OnBeforeMakeIndex also
// returns false but sets no error here, which is how OpenIndexList tells the two apart.
bool TTzDbf::MakeListIndex(const std::string& file, const std::string& expression) {
  bool canMake = true;
  if (OnBeforeMakeIndex) OnBeforeMakeIndex(file, &canMake);
  if (!canMake) return false;
  std::unique_ptr<TTzProgress100> progress;
  if (ShowProgress) {
    progress = std::make_unique<TTzProgress100>("Indexing " + file + "...");
    SetIndexProgress([p = progress.get()] { p->Advance(); }, 100);
  }
  TzLastError = 0;
  MakeIndexFromText(expression, file);
  // The callback holds a bare pointer to the progress window, so it is removed before the window
  // is destroyed.
  SetIndexProgress(nullptr, 0);
  progress.reset();
  if (OnAfterMakeIndex) OnAfterMakeIndex(file);
  return TzLastError == 0;
}

namespace {

// True when the file was last written today (local time).
bool WrittenToday(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const std::time_t now = std::time(nullptr);
  std::tm written{}, today{};
  localtime_r(&st.st_mtime, &written);
  localtime_r(&now, &today);
  // Year and day of the year are compared, not elapsed time: a file written at 23:59 is no longer
  // from today two minutes later.
  return written.tm_year == today.tm_year && written.tm_yday == today.tm_yday;
}

// The error left by a failed step, reported now as the report switch in force before asks (the
// quiet switch held it back); false.
bool ReportHeldError(const QuietEngine& quiet) {
  // Code and detail are taken before the indexes are closed, since closing may change them, and
  // are then set again with the old switch in force.
  const uint16_t code = TzLastError;
  const std::string detail = TakeErrorDetail();
  CloseAllIndexes();
  SetReportOnError(quiet.Report());
  SetTzError(code, detail);
  SetReportOnError(false);
  return false;
}

}  // namespace

// Tests each file alone in order 1 before any is attached to its real order, so a rebuild runs
// with no other index open. The first error that remains ends the work with the indexes closed.
bool TTzDbf::OpenIndexList() {
  QuietEngine quiet;
  TCreateIndexType mode = CreateIndex;
  if (mode == ciAlways || mode == ciVerifyHeader) {
    // Another program using the indexes today: they are not built again under it. A semaphore
    // file from an earlier day is a left-over and goes.
    const std::string semaphore = FindFileNoCase(ForceExtension(DbfFileName(), "@S@"));
    if (TzFileExists(semaphore)) {
      if (WrittenToday(semaphore)) mode = ciNotFound;
      else std::remove(semaphore.c_str());
    }
  }
  // Check pass: every file opened once, built again where it is missing or damaged.
  for (const std::string& line : IndexList) {
    const TIndexItem item = ParseIndexItem(line);
    TzLastError = 0;
    bool missing = mode == ciAlways;
    if (mode == ciVerifyHeader && TzFileExists(item.File) && IndexInfoRecordCount(item.File) != RecCount())
      missing = true;
    if (!missing) {
      dbf::SetIndexTo(item.File, 1);
      // Only these three codes lead to a rebuild. Any other error, and any failure under ciNever,
      // falls through to ReportHeldError below.
      missing = TzLastError == 2 || TzLastError == 222 || TzLastError == 223;
    }
    if (missing && mode != ciNever) {
      uint16_t code = TzLastError;
      std::string detail = TakeErrorDetail();
      // There is no error yet when ciAlways or a differing record count asked for the build. One
      // is prepared so that a refusal by OnBeforeMakeIndex still makes the open fail.
      if (code == 0) {
        code = 2;
        detail = "Attempt to open " + item.File + " [IndexList]";
      }
      CloseAllIndexes();
      TzLastError = 0;
      if (MakeListIndex(item.File, item.Expression)) {
        dbf::SetIndexTo(item.File, 1);
      } else if (TzLastError == 0) {
        // Refused by OnBeforeMakeIndex: the file stays missing, and so does the error.
        SetTzError(code, detail);
      }
    }
    if (TzLastError != 0) return ReportHeldError(quiet);
    CloseAllIndexes();
  }
  // Open pass: each file into its order.
  for (const std::string& line : IndexList) {
    const TIndexItem item = ParseIndexItem(line);
    TzLastError = 0;
    // Clamped before the narrowing cast: 257 would otherwise wrap to order 1.
    const uint8_t order = static_cast<uint8_t>(std::clamp<int32_t>(item.Order, 0, 255));
    if (!dbf::SetIndexTo(item.File, order)) {
      if (TzLastError == 0) SetTzError(220, "Index Order parameter out of range [IndexList]");
      return ReportHeldError(quiet);
    }
  }
  return true;
}

void TTzDbf::SetExclusive(bool exclusive) {
  if (exclusive == exclusive_) return;
  exclusive_ = exclusive;
  if (!Active()) return;
  Close();
  Open();
}

bool TTzDbf::RLockCurrent() { return dbf::RLock(); }

// Runs one write between lock and release. A read-only table is refused without a message. When
// the lock is denied, OnLockFailed returning true tries again without limit, and returning false
// drops the write quietly; only a dataset without a handler shows the message and cancels the
// action.
bool TTzDbf::WithLock(bool (TTzDbf::*lock)(), const std::string& word,
                      const std::function<void()>& action, bool revalidate) {
  if (ReadOnly) return false;
  for (;;) {
    if (!SelectArea(word)) return false;
    if ((this->*lock)()) {
      action();
      if (revalidate) {
        // Revalidate takes the place of the plain release here; Unlock runs only when it returns
        // false.
        if (!dbf::Revalidate()) dbf::Unlock();
      } else {
        dbf::Unlock();
      }
      return TzLastError == 0;
    }
    if (OnLockFailed && OnLockFailed(word)) continue;
    if (!OnLockFailed) {
      Message("Lock failed [" + word + "]");
      TzCancelAction();
    }
    return false;
  }
}

bool TTzDbf::AppendWithLock() {
  return WithLock(&TTzDbf::ALock, "Insert", [] { dbf::Append(); }, true);
}
bool TTzDbf::DeleteWithLock() {
  return WithLock(&TTzDbf::RLockCurrent, "Delete", [] { dbf::DeleteRec(); }, true);
}
bool TTzDbf::RestoreWithLock() {
  return WithLock(&TTzDbf::RLockCurrent, "Restore", [] { dbf::RecallRec(); }, false);
}
bool TTzDbf::ReplaceWithLock() {
  return WithLock(&TTzDbf::RLockCurrent, "Post", [] { dbf::Replace(); }, true);
}

bool TTzDbf::ALock() { return SelectArea("ALock") && dbf::ALock(); }
bool TTzDbf::FLock() { return SelectArea("FLock") && dbf::FLock(); }
void TTzDbf::UnLock() {
  if (SelectArea("UnLock")) dbf::Unlock();
}

std::string TTzDbf::Peek(uint8_t field, int32_t record) {
  if (!SelectArea("Peek")) return {};
  return dbf::Peek(field, record);
}

// Brings the dataset to where a search left the engine. Past the end there is no record to show,
// so the last one becomes current instead.
void TTzDbf::SyncAfterSeek() {
  if (dEOF()) {
    Last();
    return;
  }
  ResyncFromEngine();
}

// Seeks the first 100 characters of the key. A miss returns false but can still move the dataset;
// it is not an error, so TzLastError is cleared.
bool TTzDbf::Find(const std::string& key) {
  if (!SelectArea("Find")) return false;
  dbf::Find(key.substr(0, 100));
  // SyncAfterSeek may run further engine commands, so the result is held aside and put back for
  // later readers of FoundFlag.
  const uint8_t found = FoundFlag;
  TzLastError = 0;
  SyncAfterSeek();
  FoundFlag = found;
  return found != 0;
}

bool TTzDbf::FindExact(const std::string& key) {
  if (!SelectArea("FindExact")) return false;
  // Exact matching is ended only if it was off before, so a caller that had already begun it keeps
  // it.
  const uint8_t was = BeginExactFind();
  const bool found = Find(key);
  if (!was) EndExactFind();
  return found;
}

bool TTzDbf::Locate(const std::vector<std::string>& fields, const std::vector<std::string>& values,
                    bool caseInsensitive, bool partialKey) {
  if (!SelectArea("Locate")) return false;
  if (!IndexActive()) return TTzDataSet::Locate(fields, values, caseInsensitive, partialKey);
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) Post();
  std::string key;
  // The values are joined without separators: "AB" and "12" seek "AB12". For a key of fixed-width
  // fields they must arrive already padded. caseInsensitive has no effect on this path, and Find
  // cuts the text to 100 characters.
  for (const std::string& v : values) key += v;
  key = key.substr(0, 255);
  return partialKey ? Find(key) : FindExact(key);
}

void TTzDbf::IndexOn(const std::string& keyExpression, const std::string& indexFile) {
  if (!SelectArea("IndexOn")) return;
  // Raised by the methods here that change the index order or the set of records, before the
  // command runs, so a failed command raises it too.
  ++orderVersion_;
  MakeIndexFromText(keyExpression, indexFile);
  ResyncFromEngine();
}

// Wraps the callback as the engine's key maker; without one each key is empty. The wrapper keeps
// the dataset's address, so it must not be called once the dataset is gone.
TTzKeyMaker TTzDbf::KeyFunction(KeyCallback key) {
  if (!key) return [](uint8_t) { return std::string(); };
  return [this, key](uint8_t) {
    // The record being indexed in the active buffer for the callback, the buffer put back after.
    // No exception goes through the engine's index code: a refused field access is told and
    // the record gets an empty key.
    const std::vector<uint8_t> saved = buffer_;
    std::string text;
    try {
      LoadRecordBuffer();
      text = key(*this);
    } catch (const DatasetError& e) {
      Message(e.what());
      text.clear();
    }
    buffer_ = saved;
    return text;
  };
}

void TTzDbf::IndexOnCB(const std::string& indexFile, KeyCallback key) {
  if (!SelectArea("IndexOnCB")) return;
  ++orderVersion_;
  indexKey_ = std::move(key);
  SyncEngineToCursor();
  Index_OnCB(indexFile, KeyFunction(indexKey_));
  ResyncFromEngine();
}

void TTzDbf::SetIndexTo(const std::string& indexFile) {
  if (!SelectArea("SetIndexTo")) return;
  ++orderVersion_;
  SyncEngineToCursor();
  Set_Index_To(indexFile);
  ResyncFromEngine();
}

void TTzDbf::SetIndexToCB(const std::string& indexFile, uint8_t order, KeyCallback key) {
  if (!SelectArea("SetIndexToCB")) return;
  ++orderVersion_;
  // orderKeys_ has 17 entries, so orders 0 to 16 index it directly. A higher order stores nothing
  // and is passed on with an empty callback.
  if (order < orderKeys_.size()) orderKeys_[order] = std::move(key);
  SyncEngineToCursor();
  SetIndexToControlling(indexFile, order, KeyFunction(order < orderKeys_.size() ? orderKeys_[order] : nullptr));
  ResyncFromEngine();
}

void TTzDbf::SetIndexToLFN(const std::string& indexFile, uint8_t order) {
  if (!SelectArea("SetIndexToLFN")) return;
  ++orderVersion_;
  SyncEngineToCursor();
  SetIndexToControlling(indexFile, order);
  ResyncFromEngine();
}

int32_t TTzDbf::AppendFromDelimited(const std::string& fileName) {
  if (!SelectArea("AppendFromDelimited")) return 0;
  ++orderVersion_;
  const int32_t count = AppendDelimitedText(fileName, ShowProgress);
  MarkChanged();
  ResyncFromEngine();
  return count;
}

int32_t TTzDbf::CopyToDelimited(const std::string& fileName) {
  if (!SelectArea("CopyToDelimited")) return 0;
  SyncEngineToCursor();
  WorkArea& a = *WorkAreas[area_];
  const int32_t here = a.CurRecNo;
  const int32_t count = CopyDelimitedText(fileName);
  // The engine returns to the record it stood on; an error of the copy stays in force.
  const uint16_t code = TzLastError;
  const std::string detail = TzErrorDetail;
  const uint16_t pending = TzPendingError;
  if (here >= 1 && here <= a.NumRecords) GO(here);
  // GO replaces the engine's record image, so during an edit the unposted buffer is stored into it
  // again.
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) StoreRecordBuffer(-1);
  TzLastError = code;
  TzErrorDetail = detail;
  TzPendingError = pending;
  return count;
}

bool TTzDbf::Pack() {
  if (!SelectArea("Pack")) return false;
  ++orderVersion_;
  const bool ok = dbf::Pack();
  ResyncFromEngine();
  return ok;
}

void TTzDbf::AppendRec() {
  if (!SelectArea("AppendRec")) return;
  ++orderVersion_;
  dbf::Append();
  dbf::Revalidate();
  MarkChanged();
  ResyncFromEngine();
}

bool TTzDbf::AppendFrom(const std::string& fileName) {
  if (!SelectArea("AppendFrom")) return false;
  ++orderVersion_;
  SyncEngineToCursor();
  const int32_t here = dbf::RecNo();
  dbf::AppendFrom(fileName, nullptr);
  const bool ok = TzLastError == 0;
  const int32_t count = RecCount();
  // The old record is kept when its number is valid. Starting from 0 in a table that now holds 5
  // records, the last one, 5, becomes current.
  if (here >= 1 && here <= count) GO(here);
  else if (count > 0) GO(count);
  MarkChanged();
  ResyncFromEngine();
  return ok;
}

uint8_t TTzDbf::Search(const std::string& text, uint8_t* fieldNo, bool fromTop) {
  CheckBrowseMode();
  if (!SelectArea("Search")) return 0;
  // From the dataset's record, wherever another command left the engine.
  SyncEngineToCursor();
  const uint8_t hit = dbf::Search(text, fieldNo, fromTop);
  TzLastError = 0;
  // When the search leaves the engine outside the records, the dataset does not follow it and
  // keeps its place.
  if (!dEOF() && !dBOF()) ResyncFromEngine();
  return hit;
}

std::string TTzDbf::SField(int n) {
  if (!SelectArea("SField")) return {};
  // Checked as int before the cast to uint8_t, where 257 would become field 1.
  if (n < 1 || n > dbf::FieldCount()) {
    SetTzError(220, "Invalid field number. [SField(" + std::to_string(n) + ")]");
    return {};
  }
  SyncEngineToCursor();
  return dbf::FieldText(static_cast<uint8_t>(n));
}

// ---- BLOB streams ------------------------------------------------------------------------------

}  // namespace qir8::dbf
