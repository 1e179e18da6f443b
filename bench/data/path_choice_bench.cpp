// What a kernel's choice of its vector path costs at its first call where the processor has more
// than one wide path: its probe timed on each path (one untimed call and three timed ones a path),
// here over the paths this processor has (at least the portable one). Goal: under 2 ms for each
// kernel, once a process. Anchor: a floor, the kernel's own first call.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/simd_level.h"
#include "data/zero_lag_filter.h"
#include "numerics/fourier.h"
#include "numerics/real_fft.h"

namespace {

void BM_PathChoice(benchmark::State& state, kw::core::SimdPathChoice& (*choice)()) {
  std::vector<kw::core::SimdLevel> levels;
  for (const kw::core::SimdLevel level :
       {kw::core::SimdLevel::Portable, kw::core::SimdLevel::Avx2, kw::core::SimdLevel::Avx512})
    if (kw::core::SimdLevelSupported(level)) levels.push_back(level);
  kw::core::SimdLevel chosen = kw::core::SimdLevel::Portable;
  for (auto _ : state) benchmark::DoNotOptimize(chosen = choice().Measure(levels));
  state.SetLabel(std::string("of ") + std::to_string(levels.size()) + " paths: " + kw::core::SimdLevelKey(chosen) +
                 "; " + kw::core::SimdPathLabel(choice()));
}
BENCHMARK_CAPTURE(BM_PathChoice, zero_lag_filter, &kw::data::ZeroLagFilterPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PathChoice, real_fft, &kw::numerics::RealFftPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PathChoice, fourier_sums, &FourierSumsPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PathChoice, fourier_coefficients, &FourierCoefficientsPath)->Unit(benchmark::kMillisecond);

}  // namespace
