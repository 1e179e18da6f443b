// The program's application object: the user-interface thread's share of the live data lock
// (workspace/live_lock.h). Every event it hands out is handled with the lock held, except the
// paints of widgets outside any handler (the 3D view takes the lock itself while it records) and
// the unlocked calls of the live windows (platform_qt/unlocked_call.h), which copy what they show
// under the lock themselves; an event loop that waits for events gives up the holds of the
// handlers around it meanwhile, taking them back before the next event or when it wakes. The frame socket's thread applies frames at those
// moments: where a single thread handling its socket among the other events applied them, and
// also while widgets paint. A handler that runs out of memory ends said (GuardedApplication).
#pragma once

#include "platform_qt/guarded_application.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "workspace/live_lock.h"

namespace kw::realtime::ui {

// How long the user-interface thread's handlers held the live data lock (the outermost handler of
// each event; the time from taking the lock to handing it back): their count, the time in all, the
// longest and what it handled ("<event type> to <receiver class>"), and the holds by length
// (byLength[k]: from 2^k up to 2^(k+1) microseconds, the last also longer ones).
struct LiveHoldStats {
  int64_t holds = 0;
  double totalMs = 0.0;
  double longestMs = 0.0;
  std::string longest;
  std::array<int64_t, 16> byLength{};
  // The hold length (milliseconds) that the given share of the holds do not exceed (the upper end
  // of its length class).
  double ShareWithinMs(double share) const;
};

class LiveLockedApplication : public kw::platform::GuardedApplication {
  Q_OBJECT
 public:
  LiveLockedApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  const LiveHoldStats& HoldStats() const { return stats_; }
  void ResetHoldStats() { stats_ = LiveHoldStats(); }

 private:
  void CountHold(const char* receiverClass, int type, std::chrono::steady_clock::duration held);
  kw::workspace::LiveEventHolds holds_;
  LiveHoldStats stats_;
};

}  // namespace kw::realtime::ui
