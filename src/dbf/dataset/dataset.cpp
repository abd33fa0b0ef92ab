#include "dbf/dataset/dataset.h"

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
#include "platform/file_io.h"

namespace qir8::dbf {

namespace {

RegionalSettings g_regional;

// The settings in force, as a date message gives them: short and long date format, the
// thousands character, the century display and the date layout.
std::string DateSettingsText() {
  return g_regional.ShortDateFormat + "  " + g_regional.LongDateFormat + "  \"" +
         std::string(1, TzThousandsChar) + "\" " + BoolWord(TzCentury != 0) + "  " +
         std::to_string(TzDateType);
}

// The system's date conversion: three groups of digits in the order of day, month and year in
// the short date format, separated by the date separator, '.', '/', '-' or blanks; a year of one
// or two digits through the engine's century window. False for anything else or an impossible
// day.
bool SystemTextToDate(const std::string& text, int* y, int* m, int* d) {
  std::vector<std::string> groups(1);
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      groups.back() += c;
    } else if (c == g_regional.DateSeparator || c == '.' || c == '/' || c == '-' || c == ' ') {
      if (!groups.back().empty()) groups.emplace_back();
    } else {
      return false;
    }
  }
  if (groups.back().empty()) groups.pop_back();
  if (groups.size() != 3) return false;
  // The order of the parts from the first d, M and y of the short date format.
  const std::string f = TzUpperCase(g_regional.ShortDateFormat);
  const size_t pd = f.find('D'), pm = f.find('M'), py = f.find('Y');
  if (pd == std::string::npos || pm == std::string::npos || py == std::string::npos) return false;
  auto rank = [&](size_t p) { return static_cast<int>((p > pd) + (p > pm) + (p > py)); };
  for (const std::string& g : groups)
    if (g.size() > 4) return false;
  std::string year = groups[static_cast<size_t>(rank(py))];
  *m = std::atoi(groups[static_cast<size_t>(rank(pm))].c_str());
  *d = std::atoi(groups[static_cast<size_t>(rank(pd))].c_str());
  if (year.size() <= 2) {
    if (year.size() == 1) year = "0" + year;
    *y = std::atoi(year.c_str()) + CenturyOf(year);
  } else {
    *y = std::atoi(year.c_str());
  }
  return *y >= 1 && *m >= 1 && *m <= 12 && *d >= 1 && *d <= DaysInMonth(*y, *m);
}

double SerialDay(int y, int m, int d) {
  return static_cast<double>(DaysFromCivil(y, m, d) + kSerialDayOf1970);
}

// Date text -> date value (days since 1899-12-30, 0 = blank). A text the engine's date check
// accepts is converted; one it rejects gives 0 when a record is loaded, while a text being edited
// is read by the system's date conversion, and a text neither can read is refused with
// DatasetError " Invalid date <text>  <settings>" (the caller keeps the old value).
double DateTextToValue(const std::string& text, bool editing) {
  const std::string t = AllTrim(text).substr(0, 10);
  if (t.empty() || t == AllTrim(BlankDate(TzDateType))) return 0;
  std::string checked = t;
  if (ValidDate(&checked)) {
    if (AllTrim(checked) == AllTrim(BlankDate(TzDateType))) return 0;
    const std::string stamp = DateToStamp(checked);
    const int y = stamp.size() >= 8 ? std::atoi(stamp.substr(0, 4).c_str()) : 0;
    const int m = stamp.size() >= 8 ? std::atoi(stamp.substr(4, 2).c_str()) : 0;
    const int d = stamp.size() >= 8 ? std::atoi(stamp.substr(6, 2).c_str()) : 0;
    if (y >= 1 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m)) return SerialDay(y, m, d);
    if (!editing) return 0;
    throw DatasetError(" Invalid (validated) date " + text + "(" + checked + ") " + DateSettingsText());
  }
  if (!editing) return 0;
  int y = 0, m = 0, d = 0;
  if (SystemTextToDate(t, &y, &m, &d)) return SerialDay(y, m, d);
  throw DatasetError(" Invalid date " + t + "  " + DateSettingsText());
}

std::string DateValueToText(double value) {
  if (value == 0) return BlankDate(TzDateType);
  int64_t y = 0;
  int m = 0, d = 0;
  CivilFromDays(static_cast<int64_t>(std::floor(value)) - kSerialDayOf1970, &y, &m, &d);
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d", static_cast<int>(y % 10000), m, d);
  return StampToDate(stamp);
}

// The dataset error for a failed engine step: the engine's message (its code text and, when not
// yet reported, the detail).
std::string EngineErrorText(uint16_t code) {
  std::string text = PendingErrorText();
  if (text.empty()) text = TzErrorText(code);
  return "Dataset error: " + text;
}

uint16_t BufferRoom(char type, int decimals, int length) {
  switch (type) {
    case 'C': return static_cast<uint16_t>(length + 1);
    case 'D': return 8;
    case 'N':
    case 'F': return decimals > 0 ? 8 : 4;
    case 'L': return 2;
    case 'M': return 4;
    default: return 0;
  }
}

}  // namespace

void Message(const std::string& text) { TzMessageBox(text, "", 0x30); }

EngineWords TzWords;

void LoadEngineWords() {
  // The module's own texts (OEM code page): the yes and no words cut to 20 characters.
  TzWords.Yes = TzOemToAnsi("Yes").substr(0, 20);
  TzWords.No = TzOemToAnsi("No").substr(0, 20);
  TzWords.True = TzOemToAnsi("True");
  TzWords.False = TzOemToAnsi("False");
}

const std::string& BoolWord(bool value) { return value ? TzWords.True : TzWords.False; }

// Forces a written file to disk; false when it cannot be opened or flushed.
bool SyncPath(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = platform::SyncFile(fd) == 0;
  ::close(fd);
  return ok;
}

