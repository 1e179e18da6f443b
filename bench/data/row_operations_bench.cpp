// Row operations over a table of 200 signals of 10,000 frames: zero-lag Butterworth filtering, gap
// filling and resampling.
// Anchor and goals: the zero-lag filter at least 10 times scipy's filtfilt on the same data
// (scripts/bench-vs-peers); gap filling under 50 ms; resampling under 50 ms to 101 frames and under
// 300 ms to 10,000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/row_filter.h"
#include "numerics/filter_design.h"

namespace {

constexpr int kSignals = 200;
constexpr int kFrames = 10000;
constexpr float kRate = 1000.0f;

CProcessingStep Step() {
  CProcessingStep step;
  step.cutoffFrequency = 20.0f;
  step.samplingRate = kRate;
  step.maximumGap = 10;
  step.numFitPoints = 3;
  step.polynomialOrder = 3;
  return step;
}

// The table's signals; every 500th frame starts a gap of 5 frames when `gaps` is set.
struct SignalTable {
  explicit SignalTable(bool gaps) {
    for (int s = 0; s < kSignals; ++s) {
      auto row =
          std::make_unique<CRow>("C:\\bench.c3d", "EMG" + std::to_string(s), "", SignalTypes::ANALOG, 0);
      row->rate = kRate;
      row->samples.resize(kFrames);
      for (int f = 0; f < kFrames; ++f) {
        const float t = static_cast<float>(f) / kRate;
        row->samples[static_cast<std::size_t>(f)] = std::sin(6.0f * t + static_cast<float>(s)) +
                                                    0.2f * std::sin(300.0f * t) +
                                                    0.01f * static_cast<float>(s);
      }
      if (gaps)
        for (int f = 500; f + 5 < kFrames; f += 500)
          for (int g = 0; g < 5; ++g) row->samples[static_cast<std::size_t>(f + g)] = -999999.0f;
      row->history.push_back(Step());
      rows.push_back(row.get());
      table.AddSignal(row.release());
    }
    results.resize(kSignals);
    for (CRow& result : results) {
      result.type = SignalTypes::ANALOG;
      result.componentsStored = result.componentsUsed = 1;
      result.history.push_back(Step());
    }
  }
  CDataTable table;
  std::vector<CRow*> rows;
  std::vector<CRow> results;
};

void BM_ButterworthAllSignalsInPlace(benchmark::State& state) {
  SignalTable data(false);
  std::vector<RowFilterJob> jobs;
  for (CRow* row : data.rows) jobs.push_back({row, row});
  std::vector<std::vector<float>> original;
  for (CRow* row : data.rows) original.push_back(row->samples);
  CProcessingLog log;
  for (auto _ : state) {
    // Filtering the filtered data again and again would end in subnormal numbers: restore it.
    state.PauseTiming();
    for (std::size_t s = 0; s < original.size(); ++s) data.rows[s]->samples = original[s];
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        ButterworthFilterRows(jobs, nullptr, kFilterKindButterworth, kFilterModeLowPass, log));
  }
  state.SetItemsProcessed(state.iterations() * kSignals * kFrames);
}
BENCHMARK(BM_ButterworthAllSignalsInPlace)->Unit(benchmark::kMillisecond);

void BM_ButterworthAllSignalsIntoResults(benchmark::State& state) {
  SignalTable data(false);
  std::vector<RowFilterJob> jobs;
  for (int s = 0; s < kSignals; ++s)
    jobs.push_back({&data.results[static_cast<std::size_t>(s)], data.rows[static_cast<std::size_t>(s)]});
  CProcessingLog log;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        ButterworthFilterRows(jobs, nullptr, kFilterKindButterworth, kFilterModeLowPass, log));
  state.SetItemsProcessed(state.iterations() * kSignals * kFrames);
}
BENCHMARK(BM_ButterworthAllSignalsIntoResults)->Unit(benchmark::kMillisecond);

void BM_ButterworthRowByRow(benchmark::State& state) {
  SignalTable data(false);
  CProcessingLog log;
  for (auto _ : state)
    for (int s = 0; s < kSignals; ++s)
      benchmark::DoNotOptimize(data.results[static_cast<std::size_t>(s)].ButterworthFilter(
          nullptr, *data.rows[static_cast<std::size_t>(s)], kFilterKindButterworth, kFilterModeLowPass, log));
  state.SetItemsProcessed(state.iterations() * kSignals * kFrames);
}
BENCHMARK(BM_ButterworthRowByRow)->Unit(benchmark::kMillisecond);

void BM_FillGapsAllSignals(benchmark::State& state) {
  SignalTable data(true);
  CProcessingLog log;
  for (auto _ : state)
    for (int s = 0; s < kSignals; ++s)
      benchmark::DoNotOptimize(data.results[static_cast<std::size_t>(s)].InterpolateGaps(
          *data.rows[static_cast<std::size_t>(s)], log));
  state.SetItemsProcessed(state.iterations() * kSignals * kFrames);
}
BENCHMARK(BM_FillGapsAllSignals)->Unit(benchmark::kMillisecond);

void BM_ResampleAllSignals(benchmark::State& state) {
  SignalTable data(false);
  const int32_t frames = static_cast<int32_t>(state.range(0));
  for (auto _ : state)
    for (int s = 0; s < kSignals; ++s)
      benchmark::DoNotOptimize(data.results[static_cast<std::size_t>(s)].ResampleFrom(
          *data.rows[static_cast<std::size_t>(s)], frames, 1, kFrames));
  state.SetItemsProcessed(state.iterations() * kSignals * kFrames);
}
BENCHMARK(BM_ResampleAllSignals)->Arg(101)->Arg(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace
