#include "data/sample_memory.h"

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
// Below this the small pages cost little.
constexpr std::size_t kWorthPreparing = 8u << 20;
// Arrays up to this size come from the heap (the value the C library's own adaptation reaches).
constexpr int kHeapArrayLimit = 32 << 20;
constexpr std::size_t kBlock = 16u << 20;
constexpr int kDefaultTrimThreshold = 128 << 10;
#ifdef MADV_COLLAPSE
constexpr int kCollapse = MADV_COLLAPSE;
#else
constexpr int kCollapse = 25;  // Linux's value; older C libraries do not name it
#endif

bool g_preparing = false;

}  // namespace

void PrepareSampleArrays(std::size_t bytes) {
  if (bytes < kWorthPreparing || g_preparing) return;
  g_preparing = true;
  mallopt(M_MMAP_THRESHOLD, kHeapArrayLimit);
  // The prepared memory must stay in the heap when it is freed below.
  const std::size_t wanted = bytes + kLargePage;
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<std::size_t>(wanted + kBlock, 1u << 30)));
  std::vector<std::pair<uintptr_t, std::size_t>> blocks;
  for (std::size_t got = 0; got < wanted;) {
    const std::size_t size = std::min(kBlock, wanted - got);
    void* block = std::malloc(size);
    if (block == nullptr) break;
    blocks.push_back({reinterpret_cast<uintptr_t>(block), size});
    got += size;
  }
  // Blocks that lie end to end in the heap (as they do when they come from its top) are
  // advised as one range, so that no large page is lost where two blocks meet.
  std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
  for (const auto& [begin, size] : blocks) {
    if (!ranges.empty() && begin >= ranges.back().second && begin - ranges.back().second <= 64)
      ranges.back().second = begin + size;
    else
      ranges.push_back({begin, begin + size});
  }
  for (const auto& [begin, end] : ranges) {
    const uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t last = end & ~(kLargePage - 1);
    if (last <= first) continue;
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    // Where two blocks met, the heap wrote its bookkeeping into a small page before the advice:
    // those large pages would be mapped in small pages one at a time. They are made large first
    // (a kernel without the call leaves them small).
    madvise(reinterpret_cast<void*>(first), last - first, kCollapse);
#ifdef MADV_POPULATE_WRITE
    madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
  }
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(reinterpret_cast<void*>(it->first));
}

void FinishSampleArrays() {
  if (!g_preparing) return;
  g_preparing = false;
  mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
  malloc_trim(0);
}

#else

void PrepareSampleArrays(std::size_t) {}
void FinishSampleArrays() {}

#endif

void ReserveSampleArrays(std::span<const std::pair<std::vector<float>*, std::size_t>> arrays) {
  std::size_t bytes = 0;
  for (const auto& [array, count] : arrays)
    if (array != nullptr && array->capacity() < count) bytes += count * sizeof(float);
  if (bytes == 0) return;
  PrepareSampleArrays(bytes);
  for (const auto& [array, count] : arrays)
    if (array != nullptr && array->capacity() < count) array->reserve(count);
  FinishSampleArrays();
}

}  // namespace kw::data
