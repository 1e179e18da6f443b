/*
 * Tests the signal kernels: low-pass filters with gaps and padding, the Teager-Kaiser energy, the
 * FFT and Fourier series. Sines of known frequency go in and the amplitude in the middle of the
 * output is compared with the theoretical gain, away from end effects. Missing samples are marked
 * with kMissing and split a series into runs that are filtered separately. The FFT is checked
 * against a direct sum, and the series coefficients are carried through to a rebuilt signal.
 */
#include "numerics/filter_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "numerics/fourier.h"
#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;

// Sample i is taken at time i / rate, and the phase is computed in double before narrowing, so
// long series do not drift.
std::vector<float> Sine(float frequency, float rate, int n, float amplitude = 1.0f) {
  std::vector<float> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    x[static_cast<std::size_t>(i)] =
        amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * i / rate));
  return x;
}

// Amplitude of the middle half of a series (away from the ends).
float MiddleAmplitude(const std::vector<float>& x) {
  float peak = 0.0f;
  // For 4000 samples this looks at 1000 to 2999. The peak is a sampled one, so a test needs enough
  // samples per period for it to come close to the true amplitude.
  for (std::size_t i = x.size() / 4; i < 3 * x.size() / 4; ++i) peak = std::max(peak, std::fabs(x[i]));
  return peak;
}

TEST(ButterworthLowPassSegments, GainAtCutOffIsMinus3dBForOneForwardBackwardPass) {
  const float fs = 1000.0f, fc = 5.0f;
  std::vector<float> out;
  // At 5 Hz and 1000 samples per second a period has 200 samples, so the peak falls on a sample.
  // Zero is the success code.
  ASSERT_EQ(ButterworthLowPassSegments(fc, fs, 100, Sine(fc, fs, 4000), out), 0);
  // Exact gain of the corrected design at fc: 1 / (1 + (tan(pi fc / fs) / w)^4).
  const double cf = std::pow(std::numbers::sqrt2 - 1.0, 0.25);
  const double w = std::tan(std::numbers::pi * fc / (cf * fs));
  const double ratio = std::tan(std::numbers::pi * fc / fs) / w;
  // For a low cut-off the tangents are nearly linear, so the ratio is close to cf and its fourth
  // power to sqrt2 - 1. The gain is then about 1 / sqrt2, the looser check below; the small
  // tangent error is why the exact value gets the tighter one.
  const double expected = 1.0 / (1.0 + std::pow(ratio, 4));
  EXPECT_NEAR(MiddleAmplitude(out), expected, 2e-3);
  EXPECT_NEAR(MiddleAmplitude(out), 1.0 / std::numbers::sqrt2, 5e-3);
  // Far below the cut-off the signal passes, far above it is removed.
  ASSERT_EQ(ButterworthLowPassSegments(fc, fs, 100, Sine(0.5f, fs, 8000), out), 0);
  EXPECT_NEAR(MiddleAmplitude(out), 1.0f, 2e-3);
  // At 100 Hz the ratio of tangents is about 16.6, which leaves a gain near 1.3e-5.
  ASSERT_EQ(ButterworthLowPassSegments(fc, fs, 100, Sine(100.0f, fs, 4000), out), 0);
  EXPECT_LT(MiddleAmplitude(out), 1e-4f);
}

TEST(ButterworthLowPassSegments, RunsGapsAndStraightLines) {
  std::vector<float> in;
  for (int i = 0; i < 30; ++i) in.push_back(2.0f + 0.5f * i);  // a straight line
  // The layout is a line at 0 to 29, a gap at 30 and 31, three samples at 32 to 34 and a final gap
  // at 35.
  in.insert(in.end(), {kMissing, kMissing});
  in.insert(in.end(), {1.0f, 2.0f, 3.0f});  // too short: left out
  in.push_back(kMissing);
  std::vector<float> out;
  ASSERT_EQ(ButterworthLowPassSegments(10.0f, 100.0f, 20, in, out), 0);
  ASSERT_EQ(out.size(), in.size());
  // A reflection through the end point continues a straight line, so the filter sees no bend at
  // the ends and returns the line itself.
  for (int i = 0; i < 30; ++i)
    EXPECT_NEAR(out[static_cast<std::size_t>(i)], in[static_cast<std::size_t>(i)], 1e-4f) << i;
  // The run of three is written as missing too, not passed through unfiltered, and the output
  // keeps the input's length.
  for (std::size_t i = 30; i < out.size(); ++i) EXPECT_EQ(out[i], kMissing) << i;

  // Samples are present but no run is long enough, which gives -1. A series with no samples at all
  // gives 1, the same code as a refused cut-off.
  EXPECT_EQ(ButterworthLowPassSegments(10.0f, 100.0f, 20, {1.0f, 2.0f, kMissing, 3.0f}, out), -1);
  EXPECT_EQ(ButterworthLowPassSegments(10.0f, 100.0f, 20, {kMissing, kMissing}, out), 1);
  EXPECT_EQ(ButterworthLowPassSegments(10.0f, 100.0f, 20, {}, out), 1);
}

