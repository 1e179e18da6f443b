// Levenberg-Marquardt least squares with a forward-difference Jacobian: minimises the sum of
// squares of m residuals over n parameters inside a trust region scaled by the Jacobian's column
// norms. The work arrays live in a workspace the caller keeps, so that repeated solves (one a
// frame) allocate nothing once it has grown.
#pragma once

#include <vector>

// The residuals at x (m values into residuals); a negative return stops the minimisation.
using ResidualFunction = int (*)(void* context, int m, int n, const double* x, double* residuals);

struct LevenbergMarquardtWorkspace {
  std::vector<double> jacobian;  // m x n, column by column
  std::vector<double> normal;    // n x n: J^T J
  std::vector<double> factor;    // n x n: Cholesky factor of J^T J + par D^2
  std::vector<double> gradient;  // J^T r
  std::vector<double> scale;     // D
  std::vector<double> step;
  std::vector<double> trial;
  std::vector<double> work;
  std::vector<double> trialResiduals;
  std::vector<double> probeResiduals;
  std::vector<int> columnRows;  // per Jacobian column: its first and one past its last row not zero
};

struct LevenbergMarquardtSettings {
  double ftol = 1e-12;       // relative reduction of the sum of squares
  double xtol = 1e-12;       // relative change of the scaled parameters
  double gtol = 1e-12;       // cosine between the residuals and the Jacobian's columns
  double epsfcn = 1e-8;      // relative error of the residuals: step sqrt(epsfcn) * |x|
  double factor = 1.0;       // initial step bound, times the scaled length of x
  int maximumEvaluations = 0;  // 0: 200 * (n + 1)
};

// Status: 0 improper input (n < 1, m < n, a tolerance below zero, a factor not above a small
// lower limit; nothing evaluated), 1 the sum of squares converged (ftol), 2 the parameters
// converged (xtol), 3 both, 4 the residuals are orthogonal to the Jacobian (gtol), 5 the evaluation
// limit was reached, 6, 7 and 8 ftol, xtol or gtol is too small to be met, -1 the residual function
// stopped. x holds the best point found; residuals (m values) its residuals.
struct LevenbergMarquardtResult {
  int status = 0;
  int evaluations = 0;
};

LevenbergMarquardtResult LevenbergMarquardtMinimize(int m, int n, double* x, double* residuals, ResidualFunction function,
                                                    void* context, const LevenbergMarquardtSettings& settings,
                                                    LevenbergMarquardtWorkspace& workspace);
