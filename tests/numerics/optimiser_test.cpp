/*
 * Tests two minimisers, a quasi-Newton method and simulated annealing, with the bookkeeping and
 * the random generator beside them. A minimiser works on an ObjectiveFunction given by pointer,
 * which wraps the function to minimise and keeps the evaluation count, the limit and the last
 * value. A test therefore sets the start point in the minimiser's x, runs it and reads results
 * from both objects. Where several minimisers share one ObjectiveFunction, its count carries over
 * from one to the next.
 */
#include "numerics/optimiser.h"

#include <gtest/gtest.h>

#include <cmath>

#include "numerics/annealing.h"

namespace {

double Rosenbrock(int, const double* x, double*) {
  return 100.0 * (x[1] - x[0] * x[0]) * (x[1] - x[0] * x[0]) + (1.0 - x[0]) * (1.0 - x[0]);
}

double Square(int, const double* x, double*) {
  return x[0] * x[0];
}
double Zero(int, const double*, double*) {
  return 0.0;
}
// Minimum 3 at (1, -2); the offset lets a test check the best value separately from the position.
double Bowl(int, const double* x, double*) {
  return (x[0] - 1.0) * (x[0] - 1.0) + (x[1] + 2.0) * (x[1] + 2.0) + 3.0;
}

TEST(ObjectiveFunction, EvaluationCountAndGradient) {
  ObjectiveFunction f(1);
  f.objective = Square;
  EXPECT_EQ(f.evaluationLimit, 100000);
  CVector x(1);
  x[0] = 1.0;
  // Two evaluations for one variable fit a central difference. For x^2 it gives ((1 + h)^2 - (1 -
  // h)^2) / 2h = 2 with no error from h, so the tolerance can be tight; a one-sided quotient would
  // be off by h.
  const CVector g = f.Gradient(x);
  EXPECT_NEAR(g[0], 2.0, 1e-12);
  EXPECT_EQ(f.evaluationCount, 2);
  EXPECT_EQ(f.Evaluate(x), 1.0);
  EXPECT_EQ(f.lastValue, 1.0);
  EXPECT_THROW(f.Evaluate(CVector()), std::invalid_argument);
}

TEST(QuasiNewton, MinimisesRosenbrock) {
  ObjectiveFunction f(2);
  f.objective = Rosenbrock;
  QuasiNewton q(&f);
  q.x[0] = -1.2;
  q.x[1] = 1.0;
  EXPECT_TRUE(q.Minimize());
  EXPECT_NEAR(q.x[0], 1.0, 1e-3);
  // Near the minimum the valley follows x1 = x0^2, so an error e in x0 appears as about 2e in x1,
  // hence the doubled tolerance.
  EXPECT_NEAR(q.x[1], 1.0, 2e-3);
  EXPECT_LT(f.lastValue, 1e-6);
  EXPECT_GT(q.iterationCount, 4);
}

TEST(QuasiNewton, InverseHessianUpdateMatchesTheMatrixProducts) {
  // A 20-variable update on an unsymmetric H (as rounding leaves it) against the same formulas
  // written with whole matrix products.
  ObjectiveFunction f(20);
  QuasiNewton q(&f);
  const int n = 20;
  Matrix h(n, n);
  CVector s(n), y(n);
  for (int i = 0; i < n; ++i) {
    s[i] = std::sin(1.3 * i + 0.2);
    // y stays close to 2, 3 or 4 times s, which keeps s^T y clearly positive, as the regular
    // update requires.
    y[i] = s[i] * (2.0 + i % 3) + 0.1 * std::cos(0.7 * i);
    for (int j = 0; j < n; ++j) h(i, j) = (i == j ? 2.0 : 0.0) + 0.05 * std::sin(i * 7.0 + j * 3.0);
  }
  const double sy = scalar_product(s, y);
  // Makes sure the regular update is the one compared; with a tiny s^T y the method returns a
  // scaled identity instead, as the end of this test shows.
  ASSERT_GT(sy, 1e-8);
  const CVector hy = h * y;
  const double yhy = scalar_product(y, hy);
  const Matrix ssT = s * s.transpose();
  const Matrix first = h + ssT * (1.0 / sy) - (h * ((y * y.transpose()) * h)) * (1.0 / yhy);
  const Matrix second = h + ssT * ((1.0 + yhy) / (sy * sy)) -
                        (h * (y * s.transpose()) + (s * y.transpose()) * h) * (1.0 / sy);
  // The weight blends the two updates: 1 would give second alone, 0 first alone.
  const Matrix expected = second * q.mixingWeight + first * (1.0 - q.mixingWeight);
  const Matrix updated = q.UpdatedInverseHessian(h, s, y, 3.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) EXPECT_NEAR(updated(i, j), expected(i, j), 1e-13) << i << "," << j;

  // s^T y too small: the scaled identity 1/|f|.
  const Matrix reset = q.UpdatedInverseHessian(h, s, s * 0.0, -4.0);
  // The last argument is the function value -4, so the diagonal is 1/4.
  EXPECT_EQ(reset(0, 0), 0.25);
  EXPECT_EQ(reset(1, 0), 0.0);
}

TEST(QuasiNewton, StoppingEdgeCases) {
  ObjectiveFunction f(2);
  f.objective = Bowl;
  {
    QuasiNewton q(&f);
    // With no iteration allowed the call reports failure and leaves x at its start.
    q.maximumIterations = 0;
    q.x[0] = 5.0;
    EXPECT_FALSE(q.Minimize());
    EXPECT_EQ(q.x[0], 5.0);
  }
  {
    // Zero objective everywhere: H = 1e-5 I, zero gradient, x unchanged, converged at once.
    ObjectiveFunction zero(2);
    zero.objective = Zero;
    QuasiNewton q(&zero);
    q.x[0] = 0.5;
    EXPECT_TRUE(q.Minimize());
    EXPECT_EQ(q.x[0], 0.5);
    EXPECT_EQ(q.iterationCount, 0);
  }
  {
    QuasiNewton q(&f);
    q.x[0] = 1.0;
    q.x[1] = -2.0;  // the minimum: gradient below 1e-4 in the first iteration
    EXPECT_TRUE(q.Minimize());
    EXPECT_EQ(q.iterationCount, 0);
    EXPECT_NEAR(q.x[0], 1.0, 1e-9);
  }
}

TEST(COptima, HistoryKeepsItsLength) {
  ObjectiveFunction f(1);
  COptima o(&f);
  ASSERT_EQ(o.history.size(), 4u);
  EXPECT_EQ(o.history.front(), 1e6);
  // The newest value goes to the front and one entry drops out, so the length stays 4.
  o.PushHistory(2.0);
  EXPECT_EQ(o.history.size(), 4u);
  EXPECT_EQ(o.history.front(), 2.0);
  EXPECT_EQ(o.lowerBounds[0], -1e9);
  EXPECT_EQ(o.upperBounds[0], 1e9);
}

TEST(CBetterRand, MatchesTheReferenceSequence) {
  CBetterRand unseeded;
  EXPECT_EQ(unseeded.Next(), 3499211612u);  // default seed 5489
  CBetterRand r;
  r.Seed(5489u);
  std::uint32_t value = 0;
  // Only the last draw is compared. Ten thousand draws renew the 624-word state of this generator
  // many times, so an error in seeding or renewal would have spread by then.
  for (int i = 0; i < 10000; ++i) value = r.Next();
  EXPECT_EQ(value, 4123659995u);  // the 10000th output of the standard generator
}

TEST(CSimAnneal, FindsTheMinimumInsideTheBox) {
  ObjectiveFunction f(2);
  f.objective = Bowl;
  CSimAnneal s(&f);
  // Fixes the random walk, so the tolerances below are met or missed the same way on every run.
  s.UseFixedSeed(42);
  s.temperature = 5.0;
  s.tolerance = 1e-3;
  f.evaluationLimit = 1000000;
  for (int i = 0; i < 2; ++i) {
    s.lowerBounds[i] = -5.0;
    s.upperBounds[i] = 5.0;
  }
  s.x[0] = 4.0;
  s.x[1] = 4.0;
  EXPECT_TRUE(s.Run());
  EXPECT_NEAR(s.x[0], 1.0, 0.02);
  EXPECT_NEAR(s.x[1], -2.0, 0.02);
  EXPECT_NEAR(s.bestValue, 3.0, 1e-3);
  // Step lengths may not exceed the width of the box, 5 - (-5) = 10.
  for (int i = 0; i < 2; ++i) EXPECT_LE(s.stepLengths[i], 10.0);
}

TEST(CSimAnneal, InvalidArgumentsAndEvaluationLimit) {
  ObjectiveFunction f(2);
  f.objective = Bowl;
  {
    CSimAnneal s(&f);
    s.temperature = -1.0;
    s.x[0] = 0.25;
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(s.x[0], 0.25);
  }
  {
    CSimAnneal s(&f);
    s.upperBounds[0] = 1.0;
    // Above the upper bound of 1, so the run is refused and the point is not moved into the box.
    s.x[0] = 2.0;
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(s.x[0], 2.0);
    s.x[0] = 1.0;  // on the bound: accepted, then stopped by the evaluation limit
    s.temperature = 1.0;
    s.UseFixedSeed(7);
    // The count lives in f, not in s, so it is cleared for the limit to apply to this run alone.
    f.evaluationCount = 0;
    f.evaluationLimit = 500;
    EXPECT_FALSE(s.Run());
    // The run ends on the first evaluation past the limit: 500 + 1.
    EXPECT_EQ(f.evaluationCount, 501);
    EXPECT_LE(s.x[0], 1.0);
    // 3 is the lowest value Bowl can take, reached at x0 = 1, right on the bound.
    EXPECT_GE(s.bestValue, 3.0);
  }
}

}  // namespace
