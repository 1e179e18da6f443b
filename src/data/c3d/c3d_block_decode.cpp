#include "data/c3d/c3d_block_decode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/float_copy.h"
#include "core/simd_level.h"
#include "data/c3d/c3d_samples.h"

#if KW_SIMD_TARGETS
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace c3d {
namespace {

template <bool IsFloat>
void PointsOneByOne(const uint8_t* record, std::size_t stride, std::size_t from, std::size_t count, float scale,
                    float factor, float* out) {
  for (std::size_t k = from; k < count; ++k)
    DecodePointRecord<kIntel, IsFloat>(record + k * stride, scale, factor, out + 5 * k);
}

// The sample rows [from, rows) of the block: row r is sample r % spf of frame r / spf. Whether any
// sample came out missing (see DecodeIntelAnalog).
template <bool IsFloat>
bool AnalogOneByOne(bool isUnsigned, const uint8_t* analog, std::size_t perFrame, std::size_t from,
                    std::size_t rows, int spf, int channels, int firstChannel, const float* gains,
                    const float* offsets, float* const* out) {
  constexpr std::size_t word = IsFloat ? 4 : 2;
  bool missing = false;
  for (std::size_t r = from; r < rows; ++r) {
    const uint8_t* q = analog + (r / static_cast<std::size_t>(spf)) * perFrame +
                       (r % static_cast<std::size_t>(spf)) * static_cast<std::size_t>(channels) * word;
    for (int c = firstChannel; c < channels; ++c) {
      const float value = DecodeAnalogWord<kIntel, IsFloat>(q + static_cast<std::size_t>(c) * word, isUnsigned,
                                                            false, gains[c], offsets[c]);
      out[c][r] = value;
      missing = missing || value == kMissing;
    }
  }
  return missing;
}

void PointsPortable(bool isFloat, const uint8_t* record, std::size_t stride, std::size_t count, float scale,
                    float factor, float* out) {
  isFloat ? PointsOneByOne<true>(record, stride, 0, count, scale, factor, out)
          : PointsOneByOne<false>(record, stride, 0, count, scale, factor, out);
}

bool AnalogPortable(bool isFloat, bool isUnsigned, const uint8_t* analog, std::size_t perFrame, std::size_t count,
                    int spf, int channels, const float* gains, const float* offsets, float* const* out) {
  const std::size_t rows = count * static_cast<std::size_t>(spf);
  return isFloat ? AnalogOneByOne<true>(isUnsigned, analog, perFrame, 0, rows, spf, channels, 0, gains, offsets, out)
                 : AnalogOneByOne<false>(isUnsigned, analog, perFrame, 0, rows, spf, channels, 0, gains, offsets, out);
}

// How many floats before `at` reaches the start of a 64-byte line.
inline std::size_t FloatsToLine(const float* at) { return ((64 - (reinterpret_cast<uintptr_t>(at) & 63)) & 63) / 4; }

// How many frames of a point written from `at` come before one whose samples start on a 64-byte
// line (frame f's five samples lie 20 f bytes on: from an address on the 4-byte grid, within
// sixteen frames); 16 for an address off that grid.
inline std::size_t PointLead(const float* at) {
  if ((reinterpret_cast<uintptr_t>(at) & 3) != 0) return 16;
  const std::size_t floats = FloatsToLine(at);
  for (std::size_t f = 0; f < 16; ++f)
    if (5 * f % 16 == floats) return f;
  return 16;
}

#if KW_SIMD_TARGETS

// A point's record as four 32-bit lanes: the three coordinates and the fourth word as floats (float
// data) or as the words sign-extended (integer data).
template <bool IsFloat>
KW_TARGET_AVX2 inline __m128 LoadRecord(const uint8_t* q) {
  if constexpr (IsFloat) return _mm_loadu_ps(reinterpret_cast<const float*>(q));
  return _mm_castsi128_ps(_mm_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q))));
}

// The 40 samples of eight frames in order (five vectors) from q[i], whose halves are the i-th four
// samples of frames 0-3 (low) and 4-7 (high).
KW_TARGET_AVX2 inline void JoinHalves(const __m256* q, __m256* o) {
  o[0] = _mm256_permute2f128_ps(q[0], q[1], 0x20);
  o[1] = _mm256_permute2f128_ps(q[2], q[3], 0x20);
  o[2] = _mm256_blend_ps(q[4], q[0], 0xF0);
  o[3] = _mm256_permute2f128_ps(q[1], q[2], 0x31);
  o[4] = _mm256_permute2f128_ps(q[3], q[4], 0x31);
}

// The eight frames' samples x, y, z, residual and camera (lane j: frame j) as the 40 samples they
// make in order: five vectors.
KW_TARGET_AVX2 inline void InterleavePoints(__m256 x, __m256 y, __m256 z, __m256 residual, __m256 camera,
                                            __m256* o) {
  const __m256 u0 = _mm256_unpacklo_ps(x, y), u1 = _mm256_unpackhi_ps(x, y);
  const __m256 u2 = _mm256_unpacklo_ps(z, residual), u3 = _mm256_unpackhi_ps(z, residual);
  // Frame j's first four samples: lanes of r0 (frames 0 and 4) .. r3 (frames 3 and 7).
  const __m256 r0 = _mm256_shuffle_ps(u0, u2, 0x44), r1 = _mm256_shuffle_ps(u0, u2, 0xEE);
  const __m256 r2 = _mm256_shuffle_ps(u1, u3, 0x44), r3 = _mm256_shuffle_ps(u1, u3, 0xEE);
  // The cameras put in.
  const __m256 q[5] = {r0, _mm256_blend_ps(_mm256_permute_ps(r1, 0x90), camera, 0x11),
                       _mm256_shuffle_ps(_mm256_blend_ps(r1, camera, 0x22), r2, 0x47),
                       _mm256_shuffle_ps(r2, _mm256_blend_ps(r3, camera, 0x44), 0x2E),
                       _mm256_blend_ps(_mm256_permute_ps(r3, 0xF9), camera, 0x88)};
  JoinHalves(q, o);
}

