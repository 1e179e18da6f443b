#include "data/zero_lag_filter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/simd_level.h"
#include "data/row_operation_helpers.h"
#include "data/sample_memory.h"
#include "data/signal_types.h"

#if KW_SIMD_TARGETS
#include <immintrin.h>
#endif

namespace kw::data {
namespace {

struct RunLayout {
  int length;     // L
  int reflected;  // R = min(R0, L - 1)
  int padding;    // P = max(B, R)
  int total;      // T = L + 2P
};

RunLayout MakeLayout(int length, const ZeroLagSettings& settings) {
  RunLayout layout{};
  layout.length = length;
  layout.reflected = std::min(std::max(settings.reflected, 0), length - 1);
  layout.padding = std::max(settings.bufferSize, layout.reflected);
  layout.total = length + 2 * layout.padding;
  return layout;
}

// Lane-interleaved buffer of doubles: element i of lane k lives at buffer[i * K + k]. The lanes are
// independent recursions; they run side by side in G vector registers of W doubles each (K = W G; a
// plain double for W = 1). W is the instruction set's native width: a wider vector type would be split
// by the compiler through the stack. The recursion runs in double from the run's samples to the values
// stored back.

// Runs the recursion over the K = W G lanes from one end of the buffer to the other. The first two
// elements seed the state: forwards y[0] = x[0] and y[1] = (x[0] + 2 x[1] + x[2]) / 4; backwards both
// are kept. The inputs and outputs of the last two steps stay in registers, so the chain from one
// output to the next is a single multiply-add: y = (a0 x + a1 x' + a2 x'' + b2 y'') + b1 y'. Vector
// values never cross a function boundary, so no vector calling convention is involved.
template <int W, int G>
void RecursivePass(double* buffer, int total, const ::SecondOrderCoefficients& c, bool forward) {
  using Vd = typename kw::core::DoubleVector<W>::type;
  constexpr int K = W * G;
  const std::ptrdiff_t step = forward ? K : -static_cast<std::ptrdiff_t>(K);
  double* row = forward ? buffer : buffer + static_cast<std::ptrdiff_t>(total - 1) * K;
  const double a0 = c.a0, a1 = c.a1, a2 = c.a2, b1 = c.b1, b2 = c.b2;
  Vd x1[G], x2[G], y1[G], y2[G];  // x[i-1], x[i-2], y[i-1], y[i-2]
#pragma GCC unroll 8
  for (int g = 0; g < G; ++g) {
    std::memcpy(&x2[g], row + g * W, sizeof(Vd));
    std::memcpy(&x1[g], row + step + g * W, sizeof(Vd));
    y2[g] = x2[g];
    y1[g] = x1[g];
    if (forward) {
      Vd x;
      std::memcpy(&x, row + 2 * step + g * W, sizeof x);
      y1[g] = (x2[g] + 2.0 * x1[g] + x) * 0.25;
      std::memcpy(row + step + g * W, &y1[g], sizeof(Vd));
    }
  }
  row += 2 * step;
  for (int i = 2; i < total; ++i, row += step) {
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
      Vd x;
      std::memcpy(&x, row + g * W, sizeof x);
      const Vd known = a0 * x + a1 * x1[g] + a2 * x2[g] + b2 * y2[g];
      const Vd y = known + b1 * y1[g];
      std::memcpy(row + g * W, &y, sizeof y);
      x2[g] = x1[g];
      x1[g] = x;
      y2[g] = y1[g];
      y1[g] = y;
    }
  }
}

// Blocks of eight runs side by side, eight samples at a time (the wide entry points: eight floats a
// 256-bit vector; AVX-512's sixteen lanes are two blocks). A block of eight samples of each of the
// eight runs is transposed in registers, so that the lane-interleaved buffer is read and written
// whole rows at a time and each run's samples a whole vector at a time.
typedef float F8 __attribute__((vector_size(32)));
// Eight floats at any float's address: loaded and stored as one vector, never through memory.
typedef float F8Unaligned __attribute__((vector_size(32), aligned(4)));
typedef int I8 __attribute__((vector_size(32)));

[[gnu::always_inline]] inline void Transpose8(F8* r) {
  F8 t[8], u[8];
  for (int p = 0; p < 4; ++p) {
    t[2 * p] = __builtin_shufflevector(r[2 * p], r[2 * p + 1], 0, 8, 1, 9, 4, 12, 5, 13);
    t[2 * p + 1] = __builtin_shufflevector(r[2 * p], r[2 * p + 1], 2, 10, 3, 11, 6, 14, 7, 15);
  }
  for (int h = 0; h < 2; ++h) {
    const F8* q = t + 4 * h;
    u[4 * h + 0] = __builtin_shufflevector(q[0], q[2], 0, 1, 8, 9, 4, 5, 12, 13);
    u[4 * h + 1] = __builtin_shufflevector(q[0], q[2], 2, 3, 10, 11, 6, 7, 14, 15);
    u[4 * h + 2] = __builtin_shufflevector(q[1], q[3], 0, 1, 8, 9, 4, 5, 12, 13);
    u[4 * h + 3] = __builtin_shufflevector(q[1], q[3], 2, 3, 10, 11, 6, 7, 14, 15);
  }
  for (int c = 0; c < 4; ++c) {
    r[c] = __builtin_shufflevector(u[c], u[c + 4], 0, 1, 2, 3, 8, 9, 10, 11);
    r[c + 4] = __builtin_shufflevector(u[c], u[c + 4], 4, 5, 6, 7, 12, 13, 14, 15);
  }
}

struct Trend {
  float slope = 0.0f;
  float offset = 0.0f;
};

// The eight lanes' slopes and offsets as vectors.
[[gnu::always_inline]] inline void TrendLanes(const Trend* trends, F8& slope, F8& offset) {
  for (int k = 0; k < 8; ++k) {
    slope[k] = trends[k].slope;
    offset[k] = trends[k].offset;
  }
}

bool Contiguous(const StridedRun* const* runs, int count) {
  for (int k = 0; k < count; ++k)
    if (runs[k]->stride != 1) return false;
  return true;
}

// Whether an entry point loads and stores contiguous runs in blocks (with its instruction set's
// own conversions from float to double and back: g++ lowers a generic one through the stack) or
// lane by lane. The portable path keeps the latter: with SSE2 the blocks' 256-bit transposes made
// it slower (11.4 ms against 7.5 ms for 200 runs of 10,000 samples).
enum class Blocks { None, Avx2 };

#if KW_SIMD_TARGETS
// The wide entry points' conversions: compiled for AVX2 (and called only from the AVX2 and AVX-512
// entry points, where they are inlined), they widen and narrow four values with one instruction
// each.
struct Avx2Convert {
  KW_TARGET_AVX2 static void Widen(const F8& v, double* out) {
    const __m256 x = reinterpret_cast<__m256>(v);
    _mm256_storeu_pd(out, _mm256_cvtps_pd(_mm256_castps256_ps128(x)));
    _mm256_storeu_pd(out + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)));
  }
  KW_TARGET_AVX2 static void NarrowAdd(const double* in, const F8& trend, F8& r) {
    const __m256 t = reinterpret_cast<__m256>(trend);
    const __m128 a = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_loadu_pd(in), _mm256_cvtps_pd(_mm256_castps256_ps128(t))));
    const __m128 b =
        _mm256_cvtpd_ps(_mm256_add_pd(_mm256_loadu_pd(in + 4), _mm256_cvtps_pd(_mm256_extractf128_ps(t, 1))));
    r = reinterpret_cast<F8>(_mm256_insertf128_ps(_mm256_castps128_ps256(a), b, 1));
  }
};
#endif

