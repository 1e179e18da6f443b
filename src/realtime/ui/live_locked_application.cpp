#include "realtime/ui/live_locked_application.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include "platform_qt/unlocked_call.h"

namespace kw::realtime::ui {

LiveLockedApplication::LiveLockedApplication(int& argc, char** argv) : QApplication(argc, argv) {
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { holds_.Waiting(); }, Qt::DirectConnection);
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { holds_.TakeBack(); }, Qt::DirectConnection);
  }
}

bool LiveLockedApplication::notify(QObject* receiver, QEvent* event) {
  if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
  const QEvent::Type type = event->type();
  holds_.Enter(type == QEvent::UpdateRequest || type == QEvent::Paint ? kw::workspace::LiveEventKind::Paint
               : type == kw::platform::UnlockedCallEventType()         ? kw::workspace::LiveEventKind::Unlocked
                                                                        : kw::workspace::LiveEventKind::Handler);
  struct Leaving {
    kw::workspace::LiveEventHolds& holds;
    ~Leaving() { holds.Leave(); }
  } leaving{holds_};
  return QApplication::notify(receiver, event);
}

}  // namespace kw::realtime::ui