// Coordinates as read (lanes of floats, or of words sign-extended) times the scale (integer data)
// and the unit factor.
template <bool IsFloat>
KW_TARGET_AVX2 inline __m256 ScaleCoordinates(__m256 v, __m256 scale, __m256 factor) {
  if constexpr (IsFloat) return _mm256_mul_ps(v, factor);
  return _mm256_mul_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_castps_si256(v)), scale), factor);
}

// Eight frames' records from q (each `stride` bytes after the last), decoded lane by lane as
// DecodePointRecord decodes one, as the 40 samples they make in order: five vectors.
template <bool IsFloat>
KW_TARGET_AVX2 inline void PointsTile(const uint8_t* q, std::size_t stride, float scale, float factor, __m256* o) {
  const __m256 residualScale = _mm256_set1_ps(IsFloat ? std::fabs(scale) : scale);
  const __m256 scaleVector = _mm256_set1_ps(scale);
  const __m256 factorVector = _mm256_set1_ps(factor);
  const __m256i lowByte = _mm256_set1_epi32(0xFF);
  // a[j]: the records of frames j (low half) and j + 4 (high half).
  const __m256 a0 = _mm256_insertf128_ps(_mm256_castps128_ps256(LoadRecord<IsFloat>(q)),
                                         LoadRecord<IsFloat>(q + 4 * stride), 1);
  const __m256 a1 = _mm256_insertf128_ps(_mm256_castps128_ps256(LoadRecord<IsFloat>(q + stride)),
                                         LoadRecord<IsFloat>(q + 5 * stride), 1);
  const __m256 a2 = _mm256_insertf128_ps(_mm256_castps128_ps256(LoadRecord<IsFloat>(q + 2 * stride)),
                                         LoadRecord<IsFloat>(q + 6 * stride), 1);
  const __m256 a3 = _mm256_insertf128_ps(_mm256_castps128_ps256(LoadRecord<IsFloat>(q + 3 * stride)),
                                         LoadRecord<IsFloat>(q + 7 * stride), 1);
  const __m256 t2 = _mm256_unpackhi_ps(a0, a1), t3 = _mm256_unpackhi_ps(a2, a3);
  const __m256 fourth = _mm256_shuffle_ps(t2, t3, 0xEE);
  // The fourth word truncated toward zero (float data: 0x80000000 when out of range or not a
  // number), or sign-extended (integer data).
  const __m256i word = IsFloat ? _mm256_cvttps_epi32(fourth) : _mm256_castps_si256(fourth);
  // The usual tile: every fourth word 0 .. 32767 (valid, its camera byte below 128) and every word
  // scaled finite, their sum too (v - v is +0 only for a finite v). It is decoded record by record
  // as it lies, x, y and z scaled in place and the fourth word replaced. The residual factor is
  // never negative here (integer data have a scale of 0 or more).
  const __m256 m0 = ScaleCoordinates<IsFloat>(a0, scaleVector, factorVector);
  const __m256 m1 = ScaleCoordinates<IsFloat>(a1, scaleVector, factorVector);
  const __m256 m2 = ScaleCoordinates<IsFloat>(a2, scaleVector, factorVector);
  const __m256 m3 = ScaleCoordinates<IsFloat>(a3, scaleVector, factorVector);
  const __m256 total = _mm256_add_ps(_mm256_add_ps(m0, m1), _mm256_add_ps(m2, m3));
  const __m256i unusual =
      _mm256_or_si256(_mm256_srli_epi32(word, 15), _mm256_castps_si256(_mm256_sub_ps(total, total)));
  if (_mm256_testz_si256(unusual, unusual)) {
    const __m256 residual = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(word, lowByte)), residualScale);
    const __m256 camera = _mm256_cvtepi32_ps(_mm256_srli_epi32(word, 8));
    const __m256 early = _mm256_unpacklo_ps(residual, camera);  // r0 c0 r1 c1
    const __m256 late = _mm256_unpackhi_ps(residual, camera);   // r2 c2 r3 c3
    const __m256 x2z2r2c2 = _mm256_shuffle_ps(m2, late, 0x48);
    const __m256 q[5] = {
        _mm256_blend_ps(m0, _mm256_permute_ps(residual, 0x00), 0x88),  // x0 y0 z0 r0
        _mm256_blend_ps(_mm256_permute_ps(m1, 0x93), camera, 0x11),    // c0 x1 y1 z1
        _mm256_shuffle_ps(early, m2, 0x4E),                            // r1 c1 x2 y2
        _mm256_castsi256_ps(_mm256_alignr_epi8(_mm256_castps_si256(m3), _mm256_castps_si256(x2z2r2c2), 4)),
        _mm256_shuffle_ps(m3, late, 0xE9)};  // y3 z3 r3 c3
    return JoinHalves(q, o);
  }
  const __m256 t0 = _mm256_unpacklo_ps(a0, a1), t1 = _mm256_unpacklo_ps(a2, a3);
  __m256 x = ScaleCoordinates<IsFloat>(_mm256_shuffle_ps(t0, t1, 0x44), scaleVector, factorVector);
  __m256 y = ScaleCoordinates<IsFloat>(_mm256_shuffle_ps(t0, t1, 0xEE), scaleVector, factorVector);
  __m256 z = ScaleCoordinates<IsFloat>(_mm256_shuffle_ps(t2, t3, 0x44), scaleVector, factorVector);
  const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const __m256 infinity = _mm256_set1_ps(INFINITY);
  const __m256 missing = _mm256_set1_ps(kMissing);
  const __m256 minusOne = _mm256_set1_ps(-1.0f);
  const __m256i bit15 = _mm256_set1_epi32(0x8000);
  __m256i v = word;
  if constexpr (IsFloat) {
    // Out of range or not a number reads as -1 (invalid).
    const __m256 inRange =
        _mm256_cmp_ps(_mm256_and_ps(fourth, absMask), _mm256_set1_ps(2147483520.0f), _CMP_LT_OQ);
    v = _mm256_blendv_epi8(_mm256_set1_epi32(-1), word, _mm256_castps_si256(inRange));
  }
  const __m256 invalid = _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(v, bit15), bit15));
  __m256 residual = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(v, lowByte)), residualScale);
  residual = _mm256_blendv_ps(residual, minusOne, invalid);
  __m256 camera = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, 8), lowByte));
  if constexpr (IsFloat) camera = _mm256_andnot_ps(invalid, camera);
  const __m256 absent = _mm256_cmp_ps(residual, _mm256_setzero_ps(), _CMP_LT_OQ);
  const __m256 finite =
      _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(_mm256_and_ps(x, absMask), infinity, _CMP_LT_OQ),
                                  _mm256_cmp_ps(_mm256_and_ps(y, absMask), infinity, _CMP_LT_OQ)),
                    _mm256_cmp_ps(_mm256_and_ps(z, absMask), infinity, _CMP_LT_OQ));
  // A coordinate that is not a number makes a present point missing.
  const __m256 notNumber = _mm256_andnot_ps(_mm256_or_ps(finite, absent), _mm256_castsi256_ps(_mm256_set1_epi32(-1)));
  const __m256 gone = _mm256_or_ps(absent, notNumber);
  x = _mm256_blendv_ps(x, missing, gone);
  y = _mm256_blendv_ps(y, missing, gone);
  z = _mm256_blendv_ps(z, missing, gone);
  residual = _mm256_blendv_ps(residual, minusOne, notNumber);
  camera = _mm256_andnot_ps(notNumber, camera);
  InterleavePoints(x, y, z, residual, camera, o);
}

