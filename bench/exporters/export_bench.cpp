// The signal export's writers on 200 signals of 10,000 frames: the tab-separated table and the XML
// document, in bytes written per second, and the table written through to disk.
// Goals: at least 200 MB a second for the table, in memory and to disk, and for the XML document.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/safe_write.h"
#include "data/signal_types.h"
#include "exporters/export_columns.h"
#include "exporters/signal_files.h"
#include "core/processing_log.h"

namespace {

using kw::exporters::CExportColumn;

// 200 columns: 67 markers of three components less one, each a smooth curve with a few gaps.
std::vector<CExportColumn> Columns(int count, int frames) {
  std::vector<CExportColumn> columns(static_cast<size_t>(count));
  for (int c = 0; c < count; ++c) {
    CExportColumn& column = columns[static_cast<size_t>(c)];
    column.type = SignalTypes::TARGET;
    column.component = c % 3;
    column.fileLabel = "/data/session 1/walk & run.c3d";
    column.folder = "ORIGINAL";
    column.name = "M" + std::to_string(c / 3);
    column.values.resize(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) {
      column.values[static_cast<size_t>(f)] =
          (f % 997 == 13) ? -999999.0f : 800.0f * std::sin(0.01f * static_cast<float>(f + c)) + static_cast<float>(c);
    }
  }
  return columns;
}

void BM_SignalTextTable(benchmark::State& state) {
  const std::vector<CExportColumn> columns = Columns(200, static_cast<int>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    CProcessingLog log;
    std::string out;
    kw::exporters::WriteSignalText(out, log, columns, {});
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SignalTextTable)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SignalTextTableToDisk(benchmark::State& state) {
  const std::vector<CExportColumn> columns = Columns(200, 10000);
  const std::string path = (std::filesystem::temp_directory_path() / "kestrova_export_bench.txt").string();
  size_t bytes = 0;
  for (auto _ : state) {
    CProcessingLog log;
    std::string out;
    kw::exporters::WriteSignalText(out, log, columns, {});
    bytes = out.size();
    if (!kw::core::SafeWriteBytes(path, out)) state.SkipWithError("the file could not be written");
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_SignalTextTableToDisk)->Unit(benchmark::kMillisecond);

void BM_SignalXml(benchmark::State& state) {
  const std::vector<CExportColumn> prototype = Columns(200, 10000);
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<CExportColumn> columns = prototype;  // the writer marks the columns it wrote
    state.ResumeTiming();
    std::string out;
    kw::exporters::WriteSignalXml(out, columns);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SignalXml)->Unit(benchmark::kMillisecond);

}  // namespace
