#include "numerics/rigid_body_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/simd_level.h"
#include "numerics/rotation.h"

namespace {

using Matrix9 = std::array<float, 9>;

// Applies a column-by-column rotation and a translation to n points.
std::vector<float> Transform(const Matrix9& r, const std::array<float, 3>& t,
                             const std::vector<float>& points) {
  std::vector<float> out(points.size());
  for (size_t i = 0; i + 2 < points.size(); i += 3)
    for (int row = 0; row < 3; ++row)
      out[i + row] = r[row] * points[i] + r[3 + row] * points[i + 1] + r[6 + row] * points[i + 2] + t[row];
  return out;
}

double SumOfSquaredErrors(const Matrix9& r, const std::array<float, 3>& t, const std::vector<float>& model,
                          const std::vector<float>& measured) {
  const std::vector<float> fitted = Transform(r, t, model);
  double sum = 0;
  for (size_t i = 0; i < fitted.size(); ++i)
    sum += double(fitted[i] - measured[i]) * (fitted[i] - measured[i]);
  return sum;
}

float Determinant(const Matrix9& m) {
  return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) +
         m[6] * (m[1] * m[5] - m[4] * m[2]);
}

TEST(FitRigidBody, PointsFittedToThemselves) {
  const std::vector<float> points = {0, 0, 0, 100, 0, 0, 0, 50, 0};
  Matrix9 r;
  std::array<float, 3> t;
  const float residual = FitRigidBody(3, points.data(), points.data(), r.data(), t.data());
  EXPECT_NEAR(residual, 0.0f, 1e-4f);
  const Matrix9 identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], identity[i], 1e-6f);
  for (float v : t) EXPECT_NEAR(v, 0.0f, 1e-4f);
}

TEST(FitRigidBody, RecoversQuarterTurnAndShiftExactly) {
  const std::vector<float> model = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  const Matrix9 z90 = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const std::vector<float> measured = Transform(z90, {1, 2, 3}, model);
  Matrix9 r;
  std::array<float, 3> t;
  EXPECT_NEAR(FitRigidBody(4, measured.data(), model.data(), r.data(), t.data()), 0.0f, 1e-6f);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], z90[i], 1e-6f) << i;
  EXPECT_NEAR(t[0], 1.0f, 1e-6f);
  EXPECT_NEAR(t[1], 2.0f, 1e-6f);
  EXPECT_NEAR(t[2], 3.0f, 1e-6f);
}

TEST(FitRigidBody, NoisyMarkersGiveTheLeastSquaresPose) {
  // Six markers of a thigh cluster (mm), a known pose, and a deterministic noise of up to 0.5 mm.
  const std::vector<float> model = {0, 0, 0, 80, 10, -5, 20, 90, 15, -40, 60, 30, 35, -20, 70, 60, 70, 45};
  Matrix9 pose;
  AnglesToRotationMatrix(pose.data(), Vector3(20, -35, 50));
  const std::array<float, 3> shift = {512.5f, -230.0f, 880.0f};
  std::vector<float> measured = Transform(pose, shift, model);
  const float noise[18] = {0.3f,  -0.2f, 0.5f, -0.4f, 0.1f, -0.3f, 0.2f,  0.4f, -0.5f,
                           -0.1f, -0.3f, 0.2f, 0.5f,  0.0f, -0.2f, -0.3f, 0.3f, 0.1f};
  for (int i = 0; i < 18; ++i) measured[i] += noise[i];

  Matrix9 r;
  std::array<float, 3> t;
  const float residual = FitRigidBody(6, measured.data(), model.data(), r.data(), t.data());
  EXPECT_GT(residual, 0.0f);
  EXPECT_LT(residual, 0.9f);  // at most the largest noise vector's length
  EXPECT_NEAR(Determinant(r), 1.0f, 1e-5f);
  float ax, ay, az;
  MatrixToXYZAngles(r.data(), ax, ay, az);
  EXPECT_NEAR(ax, 20.0f, 0.5f);
  EXPECT_NEAR(ay, -35.0f, 0.5f);
  EXPECT_NEAR(az, 50.0f, 0.5f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[i], shift[i], 1.0f);
  // Least squares: the fitted pose explains the markers at least as well as the true one.
  EXPECT_LE(SumOfSquaredErrors(r, t, model, measured),
            SumOfSquaredErrors(pose, shift, model, measured) + 1e-3);
}

