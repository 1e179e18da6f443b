// Named scripts grouped by category for the popup script window and the protocol pages: read
// from the popup-command file and from the scripts-and-wizards folder, shown as a categorised
// list, mapped back from a list position, run and shown as text. Free of widgets: a list widget
// shows CCategorisedList's items as they are.
#pragma once

#include <string>
#include <vector>

struct ScriptListEntry {
  std::string name;
  std::string path;
  std::string category;
};

// The items of a categorised list box: a heading per category (case ignored), in order of first
// use, with the items of that category below it.
class CCategorisedList {
 public:
  struct Item {
    std::string text;
    bool heading = false;
    std::string category;  // the heading's category, also kept on the items below it
  };
  void Clear() { items_.clear(); }
  // Adds text at the end of its category's group; a new category gets a heading at the end.
  void AddItem(const std::string& category, const std::string& text);
  const std::vector<Item>& Items() const { return items_; }

 private:
  std::vector<Item> items_;
};

// A popup script window's lists: entries, categories (position 0 holds "DefaultCategory" after a
// popup-command file was read) and the list box.
struct ScriptList {
  std::vector<ScriptListEntry> entries;
  std::vector<std::string> categories;
  CCategorisedList listBox;
};

// "Recent Folder" "ScriptsAndWizardsPath"; when empty, the common data folder's "Scripts/",
// written back when it exists, else empty (the current folder).
std::string ScriptsAndWizardsFolder();

// The script files ("*.kss", case ignored) directly in folder, in name order; folder is taken as
// a prefix ("" for the current folder, else ending in a separator).
std::vector<std::string> ScriptFilesInFolder(const std::string& folder);

// Reads a popup-command file (a relative name is taken in the scripts-and-wizards folder).
// False when it cannot be opened; the lists are emptied either way, the list box refilled only
// after a successful read.
bool LoadPopupCommandFile(ScriptList& list, const std::string& fileName);
// The same on the file's text: "key=value" lines (a value relative to folder), "Category=" lines
// starting a category, "!" comments.
void ReadPopupCommandText(ScriptList& list, const std::string& folder, const std::string& text);
// Appends the scripts of the scripts-and-wizards folder and of its direct sub-folders, each in
// name order, and refills the list box.
void ScanScriptFolders(ScriptList& list);
// The same over a given folder (empty for the current folder).
void ScanScriptFoldersIn(ScriptList& list, const std::string& folder);
void AddScriptListEntry(ScriptList& list, const ScriptListEntry& entry);
// Empties the list box and adds "     " + name for each entry under its category's heading.
void FillScriptListBox(ScriptList& list);
std::string GetScriptListEntryName(const ScriptList& list, int index);
std::string GetScriptListEntryCategory(const ScriptList& list, int index);
// Empty text for an index outside the entries.
std::string GetScriptEntryName(int index, const std::vector<ScriptListEntry>& entries);
std::string GetScriptEntryCategory(int index, const std::vector<ScriptListEntry>& entries);
// The entry shown at a list position; three empty texts for a heading or no match. The entry's
// category is the one of the heading it stands under (the category vector is not consulted, so
// entries before the first "Category" line map correctly too).
ScriptListEntry GetScriptEntryForListItem(const std::vector<std::string>& categories,
                                          const std::vector<ScriptListEntry>& entries,
                                          const CCategorisedList& listBox, int position);
// The listed name of a script file: its TEXT_DESCRIPTION, else the file name without extension.
std::string ScriptDisplayName(const std::string& path, const std::string& fileName);
// Runs the entry's script on a fresh log; with showResults the log is shown as "Processing Results".
bool RunScriptFileWithResults(const ScriptListEntry& entry, bool showResults, bool haltOnError);
// Each command's text followed by "\n\n".
std::string GetScriptFileText(const std::string& path);
