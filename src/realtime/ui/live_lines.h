// The lines the stream and the real-time engine say, from wherever they are said (the frame
// socket's thread applying a frame, with the live data lock held, or the user-interface thread),
// handed to the user-interface thread in order, the lines said together in one batch, by an
// unlocked call: what shows them (the status bar, the log and its window) touches no live data and
// runs without the live data lock, so that however long showing them takes (a shown log rewritten
// whole), no frame waits for it.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kw::realtime::ui {

class LiveLines {
 public:
  // show: called on the context's thread with the lines said since the call before, oldest first.
  LiveLines(QObject* context, std::function<void(const std::vector<std::string>&)> show);
  LiveLines(const LiveLines&) = delete;
  LiveLines& operator=(const LiveLines&) = delete;
  // Any thread.
  void Say(const std::string& line);

 private:
  void Show();
  QObject* context_;
  std::function<void(const std::vector<std::string>&)> show_;
  std::mutex mutex_;
  std::vector<std::string> pending_;
  std::atomic<bool> posted_{false};
};

}  // namespace kw::realtime::ui