// ---- Regional settings and field definitions ---------------------------------------------------

void ApplyRegionalSettings(const RegionalSettings& s) {
  LoadEngineWords();
  g_regional = s;
  TzDecimalChar = s.DecimalSeparator;
  TzThousandsChar = s.ThousandsSeparator;
  const std::string upper = TzUpperCase(s.ShortDateFormat);
  TzCentury = upper.find("YYYY") != std::string::npos ? 1 : 0;
  const char first = s.ShortDateFormat.empty() ? ' ' : s.ShortDateFormat[0];
  uint8_t layout = 0;
  if (first == 'D' || first == 'd') layout = s.DateSeparator == '-' ? 3 : (s.DateSeparator == '.' ? 5 : 2);
  else if (first == 'Y' || first == 'y') layout = 1;
  SetDateType(layout);
}

const RegionalSettings& CurrentRegionalSettings() { return g_regional; }

void CheckFieldDef(FieldDescriptor* d, const std::string& datasetName) {
  // B, G and P are memo fields under another letter: taken as M without a correction message.
  const char letter = (d->Type == 'B' || d->Type == 'G' || d->Type == 'P') ? 'M' : d->Type;
  FieldDescriptor c = *d;
  c.Type = std::string("CDFLMN").find(letter) == std::string::npos ? 'C' : letter;
  if (c.Type == 'N' || c.Type == 'F') {
    // The rules apply in turn, each to what the rules before it left: length at most 20,
    // decimals 0 or at most min(18, length - 2).
    if (c.Length > 20) c.Length = 20;
    if (c.Decimals > 18) c.Decimals = 18;
    if (c.Decimals != 0 && c.Length - c.Decimals < 2) c.Decimals = std::max(0, c.Length - 2);
  }
  if (c.Type == 'C' && c.Length > 254) {
    c.Length = 254;
    c.Decimals = 0;
  }
  if (c.Type != letter || c.Length != d->Length || c.Decimals != d->Decimals) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "Invalid field definition for %s: %s,%c,%d,%d. Will use corrected definition: "
                  "%s,%c,%d,%d",
                  datasetName.c_str(), d->Name.c_str(), d->Type, d->Length, d->Decimals,
                  c.Name.c_str(), c.Type, c.Length, c.Decimals);
    Message(text);
  }
  *d = c;
}

