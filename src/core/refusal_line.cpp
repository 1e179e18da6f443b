/*
 * Stacks the commands running on a thread through the scoped objects themselves, so a refusal can
 * name the innermost without being handed it.
 */
#include "core/refusal_line.h"

#include <utility>

namespace kw::core {

namespace {

const ScopedRefusingCommand*& Innermost() {
  thread_local const ScopedRefusingCommand* innermost = nullptr;
  return innermost;
}

}  // namespace

ScopedRefusingCommand::ScopedRefusingCommand(std::string command)
    : command_(std::move(command)), previous_(Innermost()) {
  Innermost() = this;
}

// Scopes must end in reverse order on the thread that made them, or this restores a pointer to a
// destroyed one.
ScopedRefusingCommand::~ScopedRefusingCommand() { Innermost() = previous_; }

std::string RefusalLineOf(const std::string& command, const std::string& reason) {
  // An empty command drops its colon too: "r" gives "Error! r".
  return "Error! " + (command.empty() ? std::string() : command + ": ") + reason;
}

std::string RefusalLine(const std::string& reason) {
  const ScopedRefusingCommand* running = Innermost();
  return RefusalLineOf(running != nullptr ? running->command_ : std::string(), reason);
}

void LogRefusal(CProcessingLog& log, const std::string& reason) { log.AddString("\t" + RefusalLine(reason), LOG_ERROR); }

}  // namespace kw::core
