/*
 * Keeps a short list of paths, newest first, and moves it between memory and the settings. Only
 * ReadList and WriteList touch the settings, so what Add, Remove and Open change lasts only if
 * WriteList follows. Indexes count from 0 in the code but from 1 in the keys and the menu text.
 * The free functions at the end share one installed list.
 */
#include "app/recent_file_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/frame_document.h"
#include "core/message_boxes.h"
#include "core/settings.h"
#include "core/strings.h"
#include "platform/user_interface.h"

namespace kw::app {

namespace {
RecentFileList* g_recentFiles = nullptr;
}  // namespace

// The size is at least 1, so Add has room for the file it puts in.
RecentFileList::RecentFileList(int size, std::string section, std::string entryPrefix)
    : size_(std::max(size, 1)), section_(std::move(section)), entryPrefix_(std::move(entryPrefix)) {}

void RecentFileList::ReadList() {
  entries_.clear();
  for (int i = 1; i <= size_; ++i) {
    std::string entry = GetProfileStdString(section_, entryPrefix_ + std::to_string(i));
    // Gaps close up here: with only the first and third keys set, the entries get indexes 0 and 1.
    if (!entry.empty()) entries_.push_back(std::move(entry));
  }
}

// Unused keys are overwritten too, or a removed file would come back at the next ReadList.
void RecentFileList::WriteList() const {
  std::vector<std::pair<std::string, std::string>> keys;
  for (int i = 0; i < size_; ++i)
    keys.emplace_back(entryPrefix_ + std::to_string(i + 1), i < Count() ? entries_[static_cast<size_t>(i)] : std::string());
  WriteProfileStdStrings(section_, keys);  // one write of the settings file
}

void RecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
  std::string full = path;
  std::error_code error;
  const std::filesystem::path given(path);
  if (given.is_relative()) {
    // With the error code a failed lookup does not throw; the path is then kept as it was given.
    const std::filesystem::path absolute = std::filesystem::absolute(given, error);
    if (!error) full = absolute.lexically_normal().string();
  }
  // The old entry goes before the new one enters, so a file opened again moves to the front and
  // pushes no other file out.
  std::erase_if(entries_, [&](const std::string& entry) { return CompareNoCase(entry, full) == 0; });
  entries_.insert(entries_.begin(), full);
  if (Count() > size_) entries_.resize(static_cast<size_t>(size_));
}

bool RecentFileList::Remove(int index) {
  if (index < 0 || index >= Count()) return false;
  entries_.erase(entries_.begin() + index);
  return true;
}

std::string RecentFileList::MenuText(int index) const {
  if (index < 0 || index >= Count()) return {};
  std::string name = AbbreviatePath(entries_[static_cast<size_t>(index)], 30);
  // Doubled after the shortening, so that the 30 characters count what the menu shows and the cut
  // cannot split a pair.
  ReplaceAll(name, "&", "&&");
  return "&" + std::to_string(index + 1) + " " + name;
}

bool RecentFileList::Open(int index, const std::function<bool(const std::string& path)>& open) {
  if (index < 0 || index >= Count() || !open) return false;
  // A copy, since open may reorder the list through AddToRecentFileList and a reference would then
  // name another entry.
  const std::string path = entries_[static_cast<size_t>(index)];
  if (!open(path)) {
    // The entry may have moved while the file was being opened.
    auto at = std::find(entries_.begin(), entries_.end(), path);
    if (at != entries_.end()) entries_.erase(at);
    return false;
  }
  Add(path);
  return true;
}

bool OpenRecentFile(RecentFileList& list, IFrameDocument* document, int index) {
  if (index < 0 || index >= list.Count()) return false;
  if (document == nullptr) {
    ShowMessageBox("\"" + list.Entries()[static_cast<size_t>(index)] +
                       "\" was not opened: opening files is not available yet.",
                   nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
    return false;
  }
  return list.Open(index, [document](const std::string& path) { return document->OnOpenDocument(path); });
}

// Example with maxLength 20: "/data/study/walk/trial.c3d" has 26 characters, the root is "/" and
// the lead "/...". Adding "/walk" makes 19 characters and fits, adding "/study" would make 25, so
// the result is "/.../walk/trial.c3d".
std::string AbbreviatePath(const std::string& path, size_t maxLength) {
  if (path.size() <= maxLength) return path;
  const size_t last = path.find_last_of("/\\");
  if (last == std::string::npos) return path;
  const char separator = path[last];
  const std::string name = path.substr(last + 1);
  // The root: "/", "C:\" or "\\server\"; empty for a relative path.
  size_t rootEnd = 0;
  if (path.rfind("\\\\", 0) == 0) {
    const size_t server = path.find_first_of("/\\", 2);
    rootEnd = server == std::string::npos ? 0 : server + 1;
  } else if (path.size() > 2 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) {
    rootEnd = 3;
  } else if (path[0] == '/' || path[0] == '\\') {
    rootEnd = 1;
  }
  const std::string lead = path.substr(0, rootEnd) + "...";
  std::string tail = std::string(1, separator) + name;
  // The bare file name is the least that is returned, even when it is longer than maxLength
  // itself.
  if (lead.size() + tail.size() > maxLength) return name;
  // Add whole folders from the end while they fit.
  size_t end = last;
  while (end > rootEnd) {
    const size_t start = path.find_last_of("/\\", end - 1);
    if (start == std::string::npos || start < rootEnd) break;
    const std::string candidate = path.substr(start, end - start) + tail;
    if (lead.size() + candidate.size() > maxLength) break;
    tail = candidate;
    end = start;
  }
  return lead + tail;
}

// The list is not owned here: it must be taken out again, by installing null or another list,
// before it is destroyed.
RecentFileList* SetRecentFileList(RecentFileList* list) {
  RecentFileList* previous = g_recentFiles;
  g_recentFiles = list;
  return previous;
}

RecentFileList* InstalledRecentFileList() {
  return g_recentFiles;
}

void AddToRecentFileList(const std::string& path) {
  if (g_recentFiles != nullptr) g_recentFiles->Add(path);
}

}  // namespace kw::app