bool ParseFieldDef(const std::string& line, FieldDescriptor* d, bool virtualDataset,
                   const std::string& datasetName) {
  std::vector<std::string> items;
  size_t from = 0;
  for (;;) {
    const size_t comma = line.find(',', from);
    items.push_back(AllTrim(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  while (items.size() < 4) items.emplace_back();
  d->Name = items[0].substr(0, 10);
  d->Type = items[1].empty() ? ' ' : TzCharUpper(items[1][0]);
  d->Length = CleanStrToInt(items[2]);
  d->Decimals = CleanStrToInt(items[3]);
  if (d->Type == 'X') return false;
  if (virtualDataset && d->Type == 'M') {
    d->Type = 'N';
    d->Length = 10;
    d->Decimals = 0;
  }
  CheckFieldDef(d, datasetName);
  return true;
}

bool CreateTableFromFields(const std::string& fileName, const std::vector<std::string>& lines,
                           const std::string& datasetName) {
  if (lines.empty()) {
    Message("FieldList.Count is <= 0 trying to create a database");
    return false;
  }
  std::vector<DbfFieldDef> defs;
  for (const std::string& line : lines) {
    if (std::count(line.begin(), line.end(), ',') != 3) return false;
    FieldDescriptor d;
    if (!ParseFieldDef(line, &d, false, datasetName)) continue;
    defs.push_back(DbfFieldDef{d.Name, d.Type, static_cast<uint8_t>(d.Length), static_cast<uint8_t>(d.Decimals)});
  }
  WorkArea scratch;
  TzLastError = 0;
  CreateDbf(scratch, fileName, defs);
  return TzLastError == 0;
}

// ---- The dataset over a work area ---------------------------------------------------------------

TTzDataSet::TTzDataSet() = default;

TTzDataSet::~TTzDataSet() = default;

bool TTzDataSet::SelectArea(const std::string& routine) {
  if (area_ == 0 || area_ > kWorkAreaSlots || !WorkAreas[area_]) {
    SetTzError(1103, "Database is not open [" + Name + "." + routine + "]");
    TzCancelAction();
    return false;
  }
  CurrentArea = area_;
  return true;
}

void TTzDataSet::BuildFields() {
  fields_.clear();
  uint32_t offset = 1;
  const WorkArea& a = *WorkAreas[area_];
  for (const DbfFieldEntry& e : a.Fields) {
    DatasetField f;
    f.Name = e.Name;
    f.Type = e.Type;
    f.Length = e.Length;
    f.Decimals = e.Decimals;
    f.Offset = offset;
    f.Size = BufferRoom(e.Type, e.Decimals, e.Length);
    offset += f.Size;
    fields_.push_back(f);
  }
  dataSize_ = offset;
  // Calculated fields: a has-value byte, then the value.
  for (DatasetField& f : calcFields_) {
    f.Offset = offset;
    offset += 1u + f.Size;
  }
  infoOffset_ = offset;
  buffer_.assign(infoOffset_ + 6 + 4, 0);
}

void TTzDataSet::DefineCalcField(const std::string& name, char type, uint16_t length, uint16_t decimals) {
  if (Active()) throw DatasetError("Cannot perform this operation on an open dataset");
  DatasetField f;
  f.Name = TzUpperCase(TzTrimRight(name.substr(0, 10)));
  f.Type = std::string("CNFDL").find(type) == std::string::npos ? 'C' : type;
  f.Length = f.Type == 'C' ? std::min<uint16_t>(length, 254) : length;
  f.Decimals = decimals;
  f.Size = BufferRoom(f.Type, f.Decimals, f.Length);
  calcFields_.push_back(f);
}

void TTzDataSet::SetDbfFileName(const std::string& nameIn) {
  const bool wasActive = Active();
  if (IsVirtualDataset()) MarkChanged();
  else Close();
  std::string name = nameIn;
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (!name.empty() && name.back() != '.') name = DefaultExtension(name, "dbf");
  dbfFileName_ = name;
  if (!name.empty() && wasActive && !Active()) Open();
}

void TTzDataSet::DirectOpenClose(bool) {
  if (!Active()) SetTzError(1103, "DataSet must be active. " + Name);
}

void TTzDataSet::CalculateFields() {
  if (calcFields_.empty() || buffer_.size() < infoOffset_) return;
  std::fill(buffer_.begin() + dataSize_, buffer_.begin() + infoOffset_, 0);
  if (!OnCalcFields || state_ == DatasetState::CalcFields) return;
  const DatasetState saved = state_;
  state_ = DatasetState::CalcFields;
  try {
    OnCalcFields(*this);
  } catch (...) {
    state_ = saved;
    throw;
  }
  state_ = saved;
}

void TTzDataSet::FireBeforeScroll() {
  if (BeforeScroll) BeforeScroll(*this);
}

void TTzDataSet::FireAfterScroll() {
  if (AfterScroll && scrollDepth_ == 0) AfterScroll(*this);
}

void TTzDataSet::CheckBrowseMode() {
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) Post();
}

int32_t TTzDataSet::CursorRecNo() const {
  if (buffer_.size() < infoOffset_ + 4u) return 0;
  int32_t rec = 0;
  std::memcpy(&rec, buffer_.data() + infoOffset_, 4);
  return rec;
}

void TTzDataSet::SyncEngineToCursor() {
  if (!Active() || !SelectArea("SyncEngineToCursor")) return;
  WorkArea& a = *WorkAreas[area_];
  if (state_ == DatasetState::Insert) {
    StoreRecordBuffer(-1);
    return;
  }
  const int32_t rec = CursorRecNo();
  if (rec < 1 || rec > a.NumRecords || (a.CurRecNo == rec && !a.AtEof)) return;
  GO(rec);
  TzLastError = 0;
  // A pending edit stays in the record image.
  if (state_ == DatasetState::Edit) StoreRecordBuffer(-1);
}

void TTzDataSet::Open() {
  if (Active()) return;
  if (dbfFileName_.empty() && !IsVirtualDataset()) throw DatasetError("The FileName property of the dataset not set");
  const uint8_t remembered = CurrentArea;
  Select(0);
  if (TzLastError != 0) {
    CurrentArea = remembered;
    throw DatasetError(EngineErrorText(TzLastError));
  }
  area_ = CurrentArea;
  // Buffers hold the stored bytes; TableLanguage tells the display how to read them.
  const uint8_t ansi = AnsiTables;
  AnsiTables = 1;
  const bool ok = OpenTableFile();
  AnsiTables = ansi;
  if (!ok || !WorkAreas[area_]) {
    const uint16_t code = TzLastError;
    area_ = 0;
    CurrentArea = remembered;
    throw DatasetError(code == 0 ? "Dataset error: 1401" : EngineErrorText(code));
  }
  SetIgnoreDel(hideDeleted_);
  BuildFields();
  ++orderVersion_;
  state_ = DatasetState::Browse;
  AfterOpen();
  if (Active()) First();
}

void TTzDataSet::Close() {
  if (!Active()) return;
  if (SelectArea("Close")) {
    BeforeCloseTable();
    if (area_ != 0 && WorkAreas[area_]) {
      CurrentArea = area_;
      CloseArea();
    }
  }
  area_ = 0;
  ++orderVersion_;
  state_ = DatasetState::Inactive;
  fields_.clear();
  buffer_.clear();
  beforeFirst_ = afterLast_ = true;
}

void TTzDataSet::SetHideDeletedRecs(bool hide) {
  if (hide == hideDeleted_) return;
  hideDeleted_ = hide;
  ++orderVersion_;
  if (!Active() || !SelectArea("SetHideDeletedRecs")) return;
  SyncEngineToCursor();
  SetIgnoreDel(hide);
  Revalidate();
  // Standing on no record while every one was hidden: the first one shown now.
  if (!hide && RecCount() > 0 && dBOF() && dEOF()) GoFirstInRange();
  TzLastError = 0;
  ResyncFromEngine();
}

void TTzDataSet::LoadRecordBuffer() {
  std::fill(buffer_.begin(), buffer_.end(), 0);
  WorkArea& a = *WorkAreas[area_];
  const uint8_t* image = a.RecordImage;
  buffer_[0] = image[0];
  const uint8_t* p = image + 1;
  for (const DatasetField& f : fields_) {
    const DbfFieldEntry& e = a.Fields[&f - fields_.data()];
    const uint16_t room = ImageFieldRoom(e);
    uint8_t* out = buffer_.data() + f.Offset;
    switch (f.Type) {
      case 'C': std::memcpy(out, p, f.Size); break;
      case 'D': {
        const double value = DateTextToValue(std::string(reinterpret_cast<const char*>(p + 1), p[0]), false);
        std::memcpy(out, &value, 8);
        break;
      }
      case 'N':
      case 'F':
        if (f.Decimals > 0) {
          double v;
          std::memcpy(&v, p, 8);
          const double scale = std::pow(10.0, f.Decimals);
          v = std::nearbyint(v * scale) / scale;
          std::memcpy(out, &v, 8);
        } else {
          std::memcpy(out, p, 4);
        }
        break;
      case 'L': out[0] = p[0] ? 1 : 0; break;
      case 'M': std::memcpy(out, p, 4); break;
      default: break;
    }
    p += room;
  }
  const int32_t rec = a.CurRecNo;
  std::memcpy(buffer_.data() + infoOffset_, &rec, 4);
  std::memcpy(buffer_.data() + infoOffset_ + 6, &rec, 4);
  CalculateFields();
}

void TTzDataSet::StoreRecordBuffer(int field) {
  WorkArea& a = *WorkAreas[area_];
  uint8_t* image = a.RecordImage;
  image[0] = buffer_[0];
  uint8_t* p = image + 1;
  for (size_t i = 0; i < fields_.size(); ++i) {
    const DatasetField& f = fields_[i];
    const uint16_t room = ImageFieldRoom(a.Fields[i]);
    if (field < 0 || static_cast<size_t>(field) == i + 1) {
      const uint8_t* in = buffer_.data() + f.Offset;
      switch (f.Type) {
        case 'C': std::memcpy(p, in, f.Size); break;
        case 'D': {
          double v;
          std::memcpy(&v, in, 8);
          // A date's image text is cut to the room its field gives it (a damaged header can
          // declare a date field shorter than 8 characters).
          const size_t text_room = room > 0 ? room - 1u : 0u;
          const std::string t =
              TzTrimRight(DateValueToText(v)).substr(0, std::min<size_t>(10, text_room));
          if (room == 0) break;
          p[0] = static_cast<uint8_t>(t.size());
          std::memset(p + 1, ' ', text_room);
          std::memcpy(p + 1, t.data(), t.size());
          break;
        }
        case 'N':
        case 'F': std::memcpy(p, in, f.Decimals > 0 ? 8 : 4); break;
        case 'L': p[0] = in[0]; break;
        case 'M': std::memcpy(p, in, 4); break;
        default: break;
      }
    }
    p += room;
  }
}

void TTzDataSet::Changed() {
  if (OnChange) OnChange();
}

void TTzDataSet::ResyncFromEngine() {
  // An engine error in force: the dataset stays as it was (a pending edit included), so that
  // nothing is read from a position the failed step left.
  if (TzLastError != 0 || !SelectArea("ResyncFromEngine")) return;
  state_ = DatasetState::Browse;
  WorkArea& a = *WorkAreas[area_];
  if (a.NumRecords <= 0 || a.CurRecNo < 1 || a.CurRecNo > a.NumRecords) {
    std::fill(buffer_.begin(), buffer_.end(), 0);
    beforeFirst_ = a.NumRecords <= 0;
    afterLast_ = true;
  } else {
    beforeFirst_ = afterLast_ = false;
    LoadRecordBuffer();
  }
  Changed();
  FireAfterScroll();
}

// Holds back the after-scroll event of the re-readings inside a move, which fires it once at its
// end.
class TTzDataSet::ScrollScope {
 public:
  explicit ScrollScope(TTzDataSet& d) : d_(d) { ++d_.scrollDepth_; }
  ~ScrollScope() { --d_.scrollDepth_; }
  ScrollScope(const ScrollScope&) = delete;
  ScrollScope& operator=(const ScrollScope&) = delete;

 private:
  TTzDataSet& d_;
};

void TTzDataSet::First() {
  CheckBrowseMode();
  if (!SelectArea("TziSetToBegin")) return;
  FireBeforeScroll();
  {
    ScrollScope scope(*this);
    if (RecCount() > 0) GoFirstInRange();
    TzLastError = 0;
    ResyncFromEngine();
    beforeFirst_ = true;
    if (RecCount() == 0 || dEOF()) afterLast_ = true;
  }
  FireAfterScroll();
}

void TTzDataSet::Last() {
  CheckBrowseMode();
  if (!SelectArea("TziSetToEnd")) return;
  FireBeforeScroll();
  {
    ScrollScope scope(*this);
    if (RecCount() > 0) GoLastInRange();
    TzLastError = 0;
    ResyncFromEngine();
    afterLast_ = true;
  }
  FireAfterScroll();
}

void TTzDataSet::Next() {
  CheckBrowseMode();
  if (!SelectArea("TziGetNextRecord")) return;
  FireBeforeScroll();
  {
    ScrollScope scope(*this);
    // The step starts from the dataset's record, wherever another command left the engine.
    SyncEngineToCursor();
    if (RecCount() > 0 && SelectArea("TziGetNextRecord")) {
      const int32_t here = dbf::RecNo();
      if (!dEOF()) SKIP(1);
      TzLastError = 0;
      if (dEOF()) {
        if (here >= 1 && here <= RecCount()) GO(here);
        TzLastError = 0;
        ResyncFromEngine();
        afterLast_ = true;
      } else {
        ResyncFromEngine();
      }
    }
  }
  FireAfterScroll();
}

void TTzDataSet::Prior() {
  CheckBrowseMode();
  if (!SelectArea("TziGetPriorRecord")) return;
  FireBeforeScroll();
  {
    ScrollScope scope(*this);
    SyncEngineToCursor();
    if (RecCount() > 0 && SelectArea("TziGetPriorRecord")) {
      SKIP(-1);
      TzLastError = 0;
      const bool atStart = dBOF();
      ResyncFromEngine();
      if (atStart) beforeFirst_ = true;
    }
  }
  FireAfterScroll();
}

void TTzDataSet::SetRecNo(int32_t n) {
  CheckBrowseMode();
  if (!Active() || n == CursorRecNo()) return;
  FireBeforeScroll();
  {
    ScrollScope scope(*this);
    Go(n);
  }
  FireAfterScroll();
}

bool TTzDataSet::FindRecord(bool restart, bool forward) {
  CheckBrowseMode();
  if (!SelectArea("FindRecord")) return false;
  FireBeforeScroll();
  bool found = false;
  {
    ScrollScope scope(*this);
    SyncEngineToCursor();
    if (RecCount() > 0 && SelectArea("FindRecord")) {
      if (forward) {
        if (restart) GoFirstInRange();
        else if (!dEOF()) SKIP(1);
        found = TzLastError == 0 && !dEOF() && RecordVisible();
      } else if (restart) {
        GoLastInRange();
        found = TzLastError == 0 && !dEOF() && RecordVisible();
      } else {
        if (!dBOF()) SKIP(-1);
        found = TzLastError == 0 && !dBOF() && !dEOF() && RecordVisible();
      }
      TzLastError = 0;
      if (found) ResyncFromEngine();
      else SyncEngineToCursor();
    }
  }
  if (found) FireAfterScroll();
  return found;
}

void TTzDataSet::Go(int32_t n) {
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) Post();
  if (!SelectArea("SafeGo")) return;
  const int32_t count = RecCount();
  if (n >= 1 && n <= count) {
    GoIfValid(n);
    TzLastError = 0;
    ResyncFromEngine();
  } else {
    if (count > 0) GoLastInRange();
    TzLastError = 0;
    ResyncFromEngine();
    afterLast_ = true;
  }
}

bool TTzDataSet::IsEmpty() {
  // Empty also when every record is hidden (deleted ones left out): the engine then stands at
  // its beginning and its end at once.
  if (!SelectArea("s_IsEmptyDbf")) return true;
  return RecCount() == 0 || (dBOF() && dEOF());
}

int32_t TTzDataSet::RecNo() {
  if (!SelectArea("RecNo")) return 0;
  return dbf::RecNo();
}

int32_t TTzDataSet::RecordCount() {
  if (!SelectArea("TziGetRecordCount")) return 0;
  return RecCount();
}

int TTzDataSet::CompareBookmarks(int32_t a, int32_t b) {
  if (a != 0 && b != 0) return a < b ? -1 : (a > b ? 1 : 0);
  if (a != 0) return -1;
  if (b != 0) return 1;
  return 0;
}

int32_t TTzDataSet::MatchingRecord(const std::vector<int>& index, const std::vector<std::string>& values,
                                   bool caseInsensitive, bool partialKey) {
  // The records are read into the buffer (calculated fields computed) and compared there; the
  // buffer and the engine's record return afterwards.
  const std::vector<uint8_t> saved = buffer_;
  WorkArea& a = *WorkAreas[area_];
  const std::vector<uint8_t> image(a.RecordImage, a.RecordImage + a.RecordImageSize);
  const int32_t start = a.CurRecNo;
  const uint8_t eof = a.AtEof, bof = a.AtBof;
  const int32_t count = RecCount();
  int32_t match = 0;
  for (int32_t r = 1; r <= count && match == 0; ++r) {
    GO(r);
    if (TzLastError != 0 || !RecordVisible()) continue;
    LoadRecordBuffer();
    bool all = true;
    for (size_t k = 0; k < index.size() && all; ++k) {
      std::string have = AllTrim(GetText(index[k]));
      std::string want = AllTrim(k < values.size() ? values[k] : std::string());
      if (caseInsensitive) {
        have = TzUpperCase(have);
        want = TzUpperCase(want);
      }
      all = partialKey ? have.compare(0, want.size(), want) == 0 : have == want;
    }
    if (all) match = r;
  }
  TzLastError = 0;
  if (start >= 1 && start <= count) GO(start);
  TzLastError = 0;
  std::copy(image.begin(), image.end(), a.RecordImage);
  a.CurRecNo = start;
  a.AtEof = eof;
  a.AtBof = bof;
  buffer_ = saved;
  return match;
}

bool TTzDataSet::Locate(const std::vector<std::string>& names, const std::vector<std::string>& values,
                        bool caseInsensitive, bool partialKey) {
  CheckBrowseMode();
  if (!SelectArea("TziLocate")) return false;
  std::vector<int> index;
  for (const std::string& n : names) index.push_back(FieldIndex(n));
  FireBeforeScroll();
  const int32_t match = MatchingRecord(index, values, caseInsensitive, partialKey);
  if (match == 0) return false;
  {
    ScrollScope scope(*this);
    GO(match);
    TzLastError = 0;
    ResyncFromEngine();
  }
  FireAfterScroll();
  return true;
}

bool TTzDataSet::Lookup(const std::vector<std::string>& keyFields, const std::vector<std::string>& keyValues,
                        const std::vector<std::string>& resultFields, std::vector<std::string>* values) {
  values->clear();
  if (!SelectArea("TziLookup")) return false;
  std::vector<int> index, result;
  for (const std::string& n : keyFields) index.push_back(FieldIndex(n));
  for (const std::string& n : resultFields) result.push_back(FieldIndex(n));
  const int32_t match = MatchingRecord(index, keyValues, false, false);
  if (match == 0) return false;
  // The found record in the buffer for a moment, its calculated fields computed, then the
  // dataset's own record back.
  const std::vector<uint8_t> saved = buffer_;
  WorkArea& a = *WorkAreas[area_];
  const std::vector<uint8_t> image(a.RecordImage, a.RecordImage + a.RecordImageSize);
  const int32_t start = a.CurRecNo;
  const uint8_t eof = a.AtEof, bof = a.AtBof;
  GO(match);
  LoadRecordBuffer();
  for (int i : result) values->push_back(GetText(i));
  TzLastError = 0;
  if (start >= 1 && start <= a.NumRecords) GO(start);
  TzLastError = 0;
  std::copy(image.begin(), image.end(), a.RecordImage);
  a.CurRecNo = start;
  a.AtEof = eof;
  a.AtBof = bof;
  buffer_ = saved;
  return true;
}

void TTzDataSet::EnsureEditable() {
  if (!Active()) throw DatasetError("Dataset not in edit or insert mode");
  if (state_ == DatasetState::Browse) Edit();
}

void TTzDataSet::Edit() {
  if (!Active()) throw DatasetError("Dataset not in edit or insert mode");
  if (state_ != DatasetState::Browse) return;
  if (IsEmpty() || (afterLast_ && RecNo() > RecordCount())) {
    Append();
    return;
  }
  if (!SelectArea("TziGetRecord")) return;
  LoadRecordBuffer();
  state_ = DatasetState::Edit;
}

void TTzDataSet::Append() {
  if (!Active()) throw DatasetError("Dataset not in edit or insert mode");
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) Post();
  if (!SelectArea("TziInitRecord")) return;
  WorkArea& a = *WorkAreas[area_];
  if (a.IsVirtual) std::memset(a.RecordImage, 0, a.RecordImageSize);
  else ClearRecord();
  std::fill(buffer_.begin(), buffer_.end(), 0);
  StoreRecordBuffer(-1);
  state_ = DatasetState::Insert;
  afterLast_ = true;  // the new record stands after the last one until it is posted
}

