#include "dbf/qt/dataset_table_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "foundation/codepage.h"
#include "foundation/generic_dialogs.h"
#include "foundation/user_dialogs.h"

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
    if (!editing_) Sync(false);
  };
  TakeRows();
}

DatasetTableModel::~DatasetTableModel() { dataset_.OnChange = previousListener_; }

void DatasetTableModel::TakeRows() {
  rows_ = dataset_.RowMap();
  int32_t highest = 0;
  for (int32_t r : rows_) highest = std::max(highest, r);
  rowOfRecord_.assign(static_cast<size_t>(highest) + 1, -1);
  for (size_t i = 0; i < rows_.size(); ++i) rowOfRecord_[static_cast<size_t>(rows_[i])] = static_cast<int32_t>(i);
  version_ = dataset_.OrderVersion();
  count_ = dataset_.Active() ? dataset_.RecordCount() : 0;
  columns_ = columnCount();
  currentRecord_ = dataset_.Active() ? dataset_.RecNo() : 0;
}

void DatasetTableModel::RepaintRow(int row) {
  if (row < 0 || row >= rowCount() || columns_ <= 0) return;
  emit dataChanged(index(row, 0), index(row, columns_ - 1));
}

void DatasetTableModel::Refresh() {
  dataset_.InvalidateRowMap();
  Sync(true);
}

void DatasetTableModel::Sync(bool everyCell) {
  const int columns = columnCount();
  const bool sameOrder = dataset_.OrderVersion() == version_ && columns == columns_ &&
                         count_ == (dataset_.Active() ? dataset_.RecordCount() : 0);
  // The row map is only walked again when the order may have changed; the same rows then keep
  // the views' selection and scroll position.
  if (!sameOrder) {
    const std::vector<int32_t>& now = dataset_.RowMap();
    if (now != rows_ || columns != columns_) {
      beginResetModel();
      TakeRows();
      appendRow_ = appendRow_ && dataset_.State() == DatasetState::Insert;
      endResetModel();
      emit CurrentRowChanged(RowOfRecord(currentRecord_));
      return;
    }
    version_ = dataset_.OrderVersion();
    count_ = dataset_.Active() ? dataset_.RecordCount() : 0;
    everyCell = true;
  }
  const int32_t previous = currentRecord_;
  currentRecord_ = dataset_.Active() ? dataset_.RecNo() : 0;
  if (everyCell) {
    if (!rows_.empty() && columns > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columns - 1));
  } else {
    RepaintRow(RowOfRecord(previous));
    if (currentRecord_ != previous) RepaintRow(RowOfRecord(currentRecord_));
  }
  if (currentRecord_ != previous) emit CurrentRowChanged(RowOfRecord(currentRecord_));
}

bool DatasetTableModel::BeginAppendRow() {
  if (appendRow_) return true;
  if (!dataset_.Active() || dataset_.ReadOnly) return false;
  if (CanAppend && !CanAppend()) return false;
  editing_ = true;
  try {
    dataset_.Append();
  } catch (const DatasetError&) {
    editing_ = false;
    return false;
  }
  editing_ = false;
  const int row = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), row, row);
  appendRow_ = true;
  endInsertRows();
  return true;
}

void DatasetTableModel::DropAppendRow() {
  if (!appendRow_) return;
  const int row = static_cast<int>(rows_.size());
  beginRemoveRows(QModelIndex(), row, row);
  appendRow_ = false;
  endRemoveRows();
  editing_ = true;
  dataset_.Cancel();
  editing_ = false;
  Sync(false);
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size()) + (appendRow_ ? 1 : 0);
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !dataset_.Active() ? 0 : dataset_.FieldCount();
}

int32_t DatasetTableModel::RecordOfRow(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)] : 0;
}

int DatasetTableModel::RowOfRecord(int32_t record) const {
  return record >= 1 && static_cast<size_t>(record) < rowOfRecord_.size() ? rowOfRecord_[static_cast<size_t>(record)] : -1;
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  if (appendRow_ && index.row() == static_cast<int>(rows_.size())) {
    if (role == kDeletedRole) return false;
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return ToScreen(dataset_, dataset_.GetText(index.column() + 1));
  }
  if (role == kDeletedRole) return dataset_.RecordDeletedMark(RecordOfRow(index.row()));
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const std::string text = dataset_.RecordFieldText(RecordOfRow(index.row()), index.column() + 1);
  return ToScreen(dataset_, text);
}

bool DatasetTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return false;
  if (role == Qt::EditRole) role = Qt::DisplayRole;
  titles_[{section, role}] = value;
  emit headerDataChanged(orientation, section, section);
  return true;
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    const auto own = titles_.find({section, role});
    if (own != titles_.end()) return own->second;
  }
  if (role != Qt::DisplayRole || section < 0) return {};
  if (orientation == Qt::Horizontal) {
    if (section >= columnCount()) return {};
    return ToScreen(dataset_, dataset_.FieldDef(section + 1).Name);
  }
  if (section >= rowCount()) return {};
  if (appendRow_ && section == static_cast<int>(rows_.size())) return QStringLiteral("*");
  return QString::number(RecordOfRow(section));
}

