// The one form of the line that says a change of a trial was put back whole because the trial had
// no room for it: "Error! <command>: <reason>", the command the one whose run is innermost on this
// thread (none outside a run, as for a window's own edit). reason names the trial first:
// "<file> is left ...: ...".
#pragma once

#include <string>

#include "core/processing_log.h"

namespace kw::core {

// Names the command whose run this is while it lasts (each command's run makes one).
class ScopedRefusingCommand {
 public:
  explicit ScopedRefusingCommand(std::string command);
  ~ScopedRefusingCommand();
  ScopedRefusingCommand(const ScopedRefusingCommand&) = delete;
  ScopedRefusingCommand& operator=(const ScopedRefusingCommand&) = delete;

 private:
  std::string command_;
  const ScopedRefusingCommand* previous_;
  friend std::string RefusalLine(const std::string& reason);
};

// The line for the running command, and the same for a command named.
std::string RefusalLine(const std::string& reason);
std::string RefusalLineOf(const std::string& command, const std::string& reason);
// RefusalLine in the log, as an error.
void LogRefusal(CProcessingLog& log, const std::string& reason);

}  // namespace kw::core
