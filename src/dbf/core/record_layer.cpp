#include "dbf/core/record_layer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "dbf/core/byte_order.h"
#include "dbf/core/commands.h"
#include "dbf/core/engine.h"
#include "dbf/core/file_utils.h"
#include "dbf/core/text_utils.h"
#include "foundation/codepage.h"
#include "platform/file_io.h"
#include "platform/locks.h"

namespace qir8::dbf {

uint8_t FixRecordCount = 0;

namespace {

constexpr size_t kReadAheadBytes = 64 * 1024;
// Record counts stay below the 32-bit limit so that "count + 1" (past the end) is a number.
constexpr uint32_t kMaxRecords = 0x7FFFFFFE;

struct ByteTables {
  uint8_t toAnsi[256];
  uint8_t toOem[256];
  ByteTables() {
    for (int i = 0; i < 256; ++i) {
      toAnsi[i] = static_cast<uint8_t>(foundation::OemToAnsiChar(static_cast<char>(i)));
      toOem[i] = static_cast<uint8_t>(foundation::AnsiToOemChar(static_cast<char>(i)));
    }
  }
};

const ByteTables& Bytes() {
  static const ByteTables tables;
  return tables;
}

std::string Two(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

std::string TodayStamp() {
  uint16_t y, m, d, w;
  TzToday(&y, &m, &d, &w);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04u%02u%02u", y, m, d);
  return buf;
}

bool ReadAt(int fd, uint8_t* buf, size_t len, int64_t offset, uint16_t* error, size_t* got) {
  const ssize_t r = platform::ReadAt(fd, buf, len, offset);
  if (r < 0) {
    *error = platform::DosErrorFromErrno(errno);
    *got = 0;
    return false;
  }
  *got = static_cast<size_t>(r);
  *error = 0;
  return true;
}

uint16_t WriteAt(int fd, const uint8_t* buf, size_t len, int64_t offset) {
  if (platform::WriteAt(fd, buf, len, offset) < 0) return platform::DosErrorFromErrno(errno);
  return 0;
}

int64_t FileSize(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return -1;
  return st.st_size;
}

void CloseFileOf(WorkArea& a) {
  if (a.TableFile >= 0) platform::CloseFile(a.TableFile);
  a.TableFile = -1;
}

void FreeBuffers(WorkArea& a) {
  a.RecBufStore.clear();
  a.RecBufStore.shrink_to_fit();
  if (!a.IsVirtual) a.RecBuf = nullptr;
  a.Fields.clear();
  a.Cache.clear();
  a.CacheCount = 0;
}

void NotDbase(WorkArea& a, const std::string& name, const std::string& reason,
              const std::string& tail) {
  CloseFileOf(a);
  FreeBuffers(a);
  SetTzError(210, name + " is not a dBASE database." + reason + tail);
}

// Reads one descriptor slot into an entry; false with the error set for a bad type letter.
bool ReadFieldDescriptor(WorkArea& a, const uint8_t* slot, int nameLen, int typeOff, int lenOff,
                         int decOff, uint16_t* offset, DbfFieldEntry* entry) {
  std::string name;
  for (int i = 0; i < nameLen && slot[i] != 0; ++i) name += static_cast<char>(slot[i]);
  name = name.substr(0, 10);
  for (char& c : name) c = TzCharUpper(c);
  char type = static_cast<char>(slot[typeOff]);
  if (type == 'B' || type == 'G' || type == 'P' || type == 'b' || type == 'g' || type == 'p')
    type = 'M';
  entry->Name = name;
  entry->Type = type;
  entry->Length = slot[lenOff];
  entry->Decimals = slot[decOff];
  entry->Offset = *offset;
  *offset = static_cast<uint16_t>(*offset + entry->Length);
  if (std::strchr("CDFLMN", type) == nullptr || type == 0) {
    SetTzError(211, "Field: " + name + " [" + std::string(1, type) + "] in " + a.FileName +
                        " is not a valid field type");
    return false;
  }
  return true;
}

// Checks the field table against the record: every field has a length, and the delete flag and
// the fields fill the record exactly, as the records are laid out. A field of no length or lengths
// that do not add up to the record length would read every field after it from the wrong bytes:
// false with error 210 naming the fault.
bool FieldsFit(WorkArea& a, const std::vector<DbfFieldEntry>& fields, const std::string& tail) {
  uint32_t end = 1;
  for (const DbfFieldEntry& f : fields) {
    if (f.Length == 0) {
      NotDbase(a, a.FileName, " (Field " + f.Name + " has the length 0)", tail);
      return false;
    }
    end += f.Length;
  }
  if (end != a.RecordLen) {
    NotDbase(a, a.FileName,
             " (The field lengths add up to " + std::to_string(end - 1) + " bytes, the record holds " +
                 std::to_string(a.RecordLen > 0 ? a.RecordLen - 1 : 0) + ")",
             tail);
    return false;
  }
  return true;
}

// Checks that the first record starts where the header says: its delete flag is a blank or '*'.
// A header length a byte too long or too short puts a field's text or the header's end mark
// there, and every field would be read shifted: false with error 210.
bool RecordsStartAtHeaderEnd(WorkArea& a, const std::string& tail) {
  if (a.NumRecords <= 0) return true;
  uint8_t flag = 0;
  uint16_t error = 0;
  size_t got = 0;
  if (!ReadAt(a.TableFile, &flag, 1, a.HeaderLen, &error, &got) || got < 1) return true;
  if (flag == ' ' || flag == '*') return true;
  NotDbase(a, a.FileName, " (The header length " + std::to_string(a.HeaderLen) +
                              " does not end where the records begin)",
           tail);
  return false;
}

// Checks the header's record count and lengths against the file's size: the counted records must
// all be in the file (a file cut short, or a header length or record count too large, would read
// past its end or read one record as another), and no more whole records may follow them than a
// shared table's appender may have written ahead of its header (none when the table is opened
// exclusively). False with error 210. The record-count repair takes the count from the size instead.
bool SizeFitsHeader(WorkArea& a, int64_t fileSize, const std::string& tail) {
  if (FixRecordCount) return true;
  const int64_t counted = static_cast<int64_t>(a.NumRecords) * a.RecordLen;
  const int64_t headerLen = static_cast<uint16_t>(a.HeaderLen);
  const int64_t need = headerLen + counted;
  const std::string layout = std::to_string(a.NumRecords) + " records of " + std::to_string(a.RecordLen) +
                             " bytes after a header of " + std::to_string(headerLen) + " bytes";
  if (fileSize < need) {
    NotDbase(a, a.FileName,
             " (" + layout + " need " + std::to_string(need) + " bytes, the file has " +
                 std::to_string(fileSize) + ")",
             tail);
    return false;
  }
  const bool shared = (TzFileMode & 0x70) != 0x10;
  const int64_t uncounted = (fileSize - need) / a.RecordLen;
  if (uncounted > (shared ? 1 : 0)) {
    NotDbase(a, a.FileName,
             " (" + layout + ": the file holds " + std::to_string(uncounted) +
                 " more whole records than the header counts)",
             tail);
    return false;
  }
  return true;
}

void ReadDbase2(WorkArea& a, int64_t fileSize) {
  const uint8_t* p = a.Prolog.data();
  a.NumRecords = Le16(p + 1);
  a.LastUpdate = std::to_string(p[5] + 1900) + Two(p[3]) + Two(p[4]);
  a.RecordLen = Le16(p + 6);
  a.HeaderLen = 521;
  if (fileSize <= 520) {
    NotDbase(a, a.FileName, "(Header is less than 521 bytes)", " [Use/OpenDBF]");
    return;
  }
  if (a.RecordLen == 0) {
    NotDbase(a, a.FileName, " (Record length is zero)", " [Use/OpenDBF]");
    return;
  }
  a.HasMemo = 0;
  uint8_t area[512];
  uint16_t error = 0;
  size_t got = 0;
  if (!ReadAt(a.TableFile, area, sizeof area, 8, &error, &got) || got < sizeof area) {
    CloseFileOf(a);
    FreeBuffers(a);
    SetTzError(error ? error : 100, "Error reading " + a.FileName + " [Use/OpenDbf]");
    return;
  }
  std::vector<DbfFieldEntry> fields;
  uint16_t offset = 1;
  bool ended = false;
  for (int i = 0; i < 32; ++i) {
    const uint8_t* slot = area + 16 * i;
    if (slot[0] == 0x0D) {
      ended = true;
      break;
    }
    DbfFieldEntry e;
    if (!ReadFieldDescriptor(a, slot, 11, 11, 12, 15, &offset, &e)) {
      const uint16_t code = TzLastError;
      CloseFileOf(a);
      FreeBuffers(a);
      TzLastError = code;
      return;
    }
    fields.push_back(e);
  }
  if (fields.empty() || !ended) {
    NotDbase(a, FileNameOnly(a), "(Number of fields is out of range)", ") [Use/OpenDbf]");
    return;
  }
  if (!FieldsFit(a, fields, " [Use/OpenDBF]") || !RecordsStartAtHeaderEnd(a, " [Use/OpenDBF]")) return;
  a.NumFields = static_cast<uint8_t>(fields.size());
  a.Fields = std::move(fields);
  a.RecBufStore.assign(a.RecordLen, ' ');
  a.RecBuf = a.RecBufStore.data();
  a.OpenState = 1;
}

void ReadDbase3(WorkArea& a, int64_t fileSize) {
  const uint8_t* p = a.Prolog.data();
  const bool level7 = IsLevel7(p[0]);
  a.HasMemo = (p[0] & 0x80) ? 1 : 0;
  const uint16_t headerLen = Le16(p + 8);
  const int prologLen = level7 ? 68 : 32;
  const int slotLen = level7 ? 48 : 32;
  const int k = static_cast<int16_t>(static_cast<int16_t>(headerLen) - prologLen) / slotLen;
  if (k <= 0 || k > 255) {
    NotDbase(a, FileNameOnly(a), " (Number of fields is out of range)", " [Use/OpenDbf]");
    return;
  }
  a.NumRecords = static_cast<int32_t>(std::min<uint32_t>(Le32(p + 4), kMaxRecords));
  a.LastUpdate = std::to_string(p[1] + 1900) + Two(p[2]) + Two(p[3]);
  a.HeaderLen = static_cast<int16_t>(headerLen);
  a.RecordLen = Le16(p + 10);
  if (a.RecordLen == 0) {
    NotDbase(a, a.FileName, " (Record length is zero)", " [USE/OpenDBF]");
    return;
  }
  if (static_cast<int64_t>(headerLen) > fileSize) {
    NotDbase(a, a.FileName, " (Header is longer than the file)", " [USE/OpenDBF]");
    return;
  }
  std::vector<uint8_t> desc(headerLen - 32);
  uint16_t error = 0;
  size_t got = 0;
  if (!ReadAt(a.TableFile, desc.data(), desc.size(), 32, &error, &got) || got < desc.size()) {
    CloseFileOf(a);
    FreeBuffers(a);
    SetTzError(error ? error : 100, "Error reading " + a.FileName + " [Use/OpenDbf]");
    return;
  }
  const uint8_t* slots = desc.data() + (level7 ? 36 : 0);
  std::vector<DbfFieldEntry> fields;
  uint16_t offset = 1;
  for (int i = 0; i < k; ++i) {
    const uint8_t* slot = slots + slotLen * i;
    if (slot[0] == 0x0D) {
      if (i == 0) {
        CloseFileOf(a);
        FreeBuffers(a);
        SetTzError(222, "Error reading " + a.FileName + " [Use/OpenDbf]");
        return;
      }
      break;
    }
    DbfFieldEntry e;
    const bool ok = level7 ? ReadFieldDescriptor(a, slot, 32, 32, 33, 34, &offset, &e)
                           : ReadFieldDescriptor(a, slot, 11, 11, 16, 17, &offset, &e);
    if (!ok) {
      const uint16_t code = TzLastError;
      CloseFileOf(a);
      FreeBuffers(a);
      TzLastError = code;
      return;
    }
    fields.push_back(e);
  }
  if (!FieldsFit(a, fields, " [USE/OpenDBF]") || !SizeFitsHeader(a, fileSize, " [USE/OpenDBF]") ||
      !RecordsStartAtHeaderEnd(a, " [USE/OpenDBF]"))
    return;
  a.NumFields = static_cast<uint8_t>(fields.size());
  a.Fields = std::move(fields);
  a.RecBufStore.assign(a.RecordLen, ' ');
  a.RecBuf = a.RecBufStore.data();
  a.OpenState = 1;
}

void ReadDbfProlog(WorkArea& a, int64_t fileSize) {
  uint8_t buf[32];
  uint16_t error = 0;
  size_t got = 0;
  ReadAt(a.TableFile, buf, sizeof buf, 0, &error, &got);
  if (got < 32) {
    NotDbase(a, a.FileName, " (Prolog is less than 32 bytes)", " [USE/OpenDBF]");
    return;
  }
  std::memcpy(a.Prolog.data(), buf, 32);
  if (!IsDbfVersion(buf[0])) {
    NotDbase(a, a.FileName, "(Invalid version byte)", "+ [USE/OpenDBF]");
    return;
  }
  if (IsDbase2(buf[0])) ReadDbase2(a, fileSize);
  else ReadDbase3(a, fileSize);
}

bool ReadAheadAllowed(const WorkArea& a) { return a.Exclusive || a.LockState == 1; }

// Writes the prolog and, after an append, the end mark. A shared table takes its count from the
// file size under the append lock, so that another opener's appends are neither lost from the
// count nor overwritten by the end mark.
void WriteHeaderBack(WorkArea& a, bool appended) {
  const bool shared = !a.Exclusive && LockingOn && a.TableFile >= 0;
  const bool held = a.LockState == 1 || a.LockState == 2;
  bool locked = false;
  if (shared && !held) locked = WaitForRegion(a.TableFile, LockBase + 1, 1, 5000);
  if (shared) {
    a.NumRecords = RecordsInFile(a);
    // Without the append lock another opener may be writing the record after the last whole
    // one: the end mark is left to whoever appends next and writes its header.
    appended = held || locked;
  }
  WriteDbfProlog(a);
  if (TzLastError == 0 && appended) {
    const uint8_t eof = 0x1A;
    const uint16_t code = WriteAt(a.TableFile, &eof, 1,
                                  a.HeaderLen + static_cast<int64_t>(a.NumRecords) * a.RecordLen);
    if (code) TzLastError = code;
  }
  if (locked) platform::UnlockFile(a.TableFile, LockBase + 1, 1);
}

}  // namespace

bool IsDbfVersion(uint8_t v) {
  return v == 0x02 || v == 0x03 || v == 0x83 || v == 0x8B || v == 0xF5 || v == 0x04 || v == 0x8C;
}
bool IsDbase2(uint8_t v) { return v == 0x02; }
bool IsLevel7(uint8_t v) { return v == 0x04 || v == 0x8C; }

uint16_t FlushAppends(WorkArea& a) {
  if (a.Pending.empty()) return 0;
  const uint16_t code = WriteAt(a.TableFile, a.Pending.data(), a.Pending.size(),
                                a.HeaderLen + static_cast<int64_t>(a.PendingFirst - 1) * a.RecordLen);
  a.Pending.clear();
  if (code != 0) SetTzError(code, "File:  " + a.FileName + " [Replace/Append/PutDbfRecord]");
  return code;
}

int32_t RecordsInFile(WorkArea& a) {
  FlushAppends(a);
  if (a.TableFile < 0 || a.RecordLen == 0) return a.NumRecords;
  const int64_t size = FileSize(a.TableFile);
  if (size < 0) return a.NumRecords;
  const int64_t n = (size - a.HeaderLen) / a.RecordLen;
  return n < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(n, kMaxRecords));
}

void DropReadAhead(WorkArea& a) { a.CacheCount = 0; }

int32_t ReadRawRecords(WorkArea& a, int32_t first, int32_t count, uint8_t* buffer) {
  FlushAppends(a);
  uint16_t error = 0;
  size_t got = 0;
  ReadAt(a.TableFile, buffer, static_cast<size_t>(count) * a.RecordLen,
         a.HeaderLen + static_cast<int64_t>(first - 1) * a.RecordLen, &error, &got);
  if (error) TzLastError = error;
  return static_cast<int32_t>(got / a.RecordLen);
}

void OpenDbf(WorkArea& a) {
  a.FileName = FindFileNoCase(DefaultExtension(a.FileName, "DBF"));
  a.OpenFileMode = TzFileMode;
  uint16_t error = 0;
  a.TableFile = platform::OpenWithFileMode(a.FileName, TzFileMode, false, &error);
  if (a.TableFile < 0) {
    SetTzError(error, "Failure to open " + a.FileName + " [USE/OpenDbf]");
    return;
  }
  a.ShortFileName = DbfShortName(a);
  const int64_t size = FileSize(a.TableFile);
  TzLastError = 0;
  ReadDbfProlog(a, size);
  if (TzLastError != 0 || a.OpenState == 0) {
    if (TzLastError == 0) TzLastError = 210;
    return;
  }
  if (FixRecordCount) a.NumRecords = RecordsInFile(a);
  if (a.NumRecords <= 0) {
    a.CurRecNo = 0;
    a.AtBof = a.AtEof = 1;
  } else {
    a.CurRecNo = 1;
    a.AtBof = a.AtEof = 0;
  }
}

void CloseDbf(WorkArea& a) {
  TzLastError = 0;
  if (a.IsVirtual) {
    a.VfOp = 1;
    if (VFileDispatch) VFileDispatch(a);
    return;
  }
  FlushAppends(a);
  if (a.OpenState == 2 || a.OpenState == 3) WriteHeaderBack(a, a.OpenState == 3);
  if (a.TableFile >= 0 && ::close(a.TableFile) != 0 && TzLastError == 0)
    TzLastError = platform::DosErrorFromErrno(errno);
  a.TableFile = -1;
  a.OpenState = 0;
  FreeBuffers(a);
  if (TzLastError != 0) {
    const uint16_t code = TzLastError;
    SetTzError(code, "File:  " + a.FileName + " [CloseDbf(" + a.FileName + ")]");
  }
}

void GetDbfRecord(WorkArea& a, int32_t n) {
  if (n > a.NumRecords || n <= 0) {
    SetTzError(212, "Invalid record number = " + std::to_string(n).substr(0, 6) + " (" +
                        a.FileName + ")  [GetDbfRecord]");
    return;
  }
  a.AtEof = 0;
  a.AtBof = 0;
  if (a.IsVirtual) {
    a.VfOp = 3;
    a.VfRecNo = n;
    if (VFileDispatch) VFileDispatch(a);
    return;
  }
  FlushAppends(a);
  uint16_t error = 0;
  const uint16_t len = a.RecordLen;
  if (ReadAheadAllowed(a)) {
    if (a.CacheCount == 0 || n < a.CacheFirst || n >= a.CacheFirst + a.CacheCount) {
      // Read ahead where the reading goes on in record order; a jump (a walk in key order, a
      // step back) reads the one record.
      const bool onward = a.CacheCount == 0 || n == a.CacheFirst + a.CacheCount;
      const int32_t want =
          !onward ? 1
                  : std::max<int32_t>(1, std::min<int32_t>(static_cast<int32_t>(kReadAheadBytes / len),
                                                           a.NumRecords - n + 1));
      a.Cache.resize(static_cast<size_t>(want) * len);
      size_t got = 0;
      ReadAt(a.TableFile, a.Cache.data(), a.Cache.size(),
             a.HeaderLen + static_cast<int64_t>(n - 1) * len, &error, &got);
      a.CacheFirst = n;
      a.CacheCount = static_cast<int32_t>(got / len);
      if (a.CacheCount == 0) {
        if (error == 0) error = 213;
        a.AtEof = 1;
        SetTzError(error, "File:  " + a.FileName + "  [GetDbfRecord]");
        return;
      }
    }
    std::memcpy(a.RecBuf, a.Cache.data() + static_cast<size_t>(n - a.CacheFirst) * len, len);
  } else {
    a.CacheCount = 0;
    size_t got = 0;
    ReadAt(a.TableFile, a.RecBuf, len, a.HeaderLen + static_cast<int64_t>(n - 1) * len, &error,
           &got);
    if (error == 0 && got < len) error = 213;
    if (error != 0) {
      a.AtEof = 1;
      SetTzError(error, "File:  " + a.FileName + "  [GetDbfRecord]");
      return;
    }
  }
  a.CurRecNo = n;
  TranslateRecords(false, a.OemTable != 0, a.DecodeHook, len, len, a.RecBuf);
}

void PutDbfRecord(WorkArea& a, int32_t n) {
  const bool append = n > a.NumRecords;
  const int32_t m = append ? a.NumRecords + 1 : n;
  if (a.IsVirtual) {
    a.VfOp = 8;
    a.VfRecNo = m;
    if (VFileDispatch) VFileDispatch(a);
    return;
  }
  if (append) {
    a.NumRecords = m;
    a.CurRecNo = m;
  }
  const uint16_t len = a.RecordLen;
  TranslateRecords(true, a.OemTable != 0, a.EncodeHook, len, len, a.RecBuf);
  uint16_t code = 0;
  if (append && a.Exclusive) {
    // Nobody else sees an exclusive table: appends are collected and written in blocks.
    if (!a.Pending.empty() &&
        m != a.PendingFirst + static_cast<int32_t>(a.Pending.size() / len))
      FlushAppends(a);  // reports its own failure
    if (a.Pending.empty()) a.PendingFirst = m;
    a.Pending.insert(a.Pending.end(), a.RecBuf, a.RecBuf + len);
    if (a.Pending.size() >= kReadAheadBytes) FlushAppends(a);
  } else {
    FlushAppends(a);
    code = WriteAt(a.TableFile, a.RecBuf, len, a.HeaderLen + static_cast<int64_t>(m - 1) * len);
  }
  if (code == 0 && a.CacheCount > 0 && m >= a.CacheFirst && m < a.CacheFirst + a.CacheCount)
    std::memcpy(a.Cache.data() + static_cast<size_t>(m - a.CacheFirst) * len, a.RecBuf, len);
  TranslateRecords(false, a.OemTable != 0, a.DecodeHook, len, len, a.RecBuf);
  if (append) a.OpenState = 3;
  else if (a.OpenState != 3) a.OpenState = 2;
  if (code != 0) SetTzError(code, "File:  " + a.FileName + " [Replace/Append/PutDbfRecord]");
}

void AppendDbfRecord(WorkArea& a) { PutDbfRecord(a, a.NumRecords + 1); }

void WriteDeleteFlag(WorkArea& a, int32_t n) {
  const bool append = n > a.NumRecords;
  const int32_t m = append ? a.NumRecords + 1 : n;
  if (append) {
    a.NumRecords = m;
    a.CurRecNo = m;
  }
  FlushAppends(a);
  const uint16_t code =
      WriteAt(a.TableFile, a.RecBuf, 1, a.HeaderLen + static_cast<int64_t>(m - 1) * a.RecordLen);
  if (code == 0 && a.CacheCount > 0 && m >= a.CacheFirst && m < a.CacheFirst + a.CacheCount)
    a.Cache[static_cast<size_t>(m - a.CacheFirst) * a.RecordLen] = a.RecBuf[0];
  if (append) a.OpenState = 3;
  else if (a.OpenState != 3) a.OpenState = 2;
  if (code != 0) SetTzError(code, "File:  " + a.FileName + " [DeleteRec/RecallRec]");
}

void WriteDbfProlog(WorkArea& a) {
  FlushAppends(a);
  uint16_t y, m, d, w;
  TzToday(&y, &m, &d, &w);
  size_t length = 32;
  if (IsDbase2(a.Prolog[0])) {
    a.Prolog[3] = static_cast<uint8_t>(m);
    a.Prolog[4] = static_cast<uint8_t>(d);
    a.Prolog[5] = static_cast<uint8_t>((y - 1900) % 256);
    PutLe16(a.Prolog.data() + 1, static_cast<uint16_t>(a.NumRecords));
    length = 8;
  } else {
    uint16_t error = 0;
    size_t got = 0;
    uint8_t keep[12];
    if (ReadAt(a.TableFile, keep, sizeof keep, 16, &error, &got) && got == sizeof keep)
      std::memcpy(a.Prolog.data() + 16, keep, sizeof keep);
    a.Prolog[1] = static_cast<uint8_t>((y - 1900) % 256);
    a.Prolog[2] = static_cast<uint8_t>(m);
    a.Prolog[3] = static_cast<uint8_t>(d);
    PutLe32(a.Prolog.data() + 4, static_cast<uint32_t>(a.NumRecords));
  }
  TzLastError = WriteAt(a.TableFile, a.Prolog.data(), length, 0);
  if (TzLastError != 0 && TzReportOnError) ReportTzError();
}

void UpdateDbfHeader(WorkArea& a) {
  TzLastError = 0;
  if (a.IsVirtual) return;
  FlushAppends(a);
  if (a.OpenState == 2 || a.OpenState == 3) {
    WriteHeaderBack(a, a.OpenState == 3);
    a.OpenState = 1;
    if (TzLastError == 0) FlushFile(a.TableFile);
  }
}

void CreateDbf(WorkArea& a, const std::string& name, const std::vector<DbfFieldDef>& fields) {
  const size_t n = fields.size();
  bool memo = false;
  a = WorkArea{};
  if (n == 0 || n > 255) {
    SetTzError(211, "Invalid dBASE field definition [CreateDBF]");
    return;
  }
  a.NumFields = static_cast<uint8_t>(n);
  const uint16_t headerLen = static_cast<uint16_t>(32 * n + 33);
  std::vector<uint8_t> header(headerLen, 0);
  header[headerLen - 1] = 0x0D;
  PutLe16(header.data() + 8, headerLen);
  uint32_t recordLen = 1;
  bool bad = false;
  for (size_t i = 0; i < n && !bad; ++i) {
    const DbfFieldDef& f = fields[i];
    const char type = TzCharUpper(f.Type);
    if (std::strchr("BCDFGLMNP", type) == nullptr || type == 0) {
      bad = true;
      break;
    }
    if (type == 'B' || type == 'G' || type == 'M' || type == 'P') memo = true;
    const std::string fname = AllTrim(f.Name).substr(0, 10);
    if (fname.empty()) {
      bad = true;
      break;
    }
    uint8_t length = f.Length;
    if (type == 'C' || type == 'F' || type == 'N') {
      if (length == 0) {
        bad = true;
        break;
      }
    } else if (type == 'D') {
      length = 8;
    } else if (type == 'L') {
      length = 1;
    } else {
      length = 10;
    }
    const uint8_t decimals = (type == 'N' || type == 'F') ? f.Decimals : 0;
    uint8_t* slot = header.data() + 32 + 32 * i;
    const std::string upper = TzUpperCase(fname);
    std::memcpy(slot, upper.data(), upper.size());
    slot[11] = static_cast<uint8_t>(type);
    slot[16] = length;
    slot[17] = decimals;
    recordLen += length;
  }
  if (bad || recordLen > 65535) {
    SetTzError(211, "Invalid dBASE field definition [CreateDBF]");
    return;
  }
  a.HasMemo = memo ? 1 : 0;
  a.RecordLen = static_cast<uint16_t>(recordLen);
  a.HeaderLen = static_cast<int16_t>(headerLen);
  header[0] = memo ? NewMemoVersion : 0x03;
  PutLe16(header.data() + 10, a.RecordLen);
  a.FileName = AllTrim(DefaultExtension(name, "DBF"));
  std::memcpy(a.Prolog.data(), header.data(), 32);
  uint16_t error = 0;
  a.TableFile = platform::OpenWithFileMode(FindFileNoCase(a.FileName), platform::kModeReadWriteDenyAll,
                                           true, &error);
  if (a.TableFile < 0 || (error = WriteAt(a.TableFile, header.data(), header.size(), 0)) != 0) {
    CloseFileOf(a);
    SetTzError(error, "Error writing " + name + ". [CreateDbf]");
    return;
  }
  a.Exclusive = 1;
  a.OpenState = 3;
  a.NumRecords = 0;
  a.LastUpdate = TodayStamp();
  CloseDbf(a);
  if (memo && TzLastError == 0)
    MakeMemoFile(ForceExtension(a.FileName, MemoFileExt(NewMemoVersion)), NewMemoVersion,
                 MemoBlockSize, "CreateDbf()");
}

std::string MemoFileExt(uint8_t version) {
  if (!IsDbfVersion(version)) version = NewMemoVersion;
  return version == 0xF5 ? "FPT" : "DBT";
}

void MakeMemoFile(const std::string& nameIn, uint8_t version, uint16_t blockSize,
                  const std::string& tag) {
  const std::string name = DefaultExtension(nameIn, MemoFileExt(version));
  uint16_t error = 0;
  const int fd = platform::OpenWithFileMode(FindFileNoCase(name), 2, true, &error);
  if (fd < 0) {
    SetTzError(error, "Cannot create memo file " + name + " [" + tag + "]");
    return;
  }
  std::vector<uint8_t> bytes;
  if (version == 0x83) {
    bytes.assign(513, 0);
    bytes[0] = 0x01;
    bytes[512] = 0x1A;
  } else if (version == 0xF5) {
    bytes.assign(512, 0);
    const uint32_t next = 511u / (blockSize ? blockSize : 1) + 1;
    bytes[0] = static_cast<uint8_t>(next >> 24);
    bytes[1] = static_cast<uint8_t>(next >> 16);
    bytes[2] = static_cast<uint8_t>(next >> 8);
    bytes[3] = static_cast<uint8_t>(next);
    bytes[6] = static_cast<uint8_t>(blockSize >> 8);
    bytes[7] = static_cast<uint8_t>(blockSize);
  } else {
    bytes.assign(24, 0);
    PutLe32(bytes.data(), 1);
    const std::string base = FileBaseName(name).substr(0, 8);
    std::memcpy(bytes.data() + 8, base.data(), base.size());
    bytes[18] = 0x02;
    bytes[19] = 0x01;
    PutLe16(bytes.data() + 20, blockSize);
  }
  error = WriteAt(fd, bytes.data(), bytes.size(), 0);
  if (::close(fd) != 0 && error == 0) error = platform::DosErrorFromErrno(errno);
  if (error != 0) SetTzError(error, name + " [" + tag + "]");
}

void TranslateRecords(bool toOem, bool translate, RecordHook hook, uint32_t total,
                      uint16_t recordLen, uint8_t* buffer) {
  if (!translate && hook == nullptr) return;
  if (recordLen < 2) return;
  const uint8_t* table = toOem ? Bytes().toOem : Bytes().toAnsi;
  const uint32_t records = total / recordLen;
  for (uint32_t r = 0; r < records; ++r) {
    uint8_t* bytes = buffer + static_cast<size_t>(r) * recordLen + 1;
    const uint16_t n = static_cast<uint16_t>(recordLen - 1);
    if (toOem) {
      if (translate)
        for (uint16_t i = 0; i < n; ++i) bytes[i] = table[bytes[i]];
      if (hook) hook(bytes, n);
    } else {
      if (hook) hook(bytes, n);
      if (translate)
        for (uint16_t i = 0; i < n; ++i) bytes[i] = table[bytes[i]];
    }
  }
}

void FlushFile(int fd) {
  if (platform::SyncFile(fd) != 0) SetTzError(platform::DosErrorFromErrno(errno), "Unable to flush file [FlushFile]");
}

std::string DbfShortName(const WorkArea& a) {
  std::string s = TzShortPathName(a.FileName);
  if (a.OemTable) s = TzAnsiToOem(s);
  size_t cut = s.find_last_of("\\/");
  if (cut != std::string::npos) s = s.substr(cut + 1);
  cut = s.rfind(':');
  if (cut != std::string::npos) s = s.substr(cut + 1);
  return s.substr(0, 12);
}

uint32_t SwapLong(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

uint16_t SwapWord(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

}  // namespace qir8::dbf
