// The string helpers every message goes through. Goals: a short line under 1 us; a long line in
// linear time (the 50,000-character line within 1.25 times five times the 10,000-character one,
// scripts/bench-vs-peers); a catalogue message under 20 ns with the log off and under 2 us with it
// on; a comparison without case under 0.5 us.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/processing_log.h"
#include "core/strings.h"

namespace {

void BM_FormatStringShortLine(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    FormatString(out, "%s::%s::%s %d %f", "MARKER", "ORIGINAL", "LHEE", 42, 1.5);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FormatStringShortLine);

void BM_FormatStringLongLine(benchmark::State& state) {
  const std::string text(static_cast<size_t>(state.range(0)), 'x');
  std::string out;
  for (auto _ : state) {
    FormatString(out, "%s", text.c_str());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FormatStringLongLine)->Arg(2048)->Arg(10000)->Arg(50000);

// The C library's formatter alone on the same lines, into a buffer that holds the whole text. A "%s"
// line is joined by FormatString without it; a format with any other conversion goes through it, so
// this is the growth from 10,000 to 50,000 characters such a line has (scripts/bench-vs-peers shows it
// beside FormatString's as a floor).
void BM_VsnprintfLongLine(benchmark::State& state) {
  const std::string text(static_cast<size_t>(state.range(0)), 'x');
  std::string buffer(text.size() + 1, '\0');
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buffer.data(), buffer.size(), "%s", text.c_str()));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_VsnprintfLongLine)->Arg(10000)->Arg(50000);

void BM_LogCatalogueMessage(benchmark::State& state) {
  CreateTextCatalogue();
  CProcessingLog log;
  log.minimumSeverity = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    log.AddMessageNameInt(24036, "LON", 12);
    if (log.entries.size() > 4096) log.entries.clear();
  }
}
BENCHMARK(BM_LogCatalogueMessage)->Arg(0)->Arg(1);

void BM_CompareNoCase(benchmark::State& state) {
  const std::string a = "LeftHeelMarkerTrajectory", b = "LEFTHEELMARKERTRAJECTORZ";
  for (auto _ : state) benchmark::DoNotOptimize(CompareNoCase(a, b));
}
BENCHMARK(BM_CompareNoCase);

}  // namespace