void TTzDataSet::Post() {
  if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) return;
  if (!SelectArea("Post")) return;
  const bool inserting = state_ == DatasetState::Insert;
  if (inserting) buffer_[0] = 0;
  StoreRecordBuffer(-1);
  // A new record adds a row; an edited key may move the record in the controlling order.
  if (inserting || IsVirtualDataset() || IndexActive()) ++orderVersion_;
  if (inserting) {
    AppendWithLock();
  } else {
    ReplaceWithLock();
  }
  MarkChanged();
  ResyncFromEngine();
}

void TTzDataSet::Cancel() {
  if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) return;
  state_ = DatasetState::Browse;
  if (!SelectArea("Cancel")) return;
  WorkArea& a = *WorkAreas[area_];
  if (a.CurRecNo >= 1 && a.CurRecNo <= a.NumRecords) {
    GO(a.CurRecNo);  // the image returns to the stored record
    TzLastError = 0;
  }
  ResyncFromEngine();
}

void TTzDataSet::Delete() {
  if (state_ == DatasetState::Insert) {
    Cancel();
    return;
  }
  state_ = DatasetState::Browse;
  if (IsEmpty() || !SelectArea("TziDeleteRecord")) return;
  if (hideDeleted_) ++orderVersion_;
  SyncEngineToCursor();
  DeleteWithLock();
  MarkChanged();
  ResyncFromEngine();
}