// Frames [from, count) of one point, eight at a time and then one by one, with plain stores.
template <bool IsFloat>
KW_TARGET_AVX2 inline void PointsPlain(const uint8_t* record, std::size_t stride, std::size_t from, std::size_t count,
                                       float scale, float factor, float* out) {
  std::size_t k = from;
  for (; k + 8 <= count; k += 8) {
    __m256 o[5];
    PointsTile<IsFloat>(record + k * stride, stride, scale, factor, o);
    for (int i = 0; i < 5; ++i) _mm256_storeu_ps(out + 5 * k + 8 * i, o[i]);
  }
  PointsOneByOne<IsFloat>(record, stride, k, count, scale, factor, out);
}

// Sixteen frames of one point from `record`, decoded and written as five whole 64-byte lines past
// the caches from `to`, a line's start.
template <bool IsFloat>
KW_TARGET_AVX2 inline void StreamPointSixteen(const uint8_t* record, std::size_t stride, float scale, float factor,
                                              float* to) {
  __m256 v[5];
  PointsTile<IsFloat>(record, stride, scale, factor, v);
  for (int i = 0; i < 5; ++i) _mm256_stream_ps(to + 8 * i, v[i]);
  PointsTile<IsFloat>(record + 8 * stride, stride, scale, factor, v);
  for (int i = 0; i < 5; ++i) _mm256_stream_ps(to + 40 + 8 * i, v[i]);
}

// Every point's records of a block, sixteen frames of all points at a time (each line of the block
// read serves several points while it is in the first cache). Each row takes its first frames with
// plain stores up to a line's start (PointLead), then sixteen frames (five whole lines) a step past
// the caches, and the frames left at the end with plain stores.
template <bool IsFloat>
KW_TARGET_AVX2 inline void PointRowBlocks(const uint8_t* records, std::size_t stride, std::size_t count, int points,
                                          float scale, const float* factors, float* const* out) {
  constexpr std::size_t recordBytes = IsFloat ? 16 : 8;
  constexpr std::size_t kPlain = SIZE_MAX;
  const std::size_t rows = static_cast<std::size_t>(std::max(points, 0));
  // Each row's next frame (kPlain: the row takes plain stores only).
  const auto next = std::make_unique_for_overwrite<std::size_t[]>(rows);
  std::size_t steps = count / 16;
  for (std::size_t p = 0; p < rows; ++p) {
    next[p] = kPlain;
    if (out[p] == nullptr) continue;
    const std::size_t lead = PointLead(out[p]);
    if (lead >= 16 || lead + 16 > count) continue;
    PointsOneByOne<IsFloat>(records + p * recordBytes, stride, 0, lead, scale, factors[p], out[p]);
    next[p] = lead;
    steps = std::min(steps, (count - lead) / 16);
  }
  // Four steps of a row at a time (twenty whole lines one after the other), every row in turn: the
  // lines of the block the rows' records lie in stay in the first cache from one row to the next.
  constexpr std::size_t kStepsARun = 4;
  for (std::size_t step = 0; step < steps; step += kStepsARun) {
    const std::size_t run = std::min(kStepsARun, steps - step);
    for (std::size_t p = 0; p < rows; ++p) {
      std::size_t k = next[p];
      if (k == kPlain) continue;
      for (std::size_t i = 0; i < run; ++i, k += 16)
        StreamPointSixteen<IsFloat>(records + k * stride + p * recordBytes, stride, scale, factors[p], out[p] + 5 * k);
      next[p] = k;
    }
  }
  for (std::size_t p = 0; p < rows; ++p) {
    if (out[p] == nullptr) continue;
    std::size_t k = next[p];
    if (k == kPlain) {
      k = 0;
    } else if (k + 16 <= count) {
      StreamPointSixteen<IsFloat>(records + k * stride + p * recordBytes, stride, scale, factors[p], out[p] + 5 * k);
      k += 16;
    }
    PointsPlain<IsFloat>(records + p * recordBytes, stride, k, count, scale, factors[p], out[p]);
  }
}

