/*
 * Builds lists of scripts, either from a text file of name=path lines or by scanning a folder and
 * its direct subfolders, and runs or reads single scripts. Both ways of loading fill the entries
 * first and then rebuild the list box from them. GetScriptEntryForListItem goes back from a list
 * box position to an entry, which works because the entries of a category keep the same relative
 * order in both. The scripts folder is used as a plain text prefix, so it must end with a slash.
 */
#include "pipeline/ui/script_lists.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/paths.h"
#include "core/settings.h"
#include "core/strings.h"
#include "pipeline/pipeline.h"
#include "pipeline/ui/shell_hooks.h"
#include "pipeline/ui/workshop_logic.h"
#include "platform/special_folders.h"

namespace fs = std::filesystem;
using kw::pipeline::EqualsNoCase;
using kw::pipeline::ui::Trimmed;

// Puts the text at the end of its category's block, which ends at the next heading or at the end
// of the list. With the items A, a1, B, b1, adding a2 to category "a" matches heading A at 0,
// stops at heading B with end = 2 and gives A, a1, a2, B, b1. An unknown category first gets a
// heading at the end.
void CCategorisedList::AddItem(const std::string& category, const std::string& text) {
  size_t end = items_.size();
  bool found = false;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].heading) {
      if (found) {
        end = i;
        break;
      }
      found = EqualsNoCase(items_[i].category, category);
    }
  }
  if (!found) {
    items_.push_back({category, true, category});
    end = items_.size();
  }
  items_.insert(items_.begin() + static_cast<long>(end), Item{text, false, category});
}

// A folder stored in the profile is returned without a check that it exists. Only the default
// folder is checked, and it is stored once found, so later calls take the first return. An empty
// result means that neither is available.
std::string ScriptsAndWizardsFolder() {
  std::string folder = GetProfileStdString("Recent Folder", "ScriptsAndWizardsPath");
  if (!folder.empty()) return folder;
  folder = kw::platform::CommonAppDataFolder() + "Scripts/";
  if (!PathFolderExists(folder)) return {};
  WriteProfileStdString("Recent Folder", "ScriptsAndWizardsPath", folder);
  return folder;
}

// The file is split at the first '=' of each line, so a value may itself contain one. After the
// line "Category=Filters", the line "Low pass=lp.kss" gives an entry named "Low pass" in Filters
// whose path is the folder followed by "lp.kss". A category holds until the next Category line.
// When the file cannot be opened, the entries have already been emptied.
bool LoadPopupCommandFile(ScriptList& list, const std::string& fileName) {
  list.entries.clear();
  list.categories.assign(1, "DefaultCategory");
  std::string folder = GetProfileStdString("Recent Folder", "ScriptsAndWizardsPath");
  TrimLeftWhitespace(folder);
  const std::string path = kw::pipeline::IsAbsoluteScriptPath(fileName) ? fileName : folder + fileName;
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in) return false;
  std::string category = "Default";
  std::string line;
  while (std::getline(in, line)) {
    line = Trimmed(line);
    if (line.empty() || line[0] == '!') continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    const std::string key = Trimmed(line.substr(0, equals));
    std::string value = line.substr(equals + 1);
    TrimLeftWhitespace(value);
    if (EqualsNoCase(key, "Category")) {
      category = value;
      list.categories.push_back(value);
    } else {
      list.entries.push_back({key, folder + value, category});
    }
  }
  FillScriptListBox(list);
  return true;
}

namespace {

bool IsScriptFileName(const std::string& name) {
  // The size test refuses a file named just ".kss", which would leave no display name.
  return name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), ".kss");
}

// Script file names of a folder, sorted.
std::vector<std::string> ScriptFilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code overloads keep a missing or unreadable folder from throwing: it gives an empty
  // list, and an error on the way ends the loop with the names found so far.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && IsScriptFileName(it->path().filename().string())) {
      names.push_back(it->path().filename().string());
    }
  }
  // Directory iteration has no defined order, so sorting is what makes the list come out the same
  // each time.
  std::sort(names.begin(), names.end());
  return names;
}

void AddFolderScripts(ScriptList& list, const std::string& folderText, const fs::path& folder,
                      const std::string& category) {
  const std::vector<std::string> files = ScriptFilesIn(folder);
  // A folder without scripts adds no category.
  if (files.empty()) return;
  list.categories.push_back(category);
  for (const std::string& file : files) {
    const std::string path = folderText + file;
    AddScriptListEntry(list, {ScriptDisplayName(path, file), path, category});
  }
}

}  // namespace