TEST(ButterworthLowPassSegments, CutOffInTheRefusedBandIsRefused) {
  // 0.98 * cf * fs / 2 = 39.31 < fc = 40 <= cf * fs / 2 = 40.11: refused, not a zero-coefficient run.
  std::vector<float> out{9.0f};
  EXPECT_EQ(ButterworthLowPassSegments(40.0f, 100.0f, 20, Sine(3.0f, 100.0f, 50), out), 1);
  EXPECT_EQ(ButterworthLowPassSegments(41.0f, 100.0f, 20, Sine(3.0f, 100.0f, 50), out), 1);
  EXPECT_EQ(ButterworthLowPassSegments(39.0f, 100.0f, 20, Sine(3.0f, 100.0f, 50), out), 0);
}

TEST(ButterworthLowPassSegments, ShortRunsDoNotDisturbLaterRuns) {
  const std::vector<float> longRun = Sine(2.0f, 100.0f, 60);
  std::vector<float> alone;
  ASSERT_EQ(ButterworthLowPassSegments(6.0f, 100.0f, 20, longRun, alone), 0);

  // Five samples and one gap put the long run at offset 6. It must come out as if filtered alone,
  // so no padding count or filter state may carry over from the shorter run.
  std::vector<float> in{1.0f, 3.0f, 2.0f, 5.0f, 4.0f, kMissing};  // a run of five first
  in.insert(in.end(), longRun.begin(), longRun.end());
  std::vector<float> out;
  ASSERT_EQ(ButterworthLowPassSegments(6.0f, 100.0f, 20, in, out), 0);
  for (std::size_t i = 0; i < longRun.size(); ++i) EXPECT_FLOAT_EQ(out[i + 6], alone[i]) << i;
  // The short run is filtered with its own reflection count: ends stay close, values in range.
  EXPECT_NEAR(out[0], 1.0f, 0.1f);
  EXPECT_NEAR(out[4], 4.0f, 0.1f);
  // The inputs span 1 to 5; half a unit on either side allows some overshoot but catches a run
  // that diverges.
  for (int i = 1; i < 4; ++i) {
    EXPECT_GT(out[static_cast<std::size_t>(i)], 0.5f);
    EXPECT_LT(out[static_cast<std::size_t>(i)], 5.5f);
  }
  EXPECT_EQ(out[5], kMissing);
}

TEST(OnePassLowPass, SingleForwardPassHasHalfPowerAtTheCutOff) {
  const float fs = 1000.0f, fc = 20.0f;
  std::vector<float> out;
  ASSERT_TRUE(OnePassLowPass(fc, fs, Sine(fc, fs, 4000), out));
  ASSERT_EQ(out.size(), 4000u);
  // With a single pass no correction is needed, so the gain at the cut-off is 1 / sqrt2 directly.
  EXPECT_NEAR(MiddleAmplitude(out), 1.0 / std::numbers::sqrt2, 3e-3);
  // A constant passes unchanged: the recursion follows its input.
  ASSERT_TRUE(OnePassLowPass(fc, fs, std::vector<float>(50, 3.0f), out));
  EXPECT_NEAR(out.back(), 3.0f, 1e-5f);
  // Two samples come back unchanged, as the recursion needs a third to start.
  ASSERT_TRUE(OnePassLowPass(fc, fs, {1.0f, 2.0f}, out));
  EXPECT_EQ(out, (std::vector<float>{1.0f, 2.0f}));
  // The limit is 0.98 * 1000 / 2 = 490, without a pass correction, so both 500 and 495 are
  // refused.
  EXPECT_FALSE(OnePassLowPass(500.0f, fs, {1.0f, 2.0f, 3.0f}, out));
  EXPECT_FALSE(OnePassLowPass(495.0f, fs, {1.0f, 2.0f, 3.0f}, out));  // above 0.98 fs / 2
}

