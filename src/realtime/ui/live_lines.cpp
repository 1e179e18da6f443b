#include "realtime/ui/live_lines.h"

#include <utility>

#include "platform_qt/unlocked_call.h"

namespace kw::realtime::ui {

LiveLines::LiveLines(QObject* context, std::function<void(const std::vector<std::string>&)> show)
    : context_(context), show_(std::move(show)) {}

void LiveLines::Say(const std::string& line) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(line);
  }
  // The call's flag is down again before it runs: a line said while the lines before are shown
  // has a call of its own on its way.
  kw::platform::PostOnceUnlocked(context_, posted_, [this] { Show(); });
}

void LiveLines::Show() {
  std::vector<std::string> lines;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    lines.swap(pending_);
  }
  if (!lines.empty() && show_) show_(lines);
}

}  // namespace kw::realtime::ui
