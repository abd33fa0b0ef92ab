#include "shell/project_table.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/set_kinematics.h"
#include "reports/spreadsheet.h"

namespace qir8::shell {

namespace fs = std::filesystem;

namespace {

// ASCII case folding: extensions compare case-blind whatever the locale.
std::string FoldCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

const char* ShaftName(int16_t code) {
  return code >= 0 && code < static_cast<int16_t>(kernel::ShaftNames.size()) ? kernel::ShaftNames[code]
                                                                             : "";
}

// Columns whose cells are numbers (grid texts in display units).
bool NumericColumn(int c) { return (c >= 8 && c <= 16) || c >= 19; }

}  // namespace

ProjectRowValues ProjectRowValuesFromProgramData() {
  kernel::CalcSetKinematics();
  kernel::CalcSetTorques();
  const auto& gs = kernel::Doc().GearSet;
  const auto& gsd = kernel::Doc().GearSetData;
  const auto& pw = kernel::Doc().PairWorkData;
  ProjectRowValues v;
  for (int m = 0; m <= 5; ++m) v.Numbers[m] = gs.znr[m];
  for (int m = 1; m <= 5; ++m) v.z[m] = gs.z[m];
  v.mn = pw.mn;
  v.alpha = pw.alpha;
  v.beta = pw.beta;
  v.PlanetPairs = pw.PlanetCount;
  v.Input = ShaftName(gsd.DriveIn);
  v.Output = ShaftName(gsd.DriveOut);
  v.i = gsd.iTotal;
  v.nIn = gsd.nIn;
  v.nOut = gsd.nOut;
  v.P = gsd.PIn;
  v.TIn = gsd.TIn;
  v.TOut = gsd.TOut;
  return v;
}

std::array<std::string, kProjectTableColumns> ProjectTableHeaders() {
  // Unit texts are OEM text, as is the sharp s (0xE1) of the helix angle.
  std::array<std::string, kProjectTableColumns> h = {
      "File", "Date  y/m/d", "No.Si", "No.Pi", "No.Pe", "No.H", "No.Se", "No.Gear",
      "mn  " + foundation::LengthUnit(), "zSi", "zPi", "zPe", "zH", "zSe",
      "alpha  " + foundation::AngleUnit(), "\xE1  " + foundation::AngleUnit(), "qp",
      "Input", "Output", "i", "n in", "n out", "P [kW]", "T in " + foundation::TorqueUnit(),
      "T out " + foundation::TorqueUnit()};
  for (std::string& text : h) text = foundation::ToScreenText(text);
  return h;
}

void FormatProjectRow(ProjectRow* row) {
  auto& c = row->Cells;
  c.fill("");
  c[0] = row->FileName;
  c[1] = row->Date;
  if (!row->Loaded) return;
  const ProjectRowValues& v = row->Values;
  for (int m = 1; m <= 5; ++m) c[1 + m] = foundation::ToScreenText(v.Numbers[m]);
  c[7] = foundation::ToScreenText(v.Numbers[0]);
  c[8] = foundation::LengthStrFixed(v.mn, 3, 3);
  for (int m = 1; m <= 5; ++m) c[8 + m] = foundation::IntStr(v.z[m]);
  c[14] = foundation::RealStrFixed(v.alpha, 3, 2);
  c[15] = foundation::RealStrFixed(v.beta, 3, 2);
  c[16] = foundation::IntStr(v.PlanetPairs);
  c[17] = v.Input;
  c[18] = v.Output;
  c[19] = foundation::RealStrFixed(v.i, 3, 3);
  c[20] = foundation::RealStrFixed(v.nIn, 5, 1);
  c[21] = foundation::RealStrFixed(v.nOut, 5, 1);
  c[22] = foundation::RealStrFixed(v.P, 4, 3);
  c[23] = foundation::TorqueStrFixed(v.TIn, 3, 3);
  c[24] = foundation::TorqueStrFixed(v.TOut, 3, 3);
}

void QuickSortKeys(std::vector<std::string>* keys, std::vector<int>* permutation, int low,
                   int high) {
  // Iterative on the larger part so that sorted or equal keys cannot exhaust the stack.
  auto& k = *keys;
  auto& p = *permutation;
  while (low < high) {
    const std::string pivot = k[static_cast<size_t>((low + high) / 2)];
    int i = low, j = high;
    do {
      while (k[i].compare(pivot) < 0) ++i;
      while (pivot.compare(k[j]) < 0) --j;
      if (i <= j) {
        std::swap(k[i], k[j]);
        std::swap(p[i], p[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - low < high - i) {
      if (low < j) QuickSortKeys(keys, permutation, low, j);
      low = i;
    } else {
      if (i < high) QuickSortKeys(keys, permutation, i, high);
      high = j;
    }
  }
}

void ProjectTable::Scan(const std::string& dir, const std::string& ext,
                        const ProjectRowReader& reader) {
  rows_.clear();
  SelectedRow = 0;
  CurrentRow = 1;
  CurrentColumn = 0;
  const std::string wanted = "." + FoldCase(ext);
  std::error_code ec;
  fs::directory_iterator it(foundation::NativePath(dir), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (FoldCase(p.extension().string()) != wanted) continue;
    // Regular files only (a link counts by its target); a FIFO would block the reader.
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    ProjectRow row;
    row.FileName = p.filename().string();
    std::error_code tec;
    auto stamp = fs::last_write_time(p, tec);
    if (!tec) row.Date = foundation::GetFileDateText(stamp);
    row.Loaded = reader && reader(p.string(), &row.Values);
    if (!row.Loaded) row.Values = ProjectRowValues();
    FormatProjectRow(&row);
    rows_.push_back(std::move(row));
  }
}

std::string ProjectTable::Cell(int column, int row) const {
  if (column < 0 || column >= kProjectTableColumns || row < 0 || row >= RowCount()) return "";
  if (row == 0) return ProjectTableHeaders()[static_cast<size_t>(column)];
  return rows_[static_cast<size_t>(row - 1)].Cells[static_cast<size_t>(column)];
}

void ProjectTable::SortByColumn(int column) {
  if (column < 0 || column >= kProjectTableColumns || rows_.size() < 2) return;
  const int n = static_cast<int>(rows_.size());
  std::vector<std::string> keys(static_cast<size_t>(n) + 1);
  std::vector<int> perm(static_cast<size_t>(n) + 1);
  for (int r = 1; r <= n; ++r) {
    keys[r] = rows_[r - 1].Cells[column];
    perm[r] = r;
  }
  QuickSortKeys(&keys, &perm, 1, n);
  std::vector<ProjectRow> sorted;
  sorted.reserve(rows_.size());
  int newCurrent = CurrentRow, newSelected = SelectedRow;
  for (int r = 1; r <= n; ++r) {
    sorted.push_back(std::move(rows_[perm[r] - 1]));
    if (perm[r] == CurrentRow) newCurrent = r;
    if (perm[r] == SelectedRow) newSelected = r;
  }
  rows_ = std::move(sorted);
  CurrentRow = newCurrent;
  SelectedRow = newSelected;
}

bool ProjectTable::FindInTable() {
  if (SearchText.empty()) return false;
  int start = SearchStartRow;
  if (start >= RowCount()) start = SearchStartRow - 1;
  for (int r = start + 1; r < RowCount(); ++r) {
    for (int c = 0; c < kProjectTableColumns; ++c) {
      if (Cell(c, r).find(SearchText) != std::string::npos) {
        CurrentRow = r;
        CurrentColumn = c;
        return true;
      }
    }
  }
  return false;
}

bool ProjectTable::ExportWorkbook(const std::string& path, std::string* error) const {
  reports::Workbook book;
  if (!book.Open(path)) {
    *error = book.Error().empty() ? "Could not start the workbook " + path : book.Error();
    return false;
  }
  bool ok = true;
  for (int r = 0; r < RowCount() && ok; ++r) {
    for (int c = 0; c < kProjectTableColumns && ok; ++c) {
      const std::string text = Cell(c, r);
      if (text.empty()) continue;
      bool valid = false;
      Real value = 0;
      if (r > 0 && NumericColumn(c)) value = foundation::DataTextToReal(foundation::TrimBlanks(text), &valid);
      ok = valid ? book.WriteNumber(r + 1, c + 1, static_cast<double>(value))
                 : book.WriteText(r + 1, c + 1, text);
    }
  }
  if (!book.Close() || !ok) {
    *error = book.Error().empty() ? "Could not write " + path : book.Error();
    return false;
  }
  return true;
}

}  // namespace qir8::shell
