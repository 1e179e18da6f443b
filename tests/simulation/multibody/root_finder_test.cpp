// The root finder on functions with known roots: a circle meeting a line, a two-link and a
// three-link triangle closure, the forward-difference Jacobian against the analytic one, and its
// stopping rules.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "simulation/multibody/mb_root_finder.h"

namespace {

using namespace kw::multibody;

int g_Evaluations = 0;

void CircleAndLine(const double* x, const double*, double* r) {
  ++g_Evaluations;
  r[0] = x[0] * x[0] + x[1] * x[1] - 1.0;
  r[1] = x[0] - x[1];
}

// Links of lengths param[0..2] at absolute angles x[0..n-1] from the origin; their end at
// (param[3], param[4]).
template <int N>
void LinkClosure(const double* x, const double* p, double* r) {
  ++g_Evaluations;
  r[0] = -p[3];
  r[1] = -p[4];
  for (int k = 0; k < N; ++k) {
    r[0] += p[k] * std::cos(x[k]);
    r[1] += p[k] * std::sin(x[k]);
  }
}

void Linear(const double* x, const double*, double* r) {
  ++g_Evaluations;
  r[0] = 2.0 * x[0] + x[1] - x[2] - 1.0;
  r[1] = x[0] - x[1] + 3.0 * x[2] - 2.0;
}

// The second variable moves the residual by less than 1e-13 per unit step.
void WeakSecondVariable(const double* x, const double*, double* r) {
  ++g_Evaluations;
  r[0] = x[0] - 1.0 + 1e-9 * x[1];
}

// One residual is not a number; the other is a root everywhere.
void ResidualNotANumber(const double* x, const double*, double* r) {
  ++g_Evaluations;
  r[0] = 0.0 * x[0];
  r[1] = std::nan("");
}

struct RootRun {
  std::vector<double> x;
  std::vector<double> resid;
  int count = 0;
  int err = -1;
};

template <int M, int N>
RootRun Find(MbResidualFunction f, std::vector<double> x, const double* param = nullptr, double rtol = 1e-12,
         int maxeval = 1000, std::vector<int> lock = std::vector<int>(N, 0)) {
  static MbRootFinderStorage<M, N> storage;
  storage = MbRootFinderStorage<M, N>{};
  RootRun run;
  run.resid.resize(M);
  g_Evaluations = 0;
  MbRootFind(f, x.data(), param, M, N, lock.data(), rtol, maxeval, storage.Work(), run.resid.data(), &run.count,
             &run.err);
  EXPECT_EQ(run.count, g_Evaluations);
  run.x = x;
  return run;
}

TEST(MbRootFinder, FindsKnownRootsFromSeveralStarts) {
  const double h = std::sqrt(0.5);
  const struct {
    double x, y, expected;
  } starts[] = {{2.0, 0.5, h}, {0.1, 0.9, h}, {-3.0, -1.0, -h}, {-0.2, -5.0, -h}};
  for (const auto& s : starts) {
    const RootRun run = Find<2, 2>(CircleAndLine, {s.x, s.y});
    EXPECT_EQ(run.err, 0) << s.x;
    EXPECT_NEAR(run.x[0], s.expected, 1e-10) << s.x;
    EXPECT_NEAR(run.x[1], s.expected, 1e-10) << s.x;
    EXPECT_LE(MbLargestResidual(2, run.resid.data()), 1e-12);
  }
  // A triangle: links 1 and 1.5 closing on (1.2, 0.8), and the same end reached by three links
  // (two residuals, three variables: a minimum-norm step each iteration).
  const double two[] = {1.0, 1.5, 0.0, 1.2, 0.8};
  for (const std::vector<double>& start : {std::vector<double>{0.0, 1.0}, std::vector<double>{1.5, -0.5}}) {
    const RootRun run = Find<2, 2>(LinkClosure<2>, start, two);
    EXPECT_EQ(run.err, 0);
    EXPECT_NEAR(std::cos(run.x[0]) + 1.5 * std::cos(run.x[1]), 1.2, 1e-11);
    EXPECT_NEAR(std::sin(run.x[0]) + 1.5 * std::sin(run.x[1]), 0.8, 1e-11);
  }
  const double three[] = {0.6, 0.8, 0.7, 1.2, 0.8};
  const RootRun run = Find<2, 3>(LinkClosure<3>, {0.3, -0.2, 1.0}, three);
  EXPECT_EQ(run.err, 0);
  EXPECT_LE(MbLargestResidual(2, run.resid.data()), 1e-12);
}

TEST(MbRootFinder, DifferenceJacobianMatchesTheAnalyticOne) {
  const double p[] = {0.6, 0.8, 0.7, 1.2, 0.8};
  double x[3] = {0.3, -0.2, 1.0}, r0[2], r1[2], j[6], scale[2];
  const int lock[3] = {0, 0, 0};
  int count = 0;
  LinkClosure<3>(x, p, r0);
  MbFiniteDifferenceJacobian(LinkClosure<3>, x, p, 2, lock, r0, r1, j, &count, scale, 1e-6, 3);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(x[0], 0.3);  // restored exactly
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(j[k] / scale[0], -p[k] * std::sin(x[k]), 1e-6) << k;
    EXPECT_NEAR(j[3 + k] / scale[1], p[k] * std::cos(x[k]), 1e-6) << k;
  }
  // Each row is scaled to a largest magnitude of 1; a locked variable gives a zero column and no
  // evaluation.
  for (int row : {0, 1}) {
    double largest = 0.0;
    for (int k = 0; k < 3; ++k) largest = std::max(largest, std::fabs(j[row * 3 + k]));
    EXPECT_DOUBLE_EQ(largest, 1.0);
  }
  const int locked[3] = {0, 1, 0};
  count = 0;
  MbFiniteDifferenceJacobian(LinkClosure<3>, x, p, 2, locked, r0, r1, j, &count, scale, 1e-6, 3);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(j[1], 0.0);
  EXPECT_EQ(j[4], 0.0);
}

