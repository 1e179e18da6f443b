#include "numerics/fourier.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <cmath>
#include <limits>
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
  KW_SIMD_DISPATCH(kw::core::SimdKernel::FourierCoefficients, Coefficients, sineOut, cosineOut, f0, highest, k, values,
                   times);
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

// ---- Sums over evenly spaced samples ----

// A complex number of the chirp transform, multiplied without the library's checks for infinities.
struct Cplx {
  double re = 0.0, im = 0.0;
};
inline Cplx MulComplex(Cplx a, Cplx b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// The complex FFT of a power-of-two length in double precision, in place; the tables of the last
// length used are kept.
struct ComplexFft {
  std::size_t size = 0;
  std::vector<Cplx> twiddles;  // exp(-2 pi i m / size), m < size / 2
  std::vector<unsigned> reversed;

  void For(std::size_t length) {
    if (length == size) return;
    size = length;
    int bits = 0;
    while ((std::size_t{1} << bits) < size) ++bits;
    reversed.assign(size, 0u);
    for (std::size_t i = 1; i < size; ++i)
      reversed[i] = (reversed[i >> 1] >> 1) | ((i & 1u) ? 1u << (bits - 1) : 0u);
    twiddles.resize(size / 2);
    for (std::size_t m = 0; m < size / 2; ++m) {
      const double angle = -2.0 * std::numbers::pi * static_cast<double>(m) / static_cast<double>(size);
      twiddles[m] = {std::cos(angle), std::sin(angle)};
    }
  }

  // exp(-2 pi i j k / size) forwards, exp(+...) backwards (not divided by the size).
  void Run(Cplx* a, bool backwards) const {
    for (std::size_t i = 0; i < size; ++i)
      if (reversed[i] > i) std::swap(a[i], a[reversed[i]]);
    for (std::size_t half = 1; half < size; half <<= 1) {
      const std::size_t stride = size / (2 * half);
      for (std::size_t start = 0; start < size; start += 2 * half)
        for (std::size_t m = 0; m < half; ++m) {
          Cplx w = twiddles[m * stride];
          if (backwards) w.im = -w.im;
          const Cplx t = MulComplex(w, a[start + m + half]);
          const Cplx u = a[start + m];
          a[start + m] = {u.re + t.re, u.im + t.im};
          a[start + m + half] = {u.re - t.re, u.im - t.im};
        }
    }
  }
};

// out[k] = sum over j < n of in[j] exp(-i theta j k), k < m, by Bluestein's convolution: with
// j k = (j^2 + k^2 - (k - j)^2) / 2 the sum is a convolution with the chirp exp(i theta t^2 / 2),
// made by FFTs of a power of two at least n + m - 1. The chirp and its transform are kept for the
// next call with the same n, m and theta (the signals of a command share them).
struct ChirpTransform {
  std::size_t n = 0, m = 0;
  double theta = 0.0;
  ComplexFft fft;
  std::vector<Cplx> chirp;   // exp(-i theta j^2 / 2), j < max(n, m)
  std::vector<Cplx> kernel;  // the transform of exp(+i theta t^2 / 2), t from -(n - 1) to m - 1
  std::vector<Cplx> work;

  void For(std::size_t inputs, std::size_t outputs, double angle) {
    if (inputs == n && outputs == m && angle == theta && !kernel.empty()) return;
    n = inputs, m = outputs, theta = angle;
    std::size_t length = 2;
    while (length < n + m - 1) length <<= 1;
    fft.For(length);
    const std::size_t count = std::max(n, m);
    chirp.resize(count);
    // theta j^2 / 2 reduced by whole turns in extended precision: for long series the product is
    // far larger than a turn.
    constexpr long double kTurn = 2.0L * 3.141592653589793238462643383279502884L;
    for (std::size_t j = 0; j < count; ++j) {
      const long double jj = static_cast<long double>(j);
      const double a = static_cast<double>(std::fmod(static_cast<long double>(theta) * (0.5L * jj * jj), kTurn));
      chirp[j] = {std::cos(a), -std::sin(a)};
    }
    kernel.assign(length, Cplx{});
    for (std::size_t t = 0; t < m; ++t) kernel[t] = {chirp[t].re, -chirp[t].im};
    for (std::size_t t = 1; t < n; ++t) kernel[length - t] = {chirp[t].re, -chirp[t].im};
    fft.Run(kernel.data(), false);
  }

  void Run(const Cplx* in, Cplx* out) {
    const std::size_t length = fft.size;
    work.assign(length, Cplx{});
    for (std::size_t j = 0; j < n; ++j) work[j] = MulComplex(in[j], chirp[j]);
    fft.Run(work.data(), false);
    for (std::size_t i = 0; i < length; ++i) work[i] = MulComplex(work[i], kernel[i]);
    fft.Run(work.data(), true);
    const double scale = 1.0 / static_cast<double>(length);
    for (std::size_t k = 0; k < m; ++k) {
      const Cplx c = MulComplex(work[k], chirp[k]);
      out[k] = {c.re * scale, c.im * scale};
    }
  }
};

ChirpTransform& ThreadChirp() {
  thread_local ChirpTransform chirp;
  return chirp;
}

// The cost model of the choice: a recurrence step per sample and harmonic (`steps` of them) against
// the chirp transform's FFTs of a power of two at least inputs + outputs - 1, in units of the
// recurrence step (measured: bench/numerics/fourier_bench.cpp, where at 10,000 samples the two
// cost the same near 600 harmonics).
bool TransformCostsLess(double steps, std::size_t inputs, std::size_t outputs) {
  std::size_t length = 2, levels = 1;
  while (length < inputs + outputs - 1) length <<= 1, ++levels;
  return 12.0 * static_cast<double>(length) * static_cast<double>(levels) < steps;
}

// The recurrences run over W segments side by side, each at most this long: the error of a
// second-order recurrence grows with its length.
constexpr std::size_t kSegment = 4096;
// Harmonics per pass: their states stay in registers.
constexpr int kGroup = 4;

template <int W>
using Lanes = typename kw::core::DoubleVector<W>::type;

// s_j = x_j + 2 cos(w) s_{j-1} - s_{j-2} over the S interleaved samples (xi[j W + l], lane l) for G
// harmonics; last and beforeLast receive s_{S-1} and s_{S-2} of each, W lanes a harmonic.
template <int W, int G>
[[gnu::always_inline]] inline void Recur(const double* xi, std::size_t length, const double* twoCos,
                                         double* last, double* beforeLast) {
  Lanes<W> c[G], a[G], b[G];
  for (int g = 0; g < G; ++g) {
    c[g] = Lanes<W>{} + twoCos[g];
    a[g] = Lanes<W>{};
    b[g] = Lanes<W>{};
  }
  std::size_t j = 0;
  for (; j + 2 <= length; j += 2) {
    Lanes<W> x0, x1;
    std::memcpy(&x0, xi + j * W, sizeof x0);
    std::memcpy(&x1, xi + (j + 1) * W, sizeof x1);
    for (int g = 0; g < G; ++g) b[g] = c[g] * a[g] + (x0 - b[g]);
    for (int g = 0; g < G; ++g) a[g] = c[g] * b[g] + (x1 - a[g]);
  }
  if (j < length) {
    Lanes<W> x0;
    std::memcpy(&x0, xi + j * W, sizeof x0);
    for (int g = 0; g < G; ++g) {
      b[g] = c[g] * a[g] + (x0 - b[g]);
      std::memcpy(last + g * W, &b[g], sizeof b[g]);
      std::memcpy(beforeLast + g * W, &a[g], sizeof a[g]);
    }
    return;
  }
  for (int g = 0; g < G; ++g) {
    std::memcpy(last + g * W, &a[g], sizeof a[g]);
    std::memcpy(beforeLast + g * W, &b[g], sizeof b[g]);
  }
}

// The sums of x_j cos(i theta j) and x_j sin(i theta j) over the n samples, i < count, each
// segment's recurrence turned into its sum (Goertzel) and moved to the segment's place.
template <int W>
[[gnu::always_inline]] inline void SumsByRecurrences(const float* x, std::size_t n, double theta,
                                                     std::size_t count, double* sumCos, double* sumSin) {
  const std::size_t segment = std::min(kSegment, (n + W - 1) / W);
  thread_local std::vector<double> xi, twoCos, cosines, sines;
  xi.resize(segment * W);
  twoCos.resize(count);
  cosines.resize(count);
  sines.resize(count);
  for (std::size_t i = 1; i < count; ++i) {
    cosines[i] = std::cos(static_cast<double>(i) * theta);
    sines[i] = std::sin(static_cast<double>(i) * theta);
    twoCos[i] = 2.0 * cosines[i];
    sumCos[i] = sumSin[i] = 0.0;
  }
  // The zero frequency's sum: the samples added in W lanes, two vectors at a time.
  Lanes<W> constant0{}, constant1{};
  for (std::size_t tile = 0; tile < n; tile += segment * W) {
    for (std::size_t j = 0; j < segment; ++j)
      for (int l = 0; l < W; ++l) {
        const std::size_t at = tile + static_cast<std::size_t>(l) * segment + j;
        xi[j * W + static_cast<std::size_t>(l)] = at < n ? static_cast<double>(x[at]) : 0.0;
      }
    std::size_t j = 0;
    for (; j + 2 <= segment; j += 2) {
      Lanes<W> x0, x1;
      std::memcpy(&x0, xi.data() + j * W, sizeof x0);
      std::memcpy(&x1, xi.data() + (j + 1) * W, sizeof x1);
      constant0 += x0;
      constant1 += x1;
    }
    if (j < segment) {
      Lanes<W> x0;
      std::memcpy(&x0, xi.data() + j * W, sizeof x0);
      constant0 += x0;
    }
    for (std::size_t i0 = 1; i0 < count; i0 += kGroup) {
      const int group = static_cast<int>(std::min<std::size_t>(kGroup, count - i0));
      double last[kGroup * W], beforeLast[kGroup * W];
      switch (group) {
        case 4: Recur<W, 4>(xi.data(), segment, twoCos.data() + i0, last, beforeLast); break;
        case 3: Recur<W, 3>(xi.data(), segment, twoCos.data() + i0, last, beforeLast); break;
        case 2: Recur<W, 2>(xi.data(), segment, twoCos.data() + i0, last, beforeLast); break;
        default: Recur<W, 1>(xi.data(), segment, twoCos.data() + i0, last, beforeLast); break;
      }
      for (int g = 0; g < group; ++g) {
        const std::size_t i = i0 + static_cast<std::size_t>(g);
        for (int l = 0; l < W; ++l) {
          const std::size_t start = tile + static_cast<std::size_t>(l) * segment;
          if (start >= n) break;
          // sum over the segment of x exp(-i w j) = exp(-i w (S - 1)) (s_{S-1} - exp(-i w) s_{S-2}),
          // j from the segment's start, then moved by exp(-i w start).
          const double s1 = last[g * W + l], s2 = beforeLast[g * W + l];
          const double zr = s1 - cosines[i] * s2, zi = sines[i] * s2;
          const double phase = static_cast<double>(i) * theta * static_cast<double>(start + segment - 1);
          const double pc = std::cos(phase), ps = std::sin(phase);
          sumCos[i] += zr * pc + zi * ps;
          sumSin[i] -= zi * pc - zr * ps;
        }
      }
    }
  }
  double lanes[W];
  constant0 += constant1;
  std::memcpy(lanes, &constant0, sizeof lanes);
  sumCos[0] = 0.0;
  for (int l = 0; l < W; ++l) sumCos[0] += lanes[l];
  sumSin[0] = 0.0;
}

// acc[0 .. W) += sum.
template <int W>
[[gnu::always_inline]] inline void AddLanes(double* acc, const Lanes<W>& sum) {
  Lanes<W> v;
  std::memcpy(&v, acc, sizeof v);
  v += sum;
  std::memcpy(acc, &v, sizeof v);
}

// u_k = 2 cos(w) u_{k-1} - u_{k-2} for G harmonics over S interleaved outputs, each u_k added to
// acc; previous and beforePrevious hold u_{-1} and u_{-2} of each harmonic, G W values.
template <int W, int G>
[[gnu::always_inline]] inline void Oscillate(double* acc, std::size_t length, const double* twoCos,
                                             const double* previous, const double* beforePrevious) {
  Lanes<W> c[G], p[G], q[G];
  for (int g = 0; g < G; ++g) {
    c[g] = Lanes<W>{} + twoCos[g];
    std::memcpy(&p[g], previous + g * W, sizeof p[g]);
    std::memcpy(&q[g], beforePrevious + g * W, sizeof q[g]);
  }
  std::size_t j = 0;
  for (; j + 2 <= length; j += 2) {
    for (int g = 0; g < G; ++g) q[g] = c[g] * p[g] - q[g];
    Lanes<W> sum = q[0];
    for (int g = 1; g < G; ++g) sum += q[g];
    AddLanes<W>(acc + j * W, sum);
    for (int g = 0; g < G; ++g) p[g] = c[g] * q[g] - p[g];
    sum = p[0];
    for (int g = 1; g < G; ++g) sum += p[g];
    AddLanes<W>(acc + (j + 1) * W, sum);
  }
  if (j < length) {
    for (int g = 0; g < G; ++g) q[g] = c[g] * p[g] - q[g];
    Lanes<W> sum = q[0];
    for (int g = 1; g < G; ++g) sum += q[g];
    AddLanes<W>(acc + j * W, sum);
  }
}

// out[k] = a[0] + sum over 1 <= i < k of a[i] cos(i (alpha + k theta)) + b[i] sin(i (alpha + k theta)).
template <int W>
[[gnu::always_inline]] inline void SeriesByRecurrences(const float* a, const float* b, std::size_t count,
                                                       double alpha, double theta, std::size_t outputs,
                                                       double* out) {
  const std::size_t segment = std::min(kSegment, (outputs + W - 1) / W);
  thread_local std::vector<double> acc, twoCos;
  acc.resize(segment * W);
  twoCos.resize(std::max<std::size_t>(count, 1));
  for (std::size_t i = 1; i < count; ++i) twoCos[i] = 2.0 * std::cos(static_cast<double>(i) * theta);
  for (std::size_t tile = 0; tile < outputs; tile += segment * W) {
    std::fill(acc.begin(), acc.end(), static_cast<double>(a[0]));
    for (std::size_t i0 = 1; i0 < count; i0 += kGroup) {
      const int group = static_cast<int>(std::min<std::size_t>(kGroup, count - i0));
      double previous[kGroup * W], beforePrevious[kGroup * W];
      for (int g = 0; g < group; ++g) {
        const double i = static_cast<double>(i0 + static_cast<std::size_t>(g));
        const double ai = a[i0 + static_cast<std::size_t>(g)], bi = b[i0 + static_cast<std::size_t>(g)];
        for (int l = 0; l < W; ++l) {
          const double k0 = static_cast<double>(tile + static_cast<std::size_t>(l) * segment);
          const double at1 = i * (alpha + (k0 - 1.0) * theta), at2 = i * (alpha + (k0 - 2.0) * theta);
          previous[g * W + l] = ai * std::cos(at1) + bi * std::sin(at1);
          beforePrevious[g * W + l] = ai * std::cos(at2) + bi * std::sin(at2);
        }
      }
      switch (group) {
        case 4: Oscillate<W, 4>(acc.data(), segment, twoCos.data() + i0, previous, beforePrevious); break;
        case 3: Oscillate<W, 3>(acc.data(), segment, twoCos.data() + i0, previous, beforePrevious); break;
        case 2: Oscillate<W, 2>(acc.data(), segment, twoCos.data() + i0, previous, beforePrevious); break;
        default: Oscillate<W, 1>(acc.data(), segment, twoCos.data() + i0, previous, beforePrevious); break;
      }
    }
    // Lane l's segment starts at tile + l segment; the last tile's segments may end early.
    std::size_t lengths[W];
    for (int l = 0; l < W; ++l) {
      const std::size_t begin = tile + static_cast<std::size_t>(l) * segment;
      lengths[l] = begin < outputs ? std::min(segment, outputs - begin) : 0;
    }
    if (lengths[W - 1] == segment) {
      for (std::size_t j = 0; j < segment; ++j)
        for (int l = 0; l < W; ++l)
          out[tile + static_cast<std::size_t>(l) * segment + j] = acc[j * W + static_cast<std::size_t>(l)];
    } else {
      for (int l = 0; l < W; ++l)
        for (std::size_t j = 0; j < lengths[l]; ++j)
          out[tile + static_cast<std::size_t>(l) * segment + j] = acc[j * W + static_cast<std::size_t>(l)];
    }
  }
}

void SumsByRecurrencesPortable(const float* x, std::size_t n, double theta, std::size_t count, double* sumCos,
                               double* sumSin) {
  SumsByRecurrences<2>(x, n, theta, count, sumCos, sumSin);
}
void SeriesByRecurrencesPortable(const float* a, const float* b, std::size_t count, double alpha, double theta,
                                 std::size_t outputs, double* out) {
  SeriesByRecurrences<2>(a, b, count, alpha, theta, outputs, out);
}
#if KW_SIMD_TARGETS
KW_TARGET_AVX2 void SumsByRecurrencesAvx2(const float* x, std::size_t n, double theta, std::size_t count,
                                          double* sumCos, double* sumSin) {
  SumsByRecurrences<4>(x, n, theta, count, sumCos, sumSin);
}
KW_TARGET_AVX2 void SeriesByRecurrencesAvx2(const float* a, const float* b, std::size_t count, double alpha,
                                            double theta, std::size_t outputs, double* out) {
  SeriesByRecurrences<4>(a, b, count, alpha, theta, outputs, out);
}
KW_TARGET_AVX512 void SumsByRecurrencesAvx512(const float* x, std::size_t n, double theta, std::size_t count,
                                              double* sumCos, double* sumSin) {
  SumsByRecurrences<8>(x, n, theta, count, sumCos, sumSin);
}
KW_TARGET_AVX512 void SeriesByRecurrencesAvx512(const float* a, const float* b, std::size_t count, double alpha,
                                                double theta, std::size_t outputs, double* out) {
  SeriesByRecurrences<8>(a, b, count, alpha, theta, outputs, out);
}
#endif

void EvenlySpacedSums(const float* x, std::size_t n, double theta, std::size_t count, double* sumCos, double* sumSin) {
  KW_SIMD_DISPATCH(kw::core::SimdKernel::FourierSums, SumsByRecurrences, x, n, theta, count, sumCos, sumSin);
}
void EvenlySpacedSeries(const float* a, const float* b, std::size_t count, double alpha, double theta, std::size_t outputs,
            double* out) {
  KW_SIMD_DISPATCH(kw::core::SimdKernel::FourierSums, SeriesByRecurrences, a, b, count, alpha, theta, outputs, out);
}

// The number of times t = start, then t += step in single precision while t <= end (ending early
// where a step no longer changes t), and in `negatives` how many of them, the first ones, lie below
// 0. Within a binade a step that is not a tie adds the same amount every time: such runs are
// counted at once rather than summed one by one.
std::size_t CountSeriesTimes(float start, float end, float step, std::size_t& negatives) {
  std::size_t count = 0;
  negatives = 0;
  float t = start;
  while (t <= end) {
    ++count;
    if (t < 0.0f) ++negatives;
    const float next = t + step;
    if (next == t) break;
    if (t >= std::numeric_limits<float>::min() && t < std::numeric_limits<float>::max()) {
      int exponent = 0;
      std::frexp(t, &exponent);
      const double top = std::ldexp(1.0, exponent), ulp = std::ldexp(1.0, exponent - 24);
      const double added = static_cast<double>(next) - static_cast<double>(t);
      const double rest = static_cast<double>(step) - added;
      if (static_cast<double>(next) < top && 2.0 * std::fabs(rest) != ulp) {
        // t + i added for i = 1 .. jumps are the next times: each sum stays below the binade's top.
        const double room = (top - ulp - static_cast<double>(step) - static_cast<double>(t)) / added;
        double jumps = std::min(std::floor(room), std::floor((static_cast<double>(end) - t) / added));
        while (jumps > 0.0 && static_cast<double>(t) + jumps * added > static_cast<double>(end)) jumps -= 1.0;
        if (jumps >= 2.0) {
          count += static_cast<std::size_t>(jumps) - 1;
          t = static_cast<float>(static_cast<double>(t) + jumps * added);
          continue;
        }
      }
    }
    t = next;
  }
  return count;
}

// Whether the sums of `length` terms for each of `harmonics` go through the transform from
// `inputs` values to `outputs` values.
bool UseTransform(FourierSums method, std::size_t length, std::size_t harmonics, std::size_t inputs,
                  std::size_t outputs) {
  if (method == FourierSums::Automatic)
    return TransformCostsLess(static_cast<double>(length) * static_cast<double>(harmonics), inputs, outputs);
  return method == FourierSums::Transform;
}

}  // namespace

