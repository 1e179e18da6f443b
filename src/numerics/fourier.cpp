#include "numerics/fourier.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <cmath>
#include <numbers>

#include "core/simd_level.h"
#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;

bool IsPowerOfTwo(int n) {
  return n >= 2 && (n & (n - 1)) == 0;
}

// The bit-reversal permutation and the twiddles exp(∓2πi m / n), m < n / 2, of the last n used, kept
// per thread: an FFT filter transforms many runs of one length.
struct FftTables {
  int n = 0;
  std::vector<unsigned> reversed;
  std::vector<double> cosines, sines;  // the forward twiddles' parts; the inverse negates the sines

  void For(int size) {
    if (size == n) return;
    n = size;
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    const auto count = static_cast<std::size_t>(n);
    reversed.assign(count, 0u);
    for (std::size_t i = 1; i < count; ++i)
      reversed[i] = (reversed[i >> 1] >> 1) | ((i & 1u) ? 1u << (bits - 1) : 0u);
    cosines.resize(count / 2);
    sines.resize(count / 2);
    for (std::size_t m = 0; m < count / 2; ++m) {
      const double angle = -2.0 * std::numbers::pi * static_cast<double>(m) / static_cast<double>(n);
      cosines[m] = std::cos(angle);
      sines[m] = std::sin(angle);
    }
  }
};

}  // namespace

