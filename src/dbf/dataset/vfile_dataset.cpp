/*
 * Keeps a table in memory as an engine virtual file, so that the dataset's usual reads and writes
 * work on it without locks. Opening sizes one record buffer from DbfFields, opens the virtual file
 * over it and adds the fields; AfterOpen then installs the key function and, if asked, loads a DBF
 * file. Writes set modified_, and closing saves the table only when that flag and SaveToDisk are
 * both set. Loading and saving use a second work area, so their ways out must end on the dataset's
 * own.
 */
#include "dbf/dataset/vfile_dataset.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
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
#include "foundation/program_state.h"
#include "platform/file_io.h"

namespace qir8::dbf {

TTzVFile::~TTzVFile() { Close(); }

std::vector<FieldDescriptor> TTzVFile::ParsedFields() const {
  std::vector<FieldDescriptor> out;
  for (const std::string& line : DbfFields) {
    FieldDescriptor d;
    if (ParseFieldDef(line, &d, true, Name)) out.push_back(d);
  }
  return out;
}

bool TTzVFile::OpenTableFile() {
  if (DbfFields.empty()) {
    Message("FieldList.Count is <= 0 trying to create a database");
    return false;
  }
  // Each line needs exactly three commas: "NAME,C,20,0" passes, while "NAME,C,20" makes the open
  // fail.
  for (const std::string& line : DbfFields)
    if (std::count(line.begin(), line.end(), ',') != 3) return false;
  const std::vector<FieldDescriptor> parsed = ParsedFields();
  std::vector<DbfFieldDef> defs;
  uint32_t size = 1;
  for (const FieldDescriptor& d : parsed) {
    defs.push_back(DbfFieldDef{d.Name, d.Type, static_cast<uint8_t>(d.Length), static_cast<uint8_t>(d.Decimals)});
    DbfFieldEntry e;
    e.Type = d.Type;
    e.Length = static_cast<uint8_t>(d.Type == 'D' ? 8 : d.Length);
    e.Decimals = static_cast<uint8_t>(d.Decimals);
    size += ImageFieldRoom(e);
  }
  const bool report = SetReportOnError(false);
  // USE gets a pointer into image_, so the vector must not be resized while the table is open.
  image_.assign(size, 0);
  static uint32_t counter = 0;
  // The counter keeps names apart that are made within one tick: at tick 5000 the first two opens
  // give 5001 and 5002.
  std::string name = "*" + std::to_string((TzTickCount() + ++counter) % 2147483647u) + "* VIRTUAL FILE";
  if (appendMode_ == ASCENDING) name += " ASCENDING";
  if (appendMode_ == DESCENDING) name += " DESCENDING";
  USE(name, image_.data(), static_cast<uint16_t>(size));
  if (TzLastError == 0) AddStru(defs);
  SetReportOnError(report);
  return TzLastError == 0;
}

void TTzVFile::AfterOpen() {
  if (!SelectArea("AfterOpen")) return;
  // The sorted modes and the key function are set before the load, so that records read are placed
  // by key. LIFO and INSERTION wait until after it and so do not affect the loaded order.
  if (appendMode_ == ASCENDING || appendMode_ == DESCENDING) Set_VFileMode_To(appendMode_);
  Set_VFileKey_To([this] { return DoOnKeymake(); });
  if (PopulateFromDisk) ReadFromDisk();
  if (SelectArea("AfterOpen") && (appendMode_ == LIFO || appendMode_ == INSERTION))
    Set_VFileMode_To(appendMode_);
  modified_ = false;
}

std::string TTzVFile::DoOnKeymake() {
  WorkArea* a = Current();
  if (!KeyMaker) {
    // Without a KeyMaker the key is the first field, if it is of type C. Its text follows the
    // deletion mark and a length byte: the image 0, 3, A, B, C gives "ABC".
    if (a == nullptr || a->NumFields == 0 || a->Fields[0].Type != 'C') return {};
    const uint8_t* p = a->RecordImage + 1;
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
  }
  // The key maker reads the record being keyed through the active buffer.
  const std::vector<uint8_t> saved = buffer_;
  LoadRecordBuffer();
  std::string key;
  try {
    key = KeyMaker(*this);
  } catch (...) {
    // The dataset's own buffer comes back before the exception goes on, or it would keep the
    // fields of the record being keyed.
    buffer_ = saved;
    throw;
  }
  buffer_ = saved;
  return key;
}

// On a closed table the mode is only remembered for the next open. On an open one the sorted modes
// also reorder the records already there.
void TTzVFile::SetAppendMode(LStatusType mode) {
  appendMode_ = mode;
  if (!Active() || !SelectArea("SetAppendMode")) return;
  if (mode == ASCENDING || mode == DESCENDING) {
    Set_VFileKey_To([this] { return DoOnKeymake(); });
    SortVFile(mode);
    TzLastError = 0;
    ResyncFromEngine();
  } else {
    Set_VFileMode_To(mode);
  }
}

void TTzVFile::BeforeCloseTable() {
  if (SaveToDisk && modified_) WriteToDisk();
}

bool TTzVFile::AppendWithLock() {
  if (!SelectArea("s_AppendWithLock")) return false;
  const uint8_t mode = Get_VFileMode();
  // An insertion after the last record is made as FIFO, which adds at the end; the old mode is put
  // back whatever the outcome.
  if (mode == INSERTION && afterLast_) Set_VFileMode_To(FIFO);
  dbf::Append();
  const bool ok = TzLastError == 0;
  Set_VFileMode_To(mode);
  modified_ = true;
  return ok;
}

bool TTzVFile::DeleteWithLock() {
  if (!SelectArea("s_DeleteWithLock")) return false;
  DeleteRec();
  dbf::Revalidate();
  modified_ = true;
  return true;
}

bool TTzVFile::RestoreWithLock() {
  if (!SelectArea("s_RestoreWithLock")) return false;
  RecallRec();
  modified_ = true;
  return true;
}

bool TTzVFile::ReplaceWithLock() {
  if (!SelectArea("s_ReplaceWithLock")) return false;
  dbf::Replace();
  modified_ = true;
  return TzLastError == 0;
}

// Copies a DBF file into the virtual file. The engine acts on CurrentArea, so the loop switches to
// the virtual file for Append and back to the disk table before SKIP.
bool TTzVFile::ReadFromDisk() {
  if (!TzFileExists(DbfFileName()) || !SelectArea("ReadFromDisk")) return false;
  const uint8_t self = area_;
  WorkArea& v = *WorkAreas[self];
  Select(0);
  const uint8_t diskArea = CurrentArea;
  USE(DbfFileName());
  if (TzLastError != 0 || !WorkAreas[diskArea]) {
    CurrentArea = self;
    return false;
  }
  WorkArea& d = *WorkAreas[diskArea];
  // Records are copied byte for byte: the file must hold the fields DbfFields describes.
  bool same = d.Fields.size() == v.Fields.size();
  for (size_t i = 0; same && i < d.Fields.size(); ++i) {
    const DbfFieldEntry& f = d.Fields[i];
    const DbfFieldEntry& g = v.Fields[i];
    // A memo field on disk matches an N field without decimals, whatever the lengths; two date
    // fields also match without a look at their lengths.
    const bool memoAsNumber = f.Type == 'M' && g.Type == 'N' && g.Decimals == 0;
    same = f.Name == g.Name && (f.Type == g.Type || memoAsNumber) &&
           (memoAsNumber || f.Type == 'D' || (f.Length == g.Length && f.Decimals == g.Decimals));
  }
  if (!same) {
    CloseArea();
    CurrentArea = self;
    Message("The fields of " + DbfFileName() + " differ from " + Name + ".DbfFields");
    return false;
  }
  GoTop();
  TzLastError = 0;
  // With fewer than 100 records step is 0 and no window is made, which also keeps the remainder
  // below from dividing by zero; 250 records give step 2.
  const int32_t step = d.NumRecords / 100;
  std::unique_ptr<TTzProgress100> progress;
  if (ShowProgress && step > 0) progress = std::make_unique<TTzProgress100>("Reading from disk...");
  while (!dEOF() && TzLastError == 0) {
    if (progress && d.CurRecNo % step == 0) progress->Advance();
    const bool deleted = d.RecordImage[0] != 0;
    if (!(hideDeleted_ && deleted)) {
      std::memcpy(v.RecordImage, d.RecordImage, std::min(v.RecordImageSize, d.RecordImageSize));
      CurrentArea = self;
      dbf::Append();
      CurrentArea = diskArea;
    }
    SKIP(1);
  }
  CloseArea();
  CurrentArea = self;
  TzLastError = 0;
  GoTop();
  TzLastError = 0;
  modified_ = false;
  return true;
}

// Writes a complete new table beside the old one and renames it over the target only at the end,
// so an earlier failure leaves the old table as it was. For CUST.DBF and process 812 the temporary
// file is CUST$812.dbf.
bool TTzVFile::WriteToDisk() {
  if (DbfFileName().empty() || !SelectArea("WriteToDisk")) return false;
  namespace fs = std::filesystem;
  const uint8_t self = area_;
  WorkArea& v = *WorkAreas[self];
  const std::string target = FindFileNoCase(DefaultExtension(DbfFileName(), "DBF"));
  std::string dir, base, ext;
  SplitPath(target, &dir, &base, &ext);
  const std::string temp = dir + base + "$" + std::to_string(::getpid()) + ".dbf";
  if (!CreateTableFromFields(temp, DbfFields, Name)) return false;
  // A table with memo fields keeps its memo file: the records' references point into it.
  uint8_t oldVersion = 0;
  std::string oldMemo, tempMemo;
  {
    FILE* f = std::fopen(target.c_str(), "rb");
    if (f) {
      oldVersion = static_cast<uint8_t>(std::fgetc(f));
      std::fclose(f);
    }
  }
  const bool memo = std::any_of(DbfFields.begin(), DbfFields.end(), [&](const std::string& l) {
    FieldDescriptor d;
    return ParseFieldDef(l, &d, false, Name) && d.Type == 'M';
  });
  std::error_code ec;
  if (memo) {
    // The records keep their references into the table's memo file, which stays where it is;
    // the temporary table gets an empty memo file of the same layout only so that it opens.
    const uint8_t version = (oldVersion == 0x83 || oldVersion == 0x8B || oldVersion == 0x8C || oldVersion == 0xF5)
                                ? oldVersion : NewMemoVersion;
    fs::remove(ForceExtension(temp, MemoFileExt(NewMemoVersion)), ec);
    tempMemo = ForceExtension(temp, MemoFileExt(version));
    oldMemo = FindFileNoCase(ForceExtension(target, MemoFileExt(version)));
    TzLastError = 0;
    MakeMemoFile(tempMemo, version, MemoBlockSize, "WriteToDisk");
    // The first byte of the temporary table is set to the version its memo file was just made
    // with, so that the two agree.
    FILE* f = std::fopen(temp.c_str(), "r+b");
    const bool marked = f != nullptr && std::fputc(version, f) != EOF;
    if (f) std::fclose(f);
    if (TzLastError != 0 || !marked) {
      fs::remove(temp, ec);
      fs::remove(tempMemo, ec);
      Message("Cannot write " + target);
      return false;
    }
  }
  Select(0);
  const uint8_t diskArea = CurrentArea;
  USE(temp + " EXCLUSIVE");
  if (TzLastError != 0 || !WorkAreas[diskArea]) {
    CurrentArea = self;
    fs::remove(temp, ec);
    if (!tempMemo.empty()) fs::remove(tempMemo, ec);
    return false;
  }
  WorkArea& d = *WorkAreas[diskArea];
  CurrentArea = self;
  const int32_t here = dbf::RecNo();
  GoTop();
  TzLastError = 0;
  bool ok = true;
  const int32_t count = v.NumRecords;
  const int32_t step = count / 100;
  std::unique_ptr<TTzProgress100> progress;
  if (ShowProgress && step > 0) progress = std::make_unique<TTzProgress100>("Writing to disk...");
  // Records go out by record number; hidden deleted ones are skipped, so later records can get
  // lower numbers in the file than in memory.
  for (int32_t r = 1; r <= count && ok; ++r) {
    if (progress && r % step == 0) progress->Advance();
    CurrentArea = self;
    GO(r);
    const bool deleted = v.RecordImage[0] != 0;
    if (hideDeleted_ && deleted) continue;
    CurrentArea = diskArea;
    std::memcpy(d.RecordImage, v.RecordImage, std::min(v.RecordImageSize, d.RecordImageSize));
    dbf::Append();
    ok = TzLastError == 0;
  }
  CurrentArea = diskArea;
  CloseArea();
  // Closing can fail as well, so its error counts before the new table may replace the old one.
  ok = ok && TzLastError == 0;
  CurrentArea = self;
  if (here >= 1 && here <= count) GO(here);
  TzLastError = 0;
  // The new table replaces the old one only when it is complete and on disk.
  ok = ok && SyncPath(temp);
  if (ok && platform::RenameFile(temp, target) != 0) ec = std::error_code(errno, std::generic_category());
  if (!ok || ec) {
    fs::remove(temp, ec);
    if (!tempMemo.empty()) fs::remove(tempMemo, ec);
    Message("Cannot write " + target);
    return false;
  }
  if (!tempMemo.empty()) {
    // The empty memo file takes the table's name only when no memo file exists yet; an existing
    // one stays, because the copied records refer to it.
    if (fs::exists(oldMemo)) fs::remove(tempMemo, ec);
    else if (platform::RenameFile(tempMemo, ForceExtension(target, fs::path(tempMemo).extension().string().substr(1))) != 0)
      ec = std::error_code(errno, std::generic_category());
  }
  // Cleared only after success, so after a failed write the table still counts as changed.
  modified_ = false;
  return true;
}

}  // namespace qir8::dbf
