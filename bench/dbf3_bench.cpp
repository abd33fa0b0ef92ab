// links: qir8_dbf qir8_platform qir8_foundation
// Memos and virtual files through the dataset classes: every memo of a 10,000-record table
// (2 KB each, dBASE IV and FPT memo files) read through BLOB streams, and 100,000 records with
// random numeric keys appended to an ASCENDING virtual-file dataset and read back in order.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "dbf/core/commands.h"
#include "dbf/core/engine.h"
#include "dbf/core/record_layer.h"
#include "dbf/dataset/dbf_dataset.h"
#include "dbf/dataset/vfile_dataset.h"
#include "dbf/install/unit_installer.h"
#include "dbf/memo/memo_unit.h"

namespace {

using namespace qir8::dbf;
namespace fs = std::filesystem;

constexpr int kMemoRecords = 10000;

void Quiet(const std::string&) {}

// The folder of the benchmark's tables, removed when the program ends.
struct BenchDir {
  fs::path path = fs::temp_directory_path() / ("qir8_dbf3_bench_" + std::to_string(::getpid()));
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A table NAME C(10), NOTE M of kMemoRecords records, each with a memo of 2 KB.
std::string MemoTable(uint8_t version) {
  static BenchDir benchDir;
  const fs::path& dir = benchDir.path;
  fs::create_directories(dir);
  const std::string path = (dir / ("memo" + std::to_string(version) + ".dbf")).string();
  if (fs::exists(path)) return path;
  TzInit();
  InstallTzErrorHandler(&Quiet);
  const uint8_t v = NewMemoVersion;
  NewMemoVersion = version;
  WorkArea scratch;
  CreateDbf(scratch, path, {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}});
  NewMemoVersion = v;
  Select(1);
  USE(path + " EXCLUSIVE");
  const std::string memo(2048, 'm');
  for (int i = 0; i < kMemoRecords; ++i) {
    ClearRecord();
    const int32_t ref = AddMemo(memo);
    std::memcpy(FieldAddress(2), &ref, 4);
    Append();
  }
  CloseArea();
  return path;
}

void ReadAllMemos(benchmark::State& state, uint8_t version) {
  const std::string path = MemoTable(version);
  TTzDbf table;
  table.SetDbfFileName(path);
  table.Open();
  std::vector<char> buffer(4096);
  for (auto _ : state) {
    int64_t bytes = 0;
    for (int32_t r = 1; r <= kMemoRecords; ++r) {
      table.Go(r);
      TTzBlobStream stream(table, 2, TTzBlobStream::kRead);
      bytes += stream.Read(buffer.data(), static_cast<int32_t>(buffer.size()));
    }
    if (bytes != int64_t{kMemoRecords} * 2048) state.SkipWithError("short read");
    benchmark::DoNotOptimize(bytes);
  }
  table.Close();
}

void BM_BlobStreamsDbase4(benchmark::State& state) { ReadAllMemos(state, 0x8B); }
void BM_BlobStreamsFpt(benchmark::State& state) { ReadAllMemos(state, 0xF5); }

void BM_AscendingVirtualFile(benchmark::State& state) {
  TzInit();
  InstallTzErrorHandler(&Quiet);
  for (auto _ : state) {
    std::mt19937 rng(42);
    TTzVFile v;
    v.DbfFields = {"KEY,N,10,0", "NAME,C,8,0"};
    v.KeyMaker = [](TTzVFile& self) { return self.GetText(1); };
    v.SetAppendMode(ASCENDING);
    v.Open();
    for (int i = 0; i < 100000; ++i) {
      v.Append();
      v.SetInt(1, static_cast<int32_t>(rng() % 1000000));
      v.Post();
    }
    long double last = -1;
    bool ordered = true;
    int32_t n = 0;
    for (v.First(); n < v.RecordCount(); v.Next()) {
      const long double key = v.GetFloat(1);
      ordered = ordered && key >= last;
      last = key;
      ++n;
    }
    if (!ordered || n != 100000) state.SkipWithError("not in key order");
    v.Close();
  }
}

BENCHMARK(BM_BlobStreamsDbase4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlobStreamsFpt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AscendingVirtualFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
