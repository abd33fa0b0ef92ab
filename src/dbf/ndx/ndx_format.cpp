// Block 0 and node images of index files, expression normalisation, IndexInfo, and the order
// table of the work areas.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "dbf/core/commands.h"
#include "dbf/core/engine.h"
#include "dbf/core/file_utils.h"
#include "dbf/core/text_utils.h"
#include "dbf/core/work_area.h"
#include "dbf/expr/expr_support.h"
#include "dbf/ndx/ndx_index.h"
#include "dbf/ndx/ndx_internal.h"
#include "platform/file_io.h"
#include "platform/locks.h"

namespace qir8::dbf {

namespace {

uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
void PutI16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

std::array<AreaIndexState, kIndexAreas + 2> gAreas;

}  // namespace

uint8_t FoundFlag = 0;
uint8_t ExactFlag = 0;
uint8_t CurrentSlot = 1;
uint32_t SemaphoreLockWaitMs = 10000;
uint32_t WriterWaitSeconds = 100;
int LastBuildRuns = 0;

const std::string KeyMakerMarker = "USERDEFINEDKEYMAKERWASUSEDTOBUILDTHISINDEX";

void PackAnchor(const IndexAnchor& a, uint8_t* out) {
  PutU32(out, a.Root);
  PutU32(out + 4, a.NextFree);
  out[8] = a.Reserved8;
  out[9] = static_cast<uint8_t>(a.KeyType);
  out[10] = a.Reserved10[0];
  out[11] = a.Reserved10[1];
  PutI16(out + 12, a.KeyLength);
  PutI16(out + 14, a.MaxKeys);
  PutI16(out + 16, a.NumericFlag);
  PutI16(out + 18, a.EntryLength);
  std::memcpy(out + 20, a.Reserved20, 3);
  out[23] = a.Unique;
}

IndexAnchor UnpackAnchor(const uint8_t* in) {
  IndexAnchor a;
  a.Root = GetU32(in);
  a.NextFree = GetU32(in + 4);
  a.Reserved8 = in[8];
  a.KeyType = static_cast<char>(in[9]);
  a.Reserved10[0] = in[10];
  a.Reserved10[1] = in[11];
  a.KeyLength = GetI16(in + 12);
  a.MaxKeys = GetI16(in + 14);
  a.NumericFlag = GetI16(in + 16);
  a.EntryLength = GetI16(in + 18);
  std::memcpy(a.Reserved20, in + 20, 3);
  a.Unique = in[23];
  return a;
}

void IndexGeometry(int keyLength, int16_t* entryLength, int16_t* maxKeys) {
  int e = keyLength + 8 + (4 - keyLength % 4) % 4;
  *entryLength = static_cast<int16_t>(e);
  *maxKeys = static_cast<int16_t>(e > 0 ? 504 / e : 0);
}

uint16_t IndexNode::Count() const { return static_cast<uint16_t>(Bytes[0] | (Bytes[1] << 8)); }
void IndexNode::SetCount(uint16_t count) {
  Bytes[0] = static_cast<uint8_t>(count);
  Bytes[1] = static_cast<uint8_t>(count >> 8);
  Bytes[2] = 0;
  Bytes[3] = 0;
}
uint32_t IndexNode::Child(int i, int entryLength) const { return GetU32(Entry(i, entryLength)); }
uint32_t IndexNode::RecNo(int i, int entryLength) const { return GetU32(Entry(i, entryLength) + 4); }
void IndexNode::SetChild(int i, int entryLength, uint32_t block) { PutU32(Entry(i, entryLength), block); }
void IndexNode::SetRecNo(int i, int entryLength, uint32_t rec) { PutU32(Entry(i, entryLength) + 4, rec); }

int IndexDescriptor::Compare(const uint8_t* a, const uint8_t* b) const {
  if (Anchor.KeyType == 'C') {
    int c = CountedCompare(a, b, static_cast<std::size_t>(Anchor.KeyLength));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  double x, y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  return CompareDoubles(&x, &y);
}

std::string NormaliseIndexExpr(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    char c = text[i];
    if (c == ' ' || c == '\t') {
      std::size_t j = i;
      while (j < n && (text[j] == ' ' || text[j] == '\t')) ++j;
      // A blank between two name or number characters separates two words ("A .AND. B").
      if (!out.empty() && j < n && IsNameChar(out.back()) && IsNameChar(text[j])) out += ' ';
      i = j;
      continue;
    }
    if (c == '\'' || c == '"') {
      std::size_t close = text.find(c, i + 1);
      std::string body = text.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      char quote = (c == '\'' && body.find('"') != std::string::npos) ? '\'' : '"';
      out += quote;
      out += body;
      if (close != std::string::npos) {
        out += quote;
        i = close + 1;
      } else {
        i = n;
      }
      continue;
    }
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    ++i;
  }
  return out;
}

AreaIndexState& AreaState(int area) {
  if (area < 1 || area > kIndexAreas) return gAreas[kIndexAreas + 1];
  return gAreas[area];
}
AreaIndexState& CurrentState() { return AreaState(CurrentArea); }

IndexDescriptor* OrderInSlot(int area, int slot) {
  if (slot < 1 || slot > kMaxIndexSlots) return nullptr;
  return AreaState(area).Slots[slot].get();
}

bool NaturalOrder(int area) { return AreaState(area).Natural; }

uint64_t FileBlockCount(int fd) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return 0;
  uint64_t size = static_cast<uint64_t>(st.st_size);
  // A block the file's end cuts counts: it is a node of the file whose read comes up short (error
  // 100), not a node number the file does not hold (error 222).
  return size > kIndexBlockSize ? (size + kIndexBlockSize - 1) / kIndexBlockSize : 1;
}

