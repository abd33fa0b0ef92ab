// The table model through which Qt views show a dataset of the DBF engine: one row per record in
// the dataset's current order, one column per field. Cells are the engine's field texts (as the
// database interface gives them) converted for the screen; an edit is converted back to the
// table's code page, stored into the record and posted. Reading cells never moves the dataset's
// current record, and only the rows a view asks for are read. The rows are the dataset's row map,
// taken again only when the order, the deleted filter or the record count changed; a move
// repaints the two rows of the old and the new current record.
#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "dbf/dataset/dataset.h"

namespace qir8::dbf {

class DatasetTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Data role of a row's deleted mark (bool).
  static constexpr int kDeletedRole = Qt::UserRole + 1;

  explicit DatasetTableModel(TTzDataSet& dataset, QObject* parent = nullptr);
  TTzDataSet& Dataset() const { return dataset_; }
  ~DatasetTableModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A column title's own caption, colours, font or alignment (a stored grid layout); they hold
  // for the model's lifetime.
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                     int role = Qt::EditRole) override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // The physical record number of a row (0 when none) and the row of a record (-1 when none).
  int32_t RecordOfRow(int row) const;
  int RowOfRecord(int32_t record) const;
  // Reads every row again (another program may have changed the table): a reset when the rows or
  // columns changed, else a change of every cell's data.
  void Refresh();

  // A new blank record shown as the last row: posted when one of its cells is edited, dropped
  // (cancelled) otherwise. False when the dataset cannot take one.
  bool BeginAppendRow();
  // Asked before a new row is started (unset: always); false refuses it (the owner tells why).
  std::function<bool()> CanAppend;
  void DropAppendRow();
  bool AppendRowShown() const { return appendRow_; }

 signals:
  // The dataset's current record stands in another row (-1: in none).
  void CurrentRowChanged(int row);

 private:
  // After a change of the dataset: the rows again when their order may have changed, else the
  // rows of the old and the new current record repainted.
  void Sync(bool everyCell);
  void TakeRows();
  void RepaintRow(int row);

  TTzDataSet& dataset_;
  std::function<void()> previousListener_;
  std::vector<int32_t> rows_;
  std::vector<int32_t> rowOfRecord_;  // by record number, -1 for none
  uint64_t version_ = 0;
  int32_t count_ = 0;  // records of the table when the rows were taken
  int32_t currentRecord_ = 0;
  int columns_ = 0;
  bool editing_ = false;
  bool appendRow_ = false;
  std::map<std::pair<int, int>, QVariant> titles_;  // (column, role) -> value
};

}  // namespace qir8::dbf
