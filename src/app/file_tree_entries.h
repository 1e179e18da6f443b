// The entries of the file tree and the decisions behind them, without the tree: which folders and
// files a folder lists and in which order, how an entry is named, which paths the walk to a path
// passes, the network node's servers and shares, and the back/forward history of selections.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/network_mounts.h"

namespace kw::app::filetree {

// Kinds of tree entries.
enum class EntryKind : uint8_t {
  Desktop = 0,
  Network = 1,
  Documents = 2,
  Computer = 3,
  Profile = 4,
  File = 5,
  Folder = 6,
  Drive = 7,
};

struct Entry {
  std::string path;  // empty for the computer and network nodes and for servers
  EntryKind kind = EntryKind::Folder;
  bool isServerOrShare = false;  // for network entries
  bool extensionHidden = false;
  std::string name{};    // the entry's own name (file name with extension, server or share name)
  bool isShare = false;  // a share: opens its mount point as a folder
};
inline Entry MakeEntry(std::string path, std::string name, EntryKind kind) {
  Entry entry{std::move(path), kind};
  entry.name = std::move(name);
  return entry;
}

// Entry attributes that keep an entry out of a listing. On this platform an entry whose name
// begins with '.' is hidden; the other bits have no counterpart here and never match.
inline constexpr uint32_t kAttributeHidden = 0x2;
inline constexpr uint32_t kAttributeSystem = 0x4;
inline constexpr uint32_t kAttributeTemporary = 0x100;
inline constexpr uint32_t kAttributeOffline = 0x1000;
inline constexpr uint32_t kDefaultHiddenAttributes =
    kAttributeHidden | kAttributeSystem | kAttributeTemporary | kAttributeOffline;

struct ListingOptions {
  bool showFiles = true;
  std::vector<std::string> patterns{"*.*"};
  uint32_t hiddenFileAttributes = kDefaultHiddenAttributes;
  uint32_t hiddenFolderAttributes = kDefaultHiddenAttributes;
};

// Whether a name matches a wildcard pattern ('*' any run, '?' one character), ignoring case.
// "*.*" matches every name, with or without a dot.
bool MatchesPattern(const std::string& name, const std::string& pattern);

// The folders of a folder, then its files pattern by pattern (a file matching two patterns is
// listed twice), sorted: folders before files, each by name ignoring case. Nothing when the
// folder cannot be read.
std::vector<Entry> ListFolder(const std::string& folder, const ListingOptions& options);
// Whether ListFolder would list anything; stops at the first entry.
bool HasSubEntries(const std::string& folder, const ListingOptions& options);

// The ordering of sibling entries: < 0 when a comes first.
int CompareEntries(const Entry& a, const Entry& b);

// The text an entry shows: 0 hides every file's extension, 1 shows it, 2 follows the desktop
// (which shows extensions here). extensionHidden tells whether the text lacks the extension.
std::string EntryText(const Entry& entry, int extensionDisplay, bool& extensionHidden);

// The walk to a path: the components after a base (the base itself is not one); nothing when the
// path does not lie inside the base. Separators are '/', repeated ones count once.
bool PathInside(const std::string& path, const std::string& base, std::vector<std::string>& components);

// The network node's children and theirs: servers, then a server's shares.
std::vector<Entry> NetworkServers(const std::vector<kw::platform::NetworkServer>& servers);
std::vector<Entry> NetworkShares(const std::vector<kw::platform::NetworkServer>& servers,
                                 const std::string& server);

// Back and forward steps through earlier selections.
template <class Item>
class SelectionHistory {
 public:
  static constexpr int kDefaultLimit = 20;
  int Limit() const { return limit_; }
  // Stores the limit and drops entries from the end of each list until it holds at most limit.
  void SetLimit(int limit) {
    limit_ = limit < 0 ? 0 : limit;
    while (static_cast<int>(back_.size()) > limit_) back_.pop_back();
    while (static_cast<int>(forward_.size()) > limit_) forward_.pop_back();
  }
  bool Navigating() const { return navigating_; }
  // The selection moved away from previous (ignored during a history step). A full back list
  // loses its oldest entry first; with a limit of 0 nothing is kept.
  void Selected(Item previous) {
    if (navigating_ || limit_ == 0) return;
    if (static_cast<int>(back_.size()) >= limit_) back_.erase(back_.begin());
    back_.push_back(std::move(previous));
  }
  bool CanGoBack() const { return !back_.empty(); }
  bool CanGoForward() const { return !forward_.empty(); }
  // Takes the step: select(item) selects it with the navigating flag set. current, the item
  // selected before, goes to the other list unless it is the empty item (nothing selected).
  template <class Select>
  bool GoBack(Item current, Select&& select) {
    return Step(back_, forward_, std::move(current), select);
  }
  template <class Select>
  bool GoForward(Item current, Select&& select) {
    return Step(forward_, back_, std::move(current), select);
  }
  // Forgets an item that left the tree.
  void Forget(const Item& item) {
    std::erase(back_, item);
    std::erase(forward_, item);
  }
  template <class Pred>
  void ForgetIf(Pred&& pred) {
    std::erase_if(back_, pred);
    std::erase_if(forward_, pred);
  }
  void Clear() {
    back_.clear();
    forward_.clear();
  }
  const std::vector<Item>& Back() const { return back_; }
  const std::vector<Item>& Forward() const { return forward_; }

 private:
  template <class Select>
  bool Step(std::vector<Item>& from, std::vector<Item>& to, Item current, Select& select) {
    if (from.empty()) return false;
    Item item = std::move(from.back());
    from.pop_back();
    navigating_ = true;
    select(item);
    navigating_ = false;
    if (current != Item{}) to.push_back(std::move(current));
    return true;
  }
  std::vector<Item> back_, forward_;
  int limit_ = kDefaultLimit;
  bool navigating_ = false;
};

}  // namespace kw::app::filetree