void TTzDataSet::Recall() {
  if (!SelectArea("Recall")) return;
  // A new record not yet posted is only dropped: no stored record is recalled for it.
  if (state_ == DatasetState::Insert) {
    Cancel();
    return;
  }
  if (!IsRecordDeleted()) return;  // a pending edit of a record not deleted stays pending
  CheckBrowseMode();               // a pending edit of the deleted record is posted first
  if (IsEmpty() || !SelectArea("Recall")) return;
  if (BeforeRestore) BeforeRestore(*this);
  SyncEngineToCursor();
  if (hideDeleted_) ++orderVersion_;
  RestoreWithLock();
  MarkChanged();
  ResyncFromEngine();
  if (AfterRestore) AfterRestore(*this);
}

void TTzDataSet::SetRecordDeleted(bool deleted) {
  if (deleted == IsRecordDeleted() && state_ != DatasetState::Insert) return;
  if (deleted) Delete();
  else Recall();
}

namespace {

// Saves the engine's position and record image of an area and puts them back.
class EngineSpot {
 public:
  explicit EngineSpot(WorkArea& a)
      : a_(a), image_(a.RecordImage, a.RecordImage + a.RecordImageSize), rec_(a.CurRecNo),
        eof_(a.AtEof), bof_(a.AtBof) {}
  ~EngineSpot() {
    const uint16_t error = TzLastError;
    if (rec_ >= 1 && rec_ <= a_.NumRecords) GO(rec_);
    std::copy(image_.begin(), image_.end(), a_.RecordImage);
    a_.CurRecNo = rec_;
    a_.AtEof = eof_;
    a_.AtBof = bof_;
    TzLastError = error;
  }
  EngineSpot(const EngineSpot&) = delete;
  EngineSpot& operator=(const EngineSpot&) = delete;

