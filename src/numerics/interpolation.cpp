/*
 * Fits, resamples and interpolates float series. FitPolynomial builds the normal equations and
 * hands them to SolvePolynomialSystem, which leaves its output alone unless it reaches a full
 * solution. For splines, SplineSecondDerivatives has to run first, because SplineInterpolate reads
 * its y2 array together with the same x and y. Nothing is kept between calls.
 */
#include "numerics/interpolation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;
constexpr int kMaxCoefficients = 100;

// Saturates before the cast, since converting an out-of-range value to int32 is undefined. As a
// float the int32 maximum becomes 2147483648, so the test has to be >= for that value to be
// caught.
template <typename T>
int32_t TruncateToInt(T v) {
  if (std::isnan(v)) return 0;
  if (v >= T(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= T(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Exponent 5 is binary 101, so the result picks up base and then base^4. Exponent 0 gives 1 even
// for base 0, which the constant term of the fit relies on.
float PowerBySquaring(float base, int exponent) {
  float result = 1.0f;
  while (exponent > 0) {
    if (exponent & 1) result *= base;
    base *= base;
    exponent >>= 1;
  }
  return result;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int32_t RoundHalfAway(float x) {
  return TruncateToInt(x < 0 ? x - 0.5f : x + 0.5f);
}
int32_t RoundHalfAwayD(double x) {
  return TruncateToInt(x < 0 ? x - 0.5 : x + 0.5);
}

void ReverseFloats(float* values, int n) {
  for (int i = 0; i < n / 2; ++i) std::swap(values[i], values[n - 1 - i]);
}

void FitPolynomial(int16_t degree, int32_t n, const float* x, const float* y, float* coefficients) {
  if (degree < 0 || degree >= kMaxCoefficients) return;
  const int size = degree + 1;
  std::vector<float> b(kMaxCoefficients + 1, 0.0f);
  std::vector<std::vector<float>> a(kMaxCoefficients, std::vector<float>(kMaxCoefficients + 1, 0.0f));
  for (int r = 0; r < size; ++r) {
    for (int j = 0; j < n; ++j) {
      b[r] += y[j] * PowerBySquaring(x[j], r);
      for (int c = 0; c < size; ++c) a[c][r] += PowerBySquaring(x[j], r + c);
    }
  }
  std::vector<const float*> rows(kMaxCoefficients);
  for (int r = 0; r < kMaxCoefficients; ++r) rows[r] = a[r].data();
  SolvePolynomialSystem(coefficients, degree, rows.data(), b.data());
}

void SolvePolynomialSystem(float* solution, int16_t m, const float* const* rows, const float* rhs) {
  if (m < 0) return;
  const int size = m + 1, width = m + 2;
  std::vector<float> w(size_t(size) * width);
  auto W = [&w, width](int r, int c) -> float& { return w[size_t(r) * width + c]; };

  // Each row is divided by its largest coefficient so that pivots from different rows can be
  // compared; an all-zero row means a singular system.
  for (int r = 0; r < size; ++r) {
    float scale = 0.0f;
    for (int c = 0; c < size; ++c) scale = std::max(scale, std::fabs(rows[r][c]));
    if (scale == 0.0f) return;
    for (int c = 0; c < size; ++c) W(r, c) = rows[r][c] / scale;
    W(r, m + 1) = rhs[r] / scale;
  }
  for (int i = 0; i < m; ++i) {
    // The search stops at the first row that is not strictly larger than the best so far.
    float best = 0.0f;
    int pivot = i;
    for (int j = i; j <= m; ++j) {
      if (std::fabs(W(j, i)) <= best) break;
      best = std::fabs(W(j, i));
      pivot = j;
    }
    if (best == 0.0f) return;
    if (pivot != i)
      for (int c = 0; c < width; ++c) std::swap(W(pivot, c), W(i, c));
    for (int r = i + 1; r <= m; ++r) {
      const float f = W(r, i) / W(i, i);
      // Column i keeps its old values below the diagonal, because back substitution reads only the
      // entries from the diagonal rightwards.
      for (int c = i + 1; c <= m + 1; ++c) W(r, c) -= f * W(i, c);
    }
  }
  if (W(m, m) == 0.0f) return;
  std::vector<float> x(size);
  x[m] = W(m, m + 1) / W(m, m);
  for (int j = m - 1; j >= 0; --j) {
    float sum = W(j, m + 1);
    for (int c = j + 1; c <= m; ++c) sum -= W(j, c) * x[c];
    x[j] = sum / W(j, j);
  }
  std::copy(x.begin(), x.end(), solution);
}

// output is cleared before input is read, so the two must be different vectors. A single sample
// comes back alone whatever the factor.
bool ResampleByFactor(const std::vector<float>& input, float factor, std::vector<float>& output) {
  output.clear();
  const size_t n = input.size();
  if (n == 1) {
    output.push_back(input[0]);
    return true;
  }
  if (factor == 1.0f) {
    output = input;
    return true;
  }
  if (n == 0 || !(factor >= 1.0f) || !std::isfinite(factor)) return false;

  const float step = 1.0f / factor;
  // For 3 samples and factor 2 this is (1 + 1) * 2 + 1 = 5 values.
  const size_t target = (size_t(RoundHalfAway(factor - 1.0f)) + 1) * (n - 1) + 1;
  output.reserve(target);
  float e = input[0], g = input[1], d = 0.0f;
  size_t i = 1;
  for (;;) {
    float value;
    // Two equal ends, missing or not, need no arithmetic. A missing end spoils the interval except
    // exactly at the other end: d = 0 takes e and d = 1 lands on g.
    if (e == g)
      value = e;
    else if ((e == kMissing && d < 1.0f) || (d > 0.0f && g == kMissing))
      value = kMissing;
    else
      value = e + d * (g - e);
    output.push_back(value);
    if (output.size() == target) return true;
    d += step;
    if (d > 1.0f) {
      d -= 1.0f;
      e = g;
      ++i;
      if (i == n) {
        if (output.size() < target) output.push_back(input[n - 1]);
        return true;
      }
      g = input[i];
    }
  }
}

void SplineSecondDerivatives(const float* y, const float* x, int n, float firstSlope, float lastSlope,
                             float* y2) {
  if (n < 2) return;
  constexpr float kNatural = 9.9e29f;
  std::vector<float> u(n, 0.0f);
  if (firstSlope > kNatural) {
    y2[0] = u[0] = 0.0f;
  } else {
    y2[0] = -0.5f;
    u[0] = (3.0f / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - firstSlope);
  }
  // Forward sweep of a tridiagonal system: y2 holds elimination factors and u the right-hand side
  // until the last loop turns y2 into the derivatives, from the end backwards. x must be strictly
  // increasing, since its differences are divisors.
  for (int i = 1; i < n - 1; ++i) {
    const float sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
    const float p = sig * y2[i - 1] + 2.0f;
    y2[i] = (sig - 1.0f) / p;
    float diff = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
    if (y[i + 1] == kMissing || y[i - 1] == kMissing) diff = 0.0f;
    u[i] = (6.0f * diff / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
  }
  float q = 0.0f, un = 0.0f;
  if (!(lastSlope > kNatural)) {
    q = 0.5f;
    un = (3.0f / (x[n - 1] - x[n - 2])) * (lastSlope - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
  }
  y2[n - 1] = (un - q * u[n - 2]) / (q * y2[n - 2] + 1.0f);
  for (int k = n - 2; k >= 0; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
}

float SplineInterpolate(int n, const float* y2, const float* x, const float* y, float value) {
  if (n < 2) return kMissing;
  int lo = 0, hi = n - 1;
  // Bisection over ascending x: for x = 0, 1, 2, 3 and value 1.5 it ends with lo = 1 and hi = 2. A
  // value outside the range is extrapolated from the first or last interval.
  while (hi - lo > 1) {
    const int mid = (hi + lo) / 2;
    if (x[mid] > value)
      hi = mid;
    else
      lo = mid;
  }
  const float h = x[hi] - x[lo];
  if (h == 0.0f) return kMissing;
  const float a = (x[hi] - value) / h;
  const float b = (value - x[lo]) / h;
  return a * y[lo] + b * y[hi] + ((a * a * a - a) * y2[lo] + (b * b * b - b) * y2[hi]) * (h * h) / 6.0f;
}

// "12G4" stops at G and gives 18; four digits reach at most 65535, so value cannot overflow.
int32_t ParseHex4(std::string_view text) {
  int32_t value = 0;
  for (size_t i = 0; i < text.size() && i < 4; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return value;
}