TEST(FitRigidBody, CoplanarAndMirroredPointsStillGiveAProperRotation) {
  const std::vector<float> square = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
  Matrix9 pose;
  AnglesToRotationMatrix(pose.data(), Vector3(-60, 25, 140));
  const std::vector<float> measured = Transform(pose, {5, 6, 7}, square);
  Matrix9 r;
  std::array<float, 3> t;
  EXPECT_NEAR(FitRigidBody(4, measured.data(), square.data(), r.data(), t.data()), 0.0f, 1e-4f);
  EXPECT_NEAR(Determinant(r), 1.0f, 1e-5f);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], pose[i], 1e-5f);

  // A mirror image cannot be reached by a rotation: the closest proper rotation is returned.
  const std::vector<float> model = {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3};
  const std::vector<float> mirrored = {0, 0, 0, -1, 0, 0, 0, 2, 0, 0, 0, 3};
  EXPECT_GT(FitRigidBody(4, mirrored.data(), model.data(), r.data(), t.data()), 0.0f);
  EXPECT_NEAR(Determinant(r), 1.0f, 1e-5f);
}

TEST(FitRigidBody, DegenerateInputsLeaveOutputsUntouched) {
  const std::vector<float> one = {1, 2, 3};
  Matrix9 r;
  r.fill(7.0f);
  std::array<float, 3> t = {7, 7, 7};
  EXPECT_EQ(FitRigidBody(0, one.data(), one.data(), r.data(), t.data()), -999999.0f);
  EXPECT_EQ(FitRigidBody(1, one.data(), one.data(), r.data(), t.data()), -999999.0f);
  for (float v : r) EXPECT_EQ(v, 7.0f);
  for (float v : t) EXPECT_EQ(v, 7.0f);

  // Non-finite coordinates end the eigen iteration and count as degenerate.
  const std::vector<float> clean = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (float v : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    std::vector<float> bad = clean;
    bad[4] = v;
    EXPECT_EQ(FitRigidBody(4, bad.data(), clean.data(), r.data(), t.data()), -999999.0f);
  }
  for (float v : r) EXPECT_EQ(v, 7.0f);

  EXPECT_EQ(FitRigidBodyVectors(std::vector<float>(9), std::vector<float>(12), r.data(), t.data()),
            -999999.0f);
  std::vector<float> model = {0, 0, 0, 1, 0, 0, 0, 1, 0, 99};
  std::vector<float> measured = {5, 0, 0, 6, 0, 0, 5, 1, 0, -99};  // the tenth float is ignored
  EXPECT_NEAR(FitRigidBodyVectors(model, measured, r.data(), t.data()), 0.0f, 1e-5f);
  EXPECT_NEAR(t[0], 5.0f, 1e-5f);
}

TEST(SymmetricEigen3, DiagonalAndGeneralMatrices) {
  const double diag[9] = {3, 0, 0, 0, 1, 0, 0, 0, 2};
  double v[9], lambda[3];
  SymmetricEigen3(diag, v, lambda);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(v[i], (i % 4 == 0) ? 1.0 : 0.0);
  EXPECT_EQ(lambda[0], 3.0);
  EXPECT_EQ(lambda[1], 1.0);
  EXPECT_EQ(lambda[2], 2.0);

  // Eigenvalues 1 + 1.000001, 1 - 1.000001 (slightly negative, reported as 0) and 5.
  const double nearSingular[9] = {1, 1.000001, 0, 1.000001, 1, 0, 0, 0, 5};
  SymmetricEigen3(nearSingular, v, lambda);
  std::array<double, 3> sorted = {lambda[0], lambda[1], lambda[2]};
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted[0], 0.0);
  EXPECT_NEAR(sorted[1], 2.000001, 1e-9);
  EXPECT_NEAR(sorted[2], 5.0, 1e-9);

  // V diag(lambda) V^T reproduces a general positive definite matrix.
  const double s[9] = {4, 1, -2, 1, 3, 0.5, -2, 0.5, 6};
  SymmetricEigen3(s, v, lambda);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += v[3 * r + k] * lambda[k] * v[3 * c + k];
      EXPECT_NEAR(sum, s[3 * r + c], 1e-9);
    }
}

