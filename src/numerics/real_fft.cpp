#include "numerics/real_fft.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <vector>

#include "core/simd_level.h"

#if KW_SIMD_TARGETS
#include <immintrin.h>
#endif

namespace kw::numerics {
namespace {

using Size = std::size_t;

struct Complex {
  float re, im;
};

// The tables of one length n (m = n / 2 complex points), kept per thread: a filter transforms many
// runs of one length.
struct RealFftTables {
  int n = 0;
  std::vector<unsigned> reversed;            // bit reversal of log2 m bits
  std::vector<float> stageCos, stageSin;     // [h + j] = exp(-i pi j / h), h = 1, 2, 4, ... m / 2
  std::vector<float> splitCos, splitSin;     // [k] = exp(-2 pi i k / n), k = 0 .. m
  std::vector<float> workRe, workIm;         // the complex series, m values each
  std::vector<Complex> pairs;                // a band filter's bins that change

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

// The four-point pass of the frequency stages (their last two, which need no product) over points
// [from, m): half 2 with exp(0) for the first pair and -i for the second, then half 1.
inline void FrequencyFours(float* __restrict re, float* __restrict im, Size from, Size m) {
  for (Size s = from; s < m; s += 4) {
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

// The four-point pass of the time stages (their first two) over points [from, m).
inline void TimeFours(float* __restrict re, float* __restrict im, Size from, Size m) {
  for (Size s = from; s < m; s += 4) {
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
}

#if KW_SIMD_TARGETS
// The four-point passes eight points at a time, with the pairs exchanged inside each group of four
// by permutations: compiled for AVX2 and called only from its entry points, where they are inlined.
// They return how many points they did (a multiple of eight).
KW_TARGET_AVX2 inline Size FrequencyFoursAvx2(float* re, float* im, Size m) {
  Size s = 0;
  for (; s + 8 <= m; s += 8) {
    const __m256 r = _mm256_loadu_ps(re + s), i = _mm256_loadu_ps(im + s);
    const __m256 rs = _mm256_permute_ps(r, 0x4E), is = _mm256_permute_ps(i, 0x4E);  // [2 3 0 1]
    const __m256 pr = _mm256_add_ps(r, rs), pi = _mm256_add_ps(i, is);
    const __m256 dr = _mm256_sub_ps(rs, r), di = _mm256_sub_ps(is, i);
    const __m256 br = _mm256_blend_ps(pr, _mm256_blend_ps(dr, di, 0x88), 0xCC);
    const __m256 bi = _mm256_blend_ps(pi, _mm256_blend_ps(di, _mm256_sub_ps(_mm256_setzero_ps(), dr), 0x88), 0xCC);
    const __m256 brs = _mm256_permute_ps(br, 0xB1), bis = _mm256_permute_ps(bi, 0xB1);  // [1 0 3 2]
    _mm256_storeu_ps(re + s, _mm256_blend_ps(_mm256_add_ps(br, brs), _mm256_sub_ps(brs, br), 0xAA));
    _mm256_storeu_ps(im + s, _mm256_blend_ps(_mm256_add_ps(bi, bis), _mm256_sub_ps(bis, bi), 0xAA));
  }
  return s;
}

KW_TARGET_AVX2 inline Size TimeFoursAvx2(float* re, float* im, Size m) {
  Size s = 0;
  for (; s + 8 <= m; s += 8) {
    const __m256 r = _mm256_loadu_ps(re + s), i = _mm256_loadu_ps(im + s);
    const __m256 rs = _mm256_permute_ps(r, 0xB1), is = _mm256_permute_ps(i, 0xB1);  // [1 0 3 2]
    const __m256 ar = _mm256_blend_ps(_mm256_add_ps(r, rs), _mm256_sub_ps(rs, r), 0xAA);
    const __m256 ai = _mm256_blend_ps(_mm256_add_ps(i, is), _mm256_sub_ps(is, i), 0xAA);
    const __m256 ars = _mm256_permute_ps(ar, 0x4E), ais = _mm256_permute_ps(ai, 0x4E);  // [2 3 0 1]
    const __m256 zero = _mm256_setzero_ps();
    const __m256 addRe = _mm256_add_ps(ar, _mm256_blend_ps(ars, ais, 0x22));
    const __m256 subRe = _mm256_sub_ps(ars, _mm256_blend_ps(ar, ai, 0x88));
    const __m256 addIm = _mm256_add_ps(ai, _mm256_blend_ps(ais, _mm256_sub_ps(zero, ars), 0x22));
    const __m256 subIm = _mm256_add_ps(ais, _mm256_blend_ps(_mm256_sub_ps(zero, ai), ar, 0x88));
    _mm256_storeu_ps(re + s, _mm256_blend_ps(addRe, subRe, 0xCC));
    _mm256_storeu_ps(im + s, _mm256_blend_ps(addIm, subIm, 0xCC));
  }
  return s;
}
#endif

// W floats side by side (the set's native width: 4 portable, 8 AVX2, 16 AVX-512).
template <int W>
using Floats = typename kw::core::FloatVector<W>::type;

template <int W>
[[gnu::always_inline]] inline void LoadVector(Floats<W>& v, const float* p) {
  static_assert(sizeof(Floats<W>) == 4 * W, "a vector of W floats");
  std::memcpy(&v, p, sizeof v);
}
// The vectors at p, p + q, p + 2 q and p + 3 q (a group of four points of two stages).
template <int W>
[[gnu::always_inline]] inline void GetQuarters(Floats<W>& a, Floats<W>& b, Floats<W>& c, Floats<W>& d, const float* p,
                                               Size q) {
  LoadVector<W>(a, p);
  LoadVector<W>(b, p + q);
  LoadVector<W>(c, p + 2 * q);
  LoadVector<W>(d, p + 3 * q);
}

template <int W>
[[gnu::always_inline]] inline void StoreVector(float* p, const Floats<W>& v) {
  std::memcpy(p, &v, sizeof v);
}

// Two stages of halves q and 2 q at once over every block of 4 q points: each group of four points
// j, j + q, j + 2 q, j + 3 q is read and written once, W groups at a time (q is a multiple of W).
// Decimation in frequency takes half 2 q first, decimation in time half q first.
template <int W, bool Frequency>
[[gnu::always_inline]] inline void TwoStages(float* re, float* im, Size m, Size q, const RealFftTables& t) {
  using V = Floats<W>;
  const float* wqr = t.stageCos.data() + q;  // half q: exp(-i pi j / q)
  const float* wqi = t.stageSin.data() + q;
  const float* whr = t.stageCos.data() + 2 * q;  // half 2 q
  const float* whi = t.stageSin.data() + 2 * q;
  for (Size start = 0; start < m; start += 4 * q) {
    float* r = re + start;
    float* i = im + start;
    for (Size j = 0; j < q; j += W) {
      V x0r, x1r, x2r, x3r, x0i, x1i, x2i, x3i, ar, ai, br, bi, cr, ci;
      GetQuarters<W>(x0r, x1r, x2r, x3r, r + j, q);
      GetQuarters<W>(x0i, x1i, x2i, x3i, i + j, q);
      LoadVector<W>(ar, wqr + j), LoadVector<W>(ai, wqi + j);                    // half q's twiddle at j
      LoadVector<W>(br, whr + j), LoadVector<W>(bi, whi + j);                    // half 2 q's at j
      LoadVector<W>(cr, whr + j + q), LoadVector<W>(ci, whi + j + q);            // and at j + q
      if constexpr (Frequency) {
        // Half 2 q: (0, 2) with its twiddle at j, (1, 3) at j + q; then half q: (0, 1) and (2, 3).
        const V sr = x0r + x2r, si = x0i + x2i, tr = x1r + x3r, ti = x1i + x3i;
        const V ur0 = x0r - x2r, ui0 = x0i - x2i, vr0 = x1r - x3r, vi0 = x1i - x3i;
        const V ur = ur0 * br - ui0 * bi, ui = ur0 * bi + ui0 * br;
        const V vr = vr0 * cr - vi0 * ci, vi = vr0 * ci + vi0 * cr;
        const V er = sr - tr, ei = si - ti, fr = ur - vr, fi = ui - vi;
        StoreVector<W>(r + j, sr + tr), StoreVector<W>(i + j, si + ti);
        StoreVector<W>(r + j + q, er * ar - ei * ai), StoreVector<W>(i + j + q, er * ai + ei * ar);
        StoreVector<W>(r + j + 2 * q, ur + vr), StoreVector<W>(i + j + 2 * q, ui + vi);
        StoreVector<W>(r + j + 3 * q, fr * ar - fi * ai), StoreVector<W>(i + j + 3 * q, fr * ai + fi * ar);
      } else {
        // Half q: (0, 1) and (2, 3) with its twiddle at j; then half 2 q: (0, 2) at j, (1, 3) at j + q.
        const V t1r = ar * x1r - ai * x1i, t1i = ar * x1i + ai * x1r;
        const V t3r = ar * x3r - ai * x3i, t3i = ar * x3i + ai * x3r;
        const V y0r = x0r + t1r, y0i = x0i + t1i, y1r = x0r - t1r, y1i = x0i - t1i;
        const V y2r = x2r + t3r, y2i = x2i + t3i, y3r = x2r - t3r, y3i = x2i - t3i;
        const V ur = br * y2r - bi * y2i, ui = br * y2i + bi * y2r;
        const V vr = cr * y3r - ci * y3i, vi = cr * y3i + ci * y3r;
        StoreVector<W>(r + j, y0r + ur), StoreVector<W>(i + j, y0i + ui);
        StoreVector<W>(r + j + 2 * q, y0r - ur), StoreVector<W>(i + j + 2 * q, y0i - ui);
        StoreVector<W>(r + j + q, y1r + vr), StoreVector<W>(i + j + q, y1i + vi);
        StoreVector<W>(r + j + 3 * q, y1r - vr), StoreVector<W>(i + j + 3 * q, y1i - vi);
      }
    }
  }
}

// Two stages of halves h and h / 2 (decimation in frequency), and of halves q and 2 q (in time).
template <int W>
[[gnu::always_inline]] inline void FrequencyPair(float* re, float* im, Size m, Size h, const RealFftTables& t) {
  TwoStages<W, true>(re, im, m, h / 2, t);
}
template <int W>
[[gnu::always_inline]] inline void TimePair(float* re, float* im, Size m, Size q, const RealFftTables& t) {
  TwoStages<W, false>(re, im, m, q, t);
}

// One stage of half h, W butterflies at a time (h is a multiple of W): decimation in frequency (the
// difference times the twiddle) or in time (the second point times the twiddle, then the sum and
// the difference).
template <int W, bool Frequency>
[[gnu::always_inline]] inline void OneStage(float* re, float* im, Size m, Size h, const RealFftTables& t) {
  using V = Floats<W>;
  const float* w1r = t.stageCos.data() + h;
  const float* w1i = t.stageSin.data() + h;
  for (Size start = 0; start < m; start += 2 * h) {
    float* r = re + start;
    float* i = im + start;
    for (Size j = 0; j < h; j += W) {
      V ar, ai, br, bi, wr, wi;
      LoadVector<W>(ar, r + j);
      LoadVector<W>(ai, i + j);
      LoadVector<W>(br, r + j + h);
      LoadVector<W>(bi, i + j + h);
      LoadVector<W>(wr, w1r + j);
      LoadVector<W>(wi, w1i + j);
      if constexpr (Frequency) {
        const V dr = ar - br, di = ai - bi;
        StoreVector<W>(r + j, ar + br), StoreVector<W>(i + j, ai + bi);
        StoreVector<W>(r + j + h, dr * wr - di * wi), StoreVector<W>(i + j + h, dr * wi + di * wr);
      } else {
        const V tr = wr * br - wi * bi, ti = wr * bi + wi * br;
        StoreVector<W>(r + j, ar + tr), StoreVector<W>(i + j, ai + ti);
        StoreVector<W>(r + j + h, ar - tr), StoreVector<W>(i + j + h, ai - ti);
      }
    }
  }
}

template <int W>
[[gnu::always_inline]] inline void FrequencyOne(float* re, float* im, Size m, Size h, const RealFftTables& t) {
  OneStage<W, true>(re, im, m, h, t);
}
template <int W>
[[gnu::always_inline]] inline void TimeOne(float* re, float* im, Size m, Size h, const RealFftTables& t) {
  OneStage<W, false>(re, im, m, h, t);
}

// The stages within blocks of this many points run block by block, each block's stages one after
// the other while it stays in the first-level cache.
constexpr Size kCacheBlock = 1024;

template <int W, bool Avx2>
[[gnu::always_inline]] inline void FrequencyStages(float* __restrict re, float* __restrict im, Size m, const RealFftTables& t) {
  Size h = m / 2;
  // The stages of blocks larger than the cache's over the whole series, one at a time: the four
  // quarters of two stages at once lie that far apart that their lines evict one another.
  for (; h >= 8 && 2 * h > kCacheBlock; h >>= 1) FrequencyOne<W>(re, im, m, h, t);
  // Two at a time below: an odd count of the stages of halves h down to 4 starts with one alone
  // (quarters of at least W take the full width, narrower ones four lanes).
  Size stages = 0;
  for (Size k = h; k >= 4; k >>= 1) ++stages;
  if (stages % 2 == 1) {
    h >= static_cast<Size>(W) ? FrequencyOne<W>(re, im, m, h, t) : FrequencyOne<4>(re, im, m, h, t);
    h >>= 1;
  }
  if (m == 2) return TwoPoints(re, im);
  // The rest block by block: each block of 2 h points through all its stages.
  const Size block = 2 * h;
  for (Size start = 0; start < m; start += block) {
    float* r = re + start;
    float* i = im + start;
    for (Size k = h; k >= 8; k >>= 2)
      k / 2 >= static_cast<Size>(W) ? FrequencyPair<W>(r, i, block, k, t) : FrequencyPair<4>(r, i, block, k, t);
    Size done = 0;
#if KW_SIMD_TARGETS
    if constexpr (Avx2) done = FrequencyFoursAvx2(r, i, block);
#endif
    FrequencyFours(r, i, done, block);
  }
}

// The forward complex transform of m points in bit-reversed order, in place, leaving the spectrum in
// natural order (decimation in time); the inverse is the same call with the two arrays exchanged.
template <int W, bool Avx2>
[[gnu::always_inline]] inline void TimeStages(float* __restrict re, float* __restrict im, Size m, const RealFftTables& t) {
  if (m == 2) return TwoPoints(re, im);
  // The stages of each block of the cache's size one after the other, two at a time while two
  // remain; then those of larger blocks over the whole series, one at a time.
  const Size block = std::min(m, kCacheBlock);
  Size h = 4;
  for (Size start = 0; start < m; start += block) {
    float* r = re + start;
    float* i = im + start;
    Size done = 0;
#if KW_SIMD_TARGETS
    if constexpr (Avx2) done = TimeFoursAvx2(r, i, block);
#endif
    TimeFours(r, i, done, block);
    for (h = 4; 4 * h <= block; h <<= 2)
      h >= static_cast<Size>(W) ? TimePair<W>(r, i, block, h, t) : TimePair<4>(r, i, block, h, t);
  }
  for (; h < m; h <<= 1) h >= static_cast<Size>(W) ? TimeOne<W>(re, im, m, h, t) : TimeOne<4>(re, im, m, h, t);
}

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
// Points [from, m).
inline void Deinterleave(const float* __restrict x, Size from, Size m, float* __restrict zr, float* __restrict zi) {
  for (Size j = from; j < m; ++j) {
    zr[j] = x[2 * j];
    zi[j] = x[2 * j + 1];
  }
}

inline void Interleave(const float* __restrict zr, const float* __restrict zi, Size from, Size m, float scale,
                       float* __restrict x) {
  for (Size j = from; j < m; ++j) {
    x[2 * j] = zr[j] * scale;
    x[2 * j + 1] = zi[j] * scale;
  }
}

#if KW_SIMD_TARGETS
// Eight points at a time; they return how many points they did.
KW_TARGET_AVX2 inline Size DeinterleaveAvx2(const float* x, Size m, float* zr, float* zi) {
  Size j = 0;
  for (; j + 8 <= m; j += 8) {
    const __m256 a = _mm256_loadu_ps(x + 2 * j), b = _mm256_loadu_ps(x + 2 * j + 8);
    const __m256 even = _mm256_shuffle_ps(a, b, 0x88), odd = _mm256_shuffle_ps(a, b, 0xDD);
    _mm256_storeu_ps(zr + j, _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(even), 0xD8)));
    _mm256_storeu_ps(zi + j, _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(odd), 0xD8)));
  }
  return j;
}

KW_TARGET_AVX2 inline Size InterleaveAvx2(const float* zr, const float* zi, Size m, float scale, float* x) {
  const __m256 factor = _mm256_set1_ps(scale);
  Size j = 0;
  for (; j + 8 <= m; j += 8) {
    const __m256 r = _mm256_mul_ps(_mm256_loadu_ps(zr + j), factor), i = _mm256_mul_ps(_mm256_loadu_ps(zi + j), factor);
    const __m256 low = _mm256_unpacklo_ps(r, i), high = _mm256_unpackhi_ps(r, i);
    _mm256_storeu_ps(x + 2 * j, _mm256_permute2f128_ps(low, high, 0x20));
    _mm256_storeu_ps(x + 2 * j + 8, _mm256_permute2f128_ps(low, high, 0x31));
  }
  return j;
}
#endif

template <bool Avx2>
[[gnu::always_inline]] inline void Deinterleave(const float* __restrict x, Size m, float* __restrict zr, float* __restrict zi) {
  Size done = 0;
#if KW_SIMD_TARGETS
  if constexpr (Avx2) done = DeinterleaveAvx2(x, m, zr, zi);
#endif
  Deinterleave(x, done, m, zr, zi);
}

template <bool Avx2>
[[gnu::always_inline]] inline void Interleave(const float* __restrict zr, const float* __restrict zi, Size m, float scale, float* __restrict x) {
  Size done = 0;
#if KW_SIMD_TARGETS
  if constexpr (Avx2) done = InterleaveAvx2(zr, zi, m, scale, x);
#endif
  Interleave(zr, zi, done, m, scale, x);
}

// x (n reals) into the half spectrum re, im (m + 1 values).
template <int W, bool Avx2>
[[gnu::always_inline]] inline void Forward(const float* __restrict x, Size n, float* __restrict re, float* __restrict im,
                    RealFftTables& t) {
  const Size m = n / 2;
  float* zr = t.workRe.data();
  float* zi = t.workIm.data();
  Deinterleave<Avx2>(x, m, zr, zi);
  FrequencyStages<W, Avx2>(zr, zi, m, t);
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
template <int W, bool Avx2>
[[gnu::always_inline]] inline void Inverse(const float* __restrict re, const float* __restrict im, Size n, float* __restrict x,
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
  TimeStages<W, Avx2>(zi, zr, m, t);  // exchanged: the inverse transform, m times too large
  Interleave<Avx2>(zr, zi, m, 1.0f / static_cast<float>(m), x);
}

// Forwards, the mask, backwards: the spectrum stays in bit-reversed order between the two transforms,
// and each pair of bins k, m - k is split, masked and joined again in its place. Only the pairs with
// a bin on each side of the cut need the work: the others are zero on both sides (low pass) or
// pass unchanged (high pass), so a low cut costs little whatever the length.
template <int W, bool Avx2>
[[gnu::always_inline]] inline void BandFilter(float* x, Size n, Size firstBin, bool lowPass, RealFftTables& t) {
  const Size m = n / 2;
  float* zr = t.workRe.data();
  float* zi = t.workIm.data();
  Deinterleave<Avx2>(x, m, zr, zi);
  FrequencyStages<W, Avx2>(zr, zi, m, t);
  const unsigned* reversed = t.reversed.data();
  auto kept = [&](Size k) { return (k < firstBin) == lowPass; };
  const float low = kept(0) ? zr[0] + zi[0] : 0.0f, high = kept(m) ? zr[0] - zi[0] : 0.0f;
  // The pairs k = 1 .. m / 2 whose bins k and m - k are not on one side of the cut: those with k
  // below the first bin (m - k >= m / 2 lies below it only when k does).
  const Size pairsEnd = std::min(firstBin, m / 2 + 1);
  auto forEachPair = [&](auto&& pair) {
    for (Size k = 1; k < pairsEnd; ++k) pair(k);
  };
  auto join = [&](Size k, Complex& z1, Complex& z2) {
    const Size a = reversed[k], b = reversed[m - k];
    const Complex z = {zr[a], zi[a]}, w = {zr[b], zi[b]};
    Complex x1 = SplitBin(z, w, t.splitCos[k], t.splitSin[k]);
    Complex x2 = SplitBin(w, z, t.splitCos[m - k], t.splitSin[m - k]);
    if (!kept(k)) x1 = {0.0f, 0.0f};
    if (!kept(m - k)) x2 = {0.0f, 0.0f};
    z1 = JoinBin(x1, x2, t.splitCos[k], t.splitSin[k]);
    z2 = JoinBin(x2, x1, t.splitCos[m - k], t.splitSin[m - k]);
  };
  auto store = [&](Size k, Complex z1, Complex z2) {
    const Size a = reversed[k], b = reversed[m - k];
    zr[b] = z2.re, zi[b] = z2.im;  // b = a at k = m / 2, where z1 = z2
    zr[a] = z1.re, zi[a] = z1.im;
  };
  if (lowPass) {
    // Everything else is zero: the pairs' values are made first, the spectrum cleared, then set.
    std::vector<Complex>& pairs = t.pairs;
    pairs.clear();
    forEachPair([&](Size k) {
      Complex z1, z2;
      join(k, z1, z2);
      pairs.push_back(z1);
      pairs.push_back(z2);
    });
    std::fill(zr, zr + m, 0.0f);
    std::fill(zi, zi + m, 0.0f);
    Size next = 0;
    forEachPair([&](Size k) {
      store(k, pairs[next], pairs[next + 1]);
      next += 2;
    });
  } else {
    forEachPair([&](Size k) {
      Complex z1, z2;
      join(k, z1, z2);
      store(k, z1, z2);
    });
  }
  zr[0] = 0.5f * (low + high);
  zi[0] = 0.5f * (low - high);
  TimeStages<W, Avx2>(zi, zr, m, t);
  Interleave<Avx2>(zr, zi, m, 1.0f / static_cast<float>(m), x);
}

void ForwardPortable(const float* x, Size n, float* re, float* im, RealFftTables& t) {
  Forward<4, false>(x, n, re, im, t);
}
void InversePortable(const float* re, const float* im, Size n, float* x, RealFftTables& t) {
  Inverse<4, false>(re, im, n, x, t);
}
void BandFilterPortable(float* x, Size n, Size firstBin, bool lowPass, RealFftTables& t) {
  BandFilter<4, false>(x, n, firstBin, lowPass, t);
}

#if KW_SIMD_TARGETS
KW_TARGET_AVX2 void ForwardAvx2(const float* x, Size n, float* re, float* im, RealFftTables& t) {
  Forward<8, true>(x, n, re, im, t);
}
KW_TARGET_AVX2 void InverseAvx2(const float* re, const float* im, Size n, float* x, RealFftTables& t) {
  Inverse<8, true>(re, im, n, x, t);
}
KW_TARGET_AVX2 void BandFilterAvx2(float* x, Size n, Size firstBin, bool lowPass, RealFftTables& t) {
  BandFilter<8, true>(x, n, firstBin, lowPass, t);
}
KW_TARGET_AVX512 void ForwardAvx512(const float* x, Size n, float* re, float* im, RealFftTables& t) {
  Forward<16, true>(x, n, re, im, t);
}
KW_TARGET_AVX512 void InverseAvx512(const float* re, const float* im, Size n, float* x, RealFftTables& t) {
  Inverse<16, true>(re, im, n, x, t);
}
KW_TARGET_AVX512 void BandFilterAvx512(float* x, Size n, Size firstBin, bool lowPass, RealFftTables& t) {
  BandFilter<16, true>(x, n, firstBin, lowPass, t);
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
  KW_SIMD_DISPATCH(kw::core::SimdKernel::RealFft, Forward, x, size, re, im, t);
}

void RealFftInverse(const float* re, const float* im, int n, float* x) {
  if (!UsableLength(n)) return;
  RealFftTables& t = Tables(n);
  const Size size = static_cast<Size>(n);
  KW_SIMD_DISPATCH(kw::core::SimdKernel::RealFft, Inverse, re, im, size, x, t);
}

void RealFftBandFilter(float* x, int n, int firstBin, bool lowPass) {
  if (!UsableLength(n)) return;
  RealFftTables& t = Tables(n);
  const Size size = static_cast<Size>(n), first = static_cast<Size>(std::max(firstBin, 0));
  KW_SIMD_DISPATCH(kw::core::SimdKernel::RealFft, BandFilter, x, size, first, lowPass, t);
}

}  // namespace kw::numerics
