// Moving the record pointer of the current area: by number, to the ends and by a count of
// visible records, in index order when the index unit reports a controlling order.
#include <cstring>

#include "dbf/core/commands.h"
#include "dbf/core/engine.h"
#include "dbf/core/record_layer.h"

namespace qir8::dbf {
namespace {

void Semaphore(bool idx, bool on) {
  if (idx && IX().SetReadSemaphore) IX().SetReadSemaphore(on);
}
void Sync(bool idx) {
  if (idx && IX().SyncIndex) IX().SyncIndex();
}
void RefreshKey(bool idx) {
  if (idx && IX().RefreshKey) IX().RefreshKey();
}

// Reads record n and unpacks it; false when an error is left.
bool Read(WorkArea& a, int32_t n) {
  GetDbfRecord(a, n);
  if (TzLastError != 0) return false;
  RecordToImage();
  return true;
}

void SetBof(WorkArea& a) {
  a.AtBof = 1;
  if (IndexActive() && IX().MarkOrderStart) IX().MarkOrderStart();
}

void SetEof(WorkArea& a) {
  a.AtEof = 1;
  if (IndexActive() && IX().MarkOrderEnd) IX().MarkOrderEnd();
}

void GoPastEnd(WorkArea& a) {
  ClearRecord();
  a.CurRecNo = a.NumRecords + 1;
  a.AtBof = 1;
  a.AtEof = 1;
}

// A condition given as a procedure or as a compiled expression; true when neither is set.
bool ConditionHolds(const std::function<bool(uint8_t area)>& proc, CompiledExpr* expr, uint8_t area) {
  if (proc) return proc(area);
  if (expr != nullptr && TzHookTable.Expr.Evaluate) {
    const void* r = TzHookTable.Expr.Evaluate(expr);
    return r != nullptr && *static_cast<const bool*>(r);
  }
  return true;
}

// Under an index the first (or last) record comes from the order; an order without keys leaves
// the area past its end. True when that finished the move.
bool StartInOrder(WorkArea& a, int32_t (*find)(), int32_t* r) {
  Semaphore(true, true);
  *r = find();
  if (*r != a.NumRecords + 1) return false;
  GoPastEnd(a);
  Semaphore(true, false);
  NotifyMove();
  return true;
}

void FinishOrderedMove(bool idx) {
  if (idx) {
    RefreshKey(true);
    Semaphore(true, false);
  }
  NotifyMove();
}

void SyncOrderStart(bool idx) {
  if (idx) {
    Sync(true);
    if (IX().MarkOrderStart) IX().MarkOrderStart();
  }
}

// Steps record by record to the end of the WHILE range (step -1 or 1) and then skips by settle,
// where a WHILE condition is set; else goes to the table's end.
void GoToRangeEnd(int32_t step, int32_t settle, bool (*atEnd)(), void (*goEnd)()) {
  if (RecCount() == 0) return;
  if (IsWhileOn()) {
    auto old = SetRelationProc(nullptr);
    while (!atEnd()) {
      SKIP(step);
      if (TzLastError) break;
    }
    SKIP(settle);
    SetRelationProc(old);
  } else {
    goEnd();
  }
}

}  // namespace

void RefreshRecCount() {
  WorkArea* a = Current();
  if (a == nullptr || a->Exclusive || a->IsVirtual) return;
  const uint16_t keep = TzLastError;
  a->NumRecords = RecordsInFile(*a);
  TzLastError = keep;
}

bool RecordVisible() {
  WorkArea* a = Current();
  if (a == nullptr) return false;
  const uint8_t area = CurrentArea;
  bool visible = true;
  if (a->IgnoreDeleted) {
    const bool hidden = a->IsVirtual ? a->RecBuf[0] != 0 : a->RecBuf[0] == '*';
    if (hidden) visible = false;
  }
  if (visible) visible = ConditionHolds(a->FilterProc, a->FilterExpr, area);
  CurrentArea = area;
  return visible;
}

bool WhileHolds() {
  WorkArea* a = Current();
  if (a == nullptr) return true;
  const uint8_t area = CurrentArea;
  const bool holds = ConditionHolds(a->WhileProc, a->WhileExpr, area);
  CurrentArea = area;
  return holds;
}

bool IsWhileOn() {
  WorkArea* a = Current();
  return a != nullptr && (a->WhileProc || a->WhileExpr != nullptr);
}

void NotifyMove() {
  WorkArea* a = Current();
  if (a == nullptr || !a->RelationProc) return;
  const uint8_t area = CurrentArea;
  const int32_t rec = a->CurRecNo;
  uint8_t* flag = IX().FoundFlag;
  const uint8_t saved = flag ? *flag : 0;
  std::function<void()> proc = std::move(a->RelationProc);
  a->RelationProc = nullptr;
  proc();
  CurrentArea = area;
  if (flag) *flag = saved;
  a = Current();
  if (a == nullptr) return;
  a->RelationProc = std::move(proc);
  if (TzLastError == 0 && a->CurRecNo != rec) TzLastError = 224;
  if (TzLastError != 0) SetTzError(TzLastError, a->FileName);
}

std::function<void()> SetRelationProc(std::function<void()> proc) {
  WorkArea* a = Current();
  if (a == nullptr) return nullptr;
  std::function<void()> old = std::move(a->RelationProc);
  a->RelationProc = std::move(proc);
  if (a->RelationProc) NotifyMove();
  return old;
}

void GO(int32_t n) {
  WorkArea* a = Current();
  if (a == nullptr) return;
  TzLastError = 0;
  if (n > a->NumRecords) RefreshRecCount();
  const std::string detail = "Invalid record number = " + std::to_string(n) + " " + Quoted(*a) + " [GO]";
  if (a->NumRecords == 0) {
    a->AtBof = a->AtEof = 1;
    ClearRecord();
    SetTzError(212, detail);
    return;
  }
  a->AtBof = a->AtEof = 0;
  if (n < 1 || n > a->NumRecords) {
    a->CurRecNo = a->NumRecords + 1;
    a->AtEof = 1;
    SetTzError(212, detail);
    return;
  }
  const bool idx = IndexActive();
  Semaphore(idx, true);
  if (Read(*a, n) && idx) {
    Sync(true);
    RefreshKey(true);
  }
  Semaphore(idx, false);
  ReportLeftError();
  NotifyMove();
}

void Dbf4RawGo(int32_t n) {
  WorkArea* a = Current();
  if (a == nullptr) return;
  TzLastError = 0;
  if (n > a->NumRecords) {
    a->CurRecNo = a->NumRecords + 1;
    a->AtEof = 1;
    ClearRecord();
  } else if (n <= 0) {
    TzLastError = 212;
  } else {
    const bool report = SetReportOnError(false);
    Read(*a, n);
    SetReportOnError(report);
    if (TzLastError != 0) TakeErrorDetail();
  }
  if (TzLastError != 0) SetTzError(TzLastError, " [Dbf4RawGo]");
}

void RawGoNotify(int32_t n) {
  Dbf4RawGo(n);
  NotifyMove();
}

bool GoIfValid(int32_t n) {
  if (n >= 1 && n <= RecCount()) {
    GO(n);
    return true;
  }
  return false;
}

void SKIP(int32_t n) {
  WorkArea* ap = Current();
  if (ap == nullptr) return;
  WorkArea& a = *ap;
  TzLastError = 0;
  int32_t last = a.NumRecords + 1;
  if (n == 0) {
    if (a.NumRecords > 0 && !a.AtEof) {
      if (!Read(a, a.CurRecNo)) return;
    } else {
      ClearRecord();
    }
    NotifyMove();
    return;
  }
  // An empty table says so even though it stands at its end.
  if (a.NumRecords == 0) RefreshRecCount();
  if (a.NumRecords == 0) {
    a.AtBof = a.AtEof = 1;
    SetTzError(212, Quoted(a) + " is empty." + " [SKIP]");
    return;
  }
  if (a.AtEof && n > 0) {
    SetTzError(212, Quoted(a) + " is past EOF." + " [SKIP]");
    return;
  }
  if (n < 0 && dBOF()) return;
  a.AtBof = a.AtEof = 0;
  int32_t r = a.CurRecNo;
  const bool idx = IndexActive();
  Semaphore(idx, true);
  int32_t counter = 0;
  bool hitEnd = false;
  bool whileOk = true;
  for (;;) {
    if (n > 0) {
      if (idx) {
        const int32_t next = IX().FindNextRec();
        hitEnd = next == r;
        r = next;
      } else {
        r = a.CurRecNo + 1;
        if (r > a.NumRecords) RefreshRecCount();
      }
      if (r > a.NumRecords) {
        hitEnd = true;
        r = a.NumRecords;
      }
      if (!Read(a, r)) {
        Semaphore(idx, false);
        return;
      }
      if (RecordVisible()) ++counter;
    } else {
      if (RecordVisible() && WhileHolds()) last = a.CurRecNo;
      if (idx) {
        const int32_t prior = IX().FindPriorRec();
        hitEnd = prior == r;
        r = prior;
      } else {
        r = a.CurRecNo - 1;
        if (r <= 0) {
          hitEnd = true;
          r = 1;
        }
      }
      if (!Read(a, r)) {
        Semaphore(idx, false);
        return;
      }
      if (RecordVisible()) --counter;
    }
    whileOk = WhileHolds();
    if (counter == n || hitEnd || !whileOk) break;
  }
  if (hitEnd) {
    if (n > 0) {
      a.CurRecNo = a.NumRecords + 1;
      a.AtEof = 1;
      ClearRecord();
      Sync(idx);
    } else {
      GoTop();
      SetBof(a);
      if (a.AtEof) ClearRecord();
    }
  }
  if (!whileOk) {
    if (n > 0) {
      SetEof(a);
    } else if (a.NumRecords < last) {
      a.CurRecNo = a.NumRecords + 1;
      a.AtBof = 1;
      ClearRecord();
      SyncOrderStart(idx);
    } else {
      if (!Read(a, last)) {
        Semaphore(idx, false);
        return;
      }
      a.AtBof = 1;
      SyncOrderStart(idx);
    }
  }
  if (idx) {
    Semaphore(true, false);
    RefreshKey(true);
  }
  NotifyMove();
}

void GoTop() {
  WorkArea* ap = Current();
  if (ap == nullptr) return;
  WorkArea& a = *ap;
  TzLastError = 0;
  if (a.NumRecords == 0) RefreshRecCount();
  if (a.NumRecords == 0) return;
  int32_t r = 1;
  const bool idx = IndexActive();
  if (idx && StartInOrder(a, IX().FindFirstRec, &r)) return;
  if (!Read(a, r)) return;
  while (!RecordVisible() && !a.AtEof && TzLastError == 0) {
    if (idx) {
      r = IX().FindNextRec();
      if (IX().AtOrderEnd && IX().AtOrderEnd()) r = a.NumRecords + 1;
    } else {
      ++r;
    }
    if (r <= a.NumRecords) {
      if (!Read(a, r)) break;
    } else {
      GoPastEnd(a);
      Sync(idx);
    }
  }
  FinishOrderedMove(idx);
}

void GoBottom() {
  WorkArea* ap = Current();
  if (ap == nullptr) return;
  WorkArea& a = *ap;
  TzLastError = 0;
  RefreshRecCount();
  if (a.NumRecords == 0) return;
  int32_t r = a.NumRecords;
  const bool idx = IndexActive();
  if (idx && StartInOrder(a, IX().FindLastRec, &r)) return;
  if (!Read(a, r)) return;
  bool stop = false;
  while (!RecordVisible() && !stop) {
    if (idx) {
      r = IX().FindPriorRec();
      stop = IX().AtOrderStart && IX().AtOrderStart();
    } else {
      stop = a.AtBof != 0;
      --r;
    }
    if (r > 0 && !stop) {
      if (!Read(a, r)) break;
      stop = idx ? (IX().AtOrderStart && IX().AtOrderStart()) : a.AtBof != 0;
    } else {
      stop = true;
      GoPastEnd(a);
      if (idx) {
        Sync(true);
        SetBof(a);
        SetEof(a);
      }
    }
  }
  FinishOrderedMove(idx);
}

void GoFirstInRange() { GoToRangeEnd(-1, 0, dBOF, GoTop); }

void GoLastInRange() { GoToRangeEnd(1, -1, dEOF, GoBottom); }

bool dEOF() {
  WorkArea* a = Current();
  if (a == nullptr) return true;
  if (a->CurRecNo >= a->NumRecords) RefreshRecCount();
  if (a->CurRecNo > a->NumRecords) a->AtEof = 1;
  if (IndexActive() && IX().AtOrderEnd) return IX().AtOrderEnd();
  return a->AtEof != 0;
}

bool dBOF() {
  WorkArea* a = Current();
  if (a == nullptr) return true;
  if (IndexActive() && IX().AtOrderStart) return IX().AtOrderStart();
  return a->AtBof != 0;
}

bool SetIgnoreDel(bool on) {
  WorkArea* a = Current();
  if (a == nullptr) return false;
  const bool previous = a->IgnoreDeleted != 0;
  a->IgnoreDeleted = on ? 1 : 0;
  SKIP(0);
  return previous;
}

bool Revalidate() {
  if (WhileHolds() && RecordVisible()) return false;
  Unlock();
  const int32_t n = RecNo();
  auto old = SetRelationProc(nullptr);
  SKIP(1);
  if (dEOF()) {
    GoIfValid(n);
    SKIP(-1);
  }
  SetRelationProc(old);
  return true;
}

}  // namespace qir8::dbf
