/*
 * Builds lists of script files for a grouped list box, either by scanning a folder and its
 * subfolders or by reading a text of name=file lines, and loads, runs or shows a chosen script.
 * Both ways fill entries and categories first and then rebuild the box from the entries. A click
 * is traced back by counting the item's place within its group, so the box must keep the order of
 * the entries. Running a script and reading its text or display name each use a pipeline of their
 * own.
 */
#include "pipeline/script_lists.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <iterator>

#include "core/paths.h"
#include "core/settings.h"
#include "core/strings.h"
#include "pipeline/file_patterns.h"
#include "pipeline/pipeline.h"
#include "platform/files_read.h"
#include "platform/program_folders.h"

namespace fs = std::filesystem;
using kw::pipeline::EqualsNoCase;
using kw::pipeline::Trimmed;
using kw::pipeline::JoinPath;

std::vector<std::string> ScriptFilesInFolder(const std::string& folder) {
  std::vector<std::string> paths, files;
  // The pattern is joined on directly, so folder must end with a separator.
  kw::pipeline::ListMatchingFiles(folder + "*.kss", paths);
  for (const std::string& path : paths) {
    std::error_code error;
    // Drops folders whose names match the pattern. With the error code given, a path that cannot
    // be examined does not throw and simply fails the test.
    if (fs::is_regular_file(fs::status(path, error))) files.push_back(path);
  }
  return files;
}

namespace {

void AddFolderScripts(ScriptList& list, const std::string& folder, const std::string& category) {
  const std::vector<std::string> files = ScriptFilesInFolder(folder);
  // A folder without scripts adds no category, so no empty group is listed.
  if (files.empty()) return;
  list.categories.push_back(category);
  for (const std::string& path : files) {
    // Finding the display name loads the script, so a scan parses each file it lists.
    AddScriptListEntry(list, {ScriptDisplayName(path, fs::path(path).filename().string()), path, category});
  }
}

}  // namespace

// Inserts at the end of the category's group and not at the end of the list. With headings A and B
// holding a1 and b1, adding x to "a" finds A at 0, stops at B at 2 and gives A, a1, x, B, b1. For
// the last group, end stays at the size of the list.
void CCategorisedList::AddItem(const std::string& category, const std::string& text) {
  size_t heading = items_.size();  // the category's heading
  size_t end = items_.size();      // the end of its group
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!items_[i].heading) continue;
    if (heading < items_.size()) {
      end = i;
      break;
    }
    if (EqualsNoCase(items_[i].category, category)) heading = i;
  }
  // No heading matched, so heading equals the old size, which is the index of the heading added
  // next.
  if (heading == items_.size()) {
    items_.push_back({category, true, category});
    end = items_.size();
  }
  // The item takes its heading's spelling of the category, whatever letter case the caller used.
  items_.insert(items_.begin() + static_cast<long>(end), Item{text, false, items_[heading].category});
}

std::string ScriptsAndWizardsFolder() {
  std::string folder = GetProfileStdString("Recent Folder", "ScriptsAndWizardsPath");
  if (!folder.empty()) return folder;
  folder = kw::platform::CommonAppDataFolder() + "Scripts/";
  // Only a default folder that exists is remembered; otherwise the next call tries again. A
  // remembered folder is returned above without this check.
  if (!PathFolderExists(folder)) return {};
  WriteProfileStdString("Recent Folder", "ScriptsAndWizardsPath", folder);
  return folder;
}

