// The event loop run by the real-time widget tests, bounded in time.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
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

}  // namespace kw::realtime::testing
