// The program's application object below the live data lock: an event whose handler throws (runs
// out of memory, or fails any other way) ends that handler, said in an error message naming what
// was acted on (kw::core::ShowActionStopped), and the program goes on with its workspace; an
// exception escaping a handler would end the program, and with it every result not yet saved. The
// wait cursors a stopped action took are given back with its message.
#pragma once

#include <QApplication>

#include <chrono>
#include <string>

namespace kw::platform {

class GuardedApplication : public QApplication {
  Q_OBJECT
 public:
  GuardedApplication(int& argc, char** argv);
  ~GuardedApplication() override;
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  std::string lastRecurring_;
  std::chrono::steady_clock::time_point lastRecurringAt_;
};

// What a message names as acted on through an event to receiver: the menu item or button, with
// the window it belongs to ("Sum in Data Tree"), else the nearest object's name.
std::string ActedOnName(const QObject* receiver);

}  // namespace kw::platform
