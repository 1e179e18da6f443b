/*
 * Holds the process-wide state behind command dialogs in function-local statics: the dialog
 * installed for a model type, the check of the dialog being shown, the reporter, the help opener
 * and the name of the command being edited. RunIfAccepted sets that name around EditParameters and
 * runs the command only after the edit is accepted. RefusedNumbersOfEdit judges an edit by trial
 * writes on copies, so the command itself stays as it was until its caller writes the values back.
 */
#include "pipeline/command_dialogs.h"

#include <unordered_map>

#include "core/processing_log.h"
#include "core/strings.h"
#include "pipeline/command_base.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/pipeline.h"

namespace kw::pipeline {

namespace detail {

namespace {

// The pointers are type-erased, and the header's templates cast them back by the same model type,
// so a slot may hold only a function of its own model. Asking for an unknown model adds an empty
// slot.
std::unordered_map<std::type_index, std::shared_ptr<void>>& Slots() {
  static std::unordered_map<std::type_index, std::shared_ptr<void>> slots;
  return slots;
}

}  // namespace

std::shared_ptr<void>& CommandDialogSlot(std::type_index model) { return Slots()[model]; }

std::shared_ptr<void>& DialogCheckSlot(std::type_index model) {
  static std::unordered_map<std::type_index, std::shared_ptr<void>> checks;
  return checks[model];
}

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
  // The editing name is empty when a dialog is wanted outside an EditingCommandScope; the running
  // command's name is told instead.
  const std::string& editing = EditingCommandName();
  NotShownReporter()(editing.empty() ? RunningCommandName() : editing);
}

std::optional<DialogNumberRefusal> RefusedNumbersOfEdit(const CCommandBase& command,
                                                        const std::function<void(CCommandBase& copy)>& write) {
  // Without a copy there is nothing to try the write on, so the edit counts as accepted.
  std::unique_ptr<CCommandBase> copy = command.CreateInstance();
  if (copy == nullptr) return std::nullopt;
  CopyCommandProperties(command, *copy);
  write(*copy);
  // The parameters the write gives a value, whether or not it changed: those it leaves alone keep a
  // mark no write gives. Of those it gives back unchanged, an empty one is held to the rule (a field
  // left empty); another may stand for a text the dialog shows otherwise, and the run says it.
  std::unique_ptr<CCommandBase> probe = command.CreateInstance();
  CopyCommandProperties(command, *probe);
  static const std::string kUnwritten = "\x1f";
  for (CCommandParameter& parameter : probe->Parameters) parameter.Value = kUnwritten;
  write(*probe);
  for (const CCommandParameter& parameter : copy->Parameters) {
    const CCommandParameter* before = command.Find(parameter.CanonicalName());
    const bool changed = before == nullptr || before->Value != parameter.Value;
    const CCommandParameter* written = probe->Find(parameter.CanonicalName());
    // A blank value the write gives back unchanged goes on to the check, while an unchanged "abc"
    // is skipped.
    if (!changed && (written == nullptr || written->Value == kUnwritten || !Trimmed(parameter.Value).empty())) continue;
    // Each parameter is checked in a set of its own, so the first log entry is about this
    // parameter and no other.
    CCommandProperties one;
    one.Parameters.push_back(parameter);
    CProcessingLog log;
    if (NumberParametersAccepted(one, log) || log.entries.empty()) continue;
    // The run's line, said of the dialog: nothing was changed.
    std::string message = Trimmed(log.entries.front().text);
    const std::string run = "; the command was not run.";
    if (message.size() > run.size() && message.compare(message.size() - run.size(), run.size(), run) == 0)
      message.replace(message.size() - run.size(), run.size(), "; nothing was changed.");
    return DialogNumberRefusal{parameter.CanonicalName(), Trimmed(parameter.Value), message};
  }
  return std::nullopt;
}

void RemoveCommandDialogs() {
  // The slots stay in the map and only their contents go; a dialog still on screen lives on
  // through the copy RunCommandDialog holds.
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

// The outer name is saved before the body overwrites it, so nested scopes unwind in order.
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
    // The inner block ends the scope before Run, so the command does not run under the editing
    // name.
    const EditingCommandScope editing(command);
    if (!command.EditParameters()) return false;
  }
  return command.Run(log, haltOnError, command.Pipeline);
}

}  // namespace kw::pipeline
