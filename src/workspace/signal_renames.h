// A signal or a folder of signals the user renamed (the data tree's Rename Label and Rename
// Folder, Rename_Signals, Rename_Folder): what draws a signal by its name (the report's graphs,
// the data tree's graph panes) follows it to the new name. Each road says so once per rename.
#pragma once

#include <functional>
#include <string>

#include "data/signal_types.h"

namespace kw::workspace {

struct SignalRename {
  SignalType type = 0;
  // The folders as the tree shows them: "ORIGINAL", "PROCESSED" or a user folder.
  std::string folder;
  std::string newFolder;
  // Empty for a whole folder: every signal of the type in the folder keeps its name.
  std::string name;
  std::string newName;

  // Whether a signal of this address is renamed; if so, the address is made the new one.
  bool Follow(SignalType signalType, bool& processed, std::string& signalFolder, std::string& signalName) const;
};

using SignalRenameFollower = std::function<void(const SignalRename&)>;
// Adds a follower (until removed by the number returned).
int AddSignalRenameFollower(SignalRenameFollower follower);
void RemoveSignalRenameFollower(int id);
// Tells every follower.
void SignalRenamed(const SignalRename& rename);

}  // namespace kw::workspace
