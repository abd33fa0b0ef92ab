#include "input/spectrum_clipboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/field_ranges.h"
#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "kernel/document.h"
#include "kernel/life.h"

namespace qir8::input {

namespace fd = foundation;
using kernel::LoadSpectrum;

namespace {

bool Blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

Real Finite(Real x) { return std::isfinite(x) ? x : 0; }

void NumberRow(TextGrid* grid, size_t r) { (*grid)[r][0] = fd::IntStr(static_cast<int64_t>(r)); }

// A torque a project file keeps (Nm), in the unit the grid shows: the file's own text in Nm, else
// seven significant digits.
std::string TorqueKeptText(Real kept) {
  const Real shown = fd::TorqueToUnit(kept);
  if (fd::TorqueToUnit(1) == 1) return fd::DataRealText(kept);
  char text[64];
  std::snprintf(text, sizeof text, "%.7Lg", shown);
  return text;
}

}  // namespace

std::string GridBlockToText(const TextGrid& grid, int left, int top, int right, int bottom) {
  std::string text;
  for (int r = std::max(top, 0); r <= bottom && r < static_cast<int>(grid.size()); ++r) {
    const auto& row = grid[r];
    for (int c = std::max(left, 0); c <= right && c < static_cast<int>(row.size()); ++c) {
      if (c > std::max(left, 0)) text += '\t';
      text += row[c];
    }
    text += "\r\n";
  }
  return text;
}

void PasteTextIntoGrid(TextGrid* grid, int left, int top, const std::string& text) {
  size_t pos = 0;
  int r = top;
  while (pos < text.size()) {
    const size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) break;  // the text after the last line end
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    int c = left;
    size_t start = 0;
    for (;;) {
      const size_t tab = line.find('\t', start);
      const std::string cell = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
      if (r >= 0 && r < static_cast<int>(grid->size()) && c >= 0 &&
          c < static_cast<int>((*grid)[r].size()))
        (*grid)[r][c] = cell;
      if (tab == std::string::npos) break;
      start = tab + 1;
      ++c;
    }
    ++r;
  }
}

TextGrid SpectrumToGrid(const LoadSpectrum& items, int32_t count) {
  count = std::clamp<int32_t>(count, 0, kMaxLoadSpectrumItems);
  TextGrid grid(std::max<int32_t>(kMinSpectrumGridRows, count + 1), std::vector<std::string>(3));
  grid[0] = {"Bin no.", fd::ToScreenText("Torque [" + fd::TorqueUnit() + "]"), "Load cycles"};
  for (size_t r = 1; r < grid.size(); ++r) NumberRow(&grid, r);
  for (int32_t i = 1; i <= count; ++i) {
    grid[i][1] = fd::TorqueStr(items[i].T);
    grid[i][2] = fd::RealStr(items[i].N);
  }
  return grid;
}

bool GridToSpectrum(const TextGrid& grid, LoadSpectrum* items, int32_t* count, int* badRow, int* badCol,
                    std::string* message, std::vector<int>* rows) {
  const int32_t n = std::clamp<int32_t>(static_cast<int32_t>(grid.size()) - 1, 0, kMaxLoadSpectrumItems);
  LoadSpectrum read = *items;
  std::vector<int> kept;
  int32_t stored = 0;
  for (int32_t i = 1; i <= n; ++i) {
    kernel::LoadSpectrumItem step;
    for (int c = 1; c <= 2; ++c) {
      const std::string text = c < static_cast<int>(grid[i].size()) ? grid[i][c] : "";
      Real value = 0;
      if (!Blank(text)) {
        // The item form's range of the field, in the unit shown; N = 0 is no load step (below).
        const fd::FieldRange* range = fd::FindFieldRange("TForm_lki", c == 1 ? "Edit_T" : "Edit_ni");
        const Real lo = range == nullptr ? -fd::kTypedNumberLimit : c == 1 ? fd::TorqueToUnit(range->min) : range->min;
        const Real hi = range == nullptr ? fd::kTypedNumberLimit : c == 1 ? fd::TorqueToUnit(range->max) : range->max;
        message->clear();
        const bool read = fd::ReadTypedNumber(text, c == 1 ? lo : -fd::kTypedNumberLimit,
                                              c == 1 ? hi : fd::kTypedNumberLimit, &value, message);
        if (!read || (value != 0 && !(value >= lo && value <= hi))) {
          *badRow = i;
          *badCol = c;
          // A range names its column and bin (a text that is no number is named as typed).
          if (read || message->rfind("Valid Data are: ", 0) == 0)
            *message = (c == 1 ? fd::ToScreenText("Torque [" + fd::TorqueUnit() + "]") : std::string("Load cycles")) +
                       " (bin " + fd::IntStr(i) + "): " + fd::ValidDataMessage(fd::RealStr(lo), fd::RealStr(hi));
          return false;
        }
        if (c == 1) value = fd::TextToTorque(text);
        if (!fd::DataFileKeeps(value)) {
          // A value a project file would keep as another (a tiny one as 0) is named with what it keeps.
          *badRow = i;
          *badCol = c;
          const fd::Real kept = fd::DataRealKept(value);
          *message = fd::UnkeptValueMessage(
              (c == 1 ? fd::ToScreenText("Torque [" + fd::TorqueUnit() + "]") : std::string("Load cycles")) +
                  " (bin " + fd::IntStr(i) + ")",
              "", text, c == 1 ? TorqueKeptText(kept) : fd::DataRealText(kept));
          return false;
        }
      }
      (c == 1 ? step.T : step.N) = value;
    }
    if (!kernel::IsLoadStep(step)) {
      if (step.T == 0) continue;  // an empty row: no load step
      *badRow = i;
      *badCol = 2;
      *message = "Load cycles (bin " + fd::IntStr(i) + "): a torque without load changes (N = 0) is no load step !";
      return false;
    }
    read[static_cast<size_t>(++stored)] = step;
    kept.push_back(i);
  }
  *items = read;
  *count = stored;
  if (rows) *rows = kept;
  return true;
}

