// The dataset classes of the DBF engine: a small record-buffer dataset of our own (no GUI
// framework) over one work area, with the states browse, edit and insert, one active record
// buffer, record-number bookmarks, fields by name (cut to 10 characters) and by number, post,
// cancel, append, delete, moves, locate, lookup, calculated fields, the scroll and restore events
// and a change listener. TTzDbf (dbf_dataset.h) works on a DBF file (index list, locks with retry,
// index searches, delimited import and export, BLOB streams over memo fields: blob_stream.h);
// TTzVFile (vfile_dataset.h) on an in-memory virtual file that may be filled from and saved to a
// DBF file.
//
// Record buffer of the active record, in field order: deleted flag (1), then per field
// C length byte + characters (length + 1), D date value as 64-bit real days since 1899-12-30 (0 =
// blank), N/F with decimals 64-bit real, without decimals 32-bit integer, L 2 bytes (Boolean and a
// spare), M 32-bit memo reference; then per calculated field a has-value byte and its value (as
// a data field of its type); then the information block (record number as 32-bit integer, a
// reserved byte, the bookmark flag) and the bookmark (the 32-bit record number).
//
// Texts in the buffers are the stored bytes; TableLanguage tells the display which code page
// they are in (tlOem: OEM, shown through ToScreenText). Errors of the dataset layer are thrown as
// DatasetError; engine errors are reported by the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbf/core/dbf_header.h"

namespace qir8::dbf {

class DatasetError : public std::runtime_error {
 public:
  explicit DatasetError(const std::string& text) : std::runtime_error(text) {}
};

// CalcFields: while the calculated fields of a record are being computed (OnCalcFields, Lookup).
enum class DatasetState : uint8_t { Inactive, Browse, Edit, Insert, CalcFields };
enum TTzTableLanguage : uint8_t { tlOem, tlAnsi };

// The system's regional settings, which the program sets once at start-up (tests pin them):
// they give the engine's decimal and thousands characters, the century display and date layout.
struct RegionalSettings {
  char DecimalSeparator = '.';
  char ThousandsSeparator = ',';
  std::string ShortDateFormat = "yyyy-MM-dd";
  char DateSeparator = '-';
  std::string LongDateFormat = "dddd, MMMM d, yyyy";
};
// Loads the engine's words first (LoadEngineWords), then takes the settings.
void ApplyRegionalSettings(const RegionalSettings& settings);
const RegionalSettings& CurrentRegionalSettings();

// The engine's yes and no words (at most 20 characters each) and the words for true and false in
// its messages, from the module's own texts (stored in the OEM code page, converted for display).
struct EngineWords {
  std::string Yes = "Yes";
  std::string No = "No";
  std::string True = "True";
  std::string False = "False";
};
extern EngineWords TzWords;
void LoadEngineWords();
// The true or false word of a Boolean for a message.
const std::string& BoolWord(bool value);

// One field definition line of DbfFields ("name,type,length,decimals"), checked.
struct FieldDescriptor {
  std::string Name;
  char Type = 'C';
  int Length = 0;
  int Decimals = 0;
};
// Corrects an impossible definition (message shown when it changes); datasetName for the text.
void CheckFieldDef(FieldDescriptor* d, const std::string& datasetName);
bool ParseFieldDef(const std::string& line, FieldDescriptor* d, bool virtualDataset,
                   const std::string& datasetName);
// Creates a table file from DbfFields lines; false (message shown) when a line is malformed.
bool CreateTableFromFields(const std::string& fileName, const std::vector<std::string>& lines,
                           const std::string& datasetName);

struct DatasetField {
  std::string Name;
  char Type = 'C';
  uint16_t Length = 0;
  uint16_t Decimals = 0;
  uint32_t Offset = 0;  // in the record buffer
  uint16_t Size = 0;    // bytes in the record buffer
};

class TTzDataSet {
 public:
  TTzDataSet();
  virtual ~TTzDataSet();
  TTzDataSet(const TTzDataSet&) = delete;
  TTzDataSet& operator=(const TTzDataSet&) = delete;

