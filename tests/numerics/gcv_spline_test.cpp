/*
 * Checks a smoothing-spline fit against results that can be worked out by hand or bounded by
 * statistics. GcvSplineFit fills coefficients in c and statistics in work, and GcvSplineEvaluate
 * then reads c with the same M, n and x, so the fit has to come first. GcvSplineSmooth takes float
 * samples straight to values or a derivative. Its val goes in as a setting and can come back as a
 * result, which is why several tests set it anew before a call.
 */
#include "numerics/gcv_spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

// Multiplies the index instead of adding up steps, so rounding does not build up: the last time of
// Grid(11, 0.1f) is the single product 10 * 0.1f.
std::vector<float> Grid(int n, float step) {
  std::vector<float> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>(i) * step;
  return x;
}

TEST(GcvSpline, LinearSmoothingMatchesTheClosedForm) {
  // Two samples, M = 1: minimise (s0 - 0)^2 + (s1 - 4)^2 + p (s1 - s0)^2 / 2; p = 1 gives s = (1, 3),
  // hat-matrix trace 1.5, so n u = 0.5, ESN = 1, variance ESN / u = 4 and GCV ESN / u^2 = 16.
  const double x[] = {0.0, 2.0}, y[] = {0.0, 4.0}, w[] = {1.0, 1.0};
  std::vector<double> work, c;
  double val = 1.0;
  ASSERT_TRUE(GcvSplineFit(1, work, 2, x, y, w, c, 1, val));
  int interval = 0;
  // The arguments are derivative order, M, sample count, time, sample times and coefficients. The
  // slope between the fitted values 1 and 3 over a spacing of 2 is the 1.0 expected from order 1.
  EXPECT_NEAR(GcvSplineEvaluate(0, 1, 2, 0.0, x, c, interval), 1.0, 1e-9);
  EXPECT_NEAR(GcvSplineEvaluate(0, 1, 2, 2.0, x, c, interval), 3.0, 1e-9);
  EXPECT_NEAR(GcvSplineEvaluate(1, 1, 2, 1.0, x, c, interval), 1.0, 1e-9);
  EXPECT_NEAR(work[1], 1.0, 1e-9);
  EXPECT_NEAR(work[2], 0.5, 1e-9);
  EXPECT_NEAR(work[5], 4.0, 1e-9);
  // The mean squared residual is (1 + 1) / 2 = 1 and u = 0.5 / 2 = 0.25, so GCV is 1 / 0.0625 =
  // 16.
  EXPECT_NEAR(work[0], 16.0, 1e-8);
  EXPECT_NEAR(work[3], 0.5, 1e-12);
  // With M = 1 the pieces have degree 2M - 1 = 1, so the second derivative is exactly 0 and needs
  // no tolerance.
  EXPECT_EQ(GcvSplineEvaluate(2, 1, 2, 1.0, x, c, interval), 0.0);  // order 2M
}

TEST(GcvSpline, InterpolatesWithoutSmoothing) {
  // Eight unevenly spaced samples are just the 2M that the largest order, M = 4, requires.
  const std::vector<float> x = {0.0f, 0.5f, 1.2f, 2.0f, 2.5f, 3.1f, 4.0f, 4.4f};
  std::vector<float> y;
  for (float t : x) y.push_back(std::sin(t) + 0.3f * t * t);
  for (int m = 1; m <= 4; ++m)
    for (int mode : {1, 2, 3}) {
      std::vector<float> out;
      // A val of 0 asks for no smoothing in each of the three modes. It is declared inside the
      // loop so that nothing written by one call reaches the next.
      float val = 0.0f;
      ASSERT_TRUE(GcvSplineSmooth(0, m, mode, val, x, y, out, false, 0.0f)) << m;
      ASSERT_EQ(out.size(), x.size());
      for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(out[i], y[i], 2e-4f) << "M " << m << " mode " << mode << " i " << i;
    }
}

