/*
 * Lowers the largest absolute residual of a callback by Newton steps that are accepted only if
 * they do not raise it. Each round of MbRootFind differences the callback at vars, solves for a
 * step, lets MbTrialStep search along it, and halves the step fraction after a rejection. vars,
 * resid and largest must describe the same point throughout, since the next difference quotients
 * subtract resid.
 */
#include "simulation/multibody/mb_root_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "simulation/multibody/mb_solvers.h"

namespace kw::multibody {

double MbLargestResidual(int m, const double* resid) {
  double largest = 0.0;
  for (int i = 0; i < m; ++i) {
    const double a = std::fabs(resid[i]);
    // A residual that is not a number is never within a tolerance.
    if (std::isnan(a)) return std::numeric_limits<double>::infinity();
    // std::max keeps its first argument when the second is not a number, so without the check
    // above such a residual would go unnoticed.
    largest = std::max(largest, a);
  }
  return largest;
}

void MbFiniteDifferenceJacobian(MbResidualFunction f, double* vars, const double* param, int m, const int* lock,
                                const double* resid0, double* resid1, double* J, int* count, double* rowScale,
                                double delta, int n) {
  for (int i = 0; i < n; ++i) {
    if (lock[i] != 0) {
      for (int j = 0; j < m; ++j) J[j * n + i] = 0.0;
      continue;
    }
    const double x = vars[i];
    // The added 1 keeps the step nonzero at x = 0: h is delta there and 4 delta at x = 3.
    const double h = delta * (std::fabs(x) + 1.0);
    vars[i] = x + h;
    f(vars, param, resid1);
    ++*count;
    vars[i] = x;
    for (int j = 0; j < m; ++j) {
      const double d = resid1[j] - resid0[j];
      // The cutoff applies to the difference, so it coarsens as h shrinks: at x = 0, slopes under
      // 1e-7 read as 0 with delta 1e-6, and under 1e-4 with delta 1e-9.
      J[j * n + i] = std::fabs(d) < 1e-13 ? 0.0 : d / h;
    }
  }
  for (int j = 0; j < m; ++j) {
    double* row = J + j * n;
    double s = 0.0;
    for (int i = 0; i < n; ++i) s = std::max(s, std::fabs(row[i]));
    if (s > 0.0) {
      rowScale[j] = 1.0 / s;
      for (int i = 0; i < n; ++i) row[i] *= rowScale[j];
    } else {
      rowScale[j] = 1.0;
    }
  }
}

void MbTrialStep(MbResidualFunction f, const double* param, int m, int n, const double* dx, int* count, double* trial,
                 double* trialResid, double fraction, double largest, double rtol, const double* vars) {
  double limit = 1.0;
  // This bounds the first trial only. With x = 10, dx = 20 and fraction 1, limit is 20 / 2 = 10
  // and x first moves by 2; while the residual falls, mu grows from 0.1 through 0.125, 0.156,
  // 0.195, 0.244 and 0.488 to 0.977.
  for (int i = 0; i < n; ++i) limit = std::max(limit, std::fabs(fraction * dx[i]) / (0.1 * std::fabs(vars[i]) + 1.0));
  double mu = 1.0 / limit;
  double previousMu = mu;
  double previous = largest;
  bool returning = false;
  for (int k = 1;; ++k) {
    for (int i = 0; i < n; ++i) trial[i] = vars[i] - mu * fraction * dx[i];
    f(trial, param, trialResid);
    ++*count;
    if (returning) return;
    const double now = MbLargestResidual(m, trialResid);
    const bool improved = now < previous && !(now <= rtol && previous <= rtol);
    if (!improved) {
      // A failed first trial is left for the caller to reject. A later failure evaluates the
      // previous length again, so that trial and trialResid match on return.
      if (k == 1) return;
      mu = previousMu;
      returning = true;
      continue;
    }
    if (mu >= 0.5) return;
    previousMu = mu;
    previous = now;
    const double factor = k <= 4 ? 1.25 : (k <= 9 ? 2.0 : 10.0);
    mu = std::min(1.0, mu * factor);
  }
}

void MbRootFind(MbResidualFunction f, double* vars, const double* param, int m, int n, const int* lock, double rtol,
                int maxeval, const MbRootFinderWork& work, double* resid, int* count, int* err) {
  *count = 0;
  *err = 0;
  f(vars, param, resid);
  *count = 1;
  double largest = MbLargestResidual(m, resid);
  double fraction = 1.0, delta = 1e-6;
  int pass = 1, small = 0;
  for (int i = 0; i < n; ++i) work.identityMap[i] = i;
  for (;;) {
    if (largest <= rtol) {
      *err = 0;
      return;
    }
    // Tested once per Newton step, so the evaluations within a step can carry the count past
    // maxeval.
    if (*count >= maxeval) break;
    MbFiniteDifferenceJacobian(f, vars, param, m, lock, resid, work.differenceResidual, work.jacobian, count,
                               work.rowScale, delta, n);
    // The residual takes the Jacobian's row factors, so the equations keep their solutions.
    for (int j = 0; j < m; ++j) work.scaledResidual[j] = resid[j] * work.rowScale[j];
    MbMinNormSolve(work.jacobian, n, m, n, work.identityMap, work.identityMap, work.normalMatrix, work.solveDoubles,
                   work.solveIntegers, work.scaledResidual, work.step, 1e-13);
    bool stalled = false;
    for (;;) {
      MbTrialStep(f, param, m, n, work.step, count, work.trial, work.trialResidual, fraction, largest, rtol, vars);
      const double trialLargest = MbLargestResidual(m, work.trialResidual);
      const double gain = largest - trialLargest;
      // An infinite residual on both sides gives a gain that is not a number, which fails this
      // test and shortens the step.
      if (gain >= 0.0) {
        std::copy(work.trial, work.trial + n, vars);
        std::copy(work.trialResidual, work.trialResidual + m, resid);
        largest = trialLargest;
        if (gain < 0.01 * rtol + 0.01 * trialLargest) {
          stalled = ++small >= 3;
        } else {
          small = 0;
        }
        fraction = std::min(1.0, 2.0 * fraction);
        break;
      }
      fraction *= 0.5;
      // Starting from fraction 1, seven halvings (0.0078) stall the first pass and seventeen
      // (7.6e-6) the second.
      if ((pass == 1 && fraction < 0.01) || (pass == 2 && fraction < 1e-5)) {
        stalled = true;
        break;
      }
    }
    if (!stalled) continue;
    // The first stall restarts from the last accepted point.
    if (pass == 2) break;
    pass = 2;
    delta *= 0.001;
    fraction = 1.0;
    small = 0;
  }
  *err = largest > rtol ? 2 : 0;
}

}  // namespace kw::multibody
