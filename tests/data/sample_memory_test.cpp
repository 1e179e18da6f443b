#include "data/sample_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/float_copy.h"
#include "core/parallel_for.h"
#include "core/zeroed_vector.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KW_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KW_ADDRESS_SANITIZER
#define KW_ADDRESS_SANITIZER 0
#endif

namespace {

std::vector<float> Values(std::size_t count, float first) {
  std::vector<float> v(count);
  for (std::size_t i = 0; i < count; ++i) v[i] = first + 0.25f * static_cast<float>(i);
  return v;
}

// An append streamed into reserved storage keeps what was there and adds the values bit for bit,
// in the storage the array had (nothing is moved); one past what is reserved grows the array as a
// plain append does.
TEST(SampleMemory, StreamedAppendAddsTheValuesWhereTheyWereReserved) {
  const struct {
    std::size_t before, reserved, appended;
  } cases[] = {{0, 0, 0}, {0, 1000, 1000}, {3, 1000, 997}, {17, 1041, 1024}, {5, 37, 1}, {0, 10, 11}, {9, 9, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " held, " << c.reserved << " reserved, " << c.appended
                                    << " appended");
    std::vector<float> samples = Values(c.before, -3.0f);
    samples.reserve(c.reserved);
    const float* storage = samples.data();
    const bool fits = samples.capacity() - samples.size() >= c.appended;
    const std::vector<float> added = Values(c.appended, 1000.5f);
    kw::data::StreamedAppend append(samples);
    append.Append(added.data(), added.size());
    kw::core::FinishStreamedFloats();
    append.Finish();
    std::vector<float> expected = Values(c.before, -3.0f);
    expected.insert(expected.end(), added.begin(), added.end());
    ASSERT_EQ(samples.size(), expected.size());
    if (!expected.empty()) {
      EXPECT_EQ(std::memcmp(samples.data(), expected.data(), expected.size() * sizeof(float)), 0);
    }
    if (fits) {
      EXPECT_EQ(samples.data(), storage);
    }
  }
}

// Blocks appended one after another become part of the array only at Finish, in their order and
// bit for bit, also where a block no longer fits what is reserved (the blocks streamed before it
// join first) and where blocks follow that one.
TEST(SampleMemory, StreamedBlocksJoinTheArrayInOrderAtFinish) {
  const struct {
    std::size_t before, reserved;
    std::vector<std::size_t> blocks;
  } cases[] = {{0, 3000, {1000, 1000, 1000}}, {3, 1000, {17, 0, 500, 480}}, {2, 100, {40, 40, 40, 7}},
               {0, 16, {16, 1, 33}}, {5, 5, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " held, " << c.reserved << " reserved, "
                                    << c.blocks.size() << " blocks");
    std::vector<float> samples = Values(c.before, -3.0f);
    samples.reserve(c.reserved);
    std::vector<float> expected = samples;
    kw::data::StreamedAppend append(samples);
    float first = 100.0f;
    for (const std::size_t count : c.blocks) {
      const std::vector<float> block = Values(count, first);
      first += 1000.0f;
      append.Append(block.data(), block.size());
      expected.insert(expected.end(), block.begin(), block.end());
    }
    kw::core::FinishStreamedFloats();
    append.Finish();
    ASSERT_EQ(samples.size(), expected.size());
    if (!expected.empty()) {
      EXPECT_EQ(std::memcmp(samples.data(), expected.data(), expected.size() * sizeof(float)), 0);
    }
  }
}

[[maybe_unused]] long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Arrays reserved while a placement lives are filled without a fault for each small page, also
// those reserved after a placement nested in it has ended.
TEST(SampleMemory, ArraysOfAPlacementFillWithoutFaultingPageByPage) {
#if defined(__SANITIZE_ADDRESS__) || KW_ADDRESS_SANITIZER
  GTEST_SKIP() << "the sanitizer's allocator places the arrays itself";
#elif !defined(__GLIBC__) || !defined(MADV_POPULATE_WRITE)
  GTEST_SKIP() << "arrays are placed with the GNU C library on a kernel that maps pages on request";
#else
  constexpr std::size_t kFloats = 4u << 20;  // 16 MB: 4096 small pages
  const std::vector<float> values = Values(kFloats, 2.0f);
  std::vector<std::vector<float>> arrays(3);
  long faults = 0;
  {
    const kw::data::SampleArrayPlacement outer(3 * kFloats * sizeof(float));
    arrays[0].reserve(kFloats);
    {
      const kw::data::SampleArrayPlacement inner(kFloats * sizeof(float));
      arrays[1].reserve(kFloats);
    }
    arrays[2].reserve(kFloats);
    const long before = MinorFaults();
    for (auto& a : arrays) a.insert(a.end(), values.begin(), values.end());
    faults = MinorFaults() - before;
  }
  EXPECT_LT(faults, 3 * 4096 / 16);
  for (const auto& a : arrays) EXPECT_EQ(std::memcmp(a.data(), values.data(), kFloats * sizeof(float)), 0);
#endif
}

// A capacity from LineMultipleCapacity holds the count asked for and at most 15 floats more; with
// the GNU C library arrays reserved with it one after another in a placement start on a large page
// and lie at one place in a 64-byte line, so that the decoders stream into all of them alike. The
// heap hands out the free blocks it holds before the placement's memory (a row of a few dozen
// samples may come from them), so the rows here are of a page and more, placed in a process of its
// own whose heap holds no free blocks of their sizes, as a batch run's first read finds it (the
// tests before this one leave free blocks of every size behind).
TEST(SampleMemory, ArraysReservedTogetherStartOnALargePageAtOnePlaceInALine) {
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{14}, std::size_t{15},
                                  std::size_t{16}, std::size_t{100000}, std::size_t{200017}}) {
    const std::size_t capacity = kw::data::LineMultipleCapacity(count);
    EXPECT_GE(capacity, count);
    EXPECT_LT(capacity, count + 16);
    EXPECT_EQ(capacity == 0, count == 0);
  }
