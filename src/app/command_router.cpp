/*
 * Looks up command ids in targets and runs or queries the entry found. CommandRouter picks the
 * first non-null target that has an entry, and CommandTarget then looks the id up again to call
 * its handler. State and Dispatch both ask the update handler, so the enable rule is the same for
 * display and for running.
 */
#include "app/command_router.h"

#include "app/main_menu.h"
#include "core/out_of_memory.h"

namespace kw::app {

void CommandTarget::On(int id, CommandHandler handler, UpdateHandler update) {
  entries_[id] = Entry{std::move(handler), std::move(update)};
}

void CommandTarget::OnRange(int first, int last, CommandHandler handler, UpdateHandler update) {
  ranges_.push_back(Range{first, last, Entry{std::move(handler), std::move(update)}});
}

void CommandTarget::OnUpdate(int id, UpdateHandler update) { On(id, nullptr, std::move(update)); }

void CommandTarget::Remove(int id) { entries_.erase(id); }

const CommandTarget::Entry* CommandTarget::Find(int id) const {
  // A single entry wins over a range; among overlapping ranges the one added first wins.
  auto it = entries_.find(id);
  if (it != entries_.end()) return &it->second;
  for (const Range& range : ranges_)
    if (id >= range.first && id <= range.last) return &range.entry;
  return nullptr;
}

bool CommandTarget::Handles(int id) const { return Find(id) != nullptr; }

bool CommandTarget::Execute(int id) const {
  const Entry* entry = Find(id);
  if (!entry) return false;
  // An entry without a handler still counts as handled, which is what makes OnUpdate commands
  // inert and stops the search at this target.
  if (entry->handler) entry->handler(id);
  return true;
}

bool CommandTarget::Update(int id, CommandUpdate& update) const {
  const Entry* entry = Find(id);
  if (!entry) return false;
  if (entry->update) entry->update(id, update);
  return true;
}

const CommandTarget* CommandRouter::Find(int id) const {
  for (const CommandTarget* target : targets_)
    if (target && target->Handles(id)) return target;
  return nullptr;
}

CommandState CommandRouter::State(int id) const {
  CommandState state;
  const CommandTarget* target = Find(id);
  if (!target) return state;
  CommandUpdate update;
  target->Update(id, update);
  state.handled = true;
  state.enabled = update.enabled;
  state.checkable = update.checkable;
  state.checked = update.checked;
  return state;
}

bool CommandRouter::Dispatch(int id) const {
  const CommandTarget* target = Find(id);
  if (!target) return false;
  CommandUpdate update;
  target->Update(id, update);
  // The state is asked for afresh at each dispatch, so a command that has become disabled does not
  // run.
  if (!update.enabled) return false;
  // An action that throws (runs out of memory, or fails any other way) ends said, naming it; the
  // window and its workspace stay.
  bool handled = false;
  // When the handler throws, the assignment never happens and handled stays false.
  const std::exception_ptr error = kw::core::RunCatchingAll([&] { handled = target->Execute(id); });
  if (!error) return handled;
  (void)kw::core::RunCatchingAll([&] {
    // This runs under its own guard, because building the title or showing the message can throw
    // as well.
    std::string title = CommandTitle(id);
    if (title.empty()) title = KeyCommandTitle(id);
    kw::core::ShowActionStopped(title.empty() ? "Command " + std::to_string(id) : title, error);
  });
  return false;
}

std::string CommandRouter::HandlerName(int id) const {
  const CommandTarget* target = Find(id);
  return target ? target->Name() : std::string();
}

}  // namespace kw::app