// The detrended samples of K contiguous runs (a multiple of eight, in blocks of eight runs) into
// buffer rows pad + i of K lanes; returns how many samples (a multiple of eight) it handled.
template <int K, class Convert>
[[gnu::always_inline]] inline int LoadBlocksOf(double* buffer, const StridedRun* const* runs, int length, int pad,
                                               const Trend* trends, unsigned char* seen) {
  static_assert(K % 8 == 0, "blocks of eight runs");
  constexpr int kBlocks = K / 8;
  F8 slope[kBlocks], offset[kBlocks];
  I8 missing[kBlocks] = {};
  for (int h = 0; h < kBlocks; ++h) TrendLanes(trends + 8 * h, slope[h], offset[h]);
  int i = 0;
  for (; i + 8 <= length; i += 8) {
    for (int h = 0; h < kBlocks; ++h) {
      F8 r[8];
#pragma GCC unroll 8
      for (int k = 0; k < 8; ++k) r[k] = *reinterpret_cast<const F8Unaligned*>(runs[8 * h + k]->source + i);
      Transpose8(r);
      for (int j = 0; j < 8; ++j) {
        missing[h] |= r[j] == kMissing;
        const float position = static_cast<float>(i + j);
        const F8 d = r[j] - position * slope[h] - offset[h];
        Convert::Widen(d, buffer + static_cast<std::ptrdiff_t>(pad + i + j) * K + 8 * h);
      }
    }
  }
  for (int h = 0; h < kBlocks; ++h)
    for (int k = 0; k < 8; ++k) seen[8 * h + k] |= missing[h][k] != 0;
  return i;
}

