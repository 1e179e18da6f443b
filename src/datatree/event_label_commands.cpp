#include "datatree/event_label_commands.h"

namespace kw::datatree {

namespace {
bool NotAvailableYet(const char* what) {
  TellUser(std::string(what) + " is not available yet.");
  return false;
}
}  // namespace

bool CopyContextEvent(DataTree&, int32_t) {
  return NotAvailableYet("Copy Event");
}
bool DeleteContextEvent(DataTree&, int32_t) {
  return NotAvailableYet("Delete Event");
}
bool RenameContextEvent(DataTree&, int32_t) {
  return NotAvailableYet("Rename Event");
}

bool ToggleEventHighlight(DataTreeModel& model, int32_t node, std::string& name, bool& added) {
  const DecodedItem item = model.DecodeTreeItem(node);
  if (item.type != SignalTypes::EVENT_LABEL || item.name.empty()) return false;
  name = item.name;
  auto& names = model.highlightedEvents;
  auto& nodes = model.highlightedEventNodes;
  nodes.resize(names.size(), -1);
  for (size_t p = 0; p < nodes.size(); ++p) {
    if (nodes[p] != node) continue;
    model.SetNodeImage(node, kImageEvent);
    names.erase(names.begin() + static_cast<std::ptrdiff_t>(p));
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(p));
    for (size_t q = p; q < nodes.size(); ++q)
      model.SetNodeImage(nodes[q], kImageHighlightedEvent + static_cast<int32_t>(q % 10));
    added = false;
    return true;
  }
  names.push_back(item.name);
  nodes.push_back(node);
  model.SetNodeImage(node, kImageHighlightedEvent + static_cast<int32_t>((names.size() - 1) % 10));
  added = true;
  return true;
}

}  // namespace kw::datatree
