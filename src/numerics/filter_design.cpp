#include "numerics/filter_design.h"

#include <cmath>
#include <numbers>

double PassCorrectionFactor(int passes, int kind) {
  if (passes < 1) return 0.0;
  if (kind == kFilterKindButterworth) return std::pow(std::pow(2.0, 1.0 / (2.0 * passes)) - 1.0, 0.25);
  if (kind == kFilterKindCriticallyDamped) return std::pow(std::pow(2.0, 1.0 / (4.0 * passes)) - 1.0, 0.5);
  return 0.0;
}

bool DesignSecondOrderFilterWithCorrection(double cf, int kind, float fs, int mode, double fc,
                                           SecondOrderCoefficients& out) {
  if (kind != kFilterKindButterworth && kind != kFilterKindCriticallyDamped) return false;
  if (!(cf > 0.0) || !std::isfinite(cf) || !(fs > 0.0f)) return false;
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
  const std::size_t n = x.size();
  y.resize(n);
  if (n < 3) {
    y = x;
    return;
  }
  y[0] = x[0];
  y[1] = (x[0] + 2.0 * x[1] + x[2]) * 0.25;
  for (std::size_t i = 2; i < n; ++i)
    y[i] = c.a0 * x[i] + c.a1 * x[i - 1] + c.a2 * x[i - 2] + c.b1 * y[i - 1] + c.b2 * y[i - 2];
}