bool AddSpectrumGridRow(TextGrid* grid, bool copyLast) {
  if (grid->empty() || static_cast<int32_t>(grid->size()) >= kMaxSpectrumGridRows) return false;
  std::vector<std::string> row = copyLast && grid->size() > 1 ? grid->back()
                                                               : std::vector<std::string>(grid->back().size());
  grid->push_back(row);
  NumberRow(grid, grid->size() - 1);
  return true;
}

bool RemoveSpectrumGridRow(TextGrid* grid) {
  if (static_cast<int32_t>(grid->size()) <= kMinSpectrumGridRows) return false;
  grid->pop_back();
  return true;
}

std::string LoadSpectrumItemLine(const LoadSpectrum& items, int32_t i) {
  if (i < 1 || i > kMaxLoadSpectrumItems) return "";
  return fd::IntStrZero(i, 3) + ":    T=" + fd::TorqueStrFixed(items[i].T, 6, 1) + " " + fd::TorqueUnit() +
         "       N=" + fd::RealStrFixed(items[i].N, 8, 0);
}

bool NewLoadSpectrumItem(int32_t* count, int32_t* item, std::string* message) {
  if (*count + 1 > kMaxLoadSpectrumItems) {
    *message = "too many items !";
    return false;
  }
  *item = ++*count;
  return true;
}

bool InsertLoadSpectrumItem(LoadSpectrum* items, int32_t* count, int32_t p, int32_t* item,
                            std::string* message) {
  if (*count <= 0) return NewLoadSpectrumItem(count, item, message);
  if (*count + 1 > kMaxLoadSpectrumItems) {
    *message = "maximum is " + fd::IntStr(kMaxLoadSpectrumItems);
    return false;
  }
  p = std::clamp<int32_t>(p, 1, *count);
  ++*count;
  for (int32_t k = *count; k > p; --k) (*items)[k] = (*items)[k - 1];
  *item = p;
  return true;
}

void DeleteLoadSpectrumItem(LoadSpectrum* items, int32_t* count, int32_t p) {
  if (*count <= 0 || p < 1 || p > *count) return;
  for (int32_t k = p; k < *count; ++k) (*items)[k] = (*items)[k + 1];
  --*count;
}

void ScaleLoadSpectrum(LoadSpectrum* items, int32_t count, Real fN, Real fT) {
  for (int32_t i = 1; i <= std::min(count, kMaxLoadSpectrumItems); ++i) {
    (*items)[i].N = Finite((*items)[i].N * fN);
    (*items)[i].T = Finite((*items)[i].T * fT);
  }
}

Real NominalItemTorque() { return std::fabs(kernel::Doc().GearSetData.TIn); }

Real SpeedFromPowerTorque(Real P, Real T) {
  return T > 0 ? Finite(P * 60000 / (T * 2 * std::numbers::pi_v<Real>)) : 0;
}

Real TorqueFromPowerSpeed(Real P, Real n) {
  return n > 0 ? Finite(P * 60000 / (n * 2 * std::numbers::pi_v<Real>)) : 0;
}

Real PowerFromSpeedTorque(Real n, Real T) { return Finite(n * T * 2 * std::numbers::pi_v<Real> / 60000); }

Real CyclesFromMinutes(Real tMin, Real n, Real e) { return Finite(tMin * n * e); }

Real MinutesFromCycles(Real N, Real n, Real e) { return n > 0 && e > 0 ? Finite(N / e / n) : 0; }

}  // namespace qir8::input
