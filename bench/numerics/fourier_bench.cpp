// The coefficients of 10,000 evenly spaced samples by the two ways of making the sums, for a few
// harmonics and for many (FourierSums::Recurrences against FourierSums::Transform). Anchor: each
// other; the automatic choice (TransformCostsLess in numerics/fourier.cpp) takes the cheaper, and
// these pairs set its constant: at 12 harmonics the recurrences, at 5,001 the transform.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/simd_level.h"
#include "numerics/fourier.h"
#include "numerics/real_fft.h"

namespace {

void Coefficients(benchmark::State& state, FourierSums method) {
  const int harmonics = static_cast<int>(state.range(0));
  std::vector<float> x(10000);
  for (std::size_t j = 0; j < x.size(); ++j) x[j] = std::sin(0.003f * static_cast<float>(j)) + 0.01f * (j % 7);
  std::vector<float> b, a;
  for (auto _ : state) {
    FourierCoefficientsEvenlySpaced(b, a, 0.1f, 500.0f, harmonics, x, 0.001, method);
    benchmark::DoNotOptimize(a.data());
  }
}

void BM_CoefficientsByRecurrences(benchmark::State& state) { Coefficients(state, FourierSums::Recurrences); }
void BM_CoefficientsByTransform(benchmark::State& state) { Coefficients(state, FourierSums::Transform); }
BENCHMARK(BM_CoefficientsByRecurrences)->Arg(12)->Arg(100)->Arg(400)->Arg(1600)->Arg(5001)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoefficientsByTransform)->Arg(12)->Arg(100)->Arg(400)->Arg(1600)->Arg(5001)->Unit(benchmark::kMicrosecond);

// The coefficients over times not evenly spaced, as the DFT filter and metrics make them for a run
// with gaps: 10,000 frames at 1 kHz less every 50th, twelve harmonics of 0.5 Hz. Anchor: its own
// vector paths, run with KESTROVA_SIMD set to each (the path table's figures).
void BM_CoefficientsUnevenlySpaced(benchmark::State& state) {
  std::vector<float> values, times;
  for (int j = 0; j < 10000; ++j) {
    if (j % 50 == 49) continue;
    times.push_back(static_cast<float>(j) / 1000.0f);
    values.push_back(std::sin(0.003f * static_cast<float>(j)) + 0.01f * static_cast<float>(j % 7));
  }
  std::vector<float> sine, cosine;
  for (auto _ : state) {
    FourierCoefficients(sine, cosine, 0.5f, 500.0f, 12, values, times);
    benchmark::DoNotOptimize(sine.data());
  }
  state.SetLabel(kw::core::SimdPathLabel(kw::core::SimdKernel::FourierCoefficients));
}
BENCHMARK(BM_CoefficientsUnevenlySpaced)->Unit(benchmark::kMicrosecond);

}  // namespace

// The FFT filter's transform: a band filter at the padded length of a 10,000-sample run, and the
// forward transform alone at a few lengths (each a complex transform of half the length).
void BM_RealFftBandFilter(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> x(static_cast<std::size_t>(n));
  for (std::size_t j = 0; j < x.size(); ++j) x[j] = std::sin(0.003f * static_cast<float>(j));
  for (auto _ : state) {
    kw::numerics::RealFftBandFilter(x.data(), n, n / 50, true);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_RealFftBandFilter)->Arg(1024)->Arg(4096)->Arg(32768)->Unit(benchmark::kMicrosecond);

void BM_RealFftForward(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> x(static_cast<std::size_t>(n)), re(x.size() / 2 + 1), im(re.size());
  for (std::size_t j = 0; j < x.size(); ++j) x[j] = std::sin(0.003f * static_cast<float>(j));
  for (auto _ : state) {
    kw::numerics::RealFftForward(x.data(), n, re.data(), im.data());
    benchmark::DoNotOptimize(re.data());
  }
}
BENCHMARK(BM_RealFftForward)->Arg(1024)->Arg(4096)->Arg(32768)->Unit(benchmark::kMicrosecond);
