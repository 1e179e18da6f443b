// The event-label commands of the data tree's event menu: copy, delete and rename (or merge) an
// event label in the selected files. Each is one entry point the menu dispatches to.
#pragma once

#include <cstdint>
#include <string>

#include "datatree/data_tree.h"

namespace kw::datatree {

enum EventLabelCommand : int32_t {
  kHighlightEvent = 32797,
  kCopyEvent = 32854,
  kDeleteEvent = 32798,
  kRenameEvent = 32807,
};

bool CopyContextEvent(DataTree& tree, int32_t node);
bool DeleteContextEvent(DataTree& tree, int32_t node);
bool RenameContextEvent(DataTree& tree, int32_t node);

// "Highlight Event on Graphs": adds the event node's name to the highlighted events or removes it,
// recolouring the nodes after it. name and added say what the panes must do; false for a node that
// is no event label.
bool ToggleEventHighlight(DataTreeModel& model, int32_t node, std::string& name, bool& added);

}  // namespace kw::datatree