namespace {

// Whether a text typed into a numeric (N or F) cell gives a value its field can hold: a finite
// number whose text with the field's decimals fits the field's width (an integer field also
// within 32 bits, as its record buffer keeps it). An empty text stores 0, as always. Otherwise
// false and *message := the input dialogs' box text with the range the field's width and decimals
// give: a table is never given "nan", "inf", a cut number or a field of stars.
bool NumericCellAccepts(const DatasetField& f, const std::string& text, std::string* message) {
  using foundation::Real;
  const int width = f.Length, decimals = f.Decimals;
  // Integer digits of a positive and of a negative value (its sign takes one place).
  const int digits = width - (decimals > 0 ? decimals + 1 : 0);
  Real max = digits >= 1 ? std::pow(10.0L, digits) - std::pow(10.0L, -decimals) : 0;
  Real min = digits >= 2 ? -(std::pow(10.0L, digits - 1) - std::pow(10.0L, -decimals)) : 0;
  if (decimals == 0) {
    max = std::min<Real>(max, INT32_MAX);
    min = std::max<Real>(min, INT32_MIN);
  }
  char holds[400], lo[400], hi[400];
  std::snprintf(holds, sizeof holds, "%s (%c, width %d, %d decimals): ", f.Name.c_str(), f.Type, width,
                decimals);
  std::snprintf(lo, sizeof lo, "%.*Lf", decimals, min);
  std::snprintf(hi, sizeof hi, "%.*Lf", decimals, max);
  const std::string range = holds + foundation::ValidDataMessage(lo, hi);
  Real value = 0;
  std::string invalid;
  if (!foundation::ReadTypedNumber(text, -std::numeric_limits<Real>::max(), std::numeric_limits<Real>::max(),
                                   &value, &invalid, true)) {
    if (message) *message = invalid + "\n" + range;
    return false;
  }
  // The text the table would be given (the record buffer keeps a double, an integer field 32
  // bits), rounded as it is written.
  const double stored = static_cast<double>(value);
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, stored);
  const double whole = std::nearbyint(stored);
  if (length >= 0 && length <= width && (decimals > 0 || (whole >= INT32_MIN && whole <= INT32_MAX)))
    return true;
  if (message) *message = range;
  return false;
}

}  // namespace

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  if (!dataset_.ReadOnly) f |= Qt::ItemIsEditable;
  return f;
}

bool DatasetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || dataset_.ReadOnly) return false;
  const DatasetField& field = dataset_.FieldDef(index.column() + 1);
  if (field.Type == 'N' || field.Type == 'F') {
    // Refused before the record is touched: the cell keeps its stored number.
    std::string message;
    if (!NumericCellAccepts(field, value.toString().trimmed().toStdString(), &message)) {
      foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "", message);
      return false;
    }
  }
  if (appendRow_ && index.row() == static_cast<int>(rows_.size())) {
    // The new record is posted with its first edited cell.
    editing_ = true;
    bool posted = true;
    try {
      dataset_.SetText(index.column() + 1, FromScreen(dataset_, value.toString()));
      dataset_.Post();
    } catch (const DatasetError& e) {
      // Refused (a text that is no date, a read-only field): told, and nothing is stored.
      foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "", e.what());
      dataset_.Cancel();
      posted = false;
    }
    editing_ = false;
    const int row = static_cast<int>(rows_.size());
    std::vector<int32_t> expected = rows_;
    if (posted) expected.push_back(dataset_.RecNo());
    if (posted && dataset_.RowMap() == expected) {
      // The usual case: the new record is the last row, where it was shown (an open editor on
      // it stays valid).
      appendRow_ = false;
      TakeRows();
      RepaintRow(row);
      emit CurrentRowChanged(row);
      return true;
    }
    beginResetModel();
    appendRow_ = false;
    TakeRows();
    endResetModel();
    emit CurrentRowChanged(RowOfRecord(currentRecord_));
    return posted;
  }
  const int32_t record = RecordOfRow(index.row());
  if (record == 0) return false;
  editing_ = true;
  bool ok = true;
  try {
    dataset_.Go(record);
    dataset_.SetText(index.column() + 1, FromScreen(dataset_, value.toString()));
    dataset_.Post();
  } catch (const DatasetError& e) {
    foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "", e.what());
    dataset_.Cancel();
    ok = false;
  }
  editing_ = false;
  // A changed key may move the record in a sorted order: the rows are read again when it did.
  const int row = index.row();
  Sync(false);
  if (ok && RecordOfRow(row) == record) RepaintRow(row);
  return ok;
}

}  // namespace qir8::dbf
