// The event loop run by the real-time widget tests, bounded in time.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace kw::realtime::testing {

// Runs the event loop until the condition holds or timeoutMs pass; whether it held.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

}  // namespace kw::realtime::testing
