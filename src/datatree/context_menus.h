// The context menus of the data tree as data: each menu resource is one popup of items, separators
// and submenus, with the command id of each item. The Qt bar builds its QMenu from these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kw::datatree {

struct MenuItem {
  int32_t command = 0;         // 0 for a separator or a submenu
  std::string text;            // empty for a separator
  std::vector<MenuItem> items; // a submenu's items
  bool IsSeparator() const { return command == 0 && text.empty(); }
};

struct ContextMenu {
  std::string popup;  // the popup's title
  std::vector<MenuItem> items;
};

// The menu of a resource id (129 to 480); an empty popup for an unknown id.
const ContextMenu& ContextMenuOf(int32_t menu);
// Whether the menu offers the command anywhere (submenus included).
bool MenuOffers(const ContextMenu& menu, int32_t command);

}  // namespace kw::datatree