// The filtered rows pad + i of K lanes, with their trends, into K contiguous runs (in blocks of
// eight); returns how many samples (a multiple of eight) it handled.
template <int K, bool Skip, class Convert>
[[gnu::always_inline]] inline int StoreBlocksOf(const double* buffer, const StridedRun* const* runs, int length,
                                                int pad, const Trend* trends, const unsigned char* skip) {
  static_assert(K % 8 == 0, "blocks of eight runs");
  constexpr int kBlocks = K / 8;
  F8 slope[kBlocks], offset[kBlocks];
  for (int h = 0; h < kBlocks; ++h) TrendLanes(trends + 8 * h, slope[h], offset[h]);
  int i = 0;
  for (; i + 8 <= length; i += 8) {
    for (int h = 0; h < kBlocks; ++h) {
      F8 r[8];
      for (int j = 0; j < 8; ++j) {
        const float position = static_cast<float>(i + j);
        const F8 trend = position * slope[h] + offset[h];
        Convert::NarrowAdd(buffer + static_cast<std::ptrdiff_t>(pad + i + j) * K + 8 * h, trend, r[j]);
      }
      Transpose8(r);
#pragma GCC unroll 8
      for (int k = 0; k < 8; ++k)
        if (!Skip || !skip[8 * h + k]) *reinterpret_cast<F8Unaligned*>(runs[8 * h + k]->target + i) = r[k];
    }
  }
  return i;
}

// The blocks of the entry point B is of: returns how many samples they handled (none without blocks).
template <int K, Blocks B>
int LoadBlocks(double* buffer, const StridedRun* const* runs, int length, int pad, const Trend* trends,
               unsigned char* seen) {
#if KW_SIMD_TARGETS
  if constexpr (B == Blocks::Avx2) return LoadBlocksOf<K, Avx2Convert>(buffer, runs, length, pad, trends, seen);
#endif
  return 0;
}
template <int K, bool Skip, Blocks B>
int StoreBlocks(const double* buffer, const StridedRun* const* runs, int length, int pad, const Trend* trends,
                const unsigned char* skip) {
#if KW_SIMD_TARGETS
  if constexpr (B == Blocks::Avx2)
    return StoreBlocksOf<K, Skip, Avx2Convert>(buffer, runs, length, pad, trends, skip);
#endif
  return 0;
}

// Fills the buffer with the detrended, reflected and extended runs, one element of every lane at a time;
// seen[k] is set when lane k holds a missing sample.
template <int K, Blocks B>
void LoadLanes(double* buffer, const StridedRun* const* runs, const RunLayout& layout, bool removeTrend,
               Trend* trends, unsigned char* seen) {
  const int length = layout.length;
  const int pad = layout.padding;
  for (int k = 0; k < K; ++k) {
    const StridedRun& run = *runs[k];
    trends[k] = Trend{};
    if (removeTrend) {
      const float first = run.source[0];
      const float last = run.source[static_cast<std::ptrdiff_t>(length - 1) * run.stride];
      trends[k].slope = (last - first) / static_cast<float>(length - 1);
      trends[k].offset = first;
    }
  }
  auto row = [&](int i) { return buffer + static_cast<std::ptrdiff_t>(i) * K; };
  int i = 0;
  if constexpr (B != Blocks::None && K % 8 == 0) {
    if (Contiguous(runs, K)) i = LoadBlocks<K, B>(buffer, runs, length, pad, trends, seen);
  }
  for (; i < length; ++i) {
    double* out = row(pad + i);
    const float position = static_cast<float>(i);
    for (int k = 0; k < K; ++k) {
      const float x = runs[k]->source[static_cast<std::ptrdiff_t>(i) * runs[k]->stride];
      seen[k] |= x == kMissing;
      out[k] = x - position * trends[k].slope - trends[k].offset;
    }
  }
  const double* first = row(pad);
  const double* last = row(pad + length - 1);
  for (int j = 1; j <= pad; ++j) {
    const int mirror = std::min(j, layout.reflected);
    double* before = row(pad - j);
    double* after = row(pad + length - 1 + j);
    const double* inner = row(pad + mirror);
    const double* innerEnd = row(pad + length - 1 - mirror);
    for (int k = 0; k < K; ++k) {
      before[k] = 2.0 * first[k] - inner[k];
      after[k] = 2.0 * last[k] - innerEnd[k];
    }
  }
}