// Eight words of one sample row (channels c .. c + 7) as floats.
template <bool IsFloat>
KW_TARGET_AVX2 inline __m256 LoadWords(const uint8_t* q, bool isUnsigned) {
  if constexpr (IsFloat) return _mm256_loadu_ps(reinterpret_cast<const float*>(q));
  const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  return _mm256_cvtepi32_ps(isUnsigned ? _mm256_cvtepu16_epi32(words) : _mm256_cvtepi16_epi32(words));
}

// Eight rows of eight lanes transposed: channel[j] holds lane j of w[0] .. w[7].
KW_TARGET_AVX2 inline void Transpose8x8(const __m256* w, __m256* channel) {
  const __m256 t0 = _mm256_unpacklo_ps(w[0], w[1]), t1 = _mm256_unpackhi_ps(w[0], w[1]);
  const __m256 t2 = _mm256_unpacklo_ps(w[2], w[3]), t3 = _mm256_unpackhi_ps(w[2], w[3]);
  const __m256 t4 = _mm256_unpacklo_ps(w[4], w[5]), t5 = _mm256_unpackhi_ps(w[4], w[5]);
  const __m256 t6 = _mm256_unpacklo_ps(w[6], w[7]), t7 = _mm256_unpackhi_ps(w[6], w[7]);
  const __m256 s0 = _mm256_shuffle_ps(t0, t2, 0x44), s1 = _mm256_shuffle_ps(t0, t2, 0xEE);
  const __m256 s2 = _mm256_shuffle_ps(t1, t3, 0x44), s3 = _mm256_shuffle_ps(t1, t3, 0xEE);
  const __m256 s4 = _mm256_shuffle_ps(t4, t6, 0x44), s5 = _mm256_shuffle_ps(t4, t6, 0xEE);
  const __m256 s6 = _mm256_shuffle_ps(t5, t7, 0x44), s7 = _mm256_shuffle_ps(t5, t7, 0xEE);
  channel[0] = _mm256_permute2f128_ps(s0, s4, 0x20);
  channel[1] = _mm256_permute2f128_ps(s1, s5, 0x20);
  channel[2] = _mm256_permute2f128_ps(s2, s6, 0x20);
  channel[3] = _mm256_permute2f128_ps(s3, s7, 0x20);
  channel[4] = _mm256_permute2f128_ps(s0, s4, 0x31);
  channel[5] = _mm256_permute2f128_ps(s1, s5, 0x31);
  channel[6] = _mm256_permute2f128_ps(s2, s6, 0x31);
  channel[7] = _mm256_permute2f128_ps(s3, s7, 0x31);
}

// Eight sample rows of eight channels (c .. c + 7), decoded as DecodeAnalogWord decodes one (with
// the channels' offsets and gains) and transposed: channel[j] holds channel c + j's eight samples.
// `usual` keeps only the lanes of samples that stayed numbers (and were not the missing value).
template <bool IsFloat>
KW_TARGET_AVX2 inline void AnalogTile(bool isUnsigned, const uint8_t* const* q, std::size_t at, __m256 offset,
                                      __m256 gain, __m256* channel, __m256& usual) {
  const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const __m256 infinity = _mm256_set1_ps(INFINITY);
  const __m256 missing = _mm256_set1_ps(kMissing);
  __m256 w[8];
  for (int i = 0; i < 8; ++i) {
    const __m256 value = _mm256_mul_ps(_mm256_sub_ps(LoadWords<IsFloat>(q[i] + at, isUnsigned), offset), gain);
    const __m256 finite = _mm256_cmp_ps(_mm256_and_ps(value, absMask), infinity, _CMP_LT_OQ);
    usual = _mm256_and_ps(usual, _mm256_and_ps(finite, _mm256_cmp_ps(value, missing, _CMP_NEQ_UQ)));
    w[i] = _mm256_blendv_ps(missing, value, finite);
  }
  Transpose8x8(w, channel);
}

// As AnalogTile, the values left as they are and nothing kept of them but `odd`, which gains set
// bits in the lanes of values that are no number or the missing value (v - v is +0 only for a finite
// v): the usual run of tiles is then stored as it is, and only a run with such a value looked at again.
template <bool IsFloat>
KW_TARGET_AVX2 inline void AnalogTileUnchecked(bool isUnsigned, const uint8_t* const* q, std::size_t at, __m256 offset,
                                               __m256 gain, __m256* channel, __m256& odd) {
  const __m256 missing = _mm256_set1_ps(kMissing);
  __m256 w[8];
  for (int i = 0; i < 8; ++i) {
    const __m256 value = _mm256_mul_ps(_mm256_sub_ps(LoadWords<IsFloat>(q[i] + at, isUnsigned), offset), gain);
    odd = _mm256_or_ps(odd, _mm256_or_ps(_mm256_sub_ps(value, value), _mm256_cmp_ps(value, missing, _CMP_EQ_OQ)));
    w[i] = value;
  }
  Transpose8x8(w, channel);
}

