// The seam between a command's EditParameters and its own dialog. A command with a dialog fills
// a plain values struct (the dialog's model: no Qt, copyable) from its parameters, hands it to
// RunCommandDialog, and writes the values back, with RefreshScriptText, only when the user
// accepted. The program installs one Qt dialog per model type with SetCommandDialog<Model> (or a
// ScopedCommandDialog<Model> it keeps); tests install ScriptedCommandDialog<Model>
// (pipeline/scripted_interaction.h). Without an installed dialog RunCommandDialog answers as
// Cancel would, so headless runs never block.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>

class CCommandBase;
class CProcessingLog;

namespace kw::pipeline {

// Shows the dialog on the values; true when the user accepted (the values then hold the edits).
template <class Model>
using CommandDialog = std::function<bool(Model& values)>;

// A number parameter that the values a dialog was given would set to a text its rule refuses, as
// the command's run would refuse it: the parameter, the text (blanks around it trimmed) and the
// refusal ("Error! NAME holds "TEXT", which ...; nothing was changed.").
struct DialogNumberRefusal {
  std::string parameter;
  std::string text;
  std::string message;
};
// The check a command gives its dialog: the refusal of the values the user accepted, or nothing.
template <class Model>
using DialogValuesCheck = std::function<std::optional<DialogNumberRefusal>(const Model& edited)>;

namespace detail {
// The process-wide slot of one model type (empty when none is installed).
std::shared_ptr<void>& CommandDialogSlot(std::type_index model);
// The check of the dialog of one model type being shown (empty when it has none).
std::shared_ptr<void>& DialogCheckSlot(std::type_index model);
// Tells the installed reporter that a command's dialog was wanted and none is installed.
void ReportDialogNotShown();
}  // namespace detail

// Told, with the command's name, each time a command's dialog is wanted where none is installed
// (a batch run: no one can answer it). Returns the previous one; empty: nothing is told.
using DialogNotShownReporter = std::function<void(const std::string& commandName)>;
DialogNotShownReporter SetDialogNotShownReporter(DialogNotShownReporter reporter);

// Installs the dialog of a model type (an empty function removes it); returns the previous one.
template <class Model>
CommandDialog<Model> SetCommandDialog(CommandDialog<Model> dialog) {
  std::shared_ptr<void>& slot = detail::CommandDialogSlot(std::type_index(typeid(Model)));
  CommandDialog<Model> previous;
  if (slot) previous = *static_cast<CommandDialog<Model>*>(slot.get());
  slot = dialog ? std::make_shared<CommandDialog<Model>>(std::move(dialog)) : nullptr;
  return previous;
}

// True when a dialog is installed for the model type.
template <class Model>
bool HasCommandDialog() {
  return detail::CommandDialogSlot(std::type_index(typeid(Model))) != nullptr;
}

// Shows the installed dialog; false when none is installed or on Cancel (the command then
// writes nothing back).
template <class Model>
bool RunCommandDialog(Model& values) {
  // A copy: the dialog may replace itself while it is shown.
  const std::shared_ptr<void> slot = detail::CommandDialogSlot(std::type_index(typeid(Model)));
  if (!slot) {
    detail::ReportDialogNotShown();
    return false;
  }
  return (*static_cast<const CommandDialog<Model>*>(slot.get()))(values);
}

// Gives the dialogs of a model type shown during its lifetime the check their accept applies
// (RefusedDialogValues); the previous check comes back after it. For a dialog shown through a
// seam of its own rather than RunCommandDialog.
template <class Model>
class ScopedDialogCheck {
 public:
  explicit ScopedDialogCheck(DialogValuesCheck<Model> check)
      : previous_(detail::DialogCheckSlot(std::type_index(typeid(Model)))) {
    detail::DialogCheckSlot(std::type_index(typeid(Model))) =
        check ? std::make_shared<DialogValuesCheck<Model>>(std::move(check)) : nullptr;
  }
  ~ScopedDialogCheck() { detail::DialogCheckSlot(std::type_index(typeid(Model))) = std::move(previous_); }
  ScopedDialogCheck(const ScopedDialogCheck&) = delete;
  ScopedDialogCheck& operator=(const ScopedDialogCheck&) = delete;

