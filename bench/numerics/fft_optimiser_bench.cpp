// The radix-2 FFT of 4,096 points and the quasi-Newton minimiser on the Rosenbrock function. Goals:
// under 100 us and under 0.5 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "numerics/fourier.h"
#include "numerics/optimiser.h"

namespace {

// Forward FFT of 4096 points of a two-tone signal.
void BM_FFT4096(benchmark::State& state) {
  const int n = 4096;
  std::vector<float> signal(n);
  for (int i = 0; i < n; ++i) signal[i] = std::sin(0.05f * i) + 0.3f * std::cos(0.9f * i);
  std::vector<float> re, im;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FFT(&signal, n, false, nullptr, &re, &im));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FFT4096);

double Rosenbrock(int, const double* x, double*) {
  return 100.0 * (x[1] - x[0] * x[0]) * (x[1] - x[0] * x[0]) + (1.0 - x[0]) * (1.0 - x[0]);
}

// Quasi-Newton minimisation of the Rosenbrock function from (-1.2, 1).
void BM_QuasiNewtonRosenbrock(benchmark::State& state) {
  for (auto _ : state) {
    ObjectiveFunction f(2);
    f.objective = Rosenbrock;
    QuasiNewton q(&f);
    q.x[0] = -1.2;
    q.x[1] = 1.0;
    benchmark::DoNotOptimize(q.Minimize());
  }
}
BENCHMARK(BM_QuasiNewtonRosenbrock)->Unit(benchmark::kMicrosecond);

}  // namespace
