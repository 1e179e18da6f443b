#include "data/sample_memory.h"

#include "core/float_copy.h"
#include "core/out_of_memory.h"
#include "core/parallel_for.h"

#include <sys/mman.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <system_error>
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
// The free top of the heap kept once arrays are placed: twice the heap's array limit, as the C
// library's own adaptation sets it beside that limit (which an mallopt call ends). Rows deleted and
// made again (a pipeline run over its own results) then take memory the process has mapped already
// rather than pages the system must clear for them, which cost as much as filtering the rows; the
// C library's default of 128 KiB gave nearly every freed row back at once.
constexpr int kTrimThreshold = 2 * kHeapArrayLimit;
constexpr int kDefaultMmapMax = 65536;
// The heap's own words beside the arrays placed: two a block.
constexpr std::size_t kBookkeeping = 64u << 10;
// Calls of PrepareSampleArrays not yet finished; the outermost one prepares and its Finish ends it.
int g_depth = 0;
bool g_prepared = false;
// The block that keeps the arrays off the heap's small pages before the first large one.
void* g_head = nullptr;

// Maps [begin, end) at once, in pieces shared among the cores there are when `onAllCores`.
constexpr uintptr_t kPiece = 16 * kLargePage;
void Populate(uintptr_t begin, uintptr_t end, bool onAllCores) {
  if (end <= begin) return;
#ifdef MADV_POPULATE_WRITE
  if (!onAllCores || end - begin <= kPiece) {
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    return;
  }
  kw::core::ParallelFor((end - begin + kPiece - 1) / kPiece, [begin, end](std::size_t piece) {
    const uintptr_t from = begin + piece * kPiece;
    madvise(reinterpret_cast<void*>(from), std::min(end - from, kPiece), MADV_POPULATE_WRITE);
  });
#else
  (void)begin, (void)end, (void)onAllCores;
#endif
}

// How prepared memory is mapped: in large pages or small ones, on the calling thread alone or
// shared among the cores there are.
struct Placing {
  bool largePages = true;
  bool onAllCores = false;
};

// The block a preparation takes, and the part of it to map.
struct Taken {
  void* block = nullptr;
  uintptr_t first = 0;   // the first large page in it, where the arrays start
  uintptr_t mapped = 0;  // the end of the part mapped
};

Taken Take(std::size_t bytes, Placing placing) {
  g_prepared = true;
  mallopt(M_MMAP_THRESHOLD, kHeapArrayLimit);
  // Until the arrays are placed every block comes from the heap, which then grows by all of the
  // prepared memory in one step: the C library writes its bookkeeping at the block's two ends only,
  // so every large page inside is still untouched when it is advised and mapped (a large page of
  // which a small page was touched first is mapped in small pages). The block must stay in the heap
  // when it is freed. It takes two large pages more: the arrays start on the first large page in
  // it, and their last part, past the last whole large page, takes a large page of its own when it
  // fills half of one or more (what it leaves of that page is the heap's to hand out); a shorter
  // last part lies in small pages, so that at most half a large page is mapped beyond the arrays.
  const std::size_t wanted = bytes + kBookkeeping;
  // Small pages are mapped only for what the free blocks the heap holds already (which it hands out
  // before its top, where the prepared memory is) leave to place, so that none is mapped unused.
  std::size_t mapped = wanted;
  if (!placing.largePages) {
    const struct mallinfo2 heap = mallinfo2();
    mapped -= std::min(wanted, heap.fordblks > heap.keepcost ? heap.fordblks - heap.keepcost : 0);
  }
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<std::size_t>(wanted + 2 * kLargePage + kBlock, 1u << 30)));
  Taken taken;
  taken.block = std::malloc(wanted + 2 * kLargePage);
  if (taken.block == nullptr) return taken;
  const uintptr_t begin = reinterpret_cast<uintptr_t>(taken.block);
  taken.first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  uintptr_t last = (taken.first + wanted) & ~(kLargePage - 1);
  if (taken.first + wanted - last >= kLargePage / 2) last += kLargePage;
  if (last > taken.first && placing.largePages)
    madvise(reinterpret_cast<void*>(taken.first), last - taken.first, MADV_HUGEPAGE);
  // The small pages after the last large one are mapped with the large ones, not one fault at a time.
  taken.mapped = (taken.first + mapped) & ~uintptr_t{4095};
  return taken;
}