// The batch runs the one-at-a-time decomposition in vector lanes: every lane must come out bit for
// bit as SymmetricEigen3 gives it, whatever the matrix (tiny, huge, singular, repeated eigenvalues,
// negative ones, not symmetric, not a number), on every instruction set and in any lane.
TEST(SymmetricEigen3Batch, EveryMatrixOnEveryInstructionSetAsOneByOne) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::array<double, 9>> matrices = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0},           {3, 0, 0, 0, 1, 0, 0, 0, 2},
      {2, 0, 0, 0, 2, 0, 0, 0, 2},           {1, 1.000001, 0, 1.000001, 1, 0, 0, 0, 5},
      {4, 1, -2, 1, 3, 0.5, -2, 0.5, 6},     {1, 2, 3, 4, 5, 6, 7, 8, 9},
      {1e-13, 2e-13, 0, 2e-13, 1e-13, 3e-14, 0, 3e-14, 5e-13},
      {-4, 1, 0, 1, -3, 2, 0, 2, 1},         {1e150, 1e149, 0, 1e149, 1e150, 0, 0, 0, 1},
      {1, 2, 0, 2, nan, 0, 0, 0, 1},         {1, inf, 0, inf, 1, 0, 0, 0, 1},
      {-0.0, 0, 0, 0, -0.0, 1e-300, 0, 1e-300, 0}};
  // Cross-covariance products as the fits make them: marker clusters of 50 to 200 mm.
  std::mt19937 random(20240617);
  std::uniform_real_distribution<double> coordinate(-200.0, 200.0);
  while (matrices.size() < 61) {
    double m[9];
    for (double& e : m) e = coordinate(random) * coordinate(random);
    std::array<double, 9> s{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) s[static_cast<size_t>(3 * r + c)] += m[3 * k + r] * m[3 * k + c];
    matrices.push_back(s);
  }
  const size_t count = matrices.size();
  std::vector<double> want(12 * count);
  for (size_t i = 0; i < count; ++i) SymmetricEigen3(matrices[i].data(), &want[12 * i], &want[12 * i + 9]);
  using kw::core::SimdLevel;
  for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Avx2, SimdLevel::Avx512}) {
    if (!kw::core::SimdLevelSupported(level)) continue;
    SCOPED_TRACE(kw::core::SimdLevelName(level));
    const kw::core::ScopedSimdLevel scoped(level);
    // Every batch size from one to all, so that each matrix also sits in every lane position.
    for (size_t size = 1; size <= count; size += size < 12 ? 1 : 7) {
      for (size_t first = 0; first + size <= count; first += size) {
        std::vector<double> s, v(9 * size, 7.0), lambda(3 * size, 7.0);
        for (size_t i = 0; i < size; ++i) s.insert(s.end(), matrices[first + i].begin(), matrices[first + i].end());
        SymmetricEigen3Batch(size, s.data(), v.data(), lambda.data());
        for (size_t i = 0; i < size; ++i) {
          ASSERT_EQ(std::memcmp(&v[9 * i], &want[12 * (first + i)], 9 * sizeof(double)), 0) << first + i;
          ASSERT_EQ(std::memcmp(&lambda[3 * i], &want[12 * (first + i) + 9], 3 * sizeof(double)), 0) << first + i;
        }
      }
    }
  }
}

