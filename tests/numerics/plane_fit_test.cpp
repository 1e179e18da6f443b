/*
 * Tests a plane fit, the eigenvalue steps for symmetric 3 by 3 matrices, a matrix inverse and a
 * two-state Kalman filter. The fit yields a, b, c, d with a x + b y + c z + d = 0 and a unit
 * normal of either sign, so the tests allow for both directions. The eigenvalue steps share one
 * EigenSystem3 and run in a fixed order, tridiagonal form, QL iteration, sorting, each working on
 * what the one before left there. The inverse and the filter are checked against products and
 * values worked out by hand.
 */
#include "numerics/plane_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/kalman.h"
#include "numerics/lu_inverse.h"
#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;

TEST(PlaneFit, SquareOnAHorizontalPlane) {
  const std::vector<Vector3> square = {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}};
  std::vector<float> plane;
  ASSERT_TRUE(FitPlaneToPoints(square, plane));
  ASSERT_EQ(plane.size(), 4u);
  EXPECT_NEAR(plane[0], 0.0f, 1e-6f);
  EXPECT_NEAR(plane[1], 0.0f, 1e-6f);
  EXPECT_NEAR(std::fabs(plane[2]), 1.0f, 1e-6f);
  // On the plane z = 5 the equation gives d = -5 c, which holds for c = 1 and for c = -1.
  EXPECT_NEAR(plane[3], -5.0f * plane[2], 1e-5f);
}

TEST(PlaneFit, TiltedNoisyPlaneAndMissingPoints) {
  // Points near the plane x + 2y + 2z = 9 (unit normal (1, 2, 2) / 3, distance 3 from the origin),
  // with small alternating offsets along the normal, and two points with a missing coordinate.
  std::vector<Vector3> points;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) {
      const float y = float(i * 3 - 4), z = float(j * 2 + 1);
      const float offset = ((i + j) % 2 ? 0.01f : -0.01f);
      // Solves the plane equation for x. Adding 3 * offset to the right side puts the point at
      // distance offset from the plane, because (1, 2, 2) has length 3.
      points.push_back({9 - 2 * y - 2 * z + offset * 3, y, z});
    }
  // One missing coordinate must exclude the whole point; taken as a number, the marker would pull
  // the plane far off.
  points.push_back({kMissing, 0, 0});
  points.push_back({0, 0, kMissing});
  std::vector<float> plane;
  ASSERT_TRUE(FitPlaneToPoints(points, plane));
  // Turns the normal so that its first component counts as positive; d is then -9 / 3 = -3.
  const float sign = plane[0] > 0 ? 1.0f : -1.0f;
  EXPECT_NEAR(sign * plane[0], 1.0f / 3, 1e-3f);
  EXPECT_NEAR(sign * plane[1], 2.0f / 3, 1e-3f);
  EXPECT_NEAR(sign * plane[2], 2.0f / 3, 1e-3f);
  EXPECT_NEAR(sign * plane[3], -3.0f, 1e-2f);

  // Each point lacks a coordinate, so nothing is left to fit, just as with the empty list below.
  EXPECT_FALSE(FitPlaneToPoints({{kMissing, 1, 1}, {1, kMissing, 1}}, plane));
  EXPECT_FALSE(FitPlaneToPoints({}, plane));
}

// A long swing about a large offset: 250000 points on x + 2y + 2z = 6300 (in mm, about 1.5 m from
// the origin) give that plane back, as sums in double do.
TEST(PlaneFit, ManyPointsAboutALargeOffset) {
  std::vector<Vector3> points;
  for (int i = 0; i < 500; ++i)
    for (int j = 0; j < 500; ++j) {
      const double y = 800.0 + 0.6 * i + 0.013 * j, z = 1200.0 + 0.6 * j - 0.007 * i;
      points.push_back({static_cast<float>(6300.0 - 2 * y - 2 * z), static_cast<float>(y), static_cast<float>(z)});
    }
  std::vector<float> plane;
  ASSERT_TRUE(FitPlaneToPoints(points, plane));
  const float sign = plane[0] > 0 ? 1.0f : -1.0f;
  EXPECT_NEAR(sign * plane[0], 1.0f / 3, 1e-5f);
  EXPECT_NEAR(sign * plane[1], 2.0f / 3, 1e-5f);
  EXPECT_NEAR(sign * plane[2], 2.0f / 3, 1e-5f);
  // The distance is 6300 / 3 = 2100, so 0.01 allows a relative error of about 5e-6.
  EXPECT_NEAR(sign * plane[3], -2100.0f, 0.01f);
}

