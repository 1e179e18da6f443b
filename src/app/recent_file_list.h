// The recent-file list of the File menu: the files opened last, newest first, read from the
// settings at start-up and written back at exit ("Recent File List", "File1".."File4").
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kw::app {

class IFrameDocument;

class RecentFileList {
 public:
  explicit RecentFileList(int size = 4, std::string section = "Recent File List",
                          std::string entryPrefix = "File");

  // Reads the entries from the settings (empty ones are skipped); WriteList stores them, each
  // key past the last entry empty.
  void ReadList();
  void WriteList() const;

  // Puts a file first: a relative path is made absolute, an entry naming the same file (case
  // ignored) goes, and the oldest entry drops once the list is full. An empty path does nothing.
  void Add(const std::string& path);
  // False for an index with no entry.
  bool Remove(int index);

  int Size() const { return size_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  const std::vector<std::string>& Entries() const { return entries_; }
  const std::string& Section() const { return section_; }

  // The menu text of an entry: "&<n> <name>", the name shortened to at most 30 characters where
  // it can be ('&' doubled so that it shows); empty for an index with no entry.
  std::string MenuText(int index) const;

  // Opens an entry with open: an entry that opens moves first, one that fails to open (its
  // failure reported by open) is dropped. False for an index with no entry or a failed open.
  bool Open(int index, const std::function<bool(const std::string& path)>& open);

 private:
  int size_;
  std::string section_;
  std::string entryPrefix_;  // keys are the prefix and the entry number from 1
  std::vector<std::string> entries_;
};

// The File menu's open of entry index through the document's open; without a document the
// entry stays and a message says that files cannot be opened yet.
bool OpenRecentFile(RecentFileList& list, IFrameDocument* document, int index);

// A path shortened for a menu: kept whole when it fits maxLength, otherwise its root, "..." and
// as many trailing folders as fit, at least the file name.
std::string AbbreviatePath(const std::string& path, size_t maxLength);

// The program's list, to which every opened file is added; none until the application installs
// it. SetRecentFileList returns the previous one.
RecentFileList* SetRecentFileList(RecentFileList* list);
RecentFileList* InstalledRecentFileList();
// Adds to the installed list; nothing without one.
void AddToRecentFileList(const std::string& path);

}  // namespace kw::app
