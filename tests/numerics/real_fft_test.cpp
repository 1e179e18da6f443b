#include "numerics/real_fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/simd_level.h"
#include "numerics/fourier.h"

namespace {

using kw::core::ScopedSimdLevel;
using kw::core::SimdLevel;

std::vector<float> Noise(int n, unsigned seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  std::vector<float> x(static_cast<std::size_t>(n));
  for (float& v : x) v = uniform(engine);
  return x;
}

float Largest(const std::vector<float>& v) {
  float m = 0.0f;
  for (float x : v) m = std::max(m, std::fabs(x));
  return m;
}

// The half spectrum is the complex transform's first n/2 + 1 bins, and the inverse gives the series
// back, at every length from the smallest on.
TEST(RealFft, MatchesTheComplexTransformAndInvertsIt) {
  for (int n : {4, 8, 16, 64, 1024, 32768}) {
    SCOPED_TRACE(n);
    const std::vector<float> x = Noise(n, static_cast<unsigned>(n));
    std::vector<float> re, im;
    ASSERT_TRUE(FFT(&x, n, false, nullptr, &re, &im));
    std::vector<float> halfRe(static_cast<std::size_t>(n / 2 + 1)), halfIm(halfRe.size());
    kw::numerics::RealFftForward(x.data(), n, halfRe.data(), halfIm.data());
    const float scale = std::max(Largest(re), Largest(im));
    for (int k = 0; k <= n / 2; ++k) {
      ASSERT_NEAR(halfRe[static_cast<std::size_t>(k)], re[static_cast<std::size_t>(k)], 1e-5f * scale) << k;
      ASSERT_NEAR(halfIm[static_cast<std::size_t>(k)], im[static_cast<std::size_t>(k)], 1e-5f * scale) << k;
    }
    std::vector<float> back(x.size());
    kw::numerics::RealFftInverse(halfRe.data(), halfIm.data(), n, back.data());
    for (std::size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(back[i], x[i], 2e-5f) << i;
  }
}

// The band filter is the forward transform, the bins of the band zeroed, and the inverse; a low and a
// high pass at the same bin add up to the series.
TEST(RealFft, BandFilterKeepsOneSideOfTheCutoffBin) {
  const int n = 256;
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i)  // bins 3 and 40
    x[static_cast<std::size_t>(i)] = std::cos(2.0f * 3.14159265f * 3.0f * static_cast<float>(i) / n) +
                                     0.5f * std::sin(2.0f * 3.14159265f * 40.0f * static_cast<float>(i) / n);
  for (int first : {0, 3, 4, 40, 41, n / 2, n / 2 + 1}) {
    SCOPED_TRACE(first);
    std::vector<float> low = x, high = x;
    kw::numerics::RealFftBandFilter(low.data(), n, first, true);
    kw::numerics::RealFftBandFilter(high.data(), n, first, false);
    for (int i = 0; i < n; ++i) {
      const float t = 2.0f * 3.14159265f * static_cast<float>(i) / n;
      const float slow = first > 3 ? std::cos(3.0f * t) : 0.0f;
      const float fast = first > 40 ? 0.5f * std::sin(40.0f * t) : 0.0f;
      ASSERT_NEAR(low[static_cast<std::size_t>(i)], slow + fast, 1e-5f) << i;
      ASSERT_NEAR(low[static_cast<std::size_t>(i)] + high[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(i)],
                  1e-5f)
          << i;
    }
  }
}

// The band filter is the half spectrum of the forward transform, masked, through the inverse, for
// noise at every length and cuts from none to all, on both sides.
TEST(RealFft, BandFilterIsTheMaskedSpectrumTransformedBack) {
  for (int n : {4, 8, 64, 2048, 32768}) {
    const std::vector<float> x = Noise(n, static_cast<unsigned>(n) + 1);
    std::vector<float> re(static_cast<std::size_t>(n / 2 + 1)), im(re.size());
    kw::numerics::RealFftForward(x.data(), n, re.data(), im.data());
    for (int first : {0, 1, 2, n / 8, n / 4 - 1, n / 2, n / 2 + 1, n}) {
      for (bool lowPass : {true, false}) {
        SCOPED_TRACE(testing::Message() << n << " points, first bin " << first << (lowPass ? " low" : " high"));
        std::vector<float> maskedRe = re, maskedIm = im;
        for (int k = 0; k <= n / 2; ++k)
          if ((k < first) != lowPass) maskedRe[static_cast<std::size_t>(k)] = maskedIm[static_cast<std::size_t>(k)] = 0.0f;
        std::vector<float> want(x.size()), got = x;
        kw::numerics::RealFftInverse(maskedRe.data(), maskedIm.data(), n, want.data());
        kw::numerics::RealFftBandFilter(got.data(), n, first, lowPass);
        for (std::size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(got[i], want[i], 2e-5f) << i;
      }
    }
  }
}

// Every instruction set the CPU has gives the portable code's results, to rounding.
TEST(RealFft, EveryInstructionSetGivesThePortableResult) {
  const int n = 8192;
  const std::vector<float> x = Noise(n, 7);
  auto run = [&](SimdLevel level) {
    const ScopedSimdLevel scoped(level);
    std::vector<float> re(static_cast<std::size_t>(n / 2 + 1)), im(re.size()), filtered = x;
    kw::numerics::RealFftForward(x.data(), n, re.data(), im.data());
    kw::numerics::RealFftBandFilter(filtered.data(), n, 300, true);
    re.insert(re.end(), im.begin(), im.end());
    re.insert(re.end(), filtered.begin(), filtered.end());
    return re;
  };
  const std::vector<float> portable = run(SimdLevel::Portable);
  const float scale = Largest(portable);
  for (SimdLevel level : {SimdLevel::Avx2, SimdLevel::Avx512}) {
    if (!kw::core::SimdLevelSupported(level)) continue;
    SCOPED_TRACE(kw::core::SimdLevelName(level));
    const std::vector<float> wide = run(level);
    for (std::size_t i = 0; i < portable.size(); ++i) ASSERT_NEAR(wide[i], portable[i], 1e-5f * scale) << i;
  }
}

}  // namespace
