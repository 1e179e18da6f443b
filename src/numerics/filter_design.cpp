/*
 * Designs second-order recursive filters and runs them over a series. PassCorrectionFactor
 * supplies the cut-off correction, the design functions turn it into coefficients, and
 * RunSecondOrderRecursion applies those in one forward direction; a caller wanting a backward pass
 * reverses the data itself.
 */
#include "numerics/filter_design.h"

#include <cmath>
#include <numbers>

double PassCorrectionFactor(int passes, int kind) {
  // The 0 returned here and for an unknown kind is refused by the cf > 0 test in the design. One
  // Butterworth pass gives (sqrt(2) - 1)^0.25, about 0.802.
  if (passes < 1) return 0.0;
  if (kind == kFilterKindButterworth) return std::pow(std::pow(2.0, 1.0 / (2.0 * passes)) - 1.0, 0.25);
  if (kind == kFilterKindCriticallyDamped) return std::pow(std::pow(2.0, 1.0 / (4.0 * passes)) - 1.0, 0.5);
  return 0.0;
}

bool DesignSecondOrderFilterWithCorrection(double cf, int kind, float fs, int mode, double fc,
                                           SecondOrderCoefficients& out) {
  if (kind != kFilterKindButterworth && kind != kFilterKindCriticallyDamped) return false;
  // The comparisons are written negated so that NaN fails them too.
  if (!(cf > 0.0) || !std::isfinite(cf) || !(fs > 0.0f)) return false;
  // Keeps the low-pass tangent's argument at or below 0.49 pi, short of its pole. With cf = 0.802
  // and fs = 100 the highest cut-off is about 39.3.
  if (!(fc > 0.0) || !(fc <= 0.98 * cf * fs / 2.0)) return false;
  const double pi = std::numbers::pi;
  double wc;
  if (mode == kFilterModeHighPass) {
    const float halfRate = 1.0f / (2.0f * (1.0f / fs));
    wc = std::tan(pi * (halfRate - fc) / fs) / cf;
  } else {
    wc = std::tan(pi * fc / (cf * fs));
  }
  const double k1 = (kind == kFilterKindButterworth ? std::numbers::sqrt2 : 2.0) * wc;
  const double k2 = wc * wc;
  const double d = 1.0 + k1 + k2;
  out.a0 = k2 / d;
  out.a1 = 2.0 * out.a0;
  out.a2 = out.a0;
  out.b1 = 2.0 * (1.0 - k2) / d;
  out.b2 = (k1 - k2 - 1.0) / d;
  if (mode == kFilterModeHighPass) {
    // High-pass starts as a low-pass at the mirrored frequency fs/2 - fc; flipping the odd
    // coefficients mirrors it back. The feed-forward sum becomes a0 - 2 a0 + a0 = 0, so a constant
    // is blocked.
    out.a1 = -out.a1;
    out.b1 = -out.b1;
  }
  return true;
}

bool DesignSecondOrderFilter(int passes, int kind, float fs, int mode, double fc, double& a0, double& a1,
                             double& a2, double& b1, double& b2) {
  SecondOrderCoefficients c;
  if (!DesignSecondOrderFilterWithCorrection(PassCorrectionFactor(passes, kind), kind, fs, mode, fc, c))
    return false;
  a0 = c.a0;
  a1 = c.a1;
  a2 = c.a2;
  b1 = c.b1;
  b2 = c.b2;
  return true;
}

void RunSecondOrderRecursion(const SecondOrderCoefficients& c, const std::vector<double>& x,
                             std::vector<double>& y) {
  // x and y must be different vectors, because earlier inputs are read after the outputs at their
  // positions are written.
  const std::size_t n = x.size();
  y.resize(n);
  if (n < 3) {
    y = x;
    return;
  }
  y[0] = x[0];
  y[1] = (x[0] + 2.0 * x[1] + x[2]) * 0.25;
  // y[i] = u[i] + b1 y[i-1] + b2 y[i-2] with u[i] the feed-forward part. Four outputs are taken per
  // step, each from the two before them, which shortens the chain of dependent operations fourfold:
  //   y[i+k] = sum_j h[k-j] u[i+j] + h[k+1] y[i-1] + b2 h[k] y[i-2],
  // h being the recursion's impulse response (h[0] = 1, h[1] = b1, h[m] = b1 h[m-1] + b2 h[m-2]).
  const double b1 = c.b1, b2 = c.b2;
  double h[5] = {1.0, b1, 0.0, 0.0, 0.0};
  // For b1 = 1 and b2 = -0.5 this gives h = 1, 1, 0.5, 0, -0.25.
  for (int m = 2; m < 5; ++m) h[m] = b1 * h[m - 1] + b2 * h[m - 2];
  double y2 = y[0], y1 = y[1];  // y[i-2], y[i-1]
  std::size_t i = 2;
  for (; i + 3 < n; i += 4) {
    const double u0 = c.a0 * x[i] + c.a1 * x[i - 1] + c.a2 * x[i - 2];
    const double u1 = c.a0 * x[i + 1] + c.a1 * x[i] + c.a2 * x[i - 1];
    const double u2 = c.a0 * x[i + 2] + c.a1 * x[i + 1] + c.a2 * x[i];
    const double u3 = c.a0 * x[i + 3] + c.a1 * x[i + 2] + c.a2 * x[i + 1];
    const double v1 = u1 + h[1] * u0;
    const double v2 = u2 + h[1] * u1 + h[2] * u0;
    const double v3 = u3 + h[1] * u2 + h[2] * u1 + h[3] * u0;
    y[i] = u0 + h[1] * y1 + b2 * y2;
    y[i + 1] = v1 + h[2] * y1 + b2 * h[1] * y2;
    const double third = v2 + h[3] * y1 + b2 * h[2] * y2;
    const double fourth = v3 + h[4] * y1 + b2 * h[3] * y2;
    y[i + 2] = third;
    y[i + 3] = fourth;
    y2 = third;
    y1 = fourth;
  }
  // Finishes the up to three samples left over: with n = 9 the block covers 2 to 5 and this loop 6
  // to 8.
  for (; i < n; ++i)
    y[i] = c.a0 * x[i] + c.a1 * x[i - 1] + c.a2 * x[i - 2] + c.b1 * y[i - 1] + c.b2 * y[i - 2];
}
