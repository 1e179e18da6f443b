#include "data/sample_memory.h"

#include "core/float_copy.h"

#include <sys/mman.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kw::data {

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)

namespace {

constexpr std::size_t kLargePage = 2u << 20;
// Below this the small pages cost little, and a block holding no whole large page gains nothing from
// being mapped before use (a start-up opening many short trials paid for mapping each one twice).
constexpr std::size_t kWorthPreparing = 2u * kLargePage;
// Arrays up to this size come from the heap (the value the C library's own adaptation reaches).
constexpr int kHeapArrayLimit = 32 << 20;
constexpr std::size_t kBlock = 16u << 20;
constexpr int kDefaultTrimThreshold = 128 << 10;
constexpr int kDefaultMmapMax = 65536;
// The heap's own words beside the arrays placed: two a block.
constexpr std::size_t kBookkeeping = 64u << 10;
// Calls of PrepareSampleArrays not yet finished; the outermost one prepares and its Finish ends it.
int g_depth = 0;
bool g_prepared = false;
// The block that keeps the arrays off the heap's small pages before the first large one.
void* g_head = nullptr;

}  // namespace

void PrepareSampleArrays(std::size_t bytes) {
  if (g_depth++ > 0 || bytes < kWorthPreparing) return;
  g_prepared = true;
  mallopt(M_MMAP_THRESHOLD, kHeapArrayLimit);
  // Until the arrays are placed every block comes from the heap, which then grows by all of the
  // prepared memory in one step: the C library writes its bookkeeping at the block's two ends only,
  // so every large page inside is still untouched when it is advised and mapped (a large page of
  // which a small page was touched first is mapped in small pages). The block must stay in the heap
  // when it is freed. It takes a large page more: the arrays start on the first large page in it,
  // so that only their last part, past the last whole large page, lies in small pages.
  const std::size_t wanted = bytes + kBookkeeping;
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<std::size_t>(wanted + kLargePage + kBlock, 1u << 30)));
  void* block = std::malloc(wanted + kLargePage);
  if (block == nullptr) return;
  const uintptr_t begin = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t last = (first + wanted) & ~(kLargePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  // The small pages after the last large one are mapped with the large ones, not one fault at a time.
  const uintptr_t end = (first + wanted) & ~uintptr_t{4095};
  madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
  // The block's part before the first large page stays taken, never written, until the arrays are
  // placed: shrunk in place, it gives the rest back, where the arrays then start.
  const std::size_t head = first - begin;
  if (head < 64) {
    std::free(block);
    return;
  }
  g_head = std::realloc(block, head - sizeof(std::size_t));
  if (g_head == nullptr) std::free(block);
}

void FinishSampleArrays() {
  if (g_depth == 0 || --g_depth > 0 || !g_prepared) return;
  g_prepared = false;
  std::free(g_head);
  g_head = nullptr;
  mallopt(M_MMAP_MAX, kDefaultMmapMax);
  mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
  malloc_trim(0);
}

#else

void PrepareSampleArrays(std::size_t) {}
void FinishSampleArrays() {}

#endif

std::size_t LineMultipleCapacity(std::size_t count) {
#if defined(__GLIBC__)
  // A request of n bytes takes a block of n plus one word, rounded up to 16 bytes: 16k - 2 floats
  // (64k - 8 bytes) take k lines exactly.
  if (count == 0 || count > SIZE_MAX / sizeof(float) - 16) return count;
  return count + (30 - count % 16) % 16;
#else
  return count;
#endif
}

void StreamedAppend::Append(const float* from, std::size_t count) {
  std::vector<float>& samples = *samples_;
  if (samples.capacity() - samples.size() - pending_ < count) {
    Finish();
    samples.insert(samples.end(), from, from + count);
    return;
  }
  kw::core::StreamFloats(samples.data() + samples.size() + pending_, from, count);
  pending_ += count;
}

float* StreamedAppend::Place(std::size_t count) {
  std::vector<float>& samples = *samples_;
  if (samples.capacity() - samples.size() - pending_ < count) return nullptr;
  return samples.data() + samples.size() + pending_;
}

void StreamedAppend::Finish() {
  if (pending_ == 0) return;
  std::vector<float>& samples = *samples_;
  float* end = samples.data() + samples.size();
  samples.insert(samples.end(), end, end + pending_);
  pending_ = 0;
}

void ReserveSampleArrays(std::span<const std::pair<std::vector<float>*, std::size_t>> arrays) {
  std::size_t bytes = 0;
  for (const auto& [array, count] : arrays)
    if (array != nullptr && array->capacity() < count) bytes += LineMultipleCapacity(count) * sizeof(float);
  if (bytes == 0) return;
  PrepareSampleArrays(bytes);
  for (const auto& [array, count] : arrays)
    if (array != nullptr && array->capacity() < count) array->reserve(LineMultipleCapacity(count));
  FinishSampleArrays();
}

}  // namespace kw::data