// A batch of fits gives each fit's pose, residual and refusal bit for bit as FitRigidBody does, on
// every instruction set, in batches of any size (so that each fit sits in every lane, beside fits of
// other sizes, and groups end part-filled, alone or after a full group of sixteen).
TEST(FitRigidBodies, EachFitAsOneByOneOnEveryInstructionSet) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::vector<float> model, measured;
    int n = -1;  // the count given, when not the points' (3 floats a point)
  };
  std::vector<Case> cases = {
      {{}, {}},                                                    // no point
      {{1, 2, 3}, {4, 5, 6}, -2},                                  // a count below zero
      {{1, 2, 3}, {4, 5, 6}},                                      // one point: degenerate
      {{1, 2, 3, 1, 2, 3}, {4, 5, 6, 4, 5, 6}},                    // two equal points
      {{0, 0, 0, 10, 0, 0}, {1, 1, 1, 11, 1, 1}},                  // two points
      {{0, 0, 0, 10, 0, 0, 20, 0, 0}, {5, 5, 5, 15, 5, 5, 25, 5, 5}},  // collinear
      {{0, 0, 0, 50, 0, 0, 50, 0, 0}, {3, 0, 0, 53, 0, 1, 53, 0, 1}},  // three points, two equal
      {{0, 0, 0, 100, 0, 0, 0, 50, 0}, {0, 0, 0, 100, 0, 0, 0, 50, 0}},  // the model itself
      {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 0, nan, 0, 0, 0, 1, 0}},      // not a number measured
      {{0, 0, 0, 1, 0, 0, 0, 1, nan}, {0, 0, 0, 1, 0, 0, 0, 1, 0}},      // ... in the model
      {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 1, inf, 0, 0, 1, 0, 0, 0, 1}},  // infinite
      // Coplanar: four corners of a square, turned and moved (and one mirrored).
      {{0, 0, 0, 80, 0, 0, 80, 60, 0, 0, 60, 0}, {10, 20, 30, 10, 100, 30, -50, 100, 30, -50, 20, 30}},
      {{0, 0, 0, 80, 0, 0, 80, 60, 0, 0, 60, 0}, {0, 0, 0, -80, 0, 0, -80, 60, 0, 0, 60, 0}},
      {{0, 0, 0, 1e-6f, 0, 0, 0, 1e-6f, 0}, {0, 0, 0, 1e-6f, 0, 0, 0, 1e-6f, 0}},  // tiny
      {{0, 0, 0, 1e6f, 0, 0, 0, 1e6f, 0, 0, 0, 1e6f}, {5, 0, 0, 5, 1e6f, 0, 5 - 1e6f, 0, 0, 5, 0, 1e6f}},  // huge
      // An octahedron turned: columns of equal norms, a tie for the weakest.
      {{10, 0, 0, -10, 0, 0, 0, 10, 0, 0, -10, 0, 0, 0, 10, 0, 0, -10},
       {0, 10, 0, 0, -10, 0, -10, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0, -10}},
  };
  // Noisy markers of every count from one to twenty (past the points a group keeps in lanes).
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-120.0f, 120.0f), angle(-180.0f, 180.0f), noise(-0.5f, 0.5f);
  for (size_t k = 0; k < 60; ++k) {
    Case c;
    const size_t n = k < 40 ? 1 + k % 8 : 9 + k % 12;
    for (size_t i = 0; i < 3 * n; ++i) c.model.push_back(coordinate(random));
    Matrix9 pose;
    AnglesToRotationMatrix(pose.data(), Vector3(angle(random), angle(random) / 2, angle(random)));
    c.measured = Transform(pose, {400.0f, -300.0f, 900.0f}, c.model);
    for (float& x : c.measured) x += noise(random);
    if (k % 9 == 4) c.model[c.model.size() - 2] = c.model[1];  // its last point's y as the first's
    cases.push_back(c);
  }
  struct Out {
    Matrix9 r;
    std::array<float, 3> t;
    float residual;
  };
  const auto sentinel = [] {
    Out o;
    o.r.fill(3.5f);
    o.t.fill(-2.5f);
    o.residual = 0.0f;
    return o;
  };
  const size_t count = cases.size();
  std::vector<Out> want(count, sentinel());
  std::vector<int> counts(count);
  for (size_t i = 0; i < count; ++i) {
    counts[i] = cases[i].n != -1 ? cases[i].n : static_cast<int>(cases[i].model.size() / 3);
    want[i].residual =
        FitRigidBody(counts[i], cases[i].measured.data(), cases[i].model.data(), want[i].r.data(), want[i].t.data());
  }
  // The table holds refusals (the cases up to the infinite coordinate, but for the model itself) and
  // fits of coplanar, tiny, huge and symmetric points.
  for (size_t i = 0; i <= 15; ++i) EXPECT_EQ(want[i].residual == -999999.0f, i <= 10 && i != 7) << "case " << i;
  using kw::core::SimdLevel;
  for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Avx2, SimdLevel::Avx512}) {
    if (!kw::core::SimdLevelSupported(level)) continue;
    SCOPED_TRACE(kw::core::SimdLevelName(level));
    const kw::core::ScopedSimdLevel scoped(level);
    for (size_t size = 1; size <= count; size += size < 33 ? 1 : 6) {
      for (size_t first = 0; first < count; first += size) {
        const size_t inBatch = std::min(size, count - first);
        std::vector<Out> got(inBatch, sentinel());
        std::vector<RigidBodyFit> fits(inBatch);
        for (size_t i = 0; i < inBatch; ++i) {
          const Case& c = cases[first + i];
          fits[i] = {counts[first + i], c.measured.data(), c.model.data(), got[i].r.data(), got[i].t.data(), 0.0f};
        }
        FitRigidBodies(fits.data(), fits.size());
        for (size_t i = 0; i < inBatch; ++i) {
          got[i].residual = fits[i].residual;
          ASSERT_EQ(std::memcmp(&got[i], &want[first + i], sizeof(Out)), 0)
              << "fit " << first + i << " in a batch of " << size << ": residual " << got[i].residual << " against "
              << want[first + i].residual;
        }
      }
    }
  }
}

