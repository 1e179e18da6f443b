/*
 * Passes a rename on to whoever draws signals by name. Followers are kept in one list for the
 * whole program; SignalRenamed calls them in the order they were added, and each can use
 * SignalRename::Follow to rewrite an address it holds.
 */
#include "workspace/signal_renames.h"

#include <utility>
#include <vector>

#include "data/text_fold.h"

namespace kw::workspace {

namespace {
struct Follower {
  int id = 0;
  SignalRenameFollower follow;
};
std::vector<Follower>& Followers() {
  static std::vector<Follower> followers;
  return followers;
}
}  // namespace

bool SignalRename::Follow(SignalType signalType, bool& processed, std::string& signalFolder,
                          std::string& signalName) const {
  // The address is left untouched unless type, folder and, where one is given, name all match;
  // letter case is ignored.
  if (signalType != type || !kw::data::EqualsNoCase(FolderNameFromFlag(processed, signalFolder), folder)) return false;
  if (!name.empty() && !kw::data::EqualsNoCase(signalName, name)) return false;
  processed = IsProcessedFolderName(newFolder);
  signalFolder = NormalizeFolderName(newFolder);
  if (!name.empty()) signalName = newName;
  return true;
}

int AddSignalRenameFollower(SignalRenameFollower follower) {
  static int next = 0;
  // Numbers start at 1 and are not used again after a removal.
  Followers().push_back({++next, std::move(follower)});
  return next;
}

void RemoveSignalRenameFollower(int id) {
  std::vector<Follower>& followers = Followers();
  for (auto it = followers.begin(); it != followers.end(); ++it) {
    if (it->id != id) continue;
    followers.erase(it);
    return;
  }
}

void SignalRenamed(const SignalRename& rename) {
  // A copy: a follower may add or remove followers.
  const std::vector<Follower> followers = Followers();
  for (const Follower& follower : followers) follower.follow(rename);
}

}  // namespace kw::workspace