#if defined(__SANITIZE_ADDRESS__) || KW_ADDRESS_SANITIZER
  GTEST_SKIP() << "the sanitizer's allocator places the arrays itself";
#elif !defined(__GLIBC__)
  GTEST_SKIP() << "arrays are placed with the GNU C library";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a fork of this one
  const auto placeArrays = [] {
    const std::size_t counts[] = {100000, 100000, 200000, 5000, 1000000};
    std::size_t bytes = 0;
    for (const std::size_t count : counts) bytes += kw::data::LineMultipleCapacity(count) * sizeof(float);
    std::vector<std::vector<float>> arrays(std::size(counts));
    {
      const kw::data::SampleArrayPlacement placement(bytes);
      for (std::size_t i = 0; i < arrays.size(); ++i) arrays[i].reserve(kw::data::LineMultipleCapacity(counts[i]));
    }
    const auto at = [](const std::vector<float>& a) { return reinterpret_cast<uintptr_t>(a.data()); };
    bool placed = at(arrays[0]) % (2u << 20) == 0;
    if (!placed) std::fprintf(stderr, "the first array starts at %#zx, not on a large page\n", at(arrays[0]));
    for (std::size_t i = 1; i < arrays.size(); ++i) {
      if (at(arrays[i]) % 64 == at(arrays[0]) % 64) continue;
      std::fprintf(stderr, "array %zu lies at %zu in its line, the first at %zu\n", i, at(arrays[i]) % 64,
                   at(arrays[0]) % 64);
      placed = false;
    }
    std::exit(placed ? 0 : 1);
  };
  EXPECT_EXIT(placeArrays(), ::testing::ExitedWithCode(0), "");
#endif
}