// The sample rows of a block in order (row r is sample r % spf of frame r / spf), counted along
// without a division.
class SampleRowCursor {
 public:
  // From row `first` on.
  SampleRowCursor(const uint8_t* analog, std::size_t perFrame, std::size_t rowBytes, int spf, std::size_t first)
      : frame_(analog + first / static_cast<std::size_t>(spf) * perFrame),
        perFrame_(perFrame),
        rowBytes_(rowBytes),
        spf_(spf),
        sample_(static_cast<int>(first % static_cast<std::size_t>(spf))) {}
  // The next eight rows' starts.
  void Next(const uint8_t** q) {
    for (int i = 0; i < 8; ++i) {
      q[i] = frame_ + static_cast<std::size_t>(sample_) * rowBytes_;
      if (++sample_ == spf_) {
        sample_ = 0;
        frame_ += perFrame_;
      }
    }
  }

 private:
  const uint8_t* frame_;
  std::size_t perFrame_, rowBytes_;
  int spf_, sample_;
};

// Eight sample rows by eight channels at a time, each channel's eight samples stored together; or
// (Stream) sixteen rows a step, each channel's sixteen samples (one whole 64-byte line) going to
// memory past the caches, the wide channels' rows then at a line's start from row `lead` on (the
// rows before it take plain stores). Whether any sample came out missing.
template <bool IsFloat, bool Stream>
KW_TARGET_AVX2 inline bool AnalogBlocks(bool isUnsigned, const uint8_t* analog, std::size_t perFrame,
                                        std::size_t count, int spf, int channels, const float* gains,
                                        const float* offsets, float* const* out, std::size_t lead = 0) {
  constexpr std::size_t word = IsFloat ? 4 : 2;
  constexpr std::size_t step = Stream ? 16 : 8;
  const std::size_t rows = count * static_cast<std::size_t>(spf);
  const std::size_t rowBytes = static_cast<std::size_t>(channels) * word;
  const int wide = channels / 8 * 8;
  std::size_t r0 = std::min(lead, rows);
  bool missing = AnalogOneByOne<IsFloat>(isUnsigned, analog, perFrame, 0, r0, spf, channels, 0, gains, offsets, out);
  __m256 usual = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
  SampleRowCursor cursor(analog, perFrame, rowBytes, spf, r0);
  if constexpr (Stream) {
    // Runs of kRun rows: each channel's samples of a run (four whole lines) are staged in the first
    // cache, then go to memory one line after the other, rather than a line at a time among the
    // other channels' lines.
    constexpr std::size_t kRun = 64;
    alignas(32) float stage[8][kRun];
    for (; r0 + kRun <= rows; r0 += kRun) {
      const uint8_t* q[kRun / 8][8];
      for (auto& group : q) cursor.Next(group);
      for (int c = 0; c < wide; c += 8) {
        const std::size_t at = static_cast<std::size_t>(c) * word;
        const __m256 offset = _mm256_loadu_ps(offsets + c), gain = _mm256_loadu_ps(gains + c);
        __m256 odd = _mm256_setzero_ps();
        for (std::size_t g = 0; g < kRun / 8; ++g) {
          __m256 a[8];
          AnalogTileUnchecked<IsFloat>(isUnsigned, q[g], at, offset, gain, a, odd);
          for (int j = 0; j < 8; ++j) _mm256_store_ps(stage[j] + 8 * g, a[j]);
        }
        if (!_mm256_testz_si256(_mm256_castps_si256(odd), _mm256_castps_si256(odd))) {
          // A value that is no number goes missing, as AnalogTile makes it.
          missing = true;
          const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
          const __m256 infinity = _mm256_set1_ps(INFINITY);
          const __m256 missingValue = _mm256_set1_ps(kMissing);
          for (int j = 0; j < 8; ++j)
            for (std::size_t i = 0; i < kRun; i += 8) {
              const __m256 v = _mm256_load_ps(stage[j] + i);
              const __m256 finite = _mm256_cmp_ps(_mm256_and_ps(v, absMask), infinity, _CMP_LT_OQ);
              _mm256_store_ps(stage[j] + i, _mm256_blendv_ps(missingValue, v, finite));
            }
        }
        for (int j = 0; j < 8; ++j)
          for (std::size_t i = 0; i < kRun; i += 8) _mm256_stream_ps(out[c + j] + r0 + i, _mm256_load_ps(stage[j] + i));
      }
      if (wide < channels)
        missing |= AnalogOneByOne<IsFloat>(isUnsigned, analog, perFrame, r0, r0 + kRun, spf, channels, wide, gains,
                                           offsets, out);
    }
  }
  for (; r0 + step <= rows; r0 += step) {
    const uint8_t* q0[8];
    const uint8_t* q1[8];
    cursor.Next(q0);
    if constexpr (Stream) cursor.Next(q1);
    for (int c = 0; c < wide; c += 8) {
      const std::size_t at = static_cast<std::size_t>(c) * word;
      const __m256 offset = _mm256_loadu_ps(offsets + c), gain = _mm256_loadu_ps(gains + c);
      __m256 a[8];
      AnalogTile<IsFloat>(isUnsigned, q0, at, offset, gain, a, usual);
      if constexpr (Stream) {
        for (int j = 0; j < 8; ++j) _mm256_stream_ps(out[c + j] + r0, a[j]);
        AnalogTile<IsFloat>(isUnsigned, q1, at, offset, gain, a, usual);
        for (int j = 0; j < 8; ++j) _mm256_stream_ps(out[c + j] + r0 + 8, a[j]);
      } else {
        for (int j = 0; j < 8; ++j) _mm256_storeu_ps(out[c + j] + r0, a[j]);
      }
    }
    if (wide < channels)
      missing |= AnalogOneByOne<IsFloat>(isUnsigned, analog, perFrame, r0, r0 + step, spf, channels, wide, gains,
                                         offsets, out);
  }
  missing |= AnalogOneByOne<IsFloat>(isUnsigned, analog, perFrame, r0, rows, spf, channels, 0, gains, offsets, out);
  return missing || _mm256_movemask_ps(usual) != 0xFF;
}

