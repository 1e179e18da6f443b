// The event loop run by the real-time widget tests, bounded in time.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace kw::realtime::testing {

// Runs the event loop until the condition holds or timeoutMs pass; whether it held. Between its
// turns it leaves the processor to the threads it waits for (the frame socket's, the server's),
// which on a busy machine would otherwise share it with a loop that finds nothing to do.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// Runs the event loop until the condition holds for as long as progress (a count that grows while
// the work goes on: frames sent, frames applied) keeps growing: false once it stood still for
// stillMs, or after limitMs in all. A loaded machine that takes a minute for a stream is waited
// for; a stream that stopped is given up after stillMs.
inline bool PumpWhileProgressing(const std::function<bool()>& done, const std::function<int64_t()>& progress,
                                 int stillMs = 20000, int limitMs = 600000) {
  QElapsedTimer all, still;
  all.start();
  still.start();
  int64_t seen = progress();
  while (!done() && all.elapsed() < limitMs && still.elapsed() < stillMs) {
    PumpUntil(done, 50);
    if (const int64_t now = progress(); now != seen) {
      seen = now;
      still.restart();
    }
  }
  return done();
}

}  // namespace kw::realtime::testing