// The block's part before the first large page stays taken, never written, until the arrays are
// placed: shrunk in place, it gives the rest back, where the arrays then start.
void Release(const Taken& taken) {
  const std::size_t head = taken.first - reinterpret_cast<uintptr_t>(taken.block);
  if (head < 64) {
    std::free(taken.block);
    return;
  }
  g_head = std::realloc(taken.block, head - sizeof(std::size_t));
  if (g_head == nullptr) std::free(taken.block);
}

void Prepare(std::size_t bytes, Placing placing) {
  if (g_depth++ > 0 || bytes < kWorthPreparing) return;
  const Taken taken = Take(bytes, placing);
  if (taken.block == nullptr) return;
  Populate(taken.first, taken.mapped, placing.onAllCores);
  Release(taken);
}

}  // namespace

void PrepareSampleArrays(std::size_t bytes) { Prepare(bytes, Placing{}); }

bool PreparingSampleArrays() { return g_depth > 0; }

SampleArraysMappedBeside::SampleArraysMappedBeside(std::size_t bytes) {
  if (g_depth++ > 0 || bytes < kWorthPreparing) return;
  const Taken taken = Take(bytes, Placing{});
  if (taken.block == nullptr) return;
  block_ = taken.block;
  first_ = taken.first;
  mapped_ = taken.mapped;
  // No thread to be had, or no memory for one: mapped here.
  if (kw::core::RunThreadBody(
          [this] { mapping_ = std::thread([first = first_, mapped = mapped_] { Populate(first, mapped, false); }); }))
    Populate(first_, mapped_, false);
}

void SampleArraysMappedBeside::Ready() {
  if (block_ == nullptr) return;
  if (mapping_.joinable()) mapping_.join();
  Release(Taken{block_, first_, mapped_});
  block_ = nullptr;
}

SampleArraysMappedBeside::~SampleArraysMappedBeside() {
  Ready();
  FinishSampleArrays();
}

void FinishSampleArrays() {
  if (g_depth == 0 || --g_depth > 0 || !g_prepared) return;
  g_prepared = false;
  std::free(g_head);
  g_head = nullptr;
  mallopt(M_MMAP_MAX, kDefaultMmapMax);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  // What no array took lies at the heap's top, which keeps as much as its free rows may take. Only a
  // larger top is trimmed here: a trim also gives back the pages inside every free block, which the
  // heap then still counts as free memory it holds (the small-page placing maps only what those
  // blocks leave to place, and arrays placed there would fault page by page).
  if (mallinfo2().keepcost > static_cast<std::size_t>(kTrimThreshold)) malloc_trim(kTrimThreshold);
}

namespace {

// Maps the storage of arrays just placed in small pages (each array's [first, end)), in runs of
// neighbouring storage. The small-page placing maps only what the heap's free blocks leave to place,
// counting those blocks as mapped; but a block may hold pages never written or given back, whose
// arrays would then fault page by page. Pages mapped already cost little.
void MapPlaced(std::vector<std::pair<uintptr_t, uintptr_t>>& ranges, bool onAllCores) {
  std::sort(ranges.begin(), ranges.end());
  constexpr uintptr_t kNear = 64u << 10;
  for (std::size_t i = 0; i < ranges.size();) {
    uintptr_t begin = ranges[i].first, end = ranges[i].second;
    for (++i; i < ranges.size() && ranges[i].first <= end + kNear; ++i) end = std::max(end, ranges[i].second);
    Populate(begin & ~uintptr_t{4095}, (end + 4095) & ~uintptr_t{4095}, onAllCores);
  }
}

}  // namespace

