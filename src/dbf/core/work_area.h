// The work areas of the DBF engine: 35 numbered slots, each empty or holding one open table (or
// one in-memory virtual file), and the current area on which every command acts. Slots 1-33 are
// the user's; 35 is AppendFrom's source; 34 is closed at exit like the others.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbf/core/dbf_header.h"
#include "dbf/core/hooks.h"

namespace qir8::dbf {

// Applied to each record's bytes after the delete flag before a write (encode) or after a read
// (decode).
using RecordHook = void (*)(uint8_t* bytes, uint16_t length);

struct WorkArea {
  std::string FileName;       // full path with extension; for a virtual file the text it was opened with
  std::string ShortFileName;  // at most 12 characters
  std::array<uint8_t, 32> Prolog{};
  uint8_t HasMemo = 0;
  uint8_t IgnoreDeleted = 0;
  int16_t HeaderLen = 0;
  uint16_t RecordLen = 0;
  uint8_t NumFields = 0;
  std::vector<DbfFieldEntry> Fields;
  uint8_t OpenState = 0;  // 0 closed, 1 open, 2 rewritten, 3 appended
  std::string LastUpdate;  // YYYYMMDD
  uint8_t* RecBuf = nullptr;  // RecordLen bytes; for a virtual file the record image
  std::vector<uint8_t> RecBufStore;
  int32_t NumRecords = 0;
  int32_t CurRecNo = 0;  // NumRecords + 1 = past the end
  uint8_t AtEof = 0;
  uint8_t AtBof = 0;
  uint16_t OpenFileMode = 0;
  uint8_t OemTable = 0;
  RecordHook EncodeHook = nullptr;
  RecordHook DecodeHook = nullptr;
  int TableFile = -1;  // descriptor of the table file
  // Virtual-file block (the virtual-file unit's).
  uint8_t VfOrder = 0;
  int32_t VfRecNo = 0;
  uint8_t VfOp = 0;
  uint8_t VfStorage = 0;
  uint8_t IsVirtual = 0;
  void* VfState = nullptr;  // the virtual-file unit's list
  uint8_t* RecordImage = nullptr;
  uint16_t RecordImageSize = 0;
  uint8_t OwnsRecordImage = 0;
  std::vector<uint8_t> ImageStore;
  std::function<bool(uint8_t area)> FilterProc;
  CompiledExpr* FilterExpr = nullptr;
  std::function<void()> RelationProc;
  std::string Alias;  // upper case
  std::function<bool(uint8_t area)> WhileProc;
  CompiledExpr* WhileExpr = nullptr;
  void* MemoState = nullptr;  // the memo unit's
  uint8_t LockState = 0;      // 0 none, 1 file lock, 2 append lock, 3 record locks
  uint16_t LockCount = 0;
  std::deque<int32_t> LockList;  // record numbers, newest first
  std::vector<uint8_t> SwapBuffer;
  uint8_t Exclusive = 0;
  // Read-ahead block of raw records, used only while no other opener can write (exclusive or
  // file lock held).
  int32_t CacheFirst = 0;
  int32_t CacheCount = 0;
  std::vector<uint8_t> Cache;
  // Appended records of an exclusive table not yet written (stored bytes), from PendingFirst on.
  int32_t PendingFirst = 0;
  std::vector<uint8_t> Pending;
};

constexpr int kWorkAreaSlots = 35;

// Slots 1..35 (index 0 unused).
extern std::array<std::unique_ptr<WorkArea>, kWorkAreaSlots + 1> WorkAreas;
extern uint8_t CurrentArea;
extern uint16_t SharedOpenMode;  // 66; 18 makes every open exclusive
extern uint8_t AnsiTables;       // 0: tables hold OEM text
extern int32_t FileModeOverride;  // -1, or the file mode USE uses instead
extern uint8_t ExitSwitch;

// The open area in the current slot, or nullptr.
WorkArea* Current();

// Empties the work-area table and the memo hooks (engine start-up).
void InitWorkAreaLayer();

// The index unit's entries of the hook table, as the commands call them.
inline IndexHookGroup& IX() { return TzHookTable.Index; }

// The table as the commands' messages name it: Database "<file>".
inline std::string Quoted(const WorkArea& a) { return "Database \"" + a.FileName + "\""; }

}  // namespace qir8::dbf
