// The engine's own work per live frame beside a live table of many rows: each frame is applied
// (no model, no pipeline commands) and eight of the rows take a value, as a pipeline's real-time
// forms append them; the table holds 100, 1,000 or 10,000 rows of its file. What the frame costs
// beyond the rows written must not grow with the rows the frame leaves alone.
// Anchor: the frame beside 100 rows. Goal: beside 10,000 rows a frame costs at most 1.2 times as
// much, and under 20 us (2 % of a frame of a 1,000 Hz stream).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/row.h"
#include "data/signal_types.h"
#include "realtime/realtime_engine.h"
#include "support/live_targets.h"

namespace {

void BM_LiveFrameBesideManyRows(benchmark::State& state) {
  kw::realtime::CRealTimeEngine engine;
  engine.SetModel(nullptr);
  engine.cameraFrameRate = 1000.0f;
  engine.graphSettings.framesToGraph = 300;
  const int64_t rows = state.range(0);
  std::vector<CRow*> written;
  for (int64_t k = 0; k < rows; ++k) {
    auto* row = new CRow(kRealTimeFileName, "R" + std::to_string(k), "PROCESSED", SignalTypes::DERIVED, 1);
    row->componentsStored = 1;
    if (!engine.Table().AddSignal(row)) {
      state.SkipWithError("a row was not added");
      return;
    }
    if (k % (rows / 8) == 0 && written.size() < 8) written.push_back(row);
  }
  engine.currentTargets.records = {LiveTarget("M", 0.0f, 0.0f, 1.0f)};
  int64_t frame = 0;
  for (auto _ : state) {
    ++frame;
    engine.NumberFrame(static_cast<double>(frame) / 1000.0);
    engine.ApplyFrame(nullptr);
    for (CRow* row : written) engine.AppendRealTimeSample(*row, static_cast<float>(frame));
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LiveFrameBesideManyRows)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
