// The zero-lag low-pass over 100,000 samples and the GCV spline over 1,000. Goals: under 5 ms and
// under 10 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "numerics/filter_kernels.h"
#include "numerics/gcv_spline.h"

namespace {

std::vector<float> NoisySignal(int n, float rate) {
  std::vector<float> x(static_cast<std::size_t>(n));
  unsigned state = 12345u;
  for (int i = 0; i < n; ++i) {
    state = state * 1664525u + 1013904223u;
    const float noise = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
    const float t = static_cast<float>(i) / rate;
    x[static_cast<std::size_t>(i)] = std::sin(6.2831853f * 1.5f * t) + 0.05f * noise;
  }
  return x;
}

// Fourth-order zero-lag low-pass: the second-order filter run forwards and backwards.
void BM_ButterworthLowPass100k(benchmark::State& state) {
  const std::vector<float> in = NoisySignal(100000, 1000.0f);
  std::vector<float> out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ButterworthLowPassSegments(6.0f, 1000.0f, 100, in, out));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_ButterworthLowPass100k)->Unit(benchmark::kMillisecond);

// Cubic GCV spline of 1,000 samples with the smoothing chosen by cross-validation.
void BM_GcvSpline1000(benchmark::State& state) {
  const std::vector<float> y = NoisySignal(1000, 100.0f);
  std::vector<float> x(y.size());
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(i) / 100.0f;
  std::vector<float> out;
  for (auto _ : state) {
    float val = -1.0f;
    benchmark::DoNotOptimize(GcvSplineSmooth(0, 2, 2, val, x, y, out, false, 0.0f));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GcvSpline1000)->Unit(benchmark::kMillisecond);

}  // namespace