bool LoadPopupCommandFile(ScriptList& list, const std::string& fileName) {
  list.entries.clear();
  list.categories.assign(1, "DefaultCategory");
  std::string folder = GetProfileStdString("Recent Folder", "ScriptsAndWizardsPath");
  TrimLeftWhitespace(folder);
  const std::string path = kw::pipeline::IsAbsoluteScriptPath(fileName) ? fileName : JoinPath(folder, fileName);
  std::ifstream file = kw::platform::OpenInputFile(NativePath(path));
  if (!file) return false;
  ReadPopupCommandText(list, folder, std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
  return true;
}

void ReadPopupCommandText(ScriptList& list, const std::string& folder, const std::string& text) {
  list.entries.clear();
  list.categories.assign(1, "DefaultCategory");
  std::istringstream lines(text);  // not a parameter: the file's lines, no number read
  std::string category = "Default";
  std::string line;
  while (std::getline(lines, line)) {
    line = Trimmed(line);
    if (line.empty() || line[0] == '!') continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    const std::string key = Trimmed(line.substr(0, equals));
    // Only the first "=" divides the line, so "Run=a=b.kss" gives the value "a=b.kss". The end of
    // the line is already trimmed, which leaves only the left side to do.
    std::string value = line.substr(equals + 1);
    TrimLeftWhitespace(value);
    if (EqualsNoCase(key, "Category")) {
      // Applies to the lines that follow, up to the next Category line. "Category=Tools" followed
      // by "Walk = walk.kss" gives an entry Walk in Tools, its path joined to folder.
      category = value;
      list.categories.push_back(value);
    } else {
      list.entries.push_back({key, JoinPath(folder, value), category});
    }
  }
  FillScriptListBox(list);
}

// Adds to what the list already holds without clearing it, so scanning twice lists each script
// twice.
void ScanScriptFoldersIn(ScriptList& list, const std::string& folder) {
  const std::string base = JoinPath(folder, "");
  AddFolderScripts(list, base, "Kestrova Script Folder");
  std::vector<std::string> subFolders;  // each with a trailing separator; links not followed
  kw::pipeline::ListMatchingFolders(base + "*", subFolders);
  for (const std::string& sub : subFolders) {
    // The trailing separator is cut off first, because filename() of a path that ends with one is
    // empty.
    AddFolderScripts(list, sub, fs::path(sub.substr(0, sub.size() - 1)).filename().string());
  }
  FillScriptListBox(list);
}

void ScanScriptFolders(ScriptList& list) { ScanScriptFoldersIn(list, ScriptsAndWizardsFolder()); }

void AddScriptListEntry(ScriptList& list, const ScriptListEntry& entry) { list.entries.push_back(entry); }

void FillScriptListBox(ScriptList& list) {
  list.listBox.Clear();
  for (const ScriptListEntry& entry : list.entries) list.listBox.AddItem(entry.category, "     " + entry.name);
}

std::string GetScriptEntryName(int index, const std::vector<ScriptListEntry>& entries) {
  return index >= 0 && static_cast<size_t>(index) < entries.size() ? entries[static_cast<size_t>(index)].name : "";
}

std::string GetScriptEntryCategory(int index, const std::vector<ScriptListEntry>& entries) {
  return index >= 0 && static_cast<size_t>(index) < entries.size() ? entries[static_cast<size_t>(index)].category : "";
}

std::string GetScriptListEntryName(const ScriptList& list, int index) { return GetScriptEntryName(index, list.entries); }

std::string GetScriptListEntryCategory(const ScriptList& list, int index) {
  return GetScriptEntryCategory(index, list.entries);
}

ScriptListEntry GetScriptEntryForListItem(const std::vector<std::string>& /*categories*/,
                                          const std::vector<ScriptListEntry>& entries,
                                          const CCategorisedList& listBox, int position) {
  const auto& items = listBox.Items();
  if (position < 0 || static_cast<size_t>(position) >= items.size()) return {};
  int within = -1;
  // Counts from -1 at each heading, so the first item under it is 0 and a heading itself stays at
  // -1, which returns an empty entry. In A, a1, a2, B, b1, position 2 gives 1: the second entry of
  // category A.
  for (int i = 0; i <= position; ++i) within = items[static_cast<size_t>(i)].heading ? -1 : within + 1;
  if (within < 0) return {};
  const std::string& category = items[static_cast<size_t>(position)].category;
  for (const ScriptListEntry& entry : entries) {
    // The count goes down only for entries of the category, since the right half is skipped for
    // others. This gives the right entry only while the box was filled from these entries in this
    // order.
    if (EqualsNoCase(entry.category, category) && within-- == 0) return entry;
  }
  return {};
}

std::string ScriptDisplayName(const std::string& path, const std::string& fileName) {
  // Takes off four characters, the length of ".kss"; a shorter name leaves an empty text.
  std::string name = fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
  CPipeline pipeline;
  if (pipeline.LoadScriptFile(path) <= 0 || pipeline.Commands.empty()) return name;
  const std::string text = pipeline.Commands.front()->GetScriptText();
  // The description counts only when it opens the first command's text. It runs from the first "="
  // to the end of that line, so "! TEXT_DESCRIPTION=Gait report" gives "Gait report".
  if (!kw::pipeline::StartsWithNoCase(text, "! TEXT_DESCRIPTION=")) return name;
  const size_t equals = text.find('=');
  const size_t end = text.find('\n', equals);
  return text.substr(equals + 1, end == std::string::npos ? std::string::npos : end - equals - 1);
}

bool RunScriptFileWithResults(const ScriptListEntry& entry, bool showResults, bool haltOnError) {
  CPipeline pipeline;
  CProcessingLog log;
  pipeline.HaltOnError = haltOnError;
  pipeline.RunScriptFile(entry.path, log, haltOnError);
  if (showResults) kw::pipeline::PipelineInteraction().ShowResults("Processing Results", log);
  kw::pipeline::RunObserver().Update();
  // True says only that the run has ended; how it went is in the log, which is shown only when
  // showResults is set.
  return true;
}

std::string GetScriptFileText(const std::string& path) {
  CPipeline pipeline;
  pipeline.LoadScriptFile(path);
  // This is the text of the loaded commands as the pipeline writes it, not the bytes of the file.
  return pipeline.GetScriptText();
}
