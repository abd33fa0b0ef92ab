// What the browse dialog sees of the open reference table: its records in the current order, the
// field names and the stored (OEM) texts of the cells, and how to change one. The DBF engine's
// browse window implements it; a GUI shows it in a grid, tests script it.
#pragma once

#include <cstdint>
#include <string>

namespace qir8::foundation {

class BrowseTable {
 public:
  virtual ~BrowseTable() = default;
  virtual int32_t RowCount() = 0;      // records in the current order
  virtual int FieldCount() = 0;
  virtual std::string FieldName(int field) = 0;  // 1-based
  // Physical record number of a row (1-based) and the row of a record (0 when not shown).
  virtual int32_t RecordOfRow(int32_t row) = 0;
  virtual int32_t RowOfRecord(int32_t record) = 0;
  // Stored text of a cell (as the table holds it; OEM for OEM tables); reading never moves the
  // current record.
  virtual std::string CellText(int32_t row, int field) = 0;
  // Stores a text into a cell (moves to its record); false when the table refuses.
  virtual bool SetCellText(int32_t row, int field, const std::string& text) = 0;
  virtual int32_t CurrentRecord() = 0;
  virtual void GoRecord(int32_t record) = 0;
};

// How the browse dialog is to be shown.
struct BrowseRequest {
  std::string Caption;       // screen text
  bool SelectMode = false;   // pick only (no editing)
  bool CloseOnPick = false;  // a click or Up/Down accepts at once
  int32_t GridColumn = 1;    // column to start in
};

// How it ended: OK with the record and grid cell, Cancel (or Esc), or closed by the title bar.
enum class BrowseOutcome : uint8_t { Ok, Cancel, Closed };
struct BrowseAnswer {
  BrowseOutcome Outcome = BrowseOutcome::Cancel;
  int32_t Record = 0;
  int32_t Row = 1;
  int32_t Column = 1;
};

}  // namespace qir8::foundation