// Streamed where the wide channels' rows all lie as far past a line's start; plain stores where
// they differ.
template <bool IsFloat>
KW_TARGET_AVX2 inline bool AnalogStreamedBlocks(bool isUnsigned, const uint8_t* analog, std::size_t perFrame,
                                                std::size_t count, int spf, int channels, const float* gains,
                                                const float* offsets, float* const* out) {
  const int wide = channels / 8 * 8;
  bool shared = true;
  for (int c = 1; c < wide && shared; ++c)
    shared = ((reinterpret_cast<uintptr_t>(out[c]) ^ reinterpret_cast<uintptr_t>(out[0])) & 63) == 0;
  if (!shared || wide == 0 || (reinterpret_cast<uintptr_t>(out[0]) & 3) != 0)
    return AnalogBlocks<IsFloat, false>(isUnsigned, analog, perFrame, count, spf, channels, gains, offsets, out);
  return AnalogBlocks<IsFloat, true>(isUnsigned, analog, perFrame, count, spf, channels, gains, offsets, out,
                                     FloatsToLine(out[0]));
}

KW_TARGET_AVX2 inline void PointsOf(bool isFloat, const uint8_t* record, std::size_t stride, std::size_t count,
                                    float scale, float factor, float* out) {
  isFloat ? PointsPlain<true>(record, stride, 0, count, scale, factor, out)
          : PointsPlain<false>(record, stride, 0, count, scale, factor, out);
}
KW_TARGET_AVX2 inline void PointRowsOf(bool isFloat, const uint8_t* records, std::size_t stride, std::size_t count,
                                       int points, float scale, const float* factors, float* const* out) {
  isFloat ? PointRowBlocks<true>(records, stride, count, points, scale, factors, out)
          : PointRowBlocks<false>(records, stride, count, points, scale, factors, out);
}
template <bool Stream>
KW_TARGET_AVX2 inline bool AnalogOf(bool isFloat, bool isUnsigned, const uint8_t* analog, std::size_t perFrame,
                                    std::size_t count, int spf, int channels, const float* gains,
                                    const float* offsets, float* const* out) {
  if constexpr (Stream) {
    return isFloat
               ? AnalogStreamedBlocks<true>(isUnsigned, analog, perFrame, count, spf, channels, gains, offsets, out)
               : AnalogStreamedBlocks<false>(isUnsigned, analog, perFrame, count, spf, channels, gains, offsets, out);
  } else {
    return isFloat
               ? AnalogBlocks<true, false>(isUnsigned, analog, perFrame, count, spf, channels, gains, offsets, out)
               : AnalogBlocks<false, false>(isUnsigned, analog, perFrame, count, spf, channels, gains, offsets, out);
  }
}

#define KW_C3D_POINTS_PARAMETERS \
  bool isFloat, const uint8_t *record, std::size_t stride, std::size_t count, float scale, float factor, float *out
#define KW_C3D_ANALOG_PARAMETERS                                                                                \
  bool isFloat, bool isUnsigned, const uint8_t *analog, std::size_t perFrame, std::size_t count, int spf,      \
      int channels, const float *gains, const float *offsets, float *const *out
#define KW_C3D_POINTS_ARGUMENTS isFloat, record, stride, count, scale, factor, out
#define KW_C3D_POINT_ROWS_PARAMETERS                                                                       \
  bool isFloat, const uint8_t *records, std::size_t stride, std::size_t count, int points, float scale, \
      const float *factors, float *const *out
#define KW_C3D_POINT_ROWS_ARGUMENTS isFloat, records, stride, count, points, scale, factors, out
#define KW_C3D_ANALOG_ARGUMENTS isFloat, isUnsigned, analog, perFrame, count, spf, channels, gains, offsets, out

KW_TARGET_AVX2 void PointsAvx2(KW_C3D_POINTS_PARAMETERS) { PointsOf(KW_C3D_POINTS_ARGUMENTS); }
KW_TARGET_AVX2 void PointRowsStreamedAvx2(KW_C3D_POINT_ROWS_PARAMETERS) { PointRowsOf(KW_C3D_POINT_ROWS_ARGUMENTS); }
KW_TARGET_AVX2 bool AnalogAvx2(KW_C3D_ANALOG_PARAMETERS) { return AnalogOf<false>(KW_C3D_ANALOG_ARGUMENTS); }
KW_TARGET_AVX2 bool AnalogStreamedAvx2(KW_C3D_ANALOG_PARAMETERS) { return AnalogOf<true>(KW_C3D_ANALOG_ARGUMENTS); }
// The AVX2 code serves the wider set too: the transposes are of eight lanes.
KW_TARGET_AVX512 void PointsAvx512(KW_C3D_POINTS_PARAMETERS) { PointsOf(KW_C3D_POINTS_ARGUMENTS); }
KW_TARGET_AVX512 void PointRowsStreamedAvx512(KW_C3D_POINT_ROWS_PARAMETERS) {
  PointRowsOf(KW_C3D_POINT_ROWS_ARGUMENTS);
}
KW_TARGET_AVX512 bool AnalogAvx512(KW_C3D_ANALOG_PARAMETERS) { return AnalogOf<false>(KW_C3D_ANALOG_ARGUMENTS); }
KW_TARGET_AVX512 bool AnalogStreamedAvx512(KW_C3D_ANALOG_PARAMETERS) { return AnalogOf<true>(KW_C3D_ANALOG_ARGUMENTS); }

