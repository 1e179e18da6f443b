// A call posted to the user-interface thread that the program's application runs without taking
// the live data lock for it: a live window's refresh, which copies what it shows under the lock
// itself and formats and paints without it. At most one on its way per flag, as PostOnce; the call
// is dropped when its context object is gone before it runs.
#pragma once

#include <QEvent>
#include <QObject>

#include <atomic>
#include <functional>

namespace kw::platform {

// The event type of such calls (registered once).
QEvent::Type UnlockedCallEventType();

void PostOnceUnlocked(QObject* context, std::atomic<bool>& posted, std::function<void()> call);

}  // namespace kw::platform