 private:
  std::shared_ptr<void> previous_;
};

// The same, the dialog's accept refusing what the check refuses (the dialog then stays open).
template <class Model>
bool RunCommandDialog(Model& values, DialogValuesCheck<Model> check) {
  const ScopedDialogCheck<Model> checked(std::move(check));
  return RunCommandDialog(values);
}

// For the dialog's accept: the refusal of the edited values by the check of the dialog shown, or
// nothing (also when it was run without one).
template <class Model>
std::optional<DialogNumberRefusal> RefusedDialogValues(const Model& edited) {
  const std::shared_ptr<void> slot = detail::DialogCheckSlot(std::type_index(typeid(Model)));
  if (!slot) return std::nullopt;
  return (*static_cast<const DialogValuesCheck<Model>*>(slot.get()))(edited);
}

// The check of values a command writes back with `write`: write runs on a copy of the command, and
// the first number parameter whose text it changed to one its rule refuses (an expression tried
// on the selected files, as before a run), or that it gives back empty and unchanged where its rule
// needs a number, is the refusal; nothing when every one is taken.
std::optional<DialogNumberRefusal> RefusedNumbersOfEdit(const CCommandBase& command,
                                                        const std::function<void(CCommandBase& copy)>& write);

// The check of a command whose values `write` (a function or lambda of (Command&, const Model&))
// gives back to its parameters: RefusedNumbersOfEdit over that write.
template <class Model, class Command, class Write>
DialogValuesCheck<Model> NumbersCheckedBy(const Command& command, Write write) {
  return [&command, write](const Model& edited) {
    return RefusedNumbersOfEdit(command, [&](CCommandBase& copy) { write(static_cast<Command&>(copy), edited); });
  };
}

// A command's dialog over values `write` gives back to its parameters: shown with the check of
// NumbersCheckedBy, the values written on OK. True when the user accepted.
template <class Model, class Command, class Write>
bool EditWithCheckedDialog(Command& command, Model& values, Write write) {
  if (!RunCommandDialog(values, NumbersCheckedBy<Model>(static_cast<const Command&>(command), write))) return false;
  write(command, values);
  return true;
}

// Removes every installed dialog (the program's session, as it ends).
void RemoveCommandDialogs();

// Installs a dialog for its lifetime and restores the previous one.
template <class Model>
class ScopedCommandDialog {
 public:
  explicit ScopedCommandDialog(CommandDialog<Model> dialog) : previous_(SetCommandDialog<Model>(std::move(dialog))) {}
  ~ScopedCommandDialog() { SetCommandDialog<Model>(std::move(previous_)); }
  ScopedCommandDialog(const ScopedCommandDialog&) = delete;
  ScopedCommandDialog& operator=(const ScopedCommandDialog&) = delete;

 private:
  CommandDialog<Model> previous_;
};

// How the data tree and the menus run one command: its editor first (EditParameters), and
// the command only when the user accepted. Returns false, without running, on Cancel; otherwise
// what Run returned.
bool RunIfAccepted(CCommandBase& command, CProcessingLog& log, bool haltOnError = false);

// The script name of the command whose dialog is open (RunIfAccepted and the Workshop's Edit set
// it around EditParameters), empty when none: a dialog's Help button opens its reference page.
const std::string& EditingCommandName();
class EditingCommandScope {
 public:
  explicit EditingCommandScope(const CCommandBase& command);
  ~EditingCommandScope();
  EditingCommandScope(const EditingCommandScope&) = delete;
  EditingCommandScope& operator=(const EditingCommandScope&) = delete;

 private:
  std::string previous_;
};

// Opens the reference page of a command by its script name; the program installs it (without it
// the dialogs show no Help button). Returns the previous one.
using CommandHelp = std::function<void(const std::string& scriptName)>;
CommandHelp SetCommandHelp(CommandHelp help);
const CommandHelp& GetCommandHelp();

}  // namespace kw::pipeline