 private:
  WorkArea& a_;
  std::vector<uint8_t> image_;
  int32_t rec_;
  uint8_t eof_, bof_;
};

}  // namespace

std::vector<int32_t> TTzDataSet::RecordsInOrder() {
  std::vector<int32_t> rows;
  if (!Active() || !SelectArea("RecordsInOrder")) return rows;
  WorkArea& a = *WorkAreas[area_];
  if (a.NumRecords <= 0) return rows;
  if (!IsVirtualDataset() && !a.IsVirtual && !IndexActive() && !a.IgnoreDeleted && !a.FilterProc &&
      a.FilterExpr == nullptr) {
    // The physical order with nothing left out: every record, none read.
    rows.resize(static_cast<size_t>(a.NumRecords));
    for (int32_t r = 1; r <= a.NumRecords; ++r) rows[static_cast<size_t>(r - 1)] = r;
    return rows;
  }
  EngineSpot spot(a);
  // One reader's turn on the shared index files for the whole walk, not one per record.
  const bool indexed = IndexActive();
  if (indexed) SetReadSemaphoreProc(true);
  GoTop();
  while (TzLastError == 0 && !dEOF()) {
    rows.push_back(a.CurRecNo);
    SKIP(1);
  }
  TzLastError = 0;
  if (indexed) SetReadSemaphoreProc(false);
  TzLastError = 0;
  return rows;
}

const std::vector<int32_t>& TTzDataSet::RowMap() {
  const int32_t count = Active() ? RecordCount() : 0;
  if (rowMapVersion_ == orderVersion_ && rowMapCount_ == count && rowMapHidesDeleted_ == hideDeleted_)
    return rowMap_;
  rowMap_ = RecordsInOrder();
  rowOfRecord_.assign(static_cast<size_t>(std::max(count, 0)) + 1, -1);
  for (size_t row = 0; row < rowMap_.size(); ++row) {
    const int32_t record = rowMap_[row];
    if (record >= 1 && record <= count) rowOfRecord_[static_cast<size_t>(record)] = static_cast<int32_t>(row);
  }
  rowMapVersion_ = orderVersion_;
  rowMapCount_ = count;
  rowMapHidesDeleted_ = hideDeleted_;
  return rowMap_;
}

