#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "core/simd_level.h"
#include "numerics/fourier.h"
#include "numerics/missing_value.h"

namespace {

using kw::core::ScopedSimdLevel;
using kw::core::SimdLevel;
using kw::numerics::kMissing;

std::vector<float> Noisy(std::size_t n, unsigned seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  std::vector<float> x(n);
  for (std::size_t j = 0; j < n; ++j)
    x[j] = 1.5f + std::sin(0.01f * static_cast<float>(j)) + 0.3f * std::cos(0.37f * static_cast<float>(j)) +
           noise(engine);
  return x;
}

// The sums written out, in extended precision: the coefficients the fast ways must give.
void Reference(const std::vector<float>& x, float f0, float highest, int k, double step, std::vector<double>& sine,
               std::vector<double>& cosine) {
  sine.assign(static_cast<std::size_t>(k), 0.0);
  cosine.assign(static_cast<std::size_t>(k), 0.0);
  const long double theta = 2.0L * std::numbers::pi_v<long double> * f0 * step;
  for (int i = 0; i < k; ++i) {
    if (!(highest >= f0 * static_cast<float>(i))) continue;
    long double c = 0.0L, s = 0.0L;
    for (std::size_t j = 0; j < x.size(); ++j) {
      const long double angle = theta * static_cast<long double>(i) * static_cast<long double>(j);
      c += x[j] * std::cos(angle);
      s += x[j] * std::sin(angle);
    }
    cosine[static_cast<std::size_t>(i)] = static_cast<double>(2.0L * c / static_cast<long double>(x.size()));
    sine[static_cast<std::size_t>(i)] = static_cast<double>(2.0L * s / static_cast<long double>(x.size()));
  }
}

struct Spacing {
  std::size_t n;
  float f0, highest;
  int k;
  double step;
};

// Short and long series, few and as many harmonics as the samples allow, the highest frequency
// cutting some off: both ways of making the sums give the written-out coefficients.
TEST(FourierSums, EvenlySpacedCoefficientsBothWays) {
  const Spacing cases[] = {
      {10, 10.0f, 50.0f, 4, 0.01},            // ten samples at 100 Hz, the default base frequency
      {9999, 5.0f / 9.999f, 500.0f, 12, 0.001},  // the DFT filter's whole range: 12 harmonics
      {2000, 0.5f, 500.0f, 1001, 0.001},      // every harmonic of the range (N / 2 + 1)
      {37, 1.3f, 9.0f, 19, 0.05},             // harmonics above 9 Hz stay 0
      {200001, 0.05f, 500.0f, 3, 0.001},      // a long series: the recurrences run in segments
  };
  for (const Spacing& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " samples, " << c.k << " harmonics");
    const std::vector<float> x = Noisy(c.n, static_cast<unsigned>(c.n));
    std::vector<double> sine, cosine;
    Reference(x, c.f0, c.highest, c.k, c.step, sine, cosine);
    for (FourierSums method : {FourierSums::Recurrences,
                                             FourierSums::Transform,
                                             FourierSums::Automatic}) {
      SCOPED_TRACE(static_cast<int>(method));
      std::vector<float> b, a;
      ASSERT_TRUE(FourierCoefficientsEvenlySpaced(b, a, c.f0, c.highest, c.k, x, c.step, method));
      ASSERT_EQ(a.size(), static_cast<std::size_t>(c.k));
      for (int i = 0; i < c.k; ++i) {
        ASSERT_NEAR(a[static_cast<std::size_t>(i)], cosine[static_cast<std::size_t>(i)], 2e-6) << i;
        ASSERT_NEAR(b[static_cast<std::size_t>(i)], sine[static_cast<std::size_t>(i)], 2e-6) << i;
      }
    }
  }
  // The counts the general form refuses are refused alike.
  std::vector<float> b, a;
  EXPECT_FALSE(FourierCoefficientsEvenlySpaced(b, a, 0.125f, 10.0f, 6, std::vector<float>(8, 3.0f), 1.0));
  EXPECT_FALSE(FourierCoefficientsEvenlySpaced(b, a, 0.125f, 10.0f, 1, {}, 1.0));
}

