// Command routing of the main window: a command id goes along an ordered road of targets
// (active view, document, main frame, application); the first target that has an entry for the
// id handles it. Enable and check state come the same road; an id that no target handles is
// disabled.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kw::app {

struct CommandState {
  bool handled = false;  // some target on the road has an entry for the id
  bool enabled = false;
  bool checkable = false;
  bool checked = false;
};

// An update handler sets enabled (true on entry) and, when it knows one, the check mark.
struct CommandUpdate {
  bool enabled = true;
  bool checkable = false;
  bool checked = false;
  void SetCheck(bool on) { checkable = true; checked = on; }
};

using CommandHandler = std::function<void(int id)>;
using UpdateHandler = std::function<void(int id, CommandUpdate& update)>;

// One message map: command ids, single or in ranges, with their handlers.
class CommandTarget {
 public:
  explicit CommandTarget(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

  // Adds or replaces the entry of id. A null update handler leaves the command enabled.
  void On(int id, CommandHandler handler, UpdateHandler update = nullptr);
  void OnRange(int first, int last, CommandHandler handler, UpdateHandler update = nullptr);
  // Only an update handler; the command itself does nothing (an inert but enabled command).
  void OnUpdate(int id, UpdateHandler update);
  void Remove(int id);

  bool Handles(int id) const;
  // False when the id has no entry.
  bool Execute(int id) const;
  bool Update(int id, CommandUpdate& update) const;

 private:
  struct Entry {
    CommandHandler handler;
    UpdateHandler update;
  };
  const Entry* Find(int id) const;

  std::string name_;
  std::map<int, Entry> entries_;
  struct Range {
    int first;
    int last;
    Entry entry;
  };
  std::vector<Range> ranges_;
};

class CommandRouter {
 public:
  // The road's slots, in routing order. A slot may stay empty (null). After the application
  // come the shell's own handlers of document commands (until the document has them) and the
  // fallback that answers commands whose handler is not built yet.
  enum Slot { kView = 0, kDocument, kFrame, kApplication, kDocumentShell, kFallback, kSlotCount };

  void SetTarget(Slot slot, const CommandTarget* target) { targets_[slot] = target; }
  const CommandTarget* Target(Slot slot) const { return targets_[slot]; }

  // Runs the first handler on the road. False when no target handles id or it is disabled.
  bool Dispatch(int id) const;
  CommandState State(int id) const;
  // Name of the target that handles id, empty when none does.
  std::string HandlerName(int id) const;

 private:
  const CommandTarget* Find(int id) const;
  const CommandTarget* targets_[kSlotCount] = {};
};

}  // namespace kw::app
