#pragma once

// Work shared among the cores the process may run on: a loop whose iterations are independent runs
// on several threads, the caller's among them.

#include <cstddef>
#include <functional>

namespace kw::core {

// The threads a parallel loop uses: the cores the process may run on (its affinity mask), at most
// the number the environment variable KESTROVA_THREADS gives (read once; "1" runs every loop on
// the calling thread). A value that is not a whole number of at least 1 is said on the standard
// error stream once and not followed.
int ParallelThreads();

// Runs task(i) for every i in [0, count) and returns when all have run, on up to ParallelThreads()
// threads taking the indices in turn. The tasks must not depend on one another's order: each writes
// only what belongs to its own index. With one thread (or one index) they run here, in order. An
// exception thrown by a task, on any thread, is thrown again here once every thread has stopped
// (the first one seen; the indices not yet taken are left), so that the caller's guard says it. A
// thread the system cannot start, or has no memory to start, is done without: the loop runs on the
// threads it has.
void ParallelFor(size_t count, const std::function<void(size_t)>& task);
// The same, telling each task also which of the threads runs it (0 .. ParallelThreads() - 1; 0 is
// the caller's), so that a thread may keep scratch of its own.
void ParallelFor(size_t count, const std::function<void(size_t index, size_t thread)>& task);

// Makes ParallelFor use `threads` threads (at least 1) while it lives, whatever the machine has, so
// that a test can compare a one-thread run with a many-thread one. Not for concurrent use.
class ScopedParallelThreads {
 public:
  explicit ScopedParallelThreads(int threads);
  ~ScopedParallelThreads();
  ScopedParallelThreads(const ScopedParallelThreads&) = delete;
  ScopedParallelThreads& operator=(const ScopedParallelThreads&) = delete;

 private:
  int previous_;
};

// Lets at most `starts` helper threads start while it lives; a start past them fails as the system's
// does when it has no thread to give (std::system_error), or as the allocator does when it has no
// memory for the thread's state (std::bad_alloc), so that a test can see a loop finish on the
// threads it got. Not for concurrent use.
class ScopedThreadStartLimit {
 public:
  enum class Refusal { NoThread, NoMemory };
  explicit ScopedThreadStartLimit(int starts, Refusal refusal = Refusal::NoThread);
  ~ScopedThreadStartLimit();
  ScopedThreadStartLimit(const ScopedThreadStartLimit&) = delete;
  ScopedThreadStartLimit& operator=(const ScopedThreadStartLimit&) = delete;

 private:
  int previous_;
  bool previousRefusal_;
};

}  // namespace kw::core