int32_t TTzDataSet::RowOfRecord(int32_t record) {
  RowMap();
  if (record < 1 || static_cast<size_t>(record) >= rowOfRecord_.size()) return -1;
  return rowOfRecord_[static_cast<size_t>(record)];
}

std::string TTzDataSet::RecordFieldText(int32_t record, int field) {
  if (!Active() || field < 1 || field > FieldCount() || !SelectArea("RecordFieldText")) return {};
  WorkArea& a = *WorkAreas[area_];
  if (record == a.CurRecNo) return FieldText(static_cast<uint8_t>(field));
  if (record < 1 || record > a.NumRecords) return {};
  EngineSpot spot(a);
  GO(record);
  std::string text = TzLastError == 0 ? FieldText(static_cast<uint8_t>(field)) : std::string();
  TzLastError = 0;
  return text;
}

bool TTzDataSet::RecordDeletedMark(int32_t record) {
  if (!Active() || !SelectArea("RecordDeletedMark")) return false;
  WorkArea& a = *WorkAreas[area_];
  if (record == a.CurRecNo) return IsRecordDeleted();
  if (record < 1 || record > a.NumRecords) return false;
  EngineSpot spot(a);
  GO(record);
  const bool deleted = TzLastError == 0 && a.RecordImage[0] != 0;
  TzLastError = 0;
  return deleted;
}

bool TTzDataSet::IsRecordDeleted() const { return !buffer_.empty() && buffer_[0] != 0; }

const DatasetField& TTzDataSet::FieldDef(int i) const {
  if (i < 0 && -i <= CalcFieldCount()) return calcFields_[static_cast<size_t>(-i - 1)];
  if (i < 1 || i > FieldCount()) throw DatasetError("Field index out of range");
  return fields_[static_cast<size_t>(i - 1)];
}

int TTzDataSet::FieldIndex(const std::string& name) const {
  const std::string key = TzUpperCase(TzTrimRight(name.substr(0, 10)));
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].Name == key) return static_cast<int>(i + 1);
  for (size_t i = 0; i < calcFields_.size(); ++i)
    if (calcFields_[i].Name == key) return -static_cast<int>(i + 1);
  throw DatasetError("Field '" + name.substr(0, 10) + "' not found");
}

const uint8_t* TTzDataSet::ValueOf(int i, const DatasetField& f) const {
  if (i > 0) return buffer_.data() + f.Offset;
  // A calculated field without a value (or the buffer of a closed dataset) reads as blank.
  static const uint8_t kBlank[256] = {};
  if (f.Offset + 1u + f.Size > buffer_.size() || buffer_[f.Offset] == 0) return kBlank;
  return buffer_.data() + f.Offset + 1;
}

void TTzDataSet::SetCalcValue(int i, const std::string* text, long double number) {
  if (state_ != DatasetState::CalcFields && state_ != DatasetState::Edit && state_ != DatasetState::Insert)
    throw DatasetError("Dataset not in edit or insert mode");
  const DatasetField& f = FieldDef(i);
  if (f.Offset + 1u + f.Size > buffer_.size()) return;
  uint8_t* p = buffer_.data() + f.Offset + 1;
  if (text != nullptr && f.Type != 'C') {
    if (f.Type == 'D') {
      number = DateTextToValue(*text, true);
    } else if (f.Type == 'L') {
      const std::string t = TzUpperCase(AllTrim(*text));
      number = (t == "T" || t == "Y" || t == "J" || t == "TRUE") ? 1 : 0;
    } else {
      number = CleanStrToFloat(*text);
    }
  }
  std::memset(p, 0, f.Size);
  switch (f.Type) {
    case 'C': {
      const std::string t = text != nullptr ? *text : AllTrim(StrFloat(f.Length, f.Decimals, number));
      const size_t n = std::min<size_t>(t.size(), f.Length);
      p[0] = static_cast<uint8_t>(n);
      std::memcpy(p + 1, t.data(), n);
      break;
    }
    case 'D':
    case 'N':
    case 'F':
      if (f.Type == 'D' || f.Decimals > 0) {
        const double v = std::isfinite(number) ? static_cast<double>(number) : 0.0;
        std::memcpy(p, &v, 8);
      } else {
        const long double r = std::isfinite(number) ? std::nearbyint(number) : 0;
        const int32_t v = r > 2147483647.0L ? 2147483647 : (r < -2147483648.0L ? INT32_MIN : static_cast<int32_t>(r));
        std::memcpy(p, &v, 4);
      }
      break;
    case 'L': p[0] = number != 0 ? 1 : 0; break;
    default: break;
  }
  buffer_[f.Offset] = 1;
}

void TTzDataSet::FieldChanged() {
  if (AutoCalcFields && (state_ == DatasetState::Edit || state_ == DatasetState::Insert)) CalculateFields();
}

std::string TTzDataSet::GetText(int i) const {
  const DatasetField& f = FieldDef(i);
  if (i < 0 && (f.Offset >= buffer_.size() || buffer_[f.Offset] == 0)) return {};
  const uint8_t* p = ValueOf(i, f);
  switch (f.Type) {
    case 'C': return TzTrimRight(std::string(reinterpret_cast<const char*>(p + 1), p[0]));
    case 'D': {
      double v;
      std::memcpy(&v, p, 8);
      return v == 0 ? std::string() : DateValueToText(v);
    }
    case 'N':
    case 'F':
      if (f.Decimals > 0) {
        double v;
        std::memcpy(&v, p, 8);
        return AllTrim(StrFloat(f.Length, f.Decimals, v));
      } else {
        int32_t v;
        std::memcpy(&v, p, 4);
        return std::to_string(v);
      }
    case 'L': return p[0] ? "T" : "F";
    case 'M': {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v == 0 ? "(memo)" : "(MEMO)";
    }
    default: return {};
  }
}

