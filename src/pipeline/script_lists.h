// Named scripts grouped by category for the popup script window and the protocol pages: read
// from the popup-command file and from the scripts-and-wizards folder, shown as a list with
// category headings, mapped back from a list position, run and shown as text.
#pragma once

#include <string>
#include <vector>

#include "core/processing_log.h"

struct ScriptListEntry {
  std::string name;
  std::string path;
  std::string category;
};

// The list as the categorised list box shows it: a heading per category (in order of first
// use), each followed by its entries ("     " + name).
struct ScriptListItem {
  bool heading = false;
  std::string text;      // the category for a heading, else the shown name
  std::string category;  // the heading's category (also kept on entry items)
};

struct ScriptList {
  std::vector<ScriptListEntry> entries;
  std::vector<std::string> categories;  // position 0 holds "DefaultCategory"
  std::vector<ScriptListItem> items;    // rebuilt by FillScriptListBox
};

// The scripts-and-wizards folder: the setting, or the common data folder's "Scripts/" when it
// exists (then stored in the setting); empty when there is none.
std::string ScriptsAndWizardsFolder();

bool LoadPopupCommandFile(ScriptList& list, const std::string& fileName);
// Scripts of the folder and of its direct sub-folders. An empty folder scans nothing.
void ScanScriptFolders(ScriptList& list, const std::string& folder);
void AddScriptListEntry(ScriptList& list, const ScriptListEntry& entry);
void FillScriptListBox(ScriptList& list);
std::string GetScriptEntryName(int index, const std::vector<ScriptListEntry>& entries);
std::string GetScriptEntryCategory(int index, const std::vector<ScriptListEntry>& entries);
// The entry shown at a list position; an entry of empty texts for a heading or no entry.
ScriptListEntry GetScriptEntryForListItem(const ScriptList& list, int position);
// Runs the entry's script on a fresh log; with showResults the log is shown as "Processing Results".
bool RunScriptFileWithResults(const ScriptListEntry& entry, bool showResults, bool haltOnError);
// Each command's text followed by "\n\n".
std::string GetScriptFileText(const std::string& path);
