#include "core/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Every index runs once, on a thread numbered below the count in force, whatever the count.
TEST(ParallelFor, RunsEveryIndexOnceOnTheThreadsInForce) {
  for (const int threads : {1, 2, 5}) {
    const kw::core::ScopedParallelThreads forced(threads);
    EXPECT_EQ(kw::core::ParallelThreads(), threads);
    for (const size_t count : {size_t{0}, size_t{1}, size_t{3}, size_t{1000}}) {
      std::vector<std::atomic<int>> runs(count);
      std::atomic<bool> threadInRange{true};
      kw::core::ParallelFor(count, [&](size_t i, size_t thread) {
        runs[i].fetch_add(1);
        if (thread >= static_cast<size_t>(threads)) threadInRange = false;
      });
      for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << threads << " threads, index " << i;
      EXPECT_TRUE(threadInRange) << threads << " threads";
    }
  }
}

// One thread runs the indices here, in order.
TEST(ParallelFor, OneThreadRunsTheIndicesInOrderOnTheCaller) {
  const kw::core::ScopedParallelThreads forced(1);
  std::vector<size_t> order;
  const std::thread::id caller = std::this_thread::get_id();
  bool elsewhere = false;
  kw::core::ParallelFor(5, [&](size_t i) {
    order.push_back(i);
    elsewhere = elsewhere || std::this_thread::get_id() != caller;
  });
  EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(elsewhere);
}

// A task's exception reaches the caller after every thread has stopped.
TEST(ParallelFor, ATasksExceptionIsThrownToTheCaller) {
  const kw::core::ScopedParallelThreads forced(4);
  std::atomic<int> running{0};
  EXPECT_THROW(kw::core::ParallelFor(64,
                                     [&](size_t i) {
                                       running.fetch_add(1);
                                       if (i == 7) {
                                         running.fetch_sub(1);
                                         throw std::runtime_error("seven");
                                       }
                                       running.fetch_sub(1);
                                     }),
               std::runtime_error);
  EXPECT_EQ(running.load(), 0);
}

// Threads the system cannot start (no thread to give, or no memory for the thread's state) are done
// without: every index still runs once, on the threads that did start.
TEST(ParallelFor, ALoopRunsOnTheThreadsTheSystemCouldStart) {
  using Refusal = kw::core::ScopedThreadStartLimit::Refusal;
  const kw::core::ScopedParallelThreads forced(4);
  for (const auto& [starts, refusal] : {std::pair{0, Refusal::NoThread}, std::pair{1, Refusal::NoThread},
                                        std::pair{2, Refusal::NoThread}, std::pair{1, Refusal::NoMemory},
                                        std::pair{0, Refusal::NoMemory}, std::pair{2, Refusal::NoMemory}}) {
    SCOPED_TRACE(refusal == Refusal::NoMemory ? "no memory" : "no thread");
    const kw::core::ScopedThreadStartLimit limit(starts, refusal);
    std::vector<std::atomic<int>> runs(500);
    std::atomic<size_t> highestThread{0};
    kw::core::ParallelFor(runs.size(), [&](size_t i, size_t thread) {
      runs[i].fetch_add(1);
      size_t seen = highestThread.load();
      while (thread > seen && !highestThread.compare_exchange_weak(seen, thread)) {
      }
    });
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << starts << " starts, index " << i;
    EXPECT_LE(highestThread.load(), static_cast<size_t>(starts));
  }
}

}  // namespace