// Why arrays placed in large pages cannot be seen here (empty when they can): the sanitizer's heap,
// another C library, a kernel without large pages for a process (or, with mappedOnRequest, one
// that does not map pages when asked).
std::string LargePagePlacingUnseen(bool mappedOnRequest) {
#if defined(__SANITIZE_ADDRESS__) || KW_ADDRESS_SANITIZER
  (void)mappedOnRequest;
  return "the sanitizer's allocator places the arrays itself";
#elif !defined(__GLIBC__) || !defined(MADV_HUGEPAGE)
  (void)mappedOnRequest;
  return "arrays are placed with the GNU C library";
#else
#ifdef MADV_POPULATE_WRITE
  (void)mappedOnRequest;
#else
  if (mappedOnRequest) return "this kernel does not map pages on request";
#endif
  std::FILE* enabled = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
  if (enabled == nullptr) return "this kernel has no large pages for a process's memory";
  std::fclose(enabled);
  return std::string();
#endif
}

// Whether the mapping holding `address` is advised to take large pages ("hg" among the flags
// /proc/self/smaps gives it).
bool AdvisedLargePages(uintptr_t address) {
  FILE* smaps = std::fopen("/proc/self/smaps", "r");
  if (smaps == nullptr) return false;
  char line[512];
  bool inside = false, advised = false;
  while (std::fgets(line, sizeof line, smaps) != nullptr) {
    unsigned long begin = 0, end = 0;
    char dash = 0;
    if (std::sscanf(line, "%lx%c%lx ", &begin, &dash, &end) == 3 && dash == '-') {
      inside = address >= begin && address < end;
    } else if (inside && std::strncmp(line, "VmFlags:", 8) == 0) {
      advised = std::strstr(line, " hg") != nullptr;
      break;
    }
  }
  std::fclose(smaps);
  return advised;
}

// Rows reserved together lie in large pages to their end when their last part, past the last whole
// large page, fills half of one or more: 200 rows of 10,000 samples (7.64 MiB) had their last
// 1.7 MiB in small pages, and shifting the rows took a quarter longer there. A last part of less
// than half a large page stays in small pages, so that at most half of one is mapped beyond the
// rows. Each in a process of its own, whose heap holds no free blocks of the rows' sizes.
TEST(SampleMemory, RowsReservedTogetherLieInLargePagesToTheirEnd) {
  if (const std::string why = LargePagePlacingUnseen(false); !why.empty()) GTEST_SKIP() << why;
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a fork of this one
  struct Case {
    std::size_t rows, floats;
    bool lastInLargePage;
  };
  for (const Case c : {Case{200, 10000, true}, Case{110, 10000, false}}) {
    const auto reserve = [c] {
      std::vector<std::vector<float>> rows(c.rows);
      std::vector<std::pair<std::vector<float>*, std::size_t>> storage;
      for (auto& row : rows) storage.emplace_back(&row, c.floats);
      kw::data::ReserveSampleArrays(storage);
      const std::vector<float>& last = *std::max_element(
          rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.data() < b.data(); });
      const bool advised = AdvisedLargePages(reinterpret_cast<uintptr_t>(last.data() + c.floats - 1));
      if (advised != c.lastInLargePage)
        std::fprintf(stderr, "the last row's end lies in %s pages\n", advised ? "large" : "small");
      std::exit(advised == c.lastInLargePage ? 0 : 1);
    };
    EXPECT_EXIT(reserve(), ::testing::ExitedWithCode(0), "") << c.rows << " rows of " << c.floats << " samples";
  }
}