  std::string Name = "TzDataSet";
  std::vector<std::string> DbfFields;
  TTzTableLanguage TableLanguage = tlOem;
  bool ShowProgress = true;
  bool ReadOnly = false;
  // Called after every move, post, cancel, append and delete (the data changed or moved).
  std::function<void()> OnChange;
  // Before a move of the framework's kind (First, Last, Next, Prior, SetRecNo, Locate, the Find
  // moves), and after it and after every re-reading of the record from the engine.
  std::function<void(TTzDataSet&)> BeforeScroll;
  std::function<void(TTzDataSet&)> AfterScroll;
  // Around the recall of a record marked deleted.
  std::function<void(TTzDataSet&)> BeforeRestore;
  std::function<void(TTzDataSet&)> AfterRestore;
  // Computes the calculated fields of the record in the buffer (state CalcFields): called for
  // every record read, and with AutoCalcFields after every change of a data field in an edit.
  std::function<void(TTzDataSet&)> OnCalcFields;
  bool AutoCalcFields = true;

  // The table file. Setting it closes the dataset, trims the name, gives a name without extension
  // the table extension ".dbf" (a name ending in "." keeps none) and reopens a dataset that was
  // open. A virtual dataset is only marked changed.
  const std::string& DbfFileName() const { return dbfFileName_; }
  void SetDbfFileName(const std::string& name);

  // A calculated field (type C, N, F, D or L), defined before Open; its number is negative (-1 for
  // the first one) and it reads as blank until OnCalcFields stores a value.
  void DefineCalcField(const std::string& name, char type, uint16_t length, uint16_t decimals = 0);
  int CalcFieldCount() const { return static_cast<int>(calcFields_.size()); }

  void Open();
  void Close();
  // On an open dataset nothing; on a closed one engine error 1103 "DataSet must be active. ".
  void DirectOpenClose(bool open);
  bool Active() const { return state_ != DatasetState::Inactive; }
  DatasetState State() const { return state_; }
  uint8_t WorkAreaNo() const { return area_; }

  bool HideDeletedRecs() const { return hideDeleted_; }
  void SetHideDeletedRecs(bool hide);

  // Moves (a pending edit is posted first).
  void First();
  void Last();
  void Next();
  void Prior();
  void Go(int32_t recordNumber);  // physical; outside 1..count: after the last record
  // The framework's record number: nothing when it is the current one (no scroll events), else
  // the scroll events around the move; a number the engine refuses leaves the position silently.
  void SetRecNo(int32_t recordNumber);
  // The framework's find moves: the first, last, next or prior visible record in the current
  // order; false (the position stays) when there is none.
  bool FindFirst() { return FindRecord(true, true); }
  bool FindLast() { return FindRecord(true, false); }
  bool FindNext() { return FindRecord(false, true); }
  bool FindPrior() { return FindRecord(false, false); }
  bool Bof() const { return beforeFirst_; }
  bool Eof() const { return afterLast_; }
  bool IsEmpty();
  int32_t RecNo();
  int32_t RecordCount();
  int32_t Bookmark() { return RecNo(); }
  void GotoBookmark(int32_t bookmark) { Go(bookmark); }
  static int CompareBookmarks(int32_t a, int32_t b);
  // Finds the first record whose named fields equal the values (texts compared after trimming).
  virtual bool Locate(const std::vector<std::string>& fields, const std::vector<std::string>& values,
                      bool caseInsensitive, bool partialKey);
  // The values of resultFields (calculated fields included) of the first record whose keyFields
  // equal keyValues exactly (letter case counts), without moving; false when none matches.
  bool Lookup(const std::vector<std::string>& keyFields, const std::vector<std::string>& keyValues,
              const std::vector<std::string>& resultFields, std::vector<std::string>* values);

  void Edit();
  void Append();  // a blank new record in insert state
  void Post();
  void Cancel();
  void Delete();
  // Recall of a record marked deleted: a pending insert is cancelled and nothing is recalled; a
  // pending edit is posted first; BeforeRestore, the recall under the record lock, the record
  // read again, AfterRestore.
  void Recall();
  bool IsRecordDeleted() const;
  // Marks (Delete) or recalls (Recall) the current record; nothing when it already is so.
  void SetRecordDeleted(bool deleted);
  // The record the dataset stands on (its buffer), 0 when none.
  int32_t CursorRecNo() const;
  // Moves the engine to the dataset's current record (a pending edit or insert stays in the
  // engine's record image).
  void SyncEngineToCursor();