TEST(FitThreePointModel, PlacesThirdPointFromMeasuredTriangle) {
  // Model: first edge along -Z; the measured triangle has 40 degrees at P0 and |P2 - P0| = 120.
  const Vector3 m0(0, 0, 0), m1(0, 0, -200);
  Matrix9 pose;
  AnglesToRotationMatrix(pose.data(), Vector3(15, 30, -45));
  const double theta = 40.0 * 3.14159265358979 / 180.0;
  const std::vector<float> local = {
      0, 0, 0, 0, 0, -200, float(120 * std::sin(theta)), 0, float(-120 * std::cos(theta))};
  const std::vector<float> world = Transform(pose, {300, 400, 500}, local);
  const Vector3 p0(world[0], world[1], world[2]), p1(world[3], world[4], world[5]),
      p2(world[6], world[7], world[8]);

  Vector3 m2(-1, -1, -1);
  Matrix9 r;
  std::array<float, 3> t;
  const float residual =
      FitThreePointModel(t.data(), r.data(), 1, p0, p1, p2, m0, m1, m2, 0, 2, true, 1.0f, 1, 1);
  EXPECT_NEAR(residual, 0.0f, 1e-3f);
  EXPECT_NEAR(m2.x, local[6], 1e-3f);
  EXPECT_EQ(m2.y, 0.0f);
  EXPECT_NEAR(m2.z, local[8], 1e-3f);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], pose[i], 1e-5f);
  EXPECT_NEAR(t[2], 500.0f, 1e-3f);
}

TEST(FitThreePointModel, ByDistancesPlacesThirdPointInThePlane) {
  // Heights along Z (k = 2), sine axis Y (j = 1), cosine axis X (i = 0).
  Vector3 model[3] = {Vector3(0, 0, 30), Vector3(-100, 0, 20), Vector3(0, 0, 0)};
  const Vector3 truth(-40, 60, 0);
  Matrix9 pose;
  AnglesToRotationMatrix(pose.data(), Vector3(-10, 5, 80));
  const std::vector<float> local = {0, 0, 30, -100, 0, 20, truth.x, truth.y, truth.z};
  const std::vector<float> world = Transform(pose, {10, 20, 30}, local);
  const Vector3 measured[3] = {Vector3(world[0], world[1], world[2]), Vector3(world[3], world[4], world[5]),
                               Vector3(world[6], world[7], world[8])};
  Matrix9 r;
  std::array<float, 3> t;
  const float residual =
      FitThreePointModelByDistances(t.data(), r.data(), 2, 1, 0, measured, model, true, 1, 1);
  EXPECT_NEAR(residual, 0.0f, 1e-3f);
  EXPECT_NEAR(model[2].x, truth.x, 1e-3f);
  EXPECT_NEAR(model[2].y, truth.y, 1e-3f);
  EXPECT_EQ(model[2].z, 0.0f);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], pose[i], 1e-5f);

  // Flag false mirrors the sine side.
  Vector3 mirrored[3] = {model[0], model[1], Vector3()};
  FitThreePointModelByDistances(t.data(), r.data(), 2, 1, 0, measured, mirrored, false, 1, 1);
  EXPECT_NEAR(mirrored[2].y, -truth.y, 1e-3f);
}

TEST(FitThreePointModel, ByDistancesRefusesImpossibleGeometry) {
  Matrix9 r;
  r.fill(7.0f);
  std::array<float, 3> t = {7, 7, 7};
  // |P2 - P0| = 10 is shorter than the height 30 of model point 0.
  Vector3 model[3] = {Vector3(0, 0, 30), Vector3(-100, 0, 20), Vector3(1, 2, 3)};
  const Vector3 close[3] = {Vector3(0, 0, 0), Vector3(100, 0, 0), Vector3(10, 0, 0)};
  EXPECT_EQ(FitThreePointModelByDistances(t.data(), r.data(), 2, 1, 0, close, model, true, 1, 1), -999999.0f);
  // Distances that no triangle over the model's base can meet (r0 + r1 < base).
  const Vector3 apart[3] = {Vector3(0, 0, 0), Vector3(100, 0, 0), Vector3(50, 1, 0)};
  Vector3 base[3] = {Vector3(0, 0, 0), Vector3(-300, 0, 0), Vector3(1, 2, 3)};
  EXPECT_EQ(FitThreePointModelByDistances(t.data(), r.data(), 2, 1, 0, apart, base, true, 1, 1), -999999.0f);
  EXPECT_EQ(base[2].x, 1.0f);  // left as it was
  for (float v : r) EXPECT_EQ(v, 7.0f);
}

}  // namespace
