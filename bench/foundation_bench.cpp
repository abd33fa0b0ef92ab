// links: qir8_foundation
// The foundation routines every report, drawing and project file leans on: the short number text,
// the inverse involute of the pair geometry and a project-sized data file written and read back.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/data_file.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"

namespace {

namespace fd = qir8::foundation;

std::vector<fd::Real> SampleValues(int n) {
  std::vector<fd::Real> values;
  fd::Real x = 0.000123456789L;
  for (int i = 0; i < n; ++i) {
    values.push_back(i % 2 ? -x : x);
    x *= 1.7L;
    if (x > 1e7L) x = 0.000123456789L;
  }
  return values;
}

void BM_RealStr(benchmark::State& state) {
  const auto values = SampleValues(1000);
  size_t chars = 0;
  for (auto _ : state) {
    for (fd::Real v : values) {
      std::string s = fd::RealStr(v);
      chars += s.size();
      benchmark::DoNotOptimize(s);
    }
  }
  if (fd::RealStr(3.14159L) != "3.142") state.SkipWithError("RealStr gives a wrong text");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
  benchmark::DoNotOptimize(chars);
}
BENCHMARK(BM_RealStr);

void BM_ArcInv(benchmark::State& state) {
  std::vector<fd::Real> involutes;
  for (int i = 1; i <= 100; ++i) involutes.push_back(fd::Involute(0.005L * i));
  for (auto _ : state) {
    for (fd::Real inv : involutes) benchmark::DoNotOptimize(fd::ArcInv(inv));
  }
  if (fd::RealStr(fd::ArcInv(fd::Involute(0.35L))) != "0.35") state.SkipWithError("ArcInv is wrong");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(involutes.size()));
}
BENCHMARK(BM_ArcInv);

// A data file of state.range(0) reals written atomically (temporary file, sync, rename) and read.
void BM_DataFileRoundTrip(benchmark::State& state) {
  const auto values = SampleValues(static_cast<int>(state.range(0)));
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("qir8_foundation_bench_" + std::to_string(::getpid()) + ".qr8"))
                               .string();
  auto& file = fd::ProgramState.DataTextFile;
  fd::Real sum = 0;
  for (auto _ : state) {
    file.Create(path);
    for (fd::Real v : values) fd::WriteDataReal(v);
    file.Close();
    file.OpenRead(path);
    for (size_t i = 0; i < values.size(); ++i) {
      fd::Real r = 0;
      fd::ReadDataReal(&r);
      sum += r;
    }
    file.Close();
  }
  if (fd::CurrentCalc().AbortFlag) state.SkipWithError("a read or write failed");
  benchmark::DoNotOptimize(sum);
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DataFileRoundTrip)->Arg(2000);

}  // namespace
