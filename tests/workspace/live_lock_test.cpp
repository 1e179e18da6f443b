// The live data lock: recursive on one thread, given up and taken back whole, and the
// user-interface thread's holds around its events, probed from a second thread as the frame
// socket's thread takes it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "workspace/live_lock.h"

namespace kw::workspace {
namespace {

// Whether another thread can take the lock now.
bool FreeForAnotherThread() {
  bool taken = false;
  std::thread other([&taken] {
    taken = LiveDataLock().try_lock();
    if (taken) LiveDataLock().unlock();
  });
  other.join();
  return taken;
}

TEST(LiveLock, RecursiveGivenUpWholeAndTakenBack) {
  LiveLock& lock = LiveDataLock();
  EXPECT_FALSE(lock.HeldHere());
  EXPECT_TRUE(FreeForAnotherThread());
  lock.lock();
  lock.lock();
  EXPECT_TRUE(lock.HeldHere());
  EXPECT_FALSE(FreeForAnotherThread());
  lock.unlock();
  EXPECT_FALSE(FreeForAnotherThread());  // one hold left
  lock.lock();
  EXPECT_EQ(lock.ReleaseAll(), 2);
  EXPECT_FALSE(lock.HeldHere());
  EXPECT_TRUE(FreeForAnotherThread());
  {
    // A guard that gives up nothing held.
    const LiveLockRelease release;
    EXPECT_TRUE(FreeForAnotherThread());
  }
  lock.Reacquire(2);
  EXPECT_TRUE(lock.HeldHere());
  lock.unlock();
  EXPECT_TRUE(lock.HeldHere());
  {
    const LiveLockRelease release;
    EXPECT_TRUE(FreeForAnotherThread());
  }
  EXPECT_FALSE(FreeForAnotherThread());
  lock.unlock();
  EXPECT_TRUE(FreeForAnotherThread());
  lock.unlock();  // not held: nothing happens
  EXPECT_FALSE(lock.HeldHere());
}

// A thread waiting for the lock gets it when the holder lets go, before the holder takes it
// again.
TEST(LiveLock, AWaitingThreadComesFirst) {
  LiveLock& lock = LiveDataLock();
  lock.lock();
  std::atomic<bool> waiting{false}, had{false};
  std::thread other([&] {
    waiting = true;
    lock.lock();
    had = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    lock.unlock();
  });
  while (!waiting) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // it asks meanwhile
  lock.unlock();
  lock.lock();
  EXPECT_TRUE(had);
  lock.unlock();
  other.join();
}

// The user-interface thread's events: a handler holds the lock, a paint outside any handler does
// not, a loop waiting inside a handler gives the handler's hold up, and the next event (or the
// waking) takes it back before the handler goes on.
TEST(LiveEventHolds, HandlersHoldItWaitingAndOutermostPaintsDoNot) {
  LiveEventHolds holds;
  holds.Enter(LiveEventKind::Handler);
  EXPECT_FALSE(FreeForAnotherThread());
  holds.Leave();
  EXPECT_TRUE(FreeForAnotherThread());
  holds.Enter(LiveEventKind::Paint);
  EXPECT_TRUE(FreeForAnotherThread());
  // The widgets painted inside a window's paint (a table's cells) neither.
  holds.Enter(LiveEventKind::Paint);
  EXPECT_TRUE(FreeForAnotherThread());
  holds.Leave();
  holds.Leave();
  // A modal dialog's loop inside a handler.
  holds.Enter(LiveEventKind::Handler);
  holds.Waiting();
  EXPECT_TRUE(FreeForAnotherThread());
  holds.Enter(LiveEventKind::Paint);  // the dialog paints: inside a handler, with the lock
  EXPECT_FALSE(FreeForAnotherThread());
  holds.Leave();
  EXPECT_FALSE(FreeForAnotherThread());  // the handler's hold is back
  holds.Waiting();
  holds.TakeBack();  // the loop woke
  EXPECT_FALSE(FreeForAnotherThread());
  EXPECT_EQ(holds.Depth(), 1);
  holds.Leave();
  EXPECT_TRUE(FreeForAnotherThread());
  EXPECT_FALSE(LiveDataLock().HeldHere());
  // Waiting outside any handler gives up nothing.
  holds.Waiting();
  holds.TakeBack();
  EXPECT_FALSE(LiveDataLock().HeldHere());
}

// An unlocked call (a live window's refresh) runs without the lock, even inside a handler or a
// handler's loop, paints inside it too; the holds around it are back when it ends.
TEST(LiveEventHolds, UnlockedCallsGiveUpTheHoldsAroundThemWhileTheyRun) {
  LiveEventHolds holds;
  holds.Enter(LiveEventKind::Unlocked);
  EXPECT_TRUE(FreeForAnotherThread());
  holds.Leave();
  holds.Enter(LiveEventKind::Handler);
  LiveDataLock().lock();  // the handler's own guard
  holds.Enter(LiveEventKind::Unlocked);
  EXPECT_TRUE(FreeForAnotherThread());
  holds.Enter(LiveEventKind::Paint);
  EXPECT_TRUE(FreeForAnotherThread());
  holds.Enter(LiveEventKind::Handler);  // an event it sends is handled with the lock
  EXPECT_FALSE(FreeForAnotherThread());
  holds.Leave();
  holds.Leave();
  EXPECT_TRUE(FreeForAnotherThread());
  holds.Leave();
  EXPECT_FALSE(FreeForAnotherThread());  // the handler's holds are back, its guard's too
  LiveDataLock().unlock();
  EXPECT_FALSE(FreeForAnotherThread());
  // Inside a modal loop of the handler: given up before, given up still, back at the next event.
  holds.Waiting();
  holds.Enter(LiveEventKind::Unlocked);
  EXPECT_TRUE(FreeForAnotherThread());
  holds.Leave();
  EXPECT_TRUE(FreeForAnotherThread());
  holds.Enter(LiveEventKind::Handler);
  holds.Leave();
  EXPECT_FALSE(FreeForAnotherThread());
  holds.Leave();
  EXPECT_TRUE(FreeForAnotherThread());
  EXPECT_EQ(holds.Depth(), 0);
  EXPECT_FALSE(LiveDataLock().HeldHere());
}

}  // namespace
}  // namespace kw::workspace
