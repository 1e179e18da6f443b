// The median of 10,000 valid samples. Goal: under 0.2 ms.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "numerics/statistics.h"

namespace {

// Median of 10,000 samples with about 5 % missing (-999999), as in a long trial's signal.
void BM_MedianOfValid10000(benchmark::State& state) {
  std::mt19937 random(20261216);
  std::uniform_real_distribution<float> value(-100.0f, 100.0f);
  std::vector<float> samples(10000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 20 == 7) ? -999999.0f : value(random);
  for (auto _ : state) {
    const float median = MedianOfValid(samples);
    benchmark::DoNotOptimize(median);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(samples.size()));
}
BENCHMARK(BM_MedianOfValid10000);

}  // namespace
