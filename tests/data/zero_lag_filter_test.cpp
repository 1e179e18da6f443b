#include "data/zero_lag_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/simd_level.h"
#include "data/signal_types.h"
#include "numerics/filter_design.h"

namespace {

using kw::core::ScopedSimdLevel;
using kw::core::SimdLevel;
using kw::data::StridedRun;
using kw::data::ZeroLagSettings;

ZeroLagSettings LowPass(float cutoff, float rate, bool removeTrend) {
  ZeroLagSettings settings;
  DesignSecondOrderFilter(1, kFilterKindButterworth, rate, kFilterModeLowPass, cutoff, settings.coefficients.a0,
                          settings.coefficients.a1, settings.coefficients.a2, settings.coefficients.b1,
                          settings.coefficients.b2);
  settings.removeTrend = removeTrend;
  return settings;
}

float Sample(int run, int i) {
  const float t = static_cast<float>(i) / 1000.0f;
  return 50.0f + std::sin(6.0f * t + static_cast<float>(run)) + 0.2f * std::sin(300.0f * t);
}

// The filter over an extended run in long double, as the recursion is written: reflection about the
// end samples, y[0] = x[0], y[1] = (x[0] + 2 x[1] + x[2]) / 4, forwards, then the same backwards.
std::vector<long double> Reference(const std::vector<float>& x, const ZeroLagSettings& s) {
  const int length = static_cast<int>(x.size());
  const int reflected = std::min(s.reflected, length - 1), pad = std::max(s.bufferSize, reflected);
  std::vector<long double> e(static_cast<std::size_t>(length + 2 * pad));
  for (int i = 0; i < length; ++i) e[static_cast<std::size_t>(pad + i)] = x[static_cast<std::size_t>(i)];
  for (int j = 1; j <= pad; ++j) {
    const int mirror = std::min(j, reflected);
    e[static_cast<std::size_t>(pad - j)] = 2.0L * x.front() - x[static_cast<std::size_t>(mirror)];
    e[static_cast<std::size_t>(pad + length - 1 + j)] =
        2.0L * x.back() - x[static_cast<std::size_t>(length - 1 - mirror)];
  }
  const auto& c = s.coefficients;
  auto pass = [&](std::vector<long double>& v, bool forward) {
    if (!forward) std::reverse(v.begin(), v.end());
    std::vector<long double> y(v.size());
    y[0] = v[0];
    y[1] = forward ? (v[0] + 2.0L * v[1] + v[2]) * 0.25L : v[1];
    for (std::size_t i = 2; i < v.size(); ++i)
      y[i] = c.a0 * v[i] + c.a1 * v[i - 1] + c.a2 * v[i - 2] + c.b1 * y[i - 1] + c.b2 * y[i - 2];
    if (!forward) std::reverse(y.begin(), y.end());
    v = y;
  };
  pass(e, true);
  pass(e, false);
  return {e.begin() + pad, e.begin() + pad + length};
}

// The recursion carries its state in double: over a long run the result is the exact filter's
// rounded to float, not an accumulation of float roundings fed back at every step.
TEST(ZeroLagFilter, LongRunMatchesTheExactRecursionToFloatRounding) {
  const ZeroLagSettings settings = LowPass(20.0f, 1000.0f, false);
  std::vector<float> x(10000);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = Sample(0, static_cast<int>(i));
  const std::vector<long double> exact = Reference(x, settings);
  std::vector<float> y = x;
  kw::data::ZeroLagFilterRun(y, settings);
  double worst = 0.0;
  for (std::size_t i = 0; i < y.size(); ++i)
    worst = std::max(worst, static_cast<double>(std::fabs(static_cast<long double>(y[i]) - exact[i])));
  // A float of about 50 is held to 3.8e-6; rounding each fed-back output to float lost 6e-5.
  EXPECT_LT(worst, 1.0e-5) << worst;
}

// Every instruction set the CPU has filters a batch of runs (of lengths that leave groups of every lane
// count, strided, some in place) as the portable code does, to rounding.
TEST(ZeroLagFilter, EveryInstructionSetGivesThePortableResult) {
  const ZeroLagSettings settings = LowPass(20.0f, 1000.0f, true);
  constexpr int runCount = 45, kStride = 2;
  std::vector<float> source(kStride * 600 * runCount);
  for (int r = 0; r < runCount; ++r)
    for (int i = 0; i < 600; ++i) source[static_cast<std::size_t>((r * 600 + i) * kStride)] = Sample(r, i);
  auto filtered = [&](SimdLevel level) {
    const ScopedSimdLevel scoped(level);
    std::vector<float> data = source;
    std::vector<float> target(data.size(), 0.0f);
    std::vector<StridedRun> runs;
    for (int r = 0; r < runCount; ++r) {
      const int length = r < 37 ? 600 : 5 + r;  // 37 of one length leave groups of every width
      float* from = data.data() + static_cast<std::size_t>(r * 600 * kStride);
      float* to = r % 3 == 0 ? from : target.data() + static_cast<std::size_t>(r * 600 * kStride);
      runs.push_back(StridedRun{from, to, kStride, length});
    }
    kw::data::ZeroLagFilterRuns(runs, settings);
    for (std::size_t i = 0; i < data.size(); ++i)
      if ((i / (600 * kStride)) % 3 != 0) data[i] = target[i];
    return data;
  };
  const std::vector<float> portable = filtered(SimdLevel::Portable);
  for (SimdLevel level : {SimdLevel::Avx2, SimdLevel::Avx512}) {
    if (!kw::core::SimdLevelSupported(level)) continue;
    SCOPED_TRACE(kw::core::SimdLevelName(level));
    const std::vector<float> wide = filtered(level);
    for (std::size_t i = 0; i < portable.size(); ++i)
      ASSERT_NEAR(wide[i], portable[i], 2e-5f * (1.0f + std::fabs(portable[i]))) << i;
  }
}

// Contiguous runs, which the wide entry points filter in blocks of eight runs and eight samples
// (AVX-512 sixteen runs at a time as two blocks, then eight as one): runs of a length enough for
// every group each path makes (31: AVX-512 16 + 8 + 7 single, AVX2 three of eight + 4 + 3 single,
// portable three of eight + three pairs + 1), lengths with and without a remainder of a block,
// shorter than a block, some in place, and
// reflections and buffers from none to more than a block. Every run is the exact filter's, to
// rounding, on every instruction set; with the trend removed and with two passes, the portable result.
TEST(ZeroLagFilter, ContiguousRunsSideBySideMatchTheExactFilter) {
  struct Case {
    int reflected, bufferSize;
  };
  const int lengths[] = {600, 603, 5, 17};
  constexpr int kPerLength = 31;
  for (const Case c : {Case{6, 6}, Case{0, 0}, Case{20, 3}, Case{2, 11}}) {
    ZeroLagSettings settings = LowPass(20.0f, 1000.0f, false);
    settings.reflected = c.reflected;
    settings.bufferSize = c.bufferSize;
    std::vector<std::vector<float>> inputs;
    for (int length : lengths)
      for (int r = 0; r < kPerLength; ++r) {
        std::vector<float> x(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i) x[static_cast<std::size_t>(i)] = Sample(r, i) + 0.01f * static_cast<float>(i);
        inputs.push_back(x);
      }
    auto filtered = [&](SimdLevel level, const ZeroLagSettings& s) {
      const ScopedSimdLevel scoped(level);
      std::vector<std::vector<float>> data = inputs, targets = inputs;
      std::vector<StridedRun> runs;
      for (std::size_t r = 0; r < data.size(); ++r) {
        float* to = r % 4 == 0 ? data[r].data() : targets[r].data();
        runs.push_back(StridedRun{data[r].data(), to, 1, static_cast<int>(data[r].size())});
      }
      kw::data::ZeroLagFilterRuns(runs, s);
      for (std::size_t r = 0; r < data.size(); ++r)
        if (r % 4 != 0) data[r] = targets[r];
      return data;
    };
    ZeroLagSettings detrended = settings, twice = settings;
    detrended.removeTrend = true;
    twice.passes = 2;
    const auto portableDetrended = filtered(SimdLevel::Portable, detrended);
    const auto portableTwice = filtered(SimdLevel::Portable, twice);
    for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Avx2, SimdLevel::Avx512}) {
      if (!kw::core::SimdLevelSupported(level)) continue;
      SCOPED_TRACE(std::string(kw::core::SimdLevelName(level)) + " reflected " + std::to_string(c.reflected) +
                   " buffer " + std::to_string(c.bufferSize));
      const auto once = filtered(level, settings);
      const auto withTrend = filtered(level, detrended);
      const auto again = filtered(level, twice);
      for (std::size_t r = 0; r < inputs.size(); ++r) {
        const std::vector<long double> exact = Reference(inputs[r], settings);
        for (std::size_t i = 0; i < exact.size(); ++i) {
          ASSERT_NEAR(static_cast<double>(once[r][i]), static_cast<double>(exact[i]), 2e-5) << r << " " << i;
          ASSERT_NEAR(withTrend[r][i], portableDetrended[r][i], 2e-5f * (1.0f + std::fabs(portableDetrended[r][i])))
              << r << " " << i;
          ASSERT_NEAR(again[r][i], portableTwice[r][i], 2e-5f * (1.0f + std::fabs(portableTwice[r][i]))) << r << " " << i;
        }
      }
    }
  }
}

