// The root finder of the multibody assembly: a damped Newton method for m residual functions of
// n variables (m <= n) with a forward-difference Jacobian, row scaling, minimum-norm Newton steps,
// a step limit relative to the variables' size, a step-length search, a stall test and one
// restart with a finer difference step. The function is a callback; row and column maps are the
// identity. Nothing allocates: the caller supplies every work area.
#pragma once

namespace kw::multibody {

// f(vars, param, resid): the m residuals at the n variables; param passes through untouched.
using MbResidualFunction = void (*)(const double* vars, const double* param, double* resid);

// The work areas of one root-finder call, each of the size given.
struct MbRootFinderWork {
  double* jacobian = nullptr;        // m * n
  double* rowScale = nullptr;        // m
  double* scaledResidual = nullptr;  // m
  double* step = nullptr;            // n
  double* trial = nullptr;           // n
  double* trialResidual = nullptr;   // m
  double* differenceResidual = nullptr;  // m
  double* normalMatrix = nullptr;    // m * m
  double* solveDoubles = nullptr;    // 4 m
  int* solveIntegers = nullptr;      // 3 m
  int* identityMap = nullptr;        // n (m <= n)
};

// Work areas for problems of up to M residuals and N variables.
template <int M, int N>
struct MbRootFinderStorage {
  double jacobian[M * N] = {};
  double rowScale[M] = {};
  double scaledResidual[M] = {};
  double step[N] = {};
  double trial[N] = {};
  double trialResidual[M] = {};
  double differenceResidual[M] = {};
  double normalMatrix[M * M] = {};
  double solveDoubles[4 * M] = {};
  int solveIntegers[3 * M] = {};
  int identityMap[N] = {};
  MbRootFinderWork Work() {
    return {jacobian, rowScale, scaledResidual, step, trial, trialResidual, differenceResidual, normalMatrix,
            solveDoubles, solveIntegers, identityMap};
  }
};

// The largest absolute residual (0 for m = 0).
double MbLargestResidual(int m, const double* resid);

// The scaled forward-difference Jacobian at vars (row stride n): a locked variable's column is 0
// without an evaluation; h = delta (|x_i| + 1); a difference below 1e-13 gives 0; each row is
// divided by its largest magnitude (its scale, 1 for a zero row, goes to rowScale). resid0 holds f
// at vars; resid1 is work; count grows by the evaluations made.
void MbFiniteDifferenceJacobian(MbResidualFunction f, double* vars, const double* param, int m, const int* lock,
                                const double* resid0, double* resid1, double* J, int* count, double* rowScale,
                                double delta, int n);

// A trial point along -dx (the Newton point is vars - dx), limited so that no variable moves by
// more than 0.1 of its magnitude plus 1, and enlarged while the largest residual keeps falling.
void MbTrialStep(MbResidualFunction f, const double* param, int m, int n, const double* dx, int* count, double* trial,
                 double* trialResid, double fraction, double largest, double rtol, const double* vars);

// Moves vars towards f = 0. err 0: the largest residual is within rtol; 2: it is not (budget
// spent or a second stall). vars and resid are those of the last accepted point.
void MbRootFind(MbResidualFunction f, double* vars, const double* param, int m, int n, const int* lock, double rtol,
                int maxeval, const MbRootFinderWork& work, double* resid, int* count, int* err);

}  // namespace kw::multibody
