#include "core/parallel_for.h"

#include "core/out_of_memory.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace kw::core {
namespace {

std::atomic<int> g_forcedThreads{0};
// Helper-thread starts still allowed (negative: no limit), and whether a start past them fails as
// the allocator does rather than as the system does.
std::atomic<int> g_threadStarts{-1};
std::atomic<bool> g_startsFailAsTheAllocator{false};

int AffinityCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// KESTROVA_THREADS as a count, or 0 when unset or not followed.
int SettingThreads() {
  const char* value = std::getenv("KESTROVA_THREADS");
  if (value == nullptr || *value == '\0') return 0;
  char* end = nullptr;
  // not the number rule: an environment setting, read whole in the standard way and refused otherwise
  const long n = std::strtol(value, &end, 10);
  if (*end != '\0' || n < 1 || n > 4096) {
    std::fprintf(stderr, "KESTROVA_THREADS=%s is not a number of threads (a whole number of at least 1): not followed\n",
                 value);
    return 0;
  }
  return static_cast<int>(n);
}

int MachineThreads() {
  static const int threads = [] {
    const int cores = AffinityCores();
    const int setting = SettingThreads();
    return setting > 0 ? std::min(setting, cores) : cores;
  }();
  return threads;
}

}  // namespace

int ParallelThreads() {
  const int forced = g_forcedThreads.load(std::memory_order_relaxed);
  return forced > 0 ? forced : MachineThreads();
}

void ParallelFor(size_t count, const std::function<void(size_t)>& task) {
  ParallelFor(count, [&task](size_t index, size_t) { task(index); });
}

void ParallelFor(size_t count, const std::function<void(size_t, size_t)>& task) {
  const size_t threads = std::min(count, static_cast<size_t>(ParallelThreads()));
  if (threads <= 1) {
    for (size_t i = 0; i < count; ++i) task(i, 0);
    return;
  }
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex errorLock;
  // Each thread's body runs to its edge, where what a task threw is kept and the other threads
  // take no further index.
  const auto work = [&](size_t thread) {
    std::exception_ptr thrown = RunThreadBody([&] {
      for (;;) {
        if (failed.load(std::memory_order_relaxed)) return;
        const size_t i = next.fetch_add(1, std::memory_order_relaxed);
        if (i >= count) return;
        task(i, thread);
      }
    });
    if (!thrown) return;
    const std::lock_guard<std::mutex> hold(errorLock);
    if (!error) error = std::move(thrown);
    failed.store(true, std::memory_order_relaxed);
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  for (size_t t = 1; t < threads; ++t) {
    // A start the system refuses (no thread, or no memory for the thread's state) is done without:
    // the threads started so far, and this one, share the indices.
    const std::exception_ptr refused = RunThreadBody([&] {
      if (const int left = g_threadStarts.load(std::memory_order_relaxed); left == 0) {
        if (g_startsFailAsTheAllocator.load(std::memory_order_relaxed)) throw std::bad_alloc();
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      helpers.emplace_back(work, t);
      if (g_threadStarts.load(std::memory_order_relaxed) > 0) g_threadStarts.fetch_sub(1);
    });
    if (refused) break;
  }
  work(0);
  for (std::thread& helper : helpers) helper.join();
  if (error) std::rethrow_exception(error);
}

ScopedParallelThreads::ScopedParallelThreads(int threads) : previous_(g_forcedThreads.load()) {
  g_forcedThreads.store(std::max(1, threads));
}

ScopedParallelThreads::~ScopedParallelThreads() { g_forcedThreads.store(previous_); }

ScopedThreadStartLimit::ScopedThreadStartLimit(int starts, Refusal refusal)
    : previous_(g_threadStarts.load()), previousRefusal_(g_startsFailAsTheAllocator.load()) {
  g_threadStarts.store(std::max(0, starts));
  g_startsFailAsTheAllocator.store(refusal == Refusal::NoMemory);
}

ScopedThreadStartLimit::~ScopedThreadStartLimit() {
  g_threadStarts.store(previous_);
  g_startsFailAsTheAllocator.store(previousRefusal_);
}

}  // namespace kw::core