// Runs not yet looked at for missing samples: on every instruction set a run holding one (at its
// first, last or any sample, in a block of eight or past the last whole block, strided or not) is
// flagged and left as it was, in place or not; every other run is filtered as the checked runs are.
// Few holes (the runs loaded unchecked) and many (the runs after the first looked at first).
TEST(ZeroLagFilter, RunsHoldingAMissingSampleAreFlaggedAndLeftUnwritten) {
  const ZeroLagSettings settings = LowPass(20.0f, 1000.0f, true);
  constexpr int kLength = 603;
  struct Hole {
    int run, sample;
  };
  std::vector<Hole> many;
  for (int r = 0; r < 90; r += 3) many.push_back({r, (r * 37) % kLength});
  const std::vector<Hole> few = {{0, 0}, {3, 602}, {9, 17}, {10, 600}, {17, 301}, {19, 5}, {22, 602}};
  struct Set {
    int runs;
    std::vector<Hole> holes;
  };
  for (const Set& set : {Set{23, few}, Set{90, many}}) {
    const int runCount = set.runs;
    const std::vector<Hole>& holes = set.holes;
    for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Avx2, SimdLevel::Avx512}) {
      if (!kw::core::SimdLevelSupported(level)) continue;
      const ScopedSimdLevel scoped(level);
      for (const int stride : {1, 3}) {
        SCOPED_TRACE(std::string(kw::core::SimdLevelName(level)) + " stride " + std::to_string(stride) + " runs " +
                     std::to_string(runCount));
        std::vector<std::vector<float>> sources(runCount, std::vector<float>(static_cast<std::size_t>(kLength * stride), 7.0f));
        for (int r = 0; r < runCount; ++r)
          for (int i = 0; i < kLength; ++i) sources[r][static_cast<std::size_t>(i * stride)] = Sample(r, i);
        for (const Hole h : holes) sources[h.run][static_cast<std::size_t>(h.sample * stride)] = kw::data::kMissing;
        auto runsOver = [&](std::vector<std::vector<float>>& data, std::vector<std::vector<float>>& targets) {
          std::vector<StridedRun> runs;
          for (int r = 0; r < runCount; ++r)
            runs.push_back(StridedRun{data[r].data(), r % 2 ? data[r].data() : targets[r].data(), stride, kLength});
          return runs;
        };
        std::vector<std::vector<float>> data = sources, targets = sources;
        std::vector<unsigned char> missing(runCount, 9);
        kw::data::ZeroLagFilterRunsUnlessMissing(runsOver(data, targets), settings, missing);
        std::vector<std::vector<float>> checked = sources, checkedTargets = sources;
        kw::data::ZeroLagFilterRuns(runsOver(checked, checkedTargets), settings);
        for (int r = 0; r < runCount; ++r) {
          const bool holed = std::any_of(holes.begin(), holes.end(), [r](Hole h) { return h.run == r; });
          ASSERT_EQ(missing[r], holed ? 1 : 0) << r;
          const std::vector<float>& written = r % 2 ? data[r] : targets[r];
          if (r % 2 == 0) {  // filtered into another row: the source is as it was
            ASSERT_EQ(0, std::memcmp(data[r].data(), sources[r].data(), data[r].size() * sizeof(float))) << r;
          }
          if (holed) {
            ASSERT_EQ(0, std::memcmp(written.data(), sources[r].data(), written.size() * sizeof(float))) << r;
            continue;
          }
          // Filtered beside other runs than in the checked batch: the same to rounding.
          const std::vector<float>& expected = r % 2 ? checked[r] : checkedTargets[r];
          for (std::size_t i = 0; i < written.size(); ++i)
            ASSERT_NEAR(written[i], expected[i], 2e-5f * (1.0f + std::fabs(expected[i]))) << r << " " << i;
        }
      }
    }
  }
}

}  // namespace
