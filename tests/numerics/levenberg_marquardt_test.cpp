/*
 * Checks LevenbergMarquardtMinimize on a nonlinear problem with a known zero and on a line fit
 * whose answer has a closed form. The solver calls back into a residual function with an opaque
 * context pointer; for the line it carries the data points, a call counter and a stop threshold,
 * so a test can end a solve from inside the callback. The status then tells the outcomes apart: 1
 * to 4 for convergence, 0 for refused input, -1 for a stop by the callback and 5 for the
 * evaluation limit.
 */
#include "numerics/levenberg_marquardt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The sum r0^2 + r1^2 is the Rosenbrock function, so both residuals vanish only at (1, 1). The
// context is unused.
int RosenbrockResiduals(void*, int, int, const double* x, double* r) {
  r[0] = 10.0 * (x[1] - x[0] * x[0]);
  r[1] = 1.0 - x[0];
  return 0;
}

// A line a + b t through points that do not lie on one line: the least-squares answer is known.
struct LinePoints {
  std::vector<double> t{0.0, 1.0, 2.0, 3.0, 4.0};
  std::vector<double> y{1.0, 2.9, 5.2, 7.1, 8.8};
  int calls = 0;
  // Number of calls answered before the callback returns -1. A negative value turns the stop off
  // and also leaves calls at 0, because the && short-circuits.
  int stopAfter = -1;
};
int LineResiduals(void* context, int m, int, const double* x, double* r) {
  auto& points = *static_cast<LinePoints*>(context);
  // The post-increment compares the count before this call: with stopAfter = 4, four calls succeed
  // and the fifth returns -1 without writing r.
  if (points.stopAfter >= 0 && points.calls++ >= points.stopAfter) return -1;
  for (int i = 0; i < m; ++i) r[i] = x[0] + x[1] * points.t[static_cast<size_t>(i)] - points.y[static_cast<size_t>(i)];
  return 0;
}

TEST(LevenbergMarquardt, MinimisesRosenbrockFromTheClassicStart) {
  double x[2] = {-1.2, 1.0};
  double r[2];
  LevenbergMarquardtWorkspace workspace;
  const LevenbergMarquardtResult result =
      LevenbergMarquardtMinimize(2, 2, x, r, RosenbrockResiduals, nullptr, LevenbergMarquardtSettings{}, workspace);
  EXPECT_GE(result.status, 1);
  EXPECT_LE(result.status, 4);
  EXPECT_NEAR(x[0], 1.0, 1e-9);
  EXPECT_NEAR(x[1], 1.0, 1e-9);
  EXPECT_NEAR(r[0], 0.0, 1e-9);
}

TEST(LevenbergMarquardt, GivesTheLinearLeastSquaresLine) {
  LinePoints points;
  double tMean = 0, yMean = 0;
  for (size_t i = 0; i < points.t.size(); ++i) tMean += points.t[i] / 5.0, yMean += points.y[i] / 5.0;
  // Closed form of the fit: the means are t = 2 and y = 5, sty = 19.8 and stt = 10, so the slope
  // is 1.98 and the intercept 5 - 1.98 * 2 = 1.04.
  double sty = 0, stt = 0;
  for (size_t i = 0; i < points.t.size(); ++i) {
    sty += (points.t[i] - tMean) * (points.y[i] - yMean);
    stt += (points.t[i] - tMean) * (points.t[i] - tMean);
  }
  const double slope = sty / stt;
  double x[2] = {0.0, 0.0};
  double r[5];
  LevenbergMarquardtWorkspace workspace;
  // The same workspace serves a second, smaller solve.
  for (int round = 0; round < 2; ++round) {
    // Starting again from zero makes the second round a real solve, so anything left in the
    // workspace that mattered would show in the result.
    x[0] = x[1] = 0.0;
    const LevenbergMarquardtResult result =
        LevenbergMarquardtMinimize(5, 2, x, r, LineResiduals, &points, LevenbergMarquardtSettings{}, workspace);
    EXPECT_GE(result.status, 1);
    EXPECT_NEAR(x[1], slope, 1e-9);
    EXPECT_NEAR(x[0], yMean - slope * tMean, 1e-9);
  }
}

TEST(LevenbergMarquardt, RefusesImproperInputWithoutEvaluating) {
  struct Case {
    int m, n;
    double ftol, factor;
  };
  // Each case breaks one precondition: no unknowns, fewer residuals than unknowns, a negative
  // tolerance, a zero factor.
  for (const Case c : {Case{5, 0, 1e-12, 1.0}, Case{1, 2, 1e-12, 1.0}, Case{5, 2, -1.0, 1.0}, Case{5, 2, 1e-12, 0.0}}) {
    LinePoints points;
    points.stopAfter = 0;  // any evaluation would stop the solve with -1
    double x[2] = {3.0, 4.0};
    double r[5];
    LevenbergMarquardtSettings settings;
    settings.ftol = c.ftol;
    settings.factor = c.factor;
    LevenbergMarquardtWorkspace workspace;
    const LevenbergMarquardtResult result = LevenbergMarquardtMinimize(c.m, c.n, x, r, LineResiduals, &points, settings, workspace);
    EXPECT_EQ(result.status, 0) << c.m << " " << c.n;
    EXPECT_EQ(result.evaluations, 0);
    EXPECT_EQ(x[0], 3.0);
  }
}

TEST(LevenbergMarquardt, AStoppedResidualFunctionEndsTheSolveWithTheBestPoint) {
  LinePoints points;
  // Four evaluations succeed and the fifth is stopped; the stopped one counts too, hence 5 below.
  points.stopAfter = 4;
  double x[2] = {0.0, 0.0};
  double r[5];
  LevenbergMarquardtWorkspace workspace;
  const LevenbergMarquardtResult result =
      LevenbergMarquardtMinimize(5, 2, x, r, LineResiduals, &points, LevenbergMarquardtSettings{}, workspace);
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(result.evaluations, 5);
  EXPECT_TRUE(std::isfinite(x[0]) && std::isfinite(x[1]));
}

TEST(LevenbergMarquardt, TheEvaluationLimitEndsASlowSolve) {
  double x[2] = {-1.2, 1.0};
  double r[2];
  LevenbergMarquardtSettings settings;
  settings.maximumEvaluations = 6;
  LevenbergMarquardtWorkspace workspace;
  const LevenbergMarquardtResult result = LevenbergMarquardtMinimize(2, 2, x, r, RosenbrockResiduals, nullptr, settings, workspace);
  EXPECT_EQ(result.status, 5);
  // A lower bound, so a solve that notices the limit only after passing it is accepted as well.
  EXPECT_GE(result.evaluations, 6);
}

}  // namespace