TEST(OnePassFilterChain, PadFilterTrimKeepsTheLength) {
  std::vector<float> series{1.0f, 2.0f, 4.0f};
  ASSERT_TRUE(PadByReflection(series, 2, 3));
  // Values are mirrored through the end point: on the left 2 * 1 - 2 = 0 and 2 * 1 - 4 = -2, on
  // the right 2 * 4 - 2 = 6 and 2 * 4 - 1 = 7. A series of three has just two neighbours to
  // mirror, so the third place repeats the last value.
  EXPECT_EQ(series, (std::vector<float>{-2, -2, 0, 1, 2, 4, 6, 7, 7}));
  // The two numbers come in the opposite order to the padding call, and trimming gives back the
  // original series.
  ASSERT_TRUE(TrimBothEnds(3, series, 2));
  EXPECT_EQ(series, (std::vector<float>{1, 2, 4}));

  std::vector<float> x = Sine(1.0f, 100.0f, 200);
  const std::size_t n = x.size();
  ASSERT_TRUE(PadByReflection(x, 20, 50));
  std::vector<float> y;
  ASSERT_TRUE(OnePassLowPass(10.0f, 100.0f, x, y));
  ASSERT_TRUE(TrimBothEnds(20, y, 50));
  EXPECT_EQ(y.size(), n);

  std::vector<float> shortSeries{1, 2, 3};
  // Cutting more than the series holds empties it and still counts as success.
  ASSERT_TRUE(TrimBothEnds(2, shortSeries, 0));
  EXPECT_TRUE(shortSeries.empty());
}

TEST(TeagerKaiserEnergy, StandardOperator) {
  std::vector<float> out;
  ASSERT_TRUE(TeagerKaiserEnergy(out, {1.0f, 2.0f, 3.0f}));
  // The operator needs a neighbour on both sides, so the first and last places are missing; with
  // two samples nothing is left to compute.
  EXPECT_EQ(out, (std::vector<float>{kMissing, 1.0f, kMissing}));  // 4 - 1 * 3
  ASSERT_TRUE(TeagerKaiserEnergy(out, {1.0f, 2.0f}));
  EXPECT_EQ(out, (std::vector<float>{kMissing, kMissing}));
  // A sine A sin(w n) has the constant energy A^2 sin^2 w.
  const float w = 0.3f;
  std::vector<float> x;
  for (int i = 0; i < 20; ++i) x.push_back(2.0f * std::sin(w * i));
  ASSERT_TRUE(TeagerKaiserEnergy(out, x));
  // With A = 2 and w = 0.3 the energy is 4 * sin(0.3)^2, about 0.349, at every inner sample.
  for (std::size_t i = 1; i + 1 < x.size(); ++i) EXPECT_NEAR(out[i], 4.0f * std::sin(w) * std::sin(w), 1e-5f);
  // Into a caller's places: the same values bit for bit, none written past the n places.
  for (std::size_t n : {0u, 1u, 2u, 3u, 20u}) {
    const std::vector<float> in(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<float> expected;
    ASSERT_TRUE(TeagerKaiserEnergy(expected, in));
    // One extra place holds 7 as a sentinel, so a write past n shows up. The sizes 0, 1 and 2
    // cover series without an inner sample.
    std::vector<float> places(n + 1, 7.0f);
    TeagerKaiserEnergy(places.data(), in.data(), n);
    // The bytes are compared, so even a last-bit difference between the two overloads fails. Size
    // zero is skipped because an empty vector's data pointer may be null, which memcmp does not
    // accept.
    if (n > 0) EXPECT_EQ(std::memcmp(places.data(), expected.data(), n * sizeof(float)), 0) << n;
    EXPECT_EQ(places[n], 7.0f) << n;
  }
}

TEST(FFT, TransformsAndRefusesBadSizes) {
  std::vector<float> re, im;
  const std::vector<float> impulse{1, 0, 0, 0};
  // Six is not a power of two.
  EXPECT_FALSE(FFT(&impulse, 6, false, nullptr, &re, &im));
  EXPECT_FALSE(FFT(&impulse, 8, false, nullptr, &re, &im));  // input too short
  EXPECT_FALSE(FFT(nullptr, 4, false, nullptr, &re, &im));
  // A null imaginary input is accepted and acts as zeros, while a null real input is refused
  // above.
  ASSERT_TRUE(FFT(&impulse, 4, false, nullptr, &re, &im));
  EXPECT_EQ(re, (std::vector<float>{1, 1, 1, 1}));
  std::vector<float> back, backIm;
  // The inverse carries the factor 1 / N: four ones add up to 4 at index 0 and are divided back to
  // 1.
  ASSERT_TRUE(FFT(&re, 4, true, &im, &back, &backIm));
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(back[static_cast<std::size_t>(i)], impulse[static_cast<std::size_t>(i)], 1e-6f);
    EXPECT_NEAR(backIm[static_cast<std::size_t>(i)], 0.0f, 1e-6f);
  }
  // cos(2 pi 3 n / 16): energy at bins 3 and 13, real, N/2 each; forward sign e^(-i...).
  std::vector<float> c(16), s(16);
  for (int n = 0; n < 16; ++n) {
    c[static_cast<std::size_t>(n)] = static_cast<float>(std::cos(2 * std::numbers::pi * 3 * n / 16));
    s[static_cast<std::size_t>(n)] = static_cast<float>(std::sin(2 * std::numbers::pi * 3 * n / 16));
  }
  ASSERT_TRUE(FFT(&c, 16, false, nullptr, &re, &im));
  for (int k = 0; k < 16; ++k)
    EXPECT_NEAR(re[static_cast<std::size_t>(k)], (k == 3 || k == 13) ? 8.0f : 0.0f, 1e-5f) << k;
  ASSERT_TRUE(FFT(&s, 16, false, nullptr, &re, &im));
  // A real sine splits into two imaginary bins of opposite sign, -N/2 at bin 3 and +N/2 at its
  // mirror 16 - 3 = 13. Swapped signs would mean the forward exponent had been reversed.
  EXPECT_NEAR(im[3], -8.0f, 1e-5f);
  EXPECT_NEAR(im[13], 8.0f, 1e-5f);
}

