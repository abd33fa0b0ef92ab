// The working load spectrum as text and as a list: the table grid's exchange with spreadsheets
// through clipboard text (cells joined by TAB, rows ended by CR LF), the grid's rows read back
// into the spectrum with a refusal of cells that are not numbers, and the list editor's item
// operations (new, insert, delete, factors, the item lines). Plain functions on plain data; the
// forms call them. Texts are screen texts (UTF-8); torques in Nm, shown in the torque unit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/numeric.h"
#include "kernel/gear_records.h"

namespace qir8::input {

using foundation::Real;

// The largest number of load steps and the grid's row bounds (row 0 is the header).
inline constexpr int32_t kMaxLoadSpectrumItems = 128;
inline constexpr int32_t kMaxSpectrumGridRows = kMaxLoadSpectrumItems + 1;
inline constexpr int32_t kMinSpectrumGridRows = 2;

// A grid of texts: rows [0..RowCount-1], each with the same number of columns.
using TextGrid = std::vector<std::vector<std::string>>;

// The block of cells (left..right, top..bottom, inclusive) as clipboard text: each row's cells
// joined by TAB, every row (the last too) ended by CR LF.
std::string GridBlockToText(const TextGrid& grid, int left, int top, int right, int bottom);
// Clipboard text into the grid from cell (left, top) on. A line ends at CR LF, LF or CR; text after
// the last line end is ignored; cells outside the grid are dropped; rows are never added.
void PasteTextIntoGrid(TextGrid* grid, int left, int top, const std::string& text);

// The spectrum grid: header "Bin no.", "Torque [unit]", "Load cycles"; max(2, n + 1) rows.
TextGrid SpectrumToGrid(const kernel::LoadSpectrum& items, int32_t count);
// The grid rows 1.. into items and *count. A non-empty cell that is not a number refuses the
// whole grid: false, *badRow and *badCol name the cell and *message is the input box's text
// ("Invalid Input \"<text>\" !"), as does a number beyond the single load step's fields
// (-1e15 .. 1e15 in the unit shown: "Valid Data are: ... !"); nothing is stored. An empty cell
// reads 0. A row without load changes is no load step (kernel::IsLoadStep): one with no torque
// either (empty, or zeros) is left out, the rows below it moving up, so that an untouched empty
// table stores no step; one with a torque is refused in its load-cycles cell ("Load cycles (bin k):
// ..."). *rows, when given, gets the grid row of each stored item (rows[i - 1] for item i).
bool GridToSpectrum(const TextGrid& grid, kernel::LoadSpectrum* items, int32_t* count, int* badRow,
                    int* badCol, std::string* message, std::vector<int>* rows = nullptr);
// "+": one more numbered empty row; "<+": one more holding a copy of the last; "-": the last row
// removed. Each returns false where the grid is at its bound (129 rows, or 2 for "-").
bool AddSpectrumGridRow(TextGrid* grid, bool copyLast);
bool RemoveSpectrumGridRow(TextGrid* grid);

// The list editor's line of item i, e.g. "001:    T=   250.0 Nm       N=    1000".
std::string LoadSpectrumItemLine(const kernel::LoadSpectrum& items, int32_t i);
// New item: the count grows by one (false and "too many items !" beyond 128); returns the item's
// number in *item.
bool NewLoadSpectrumItem(int32_t* count, int32_t* item, std::string* message);
// Insert at p (1..count): items p..count move up one place and item p keeps its values. With no
// items there is nothing to insert before: acts as New. False and "maximum is 128" beyond 128.
bool InsertLoadSpectrumItem(kernel::LoadSpectrum* items, int32_t* count, int32_t p, int32_t* item,
                            std::string* message);
// Delete item p: the items above move down; nothing with no items or p outside 1..count.
void DeleteLoadSpectrumItem(kernel::LoadSpectrum* items, int32_t* count, int32_t p);
// Every N times fN, every T times fT.
void ScaleLoadSpectrum(kernel::LoadSpectrum* items, int32_t count, Real fN, Real fT);
// "Tn" of the item dialog: the set's input torque (Nm, magnitude), to which the stored spectrum's
// torques refer.
Real NominalItemTorque();

// The item dialog's derived values (P kW, n 1/min, T Nm): each 0 where it cannot be formed.
Real SpeedFromPowerTorque(Real P, Real T);
Real TorqueFromPowerSpeed(Real P, Real n);
Real PowerFromSpeedTorque(Real n, Real T);
// Load cycles of a running time (min) at speed n with e contacts per rotation, and back (0 for e
// or n not above 0).
Real CyclesFromMinutes(Real tMin, Real n, Real e);
Real MinutesFromCycles(Real N, Real n, Real e);

}  // namespace qir8::input
