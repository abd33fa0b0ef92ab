// The dataset over a DBF file: opening with its index list (rebuilding missing or damaged index
// files), locks with retry, index searches, delimited import and export, BLOB streams over memo
// fields.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dbf/dataset/blob_stream.h"
#include "dbf/dataset/dataset.h"
#include "dbf/ndx/ndx_index.h"

namespace qir8::dbf {

// When the index files of IndexList are built again at open: ciNotFound only missing or damaged
// ones, ciAlways every one, ciVerifyHeader also one whose stored record count differs from the
// table's, ciNever none (a missing one makes the open fail). ciAlways and ciVerifyHeader act as
// ciNotFound while another program uses the table's indexes (its semaphore file is from today).
enum TCreateIndexType : uint8_t { ciNotFound, ciAlways, ciVerifyHeader, ciNever };

class TTzDbf : public TTzDataSet {
 public:
  // The key text of the record being indexed, read from the dataset's fields.
  using KeyCallback = std::function<std::string(TTzDbf& dataset)>;

  TTzDbf() { Name = "tzdbf"; }
  ~TTzDbf() override;
  bool CreateIfNotFound = true;
  // The engine's record-count repair (FixRecordCount) while the table opens.
  bool AutoFixRecCount = false;
  TCreateIndexType CreateIndex = ciNotFound;
  // One line per index file: "order,file,key expression" (the expression at most 100
  // characters); each is opened into its order at open.
  std::vector<std::string> IndexList;
  // Before an index file of IndexList is built (may refuse by clearing *canMake) and after.
  std::function<void(const std::string& name, bool* canMake)> OnBeforeMakeIndex;
  std::function<void(const std::string& name)> OnAfterMakeIndex;
  // Decides on a retry when a lock is refused; word names the write ("Insert", "Delete",
  // "Restore", "Post"). Without one the message "Lock failed [<word>]" is shown (TzMessageBox),
  // the action cancelled (TzCancelAction: the program sets AbortFlag) and the write dropped.
  std::function<bool(const std::string& word)> OnLockFailed;

  // Exclusive use; changing it closes and reopens an open table.
  bool Exclusive() const { return exclusive_; }
  void SetExclusive(bool exclusive);

  bool ALock();
  bool FLock();
  void UnLock();
  std::string Peek(uint8_t field, int32_t record);
  bool Find(const std::string& key);
  bool FindExact(const std::string& key);
  // With a controlling index the values, as one text, are sought in it (the field names are not
  // looked at); without one the fields are compared record by record.
  bool Locate(const std::vector<std::string>& fields, const std::vector<std::string>& values,
              bool caseInsensitive, bool partialKey) override;
  void IndexOn(const std::string& keyExpression, const std::string& indexFile);
  // Builds the index with the key from the callback for every record and makes it the order.
  void IndexOnCB(const std::string& indexFile, KeyCallback key);
  void SetIndexTo(const std::string& indexFile);
  // Opens one index file into an order (1..16), with a key callback for a key-maker index.
  void SetIndexToCB(const std::string& indexFile, uint8_t order, KeyCallback key);
  void SetIndexToLFN(const std::string& indexFile, uint8_t order);
  // Appends the records of a delimited text file (with the progress window when ShowProgress is
  // set) and stands on the engine's record afterwards; the number appended.
  int32_t AppendFromDelimited(const std::string& fileName);
  // Writes every record to a delimited text file and returns to the record it stood on; the
  // number written.
  int32_t CopyToDelimited(const std::string& fileName);
  bool Pack();
  void AppendRec();  // the record image as a new last record (the caller holds the lock)
  bool AppendFrom(const std::string& fileName);
  uint8_t Search(const std::string& text, uint8_t* fieldNo, bool fromTop);
  // The engine's text of field n of the current record; outside 1..field count the engine's
  // invalid-field-number error and an empty text.
  std::string SField(int n);

 protected:
  bool OpenTableFile() override;
  bool AppendWithLock() override;
  bool DeleteWithLock() override;
  bool RestoreWithLock() override;
  bool ReplaceWithLock() override;

 private:
  // The index list at open: the check pass (rebuilding what is missing or damaged), then the open
  // pass; false (the engine's message reported) when an error remains.
  bool OpenIndexList();
  bool MakeListIndex(const std::string& file, const std::string& expression);
  TTzKeyMaker KeyFunction(KeyCallback key);
  bool exclusive_ = false;
  KeyCallback indexKey_;
  std::vector<KeyCallback> orderKeys_ = std::vector<KeyCallback>(17);
  bool WithLock(bool (TTzDbf::*lock)(), const std::string& word, const std::function<void()>& action,
                bool revalidate);
  bool RLockCurrent();
  void SyncAfterSeek();
  friend class TTzBlobStream;
};

}  // namespace qir8::dbf