TEST(FFT, MatchesTheDirectTransform) {
  const int n = 64;
  std::vector<float> xr(n), xi(n);
  for (int i = 0; i < n; ++i) {
    xr[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(0.7 * i) + 0.1 * (i % 5));
    // A non-zero imaginary part makes both cross terms of the complex product count, which a real
    // input would leave untested.
    xi[static_cast<std::size_t>(i)] = static_cast<float>(std::cos(1.3 * i * i));
  }
  for (bool inverse : {false, true}) {
    std::vector<float> re, im;
    ASSERT_TRUE(FFT(&xr, n, inverse, &xi, &re, &im));
    const double sign = inverse ? 1.0 : -1.0;
    for (int k = 0; k < n; ++k) {
      double sr = 0.0, si = 0.0;
      for (int j = 0; j < n; ++j) {
        const double a = sign * 2.0 * std::numbers::pi * k * j / n;
        // This is the real part of (xr + i xi)(cos a + i sin a), summed in double so that the
        // reference is more exact than the float result.
        sr += xr[static_cast<std::size_t>(j)] * std::cos(a) - xi[static_cast<std::size_t>(j)] * std::sin(a);
        si += xr[static_cast<std::size_t>(j)] * std::sin(a) + xi[static_cast<std::size_t>(j)] * std::cos(a);
      }
      const double scale = inverse ? 1.0 / n : 1.0;
      EXPECT_NEAR(re[static_cast<std::size_t>(k)], sr * scale, 2e-4) << k;
      EXPECT_NEAR(im[static_cast<std::size_t>(k)], si * scale, 2e-4) << k;
    }
  }
}

