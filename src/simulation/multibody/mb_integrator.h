// The variable-step integrator of the multibody motion: a five-stage Kutta-Merson step with an
// embedded error estimate, driven by a controller that halves the step on rejection, doubles it
// on very small errors, lands exactly on the end of the interval and has a defined outcome at the
// minimum step size. The derivative function can refuse a state through its status.
#pragma once

namespace kw::multibody {

// f(t, y, dy, param, status): writes dy for (t, y); a non-zero status refuses the state.
using MbDerivativeFunction = void (*)(double t, const double* y, double* dy, const double* param, int* status);

inline constexpr double kMbMinimumStep = 1e-10;

// One Kutta-Merson step of size h from (t, y) with k1 = f(t, y) into ynew, with the per-component
// errors (relative above 0.1 in magnitude, else absolute times 10), the largest of them and the
// first component reaching it. The stage evaluations ignore the status; scratch holds 2 n values.
void MbMersonStep(double t, const double* y, const double* k1, double h, MbDerivativeFunction f, const double* param,
                  int n, double* ynew, double* errors, double* maxerr, int* index, double* scratch);

// Integrates from *t to *t + dt. On entry dy holds f(t, y). n < 0 asks for one accepted step of
// |n| equations. work holds 6 |n| values. err: 0 normal; 1 a step was accepted at the minimum step
// size with its error above tol (which: its worst component); 2 lock-up (which: the component);
// 3 a state refused where no smaller step was possible (which: the status). After err 2 or 3, t and
// y are those of the last accepted step. The last evaluation of f is always at the returned (t, y).
void MbIntegrate(MbDerivativeFunction f, double* t, double* y, double* dy, const double* param, double dt,
                 double* step, int n, double tol, double* work, int* err, int* which);

}  // namespace kw::multibody
