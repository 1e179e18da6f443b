/*
 * Turns the history's parallel lists into a flat log, walking them by one shared index up to the
 * shortest length. Two entries of known kind give 3 heading lines and 5 lines each, 13 in all.
 */
#include "dialogs/workspace_history_log.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "workspace/workspace_history.h"

namespace {
const char* const kSeparator =
    "--------------------------------------------------------------------------------------------";

// The first pass only measures the text. The arguments go through C varargs, so a std::string
// cannot be passed, which is why paths are appended with + instead.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  const int length = std::snprintf(nullptr, 0, format, args...);
  if (length <= 0) return {};
  // The extra character holds the terminating null that snprintf writes; the resize drops it
  // again.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, args...);
  text.resize(static_cast<size_t>(length));
  return text;
}
}  // namespace

CProcessingLog BuildWorkspaceHistoryLog(const CWorkspaceHistory& history) {
  CProcessingLog log;
  log.minimumSeverity = 1;
  log.AddEntry(kSeparator, 1);
  log.AddEntry(kSeparator, 1);
  log.AddEntry("--     K W O    F I L E     H I S T O R Y", 1);
  // The lists are parallel; a damaged history may leave them of different lengths.
  const size_t count = std::min({history.kinds.size(), history.dates.size(), history.times.size(),
                                 history.versions.size(), history.paths.size()});
  for (size_t i = 0; i < count; ++i) {
    log.AddEntry(kSeparator, 1);
    const std::string action = CWorkspaceHistory::KindName(history.kinds[i]);
    if (!action.empty()) log.AddEntry(action, 1);
    log.AddEntry(Format("\tDate: %d\tTime: %d", history.dates[i], history.times[i]), 1);
    log.AddEntry(Format("\tKestrova Version: %g", static_cast<double>(history.versions[i])), 1);
    log.AddEntry("\tKWO: " + history.paths[i], 1);
  }
  return log;
}
