#include "dbf/core/work_area.h"

#include <cstring>

#include "dbf/core/commands.h"
#include "dbf/core/engine.h"
#include "dbf/core/record_image.h"
#include "dbf/core/record_layer.h"
#include "dbf/core/text_utils.h"

namespace qir8::dbf {

std::array<std::unique_ptr<WorkArea>, kWorkAreaSlots + 1> WorkAreas;
uint8_t CurrentArea = 1;
uint16_t SharedOpenMode = 66;
uint8_t AnsiTables = 0;
int32_t FileModeOverride = -1;
uint8_t ExitSwitch = 1;

namespace {

bool FieldInRange(uint8_t n, uint8_t low, const char* routine) {
  WorkArea* a = Current();
  if (n < low || n > a->NumFields) {
    SetTzError(220, std::string("Invalid field number. [") + routine + "(" + NumText(n) + ")]");
    return false;
  }
  return true;
}

}  // namespace

WorkArea* Current() {
  if (CurrentArea < 1 || CurrentArea > kWorkAreaSlots) return nullptr;
  return WorkAreas[CurrentArea].get();
}

void InitWorkAreaLayer() {
  for (auto& slot : WorkAreas) slot.reset();
  CurrentArea = 1;
  SharedOpenMode = 66;
  AnsiTables = 0;
  FileModeOverride = -1;
  MemoHooks = MemoHooksRec{};
  VFileDispatch = nullptr;
  ExitSwitch = 1;
}

bool IndexActive() {
  if (!IndexUnitInstalled || TzHookTable.Index.OrderOpen == nullptr) return false;
  return TzHookTable.Index.OrderOpen();
}

void Select(uint8_t area) {
  TzLastError = 0;
  if (area == 0) {
    for (uint8_t i = 1; i <= 33; ++i) {
      if (!WorkAreas[i]) {
        CurrentArea = i;
        return;
      }
    }
    SetTzError(220, "No free workarea available [Select(0)]");
    return;
  }
  if (area >= 34) {
    SetTzError(220, "Invalid workarea selected = [Select(" + NumText(area) + ")]");
    return;
  }
  CurrentArea = area;
}

uint8_t CurrentAreaNo() { return CurrentArea; }

std::string TableName() {
  WorkArea* a = Current();
  return a ? a->FileName : std::string();
}

std::string AliasName() {
  WorkArea* a = Current();
  return a ? a->Alias : std::string();
}

bool NoTableInUse(const std::string& routine) {
  if (Current() != nullptr) return false;
  SetTzError(215, "No database in use [" + routine + "]  WorkArea = " + NumText(CurrentArea));
  return true;
}

uint8_t FieldCount() {
  if (NoTableInUse("FieldCount()")) return 0;
  return Current()->NumFields;
}

std::string Field(uint8_t n) {
  if (NoTableInUse("Field()")) return {};
  if (!FieldInRange(n, 1, "Field")) return {};
  return Current()->Fields[n - 1].Name;
}

uint8_t FieldNo(const std::string& name) {
  if (NoTableInUse("FieldNo()")) return 0;
  std::string key = TzTrimRight(name.substr(0, 10));
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  const WorkArea* a = Current();
  for (size_t i = 0; i < a->Fields.size(); ++i)
    if (a->Fields[i].Name == key) return static_cast<uint8_t>(i + 1);
  return 0;
}

char FieldType(uint8_t n) {
  if (NoTableInUse("FieldType()")) return ' ';
  if (!FieldInRange(n, 1, "FieldType")) return ' ';
  return Current()->Fields[n - 1].Type;
}

uint8_t FieldLen(uint8_t n) {
  if (NoTableInUse("FieldLen()")) return 0;
  if (!FieldInRange(n, 1, "FieldLen")) return 0;
  const DbfFieldEntry& f = Current()->Fields[n - 1];
  if (f.Type == 'D') return TzCentury ? 10 : 8;
  return f.Length;
}

uint8_t FieldDec(uint8_t n) {
  if (NoTableInUse("FieldDec()")) return 0;
  if (!FieldInRange(n, 1, "FieldDec")) return 0;
  return Current()->Fields[n - 1].Decimals;
}

uint8_t* FieldAddress(uint8_t n) {
  if (NoTableInUse("FieldAddress()")) return nullptr;
  if (!FieldInRange(n, 0, "FieldAddress")) return nullptr;
  WorkArea* a = Current();
  uint8_t* p = a->RecordImage;
  if (n == 0) return p;
  p += 1;
  for (uint8_t i = 1; i < n; ++i) p += ImageFieldRoom(a->Fields[i - 1]);
  return p;
}

std::string FieldText(uint8_t n) {
  const char type = FieldType(n);
  if (type == ' ') return {};
  const uint8_t* p = FieldAddress(n);
  const DbfFieldEntry& f = Current()->Fields[n - 1];
  switch (type) {
    case 'C':
    case 'D': return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
    case 'F':
    case 'N':
      if (f.Decimals > 0) {
        double v;
        std::memcpy(&v, p, 8);
        std::string s = StrFloat(FieldLen(n), f.Decimals, v);
        return s;
      } else {
        int32_t v;
        std::memcpy(&v, p, 4);
        return StrInt(v, FieldLen(n));
      }
    case 'L': return p[0] ? "Y" : "N";
    case 'M': {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v == 0 ? "none" : v < 0 ? "BLOB" : "MEMO";
    }
    default: return {};
  }
}

bool Deleted() {
  if (NoTableInUse("Deleted")) return false;
  const WorkArea* a = Current();
  return a->RecordImage != nullptr && a->RecordImage[0] != 0;
}

void ClearRecord() {
  if (NoTableInUse("ClearRecord")) return;
  WorkArea* a = Current();
  if (!a->IsVirtual || a->NumFields > 0) {
    std::memset(a->RecBuf, ' ', a->RecordLen);
    DbfToRecord(*a, a->RecordImage);
  } else {
    std::memset(a->RecBuf, 0, a->RecordLen);
  }
}

void RecordToImage() {
  WorkArea* a = Current();
  if (a && !a->IsVirtual) DbfToRecord(*a, a->RecordImage);
}

void ImageToRecord() {
  WorkArea* a = Current();
  if (a && !a->IsVirtual) RecordToDbf(*a, a->RecordImage);
}

int32_t RecCount() {
  if (NoTableInUse("RecCount")) return 0;
  RefreshRecCount();
  return Current()->NumRecords;
}

int32_t RecNo() {
  if (NoTableInUse("RecNo")) return 0;
  return Current()->CurRecNo;
}

uint16_t RecSize() {
  if (NoTableInUse("RecSize")) return 0;
  return Current()->RecordLen;
}

uint16_t RecordImageSizeOf(const WorkArea& area) {
  uint32_t size = 1;
  for (const DbfFieldEntry& f : area.Fields) size += ImageFieldRoom(f);
  return static_cast<uint16_t>(size);
}

}  // namespace qir8::dbf