TEST(GcvSpline, CubicInterpolationIsTheNaturalSpline) {
  // Natural cubic spline through (0,0), (1,1), (2,0), (3,1): moments 0, -4, 4, 0, so on [0, 1]
  // s(x) = -2/3 x^3 + 5/3 x.
  const double x[] = {0, 1, 2, 3}, y[] = {0, 1, 0, 1}, w[] = {1, 1, 1, 1};
  std::vector<double> work, c;
  double val = 0.0;
  ASSERT_TRUE(GcvSplineFit(2, work, 4, x, y, w, c, 1, val));
  int interval = 0;
  // By the cubic above, -2/3 * 0.125 + 5/3 * 0.5 = 0.75. The time lies in the first sample
  // interval, so interval becomes 0; for 2.5 further down it becomes 2.
  EXPECT_NEAR(GcvSplineEvaluate(0, 2, 4, 0.5, x, c, interval), 0.75, 1e-9);
  EXPECT_EQ(interval, 0);
  EXPECT_NEAR(GcvSplineEvaluate(2, 2, 4, 1.0, x, c, interval), -4.0, 1e-8);
  EXPECT_NEAR(GcvSplineEvaluate(2, 2, 4, 0.0, x, c, interval), 0.0, 1e-8);
  EXPECT_NEAR(GcvSplineEvaluate(2, 2, 4, 3.0, x, c, interval), 0.0, 1e-8);
  EXPECT_NEAR(GcvSplineEvaluate(3, 2, 4, 2.5, x, c, interval), -4.0, 1e-7);  // (M3 - M2) / h
  EXPECT_EQ(interval, 2);
  // Beyond the ends the natural spline continues as a straight line.
  EXPECT_NEAR(GcvSplineEvaluate(0, 2, 4, -1.0, x, c, interval), -5.0 / 3.0, 1e-9);
  // The straight continuation has slope 5/3 at the left end, which gives -5/3 at -1 and a second
  // derivative of exactly 0.
  EXPECT_EQ(GcvSplineEvaluate(2, 2, 4, -1.0, x, c, interval), 0.0);
  EXPECT_EQ(GcvSplineEvaluate(4, 2, 4, 1.5, x, c, interval), 0.0);
}

// For M = 2 the penalty is on the second derivative, which is 0 along a line. Even a smoothing
// parameter of 1000 must therefore return the line and its slope of 2.
TEST(GcvSpline, StraightLinesAreNotPenalised) {
  const std::vector<float> x = Grid(12, 0.25f);
  std::vector<float> y;
  for (float t : x) y.push_back(2.0f * t + 1.0f);
  std::vector<float> value, slope;
  float val = 1e3f;
  ASSERT_TRUE(GcvSplineSmooth(0, 2, 1, val, x, y, value, false, 0.0f));
  val = 1e3f;
  ASSERT_TRUE(GcvSplineSmooth(1, 2, 1, val, x, y, slope, false, 0.0f));
  for (std::size_t i = 0; i < x.size(); ++i) {
    EXPECT_NEAR(value[i], y[i], 1e-4f);
    EXPECT_NEAR(slope[i], 2.0f, 1e-3f);
  }
}

TEST(GcvSpline, RecoversANoisySineByCrossValidation) {
  const int n = 200;
  const double sigma = 0.05;
  std::mt19937 engine(12345);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::vector<float> x, y;
  for (int i = 0; i < n; ++i) {
    const double t = 2.0 * std::numbers::pi * i / (n - 1);
    // The lower limit keeps the logarithm finite should the generator return 0. The two uniform
    // numbers then give one normally distributed value by the Box-Muller formula.
    const double u1 = std::max(uniform(engine), 1e-12), u2 = uniform(engine);
    const double noise = sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    x.push_back(static_cast<float>(t));
    y.push_back(static_cast<float>(std::sin(t) + noise));
  }
  for (int mode : {2, 3}) {
    std::vector<float> smooth, velocity;
    float val = -1.0f;  // minimise GCV, receive the error variance
    ASSERT_TRUE(GcvSplineSmooth(0, 2, mode, val, x, y, smooth, false, 0.0f));
    // The estimate may be 30 % off: with sigma squared = 0.0025, from 0.00175 to 0.00325 passes.
    EXPECT_NEAR(val, sigma * sigma, 0.3 * sigma * sigma);
    double valueError = 0.0, slopeError = 0.0, noiseLevel = 0.0;
    // A new negative value is needed because val now holds the positive variance estimate, which
    // would no longer ask for the GCV minimum.
    float variance = -1.0f;
    ASSERT_TRUE(GcvSplineSmooth(1, 2, mode, variance, x, y, velocity, false, 0.0f));
    // Leaves out 20 samples at either end, where the spline has neighbours on one side only and
    // follows the signal less closely. The errors are averaged over the remaining 160.
    for (int i = 20; i < n - 20; ++i) {
      const auto k = static_cast<std::size_t>(i);
      valueError += std::pow(smooth[k] - std::sin(x[k]), 2);
      slopeError += std::pow(velocity[k] - std::cos(x[k]), 2);
      noiseLevel += std::pow(y[k] - std::sin(x[k]), 2);
    }
    const int count = n - 40;
    // Compares the error left after smoothing with that of the raw samples, so the bound follows
    // the noise actually drawn.
    EXPECT_LT(std::sqrt(valueError / count), 0.4 * std::sqrt(noiseLevel / count)) << mode;
    EXPECT_LT(std::sqrt(slopeError / count), 0.1) << mode;
  }
  // With the error variance given, the predicted mean-squared error is minimised instead.
  std::vector<float> smooth;
  float val = static_cast<float>(sigma * sigma);
  ASSERT_TRUE(GcvSplineSmooth(0, 2, 2, val, x, y, smooth, false, 0.0f));
  double error = 0.0;
  for (int i = 20; i < n - 20; ++i)
    error += std::pow(smooth[static_cast<std::size_t>(i)] - std::sin(x[static_cast<std::size_t>(i)]), 2);
  EXPECT_LT(std::sqrt(error / (n - 40)), 0.025);
}

