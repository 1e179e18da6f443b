#pragma once

#include <vector>

// Natural smoothing spline of order 2M (M = 1 linear ... 4 heptic) with knots at every sample time,
// minimising sum w_i (s(x_i) - y_i)^2 + p * integral (s^(M))^2, with p given or chosen by generalised
// cross-validation or by the predicted mean-squared error.
//
// Statistics written to work[0..5]: GCV value ESN/u^2, ESN (mean weighted squared residual), n*u (residual
// degrees of freedom), p/(1+p) (0 or 1 at the pseudo-limits), estimated true mean-squared error, and
// estimated error variance ESN/u.

// Modes: 1 p = val; 2 and 3 search p (val = 0: interpolate; val > 0: minimise the predicted mean-squared
// error for error variance val; val < 0: minimise GCV and return the estimated variance in val).
// coefficients receives the n + 2M - 2 B-spline coefficients. False, computing nothing, for M outside
// 1..4, n < 2M, a weight <= 0, times not strictly increasing or a mode outside 1..3.
bool GcvSplineFit(int m, std::vector<double>& work, int n, const double* x, const double* y, const double* w,
                  std::vector<double>& coefficients, int mode, double& val);

// The j-th derivative of the fitted spline at t (0.0 for j >= 2M). interval is a starting guess for the
// index l with x[l] <= t < x[l + 1] and receives the interval found.
double GcvSplineEvaluate(int j, int m, int n, double t, const double* x,
                         const std::vector<double>& coefficients, int& interval);

// Fits y(x) with unit weights and writes derivative order d (0 <= d <= M) at the sample times, or with
// resample on the grid x[0], x[0] + step, ... <= x[n - 1] (the output then holds just the grid values).
// Mode 4 or more (or below 1): false with an output of n zeros. Invalid input (bad d or M, unequal
// lengths, too few samples, times not increasing, step <= 0): false with the output untouched.
bool GcvSplineSmooth(int d, int m, int mode, float& val, const std::vector<float>& x,
                     const std::vector<float>& y, std::vector<float>& output, bool resample, float step);
