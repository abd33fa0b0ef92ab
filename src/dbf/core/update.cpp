// Changing the table of the current area: append, replace, delete marks and pack.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "dbf/core/commands.h"
#include "dbf/core/engine.h"
#include "dbf/core/record_layer.h"
#include "platform/file_io.h"
#include "platform/locks.h"

namespace qir8::dbf {

uint8_t ConfirmPack = 0;

namespace {

void ReportLeft() { ReportLeftError(); }

// Writes the kept records of the table verbatim into a new file beside it and puts that file in
// its place: the old file stays whole until the new one is complete. Returns 0 or the I/O code;
// *kept receives the number of records kept, *removed whether any record was dropped.
uint16_t RewriteWithoutDeleted(WorkArea& a, int32_t* kept, bool* removed) {
  if (const uint16_t code = FlushAppends(a)) return code;
  const std::string dir = a.FileName.substr(0, a.FileName.find_last_of('/') + 1);
  std::string temp = (dir.empty() ? std::string("./") : dir) + ".packXXXXXX";
  const int out = ::mkstemp(temp.data());
  if (out < 0) return platform::DosErrorFromErrno(errno);
  auto fail = [&](uint16_t code) {
    ::close(out);
    ::unlink(temp.c_str());
    return code;
  };
  struct stat st {};
  if (fstat(a.TableFile, &st) == 0) (void)::fchmod(out, st.st_mode & 07777);
  if (platform::ApplyShareMode(out, 18) != 0) return fail(32);
  std::vector<uint8_t> header(static_cast<size_t>(a.HeaderLen));
  ssize_t got = platform::ReadAt(a.TableFile, header.data(), header.size(), 0);
  if (got != static_cast<ssize_t>(header.size())) return fail(got < 0 ? platform::DosErrorFromErrno(errno) : 100);
  const uint16_t len = a.RecordLen;
  const int32_t perBlock = std::max<int32_t>(1, (256 * 1024) / len);
  std::vector<uint8_t> block(static_cast<size_t>(perBlock) * len);
  std::vector<uint8_t> outBlock;
  outBlock.reserve(block.size());
  int64_t outPos = a.HeaderLen;
  int32_t k = 0;
  *removed = false;
  for (int32_t first = 1; first <= a.NumRecords; first += perBlock) {
    const int32_t want = std::min(perBlock, a.NumRecords - first + 1);
    TzLastError = 0;
    const int32_t n = ReadRawRecords(a, first, want, block.data());
    if (n < want) return fail(TzLastError ? TzLastError : 100);
    outBlock.clear();
    for (int32_t i = 0; i < n; ++i) {
      const uint8_t* rec = block.data() + static_cast<size_t>(i) * len;
      if (rec[0] == '*') {
        *removed = true;
        continue;
      }
      outBlock.insert(outBlock.end(), rec, rec + len);
      ++k;
    }
    if (!outBlock.empty()) {
      const ssize_t w = platform::WriteAt(out, outBlock.data(), outBlock.size(), outPos);
      if (w != static_cast<ssize_t>(outBlock.size())) return fail(w < 0 ? platform::DosErrorFromErrno(errno) : 101);
      outPos += w;
    }
  }
  const uint8_t eof = 0x1A;
  if (platform::WriteAt(out, &eof, 1, outPos) != 1) return fail(101);
  // Prolog: count and today's date.
  uint16_t y, m, d, w;
  TzToday(&y, &m, &d, &w);
  if (IsDbase2(header[0])) {
    header[1] = static_cast<uint8_t>(k);
    header[2] = static_cast<uint8_t>(k >> 8);
    header[3] = static_cast<uint8_t>(m);
    header[4] = static_cast<uint8_t>(d);
    header[5] = static_cast<uint8_t>((y - 1900) % 256);
  } else {
    header[1] = static_cast<uint8_t>((y - 1900) % 256);
    header[2] = static_cast<uint8_t>(m);
    header[3] = static_cast<uint8_t>(d);
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(k) >> (8 * i));
  }
  if (platform::WriteAt(out, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size()))
    return fail(101);
  if (platform::SyncFile(out) != 0) return fail(platform::DosErrorFromErrno(errno));
  if (platform::RenameFile(temp, a.FileName) != 0) return fail(platform::DosErrorFromErrno(errno));
  platform::CloseFile(a.TableFile);
  a.TableFile = out;
  std::memcpy(a.Prolog.data(), header.data(), std::min<size_t>(32, header.size()));
  DropReadAhead(a);
  *kept = k;
  return 0;
}

}  // namespace

void Append() {
  TzLastError = 0;
  if (NoTableInUse("Append")) return;
  WorkArea& a = *Current();
  if (!a.Exclusive && LockingOn && a.LockState != 1 && a.LockState != 2) {
    SetTzError(5, "File must be locked to append: " + a.FileName + " [APPEND]");
    return;
  }
  RefreshRecCount();
  ImageToRecord();
  const bool idx = IndexActive();
  if (idx && IX().SetLockSemaphore) IX().SetLockSemaphore(true);
  AppendDbfRecord(a);
  RecordToImage();
  if (idx) {
    if (IX().AppendNewKey) IX().AppendNewKey();
    if (IX().SetLockSemaphore) IX().SetLockSemaphore(false);
  }
  a.AtEof = 0;
  a.AtBof = 0;
  ReportLeft();
  NotifyMove();
}

