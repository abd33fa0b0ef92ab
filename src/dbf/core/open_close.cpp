// Filling and emptying work areas: USE opens a table (keeping the path's letter case and finding
// the file without regard to it), CloseArea writes it back and closes it.
#include <cstring>

#include "dbf/core/commands.h"
#include "dbf/core/engine.h"
#include "dbf/core/file_utils.h"
#include "dbf/core/record_image.h"
#include "dbf/core/record_layer.h"
#include "dbf/core/text_utils.h"

namespace qir8::dbf {

namespace {

RecordHook g_pendingEncode = nullptr;
RecordHook g_pendingDecode = nullptr;

bool AliasTaken(const std::string& alias) {
  for (uint8_t i = 1; i <= 33; ++i)
    if (i != CurrentArea && WorkAreas[i] && WorkAreas[i]->Alias == alias) return true;
  return false;
}

// Removes the first occurrence of word (upper case) found in the upper-cased text; true if found.
bool RemoveFirst(const std::string& word, std::string* text) {
  const std::string up = TzUpperCase(*text);
  const size_t pos = up.find(word);
  if (pos == std::string::npos) return false;
  text->erase(pos, word.size());
  return true;
}

void UseVirtual(std::string command, uint8_t* image, uint16_t size) {
  command = TzUpperCase(command);
  const std::string tail = ",<@Buffer>,<size>)]";
  if (VFileDispatch == nullptr) {
    SetTzError(1101, "[USE(" + command + tail);
    return;
  }
  if (image == nullptr) {
    SetTzError(220, "NIL buffer pointer [USE(" + command + ",Nil,<size>)]");
    return;
  }
  RemoveFirst(" LINKED LIST", &command);
  RemoveFirst(" VIRTUAL FILE", &command);
  std::string alias;
  const size_t at = command.find(" ALIAS ");
  if (at != std::string::npos) {
    alias = command.substr(at + 7);
    alias = alias.substr(0, alias.find(' '));
  } else {
    alias = command.substr(0, command.find(' '));
    alias = alias.substr(0, alias.find('.'));
  }
  alias = alias.substr(0, 64);
  if (AliasTaken(alias)) {
    SetTzError(220, "Alias name \"" + alias + "\" already in use." + " [USE]");
    return;
  }
  auto a = std::make_unique<WorkArea>();
  a->Alias = alias;
  a->IsVirtual = 1;
  a->RecordLen = size;
  a->AtBof = a->AtEof = 1;
  a->RecordImage = image;
  a->RecordImageSize = size;
  a->RecBuf = image;
  a->VfOp = 4;
  a->VfStorage = 1;
  WorkArea& area = *a;
  WorkAreas[CurrentArea] = std::move(a);
  struct Storage { const char* word; uint8_t code; };
  for (const Storage& s : {Storage{" TO EMS", 2}, Storage{" TO EXT", 3}, Storage{" TO XMS", 3},
                           Storage{" TO HEAP", 1}, Storage{" TO BIGGEST", 5}})
    if (RemoveFirst(s.word, &command)) area.VfStorage = s.code;
  VFileDispatch(area);
  struct Order { const char* word; uint8_t code; };
  for (const Order& o : {Order{" FIFO", 0}, Order{" LIFO", 1}, Order{" INSERTION", 2},
                         Order{" ASCENDING", 3}, Order{" DESCENDING", 4}})
    if (RemoveFirst(o.word, &command)) area.VfOrder = o.code;
  area.FileName = TzTrimRight(command);
  area.Exclusive = 1;
}

}  // namespace

// Word removal that keeps the letter case of the rest: every occurrence of word (compared in
// upper case) not followed by a digit, letter, "\" or "_" is removed. True when one was.
bool RemoveWordKeepCase(const std::string& word, std::string* text) {
  const std::string w = TzUpperCase(word);
  bool removed = false;
  size_t from = 0;
  for (;;) {
    const std::string up = TzUpperCase(*text);
    const size_t pos = up.find(w, from);
    if (pos == std::string::npos) break;
    const size_t after = pos + w.size();
    if (after < text->size()) {
      const char c = (*text)[after];
      if ((c >= '0' && c <= '9') || c == '\\' || c == '_' || IsAlphaFirst(std::string(1, c))) {
        from = pos + 1;
        continue;
      }
    }
    text->erase(pos, w.size());
    removed = true;
    from = pos;
  }
  return removed;
}

void USE(const std::string& commandIn, uint8_t* image, uint16_t size) {
  TzLastError = 0;
  CloseArea();
  std::string command = AllTrim(commandIn);
  if (command.empty()) return;
  const std::string shown = TzUpperCase(command);
  command += " ";
  const std::string up = TzUpperCase(command);
  if (up.find("LINKED LIST") != std::string::npos || up.find("VIRTUAL FILE") != std::string::npos) {
    UseVirtual(command, image, size);
    return;
  }
  if ((image == nullptr) != (size == 0)) {
    SetTzError(220, "Buffer is NIL or size is zero, attempting to open " + shown + " [USE]");
    return;
  }
  bool exclusive = RemoveWordKeepCase(" EXCLUSIVE", &command);
  std::string alias;
  const size_t at = TzUpperCase(command).find(" ALIAS ");
  if (at != std::string::npos) {
    alias = AllTrim(command.substr(at + 7));
    alias = alias.substr(0, alias.find(' ')).substr(0, 64);
    command.erase(at);
  }
  command = AllTrim(command);
  if (alias.empty()) alias = FileBaseName(command);
  alias = TzUpperCase(alias).substr(0, 64);
  if (SharedOpenMode == 18 || !LockingOn) exclusive = true;
  WorkArea local;
  local.FileName = DefaultExtension(TzExpandFileName(command), "DBF");
  const uint16_t previousMode = TzFileMode;
  TzFileMode = exclusive ? 18 : SharedOpenMode;
  if (FileModeOverride != -1) TzFileMode = static_cast<uint16_t>(FileModeOverride & 0xFF);
  local.OemTable = AnsiTables ? 0 : 1;
  OpenDbf(local);
  TzFileMode = previousMode;
  if (TzLastError != 0 || local.OpenState == 0) return;
  auto owned = std::make_unique<WorkArea>(std::move(local));
  WorkArea& a = *owned;
  a.RecBuf = a.RecBufStore.data();
  WorkAreas[CurrentArea] = std::move(owned);
  a.Alias = alias;
  a.IsVirtual = 0;
  a.Exclusive = exclusive ? 1 : 0;
  const uint16_t computed = RecordImageSizeOf(a);
  if (image == nullptr) {
    size = computed;
    a.ImageStore.assign(size, 0);
    image = a.ImageStore.data();
    a.OwnsRecordImage = 1;
  }
  if (size != computed) {
    CloseArea();
    SetTzError(266, "Database record/buffer size mismatch: " + shown + " [USE()]" + "\n\r" +
                        "Record Size=" + NumText(computed) + ", Buffer Size=" + NumText(size));
    return;
  }
  a.RecordImage = image;
  a.RecordImageSize = size;
  if (AliasTaken(alias)) {
    CloseArea();
    SetTzError(220, "Alias name \"" + alias + "\" already in use." + " [USE]");
    return;
  }
  a.EncodeHook = g_pendingEncode;
  a.DecodeHook = g_pendingDecode;
  a.SwapBuffer.assign(a.RecordImageSize, 0);
  if (a.NumRecords < 1) {
    std::memset(a.RecordImage, 0, a.RecordImageSize);
    ClearRecord();
    a.AtBof = a.AtEof = 1;
  } else {
    GoTop();
  }
  if (a.HasMemo && MemoHooks.OpenMemofile) {
    TzLastError = 0;
    MemoHooks.OpenMemofile(StripExtension(a.FileName));
    if (TzLastError != 0) {
      const uint16_t code = TzLastError;
      CloseArea();
      SetTzError(code, "Problem opening memo file [USE(" + shown + ",<@Buffer>," + NumText(size) + ")]");
    }
  }
}

void UseWithHooks(const std::string& command, uint8_t* image, uint16_t size, RecordHook encode,
                  RecordHook decode) {
  g_pendingEncode = encode;
  g_pendingDecode = decode;
  USE(command, image, size);
  g_pendingEncode = nullptr;
  g_pendingDecode = nullptr;
}

void CloseArea() {
  WorkArea* ap = Current();
  if (ap == nullptr) return;
  WorkArea& a = *ap;
  if (IndexActive() && TzHookTable.Index.CloseAllIndexes) TzHookTable.Index.CloseAllIndexes();
  RefreshRecCount();
  Unlock();
  a.SwapBuffer.clear();
  if (a.HasMemo && MemoHooks.CloseMemofile) MemoHooks.CloseMemofile();
  FreePeekCacheOf(a.Alias);
  if (TzHookTable.Expr.Free) {
    if (a.FilterExpr) TzHookTable.Expr.Free(a.FilterExpr);
    if (a.WhileExpr) TzHookTable.Expr.Free(a.WhileExpr);
  }
  CloseDbf(a);
  WorkAreas[CurrentArea].reset();
}

void CloseAll() {
  TzLastError = 0;
  for (uint8_t i = 1; i <= 33; ++i) {
    CurrentArea = i;
    CloseArea();
  }
  CurrentArea = 1;
}

}  // namespace qir8::dbf
