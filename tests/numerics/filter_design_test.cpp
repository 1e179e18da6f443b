/*
 * Tests the design of second-order low-pass and high-pass filters and the recursion that applies
 * them. The expected coefficients are rebuilt from the bilinear-transform formulas with the
 * correction for the number of passes, then compared with fixed numbers or gain identities.
 * Refused designs must report failure and leave the caller's coefficients as they were.
 */
#include "numerics/filter_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

struct Design {
  bool ok;
  double a0 = 0, a1 = 0, a2 = 0, b1 = 0, b2 = 0;
};

// Value-initialising d zeroes the coefficients before the call, and the design then writes
// straight into its fields.
Design Designed(int passes, int kind, float fs, int mode, double fc) {
  Design d{};
  d.ok = DesignSecondOrderFilter(passes, kind, fs, mode, fc, d.a0, d.a1, d.a2, d.b1, d.b2);
  return d;
}

TEST(FilterDesign, ButterworthLowPassMatchesHandComputedCoefficients) {
  // One pass, fs = 100, fc = 10: cf = (sqrt2 - 1)^0.25, w = tan(pi * 0.1 / cf).
  const double cf = std::pow(std::numbers::sqrt2 - 1.0, 0.25);
  EXPECT_NEAR(cf, 0.802243, 1e-6);
  const double w = std::tan(std::numbers::pi * 10.0 / (cf * 100.0));
  EXPECT_NEAR(w, 0.412928, 1e-5);
  const double d = 1.0 + std::numbers::sqrt2 * w + w * w;
  const Design r = Designed(1, kFilterKindButterworth, 100.0f, kFilterModeLowPass, 10.0);
  ASSERT_TRUE(r.ok);
  EXPECT_NEAR(r.a0, w * w / d, 1e-12);
  EXPECT_NEAR(r.a0, 0.0971852, 1e-6);
  EXPECT_NEAR(r.a1, 2 * r.a0, 1e-12);
  EXPECT_NEAR(r.a2, r.a0, 1e-12);
  EXPECT_NEAR(r.b1, 0.9455703, 1e-6);
  EXPECT_NEAR(r.b2, -0.3343112, 1e-6);
  // The recursion adds b1 and b2 times earlier outputs, so a constant input comes out unchanged
  // only if all five coefficients sum to 1.
  EXPECT_NEAR(r.a0 + r.a1 + r.a2 + r.b1 + r.b2, 1.0, 1e-12);
}

TEST(FilterDesign, CriticallyDampedUsesItsOwnCorrection) {
  const double cf = std::sqrt(std::pow(2.0, 0.25) - 1.0);  // 0.43525
  EXPECT_NEAR(PassCorrectionFactor(1, kFilterKindCriticallyDamped), cf, 1e-12);
  const Design r = Designed(1, kFilterKindCriticallyDamped, 200.0f, kFilterModeLowPass, 6.0);
  ASSERT_TRUE(r.ok);
  const double w = std::tan(std::numbers::pi * 6.0 / (cf * 200.0));
  const double d = 1.0 + 2.0 * w + w * w;
  EXPECT_NEAR(r.a0, w * w / d, 1e-12);
  // The damping term is 2w here instead of sqrt2 * w, in the numerator as well as in d.
  EXPECT_NEAR(r.b2, (2.0 * w - w * w - 1.0) / d, 1e-12);
  EXPECT_NEAR(r.a0 + r.a1 + r.a2 + r.b1 + r.b2, 1.0, 1e-12);
}

TEST(FilterDesign, RefusesCutOffsAboveTheCorrectedLimit) {
  // One pass: limit 0.98 * 0.80224 * fs / 2 = 0.39310 * fs.
  EXPECT_TRUE(Designed(1, kFilterKindButterworth, 100.0f, kFilterModeLowPass, 39.30).ok);
  // The limit at fs = 100 is about 39.31, so 39.30 passes and 39.32 is refused.
  EXPECT_FALSE(Designed(1, kFilterKindButterworth, 100.0f, kFilterModeLowPass, 39.32).ok);
  // Two passes lower the limit.
  EXPECT_FALSE(Designed(2, kFilterKindButterworth, 100.0f, kFilterModeLowPass, 39.30).ok);
  EXPECT_FALSE(Designed(0, kFilterKindButterworth, 100.0f, kFilterModeLowPass, 10.0).ok);
  EXPECT_FALSE(Designed(1, 12, 100.0f, kFilterModeLowPass, 10.0).ok);
  EXPECT_FALSE(Designed(1, kFilterKindButterworth, 100.0f, kFilterModeLowPass, 0.0).ok);

  double a0 = 7, a1 = 7, a2 = 7, b1 = 7, b2 = 7;
  EXPECT_FALSE(DesignSecondOrderFilter(1, 10, 100.0f, 8, 45.0, a0, a1, a2, b1, b2));
  // Five sevens make 35; a refused design that zeroed or partly wrote its outputs would change the
  // sum.
  EXPECT_EQ(a0 + a1 + a2 + b1 + b2, 35.0);  // untouched
}

TEST(FilterDesign, HighPassFlipsSignsAndWorksFromHalfRate) {
  const Design hp = Designed(1, kFilterKindButterworth, 100.0f, kFilterModeHighPass, 10.0);
  ASSERT_TRUE(hp.ok);
  const double cf = PassCorrectionFactor(1, kFilterKindButterworth);
  // The high pass mirrors the cut-off about half the rate, 50 - 10 = 40, and divides the tangent
  // by cf afterwards; the low pass has cf inside the tangent.
  const double w = std::tan(std::numbers::pi * 40.0 / 100.0) / cf;
  const double d = 1.0 + std::numbers::sqrt2 * w + w * w;
  EXPECT_NEAR(hp.a0, w * w / d, 1e-9);
  EXPECT_NEAR(hp.a1, -2.0 * hp.a0, 1e-12);
  EXPECT_NEAR(hp.b1, -2.0 * (1.0 - w * w) / d, 1e-9);
  // Unit gain at the Nyquist frequency: a0 - a1 + a2 - (-b1 ... ) evaluated at z = -1.
  EXPECT_NEAR((hp.a0 - hp.a1 + hp.a2) / (1.0 + hp.b1 - hp.b2), 1.0, 1e-9);
}

TEST(FilterDesign, RecursionStartsFromTheDefinedValues) {
  const SecondOrderCoefficients c{0.5, 0.0, 0.0, 0.5, 0.0};
  std::vector<double> y;
  // The first output is the first input and the second is a 1-2-1 weighted mean of the first three
  // inputs. The recursion proper starts at the third.
  RunSecondOrderRecursion(c, {4.0, 8.0, 0.0, 2.0}, y);
  ASSERT_EQ(y.size(), 4u);
  EXPECT_DOUBLE_EQ(y[0], 4.0);
  EXPECT_DOUBLE_EQ(y[1], 5.0);   // (4 + 16 + 0) / 4
  EXPECT_DOUBLE_EQ(y[2], 2.5);   // 0.5 * 0 + 0.5 * 5
  EXPECT_DOUBLE_EQ(y[3], 2.25);  // 0.5 * 2 + 0.5 * 2.5
  // Two samples are too few for the weighted mean, so they are copied.
  RunSecondOrderRecursion(c, {1.0, 2.0}, y);
  EXPECT_EQ(y, (std::vector<double>{1.0, 2.0}));
}

}  // namespace
