// The signal table: finding a signal among 100 and 10,000, adding 1,000 signals, writing and reading
// a table back. Goals: a find under 2 us, the additions under 1 ms, the round trip under 10 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/data_table.h"

namespace {

// Times lookups, additions and a store-and-load round trip on tables filled with synthetic rows.
// The names come in a scattered but repeatable order: for a count of 100 the numbers run 0, 19, 38
// and so on, and none repeats unless count is a multiple of the prime 7919.
std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("Signal_" + std::to_string((i * 7919) % count));
  return names;
}

void BM_FindSignal(benchmark::State& state) {
  CDataTable table;
  const auto names = Names(static_cast<int>(state.range(0)));
  // Twenty files carry the same names, so 10,000 names make up to 200,000 rows and a lookup has to
  // match the file too.
  for (int f = 0; f < 20; ++f)
    for (const auto& name : names) {
      auto* row = new CRow("file" + std::to_string(f) + ".c3d", name, "", SignalTypes::TARGET, 0);
      // A row the table refuses still belongs to this loop.
      if (!table.AddSignal(row)) delete row;
    }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        table.FindSignal("file7.c3d", names[i % names.size()], SignalTypes::TARGET, false, ""));
    ++i;
  }
}
BENCHMARK(BM_FindSignal)->Arg(100)->Arg(10000);

void BM_AddSignals(benchmark::State& state) {
  const auto names = Names(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Built and destroyed within the timed loop, so each pass starts empty and also pays for
    // allocating and freeing.
    CDataTable table;
    for (const auto& name : names) {
      auto* row = new CRow("walk.c3d", name, "", SignalTypes::ANALOG, 1);
      if (!table.AddSignal(row)) delete row;
    }
    benchmark::DoNotOptimize(table.FileEntries.size());
  }
}
BENCHMARK(BM_AddSignals)->Arg(1000);

void BM_WriteAndReadTable(benchmark::State& state) {
  CDataTable table;
  for (int i = 0; i < 200; ++i) {
    auto* row = new CRow("walk.c3d", std::string("S").append(std::to_string(i)), "", SignalTypes::TARGET, 0);
    row->samples.assign(5 * 1000, 1.0f);
    table.AddSignal(row);
  }
  for (auto _ : state) {
    CMemFile file;
    {
      // The inner braces end the storing archive before file.Bytes() is read, since an archive may
      // buffer data until it closes.
      CArchive ar(&file, CArchive::store);
      table.SerializeTable(ar);
    }
    CDataTable read;
    CMemFile in(file.Bytes());
    CArchive ar(&in, CArchive::load);
    read.SerializeTable(ar);
    benchmark::DoNotOptimize(read.FileEntries.size());
  }
}
BENCHMARK(BM_WriteAndReadTable);

}  // namespace