long double TTzDataSet::GetFloat(int i) const {
  const DatasetField& f = FieldDef(i);
  const uint8_t* p = ValueOf(i, f);
  if ((f.Type == 'N' || f.Type == 'F') && f.Decimals > 0) {
    double v;
    std::memcpy(&v, p, 8);
    return v;
  }
  if (f.Type == 'N' || f.Type == 'F' || f.Type == 'M') {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  if (f.Type == 'D') {
    double v;
    std::memcpy(&v, p, 8);
    return v;
  }
  return CleanStrToFloat(GetText(i));
}

bool TTzDataSet::GetBool(int i) const {
  const DatasetField& f = FieldDef(i);
  if (f.Type == 'L') return ValueOf(i, f)[0] != 0;
  const std::string t = TzUpperCase(AllTrim(GetText(i)));
  return t == "T" || t == "Y" || t == "J";
}

int32_t TTzDataSet::GetMemoRef(int i) const {
  const DatasetField& f = FieldDef(i);
  int32_t v = 0;
  if (f.Size == 4) std::memcpy(&v, ValueOf(i, f), 4);
  return v;
}

void TTzDataSet::SetText(int i, const std::string& text) {
  const DatasetField& f = FieldDef(i);
  if (i < 0) {
    SetCalcValue(i, &text, 0);
    return;
  }
  if (ReadOnly) throw DatasetError("Field '" + f.Name + "' cannot be modified");
  if (state_ == DatasetState::CalcFields) throw DatasetError("Dataset not in edit or insert mode");
  // A date is read before the edit starts: a text that is no date leaves everything as it was.
  const double date = f.Type == 'D' ? DateTextToValue(text, true) : 0.0;
  EnsureEditable();
  uint8_t* p = buffer_.data() + f.Offset;
  switch (f.Type) {
    case 'C': {
      const size_t n = std::min<size_t>(text.size(), f.Length);
      p[0] = static_cast<uint8_t>(n);
      std::memset(p + 1, ' ', f.Length);
      std::memcpy(p + 1, text.data(), n);
      break;
    }
    case 'D': std::memcpy(p, &date, 8); break;
    case 'N':
    case 'F': SetFloat(i, CleanStrToFloat(text)); return;
    case 'L': {
      const std::string t = TzUpperCase(AllTrim(text));
      p[0] = (t == "T" || t == "Y" || t == "J" || t == "TRUE") ? 1 : 0;
      break;
    }
    case 'M': {
      const int32_t v = CleanStrToInt(text);
      std::memcpy(p, &v, 4);
      break;
    }
    default: break;
  }
  if (SelectArea("SetFieldData")) StoreRecordBuffer(i);
  FieldChanged();
}

void TTzDataSet::SetFloat(int i, long double value) {
  const DatasetField& f = FieldDef(i);
  if (i < 0) {
    SetCalcValue(i, nullptr, value);
    return;
  }
  if (ReadOnly) throw DatasetError("Field '" + f.Name + "' cannot be modified");
  if (state_ == DatasetState::CalcFields) throw DatasetError("Dataset not in edit or insert mode");
  EnsureEditable();
  if (!std::isfinite(value)) value = 0;
  uint8_t* p = buffer_.data() + f.Offset;
  if (f.Type == 'N' || f.Type == 'F') {
    if (f.Decimals > 0) {
      const double v = static_cast<double>(value);
      std::memcpy(p, &v, 8);
    } else {
      const long double r = std::nearbyint(value);
      const int32_t v = r > 2147483647.0L ? 2147483647 : (r < -2147483648.0L ? INT32_MIN : static_cast<int32_t>(r));
      std::memcpy(p, &v, 4);
    }
  } else if (f.Type == 'L') {
    p[0] = value != 0 ? 1 : 0;
  } else if (f.Type == 'C') {
    SetText(i, AllTrim(StrFloat(f.Length, 0, value)));
    return;
  } else if (f.Type == 'M') {
    const int32_t v = static_cast<int32_t>(value);
    std::memcpy(p, &v, 4);
  }
  if (SelectArea("SetFieldData")) StoreRecordBuffer(i);
  FieldChanged();
}

void TTzDataSet::SetInt(int i, int32_t value) {
  const DatasetField& f = FieldDef(i);
  if (f.Type == 'C') SetText(i, std::to_string(value));
  else SetFloat(i, value);
}

void TTzDataSet::SetBool(int i, bool value) {
  const DatasetField& f = FieldDef(i);
  if (f.Type == 'C') SetText(i, value ? "T" : "F");
  else SetFloat(i, value ? 1 : 0);
}

void TTzDataSet::SetMemoRef(int i, int32_t reference) {
  const DatasetField& f = FieldDef(i);
  if (i < 0) {
    SetCalcValue(i, nullptr, reference);
    return;
  }
  EnsureEditable();
  if (f.Size == 4) std::memcpy(buffer_.data() + f.Offset, &reference, 4);
  if (SelectArea("SetFieldData")) StoreRecordBuffer(i);
  FieldChanged();
}

void TTzDataSet::SetTextByName(const std::string& name, const std::string& text) {
  SetText(FieldIndex(name), text);
}
void TTzDataSet::SetFloatByName(const std::string& name, long double value) {
  SetFloat(FieldIndex(name), value);
}
void TTzDataSet::SetIntByName(const std::string& name, int32_t value) {
  SetInt(FieldIndex(name), value);
}
void TTzDataSet::SetBoolByName(const std::string& name, bool value) {
  SetBool(FieldIndex(name), value);
}

// ---- TTzDbf ------------------------------------------------------------------------------------

}  // namespace qir8::dbf