// The name shown is the description in the script's first command, or else the file name without
// its last four characters. A first command starting with "! TEXT_DESCRIPTION=Low pass" shows as
// "Low pass"; without it, "lp.kss" shows as "lp". The whole script is loaded for this, once for
// each file scanned.
std::string ScriptDisplayName(const std::string& path, const std::string& fileName) {
  std::string name = fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
  CPipeline pipeline;
  if (pipeline.LoadScriptFile(path) <= 0 || pipeline.Commands.empty()) return name;
  const std::string text = pipeline.Commands.front()->GetScriptText();
  const std::string key = "! TEXT_DESCRIPTION=";
  if (!kw::pipeline::StartsWithNoCase(text, key)) return name;
  const size_t equals = text.find('=');
  // A description on the command's last line has no line end after it and runs to the end of the
  // text.
  const size_t end = text.find('\n', equals);
  return text.substr(equals + 1, end == std::string::npos ? std::string::npos : end - equals - 1);
}

// Adds to the entries already in the list without clearing them. An empty folder scans the current
// directory, and the paths are then relative to it.
void ScanScriptFoldersIn(ScriptList& list, const std::string& folder) {
  const fs::path root = folder.empty() ? fs::path(".") : fs::path(NativePath(folder));
  AddFolderScripts(list, folder, root, "Kestrova Script Folder");
  std::vector<std::string> subFolders;
  std::error_code error;
  for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) subFolders.push_back(it->path().filename().string());
  }
  std::sort(subFolders.begin(), subFolders.end());
  for (const std::string& sub : subFolders) AddFolderScripts(list, folder + sub + "/", root / sub, sub);
  FillScriptListBox(list);
}

void ScanScriptFolders(ScriptList& list) { ScanScriptFoldersIn(list, ScriptsAndWizardsFolder()); }

void AddScriptListEntry(ScriptList& list, const ScriptListEntry& entry) { list.entries.push_back(entry); }

// AddItem does the grouping, so entries of one category need not be adjacent. The box text carries
// leading blanks and is therefore not equal to the entry's name.
void FillScriptListBox(ScriptList& list) {
  list.listBox.Clear();
  for (const ScriptListEntry& entry : list.entries) list.listBox.AddItem(entry.category, "     " + entry.name);
}

std::string GetScriptEntryName(int index, const std::vector<ScriptListEntry>& entries) {
  if (index < 0 || index >= static_cast<int>(entries.size())) return {};
  return entries[index].name;
}

std::string GetScriptEntryCategory(int index, const std::vector<ScriptListEntry>& entries) {
  if (index < 0 || index >= static_cast<int>(entries.size())) return {};
  return entries[index].category;
}

std::string GetScriptListEntryName(const ScriptList& list, int index) { return GetScriptEntryName(index, list.entries); }

std::string GetScriptListEntryCategory(const ScriptList& list, int index) {
  return GetScriptEntryCategory(index, list.entries);
}

// Counts how far the position lies below its heading, then takes the entry with that rank in the
// category. In the box A, a1, a2, B, b1, position 4 gives heading B and rank 0, the first entry of
// B. Position 3 is a heading, leaves the rank at -1 and gives an empty entry, as does a position
// out of range.
ScriptListEntry GetScriptEntryForListItem(const std::vector<std::string>& /*categories*/,
                                          const std::vector<ScriptListEntry>& entries,
                                          const CCategorisedList& listBox, int position) {
  const auto& items = listBox.Items();
  if (position < 0 || position >= static_cast<int>(items.size())) return {};
  std::string heading;
  int withinHeading = -1;
  for (int i = 0; i <= position; ++i) {
    if (items[i].heading) {
      heading = items[i].category;
      withinHeading = -1;
    } else {
      ++withinHeading;
    }
  }
  if (withinHeading < 0) return {};
  for (const ScriptListEntry& entry : entries) {
    // The comparison must ignore case as AddItem does, or entries grouped under a heading spelt
    // differently would be missed in the count.
    if (!EqualsNoCase(entry.category, heading)) continue;
    if (withinHeading-- == 0) return entry;
  }
  return {};
}

// The result is true however the run went; what happened is told by the log. The windows are
// refreshed even when the results are not shown.
bool RunScriptFileWithResults(const ScriptListEntry& entry, bool showResults, bool haltOnError) {
  CPipeline pipeline;
  CProcessingLog log;
  pipeline.HaltOnError = haltOnError;
  pipeline.RunScriptFile(entry.path, log, haltOnError);
  if (showResults) kw::pipeline::PipelineInteraction().ShowResults("Processing Results", log);
  kw::pipeline::ui::RefreshAllModelessWindows();
  return true;
}

// The text is put together from the loaded commands, not copied from the file, so it need not
// match the file character by character.
std::string GetScriptFileText(const std::string& path) {
  CPipeline pipeline;
  pipeline.LoadScriptFile(path);
  return pipeline.GetScriptText();
}