bool EvenlySpacedTimes(const std::vector<float>& times, double& step) {
  if (times.size() < 2 || times[0] != 0.0f) return false;
  step = static_cast<double>(times.back()) / static_cast<double>(times.size() - 1);
  if (!(step > 0.0)) return false;
  // A tenth of a step: a skipped or repeated frame is a whole step away, while the times of a long
  // trial, taken from its start, round by more than the samples' own precision.
  for (std::size_t j = 1; j < times.size(); ++j)
    if (!(std::fabs(static_cast<double>(times[j]) - static_cast<double>(j) * step) <= 0.1 * step)) return false;
  return true;
}

bool FourierCoefficientsEvenlySpaced(std::vector<float>& sineOut, std::vector<float>& cosineOut, float f0,
                                     float highest, int k, const std::vector<float>& values, double step,
                                     FourierSums method) {
  const std::size_t n = values.size();
  if (n == 0 || k < 0 || static_cast<std::size_t>(k) > n / 2 + 1) return false;
  sineOut.assign(static_cast<std::size_t>(k), 0.0f);
  cosineOut.assign(static_cast<std::size_t>(k), 0.0f);
  // Harmonics above the highest frequency keep 0; none is computed past the last one wanted.
  auto isWanted = [&](int i) { return highest >= f0 * static_cast<float>(i); };
  int wanted = k;
  while (wanted > 0 && !isWanted(wanted - 1)) --wanted;
  if (wanted == 0) return true;
  const std::size_t count = static_cast<std::size_t>(wanted);
  const double theta = 2.0 * std::numbers::pi * static_cast<double>(f0) * step;
  thread_local std::vector<double> sumCos, sumSin;
  sumCos.assign(count, 0.0);
  sumSin.assign(count, 0.0);
  if (UseTransform(method, n, count, n, count)) {
    thread_local std::vector<Cplx> in, out;
    in.resize(n);
    out.resize(count);
    for (std::size_t j = 0; j < n; ++j) in[j] = {static_cast<double>(values[j]), 0.0};
    ChirpTransform& chirp = ThreadChirp();
    chirp.For(n, count, theta);
    chirp.Run(in.data(), out.data());
    for (std::size_t i = 0; i < count; ++i) {
      sumCos[i] = out[i].re;
      sumSin[i] = -out[i].im;
    }
  } else {
    EvenlySpacedSums(values.data(), n, theta, count, sumCos.data(), sumSin.data());
  }
  const double scale = 2.0 / static_cast<double>(n);
  for (int i = 0; i < wanted; ++i) {
    if (!isWanted(i)) continue;
    cosineOut[static_cast<std::size_t>(i)] = static_cast<float>(scale * sumCos[static_cast<std::size_t>(i)]);
    sineOut[static_cast<std::size_t>(i)] = static_cast<float>(scale * sumSin[static_cast<std::size_t>(i)]);
  }
  return true;
}

