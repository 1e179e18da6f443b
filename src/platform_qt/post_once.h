// A call posted to the thread of a Qt object from any thread, at most one on its way: a request
// made while one waits adds nothing (the flag, cleared just before the call runs, says one waits).
// The call is dropped when the object is gone before it runs.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <utility>

namespace kw::platform {

inline void PostOnce(QObject* context, std::atomic<bool>& posted, std::function<void()> call) {
  if (posted.exchange(true)) return;
  QMetaObject::invokeMethod(
      context,
      [&posted, call = std::move(call)] {
        posted = false;
        call();
      },
      Qt::QueuedConnection);
}

}  // namespace kw::platform
