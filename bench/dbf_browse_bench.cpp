// links: qir8_dbf_qt qir8_dbf qir8_foundation
// The browse window on a shared table of 100,000 records: opening it with the grid painted at
// 1280 x 960, a move to the last record with the repaint that follows, and a sort by a column
// (index built, rows taken in the new order).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "dbf/core/commands.h"
#include "dbf/core/dates.h"
#include "dbf/core/engine.h"
#include "dbf/core/record_layer.h"
#include "dbf/dataset/db_access_tdbf4.h"
#include "dbf/install/unit_installer.h"
#include "dbf/qt/browse_window_qt.h"
#include "dbf/qt/dataset_table_model.h"
#include "dbf/qt/tz_grid.h"
#include "dbf_bench_folder.h"
#include "foundation/program_state.h"

namespace {

using namespace qir8::dbf;
using namespace qir8::dbf::bench;
namespace fs = std::filesystem;

constexpr int kRecords = 100000;

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "dbf_browse_bench";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: a QApplication destroyed among the exit handlers crashes.
    new QApplication(argc, argv);
  }
}

// A table of 100,000 records (names in falling order, so a sort really reorders), made once.
std::string TablePath() {
  static std::string path;
  if (!path.empty()) return path;
  // The tables go when the program ends.
  const fs::path dir = StartEngineInFreshFolder("qir8_dbf_browse_bench_");
  qir8::foundation::ProgramState.TempDir = dir.string();
  path = (dir / "big.dbf").string();
  WorkArea scratch;
  CreateDbf(scratch, path, {{"NAME", 'C', 40, 0}, {"CITY", 'C', 20, 0}, {"PAY", 'N', 10, 2}, {"OK", 'L', 1, 0}});
  USE(path + " EXCLUSIVE");
  for (int i = 1; i <= kRecords; ++i) {
    ClearRecord();
    SetText(1, "Name " + std::to_string(1000000 - i));
    SetText(2, "Zwickau");
    const double pay = i * 0.25;
    std::memcpy(FieldAddress(3), &pay, 8);
    *FieldAddress(4) = static_cast<uint8_t>(i & 1);
    Append();
  }
  CloseAll();
  return path;
}

// Paints the window as the screen would (every visible cell read).
void Paint(QWidget& w, QImage* image) {
  image->fill(Qt::white);
  QPainter p(image);
  w.render(&p);
}

void BM_BrowseOpenAndPaint(benchmark::State& state) {
  EnsureApplication();
  const std::string path = TablePath();
  QImage image(1280, 960, QImage::Format_RGB32);
  int rows = 0;
  for (auto _ : state) {
    Tdbf4 table;
    table.OpenTable(path);
    Tdbf4Window window(table);
    window.resize(1280, 960);
    Paint(window, &image);
    rows = window.Grid()->model()->rowCount();
    window.Grid()->setModel(nullptr);
    table.CloseTable();
  }
  if (rows != kRecords) state.SkipWithError("wrong row count");
}

void BM_BrowseLastAndPaint(benchmark::State& state) {
  EnsureApplication();
  const std::string path = TablePath();
  Tdbf4 table;
  table.OpenTable(path);
  Tdbf4Window window(table);
  window.resize(1280, 960);
  window.show();
  QImage image(1280, 960, QImage::Format_RGB32);
  Paint(window, &image);
  for (auto _ : state) {
    state.PauseTiming();
    table.FirstRecord();
    QApplication::processEvents();
    state.ResumeTiming();
    table.tzdbf.Last();
    QApplication::processEvents();  // the grid scrolls to the record
    Paint(window, &image);
  }
  if (table.CurrentRecNo() != kRecords || window.Grid()->CurrentRecord() != kRecords)
    state.SkipWithError("not on the last record");
  window.hide();
}

void BM_BrowseSort(benchmark::State& state) {
  EnsureApplication();
  const std::string path = TablePath();
  Tdbf4 table;
  table.OpenTable(path);
  bool ok = true;
  int field = 1;
  for (auto _ : state) {
    ok = ok && table.SortByField(field);
    benchmark::DoNotOptimize(table.RowCount());  // the rows in the new order, as the grid takes them
    field = field == 1 ? 3 : 1;
  }
  if (!ok) state.SkipWithError("sort failed");
  table.CloseTable();
}

BENCHMARK(BM_BrowseOpenAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowseLastAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowseSort)->Unit(benchmark::kMillisecond);

}  // namespace