bool FFT(const std::vector<float>* realIn, int n, bool inverse, const std::vector<float>* imagIn,
         std::vector<float>* realOut, std::vector<float>* imagOut) {
  if (!IsPowerOfTwo(n) || !realIn || !realOut || !imagOut) return false;
  const auto count = static_cast<std::size_t>(n);
  if (realIn->size() < count || (imagIn && imagIn->size() < count)) return false;
  thread_local FftTables tables;
  tables.For(n);
  // The outputs are written in place; inputs that are also outputs are read from a copy.
  thread_local std::vector<float> realCopy, imagCopy;
  const float* inRe = realIn->data();
  const float* inIm = imagIn ? imagIn->data() : nullptr;
  if (realIn == realOut || realIn == imagOut) {
    realCopy.assign(realIn->begin(), realIn->begin() + static_cast<std::ptrdiff_t>(count));
    inRe = realCopy.data();
  }
  if (imagIn && (imagIn == realOut || imagIn == imagOut)) {
    imagCopy.assign(imagIn->begin(), imagIn->begin() + static_cast<std::ptrdiff_t>(count));
    inIm = imagCopy.data();
  }
  realOut->resize(count);
  imagOut->resize(count);
  float* re = realOut->data();
  float* im = imagOut->data();
  // The permutation is its own inverse: each output gathers its input.
  const unsigned* reversed = tables.reversed.data();
  for (std::size_t i = 0; i < count; ++i) re[i] = inRe[reversed[i]];
  if (inIm)
    for (std::size_t i = 0; i < count; ++i) im[i] = inIm[reversed[i]];
  else
    std::fill(im, im + count, 0.0f);
  const double sign = inverse ? -1.0 : 1.0;
  const double* twiddleCos = tables.cosines.data();
  const double* twiddleSin = tables.sines.data();
  for (std::size_t block = 2, half = 1; block <= count; block <<= 1, half <<= 1) {
    const std::size_t stride = count / block;  // twiddle m·stride of the table for n
    for (std::size_t start = 0; start < count; start += block) {
      for (std::size_t m = 0; m < half; ++m) {
        const double wr = twiddleCos[m * stride], wi = sign * twiddleSin[m * stride];
        const std::size_t j = start + m, k = j + half;
        const double tr = wr * re[k] - wi * im[k];
        const double ti = wr * im[k] + wi * re[k];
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
  return true;
}

namespace {

// cos and sin of i·θ_j for i = 0, 1, ... by repeated rotation: one sine and one cosine per sample,
// whatever the number of harmonics. The samples are taken in blocks small enough to stay in the
// first-level cache while every harmonic passes over them.
constexpr std::size_t kBlock = 512;

// The rotation by θ_j of every sample, kept per thread: signals sampled alike share their angles, so
// the steps of the last call serve again.
struct RotationSteps {
  std::vector<double> angles, cosines, sines;

  void For(const std::vector<double>& wanted) {
    if (wanted == angles) return;
    angles = wanted;
    cosines.resize(angles.size());
    sines.resize(angles.size());
    for (std::size_t j = 0; j < angles.size(); ++j) {
      cosines[j] = std::cos(angles[j]);
      sines[j] = std::sin(angles[j]);
    }
  }
};

// One set for the coefficients, one for the series: a filter alternates them, each with its own angles.
RotationSteps& ThreadSteps(int use) {
  thread_local RotationSteps steps[2];
  return steps[use];
}

std::vector<double>& ThreadAngles() {
  thread_local std::vector<double> angles;
  return angles;
}

// Moves the m angles of a block on by one step (harmonic i to i + 1).
inline void Advance(double* c, double* s, const double* dc, const double* ds, std::size_t m) {
  for (std::size_t j = 0; j < m; ++j) {
    const double cj = c[j] * dc[j] - s[j] * ds[j];
    s[j] = s[j] * dc[j] + c[j] * ds[j];
    c[j] = cj;
  }
}

}  // namespace

namespace {

// The two sums of x[j] c[j] and x[j] s[j], j < m, in partial sums of W lanes, two of each, so that
// the additions need not wait for one another.
template <int W>
[[gnu::always_inline]] inline std::pair<double, double> Dots(const double* x, const double* c, const double* s,
                                                          std::size_t m) {
  using Vd = typename kw::core::DoubleVector<W>::type;
  Vd c0{}, c1{}, s0{}, s1{};
  std::size_t j = 0;
  for (; j + 2 * W <= m; j += 2 * W) {
    Vd x0, x1, v;
    std::memcpy(&x0, x + j, sizeof x0);
    std::memcpy(&x1, x + j + W, sizeof x1);
    std::memcpy(&v, c + j, sizeof v);
    c0 += x0 * v;
    std::memcpy(&v, c + j + W, sizeof v);
    c1 += x1 * v;
    std::memcpy(&v, s + j, sizeof v);
    s0 += x0 * v;
    std::memcpy(&v, s + j + W, sizeof v);
    s1 += x1 * v;
  }
  double sumC = 0.0, sumS = 0.0;
  c0 += c1;
  s0 += s1;
  if constexpr (W == 1) {
    sumC = c0;
    sumS = s0;
  } else {
    for (int l = 0; l < W; ++l) {
      sumC += c0[l];
      sumS += s0[l];
    }
  }
  for (; j < m; ++j) {
    sumC += x[j] * c[j];
    sumS += x[j] * s[j];
  }
  return {sumC, sumS};
}

template <int W>
inline bool Coefficients(std::vector<float>& sineOut, std::vector<float>& cosineOut, float f0, float highest,
                         int k, const std::vector<float>& values, const std::vector<float>& times) {
  const std::size_t n = values.size();
  if (n == 0 || k < 0 || static_cast<std::size_t>(k) > n / 2 + 1 || times.size() < n) return false;
  sineOut.assign(static_cast<std::size_t>(k), 0.0f);
  cosineOut.assign(static_cast<std::size_t>(k), 0.0f);
  const double scale = 2.0 / static_cast<double>(n);
  std::vector<double>& angles = ThreadAngles();
  angles.resize(n);
  const double omega = 2.0 * std::numbers::pi * static_cast<double>(f0);
  for (std::size_t j = 0; j < n; ++j) angles[j] = static_cast<double>(times[j]) * omega;
  RotationSteps& steps = ThreadSteps(0);
  steps.For(angles);
  // Harmonics above the highest frequency keep 0; none is computed past the last one wanted.
  auto isWanted = [&](int i) { return highest >= f0 * static_cast<float>(i); };
  int wanted = k;
  while (wanted > 0 && !isWanted(wanted - 1)) --wanted;
  thread_local std::vector<double> sumCos, sumSin;
  sumCos.assign(static_cast<std::size_t>(wanted), 0.0);
  sumSin.assign(static_cast<std::size_t>(wanted), 0.0);
  double c[kBlock], s[kBlock], x[kBlock];
  for (std::size_t j0 = 0; j0 < n; j0 += kBlock) {
    const std::size_t m = std::min(kBlock, n - j0);
    for (std::size_t j = 0; j < m; ++j) {
      c[j] = 1.0;
      s[j] = 0.0;
      x[j] = values[j0 + j];
    }
    for (int i = 0; i < wanted; ++i) {
      if (i > 0) Advance(c, s, steps.cosines.data() + j0, steps.sines.data() + j0, m);
      if (!isWanted(i)) continue;
      const auto [dotCos, dotSin] = Dots<W>(x, c, s, m);
      sumCos[static_cast<std::size_t>(i)] += dotCos;
      sumSin[static_cast<std::size_t>(i)] += dotSin;
    }
  }
  for (int i = 0; i < wanted; ++i) {
    cosineOut[static_cast<std::size_t>(i)] = static_cast<float>(scale * sumCos[static_cast<std::size_t>(i)]);
    sineOut[static_cast<std::size_t>(i)] = static_cast<float>(scale * sumSin[static_cast<std::size_t>(i)]);
  }
  return true;
}

bool CoefficientsPortable(std::vector<float>& sineOut, std::vector<float>& cosineOut, float f0, float highest,
                          int k, const std::vector<float>& values, const std::vector<float>& times) {
  return Coefficients<2>(sineOut, cosineOut, f0, highest, k, values, times);
}

#if KW_SIMD_TARGETS
KW_TARGET_AVX2 bool CoefficientsAvx2(std::vector<float>& sineOut, std::vector<float>& cosineOut, float f0,
                                     float highest, int k, const std::vector<float>& values,
                                     const std::vector<float>& times) {
  return Coefficients<4>(sineOut, cosineOut, f0, highest, k, values, times);
}
KW_TARGET_AVX512 bool CoefficientsAvx512(std::vector<float>& sineOut, std::vector<float>& cosineOut, float f0,
                                         float highest, int k, const std::vector<float>& values,
                                         const std::vector<float>& times) {
  return Coefficients<8>(sineOut, cosineOut, f0, highest, k, values, times);
}
#endif

}  // namespace

bool FourierCoefficients(std::vector<float>& sineOut, std::vector<float>& cosineOut, float f0, float highest,
                         int k, const std::vector<float>& values, const std::vector<float>& times) {
  KW_SIMD_DISPATCH(Coefficients, sineOut, cosineOut, f0, highest, k, values, times);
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

namespace {

inline bool SeriesSignal(int k, float f0, float rate, float start, float end, const std::vector<float>& b,
                         const std::vector<float>& a, std::vector<float>& out) {
  out.clear();
  if (k < 1 || a.size() < static_cast<std::size_t>(k) || b.size() < static_cast<std::size_t>(k)) return false;
  if (!(rate > 0.0f) || !(end >= start)) return false;
  const float step = 1.0f / rate;
  thread_local std::vector<float> times;
  times.clear();
  for (float t = start; t <= end; t += step) {
    times.push_back(t);
    if (t + step == t) break;
  }
  // The series at every time, the harmonics advanced together by rotation. The times summed in
  // single precision give the number of samples; each angle is taken at start + j / rate exactly,
  // so that the phase does not drift with the rounding of the sum.
  std::vector<double>& angles = ThreadAngles();
  angles.resize(times.size());
  const double omega = 2.0 * std::numbers::pi * static_cast<double>(f0);
  const double period = 1.0 / static_cast<double>(rate);
  for (std::size_t j = 0; j < times.size(); ++j)
    angles[j] = (static_cast<double>(start) + static_cast<double>(j) * period) * omega;
  RotationSteps& steps = ThreadSteps(1);
  steps.For(angles);
  out.resize(times.size());
  double c[kBlock], s[kBlock], sums[kBlock];
  for (std::size_t j0 = 0; j0 < times.size(); j0 += kBlock) {
    const std::size_t m = std::min(kBlock, times.size() - j0);
    for (std::size_t j = 0; j < m; ++j) {
      c[j] = 1.0;
      s[j] = 0.0;
      sums[j] = static_cast<double>(a[0]);
    }
    for (int i = 1; i < k; ++i) {
      Advance(c, s, steps.cosines.data() + j0, steps.sines.data() + j0, m);
      const double ai = a[static_cast<std::size_t>(i)], bi = b[static_cast<std::size_t>(i)];
      for (std::size_t j = 0; j < m; ++j) sums[j] += ai * c[j] + bi * s[j];
    }
    for (std::size_t j = 0; j < m; ++j)
      out[j0 + j] = times[j0 + j] < 0.0f ? kMissing : static_cast<float>(sums[j]);
  }
  return !out.empty();
}

bool SeriesSignalPortable(int k, float f0, float rate, float start, float end, const std::vector<float>& b,
                          const std::vector<float>& a, std::vector<float>& out) {
  return SeriesSignal(k, f0, rate, start, end, b, a, out);
}

#if KW_SIMD_TARGETS
KW_TARGET_AVX2 bool SeriesSignalAvx2(int k, float f0, float rate, float start, float end,
                                     const std::vector<float>& b, const std::vector<float>& a,
                                     std::vector<float>& out) {
  return SeriesSignal(k, f0, rate, start, end, b, a, out);
}
KW_TARGET_AVX512 bool SeriesSignalAvx512(int k, float f0, float rate, float start, float end,
                                         const std::vector<float>& b, const std::vector<float>& a,
                                         std::vector<float>& out) {
  return SeriesSignal(k, f0, rate, start, end, b, a, out);
}
#endif

}  // namespace

bool FourierSeriesSignal(int k, float f0, float rate, float start, float end, const std::vector<float>& b,
                         const std::vector<float>& a, std::vector<float>& out) {
  KW_SIMD_DISPATCH(SeriesSignal, k, f0, rate, start, end, b, a, out);
}