// The fit reuses its storage from call to call: a larger, a smaller and a differently ordered fit
// in between leave the result of a fit unchanged.
TEST(GcvSpline, RepeatedFitsDoNotCarryState) {
  // Returns the first derivative with the final val appended, so that comparing two results also
  // compares what the call wrote back.
  auto fit = [](int n, int m, int mode) {
    std::vector<float> x = Grid(n, 0.01f), y(x.size()), out;
    for (std::size_t i = 0; i < x.size(); ++i)
      y[i] = std::sin(5.0f * x[i]) + 0.05f * static_cast<float>(i % 7);
    float val = mode == 1 ? 1e-4f : -1.0f;
    // EXPECT_TRUE is needed here, since ASSERT_TRUE contains a bare return and would not compile
    // in a lambda that returns a vector.
    EXPECT_TRUE(GcvSplineSmooth(1, m, mode, val, x, y, out, false, 0.0f));
    out.push_back(val);
    return out;
  };
  const std::vector<float> first = fit(60, 2, 2);
  fit(300, 3, 1);
  fit(12, 1, 3);
  // The comparison is exact on purpose: a leftover from the 300-sample or 12-sample fit that
  // changed even the last bit would show.
  EXPECT_EQ(fit(60, 2, 2), first);
}

TEST(GcvSpline, ResampledOutputHoldsOnlyGridValues) {
  const std::vector<float> x = Grid(11, 0.1f);
  std::vector<float> y;
  for (float t : x) y.push_back(t * t);
  std::vector<float> out;
  float val = 0.0f;
  ASSERT_TRUE(GcvSplineSmooth(0, 2, 1, val, x, y, out, true, 0.05f));
  std::size_t expected = 0;
  // Counts grid times by the same kind of single-precision summation, since rounding decides
  // whether the last one still falls within x.back(). Dividing the range by the step could be off
  // by one.
  for (float t = 0.0f; t <= x.back(); t += 0.05f) ++expected;
  ASSERT_EQ(out.size(), expected);
  for (std::size_t i = 0; i < out.size(); i += 2) EXPECT_NEAR(out[i], y[i / 2], 1e-4f) << i;
  // The tolerance is wider between samples near the start, because the natural spline has second
  // derivative 0 at its end while t * t has 2.
  EXPECT_NEAR(out[1], 0.0025f, 2e-3f);

  // Ten additions of 0.1f may land just above or on the last sample time, so both 10 and 11 values
  // are accepted.
  ASSERT_TRUE(GcvSplineSmooth(0, 2, 1, val, x, y, out, true, 0.1f));
  EXPECT_GE(out.size(), 10u);
  EXPECT_LE(out.size(), 11u);
}

TEST(GcvSpline, RefusesInvalidInput) {
  const std::vector<float> x = {0, 1, 2, 3, 4, 5}, y = {1, 2, 1, 2, 1, 2};
  std::vector<float> out{7.0f};
  float val = 0.0f;
  EXPECT_FALSE(GcvSplineSmooth(0, 2, 4, val, x, y, out, false, 0.0f));
  // An unknown mode replaces out with one zero per sample, unlike the refusals below, which leave
  // its old content alone.
  EXPECT_EQ(out, std::vector<float>(6, 0.0f));

  struct Case {
    int d, m;
    std::vector<float> x, y;
    bool resample;
    float step;
  };
  const Case cases[] = {
      {0, 2, {0, 1, 2}, {1, 2, 3}, false, 0.0f},              // fewer than 2M samples
      {0, 2, {0, 1, 1, 3, 4}, {1, 2, 3, 4, 5}, false, 0.0f},  // times not increasing
      {0, 2, {0, 1, 2, 3, 4}, {1, 2, 3, 4}, false, 0.0f},     // unequal lengths
      {3, 2, x, y, false, 0.0f},                              // derivative above M
      {0, 5, x, y, false, 0.0f},                              // M outside 1..4
      {0, 2, x, y, true, 0.0f},                               // no grid step
  };
  for (const Case& c : cases) {
    // The single 7 is a marker: finding it unchanged shows that the refused call did not touch
    // out.
    out = {7.0f};
    val = 0.0f;
    EXPECT_FALSE(GcvSplineSmooth(c.d, c.m, 1, val, c.x, c.y, out, c.resample, c.step));
    EXPECT_EQ(out, std::vector<float>{7.0f});
  }
  std::vector<double> work, coefficients;
  double v = 0.0;
  // One zero among the weights is enough for the fit to be refused, and no coefficients are
  // stored.
  const double xd[] = {0, 1, 2, 3}, yd[] = {0, 1, 0, 1}, bad[] = {1, 0, 1, 1};
  EXPECT_FALSE(GcvSplineFit(2, work, 4, xd, yd, bad, coefficients, 1, v));
  EXPECT_TRUE(coefficients.empty());
}

}  // namespace