// Memory mapped beside other work (the window being built while the command line's trials wait)
// still takes the arrays reserved once it is ready: they start on its first large page and lie in
// large pages that are all mapped before they are written (no fault on the writing thread),
// whatever the heap handed out meanwhile, which lies elsewhere. In a process of its own.
TEST(SampleMemory, ArraysReservedAfterMemoryMappedBesideLieThereMapped) {
  if (const std::string why = LargePagePlacingUnseen(true); !why.empty()) GTEST_SKIP() << why;
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a fork of this one
  const auto placeArrays = [] {
    constexpr std::size_t kArrays = 40, kFloats = 250'000;  // 40 MB
    std::vector<std::vector<float>> arrays(kArrays);
    std::vector<std::vector<char>> meanwhile;
    struct rusage before {}, after {};
    {
      kw::data::SampleArraysMappedBeside beside(41u << 20);  // the arrays and what the heap adds
      for (int i = 0; i < 20'000; ++i) meanwhile.emplace_back(i % 100 == 0 ? 300'000 : 96, 'w');
      // Placing and writing the arrays faults no page on this thread: the memory was mapped on
      // another.
      getrusage(RUSAGE_THREAD, &before);
      beside.Ready();
      for (auto& array : arrays) array.reserve(kw::data::LineMultipleCapacity(kFloats));
    }
    for (auto& array : arrays) array.assign(kFloats, 2.5f);
    getrusage(RUSAGE_THREAD, &after);
    const long faults = (after.ru_minflt - before.ru_minflt) + (after.ru_majflt - before.ru_majflt);
    const auto at = [](const void* p) { return reinterpret_cast<uintptr_t>(p); };
    uintptr_t first = UINTPTR_MAX, end = 0;
    for (const auto& array : arrays) {
      first = std::min(first, at(array.data()));
      end = std::max(end, at(array.data() + array.capacity()));
    }
    bool placed = first % (2u << 20) == 0 && AdvisedLargePages(first) && AdvisedLargePages(end - 1);
    if (!placed) std::fprintf(stderr, "the arrays start at %#zx, not on an advised large page\n", first);
    for (const auto& block : meanwhile)
      if (at(block.data()) < end && at(block.data() + block.size()) > first) {
        std::fprintf(stderr, "a block made meanwhile lies among the arrays\n");
        placed = false;
        break;
      }
    if (faults > 4) {
      std::fprintf(stderr, "writing the arrays faulted %ld pages\n", faults);
      placed = false;
    }
    std::exit(placed ? 0 : 1);
  };
  EXPECT_EXIT(placeArrays(), ::testing::ExitedWithCode(0), "");
}

// Rows reserved together and deleted stay mapped in the process for the rows made next (a filter
// run again over its results), which take that storage without the system clearing pages for them;
// before, the heap gave back everything freed past 128 KiB at once. In a process of its own, whose
// heap holds nothing freed before.
TEST(SampleMemory, RowsDeletedStayMappedForTheRowsMadeNext) {
#if defined(__SANITIZE_ADDRESS__) || KW_ADDRESS_SANITIZER
  GTEST_SKIP() << "the sanitizer's allocator places the arrays itself";
#elif !defined(__GLIBC__) || !defined(MADV_POPULATE_WRITE)
  GTEST_SKIP() << "arrays are placed with the GNU C library on a kernel that maps pages on request";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a fork of this one
  const auto deleteAndMakeAgain = [] {
    static constexpr std::size_t kRows = 200, kFloats = 10000;  // 8 MB
    uintptr_t first = UINTPTR_MAX, end = 0;
    const auto make = [] {
      std::vector<std::vector<float>> rows(kRows);
      std::vector<std::pair<std::vector<float>*, std::size_t>> storage;
      for (auto& row : rows) storage.emplace_back(&row, kFloats);
      kw::data::ReserveSampleArrays(storage);
      for (auto& row : rows) row.assign(kFloats, 1.5f);
      return rows;
    };
    {
      const auto rows = make();
      for (const auto& row : rows) {
        first = std::min(first, reinterpret_cast<uintptr_t>(row.data()));
        end = std::max(end, reinterpret_cast<uintptr_t>(row.data() + row.capacity()));
      }
    }
    const uintptr_t from = (first + 4095) & ~uintptr_t{4095}, to = end & ~uintptr_t{4095};
    std::vector<unsigned char> resident((to - from) / 4096);
    if (mincore(reinterpret_cast<void*>(from), to - from, resident.data()) != 0) {
      std::fprintf(stderr, "the rows' storage was given back\n");
      std::exit(1);
    }
    const auto kept = std::count_if(resident.begin(), resident.end(), [](unsigned char page) { return page & 1; });
    if (kept != static_cast<std::ptrdiff_t>(resident.size())) {
      std::fprintf(stderr, "%zu of the rows' %zu pages were given back\n", resident.size() - kept, resident.size());
      std::exit(1);
    }
    const auto again = make();
    for (const auto& row : again) {
      const uintptr_t at = reinterpret_cast<uintptr_t>(row.data());
      if (at < first || at >= end) {
        std::fprintf(stderr, "a row made next lies at %#zx, outside the storage kept\n", at);
        std::exit(1);
      }
    }
    std::exit(0);
  };
  EXPECT_EXIT(deleteAndMakeAgain(), ::testing::ExitedWithCode(0), "");
#endif
}

