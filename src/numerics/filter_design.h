#pragma once

#include <vector>

// Filter kinds and modes of DesignSecondOrderFilter.
inline constexpr int kFilterKindButterworth = 10;
inline constexpr int kFilterKindCriticallyDamped = 11;
inline constexpr int kFilterModeLowPass = 8;
inline constexpr int kFilterModeHighPass = 9;

// Coefficients of y[i] = a0 x[i] + a1 x[i-1] + a2 x[i-2] + b1 y[i-1] + b2 y[i-2].
struct SecondOrderCoefficients {
  double a0 = 0.0, a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0;
};

// Designs a second-order low- or high-pass corrected for `passes` forward-and-backward passes.
// Returns false (outputs untouched) for an unknown kind, fewer than one pass, fc <= 0, or a cut-off the
// corrected design cannot reach (fc > 0.98 * cf * fs / 2).
bool DesignSecondOrderFilter(int passes, int kind, float fs, int mode, double fc, double& a0, double& a1,
                             double& a2, double& b1, double& b2);

// The design for an explicit correction factor cf (1 = no pass correction).
bool DesignSecondOrderFilterWithCorrection(double cf, int kind, float fs, int mode, double fc,
                                           SecondOrderCoefficients& out);

// Cut-off correction factor for `passes` forward-and-backward passes; 0 for an unknown kind or passes < 1.
double PassCorrectionFactor(int passes, int kind);

// Runs the recursion once forwards, started with y[0] = x[0] and y[1] = (x[0] + 2 x[1] + x[2]) / 4.
// Inputs of fewer than three samples are copied unchanged.
void RunSecondOrderRecursion(const SecondOrderCoefficients& c, const std::vector<double>& x,
                             std::vector<double>& y);