#undef KW_C3D_POINTS_PARAMETERS
#undef KW_C3D_ANALOG_PARAMETERS
#undef KW_C3D_POINTS_ARGUMENTS
#undef KW_C3D_POINT_ROWS_PARAMETERS
#undef KW_C3D_POINT_ROWS_ARGUMENTS
#undef KW_C3D_ANALOG_ARGUMENTS

#endif

// Without the vector set: each row's values of a run of frames or samples are decoded into a
// staging in the first cache, then go to the row past the caches (kw::core::StreamFloats: whole lines
// only, the row's partial lines at the run's ends with plain stores), rather than each value stored
// where it goes, which reads every line of the rows in from memory before it is overwritten.
constexpr std::size_t kPortableRun = 64;

// Frames [0, count) of one point's float records into out (five samples a frame), as PointsOneByOne
// decodes them; where the CPU has SSE2 (every x86-64), four frames at a time when all four are usual
// (every fourth word 0 .. 32767 and every coordinate scaled finite, as in PointsTile).
template <bool IsFloat>
void PointsPortableRun(const uint8_t* record, std::size_t stride, std::size_t count, float scale, float factor,
                       float* out) {
  std::size_t k = 0;
#if defined(__SSE2__)
  if constexpr (IsFloat) {
    const __m128 factorVector = _mm_set1_ps(factor);
    const __m128 residualScale = _mm_set1_ps(std::fabs(scale));
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    for (; k + 4 <= count; k += 4) {
      const uint8_t* q = record + k * stride;
      const __m128 a0 = _mm_loadu_ps(reinterpret_cast<const float*>(q));
      const __m128 a1 = _mm_loadu_ps(reinterpret_cast<const float*>(q + stride));
      const __m128 a2 = _mm_loadu_ps(reinterpret_cast<const float*>(q + 2 * stride));
      const __m128 a3 = _mm_loadu_ps(reinterpret_cast<const float*>(q + 3 * stride));
      const __m128 m0 = _mm_mul_ps(a0, factorVector), m1 = _mm_mul_ps(a1, factorVector);
      const __m128 m2 = _mm_mul_ps(a2, factorVector), m3 = _mm_mul_ps(a3, factorVector);
      // The four fourth words: the high lanes of the records.
      const __m128 fourth = _mm_shuffle_ps(_mm_unpackhi_ps(a0, a1), _mm_unpackhi_ps(a2, a3), 0xEE);
      const __m128i word = _mm_cvttps_epi32(fourth);
      const __m128 total = _mm_add_ps(_mm_add_ps(m0, m1), _mm_add_ps(m2, m3));
      const __m128i unusual = _mm_or_si128(_mm_srli_epi32(word, 15), _mm_castps_si128(_mm_sub_ps(total, total)));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(unusual, _mm_setzero_si128())) != 0xFFFF) {
        PointsOneByOne<IsFloat>(q, stride, 0, 4, scale, factor, out + 5 * k);
        continue;
      }
      alignas(16) float residual[4], camera[4];
      _mm_store_ps(residual, _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(word, lowByte)), residualScale));
      _mm_store_ps(camera, _mm_cvtepi32_ps(_mm_srli_epi32(word, 8)));
      const __m128 m[4] = {m0, m1, m2, m3};
      for (int i = 0; i < 4; ++i) {
        float* o = out + 5 * (k + static_cast<std::size_t>(i));
        _mm_storeu_ps(o, m[i]);
        o[3] = residual[i];
        o[4] = camera[i];
      }
    }
  }
#endif
  PointsOneByOne<IsFloat>(record, stride, k, count, scale, factor, out);
}

template <bool IsFloat>
void PointRowsStaged(const uint8_t* records, std::size_t stride, std::size_t count, int points, float scale,
                     const float* factors, float* const* out) {
  constexpr std::size_t recordBytes = IsFloat ? 16 : 8;
  float stage[5 * kPortableRun];
  for (int p = 0; p < points; ++p) {
    float* row = out[p];
    if (row == nullptr) continue;
    const uint8_t* record = records + static_cast<std::size_t>(p) * recordBytes;
    const float factor = factors[p];
    // The frames up to a line's start straight to the row: the runs after them take whole lines.
    std::size_t k = std::min(PointLead(row) % 16, count);
    PointsOneByOne<IsFloat>(record, stride, 0, k, scale, factor, row);
    for (; k < count; k += kPortableRun) {
      const std::size_t n = std::min(kPortableRun, count - k);
      PointsPortableRun<IsFloat>(record + k * stride, stride, n, scale, factor, stage);
      kw::core::StreamFloats(row + 5 * k, stage, 5 * n);
    }
  }
}

