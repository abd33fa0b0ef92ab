// The work-area command layer of the DBF engine, in the manner of the dBASE command language.
// Every command acts on the current work area (Select), leaves its outcome in TzLastError
// (0 = success) and returns a neutral value (0, false, empty text, nullptr) when it fails.
// Without a table in the current area a command reports 215 "No database in use". The optional
// units are reached only through TzHookTable, MemoHooks and VFileDispatch (hooks.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "dbf/core/work_area.h"

namespace qir8::dbf {

// ---- Work areas and field access -----------------------------------------------------------
void Select(uint8_t area);  // 1..33; 0 = first empty slot
uint8_t CurrentAreaNo();
std::string TableName();
std::string AliasName();
uint8_t FieldCount();
std::string Field(uint8_t n);
uint8_t FieldNo(const std::string& name);
char FieldType(uint8_t n);
uint8_t FieldLen(uint8_t n);
uint8_t FieldDec(uint8_t n);
uint8_t* FieldAddress(uint8_t n);  // 0 = deleted flag
std::string FieldText(uint8_t n);
bool Deleted();
void ClearRecord();
void RecordToImage();
void ImageToRecord();
int32_t RecCount();
int32_t RecNo();
uint16_t RecSize();
uint16_t RecordImageSizeOf(const WorkArea& area);
bool NoTableInUse(const std::string& routine);
// True when the index unit reports a controlling order for the current area.
bool IndexActive();

// ---- Record locking ------------------------------------------------------------------------
extern uint8_t LockingOn;           // 1
extern uint32_t LockBase;           // 2^30
extern uint32_t FileLockLength;     // 2^30 - 1
extern uint16_t RecordLockLimit;    // 0 = no limit
extern uint8_t LockRetries;         // 0
extern uint8_t LockRetryDelay;      // ms
extern bool (*LockRetryProc)();     // nullptr
extern uint8_t ReopenedExclusive;

bool FLock();
bool ALock();
bool RLock();
bool IsLocked(int32_t n);
bool UnlockRec(int32_t n);  // n > 0, or -1 oldest, -2 newest, -3 all
void Unlock();
bool LockTableByte();
void UnlockTableByte();
uint16_t ReopenTable(bool exclusive);
uint16_t LockRegion(bool unlock, int fd, uint64_t offset, uint64_t length);
bool LockWithRetry(int fd, uint64_t offset, uint64_t length);
void WaitMs(int32_t ms);
// Takes a region, retrying for up to timeoutMs (for the short header rewrite of shared tables).
bool WaitForRegion(int fd, uint64_t offset, uint64_t length, int32_t timeoutMs);

// ---- Navigation ----------------------------------------------------------------------------
void GO(int32_t n);
void Dbf4RawGo(int32_t n);
void RawGoNotify(int32_t n);
bool GoIfValid(int32_t n);
void SKIP(int32_t n);
void GoTop();
void GoBottom();
void GoFirstInRange();
void GoLastInRange();
bool dEOF();
bool dBOF();
bool IsWhileOn();
bool RecordVisible();
bool WhileHolds();
bool SetIgnoreDel(bool on);
std::function<void()> SetRelationProc(std::function<void()> proc);
void NotifyMove();
bool Revalidate();
void RefreshRecCount();

// ---- Record update and pack ----------------------------------------------------------------
extern uint8_t ConfirmPack;  // Pack asks TzConfirm("PACK <file>") first
void Append();
void Replace();
void DeleteRec();
void RecallRec();
bool Pack();
void UpdatePeekCache();

// ---- Raw search, peek and poke -------------------------------------------------------------
extern void (*SearchProc)();
extern uint16_t PeekCacheSize;
extern uint8_t SearchField;
extern uint8_t SearchAccepted;
uint8_t Search(const std::string& text, uint8_t* field, bool fromTop);
std::string Peek(uint8_t field, int32_t n);
void Poke(const std::string& text, uint8_t field, int32_t n);
void FreePeekCache();
void FreePeekCacheOf(const std::string& alias);  // only when it belongs to that alias

// ---- Locate and continue -------------------------------------------------------------------
using LocateVariant = std::variant<std::string, long double, int64_t, bool>;
extern std::string LocateText;
extern uint8_t LocateCaseSensitive;
extern uint8_t LocateExact;
extern uint8_t LocateContained;
extern uint8_t LocateField;
bool LocateValue(const std::string& name, const LocateVariant& value, bool noCase, bool exact,
                 int32_t start);
bool LocateFields(const std::string& names, const std::vector<LocateVariant>& values, bool noCase,
                  bool exact, bool stay);
void Continue();
uint8_t ParseLocateField(const std::string& command);
void LocateScan(int32_t start, uint8_t field, bool isNew);
bool MemoContains(const std::string& referenceText);
std::string ListItem(int index, const std::string& list);

// ---- Import and export ---------------------------------------------------------------------
extern char FieldDelimiter;
extern char QuoteChar;
extern uint16_t MaxLineLength;
void AppendFrom(const std::string& command, const std::function<bool()>& condition);
int32_t AppendDelimitedText(const std::string& name, bool showProgress);
int32_t CopyDelimitedText(const std::string& name, bool header);
int32_t CopyDelimitedText(const std::string& name);

// ---- Opening and closing -------------------------------------------------------------------
void USE(const std::string& command, uint8_t* image = nullptr, uint16_t size = 0);
void UseWithHooks(const std::string& command, uint8_t* image, uint16_t size, RecordHook encode,
                  RecordHook decode);
void CloseArea();
void CloseAll();

}  // namespace qir8::dbf