bool FourierSeriesSignal(int k, float f0, float rate, float start, float end, const std::vector<float>& b,
                         const std::vector<float>& a, std::vector<float>& out, FourierSums method) {
  out.clear();
  if (k < 1 || a.size() < static_cast<std::size_t>(k) || b.size() < static_cast<std::size_t>(k)) return false;
  if (!(rate > 0.0f) || !(end >= start)) return false;
  std::size_t negatives = 0;
  const std::size_t outputs = CountSeriesTimes(start, end, 1.0f / rate, negatives);
  const std::size_t count = static_cast<std::size_t>(k);
  const double omega = 2.0 * std::numbers::pi * static_cast<double>(f0);
  const double alpha = omega * static_cast<double>(start);
  const double theta = omega / static_cast<double>(rate);
  thread_local std::vector<double> values;
  values.resize(outputs);
  if (UseTransform(method, outputs, count, count, outputs)) {
    // y_k = Re sum over i of (a_i - i b_i) exp(i i alpha) exp(i i k theta), a_0 alone for i = 0.
    thread_local std::vector<Cplx> in, sums;
    in.resize(count);
    sums.resize(outputs);
    in[0] = {static_cast<double>(a[0]), 0.0};
    for (std::size_t i = 1; i < count; ++i) {
      const double phase = static_cast<double>(i) * alpha;
      in[i] = MulComplex({static_cast<double>(a[i]), -static_cast<double>(b[i])}, {std::cos(phase), std::sin(phase)});
    }
    ChirpTransform& chirp = ThreadChirp();
    chirp.For(count, outputs, -theta);
    chirp.Run(in.data(), sums.data());
    for (std::size_t j = 0; j < outputs; ++j) values[j] = sums[j].re;
  } else {
    EvenlySpacedSeries(a.data(), b.data(), count, alpha, theta, outputs, values.data());
  }
  out.resize(outputs);
  for (std::size_t j = 0; j < outputs; ++j) out[j] = static_cast<float>(values[j]);
  std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(negatives), kMissing);
  return !out.empty();
}