// The lanes into their runs; with Skip, none of the lanes that skip[k] marks.
template <int K, Blocks B, bool Skip>
void StoreLanes(const double* buffer, const StridedRun* const* runs, const RunLayout& layout,
                const Trend* trends, const unsigned char* skip) {
  int i = 0;
  if constexpr (B != Blocks::None && K % 8 == 0) {
    if (Contiguous(runs, K)) i = StoreBlocks<K, Skip, B>(buffer, runs, layout.length, layout.padding, trends, skip);
  }
  for (; i < layout.length; ++i) {
    const double* in = buffer + static_cast<std::ptrdiff_t>(layout.padding + i) * K;
    const float position = static_cast<float>(i);
    for (int k = 0; k < K; ++k)
      if (!Skip || !skip[k])
        runs[k]->target[static_cast<std::ptrdiff_t>(i) * runs[k]->stride] =
          static_cast<float>(in[k] + static_cast<double>(position * trends[k].slope + trends[k].offset));
  }
}

// Where the flags of runs not yet looked at for missing samples go: missing[run - first], or none.
struct MissingFlags {
  const StridedRun* first = nullptr;
  unsigned char* missing = nullptr;
};

// B: the eight-run blocks of the entry point's instruction set. With flags, a lane holding a missing
// sample is flagged and not stored.
template <int W, int G, Blocks B = Blocks::None>
void FilterLanes(const StridedRun* const* runs, const RunLayout& layout, const ZeroLagSettings& settings,
                 double* buffer, const MissingFlags& flags) {
  constexpr int K = W * G;
  Trend trends[K];
  unsigned char seen[K] = {};
  LoadLanes<K, B>(buffer, runs, layout, settings.removeTrend, trends, seen);
  bool skip = false, all = true;
  if (flags.missing)
    for (int k = 0; k < K; ++k) {
      flags.missing[runs[k] - flags.first] = seen[k];
      skip |= seen[k] != 0;
      all &= seen[k] != 0;
    }
  if (skip && all) return;  // every lane is to be filtered run by run
  const int passes = std::max(settings.passes, 1);
  for (int pass = 0; pass < passes; ++pass) {
    RecursivePass<W, G>(buffer, layout.total, settings.coefficients, true);
    RecursivePass<W, G>(buffer, layout.total, settings.coefficients, false);
  }
  if (skip)
    StoreLanes<K, B, true>(buffer, runs, layout, trends, seen);
  else
    StoreLanes<K, B, false>(buffer, runs, layout, trends, nullptr);
}

// The lane buffer of a call, never cleared (every element is written before it is read). The storage
// stays with the thread for the next call up to kKeptBytes, so that a batch filtered again and again
// does not map, fault in and give back its buffer each time; larger storage is made in large pages
// and given back at the end of the call.
class LaneBuffer {
 public:
  explicit LaneBuffer(std::size_t doubles) {
    Storage& kept = Kept();
    if (kept.capacity < doubles) {
      kept.data.reset();
      kept.capacity = 0;
      kw::data::PrepareSampleArrays(doubles * sizeof(double));
      kept.data.reset(new double[doubles]);
      kw::data::FinishSampleArrays();
      kept.capacity = doubles;
    }
  }
  ~LaneBuffer() {
    Storage& kept = Kept();
    if (kept.capacity * sizeof(double) > kKeptBytes) {
      kept.data.reset();
      kept.capacity = 0;
    }
  }
  LaneBuffer(const LaneBuffer&) = delete;
  LaneBuffer& operator=(const LaneBuffer&) = delete;
  double* data() { return Kept().data.get(); }

 private:
  static constexpr std::size_t kKeptBytes = std::size_t{4} << 20;
  struct Storage {
    std::unique_ptr<double[]> data;
    std::size_t capacity = 0;
  };
  static Storage& Kept() {
    thread_local Storage storage;
    return storage;
  }
};

// Whether a run holds a missing sample.
bool HoldsMissing(const StridedRun& run) {
  const std::size_t n = static_cast<std::size_t>(run.length);
  return rowops::ScanSamples(run.source, static_cast<std::size_t>(run.stride), 0, n, true) < n;
}