  // Fields (1-based numbers, calculated fields negative; names cut to 10 characters, letter case
  // ignored).
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const DatasetField& FieldDef(int i) const;
  int FieldIndex(const std::string& name) const;  // throws for a name without field
  std::string GetText(int i) const;               // display text of the buffer's value
  std::string GetTextByName(const std::string& name) const { return GetText(FieldIndex(name)); }
  long double GetFloat(int i) const;
  bool GetBool(int i) const;
  int32_t GetMemoRef(int i) const;
  void SetText(int i, const std::string& text);
  void SetFloat(int i, long double value);
  void SetInt(int i, int32_t value);
  void SetBool(int i, bool value);
  void SetMemoRef(int i, int32_t reference);
  bool GetBoolByName(const std::string& name) const { return GetBool(FieldIndex(name)); }
  void SetTextByName(const std::string& name, const std::string& text);
  void SetFloatByName(const std::string& name, long double value);
  void SetIntByName(const std::string& name, int32_t value);
  void SetBoolByName(const std::string& name, bool value);

  // The records in the current order (hidden deleted ones left out) and the engine's text of a
  // field of any record (the formats of DbFieldText); neither moves the current record nor
  // touches a pending edit.
  std::vector<int32_t> RecordsInOrder();
  std::string RecordFieldText(int32_t record, int field);
  // The deleted mark of any record, read like RecordFieldText (the current one from the buffer).
  bool RecordDeletedMark(int32_t record);

  // The same records kept as a row map (row 0 first), walked again only when the order, the
  // deleted filter or the record count changed since the last walk (a move keeps it), and the
  // row of a record in it (-1 when not shown) without a walk.
  const std::vector<int32_t>& RowMap();
  int32_t RowOfRecord(int32_t record);
  // Counts the changes that may reorder the rows: opening and closing, an index set or built, a
  // posted insert or key edit, a delete or recall while deleted records are hidden, pack, append.
  uint64_t OrderVersion() const { return orderVersion_; }
  // Forgets the row map (another program may have changed the table: Refresh).
  void InvalidateRowMap() { ++orderVersion_; }

  const std::vector<uint8_t>& ActiveBuffer() const { return buffer_; }
  uint32_t RecordDataSize() const { return dataSize_; }

  // Selects the dataset's work area; false when not open (error 1103 reported, the action
  // cancelled through TzCancelAction).
  bool SelectArea(const std::string& routine);

 protected:
  virtual bool OpenTableFile() = 0;
  virtual void BeforeCloseTable() {}
  virtual void AfterOpen() {}
  virtual bool AppendWithLock() = 0;
  virtual bool DeleteWithLock() = 0;
  virtual bool RestoreWithLock() = 0;
  virtual bool ReplaceWithLock() = 0;
  virtual bool IsVirtualDataset() const { return false; }
  virtual void MarkChanged() {}

  // Record image <-> buffer.
  void LoadRecordBuffer();
  void StoreRecordBuffer(int field);  // -1 all
  void ResyncFromEngine();
  void Changed();
  void EnsureEditable();
  void BuildFields();
  // The calculated fields of the buffer cleared and computed by OnCalcFields.
  void CalculateFields();
  // After a data field was set: the calculated fields again (AutoCalcFields).
  void FieldChanged();
  // Where the value of field i stands in the buffer (a blank for a calculated field without one).
  const uint8_t* ValueOf(int i, const DatasetField& f) const;
  // Stores a text (or, without one, a number) into calculated field i.
  void SetCalcValue(int i, const std::string* text, long double number);
  void FireBeforeScroll();
  void FireAfterScroll();
  // Leaves edit or insert state by posting.
  void CheckBrowseMode();
  bool FindRecord(bool restart, bool forward);
  // The record of the dataset's first record whose fields match, or 0; the engine stays.
  int32_t MatchingRecord(const std::vector<int>& index, const std::vector<std::string>& values,
                         bool caseInsensitive, bool partialKey);

  uint8_t area_ = 0;
  DatasetState state_ = DatasetState::Inactive;
  bool beforeFirst_ = true;
  bool afterLast_ = true;
  bool hideDeleted_ = false;
  std::vector<DatasetField> fields_;
  std::vector<uint8_t> buffer_;
  uint32_t dataSize_ = 0;
  uint32_t infoOffset_ = 0;  // information block: after the record data and calculated fields
  uint64_t orderVersion_ = 0;
  std::string dbfFileName_;
  std::vector<DatasetField> calcFields_;  // Offset counted from the start of the buffer

 private:
  class ScrollScope;
  int scrollDepth_ = 0;
  std::vector<int32_t> rowMap_;
  std::vector<int32_t> rowOfRecord_;  // by record number; -1 when not in the map
  uint64_t rowMapVersion_ = ~uint64_t{0};
  int32_t rowMapCount_ = -1;
  bool rowMapHidesDeleted_ = false;
};

}  // namespace qir8::dbf
