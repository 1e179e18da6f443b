#include "core/float_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/simd_level.h"

#if KW_SIMD_TARGETS
#include <immintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kw::core {
namespace {

void CopyFloatsPortable(float* to, const float* from, std::size_t count) {
  if (count > 0) std::memcpy(to, from, count * sizeof(float));
}

#if KW_SIMD_TARGETS
// Two vectors a step: the loads of one step are issued before its stores. The floats before the
// destination's first 64-byte line start go one by one, so that each step writes one whole line (a
// store across two lines costs two). Each step also fetches the line a page ahead of it on both
// sides: the hardware prefetchers stop at a 4 KiB page, so without this every page of a long block
// starts with a wait for its translation and its first lines.
KW_TARGET_AVX2 void CopyFloatsAvx2(float* to, const float* from, std::size_t count) {
  constexpr std::size_t kAhead = 4096 / sizeof(float);
  std::size_t i = 0;
  for (; i < count && (reinterpret_cast<uintptr_t>(to + i) & 63) != 0; ++i) to[i] = from[i];
  for (; i + kAhead + 16 <= count; i += 16) {
    __builtin_prefetch(from + i + kAhead, 0, 3);
    __builtin_prefetch(to + i + kAhead, 1, 3);
    const __m256 a = _mm256_loadu_ps(from + i);
    const __m256 b = _mm256_loadu_ps(from + i + 8);
    _mm256_storeu_ps(to + i, a);
    _mm256_storeu_ps(to + i + 8, b);
  }
  for (; i + 16 <= count; i += 16) {
    const __m256 a = _mm256_loadu_ps(from + i);
    const __m256 b = _mm256_loadu_ps(from + i + 8);
    _mm256_storeu_ps(to + i, a);
    _mm256_storeu_ps(to + i + 8, b);
  }
  for (; i < count; ++i) to[i] = from[i];
}

KW_TARGET_AVX512 void CopyFloatsAvx512(float* to, const float* from, std::size_t count) {
  CopyFloatsAvx2(to, from, count);
}
#endif

}  // namespace

void CopyFloats(float* to, const float* from, std::size_t count) {
  KW_SIMD_DISPATCH(SimdKernel::FloatCopy, CopyFloats, to, from, count)
}

void StreamFloats(float* to, const float* from, std::size_t count) {
#if defined(__SSE2__)
  // Only whole 64-byte lines go past the caches: a line written in part that way is merged with
  // memory, far slower than a line read in and written back. The partial lines at both ends take
  // plain stores.
  std::size_t i = 0;
  for (; i < count && (reinterpret_cast<uintptr_t>(to + i) & 63) != 0; ++i) to[i] = from[i];
  for (; i + 16 <= count; i += 16) {
    const __m128 a = _mm_loadu_ps(from + i), b = _mm_loadu_ps(from + i + 4);
    const __m128 c = _mm_loadu_ps(from + i + 8), d = _mm_loadu_ps(from + i + 12);
    _mm_stream_ps(to + i, a);
    _mm_stream_ps(to + i + 4, b);
    _mm_stream_ps(to + i + 8, c);
    _mm_stream_ps(to + i + 12, d);
  }
  for (; i < count; ++i) to[i] = from[i];
#else
  CopyFloatsPortable(to, from, count);
#endif
}

void FinishStreamedFloats() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

void FillFloats(float* to, std::size_t count, float value) {
  constexpr std::size_t kAhead = 4096 / sizeof(float);
  std::size_t i = 0;
  for (; i + kAhead + 16 <= count; i += 16) {
    __builtin_prefetch(to + i + kAhead, 1, 3);
    for (std::size_t k = 0; k < 16; ++k) to[i + k] = value;
  }
  for (; i < count; ++i) to[i] = value;
}

std::size_t CountFloatsEqual(const float* from, std::size_t count, float value) {
  constexpr std::size_t kAhead = 4096 / sizeof(float);
  std::size_t i = 0;
  std::size_t equal = 0;
#if defined(__SSE2__)
  const __m128 v = _mm_set1_ps(value);
  // Each lane takes -1 for every equal value of its own: summed a chunk at a time, well inside int32.
  constexpr std::size_t kChunk = std::size_t{1} << 24;
  while (i + 16 <= count) {
    const std::size_t end = i + std::min(count - i, kChunk);
    __m128i lanes = _mm_setzero_si128();
    const auto step = [&](std::size_t at) {
      const __m128 a = _mm_cmpeq_ps(_mm_loadu_ps(from + at), v), b = _mm_cmpeq_ps(_mm_loadu_ps(from + at + 4), v);
      const __m128 c = _mm_cmpeq_ps(_mm_loadu_ps(from + at + 8), v),
                   d = _mm_cmpeq_ps(_mm_loadu_ps(from + at + 12), v);
      lanes = _mm_add_epi32(lanes, _mm_add_epi32(_mm_add_epi32(_mm_castps_si128(a), _mm_castps_si128(b)),
                                                 _mm_add_epi32(_mm_castps_si128(c), _mm_castps_si128(d))));
    };
    for (; i + kAhead + 16 <= end; i += 16) {
      __builtin_prefetch(from + i + kAhead, 0, 3);
      step(i);
    }
    for (; i + 16 <= end; i += 16) step(i);
    alignas(16) int32_t sums[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
    equal += static_cast<std::size_t>(-(static_cast<int64_t>(sums[0]) + sums[1] + sums[2] + sums[3]));
  }
#endif
  for (; i < count; ++i) equal += from[i] == value ? 1 : 0;
  return equal;
}

}  // namespace kw::core
