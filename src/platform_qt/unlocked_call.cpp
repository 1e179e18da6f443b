/*
 * Carries a call to the application's thread as an event of a specially registered type, with at
 * most one waiting per flag. PostOnceUnlocked sets the flag and posts to one shared receiver,
 * which runs the event there.
 */
#include "platform_qt/unlocked_call.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <utility>

namespace kw::platform {

namespace {

class UnlockedCallEvent : public QEvent {
 public:
  UnlockedCallEvent(QObject* context, std::atomic<bool>& posted, std::function<void()> call)
      : QEvent(UnlockedCallEventType()), context_(context), posted_(posted), call_(std::move(call)) {}
  // Nothing of a context gone is touched (the flag was its own).
  void Run() {
    if (context_.isNull()) return;
    // Cleared before the call, so that a request made while it runs posts a new event rather than
    // being lost.
    posted_ = false;
    call_();
  }

 private:
  QPointer<QObject> context_;
  std::atomic<bool>& posted_;
  std::function<void()> call_;
};

// Receives the calls on the application's thread.
class UnlockedCallReceiver : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() != UnlockedCallEventType()) return QObject::event(event);
    static_cast<UnlockedCallEvent*>(event)->Run();
    return true;
  }
};

QObject* Receiver() {
  // Made once, by whichever thread posts first, then moved to the application's thread; the
  // application must exist by then, or the receiver stays on the thread that made it.
  static QObject* receiver = [] {
    auto* made = new UnlockedCallReceiver;
    if (QCoreApplication* application = QCoreApplication::instance()) made->moveToThread(application->thread());
    return made;
  }();
  return receiver;
}

}  // namespace

QEvent::Type UnlockedCallEventType() {
  // Registered once: each registration would give a different number.
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void PostOnceUnlocked(QObject* context, std::atomic<bool>& posted, std::function<void()> call) {
  if (posted.exchange(true)) return;
  QCoreApplication::postEvent(Receiver(), new UnlockedCallEvent(context, posted, std::move(call)));
}

}  // namespace kw::platform
