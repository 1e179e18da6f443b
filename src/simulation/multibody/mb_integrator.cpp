/*
 * Advances a system of differential equations over an interval with a step size that adapts to the
 * estimated error. MbIntegrate tries a step with MbMersonStep, evaluates the derivatives at the
 * result, and then accepts, halves or gives up. Trial values stay in the work array, and t, y and
 * dy change only once a step is accepted. The step size goes back to the caller so that the next
 * call can go on with it.
 */
#include "simulation/multibody/mb_integrator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kw::multibody {

void MbMersonStep(double t, const double* y, const double* k1, double h, MbDerivativeFunction f, const double* param,
                  int n, double* ynew, double* errors, double* maxerr, int* index, double* scratch) {
  // Two arrays serve four slopes: k2 is no longer needed once k3 exists, nor k3 once the k5
  // argument has been formed.
  double* ka = scratch;      // k2, then k4
  double* kb = scratch + n;  // k3, then k5
  int status = 0;
  const double h3 = h / 3.0, h6 = h / 6.0, h8 = h / 8.0, h2 = h / 2.0;
  for (int i = 0; i < n; ++i) ynew[i] = y[i] + h3 * k1[i];
  f(t + h3, ynew, ka, param, &status);  // k2
  for (int i = 0; i < n; ++i) ynew[i] = y[i] + h6 * (k1[i] + ka[i]);
  f(t + h3, ynew, kb, param, &status);  // k3
  for (int i = 0; i < n; ++i) ynew[i] = y[i] + h8 * (k1[i] + 3.0 * kb[i]);
  f(t + h2, ynew, ka, param, &status);  // k4
  // y4 waits in errors until the error estimate replaces it.
  for (int i = 0; i < n; ++i) errors[i] = y[i] + h2 * (k1[i] - 3.0 * kb[i] + 4.0 * ka[i]);
  f(t + h, errors, kb, param, &status);  // k5
  for (int i = 0; i < n; ++i) ynew[i] = y[i] + h6 * (k1[i] + 4.0 * ka[i] + kb[i]);
  double largest = 0.0;
  int worst = 0;
  for (int i = 0; i < n; ++i) {
    // A fifth of the gap between the two solutions estimates the error. An error of 1e-4 on a
    // value of 2 scales to 5e-5, and 1e-6 on a value of 0.05 to 1e-5. Both scalings agree at 0.1,
    // so there is no jump.
    const double e = std::fabs(0.2 * (errors[i] - ynew[i]));
    const double size = std::fabs(ynew[i]);
    double scaled = size > 0.1 ? e / (size + 1e-20) : e * 10.0;
    // A state that is not a number can never be accepted.
    if (std::isnan(scaled)) scaled = std::numeric_limits<double>::infinity();
    errors[i] = scaled;
    if (scaled > largest) {
      largest = scaled;
      worst = i;
    }
  }
  *maxerr = largest;
  *index = worst;
}

void MbIntegrate(MbDerivativeFunction f, double* t, double* y, double* dy, const double* param, double dt,
                 double* step, int n, double tol, double* work, int* err, int* which) {
  const bool single = n < 0;
  if (single) n = -n;
  *err = 0;
  const double tend = *t + dt;
  int status = 0;
  // An interval that is zero, negative or not a number moves nothing; only dy is refreshed.
  if (!(dt > 0.0)) {
    f(*t, y, dy, param, &status);
    if (status != 0) {
      *err = 3;
      *which = status;
    }
    return;
  }
  double* ynew = work;
  double* probe = work + n;
  double* dynew = work + 2 * n;
  double* errors = work + 3 * n;
  double* scratch = work + 4 * n;
  double h = std::max(*step, kMbMinimumStep);
  bool failed = false;
  while (*t < tend) {
    // The last step is stretched or cut to hit the end. With 1.2 left and h = 1.0 it takes 1.2 at
    // once instead of leaving a sliver of 0.2.
    if (*t + 1.25 * h >= tend) h = tend - *t;
    double tnew = *t;
    bool doubled = false;
    for (;;) {
      double maxerr = 0.0;
      int worst = 0;
      MbMersonStep(*t, y, dy, h, f, param, n, ynew, errors, &maxerr, &worst, scratch);
      tnew = *t + h;
      if (maxerr <= tol) {
        // A refused state is treated like too large an error and leads to a smaller step.
        f(tnew, ynew, dynew, param, &status);
        if (status == 0) {
          // Doubling a step of this order raises the error about 32 times, so the factor 64 leaves
          // room to spare. With tol 1e-4 the error must be at most about 1.6e-6.
          doubled = 64.0 * maxerr <= tol && 2.0 * h <= dt;
          break;
        }
      }
      if (h * 0.5 >= kMbMinimumStep) {
        h *= 0.5;
        continue;
      }
      // The minimum step: the attempt stands unless its state is refused or a probe step shows
      // that the integration cannot go on.
      f(tnew, ynew, dynew, param, &status);
      if (status != 0) {
        *err = 3;
        *which = status;
        failed = true;
        break;
      }
      // Only the first such step is recorded, so which keeps its component through later ones.
      if (*err == 0) {
        *err = 1;
        *which = worst;
      }
      const double probeStep = std::min(h, tend - tnew);
      // At the end of the interval there is no room for a probe, and the step stands.
      if (tnew + probeStep == tnew) break;
      double probeErr = 0.0;
      int probeWorst = 0;
      MbMersonStep(tnew, ynew, dynew, probeStep, f, param, n, probe, errors, &probeErr, &probeWorst, scratch);
      // The probe has overwritten errors, so this asks whether the component that failed before is
      // now within tolerance. The following call brings f back from the probe's states to the
      // accepted one.
      if (errors[worst] <= tol) {
        f(tnew, ynew, dynew, param, &status);
        break;
      }
      *err = 2;
      *which = worst;
      failed = true;
      break;
    }
    if (failed) break;
    std::copy(ynew, ynew + n, y);
    std::copy(dynew, dynew + n, dy);
    *t = tnew;
    const double next = doubled ? 2.0 * h : h;
    if (next >= kMbMinimumStep) *step = next;
    h = next;
    // A step too small to change t would loop forever, so the interval counts as finished.
    if (*t + h == *t) *t = tend;
    if (single) return;
  }
  if (failed) {
    *step = h;
    // The motion's derivative function leaves the model in the state it last saw, so this call
    // returns it to the last accepted one.
    f(*t, y, dy, param, &status);
    return;
  }
  *t = tend;
}

}  // namespace kw::multibody