// Filters the runs, sorted by length, in groups of W G lanes, then of W and of 1 for what is left of
// a length. With flags, the runs are loaded unchecked while few hold a missing sample; once more than
// one lane in eight has held one, the rest are looked at first and only those without are filtered,
// so that data with many gaps is not filtered twice.
template <int W, int G, Blocks B = Blocks::None>
void FilterSorted(const std::vector<const StridedRun*>& sorted, const ZeroLagSettings& settings,
                  const MissingFlags& flags) {
  if (sorted.empty()) return;
  std::vector<const StridedRun*> order = sorted;
  // The longest runs come last: the buffer is sized for them.
  LaneBuffer buffer(static_cast<std::size_t>(MakeLayout(order.back()->length, settings).total) * W * G);
  std::size_t lanes = 0, flagged = 0;
  bool lookFirst = false;
  std::size_t i = 0;
  while (i < order.size()) {
    std::size_t next = i;
    while (next < order.size() && order[next]->length == order[i]->length) ++next;
    const RunLayout layout = MakeLayout(order[i]->length, settings);
    std::size_t end = next;
    bool looked = false;
    while (i < end) {
      if (flags.missing && !looked && (lookFirst || (lanes >= 32 && flagged * 8 > lanes))) {
        lookFirst = looked = true;
        std::size_t kept = i;
        for (std::size_t j = i; j < end; ++j) {
          if (HoldsMissing(*order[j]))
            flags.missing[order[j] - flags.first] = 1;
          else
            order[kept++] = order[j];
        }
        end = kept;
        continue;
      }
      const std::size_t left = end - i;
      const std::size_t count = left >= W * G ? W * G : left >= W ? W : 1;
      if (count == W * G)
        FilterLanes<W, G, B>(&order[i], layout, settings, buffer.data(), flags);
      else if (count == W)
        FilterLanes<W, 1, W % 8 == 0 ? B : Blocks::None>(&order[i], layout, settings, buffer.data(), flags);
      else
        FilterLanes<1, 1>(&order[i], layout, settings, buffer.data(), flags);
      if (flags.missing)
        for (std::size_t k = i; k < i + count; ++k) flagged += flags.missing[order[k] - flags.first];
      lanes += count;
      i += count;
    }
    i = next;
  }
}

// The lanes per entry point: two vectors of the set's width keep its multiply-add units busy while
// each chain waits for its last step; the wide ones load and store contiguous runs in blocks.
void FilterSortedPortable(const std::vector<const StridedRun*>& order, const ZeroLagSettings& settings,
                          const MissingFlags& flags) {
  FilterSorted<2, 4>(order, settings, flags);
}
#if KW_SIMD_TARGETS
KW_TARGET_AVX2 void FilterSortedAvx2(const std::vector<const StridedRun*>& order, const ZeroLagSettings& settings,
                                     const MissingFlags& flags) {
  FilterSorted<4, 2, Blocks::Avx2>(order, settings, flags);
}
KW_TARGET_AVX512 void FilterSortedAvx512(const std::vector<const StridedRun*>& order,
                                         const ZeroLagSettings& settings, const MissingFlags& flags) {
  FilterSorted<8, 2, Blocks::Avx2>(order, settings, flags);
}
#endif

void FilterRuns(std::span<const StridedRun> runs, const ZeroLagSettings& settings, const MissingFlags& flags) {
  std::vector<const StridedRun*> order;
  order.reserve(runs.size());
  for (const StridedRun& run : runs)
    if (run.length >= 4 && run.source && run.target) order.push_back(&run);
  std::stable_sort(order.begin(), order.end(),
                   [](const StridedRun* a, const StridedRun* b) { return a->length < b->length; });
  KW_SIMD_DISPATCH(kw::core::SimdKernel::ZeroLagFilter, FilterSorted, order, settings, flags);
}

}  // namespace

void ZeroLagFilterRuns(std::span<const StridedRun> runs, const ZeroLagSettings& settings) {
  FilterRuns(runs, settings, MissingFlags{});
}

void ZeroLagFilterRunsUnlessMissing(std::span<const StridedRun> runs, const ZeroLagSettings& settings,
                                    std::span<unsigned char> missing) {
  std::fill(missing.begin(), missing.end(), static_cast<unsigned char>(0));
  if (missing.size() < runs.size()) runs = runs.first(missing.size());
  FilterRuns(runs, settings, MissingFlags{runs.data(), missing.data()});
}

void ZeroLagFilterRun(std::span<float> values, const ZeroLagSettings& settings) {
  const StridedRun run{values.data(), values.data(), 1, static_cast<int>(values.size())};
  ZeroLagFilterRuns(std::span<const StridedRun>(&run, 1), settings);
}

}  // namespace kw::data
