#include "platform_qt/guarded_application.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <chrono>

#include "core/out_of_memory.h"
#include "platform_qt/mnemonic_text.h"

namespace kw::platform {

namespace {
// An action that stopped midway never gave back the wait cursors it took: the window goes on ready.
void GiveBackOverrideCursors() {
  while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
}
}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
  kw::core::SetAfterActionStopped(&GiveBackOverrideCursors);
}

GuardedApplication::~GuardedApplication() { kw::core::SetAfterActionStopped(nullptr); }

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
  // The handler may delete its receiver before it fails.
  const QPointer<QObject> target = receiver;
  bool handled = false;
  const std::exception_ptr error = kw::core::RunCatchingAll([&] { handled = QApplication::notify(receiver, event); });
  if (!error) return handled;
  const QEvent::Type type = event->type();
  const std::exception_ptr named = kw::core::RunCatchingAll([&] {
    const std::string action = target.isNull() ? std::string("An action of the window") : ActedOnName(target);
    // A paint or timer that fails the same way at each turn is said once, not in a message each time.
    const bool recurring = type == QEvent::Paint || type == QEvent::UpdateRequest || type == QEvent::Timer;
    const auto now = std::chrono::steady_clock::now();
    if (recurring && action == lastRecurring_ && now - lastRecurringAt_ < std::chrono::seconds(2)) return;
    if (recurring) {
      lastRecurring_ = action;
      lastRecurringAt_ = now;
    }
    kw::core::ShowActionStopped(action, error);
  });
  (void)named;  // no memory even to name the action: nothing more can be said
  return true;
}

std::string ActedOnName(const QObject* receiver) {
  QString text;
  if (const auto* menu = qobject_cast<const QMenu*>(receiver); menu != nullptr && menu->activeAction() != nullptr)
    text = menu->activeAction()->text();
  else if (const auto* action = qobject_cast<const QAction*>(receiver))
    text = action->text();
  else if (const auto* button = qobject_cast<const QAbstractButton*>(receiver))
    text = button->text();
  text = WithoutMnemonics(text.section('\t', 0, 0)).trimmed();
  const auto* widget = qobject_cast<const QWidget*>(receiver);
  const QString window = widget != nullptr ? widget->window()->windowTitle() : QString();
  if (text.isEmpty()) {
    for (const QObject* o = receiver; o != nullptr && text.isEmpty(); o = o->parent()) text = o->objectName();
    if (text.isEmpty()) text = receiver->metaObject()->className();
  }
  if (!window.isEmpty() && window != text) text += " in " + window;
  return text.toStdString();
}

}  // namespace kw::platform