template <bool IsFloat>
bool AnalogStaged(bool isUnsigned, const uint8_t* analog, std::size_t perFrame, std::size_t count, int spf,
                  int channels, const float* gains, const float* offsets, float* const* out) {
  constexpr std::size_t word = IsFloat ? 4 : 2;
  if (channels <= 0) return false;
  const std::size_t rows = count * static_cast<std::size_t>(spf);
  const std::size_t width = static_cast<std::size_t>(channels);
  // The rows up to the first channel's line start straight to the rows.
  std::size_t r0 = std::min(FloatsToLine(out[0]), rows);
  bool anyMissing =
      AnalogOneByOne<IsFloat>(isUnsigned, analog, perFrame, 0, r0, spf, channels, 0, gains, offsets, out);
  if (r0 >= rows) return anyMissing;
  // Channel c's samples of a run at stage[c * kPortableRun ...].
  const auto stage = std::make_unique_for_overwrite<float[]>(width * kPortableRun);
  std::size_t frame = r0 / static_cast<std::size_t>(spf);
  int sample = static_cast<int>(r0 % static_cast<std::size_t>(spf));
  for (; r0 < rows; r0 += kPortableRun) {
    const std::size_t n = std::min(kPortableRun, rows - r0);
    // The next sample row's words.
    const auto nextRow = [&] {
      const uint8_t* q = analog + frame * perFrame + static_cast<std::size_t>(sample) * width * word;
      if (++sample == spf) {
        sample = 0;
        ++frame;
      }
      return q;
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    // Four rows by four channels at a time, transposed into the channels' staging.
    const std::size_t wide = width / 4 * 4;
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 infinity = _mm_set1_ps(INFINITY);
    const __m128 missing = _mm_set1_ps(kMissing);
    for (; wide > 0 && i + 4 <= n; i += 4) {
      const uint8_t* q[4] = {nextRow(), nextRow(), nextRow(), nextRow()};
      for (std::size_t c = 0; c < wide; c += 4) {
        const __m128 offset = _mm_loadu_ps(offsets + c), gain = _mm_loadu_ps(gains + c);
        __m128 v[4];
        for (int j = 0; j < 4; ++j) {
          __m128 w;
          if constexpr (IsFloat) {
            w = _mm_loadu_ps(reinterpret_cast<const float*>(q[j] + c * word));
          } else {
            const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q[j] + c * word));
            w = _mm_cvtepi32_ps(isUnsigned ? _mm_unpacklo_epi16(words, _mm_setzero_si128())
                                           : _mm_srai_epi32(_mm_unpacklo_epi16(words, words), 16));
          }
          const __m128 value = _mm_mul_ps(_mm_sub_ps(w, offset), gain);
          const __m128 finite = _mm_cmplt_ps(_mm_and_ps(value, absMask), infinity);
          v[j] = _mm_or_ps(_mm_and_ps(finite, value), _mm_andnot_ps(finite, missing));
        }
        _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
        for (std::size_t j = 0; j < 4; ++j) _mm_storeu_ps(stage.get() + (c + j) * kPortableRun + i, v[j]);
      }
      for (std::size_t c = wide; c < width; ++c)
        for (std::size_t j = 0; j < 4; ++j)
          stage[c * kPortableRun + i + j] =
              DecodeAnalogWord<kIntel, IsFloat>(q[j] + c * word, isUnsigned, false, gains[c], offsets[c]);
    }
#endif
    for (; i < n; ++i) {
      const uint8_t* q = nextRow();
      for (std::size_t c = 0; c < width; ++c)
        stage[c * kPortableRun + i] =
            DecodeAnalogWord<kIntel, IsFloat>(q + c * word, isUnsigned, false, gains[c], offsets[c]);
    }
    for (std::size_t c = 0; c < width; ++c) {
      const float* staged = stage.get() + c * kPortableRun;
      bool seen = false;
      for (std::size_t k = 0; k < n; ++k) seen |= staged[k] == kMissing;
      anyMissing |= seen;
      kw::core::StreamFloats(out[c] + r0, staged, n);
    }
  }
  return anyMissing;
}

void PointRowsStreamedPortable(bool isFloat, const uint8_t* records, std::size_t stride, std::size_t count, int points,
                               float scale, const float* factors, float* const* out) {
  isFloat ? PointRowsStaged<true>(records, stride, count, points, scale, factors, out)
          : PointRowsStaged<false>(records, stride, count, points, scale, factors, out);
}
bool AnalogStreamedPortable(bool isFloat, bool isUnsigned, const uint8_t* analog, std::size_t perFrame,
                            std::size_t count, int spf, int channels, const float* gains, const float* offsets,
                            float* const* out) {
  return isFloat ? AnalogStaged<true>(isUnsigned, analog, perFrame, count, spf, channels, gains, offsets, out)
                 : AnalogStaged<false>(isUnsigned, analog, perFrame, count, spf, channels, gains, offsets, out);
}

}  // namespace

void DecodeIntelPoints(bool isFloat, const uint8_t* record, std::size_t stride, std::size_t count, float scale,
                       float factor, float* out) {
  KW_SIMD_DISPATCH(kw::core::SimdKernel::C3dDecode, Points, isFloat, record, stride, count, scale, factor, out);
}

void DecodeIntelPointRowsStreamed(bool isFloat, const uint8_t* records, std::size_t stride, std::size_t count,
                                  int points, float scale, const float* factors, float* const* out) {
  KW_SIMD_DISPATCH(kw::core::SimdKernel::C3dDecode, PointRowsStreamed, isFloat, records, stride, count, points, scale,
                   factors, out);
}

std::size_t PointFramesToLine(const float* at) { return PointLead(at) % 16; }

bool DecodeIntelAnalog(bool isFloat, bool isUnsigned, const uint8_t* analog, std::size_t perFrame,
                       std::size_t count, int spf, int channels, const float* gains, const float* offsets,
                       float* const* out) {
  KW_SIMD_DISPATCH(kw::core::SimdKernel::C3dDecode, Analog, isFloat, isUnsigned, analog, perFrame, count, spf, channels,
                   gains, offsets, out);
}

bool DecodeIntelAnalogStreamed(bool isFloat, bool isUnsigned, const uint8_t* analog, std::size_t perFrame,
                               std::size_t count, int spf, int channels, const float* gains, const float* offsets,
                               float* const* out) {
  KW_SIMD_DISPATCH(kw::core::SimdKernel::C3dDecode, AnalogStreamed, isFloat, isUnsigned, analog, perFrame, count, spf,
                   channels, gains, offsets, out);
}

}  // namespace c3d