// The series sampled from a start time on, both ways, is the series evaluated time by time; times
// below 0 are missing.
TEST(FourierSums, SeriesSignalBothWays) {
  std::mt19937 engine(3);
  std::uniform_real_distribution<float> coefficient(-1.0f, 1.0f);
  for (int k : {1, 2, 7, 300}) {
    std::vector<float> a(static_cast<std::size_t>(k)), b(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = coefficient(engine), b[i] = coefficient(engine);
    for (float start : {0.0f, 0.37f, -0.05f}) {
      SCOPED_TRACE(testing::Message() << k << " harmonics from " << start);
      const float f0 = 0.4f, rate = 100.0f, end = start + 9.995f;  // 1,000 samples
      for (FourierSums method :
           {FourierSums::Recurrences, FourierSums::Transform}) {
        std::vector<float> out;
        ASSERT_TRUE(FourierSeriesSignal(k, f0, rate, start, end, b, a, out, method));
        ASSERT_EQ(out.size(), 1000u);
        for (std::size_t j = 0; j < out.size(); ++j) {
          const double t = static_cast<double>(start) + static_cast<double>(j) / rate;
          if (static_cast<float>(start + static_cast<float>(j) / rate) < -1e-4f) {
            ASSERT_EQ(out[j], kMissing) << j;
            continue;
          }
          if (out[j] == kMissing) continue;  // at t = 0 the summed time may fall below 0
          double want = a[0];
          for (int i = 1; i < k; ++i) {
            const double angle = 2.0 * std::numbers::pi * f0 * i * t;
            want += a[static_cast<std::size_t>(i)] * std::cos(angle) + b[static_cast<std::size_t>(i)] * std::sin(angle);
          }
          ASSERT_NEAR(out[j], want, 1e-5 * std::max(1.0, std::sqrt(static_cast<double>(k)))) << j;
        }
      }
    }
  }
}

// The series has a sample for every time start, start + 1/rate, ... summed in single precision
// up to end, and those below 0 are missing, over rates and ranges whose sums round every way.
TEST(FourierSums, SeriesSamplesFollowTheSummedTimes) {
  const std::vector<float> a{1.0f, 0.5f}, b{0.0f, 0.25f};
  const struct {
    float rate, start, end;
  } cases[] = {{100.0f, 0.0f, 10.0f},     {1000.0f, 0.0f, 9.999f},   {1500.0f, 0.37f, 60.37f},
               {120.0f, -0.05f, 3.0f},    {3.0f, 0.0f, 1000.0f},     {2000.0f, 1e-8f, 7.5f},
               {1000.0f, 2.0f, 2.0f},     {250.0f, 1.0e5f, 1.0e5f + 1.0f}, {1000.0f, 0.0f, 8.0f},
               {1000.0f, 0.0f, 16.0005f}, {3.0f, 0.0f, 512.0f},      {7.0f, 0.0f, 1024.3f},
               {10000.0f, 0.0f, 1.0f},    {333.0f, 0.5f, 64.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz from " << c.start << " to " << c.end);
    std::vector<float> times;
    const float step = 1.0f / c.rate;
    for (float t = c.start; t <= c.end; t += step) {
      times.push_back(t);
      if (t + step == t) break;
    }
    std::vector<float> out;
    ASSERT_TRUE(FourierSeriesSignal(2, 0.5f, c.rate, c.start, c.end, b, a, out));
    ASSERT_EQ(out.size(), times.size());
    for (std::size_t j = 0; j < out.size(); ++j) ASSERT_EQ(out[j] == kMissing, times[j] < 0.0f) << j;
  }
}

// Consecutive frames' times are recognised as evenly spaced (also a long trial's, whose times
// round coarsely), a skipped or repeated frame is not.
TEST(FourierSums, EvenlySpacedTimesOfConsecutiveFrames) {
  auto frames = [](std::size_t n, float rate, std::size_t first) {
    std::vector<float> times;
    const float t0 = static_cast<float>(first) / rate;
    for (std::size_t f = first; f < first + n; ++f) times.push_back(static_cast<float>(f) / rate - t0);
    return times;
  };
  double step = 0.0;
  EXPECT_TRUE(EvenlySpacedTimes(frames(1000, 100.0f, 0), step));
  EXPECT_NEAR(step, 0.01, 1e-9);
  EXPECT_TRUE(EvenlySpacedTimes(frames(100000, 1000.0f, 900000), step));  // from 900 s on
  std::vector<float> skipped = frames(50, 100.0f, 3);
  skipped.erase(skipped.begin() + 20);
  EXPECT_FALSE(EvenlySpacedTimes(skipped, step));
  std::vector<float> repeated = frames(50, 100.0f, 3);
  repeated.back() = repeated[repeated.size() - 2];
  EXPECT_FALSE(EvenlySpacedTimes(repeated, step));
  EXPECT_FALSE(EvenlySpacedTimes({0.0f}, step));
}

// Every instruction set the CPU has gives the portable code's sums, to rounding.
TEST(FourierSums, EveryInstructionSetGivesThePortableResult) {
  const std::vector<float> x = Noisy(9999, 11);
  auto run = [&](SimdLevel level) {
    const ScopedSimdLevel scoped(level);
    std::vector<float> b, a, series;
    FourierCoefficientsEvenlySpaced(b, a, 0.5f, 500.0f, 13, x, 0.001, FourierSums::Recurrences);
    FourierSeriesSignal(13, 0.5f, 1000.0f, 0.0f, 9.999f, b, a, series, FourierSums::Recurrences);
    a.insert(a.end(), b.begin(), b.end());
    a.insert(a.end(), series.begin(), series.end());
    return a;
  };
  const std::vector<float> portable = run(SimdLevel::Portable);
  for (SimdLevel level : {SimdLevel::Avx2, SimdLevel::Avx512}) {
    if (!kw::core::SimdLevelSupported(level)) continue;
    SCOPED_TRACE(kw::core::SimdLevelName(level));
    const std::vector<float> wide = run(level);
    ASSERT_EQ(wide.size(), portable.size());
    for (std::size_t i = 0; i < portable.size(); ++i) ASSERT_NEAR(wide[i], portable[i], 1e-5f) << i;
  }
}

}  // namespace