TEST(MbRootFinder, StoppingRules) {
  // Already within rtol: one evaluation, nothing moved.
  {
    const RootRun run = Find<2, 2>(CircleAndLine, {std::sqrt(0.5), std::sqrt(0.5)}, nullptr, 1e-9);
    EXPECT_EQ(run.err, 0);
    EXPECT_EQ(run.count, 1);
    EXPECT_EQ(run.x[0], std::sqrt(0.5));
  }
  // Everything locked: zero steps, three small improvements stall each pass, err 2 after 7.
  {
    const RootRun run = Find<2, 2>(CircleAndLine, {2.0, 0.5}, nullptr, 1e-12, 1000, {1, 1});
    EXPECT_EQ(run.err, 2);
    EXPECT_EQ(run.count, 7);
    EXPECT_EQ(run.x, (std::vector<double>{2.0, 0.5}));
  }
  // A linear system within the step limit converges in one Newton iteration: the first
  // evaluation, the Jacobian's three, one trial.
  {
    const RootRun run = Find<2, 3>(Linear, {0.5, 0.2, 0.4}, nullptr, 1e-9);
    EXPECT_EQ(run.err, 0);
    EXPECT_EQ(run.count, 5);
  }
  // A residual that depends on a variable by less than 1e-13 per difference step does not move it.
  {
    const RootRun run = Find<1, 2>(WeakSecondVariable, {0.0, 0.5}, nullptr, 1e-6);
    EXPECT_EQ(run.err, 0);
    EXPECT_EQ(run.x[1], 0.5);
  }
  // A spent budget stops at the next iteration's start with the last accepted point.
  {
    const RootRun run = Find<2, 2>(CircleAndLine, {40.0, -30.0}, nullptr, 1e-14, 4);
    EXPECT_EQ(run.err, 2);
    EXPECT_GE(run.count, 4);
    double r[2];
    CircleAndLine(run.x.data(), nullptr, r);
    EXPECT_EQ(r[0], run.resid[0]);
  }
  // A residual that is not a number is never within rtol.
  {
    const RootRun run = Find<2, 2>(ResidualNotANumber, {0.5, 0.5}, nullptr, 1e-9, 50);
    EXPECT_NE(run.err, 0);
    EXPECT_GT(run.count, 1);
  }
}

}  // namespace
