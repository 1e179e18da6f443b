#include "numerics/interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;

TEST(Rounding, HalvesAwayFromZero) {
  struct Case {
    float x;
    int32_t expected;
  };
  for (const Case& c :
       {Case{2.5f, 3}, Case{-2.5f, -3}, Case{2.49f, 2}, Case{-0.4f, 0}, Case{0.0f, 0}, Case{-0.5f, -1},
        Case{1e10f, std::numeric_limits<int32_t>::max()}, Case{-1e10f, std::numeric_limits<int32_t>::min()},
        Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
    EXPECT_EQ(RoundHalfAway(c.x), c.expected) << c.x;
  }
  EXPECT_EQ(RoundHalfAwayD(-7.5), -8);
  EXPECT_EQ(RoundHalfAwayD(7.4999), 7);
}

TEST(ReverseFloats, OddAndEvenCounts) {
  std::vector<float> odd = {1, 2, 3}, even = {1, 2, 3, 4};
  ReverseFloats(odd.data(), 3);
  ReverseFloats(even.data(), 4);
  EXPECT_EQ(odd, (std::vector<float>{3, 2, 1}));
  EXPECT_EQ(even, (std::vector<float>{4, 3, 2, 1}));
}

TEST(FitPolynomial, LineParabolaAndSingularSystem) {
  const float x[3] = {0, 1, 2}, y[3] = {1, 3, 5};
  float line[2] = {0, 0};
  FitPolynomial(1, 3, x, y, line);
  EXPECT_NEAR(line[0], 1.0f, 1e-5f);
  EXPECT_NEAR(line[1], 2.0f, 1e-5f);

  // Through (-1, 6), (1, 2), (2, 3): y = 3 - 2x + x^2.
  const float px[3] = {-1, 1, 2}, py[3] = {6, 2, 3};
  float parabola[3] = {};
  FitPolynomial(2, 3, px, py, parabola);
  EXPECT_NEAR(parabola[0], 3.0f, 1e-4f);
  EXPECT_NEAR(parabola[1], -2.0f, 1e-4f);
  EXPECT_NEAR(parabola[2], 1.0f, 1e-4f);

  // Least squares over more points than coefficients: noisy line y = 2x - 1.
  const float lx[5] = {0, 1, 2, 3, 4}, ly[5] = {-1.1f, 1.1f, 2.9f, 5.1f, 6.9f};
  FitPolynomial(1, 5, lx, ly, line);
  EXPECT_NEAR(line[1], 2.0f, 0.05f);
  EXPECT_NEAR(line[0], -1.0f, 0.1f);

  const float same[3] = {2, 2, 2};
  float untouched[3] = {7, 8, 9};
  FitPolynomial(2, 3, same, py, untouched);
  EXPECT_EQ(untouched[0], 7.0f);
  EXPECT_EQ(untouched[1], 8.0f);
  EXPECT_EQ(untouched[2], 9.0f);
  FitPolynomial(100, 3, x, y, untouched);  // beyond the work matrix: refused
  EXPECT_EQ(untouched[0], 7.0f);
}

TEST(SolvePolynomialSystem, PivotSearchStopsAtFirstSmallerRow) {
  // Column 0 reads 0.5, 0.25, 1.0 after scaling (each row's largest magnitude is 1 or the diagonal).
  // The search stops at 0.25, so row 0 stays the pivot; the solution is still exact.
  const float r0[3] = {0.5f, 1, 0}, r1[3] = {0.25f, 0, 1}, r2[3] = {1, 0.5f, 0.5f};
  const float* rows[3] = {r0, r1, r2};
  // Solution (2, 1, -1): rhs = A x.
  const float rhs[3] = {0.5f * 2 + 1, 0.25f * 2 - 1, 2 + 0.5f - 0.5f};
  float x[3] = {};
  SolvePolynomialSystem(x, 2, rows, rhs);
  EXPECT_NEAR(x[0], 2.0f, 1e-5f);
  EXPECT_NEAR(x[1], 1.0f, 1e-5f);
  EXPECT_NEAR(x[2], -1.0f, 1e-5f);

  // A zero at the pivot position ends the search at once: the swap to a usable row never happens.
  // Normal equations (the only callers) have positive pivots, so this cannot arise there.
  const float p0[2] = {0, 1}, p1[2] = {1, 0}, b2[2] = {3, 4};
  const float* swapped[2] = {p0, p1};
  float unsolved[2] = {-1, -1};
  SolvePolynomialSystem(unsolved, 1, swapped, b2);
  EXPECT_EQ(unsolved[0], -1.0f);

  const float zero[3] = {0, 0, 0};
  const float* withZeroRow[3] = {r0, zero, r2};
  float kept[3] = {4, 5, 6};
  SolvePolynomialSystem(kept, 2, withZeroRow, rhs);
  EXPECT_EQ(kept[1], 5.0f);
}

TEST(ResampleByFactor, LinearUpsamplingAndMissingIntervals) {
  std::vector<float> out;
  EXPECT_TRUE(ResampleByFactor({0, 10}, 2, out));
  EXPECT_EQ(out, (std::vector<float>{0, 5, 10}));
  EXPECT_TRUE(ResampleByFactor({0, 10, 20}, 2, out));
  EXPECT_EQ(out, (std::vector<float>{0, 5, 10, 15, 20}));
  EXPECT_TRUE(ResampleByFactor({kMissing, 10}, 2, out));
  EXPECT_EQ(out, (std::vector<float>{kMissing, kMissing, 10}));
  EXPECT_TRUE(ResampleByFactor({0, 10, kMissing}, 2, out));
  EXPECT_EQ(out, (std::vector<float>{0, 5, 10, kMissing, kMissing}));

  EXPECT_TRUE(ResampleByFactor({0, 30}, 3, out));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_NEAR(out[1], 10.0f, 1e-4f);
  EXPECT_NEAR(out[2], 20.0f, 1e-4f);
  EXPECT_EQ(out[3], 30.0f);

  EXPECT_TRUE(ResampleByFactor({4}, 5, out));
  EXPECT_EQ(out, (std::vector<float>{4}));
  EXPECT_TRUE(ResampleByFactor({1, 2, 3}, 1, out));
  EXPECT_EQ(out, (std::vector<float>{1, 2, 3}));
  EXPECT_FALSE(ResampleByFactor({0, 10, 20}, 0.5f, out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(ResampleByFactor({}, 2, out));
  EXPECT_FALSE(ResampleByFactor({0, 1}, std::numeric_limits<float>::quiet_NaN(), out));
  EXPECT_FALSE(ResampleByFactor({0, 1}, std::numeric_limits<float>::infinity(), out));
}

TEST(Spline, NaturalSplineReproducesACubicInside) {
  // A natural spline through samples of a straight line is that line (all y2 = 0).
  const float x[4] = {0, 1, 2, 4}, y[4] = {1, 3, 5, 9};
  float y2[4];
  SplineSecondDerivatives(y, x, 4, 1e30f, 1e30f, y2);
  for (float v : y2) EXPECT_NEAR(v, 0.0f, 1e-5f);
  EXPECT_NEAR(SplineInterpolate(4, y2, x, y, 3.0f), 7.0f, 1e-5f);
  EXPECT_NEAR(SplineInterpolate(4, y2, x, y, 5.0f), 11.0f, 1e-4f);  // extrapolated

  // Clamped ends with the exact slopes of y = x^3 reproduce it (a cubic is its own spline).
  const float cx[5] = {0, 1, 2, 3, 4}, cy[5] = {0, 1, 8, 27, 64};
  float c2[5];
  SplineSecondDerivatives(cy, cx, 5, 0.0f, 48.0f, c2);
  EXPECT_NEAR(c2[2], 12.0f, 1e-3f);  // (x^3)'' = 6x
  EXPECT_NEAR(SplineInterpolate(5, c2, cx, cy, 2.5f), 15.625f, 1e-3f);

  // At an abscissa equal to x[mid] the upper interval is taken; the value is the sample.
  EXPECT_NEAR(SplineInterpolate(5, c2, cx, cy, 2.0f), 8.0f, 1e-4f);
}

TEST(Spline, MissingNeighboursAndZeroWidthIntervals) {
  // With -999999 at index 2 the difference terms of rows 1 and 3 are zeroed, so the end samples
  // (which enter only those terms of a natural spline) no longer matter.
  const float x[5] = {0, 1, 2, 3, 4};
  const float a[5] = {0, 1, kMissing, 1, 0}, b[5] = {50, 1, kMissing, 1, -20};
  float ya[5], yb[5];
  SplineSecondDerivatives(a, x, 5, 1e30f, 1e30f, ya);
  SplineSecondDerivatives(b, x, 5, 1e30f, 1e30f, yb);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ya[i], yb[i]) << i;
  EXPECT_EQ(ya[0], 0.0f);
  EXPECT_EQ(ya[4], 0.0f);
  const float c[5] = {0, 1, 2, 1, 0}, d[5] = {50, 1, 2, 1, -20};
  float yc[5], yd[5];
  SplineSecondDerivatives(c, x, 5, 1e30f, 1e30f, yc);
  SplineSecondDerivatives(d, x, 5, 1e30f, 1e30f, yd);
  EXPECT_NE(yc[1], yd[1]);

  const float dx[3] = {0, 1, 1}, dy[3] = {0, 1, 2}, d2[3] = {0, 0, 0};
  EXPECT_EQ(SplineInterpolate(3, d2, dx, dy, 1.0f), kMissing);
  EXPECT_EQ(SplineInterpolate(1, d2, dx, dy, 1.0f), kMissing);
}

TEST(ParseHex4, LeadingDigitsOnly) {
  EXPECT_EQ(ParseHex4("FF"), 255);
  EXPECT_EQ(ParseHex4("1a"), 26);
  EXPECT_EQ(ParseHex4("12345"), 4660);
  EXPECT_EQ(ParseHex4("G1"), 0);
  EXPECT_EQ(ParseHex4(""), 0);
  EXPECT_EQ(ParseHex4("7g"), 7);
}

}  // namespace
