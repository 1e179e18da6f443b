#include "numerics/fourier.h"

#include <cmath>
#include <numbers>

#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;

bool IsPowerOfTwo(int n) {
  return n >= 2 && (n & (n - 1)) == 0;
}

unsigned ReverseBits(unsigned index, int bits) {
  unsigned r = 0;
  for (int i = 0; i < bits; ++i) {
    r = (r << 1) | (index & 1u);
    index >>= 1;
  }
  return r;
}

}  // namespace

bool FFT(const std::vector<float>* realIn, int n, bool inverse, const std::vector<float>* imagIn,
         std::vector<float>* realOut, std::vector<float>* imagOut) {
  if (!IsPowerOfTwo(n) || !realIn || !realOut || !imagOut) return false;
  const auto count = static_cast<std::size_t>(n);
  if (realIn->size() < count || (imagIn && imagIn->size() < count)) return false;
  int bits = 0;
  while ((1 << bits) < n) ++bits;
  std::vector<float> re(count), im(count);
  for (unsigned i = 0; i < count; ++i) {
    const unsigned j = ReverseBits(i, bits);
    re[j] = (*realIn)[i];
    im[j] = imagIn ? (*imagIn)[i] : 0.0f;
  }
  const double sign = inverse ? 1.0 : -1.0;
  for (std::size_t block = 2, half = 1; block <= count; block <<= 1, half <<= 1) {
    const double delta = sign * 2.0 * std::numbers::pi / static_cast<double>(block);
    const double sm2 = std::sin(2.0 * delta), sm1 = std::sin(delta);
    const double cm2 = std::cos(2.0 * delta), cm1 = std::cos(delta);
    const double w = 2.0 * cm1;
    for (std::size_t start = 0; start < count; start += block) {
      double ar[3] = {0.0, cm1, cm2};    // cos(-delta), cos(-2 delta)
      double ai[3] = {0.0, -sm1, -sm2};  // sin(-delta), sin(-2 delta)
      for (std::size_t j = start, m = 0; m < half; ++j, ++m) {
        ar[0] = w * ar[1] - ar[2];
        ar[2] = ar[1];
        ar[1] = ar[0];
        ai[0] = w * ai[1] - ai[2];
        ai[2] = ai[1];
        ai[1] = ai[0];
        const std::size_t k = j + half;
        const double tr = ar[0] * re[k] - ai[0] * im[k];
        const double ti = ar[0] * im[k] + ai[0] * re[k];
        re[k] = static_cast<float>(re[j] - tr);
        im[k] = static_cast<float>(im[j] - ti);
        re[j] = static_cast<float>(re[j] + tr);
        im[j] = static_cast<float>(im[j] + ti);
      }
    }
  }
  if (inverse) {
    for (std::size_t i = 0; i < count; ++i) {
      re[i] /= static_cast<float>(n);
      im[i] /= static_cast<float>(n);
    }
  }
  *realOut = std::move(re);
  *imagOut = std::move(im);
  return true;
}

bool FourierCoefficients(std::vector<float>& sineOut, std::vector<float>& cosineOut, float f0, float highest,
                         int k, const std::vector<float>& values, const std::vector<float>& times) {
  const std::size_t n = values.size();
  if (n == 0 || k < 0 || static_cast<std::size_t>(k) > n / 2 + 1 || times.size() < n) return false;
  sineOut.assign(static_cast<std::size_t>(k), 0.0f);
  cosineOut.assign(static_cast<std::size_t>(k), 0.0f);
  const double scale = 2.0 / static_cast<double>(n);
  for (int i = 0; i < k; ++i) {
    if (!(highest >= f0 * static_cast<float>(i))) continue;
    const float omega = f0 * (static_cast<float>(i) * 2.0f * std::numbers::pi_v<float>);
    double sumCos = 0.0, sumSin = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
      const float angle = times[j] * omega;
      sumCos += values[j] * std::cos(angle);
      sumSin += values[j] * std::sin(angle);
    }
    cosineOut[static_cast<std::size_t>(i)] = static_cast<float>(scale * sumCos);
    sineOut[static_cast<std::size_t>(i)] = static_cast<float>(scale * sumSin);
  }
  return true;
}

float FourierSeriesValue(const std::vector<float>& b, int k, float f0, float t, const std::vector<float>& a) {
  if (t < 0.0f || k < 1 || a.size() < static_cast<std::size_t>(k) || b.size() < static_cast<std::size_t>(k))
    return kMissing;
  double value = a[0];
  for (int i = 1; i < k; ++i) {
    const float angle = t * (static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> * f0);
    value +=
        a[static_cast<std::size_t>(i)] * std::cos(angle) + b[static_cast<std::size_t>(i)] * std::sin(angle);
  }
  return static_cast<float>(value);
}

bool FourierSeriesSignal(int k, float f0, float rate, float start, float end, const std::vector<float>& b,
                         const std::vector<float>& a, std::vector<float>& out) {
  out.clear();
  if (k < 1 || a.size() < static_cast<std::size_t>(k) || b.size() < static_cast<std::size_t>(k)) return false;
  if (!(rate > 0.0f) || !(end >= start)) return false;
  const float step = 1.0f / rate;
  for (float t = start; t <= end; t += step) {
    out.push_back(FourierSeriesValue(b, k, f0, t, a));
    if (t + step == t) break;
  }
  return !out.empty();
}