bool ReadNode(IndexDescriptor& d, uint32_t block, IndexNode* node) {
  ssize_t got = platform::ReadAt(d.Fd, node->Bytes.data(), kIndexBlockSize, static_cast<off_t>(block) * kIndexBlockSize);
  if (got != kIndexBlockSize) {
    SetTzError(100, "Error reading index file: " + d.FileName + " [SeekAndRead]");
    return false;
  }
  node->Bytes[2] = 0;
  node->Bytes[3] = 0;
  int count = node->Count();
  // A leaf holds at most max keys entries; an interior node also its trailing child.
  if (count > d.Anchor.MaxKeys) {
    SetTzError(222, "Node " + std::to_string(block) + " holds " + std::to_string(count) +
                        " keys, more than fit: " + d.FileName + " [SeekAndRead]");
    return false;
  }
  return true;
}

bool WriteNode(IndexDescriptor& d, uint32_t block, IndexNode& node) {
  node.Bytes[2] = 0;
  node.Bytes[3] = 0;
  for (auto& level : d.Path) {
    if (level.Block == block) level.Node = node;
  }
  ssize_t put = platform::WriteAt(d.Fd, node.Bytes.data(), kIndexBlockSize, static_cast<off_t>(block) * kIndexBlockSize);
  if (put != kIndexBlockSize) {
    SetTzError(101, "Error writing index file: " + d.FileName + " [SeekAndWrite]");
    return false;
  }
  if (block >= d.FileBlocks) d.FileBlocks = block + 1;
  return true;
}

std::string AnchorTableName() {
  WorkArea* a = Current();
  if (a == nullptr) return std::string();
  std::string dir, base, ext;
  SplitPath(a->FileName, &dir, &base, &ext);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  std::string name = base + ext;
  if (a->OemTable) name = TzAnsiToOem(name);
  return name.substr(0, 12);
}

bool WriteAnchorNode(IndexDescriptor& d) {
  uint8_t block[kIndexBlockSize] = {};
  PackAnchor(d.Anchor, block);
  WorkArea* a = Current();
  std::string expr = d.Expression.substr(0, 100);
  if (a != nullptr && a->OemTable) expr = TzAnsiToOem(expr);
  std::memcpy(block + 24, expr.data(), expr.size());
  uint32_t count = a ? static_cast<uint32_t>(a->NumRecords) : 0;
  PutU32(block + 488, ~count);
  PutU32(block + 492, count);
  std::string table = AnchorTableName();
  std::memcpy(block + 496, table.data(), table.size());
  if (platform::WriteAt(d.Fd, block, kIndexBlockSize, 0) != kIndexBlockSize) {
    SetTzError(101, "Error writing index file:  " + d.FileName + " [WriteAnchorNode]");
    return false;
  }
  d.AnchorChanged = false;
  return true;
}