void MapPagesOnAllCores(void* data, std::size_t bytes) {
  if (data == nullptr || bytes < kWorthPreparing) return;
  const uintptr_t begin = reinterpret_cast<uintptr_t>(data);
  Populate((begin + 4095) & ~uintptr_t{4095}, (begin + bytes) & ~uintptr_t{4095}, true);
}

#else

namespace {
struct Placing {
  bool largePages = true;
  bool onAllCores = false;
};
void Prepare(std::size_t, Placing) {}
void MapPlaced(std::vector<std::pair<uintptr_t, uintptr_t>>&, bool) {}
}  // namespace

void PrepareSampleArrays(std::size_t) {}
bool PreparingSampleArrays() { return false; }
void FinishSampleArrays() {}
SampleArraysMappedBeside::SampleArraysMappedBeside(std::size_t) {}
void SampleArraysMappedBeside::Ready() {}
SampleArraysMappedBeside::~SampleArraysMappedBeside() = default;
void MapPagesOnAllCores(void*, std::size_t) {}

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

namespace {

// Makes the `count` values past the array's size, in its reserved storage, part of it: their source
// is that very storage, so nothing is copied (the C library's memmove returns at once when source
// and destination are one).
void AppendInPlace(std::vector<float>& samples, std::size_t count) {
  float* end = samples.data() + samples.size();
  samples.insert(samples.end(), end, end + count);
}

}  // namespace

void ResizeUnwritten(std::vector<float>& samples, std::size_t count) {
  if (count <= samples.size()) {
    samples.resize(count);
    return;
  }
  if (samples.capacity() < count) samples.reserve(count);
  AppendInPlace(samples, count - samples.size());
}

void StreamedAppend::Finish() {
  if (pending_ == 0) return;
  AppendInPlace(*samples_, pending_);
  pending_ = 0;
}

namespace {

// At most this much is prepared for one batch of arrays: the heap keeps prepared memory only while
// its free top stays below the trim threshold the preparation sets, which is at most 1 GB (a larger
// top is given back to the system as soon as it is made, and the arrays then fault page by page).
constexpr std::size_t kReserveBatch = 512u << 20;

void Reserve(std::span<const std::pair<std::vector<float>*, std::size_t>> arrays, Placing placing) {
  const auto bytesOf = [](const std::pair<std::vector<float>*, std::size_t>& entry) -> std::size_t {
    const auto& [array, count] = entry;
    return array != nullptr && array->capacity() < count ? LineMultipleCapacity(count) * sizeof(float) : 0;
  };
  for (std::size_t begin = 0; begin < arrays.size();) {
    std::size_t bytes = bytesOf(arrays[begin]);
    std::size_t end = begin + 1;
    for (; end < arrays.size() && bytes + bytesOf(arrays[end]) <= kReserveBatch; ++end) bytes += bytesOf(arrays[end]);
    if (bytes != 0) {
      Prepare(bytes, placing);
      std::vector<std::pair<uintptr_t, uintptr_t>> placed;
      for (std::size_t i = begin; i < end; ++i) {
        if (bytesOf(arrays[i]) == 0) continue;
        std::vector<float>& array = *arrays[i].first;
        array.reserve(LineMultipleCapacity(arrays[i].second));
        if (!placing.largePages)
          placed.emplace_back(reinterpret_cast<uintptr_t>(array.data()),
                              reinterpret_cast<uintptr_t>(array.data() + array.capacity()));
      }
      FinishSampleArrays();
      MapPlaced(placed, placing.onAllCores);
    }
    begin = end;
  }
}

}  // namespace

void ReserveSampleArrays(std::span<const std::pair<std::vector<float>*, std::size_t>> arrays) {
  Reserve(arrays, Placing{});
}

void ReserveSampleArraysOnAllCores(std::span<const std::pair<std::vector<float>*, std::size_t>> arrays) {
  Reserve(arrays, Placing{.largePages = false, .onAllCores = true});
}

}  // namespace kw::data