// Arrays the calling thread reserves together for other threads to fill are filled there without
// a fault for each small page; an array that holds enough already keeps its storage, and a missing
// one is passed over.
TEST(SampleMemory, ArraysReservedForThreadsFillThereWithoutFaultingPageByPage) {
#if defined(__SANITIZE_ADDRESS__) || KW_ADDRESS_SANITIZER
  GTEST_SKIP() << "the sanitizer's allocator places the arrays itself";
#elif !defined(__GLIBC__) || !defined(MADV_POPULATE_WRITE)
  GTEST_SKIP() << "arrays are placed with the GNU C library on a kernel that maps pages on request";
#else
  const kw::core::ScopedParallelThreads threads(2);
  constexpr std::size_t kArrays = 2000, kFloats = 3600;  // 28.8 MB: about 7,000 small pages
  std::vector<std::vector<float>> arrays(kArrays);
  arrays[7].reserve(2 * kFloats);
  const float* kept = arrays[7].data();
  std::vector<std::pair<std::vector<float>*, std::size_t>> storage;
  for (auto& a : arrays) storage.emplace_back(&a, kFloats);
  storage.emplace_back(nullptr, kFloats);
  kw::data::ReserveSampleArraysOnAllCores(storage);
  EXPECT_EQ(arrays[7].data(), kept);
  for (const auto& a : arrays) ASSERT_GE(a.capacity(), kFloats);
  const long before = MinorFaults();
  kw::core::ParallelFor(kArrays, [&](std::size_t i) {
    for (std::size_t k = 0; k < kFloats; ++k) arrays[i].push_back(static_cast<float>(i) + 0.5f * static_cast<float>(k));
  });
  const long faults = MinorFaults() - before;
  EXPECT_LT(faults, 7000 / 16);
  for (std::size_t i = 0; i < kArrays; i += 97) {
    ASSERT_EQ(arrays[i].size(), kFloats);
    EXPECT_EQ(arrays[i][kFloats - 1], static_cast<float>(i) + 0.5f * static_cast<float>(kFloats - 1));
  }
#endif
}

// Zeroed storage whose pages are mapped at once still reads as zeros, and is then written without
// a fault for each small page.
TEST(SampleMemory, ZeroedStorageMappedAtOnceReadsZeroAndFillsWithoutFaulting) {
#if defined(__SANITIZE_ADDRESS__) || KW_ADDRESS_SANITIZER
  GTEST_SKIP() << "the sanitizer's allocator places the storage itself";
#elif !defined(__GLIBC__) || !defined(MADV_POPULATE_WRITE)
  GTEST_SKIP() << "pages are mapped on request with the GNU C library only";
#else
  const kw::core::ScopedParallelThreads threads(2);
  constexpr std::size_t kFloats = 6u << 20;  // 24 MB: 6,144 small pages
  kw::core::ZeroedVector<float> zeroed;
  kw::core::AssignZeroed(zeroed, kFloats);
  kw::data::MapPagesOnAllCores(zeroed.data(), kFloats * sizeof(float));
  EXPECT_EQ(std::count(zeroed.begin(), zeroed.end(), 0.0f), static_cast<std::ptrdiff_t>(kFloats));
  const long before = MinorFaults();
  for (std::size_t i = 0; i < kFloats; i += 1024) zeroed[i] = 1.0f;
  EXPECT_LT(MinorFaults() - before, 6144 / 16);
#endif
}

}  // namespace
