/*
 * Lists folders from disk and network shares as tree entries, and settles their order, shown text
 * and place in a path. ListFolder() and HasSubEntries() share one directory walk and the same
 * filters, so whether a folder can be expanded agrees with what expanding it lists. The functions
 * keep no state between calls, and an unreadable folder yields an empty result instead of an
 * exception.
 */
#include "app/file_tree_entries.h"

#include <algorithm>
#include <filesystem>

#include "core/strings.h"
#include "pipeline/file_patterns.h"

namespace fs = std::filesystem;

namespace kw::app::filetree {

namespace {

// Only the hidden bit is tested. Clearing it in the options makes names that begin with a dot
// appear, separately for files and folders.
bool Hidden(const std::string& name, uint32_t hiddenAttributes) {
  return (hiddenAttributes & kAttributeHidden) && !name.empty() && name.front() == '.';
}

// Walks the folder's entries: each(name, isFolder) returns false to stop.
template <class Each>
void ForEachEntry(const std::string& folder, Each&& each) {
  std::error_code error;
  // The error_code overloads keep file system failures from throwing; a folder that cannot be
  // opened simply has no entries.
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
  if (error) return;
  for (; it != end; it.increment(error)) {
    if (error) return;
    const std::string name = it->path().filename().string();
    const bool folderEntry = it->is_directory(error);  // a link to a folder lists as a folder
    // An entry whose type cannot be determined is skipped, and the walk goes on with the next one.
    if (error) {
      error.clear();
      continue;
    }
    if (!each(name, folderEntry)) return;
  }
}

bool AcceptFolder(const std::string& name, const ListingOptions& options) {
  return name != "." && name != ".." && !Hidden(name, options.hiddenFolderAttributes);
}

bool AcceptFile(const std::string& name, const ListingOptions& options) {
  return options.showFiles && !Hidden(name, options.hiddenFileAttributes);
}

// Avoids a doubled slash after the root: "/" and "tmp" give "/tmp".
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The rank of the special entries in a folder: lower comes first.
int Rank(const Entry& e) {
  switch (e.kind) {
    case EntryKind::Profile:
      return 0;
    case EntryKind::Documents:
      return 1;
    case EntryKind::Computer:
      return 2;
    case EntryKind::Network:
      return 3;
    case EntryKind::File:
      return 5;
    // Plain folders, drives and the desktop share this rank, after the special entries and before
    // files.
    default:
      return 4;
  }
}

}  // namespace

bool MatchesPattern(const std::string& name, const std::string& pattern) {
  // "*.*" names every file, also those without an extension.
  return pattern == "*.*" || kw::pipeline::WildcardMatch(pattern, name);
}

std::vector<Entry> ListFolder(const std::string& folder, const ListingOptions& options) {
  std::vector<Entry> folders, files;
  std::vector<std::string> fileNames;
  ForEachEntry(folder, [&](const std::string& name, bool isFolder) {
    if (isFolder) {
      if (AcceptFolder(name, options))
        folders.push_back(MakeEntry(Join(folder, name), name, EntryKind::Folder));
    } else if (AcceptFile(name, options)) {
      fileNames.push_back(name);
    }
    return true;
  });
  // Names are gathered first, so the folder is read once however many patterns there are. The
  // patterns form the outer loop, which gives one entry per matching pattern.
  for (const std::string& pattern : options.patterns)
    for (const std::string& name : fileNames)
      if (MatchesPattern(name, pattern))
        files.push_back(MakeEntry(Join(folder, name), name, EntryKind::File));
  std::vector<Entry> entries = std::move(folders);
  entries.insert(entries.end(), files.begin(), files.end());
  // Being stable, the sort leaves entries that compare equal, such as names differing only in
  // case, in the order they were gathered.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return CompareEntries(a, b) < 0; });
  return entries;
}

bool HasSubEntries(const std::string& folder, const ListingOptions& options) {
  bool found = false;
  ForEachEntry(folder, [&](const std::string& name, bool isFolder) {
    if (isFolder)
      found = AcceptFolder(name, options);
    else
      found = AcceptFile(name, options) &&
              std::any_of(options.patterns.begin(), options.patterns.end(),
                          [&](const std::string& p) { return MatchesPattern(name, p); });
    // Returning false ends the walk, so found keeps the value of the accepted entry; if none is
    // accepted, the last refusal leaves it false.
    return !found;
  });
  return found;
}

int CompareEntries(const Entry& a, const Entry& b) {
  const int ra = Rank(a), rb = Rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  // Names decide only within one rank, so a folder "z" still comes before a file "a".
  return CompareNoCase(a.name, b.name);
}

std::string EntryText(const Entry& entry, int extensionDisplay, bool& extensionHidden) {
  extensionHidden = false;
  if (entry.kind != EntryKind::File || extensionDisplay != 0) return entry.name;
  // Only the last extension is cut: "walk.01.c3d" shows as "walk.01". A name whose only dot comes
  // first, like ".profile", is shown whole, since cutting it would leave nothing.
  const size_t dot = entry.name.rfind('.');
  if (dot == std::string::npos || dot == 0) return entry.name;
  extensionHidden = true;
  return entry.name.substr(0, dot);
}

// Compares whole components, so "/data2" is not inside "/data", while "/data//a/b" gives "a" and
// "b". A path equal to the base succeeds with no components, and the base "/" contains every
// absolute path. Case matters, and ".." is not resolved.
bool PathInside(const std::string& path, const std::string& base, std::vector<std::string>& components) {
  components.clear();
  auto split = [](const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
      size_t slash = text.find('/', start);
      if (slash == std::string::npos) slash = text.size();
      // An empty piece, from a leading, trailing or repeated slash, is not a component.
      if (slash > start) parts.push_back(text.substr(start, slash - start));
      start = slash + 1;
    }
    return parts;
  };
  if (path.empty() || base.empty() || path.front() != '/' || base.front() != '/') return false;
  const std::vector<std::string> p = split(path), b = split(base);
  // The size test has to come first, because std::equal would otherwise read past the end of a
  // shorter path.
  if (p.size() < b.size() || !std::equal(b.begin(), b.end(), p.begin())) return false;
  components.assign(p.begin() + static_cast<std::ptrdiff_t>(b.size()), p.end());
  return true;
}

std::vector<Entry> NetworkServers(const std::vector<kw::platform::NetworkServer>& servers) {
  std::vector<Entry> entries;
  for (const auto& server : servers) {
    // Servers have no path of their own, so NetworkShares() finds them again by name.
    Entry entry = MakeEntry({}, server.name, EntryKind::Network);
    entry.isServerOrShare = true;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<Entry> NetworkShares(const std::vector<kw::platform::NetworkServer>& servers,
                                 const std::string& server) {
  std::vector<Entry> entries;
  for (const auto& s : servers) {
    if (s.name != server) continue;
    for (const auto& share : s.shares) {
      // The mount point serves as the path, which lets a share be listed like a local folder.
      // Shares keep the order in which they were given.
      Entry entry = MakeEntry(share.mountPoint, share.name, EntryKind::Network);
      entry.isServerOrShare = true;
      entry.isShare = true;
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

}  // namespace kw::app::filetree
