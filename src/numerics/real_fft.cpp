#include "numerics/real_fft.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "core/simd_level.h"

namespace kw::numerics {
namespace {

using Size = std::size_t;

// The tables of one length n (m = n / 2 complex points), kept per thread: a filter transforms many
// runs of one length.
struct RealFftTables {
  int n = 0;
  std::vector<unsigned> reversed;            // bit reversal of log2 m bits
  std::vector<float> stageCos, stageSin;     // [h + j] = exp(-i pi j / h), h = 1, 2, 4, ... m / 2
  std::vector<float> splitCos, splitSin;     // [k] = exp(-2 pi i k / n), k = 0 .. m
  std::vector<float> workRe, workIm;         // the complex series, m values each

  void For(int size) {
    if (size == n) return;
    n = size;
    const Size m = static_cast<Size>(n / 2);
    int bits = 0;
    while ((Size{1} << bits) < m) ++bits;
    reversed.assign(m, 0u);
    for (Size i = 1; i < m; ++i) reversed[i] = (reversed[i >> 1] >> 1) | ((i & 1u) ? 1u << (bits - 1) : 0u);
    stageCos.assign(std::max<Size>(m, 2), 1.0f);
    stageSin.assign(std::max<Size>(m, 2), 0.0f);
    for (Size h = 1; h < m; h <<= 1)
      for (Size j = 0; j < h; ++j) {
        const double angle = -std::numbers::pi * static_cast<double>(j) / static_cast<double>(h);
        stageCos[h + j] = static_cast<float>(std::cos(angle));
        stageSin[h + j] = static_cast<float>(std::sin(angle));
      }
    splitCos.resize(m + 1);
    splitSin.resize(m + 1);
    for (Size k = 0; k <= m; ++k) {
      const double angle = -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
      splitCos[k] = static_cast<float>(std::cos(angle));
      splitSin[k] = static_cast<float>(std::sin(angle));
    }
    workRe.resize(m);
    workIm.resize(m);
  }
};

RealFftTables& Tables(int n) {
  thread_local RealFftTables tables;
  tables.For(n);
  return tables;
}

// The transform of two points: both orders are the same.
inline void TwoPoints(float* re, float* im) {
  const float r = re[0] - re[1], i = im[0] - im[1];
  re[0] += re[1], im[0] += im[1];
  re[1] = r, im[1] = i;
}

// The forward complex transform of m points in natural order, in place (re, im), leaving the spectrum
// in bit-reversed order (decimation in frequency). The last two stages need no product and run as one
// radix-4 pass; the others run their butterflies over contiguous lanes.
inline void FrequencyStages(float* __restrict re, float* __restrict im, Size m, const RealFftTables& t) {
  for (Size h = m / 2; h >= 4; h >>= 1) {
    const float* __restrict wr = t.stageCos.data() + h;
    const float* __restrict wi = t.stageSin.data() + h;
    for (Size start = 0; start < m; start += 2 * h) {
      float* __restrict ar = re + start;
      float* __restrict ai = im + start;
      float* __restrict br = re + start + h;
      float* __restrict bi = im + start + h;
      for (Size j = 0; j < h; ++j) {
        const float dr = ar[j] - br[j], di = ai[j] - bi[j];
        ar[j] += br[j];
        ai[j] += bi[j];
        br[j] = dr * wr[j] - di * wi[j];
        bi[j] = dr * wi[j] + di * wr[j];
      }
    }
  }
  if (m == 2) return TwoPoints(re, im);
  for (Size s = 0; s < m; s += 4) {
    // Half 2: exp(0) for the first pair, -i for the second; then half 1.
    const float r0 = re[s] + re[s + 2], i0 = im[s] + im[s + 2];
    const float r2 = re[s] - re[s + 2], i2 = im[s] - im[s + 2];
    const float r1 = re[s + 1] + re[s + 3], i1 = im[s + 1] + im[s + 3];
    const float r3 = im[s + 1] - im[s + 3], i3 = re[s + 3] - re[s + 1];
    re[s] = r0 + r1, im[s] = i0 + i1;
    re[s + 1] = r0 - r1, im[s + 1] = i0 - i1;
    re[s + 2] = r2 + r3, im[s + 2] = i2 + i3;
    re[s + 3] = r2 - r3, im[s + 3] = i2 - i3;
  }
}

// The forward complex transform of m points in bit-reversed order, in place, leaving the spectrum in
// natural order (decimation in time); the inverse is the same call with the two arrays exchanged.
inline void TimeStages(float* __restrict re, float* __restrict im, Size m, const RealFftTables& t) {
  if (m == 2) return TwoPoints(re, im);
  for (Size s = 0; s < m; s += 4) {
    const float r0 = re[s] + re[s + 1], i0 = im[s] + im[s + 1];
    const float r1 = re[s] - re[s + 1], i1 = im[s] - im[s + 1];
    const float r2 = re[s + 2] + re[s + 3], i2 = im[s + 2] + im[s + 3];
    const float r3 = re[s + 2] - re[s + 3], i3 = im[s + 2] - im[s + 3];
    // The second stage: exp(0) for the first pair, exp(-i pi / 2) = -i for the second.
    re[s] = r0 + r2, im[s] = i0 + i2;
    re[s + 2] = r0 - r2, im[s + 2] = i0 - i2;
    re[s + 1] = r1 + i3, im[s + 1] = i1 - r3;
    re[s + 3] = r1 - i3, im[s + 3] = i1 + r3;
  }
  for (Size h = 4; h < m; h <<= 1) {
    const float* __restrict wr = t.stageCos.data() + h;
    const float* __restrict wi = t.stageSin.data() + h;
    for (Size start = 0; start < m; start += 2 * h) {
      float* __restrict ar = re + start;
      float* __restrict ai = im + start;
      float* __restrict br = re + start + h;
      float* __restrict bi = im + start + h;
      for (Size j = 0; j < h; ++j) {
        const float tr = wr[j] * br[j] - wi[j] * bi[j];
        const float ti = wr[j] * bi[j] + wi[j] * br[j];
        br[j] = ar[j] - tr;
        bi[j] = ai[j] - ti;
        ar[j] += tr;
        ai[j] += ti;
      }
    }
  }
}

struct Complex {
  float re, im;
};

// X[k] = E + W^k O with E = (Z[k] + conj Z[m-k]) / 2 and O = -i (Z[k] - conj Z[m-k]) / 2, for
// 0 < k < m; z is Z[k], w Z[m-k].
inline Complex SplitBin(Complex z, Complex w, float wc, float ws) {
  const float er = 0.5f * (z.re + w.re), ei = 0.5f * (z.im - w.im);
  const float orr = 0.5f * (z.im + w.im), oi = -0.5f * (z.re - w.re);
  return {er + wc * orr - ws * oi, ei + wc * oi + ws * orr};
}

// The inverse of SplitBin: Z[k] = E + i O with E = (X[k] + conj X[m-k]) / 2 and
// O = (X[k] - conj X[m-k]) W^-k / 2; x is X[k], y X[m-k].
inline Complex JoinBin(Complex x, Complex y, float wc, float ws) {
  const float er = 0.5f * (x.re + y.re), ei = 0.5f * (x.im - y.im);
  const float dr = 0.5f * (x.re - y.re), di = 0.5f * (x.im + y.im);
  const float orr = dr * wc + di * ws, oi = di * wc - dr * ws;
  return {er - oi, ei + orr};
}

// Real x (n values) into the complex series of its even and odd samples.
inline void Deinterleave(const float* __restrict x, Size m, float* __restrict zr, float* __restrict zi) {
  for (Size j = 0; j < m; ++j) {
    zr[j] = x[2 * j];
    zi[j] = x[2 * j + 1];
  }
}

inline void Interleave(const float* __restrict zr, const float* __restrict zi, Size m, float scale,
                       float* __restrict x) {
  for (Size j = 0; j < m; ++j) {
    x[2 * j] = zr[j] * scale;
    x[2 * j + 1] = zi[j] * scale;
  }
}

// x (n reals) into the half spectrum re, im (m + 1 values).
inline void Forward(const float* __restrict x, Size n, float* __restrict re, float* __restrict im,
                    RealFftTables& t) {
  const Size m = n / 2;
  float* zr = t.workRe.data();
  float* zi = t.workIm.data();
  Deinterleave(x, m, zr, zi);
  FrequencyStages(zr, zi, m, t);
  const unsigned* reversed = t.reversed.data();  // Z[k] is at reversed[k]
  re[0] = zr[0] + zi[0];
  im[0] = 0.0f;
  re[m] = zr[0] - zi[0];
  im[m] = 0.0f;
  for (Size k = 1; k < m; ++k) {
    const Size a = reversed[k], b = reversed[m - k];
    const Complex bin = SplitBin({zr[a], zi[a]}, {zr[b], zi[b]}, t.splitCos[k], t.splitSin[k]);
    re[k] = bin.re;
    im[k] = bin.im;
  }
}

// The half spectrum re, im (m + 1 values) into x (n reals), scaled by 1 / n overall.
inline void Inverse(const float* __restrict re, const float* __restrict im, Size n, float* __restrict x,
                    RealFftTables& t) {
  const Size m = n / 2;
  float* zr = t.workRe.data();
  float* zi = t.workIm.data();
  const unsigned* reversed = t.reversed.data();
  zr[0] = 0.5f * (re[0] + re[m]);
  zi[0] = 0.5f * (re[0] - re[m]);
  for (Size k = 1; k < m; ++k) {
    const Complex z = JoinBin({re[k], im[k]}, {re[m - k], im[m - k]}, t.splitCos[k], t.splitSin[k]);
    zr[reversed[k]] = z.re;
    zi[reversed[k]] = z.im;
  }
  TimeStages(zi, zr, m, t);  // exchanged: the inverse transform, m times too large
  Interleave(zr, zi, m, 1.0f / static_cast<float>(m), x);
}

// Forwards, the mask, backwards: the spectrum stays in bit-reversed order between the two transforms,
// and each pair of bins k, m - k is split, masked and joined again in its place.
inline void BandFilter(float* x, Size n, Size firstBin, bool lowPass, RealFftTables& t) {
  const Size m = n / 2;
  float* zr = t.workRe.data();
  float* zi = t.workIm.data();
  Deinterleave(x, m, zr, zi);
  FrequencyStages(zr, zi, m, t);
  const unsigned* reversed = t.reversed.data();
  auto kept = [&](Size k) { return (k < firstBin) == lowPass; };
  {
    const float low = kept(0) ? zr[0] + zi[0] : 0.0f, high = kept(m) ? zr[0] - zi[0] : 0.0f;
    zr[0] = 0.5f * (low + high);
    zi[0] = 0.5f * (low - high);
  }
  for (Size k = 1; k <= m / 2; ++k) {
    const Size a = reversed[k], b = reversed[m - k];
    const Complex z = {zr[a], zi[a]}, w = {zr[b], zi[b]};
    Complex x1 = SplitBin(z, w, t.splitCos[k], t.splitSin[k]);
    Complex x2 = SplitBin(w, z, t.splitCos[m - k], t.splitSin[m - k]);
    if (!kept(k)) x1 = {0.0f, 0.0f};
    if (!kept(m - k)) x2 = {0.0f, 0.0f};
    const Complex z1 = JoinBin(x1, x2, t.splitCos[k], t.splitSin[k]);
    const Complex z2 = JoinBin(x2, x1, t.splitCos[m - k], t.splitSin[m - k]);
    zr[a] = z1.re, zi[a] = z1.im;
    zr[b] = z2.re, zi[b] = z2.im;
  }
  TimeStages(zi, zr, m, t);
  Interleave(zr, zi, m, 1.0f / static_cast<float>(m), x);
}

void ForwardPortable(const float* x, Size n, float* re, float* im, RealFftTables& t) {
  Forward(x, n, re, im, t);
}
void InversePortable(const float* re, const float* im, Size n, float* x, RealFftTables& t) {
  Inverse(re, im, n, x, t);
}
void BandFilterPortable(float* x, Size n, Size firstBin, bool lowPass, RealFftTables& t) {
  BandFilter(x, n, firstBin, lowPass, t);
}

#if KW_SIMD_TARGETS
KW_TARGET_AVX2 void ForwardAvx2(const float* x, Size n, float* re, float* im, RealFftTables& t) {
  Forward(x, n, re, im, t);
}
KW_TARGET_AVX2 void InverseAvx2(const float* re, const float* im, Size n, float* x, RealFftTables& t) {
  Inverse(re, im, n, x, t);
}
KW_TARGET_AVX2 void BandFilterAvx2(float* x, Size n, Size firstBin, bool lowPass, RealFftTables& t) {
  BandFilter(x, n, firstBin, lowPass, t);
}
KW_TARGET_AVX512 void ForwardAvx512(const float* x, Size n, float* re, float* im, RealFftTables& t) {
  Forward(x, n, re, im, t);
}
KW_TARGET_AVX512 void InverseAvx512(const float* re, const float* im, Size n, float* x, RealFftTables& t) {
  Inverse(re, im, n, x, t);
}
KW_TARGET_AVX512 void BandFilterAvx512(float* x, Size n, Size firstBin, bool lowPass, RealFftTables& t) {
  BandFilter(x, n, firstBin, lowPass, t);
}
#endif

bool UsableLength(int n) {
  return n >= 4 && (n & (n - 1)) == 0;
}

}  // namespace

void RealFftForward(const float* x, int n, float* re, float* im) {
  if (!UsableLength(n)) return;
  RealFftTables& t = Tables(n);
  const Size size = static_cast<Size>(n);
  KW_SIMD_DISPATCH(Forward, x, size, re, im, t);
}

void RealFftInverse(const float* re, const float* im, int n, float* x) {
  if (!UsableLength(n)) return;
  RealFftTables& t = Tables(n);
  const Size size = static_cast<Size>(n);
  KW_SIMD_DISPATCH(Inverse, re, im, size, x, t);
}

void RealFftBandFilter(float* x, int n, int firstBin, bool lowPass) {
  if (!UsableLength(n)) return;
  RealFftTables& t = Tables(n);
  const Size size = static_cast<Size>(n), first = static_cast<Size>(std::max(firstBin, 0));
  KW_SIMD_DISPATCH(BandFilter, x, size, first, lowPass, t);
}

}  // namespace kw::numerics
