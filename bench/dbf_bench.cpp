// links: qir8_dbf qir8_platform qir8_foundation
// The DBF engine on a table of 100,000 records of 100 bytes: a full scan with every record
// unpacked (exclusive and shared), a locate of a value only the last record holds, and appending.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "dbf/core/commands.h"
#include "dbf/core/dates.h"
#include "dbf/core/engine.h"
#include "dbf/core/record_layer.h"
#include "dbf/install/unit_installer.h"
#include "dbf_bench_folder.h"

namespace {

using namespace qir8::dbf;
using namespace qir8::dbf::bench;
namespace fs = std::filesystem;

constexpr int kRecords = 100000;

const std::vector<DbfFieldDef>& Fields() {
  static const std::vector<DbfFieldDef> fields = {{"NAME", 'C', 40, 0}, {"CITY", 'C', 20, 0},
                                                  {"PAY", 'N', 10, 2},  {"QTY", 'N', 8, 0},
                                                  {"BORN", 'D', 8, 0},  {"OK", 'L', 1, 0},
                                                  {"CODE", 'C', 12, 0}};
  return fields;
}

// Appends count records to the current (exclusive) table.
void Fill(int count) {
  for (int i = 1; i <= count; ++i) {
    ClearRecord();
    SetText(1, "Name of record " + std::to_string(i));
    SetText(2, "Zwickau");
    const double pay = i * 0.25;
    std::memcpy(FieldAddress(3), &pay, 8);
    const int32_t qty = i % 1000;
    std::memcpy(FieldAddress(4), &qty, 4);
    SetText(5, "31/07/24");
    *FieldAddress(6) = static_cast<uint8_t>(i & 1);
    SetText(7, i == count ? "LAST" : "C" + std::to_string(i % 97));
    Append();
  }
}

std::string TablePath() {
  static std::string path;
  if (!path.empty()) return path;
  // The tables go when the program ends.
  const fs::path dir = StartEngineInFreshFolder("qir8_dbf_bench_");
  path = (dir / "big.dbf").string();
  WorkArea scratch;
  CreateDbf(scratch, path, Fields());
  USE(path + " EXCLUSIVE");
  Fill(kRecords);
  CloseAll();
  return path;
}

void Scan(benchmark::State& state, bool exclusive) {
  const std::string path = TablePath();
  USE(path + (exclusive ? " EXCLUSIVE" : ""));
  int64_t seen = 0;
  for (auto _ : state) {
    seen = 0;
    for (GoTop(); !dEOF(); SKIP(1)) ++seen;
    benchmark::DoNotOptimize(seen);
  }
  if (seen != kRecords) state.SkipWithError("wrong record count");
  CloseAll();
}

void BM_DbfScanExclusive(benchmark::State& state) { Scan(state, true); }
void BM_DbfScanShared(benchmark::State& state) { Scan(state, false); }

void BM_DbfLocateLast(benchmark::State& state) {
  const std::string path = TablePath();
  USE(path + " EXCLUSIVE");
  bool found = false;
  for (auto _ : state) {
    found = LocateValue("CODE", std::string("LAST"), false, false, 1);
    benchmark::DoNotOptimize(found);
  }
  if (!found || RecNo() != kRecords) state.SkipWithError("not found");
  CloseAll();
}

void BM_DbfAppend(benchmark::State& state) {
  const std::string path = fs::path(TablePath()).parent_path() / "append.dbf";
  for (auto _ : state) {
    state.PauseTiming();
    WorkArea scratch;
    CreateDbf(scratch, path, Fields());
    USE(path + " EXCLUSIVE");
    state.ResumeTiming();
    Fill(kRecords);
    CloseAll();
  }
}

}  // namespace

BENCHMARK(BM_DbfScanExclusive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbfScanShared)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbfLocateLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbfAppend)->Unit(benchmark::kMillisecond)->Iterations(3);
