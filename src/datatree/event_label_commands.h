// The data tree's event-label commands on the right-clicked label, in every selected file: delete,
// rename (a merge when the new name exists), and copy through Event_Copy. Each refuses while the
// Edit Events window holds uncommitted edits, keeps the highlighted events and the graph panes'
// highlights in step, and refills the tree when it changed something.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "commands/event_management/event_views.h"
#include "datatree/data_tree.h"

namespace kw::datatree {

inline constexpr const char* kCommitBeforeRenamingEvents =
    "You must commit event label changes in the Edit Events dialog before renaming events!";
inline constexpr const char* kCommitBeforeDeletingEvents =
    "You must commit event label changes in the Edit Events dialog before deleting events!";
inline constexpr const char* kCommitBeforeCopyingEvents =
    "Error! You must commit event label changes in the Edit Events dialog before copying events!";

// The event views over a data tree: highlighted events go into its model and take their colour
// images; what the tree does not own is left to the views above it (the program's graph panes).
class DataTreeEventViews : public IEventViews {
 public:
  // The tree may come and go (the program's bar); without one the calls do nothing.
  explicit DataTreeEventViews(std::function<DataTree*()> tree) : tree_(std::move(tree)) {}
  explicit DataTreeEventViews(DataTree& tree) : tree_([&tree] { return &tree; }) {}
  void HighlightInDataTree(const std::string& label) override;
  void RefreshDataTreeHighlightIcons() override;
  void EventLabelsChanged() override;

 protected:
  std::function<DataTree*()> tree_;
};

// The event menu's commands.
enum EventLabelCommand : int32_t {
  kHighlightEvent = 32797,
  kCopyEvent = 32854,
  kDeleteEvent = 32798,
  kRenameEvent = 32807,
};

// Each returns true when it changed the table.
bool DeleteContextEvent(DataTree& tree, int32_t node);
bool RenameContextEvent(DataTree& tree, int32_t node);
bool CopyContextEvent(DataTree& tree, int32_t node);

// "Highlight Event on Graphs": adds the event node's name to the highlighted events or removes it,
// recolouring the nodes after it. name and added say what the panes must do; false for a node that
// is no event label.
bool ToggleEventHighlight(DataTreeModel& model, int32_t node, std::string& name, bool& added);

}  // namespace kw::datatree