TEST(EigenSystem3, TridiagonalQLAndSorting) {
  // A general symmetric matrix: every column of V must satisfy A v = lambda v.
  const float a[3][3] = {{4, 1, -2}, {1, 3, 0.5f}, {-2, 0.5f, 6}};
  EigenSystem3 s;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) s.matrix[r][c] = a[r][c];
  // The steps overwrite s.matrix, which ends up holding the eigenvectors as columns, so the check
  // below multiplies with the untouched copy a.
  Tridiagonalize3(s);
  ASSERT_TRUE(QLAlgorithm3(s));
  SortEigenDecreasing(s);
  EXPECT_GE(s.diagonal[0], s.diagonal[1]);
  EXPECT_GE(s.diagonal[1], s.diagonal[2]);
  EXPECT_NEAR(s.diagonal[0] + s.diagonal[1] + s.diagonal[2], 13.0f, 1e-4f);  // the trace
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) {
      float av = 0;
      for (int k = 0; k < 3; ++k) av += a[r][k] * s.matrix[k][c];
      EXPECT_NEAR(av, s.diagonal[c] * s.matrix[r][c], 1e-4f);
    }

  EigenSystem3 unsorted;
  const float values[3] = {1, 3, 2};
  for (int i = 0; i < 3; ++i) {
    unsorted.diagonal[i] = values[i];
    // Each entry records its origin as 10 * column + row, so after sorting, 12 at [2][0] shows
    // that column 1 moved to the front with its rows in order.
    for (int r = 0; r < 3; ++r) unsorted.matrix[r][i] = float(10 * i + r);
  }
  SortEigenDecreasing(unsorted);
  EXPECT_EQ(unsorted.diagonal[0], 3.0f);
  EXPECT_EQ(unsorted.diagonal[1], 2.0f);
  EXPECT_EQ(unsorted.diagonal[2], 1.0f);
  EXPECT_EQ(unsorted.matrix[2][0], 12.0f);  // column of eigenvalue 3 moved to the front
  EXPECT_EQ(unsorted.matrix[1][1], 21.0f);
  EXPECT_EQ(unsorted.matrix[0][2], 0.0f);
}

void Invert(const std::vector<std::vector<double>>& m, std::vector<std::vector<double>>& inverse) {
  const int n = static_cast<int>(m.size());
  std::vector<const double*> source;
  std::vector<double*> target;
  // Must come before the row pointers are taken: resizing the rows afterwards would leave target
  // dangling.
  inverse.assign(n, std::vector<double>(n, 0.0));
  for (int i = 0; i < n; ++i) {
    source.push_back(m[i].data());
    target.push_back(inverse[i].data());
  }
  InvertMatrixLU(n, source.data(), target.data());
}

TEST(InvertMatrixLU, KnownAndCovarianceMatrices) {
  std::vector<std::vector<double>> inverse;
  // The determinant is 4 * 6 - 7 * 2 = 10, so the inverse is {{6, -7}, {-2, 4}} / 10.
  Invert({{4, 7}, {2, 6}}, inverse);
  EXPECT_NEAR(inverse[0][0], 0.6, 1e-12);
  EXPECT_NEAR(inverse[0][1], -0.7, 1e-12);
  EXPECT_NEAR(inverse[1][0], -0.2, 1e-12);
  EXPECT_NEAR(inverse[1][1], 0.4, 1e-12);

  Invert({{8}}, inverse);
  EXPECT_DOUBLE_EQ(inverse[0][0], 0.125);

  // Each diagonal element exceeds the sum of the others in its row, for example 3 against 2 in the
  // last, so the matrix is certain to be invertible.
  const std::vector<std::vector<double>> covariance = {
      {4, 1, 0.5, 0.2}, {1, 5, 1, 0.3}, {0.5, 1, 6, 1.5}, {0.2, 0.3, 1.5, 3}};
  Invert(covariance, inverse);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += covariance[r][k] * inverse[k][c];
      EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-12) << r << "," << c;
    }
}

TEST(KalmanSmooth2, ExactConstantVelocityPassesThrough) {
  const float dt = 0.01f;
  std::vector<float> z, out(20, -1);
  // Samples are pairs of position and velocity. Position k * dt with velocity 1 agrees with the
  // motion model, so each prediction matches its measurement and the gain has nothing to correct,
  // whatever the noise settings.
  for (int k = 0; k < 10; ++k) z.insert(z.end(), {k * dt, 1.0f});
  KalmanSmooth2(out.data(), 10, dt, z.data(), 0.5f, 0.2f);
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(out[i], z[i], 1e-6f) << i;
}

TEST(KalmanSmooth2, HandComputedSteps) {
  // dt = 1, sigma = 1: step 1 has K = I/2; step 2 has K = [[4.75, 0.5], [0.5, 4.25]] / 7.25.
  const float z[6] = {0, 0, 2, 4, 5, 2};
  float out[6];
  KalmanSmooth2(out, 3, 1.0f, z, 1.0f, 1.0f);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);
  // The prediction from (0, 0) is (0, 0), and half of the measurement (2, 4) gives (1, 2).
  EXPECT_NEAR(out[2], 1.0f, 1e-6f);
  EXPECT_NEAR(out[3], 2.0f, 1e-6f);
  // The state (1, 2) predicts (1 + 2, 2) = (3, 2). The measurement (5, 2) differs by (2, 0), so
  // twice the first column of K is added.
  EXPECT_NEAR(out[4], 3.0f + 2.0f * 4.75f / 7.25f, 1e-5f);
  EXPECT_NEAR(out[5], 2.0f + 2.0f * 0.5f / 7.25f, 1e-5f);

  // With a single sample there is no step to filter, and the output is that sample.
  float single[2] = {-1, -1};
  KalmanSmooth2(single, 1, 1.0f, z, 1.0f, 1.0f);
  EXPECT_EQ(single[0], 0.0f);

  float noiseless[6];
  // With both noise levels at zero the measurements come back exactly, even where they contradict
  // the motion: (2, 4) predicts position 6, yet the output is 5.
  KalmanSmooth2(noiseless, 3, 1.0f, z, 0.0f, 0.0f);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(noiseless[i], z[i]);
}

}  // namespace
