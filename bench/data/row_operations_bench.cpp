// Row operations over a table of 200 signals of 10,000 frames: zero-lag Butterworth filtering, gap
// filling and resampling.
// Anchor and goals: the zero-lag filter at least 10 times scipy's filtfilt on the same data
// (scripts/bench-vs-peers); gap filling under 50 ms; resampling under 50 ms to 101 frames and under
// 300 ms to 10,000.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "core/simd_level.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/row_filter.h"
#include "data/zero_lag_filter.h"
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
  state.SetLabel(kw::core::SimdPathLabel(kw::core::SimdKernel::ZeroLagFilter));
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
  state.SetLabel(kw::core::SimdPathLabel(kw::core::SimdKernel::ZeroLagFilter));
}
BENCHMARK(BM_ButterworthAllSignalsIntoResults)->Unit(benchmark::kMillisecond);

// Into result rows made anew for each call, those of the call before deleted first: the first call
// into new rows of a trial, as a single call of BM_ButterworthAllSignalsIntoResults (a fresh table)
// makes it, or a pipeline run again over its own results. Counter faults: the page faults a call
// takes. Anchor: BM_ButterworthAllSignalsIntoResults, whose rows are there already.
void BM_ButterworthAllSignalsIntoNewRows(benchmark::State& state) {
  SignalTable data(false);
  CProcessingLog log;
  std::vector<RowFilterJob> jobs;
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    data.results.clear();
    data.results.resize(kSignals);
    jobs.clear();
    for (int s = 0; s < kSignals; ++s) {
      CRow& result = data.results[static_cast<std::size_t>(s)];
      result.type = SignalTypes::ANALOG;
      result.componentsStored = result.componentsUsed = 1;
      result.history.push_back(Step());
      jobs.push_back({&result, data.rows[static_cast<std::size_t>(s)]});
    }
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    state.ResumeTiming();
    benchmark::DoNotOptimize(ButterworthFilterRows(jobs, nullptr, kFilterKindButterworth, kFilterModeLowPass, log));
    state.PauseTiming();
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    faults += (after.ru_minflt - before.ru_minflt) + (after.ru_majflt - before.ru_majflt);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSignals * kFrames);
  state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
  state.SetLabel(kw::core::SimdPathLabel(kw::core::SimdKernel::ZeroLagFilter));
}
BENCHMARK(BM_ButterworthAllSignalsIntoNewRows)->Unit(benchmark::kMillisecond);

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
