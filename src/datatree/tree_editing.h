// The data tree's context commands that change signals and folders of the selected files: delete
// and rename a signal, copy, delete and rename a folder. Questions go through message boxes of
// kw::platform::UserInterface() and the two small dialogs below (the command-dialog seam); each
// command refills the tree when it changed something.
#pragma once

#include <string>

#include "datatree/data_tree.h"

namespace kw::datatree {

// Dialog 313 as "Rename Signal": a new name, and a description for TARGET and ANALOG signals.
struct RenameSignalValues {
  std::string caption = "Rename Signal";
  std::string name;
  std::string nameLabel;
  std::string value;
  std::string valueLabel;  // empty: no description field
};

// Dialog 265: the old name shown, a new name typed.
struct RenameItemValues {
  std::string caption;
  std::string acceptText;
  std::string oldName;
  std::string newName;
};

// Each returns true when it changed the table.
bool DeleteContextSignal(DataTree& tree, int32_t node);
bool RenameContextSignal(DataTree& tree, int32_t node);
bool CopyContextFolder(DataTree& tree, int32_t node);
bool DeleteContextFolder(DataTree& tree, int32_t node);
bool RenameContextFolder(DataTree& tree, int32_t node);

}  // namespace kw::datatree
