#include "dbf/qt/dataset_table_model.h"

#include <algorithm>

#include "foundation/codepage.h"

namespace qir8::dbf {

namespace {

QString ToScreen(const TTzDataSet& d, const std::string& stored) {
  const std::string text = d.TableLanguage == tlOem ? foundation::ToScreenText(stored)
                                                    : foundation::AnsiToUtf8(stored);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromScreen(const TTzDataSet& d, const QString& typed) {
  const std::string text = typed.toUtf8().toStdString();
  return d.TableLanguage == tlOem ? foundation::ScreenToOem(text) : foundation::Utf8ToAnsi(text);
}

}  // namespace

DatasetTableModel::DatasetTableModel(TTzDataSet& dataset, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset) {
  previousListener_ = dataset_.OnChange;
  dataset_.OnChange = [this] {
    if (previousListener_) previousListener_();
    if (!editing_) Refresh();
  };
  rows_ = dataset_.RecordsInOrder();
  columns_ = columnCount();
}

DatasetTableModel::~DatasetTableModel() { dataset_.OnChange = previousListener_; }

void DatasetTableModel::Refresh() {
  std::vector<int32_t> now = dataset_.RecordsInOrder();
  const int columns = columnCount();
  if (now == rows_ && columns == columns_) {
    // Moved or changed in place: the same rows, only their texts may differ (views keep their
    // selection and scroll position).
    if (!rows_.empty() && columns > 0)
      emit dataChanged(index(0, 0), index(rowCount() - 1, columns - 1));
    return;
  }
  beginResetModel();
  rows_ = std::move(now);
  columns_ = columns;
  endResetModel();
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !dataset_.Active() ? 0 : dataset_.FieldCount();
}

int32_t DatasetTableModel::RecordOfRow(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)] : 0;
}

int DatasetTableModel::RowOfRecord(int32_t record) const {
  const auto it = std::find(rows_.begin(), rows_.end(), record);
  return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const std::string text = dataset_.RecordFieldText(RecordOfRow(index.row()), index.column() + 1);
  return ToScreen(dataset_, text);
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || section < 0) return {};
  if (orientation == Qt::Horizontal) {
    if (section >= columnCount()) return {};
    return ToScreen(dataset_, dataset_.FieldDef(section + 1).Name);
  }
  if (section >= rowCount()) return {};
  return QString::number(RecordOfRow(section));
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  if (!dataset_.ReadOnly) f |= Qt::ItemIsEditable;
  return f;
}

bool DatasetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || dataset_.ReadOnly) return false;
  const int32_t record = RecordOfRow(index.row());
  if (record == 0) return false;
  editing_ = true;
  bool ok = true;
  try {
    dataset_.Go(record);
    dataset_.SetText(index.column() + 1, FromScreen(dataset_, value.toString()));
    dataset_.Post();
  } catch (const DatasetError&) {
    dataset_.Cancel();
    ok = false;
  }
  editing_ = false;
  // A changed key may move the record in a sorted order: read the rows again when it did.
  const std::vector<int32_t> now = dataset_.RecordsInOrder();
  if (now != rows_) {
    beginResetModel();
    rows_ = now;
    columns_ = columnCount();
    endResetModel();
  } else if (ok) {
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  }
  return ok;
}

}  // namespace qir8::dbf
