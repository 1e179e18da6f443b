#include "pipeline/command_dialogs.h"

#include <unordered_map>

#include "pipeline/command_base.h"
#include "pipeline/pipeline.h"

namespace kw::pipeline {

namespace detail {

namespace {

std::unordered_map<std::type_index, std::shared_ptr<void>>& Slots() {
  static std::unordered_map<std::type_index, std::shared_ptr<void>> slots;
  return slots;
}

}  // namespace

std::shared_ptr<void>& CommandDialogSlot(std::type_index model) { return Slots()[model]; }

}  // namespace detail

namespace {
DialogNotShownReporter& NotShownReporter() {
  static DialogNotShownReporter reporter;
  return reporter;
}
}  // namespace

DialogNotShownReporter SetDialogNotShownReporter(DialogNotShownReporter reporter) {
  DialogNotShownReporter previous = std::move(NotShownReporter());
  NotShownReporter() = std::move(reporter);
  return previous;
}

void detail::ReportDialogNotShown() {
  if (!NotShownReporter()) return;
  const std::string& editing = EditingCommandName();
  NotShownReporter()(editing.empty() ? RunningCommandName() : editing);
}

void RemoveCommandDialogs() {
  for (auto& [model, slot] : detail::Slots()) slot.reset();
}

namespace {
std::string& EditingName() {
  static std::string name;
  return name;
}
CommandHelp& InstalledHelp() {
  static CommandHelp help;
  return help;
}
}  // namespace

const std::string& EditingCommandName() { return EditingName(); }

EditingCommandScope::EditingCommandScope(const CCommandBase& command) : previous_(EditingName()) {
  EditingName() = command.ScriptName();
}

EditingCommandScope::~EditingCommandScope() { EditingName() = previous_; }

CommandHelp SetCommandHelp(CommandHelp help) {
  CommandHelp previous = std::move(InstalledHelp());
  InstalledHelp() = std::move(help);
  return previous;
}

const CommandHelp& GetCommandHelp() { return InstalledHelp(); }

bool RunIfAccepted(CCommandBase& command, CProcessingLog& log, bool haltOnError) {
  {
    const EditingCommandScope editing(command);
    if (!command.EditParameters()) return false;
  }
  return command.Run(log, haltOnError, command.Pipeline);
}

}  // namespace kw::pipeline