bool RereadAnchor(IndexDescriptor& d) {
  uint8_t bytes[24];
  if (platform::ReadAt(d.Fd, bytes, 24, 0) != 24) {
    SetTzError(100, "Error reading index file:  " + d.FileName + " [ReadAnchorNodes]");
    return false;
  }
  IndexAnchor fresh = UnpackAnchor(bytes);
  d.FileBlocks = FileBlockCount(d.Fd);
  if (fresh.Root < 1 || fresh.Root >= d.FileBlocks || fresh.KeyLength != d.Anchor.KeyLength ||
      fresh.EntryLength != d.Anchor.EntryLength || fresh.MaxKeys != d.Anchor.MaxKeys) {
    SetTzError(222, "Corrupted anchor of index file:  " + d.FileName + " [ReadAnchorNodes]");
    return false;
  }
  d.Anchor = fresh;
  return true;
}

void ReadAnchorNodes() {
  AreaIndexState& s = CurrentState();
  for (int slot = 1; slot <= kMaxIndexSlots; ++slot) {
    if (s.Slots[slot] && !RereadAnchor(*s.Slots[slot])) return;
  }
}

std::string ResolveIndexName(const std::string& name) {
  std::string full = DefaultExtension(name, "NDX");
  if (full.find_first_of("/\\:") == std::string::npos) {
    if (WorkArea* a = Current()) {
      std::string dir, base, ext;
      SplitPath(a->FileName, &dir, &base, &ext);
      full = dir + full;
    }
  }
  return FindFileNoCase(full);
}

IndexOptions SplitIndexOptions(const std::string& text) {
  IndexOptions o;
  // Option words are found without regard to case; the file name keeps its own.
  std::string upper = TzUpperCase(text);
  std::string name = text;
  auto take = [&](const std::string& word) {
    bool found = false;
    std::size_t from = 0;
    for (;;) {
      std::size_t at = upper.find(word, from);
      if (at == std::string::npos) break;
      std::size_t after = at + word.size();
      bool partOfName = after < upper.size() &&
                        (std::isalnum(static_cast<unsigned char>(upper[after])) || upper[after] == '\\' ||
                         upper[after] == '_' || static_cast<unsigned char>(upper[after]) >= 0xC0);
      if (partOfName) {
        from = at + 1;
        continue;
      }
      upper.erase(at, word.size());
      name.erase(at, word.size());
      found = true;
    }
    return found;
  };
  o.Unique = take(" UNIQUE");
  o.Soundex = take(" SOUNDEX");
  o.Descending = take(" DESCENDING");
  o.NoCache = take(" NOCACHE");
  o.Name = AllTrim(name);
  return o;
}

bool IndexInfo(const std::string& fileName, IndexInfoRecord* info) {
  if (AllTrim(fileName).empty()) {
    SetTzError(220, "Error reading index file: \n\r[IndexInfo(<>," + fileName + ")]");
    return false;
  }
  std::string name = ResolveIndexName(AllTrim(fileName));
  uint16_t err = 0;
  int fd = platform::OpenWithFileMode(name, platform::kModeReadWriteDenyNone, false, &err);
  if (fd < 0 && (err == 5 || err == 32))
    fd = platform::OpenWithFileMode(name, platform::kModeReadDenyNone, false, &err);
  uint8_t block[kIndexBlockSize];
  if (fd >= 0 && platform::ReadAt(fd, block, kIndexBlockSize, 0) != kIndexBlockSize) err = 100;
  if (fd >= 0) platform::CloseFile(fd);
  if (fd < 0 || err != 0) {
    SetTzError(err ? err : 100, "Error reading index file: \n\r[IndexInfo(<>," + name + ")]");
    return false;
  }
  IndexAnchor a = UnpackAnchor(block);
  const char* expr = reinterpret_cast<const char*>(block + 24);
  info->Expression.assign(expr, strnlen(expr, 100));
  info->KeyLength = static_cast<uint8_t>(a.KeyLength);
  info->KeyType = a.KeyType;
  info->Unique = block[23] != 0;
  uint32_t check = GetU32(block + 488), count = GetU32(block + 492);
  if (static_cast<uint32_t>(~check) == count) {
    info->RecordCount = static_cast<int32_t>(count);
    const char* table = reinterpret_cast<const char*>(block + 496);
    info->TableName.assign(table, strnlen(table, 12));
  } else {
    info->RecordCount = -1;
    info->TableName.clear();
  }
  return true;
}

int32_t IndexInfoRecordCount(const std::string& fileName) {
  IndexInfoRecord info;
  if (!IndexInfo(fileName, &info)) return -1;
  return info.RecordCount;
}

}  // namespace qir8::dbf
