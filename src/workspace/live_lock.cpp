#include "workspace/live_lock.h"

namespace kw::workspace {

LiveLock& LiveDataLock() {
  static LiveLock lock;
  return lock;
}

void LiveLock::lock() {
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock<std::mutex> guard(mutex_);
  if (holds_ > 0 && owner_ == self) {
    ++holds_;
    return;
  }
  // First come, first served: a thread that takes the lock again and again cannot keep a waiting
  // one out.
  const uint64_t ticket = nextTicket_++;
  turn_.wait(guard, [&] { return holds_ == 0 && serving_ == ticket; });
  owner_ = self;
  holds_ = 1;
}

bool LiveLock::try_lock() {
  const std::thread::id self = std::this_thread::get_id();
  const std::lock_guard<std::mutex> guard(mutex_);
  if (holds_ > 0 && owner_ == self) {
    ++holds_;
    return true;
  }
  if (holds_ > 0 || serving_ != nextTicket_) return false;
  ++nextTicket_;
  owner_ = self;
  holds_ = 1;
  return true;
}

void LiveLock::unlock() {
  std::unique_lock<std::mutex> guard(mutex_);
  if (holds_ == 0 || owner_ != std::this_thread::get_id()) return;
  if (--holds_ > 0) return;
  owner_ = std::thread::id();
  ++serving_;
  guard.unlock();
  turn_.notify_all();
}

bool LiveLock::HeldHere() const {
  const std::lock_guard<std::mutex> guard(mutex_);
  return holds_ > 0 && owner_ == std::this_thread::get_id();
}

int32_t LiveLock::ReleaseAll() {
  std::unique_lock<std::mutex> guard(mutex_);
  if (holds_ == 0 || owner_ != std::this_thread::get_id()) return 0;
  const int32_t holds = holds_;
  holds_ = 0;
  owner_ = std::thread::id();
  ++serving_;
  guard.unlock();
  turn_.notify_all();
  return holds;
}

void LiveLock::Reacquire(int32_t holds) {
  if (holds <= 0) return;
  lock();
  const std::lock_guard<std::mutex> guard(mutex_);
  holds_ = holds;
}

void LiveEventHolds::Enter(LiveEventKind kind) {
  Entry entry;
  if (kind == LiveEventKind::Unlocked) {
    // The holds of the handlers around it, and those a loop gave up, stay given up until it ends.
    entry.released = LiveDataLock().ReleaseAll();
    entries_.push_back(entry);
    return;
  }
  TakeBack();
  // Painting widgets reads nothing a frame changes, unless a handler paints.
  entry.took = kind == LiveEventKind::Handler || (!entries_.empty() && entries_.back().took);
  if (entry.took) LiveDataLock().lock();
  entries_.push_back(entry);
}

void LiveEventHolds::Leave() {
  if (entries_.empty()) return;
  const Entry entry = entries_.back();
  entries_.pop_back();
  if (entry.took) LiveDataLock().unlock();
  LiveDataLock().Reacquire(entry.released);
}

void LiveEventHolds::Waiting() { givenUp_ += LiveDataLock().ReleaseAll(); }

void LiveEventHolds::TakeBack() {
  if (givenUp_ == 0) return;
  const int32_t holds = givenUp_;
  givenUp_ = 0;
  LiveDataLock().Reacquire(holds);
}

}  // namespace kw::workspace