// The outputs may be the inputs: the transform then reads a copy.
TEST(FFT, OutputsMayBeTheInputs) {
  const int n = 32;
  std::vector<float> xr(n), xi(n);
  for (int i = 0; i < n; ++i) {
    xr[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(0.4 * i) + 0.2 * (i % 3));
    xi[static_cast<std::size_t>(i)] = static_cast<float>(std::cos(0.9 * i));
  }
  std::vector<float> re, im;
  ASSERT_TRUE(FFT(&xr, n, false, &xi, &re, &im));
  std::vector<float> inRe = xr, inIm = xi;
  ASSERT_TRUE(FFT(&inRe, n, false, &inIm, &inRe, &inIm));
  // Exact equality holds because the in-place call runs the same arithmetic on a copy; reading
  // values already overwritten would change the result.
  EXPECT_EQ(inRe, re);
  EXPECT_EQ(inIm, im);
  std::vector<float> swappedRe = xr, swappedIm = xi;  // each output the other input
  // The real result goes to swappedIm and the imaginary one to swappedRe, so the expected vectors
  // are crossed below.
  ASSERT_TRUE(FFT(&swappedRe, n, false, &swappedIm, &swappedIm, &swappedRe));
  EXPECT_EQ(swappedIm, re);
  EXPECT_EQ(swappedRe, im);
}

TEST(FourierSeries, CoefficientsAndRebuild) {
  std::vector<float> a, b;
  const std::vector<float> constant(8, 3.0f), times{0, 1, 2, 3, 4, 5, 6, 7};
  // The sine coefficients b come before the cosine coefficients a. A[0] is twice the mean, hence 6
  // for a constant 3.
  ASSERT_TRUE(FourierCoefficients(b, a, 0.125f, 10.0f, 3, constant, times));
  EXPECT_NEAR(a[0], 6.0f, 1e-6f);
  EXPECT_EQ(b[0], 0.0f);
  EXPECT_FALSE(FourierCoefficients(b, a, 0.125f, 10.0f, 6, constant, times));  // K = N/2 + 2
  EXPECT_FALSE(FourierCoefficients(b, a, 0.125f, 10.0f, 1, {}, {}));

  // x(t) = 1 + 2 cos(2 pi t / 8) + 0.5 sin(4 pi t / 8) sampled over one period.
  std::vector<float> x, t;
  // Thirty-two steps of 0.25 cover one period of 8 without repeating its first point, which would
  // upset the orthogonality of the harmonics.
  for (int i = 0; i < 32; ++i) {
    const double ti = i * 0.25;
    t.push_back(static_cast<float>(ti));
    x.push_back(static_cast<float>(1 + 2 * std::cos(2 * std::numbers::pi * ti / 8) +
                                   0.5 * std::sin(4 * std::numbers::pi * ti / 8)));
  }
  // Harmonic k lies at 0.125 * k, so with a highest frequency of 0.3 the second (0.25) is computed
  // and the third (0.375) is left at zero.
  ASSERT_TRUE(FourierCoefficients(b, a, 0.125f, 0.3f, 4, x, t));
  EXPECT_NEAR(a[0], 2.0f, 1e-5f);
  EXPECT_NEAR(a[1], 2.0f, 1e-5f);
  EXPECT_NEAR(b[2], 0.5f, 1e-5f);
  EXPECT_EQ(a[3], 0.0f);                                                // above the highest frequency
  a[0] /= 2.0f;                                                         // the value takes A[0] undivided
  EXPECT_NEAR(FourierSeriesValue(b, 4, 0.125f, 0.0f, a), x[0], 1e-5f);  // t = 0 is a valid time
  // Time 1.75 is sample 1.75 / 0.25 = 7.
  EXPECT_NEAR(FourierSeriesValue(b, 4, 0.125f, 1.75f, a), x[7], 1e-5f);
  EXPECT_EQ(FourierSeriesValue(b, 4, 0.125f, -0.5f, a), kMissing);
  // With a count of 1 no harmonics are added and the value is the constant term alone.
  EXPECT_EQ(FourierSeriesValue(b, 1, 0.125f, 1.0f, a), a[0]);

  std::vector<float> signal;
  ASSERT_TRUE(FourierSeriesSignal(4, 0.125f, 4.0f, 0.0f, 7.75f, b, a, signal));
  // Both ends are included: 7.75 * 4 = 31 steps give 32 samples. The halved a[0] set above is
  // needed here as well.
  ASSERT_EQ(signal.size(), 32u);
  for (std::size_t i = 0; i < 32; ++i) EXPECT_NEAR(signal[i], x[i], 1e-4f) << i;
  // Five coefficients are asked for but the vectors were computed for four; the refusal also
  // clears the signal from the previous call.
  EXPECT_FALSE(FourierSeriesSignal(5, 0.125f, 4.0f, 0.0f, 1.0f, b, a, signal));
  EXPECT_TRUE(signal.empty());
}

}  // namespace