void Replace() {
  TzLastError = 0;
  if (NoTableInUse("Replace")) return;
  WorkArea& a = *Current();
  if (a.CurRecNo < 1) {
    SetTzError(212, Quoted(a) + " is empty." + " [REPLACE]");
    return;
  }
  if (a.CurRecNo > a.NumRecords) {
    SetTzError(212, Quoted(a) + " is at EOF." + " [REPLACE]");
    return;
  }
  const bool keyed = IndexActive();
  if (!a.Exclusive && LockingOn && a.LockState != 1 && !IsLocked(a.CurRecNo)) {
    SetTzError(1200, "Record #" + std::to_string(a.CurRecNo) + " in " + a.FileName + " [REPLACE]");
    return;
  }
  if (keyed && !a.IsVirtual) {
    if (a.SwapBuffer.size() < a.RecordImageSize) {
      SetTzError(254, a.FileName + " " + "Swap-buffer NIL." + " [REPLACE]");
      return;
    }
    if (IX().SetLockSemaphore) IX().SetLockSemaphore(true);
    std::memcpy(a.SwapBuffer.data(), a.RecordImage, a.RecordImageSize);
    GetDbfRecord(a, a.CurRecNo);
    if (TzLastError != 0) {
      if (IX().SetLockSemaphore) IX().SetLockSemaphore(false);
      return;
    }
    RecordToImage();
    if (IX().PrepareUpdate) IX().PrepareUpdate();
    std::memcpy(a.RecordImage, a.SwapBuffer.data(), a.RecordImageSize);
  }
  ImageToRecord();
  PutDbfRecord(a, a.CurRecNo);
  RecordToImage();
  UpdatePeekCache();
  if (keyed) {
    if (IX().CompareKeys) IX().CompareKeys();
    if (IX().SetLockSemaphore) IX().SetLockSemaphore(false);
  }
  ReportLeft();
  NotifyMove();
}

void DeleteRec() {
  TzLastError = 0;
  if (NoTableInUse("DeleteRec")) return;
  WorkArea& a = *Current();
  if (!a.Exclusive && LockingOn && a.LockState != 1 &&
      (a.LockState == 2 || !IsLocked(a.CurRecNo))) {
    SetTzError(1200, a.FileName + " " + "Record not locked " + "[DeleteRec]");
    return;
  }
  if (a.CurRecNo < 1 || a.CurRecNo > a.NumRecords) return;
  if (a.IsVirtual) {
    a.VfOp = 2;
    if (VFileDispatch) VFileDispatch(a);
    return;
  }
  a.RecordImage[0] = 1;
  a.RecBuf[0] = '*';
  WriteDeleteFlag(a, a.CurRecNo);
  UpdatePeekCache();
}

void RecallRec() {
  TzLastError = 0;
  if (NoTableInUse("RecallRec")) return;
  WorkArea& a = *Current();
  if (!a.Exclusive && LockingOn && a.LockState != 1 &&
      (a.LockState == 2 || !IsLocked(a.CurRecNo))) {
    SetTzError(1200, "Record not locked [RecallRec]");
    return;
  }
  RefreshRecCount();
  if (a.CurRecNo < 1 || a.CurRecNo > a.NumRecords) {
    SetTzError(1103, a.FileName + " at EOF [RecallRec]");
    return;
  }
  if (a.IsVirtual) {
    a.VfOp = 9;
    if (VFileDispatch) VFileDispatch(a);
    return;
  }
  a.RecordImage[0] = 0;
  a.RecBuf[0] = ' ';
  WriteDeleteFlag(a, a.CurRecNo);
  UpdatePeekCache();
}

bool Pack() {
  TzLastError = 0;
  if (NoTableInUse("Pack")) return false;
  WorkArea& a = *Current();
  if (a.NumRecords == 0) return true;
  bool reopened = false;
  bool answer = false;
  auto finish = [&]() {
    if (reopened) {
      const uint16_t code = ReopenTable(false);
      if (code != 0) {
        SetTzError(code, "Cannot re-open database sharable. " + a.FileName + " [Pack]");
        return answer;
      }
    }
    NotifyMove();
    return answer;
  };
  if (!a.Exclusive && !a.IsVirtual) {
    if (ReopenTable(true) != 0) return finish();
    reopened = true;
  }
  if (ConfirmPack && !TzConfirm("PACK " + a.FileName)) return finish();
  if (a.IsVirtual) {
    a.VfOp = 5;
    if (VFileDispatch) VFileDispatch(a);
    return true;
  }
  std::function<void()> relation = std::move(a.RelationProc);
  a.RelationProc = nullptr;
  if (a.OpenState == 2 || a.OpenState == 3) UpdateDbfHeader(a);
  int32_t kept = 0;
  bool removed = false;
  const uint16_t code = RewriteWithoutDeleted(a, &kept, &removed);
  a.RelationProc = std::move(relation);
  if (code != 0) {
    SetTzError(code, "Error packing " + a.FileName);
    return false;
  }
  a.NumRecords = kept;
  a.OpenState = 1;
  if (kept > 0) {
    GetDbfRecord(a, 1);
    if (TzLastError != 0) return finish();
    RecordToImage();
    a.CurRecNo = 1;
    a.AtEof = a.AtBof = 0;
  } else {
    ClearRecord();
    a.AtEof = a.AtBof = 1;
    a.CurRecNo = 0;
  }
  if (removed) FreePeekCacheOf(a.Alias);
  if (a.HasMemo && MemoHooks.PackMemofile) {
    MemoHooks.PackMemofile();
    if (TzLastError != 0) return finish();
  }
  if (IndexActive() && IX().Reindex) IX().Reindex();
  answer = true;
  return finish();
}

}  // namespace qir8::dbf
