// Raw access to the table file of the current area: text search over whole blocks of records,
// and reading or writing one field of any record without touching the record image.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "dbf/core/commands.h"
#include "dbf/core/engine.h"
#include "dbf/core/record_layer.h"
#include "dbf/core/text_utils.h"
#include "platform/file_io.h"
#include "platform/locks.h"

namespace qir8::dbf {

void (*SearchProc)() = nullptr;
uint16_t PeekCacheSize = 0;
uint8_t SearchField = 0;
uint8_t SearchAccepted = 0;

namespace {

constexpr int32_t kSearchBlock = 65520;

struct PeekCache {
  std::vector<uint8_t> bytes;
  std::string alias;
  int32_t first = 0;
  int32_t count = 0;
  bool exists = false;
} g_cache;

// The field holding record offset o (0 when o is the delete flag).
uint8_t FieldAtOffset(const WorkArea& a, uint32_t o) {
  uint8_t f = 0;
  for (size_t i = 0; i < a.Fields.size(); ++i)
    if (a.Fields[i].Offset <= o) f = static_cast<uint8_t>(i + 1);
  return f;
}

}  // namespace

void FreePeekCache() { g_cache = PeekCache{}; }

void FreePeekCacheOf(const std::string& alias) {
  if (g_cache.exists && g_cache.alias == alias) FreePeekCache();
}

void UpdatePeekCache() {
  WorkArea* a = Current();
  if (a == nullptr || !g_cache.exists || g_cache.alias != a->Alias) return;
  if (a->CurRecNo < g_cache.first || a->CurRecNo >= g_cache.first + g_cache.count) return;
  // The cache holds raw (stored) bytes.
  std::vector<uint8_t> raw(a->RecBuf, a->RecBuf + a->RecordLen);
  TranslateRecords(true, a->OemTable != 0, a->EncodeHook, a->RecordLen, a->RecordLen, raw.data());
  std::memcpy(g_cache.bytes.data() + static_cast<size_t>(a->CurRecNo - g_cache.first) * a->RecordLen,
              raw.data(), a->RecordLen);
}

uint8_t Search(const std::string& text, uint8_t* field, bool fromTop) {
  if (NoTableInUse("Search")) return 0;
  WorkArea& a = *Current();
  if (a.IsVirtual) {
    SetTzError(1100, "Operation cannot be used on virtual files. [Search]");
    return 0;
  }
  if (TzTrimRight(text).empty()) return 0;
  const std::string pattern = TzUpperCase(text);
  uint8_t wanted = *field;
  if (wanted > a.NumFields) wanted = 0;
  *field = 0;
  SearchAccepted = 0;
  const uint16_t len = a.RecordLen;
  const int32_t perBlock = std::max<int32_t>(1, (SearchProc ? kSearchBlock / 2 : kSearchBlock) / len);
  const int32_t startRec = a.CurRecNo;
  const int32_t first0 = fromTop ? 1 : a.CurRecNo + 1;
  std::vector<uint8_t> block(static_cast<size_t>(perBlock) * len);
  const uint16_t plen = static_cast<uint16_t>(std::min<size_t>(pattern.size(), 65535));
  for (int32_t first = first0; first <= a.NumRecords; first += perBlock) {
    const int32_t want = std::min(perBlock, a.NumRecords - first + 1);
    TzLastError = 0;
    const int32_t n = ReadRawRecords(a, first, want, block.data());
    if (n <= 0) break;
    const uint32_t bytes = static_cast<uint32_t>(n) * len;
    TranslateRecords(false, a.OemTable != 0, a.DecodeHook, bytes, len, block.data());
    uint32_t pos = 0;
    while (pos < bytes) {
      const uint32_t rest = bytes - pos;
      const int hit = PosNoCase(pattern.data(), reinterpret_cast<const char*>(block.data() + pos),
                                plen, static_cast<uint16_t>(std::min<uint32_t>(rest, 65535)));
      if (hit == 0) {
        if (rest > 65535) {
          pos += 65535 - plen + 1;
          continue;
        }
        break;
      }
      const uint32_t p = pos + static_cast<uint32_t>(hit - 1);
      const int32_t r = first + static_cast<int32_t>(p / len);
      const uint32_t o = p % len;
      const uint8_t f = FieldAtOffset(a, o);
      bool candidate = f != 0;
      if (candidate) {
        const DbfFieldEntry& fe = a.Fields[f - 1];
        if (o + plen > static_cast<uint32_t>(fe.Offset) + fe.Length || fe.Type == 'M' ||
            (wanted != 0 && f != wanted))
          candidate = false;
      }
      if (candidate) {
        if (r > RecCount()) return 0;
        GO(r);
        if (TzLastError != 0) return 0;
        bool accept = RecordVisible();
        if (accept && SearchProc) {
          SearchField = f;
          SearchProc();
          accept = SearchAccepted != 0;
        }
        if (accept) {
          *field = f;
          return f;
        }
        if (SearchAccepted) return 0;
      }
      pos = p + plen;
    }
  }
  if (startRec >= 1 && startRec <= a.NumRecords && a.CurRecNo != startRec) GO(startRec);
  return 0;
}

std::string Peek(uint8_t field, int32_t n) {
  if (NoTableInUse("Peek")) return {};
  WorkArea& a = *Current();
  if (a.IsVirtual) {
    SetTzError(1100, "Operation cannot be used on virtual files. [Peek]");
    return {};
  }
  if (n <= 0 || field > a.NumFields || n > a.NumRecords) return {};
  const uint16_t offset = field == 0 ? 0 : a.Fields[field - 1].Offset;
  const uint16_t length = field == 0 ? 1 : a.Fields[field - 1].Length;
  if (g_cache.exists && g_cache.alias != a.Alias) FreePeekCache();
  const std::string detail = "DBF: " + a.FileName + " [Peek(" + NumText(field) + "," + NumText(n) + ")]";
  if (PeekCacheSize == 0) {
    FlushAppends(a);
    std::string out(length, ' ');
    const ssize_t got = platform::ReadAt(a.TableFile, out.data(), length,
                                a.HeaderLen + static_cast<int64_t>(n - 1) * a.RecordLen + offset);
    if (got != length) {
      SetTzError(got < 0 ? platform::DosErrorFromErrno(errno) : 100, detail);
      return {};
    }
    return out;
  }
  if (!(g_cache.exists && n >= g_cache.first && n < g_cache.first + g_cache.count)) {
    const int32_t capacity = std::min<int32_t>(std::min<int32_t>(PeekCacheSize, 65520) / a.RecordLen,
                                               a.NumRecords);
    if (capacity < 1) {
      SetTzError(217, "Insufficient memory for cache [Peek]");
      return {};
    }
    const int32_t count = std::min(capacity, a.NumRecords - n + 1);
    g_cache.bytes.assign(static_cast<size_t>(count) * a.RecordLen, 0);
    TzLastError = 0;
    const int32_t got = ReadRawRecords(a, n, count, g_cache.bytes.data());
    if (got <= 0) {
      FreePeekCache();
      SetTzError(TzLastError ? TzLastError : 100, detail);
      return {};
    }
    g_cache.exists = true;
    g_cache.alias = a.Alias;
    g_cache.first = n;
    g_cache.count = got;
  }
  const uint8_t* rec = g_cache.bytes.data() + static_cast<size_t>(n - g_cache.first) * a.RecordLen;
  return std::string(reinterpret_cast<const char*>(rec + offset), length);
}

void Poke(const std::string& text, uint8_t field, int32_t n) {
  if (NoTableInUse("Poke")) return;
  WorkArea& a = *Current();
  const std::string context =
      ("[Poke(" + text + "," + NumText(field) + "," + NumText(n) + ")]").substr(0, 100);
  if (a.IsVirtual) {
    SetTzError(1100, "Operation cannot be used on virtual files." + context);
    return;
  }
  const bool inList = std::find(a.LockList.begin(), a.LockList.end(), n) != a.LockList.end();
  if (!(LockingOn == 0 || a.Exclusive || a.LockState == 1 || (a.LockState != 2 && inList))) {
    SetTzError(1200, "Record not locked " + context);
    return;
  }
  if (n <= 0 || field > a.NumFields || n > a.NumRecords) return;
  const uint16_t offset = field == 0 ? 0 : a.Fields[field - 1].Offset;
  const size_t length = field == 0 ? 1 : std::min<size_t>(text.size(), a.Fields[field - 1].Length);
  if (length == 0 || text.empty()) return;
  const int64_t pos = a.HeaderLen + static_cast<int64_t>(n - 1) * a.RecordLen + offset;
  FlushAppends(a);
  const ssize_t w = platform::WriteAt(a.TableFile, text.data(), length, pos);
  TzLastError = w < 0 ? platform::DosErrorFromErrno(errno) : 0;
  if (TzLastError == 0 && static_cast<size_t>(w) < length) {
    SetTzError(101, context);
  } else if (TzLastError != 0) {
    SetTzError(TzLastError, context);
  }
  if (w > 0) {
    if (g_cache.exists && g_cache.alias == a.Alias && n >= g_cache.first &&
        n < g_cache.first + g_cache.count)
      std::memcpy(g_cache.bytes.data() + static_cast<size_t>(n - g_cache.first) * a.RecordLen + offset,
                  text.data(), static_cast<size_t>(w));
    if (a.CacheCount > 0 && n >= a.CacheFirst && n < a.CacheFirst + a.CacheCount)
      std::memcpy(a.Cache.data() + static_cast<size_t>(n - a.CacheFirst) * a.RecordLen + offset,
                  text.data(), static_cast<size_t>(w));
  }
}

}  // namespace qir8::dbf
