// The program's application object: the user-interface thread's share of the live data lock
// (workspace/live_lock.h). Every event it hands out is handled with the lock held, except the
// paints of widgets outside any handler (the 3D view takes the lock itself while it records) and
// the unlocked calls of the live windows (platform_qt/unlocked_call.h), which copy what they show
// under the lock themselves; an event loop that waits for events gives up the holds of the
// handlers around it meanwhile, taking them back before the next event or when it wakes. The frame socket's thread applies frames at those
// moments: where a single thread handling its socket among the other events applied them, and
// also while widgets paint.
#pragma once

#include <QApplication>

#include "workspace/live_lock.h"

namespace kw::realtime::ui {

class LiveLockedApplication : public QApplication {
  Q_OBJECT
 public:
  LiveLockedApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  kw::workspace::LiveEventHolds holds_;
};

}  // namespace kw::realtime::ui
