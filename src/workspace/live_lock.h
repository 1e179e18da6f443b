// The lock of the live data. A live frame is applied while it is held (the engine's records, rows
// and platforms, the active model's live poses), and whatever reads or changes what a frame
// changes holds it too: the 3D view while it records a live picture, the live data window while it
// copies the values it shows, the real-time model pages, and the program's user-interface thread
// while it handles an event (not while it waits for events, paints widgets or runs an unlocked
// call). The frame socket's thread takes it for each
// datagram, so frames are applied off the user-interface thread yet never beside it. Recursive on
// one thread; waiting threads get it in the order they asked.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace kw::workspace {

class LiveLock {
 public:
  void lock();
  void unlock();
  // Takes it when no thread holds it or waits for it.
  bool try_lock();
  // Whether this thread holds it.
  bool HeldHere() const;
  // Gives up every hold of this thread and returns how many there were (0: none).
  int32_t ReleaseAll();
  // Takes the holds ReleaseAll gave up again.
  void Reacquire(int32_t holds);

 private:
  mutable std::mutex mutex_;
  std::condition_variable turn_;
  std::thread::id owner_;
  int32_t holds_ = 0;
  uint64_t nextTicket_ = 0;
  uint64_t serving_ = 0;
};

// The process-wide lock of the live data.
LiveLock& LiveDataLock();

class LiveLockGuard {
 public:
  LiveLockGuard() { LiveDataLock().lock(); }
  ~LiveLockGuard() { LiveDataLock().unlock(); }
  LiveLockGuard(const LiveLockGuard&) = delete;
  LiveLockGuard& operator=(const LiveLockGuard&) = delete;
};

// What an event of the user-interface thread is to the lock: a handler (it may read or change what
// a frame changes), a widget's paint, or a call that reads the live data only through guards of its
// own (a live window that copies what it shows under the lock and formats and paints without it).
enum class LiveEventKind { Handler, Paint, Unlocked };

// The user-interface thread's holds around the events it handles: each handler is run with the lock
// held (Enter, Leave); a paint outside any handler, and the paints inside it, are not, nor is an
// unlocked call, which gives up the holds of the handlers around it until it ends; when its event
// loop is about to wait (Waiting), the holds of the handlers around the loop are given up, and they
// are taken back before the next handler runs or when the loop wakes (TakeBack). So another thread
// takes the lock exactly while the user-interface thread waits for events, paints widgets or runs an
// unlocked call.
class LiveEventHolds {
 public:
  void Enter(LiveEventKind kind);
  void Leave();
  void Waiting();
  void TakeBack();
  int32_t Depth() const { return static_cast<int32_t>(entries_.size()); }

 private:
  // Per event being handled, innermost last: whether it took a hold, and the holds it gave up.
  struct Entry {
    bool took = false;
    int32_t released = 0;
  };
  std::vector<Entry> entries_;
  int32_t givenUp_ = 0;
};

// This thread's holds given up for the guard's life: around a wait for a thread that may need the
// lock (joining the frame socket's thread).
class LiveLockRelease {
 public:
  LiveLockRelease() : holds_(LiveDataLock().ReleaseAll()) {}
  ~LiveLockRelease() { LiveDataLock().Reacquire(holds_); }
  LiveLockRelease(const LiveLockRelease&) = delete;
  LiveLockRelease& operator=(const LiveLockRelease&) = delete;

 private:
  int32_t holds_;
};

}  // namespace kw::workspace
