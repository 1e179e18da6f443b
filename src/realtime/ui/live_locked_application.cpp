/*
 * Wraps the delivery of each event on the application's own thread in an entry and a leaving of
 * holds_, and measures the outermost handlers. The dispatcher's signals let those holds go while
 * the event loop sleeps. The statistics are written without a mutex, as only that thread reaches
 * CountHold.
 */
#include "realtime/ui/live_locked_application.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform_qt/unlocked_call.h"

namespace kw::realtime::ui {

LiveLockedApplication::LiveLockedApplication(int& argc, char** argv) : GuardedApplication(argc, argv) {
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
    // Direct, so that it runs before the dispatcher blocks; a queued call would wait for the next
    // round of events.
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { holds_.Waiting(); }, Qt::DirectConnection);
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { holds_.TakeBack(); }, Qt::DirectConnection);
  }
}

// Adds up the classes from the shortest: with 10 holds, 6 in class 0 and 3 in class 3, a share of
// 0.9 is reached at class 3, giving 2^4 microseconds, 0.016 ms. With no holds it gives 0.002.
double LiveHoldStats::ShareWithinMs(double share) const {
  const double wanted = share * static_cast<double>(holds);
  int64_t counted = 0;
  for (size_t k = 0; k < byLength.size(); ++k) {
    counted += byLength[k];
    if (static_cast<double>(counted) >= wanted) return std::ldexp(1.0, static_cast<int>(k) + 1) / 1000.0;
  }
  return longestMs;
}

bool LiveLockedApplication::notify(QObject* receiver, QEvent* event) {
  if (QThread::currentThread() != thread()) return GuardedApplication::notify(receiver, event);
  const QEvent::Type type = event->type();
  const kw::workspace::LiveEventKind kind =
      type == QEvent::UpdateRequest || type == QEvent::Paint ? kw::workspace::LiveEventKind::Paint
      : type == kw::platform::UnlockedCallEventType()         ? kw::workspace::LiveEventKind::Unlocked
                                                              : kw::workspace::LiveEventKind::Handler;
  // Read before Enter: a nested handler's time already lies within the outer one's.
  const bool timed = kind == kw::workspace::LiveEventKind::Handler && holds_.Depth() == 0;
  holds_.Enter(kind);
  struct Leaving {
    LiveLockedApplication& application;
    bool timed;
    // The receiver may be gone once its handler ended: its class is taken before.
    const char* receiverClass;
    QEvent::Type type;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // Runs also when the handler throws, so each Enter keeps its Leave.
    ~Leaving() {
      if (timed) application.CountHold(receiverClass, type, std::chrono::steady_clock::now() - start);
      application.holds_.Leave();
    }
  } leaving{*this, timed, timed && receiver != nullptr ? receiver->metaObject()->className() : "nothing", type};
  return GuardedApplication::notify(receiver, event);
}

void LiveLockedApplication::CountHold(const char* receiverClass, int type, std::chrono::steady_clock::duration held) {
  const double ms = std::chrono::duration<double, std::milli>(held).count();
  ++stats_.holds;
  stats_.totalMs += ms;
  const double us = ms * 1000.0;
  // 100 microseconds fall in class 6 (64 to 128); below 2 the logarithm, negative towards zero, is
  // avoided.
  const int length = us < 2.0 ? 0 : std::min(static_cast<int>(std::log2(us)), static_cast<int>(stats_.byLength.size()) - 1);
  ++stats_.byLength[static_cast<size_t>(length)];
  if (ms <= stats_.longestMs) return;
  stats_.longestMs = ms;
  stats_.longest = "event " + std::to_string(type) + " to " + receiverClass;
}

}  // namespace kw::realtime::ui
